#include "nKivSMenu_U.h"

#include "Dialogos.h"
#include "Pacotes.h"
#include "Selecao.h"
#include "nKivDlgSelecao.h"
#include "nPaxSFuncoesAgenda.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

TnKivSMenu::TnKivSMenu(QWidget* parent) : TnFrmMenuCorvane(parent) {
    setObjectName(QStringLiteral("nKivSMenu"));
    setWindowTitle(QStringLiteral("Locação - Vestar"));
    resize(952, 538);
    move(246, 209);
    DefinirPaineis({nKivSMenu::LargurasPaineis.begin(), nKivSMenu::LargurasPaineis.end()});
    // The plain one-button message box of the toolkit, not the framework's dialog.
    MostrarErroPacote = [this](const QString& texto) {
        QMessageBox::information(this, windowTitle(), texto);
        // Closing the box makes the menu active again. Letting that activation in here,
        // while the list is still being opened, makes it do nothing: the box cannot
        // start the list over and over.
        QElapsedTimer espera;
        espera.start();
        while (!isActiveWindow() && espera.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
    };
    OnSelecionar = [this] {
        if (TnDMSelecao* sel = TnDMSelecao::Atual())
            sel->ShowSelecionar(
                {QStringLiteral("CodigoEscrit"), QStringLiteral("DTREFERENCIA_MAIORIGUAL"), QStringLiteral("DTREFERENCIA_MENORIGUAL")});
        else
            Dialogos().Mensagem(QStringLiteral("Nenhum módulo de seleção foi carregado."), TnTipoDialogo::Aviso);
    };
}

TnKivSMenu::~TnKivSMenu() = default;

void TnKivSMenu::FormCreate() {
    TnFrmMenuCorvane::FormCreate();
    AbrirMaximizado = true;
    nTimerAgenda->setInterval(nPaxSFuncoesAgenda_U::PegarTempoAtualizaAgenda());
    nTimerAgenda->start();
    OnAgenda = [this] { agenda(); };
}

void TnKivSMenu::agenda() { nPaxSFuncoesAgenda_U::ExibirAvisosAgenda(); }

void TnKivSMenu::FormActivate() {
    abridor_.AbrirTodos([](const QString& arquivo) { TnFrmMenu::AbrirPacote(arquivo); },
                        [this](const QString& texto) {
                            if (MostrarErroPacote) MostrarErroPacote(texto);
                        },
                        [] { return Nutilconfig::nConfig().SemDevExpress(); });
    TnFrmMenuCorvane::FormActivate();
    // The menu and the selection follow the libraries now open.
    const QStringList abertos = TnFrmMenu::PacotesAbertos();
    if (abertos != pacotesNoMenu_) {
        pacotesNoMenu_ = abertos;
        prepararSelecao();
        MontarAcoes();
        MontarMenu();
        ExecutarComando([this] { PegarNomeEmpresa(); });
        return;
    }
    // Back to the window: the company selected may have been removed meanwhile.
    const TnDMSelecao* sel = TnDMSelecao::Atual();
    if (sel && !sel->nSelecao.Valor(QStringLiteral("CodigoEscrit")).isEmpty()) {
        ExecutarComando([this] {
            if (!ValidarUltSelecao()) PegarNomeEmpresa();
        });
    }
}

void TnKivSMenu::prepararSelecao() {
    if (TnDMSelecao::Atual() || !Ndmselecao_u::FnDMSelecaoClass().Pegar(Nutilconfig::nConfig().ModuloAtual)) return;
    ExecutarComando([] { TnDMSelecao::CriarDaConfiguracao(); });
    TnDMSelecao::Preencher() = [this](TnDialogoSelecao& dlg) {
        const TnDMSelecao* sel = TnDMSelecao::Atual();
        return sel && nKivDlgSelecao::Mostrar(dlg, sel->nSelecao, this);
    };
}

void TnKivSMenu::FormResize() {
    if (PainelCount() < 4) return;
    std::vector<int> larguras;
    for (int i = 0; i < PainelCount(); ++i) larguras.push_back(LarguraPainel(i));
    SetLarguraPainel(2, nKivSMenu::LarguraPainelEmpresa(statusBar()->width(), larguras));
}

void TnKivSMenu::PegarNomeEmpresa() {
    const nKivSMenu::TnTextosStatus t = nKivSMenu::TextosStatus();
    SetPainel(2, t.empresa);
    SetPainel(3, t.competencia);
}

void TnKivSMenu::ConfigurarVisualMenu() {
    ExecutarComando([this] { TnFrmMenuCorvane::ConfigurarVisualMenu(); });
}

bool TnKivSMenu::ValidarUltSelecao() {
    TnDMSelecao* sel = TnDMSelecao::Atual();
    if (!sel) return nKivSMenu::ValidarUltSelecao(nullptr);
    const nKivSMenu::TnSelecaoViva viva{[sel](const QString& nome) -> std::optional<QString> {
                                            if (!sel->nSelecao.Contem(nome)) return std::nullopt;
                                            return sel->nSelecao.Valor(nome);
                                        },
                                        [sel] { sel->LimparSelecao(); }};
    return nKivSMenu::ValidarUltSelecao(&viva);
}

void TnKivSMenu::CriarBtnToolBar() {
    TnFrmMenuCorvane::CriarBtnToolBar();
    for (const nKivSMenu::TnAtalho& a : nKivSMenu::AtalhosToolBar()) CriarToolButtonMain(a.classe, a.caption, a.flag, a.textoExtra);
}

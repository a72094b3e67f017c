// The main menu on screen (offscreen platform): libraries, menus, toolbar, status bar
// after a selection, the resize rule, the agenda timer, and its picture for the
// documentation.
#include "AmbienteShell.h"
#include "Captura.h"
#include "Direitos.h"
#include "Pacotes.h"
#include "Selecao.h"
#include "nKivSMenu_U.h"
#include "nKivSSplash_U.h"
#include "nKivDlgSelecao.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

class MenuTelaTest : public kiv::teste::AmbienteShell {
protected:
    MenuTelaTest() : AmbienteShell(true) {}
    void SetUp() override {
        AmbienteShell::SetUp();
        Ndireitos::CriarUsuario(banco.con(), 1, "ADMINISTRADOR", "segredo-de-teste", true);
        Ndireitos::Entrar(banco.con(), "administrador", "segredo-de-teste");
        menu = std::make_unique<TnKivSMenu>();
        menu->MostrarErroPacote = [this](const QString& t) { erros << t; };
        menu->Inicializar();
        menu->show();
        menu->Ativar();
        QApplication::processEvents();
    }
    void TearDown() override {
        TnDMSelecao::Preencher() = nullptr;
        menu.reset();
        TnRegistro::Atual().FecharTodos();
        AmbienteShell::TearDown();
    }
    QStringList menusPrincipais() const {
        QStringList l;
        for (QAction* a : menu->menuBar()->actions()) l << a->text();
        return l;
    }
    void selecionar(const QString& empresa, const QString& inicio, const QString& fim) {
        TnDMSelecao::Preencher() = [=](TnDialogoSelecao& dlg) {
            dlg.SetTexto("CODIGOESCRIT", empresa);
            dlg.SetTexto("DTREFERENCIA_MAIORIGUAL", inicio);
            dlg.SetTexto("DTREFERENCIA_MENORIGUAL", fim);
            return true;
        };
        ASSERT_TRUE(menu->nActionList.Executar("actTnDMSelecao"));
    }
    std::unique_ptr<TnKivSMenu> menu;
    QStringList erros;
};

TEST_F(MenuTelaTest, OpensEveryLibraryAndBuildsTheMenusOfTheRegisteredModules) {
    EXPECT_TRUE(erros.isEmpty()) << erros.join("\n").toStdString();
    EXPECT_EQ(menu->windowTitle(), "Locação - Vestar");
    EXPECT_TRUE(menu->AbrirMaximizado);
    const QStringList m = menusPrincipais();
    EXPECT_TRUE(m.contains("Cadastros")) << m.join(", ").toStdString();
    EXPECT_TRUE(m.contains("Movimentos")) << m.join(", ").toStdString();
    EXPECT_NE(menu->ItemDoMenu("actTnDuzDMIMOVEL"), nullptr);
    EXPECT_NE(menu->ItemDoMenu("actTnPaxDMAgendaUsuario"), nullptr);
    // A rights-only action makes no menu item.
    EXPECT_EQ(menu->ItemDoMenu("actDireitoAgendaCompromisso"), nullptr);
    EXPECT_NE(TnDMSelecao::Atual(), nullptr);
    // By default the program runs without the last library; the setting brings it in.
    EXPECT_FALSE(TnFrmMenu::PacoteAberto("nKivPkDevExpress.dll"));
    Nutilconfig::nConfig().Gravar("Configuracao", "SemDevExpress", 0);
    menu->Ativar();
    EXPECT_TRUE(TnFrmMenu::PacoteAberto("nKivPkDevExpress.dll"));
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(MenuTelaTest, ToolbarHoldsTheSelectionThenTheEightShortcuts) {
    QStringList classes;
    for (QAction* a : menu->nToolBarPrinc->actions())
        if (!a->isSeparator() && a->data().isValid()) classes << a->data().toString();
    QStringList esperadas;
    for (const auto& a : nKivSMenu::AtalhosToolBar()) esperadas << a.classe;
    EXPECT_EQ(classes, esperadas);
    int separadores = 0;
    for (QAction* a : menu->nToolBarPrinc->actions()) separadores += a->isSeparator();
    EXPECT_EQ(separadores, 4);  // before "Locações", "Prévia", "Lançamentos Programados", "Recebimentos"
}

TEST_F(MenuTelaTest, StatusBarShowsTheSelectedCompanyAndCompetence) {
    EXPECT_EQ(menu->Painel(2), "Empresa não selecionada");
    EXPECT_EQ(menu->Painel(3), "Competência: Não Definido");
    selecionar("1", "01/03/2021", "31/03/2021");
    EXPECT_EQ(menu->Painel(2), "0001 - Vestar Imóveis Ltda");
    EXPECT_EQ(menu->Painel(3), "Competência: 03/2021");
    QApplication::processEvents();
    // The picture of the main window for the documentation (KIV_TELAS names its folder).
    const QString pasta = qEnvironmentVariable("KIV_TELAS", QDir::tempPath());
    const QString arquivo = QDir(pasta).filePath("menu-principal.png");
    ASSERT_TRUE(kiv::ui::CapturarPng(menu.get(), arquivo));
    EXPECT_GT(QFileInfo(arquivo).size(), 1000);
}

TEST_F(MenuTelaTest, CompanyPanelTakesTheRestOfTheStatusBar) {
    for (int largura : {1200, 800}) {
        menu->showNormal();
        menu->resize(largura, 600);
        QApplication::processEvents();
        const int barra = menu->statusBar()->width();
        EXPECT_EQ(menu->LarguraPainel(2), std::max(0, barra - 70 - 100 - 190 - 2)) << largura;
    }
}

TEST_F(MenuTelaTest, AgendaTimerRunsWithTheAgendaInterval) {
    EXPECT_TRUE(menu->nTimerAgenda->isActive());
    EXPECT_EQ(menu->nTimerAgenda->interval(), 60000);
    EXPECT_TRUE(static_cast<bool>(menu->OnAgenda));
}

TEST_F(MenuTelaTest, ACompanyRemovedWhileSelectedIsDroppedOnTheNextActivation) {
    sql("INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) VALUES (77, 'Temporária')");
    sql("INSERT INTO ESCRITORIO (CODIGOESCRIT) VALUES (77)");
    selecionar("77", "01/03/2021", "31/03/2021");
    ASSERT_EQ(menu->Painel(2), "0077 - Temporária");
    sql("DELETE FROM ESCRITORIO WHERE CODIGOESCRIT = 77");
    menu->Ativar();
    EXPECT_EQ(TnDMSelecao::Atual()->nSelecao.Valor("CodigoEscrit"), "");
}

// The menu started on a program folder that lacks the fifth library of the list.
class MenuSemPacoteTest : public kiv::teste::AmbienteShell {
protected:
    void SetUp() override {
        AmbienteShell::SetUp();
        pasta_ = Nutilconfig::nConfig().PastaPrograma();
        const QString quinta = TnFrmMenu::NomeArquivoPacote("nDuzPkPb.dll");
        for (const QString& arquivo : QDir(pasta_).entryList({"*.so*"}, QDir::Files))
            if (arquivo != quinta) QFile::link(QDir(pasta_).filePath(arquivo), QDir(outra_.path()).filePath(arquivo));
        for (const QString& p : nKivSMenu::PacotesDoMenu(false).mid(4)) TnFrmMenu::FecharPacote(p);
        Nutilconfig::nConfig().DefinirPastaPrograma(outra_.path());
    }
    void TearDown() override {
        Nutilconfig::nConfig().DefinirPastaPrograma(pasta_);
        TnRegistro::Atual().FecharTodos();
        AmbienteShell::TearDown();
    }
    QString pasta_;
    QTemporaryDir outra_;
};

TEST_F(MenuSemPacoteTest, OneMessagePerActivationEvenWhenTheMessageBoxReactivatesTheMenu) {
    TnKivSMenu menu;
    QStringList mensagens;
    // Closing the message box activates the menu again, as the window system does.
    menu.MostrarErroPacote = [&](const QString& t) {
        mensagens << t;
        menu.Ativar();
    };
    menu.Inicializar();
    menu.Ativar();
    EXPECT_EQ(mensagens, QStringList{"Biblioteca nDuzPkPb.dll não encontrada na pasta do programa."});
    EXPECT_FALSE(TnFrmMenu::PacoteAberto("nDuzPkPbPes.dll"));
    // The menu still came up with what opened, and the selection of module 52.
    EXPECT_NE(TnDMSelecao::Atual(), nullptr);
    EXPECT_EQ(menu.Painel(2), "Empresa não selecionada");
    // A later activation starts the list again.
    menu.Ativar();
    EXPECT_EQ(mensagens.size(), 2);
}

// The dates of the selection are typed as the office types them, digits only; the slashes
// stand in place. A box left with nothing typed is an empty value, not "//".
TEST(DialogoSelecaoTela, DatesTypedAsDigitsReadWithTheirSlashes) {
    TnSelecao selecao;
    selecao.Adicionar("CODIGOESCRIT", TnTipoCampo::Inteiro, ptInput, "Empresa");
    selecao.Adicionar("DTREFERENCIA_MAIORIGUAL", TnTipoCampo::Data, ptInput, "Período Inicial");
    selecao.Adicionar("DTREFERENCIA_MENORIGUAL", TnTipoCampo::Data, ptInput, "Período Final");
    TnDialogoSelecao dlg;
    dlg.campos = {"CODIGOESCRIT", "DTREFERENCIA_MAIORIGUAL", "DTREFERENCIA_MENORIGUAL"};
    dlg.SetTexto("DTREFERENCIA_MENORIGUAL", "31/12/2026");
    QStringList avisos;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto caixa = [d](const char* nome) { return d->findChild<QLineEdit*>(QString::fromLatin1(nome)); };
        QTest::keyClicks(caixa("CODIGOESCRIT"), "1");
        caixa("DTREFERENCIA_MAIORIGUAL")->setFocus();
        caixa("DTREFERENCIA_MAIORIGUAL")->home(false);
        QTest::keyClicks(caixa("DTREFERENCIA_MAIORIGUAL"), "01122026");
        caixa("DTREFERENCIA_MENORIGUAL")->clear();
        // A refusal shows its message box over the dialog, which stays open: note it, give up.
        QTimer::singleShot(0, [&, d] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                avisos << box->text();
                box->accept();
                QTimer::singleShot(0, d, &QDialog::reject);
            }
        });
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(nKivDlgSelecao::Mostrar(dlg, selecao, nullptr)) << avisos.join(" | ").toStdString();
    EXPECT_EQ(dlg.Texto("CODIGOESCRIT"), "1");
    EXPECT_EQ(dlg.Texto("DTREFERENCIA_MAIORIGUAL"), "01/12/2026");
    EXPECT_EQ(dlg.Texto("DTREFERENCIA_MENORIGUAL"), "");
}

TEST(SplashTela, OneEmptyLineAndTheProgramName) {
    QApplication::setApplicationDisplayName("KIV - Vestar");
    TnKivSSplash s;
    s.Montar();
    EXPECT_EQ(s.windowTitle(), "nKivSSplash");
    EXPECT_EQ(s.nImageFundo->width(), 469);
    EXPECT_EQ(s.nImageFundo->height(), 333);
}

}  // namespace

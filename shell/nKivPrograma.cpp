#include "nKivPrograma.h"

#include "BancoDeDados.h"
#include "Desktop.h"
#include "Dialogos.h"
#include "Erro.h"
#include "Estatisticas.h"
#include "FbCliente.h"
#include "FrmMenuCorvane.h"
#include "HistoricoRepasses.h"
#include "SchemaKiv.h"
#include "TnDM.h"
#include "nKivEntrar.h"
#include "nKivSMenu_U.h"
#include "nKivSSplash_U.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

TnFrmMenuCorvane* nKivSMenuForm = nullptr;

namespace nKivPrograma {

namespace {

const QString kTitulo = QStringLiteral("KIV - Vestar");

// The self-pipe: the signal handler only writes a byte; the event loop reads it and ends
// the program on the interface thread.
int fdsSinal[2] = {-1, -1};
volatile std::sig_atomic_t sinalRecebido = 0;

void avisar(int sinal) {
    sinalRecebido = sinal;
    if (fdsSinal[1] >= 0) {
        const char c = char(sinal);
        const ssize_t n = ::write(fdsSinal[1], &c, 1);
        (void)n;
    }
}
void aoSinal(int sinal) { avisar(sinal); }
void aoDesligamentoDoMotor() { avisar(SIGTERM); }

void tratar(void (*tratador)(int)) {
    struct sigaction sa {};
    sa.sa_handler = tratador;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

class TnEncerramento {
public:
    explicit TnEncerramento(std::function<void()> encerrar) : encerrar_(std::move(encerrar)) {
        sinalRecebido = 0;
        if (fdsSinal[0] < 0 && ::pipe2(fdsSinal, O_CLOEXEC | O_NONBLOCK) != 0) fdsSinal[0] = fdsSinal[1] = -1;
        if (fdsSinal[0] >= 0) {
            char lixo[64];
            while (::read(fdsSinal[0], lixo, sizeof lixo) > 0) {
            }
            notificador_ = std::make_unique<QSocketNotifier>(fdsSinal[0], QSocketNotifier::Read);
            QObject::connect(notificador_.get(), &QSocketNotifier::activated, [this] {
                char buf[64];
                while (::read(fdsSinal[0], buf, sizeof buf) > 0) {
                }
                encerrar_();
            });
        }
        Instalar();
        kiv::db::RecusarDesligamentoPorSinal(aoDesligamentoDoMotor);
    }
    ~TnEncerramento() { tratar(SIG_DFL); }
    // Again after the client library attached (it puts handlers of its own in place).
    void Instalar() { tratar(aoSinal); }

private:
    std::function<void()> encerrar_;
    std::unique_ptr<QSocketNotifier> notificador_;
};

// Ends the running program from the event loop, as a normal close would, without asking.
void encerrar(kiv::db::TnDMConexao* con) {
    static bool emCurso = false;
    if (emCurso) return;
    emCurso = true;
    qInfo().noquote() << QStringLiteral("nKiv: encerrando a pedido do sistema.");
    DefinirDialogos(std::make_shared<TnDialogosEncerramento>());
    if (con) con->AbortarTransacao();
    // boxes and dialogs waiting for the user answer as closed
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    if (nKivSMenuForm) nKivSMenuForm->close();
    QCoreApplication::exit(0);
    // the main loop may not be running yet (splash, menu being made): end it once it runs
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    emCurso = false;
}

void mostrarErro(const QString& texto) { QMessageBox::critical(nullptr, kTitulo, texto); }

std::unique_ptr<kiv::db::TnDMConexao> abrirBanco() {
    const auto cfg = kiv::db::LerConfiguracaoConexao();
    // only the default file of a first start is created; a configured one must be there
    auto aberto = kiv::db::AbrirBanco(cfg, kiv::schema::Migracoes(), kiv::db::EhBancoPadrao(cfg));
    if (aberto.criado) {
        kiv::db::Migracoes::Executar(*aberto.conexao, kiv::schema::Demonstracao());
        kiv::db::Migracoes::Executar(*aberto.conexao, kiv::schema::DemonstracaoModulosIrmaos());
        // A history a new user can look at: the receipts of every month before the current one,
        // payouts by cheque and in cash. The office works without it, so a failure only leaves
        // it out (all of it: it is written as one unit).
        try {
            GerarHistoricoDemonstracao(*aberto.conexao);
        } catch (const kiv::Erro& e) {
            qWarning("Histórico da demonstração não gerado: %s", qPrintable(e.mensagem()));
        }
        kiv::db::RecalcularEstatisticas(*aberto.conexao);  // taken on the empty tables
    }
    return std::move(aberto.conexao);
}

}  // namespace

bool EncerramentoPedido() { return sinalRecebido != 0; }

int Executar() {
    QApplication::setApplicationName(QStringLiteral("nKiv"));
    kiv::ui::InstalarDesktop();
    std::unique_ptr<kiv::db::TnDMConexao> con;
    TnEncerramento sinais([&con] { encerrar(con.get()); });
    try {
        con = abrirBanco();
    } catch (const kiv::Erro& e) {
        mostrarErro(e.mensagem());
        return EncerramentoPedido() ? 0 : 1;
    }
    sinais.Instalar();
    kiv::db::TnDMConexao::DefinirAtual(con.get());
    int r = 0;
    try {
        if (!EncerramentoPedido() && nKivEntrar::Entrar(*con) && !EncerramentoPedido())
            r = Nutilprojeto::ExecutarProjeto<TnKivSSplash, TnKivSMenu>(kTitulo, &nKivSMenuForm);
    } catch (const kiv::Erro& e) {
        if (!EncerramentoPedido()) mostrarErro(e.mensagem());
        r = 1;
    } catch (const std::exception& e) {
        if (!EncerramentoPedido()) mostrarErro(QStringLiteral("Erro inesperado: %1").arg(QString::fromLocal8Bit(e.what())));
        r = 1;
    }
    TnRegistro::Atual().FecharTodos();
    con->AbortarTransacao();  // whatever is still open was not confirmed by its owner
    kiv::db::TnDMConexao::DefinirAtual(nullptr);
    con.reset();
    return EncerramentoPedido() ? 0 : r;
}

}  // namespace nKivPrograma

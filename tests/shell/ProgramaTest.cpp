// The program as a user starts it: the same start-up function as main, on the offscreen
// platform, with a person answering the real dialogs. Every menu item and every toolbar
// shortcut of the libraries the program opens is triggered, and each must open its window
// or say, in words, why not.
#include "BancoDeDados.h"
#include "BancoTeste.h"
#include "Captura.h"
#include "Direitos.h"
#include "FrmCadastro.h"
#include "FrmMenuCorvane.h"
#include "Janelas.h"
#include "Nutildb.h"
#include "TnDMClientDataSet.h"
#include "Operador.h"
#include "TnDM.h"
#include "nKivPrograma.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <csignal>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using kiv::teste::Operador;

// Toolbar shortcuts whose screens no library offers yet. Each must show the message that
// names the screen; the list shrinks to empty as the screens are built, and a shortcut
// that is built while still listed here fails the test.
const QStringList kAtalhosAindaSemTela = {};

struct Visita {
    QString origem;  // "menu" or "barra"
    QString nome;    // action or shortcut
    QString caption;
    bool abriu = false;
    QStringList mensagens;
    bool selecaoPedida = false;  // the selection dialog came first
    QString falha;               // empty when the outcome is one a user may see
};

void PrintTo(const Visita& v, std::ostream* os) {
    *os << v.origem.toStdString() << ' ' << v.nome.toStdString() << " (" << v.caption.toStdString() << "): " << v.falha.toStdString();
    if (!v.mensagens.isEmpty()) *os << " [" << v.mensagens.join(QStringLiteral(" | ")).toStdString() << ']';
}

QString Relatorio(const std::vector<Visita>& falhas) {
    QString r;
    for (const Visita& v : falhas) {
        std::ostringstream os;
        PrintTo(v, &os);
        r += QString::fromStdString(os.str()) + (v.selecaoPedida ? QStringLiteral(" (pediu a seleção)") : QString()) + u'\n';
    }
    return r;
}

class ProgramaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        // the user's folders of a fresh machine: nothing configured, no database yet
        qputenv("XDG_DATA_HOME", QFile::encodeName(pasta_.filePath(QStringLiteral("dados"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(pasta_.filePath(QStringLiteral("config"))));
        qputenv("KIV_CONFIG", QFile::encodeName(ini()));
        for (const char* v : {"KIV_DB", "KIV_SENHA_ADMIN", "KIV_DB_USUARIO", "KIV_DB_SENHA"}) qunsetenv(v);
    }
    QString ini() const { return pasta_.filePath(QStringLiteral("nKiv.ini")); }
    QString pasta() const { return pasta_.path(); }
    void configurar(const QString& chave, const QString& valor) {
        QSettings s(ini(), QSettings::IniFormat);
        s.setValue(chave, valor);
        s.sync();
    }

    // Starts the program and runs `roteiro` once its main window is up with its libraries;
    // answers the program's exit status.
    int executar(Operador& op, const std::function<void(TnFrmMenuCorvane&)>& roteiro = {}) {
        bool feito = false;
        QTimer vigia;
        vigia.setInterval(30);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            TnFrmMenuCorvane* m = nKivSMenuForm;
            if (feito || !m || !m->isVisible() || m->nActionList.Acoes().empty()) return;
            feito = true;
            vigia.stop();
            QPointer<TnFrmMenuCorvane> vivo(m);
            if (roteiro) roteiro(*m);
            if (vivo) vivo->close();
        });
        vigia.start();
        return nKivPrograma::Executar();
    }

    // Lets the program do what a moment at the screen lets it do, windows closed before
    // included (they go at the next turn of the event loop).
    static void esvaziar() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Triggers one item as a user clicks it and tells what came of it.
    static Visita visitar(TnFrmMenuCorvane& m, Operador& op, QAction* item, Visita v) {
        QMdiArea* ws = m.Workspace();
        const qsizetype msgs = op.mensagens.size();
        const qsizetype dlgs = op.outrosDialogos.size();
        const qsizetype janelas = ws->subWindowList().size();
        const int selecoes = op.selecoes;
        item->trigger();
        esvaziar();
        v.selecaoPedida = op.selecoes > selecoes;
        v.mensagens = op.mensagens.mid(msgs);
        v.abriu = ws->subWindowList().size() > janelas || op.outrosDialogos.size() > dlgs;
        ws->closeAllSubWindows();
        esvaziar();
        op.mensagens.resize(msgs + v.mensagens.size());  // what closing asked is not the screen's
        return v;
    }

    // Every menu item and every toolbar shortcut, after the selection.
    static std::vector<Visita> visitarTudo(TnFrmMenuCorvane& m, Operador& op) {
        std::vector<Visita> visitas;
        for (const auto& a : m.nActionList.Acoes()) {
            if (a->Name.compare(QLatin1String("actTnDMSelecao"), Qt::CaseInsensitive) == 0) continue;
            QAction* item = m.ItemDoMenu(a->Name);
            if (!item) continue;
            Visita v = visitar(m, op, item, {QStringLiteral("menu"), a->Name, a->Caption});
            // a right offered in the menu to be granted in the rights administration opens
            // nothing, and says nothing either
            if (!a->OnExecute) {
                if (!v.mensagens.isEmpty() || v.abriu) v.falha = QStringLiteral("um direito sem comando mostrou algo");
            } else if (!v.abriu)
                v.falha = QStringLiteral("nada abriu");
            else if (!v.mensagens.isEmpty())
                v.falha = QStringLiteral("abriu com mensagem");
            visitas.push_back(v);
        }
        for (QAction* b : m.nToolBarPrinc->actions()) {
            const QString classe = b->data().toString();
            if (classe.isEmpty()) continue;
            Visita v = visitar(m, op, b, {QStringLiteral("barra"), classe, b->toolTip()});
            const bool registrada = TnRegistro::Atual().Procurar(classe) != nullptr;
            if (kAtalhosAindaSemTela.contains(classe)) {
                if (registrada)
                    v.falha = QStringLiteral("a tela já existe: tire-a da lista de atalhos ainda sem tela");
                else if (v.mensagens != QStringList{TnFrmMenuCorvane::MensagemTelaIndisponivel(v.caption)})
                    v.falha = QStringLiteral("a mensagem não nomeia a tela");
            } else if (!v.abriu) {
                v.falha = QStringLiteral("nada abriu");
            } else if (!v.mensagens.isEmpty()) {
                v.falha = QStringLiteral("abriu com mensagem");
            }
            visitas.push_back(v);
        }
        return visitas;
    }

    static std::vector<Visita> falhas(const std::vector<Visita>& visitas) {
        std::vector<Visita> f;
        for (const Visita& v : visitas)
            if (!v.falha.isEmpty()) f.push_back(v);
        return f;
    }

private:
    QTemporaryDir pasta_;
};

TEST_F(ProgramaTest, EveryMenuItemAndToolbarShortcutOpensItsScreenOnAFreshStart) {
    qputenv("KIV_SENHA_ADMIN", "Senha#Teste1");
    Operador op;
    std::vector<Visita> visitas;
    QStringList empresa;
    const int r = executar(op, [&](TnFrmMenuCorvane& m) {
        // "Seleção": company 1, December 2026
        m.nActionList.Executar(QStringLiteral("actTnDMSelecao"));
        esvaziar();
        empresa << m.Painel(2) << m.Painel(3);
        visitas = visitarTudo(m, op);
        // the picture of the program for the documentation: the contract screen open
        for (QAction* b : m.nToolBarPrinc->actions())
            if (b->data().toString() == QLatin1String("TnKivDMCONTRATOINQUILINO")) b->trigger();
        esvaziar();
        m.resize(1280, 800);
        esvaziar();
        EXPECT_EQ(m.Workspace()->subWindowList().size(), 1);
        EXPECT_TRUE(kiv::ui::CapturarPng(&m, QStringLiteral(KIV_PASTA_TELAS "/programa.png")));
        m.Workspace()->closeAllSubWindows();
    });
    EXPECT_EQ(r, 0);
    // the database was created at the default path, with the demo office
    EXPECT_TRUE(QFileInfo::exists(kiv::db::CaminhoBancoPadrao()));
    {
        // with its history: the receipts of every month from 01/2025 up to the one before today's
        const QDate hoje = QDate::currentDate();
        const QDate ultimo = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
        const int meses = (ultimo.year() - 2025) * 12 + ultimo.month();
        auto con = kiv::db::TnDMConexao::Conectar(kiv::db::LerConfiguracaoConexao());
        auto q = Nutildb::ExecutarSQL(*con, QStringLiteral("SELECT COUNT(DISTINCT DTREFERENCIA), MIN(DTREFERENCIA), MAX(DTREFERENCIA) "
                                                           "FROM RECIBO WHERE CODIGOESCRIT = 1"));
        EXPECT_EQ(q->Fields(0).AsInteger(), meses);
        EXPECT_EQ(q->Fields(1).AsDate(), QDate(2025, 1, 1));
        EXPECT_EQ(q->Fields(2).AsDate(), ultimo);
        EXPECT_GT(Nutildb::ExecutarSQL(*con, QStringLiteral("SELECT COUNT(*) FROM YSTCHEQUE"))->Fields(0).AsInteger(), 0);
    }
    EXPECT_EQ(op.primeirosAcessos, 0);
    EXPECT_EQ(op.acessos, 1);
    std::vector<Visita> pediram;
    for (const Visita& v : visitas)
        if (v.selecaoPedida) pediram.push_back(v);
    EXPECT_EQ(op.selecoes, 1) << "a seleção feita não bastou para: " << Relatorio(pediram).toStdString();
    EXPECT_EQ(empresa.value(1), QStringLiteral("Competência: 12/2026"));
    EXPECT_TRUE(empresa.value(0).startsWith(QStringLiteral("0001 - "))) << empresa.value(0).toStdString();
    // the two screens a new user tries first, by name
    auto visitou = [&](const QString& origem, const QString& nome) {
        for (const Visita& v : visitas)
            if (v.origem == origem && v.nome.compare(nome, Qt::CaseInsensitive) == 0) return v.abriu && v.falha.isEmpty();
        return false;
    };
    EXPECT_TRUE(visitou(QStringLiteral("barra"), QStringLiteral("TnKivDMCONTRATOINQUILINO")));
    EXPECT_TRUE(visitou(QStringLiteral("menu"), QStringLiteral("actTnDuzDMIMOVEL")));
    EXPECT_GT(visitas.size(), 20u);
    const auto f = falhas(visitas);
    EXPECT_TRUE(f.empty()) << Relatorio(f).toStdString();
}

// The check above must catch a screen the program cannot open: with the record form taken
// away, every module shown on it reports "não tem formulário".
TEST_F(ProgramaTest, TheVisitReportsAScreenWhoseFormIsMissing) {
    qputenv("KIV_SENHA_ADMIN", "Senha#Teste1");
    Operador op;
    std::vector<Visita> visitas;
    const int r = executar(op, [&](TnFrmMenuCorvane& m) {
        m.nActionList.Executar(QStringLiteral("actTnDMSelecao"));
        esvaziar();
        TnFabricaFormularios::Remover(QStringLiteral("TnFrmCadastro"));
        visitas = visitarTudo(m, op);
        TnFabricaFormularios::Registrar(QStringLiteral("TnFrmCadastro"), [](TnDM& dm, QWidget* pai) -> QWidget* {
            return new TnFrmCadastro(static_cast<TnDMClientDataSet&>(dm), pai);
        });
    });
    EXPECT_EQ(r, 0);
    const auto f = falhas(visitas);
    bool imovel = false;
    for (const Visita& v : f)
        if (v.nome == QLatin1String("actTnDuzDMIMOVEL")) imovel = v.mensagens.join(u' ').contains(QStringLiteral("não tem formulário"));
    EXPECT_TRUE(imovel) << Relatorio(f).toStdString();
}

TEST_F(ProgramaTest, FirstAccessDefinesThePasswordAndSignsInWithoutAskingAgain) {
    Operador op;
    op.senha = QStringLiteral("Primeira#1");
    const int r = executar(op);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(op.primeirosAcessos, 1);
    EXPECT_EQ(op.acessos, 0);  // the password just typed twice signs in
    auto con = kiv::db::TnDMConexao::Conectar(kiv::db::LerConfiguracaoConexao());
    EXPECT_NO_THROW(Ndireitos::Entrar(*con, QStringLiteral("ADMINISTRADOR"), QStringLiteral("Primeira#1")));
}

TEST_F(ProgramaTest, AShortOrBlankPasswordIsRefusedWhereverItComesFrom) {
    struct Caso {
        const char* nome;
        QString senha;
        bool doAmbiente;
    };
    const Caso casos[] = {{"um caractere no ambiente", QStringLiteral("x"), true},
                          {"espacos no ambiente", QStringLiteral("      "), true},
                          {"cinco caracteres na configuracao", QStringLiteral("abcde"), false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(kiv::db::CaminhoBancoPadrao());
        QFile::remove(ini());
        qunsetenv("KIV_SENHA_ADMIN");
        if (c.doAmbiente)
            qputenv("KIV_SENHA_ADMIN", c.senha.toUtf8());
        else
            configurar(QStringLiteral("Usuarios/SenhaInicialAdministrador"), c.senha);
        Operador op;
        EXPECT_EQ(executar(op), 1);
        ASSERT_EQ(op.mensagens.size(), 1);
        EXPECT_TRUE(op.mensagens[0].contains(QStringLiteral("A senha deve ter pelo menos 6 caracteres")) ||
                    op.mensagens[0].contains(QStringLiteral("A senha não pode ficar em branco")))
            << op.mensagens[0].toStdString();
        EXPECT_EQ(op.acessos + op.primeirosAcessos, 0);
        auto con = kiv::db::TnDMConexao::Conectar(kiv::db::LerConfiguracaoConexao());
        EXPECT_FALSE(Ndireitos::ExisteAdministrador(*con));
    }
    // the dialog applies the same rule: blanks are refused there too
    qunsetenv("KIV_SENHA_ADMIN");
    QFile::remove(ini());
    Operador op;
    op.senha = QStringLiteral("      ");
    int tentativas = 0;
    op.antes = [&](QDialog* d) {
        // the second first-access dialog gives up
        if (d->findChildren<QLineEdit*>().size() == 2 && op.primeirosAcessos >= 1 && !qobject_cast<QMessageBox*>(d)) {
            ++tentativas;
            d->reject();
            return true;
        }
        return false;
    };
    EXPECT_EQ(executar(op), 0);
    EXPECT_EQ(op.primeirosAcessos, 1);
    EXPECT_EQ(tentativas, 1);
    EXPECT_EQ(op.mensagens, QStringList{QStringLiteral("A senha não pode ficar em branco.")});
}

TEST_F(ProgramaTest, ADamagedDatabaseIsShownAsDamagedAndNeverAsAFirstStart) {
    // an office database with its administrator, cut to half its size
    kiv::teste::BancoTeste origem(true);
    Ndireitos::CriarUsuario(origem.con(), 1, QStringLiteral("ADMINISTRADOR"), QStringLiteral("Antiga#Senha"), true);
    const QString arquivo = pasta() + QStringLiteral("/escritorio.fdb");
    origem.reabrir();
    ASSERT_TRUE(QFile::copy(origem.caminho(), arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.resize(f.size() / 2));
    // everything past the header page, which the engine stamps on each attachment
    auto soma = [&] {
        QFile g(arquivo);
        g.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(g.readAll().mid(16384), QCryptographicHash::Sha256);
    };
    const QByteArray antes = soma();
    configurar(QStringLiteral("Banco/Conexao"), arquivo);
    Operador op;
    EXPECT_EQ(executar(op), 1);
    EXPECT_EQ(op.primeirosAcessos, 0);
    EXPECT_EQ(op.acessos, 0);
    ASSERT_EQ(op.mensagens.size(), 1);
    EXPECT_TRUE(op.mensagens[0].contains(QStringLiteral("danificado"))) << op.mensagens[0].toStdString();
    EXPECT_TRUE(op.mensagens[0].contains(arquivo));
    EXPECT_EQ(soma(), antes);  // not a byte written: the administrator's password is as it was
}

TEST_F(ProgramaTest, AConfiguredDatabaseThatIsMissingIsAnErrorAndNothingIsCreated) {
    struct Caso {
        const char* nome;
        QString caminho;
        QString trecho;
    };
    const Caso casos[] = {
        {"pasta ausente (compartilhamento desmontado)", pasta() + QStringLiteral("/rede/escritorio/kiv.fdb"), QStringLiteral("não existe")},
        {"arquivo ausente em pasta existente", pasta() + QStringLiteral("/kiv-outro.fdb"), QStringLiteral("não existe")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        configurar(QStringLiteral("Banco/Conexao"), c.caminho);
        Operador op;
        EXPECT_EQ(executar(op), 1);
        ASSERT_EQ(op.mensagens.size(), 1);
        EXPECT_TRUE(op.mensagens[0].contains(c.trecho)) << op.mensagens[0].toStdString();
        EXPECT_TRUE(op.mensagens[0].contains(QFileInfo(c.caminho).absolutePath())) << op.mensagens[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.caminho));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(c.caminho).absolutePath() + QStringLiteral("/kiv.fdb.criando")));
        EXPECT_FALSE(QFileInfo::exists(kiv::db::CaminhoBancoPadrao()));
    }
    EXPECT_FALSE(QFileInfo::exists(pasta() + QStringLiteral("/rede")));
}

// A signal while a save waits on the screen: the work is rolled back, the program ends
// with 0, and nothing of that save reaches the database.
TEST_F(ProgramaTest, SigtermRollsBackTheOpenSaveAndEndsCleanly) {
    qputenv("KIV_SENHA_ADMIN", "Senha#Teste1");
    Operador op;
    bool depois = false;
    const int r = executar(op, [&](TnFrmMenuCorvane&) {
        auto& con = kiv::db::TnDMConexao::Atual();
        con.StartTransaction();
        Nutildb::ExecuteCommand(con, QStringLiteral("UPDATE PESSOAFINANCEIRO SET NOME = 'meio salvo' WHERE CODIGOPESSOAFIN = 1"));
        ::raise(SIGTERM);
        // the save goes on after the user's answer; the signal came first
        Operador::Esperar([] { return nKivPrograma::EncerramentoPedido(); }, 2000);
        esvaziar();
        try {
            Nutildb::ExecuteCommand(con, QStringLiteral("UPDATE PESSOAFINANCEIRO SET NOME = 'salvo' WHERE CODIGOPESSOAFIN = 2"));
            con.Commit();
        } catch (const kiv::Erro&) {
            depois = true;  // the rest of the save is refused
            con.RollBack();
        }
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(nKivPrograma::EncerramentoPedido());
    EXPECT_TRUE(depois);
    auto con = kiv::db::TnDMConexao::Conectar(kiv::db::LerConfiguracaoConexao());
    auto q = Nutildb::ExecutarSQL(*con, QStringLiteral("SELECT COUNT(*) FROM PESSOAFINANCEIRO WHERE NOME IN ('meio salvo', 'salvo')"));
    EXPECT_EQ(q->Fields(0).AsInteger(), 0);
}

}  // namespace

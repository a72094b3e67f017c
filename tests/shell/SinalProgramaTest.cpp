// The real program, started as a process: SIGTERM or SIGINT ends it within five seconds
// with status 0, and its database file is left whole and readable.
#include "BancoDeDados.h"
#include "Direitos.h"
#include "Nutildb.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct CasoSinal {
    const char* nome;
    int sinal;
};
void PrintTo(const CasoSinal& c, std::ostream* os) { *os << c.nome; }

class SinalProgramaTest : public ::testing::TestWithParam<CasoSinal> {};

TEST_P(SinalProgramaTest, EndsWithStatusZeroAndLeavesTheDatabaseWhole) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), pasta.filePath(QStringLiteral("dados")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("KIV_CONFIG"), pasta.filePath(QStringLiteral("nKiv.ini")));
    env.insert(QStringLiteral("KIV_SENHA_ADMIN"), QStringLiteral("Senha#Teste1"));
    env.remove(QStringLiteral("KIV_DB"));
    const QString banco = pasta.filePath(QStringLiteral("dados/nKiv/kiv.fdb"));

    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(KIV_BINARIO_NKIV), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    // the first start creates the database, sets the administrator and waits at sign-in
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(banco) && t.elapsed() < 60000 && p.state() == QProcess::Running) p.waitForFinished(100);
    ASSERT_TRUE(QFileInfo::exists(banco)) << "o programa não criou o banco";
    p.waitForFinished(2500);
    ASSERT_EQ(p.state(), QProcess::Running) << "o programa terminou sozinho";

    ::kill(pid_t(p.processId()), GetParam().sinal);
    t.restart();
    ASSERT_TRUE(p.waitForFinished(5000)) << "o programa continua rodando depois do sinal";
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);

    // whole and readable: it opens, its pages check, the administrator is there
    kiv::db::ConfiguracaoConexao cfg;
    cfg.banco = banco;
    auto con = kiv::db::TnDMConexao::Conectar(cfg);
    EXPECT_TRUE(Ndireitos::ExisteAdministrador(*con));
    auto q = Nutildb::ExecutarSQL(*con, QStringLiteral("SELECT COUNT(*) FROM CONTRATO"));
    EXPECT_GT(q->Fields(0).AsInteger(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sinais, SinalProgramaTest, ::testing::Values(CasoSinal{"SIGTERM", SIGTERM}, CasoSinal{"SIGINT", SIGINT}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace

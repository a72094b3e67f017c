// A workstation killed (SIGKILL) in the middle of saving a month: the server undoes what the
// dead attachment left, and the month is either all there or not there at all. A child
// process (FilhoGeracao.cpp) generates the month of an office of a few hundred contracts and
// is killed at a seeded random moment of its save, several times; the runs are reported.
#include "EscritorioTeste.h"

#include "Migracoes.h"
#include "ServidorFirebirdTeste.h"

#include <algorithm>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <csignal>
#include <iostream>
#include <random>
#include <thread>

using namespace teste;
using kiv::db::TnDMConexao;

namespace {

constexpr int kContratos = 80;
constexpr int kRodadas = 6;

struct Filho {
    std::unique_ptr<QProcess> processo;
    int listados = -1;
};

// Starts the child on the month and waits until it begins to save.
Filho Iniciar(const kiv::db::ConfiguracaoConexao& cfg, QDate competencia) {
    Filho f;
    f.processo = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIV_DB"), cfg.banco);
    env.insert(QStringLiteral("KIV_DB_USUARIO"), cfg.usuario);
    env.insert(QStringLiteral("KIV_DB_SENHA"), cfg.senha);
    env.insert(QStringLiteral("KIV_COMPETENCIA"), competencia.toString(Qt::ISODate));
    f.processo->setProcessEnvironment(env);
    f.processo->start(QStringLiteral(KIV_FILHO_GERACAO), {});
    if (!f.processo->waitForStarted(10000)) return f;
    while (f.processo->state() == QProcess::Running && !f.processo->canReadLine()) f.processo->waitForReadyRead(100);
    const QString linha = QString::fromUtf8(f.processo->readLine()).trimmed();
    if (linha.startsWith(QLatin1String("GRAVANDO "))) f.listados = linha.mid(9).toInt();
    return f;
}

// What a month left: the receipts and, for them, every row the save writes.
struct Mes {
    int recibos = 0, semEventos = 0, semTitulos = 0, titulosSoltos = 0, guardas = 0;
};
Mes Contar(TnDMConexao& con, QDate competencia) {
    const QString d = competencia.toString(Qt::ISODate);
    auto n = [&](const QString& sql) { return Valor(con, sql.arg(d)).toInt(); };
    Mes m;
    m.recibos = n(QStringLiteral("SELECT COUNT(*) FROM RECIBO WHERE CODIGOESCRIT = 1 AND DTREFERENCIA = '%1'"));
    m.semEventos =
        n(QStringLiteral("SELECT COUNT(*) FROM RECIBO R WHERE R.CODIGOESCRIT = 1 AND R.DTREFERENCIA = '%1' AND NOT EXISTS "
                         "(SELECT 1 FROM RECIBOEVENTO E WHERE E.CODIGOESCRIT = R.CODIGOESCRIT AND E.CODIGORECIBO = R.CODIGORECIBO)"));
    m.semTitulos =
        n(QStringLiteral("SELECT COUNT(*) FROM RECIBO R WHERE R.CODIGOESCRIT = 1 AND R.DTREFERENCIA = '%1' AND NOT EXISTS "
                         "(SELECT 1 FROM RECIBOTITULOS T WHERE T.CODIGOESCRIT = R.CODIGOESCRIT AND T.CODIGORECIBO = R.CODIGORECIBO)"));
    m.titulosSoltos =
        n(QStringLiteral("SELECT COUNT(*) FROM TITULOS T WHERE T.CODIGOESCRIT = 1 AND T.DATAREFERENCIA = '%1' AND NOT EXISTS "
                         "(SELECT 1 FROM RECIBOTITULOS R WHERE R.CODIGOESCRIT = T.CODIGOESCRIT AND R.CODIGOTITULO = T.CODIGOTITULO)"));
    m.guardas = n(QStringLiteral("SELECT COUNT(*) FROM GERACAORECIBO WHERE CODIGOESCRIT = 1 AND DTREFERENCIA = '%1'"));
    return m;
}

// The attachments the child holds on the database, known by the process id its client sends.
int AnexosDoProcesso(TnDMConexao& con, qint64 pid) {
    return Valor(con, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = %1").arg(pid)).toInt();
}

// Waits until the server has dropped the dead child's attachment. A kill that lands while the
// commit is on its way to the server still lets the server finish that commit afterwards, so
// only once the attachment is gone is what the month holds final (each poll outside a
// transaction reads a new monitoring snapshot).
bool AguardarSaida(TnDMConexao& con, qint64 pid) {
    for (int i = 0; i < 300; ++i) {
        if (AnexosDoProcesso(con, pid) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(MatarGeracao, OMesFicaInteiroOuAusenteQuandoAEstacaoEMorta) {
    auto& servidor = kiv::teste::ServidorFirebird::DoProcesso();
    ASSERT_TRUE(servidor.ativo()) << "o servidor Firebird de testes não pôde ser iniciado: " << servidor.erro().toStdString();
    const auto cfg = servidor.novoBanco(true);
    auto escritorio = TnDMConexao::Conectar(cfg);
    {
        QFile f(QStringLiteral(KIV_SCHEMA_DIR "/bench/0001_escritorio_grande.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& s : kiv::db::DividirScript(QString::fromUtf8(f.readAll()))) Nutildb::ExecutarSQLDireto(*escritorio, s);
        Nutildb::ExecutarSQLDireto(*escritorio, QStringLiteral("EXECUTE PROCEDURE KIV_GERAR_ESCRITORIO_GRANDE(1, %1)").arg(kContratos));
    }
    const unsigned semente = qEnvironmentVariableIsSet("KIV_SEMENTE") ? unsigned(qEnvironmentVariableIntValue("KIV_SEMENTE")) : 20261227u;
    std::mt19937 rnd(semente);
    std::cout << "semente " << semente << " (KIV_SEMENTE)\n";

    // A first run saves March whole and measures how long the save takes.
    QDate competencia(2026, 3, 1);
    const auto inicio = std::chrono::steady_clock::now();
    Filho medida = Iniciar(cfg, competencia);
    std::cout << "listagem do mês pelo filho em "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count() << " ms\n";
    ASSERT_GT(medida.listados, 50) << medida.processo->readAllStandardError().toStdString();
    const auto inicioGravacao = std::chrono::steady_clock::now();
    ASSERT_TRUE(medida.processo->waitForFinished(60000));
    const auto gravacao = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicioGravacao);
    ASSERT_EQ(medida.processo->exitCode(), 0) << medida.processo->readAllStandardError().toStdString();
    EXPECT_EQ(Contar(*escritorio, competencia).recibos, medida.listados);
    std::cout << "gravação de " << medida.listados << " recibos em " << gravacao.count() << " ms\n";

    // Then the child is killed at a random moment of the save of the next month, again and
    // again; a month found whole moves the runs on to the month after it.
    competencia = competencia.addMonths(1);
    int inteiros = 0, ausentes = 0;
    // A loaded machine saves faster or slower than the measured run: while no kill has landed
    // inside a save, the runs go on (up to three times as many) with the window of the kill
    // halved after each child that had already finished.
    long long janela = gravacao.count() * 13 / 10 + 1;
    int rodada = 0;
    for (; rodada < kRodadas || (ausentes == 0 && rodada < 3 * kRodadas); ++rodada) {
        Filho f = Iniciar(cfg, competencia);
        ASSERT_GT(f.listados, 50) << f.processo->readAllStandardError().toStdString();
        const qint64 pid = f.processo->processId();
        ASSERT_EQ(AnexosDoProcesso(*escritorio, pid), 1) << "o servidor não mostra a conexão do filho";
        const auto atraso = std::chrono::milliseconds(rnd() % janela);
        std::this_thread::sleep_for(atraso);
        ::kill(pid_t(pid), SIGKILL);
        ASSERT_TRUE(f.processo->waitForFinished(10000));
        const bool terminou = f.processo->exitStatus() == QProcess::NormalExit;
        if (terminou) janela = std::max<long long>(janela / 2, 1);
        // the server notices the dead attachment, ends what it had sent and undoes the rest
        ASSERT_TRUE(AguardarSaida(*escritorio, pid)) << "o servidor não encerrou a conexão da estação morta";
        const Mes m = Contar(*escritorio, competencia);
        const bool inteiro = m.recibos == f.listados;
        std::cout << "rodada " << rodada << ": " << qPrintable(competencia.toString(QStringLiteral("MM/yyyy"))) << ", morta após "
                  << atraso.count() << " ms" << (terminou ? " (já tinha terminado)" : "") << ": " << m.recibos << " de " << f.listados
                  << " recibos\n";
        EXPECT_TRUE(m.recibos == 0 || inteiro) << "mês pela metade: " << m.recibos << " de " << f.listados << " recibos";
        EXPECT_EQ(m.semEventos, 0);
        EXPECT_EQ(m.semTitulos, 0);
        EXPECT_EQ(m.titulosSoltos, 0);
        EXPECT_EQ(m.guardas, inteiro ? f.listados : 0);
        if (inteiro) {
            ++inteiros;
            competencia = competencia.addMonths(1);
        } else {
            ++ausentes;
        }
    }
    // the month a killed save left absent is generated whole by the next workstation, without
    // waiting for locks of the dead one
    const Mes antes = Contar(*escritorio, competencia);
    if (antes.recibos == 0) {
        Filho f = Iniciar(cfg, competencia);
        ASSERT_GT(f.listados, 50);
        ASSERT_TRUE(f.processo->waitForFinished(60000));
        EXPECT_EQ(f.processo->exitCode(), 0) << f.processo->readAllStandardError().toStdString();
        EXPECT_EQ(Contar(*escritorio, competencia).recibos, f.listados);
    }
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count();
    std::cout << rodada << " rodadas: " << inteiros << " meses inteiros, " << ausentes << " ausentes, em " << s << " s\n";
    EXPECT_GT(ausentes, 0) << "nenhuma rodada matou a estação durante a gravação";
}

}  // namespace

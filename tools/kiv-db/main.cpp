// kiv-db: creates and upgrades the system's databases.
//
//   kiv-db create CAMINHO [--demo]   a new database with the whole schema (and the demo office)
//   kiv-db upgrade CAMINHO           applies the migrations the database is missing
//   kiv-db version CAMINHO           prints the schema version of the database
//
// CAMINHO is a file (embedded engine) or a server connection string ("host:caminho",
// "host/porta:caminho"); the login comes from KIV_DB_USUARIO / KIV_DB_SENHA (or
// ISC_USER / ISC_PASSWORD).

#include "BancoDeDados.h"
#include "Estatisticas.h"
#include "SchemaKiv.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

using namespace kiv::db;

namespace {

// Creates a database, brings one up to date or prints its schema version, according to the first
// argument. Every command takes its connection settings from the path and the environment, after
// the engine has been prepared. Creating and upgrading run the schema scripts through a shared
// progress callback. Progress and errors go to the error stream, leaving standard output for the
// result. Exit codes are 0 for success, 1 for failure and 2 for wrong usage.
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

int uso() {
    err() << "uso: kiv-db create CAMINHO [--demo] | kiv-db upgrade CAMINHO | kiv-db version CAMINHO\n";
    return 2;
}

// Called with the number of scripts already done, so the count shown is one higher: 0 of 12 prints
// "[1/12]". A call without a name prints nothing. The flush makes each line appear while the
// scripts are still running.
void progresso(int feitos, int total, const QString& nome) {
    if (nome.isEmpty()) return;
    err() << QStringLiteral("[%1/%2] %3\n").arg(feitos + 1).arg(total).arg(nome);
    err().flush();
}

ConfiguracaoConexao configuracao(const QString& caminho) {
    ConfiguracaoConexao cfg;
    cfg.banco = caminho;
    // An unset variable yields an empty text here, not an error.
    cfg.usuario = QString::fromLocal8Bit(qgetenv("KIV_DB_USUARIO"));
    cfg.senha = QString::fromLocal8Bit(qgetenv("KIV_DB_SENHA"));
    return cfg;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return uso();
    const QString comando = args[0];
    const QString caminho = args[1];
    const bool demo = args.contains(QStringLiteral("--demo"));
    // After the command and the path only --demo is accepted; any other argument ends in the usage
    // text before a database is touched.
    for (const QString& a : args.mid(2))
        if (a != QStringLiteral("--demo")) return uso();
    try {
        PrepararMotor();
        const ConfiguracaoConexao cfg = configuracao(caminho);
        if (comando == QStringLiteral("create")) {
            // Only an embedded database is a local file whose existence can be tested here; a
            // server string does not name a path on this machine.
            if (cfg.embarcado() && QFileInfo::exists(caminho)) {
                err() << QStringLiteral("kiv-db: o arquivo \"%1\" já existe; nada foi alterado.\n").arg(caminho);
                return 1;
            }
            std::unique_ptr<TnDMConexao> con;
            if (cfg.embarcado()) {
                con = AbrirBanco(cfg, kiv::schema::Migracoes(), true, progresso).conexao;
            } else {
                // On a server the database is created first and the migrations are then applied to
                // the new connection, while the embedded branch gets both from AbrirBanco.
                con = std::make_unique<TnDMConexao>(Anexo::criar(cfg));
                Migracoes::Aplicar(*con, kiv::schema::Migracoes(), progresso);
            }
            // The demonstration data needs the tables, so it runs after the migrations in either
            // branch.
            if (demo) {
                Migracoes::Executar(*con, kiv::schema::Demonstracao(), progresso);
                Migracoes::Executar(*con, kiv::schema::DemonstracaoModulosIrmaos(), progresso);
                RecalcularEstatisticas(*con);  // taken on the empty tables
            }
            out() << QStringLiteral("Banco criado: %1 (versão %2%3)\n")
                         .arg(caminho)
                         .arg(Migracoes::VersaoAtual(*con))
                         .arg(demo ? QStringLiteral(", com o escritório de demonstração") : QString());
            return 0;
        }
        if (comando == QStringLiteral("upgrade")) {
            // The result owns both the connection and the count of applied scripts, so it is kept
            // until the message has been built.
            auto aberto = AbrirBanco(cfg, kiv::schema::Migracoes(), false, progresso);
            RecalcularEstatisticas(*aberto.conexao);
            out() << QStringLiteral("%1 script(s) aplicados; versão %2\n")
                         .arg(aberto.scriptsAplicados)
                         .arg(Migracoes::VersaoAtual(*aberto.conexao));
            return 0;
        }
        if (comando == QStringLiteral("version")) {
            // Connects without passing any migrations, so asking for the version does not upgrade
            // the database.
            auto con = TnDMConexao::Conectar(cfg);
            out() << Migracoes::VersaoAtual(*con) << "\n";
            return 0;
        }
        // An unknown command is noticed only here, after the engine was prepared but before any
        // connection was opened.
        return uso();
    } catch (const kiv::Erro& e) {
        err() << "kiv-db: " << e.mensagem() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err() << "kiv-db: " << e.what() << "\n";
        return 1;
    }
}

// nKiv: opens the office's database (a new one gets the schema and the demo office)
// and reports what it opened. The desktop comes on top of this start-up.
#include "BancoDeDados.h"
#include "SchemaKiv.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nKiv"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const auto cfg = kiv::db::LerConfiguracaoConexao();
        auto aberto = kiv::db::AbrirBanco(cfg, kiv::schema::Migracoes(), true, [&](int feitos, int total, const QString& nome) {
            if (!nome.isEmpty()) err << QStringLiteral("Preparando o banco de dados [%1/%2] %3\n").arg(feitos + 1).arg(total).arg(nome) << Qt::flush;
        });
        if (aberto.criado) kiv::db::Migracoes::Executar(*aberto.conexao, kiv::schema::Demonstracao());
        out << QStringLiteral("KIV - Vestar\nBanco de dados: %1%2\nVersão do banco: %3\n")
                   .arg(cfg.banco, aberto.criado ? QStringLiteral(" (criado agora, com o escritório de demonstração)") : QString())
                   .arg(kiv::db::Migracoes::VersaoAtual(*aberto.conexao));
        return 0;
    } catch (const kiv::Erro& e) {
        err << e.mensagem() << "\n";
        return 1;
    }
}

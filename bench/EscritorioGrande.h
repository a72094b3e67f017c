#pragma once
// What the benchmarks on the large office (schema/bench) share: its size, building it on a test
// database, and the seconds of a step.

#include "BancoTeste.h"
#include "Migracoes.h"
#include "Nutildb.h"

#include <QFile>
#include <QString>
#include <chrono>
#include <stdexcept>

namespace kiv::bench {

// The office's contracts: KIV_BENCH_CONTRATOS, 10,000 by default.
inline int Contratos() {
    const int n = qEnvironmentVariableIntValue("KIV_BENCH_CONTRATOS");
    return n > 0 ? n : 10000;
}

// Adds the large office to company 1 of the database (its generator script, then `contratos`
// contracts with their properties, people and amendments).
inline void MontarEscritorioGrande(kiv::teste::BancoTeste& banco, int contratos = Contratos()) {
    QFile f(QStringLiteral(KIV_SCHEMA_DIR) + "/bench/0001_escritorio_grande.sql");
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("schema/bench/0001_escritorio_grande.sql não encontrado");
    for (const QString& s : kiv::db::DividirScript(QString::fromUtf8(f.readAll()))) Nutildb::ExecutarSQLDireto(banco.con(), s);
    Nutildb::ExecutarSQLDireto(banco.con(), QStringLiteral("EXECUTE PROCEDURE KIV_GERAR_ESCRITORIO_GRANDE(1, %1)").arg(contratos));
}

// Gives every tenant without one the ledger account the receipts' posting credits.
inline void ContaDosInquilinos(kiv::teste::BancoTeste& banco) {
    Nutildb::ExecutarSQLDireto(banco.con(), QStringLiteral("UPDATE PESSOAGRUPO SET CODIGOCONTA = 1201 WHERE TIPOGRUPOPESSOA = 2 AND "
                                                           "CODIGOCONTA IS NULL"));
}

inline double Segundos(std::chrono::steady_clock::time_point desde) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

}  // namespace kiv::bench

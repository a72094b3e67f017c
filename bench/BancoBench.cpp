// The cost of the database services on the embedded engine and of exact money arithmetic.
#include "Arredondamento.h"
#include "BancoTeste.h"
#include "Nutildb.h"
#include "NutilSQL.h"
#include "ServidorFirebirdTeste.h"
#include "TnDMSQLDataSet.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MoneyTaxaAdministracao(benchmark::State& st) {
    const kiv::Money aluguel = *kiv::Money::parse(u"1234.56");
    const kiv::Decimal6 taxa = *kiv::Decimal6::parse(u"8.123456");
    for (auto _ : st) benchmark::DoNotOptimize(Nutil::RoundValor(aluguel.mul(taxa).div(100), 2));
}
BENCHMARK(BM_MoneyTaxaAdministracao);

void BM_FilterInterval(benchmark::State& st) {
    QStringList itens;
    for (int i = 0; i < st.range(0); ++i) itens << QString::number(i * 3) + (i % 5 == 0 ? QStringLiteral("-%1").arg(i * 3 + 2) : QString());
    const QString texto = itens.join(u';');
    for (auto _ : st) benchmark::DoNotOptimize(Nutilinclusao::FilterInterval(texto, QStringLiteral("T1.CODIGO")));
}
BENCHMARK(BM_FilterInterval)->Arg(10)->Arg(1000);

// Reading N rows of money and dates through ExecutarSQL.
void BM_ExecutarSQLLinhas(benchmark::State& st) {
    kiv::teste::BancoTeste banco;
    Nutildb::ExecutarSQLDireto("CREATE TABLE B_LINHAS (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(18,2), DIA DATE, NOME VARCHAR(60))");
    Nutildb::ExecutarSQLDireto(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO B_LINHAS VALUES (:I, :I * 1.25, DATEADD(:I DAY TO DATE '2025-01-01'), 'Nome ' || :I); I = I + 1; END END")
            .arg(st.range(0)));
    for (auto _ : st) {
        auto q = Nutildb::ExecutarSQL("SELECT ID, VALOR, DIA, NOME FROM B_LINHAS");
        kiv::Money soma;
        for (q->First(); !q->Eof(); q->Next()) soma += q->FieldByName("VALOR").AsMoney();
        benchmark::DoNotOptimize(soma);
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ExecutarSQLLinhas)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One autocommitted insert with bound parameters.
void BM_ExecuteCommandInsert(benchmark::State& st) {
    kiv::teste::BancoTeste banco;
    Nutildb::ExecutarSQLDireto("CREATE TABLE B_INS (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(18,2))");
    int id = 0;
    for (auto _ : st) Nutildb::ExecuteCommand("INSERT INTO B_INS VALUES (:id, :v)", {{"id", ++id}, {"v", *kiv::Money::parse(u"10.50")}});
}
BENCHMARK(BM_ExecuteCommandInsert)->Unit(benchmark::kMicrosecond);

// One next code inside an open transaction: a code with a generator (contracts) against the
// highest plus one of a code without (amendments of a contract); arg 1: through the
// loopback test server instead of the embedded engine.
void BM_ProximoCodigo(benchmark::State& st, bool comGerador) {
    std::unique_ptr<kiv::db::TnDMConexao> servidor;
    kiv::teste::BancoTeste banco;
    kiv::db::TnDMConexao* con = &banco.con();
    if (st.range(0) == 1) {
        auto& s = kiv::teste::ServidorFirebird::DoProcesso();
        if (!s.ativo()) {
            st.SkipWithError(s.erro().toStdString().c_str());
            return;
        }
        servidor = kiv::db::TnDMConexao::Conectar(s.novoBanco());
        con = servidor.get();
    }
    kiv::db::TnDMSQLDataSet ds(con);
    con->StartTransaction();
    for (auto _ : st) {
        if (comGerador)
            benchmark::DoNotOptimize(
                ds.PegarProximoCodigoInt(QStringLiteral("CONTRATO"), QStringLiteral("CODIGOCONTRATO"), QStringLiteral("CODIGOESCRIT = 1")));
        else
            benchmark::DoNotOptimize(ds.PegarProximoCodigoInt(QStringLiteral("CONTRATOLOCACAO"), QStringLiteral("CODIGOCONTRATOLOCACAO"),
                                                              QStringLiteral("CODIGOESCRIT = 1 AND CODIGOCONTRATO = 1")));
    }
    con->RollBack();
}
BENCHMARK_CAPTURE(BM_ProximoCodigo, gerador, true)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProximoCodigo, maior_mais_um, false)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// The slip writer over a large issuing grid: the reads are one query each per run (receipts,
// configurations, payers, next code, counters); per slip only its insert and its receipt link.
#include "AmbienteFramework.h"
#include "BancoTeste.h"
#include "Nutildb.h"
#include "TnDM.h"
#include "nKivDPEmissaoBoleto_U.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GravarBoletos(benchmark::State& st) {
    const int n = int(st.range(0));
    kiv::teste::AmbienteFramework ambiente;
    kiv::teste::BancoTeste banco(true);
    Nutildb::ExecutarSQLDireto(
        banco.con(),
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTREFERENCIA, "
            "DTLANCAMENTO, "
            "DTVENCIMENTO, DTVENCMULT, DTVENCBONIF, VLRALUGUEL, VLREPASSE) VALUES (1, :I, 2, 2, 1, DATE '2025-12-01', DATE '2025-12-01', "
            "DATE '2025-12-10', DATE '2025-12-10', DATE '2025-12-10', 1000 + :I, 900); "
            "INSERT INTO RECIBOEVENTO (CODIGOESCRIT, CODIGORECIBO, CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, OPERACAO, VLRLANC, TIPOPESSOA, "
            "DATAHORAALTER) "
            "VALUES (1, :I, 121, 1, 101, 1, 1000 + :I, 2, CURRENT_TIMESTAMP); I = I + 1; END END")
            .arg(n));
    auto* dp = Nutilform::CriarDM<TnKivDPEmissaoBoleto>(QStringLiteral("TnKivDPEmissaoBoleto"));
    dp->FCodigoEscrit = 1;
    dp->FCompetInicial = QDateTime(QDate(2025, 12, 1), QTime(0, 0));
    dp->FCompetFinal = dp->FCompetInicial;
    for (auto _ : st) {
        st.PauseTiming();
        Nutildb::ExecutarSQLDireto(banco.con(), "UPDATE RECIBO SET CODIGOBOLETO = NULL");
        Nutildb::ExecutarSQLDireto(banco.con(), "DELETE FROM BOLETO");
        auto& ds = dp->nClientDataSet;
        ds.EmptyDataSet();
        for (int i = 1; i <= n; ++i) {
            ds.Append();
            ds.FieldByName("CodigoEscrit").SetAsInteger(1);
            ds.FieldByName("CODIGORECIBO").SetAsInteger(i);
            ds.FieldByName("CODIGOIMOVEL").SetAsInteger(2);
            ds.FieldByName("CODIGOPESSOAFIN").SetAsInteger(121);
            ds.FieldByName("CODIGOEMPRESACFGBOLETO").SetAsInteger(2);
            ds.FieldByName("GERABOLETO").SetAsString("1");
            ds.Post();
        }
        dp->SetTemAlteracao(true);
        ambiente.dialogos->Responder(1);  // no printing
        st.ResumeTiming();
        if (!dp->Gravar()) st.SkipWithError("a gravação falhou");
    }
    st.SetItemsProcessed(st.iterations() * n);
    TnRegistro::Atual().FecharTodos();
}
BENCHMARK(BM_GravarBoletos)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

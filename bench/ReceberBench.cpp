// The settlement and posting of the financial module's receivables a bank return hands over
// (TnBaixaReceberFinanceiro, origin 51), against bare prepared statements writing the same
// rows in one transaction: the balance update, the settlement row, one YSTACERTO and its
// lines. One run each: the database is prepared once per benchmark.
//   build/bin/kiv_bench_receber
// KIV_BENCH_RECEBER sets the number of receivables (default 5000).
#include "BaseFixture.h"

#include "ReceberFinanceiro.h"

#include "EscopoTransacao.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// An unset or non-numeric variable reads as 0, so it falls back to 5000, as a negative number
// does.
int Quantos() {
    const int n = qEnvironmentVariableIntValue("KIV_BENCH_RECEBER");
    return n > 0 ? n : 5000;
}

// The small office with header 100 holding N open receivables of 100.00 each.
void Preparar(kiv::teste::BancoTeste& banco) {
    // The base rows come first, then the header, then the receivables that carry the header's code
    // 100.
    teste::MontarReceber(banco.con());
    Nutildb::ExecutarSQLDireto(banco.con(),
                               QStringLiteral("INSERT INTO YSTCONTARECEBERCAB (CODIGOESCRIT, CODIGORECEBERCAB) VALUES (1, 100)"));
    // The receivables are numbered 1 to N without gaps. Both benchmarks rely on this when they
    // count r from 1 to Quantos() instead of querying the codes.
    Nutildb::ExecutarSQLDireto(banco.con(), QStringLiteral(R"(EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN
  WHILE (I <= %1) DO BEGIN
    INSERT INTO YSTCONTARECEBER (CODIGOESCRIT, CODIGORECEBERCAB, CODIGORECEBER, CODIGOCONTA, CODIGOPESSOAFIN, SITUACAOREC,
      DOCUMENTOREC, VALORREC, SALDOREC, NOMINALREC) VALUES (1, 100, :I, 3201, 500, 1, 'NF ' || :I, 100, 100, 100);
    I = I + 1;
  END
END)")
                                                .arg(Quantos()));
}

// Uses the steady clock, so a change of the system time during a run cannot distort the result.
double Segundos(std::chrono::steady_clock::time_point desde) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

// Builds one item per receivable, then has GerarIntegracao() settle and post them all in one call.
// The database is prepared ahead of the loop and a settled receivable cannot be settled afresh,
// hence the single iteration.
void BM_ReceberFinanceiroBaixaEPostagem(benchmark::State& st) {
    kiv::teste::BancoTeste banco;
    Preparar(banco);
    for (auto _ : st) {
        TnBaixaReceberFinanceiro b(banco.con());
        b.CodigoEscrit = 1;
        b.CodigoContaContraP = 1111;
        b.DataOperacao = QDate(2026, 3, 12);
        for (int r = 1; r <= Quantos(); ++r) {
            TnItensIntegracao i;
            i.CodigoEscrit = 1;
            i.CodigoReceberCab = 100;
            i.CodigoReceber = r;
            // Each item pays its receivable in full: 100 of principal plus 1 of interest gives the
            // 101 paid. The fee of 2 is handed over apart and does not reduce that amount.
            i.ValorDocumento = i.ValorNominal = i.ValorOriginal = kiv::Money::fromInt(100);
            i.ValorJuros = kiv::Money::fromInt(1);
            i.ValorTarifa = kiv::Money::fromInt(2);
            i.ValorPago = kiv::Money::fromInt(101);
            b.Itens.push_back(i);
        }
        // The clock starts once the items are filled, so gravar_s covers GerarIntegracao() alone,
        // while the benchmark's own time also includes building the list.
        const auto t = std::chrono::steady_clock::now();
        // A result of zero or less counts as failure. The message list may be empty even then, so
        // it is tested before its first entry is read.
        if (b.GerarIntegracao() <= 0)
            st.SkipWithError(b.ListaMensagens.empty() ? "nada postado" : qPrintable(b.ListaMensagens.front().Mensagem));
        st.counters["gravar_s"] = Segundos(t);
        st.counters["titulos"] = b.Baixados();
    }
}
BENCHMARK(BM_ReceberFinanceiroBaixaEPostagem)->Iterations(1)->Unit(benchmark::kSecond);

// The baseline writes with fixed codes (YSTACERTO 1, SEQBAIXA 1), so it needs a freshly prepared
// database and a single iteration.
void BM_ReceberFinanceiroInsercoesDiretas(benchmark::State& st) {
    kiv::teste::BancoTeste banco;
    Preparar(banco);
    auto& con = banco.con();
    for (auto _ : st) {
        // Taken before the transaction opens and read after Confirmar(), so gravar_s includes the
        // commit.
        const auto t = std::chrono::steady_clock::now();
        kiv::db::EscopoTransacao tr(con);
        const kiv::Money cem = kiv::Money::fromInt(100), um = kiv::Money::fromInt(1), dois = kiv::Money::fromInt(2),
                         pago = kiv::Money::fromInt(101);
        Nutildb::ExecuteCommand(con, "INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO) VALUES (1, 1, :d, 0)",
                                {{"d", QDate(2026, 3, 12)}});
        // Runs on across all receivables, because every line belongs to the same YSTACERTO: the
        // first receivable takes 1 to 5, the second 6 to 10, and 5000 of them end at 25000.
        int seq = 0;
        for (int r = 1; r <= Quantos(); ++r) {
            // Takes 100 from a balance of 100, which leaves 0 and agrees with the SALDORESTANTE of
            // 0 written in the settlement row below.
            Nutildb::ExecuteCommand(con,
                                    "UPDATE YSTCONTARECEBER SET SALDOREC = SALDOREC - :n, SITUACAOREC = 3 WHERE CODIGOESCRIT = 1 AND "
                                    "CODIGORECEBERCAB = 100 AND CODIGORECEBER = :r",
                                    {{"n", cem}, {"r", r}});
            Nutildb::ExecuteCommand(con,
                                    "INSERT INTO YSTCONTARECEBERBAIXA (CODIGOESCRIT, CODIGORECEBERCAB, CODIGORECEBER, SEQBAIXA, DATABAIXA, "
                                    "VALORNOMINAL, VALORJUROS, VALORTARIFA, VALORPAGO, SALDOANTERIOR, SALDORESTANTE, CODIGOACERTO) VALUES "
                                    "(1, 100, :r, 1, :d, :n, :j, :t, :p, :n2, 0, 1)",
                                    {{"r", r}, {"d", QDate(2026, 3, 12)}, {"n", cem}, {"j", um}, {"t", dois}, {"p", pago}, {"n2", cem}});
            // Each line pairs with the letter at the same position in naturezas, so both must
            // change together. Debits are 101 + 2 = 103 and credits 100 + 1 + 2 = 103, so every
            // receivable's posting balances.
            const std::pair<int, kiv::Money> linhas[] = {{1111, pago}, {3201, cem}, {3103, um}, {3104, dois}, {1111, dois}};
            const char* naturezas = "DCCDC";
            for (int k = 0; k < 5; ++k)
                Nutildb::ExecuteCommand(
                    con,
                    "INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR) VALUES "
                    "(1, 1, :s, :c, :nat, :v)",
                    {{"s", ++seq}, {"c", linhas[k].first}, {"nat", QString(QLatin1Char(naturezas[k]))}, {"v", linhas[k].second}});
        }
        tr.Confirmar();
        st.counters["gravar_s"] = Segundos(t);
        st.counters["titulos"] = Quantos();
    }
}
BENCHMARK(BM_ReceberFinanceiroInsercoesDiretas)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// The cheque run over 5,000 settled owner titles (100 owners with 50 titles each): the
// search (selection, free amounts, shares, grouping into cheques) and the save of every
// cheque in one transaction (title writer, batches, payout markers).
#include "EscritorioTeste.h"

#include "Configuracao.h"
#include "Dialogos.h"
#include "GerarRecibo.h"
#include "TnDM.h"
#include "nKivDPGerarCheques_U.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Holds a whole office for the run: a temporary configuration folder, the database and the
// scripted dialogs. The dialogs and the configuration are process-wide, so two of these must not
// be alive at once.
struct Escritorio {
    QTemporaryDir pasta;
    kiv::teste::BancoTeste banco;
    Escritorio() {
        // The path is set before nConfig() is used below, and it points into the temporary folder
        // instead of a user's own configuration.
        qputenv("KIV_CONFIG", pasta.filePath(QStringLiteral("nKiv.ini")).toLocal8Bit());
        DefinirDialogos(std::make_shared<TnDialogosRoteirizados>());
        Nutilconfig::nConfig().DefinirModoTeste(true);
        auto& con = banco.con();
        teste::MontarEscritorio(con);
        TnKivDPGerarRecibo g(false, con);
        g.CodigoEscrit = 1;
        g.Competencia = QDate(2026, 3, 1);
        g.GerarRecibo();
        // Only the first generated receipt is saved. Its code is needed because the 5,000 inserted
        // titles are all linked to it through %1 in the block below.
        g.GravarRecibo({g.Recibos()[0].get()});
        const int recibo = g.Recibos()[0]->codigoRecibo;
        // Title codes step by 100 per owner while N stays below 50, so they never collide. For D =
        // 2 and N = 7 the title is 10207, of owner 1002, worth 107. Each owner's titles run from
        // 100 to 149 and add up to 6225.
        Nutildb::ExecutarSQLDireto(
            con,
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE D INTEGER = 0; DECLARE T INTEGER; DECLARE N INTEGER; BEGIN "
                "WHILE (D < 100) DO BEGIN "
                "INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, TIPOINSCFEDERAL) VALUES (1000 + :D, 'Proprietario ' || (1000 + :D), "
                "1); "
                "INSERT INTO IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, NEGOCIACAO, REF) VALUES (1, 1000 + :D, 1, 'Imovel ' || :D); "
                "INSERT INTO IMOVELPESSOA (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOVINCULO, RESPONSAVEL, BAIXA, PORCENTAGEM, "
                "TIPOREPASSE) "
                "VALUES (1, 1000 + :D, 1000 + :D, 1, '1', '0', 100, 1); "
                "N = 0; WHILE (N < 50) DO BEGIN T = 10000 + :D * 100 + :N; "
                "INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO, DTVENCTO) VALUES (1, :T, 1000 "
                "+ :D, "
                "100 + :N, -1, 1, '2026-04-15'); "
                "INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOPESSOA) VALUES "
                "(1, %1, :T, 1000 + :D, 1000 + :D, 1); "
                "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, "
                "CODIGOUSUARIO) VALUES (1, :T, 1, 100 + :N, 100 + :N, '2026-04-15', '2026-04-15', 0); "
                "N = N + 1; END D = D + 1; END END")
                .arg(recibo));
    }
    // The body runs before the members are destroyed, so the modules are closed while the database
    // still exists.
    ~Escritorio() {
        TnRegistro::Atual().FecharTodos();
        DefinirDialogos(nullptr);
    }
    // Creates a new module on each call and throws if the search fails, so callers use the result
    // unchecked. The April range takes in the titles, which were all paid on 15/04/2026.
    TnKivDPGerarCheques* Pesquisar() {
        auto* dp = Nutilform::CriarDM<TnKivDPGerarCheques>(QStringLiteral("TnKivDPGerarCheques"));
        dp->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
        dp->Item("pDataInicial").SetAsString(QStringLiteral("01/04/2026"));
        dp->Item("pDataFinal").SetAsString(QStringLiteral("30/04/2026"));
        dp->Item("pDataEmissao").SetAsString(QStringLiteral("20/04/2026"));
        dp->Item("pCodigoContaBanc").SetAsString(QStringLiteral("1"));
        dp->Item("pNrChequeInicial").SetAsString(QStringLiteral("1"));
        if (!dp->ExecutarExterno()) throw std::runtime_error("a pesquisa dos cheques falhou");
        return dp;
    }
};

// One office serves all five rounds. Creating and closing the module are inside the timed loop, so
// they count as part of the search.
void BM_GerarChequesPesquisa(benchmark::State& st) {
    Escritorio e;
    for (auto _ : st) {
        auto* dp = e.Pesquisar();
        benchmark::DoNotOptimize(dp->nClientDataSet.RecordCount());
        // One cheque per owner is expected, so 100 rows show that the 50 titles of each owner were
        // grouped.
        if (dp->nClientDataSet.RecordCount() != 100) st.SkipWithError("esperava 100 cheques");
        TnRegistro::Atual().FecharTodos();
    }
    // Counts titles, not cheques: 100 owners with 50 titles each, so five rounds give 25000 items.
    st.SetItemsProcessed(st.iterations() * 5000);
}
BENCHMARK(BM_GerarChequesPesquisa)->Unit(benchmark::kMillisecond)->Iterations(5);

// Saving changes the database, so each round builds its own office, searches it and marks every
// cheque with the clock stopped. Only Gravar() is timed.
void BM_GerarChequesGravacao(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        auto e = std::make_unique<Escritorio>();
        auto* dp = e->Pesquisar();
        dp->actSelTodosRecibos();
        st.ResumeTiming();
        if (!dp->Gravar()) st.SkipWithError("a gravação dos cheques falhou");
        st.PauseTiming();
        // The check expects exactly 100 rows in the table, which holds only because the office is
        // new in each round.
        if (teste::Contar(e->banco.con(), QStringLiteral("YSTCHEQUE")) != 100) st.SkipWithError("esperava 100 cheques gravados");
        // Destroyed while the clock is still stopped, so closing the modules and dropping the
        // database are not charged to the save.
        e.reset();
        st.ResumeTiming();
    }
    st.SetItemsProcessed(st.iterations() * 5000);
}
BENCHMARK(BM_GerarChequesGravacao)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

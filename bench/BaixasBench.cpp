// The settlement of one month of the large office (schema/bench, 10 000 receipts) on the
// screen "Recebimentos" against bare prepared inserts of the same settlement and posting
// rows in one transaction, in one run:
//   build/bin/kiv_bench --benchmark_filter=Baixas
// Counters: carregar_s (the load), marcar_s (Ctrl+Ins), gravar_s ("Gravar": settlements, one
// posting per payment date, and the reload), caminho_s (the three), insercoes_s (the bare
// inserts, each statement prepared once) and razao = caminho_s / insercoes_s (target: 3); also
// insercoes_cada_vez_s and razao_cada_vez, the bare inserts preparing each statement at each run.
// Each side runs on a database of its own, prepared the same way: the office, the month of
// March 2026 generated and saved, and the index statistics taken again, as the generation
// screen takes them after a large run.
// KIV_BENCH_CONTRATOS sets the office's size (default 10000).
#include "AmbienteFramework.h"
#include "EscritorioGrande.h"
#include "BancoTeste.h"

#include "nKivDPBaixasRecibos_U.h"

#include "EscopoTransacao.h"
#include "Estatisticas.h"
#include "GerarRecibo.h"
#include "Nutildb.h"
#include "Relatorios.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <optional>

namespace {

// The demo office with the large office added and the month of March 2026 generated.
void Preparar(kiv::teste::BancoTeste& banco) {
    kiv::bench::MontarEscritorioGrande(banco);
    kiv::db::RecalcularEstatisticas(banco.con());  // as after an office is brought in
    TnKivDPGerarRecibo g(false, banco.con());
    g.CodigoEscrit = 1;
    g.Competencia = QDate(2026, 3, 1);
    g.GerarRecibo();
    std::vector<TRecibo*> todos;
    for (const auto& r : g.Recibos()) todos.push_back(r.get());
    {
        kiv::db::EscopoComandos preparados(banco.con());  // only to prepare the database sooner
        g.GravarRecibo(todos);
    }
    kiv::bench::ContaDosInquilinos(banco);
    kiv::db::RecalcularEstatisticas(banco.con());
}

// The settlements in a receipts transaction of the settlement screens.
int Postadas(kiv::db::TnDMConexao& con) {
    return Nutildb::ExecutarSQL(con, "SELECT COUNT(*) FROM YSTACERTOCXTT X JOIN YSTACERTO A ON A.CODIGOESCRIT = X.CODIGOESCRIT AND "
                                     "A.CODIGOACERTO = X.CODIGOACERTO WHERE A.MODULOINTEGRACAO = 52")
        ->Fields(0)
        .AsInteger();
}

// The rows "Gravar" writes for the month, written bare: one TITULOSBAIXA with one event line
// per tenant event of its receipt (the screen writes about as many: the bonus only when paid in
// time, the counters show both), the title's situation, and per payment date one YSTACERTO
// with its lines and one YSTACERTOCXTT per settlement; one transaction, each statement prepared
// once (or, without `umaVez`, at each run, as every statement outside a retention is). Answers
// the seconds taken; `linhas` the settlements and `eventos` the event lines written.
double InsercoesDiretas(kiv::db::TnDMConexao& con, int& linhas, int& eventos, bool umaVez) {
    struct Titulo {
        int codigo;
        QDate venc;
        kiv::Money vlr;
    };
    struct Evento {
        int evento, operacao;
        kiv::Money vlr;
    };
    std::vector<Titulo> titulos;
    std::map<int, std::vector<Evento>> eventosDoTitulo;
    {
        auto q = Nutildb::ExecutarSQL(
            con, QStringLiteral("SELECT RT.CODIGOTITULO, E.CODIGOEVENTO, E.OPERACAO, E.VLRLANC FROM RECIBOEVENTO E JOIN RECIBOTITULOS RT ON "
                                "RT.CODIGOESCRIT = E.CODIGOESCRIT AND RT.CODIGORECIBO = E.CODIGORECIBO AND RT.CODIGOPESSOAFIN = "
                                "E.CODIGOPESSOAFIN AND RT.TIPOPESSOA = E.TIPOPESSOA WHERE E.CODIGOESCRIT = 1 AND E.TIPOPESSOA = 2 "
                                "ORDER BY E.CODIGORECIBO, E.SEQ"));
        for (; !q->Eof(); q->Next())
            eventosDoTitulo[q->Fields(0).AsInteger()].push_back({q->Fields(1).AsInteger(), q->Fields(2).AsInteger(), q->Fields(3).AsMoney()});
    }
    eventos = 0;
    {
        auto q =
            Nutildb::ExecutarSQL(con, QStringLiteral("SELECT T.CODIGOTITULO, T.DTVENCTO, T.VLR FROM TITULOS T JOIN RECIBOTITULOS RT ON "
                                                     "RT.CODIGOESCRIT = T.CODIGOESCRIT AND RT.CODIGOTITULO = T.CODIGOTITULO WHERE "
                                                     "T.CODIGOESCRIT = 1 AND RT.TIPOPESSOA = 2 ORDER BY T.DTVENCTO, T.CODIGOTITULO"));
        for (; !q->Eof(); q->Next()) titulos.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsDate(), q->Fields(2).AsMoney()});
    }
    linhas = int(titulos.size());
    const auto t = std::chrono::steady_clock::now();
    std::optional<kiv::db::EscopoComandos> preparados;
    if (umaVez) preparados.emplace(con);
    kiv::db::EscopoTransacao tr(con);
    int acerto = 1000000, seq = 0;
    QDate data;
    for (const auto& x : titulos) {
        if (x.venc != data) {
            data = x.venc;
            ++acerto;
            Nutildb::ExecuteCommand(con,
                                    "INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO) VALUES (1, :a, :d, 0)",
                                    {{"a", acerto}, {"d", data}});
        }
        Nutildb::ExecuteCommand(
            con,
            "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRBONIFICADO, "
            "VLRDESCONTO, VLRJUROS, VLRTARIFAS, VLRMULTA, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, :t, 1, "
            ":v, 0, 0, 0, 0, 0, :v2, :d, CURRENT_DATE, :u)",
            {{"t", x.codigo}, {"v", x.vlr}, {"v2", x.vlr}, {"d", x.venc}, {"u", con.CodigoUsuario()}});
        int n = 0;
        for (const Evento& ev : eventosDoTitulo[x.codigo]) {
            Nutildb::ExecuteCommand(con,
                                    "INSERT INTO TITULOSBAIXAEVENTOS (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, CODIGOTITULOBAIXAEVENTO, "
                                    "CODIGOEVENTO, VLRLANC, OPERACAO) VALUES (1, :t, 1, :n, :ev, :v, :op)",
                                    {{"t", x.codigo}, {"n", ++n}, {"ev", ev.evento}, {"v", ev.vlr}, {"op", ev.operacao}});
            ++eventos;
        }
        Nutildb::ExecuteCommand(con, "UPDATE TITULOS SET SITUACAO = 1 WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = :t", {{"t", x.codigo}});
        for (const char* nat : {"D", "C"})
            Nutildb::ExecuteCommand(con,
                                    "INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR) VALUES "
                                    "(1, :a, :s, 1101, :n, :v)",
                                    {{"a", acerto}, {"s", ++seq}, {"n", QString::fromLatin1(nat)}, {"v", x.vlr}});
        Nutildb::ExecuteCommand(
            con, "INSERT INTO YSTACERTOCXTT (CODIGOESCRIT, CODIGOACERTO, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (1, :a, :t, 1)",
            {{"a", acerto}, {"t", x.codigo}});
    }
    tr.Confirmar();
    return kiv::bench::Segundos(t);
}

void BM_BaixasRecebimentosMes(benchmark::State& st) {
    kiv::teste::AmbienteFramework amb;
    int linhasDiretas = 0, eventosDiretos = 0;
    double insercoes = 0, insercoesCadaVez = 0;
    for (bool umaVez : {true, false}) {
        kiv::teste::BancoTeste banco(true);
        Preparar(banco);
        (umaVez ? insercoes : insercoesCadaVez) = InsercoesDiretas(banco.con(), linhasDiretas, eventosDiretos, umaVez);
    }
    kiv::teste::BancoTeste banco(true);
    Preparar(banco);
    nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "1");
    for (auto _ : st) {
        auto* dm = dynamic_cast<TnKivDPBaixasRecibos*>(Nutilform::CriarDM("TnKivDPBaixasRecibosInquilino"));
        dm->FormularioProcesso();
        dm->Digitar("pDataIni", "01/03/2026");
        dm->Digitar("pDataFim", "31/03/2026");
        dm->ConjuntosExtras().at(0)->Param("pCodigoDaConta").SetAsString("1101");
        auto t = std::chrono::steady_clock::now();
        if (!dm->ExecutarExterno()) st.SkipWithError(amb.dialogos->Textos().join(" / ").toStdString().c_str());
        const double carregar = kiv::bench::Segundos(t);
        const int linhas = dm->nClientDataSet.RecordCount();
        t = std::chrono::steady_clock::now();
        dm->Clicar("Selecionar todos recibos");
        const double marcar = kiv::bench::Segundos(t);
        const int marcadas = dm->ContarMarcados("ALTERADO");
        amb.dialogos->Responder(1);
        const int postadasAntes = Postadas(banco.con());
        t = std::chrono::steady_clock::now();
        if (!dm->Gravar()) st.SkipWithError(amb.dialogos->Textos().join(" / ").toStdString().c_str());
        const double gravar = kiv::bench::Segundos(t);
        const int baixas = Nutildb::ExecutarSQL(banco.con(), "SELECT COUNT(*) FROM TITULOSBAIXA")->Fields(0).AsInteger();
        const int postadas = Postadas(banco.con()) - postadasAntes;
        const int eventos = Nutildb::ExecutarSQL(banco.con(), "SELECT COUNT(*) FROM TITULOSBAIXAEVENTOS")->Fields(0).AsInteger();
        if (marcadas != linhas || baixas != linhas || linhas != linhasDiretas || postadas != linhas)
            st.SkipWithError("as linhas marcadas, baixadas, postadas e inseridas diferem");
        st.counters["eventos"] = eventos;
        st.counters["eventos_diretos"] = eventosDiretos;
        st.counters["linhas"] = linhas;
        st.counters["carregar_s"] = carregar;
        st.counters["marcar_s"] = marcar;
        st.counters["gravar_s"] = gravar;
        st.counters["caminho_s"] = carregar + marcar + gravar;
        st.counters["insercoes_s"] = insercoes;
        st.counters["razao"] = (carregar + marcar + gravar) / insercoes;
        st.counters["insercoes_cada_vez_s"] = insercoesCadaVez;
        st.counters["razao_cada_vez"] = (carregar + marcar + gravar) / insercoesCadaVez;
        TnRegistro::Atual().FecharTodos();
    }
}
BENCHMARK(BM_BaixasRecebimentosMes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

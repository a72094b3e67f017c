// The bank return of one month of the large office (schema/bench, 10 000 receipts, each
// charged by a slip of configuration 2, Itaú): a CNAB 400 return of 10 000 payments read,
// matched (one query per search), marked and settled with its posting on the screen, against
// bare prepared inserts of the same settlement and posting rows in one transaction (each
// statement prepared once; the target is total_s within 3x of its gravar_s). One run each: the
// database is prepared once per benchmark.
//   build/bin/kiv_bench_retorno
// KIV_BENCH_CONTRATOS sets the office's size (default 10000).
#include "AmbienteFramework.h"
#include "EscritorioGrande.h"
#include "BancoTeste.h"
#include "RetornoItauTeste.h"

#include "nKivDPRetornoBancario_U.h"

#include "EscopoTransacao.h"
#include "Estatisticas.h"
#include "GerarRecibo.h"
#include "Nutildb.h"
#include "Relatorios.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

namespace {

// What a refused step showed: its dialogs and the module's message tree.
std::string Motivo(const kiv::teste::AmbienteFramework& amb, const TnDMPowerParam& dm) {
    QStringList t = amb.dialogos->Textos();
    for (const auto& n : dm.MsgArvore.Raizes()) t << n->texto;
    return t.join(QStringLiteral(" / ")).toStdString();
}

struct Pagamento {
    int titulo;
    int recibo;
    kiv::Money face;
};

// The demo office with the large office added, March 2026 generated and a slip of
// configuration 2 (our-number = receipt) for every tenant receipt; answers the payments.
std::vector<Pagamento> Preparar(kiv::teste::BancoTeste& banco) {
    kiv::bench::MontarEscritorioGrande(banco);
    kiv::db::RecalcularEstatisticas(banco.con());  // as after an office is brought in
    TnKivDPGerarRecibo g(false, banco.con());
    g.CodigoEscrit = 1;
    g.Competencia = QDate(2026, 3, 1);
    g.GerarRecibo();
    std::vector<TRecibo*> todos;
    for (const auto& r : g.Recibos()) todos.push_back(r.get());
    g.GravarRecibo(todos);
    Nutildb::ExecutarSQLDireto(
        banco.con(),
        QStringLiteral("INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, "
                       "DATADOCUMENTO, DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) "
                       "SELECT 1, 100000 + R.CODIGORECIBO, 2, RT.CODIGOPESSOAFIN, T.VLR, DATE '2026-03-01', T.DTVENCTO, R.CODIGORECIBO, "
                       "R.CODIGORECIBO, R.CODIGORECIBO, 'L', 'C' FROM RECIBO R JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = R.CODIGOESCRIT "
                       "AND RT.CODIGORECIBO = R.CODIGORECIBO AND RT.TIPOPESSOA = 2 JOIN TITULOS T ON T.CODIGOESCRIT = RT.CODIGOESCRIT "
                       "AND T.CODIGOTITULO = RT.CODIGOTITULO WHERE R.CODIGOESCRIT = 1 AND R.DTREFERENCIA = DATE '2026-03-01'"));
    Nutildb::ExecutarSQLDireto(banco.con(), QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = 100000 + CODIGORECIBO WHERE CODIGOESCRIT = 1 "
                                                           "AND DTREFERENCIA = DATE '2026-03-01'"));
    kiv::bench::ContaDosInquilinos(banco);
    std::vector<Pagamento> p;
    auto q = Nutildb::ExecutarSQL(banco.con(), QStringLiteral("SELECT T.CODIGOTITULO, RT.CODIGORECIBO, T.VLR FROM TITULOS T JOIN "
                                                              "RECIBOTITULOS RT ON RT.CODIGOESCRIT = T.CODIGOESCRIT AND RT.CODIGOTITULO = "
                                                              "T.CODIGOTITULO WHERE T.CODIGOESCRIT = 1 AND RT.TIPOPESSOA = 2 ORDER BY "
                                                              "RT.CODIGORECIBO"));
    for (; !q->Eof(); q->Next()) p.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsMoney()});
    return p;
}

// Every receipt paid at its face value on 10/03/2026 (the bank keeps 2.10 of each).
QString Arquivo(const std::vector<Pagamento>& pagamentos, const QTemporaryDir& pasta) {
    std::vector<kiv::teste::ItemItau> itens;
    const QDate dia(2026, 3, 10);
    for (const auto& p : pagamentos)
        itens.push_back({QString::number(p.recibo), QStringLiteral("06"), dia, dia.addDays(1), dia, p.face, kiv::Money::fromCents(210), p.face});
    const QString caminho = pasta.filePath(QStringLiteral("retorno.ret"));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("arquivo de retorno");
    f.write(kiv::teste::retornoItau(itens, QStringLiteral("0379002841177")));
    return caminho;
}

void BM_RetornoBancarioMes(benchmark::State& st) {
    kiv::teste::AmbienteFramework amb;
    kiv::teste::BancoTeste banco(true);
    const auto pagamentos = Preparar(banco);
    QTemporaryDir pasta;
    const QString arquivo = Arquivo(pagamentos, pasta);
    nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "1");
    for (auto _ : st) {
        auto* dm = dynamic_cast<TnKivDPRetornoBancario*>(Nutilform::CriarDM("TnKivDPRetornoBancario"));
        dm->FormularioProcesso();
        dm->Item("pCodigoEscrit").SetAsString("1");
        dm->Digitar("pCaminhoArquivo", arquivo);
        dm->Digitar("pConfiguracaoBoleto", "2");
        auto t = std::chrono::steady_clock::now();
        const auto inicio = t;
        if (!dm->ExecutarExterno()) st.SkipWithError(Motivo(amb, *dm).c_str());
        st.counters["ler_buscar_s"] = kiv::bench::Segundos(t);
        st.counters["itens"] = dm->Itens().GetCountItems();
        st.counters["linhas"] = dm->nClientDataSet.RecordCount();
        t = std::chrono::steady_clock::now();
        dm->Clicar("Selecionar todos recibos");
        st.counters["marcar_s"] = kiv::bench::Segundos(t);
        t = std::chrono::steady_clock::now();
        if (!dm->Gravar() || dm->nClientDataSet.RecordCount() > 0) st.SkipWithError(Motivo(amb, *dm).c_str());
        st.counters["gravar_s"] = kiv::bench::Segundos(t);
        st.counters["total_s"] = kiv::bench::Segundos(inicio);
        st.counters["baixas"] =
            Nutildb::ExecutarSQL(banco.con(), QStringLiteral("SELECT COUNT(*) FROM TITULOSBAIXA"))->Fields(0).AsInteger();
        TnRegistro::Atual().FecharTodos();
    }
}
BENCHMARK(BM_RetornoBancarioMes)->Iterations(1)->Unit(benchmark::kSecond);

// The same rows written bare: one TITULOSBAIXA with the fee apart, its event, the title's
// situation, and one YSTACERTO with the lines and one YSTACERTOCXTT per settlement. Argument 1:
// each statement prepared once (the baseline of the target); 0: prepared at each run, as every
// statement outside a statement scope is.
void BM_RetornoInsercoesDiretas(benchmark::State& st) {
    kiv::teste::BancoTeste banco(true);
    const auto pagamentos = Preparar(banco);
    auto& con = banco.con();
    const kiv::Money tarifa = kiv::Money::fromCents(210);
    for (auto _ : st) {
        const auto t = std::chrono::steady_clock::now();
        std::optional<kiv::db::EscopoComandos> preparados;
        if (st.range(0) == 1) preparados.emplace(con);
        kiv::db::EscopoTransacao tr(con);
        const int acerto = 1000000;
        int seq = 0;
        Nutildb::ExecuteCommand(con, "INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO) VALUES (1, :a, :d, 0)",
                                {{"a", acerto}, {"d", QDate(2026, 3, 10)}});
        for (const auto& x : pagamentos) {
            Nutildb::ExecuteCommand(
                con,
                "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRBONIFICADO, "
                "VLRDESCONTO, VLRJUROS, VLRTARIFAS, VLRMULTA, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, :t, 1, "
                ":v, 0, 0, 0, :ta, 0, :v2, :d, CURRENT_DATE, :u)",
                {{"t", x.titulo}, {"v", x.face}, {"ta", tarifa}, {"v2", x.face}, {"d", QDate(2026, 3, 10)}, {"u", con.CodigoUsuario()}});
            Nutildb::ExecuteCommand(con,
                                    "INSERT INTO TITULOSBAIXAEVENTOS (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, CODIGOTITULOBAIXAEVENTO, "
                                    "CODIGOEVENTO, VLRLANC, OPERACAO) VALUES (1, :t, 1, 1, 2, :v, 1)",
                                    {{"t", x.titulo}, {"v", x.face}});
            Nutildb::ExecuteCommand(con, "UPDATE TITULOS SET SITUACAO = 1 WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = :t", {{"t", x.titulo}});
            for (const auto& [nat, v] : {std::pair{"D", x.face}, std::pair{"C", x.face}, std::pair{"D", tarifa}, std::pair{"C", tarifa}})
                Nutildb::ExecuteCommand(con,
                                        "INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR) VALUES "
                                        "(1, :a, :s, 1112, :n, :v)",
                                        {{"a", acerto}, {"s", ++seq}, {"n", QString::fromLatin1(nat)}, {"v", v}});
            Nutildb::ExecuteCommand(
                con, "INSERT INTO YSTACERTOCXTT (CODIGOESCRIT, CODIGOACERTO, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (1, :a, :t, 1)",
                {{"a", acerto}, {"t", x.titulo}});
        }
        tr.Confirmar();
        st.counters["gravar_s"] = kiv::bench::Segundos(t);
        st.counters["linhas"] = double(pagamentos.size());
    }
}
BENCHMARK(BM_RetornoInsercoesDiretas)->ArgName("preparadas_uma_vez")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

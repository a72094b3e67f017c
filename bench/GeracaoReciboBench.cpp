// The monthly receipt generation of the large office (schema/bench, 10 000 contracts): the
// generator lists and saves 03/2026 (02/2026 generated before, so the office has a month
// behind it), against bare prepared inserts of the same rows (receipts, their events, titles
// and the titles' links) in one transaction. One run each: the database is prepared once per
// benchmark.
//   build/bin/kiv_bench --benchmark_filter=Geracao
// KIV_BENCH_CONTRATOS sets the office's size (default 10000).
#include "AmbienteFramework.h"
#include "EscritorioGrande.h"
#include "BancoTeste.h"

#include "EscopoTransacao.h"
#include "Estatisticas.h"
#include "GerarRecibo.h"
#include "Nutildb.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>

namespace {

const QDate kAnterior(2026, 2, 1), kMes(2026, 3, 1);

std::vector<TRecibo*> Todos(const TnKivDPGerarRecibo& g) {
    std::vector<TRecibo*> r;
    for (const auto& x : g.Recibos()) r.push_back(x.get());
    return r;
}

// The demo office with the large office added, its statistics taken, and 02/2026 generated.
void Preparar(kiv::teste::BancoTeste& banco) {
    kiv::bench::MontarEscritorioGrande(banco);
    kiv::db::RecalcularEstatisticas(banco.con());
    TnKivDPGerarRecibo g(false, banco.con());
    g.CodigoEscrit = 1;
    g.Competencia = kAnterior;
    g.GerarRecibo();
    g.GravarRecibo(Todos(g));
    kiv::db::RecalcularEstatisticas(banco.con());
}

long long Linhas(kiv::db::TnDMConexao& con) {
    auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT (SELECT COUNT(*) FROM RECIBO) + (SELECT COUNT(*) FROM RECIBOEVENTO) + "
                                                      "(SELECT COUNT(*) FROM TITULOS) + (SELECT COUNT(*) FROM RECIBOTITULOS) "
                                                      "FROM RDB$DATABASE"));
    return q->Fields(0).AsLargeInt();
}

void BM_GeracaoReciboMes(benchmark::State& st) {
    kiv::teste::AmbienteFramework amb;
    kiv::teste::BancoTeste banco(true);
    Preparar(banco);
    auto& con = banco.con();
    const long long antes = Linhas(con);
    for (auto _ : st) {
        const auto inicio = std::chrono::steady_clock::now();
        TnKivDPGerarRecibo g(false, con);
        g.CodigoEscrit = 1;
        g.Competencia = kMes;
        g.GerarRecibo();
        st.counters["listar_s"] = kiv::bench::Segundos(inicio);
        const auto t = std::chrono::steady_clock::now();
        g.GravarRecibo(Todos(g));
        st.counters["gravar_s"] = kiv::bench::Segundos(t);
        st.counters["total_s"] = kiv::bench::Segundos(inicio);
        st.counters["recibos"] = double(g.Recibos().size());
    }
    st.counters["linhas"] = double(Linhas(con) - antes);
}
BENCHMARK(BM_GeracaoReciboMes)->Iterations(1)->Unit(benchmark::kSecond);

// One statement prepared once and run for every row, in the caller's transaction.
class Insercao {
public:
    Insercao(kiv::db::Transacao& tr, const QString& sql) : cmd_(tr, sql) {}
    void operator()(const std::vector<QVariant>& valores) {
        for (size_t i = 0; i < valores.size(); ++i) cmd_.definirParametro(int(i), valores[i]);
        cmd_.executar();
    }

private:
    kiv::db::Comando cmd_;
};

QVariant Data(QDate d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant Valor(kiv::Money m) { return QVariant::fromValue(m.toDecimal()); }

// The same rows, written bare: the receipts are built by the generator beforehand (not timed).
void BM_GeracaoReciboInsercoesDiretas(benchmark::State& st) {
    kiv::teste::AmbienteFramework amb;
    kiv::teste::BancoTeste banco(true);
    Preparar(banco);
    auto& con = banco.con();
    TnKivDPGerarRecibo g(false, con);
    g.CodigoEscrit = 1;
    g.Competencia = kMes;
    g.GerarRecibo();
    const long long antes = Linhas(con);
    auto base = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT (SELECT COALESCE(MAX(CODIGORECIBO), 0) FROM RECIBO), "
                                                         "(SELECT COALESCE(MAX(CODIGOTITULO), 0) FROM TITULOS) FROM RDB$DATABASE"));
    for (auto _ : st) {
        const auto t = std::chrono::steady_clock::now();
        kiv::db::EscopoTransacao tr(con);
        con.Executar([&](kiv::db::Transacao& x) {
            Insercao recibo(x, QStringLiteral("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, "
                                              "CODIGOCONTRATOLOCACAO, DTREFERENCIA, DTLANCAMENTO, DTVENCIMENTO, DTVENCMULT, DTVENCBONIF, "
                                              "DTREPASSE, VLRALUGUEL, VLRBONIFICADO, VLRMULTA, VLREPASSE, RESCISAO, LCTSYS, RECIBOISOLADO) "
                                              "VALUES (?, ?, ?, ?, ?, ?, CURRENT_DATE, ?, ?, ?, ?, ?, ?, ?, ?, '0', '1', '0')"));
            Insercao evento(x, QStringLiteral("INSERT INTO RECIBOEVENTO (CODIGOESCRIT, CODIGORECIBO, CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, "
                                              "OPERACAO, VLRLANC, DTLANCAMENTO, TIPOPESSOA, OBSERVACAO, CODIGOUSUARIO, DATAHORAALTER) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, CURRENT_DATE, ?, ?, NULL, CURRENT_TIMESTAMP)"));
            Insercao titulo(x, QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, "
                                              "SITUACAO, DATAREFERENCIA) VALUES (?, ?, ?, ?, ?, ?, 0, ?)"));
            Insercao vinculo(x, QStringLiteral("INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, "
                                               "CODIGOPESSOAFIN, TIPOPESSOA) VALUES (?, ?, ?, ?, ?, ?)"));
            int codigoRecibo = base->Fields(0).AsInteger(), codigoTitulo = base->Fields(1).AsInteger();
            for (const auto& r : g.Recibos()) {
                r->AtualizarValores();
                const TReferencia& ref = *r->Referencia();
                ++codigoRecibo;
                recibo({1, codigoRecibo, ref.CodigoImovel(), r->codigoContrato ? QVariant(r->codigoContrato) : QVariant(),
                        r->codigoContratoLocacao ? QVariant(r->codigoContratoLocacao) : QVariant(), ref.Competencia(),
                        Data(r->dtVencimento), Data(r->dtVencMulta), Data(r->dtVencBonif), Data(r->dtRepasse),
                        Valor(r->getValorAluguel()), Valor(r->getValorBonificado()), Valor(r->getValorMulta()),
                        Valor(r->getValorRepasse())});
                std::map<int, int> seq;
                for (const auto& ev : r->Eventos())
                    evento({1, codigoRecibo, ev.CodigoPessoa(), ++seq[ev.CodigoPessoa()], ev.CodigoEvento(), ev.Operacao(),
                            Valor(ev.Valor()), int(ev.Lado()), ev.Observacao().isEmpty() ? QVariant() : QVariant(ev.Observacao().left(200))});
                for (const auto& ti : r->Titulos()) {
                    ++codigoTitulo;
                    titulo({1, codigoTitulo, ti.codigoPessoa, Data(ti.dtVencto), Valor(ti.valor), ti.operacao, Data(ti.dataReferencia)});
                    vinculo({1, codigoRecibo, codigoTitulo, ref.CodigoImovel(), ti.codigoPessoa, int(ti.lado)});
                }
            }
        });
        tr.Confirmar();
        st.counters["gravar_s"] = kiv::bench::Segundos(t);
    }
    st.counters["linhas"] = double(Linhas(con) - antes);
}
BENCHMARK(BM_GeracaoReciboInsercoesDiretas)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

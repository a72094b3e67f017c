// The DIMOB of the large office (schema/bench, 10 000 contracts) for a year of owner
// settlements: every active contract of company 1 gets, for each month of 2025, a receipt with
// its owner title settled on the 10th and three settlement events (payout, administration fee,
// withheld tax). One run: the query of the year's settlement events, the rental sheets built
// from its rows, and the declaration file written; the work beyond the query is the sum of
// the last two.
//   build/bin/kiv_bench --benchmark_filter=Dimob
// KIV_BENCH_CONTRATOS sets the office's size (default 10000).
#include "AmbienteFramework.h"
#include "EscritorioGrande.h"
#include "BancoTeste.h"

#include "Dimob.h"
#include "Estatisticas.h"
#include "Nutildb.h"
#include "nKivDPGerarDimob_U.h"
#include "uGeraArquivo.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Twelve months of 2025 settled for every active contract of company 1 and each of its owners.
const char* const kAnoDeBaixas = R"(
EXECUTE BLOCK AS
  DECLARE VARIABLE EVP INTEGER;
  DECLARE VARIABLE EVA INTEGER;
  DECLARE VARIABLE EVI INTEGER;
  DECLARE VARIABLE R INTEGER;
  DECLARE VARIABLE T INTEGER;
  DECLARE VARIABLE M INTEGER;
  DECLARE VARIABLE REF DATE;
  DECLARE VARIABLE PAGO DATE;
  DECLARE VARIABLE CONTRATO INTEGER;
  DECLARE VARIABLE IMOVEL INTEGER;
  DECLARE VARIABLE DONO INTEGER;
  DECLARE VARIABLE ALUGUEL NUMERIC(18,2);
BEGIN
  SELECT CODIGOEVENTOPROP, CODIGOEVENTOADMIN, CODIGOEVENTOIRRF FROM EMPRESACONFIGURACAO WHERE CODIGOESCRIT = 1
    INTO :EVP, :EVA, :EVI;
  SELECT COALESCE(MAX(CODIGORECIBO), 0) FROM RECIBO WHERE CODIGOESCRIT = 1 INTO :R;
  SELECT COALESCE(MAX(CODIGOTITULO), 0) FROM TITULOS WHERE CODIGOESCRIT = 1 INTO :T;
  FOR SELECT C.CODIGOCONTRATO, C.CODIGOIMOVEL, IP.CODIGOPESSOAFIN,
        COALESCE((SELECT FIRST 1 CL.VLRALUGUEL FROM CONTRATOLOCACAO CL WHERE CL.CODIGOESCRIT = C.CODIGOESCRIT
                  AND CL.CODIGOCONTRATO = C.CODIGOCONTRATO ORDER BY CL.CODIGOCONTRATOLOCACAO DESC), 1000)
      FROM CONTRATO C JOIN IMOVELPESSOA IP ON IP.CODIGOESCRIT = C.CODIGOESCRIT AND IP.CODIGOIMOVEL = C.CODIGOIMOVEL
      WHERE C.CODIGOESCRIT = 1 AND C.BAIXADO = '0' AND IP.TIPOVINCULO = 1 AND COALESCE(IP.BAIXA, '0') = '0'
      INTO :CONTRATO, :IMOVEL, :DONO, :ALUGUEL DO
  BEGIN
    M = 0;
    WHILE (M < 12) DO
    BEGIN
      REF = DATEADD(M MONTH TO DATE '2025-01-01');
      PAGO = DATEADD(9 DAY TO REF);
      R = R + 1;
      T = T + 1;
      INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, DTREFERENCIA)
        VALUES (1, :R, :IMOVEL, :CONTRATO, :REF);
      INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO)
        VALUES (1, :T, :DONO, :PAGO, :ALUGUEL * 0.9, -1, 1);
      INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOPESSOA)
        VALUES (1, :R, :T, :IMOVEL, :DONO, 1);
      INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO,
        CODIGOUSUARIO) VALUES (1, :T, 1, :ALUGUEL * 0.9, :ALUGUEL * 0.9, :PAGO, :PAGO, 1);
      INSERT INTO TITULOSBAIXAEVENTOS (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, CODIGOTITULOBAIXAEVENTO, CODIGOEVENTO, VLRLANC,
        OPERACAO) VALUES (1, :T, 1, 1, :EVP, :ALUGUEL, 1);
      INSERT INTO TITULOSBAIXAEVENTOS (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, CODIGOTITULOBAIXAEVENTO, CODIGOEVENTO, VLRLANC,
        OPERACAO) VALUES (1, :T, 1, 2, :EVA, :ALUGUEL * 0.1, -1);
      INSERT INTO TITULOSBAIXAEVENTOS (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, CODIGOTITULOBAIXAEVENTO, CODIGOEVENTO, VLRLANC,
        OPERACAO) VALUES (1, :T, 1, 3, :EVI, 0, -1);
      M = M + 1;
    END
  END
END
)";

void Preparar(kiv::teste::BancoTeste& banco) {
    kiv::bench::MontarEscritorioGrande(banco);
    Nutildb::ExecutarSQLDireto(banco.con(), QString::fromLatin1(kAnoDeBaixas));
    // the statistics of the grown tables, as after any large run
    kiv::db::RecalcularEstatisticas(banco.con());
}

void BM_DimobAnoEscritorioGrande(benchmark::State& st) {
    kiv::teste::AmbienteFramework amb;
    kiv::teste::BancoTeste banco(true);
    Preparar(banco);
    QTemporaryDir pasta;
    for (auto _ : st) {
        Ndimob::TnDimob dimob(banco.con());
        dimob.Ano = 2025;
        dimob.CodigoEscrit = 1;
        // the queries: the declarant (with its checks) and the year's settlement events
        auto t = std::chrono::steady_clock::now();
        dimob.GerarLocacao = false;
        dimob.Executar();
        auto q = dimob.ConsultarRendimentos();
        const double consultas = kiv::bench::Segundos(t);
        // beyond them: the sheets, then the file
        t = std::chrono::steady_clock::now();
        dimob.MontarRendimentos(*q);
        const double fichas = kiv::bench::Segundos(t);
        t = std::chrono::steady_clock::now();
        kiv::banco::TGeneratorFile g;
        g.SetPath(pasta.path());
        g.SetFileName(QStringLiteral("Dimob_bench_2025.txt"));
        g.SetOption(false);
        TnKivDPGerarDimob::Declarar(g, dimob, 2025, false, false, true);
        g.Execute();
        const double arquivo = kiv::bench::Segundos(t);
        st.counters["consultas_s"] = consultas;
        st.counters["fichas_s"] = fichas;
        st.counters["arquivo_s"] = arquivo;
        st.counters["alem_consultas_s"] = fichas + arquivo;
        st.counters["linhas_consulta"] = q->RecordCount();
        st.counters["fichas"] = dimob.FichasRendimentos().GetCountItems();
        st.counters["bytes_arquivo"] = double(QFileInfo(QDir(pasta.path()).filePath("Dimob_bench_2025.txt")).size());
        if (dimob.FichasRendimentos().GetCountItems() < kiv::bench::Contratos()) st.SkipWithError("fichas de menos: a preparação falhou");
    }
}
BENCHMARK(BM_DimobAnoEscritorioGrande)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

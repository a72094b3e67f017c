// Report data: sections repeated per row and nested, values escaped, fillers and callers'
// row lists in one notation, and the slip report's filler naming the slips of its variables.
#include "AmbientePagamentos.h"
#include "PreenchimentoRelatorio.h"

#include <QFile>

using kiv::teste::AmbientePagamentos;

namespace {

// Fills report templates from data trees and from fillers registered by name. Values and row lists
// go into a TnDadosRelatorio, directly or through a filler that receives the caller's variables,
// and PreencherModelo turns template and data into text. The later tests run the slip report's
// filler on database rows, first with a small template and then with the shipped one.
TEST(PreenchimentoRelatorioTest, BlocksRepeatPerRowNestAndValuesAreEscaped) {
    TnDadosRelatorio d;
    d.Valor("TITULO", "Boletos <1>");
    // A reference into d: the rows pushed through it below become part of d without being added
    // again.
    auto& bols = d.Bloco("BOLETO");
    for (int i = 1; i <= 2; ++i) {
        TnDadosRelatorio b;
        b.Valor("N", QString::number(i));
        for (const char* inst : {"a&b", "c"}) {
            TnDadosRelatorio l;
            l.Valor("TEXTO", inst);
            b.Bloco("INSTRUCAO").push_back(l);
        }
        bols.push_back(b);
    }
    // The inner section takes N from the slip's row and TITULO from the root, so names are also
    // looked up outwards. FALTA has no value and prints nothing, and VAZIO has no rows, so its x
    // disappears.
    const QString modelo =
        "<h1>${TITULO}</h1>${#BOLETO}[${N}:${#INSTRUCAO}(${TEXTO}/${N}/${TITULO})${/INSTRUCAO}]"
        "${/BOLETO}${FALTA}.${#VAZIO}x${/VAZIO}";
    EXPECT_EQ(Npqutil::PreencherModelo(modelo, d),
              "<h1>Boletos &lt;1&gt;</h1>[1:(a&amp;b/1/Boletos &lt;1&gt;)(c/1/Boletos &lt;1&gt;)]"
              "[2:(a&amp;b/2/Boletos &lt;1&gt;)(c/2/Boletos &lt;1&gt;)].");
}

TEST(PreenchimentoRelatorioTest, AFillerIsFoundByNameAndTheVariablesStayVisible) {
    {
        // The filler stays registered as long as r lives; the closing brace of this block removes
        // it.
        TnRegistradorPreenchedor r("nTesteRelatorio", [](const TnListaVariaveis& v) {
            TnDadosRelatorio d;
            d.Valor("DOBRO", QString::number(v.at(0).second.toInt() * 2));
            return d;
        });
        // Names are found whatever their case, as this line and the next one show.
        EXPECT_TRUE(Npqutil::TemPreenchedor("NTESTERELATORIO"));
        const auto d = Npqutil::DadosRelatorio("ntesterelatorio", {{"pN", "21"}});
        EXPECT_EQ(Npqutil::PreencherModelo("${DOBRO} ${pN}", d), "42 21");
        // the caller's row lists join the filler's answer: one block notation for both
        TnLinhaRelatorio linha;
        linha.Valor("X", "a<b");
        // The variable 3 gives DOBRO 6, and pN remains visible inside each LISTA row. X is escaped
        // there just like a filler's value.
        const auto comBlocos = Npqutil::DadosRelatorio("nTesteRelatorio", {{"pN", "3"}}, {{"LISTA", {linha, linha}}});
        EXPECT_EQ(Npqutil::PreencherModelo("${DOBRO}:${#LISTA}[${X}${pN}]${/LISTA}", comBlocos), "6:[a&lt;b3][a&lt;b3]");
    }
    EXPECT_FALSE(Npqutil::TemPreenchedor("nTesteRelatorio"));
    // Without a filler the variables alone still form the data, so the template is filled with 7.
    EXPECT_EQ(Npqutil::PreencherModelo("${pN}", Npqutil::DadosRelatorio("nTesteRelatorio", {{"pN", "7"}})), "7");
}

class RelatorioBoletoTest : public AmbientePagamentos {};

TEST_F(RelatorioBoletoTest, TheSlipReportHasARowPerNamedSlipWithItsBarCode) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    recibo(11, 2, 2, "2025-12-01", "2025-12-10", "80.00");
    boleto(1, 10);
    boleto(2, 11);
    // Slip codes are separated by semicolons; the trailing one in "2;" adds no empty row.
    const auto d = Npqutil::DadosRelatorio("nKivRRBoletoGrafico", {{"pCODIGOESCRIT", "1"}, {"pCodigoBolRecibo", "2;"}});
    const auto* linhas = d.Linhas("BOLETO");
    ASSERT_NE(linhas, nullptr);
    ASSERT_EQ(linhas->size(), 1u);
    const QString html = Npqutil::PreencherModelo(
        "${#BOLETO}${CODIGOBOLETO}|${SACADO}|${VALORDOCUMENTO}|${DATAVENCIMENTO}${/BOLETO}", d);
    // Amount and due date are the slip's own: receipt 11 was made with 80.00 and 10/12/2025.
    EXPECT_EQ(html, "2|" + texto("SELECT NOME FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = 121") + "|10,00|10/01/2026");
}

// The shipped slip template (the program's report folder) filled for two slips: one slip
// section each, every placeholder resolved, no block notation left in what prints.
TEST_F(RelatorioBoletoTest, TheShippedSlipTemplatePrintsOneSectionPerSlip) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    recibo(11, 2, 2, "2025-12-01", "2025-12-10", "80.00");
    boleto(1, 10);
    boleto(2, 11);
    const QString caminho = LocalizarRelatorio("nKivRRBoletoGrafico");
    ASSERT_FALSE(caminho.isEmpty());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString modelo = QString::fromUtf8(f.readAll());
    const QString html = Npqutil::PreencherModelo(
        modelo, Npqutil::DadosRelatorio("nKivRRBoletoGrafico", {{"pCODIGOESCRIT", "1"}, {"pCodigoBolRecibo", "1;2"}}));
    // Set KIV_DUMP_RELATORIO to an existing folder to keep the filled page for viewing. The checks
    // do not depend on it, and a file that cannot be opened is passed over.
    if (qEnvironmentVariableIsSet("KIV_DUMP_RELATORIO")) {
        QFile o(qEnvironmentVariable("KIV_DUMP_RELATORIO") + "/boleto.html");
        if (o.open(QIODevice::WriteOnly)) o.write(html.toUtf8());
    }
    // Values and section marks both begin with "${", so one search finds leftovers of either kind.
    EXPECT_FALSE(html.contains("${"));
    EXPECT_FALSE(html.contains("BLOCO"));
    EXPECT_EQ(html.count("itf:"), 2);
    EXPECT_EQ(html.count("Valor do documento"), 2);
    // An exact count: another amount ending in 10,00 added to the template or its data would
    // change it.
    EXPECT_EQ(html.count("10,00"), 2);
}

}  // namespace

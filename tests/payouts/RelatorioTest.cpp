// Report data: marked blocks repeated per row and nested, values escaped, and the slip
// report's filler naming the slips of its variables.
#include "AmbientePagamentos.h"
#include "PreenchimentoRelatorio.h"

using kiv::teste::AmbientePagamentos;

namespace {

TEST(PreenchimentoRelatorioTest, BlocksRepeatPerRowNestAndValuesAreEscaped) {
    TnDadosRelatorio d;
    d.Valor("TITULO", "Boletos <1>");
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
    const QString modelo =
        "<h1>${TITULO}</h1><!-- BLOCO BOLETO -->[${N}:<!-- BLOCO INSTRUCAO -->(${TEXTO}/${N}/${TITULO})<!-- FIM INSTRUCAO -->]"
        "<!-- FIM BOLETO -->${FALTA}.<!-- BLOCO VAZIO -->x<!-- FIM VAZIO -->";
    EXPECT_EQ(Npqutil::PreencherModelo(modelo, d),
              "<h1>Boletos &lt;1&gt;</h1>[1:(a&amp;b/1/Boletos &lt;1&gt;)(c/1/Boletos &lt;1&gt;)]"
              "[2:(a&amp;b/2/Boletos &lt;1&gt;)(c/2/Boletos &lt;1&gt;)].");
}

TEST(PreenchimentoRelatorioTest, AFillerIsFoundByNameAndTheVariablesStayVisible) {
    {
        TnRegistradorPreenchedor r("nTesteRelatorio", [](const TnListaVariaveis& v) {
            TnDadosRelatorio d;
            d.Valor("DOBRO", QString::number(v.at(0).second.toInt() * 2));
            return d;
        });
        EXPECT_TRUE(Npqutil::TemPreenchedor("NTESTERELATORIO"));
        const auto d = Npqutil::DadosRelatorio("ntesterelatorio", {{"pN", "21"}});
        EXPECT_EQ(Npqutil::PreencherModelo("${DOBRO} ${pN}", d), "42 21");
    }
    EXPECT_FALSE(Npqutil::TemPreenchedor("nTesteRelatorio"));
    EXPECT_EQ(Npqutil::PreencherModelo("${pN}", Npqutil::DadosRelatorio("nTesteRelatorio", {{"pN", "7"}})), "7");
}

class RelatorioBoletoTest : public AmbientePagamentos {};

TEST_F(RelatorioBoletoTest, TheSlipReportHasARowPerNamedSlipWithItsBarCode) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    recibo(11, 2, 2, "2025-12-01", "2025-12-10", "80.00");
    boleto(1, 10);
    boleto(2, 11);
    const auto d = Npqutil::DadosRelatorio("nKivRRBoletoGrafico", {{"pCODIGOESCRIT", "1"}, {"pCodigoBolRecibo", "2;"}});
    const auto* linhas = d.Linhas("BOLETO");
    ASSERT_NE(linhas, nullptr);
    ASSERT_EQ(linhas->size(), 1u);
    const QString html = Npqutil::PreencherModelo(
        "<!-- BLOCO BOLETO -->${CODIGOBOLETO}|${SACADO}|${VALORDOCUMENTO}|${DATAVENCIMENTO}<!-- FIM BOLETO -->", d);
    EXPECT_EQ(html, "2|" + texto("SELECT NOME FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = 121") + "|10,00|10/01/2026");
}

}  // namespace

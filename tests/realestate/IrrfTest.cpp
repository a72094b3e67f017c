// IRRF withheld from individual owners of a legal-entity tenant, by owner share.
#include "FixturesRecibo.h"
#include "Irrf.h"
#include "CasosNomeados.h"

using kiv::Money;
using Lado = TTipoPessoa;

namespace {

// The monthly table in force from May 2025.
TIrrf TabelaMensal() {
    TIrrf t;
    // Tax below this amount is not withheld at all.
    t.valorIgnorado = M("10.00");
    t.codigoEvento = ev::Irrf;
    // Each bracket holds its first and last base, the rate and the amount to deduct. Each one
    // starts a cent after the previous one ends. The deductions keep the tax level at the borders:
    // 2826.65 at 7.5% and 2826.66 at 15% both give 29.84.
    t.faixas = {{M("0.00"), M("2428.80"), P("0"), M("0.00")},
                {M("2428.81"), M("2826.65"), P("7.5"), M("182.16")},
                {M("2826.66"), M("3751.05"), P("15"), M("394.16")},
                {M("3751.06"), M("4664.68"), P("22.5"), M("675.49")},
                {M("4664.69"), M("99999999.99"), P("27.5"), M("908.73")}};
    return t;
}

}  // namespace

struct CasoImposto {
    const char* base;
    const char* imposto;
};
// Prints the base, which identifies the case in a failure.
void PrintTo(const CasoImposto& c, std::ostream* os) { *os << "base " << c.base; }

class ImpostoDaTabela : public ::testing::TestWithParam<CasoImposto> {};

TEST_P(ImpostoDaTabela, FaixaAliquotaDeducaoELimiteIgnorado) {
    const TServicoCalcularIrrfRecibo s(TabelaMensal());
    EXPECT_EQ(s.CalcularImposto(M(GetParam().base)), M(GetParam().imposto)) << GetParam().base;
}

// The tax is base times rate less the deduction. 2562.00 gives 192.15 - 182.16 = 9.99 and becomes
// zero, while 2562.14 gives 10.0005 and is withheld as 10.00. 4500.00 gives 1012.50 - 675.49 =
// 337.01. The last base lies beyond the final limit and still uses 27.5%, so no income escapes for
// being too high.
INSTANTIATE_TEST_SUITE_P(Bases, ImpostoDaTabela,
                         ::testing::Values(CasoImposto{"0", "0"}, CasoImposto{"1800.00", "0"}, CasoImposto{"2428.80", "0"},
                                           CasoImposto{"2562.00", "0"},      // 9.99 is below the ignored value
                                           CasoImposto{"2562.14", "10.00"},  // 10.0005
                                           CasoImposto{"2700.00", "20.34"}, CasoImposto{"2826.65", "29.84"},  // 211.99875 -> 211.9988
                                           CasoImposto{"2826.66", "29.84"}, CasoImposto{"3000.00", "55.84"},
                                           CasoImposto{"4500.00", "337.01"}, CasoImposto{"10000.00", "1841.27"},
                                           CasoImposto{"200000000.00", "54999091.27"}),
                         kiv::teste::NomeDoCaso());  // above every bracket: the top one

class IrrfNoRecibo : public ::testing::Test {
protected:
    void SetUp() override {
        dados = DadosPadrao();
        dados.termos->aluguel = M("5000.00");
        // Without a bonus, the taxable base of each owner is simply the share of the rent less the
        // share of the administration fee.
        dados.termos->bonificacao = M("0");
        dados.termos->incidTaxaAdmin = TIncidenciaTaxaAdmin::Aluguel;
        dados.termos->vlrTaxaAdmin = M("500.00");
        dados.inscricaoInquilino = TTipoInscricao::Juridica;
        // The 60/40 split gives A 3000.00 of rent and 300.00 of fee, and B 2000.00 and 200.00,
        // which puts only A above the exempt bracket.
        dados.proprietarios = {{DonoA, P("60"), false, TTipoInscricao::Fisica}, {DonoB, P("40"), false, TTipoInscricao::Fisica}};
        // Built last, because the receipt has to reflect the terms and owners set above.
        recibo = TBuildRecibo().Gerar(dados);
    }
    // Works on the fixture's own receipt, so successive calls in one test act on the same events
    // and totals.
    Money aplicar(const TCondicaoIrrf& c, TIrrf tabela = TabelaMensal()) {
        return TServicoCalcularIrrfRecibo(tabela).Calcular(recibo, c, dados.proprietarios, dados.eventos);
    }
    TDadosRecibo dados;
    TRecibo recibo;
    // The condition that allows withholding: the contract asks for it and the tenant is a legal
    // entity.
    const TCondicaoIrrf pj{true, TTipoInscricao::Juridica};
};

TEST_F(IrrfNoRecibo, PorCotaDeCadaProprietarioPessoaFisica) {
    // A: 3000.00 - 300.00 = 2700.00 -> 20.34; B: 2000.00 - 200.00 = 1800.00 -> exempt.
    // On the whole 4500.00 it would have been 337.01.
    EXPECT_EQ(TServicoCalcularIrrfRecibo::BaseProprietario(recibo, DonoA, dados.eventos), M("2700.00"));
    EXPECT_EQ(aplicar(pj), M("20.34"));
    EXPECT_EQ(SomaEventos(recibo, DonoA, Lado::Proprietario, ev::Irrf), M("-20.34"));
    EXPECT_EQ(SomaEventos(recibo, DonoB, Lado::Proprietario, ev::Irrf), M("0"));
    EXPECT_EQ(SomaEventos(recibo, Inquilino, Lado::Inquilino, ev::Irrf), M("-20.34"));
    // The tenant withholds the tax, so the rent due falls to 5000.00 - 20.34 = 4979.66. The
    // transfer to the owners falls by the same amount, 5000.00 - 500.00 - 20.34 = 4479.66, which
    // is the sum of the two owners' titles, 2679.66 and 1800.00.
    EXPECT_EQ(recibo.getValorAluguel(), M("4979.66"));
    EXPECT_EQ(recibo.getValorRepasse(), M("4479.66"));
    EXPECT_EQ(TituloDe(recibo, Inquilino, Lado::Inquilino)->valor, M("4979.66"));
    EXPECT_EQ(TituloDe(recibo, DonoA, Lado::Proprietario)->valor, M("2679.66"));
    EXPECT_EQ(TituloDe(recibo, DonoB, Lado::Proprietario)->valor, M("1800.00"));
    // Applying it again replaces, never adds.
    EXPECT_EQ(aplicar(pj), M("20.34"));
    EXPECT_EQ(SomaEventos(recibo, Inquilino, Lado::Inquilino, ev::Irrf), M("-20.34"));
    // The two withholding events are A's and the tenant's; exempt owner B gets none, not even one
    // of zero.
    EXPECT_EQ(recibo.Eventos().size(), 7u);  // 5 built + 2 withholding
}

TEST_F(IrrfNoRecibo, NaoRetemSemPedidoDoContratoInquilinoPessoaFisicaOuProprietarioPessoaJuridica) {
    // Each call breaks one condition only: first the contract's request, then the tenant's type.
    EXPECT_EQ(aplicar({false, TTipoInscricao::Juridica}), M("0"));
    EXPECT_EQ(aplicar({true, TTipoInscricao::Fisica}), M("0"));
    // Changing A alone is enough to bring the total to zero, because B, still an individual, has a
    // base of 1800.00 and is exempt.
    dados.proprietarios[0].inscricao = TTipoInscricao::Juridica;
    EXPECT_EQ(aplicar(pj), M("0"));
    EXPECT_EQ(SomaEventos(recibo, Inquilino, Lado::Inquilino, ev::Irrf), M("0"));
    EXPECT_EQ(recibo.getValorAluguel(), M("5000.00"));
}

TEST_F(IrrfNoRecibo, EventoAusenteTabelaVaziaETabelaInvalida) {
    TIrrf semEvento = TabelaMensal();
    // The brackets stay valid, so the refusal comes from the missing event code. It is raised when
    // the tax is applied, unlike the two bracket errors below, which are raised on construction.
    semEvento.codigoEvento = 0;
    EsperarRecusa([&] { aplicar(pj, semEvento); }, "Evento de configuração de IRRF não configurado.");
    EXPECT_EQ(aplicar(pj, TIrrf{}), M("0"));
    TIrrf invertida = TabelaMensal();
    // Puts the end of the second bracket below its start of 2428.81.
    invertida.faixas[1].valorFinal = M("2000.00");
    EsperarRecusa([&] { TServicoCalcularIrrfRecibo{invertida}; }, "Limite Inferior não pode ser maior que Limite Superior!");
    TIrrf sobreposta = TabelaMensal();
    // The third bracket now starts on the cent where the second one ends, 2826.65. Sharing that
    // single value is already a conflict, as the base would fit two rates.
    sobreposta.faixas[2].valorInicial = M("2826.65");
    EsperarRecusa([&] { TServicoCalcularIrrfRecibo{sobreposta}; }, "Limites Informados Conflitam");
}

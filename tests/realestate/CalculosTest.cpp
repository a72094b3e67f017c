// Percentages, proportional months, the administration fee both ways, owner
// shares with the remainder cent, the title sign, late charges, the termination
// fine and programmed periods.
#include "AuxiliaresTeste.h"
#include "CalculosLocacao.h"
#include "CasosNomeados.h"

using namespace Locacao;

// ---- proportional month ------------------------------------------------------
struct CasoProporcao {
    const char* nome;
    // The month is given by its first day, while inicio and fim bound the contract. A null fim,
    // written {} in the table, leaves the period open, so days are counted to the end of the
    // month.
    QDate competencia, inicio, fim;
    int dias, diasMes;
    const char* aluguel;
    const char* proporcional;
};
// GoogleTest finds PrintTo by argument-dependent lookup when it shows a parameter, so it has to
// stay in the same namespace as the struct. Without it the case would be shown as raw bytes.
void PrintTo(const CasoProporcao& c, std::ostream* os) { *os << c.nome << " (" << c.aluguel << " -> " << c.proporcional << ")"; }

class ProporcaoPorDias : public ::testing::TestWithParam<CasoProporcao> {};

// Runs the two steps in sequence: ProporcaoNoMes counts covered days and the month's length, then
// Proporcional applies that pair to the rent. The counts are checked apart from the amount so that
// a wrong day count is seen directly and not only through a rounded value.
TEST_P(ProporcaoPorDias, DiasCobertosEValorArredondado) {
    const auto& c = GetParam();
    const TProporcao p = ProporcaoNoMes(c.competencia, c.inicio, c.fim);
    EXPECT_EQ(p.dias, c.dias);
    EXPECT_EQ(p.diasMes, c.diasMes);
    EXPECT_EQ(Proporcional(M(c.aluguel), p), M(c.proporcional));
}

// Both end days count and the divisor is the real length of the month, not a fixed 30. Starting on
// 17 February 2026 gives 28 - 17 + 1 = 12 days, and 1500 × 12 / 28 = 642.857 becomes 642.86. With
// both ends inside March, days 10 to 19 make 10, and 3100 × 10 / 31 = 1000.00.
INSTANTIATE_TEST_SUITE_P(
    Meses, ProporcaoPorDias,
    ::testing::Values(CasoProporcao{"fevereiro_28", D(1, 2, 2026), D(17, 2, 2026), {}, 12, 28, "1500.00", "642.86"},
                      CasoProporcao{"fevereiro_bissexto", D(1, 2, 2028), D(17, 2, 2028), {}, 13, 29, "1500.00", "672.41"},
                      CasoProporcao{"mes_31", D(1, 3, 2026), D(17, 3, 2026), {}, 15, 31, "1500.00", "725.81"},
                      CasoProporcao{"mes_30", D(1, 4, 2026), D(17, 4, 2026), {}, 14, 30, "1500.00", "700.00"},
                      CasoProporcao{"ultimo_mes_ate_dia_20", D(1, 3, 2026), D(1, 1, 2026), D(20, 3, 2026), 20, 31, "1500.00", "967.74"},
                      CasoProporcao{"mes_inteiro", D(1, 3, 2026), D(1, 1, 2026), D(31, 12, 2026), 31, 31, "1500.00", "1500.00"},
                      CasoProporcao{"um_dia", D(1, 2, 2026), D(28, 2, 2026), {}, 1, 28, "1000.00", "35.71"},
                      CasoProporcao{"inicio_e_fim_no_mes", D(1, 3, 2026), D(10, 3, 2026), D(19, 3, 2026), 10, 31, "3100.00", "1000.00"}),
    kiv::teste::NomeDoCaso());

// Shares its name with the parameterized fixture but uses the plain GoogleTest one. That works
// because the instantiated suite is registered under the prefix Meses/, so the two do not mix
// fixtures in one suite.
TEST(ProporcaoPorDias, PeriodoForaDaCompetenciaERecusado) {
    // A period that misses the month is refused instead of yielding zero days. Here the contract
    // starts on the day after March ends; the next check has it end on the day before March
    // begins.
    EsperarRecusa([] { ProporcaoNoMes(D(1, 3, 2026), D(1, 4, 2026), {}); }, "não cobre a competência 03/2026");
    EsperarRecusa([] { ProporcaoNoMes(D(1, 3, 2026), D(1, 1, 2026), D(28, 2, 2026)); }, "não cobre");
}

// ---- administration fee --------------------------------------------------------
struct CasoTaxa {
    const char* aluguel;
    const char* bonificacao;
    // Decides whether the bonus is taken off the rent before the percentage applies, so the same
    // rent and bonus can lead to two different bases.
    TIncidenciaTaxaAdmin incidencia;
    const char* percentual;
    const char* base;
    const char* taxa;
};
void PrintTo(const CasoTaxa& c, std::ostream* os) {
    *os << c.aluguel << " bonus " << c.bonificacao << " incidencia " << int(c.incidencia) << " a " << c.percentual << " pct";
}

class TaxaAdministracao : public ::testing::TestWithParam<CasoTaxa> {};

// The base that comes out of BaseTaxaAdmin is fed straight into TaxaAdminDoPercentual, so an error
// in the first step also shows in the fee.
TEST_P(TaxaAdministracao, BaseEValorDoPercentual) {
    const auto& c = GetParam();
    const Money base = BaseTaxaAdmin(M(c.aluguel), M(c.bonificacao), c.incidencia);
    EXPECT_EQ(base, M(c.base));
    EXPECT_EQ(TaxaAdminDoPercentual(base, P(c.percentual)), M(c.taxa));
}

// With 1000.00 and a 50.00 bonus, 10% yields 95.00 on the reduced base and 100.00 on the full
// rent. Percentages keep six decimals: 8.123456% gives 81.23456, stored as 81.23. The two tiny
// rates pin the half-cent edge: 0.0005% of 1000.00 is 0.005 and rounds up to 0.01, while 0.0004%
// is 0.004 and drops to 0.00.
INSTANTIATE_TEST_SUITE_P(Casos, TaxaAdministracao,
                         ::testing::Values(CasoTaxa{"1000.00", "50.00", TIncidenciaTaxaAdmin::AluguelMenosBonificacao, "10", "950.00",
                                                    "95.00"},
                                           CasoTaxa{"1000.00", "50.00", TIncidenciaTaxaAdmin::Aluguel, "10", "1000.00", "100.00"},
                                           CasoTaxa{"1234.57", "0", TIncidenciaTaxaAdmin::Aluguel, "8", "1234.57", "98.77"},
                                           CasoTaxa{"1000.00", "0", TIncidenciaTaxaAdmin::Aluguel, "8.123456", "1000.00", "81.23"},
                                           CasoTaxa{"1000.00", "0", TIncidenciaTaxaAdmin::Aluguel, "0.0005", "1000.00", "0.01"},
                                           CasoTaxa{"1000.00", "0", TIncidenciaTaxaAdmin::Aluguel, "0.0004", "1000.00", "0.00"},
                                           CasoTaxa{"950.00", "0", TIncidenciaTaxaAdmin::Aluguel, "0", "950.00", "0.00"}),
                         kiv::teste::NomeDoCaso());

struct CasoPercentual {
    const char* taxa;
    const char* base;
    const char* percentual;
};
void PrintTo(const CasoPercentual& c, std::ostream* os) { *os << c.taxa << " de " << c.base; }

class PercentualDaTaxa : public ::testing::TestWithParam<CasoPercentual> {};

// The opposite direction: the fee is known and the percentage is derived as fee / base × 100,
// rounded to four decimals. It is therefore an approximation: 2.00 of 3.00 gives 66.6667, not the
// exact two thirds.
TEST_P(PercentualDaTaxa, ArredondadoEmQuatroCasas) {
    const auto& c = GetParam();
    EXPECT_EQ(PercentualDaTaxaAdmin(M(c.taxa), M(c.base)), P(c.percentual));
}

INSTANTIATE_TEST_SUITE_P(Casos, PercentualDaTaxa,
                         ::testing::Values(CasoPercentual{"95.00", "950.00", "10"},
                                           CasoPercentual{"33.33", "950.00", "3.5084"},  // 3.508421...
                                           CasoPercentual{"1.00", "3.00", "33.3333"}, CasoPercentual{"2.00", "3.00", "66.6667"},
                                           CasoPercentual{"0.00", "950.00", "0"}),
                         kiv::teste::NomeDoCaso());

TEST(TaxaAdministracaoRecusas, BaseZeroBonificacaoMaiorQueAluguelEPercentualForaDaFaixa) {
    // A zero base has to be refused before the division, since no percentage can be derived from
    // it.
    EsperarRecusa([] { PercentualDaTaxaAdmin(M("10.00"), M("0")); }, "a base de cálculo (aluguel) é zero");
    // One cent above the base would mean a percentage over 100, which the forward calculation
    // refuses as well.
    EsperarRecusa([] { PercentualDaTaxaAdmin(M("1000.01"), M("1000.00")); }, "não pode ser maior que a base");
    // The bonus limit applies only where the bonus is subtracted; one cent too much would make the
    // base negative.
    EsperarRecusa([] { BaseTaxaAdmin(M("100.00"), M("100.01"), TIncidenciaTaxaAdmin::AluguelMenosBonificacao); },
                  "A bonificação (R$ 100,01) não pode ser maior que o aluguel (R$ 100,00).");
    EsperarRecusa([] { BaseTaxaAdmin(M("-1.00"), M("0"), TIncidenciaTaxaAdmin::Aluguel); }, "aluguel não pode ser negativo");
    // The smallest six-decimal step above 100, so the upper limit is tested without any tolerance.
    EsperarRecusa([] { TaxaAdminDoPercentual(M("100.00"), P("100.000001")); }, "entre 0 e 100");
    // With incidence 1 a bonus above the rent is irrelevant to the base.
    EXPECT_EQ(BaseTaxaAdmin(M("100.00"), M("200.00"), TIncidenciaTaxaAdmin::Aluguel), M("100.00"));
}

// ---- owner shares --------------------------------------------------------------
struct CasoRateio {
    const char* nome;
    const char* valor;
    // The optional third value of an entry marks the responsible owner, who takes the rounding
    // remainder ahead of the owner with the largest share.
    std::vector<TParticipacao> donos;
    // Expected shares, in the same order as donos; the test pairs them by index.
    std::vector<const char*> partes;
};
void PrintTo(const CasoRateio& c, std::ostream* os) { *os << c.nome << " (" << c.valor << " entre " << c.donos.size() << ")"; }

class RateioProprietarios : public ::testing::TestWithParam<CasoRateio> {};

TEST_P(RateioProprietarios, PartesSomamExatamenteOValor) {
    const auto& c = GetParam();
    const auto partes = Ratear(M(c.valor), c.donos);
    // Has to be an ASSERT: the loop below indexes both lists with the same i, and a shorter
    // expected list would be read past its end.
    ASSERT_EQ(partes.size(), c.partes.size());
    Money soma;
    for (size_t i = 0; i < partes.size(); ++i) {
        EXPECT_EQ(partes[i], M(c.partes[i])) << "proprietário " << c.donos[i].codigoPessoa;
        soma += partes[i];
    }
    // The shares must add up to the amount to the cent, since rounding each one alone could create
    // or lose a cent.
    EXPECT_EQ(soma, M(c.valor));
}

// One owner receives the total minus the rounded shares of the others, so the remainder can also
// lower a share. For 10.01 at 50/50, the second share is 5.005, rounded to 5.01, and the first
// keeps 5.00. The remainder goes to the responsible owner if there is one, otherwise to the
// largest percentage, and to the first on a tie. In the three-thirds cases the flag moves the
// 33.34 from owner 3 to owner 2.
INSTANTIATE_TEST_SUITE_P(
    Casos, RateioProprietarios,
    ::testing::Values(CasoRateio{"sessenta_quarenta_aluguel", "1234.57", {{10, P("60")}, {20, P("40")}}, {"740.74", "493.83"}},
                      CasoRateio{"sessenta_quarenta_taxa", "98.77", {{10, P("60")}, {20, P("40")}}, {"59.26", "39.51"}},
                      CasoRateio{"tres_tercos_resto_no_maior",
                                 "100.00",
                                 {{1, P("33.333333")}, {2, P("33.333333")}, {3, P("33.333334")}},
                                 {"33.33", "33.33", "33.34"}},
                      CasoRateio{"tres_tercos_resto_no_responsavel",
                                 "100.00",
                                 {{1, P("33.333333")}, {2, P("33.333333"), true}, {3, P("33.333334")}},
                                 {"33.33", "33.34", "33.33"}},
                      CasoRateio{"meio_a_meio_centavo_impar", "0.01", {{1, P("50")}, {2, P("50")}}, {"0.00", "0.01"}},
                      CasoRateio{"empate_resto_no_primeiro", "10.01", {{1, P("50")}, {2, P("50")}}, {"5.00", "5.01"}},
                      CasoRateio{"dono_unico", "1360.00", {{7, P("100")}}, {"1360.00"}},
                      CasoRateio{"participacao_zero", "500.00", {{1, P("100")}, {2, P("0")}}, {"500.00", "0.00"}}),
    kiv::teste::NomeDoCaso());

TEST(RateioProprietariosRecusas, SomaDiferenteDeCemSemDonosNegativoERepetido) {
    EsperarRecusa([] { Ratear(M("100"), {{1, P("60")}, {2, P("39.999999")}}); }, "é 99,999999%; deve ser 100%");
    EsperarRecusa([] { Ratear(M("100"), {}); }, "não possui proprietários");
    // These two percentages add up to 100, so the sum check alone would let them through; the sign
    // needs its own check. The same holds for the repeated owner below.
    EsperarRecusa([] { Ratear(M("100"), {{1, P("110")}, {2, P("-10")}}); }, "não pode ser negativo");
    EsperarRecusa([] { Ratear(M("100"), {{1, P("50")}, {1, P("50")}}); }, "mais de uma vez");
}

// A negative amount closes the same way: owner 2 gets -0.02 and owner 1 the rest, -0.03.
TEST(RateioProprietarios, ValorNegativoTambemFechaExato) {
    const auto partes = Ratear(M("-0.05"), {{1, P("60")}, {2, P("40")}});
    EXPECT_EQ(partes[1], M("-0.02"));  // -0.02 rounded half away from zero
    EXPECT_EQ(partes[0] + partes[1], M("-0.05"));
}

// ---- title sign ------------------------------------------------------------------
struct CasoSinal {
    TTipoPessoa lado;
    const char* total;
    const char* vlr;
    int operacao;
};
void PrintTo(const CasoSinal& c, std::ostream* os) {
    *os << (c.lado == TTipoPessoa::Inquilino ? "inquilino " : "proprietario ") << c.total;
}

class SinalDoTitulo : public ::testing::TestWithParam<CasoSinal> {};

// The signed total is split into an absolute value and an operation, so the direction of the money
// lives only in operacao.
TEST_P(SinalDoTitulo, ValorSemSinalEOperacao) {
    const auto& c = GetParam();
    const auto r = TituloDoTotal(c.lado, M(c.total));
    EXPECT_EQ(r.valor, M(c.vlr));
    EXPECT_EQ(r.operacao, c.operacao);
}

// A positive total gives -1 for an owner and 1 for a tenant; a negative total swaps them and drops
// the sign. Zero keeps the operation of a positive total on that side.
INSTANTIATE_TEST_SUITE_P(Casos, SinalDoTitulo,
                         ::testing::Values(CasoSinal{TTipoPessoa::Proprietario, "900.00", "900.00", -1},
                                           CasoSinal{TTipoPessoa::Proprietario, "-30.00", "30.00", 1},
                                           CasoSinal{TTipoPessoa::Proprietario, "0", "0", -1},
                                           CasoSinal{TTipoPessoa::Inquilino, "1500.00", "1500.00", 1},
                                           CasoSinal{TTipoPessoa::Inquilino, "-30.00", "30.00", -1},
                                           CasoSinal{TTipoPessoa::Inquilino, "0", "0", 1}),
                         kiv::teste::NomeDoCaso());

// ---- late charges ------------------------------------------------------------------
struct CasoEncargo {
    const char* nominal;
    const char* percMulta;
    const char* taxaJuros;
    int dias;
    const char* multa;
    const char* juros;
};
void PrintTo(const CasoEncargo& c, std::ostream* os) {
    *os << c.nominal << " multa " << c.percMulta << " juros " << c.taxaJuros << " em " << c.dias << " dias";
}

class EncargosDeAtraso : public ::testing::TestWithParam<CasoEncargo> {};

// The fine is a flat percentage and takes no day count, while the interest grows with the days
// late, at a monthly rate spread over 30 days.
TEST_P(EncargosDeAtraso, MultaEJurosProRataDie) {
    const auto& c = GetParam();
    EXPECT_EQ(MultaAtraso(M(c.nominal), P(c.percMulta)), M(c.multa));
    EXPECT_EQ(JurosMora(M(c.nominal), P(c.taxaJuros), c.dias), M(c.juros));
}

// Interest on 1234.56 at 1% for 7 days is 12.3456 × 7 / 30 = 2.8806, so 2.88. Zero or negative
// days yield no interest, but the fine stays at 30.00 because MultaAtraso knows nothing of days.
INSTANTIATE_TEST_SUITE_P(
    Casos, EncargosDeAtraso,
    ::testing::Values(CasoEncargo{"1500.00", "10", "1", 10, "150.00", "5.00"}, CasoEncargo{"1500.00", "10", "1", 15, "150.00", "7.50"},
                      CasoEncargo{"1234.56", "2", "1", 7, "24.69", "2.88"}, CasoEncargo{"1000.00", "10", "1", 10, "100.00", "3.33"},
                      CasoEncargo{"500.00", "10", "1", 21, "50.00", "3.50"}, CasoEncargo{"1500.00", "0", "0", 30, "0.00", "0.00"},
                      CasoEncargo{"1500.00", "2", "1", 0, "30.00", "0.00"}, CasoEncargo{"1500.00", "2", "1", -3, "30.00", "0.00"}),
    kiv::teste::NomeDoCaso());

// ---- termination fine ---------------------------------------------------------------
TEST(MultaRescisao, InteiraOuProporcionalAoTempoRestante) {
    // Both ends belong to the contract, which makes the 365 days used as divisor below.
    const QDate ini = D(1, 1, 2026), fim = D(31, 12, 2026);
    EXPECT_EQ(MultaRescisao(M("4500.00"), ini, fim, D(20, 3, 2026), false), M("4500.00"));
    // 286 of the 365 days still to run: 4500 × 286 / 365 = 3526.0274
    EXPECT_EQ(MultaRescisao(M("4500.00"), ini, fim, D(20, 3, 2026), true), M("3526.03"));
    EXPECT_EQ(MultaRescisao(M("4500.00"), ini, fim, D(30, 12, 2026), true), M("12.33"));  // 1 day: 12.3288
    // The leaving day itself does not count as remaining, so leaving on the last day costs
    // nothing.
    EXPECT_EQ(MultaRescisao(M("4500.00"), ini, fim, D(31, 12, 2026), true), M("0"));
    // Leaving before the start is capped at the full fine; the uncapped 376 days would give
    // 4635.62.
    EXPECT_EQ(MultaRescisao(M("4500.00"), ini, fim, D(20, 12, 2025), true), M("4500.00"));
    EsperarRecusa([&] { MultaRescisao(M("4500.00"), fim, ini, D(20, 3, 2026), true); }, "Período do contrato inválido");
    EsperarRecusa([&] { MultaRescisao(M("-1"), ini, fim, D(20, 3, 2026), false); }, "não pode ser negativa");
}

// ---- programmed periods ----------------------------------------------------------------
TEST(Periodicidade, MesesDoCodigoECobertura) {
    // The argument is a stored code, not a number of months: 0 is monthly, 4 half-yearly and 5
    // yearly.
    EXPECT_EQ(MesesDaPeriodicidade(0), 1);
    EXPECT_EQ(MesesDaPeriodicidade(4), 6);
    EXPECT_EQ(MesesDaPeriodicidade(5), 12);
    EsperarRecusa([] { MesesDaPeriodicidade(6); }, "Periodicidade inválida: 6");
    const QDate ini = D(15, 1, 2026), fim = D(10, 12, 2026);
    // The contract starts on the 15th, yet 1 January is covered: only year and month are compared,
    // not the day.
    EXPECT_TRUE(PeriodicidadeCobre(ini, fim, 2, D(1, 1, 2026)));  // quarterly: Jan, Apr, Jul, Oct
    EXPECT_TRUE(PeriodicidadeCobre(ini, fim, 2, D(1, 4, 2026)));
    // March is two months after the start month, and 2 is not a multiple of 3.
    EXPECT_FALSE(PeriodicidadeCobre(ini, fim, 2, D(1, 3, 2026)));
    EXPECT_TRUE(PeriodicidadeCobre(ini, fim, 0, D(1, 12, 2026)));  // the end month counts
    EXPECT_FALSE(PeriodicidadeCobre(ini, fim, 0, D(1, 1, 2027)));
    EXPECT_FALSE(PeriodicidadeCobre(ini, fim, 0, D(1, 12, 2025)));
    EXPECT_TRUE(PeriodicidadeCobre(D(1, 11, 2025), D(1, 11, 2027), 5, D(1, 11, 2026)));  // yearly across years
    // Eleven months after the start, one short of the yearly step, although the month lies inside
    // the contract.
    EXPECT_FALSE(PeriodicidadeCobre(D(1, 11, 2025), D(1, 11, 2027), 5, D(1, 10, 2026)));
}

/*
 * Pins down exact decimal arithmetic: rounding, parsing, formatting, products, quotients and
 * percentages. Money keeps an integer count of ten-thousandths and Decimal6 one of millionths,
 * while Decimal carries its scale as a value. Tables drive the rounding and parsing cases, and the
 * other tests state their values directly. Most amounts, expected ones included, are built through
 * the parser, so a parsing error can surface in unrelated tests.
 */
#include "Arredondamento.h"
#include "Money.h"
#include "CasosNomeados.h"

#include <gtest/gtest.h>

using kiv::Decimal;
using kiv::Decimal6;
using kiv::Money;

namespace {

// Throws on a mistyped literal, so the test fails with the text in question instead of
// dereferencing an empty optional. Literals with more than four decimals would be rounded here
// before the test sees them.
Money M(const char* s) {
    auto m = Money::parse(QString::fromUtf8(s));
    if (!m) throw std::runtime_error(std::string("valor de teste inválido: ") + s);
    return *m;
}

struct CasoArredondamento {
    const char* valor;
    int casas;
    const char* arredondado;
    const char* truncado;
};
void PrintTo(const CasoArredondamento& c, std::ostream* os) { *os << c.valor << " em " << c.casas << " casas"; }

class Arredondamento : public ::testing::TestWithParam<CasoArredondamento> {};

// Rounding sends a half away from zero and truncation cuts toward zero, so the results for
// negative amounts mirror the positive ones: -2.345 gives -2.35 and -2.34.
TEST_P(Arredondamento, RoundValorMeioParaLongeETruncateValorParaZero) {
    const auto& c = GetParam();
    EXPECT_EQ(Nutil::RoundValor(M(c.valor), c.casas), M(c.arredondado)) << c.valor << " em " << c.casas << " casas";
    EXPECT_EQ(Nutil::TruncateValor(M(c.valor), c.casas), M(c.truncado)) << c.valor << " em " << c.casas << " casas";
}

// The pair 2.345 and 2.3449 sits on either side of the half. Truncating -0.005 gives plain zero,
// since an integer count has no negative zero, and 1.9999 carries into the integer part when
// rounded.
INSTANTIATE_TEST_SUITE_P(
    Casos, Arredondamento,
    ::testing::Values(CasoArredondamento{"2.345", 2, "2.35", "2.34"}, CasoArredondamento{"-2.345", 2, "-2.35", "-2.34"},
                      CasoArredondamento{"2.3449", 2, "2.34", "2.34"}, CasoArredondamento{"-2.3449", 2, "-2.34", "-2.34"},
                      CasoArredondamento{"0.005", 2, "0.01", "0.00"}, CasoArredondamento{"-0.005", 2, "-0.01", "0.00"},
                      CasoArredondamento{"0.0049", 2, "0.00", "0.00"}, CasoArredondamento{"1.9999", 2, "2.00", "1.99"},
                      CasoArredondamento{"1234.5", 0, "1235", "1234"}, CasoArredondamento{"-1234.5", 0, "-1235", "-1234"},
                      CasoArredondamento{"8.3335", 3, "8.334", "8.333"}, CasoArredondamento{"10", 2, "10", "10"},
                      CasoArredondamento{"0.125", 3, "0.125", "0.125"}),
    kiv::teste::NomeDoCaso());

TEST(Decimal6Arredondamento, TaxaComSeisCasas) {
    auto t = *Decimal6::parse(u"8.1234565");
    EXPECT_EQ(t.raw(), 8123457);  // parse rounds the seventh decimal half away from zero
    // The value is already 8.123457 here. Rounding to four places changes the digits but not the
    // scale, so six places are still printed, padded with zeros.
    EXPECT_EQ(Nutil::RoundValor(t, 4).toString(6), QStringLiteral("8.123500"));
    EXPECT_EQ(Nutil::TruncateValor(t, 4).toString(6), QStringLiteral("8.123400"));
}

// raw is the amount times 10000, so 1234.56 is 12345600. It is not looked at when valido is false.
struct CasoLeitura {
    const char* texto;
    bool valido;
    int64_t raw;
};
void PrintTo(const CasoLeitura& c, std::ostream* os) { *os << c.texto << (c.valido ? " lido" : " recusado"); }

class LeituraMoney : public ::testing::TestWithParam<CasoLeitura> {};

TEST_P(LeituraMoney, AceitaFormasUsuaisERecusaOResto) {
    const auto& c = GetParam();
    auto m = Money::parse(QString::fromUtf8(c.texto));
    // An ASSERT, because reading through an empty optional on the next lines would be undefined.
    ASSERT_EQ(m.has_value(), c.valido) << c.texto;
    if (c.valido) {
        EXPECT_EQ(m->raw(), c.raw) << c.texto;
    }
}

// When both separators appear, the last one is the decimal mark, so "1.234,56" and "1,234.56" read
// the same. Thousands groups must have three digits, which rules out "12.34.567,00". A fifth
// decimal is rounded: 0.00005 becomes one unit and 0.000049 becomes zero. The largest amount is
// INT64_MAX units, and one unit more is refused instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Casos, LeituraMoney,
                         ::testing::Values(CasoLeitura{"1234.56", true, 12345600}, CasoLeitura{"1234,56", true, 12345600},
                                           CasoLeitura{"1.234,56", true, 12345600}, CasoLeitura{"1,234.56", true, 12345600},
                                           CasoLeitura{"1.234.567,89", true, 12345678900}, CasoLeitura{"-0,50", true, -5000},
                                           CasoLeitura{"  +7 ", true, 70000}, CasoLeitura{",5", true, 5000},
                                           CasoLeitura{"0.00005", true, 1}, CasoLeitura{"-0.00005", true, -1},
                                           CasoLeitura{"0.000049", true, 0}, CasoLeitura{"922337203685477.5807", true, INT64_MAX},
                                           CasoLeitura{"922337203685477.5808", false, 0}, CasoLeitura{"99999999999999999999", false, 0},
                                           CasoLeitura{"", false, 0}, CasoLeitura{"-", false, 0}, CasoLeitura{"12a", false, 0},
                                           CasoLeitura{"1.2.3", false, 0}, CasoLeitura{"1,2,3", false, 0},
                                           CasoLeitura{"1.23,4.5", false, 0}, CasoLeitura{"1e5", false, 0},
                                           CasoLeitura{"12.34.567,00", false, 0}, CasoLeitura{"١٢", false, 0}),
                         kiv::teste::NomeDoCaso());

TEST(MoneyFormato, PontoOuFormaBrasileiraSemPontoFlutuante) {
    EXPECT_EQ(M("1234567.891").toString(2), QStringLiteral("1234567.89"));
    EXPECT_EQ(M("1234567.895").toString(2), QStringLiteral("1234567.90"));
    EXPECT_EQ(M("-1234567.895").toStringBR(2), QStringLiteral("-1.234.567,90"));
    EXPECT_EQ(M("0.5").toStringBR(2), QStringLiteral("0,50"));
    EXPECT_EQ(M("999").toStringBR(0), QStringLiteral("999"));
    // INT64_MIN has no positive counterpart in 64 bits, so formatting can't simply negate the
    // value before writing its digits.
    EXPECT_EQ(Money::fromRaw(INT64_MIN).toString(4), QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(Money::fromCents(12345).toString(), QStringLiteral("123.45"));
    // Cents hold two of the four places, so the conversion rounds: 123.455 becomes 12346, and the
    // negative amount mirrors it.
    EXPECT_EQ(M("123.455").toCents(), 12346);
    EXPECT_EQ(M("-123.455").toCents(), -12346);
}

TEST(MoneyAritmetica, ProdutoEQuocienteArredondamNaEscalaDaMoeda) {
    // 1000 x 8,123456 % = 81,23456 -> 81,2346 in currency scale
    const Money base = M("1000");
    const Decimal6 taxa = *Decimal6::parse(u"8.123456");
    // The product 8123.456 fits in four places, so nothing is lost before the division and both
    // sides must agree.
    EXPECT_EQ(base.mul(taxa).div(100), M("8123.456").div(100));
    EXPECT_EQ(base.mul(taxa).div(100).toString(4), QStringLiteral("81.2346"));
    // 100 / 3 = 33,3333 ; -100 / 3 = -33,3333 ; 2 / 3 = 0,6667
    EXPECT_EQ(M("100").div(3).toString(4), QStringLiteral("33.3333"));
    EXPECT_EQ(M("-100").div(3).toString(4), QStringLiteral("-33.3333"));
    EXPECT_EQ(M("2").div(3).toString(4), QStringLiteral("0.6667"));
    // 80 x 100 / 800 = 10, the percentage that 80 is of 800.
    EXPECT_EQ(M("80").mul(Money::fromInt(100)).div(M("800")), M("10"));
    EXPECT_THROW(M("1").div(M("0")), std::domain_error);
    // Overflow must raise an error and not wrap to a negative amount. The next case multiplies
    // about half the maximum by 3, which lands near one and a half times the limit.
    EXPECT_THROW(Money::fromRaw(INT64_MAX) + Money::fromRaw(1), std::overflow_error);
    EXPECT_THROW(Money::fromRaw(INT64_MAX / 2) * 3, std::overflow_error);
    // Binary floating point gives 0.30000000000000004 for this sum, so equality holds only with
    // exact decimals.
    EXPECT_EQ(M("0.1") + M("0.2"), M("0.3"));
}

TEST(MoneyAritmetica, PercentualEProporcaoNumPassoSo) {
    const Decimal6 taxa = *Decimal6::parse(u"8.123456");
    // 1000 x 8,123456 / 100 = 81,23456 -> 81,2346 (one rounding, not two)
    EXPECT_EQ(M("1000").percentual(taxa).toString(4), QStringLiteral("81.2346"));
    EXPECT_EQ(M("0.05").percentual(Decimal6::fromInt(50)).toString(4), QStringLiteral("0.0250"));
    EXPECT_EQ(M("-200").percentual(Decimal6::fromInt(10)), M("-20"));
    EXPECT_EQ(M("123.45").percentual(Decimal6()), Money());
    // 33,33 of 1000 is 3,333 %; 1 of 3 is 33,333333 % at six places
    EXPECT_EQ(M("33.33").comoPercentualDe<Decimal6::escala>(M("1000")), *Decimal6::parse(u"3.333"));
    EXPECT_EQ(M("1").comoPercentualDe<Decimal6::escala>(M("3")).toString(6), QStringLiteral("33.333333"));
    EXPECT_THROW(M("1").comoPercentualDe<Decimal6::escala>(Money()), std::domain_error);
    // 100 x 1 / 3 = 33,3333 ; 1000 x 200 days / 365 = 547,9452
    EXPECT_EQ(M("100").proporcional(M("1"), M("3")).toString(4), QStringLiteral("33.3333"));
    EXPECT_EQ(M("1000").proporcional(200, 365).toString(4), QStringLiteral("547.9452"));
    EXPECT_THROW(M("1").proporcional(1, 0), std::domain_error);
    // 200 % of the maximum is twice what fits, so the final result is range-checked too.
    EXPECT_THROW(Money::fromRaw(INT64_MAX).percentual(Decimal6::fromInt(200)), std::overflow_error);
}

// Equality compares the numeric value, not the stored pair: 150 at two places and 15 at one place
// are both 1.5. Parsing takes the scale from the decimals written, six in "-0.000001".
TEST(DecimalExato, ComparaEmEscalasDiferentes) {
    EXPECT_EQ(Decimal(150, 2), Decimal(15, 1));
    EXPECT_LT(Decimal(-1, 6), Decimal(0, 0));
    EXPECT_EQ(Decimal::parse(u"-0.000001")->escala(), 6);
    // aEscala returns the raw integer at the new scale: 0.123456 becomes 12 hundredths, and 0.125
    // rounds away from zero to 13.
    EXPECT_EQ(Decimal(123456, 6).aEscala(2), 12);
    EXPECT_EQ(Decimal(125, 3).aEscala(2), 13);
    EXPECT_EQ(Decimal(-125, 3).aEscala(2), -13);
    EXPECT_EQ(Decimal(7, 0).toString(), QStringLiteral("7"));
}

}  // namespace

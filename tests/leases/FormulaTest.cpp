// The formula language of calculated events: exact values, refusals naming the position,
// and the check the calculated-event tab relies on.
#include "Formula.h"
#include "nDMRegraBaseCalculo_U.h"

#include <gtest/gtest.h>

using kiv::Money;
using kiv::formula::ErroFormula;
using kiv::formula::Formula;
using kiv::formula::Valor;

namespace {
// The result of parse is dereferenced unchecked, so the text passed in must be a valid number.
Valor v(const char* t) { return *Valor::parse(QString::fromLatin1(t)); }
// Keys are upper case, and VLRCAUCAO is left out on purpose: the refusal test below needs a name
// that parses but has no amount.
const std::map<QString, Valor> kContrato = {
    {"VLRALUGUEL", v("1000")}, {"VLRBONIFICACAO", v("100")}, {"PERTAXADMIN", v("10")}, {"VLRLIQUIDO", v("900")}};
}  // namespace

TEST(FormulaTest, EvaluatesExactlyWithTheContractsAmounts) {
    struct Caso {
        const char* formula;
        const char* esperado;
    };
    // Since the comma is a decimal separator, arguments are split by semicolons. Comparisons yield
    // 1 or 0, so with a rent of 1000 the last case is 1 + 0 = 1. ARRED of -2,345 gives -2.35
    // because halves move away from zero on the negative side too.
    const Caso casos[] = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"-2+5", "3"},
        {"10/4", "2.5"},
        {"1/3", "0.333333"},  // six decimals, half away from zero
        {"2/3", "0.666667"},
        {"0,1+0.2", "0.3"},  // both decimal separators, no binary drift
        {"VLRALUGUEL*PERTAXADMIN/100", "100"},
        {"vlraluguel - vlrbonificacao", "900"},  // names ignore case
        {"ARRED(VLRLIQUIDO*0,0333;2)", "29.97"},
        {"ARRED(2,345;2)", "2.35"},
        {"ARRED(-2,345;2)", "-2.35"},
        {"TRUNC(2,349;2)", "2.34"},
        {"MIN(VLRALUGUEL;500;VLRLIQUIDO)", "500"},
        {"MAX(1;7;3)", "7"},
        {"ABS(VLRBONIFICACAO-VLRALUGUEL)", "900"},
        {"SE(VLRBONIFICACAO>0;VLRLIQUIDO;VLRALUGUEL)", "900"},
        {"SE(VLRBONIFICACAO=0;1/0;2)", "2"},  // only the branch taken is evaluated
        {"(VLRALUGUEL>=1000)+(VLRALUGUEL<>1000)", "1"},
    };
    // No set of names is passed to Analisar here, so names are only resolved when Avaliar looks
    // them up in the map.
    for (const auto& c : casos) EXPECT_EQ(Formula::Analisar(QString::fromUtf8(c.formula)).Avaliar(kContrato), v(c.esperado)) << c.formula;
}

TEST(FormulaTest, RefusalsNameThePosition) {
    struct Caso {
        const char* formula;
        int posicao;
        const char* trecho;
    };
    // Positions count from 1, and a missing piece is reported one past the end: "1+" has two
    // characters and is refused at 3. In "VLRALUGUEL*TAXA" the first name takes 1 to 10 and the
    // operator 11, so TAXA starts at 12.
    const Caso casos[] = {
        {"", 1, "vazia"},
        {"   ", 1, "vazia"},
        {"1+", 3, "posição 3"},
        {"(1+2", 5, "Falta \")\""},
        {"1+2)", 4, "Texto inesperado"},
        {"2*#3", 3, "Caractere inesperado \"#\""},
        {"RAIZ(4)", 1, "Função desconhecida \"RAIZ\""},
        {"ARRED(1)", 1, "espera 2 argumento(s)"},
        {"1+ARRED", 3, "precisa de argumentos"},
        {"10,", 1, "Número incompleto"},
        {"1,1234567", 1, "mais de 6 casas"},
        {"VLRALUGUEL*TAXA", 12, "Nome desconhecido \"TAXA\""},
    };
    // With this set an unknown name is already refused while parsing; without it the refusal would
    // wait for the evaluation.
    const std::set<QString> nomes = {"VLRALUGUEL"};
    for (const auto& c : casos) {
        try {
            Formula::Analisar(QString::fromUtf8(c.formula), nomes);
            // Without this line a formula that is wrongly accepted would pass unnoticed.
            ADD_FAILURE() << "aceitou " << c.formula;
        } catch (const ErroFormula& e) {
            EXPECT_EQ(e.posicao(), c.posicao) << c.formula;
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << c.formula << ": " << e.mensagem().toStdString();
        }
    }
}

TEST(FormulaTest, EvaluationRefusesWhatCannotBeComputed) {
    struct Caso {
        const char* formula;
        const char* trecho;
    };
    // In the first case the bonus of 100 makes the divisor 0, and the position given is that of
    // the operator, 11.
    const Caso casos[] = {
        {"VLRALUGUEL/(VLRBONIFICACAO-100)", "Divisão por zero na posição 11"},
        {"VLRCAUCAO+1", "\"VLRCAUCAO\" (posição 1 da fórmula) não foi informado"},
        {"ARRED(1;7)", "inteiro de 0 a 6"},
        {"ARRED(1;1,5)", "inteiro de 0 a 6"},
        {"999999999999*999999999999", "grande demais"},
    };
    for (const auto& c : casos) {
        try {
            // Parsing and evaluation share the try block, so the expected fragment is what tells a
            // computing refusal from a syntax one.
            Formula::Analisar(QString::fromUtf8(c.formula)).Avaliar(kContrato);
            ADD_FAILURE() << "calculou " << c.formula;
        } catch (const ErroFormula& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << c.formula << ": " << e.mensagem().toStdString();
        }
    }
}

TEST(FormulaTest, TheRentalEngineChecksAgainstItsRegisteredNamesAndRoundsToCents) {
    TnDMRegraBaseCalculo motor;
    EXPECT_FALSE(motor.ValidarFormulaKIV("1+1"));  // nothing registered yet
    motor.RegistrarKIV();
    EXPECT_TRUE(motor.ValidarFormulaKIV("VLRALUGUEL*PERTAXADMIN/100"));
    EXPECT_TRUE(motor.UltimoErro().isEmpty());
    EXPECT_FALSE(motor.ValidarFormulaKIV("VLRALUGUEL*IPTU"));
    EXPECT_TRUE(motor.UltimoErro().contains("IPTU")) << motor.UltimoErro().toStdString();
    // Registered in lower case and used in upper case below: registered names ignore case as well.
    motor.Registrar("iptu");
    EXPECT_TRUE(motor.ValidarFormulaKIV("VLRALUGUEL+IPTU"));
    // 1000/3 is 333.333333 and becomes 333.33; 2000/3 is 666.666667 and becomes 666.67, which
    // shows rounding and not truncation.
    const Money m = motor.AvaliarKIV("VLRALUGUEL/3", {{"VLRALUGUEL", Money::fromInt(1000)}});
    EXPECT_EQ(m, *Money::parse(u"333.33"));
    EXPECT_EQ(motor.AvaliarKIV("VLRALUGUEL*2/3", {{"VLRALUGUEL", Money::fromInt(1000)}}), *Money::parse(u"666.67"));
}

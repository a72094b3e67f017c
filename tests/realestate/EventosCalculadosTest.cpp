// Calculated events of the contract on the monthly and the termination receipt.
#include "AvaliadorTeste.h"
#include "FixturesRecibo.h"

using teste::TAvaliadorTeste;

namespace {

constexpr int EvInq = 40, EvAmbos = 41, EvProp = 42, EvDesconto = 43, EvSemIncidencia = 44;

// Registers the incidences of all five test codes and adds one calculated event with the given
// formula. Each pair is the tenant's sign, then the owner's: 1 adds, -1 deducts and 0 leaves that
// side out. Code 99 is deliberately absent from the list, and the refusal test relies on that.
TDadosRecibo ComEvento(int evento, const char* formula, TDadosRecibo d = DadosPadrao()) {
    d.incidencias[EvInq] = {1, 0};
    d.incidencias[EvAmbos] = {1, 1};
    d.incidencias[EvProp] = {0, -1};
    d.incidencias[EvDesconto] = {-1, 0};
    d.incidencias[EvSemIncidencia] = {0, 0};
    // Read by the formulas through VLRCAUCAO.
    d.termos->caucao = M("3000.00");
    // The leading 1 is the number quoted in the refusal messages, and the last text is the one
    // expected as the observation of the event lines.
    d.eventosCalculados.push_back({1, evento, QString::fromUtf8(formula), QStringLiteral("Calculado")});
    return d;
}

struct CasoCalculado {
    // Becomes part of the GoogleTest name, so it must be unique and hold only ASCII letters and
    // digits.
    const char* nome;
    int evento;
    const char* formula;
    const char* inquilino;     // signed amount of the event on the tenant side
    const char* proprietario;  // signed amount of the event on the owner side
    const char* vlrAluguel;    // VLRALUGUEL of the receipt
    const char* vlrRepasse;    // VLREPASSE of the receipt
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const CasoCalculado& c, std::ostream* os) { *os << c.nome << " (" << c.formula << ")"; }

class EventoCalculadoNoMes : public ::testing::TestWithParam<CasoCalculado> {};

TEST_P(EventoCalculadoNoMes, ValorSinalELadosPelasIncidencias) {
    const auto& c = GetParam();
    TAvaliadorTeste av;
    const TBuildRecibo build({}, &av);
    const TRecibo r = build.Gerar(ComEvento(c.evento, c.formula));
    // The formula is evaluated once per receipt, even when its result goes to both the tenant and
    // the owner.
    EXPECT_EQ(av.chamadas, 1);
    EXPECT_EQ(SomaEventos(r, Inquilino, TTipoPessoa::Inquilino, c.evento), M(c.inquilino));
    EXPECT_EQ(SomaEventos(r, DonoA, TTipoPessoa::Proprietario, c.evento), M(c.proprietario));
    EXPECT_EQ(r.getValorAluguel(), M(c.vlrAluguel));
    EXPECT_EQ(r.getValorRepasse(), M(c.vlrRepasse));
    // the rent, bonus and fee of the month are untouched
    EXPECT_EQ(SomaEventos(r, Inquilino, TTipoPessoa::Inquilino, ev::Aluguel), M("1500.00"));
    // The fee remains 10 % of the net rent, 1400.00, even when the event raises the amounts of the
    // receipt.
    EXPECT_EQ(SomaEventos(r, DonoA, TTipoPessoa::Proprietario, ev::TaxaAdmin), M("-140.00"));
    // a result of zero writes no event line
    int linhas = 0;
    for (const auto& e : r.Eventos())
        if (e.CodigoEvento() == c.evento) {
            ++linhas;
            EXPECT_EQ(e.Observacao(), QStringLiteral("Calculado"));
        }
    // One line is expected for each side with a non-zero amount: two for EvAmbos, one for a
    // one-sided event and none when the formula gives zero.
    EXPECT_EQ(linhas, (M(c.inquilino).isZero() ? 0 : 1) + (M(c.proprietario).isZero() ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EventoCalculadoNoMes,
    ::testing::Values(CasoCalculado{"DoisPorCentoDoAluguel", EvInq, "VLRALUGUEL*2/100", "30.00", "0", "1530.00", "1360.00"},
                      CasoCalculado{"InquilinoEProprietario", EvAmbos, "VLRLIQUIDO*0,01", "14.00", "14.00", "1514.00", "1374.00"},
                      CasoCalculado{"SoProprietarioDeduz", EvProp, "VLRTAXADMIN/3", "0", "-46.67", "1500.00", "1313.33"},
                      CasoCalculado{"InquilinoDeduzComPercentual", EvDesconto, "VLRALUGUEL*PERTAXADMIN/100-VLRBONIFICACAO", "-50.00", "0",
                                    "1450.00", "1360.00"},
                      CasoCalculado{"CaucaoEmParcelas", EvInq, "VLRCAUCAO/36", "83.33", "0", "1583.33", "1360.00"},
                      CasoCalculado{"ParentesesEPercentualDeMulta", EvInq, "(VLRMULTACONTRATUAL-VLRALUGUEL)*PERCMULTA/100", "300.00", "0",
                                    "1800.00", "1360.00"},
                      CasoCalculado{"MeioCentavoArredondaParaCima", EvInq, "VLRALUGUEL/300000", "0.01", "0", "1500.01", "1360.00"},
                      CasoCalculado{"ZeroNaoGeraEvento", EvInq, "VLRBONIFICACAO-100", "0", "0", "1500.00", "1360.00"}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(EventoCalculado, RateadoEntreProprietariosSessentaQuarenta) {
    TAvaliadorTeste av;
    // The dot works as a decimal separator too. The amount divides exactly at 60/40, into 9.09 and
    // 6.06, so no cent is left to place.
    TDadosRecibo d = ComEvento(EvAmbos, "VLRALUGUEL*0.0101");  // 15.15
    d.proprietarios = {{DonoA, P("60")}, {DonoB, P("40")}};
    const TRecibo r = TBuildRecibo({}, &av).Gerar(d);
    EXPECT_EQ(SomaEventos(r, Inquilino, TTipoPessoa::Inquilino, EvAmbos), M("15.15"));
    EXPECT_EQ(SomaEventos(r, DonoA, TTipoPessoa::Proprietario, EvAmbos), M("9.09"));
    EXPECT_EQ(SomaEventos(r, DonoB, TTipoPessoa::Proprietario, EvAmbos), M("6.06"));
    const TTitulo* tInq = TituloDe(r, Inquilino, TTipoPessoa::Inquilino);
    ASSERT_NE(tInq, nullptr);
    // The event is included in the tenant's rent title, 1500.00 + 15.15.
    EXPECT_EQ(tInq->valor, M("1515.15"));
}

// The amounts a formula sees are those of the receipt: a partial month gives the proportional
// rent, bonus and fee; the fine, deposit and rates are the amendment's.
TEST(EventoCalculado, ValoresDoMesProporcionalEDaRescisao) {
    struct Caso {
        const char* nome;
        bool rescisao;
        const char* aluguel;
        const char* bonus;
        const char* liquido;
        const char* taxa;
        const char* evento;
    };
    // First month: 1500 × 12 / 28 = 642.86 and 100 × 12 / 28 = 42.86, leaving 600.00 net and a fee
    // of 60.00. Termination: 1500 × 20 / 31 = 967.74 with no bonus, so the net equals the rent and
    // the fee is 96.77. The event is 2 % of the proportional rent, 12.86 and 19.35.
    const std::vector<Caso> casos = {
        {"primeiro mês de 17/02/2026 (12 de 28 dias)", false, "642.86", "42.86", "600.00", "60.00", "12.86"},
        {"rescisão em 20/03/2026 (20 de 31 dias)", true, "967.74", "0", "967.74", "96.77", "19.35"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new evaluator for each case, so the values checked below cannot be left over from the
        // previous one.
        TAvaliadorTeste av;
        const TBuildRecibo build({}, &av);
        TRecibo r;
        if (c.rescisao) {
            const TDadosRecibo d = ComEvento(EvInq, "VLRALUGUEL*2/100");
            r = build.Gerar(d, TParamentroRecisao(d.referencia, D(20, 3, 2026), false, false));
        } else {
            TDadosRecibo base = DadosPadrao(D(1, 2, 2026));
            // Both the 17th and the 28th count, which gives the 12 days.
            base.termos->vigIni = D(17, 2, 2026);
            r = build.Gerar(ComEvento(EvInq, "VLRALUGUEL*2/100", base));
        }
        // The evaluator keeps the inputs of its last call, so they can be checked only after the
        // receipt has been built.
        const auto& v = av.ultimos.valores;
        EXPECT_EQ(v.at(QStringLiteral("VLRALUGUEL")), M(c.aluguel));
        EXPECT_EQ(v.at(QStringLiteral("VLRBONIFICACAO")), M(c.bonus));
        EXPECT_EQ(v.at(QStringLiteral("VLRLIQUIDO")), M(c.liquido));
        EXPECT_EQ(v.at(QStringLiteral("VLRTAXADMIN")), M(c.taxa));
        // The fine and the deposit reach the formula whole, without the 12/28 or 20/31 proportion.
        EXPECT_EQ(v.at(QStringLiteral("VLRMULTACONTRATUAL")), M("4500.00"));
        EXPECT_EQ(v.at(QStringLiteral("VLRCAUCAO")), M("3000.00"));
        EXPECT_EQ(av.ultimos.taxas.at(QStringLiteral("PERTAXADMIN")), P("10"));
        EXPECT_EQ(av.ultimos.taxas.at(QStringLiteral("PERCMULTA")), P("10"));
        EXPECT_EQ(SomaEventos(r, Inquilino, TTipoPessoa::Inquilino, EvInq), M(c.evento));
    }
}

TEST(EventoCalculado, PercentualDeMultaVazioChegaComOPadraoDaEmpresa) {
    TAvaliadorTeste av;
    TDadosRecibo d = ComEvento(EvInq, "VLRALUGUEL*PERCMULTA/100");
    // With the amendment's own 10 % the event would be 150.00; once it is emptied, the formula
    // receives 2 and gives 1500 × 2 / 100 = 30.00.
    d.termos->percMulta.reset();
    const TRecibo r = TBuildRecibo({}, &av).Gerar(d);
    EXPECT_EQ(SomaEventos(r, Inquilino, TTipoPessoa::Inquilino, EvInq), M("30.00"));  // 2 % of the company
}

// Stands in for a formula engine that fails by raising an exception instead of returning a result.
class AvaliadorQueLanca : public IAvaliadorFormulaEvento {
public:
    TResultadoFormula Avaliar(const QString&, const TValoresFormula&) const override {
        throw kiv::Erro(QStringLiteral("Motor de fórmulas indisponível."));
    }
};

TEST(EventoCalculado, RecusasNuncaDaoValorSilencioso) {
    struct Caso {
        int evento;
        const char* formula;
        const char* mensagem;
    };
    // The first case checks the whole prefix with event, contract and formula, while the others
    // check only the part that tells them apart. Positions count from 1: TAXA starts at 12, after
    // the ten letters of VLRALUGUEL and the asterisk. A negative result, 100 - 1500 = -1400.00, is
    // refused, so a deduction has to come from an incidence of -1.
    const std::vector<Caso> casos = {
        {EvInq, "VLRALUGUEL*TAXA",
         "Evento calculado 1 do contrato 100 (evento 40, fórmula \"VLRALUGUEL*TAXA\"): Nome desconhecido \"TAXA\" na posição 12 da "
         "fórmula."},
        {EvInq, "VLRALUGUEL/(VLRBONIFICACAO-100)", "Divisão por zero na fórmula."},
        {EvInq, "VLRALUGUEL*(2", "Falta \")\""},
        {EvInq, "VLRBONIFICACAO-VLRALUGUEL", "o valor calculado (R$ -1.400,00) é negativo."},
        {EvSemIncidencia, "10", "(evento 44, fórmula \"10\"): o evento não tem incidência p/ Inquilino nem p/ Proprietário."},
        {99, "10", "Evento 99 não cadastrado."},
    };
    TAvaliadorTeste av;
    // The same builder serves every case, so a refusal must not affect the next build.
    const TBuildRecibo build({}, &av);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formula);
        EsperarRecusa([&] { build.Gerar(ComEvento(c.evento, c.formula)); }, c.mensagem);
    }
    // No evaluator: the receipt is refused, never built without the event.
    EsperarRecusa([&] { TBuildRecibo().Gerar(ComEvento(EvInq, "10")); },
                  "O contrato 100 possui eventos calculados, mas não há avaliador de fórmulas; o recibo não foi gerado.");
    // An evaluator that raises is a refusal with its reason.
    const AvaliadorQueLanca lanca;
    // The engine's own message is kept, preceded by the event and formula that caused it.
    EsperarRecusa([&] { TBuildRecibo({}, &lanca).Gerar(ComEvento(EvInq, "10")); },
                  "(evento 40, fórmula \"10\"): Motor de fórmulas indisponível.");
    // A contract without calculated events needs no evaluator.
    EXPECT_EQ(TBuildRecibo().Gerar(DadosPadrao()).getValorAluguel(), M("1500.00"));
}

}  // namespace

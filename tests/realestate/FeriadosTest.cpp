// Brazil's national bank holidays in the business-day calendar, and their effect on the
// receipt dates and on the pricing of a payment.
#include "FixturesRecibo.h"
#include "ServicoCalcularRecibo.h"

namespace {

TEST(FeriadosNacionais, PascoaDeAnosConhecidos) {
    const std::vector<std::pair<int, QDate>> casos = {
        {2000, D(23, 4, 2000)}, {2019, D(21, 4, 2019)}, {2024, D(31, 3, 2024)}, {2025, D(20, 4, 2025)}, {2026, D(5, 4, 2026)},
        {2027, D(28, 3, 2027)}, {2028, D(16, 4, 2028)}, {2038, D(25, 4, 2038)}, {2285, D(22, 3, 2285)},  // the earliest possible date
    };
    for (const auto& [ano, pascoa] : casos) EXPECT_EQ(TCalendario::Pascoa(ano), pascoa) << ano;
}

TEST(FeriadosNacionais, DiasSemExpedienteBancarioDe2026E2023) {
    EXPECT_EQ(TCalendario::FeriadosNacionais(2026),
              (QList<QDate>{D(1, 1, 2026), D(16, 2, 2026), D(17, 2, 2026), D(3, 4, 2026), D(21, 4, 2026), D(1, 5, 2026), D(4, 6, 2026),
                            D(7, 9, 2026), D(12, 10, 2026), D(2, 11, 2026), D(15, 11, 2026), D(20, 11, 2026), D(25, 12, 2026)}));
    // Black Consciousness Day became a national holiday in 2024.
    EXPECT_FALSE(TCalendario::FeriadosNacionais(2023).contains(D(20, 11, 2023)));
    EXPECT_EQ(TCalendario::FeriadosNacionais(2023).size(), 12);
}

TEST(FeriadosNacionais, DiasUteisNoCalendarioNacional) {
    const TCalendario nac = TCalendario::Nacional();
    const TCalendario sem;
    struct Caso {
        QDate dia;
        bool utilNacional;
        bool utilSemFeriados;
    };
    const std::vector<Caso> casos = {
        {D(21, 4, 2026), false, true},                                   // Tiradentes, a Tuesday
        {D(17, 2, 2026), false, true},                                   // Carnival Tuesday
        {D(18, 2, 2026), true, true},                                    // Ash Wednesday
        {D(4, 6, 2026), false, true},                                    // Corpus Christi
        {D(20, 11, 2023), true, true},                                   // Monday, before the holiday existed
        {D(20, 11, 2024), false, true},                                  // Wednesday
        {D(22, 4, 2026), true, true},   {D(25, 4, 2026), false, false},  // Saturday
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dia.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
        EXPECT_EQ(nac.EhDiaUtil(c.dia), c.utilNacional);
        EXPECT_EQ(sem.EhDiaUtil(c.dia), c.utilSemFeriados);
    }
    TCalendario local = TCalendario::Nacional();
    local.AdicionarFeriado(D(26, 1, 2026));  // a city's own holiday (a Monday) on top of the national ones
    EXPECT_FALSE(local.EhDiaUtil(D(26, 1, 2026)));
    EXPECT_TRUE(nac.EhDiaUtil(D(26, 1, 2026)));
    EXPECT_TRUE(local.EhFeriado(D(26, 1, 2026)));
    EXPECT_TRUE(local.EhFeriado(D(21, 4, 2026)));
    EXPECT_EQ(nac.ProximoDiaUtil(D(21, 4, 2026)), D(22, 4, 2026));
    EXPECT_EQ(nac.ProximoDiaUtil(D(14, 2, 2026)), D(18, 2, 2026));  // Saturday before Carnival -> Ash Wednesday
}

TEST(FeriadosNacionais, DatasDoReciboEmDiasUteis) {
    struct Caso {
        QDate competencia;
        TMesCompetencia mes;
        int dia;
        QDate esperada;
    };
    const std::vector<Caso> casos = {
        {D(1, 3, 2026), TMesCompetencia::Seguinte, 5, D(8, 4, 2026)},  // Good Friday 03/04 is not counted
        {D(1, 2, 2026), TMesCompetencia::Atual, 25, D(27, 2, 2026)},   // 18 business days: the last one
        {D(1, 2, 2026), TMesCompetencia::Atual, 12, D(19, 2, 2026)},   // Carnival Monday and Tuesday skipped
        {D(1, 1, 2026), TMesCompetencia::Atual, 1, D(2, 1, 2026)},     // 01/01 is a holiday
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperada.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
        EXPECT_EQ(DataDaConfiguracao(c.competencia, c.mes, c.dia, TTipoDia::Util, TCalendario::Nacional()), c.esperada);
    }
}

// A due date on a national holiday runs to the next business day with the services' default
// calendar: paid the day after Tiradentes, no fine.
TEST(FeriadosNacionais, VencimentoNoFeriadoPagoNoDiaUtilSeguinteSemMulta) {
    TDadosRecibo d = DadosPadrao(D(1, 4, 2026));
    d.datas.diaVencBonif = 21;
    d.datas.diaVencimento = 21;
    d.datas.diaVencMulta = 22;
    TRecibo r = TBuildRecibo().Gerar(d);
    ASSERT_EQ(r.getDataVencimento(), D(21, 4, 2026));
    struct Caso {
        QDate pagamento;
        const char* total;
    };
    const std::vector<Caso> casos = {
        {D(22, 4, 2026), "1400.00"},  // bonus date moved to the next business day
        {D(23, 4, 2026), "1651.00"},  // fine 150.00 and interest 1.00 (2 days from the due date)
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.total);
        TServicoCalcularRecibo().CalcularRecibo(r, c.pagamento);
        EXPECT_EQ(r.Baixa().getTotalPago(), M(c.total));
    }
    // Without holidays the same payment on 22/04 is late.
    TServicoCalcularRecibo(TCalendario()).CalcularRecibo(r, D(22, 4, 2026));
    EXPECT_EQ(r.Baixa().getTotalPago(), M("1650.50"));
}

}  // namespace

// Business days and the receipt dates from a contract's configuration.
#include "AuxiliaresTeste.h"
#include "Calendario.h"
#include "CasosNomeados.h"

struct CasoData {
    const char* nome;
    // Reference month, given by its first day; mes then shifts the result to the month before, the
    // same month or the one after.
    QDate competencia;
    TMesCompetencia mes;
    int dia;
    TTipoDia tipo;
    QDate esperada;
};
void PrintTo(const CasoData& c, std::ostream* os) { *os << c.nome << " (" << c.esperada.toString(Qt::ISODate).toStdString() << ")"; }

class DataDaConfiguracaoTeste : public ::testing::TestWithParam<CasoData> {};

// Uses a calendar with no added holidays, so business-day cases depend on weekends alone.
TEST_P(DataDaConfiguracaoTeste, DiaEMesRelativoACompetencia) {
    const auto& c = GetParam();
    EXPECT_EQ(DataDaConfiguracao(c.competencia, c.mes, c.dia, c.tipo, TCalendario()), c.esperada);
}

// A day the month lacks falls back to its last one: 31 becomes 28 or 29 in February and 30 in
// April. Business days are counted from the 1st: April 2026 starts on a Wednesday, so the fifth is
// 1, 2, 3, 6, 7, the 7th. February 2026 has 20 of them, so asking for the 25th gives the same 27
// February as the 20th.
INSTANTIATE_TEST_SUITE_P(
    Casos, DataDaConfiguracaoTeste,
    ::testing::Values(
        CasoData{"corrido_mesmo_mes", D(1, 3, 2026), TMesCompetencia::Atual, 10, TTipoDia::Corrido, D(10, 3, 2026)},
        CasoData{"corrido_mes_seguinte", D(1, 3, 2026), TMesCompetencia::Seguinte, 15, TTipoDia::Corrido, D(15, 4, 2026)},
        CasoData{"corrido_mes_anterior_vira_ano", D(1, 1, 2026), TMesCompetencia::Anterior, 31, TTipoDia::Corrido, D(31, 12, 2025)},
        CasoData{"dia31_em_fevereiro", D(1, 2, 2026), TMesCompetencia::Atual, 31, TTipoDia::Corrido, D(28, 2, 2026)},
        CasoData{"dia31_em_fevereiro_bissexto", D(1, 2, 2028), TMesCompetencia::Atual, 31, TTipoDia::Corrido, D(29, 2, 2028)},
        CasoData{"dia31_em_abril", D(1, 3, 2026), TMesCompetencia::Seguinte, 31, TTipoDia::Corrido, D(30, 4, 2026)},
        CasoData{"quinto_dia_util_abril", D(1, 3, 2026), TMesCompetencia::Seguinte, 5, TTipoDia::Util, D(7, 4, 2026)},
        CasoData{"primeiro_dia_util_fevereiro_comeca_domingo", D(1, 2, 2026), TMesCompetencia::Atual, 1, TTipoDia::Util, D(2, 2, 2026)},
        CasoData{"alem_dos_dias_uteis_vai_ao_ultimo", D(1, 2, 2026), TMesCompetencia::Atual, 25, TTipoDia::Util, D(27, 2, 2026)},
        CasoData{"vigesimo_dia_util_fevereiro", D(1, 2, 2026), TMesCompetencia::Atual, 20, TTipoDia::Util, D(27, 2, 2026)}),
    kiv::teste::NomeDoCaso());

TEST(Calendario, FeriadoAdicionadoNaoContaComoDiaUtil) {
    TCalendario cal;
    // Baseline before the holiday is added: 3 April still counts as a business day here.
    EXPECT_EQ(DataDaConfiguracao(D(1, 3, 2026), TMesCompetencia::Seguinte, 5, TTipoDia::Util, cal), D(7, 4, 2026));
    cal.AdicionarFeriado(D(3, 4, 2026));  // Good Friday 2026
    // With 3 April skipped the count runs 1, 2, 6, 7, 8, so the fifth business day moves by one.
    EXPECT_EQ(DataDaConfiguracao(D(1, 3, 2026), TMesCompetencia::Seguinte, 5, TTipoDia::Util, cal), D(8, 4, 2026));
    EXPECT_FALSE(cal.EhDiaUtil(D(3, 4, 2026)));
    EXPECT_EQ(cal.ProximoDiaUtil(D(3, 4, 2026)), D(6, 4, 2026));  // Friday holiday -> Monday
    EXPECT_EQ(cal.ProximoDiaUtil(D(7, 3, 2026)), D(9, 3, 2026));  // Saturday -> Monday
    // A date that is already a business day is returned unchanged.
    EXPECT_EQ(cal.ProximoDiaUtil(D(10, 3, 2026)), D(10, 3, 2026));
}

TEST(Calendario, DatasDoReciboDaConfiguracao) {
    TConfiguracaoDatas cfg;
    // Governs the bonus, due and fine dates together; only the transfer date follows mesRepasse,
    // which is why it alone lands in April below.
    cfg.mesVencimento = TMesCompetencia::Atual;
    cfg.mesRepasse = TMesCompetencia::Seguinte;
    cfg.considera = TTipoDia::Corrido;
    cfg.diaVencBonif = 5;
    cfg.diaVencimento = 10;
    cfg.diaVencMulta = 11;
    cfg.diaRepasse = 15;
    const auto d = CalcularDatasRecibo(D(1, 3, 2026), cfg, TCalendario());
    EXPECT_EQ(d.vencBonif, D(5, 3, 2026));
    EXPECT_EQ(d.vencimento, D(10, 3, 2026));
    EXPECT_EQ(d.vencMulta, D(11, 3, 2026));
    EXPECT_EQ(d.repasse, D(15, 4, 2026));

    // Zero is refused, not moved to a valid day, unlike a 31 in a short month.
    cfg.diaVencimento = 0;
    EsperarRecusa([&] { CalcularDatasRecibo(D(1, 3, 2026), cfg, TCalendario()); },
                  "O dia de vencimento deve estar entre 1 e 31 (informado: 0).");
    // Restores the valid due day first, so that the next refusal can come only from the transfer
    // day.
    cfg.diaVencimento = 10;
    cfg.diaRepasse = 32;
    EsperarRecusa([&] { CalcularDatasRecibo(D(1, 3, 2026), cfg, TCalendario()); }, "O dia de repasse deve estar entre 1 e 31");
}

// These conversions read stored integers, so an unknown number must be refused instead of being
// cast to an enum value that does not exist.
TEST(Calendario, ValoresArmazenadosDasEnumeracoes) {
    EXPECT_EQ(MesCompetenciaDeInt(2), TMesCompetencia::Seguinte);
    EXPECT_EQ(TipoDiaDeInt(1), TTipoDia::Corrido);
    EXPECT_EQ(IncidenciaDeInt(0), TIncidenciaTaxaAdmin::AluguelMenosBonificacao);  // NULL reads as the default
    EXPECT_EQ(IncidenciaDeInt(1), TIncidenciaTaxaAdmin::Aluguel);
    EsperarRecusa([] { MesCompetenciaDeInt(3); }, "Mês relativo à competência inválido: 3");
    EsperarRecusa([] { TipoDiaDeInt(2); }, "Tipo de dia inválido: 2");
    EsperarRecusa([] { IncidenciaDeInt(3); }, "Incidência da taxa de administração inválida");
    EsperarRecusa([] { MarcadorDeInt(4); }, "Marcador de repasse desconhecido: 4.");
}

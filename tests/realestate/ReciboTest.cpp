// The receipt: recalculation of the four amounts, titles from the events, the
// settlement total, and the building of monthly and termination receipts.
#include "FixturesRecibo.h"
#include "CasosNomeados.h"

using kiv::Money;
using Lado = TTipoPessoa;

// ---- recalculation of the four amounts -------------------------------------------
struct CasoTotais {
    const char* nome;
    std::vector<TReciboEvento> eventos;
    const char* percMulta;
    const char* aluguel;
    const char* bonificado;
    const char* multa;
    const char* repasse;
};
void PrintTo(const CasoTotais& c, std::ostream* os) { *os << c.nome; }

class RecalculoDoRecibo : public ::testing::TestWithParam<CasoTotais> {};

TEST_P(RecalculoDoRecibo, QuatroValores) {
    const auto& c = GetParam();
    const auto t = TRecibo::CalcularTotais(c.eventos, ev::Bonificacao, P(c.percMulta));
    EXPECT_EQ(t.aluguel, M(c.aluguel));
    EXPECT_EQ(t.bonificado, M(c.bonificado));
    EXPECT_EQ(t.multa, M(c.multa));
    EXPECT_EQ(t.repasse, M(c.repasse));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecalculoDoRecibo,
    ::testing::Values(
        CasoTotais{"bonus_deduzido",
                   {{Inquilino, ev::Aluguel, Lado::Inquilino, 1, M("1000")}, {Inquilino, ev::Bonificacao, Lado::Inquilino, -1, M("50")}},
                   "10",
                   "1000.00",
                   "950.00",
                   "1100.00",
                   "0"},
        CasoTotais{"bonus_somado_sem_sinal",
                   {{Inquilino, ev::Aluguel, Lado::Inquilino, 1, M("1000")}, {Inquilino, ev::Bonificacao, Lado::Inquilino, 1, M("50")}},
                   "10",
                   "1100.00",
                   "1050.00",
                   "1210.00",
                   "0"},
        CasoTotais{"sem_multa", {{Inquilino, ev::Aluguel, Lado::Inquilino, 1, M("1234.56")}}, "0", "1234.56", "1234.56", "1234.56", "0"},
        CasoTotais{
            "multa_arredonda",
            {{Inquilino, ev::Aluguel, Lado::Inquilino, 1, M("642.86")}, {Inquilino, ev::Bonificacao, Lado::Inquilino, -1, M("42.86")}},
            "10",
            "642.86",
            "600.00",
            "707.15",
            "0"},
        CasoTotais{"repasse_liquido",
                   {{DonoA, ev::Repasse, Lado::Proprietario, 1, M("1000")}, {DonoA, ev::TaxaAdmin, Lado::Proprietario, -1, M("100")}},
                   "10",
                   "0",
                   "0",
                   "0",
                   "900.00"},
        CasoTotais{"repasse_negativo", {{DonoA, ev::Iptu, Lado::Proprietario, -1, M("30")}}, "10", "0", "0", "0", "-30.00"},
        CasoTotais{"sem_eventos", {}, "10", "0", "0", "0", "0"}),
    kiv::teste::NomeDoCaso());

TEST(TitulosDoRecibo, UmPorPessoaELadoComSinalEBonusForaDoTituloDoInquilino) {
    TRecibo r(TReferencia(1, 77, D(1, 3, 2026)), Lado::Inquilino);
    r.eventoBonificacao = ev::Bonificacao;
    r.dtVencimento = D(10, 3, 2026);
    r.dtRepasse = D(15, 4, 2026);
    r.Eventos() = {{Inquilino, ev::Aluguel, Lado::Inquilino, 1, M("1000")},
                   {Inquilino, ev::Bonificacao, Lado::Inquilino, -1, M("50")},
                   {DonoA, ev::Repasse, Lado::Proprietario, 1, M("1000")},
                   {DonoA, ev::TaxaAdmin, Lado::Proprietario, -1, M("100")},
                   {DonoB, ev::Iptu, Lado::Proprietario, -1, M("30")}};
    r.AtualizarValores();
    r.GerarTitulos({DonoA, DonoB, 30});
    ASSERT_EQ(r.Titulos().size(), 4u);
    const TTitulo* inq = TituloDe(r, Inquilino, Lado::Inquilino);
    ASSERT_TRUE(inq);
    // The tenant title holds the nominal: the bonus is granted only when paid on time.
    EXPECT_EQ(inq->valor, M("1000.00"));
    EXPECT_EQ(inq->operacao, 1);
    EXPECT_EQ(inq->dtVencto, D(10, 3, 2026));
    EXPECT_EQ(inq->dataReferencia, D(1, 3, 2026));
    EXPECT_EQ(TituloDe(r, DonoA, Lado::Proprietario)->valor, M("900.00"));
    EXPECT_EQ(TituloDe(r, DonoA, Lado::Proprietario)->operacao, -1);
    EXPECT_EQ(TituloDe(r, DonoA, Lado::Proprietario)->dtVencto, D(15, 4, 2026));
    EXPECT_EQ(TituloDe(r, DonoB, Lado::Proprietario)->valor, M("30.00"));
    EXPECT_EQ(TituloDe(r, DonoB, Lado::Proprietario)->operacao, 1);  // the owner owes the office
    EXPECT_EQ(TituloDe(r, 30, Lado::Proprietario)->valor, M("0"));   // an owner without events
    EXPECT_EQ(TituloDe(r, 30, Lado::Proprietario)->operacao, -1);
    EXPECT_EQ(r.getValorRepasse(), M("870.00"));

    // A later recalculation keeps the codes of the titles already written.
    r.Titulos()[0].codigoTitulo = 901;
    r.Eventos().push_back({Inquilino, ev::Condominio, Lado::Inquilino, 1, M("350")});
    r.GerarTitulos({DonoA, DonoB});
    EXPECT_EQ(TituloDe(r, Inquilino, Lado::Inquilino)->codigoTitulo, 901);
    EXPECT_EQ(TituloDe(r, Inquilino, Lado::Inquilino)->valor, M("1350.00"));
}

TEST(EventoDoRecibo, RecusaValorNegativoOperacaoInvalidaESemPessoa) {
    EsperarRecusa([] { TReciboEvento(Inquilino, ev::Aluguel, Lado::Inquilino, 1, M("-1")); }, "use a operação para o sinal");
    EsperarRecusa([] { TReciboEvento(Inquilino, ev::Aluguel, Lado::Inquilino, 0, M("1")); }, "deve ser +1 ou -1");
    EsperarRecusa([] { TReciboEvento(0, ev::Aluguel, Lado::Inquilino, 1, M("1")); }, "sem pessoa");
    EXPECT_EQ(TReciboEvento(Inquilino, ev::Aluguel, Lado::Inquilino, -1, M("10.005")).ValorComSinal(), M("-10.01"));
}

TEST(BaixaDoRecibo, TotalPagoERecusas) {
    TBaixa b;
    b.valorNominal = M("1500.00");
    b.valorBonificado = M("100.00");
    b.valorDesconto = M("10.00");
    b.valorJuros = M("5.00");
    b.valorMulta = M("150.00");
    b.valorTarifas = M("2.50");
    EXPECT_EQ(b.getTotalPago(), M("1547.50"));
    b.valorDesconto = M("-1");
    EsperarRecusa([&] { b.getTotalPago(); }, "não podem ser negativos");
    b.valorDesconto = M("1700.00");  // 1500 - 100 - 1700 + 157.50 < 0
    EsperarRecusa([&] { b.getTotalPago(); }, "não podem superar o valor pago");
}

TEST(ReferenciaERescisao, NormalizaCompetenciaERecusaDataForaDoMes) {
    const TReferencia ref(1, 77, D(20, 3, 2026));
    EXPECT_EQ(ref.Competencia(), D(1, 3, 2026));
    EXPECT_EQ(ref.UltimoDia(), D(31, 3, 2026));
    EsperarRecusa([] { TReferencia(0, 77, D(1, 3, 2026)); }, "Empresa não informada.");
    EsperarRecusa([] { TReferencia(1, 77, QDate()); }, "Competência não informada.");
    EsperarRecusa([&] { TParamentroRecisao(ref, D(1, 4, 2026), false, false); },
                  "A data da rescisão (01/04/2026) deve estar no mês da competência (03/2026).");
}

// ---- building the monthly receipt ------------------------------------------------------
class MontagemDoRecibo : public ::testing::Test {
protected:
    TDadosRecibo dados = DadosPadrao();
    TBuildRecibo build;
};

TEST_F(MontagemDoRecibo, MesComumUmProprietario) {
    const TRecibo r = build.Gerar(dados);
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Aluguel), M("1500.00"));
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Bonificacao), M("-100.00"));
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::Repasse), M("1500.00"));
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::TaxaAdmin), M("-140.00"));
    EXPECT_EQ(r.Eventos().size(), 4u);
    EXPECT_EQ(r.Totais(), (TTotaisRecibo{M("1500.00"), M("1400.00"), M("1650.00"), M("1360.00")}));
    EXPECT_EQ(r.dtVencBonif, D(5, 3, 2026));
    EXPECT_EQ(r.dtVencimento, D(10, 3, 2026));
    EXPECT_EQ(r.dtVencMulta, D(11, 3, 2026));
    EXPECT_EQ(r.dtRepasse, D(15, 4, 2026));
    EXPECT_EQ(r.codigoContrato, 100);
    EXPECT_EQ(r.codigoContratoLocacao, 1);
    EXPECT_EQ(r.PegarCodigoInquilino(), Inquilino);
    EXPECT_EQ(r.valorNominal, M("1500.00"));
    EXPECT_EQ(r.valorBonificacao, M("100.00"));
    ASSERT_EQ(r.Titulos().size(), 2u);
    EXPECT_EQ(TituloDe(r, Inquilino, Lado::Inquilino)->valor, M("1500.00"));
    EXPECT_EQ(TituloDe(r, DonoA, Lado::Proprietario)->valor, M("1360.00"));
    EXPECT_EQ(TituloDe(r, DonoA, Lado::Proprietario)->operacao, -1);
    EXPECT_FALSE(r.rescisao);
}

TEST_F(MontagemDoRecibo, DoisProprietariosSessentaQuarentaComTaxaNaBase) {
    dados.termos->aluguel = M("1234.57");
    dados.termos->bonificacao = M("0");
    dados.termos->incidTaxaAdmin = TIncidenciaTaxaAdmin::Aluguel;
    dados.termos->perTaxaAdmin = P("8");
    dados.termos->vlrTaxaAdmin = M("98.77");
    dados.proprietarios = {{DonoA, P("60")}, {DonoB, P("40")}};
    const TRecibo r = build.Gerar(dados);
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::Repasse), M("740.74"));
    EXPECT_EQ(SomaEventos(r, DonoB, Lado::Proprietario, ev::Repasse), M("493.83"));
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::TaxaAdmin), M("-59.26"));
    EXPECT_EQ(SomaEventos(r, DonoB, Lado::Proprietario, ev::TaxaAdmin), M("-39.51"));
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Bonificacao), M("0"));
    EXPECT_EQ(TituloDe(r, DonoA, Lado::Proprietario)->valor, M("681.48"));
    EXPECT_EQ(TituloDe(r, DonoB, Lado::Proprietario)->valor, M("454.32"));
    EXPECT_EQ(r.getValorRepasse(), M("1135.80"));  // 1234.57 - 98.77
    EXPECT_EQ(r.getValorAluguel(), M("1234.57"));
}

TEST_F(MontagemDoRecibo, PrimeiroMesProporcionalPorDias) {
    dados = DadosPadrao(D(1, 2, 2026));
    dados.termos->vigIni = D(17, 2, 2026);
    const TRecibo r = build.Gerar(dados);
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Aluguel), M("642.86"));
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Bonificacao), M("-42.86"));
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::TaxaAdmin), M("-60.00"));  // 10 % of 600.00
    EXPECT_EQ(r.Totais(), (TTotaisRecibo{M("642.86"), M("600.00"), M("707.15"), M("582.86")}));
    EXPECT_EQ(r.Eventos().front().Observacao(), QStringLiteral("Aluguel proporcional: 12 de 28 dias"));
}

TEST_F(MontagemDoRecibo, UltimoMesDoAditivoProporcionalEmMesDe31Dias) {
    dados.termos->vigFim = D(17, 3, 2026);
    const TRecibo r = build.Gerar(dados);
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Aluguel), M("822.58"));      // 1500 × 17 / 31
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Bonificacao), M("-54.84"));  // 100 × 17 / 31
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::TaxaAdmin), M("-76.77"));     // 10 % of 767.74
}

TEST_F(MontagemDoRecibo, PercentualDeMultaVazioUsaOPadraoDaEmpresa) {
    dados.termos->percMulta.reset();
    const TRecibo r = build.Gerar(dados);
    EXPECT_EQ(r.percMulta, P("2"));
    EXPECT_EQ(r.getValorMulta(), M("1530.00"));
}

TEST_F(MontagemDoRecibo, LancamentosVariaveisPorIncidencia) {
    dados.proprietarios = {{DonoA, P("60")}, {DonoB, P("40")}};
    dados.variaveis = {{1, true, ev::Condominio, M("350.00"), QStringLiteral("Condomínio 03/2026")},
                       {2, false, ev::Iptu, M("120.00"), {}},
                       {3, true, ev::Reparo, M("80.01"), {}}};
    const TRecibo r = build.Gerar(dados);
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Condominio), M("350.00"));
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::Condominio), M("0"));  // no owner incidence
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::Iptu), M("-72.00"));
    EXPECT_EQ(SomaEventos(r, DonoB, Lado::Proprietario, ev::Iptu), M("-48.00"));
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Reparo), M("80.01"));
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::Reparo), M("48.01"));
    EXPECT_EQ(SomaEventos(r, DonoB, Lado::Proprietario, ev::Reparo), M("32.00"));
    EXPECT_EQ(r.getValorAluguel(), M("1930.01"));  // 1500 + 350 + 80.01
    EXPECT_EQ(r.getValorBonificado(), M("1830.01"));
}

TEST_F(MontagemDoRecibo, LancamentoProgramadoProporcionalComDiferencaAoProprietario) {
    dados = DadosPadrao(D(1, 2, 2026));
    dados.termos->vigIni = D(17, 2, 2026);
    TLancamentoProgramado l;
    l.seq = 1;
    l.lctoInquilino = true;
    l.evInquilino = ev::CondInquilino;
    l.evRepasse = ev::CondRepasse;
    l.evDiferenca = ev::CondDiferenca;
    l.calcProporcional = true;
    l.inicio = D(1, 1, 2026);
    l.fim = D(31, 12, 2026);
    l.valor = M("280.00");
    dados.programados = {l};
    const TRecibo r = build.Gerar(dados);
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::CondInquilino), M("120.00"));  // 280 × 12 / 28
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::CondRepasse), M("120.00"));
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::CondDiferenca), M("-160.00"));
    // Outside its period (or off its periodicity) it is not charged.
    dados.programados[0].periodicidade = 2;  // quarterly from January: not February
    const TRecibo r2 = build.Gerar(dados);
    EXPECT_EQ(SomaEventos(r2, Inquilino, Lado::Inquilino, ev::CondInquilino), M("0"));
}

TEST_F(MontagemDoRecibo, ImovelVagoSoTemEventosDoProprietario) {
    dados.termos.reset();
    dados.codigoInquilino = 0;
    TLancamentoProgramado cond;
    cond.lctoInquilino = true;
    cond.evInquilino = ev::CondInquilino;
    cond.evImovelVago = ev::CondVago;
    cond.inicio = D(1, 1, 2026);
    cond.fim = D(31, 12, 2026);
    cond.valor = M("280.00");
    TLancamentoProgramado iptu;
    iptu.lctoProprietario = true;
    iptu.evProprietario = ev::Iptu;
    iptu.inicio = D(1, 1, 2026);
    iptu.fim = D(31, 12, 2026);
    iptu.valor = M("120.00");
    dados.programados = {cond, iptu};
    TRecibo r = build.Gerar(dados);
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::CondVago), M("-280.00"));
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::Iptu), M("0"));  // LCTOVAGO off
    ASSERT_EQ(r.Titulos().size(), 1u);
    EXPECT_EQ(r.Titulos()[0].valor, M("280.00"));
    EXPECT_EQ(r.Titulos()[0].operacao, 1);  // the owner owes the office
    dados.programados[1].lctoVago = true;
    r = build.Gerar(dados);
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::Iptu), M("-120.00"));
    EXPECT_EQ(r.getValorRepasse(), M("-400.00"));

    dados.variaveis = {{9, true, ev::Condominio, M("10.00"), {}}};
    EsperarRecusa([&] { build.Gerar(dados); }, "O lançamento variável 9 é do inquilino, mas o imóvel não tem contrato vigente");
}

TEST_F(MontagemDoRecibo, Recusas) {
    auto d = dados;
    d.termos->aluguel = M("0");
    EsperarRecusa([&] { build.Gerar(d); }, "O valor do aluguel do aditivo 1 do contrato 100 deve ser maior que zero.");
    d = dados;
    d.eventos.taxaAdmin = 0;
    EsperarRecusa([&] { build.Gerar(d); }, "Evento de configuração de taxa adm. não configurado.");
    d = dados;
    d.proprietarios = {{DonoA, P("60")}};
    EsperarRecusa([&] { build.Gerar(d); }, "deve ser 100%");
    d = dados;
    d.variaveis = {{4, false, 99, M("10.00"), {}}};
    EsperarRecusa([&] { build.Gerar(d); }, "Evento 99 não cadastrado.");
    d.variaveis = {{4, false, ev::Condominio, M("10.00"), {}}};
    EsperarRecusa([&] { build.Gerar(d); }, "Evento 20 sem incidência p/ Proprietário");
    d.variaveis = {{4, true, ev::Iptu, M("10.00"), {}}};
    EsperarRecusa([&] { build.Gerar(d); }, "Evento 21 sem incidência p/ Inquilino");
    d = dados;
    d.termos->vigIni = D(1, 4, 2026);
    EsperarRecusa([&] { build.Gerar(d); }, "não cobre a competência 03/2026");
}

// ---- termination receipt ------------------------------------------------------------
struct CasoRescisao {
    const char* nome;
    bool lancarMulta, ratearMulta;
    const char* multa;
    const char* aluguelRecibo;
    const char* repasse;
};
void PrintTo(const CasoRescisao& c, std::ostream* os) { *os << c.nome << " (multa " << c.multa << ")"; }

class ReciboDeRescisao : public ::testing::TestWithParam<CasoRescisao> {};

TEST_P(ReciboDeRescisao, AluguelProRataEMultaContratual) {
    const auto& c = GetParam();
    const TDadosRecibo dados = DadosPadrao();
    const TRecibo r = TBuildRecibo().Gerar(dados, TParamentroRecisao(dados.referencia, D(20, 3, 2026), c.lancarMulta, c.ratearMulta));
    EXPECT_TRUE(r.rescisao);
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Aluguel), M("967.74"));  // 1500 × 20 / 31
    EXPECT_EQ(SomaEventos(r, Inquilino, Lado::Inquilino, ev::Bonificacao), M("0"));   // no bonus on termination
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::TaxaAdmin), M("-96.77"));
    EXPECT_EQ(r.PegarValorEventoMultaRescisao(), M(c.multa));
    EXPECT_EQ(r.PegarEventoMultaRescisao() != nullptr, !M(c.multa).isZero());
    EXPECT_EQ(SomaEventos(r, DonoA, Lado::Proprietario, ev::MultaRescisao), M(c.multa));
    EXPECT_EQ(r.getValorAluguel(), M(c.aluguelRecibo));
    EXPECT_EQ(r.getValorBonificado(), M(c.aluguelRecibo));
    EXPECT_EQ(r.getValorRepasse(), M(c.repasse));
}

INSTANTIATE_TEST_SUITE_P(Casos, ReciboDeRescisao,
                         ::testing::Values(CasoRescisao{"sem_multa", false, false, "0", "967.74", "870.97"},
                                           CasoRescisao{"multa_inteira", true, false, "4500.00", "5467.74", "5370.97"},
                                           CasoRescisao{"multa_rateada", true, true, "3526.03", "4493.77", "4397.00"}),
                         kiv::teste::NomeDoCaso());

TEST(ReciboDeRescisaoRecusas, SemContratoOuOutraCompetencia) {
    TDadosRecibo dados = DadosPadrao();
    const TParamentroRecisao fevereiro(TReferencia(1, 77, D(1, 2, 2026)), D(10, 2, 2026), true, false);
    EsperarRecusa([&] { TBuildRecibo().Gerar(dados, fevereiro); }, "mesma competência");
    dados.termos.reset();
    EsperarRecusa([&] { TBuildRecibo().Gerar(dados, TParamentroRecisao(dados.referencia, D(10, 3, 2026), true, false)); },
                  "não possui contrato vigente para rescindir");
}

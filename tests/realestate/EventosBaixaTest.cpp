// The events of a title settlement add up exactly to what was paid.
#include "EventosBaixa.h"
#include "FixturesRecibo.h"
#include "ServicoCalcularRecibo.h"

using kiv::Money;
using Lado = TTipoPessoa;

namespace {

// Applies each event's sign to its amount, since `valor` stays positive and `operacao` alone says
// whether it adds or deducts. Rent of 1500.00 with +1 and a bonus of 100.00 with -1 give 1400.00,
// which can then be compared with the total paid.
Money SomaComSinal(const std::vector<TEventoBaixa>& l) {
    Money s;
    for (const auto& e : l) s += e.operacao < 0 ? -e.valor : e.valor;
    return s;
}

}  // namespace

class EventosDaBaixaTeste : public ::testing::Test {
protected:
    TDadosRecibo dados = DadosPadrao();
    TServicoCalcularRecibo s;
    // Builds from `dados` as it stands at the call, so a test must change the fixture before
    // calling this.
    TRecibo gerar() { return TBuildRecibo().Gerar(dados); }
};

TEST_F(EventosDaBaixaTeste, PagamentoEmDiaComBonificacao) {
    TRecibo r = gerar();
    s.CalcularRecibo(r, D(5, 3, 2026));
    const auto l = EventosDaBaixa(r, Inquilino, Lado::Inquilino, dados.eventos);
    EXPECT_EQ(l, (std::vector<TEventoBaixa>{{ev::Aluguel, M("1500.00"), 1}, {ev::Bonificacao, M("100.00"), -1}}));
    EXPECT_EQ(SomaComSinal(l), r.Baixa().getTotalPago());
}

TEST_F(EventosDaBaixaTeste, AtrasoIntegralEParcialComCondominio) {
    dados.variaveis = {{1, true, ev::Condominio, M("350.00"), {}}};
    TRecibo r = gerar();
    s.CalcularRecibo(r, D(20, 3, 2026));
    auto l = EventosDaBaixa(r, Inquilino, Lado::Inquilino, dados.eventos);
    // The fine and the interest share the event code MultaAtraso but stay separate lines. The fine
    // is 10 % of 1500.00 + 350.00, which is 185.00, and the whole list adds up to 2041.17.
    EXPECT_EQ(l, (std::vector<TEventoBaixa>{{ev::Aluguel, M("1500.00"), 1},
                                            {ev::Condominio, M("350.00"), 1},
                                            {ev::MultaAtraso, M("185.00"), 1},
                                            {ev::MultaAtraso, M("6.17"), 1}}));  // 1850 × 1 % × 10 / 30
    EXPECT_EQ(SomaComSinal(l), r.Baixa().getTotalPago());

    // A partial nominal is split by each event's weight in the 1850.00: 1000.01 × 1500 / 1850 for
    // the rent and 1000.01 × 350 / 1850 for the condominium. The rounded shares still add up to
    // 1000.01.
    r.Baixa().valorNominal = M("1000.01");
    s.CalcularBaixa(r);
    l = EventosDaBaixa(r, Inquilino, Lado::Inquilino, dados.eventos);
    // Stops the test here if the list is too short, because the next lines index it directly.
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[0], (TEventoBaixa{ev::Aluguel, M("810.82"), 1}));     // 810.8189
    EXPECT_EQ(l[1], (TEventoBaixa{ev::Condominio, M("189.19"), 1}));  // 189.1911
    EXPECT_EQ(SomaComSinal(l), r.Baixa().getTotalPago());
}

TEST_F(EventosDaBaixaTeste, CentavoQueSobraVaiAoMaiorEvento) {
    TRecibo r(dados.referencia, Lado::Inquilino);
    r.Eventos() = {{Inquilino, 40, Lado::Inquilino, 1, M("10.00")},
                   {Inquilino, 41, Lado::Inquilino, 1, M("10.00")},
                   {Inquilino, 42, Lado::Inquilino, 1, M("10.00")}};
    r.AtualizarValores();
    r.Baixa().valorNominal = M("10.00");
    const auto l = EventosDaBaixa(r, Inquilino, Lado::Inquilino, dados.eventos);
    // Each third of 10.00 rounds to 3.33, which leaves 0.01 over. With three equal amounts, the
    // first one takes it.
    EXPECT_EQ(l, (std::vector<TEventoBaixa>{{40, M("3.34"), 1}, {41, M("3.33"), 1}, {42, M("3.33"), 1}}));
}

TEST_F(EventosDaBaixaTeste, EventosNegativosMantemOSinal) {
    TRecibo r(dados.referencia, Lado::Inquilino);
    r.Eventos() = {{Inquilino, ev::Aluguel, Lado::Inquilino, 1, M("5000.00")}, {Inquilino, ev::Irrf, Lado::Inquilino, -1, M("20.34")}};
    r.AtualizarValores();
    // The title is 5000.00 - 20.34 = 4979.66 and this is exactly half, so both the credit and the
    // deduction are halved.
    r.Baixa().valorNominal = M("2489.83");
    auto l = EventosDaBaixa(r, Inquilino, Lado::Inquilino, dados.eventos);
    EXPECT_EQ(l, (std::vector<TEventoBaixa>{{ev::Aluguel, M("2500.00"), 1}, {ev::Irrf, M("10.17"), -1}}));
    // The owner side: credit and fee in full.
    TRecibo o(dados.referencia, Lado::Proprietario);
    o.Eventos() = {{DonoA, ev::Repasse, Lado::Proprietario, 1, M("1500.00")}, {DonoA, ev::TaxaAdmin, Lado::Proprietario, -1, M("140.00")}};
    o.Baixa().valorNominal = M("1360.00");
    l = EventosDaBaixa(o, DonoA, Lado::Proprietario, dados.eventos);
    EXPECT_EQ(l, (std::vector<TEventoBaixa>{{ev::Repasse, M("1500.00"), 1}, {ev::TaxaAdmin, M("140.00"), -1}}));
    EXPECT_EQ(SomaComSinal(l), M("1360.00"));
    // One cent above the net 1500.00 - 140.00 is enough to be refused; the limit is the net title,
    // not the gross credit.
    o.Baixa().valorNominal = M("1360.01");
    EsperarRecusa([&] { EventosDaBaixa(o, DonoA, Lado::Proprietario, dados.eventos); },
                  "O valor nominal (1.360,01) não pode ser maior que o valor do título (1.360,00).");
    // Person 99 has no event on this receipt, so there is nothing to settle, whatever the nominal.
    EsperarRecusa([&] { EventosDaBaixa(o, 99, Lado::Proprietario, dados.eventos); }, "não tem valor a baixar");
}

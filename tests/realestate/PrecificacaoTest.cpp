// Pricing a tenant receipt for a payment date: bonus by the bonus date, nominal
// by the due date, fine and interest afterwards; partial payments and the balance.
#include "FixturesRecibo.h"
#include "ServicoCalcularRecibo.h"
#include "CasosNomeados.h"

using kiv::Money;

namespace {

// The tenant carrier of the plain month: nominal 1500.00, bonus 100.00 up to 05/03/2026,
// due 10/03/2026, fine 10 % from 11/03/2026, interest 1 % a month.
TRecibo ReciboDoMes() { return TBuildRecibo().Gerar(DadosPadrao()); }

}  // namespace

// Amounts are decimal texts turned into Money by M(). "bonificado" is the bonus taken off, not the
// price after it, so each row must satisfy total = 1500.00 - bonificado + multa + juros.
struct CasoPreco {
    const char* nome;
    QDate pagamento;
    const char* bonificado;
    const char* multa;
    const char* juros;
    const char* total;
};
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of CasoPreco; a failing case then shows its name and payment date.
void PrintTo(const CasoPreco& c, std::ostream* os) { *os << c.nome << " (" << c.pagamento.toString(Qt::ISODate).toStdString() << ")"; }

class PrecoNaData : public ::testing::TestWithParam<CasoPreco> {};

TEST_P(PrecoNaData, BonificadoNominalOuComEncargos) {
    const auto& c = GetParam();
    TRecibo r = ReciboDoMes();
    TServicoCalcularRecibo().CalcularRecibo(r, c.pagamento);
    const TBaixa& b = r.Baixa();
    EXPECT_EQ(b.dataPagamento, c.pagamento);
    EXPECT_EQ(b.valorNominal, M("1500.00"));
    EXPECT_EQ(b.valorBonificado, M(c.bonificado));
    EXPECT_EQ(b.valorMulta, M(c.multa));
    EXPECT_EQ(b.valorJuros, M(c.juros));
    EXPECT_EQ(b.getTotalPago(), M(c.total));
    EXPECT_FALSE(r.EhBaixaParcial());
    // Pricing settles nothing: the balance stays at the full nominal because valorJaBaixado is
    // still zero.
    EXPECT_EQ(r.getSaldoDevedor(), M("1500.00"));
}

// The rows sit on both sides of each limit, and the bonus date and due date themselves still count
// as on time. The fine is a flat 10 % of 1500.00 however late the payment is, while interest grows
// by the day over a 30-day month: 1500.00 x 1 % / 30 = 0.50 a day, so 10 days give 5.00 and the 30
// days to 09/04 give 15.00.
INSTANTIATE_TEST_SUITE_P(Datas, PrecoNaData,
                         ::testing::Values(CasoPreco{"antes_da_bonificacao", D(1, 3, 2026), "100.00", "0", "0", "1400.00"},
                                           CasoPreco{"no_dia_da_bonificacao", D(5, 3, 2026), "100.00", "0", "0", "1400.00"},
                                           CasoPreco{"dia_seguinte_a_bonificacao", D(6, 3, 2026), "0", "0", "0", "1500.00"},
                                           CasoPreco{"no_vencimento", D(10, 3, 2026), "0", "0", "0", "1500.00"},
                                           CasoPreco{"no_dia_da_multa", D(11, 3, 2026), "0", "150.00", "0.50", "1650.50"},
                                           CasoPreco{"dez_dias_de_atraso", D(20, 3, 2026), "0", "150.00", "5.00", "1655.00"},
                                           CasoPreco{"quinze_dias_de_atraso", D(25, 3, 2026), "0", "150.00", "7.50", "1657.50"},
                                           CasoPreco{"mes_seguinte", D(9, 4, 2026), "0", "150.00", "15.00", "1665.00"}),
                         kiv::teste::NomeDoCaso());

// Dates on a weekend move to the next business day; interest counts from the due date itself.
TEST(PrecoNaDataFimDeSemana, BonusEVencimentoNoSabadoValemAteSegunda) {
    TRecibo r(TReferencia(1, 77, D(1, 3, 2026)), TTipoPessoa::Inquilino);
    r.valorNominal = M("1500.00");
    r.valorBonificacao = M("100.00");
    r.percMulta = P("10");
    r.taxaJuros = P("1");
    r.dtVencBonif = D(7, 3, 2026);  // Saturday
    r.dtVencimento = D(7, 3, 2026);
    // The fine date falls on the Sunday, yet Monday's payment below carries no fine: the moved due
    // date prevails over it.
    r.dtVencMulta = D(8, 3, 2026);
    TCalendario cal;
    TServicoCalcularRecibo s(cal);
    s.CalcularRecibo(r, D(9, 3, 2026));  // Monday
    EXPECT_EQ(r.Baixa().getTotalPago(), M("1400.00"));
    s.CalcularRecibo(r, D(10, 3, 2026));
    EXPECT_EQ(r.Baixa().valorMulta, M("150.00"));
    // Counted from Saturday the 7th, not from the moved limit: 3 x 0.50 = 1.50.
    EXPECT_EQ(r.Baixa().valorJuros, M("1.50"));  // 3 days
    EXPECT_EQ(r.Baixa().getTotalPago(), M("1651.50"));
    // A holiday on Monday moves the limit to Tuesday.
    cal.AdicionarFeriado(D(9, 3, 2026));
    // Pricing the same carrier again replaces the earlier fine and interest, so 1651.50 falls back
    // to 1400.00 with the bonus restored.
    TServicoCalcularRecibo(cal).CalcularRecibo(r, D(10, 3, 2026));
    EXPECT_EQ(r.Baixa().getTotalPago(), M("1400.00"));
}

TEST(PrecoNaData, DescontoDigitadoEMantidoEDataObrigatoria) {
    TRecibo r = ReciboDoMes();
    // A discount typed before pricing survives it and adds to the bonus: 1500.00 - 100.00 - 10.00
    // = 1390.00.
    r.Baixa().valorDesconto = M("10.00");
    TServicoCalcularRecibo().CalcularRecibo(r, D(1, 3, 2026));
    EXPECT_EQ(r.Baixa().getTotalPago(), M("1390.00"));
    EsperarRecusa([&] { TServicoCalcularRecibo().CalcularRecibo(r, QDate()); }, "Data de pagamento não informada.");
}

TEST(PrecoNaData, LadoDoProprietarioSemEncargos) {
    TRecibo r(TReferencia(1, 77, D(1, 3, 2026)), TTipoPessoa::Proprietario);
    r.valorNominal = M("1360.00");
    r.valorBonificacao = M("100.00");
    r.percMulta = P("10");
    r.taxaJuros = P("1");
    r.dtVencimento = D(10, 3, 2026);
    r.dtRepasse = D(15, 4, 2026);
    // The payment is later than both the due date and the payout date, and the rates are filled
    // in, so only the owner's side explains the bare nominal.
    TServicoCalcularRecibo().CalcularRecibo(r, D(20, 4, 2026));
    EXPECT_EQ(r.Baixa().valorMulta, M("0"));
    EXPECT_EQ(r.Baixa().valorBonificado, M("0"));
    EXPECT_EQ(r.Baixa().getTotalPago(), M("1360.00"));
}

// ---- partial payment and the balance ---------------------------------------------
class PagamentoParcial : public ::testing::Test {
protected:
    TRecibo r = ReciboDoMes();
    TServicoCalcularRecibo s;
};

TEST_F(PagamentoParcial, AtrasadoComEncargosSobreOPagoETituloDoSaldo) {
    // This first call stores the payment date and proposes the whole balance. CalcularBaixa takes
    // no date, so it must come after, once the nominal has been edited, to reprice the charges.
    s.CalcularRecibo(r, D(20, 3, 2026));
    r.Baixa().valorNominal = M("1000.00");
    s.CalcularBaixa(r);
    EXPECT_TRUE(r.EhBaixaParcial());
    EXPECT_EQ(r.Baixa().valorBonificado, M("0"));
    // Charges follow the part paid, not the whole debt: 10 % of 1000.00 is 100.00, and 1000.00 x 1
    // % x 10 / 30 = 3.333, rounded to 3.33.
    EXPECT_EQ(r.Baixa().valorMulta, M("100.00"));
    EXPECT_EQ(r.Baixa().valorJuros, M("3.33"));
    EXPECT_EQ(r.Baixa().getTotalPago(), M("1103.33"));
    const auto saldo = r.GerarTituloSaldo();
    ASSERT_TRUE(saldo.has_value());
    EXPECT_EQ(saldo->valor, M("500.00"));
    EXPECT_EQ(saldo->operacao, 1);
    EXPECT_EQ(saldo->codigoPessoa, Inquilino);
    EXPECT_EQ(saldo->dtVencto, D(10, 3, 2026));  // keeps the due date: its charges run from it
    EXPECT_EQ(saldo->dataReferencia, D(1, 3, 2026));

    // The balance paid on 31/03: 21 days late on 500.00.
    TRecibo resto = ReciboDoMes();
    // A fresh carrier with the first payment recorded as already settled leaves 500.00 owed; 21
    // days late cost 50.00 of fine and 500.00 x 1 % x 21 / 30 = 3.50 of interest.
    resto.valorJaBaixado = M("1000.00");
    s.CalcularRecibo(resto, D(31, 3, 2026));
    EXPECT_EQ(resto.getSaldoDevedor(), M("500.00"));
    EXPECT_EQ(resto.Baixa().valorNominal, M("500.00"));
    EXPECT_EQ(resto.Baixa().valorMulta, M("50.00"));
    EXPECT_EQ(resto.Baixa().valorJuros, M("3.50"));
    EXPECT_EQ(resto.Baixa().getTotalPago(), M("553.50"));
    EXPECT_FALSE(resto.EhBaixaParcial());
    EXPECT_FALSE(resto.GerarTituloSaldo().has_value());
}

TEST_F(PagamentoParcial, EmDiaPerdeABonificacaoQueNaoVoltaNoSaldo) {
    // The third argument is the nominal to pay, in place of the whole balance. Even on the last
    // bonus day a partial payment earns no bonus, and neither does the remainder, so the two
    // payments add up to the full 1500.00.
    s.CalcularRecibo(r, D(5, 3, 2026), M("1000.00"));
    EXPECT_TRUE(r.EhBaixaParcial());
    EXPECT_EQ(r.Baixa().valorBonificado, M("0"));
    EXPECT_EQ(r.Baixa().getTotalPago(), M("1000.00"));
    TRecibo resto = ReciboDoMes();
    resto.valorJaBaixado = M("1000.00");
    s.CalcularRecibo(resto, D(5, 3, 2026));
    EXPECT_EQ(resto.Baixa().valorBonificado, M("0"));
    EXPECT_EQ(resto.Baixa().getTotalPago(), M("500.00"));
}

TEST_F(PagamentoParcial, NominalAcimaDoSaldoOuNegativoERecusado) {
    s.CalcularRecibo(r, D(20, 3, 2026));
    // One cent over the balance is enough to be refused; the exact balance, tried at the end, is
    // accepted.
    r.Baixa().valorNominal = M("1500.01");
    EsperarRecusa([&] { s.CalcularBaixa(r); }, "O valor nominal (1.500,01) não pode ser maior que o saldo devedor (1.500,00).");
    r.Baixa().valorNominal = M("-1");
    EsperarRecusa([&] { s.CalcularBaixa(r); }, "não pode ser negativo");
    // Going back to the whole balance restores the plain late price.
    r.Baixa().valorNominal = M("1500.00");
    s.CalcularBaixa(r);
    EXPECT_EQ(r.Baixa().getTotalPago(), M("1655.00"));
}

TEST_F(PagamentoParcial, SaldoNuncaNegativoEQuitadoNaoTemParcial) {
    // More settled than the nominal: 1500.00 - 1600.00 is held at zero. The date is within the
    // bonus period, but with nothing left to pay no bonus is deducted, which would make the total
    // negative. Paying zero of a zero balance is not partial.
    r.valorJaBaixado = M("1600.00");
    EXPECT_EQ(r.getSaldoDevedor(), M("0"));
    s.CalcularRecibo(r, D(1, 3, 2026));
    EXPECT_EQ(r.Baixa().valorNominal, M("0"));
    EXPECT_EQ(r.Baixa().getTotalPago(), M("0"));
    EXPECT_FALSE(r.EhBaixaParcial());
}

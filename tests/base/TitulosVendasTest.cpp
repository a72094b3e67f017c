// Settlement of the sales module's commissions and instalments, their receipts and their
// posting, and the sales-posting gate, on a small office.
#include "BaseFixture.h"

#include "TitulosVendas.h"
#include "ValidacoesIntegracao.h"

#include "CasosNomeados.h"
#include "Erro.h"

#include <functional>

using namespace teste;
using kiv::Money;

namespace {

// ---- the settlement kind of a bank payment ------------------------------------------------------

struct CasoTipo {
    const char* nome;
    // The amounts are kept as decimal text and turned into money by M() in the test body, so a
    // case can be read as typed, down to the cent of "999.99".
    const char *pago, *parcela, *documento;
    TTipoBaixaVenda tipo;
};
// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoTipo& c, std::ostream* os) { *os << c.nome; }

class TipoBaixaVenda : public ::testing::TestWithParam<CasoTipo> {};

TEST_P(TipoBaixaVenda, PeloValorPago) {
    const auto& c = GetParam();
    // The arguments are the amount paid, the instalment value and the face value of the document,
    // in that order. The cases below fix which of the last two the payment is measured against.
    EXPECT_EQ(TipoBaixaVendaPorPagamento(M(c.pago), M(c.parcela), M(c.documento)), c.tipo);
}

// A non-zero instalment value is the yardstick: 999.99 against 1000 is Parcial, 1000 and 1020 are
// Total. A negative one still counts, so 10 against -1 is Total although the face is 100. The face
// is used only when the instalment is zero: 90 of 100 is Parcial, 100 of 100 is Total. A payment
// of zero gives SemValor before either comparison matters.
INSTANTIATE_TEST_SUITE_P(Casos, TipoBaixaVenda,
                         ::testing::Values(CasoTipo{"pago_zero_sem_valor", "0", "1000", "1000", TTipoBaixaVenda::SemValor},
                                           CasoTipo{"abaixo_da_parcela_parcial", "999.99", "1000", "1000", TTipoBaixaVenda::Parcial},
                                           CasoTipo{"parcela_inteira_total", "1000", "1000", "1000", TTipoBaixaVenda::Total},
                                           CasoTipo{"acima_da_parcela_total", "1020", "1000", "900", TTipoBaixaVenda::Total},
                                           CasoTipo{"parcela_negativa_total", "10", "-1", "100", TTipoBaixaVenda::Total},
                                           CasoTipo{"sem_parcela_abaixo_da_face_parcial", "90", "0", "100", TTipoBaixaVenda::Parcial},
                                           CasoTipo{"sem_parcela_na_face_total", "100", "0", "100", TTipoBaixaVenda::Total}),
                         kiv::teste::NomeDoCaso());

// ---- settlement and posting -------------------------------------------------------------------

TnTitulosVendas Titulo(int receber, const char* pago, TTipoBaixaVenda tipo, QDate data = D(12, 3, 2026)) {
    // Builds a settlement request for sale 40 of office 1. Interest, fine, discount, fee,
    // GerarRecibo and Integrar keep the defaults of the type, so a test sets just the ones it is
    // about.
    TnTitulosVendas t;
    t.CodigoEscrit = 1;
    t.CodigoVenda = 40;
    t.CodigoReceber = receber;
    t.TipoBaixa = tipo;
    t.CodigoPessoaFin = 501;
    t.Nome = QStringLiteral("Inquilina Empresa Ltda");
    // The default of 12 March 2026 lies in the period that gets posted. Passing a null QDate()
    // produces the refusal for a missing date.
    t.DataPagamento = data;
    t.ValorPago = M(pago);
    return t;
}

class TitulosVendas : public ::testing::Test {
protected:
    // After this, instalment 1 and commission 1 are open with a null balance, which the helpers
    // below print as "1|null".
    void SetUp() override { MontarReceber(con()); }
    kiv::db::TnDMConexao& con() { return banco_.con(); }

    // Takes the titles by value and moves them into the list. BaixarTitulos writes its results
    // into l.Titulos, so tests must read sequence, receipt and balance from the list and not from
    // the title they passed in.
    TnBokListaTitulos Lista(TTipoParcelaVenda tipo, std::vector<TnTitulosVendas> titulos) {
        TnBokListaTitulos l(con(), 1, tipo);
        // A title whose own sale differs from this code is refused. One of the refusal cases sets
        // it to 0 to get past that comparison.
        l.CodigoVenda = 40;
        l.Titulos = std::move(titulos);
        return l;
    }
    QString Parcela(int p) {
        // Joins status and balance into one string such as "1|600.00". The COALESCE is needed
        // because concatenating a NULL balance would make the whole result NULL. Status 1 is open
        // and 2 is closed, and the balance stays null until the first settlement.
        return Valor(con(), QStringLiteral("SELECT SITUACAO || '|' || COALESCE(SALDO, 'null') FROM VENDAPARCELARECEBER WHERE "
                                           "CODIGOESCRIT = 1 AND CODIGOVENDA = 40 AND CODIGOPARCELA = %1")
                                .arg(p));
    }
    QString Comissao() {
        // Same format as Parcela(), but the commission table keeps its status in SITUACAODOC.
        return Valor(con(), QStringLiteral("SELECT SITUACAODOC || '|' || COALESCE(SALDO, 'null') FROM VENDACOMISSAORECEBER WHERE "
                                           "CODIGOESCRIT = 1 AND CODIGOVENDA = 40 AND CODIGOCOMISSAOREC = 1"));
    }
    QStringList Baixas() {
        // The column order here is the order of the fields in the expected "a|b|c" rows, so a
        // change to one means a change to the others. The ORDER BY keeps a comparison of the whole
        // list stable.
        return Linhas(con(), QStringLiteral("SELECT TIPOPARCELA, CODIGORECEBER, SEQBAIXA, TIPOBAIXA, DATABAIXA, VALORNOMINAL, "
                                            "VALORJUROS, VALORMULTA, VALORDESCONTO, VALORTARIFA, VALORPAGO, SALDOANTERIOR, "
                                            "SALDORESTANTE, CODIGOACERTO FROM VENDATITULOBAIXA ORDER BY TIPOPARCELA, CODIGORECEBER, "
                                            "SEQBAIXA"));
    }
    // A member of the fixture, which googletest constructs anew for each test. Lists and postings
    // are built on its connection, so they must not outlive the fixture.
    kiv::teste::BancoTeste banco_;
};

TEST_F(TitulosVendas, ComissaoPagaFechaONumeroDoReciboVoltaEAPostagemUsaAContaDoGrupoDeVendas) {
    auto t = Titulo(1, "510.00", TTipoBaixaVenda::Total);
    t.ValorJuros = M("10.00");
    t.ValorTarifa = M("3.50");
    auto l = Lista(TTipoParcelaVenda::Comissao, {t});
    l.BaixarTitulos();
    // The title was copied into the list, so t still has its old values here; the sequence and
    // receipt number are in the list's copy.
    const auto& baixado = l.Titulos.front();
    EXPECT_EQ(baixado.SeqBaixa, 1);
    EXPECT_GT(baixado.NumeroRecibo, 0);
    EXPECT_EQ(baixado.TipoParcela, TTipoParcelaVenda::Comissao);
    EXPECT_EQ(Comissao(), "2|0.00");
    EXPECT_EQ(Valor(con(), "SELECT NUMERORECIBO FROM VENDATITULOBAIXA").toInt(), baixado.NumeroRecibo);
    // Read against the columns of Baixas(): type 1 is the commission, settlement kind 3 is Total,
    // nominal 500.00, interest 10.00, fee 3.50, paid 510.00, and the balance goes from 500.00 to
    // 0.00. The last field is null because nothing has been posted yet.
    EXPECT_EQ(Baixas(), QStringList{"1|1|1|3|2026-03-12|500.00|10.00|0.00|0.00|3.50|510.00|500.00|0.00|null"});

    // The posting gets l.Titulos after the settlement, since it needs the data the settlement
    // filled in. Account 1101 is the cash account.
    TnIntegracaoBokYst p(con(), 1, {1101}, l.Titulos);
    // A positive result is the number of the posting made, 0 means there was nothing to post, and
    // -1 means it was refused with the reason in ListaMensagens.
    const int acerto = p.GerarIntegracao();
    ASSERT_GT(acerto, 0) << (p.ListaMensagens.empty() ? QString() : p.ListaMensagens.front().Mensagem).toStdString();
    EXPECT_EQ(Linhas(con(), "SELECT DATAACERTO, VALORACERTO, MODULOINTEGRACAO, FINALIDADE FROM YSTACERTO"),
              QStringList{"2026-03-12|510.00|53|1"});
    // Cash is debited 510.00 against 500.00 of principal and 10.00 of interest. The fee is a pair
    // of its own, debit 3104 and credit 1101 for 3.50, so cash ends 506.50 higher.
    EXPECT_EQ(LinhasAcerto(con(), acerto),
              (QStringList{"1101|D|510.00|1", "3202|C|500.00|1", "3103|C|10.00|3", "3104|D|3.50|5", "1101|C|3.50|5"}));
    // Debits and credits both add up to 513.50: 510.00 + 3.50 on one side, 500.00 + 10.00 + 3.50
    // on the other.
    EXPECT_EQ(DiferencaAcerto(con(), acerto), "0.00");
    // The settlement row now holds the posting's number, where it was null before.
    EXPECT_EQ(Valor(con(), "SELECT CODIGOACERTO FROM VENDATITULOBAIXA").toInt(), acerto);

    // Posting the same settlement again: a warning, and nothing more.
    TnIntegracaoBokYst outra(con(), 1, {1101}, l.Titulos);
    EXPECT_EQ(outra.GerarIntegracao(), 0);
    ASSERT_EQ(outra.ListaMensagens.size(), 1u);
    // A repeated posting is reported as a warning with result 0, not as a refusal with -1, so a
    // caller can tell the two apart.
    EXPECT_EQ(outra.ListaMensagens.front().Tipo, TTipoMensagem::Aviso);
    EXPECT_TRUE(outra.ListaMensagens.front().Mensagem.contains(QStringLiteral("já foi integrada")));
    EXPECT_EQ(Contar(con(), "YSTACERTO"), 1);
}

// The instalment is worth 1000.00: 400.00 leaves 600.00, an attempt at 700.00 is refused, and
// 600.00 closes it.
TEST_F(TitulosVendas, ParcelaPagaEmPartesBaixaOSaldoEFechaSoAoZerar) {
    auto l1 = Lista(TTipoParcelaVenda::Parcela, {Titulo(1, "400.00", TTipoBaixaVenda::Parcial)});
    l1.BaixarTitulos();
    EXPECT_EQ(Parcela(1), "1|600.00");
    EXPECT_EQ(l1.Titulos[0].SaldoRestante, M("600.00"));

    // 700.00 would fit the original 1000.00 but not the remaining 600.00, so this shows that the
    // check uses the current balance.
    auto demais = Lista(TTipoParcelaVenda::Parcela, {Titulo(1, "700.00", TTipoBaixaVenda::Parcial)});
    try {
        demais.BaixarTitulos();
        FAIL() << "a partial settlement above the balance was accepted";
    } catch (const kiv::Erro& e) {
        // The whole text is compared, including the amounts with a decimal comma.
        EXPECT_EQ(e.mensagem(), "O valor a baixar da parcela 1 da venda 40 (700,00) é maior que o seu saldo (600,00); nada foi gravado.");
    }
    EXPECT_EQ(Parcela(1), "1|600.00");

    // The kind is still Parcial although this payment clears the balance. The status follows the
    // balance that is left, not the kind that was asked for.
    auto l2 = Lista(TTipoParcelaVenda::Parcela, {Titulo(1, "600.00", TTipoBaixaVenda::Parcial, D(20, 3, 2026))});
    l2.BaixarTitulos();
    EXPECT_EQ(Parcela(1), "2|0.00");
    // The sequence counts the settlements of one instalment. The refused attempt used up no
    // number, so this one is 2.
    EXPECT_EQ(l2.Titulos[0].SeqBaixa, 2);
    EXPECT_NE(l2.Titulos[0].NumeroRecibo, l1.Titulos[0].NumeroRecibo);
    EXPECT_EQ(Baixas().size(), 2);
}

TEST_F(TitulosVendas, BaixaSemValorFechaENadaPosta) {
    auto l = Lista(TTipoParcelaVenda::Parcela, {Titulo(2, "0", TTipoBaixaVenda::SemValor)});
    l.BaixarTitulos();
    EXPECT_EQ(Parcela(2), "2|0.00");
    // Kind 1 is the settlement without value. Nothing is paid, yet the previous balance of 1000.00
    // goes to 0.00, so the instalment closes without any money behind it.
    EXPECT_EQ(Baixas(), QStringList{"0|2|1|1|2026-03-12|0.00|0.00|0.00|0.00|0.00|0.00|1000.00|0.00|null"});
    TnIntegracaoBokYst p(con(), 1, {1101}, l.Titulos);
    // With no amount there is nothing to enter in the ledger. That is a result of 0, not an error.
    EXPECT_EQ(p.GerarIntegracao(), 0);
    EXPECT_EQ(Contar(con(), "YSTACERTO"), 0);
}

TEST_F(TitulosVendas, UmaListaTemUmReciboPorTituloESemReciboQuandoPedido) {
    auto semRecibo = Titulo(2, "1000.00", TTipoBaixaVenda::Total);
    // The second title of the same list opts out, to show that the flag is read per title and not
    // per list.
    semRecibo.GerarRecibo = false;
    auto l = Lista(TTipoParcelaVenda::Parcela, {Titulo(1, "1000.00", TTipoBaixaVenda::Total), semRecibo});
    l.BaixarTitulos();
    EXPECT_GT(l.Titulos[0].NumeroRecibo, 0);
    // A missing receipt is 0 in memory but NULL in the table, as the query below shows.
    EXPECT_EQ(l.Titulos[1].NumeroRecibo, 0);
    EXPECT_EQ(Linhas(con(), "SELECT CODIGORECEBER, NUMERORECIBO FROM VENDATITULOBAIXA ORDER BY CODIGORECEBER"),
              (QStringList{QStringLiteral("1|%1").arg(l.Titulos[0].NumeroRecibo), "2|null"}));
}

TEST_F(TitulosVendas, SoPostaOQueEDoInicioEmDianteEOQueDeveSerIntegrado) {
    // Paid on 20 December 2025, before the start of the integration, so the settlement stands but
    // is not posted.
    auto antes = Titulo(1, "1000.00", TTipoBaixaVenda::Total, D(20, 12, 2025));
    auto naoIntegrar = Titulo(2, "1000.00", TTipoBaixaVenda::Total);
    // Its date would qualify, so this flag alone keeps the second title out of the ledger.
    naoIntegrar.Integrar = false;
    auto l = Lista(TTipoParcelaVenda::Parcela, {antes, naoIntegrar});
    l.BaixarTitulos();
    TnIntegracaoBokYst p(con(), 1, {0}, l.Titulos);  // no cash account needed: nothing to post
    EXPECT_EQ(p.GerarIntegracao(), 0);
    EXPECT_TRUE(p.ListaMensagens.empty());
    EXPECT_EQ(Contar(con(), "YSTACERTO"), 0);
    // Both filters act on the posting only; the settlements themselves closed the instalments.
    EXPECT_EQ(Parcela(1), "2|0.00");
    EXPECT_EQ(Parcela(2), "2|0.00");
}

TEST_F(TitulosVendas, APostagemSeValidaAntesDaBaixaEExigeABaixaParaGravar) {
    // This title never goes through BaixarTitulos, so each posting below works on an unsettled
    // instalment.
    const auto t = Titulo(1, "1000.00", TTipoBaixaVenda::Total);
    // An empty list of accounts is refused in the same words as an account code of 0.
    TnIntegracaoBokYst semCaixa(con(), 1, {}, {t});
    EXPECT_FALSE(semCaixa.ValidarIntegracao());
    ASSERT_FALSE(semCaixa.ListaMensagens.empty());
    EXPECT_EQ(semCaixa.ListaMensagens.front().Mensagem,
              "Não é possível prosseguir sem a informação da conta para integração do módulo de Vendas.");

    TnIntegracaoBokYst p(con(), 1, {1101}, {t});
    // The check passes without a settlement, so a caller can find account problems before anything
    // is written.
    EXPECT_TRUE(p.ValidarIntegracao());
    EXPECT_TRUE(p.ListaMensagens.empty());
    // GerarIntegracao is stricter than ValidarIntegracao on the same object: it also requires the
    // settlement row to exist.
    EXPECT_EQ(p.GerarIntegracao(), -1);  // nothing was settled yet
    ASSERT_FALSE(p.ListaMensagens.empty());
    EXPECT_EQ(p.ListaMensagens.front().Mensagem, "A parcela 1 da venda 40 não foi baixada; não há o que integrar.");
    EXPECT_EQ(Contar(con(), "YSTACERTO"), 0);

    // Removes the group rows the person's sales account is taken from, so the check that passed a
    // moment ago now fails.
    Sql(con(), "DELETE FROM PESSOAGRUPO WHERE TIPOGRUPOPESSOA = 14");
    TnIntegracaoBokYst semConta(con(), 1, {1101}, {t});
    EXPECT_FALSE(semConta.ValidarIntegracao());
    // No call in this test settled anything, so the instalment still has its initial status and
    // null balance.
    EXPECT_EQ(Parcela(1), "1|null");
}

// Problems of a posting: messages, and nothing is posted.
struct CasoPostagem {
    const char* nome;
    const char* preparo;  // SQL run after the settlement, may be empty
    // 1101 is a usable cash account, 0 stands for none given, and 1 is a synthetic account, which
    // takes no postings.
    int caixa;
    // A fragment is enough, since the test looks for it inside the first message.
    const char* mensagem;
};
void PrintTo(const CasoPostagem& c, std::ostream* os) { *os << c.nome; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from TitulosVendas and make the fixture ambiguous.
class TitulosVendasPostagemRecusada : public TitulosVendas, public ::testing::WithParamInterface<CasoPostagem> {};

TEST_P(TitulosVendasPostagemRecusada, MensagemENadaPostado) {
    const auto& c = GetParam();
    auto l = Lista(TTipoParcelaVenda::Parcela, {Titulo(1, "1000.00", TTipoBaixaVenda::Total)});
    l.BaixarTitulos();
    // Runs after the settlement, so the settlement succeeds on complete data and the posting alone
    // meets the damaged configuration. An empty string skips the step.
    if (*c.preparo) Sql(con(), QString::fromUtf8(c.preparo));
    TnIntegracaoBokYst p(con(), 1, {c.caixa}, l.Titulos);
    EXPECT_EQ(p.GerarIntegracao(), -1);
    ASSERT_FALSE(p.ListaMensagens.empty());
    EXPECT_TRUE(p.ListaMensagens.front().Mensagem.contains(QString::fromUtf8(c.mensagem)))
        << p.ListaMensagens.front().Mensagem.toStdString();
    EXPECT_EQ(Contar(con(), "YSTACERTO"), 0);
    // The settlement row must not keep the number of a posting that was refused.
    EXPECT_EQ(Valor(con(), "SELECT CODIGOACERTO FROM VENDATITULOBAIXA"), "null");
}

// The first two cases vary the cash account and leave the data intact. The last two keep account
// 1101 and delete configuration rows, so each refusal has a single cause.
INSTANTIATE_TEST_SUITE_P(
    Casos, TitulosVendasPostagemRecusada,
    ::testing::Values(CasoPostagem{"sem_conta_caixa", "", 0,
                                   "Não é possível prosseguir sem a informação da conta para integração do módulo de Vendas."},
                      CasoPostagem{"caixa_sintetica", "", 1, "sintética"},
                      CasoPostagem{"pessoa_sem_conta_de_vendas", "DELETE FROM PESSOAGRUPO WHERE TIPOGRUPOPESSOA = 14", 1101,
                                   "A parcela 1 da venda 40 não tem conta contábil"},
                      CasoPostagem{"empresa_sem_configuracao", "DELETE FROM YSTCFGLOCACAO", 1101,
                                   "A empresa 1 não possui configuração da integração financeira"}),
    kiv::teste::NomeDoCaso());

// Refusals of a settlement: the message, and nothing of the list is written.
struct CasoRecusaVenda {
    const char* nome;
    // Fills an empty instalment list of sale 40. It gets the list itself and not just the titles,
    // because some cases change its sale code or its type.
    std::function<void(TnBokListaTitulos&)> montar;
    const char* mensagem;
};
void PrintTo(const CasoRecusaVenda& c, std::ostream* os) { *os << c.nome; }

class TitulosVendasRecusa : public TitulosVendas, public ::testing::WithParamInterface<CasoRecusaVenda> {};

TEST_P(TitulosVendasRecusa, NadaEGravado) {
    const auto& c = GetParam();
    // One list serves both steps, so the settlement runs on the list that the check has already
    // refused.
    auto l = Lista(TTipoParcelaVenda::Parcela, {});
    c.montar(l);
    // The check alone refuses as the settlement does, and neither leaves anything.
    for (const auto& passo : {std::function<void()>([&] { l.ConferirTitulos(); }), std::function<void()>([&] { l.BaixarTitulos(); })}) {
        try {
            passo();
            // ADD_FAILURE records the failure and goes on, while FAIL would leave the test before
            // the second step had run.
            ADD_FAILURE() << "accepted";
        } catch (const kiv::Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.mensagem))) << e.mensagem().toStdString();
        }
    }
    EXPECT_EQ(Parcela(1), "1|null");
    // The commission is checked too, because one of the cases turns the list into a commission
    // list.
    EXPECT_EQ(Comissao(), "1|null");
    EXPECT_EQ(Contar(con(), "VENDATITULOBAIXA"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TitulosVendasRecusa,
    ::testing::Values(
        CasoRecusaVenda{"parcela_cancelada", [](auto& l) { l.Titulos = {Titulo(3, "1000.00", TTipoBaixaVenda::Total)}; },
                        "A parcela 3 da venda 40 não está em aberto; nada foi gravado."},
        CasoRecusaVenda{"uma_boa_e_uma_cancelada",
                        [](auto& l) {
                            // The valid title comes first on purpose. Instalment 1 must still read
                            // "1|null" afterwards, which proves that a refusal undoes or prevents
                            // the whole list.
                            l.Titulos = {Titulo(1, "1000.00", TTipoBaixaVenda::Total), Titulo(3, "1000.00", TTipoBaixaVenda::Total)};
                        },
                        "A parcela 3 da venda 40 não está em aberto"},
        CasoRecusaVenda{"titulo_inexistente", [](auto& l) { l.Titulos = {Titulo(9, "10.00", TTipoBaixaVenda::Total)}; },
                        "A parcela 9 da venda 40 não está cadastrada."},
        CasoRecusaVenda{"outra_venda",
                        [](auto& l) {
                            auto t = Titulo(1, "10.00", TTipoBaixaVenda::Total);
                            // The list is for sale 40, so the mismatch is reported before anyone
                            // asks whether sale 41 exists.
                            t.CodigoVenda = 41;
                            l.Titulos = {t};
                        },
                        "não pertence à venda 40 da lista"},
        CasoRecusaVenda{"venda_inexistente",
                        [](auto& l) {
                            auto t = Titulo(1, "10.00", TTipoBaixaVenda::Total);
                            t.CodigoVenda = 41;
                            // With 0 the list names no sale, the comparison above does not apply,
                            // and the title gets as far as the lookup of sale 41.
                            l.CodigoVenda = 0;
                            l.Titulos = {t};
                        },
                        "A venda 41 não está cadastrada na empresa 1."},
        CasoRecusaVenda{"outra_empresa",
                        [](auto& l) {
                            auto t = Titulo(1, "10.00", TTipoBaixaVenda::Total);
                            t.CodigoEscrit = 2;
                            l.Titulos = {t};
                        },
                        "é da empresa 2, não da empresa 1"},
        CasoRecusaVenda{"sem_data", [](auto& l) { l.Titulos = {Titulo(1, "10.00", TTipoBaixaVenda::Total, QDate())}; },
                        "Informe a data de pagamento da parcela 1 da venda 40."},
        CasoRecusaVenda{"valor_negativo",
                        [](auto& l) {
                            auto t = Titulo(1, "10.00", TTipoBaixaVenda::Total);
                            // One cent below zero in a secondary amount is enough; the paid amount
                            // itself is valid.
                            t.ValorDesconto = M("-0.01");
                            l.Titulos = {t};
                        },
                        "tem valor negativo"},
        CasoRecusaVenda{"sem_valor_com_pagamento", [](auto& l) { l.Titulos = {Titulo(1, "10.00", TTipoBaixaVenda::SemValor)}; },
                        "foi informada como baixa sem valor"},
        CasoRecusaVenda{"repetido",
                        [](auto& l) {
                            // Two partial payments of 10.00 would fit easily into the 1000.00
                            // balance, so the repeated instalment is the sole reason for the
                            // refusal.
                            l.Titulos = {Titulo(1, "10.00", TTipoBaixaVenda::Parcial), Titulo(1, "10.00", TTipoBaixaVenda::Parcial)};
                        },
                        "informada mais de uma vez"},
        CasoRecusaVenda{"comissao_de_outra_lista",
                        [](auto& l) {
                            // The type decides which table the code is looked up in: 2 exists as
                            // an instalment but not as a commission.
                            l.Tipo = TTipoParcelaVenda::Comissao;
                            auto t = Titulo(2, "10.00", TTipoBaixaVenda::Total);
                            l.Titulos = {t};
                        },
                        "A comissão 2 da venda 40 não está cadastrada."}),
    kiv::teste::NomeDoCaso());

// ---- the sales-posting gate ---------------------------------------------------------------------

struct CasoGateVendas {
    const char* nome;
    const char* preparo;
    // 0 asks about all companies together instead of one.
    int empresa;
    const char* mensagem;  // "" = accepts
    // Compared only when mensagem is empty; in the refusing cases the call throws and returns
    // nothing.
    bool integra;
};
void PrintTo(const CasoGateVendas& c, std::ostream* os) { *os << c.nome; }

// Reuses the sales fixture for its database and setup; no settlement is made in these tests.
class GateVendas : public TitulosVendas, public ::testing::WithParamInterface<CasoGateVendas> {};

TEST_P(GateVendas, AceitaOuRecusa) {
    const auto& c = GetParam();
    if (*c.preparo) Sql(con(), QString::fromUtf8(c.preparo));
    // An empty message marks a case that must return normally. The early return keeps it away from
    // the FAIL below.
    if (!*c.mensagem) {
        EXPECT_EQ(ValidarPodeIntegrarFinanceiro(c.empresa, con()), c.integra);
        return;
    }
    try {
        ValidarPodeIntegrarFinanceiro(c.empresa, con());
        FAIL() << "accepted";
    } catch (const kiv::Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.mensagem))) << e.mensagem().toStdString();
    }
}

// A company without a start date is simply not integrated, so the gate returns false. Once it has
// a start date, a missing or wrong configuration is an error and the gate throws.
INSTANTIATE_TEST_SUITE_P(
    Casos, GateVendas,
    ::testing::Values(CasoGateVendas{"empresa_configurada", "", 1, "", true}, CasoGateVendas{"todas_as_empresas", "", 0, "", true},
                      CasoGateVendas{"sem_data_de_inicio", "DELETE FROM YSTCFGFINANCEIRO", 1, "", false},
                      CasoGateVendas{"inicio_sem_configuracao", "DELETE FROM YSTCFGLOCACAO", 1,
                                     "a empresa não possui a configuração da integração da locação", false},
                      CasoGateVendas{"conta_de_juros_sintetica", "UPDATE YSTCFGLOCACAO SET CONTAJUROSDEB = 1", 1,
                                     "Integração financeira das vendas da empresa 1, conta de juros recebidos: A conta 1 - ATIVO é "
                                     "sintética",
                                     false}),
    kiv::teste::NomeDoCaso());

}  // namespace

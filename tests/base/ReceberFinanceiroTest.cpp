// Settlement and posting of the financial module's receivables (origin 51) on a small office.
#include "BaseFixture.h"

#include "IntegracaoKivYst.h"
#include "ReceberFinanceiro.h"
#include "RepositorioBaixasBase.h"

#include "CasosNomeados.h"
#include "EscopoTransacao.h"
#include "Erro.h"

#include <functional>

using namespace teste;
using kiv::db::EscopoTransacao;

namespace {

// A receivable of header 7 in office 1, with interest, fine, discount and fee left at their
// defaults. The nominal default of 100.00 does not have to match the balance: Item(3, "30.00")
// closes receivable 3, whose balance is 30.00, because a given paid amount decides what is
// settled.
TnItensIntegracao Item(int receber, const char* pago, const char* nominal = "100.00") {
    TnItensIntegracao i;
    i.CodigoEscrit = 1;
    i.CodigoReceberCab = 7;
    i.CodigoReceber = receber;
    i.ValorDocumento = i.ValorNominal = i.ValorOriginal = M(nominal);
    i.ValorPago = M(pago);
    return i;
}

// Tests build a settlement with Baixa, run GerarIntegracao and compare the tables through Receber
// and Baixas. They rely on the rows MontarReceber leaves: receivable 1 untouched (situation 1,
// balance 100.00), 2 already settled, 3 partly paid (situation 2, balance 30.00). A full
// settlement takes a receivable to situation 3.
class ReceberFinanceiro : public ::testing::Test {
protected:
    void SetUp() override { MontarReceber(con()); }
    kiv::db::TnDMConexao& con() { return banco_.con(); }

    // Only fills the object and writes nothing, so a test can still change a field before
    // GerarIntegracao. The defaults, bank account 1111 and a date on which posting is due, make a
    // settlement that also produces an accounting entry.
    TnBaixaReceberFinanceiro Baixa(std::vector<TnItensIntegracao> itens, QDate data = D(12, 3, 2026)) {
        TnBaixaReceberFinanceiro b(con());
        b.CodigoEscrit = 1;
        b.CodigoContaContraP = 1111;
        b.DataOperacao = data;
        b.Itens = std::move(itens);
        return b;
    }
    // "situation|balance|interest|fine|discount|fee" of a receivable of header 7.
    QString Receber(int r) {
        // The join turns a missing receivable into an empty string, so a comparison fails on it
        // instead of indexing an empty list. A column never written reads "null", which differs
        // from "0.00".
        return Linhas(con(), QStringLiteral("SELECT SITUACAOREC, SALDOREC, JUROREC, MULTAREC, DESCONTOREC, TARIFAREC FROM "
                                            "YSTCONTARECEBER WHERE CODIGOESCRIT = 1 AND CODIGORECEBERCAB = 7 AND CODIGORECEBER = %1")
                                 .arg(r))
            .join(QLatin1Char(';'));
    }
    QStringList Baixas() {
        // The expected strings follow this column order. Sorting by receivable and sequence puts
        // the partial settlements of one receivable in the order they were made.
        return Linhas(con(), QStringLiteral("SELECT CODIGORECEBER, SEQBAIXA, DATABAIXA, VALORNOMINAL, VALORJUROS, VALORMULTA, "
                                            "VALORDESCONTO, VALORTARIFA, VALORPAGO, SALDOANTERIOR, SALDORESTANTE, CODIGOCONTA, "
                                            "CODIGOACERTO FROM YSTCONTARECEBERBAIXA ORDER BY CODIGORECEBER, SEQBAIXA"));
    }
    kiv::teste::BancoTeste banco_;
};

TEST_F(ReceberFinanceiro, PagamentoIntegralZeraOSaldoFechaRegistraEPostaComATarifaAParte) {
    // Paid 105.00 on a face of 100.00: fine 3.00, interest 2.00; the bank kept a fee of 2.10.
    auto i = Item(1, "105.00");
    // What lowers the balance is the paid amount less interest and fine: 105.00 - 2.00 - 3.00 =
    // 100.00, exactly the face, so the balance reaches zero.
    i.ValorJuros = M("2.00");
    i.ValorMulta = M("3.00");
    i.ValorTarifa = M("2.10");
    auto b = Baixa({i});
    // The result has three outcomes: above zero it is the number of the entry posted, 0 means
    // settled without posting, and -1 means refused with the reasons in ListaMensagens.
    const int acerto = b.GerarIntegracao();
    ASSERT_GT(acerto, 0) << (b.ListaMensagens.empty() ? QString() : b.ListaMensagens.front().Mensagem).toStdString();
    EXPECT_EQ(b.Baixados(), 1);
    // The sequence and the remaining balance are written back into the caller's items, not only
    // into the table.
    EXPECT_EQ(b.Itens[0].SeqBaixa, 1);
    EXPECT_EQ(b.Itens[0].SaldoRestante, M("0"));

    EXPECT_EQ(Receber(1), "3|0.00|2.00|3.00|0.00|2.10");
    // The last four fields are the balance before, the balance after, the receivable's ledger
    // account and the entry number, which ties the settlement row to its posting.
    EXPECT_EQ(Baixas(), QStringList{QStringLiteral("1|1|2026-03-12|100.00|2.00|3.00|0.00|2.10|105.00|100.00|0.00|3201|%1").arg(acerto)});
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT DATAACERTO, VALORACERTO, MODULOINTEGRACAO, FINALIDADE FROM YSTACERTO")),
              QStringList{"2026-03-12|105.00|51|1"});
    // Money in on the bank, the receivable, fine and interest credited; the fee leaves the bank as the office's cost.
    EXPECT_EQ(LinhasAcerto(con(), acerto),
              (QStringList{"1111|D|105.00|1", "3201|C|100.00|1", "3102|C|3.00|2", "3103|C|2.00|3", "3104|D|2.10|5", "1111|C|2.10|5"}));
    // Both sides come to 107.10: debits 105.00 + 2.10, credits 100.00 + 3.00 + 2.00 + 2.10. The
    // fee adds the same amount to each side, so it cannot unbalance the entry.
    EXPECT_EQ(DiferencaAcerto(con(), acerto), "0.00");
}

TEST_F(ReceberFinanceiro, PagamentoParcialBaixaSoOPagoEDeixaOTituloAbertoAteZerar) {
    auto primeiro = Item(1, "60.00");
    primeiro.ValorTarifa = M("5.00");  // the fee never lowers what was paid
    auto b1 = Baixa({primeiro});
    ASSERT_GT(b1.GerarIntegracao(), 0);
    // Situation 2 with 40.00 left: the whole 60.00 came off the balance. Had the fee been deducted
    // first, 45.00 would remain.
    EXPECT_EQ(Receber(1), "2|40.00|0.00|0.00|0.00|5.00");
    EXPECT_EQ(b1.Itens[0].SaldoRestante, M("40.00"));

    auto b2 = Baixa({Item(1, "40.00")}, D(20, 3, 2026));
    ASSERT_GT(b2.GerarIntegracao(), 0);
    // The second settlement carries no fee, yet the receivable still shows the 5.00 of the first.
    // The settlement rows below keep their own values, 5.00 and then 0.00.
    EXPECT_EQ(Receber(1), "3|0.00|0.00|0.00|0.00|5.00");
    const QStringList baixas = Baixas();
    // An assertion that stops the test, because the lines below index both elements.
    ASSERT_EQ(baixas.size(), 2);
    // Compares only up to the remaining balance; the ledger account and the entry number that
    // follow are left out.
    EXPECT_TRUE(baixas[0].startsWith("1|1|2026-03-12|60.00|0.00|0.00|0.00|5.00|60.00|100.00|40.00|")) << baixas[0].toStdString();
    EXPECT_TRUE(baixas[1].startsWith("1|2|2026-03-20|40.00|0.00|0.00|0.00|0.00|40.00|40.00|0.00|")) << baixas[1].toStdString();
    // Each partial payment is posted on its own, so two settlements give two entries.
    EXPECT_EQ(Contar(con(), "YSTACERTO"), 2);
}

TEST_F(ReceberFinanceiro, DescontoEntraNoNominalEOPagoPadraoVemDoValorDeFace) {
    // Nothing given as paid: paid = face + interest + fine - discount (96.00); the discount settles too.
    auto i = Item(1, "0");
    // The amount settled is paid plus discount: 96.00 + 4.00 = 100.00, so the receivable closes
    // although less than its face came in. The entry mirrors this with two debits, 96.00 on the
    // bank and 4.00 on the discount account, against one credit of 100.00.
    i.ValorDesconto = M("4.00");
    auto b = Baixa({i});
    const int acerto = b.GerarIntegracao();
    ASSERT_GT(acerto, 0);
    EXPECT_EQ(Receber(1), "3|0.00|0.00|0.00|4.00|0.00");
    EXPECT_EQ(LinhasAcerto(con(), acerto), (QStringList{"1111|D|96.00|1", "4101|D|4.00|4", "3201|C|100.00|1"}));
}

TEST_F(ReceberFinanceiro, AntesDoInicioDaIntegracaoBaixaSemPostar) {
    auto b = Baixa({Item(3, "30.00")}, D(31, 12, 2025));
    b.CodigoContaContraP = 0;  // not needed: nothing is posted
    // Not a refusal, which would be -1. Baixados() is what tells the caller that the receivable
    // was settled all the same.
    EXPECT_EQ(b.GerarIntegracao(), 0);
    EXPECT_EQ(b.Baixados(), 1);
    EXPECT_EQ(Receber(3), "3|0.00|0.00|0.00|0.00|0.00");
    // With no posting the settlement row keeps a null entry number, not a zero that would point to
    // no entry.
    EXPECT_EQ(Valor(con(), "SELECT CODIGOACERTO FROM YSTCONTARECEBERBAIXA"), "null");
    EXPECT_EQ(Contar(con(), "YSTACERTO"), 0);
}

// ---- refusals: every problem is a message and nothing is written --------------------------------

struct CasoRecusa {
    const char* nome;
    // Receives a settlement with no items but with valid office, account and date, and brings in
    // the one thing that must be refused.
    std::function<void(TnBaixaReceberFinanceiro&)> montar;
    const char* mensagem;  // part of the first message
};
// Without this gtest would print the parameter as raw bytes, since the struct has no stream
// operator.
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second ::testing::Test base beside the one ReceberFinanceiro already has.
class ReceberFinanceiroRecusa : public ReceberFinanceiro, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(ReceberFinanceiroRecusa, NadaEGravado) {
    const auto& c = GetParam();
    auto b = Baixa({});
    c.montar(b);
    // The state before the attempt is kept whole, so a change to a receivable the case does not
    // mention would show as well.
    const QStringList antes = Linhas(con(), "SELECT CODIGORECEBER, SITUACAOREC, SALDOREC FROM YSTCONTARECEBER ORDER BY 1");
    EXPECT_FALSE(b.ValidarIntegracao());
    // Cleared so that the messages checked below come from GerarIntegracao itself, which must
    // validate even when the caller has not done so.
    b.ListaMensagens.clear();
    EXPECT_EQ(b.GerarIntegracao(), -1);
    ASSERT_FALSE(b.ListaMensagens.empty());
    // The literals hold accented text in UTF-8, hence fromUtf8. Only the first message is
    // compared, so each case also fixes which problem is reported first.
    EXPECT_TRUE(b.ListaMensagens.front().Mensagem.contains(QString::fromUtf8(c.mensagem)))
        << b.ListaMensagens.front().Mensagem.toStdString();
    EXPECT_EQ(b.ListaMensagens.front().Tipo, TTipoMensagem::Erro);
    EXPECT_EQ(Linhas(con(), "SELECT CODIGORECEBER, SITUACAOREC, SALDOREC FROM YSTCONTARECEBER ORDER BY 1"), antes);
    EXPECT_EQ(Contar(con(), "YSTCONTARECEBERBAIXA"), 0);
    EXPECT_EQ(Contar(con(), "YSTACERTO"), 0);
}

void Com(TnBaixaReceberFinanceiro& b, std::initializer_list<TnItensIntegracao> itens) { b.Itens = itens; }

// Each case departs from a valid settlement in one respect. For example, saldo_menor_que_o_pago
// asks for 50.00 of receivable 3, which has 30.00 left.
INSTANTIATE_TEST_SUITE_P(Casos, ReceberFinanceiroRecusa,
                         ::testing::Values(CasoRecusa{"titulo_ja_baixado", [](auto& b) { Com(b, {Item(2, "10.00")}); },
                                                      "O título 7/2 do financeiro já está baixado."},
                                           CasoRecusa{"saldo_menor_que_o_pago", [](auto& b) { Com(b, {Item(3, "50.00")}); },
                                                      "O título 7/3 do financeiro tem saldo de 30,00, menor que o valor a baixar (50,00)."},
                                           CasoRecusa{"um_bom_e_um_baixado",
                                                      [](auto& b) {
                                                          // Receivable 1 could be settled by itself, but the
                                                          // list is accepted or refused as a whole: one bad
                                                          // item keeps the good one from being written.
                                                          Com(b, {Item(1, "100.00"), Item(2, "10.00")});
                                                      },
                                                      "7/2 do financeiro já está baixado"},
                                           CasoRecusa{"titulo_inexistente", [](auto& b) { Com(b, {Item(9, "10.00")}); },
                                                      "O título 7/9 do financeiro não está cadastrado"},
                                           CasoRecusa{"titulo_de_outra_empresa",
                                                      [](auto& b) {
                                                          auto i = Item(1, "10.00");
                                                          // The item's office differs from the settlement's
                                                          // own, which stays at 1; one settlement cannot mix
                                                          // offices.
                                                          i.CodigoEscrit = 2;
                                                          Com(b, {i});
                                                      },
                                                      "é da empresa 2, não da empresa 1"},
                                           CasoRecusa{"titulo_repetido",
                                                      [](auto& b) {
                                                          // Together 10.00 + 20.00 would fit the balance of
                                                          // 100.00, so it is the repetition that is refused,
                                                          // not the sum.
                                                          Com(b, {Item(1, "10.00"), Item(1, "20.00")});
                                                      },
                                                      "informado mais de uma vez"},
                                           CasoRecusa{"valor_negativo",
                                                      [](auto& b) {
                                                          auto i = Item(1, "10.00");
                                                          i.ValorJuros = M("-1.00");
                                                          Com(b, {i});
                                                      },
                                                      "tem valor negativo"},
                                           CasoRecusa{"juros_maiores_que_o_pago",
                                                      [](auto& b) {
                                                          auto i = Item(1, "5.00");
                                                          // Taking 10.00 of interest from a payment of 5.00
                                                          // would leave -5.00 to settle, which would raise the
                                                          // balance.
                                                          i.ValorJuros = M("10.00");
                                                          Com(b, {i});
                                                      },
                                                      "não cobre os juros e a multa"},
                                           CasoRecusa{"sem_conta_do_banco",
                                                      [](auto& b) {
                                                          Com(b, {Item(1, "10.00")});
                                                          // The account is required because this date calls
                                                          // for posting; a settlement dated before the
                                                          // integration began goes through with 0 here.
                                                          b.CodigoContaContraP = 0;
                                                      },
                                                      "Informe a conta do plano de contas (banco do recebimento)."},
                                           CasoRecusa{"conta_do_banco_sintetica",
                                                      [](auto& b) {
                                                          Com(b, {Item(1, "10.00")});
                                                          // Account 1 is refused for being a summary account
                                                          // of the chart, which takes no entries itself.
                                                          b.CodigoContaContraP = 1;
                                                      },
                                                      "sintética"},
                                           CasoRecusa{"conta_do_titulo_inexistente",
                                                      [](auto& b) {
                                                          auto i = Item(1, "10.00");
                                                          // An account set on the item is checked against the
                                                          // chart. The other tests leave it unset, and their
                                                          // settlements go to 3201.
                                                          i.CodigoConta = 9999;
                                                          Com(b, {i});
                                                      },
                                                      "A conta 9999 não está cadastrada"},
                                           CasoRecusa{"empresa_inexistente",
                                                      [](auto& b) {
                                                          Com(b, {Item(1, "10.00")});
                                                          // Only the settlement's office changes; the item
                                                          // still says 1. The message expected is about the
                                                          // missing office, so that check is reported before
                                                          // the mismatch with the item.
                                                          b.CodigoEscrit = 5;
                                                      },
                                                      "A empresa 5 não está cadastrada."}),
                         kiv::teste::NomeDoCaso());

// ---- one unit of work -------------------------------------------------------------------------

TEST_F(ReceberFinanceiro, AtualizacaoSoTomaTituloAbertoComSaldoSuficiente) {
    // Calls the repository directly, past the validation, to show that the update has its own
    // guard. After the key come the balance as the caller last read it and the amount to take off;
    // the result is false when no row was changed.
    TBaixasBaseRepBanco rep(con());
    const kiv::Money z;
    EXPECT_FALSE(rep.BaixarSaldoReceber(1, 7, 2, M("0"), M("10.00"), z, z, z, z));      // settled
    EXPECT_FALSE(rep.BaixarSaldoReceber(1, 7, 3, M("30.00"), M("30.01"), z, z, z, z));  // balance 30.00
    // 10.00 would fit in the real balance of 30.00. The refusal comes from the 40.00 the caller
    // believes it read, so a settlement based on an outdated balance cannot go through.
    EXPECT_FALSE(rep.BaixarSaldoReceber(1, 7, 3, M("40.00"), M("10.00"), z, z, z, z));  // changed since it was read
    // The refused calls left even the null columns as they were; the accepted one below turns them
    // into 0.00.
    EXPECT_EQ(Receber(3), "2|30.00|null|null|null|null");
    EXPECT_TRUE(rep.BaixarSaldoReceber(1, 7, 3, M("30.00"), M("30.00"), z, z, z, z));
    EXPECT_EQ(Receber(3), "3|0.00|0.00|0.00|0.00|0.00");
}

TEST_F(ReceberFinanceiro, TituloAlteradoDepoisDaValidacaoRecusaAUnidadeInteira) {
    // While the first settlement is written, another operation lowers receivable 3 (here a trigger stands in for it).
    Sql(con(), QStringLiteral(R"(
CREATE TRIGGER T_TESTE FOR YSTCONTARECEBERBAIXA BEFORE INSERT AS BEGIN
  UPDATE YSTCONTARECEBER SET SALDOREC = 20 WHERE CODIGOESCRIT = 1 AND CODIGORECEBERCAB = 7 AND CODIGORECEBER = 3 AND NEW.CODIGORECEBER = 1; END
)"));
    auto b = Baixa({Item(1, "60.00"), Item(3, "10.00")});
    // A conflict found while writing is thrown, not returned as -1 with messages: part of the work
    // is already written and has to be undone.
    try {
        b.GerarIntegracao();
        FAIL() << "accepted";
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "O título 7/3 do financeiro foi baixado ou alterado por outra operação; nada foi gravado.");
    }
    EXPECT_EQ(Receber(1), "1|100.00|null|null|null|null");
    // 30.00 and not 20.00: the trigger's update belonged to the same transaction and was undone
    // with the rest.
    EXPECT_EQ(Receber(3), "2|30.00|null|null|null|null");
    EXPECT_EQ(Contar(con(), "YSTCONTARECEBERBAIXA"), 0);
    EXPECT_EQ(Contar(con(), "YSTACERTO"), 0);
}

TEST_F(ReceberFinanceiro, FalhaAoGravarAPostagemDesfazAsBaixas) {
    // Makes the insert of the entry fail although both settlements are valid. Receivables must not
    // stay closed without the accounting entry that explains them.
    Sql(con(), QStringLiteral(R"(
CREATE EXCEPTION E_TESTE 'falha injetada';
CREATE TRIGGER T_TESTE FOR YSTACERTO BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END
)"));
    auto b = Baixa({Item(1, "60.00"), Item(3, "30.00")});
    EXPECT_ANY_THROW(b.GerarIntegracao());
    EXPECT_EQ(Receber(1), "1|100.00|null|null|null|null");
    EXPECT_EQ(Receber(3), "2|30.00|null|null|null|null");
    EXPECT_EQ(Contar(con(), "YSTCONTARECEBERBAIXA"), 0);
}

TEST_F(ReceberFinanceiro, EscreveNaTransacaoDoChamador) {
    {
        // With a transaction already open, GerarIntegracao must not commit for itself; the outcome
        // belongs to this outer scope.
        EscopoTransacao tr(con());
        auto b = Baixa({Item(1, "100.00")});
        ASSERT_GT(b.GerarIntegracao(), 0);
        // The first six characters are the situation and the balance. Reading through the same
        // connection sees the settlement before it is committed.
        EXPECT_EQ(Receber(1).left(6), "3|0.00");
        tr.Desfazer();  // the caller's later step failed
    }
    EXPECT_EQ(Receber(1), "1|100.00|null|null|null|null");
    EXPECT_EQ(Contar(con(), "YSTCONTARECEBERBAIXA"), 0);
    EXPECT_EQ(Contar(con(), "YSTACERTO"), 0);
}

TEST_F(ReceberFinanceiro, PostagemDeOrigem51PeloObjetoDaLocacao) {
    TnIntegracaoKivYst p(con());
    p.CodigoEscrit = 1;
    p.CodigoContaContraP = 1111;
    p.DataOperacao = D(12, 3, 2026);
    // Module 51 sends this posting object to the financial receivables, so it settles them as well
    // as posting, under the same rules.
    p.ModuloIntegracao = 51;
    p.ListaItens = {Item(1, "100.00"), Item(3, "30.00", "30.00")};
    const int acerto = p.GerarIntegracao();
    ASSERT_GT(acerto, 0);
    EXPECT_TRUE(p.ListaMensagens.empty());
    EXPECT_EQ(p.ListaItens[1].SeqBaixa, 1);
    EXPECT_EQ(Receber(1).left(6), "3|0.00");
    EXPECT_EQ(Receber(3).left(6), "3|0.00");
    // Both receivables share a single entry: 100.00 + 30.00 = 130.00.
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT VALORACERTO FROM YSTACERTO WHERE CODIGOACERTO = %1").arg(acerto)), "130.00");

    // Both already settled now: the validation says so, the posting gives the messages back and nothing more is written.
    p.ListaMensagens.clear();
    EXPECT_FALSE(p.ValidarIntegracao());
    ASSERT_FALSE(p.ListaMensagens.empty());
    // Both items are at fault and each gets its message in list order, so the last one is about
    // receivable 3.
    EXPECT_EQ(p.ListaMensagens.back().Mensagem, "O título 7/3 do financeiro já está baixado.");
    p.ListaMensagens.clear();
    const int antes = Contar(con(), "YSTCONTARECEBERBAIXA");
    p.ListaItens = {Item(1, "100.00")};
    // This object answers a refusal with 0, where TnBaixaReceberFinanceiro gives -1 and keeps 0
    // for settled without posting. A caller has to look at ListaMensagens to recognise the
    // refusal.
    EXPECT_EQ(p.GerarIntegracao(), 0);
    ASSERT_FALSE(p.ListaMensagens.empty());
    EXPECT_EQ(p.ListaMensagens.front().Mensagem, "O título 7/1 do financeiro já está baixado.");
    EXPECT_EQ(Contar(con(), "YSTCONTARECEBERBAIXA"), antes);
}

}  // namespace

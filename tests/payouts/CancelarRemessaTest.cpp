// Payment-remittance cancellation: the remittance of the chosen account only, refused once the
// bank answered, every linked financial transaction removed, all in one transaction.
#include "AmbientePagamentos.h"
#include "nKivDPCancelarRemessaPagamento_U.h"

using kiv::teste::AmbientePagamentos;

namespace {

// Builds remittances directly with SQL, runs the cancellation and judges it by the message texts
// and by the rows left. Two remittances share number 1 on accounts 2 and 3, so each test can see
// whether the other account's data was touched. The helpers remessa and acerto prepare the rows,
// cancelar types the parameters and runs, and remessas and marcador read the result. Unlike the
// cheque and cash cancellations, there is no marking or separate save: the run itself cancels.
class CancelarRemessaTest : public AmbientePagamentos {
protected:
    void SetUp() override {
        // Remittance 1 on account 2 pays title 800; remittance 1 on account 3 pays title 801.
        remessa(2, 1, 1, 800);
        // Uses number 1 again on purpose: the number alone does not identify a remittance, the
        // account is needed as well.
        remessa(3, 2, 1, 801);
        dp = Nutilform::CriarDM<TnKivDPCancelarRemessaPagamento>(QStringLiteral("TnKivDPCancelarRemessaPagamento"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use dp
        // without checking it.
        ASSERT_NE(dp, nullptr);
        dp->Digitar("pCodigoEscrit", "1");
    }
    // Writes the full chain of one payment: title, settlement, payout link, remittance, detail and
    // the detail's title. The payout link stores the remittance number in CODIGOREPASSE, so titles
    // 800 and 801 both hold 1 there and differ only in CODIGOCONTABANC, 2 against 3.
    void remessa(int conta, int cfg, int numero, int titulo) {
        executar(QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO) "
                                "VALUES (1, %1, 101, DATE '2026-01-10', 100, -1, 1)")
                     .arg(titulo));
        executar(QStringLiteral(
                     "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, "
                     "DTLANCAMENTO, PAGADORTITULO, CODIGOUSUARIO) VALUES (1, %1, 1, 100, 100, DATE '2026-01-10', DATE '2026-01-10', 3, 1)")
                     .arg(titulo));
        executar(
            QStringLiteral("INSERT INTO TITULOSBAIXAREPASSE (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, TIPOREPASSE, CODIGOREPASSE, "
                           "CODIGOCONTABANC, SEQREMESSADETALHE) VALUES (1, %1, 1, 3, %2, %3, 1)")
                .arg(titulo)
                .arg(numero)
                .arg(conta));
        executar(
            QStringLiteral("INSERT INTO REMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOCFGEMPRESAREM) VALUES (1, %1, %2, %3)")
                .arg(conta)
                .arg(numero)
                .arg(cfg));
        executar(QStringLiteral("INSERT INTO REMESSADET (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, SEQREMESSADETALHE, CODIGOPESSOAFIN, "
                                "VALORPAGAMENTO, STATUS) VALUES (1, %1, %2, 1, 101, 100, 0)")
                     .arg(conta)
                     .arg(numero));
        executar(QStringLiteral("INSERT INTO REMDETTITULOS (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, SEQREMESSADETALHE, CODIGOTITULO) "
                                "VALUES (1, %1, %2, 1, %3)")
                     .arg(conta)
                     .arg(numero)
                     .arg(titulo));
    }
    // With existe false only the link is written, which leaves a remittance pointing to a
    // transaction that is not there. The link always names remittance 1, the number both SetUp
    // remittances have.
    void acerto(int codigo, int conta, bool existe = true) {
        if (existe)
            executar(QStringLiteral("INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, VALORACERTO) VALUES (1, %1, 100)").arg(codigo));
        executar(QStringLiteral(
                     "INSERT INTO YSTACERTOREMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOACERTO) VALUES (1, %1, 1, %2)")
                     .arg(conta)
                     .arg(codigo));
    }
    // Runs the cancellation; the message list's texts.
    QStringList cancelar(const QString& numero, const QString& conta = {}) {
        // Both parameters are typed on every call; leaving out the account types an empty one, so
        // the account of an earlier call is not kept.
        dp->Digitar("pRemessa", numero);
        dp->Digitar("pContaBanc", conta);
        dp->ExecutarExterno();
        QStringList l;
        for (const auto& m : dp->MsgLista.Itens()) l << m.texto;
        return l;
    }
    int remessas() { return inteiro("SELECT COUNT(*) FROM REMESSA"); }
    // A null mark reads as 0, so 0 means free and 3 means paid by remittance. The query expects
    // the single settlement per title that remessa writes.
    int marcador(int titulo) {
        return inteiro(
            QStringLiteral("SELECT COALESCE(PAGADORTITULO, 0) FROM TITULOSBAIXA WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = %1").arg(titulo));
    }
    TnKivDPCancelarRemessaPagamento* dp = nullptr;
};

TEST_F(CancelarRemessaTest, AMissingOrAnsweredRemittanceIsRefusedAndNothingChanges) {
    EXPECT_EQ(cancelar("7"), QStringList{"Não foi possível localizar a remessa 7."});
    // Only account 2's detail gets a return code. The linked transaction 55 is there to show that
    // the refusal comes before anything is removed: its count must still be 1.
    executar("UPDATE REMESSADET SET CODIGORETORNO = '00' WHERE CODIGOCONTABANC = 2");
    acerto(55, 2);
    EXPECT_EQ(cancelar("1", "2"), QStringList{"Não foi possível excluir a remessa 1 pois um retorno já foi processado sobre ela."});
    EXPECT_EQ(remessas(), 2);
    EXPECT_EQ(marcador(800), 3);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM YSTACERTO"), 1);
}

TEST_F(CancelarRemessaTest, OnlyTheRemittanceOfTheChosenAccountGoes) {
    // Without an account, number 1 matches two remittances, and the module asks for the account
    // instead of choosing one.
    EXPECT_EQ(cancelar("1"), QStringList{"A remessa 1 existe em mais de uma conta bancária da empresa. Informe a conta bancária."});
    EXPECT_EQ(remessas(), 2);
    EXPECT_EQ(cancelar("1", "2"), QStringList{"Remessa 1 foi removida com sucesso."});
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM REMESSA WHERE CODIGOCONTABANC = 2"), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM REMESSADET WHERE CODIGOCONTABANC = 2"), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM REMDETTITULOS WHERE CODIGOCONTABANC = 2"), 0);
    EXPECT_EQ(marcador(800), 0);  // offered for payment again
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM REMESSA WHERE CODIGOCONTABANC = 3"), 1);
    EXPECT_EQ(marcador(801), 3);
}

TEST_F(CancelarRemessaTest, EveryLinkedTransactionIsRemovedBeforeTheRemittanceMessage) {
    acerto(55, 2);
    acerto(56, 2);
    acerto(57, 2, false);  // already removed in the financial module
    acerto(60, 3);         // the other account's remittance keeps its transaction
    const QStringList t = cancelar("1", "2");
    // The transaction messages come first, in code order, and the remittance's own message last,
    // so index 2 is the warning about 57 and index 3 the removal.
    EXPECT_EQ(t, (QStringList{"A Transação Nº 55 foi removida com o cancelamento dos pagamentos selecionados!",
                              "A Transação Nº 56 foi removida com o cancelamento dos pagamentos selecionados!",
                              "A Transação Nº 57 da remessa 1 já não existia no financeiro.", "Remessa 1 foi removida com sucesso."}));
    EXPECT_EQ(dp->MsgLista[2].tipo, ntMsgAviso);
    EXPECT_EQ(dp->MsgLista[3].tipo, ntMsgExclusao);
    // LIST joins all remaining codes into one text, so the result is 60 only when no other
    // transaction is left.
    EXPECT_EQ(inteiro("SELECT LIST(CODIGOACERTO) FROM YSTACERTO"), 60);
    // The link to the missing transaction 57 must go too, although there was no transaction to
    // remove.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM YSTACERTOREMESSA WHERE CODIGOCONTABANC = 2"), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM YSTACERTOREMESSA WHERE CODIGOCONTABANC = 3"), 1);
}

TEST_F(CancelarRemessaTest, AFailureWhileCancellingChangesNothing) {
    acerto(55, 2);
    executar("CREATE EXCEPTION E_TESTE_REMESSA 'falha simulada'");
    // Blocks the deletion of the remittance row itself, so whatever the module removed before
    // reaching it has to come back by rollback. The checks below look at the mark, the transaction
    // and both kinds of link.
    executar("CREATE TRIGGER T_TESTE_REMESSA FOR REMESSA BEFORE DELETE AS BEGIN EXCEPTION E_TESTE_REMESSA; END");
    // Clears earlier dialogs so that the one counted below comes from this run.
    dialogos->Limpar();
    cancelar("1", "2");
    EXPECT_EQ(dialogos->Textos().size(), 1);  // the database's error reached the user
    EXPECT_EQ(remessas(), 2);
    EXPECT_EQ(marcador(800), 3);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM YSTACERTO WHERE CODIGOACERTO = 55"), 1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM YSTACERTOREMESSA"), 1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM TITULOSBAIXAREPASSE WHERE CODIGOTITULO = 800"), 1);
}

}  // namespace

// Slip deletion: the latest slips of a property are marked first, settled receipts keep their
// slip, contracts with slips after the range stay out, and the save unlinks and deletes in
// one transaction.
#include "AmbientePagamentos.h"
#include "nKivDPExclusaoBoleto_U.h"

using kiv::teste::AmbientePagamentos;

namespace {

// Exercises slip deletion on one property with three consecutive monthly slips. SetUp stores the
// receipts and slips and opens the module, listar fills the grid for a range, enter toggles a mark
// from the keyboard, and Gravar asks for confirmation before it deletes. The marks live in the
// grid's EXCLUIR column and must form an unbroken run from the latest month backwards. A dialog's
// answer has to be queued with Responder before the action that opens it.
class ExclusaoBoletoTest : public AmbientePagamentos {
protected:
    void SetUp() override {
        // Property 2 (contract 2) with slips 1, 2, 3 for January, February and March.
        recibo(1, 2, 2, "2026-01-01", "2026-01-10", "1500.00");
        recibo(2, 2, 2, "2026-02-01", "2026-02-10", "1500.00");
        recibo(3, 2, 2, "2026-03-01", "2026-03-10", "1500.00");
        // Receipt and slip share the same number, so the tests can use 1, 2 and 3 for January,
        // February and March on either side.
        for (int i : {1, 2, 3}) boleto(i, i);
        nDMDBXDataModel().SetExternalVar(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        dp = Nutilform::CriarDM<TnKivDPExclusaoBoleto>(QStringLiteral("TnKivDPExclusaoBoleto"));
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null dp.
        ASSERT_NE(dp, nullptr);
        dp->FormularioProcesso();
    }
    // It can be called again on the same module; the new range replaces the previous grid and
    // messages.
    bool listar(const QString& de, const QString& ate) {
        dp->Digitar(QStringLiteral("pCompetInicial"), de);
        dp->Digitar(QStringLiteral("pCompetFinal"), ate);
        return dp->ExecutarExterno();
    }
    // Enter on the slip of a receipt; the refusal shown, empty when accepted.
    QString enter(int recibo) {
        // Enter acts on the current row, so the receipt has to be found first. A miss is recorded
        // as a failure but does not stop the method.
        EXPECT_TRUE(dp->nClientDataSet.Locate(QStringLiteral("CODIGORECIBO"), {recibo}));
        dialogos->Limpar();
        dialogos->Responder(0);
        dp->Tecla(VK_RETURN);
        const QStringList t = dialogos->Textos();
        // An accepted mark opens no dialog and leaves the queued answer unused. Clearing it keeps
        // it from answering a later question, such as the confirmation in Gravar.
        if (t.isEmpty()) dialogos->Limpar();
        return t.isEmpty() ? QString() : t[0];
    }
    QString marca(int recibo) {
        return dp->nClientDataSet.Lookup(QStringLiteral("CODIGORECIBO"), {recibo}, QStringLiteral("EXCLUIR")).toString();
    }
    // Counts the receipts that still point to a slip, which shows whether the unlinking half of a
    // deletion took effect.
    int ligados() { return inteiro("SELECT COUNT(*) FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGOBOLETO IS NOT NULL"); }
    TnKivDPExclusaoBoleto* dp = nullptr;
};

// Marking 1 or 2 is refused while a later month is unmarked, so the accepted order is 3, 2, 1.
// Unmarking 3 is then refused while earlier months are marked, so the marks come off as 1, 2, 3.
TEST_F(ExclusaoBoletoTest, TheLatestSlipsAreMarkedFirstAndUnmarkedLast) {
    ASSERT_TRUE(listar("01/2026", "03/2026"));
    ASSERT_EQ(dp->nClientDataSet.RecordCount(), 3);
    EXPECT_EQ(enter(1), TnKivDPExclusaoBoleto::kPosteriores);
    EXPECT_EQ(enter(2), TnKivDPExclusaoBoleto::kPosteriores);
    EXPECT_EQ(marca(1), "0");
    for (int r : {3, 2, 1}) EXPECT_EQ(enter(r), QString()) << r;
    EXPECT_EQ(enter(3), TnKivDPExclusaoBoleto::kAnteriores);
    for (int r : {1, 2, 3}) {
        EXPECT_EQ(enter(r), QString()) << r;
        EXPECT_EQ(marca(r), "0") << r;
    }
    // Select all follows the first row's mark.
    EXPECT_TRUE(dp->Atalho("Ctrl+Ins"));
    // The first row was unmarked by the loop above, so the shortcut marks the three rows.
    for (int r : {1, 2, 3}) EXPECT_EQ(marca(r), "1");
}

TEST_F(ExclusaoBoletoTest, MarkedSlipsGoTogetherWithTheirLinksAndSettledOnesStay) {
    // January's tenant title was settled.
    executar(
        "INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO) VALUES (1, 900, 121, DATE "
        "'2026-01-10', 1500, 1)");
    // This row ties receipt 1 to title 900, and the next insert settles that title. Without either
    // link the January slip would have no financial movement to hold it back.
    executar(
        "INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOPESSOA) VALUES (1, 1, "
        "900, 2, 121, 2)");
    executar(
        "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, "
        "CODIGOUSUARIO) "
        "VALUES (1, 900, 1, 1500, 1500, DATE '2026-01-10', DATE '2026-01-10', 1)");
    ASSERT_TRUE(listar("01/2026", "03/2026"));
    EXPECT_TRUE(dp->Atalho("Ctrl+Ins"));
    dialogos->Limpar();
    dialogos->Responder(0);  // "Sim"
    // The settled slip does not fail the save: slips 2 and 3 are deleted, slip 1 stays, and its
    // reason goes to MsgLista.
    ASSERT_TRUE(dp->Gravar());
    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPExclusaoBoleto::kPergunta});
    ASSERT_GE(dp->MsgLista.Count(), 1);
    EXPECT_EQ(dp->MsgLista[0].texto, "O boleto 1 não pode ser excluido pois já teve movimentação financeira!");
    EXPECT_EQ(dp->MsgLista[0].tipo, ntMsgErro);
    // LIST joins the remaining codes into one text. It reads as 1 only if slip 1 is the sole
    // survivor; a second one would add a comma and another code.
    EXPECT_EQ(inteiro("SELECT LIST(CODIGOBOLETO) FROM BOLETO"), 1);
    EXPECT_EQ(inteiro("SELECT CODIGOBOLETO FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = 1"), 1);
    EXPECT_EQ(ligados(), 1);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 1);  // the grid was listed again
    EXPECT_EQ(dp->ContarMarcados("EXCLUIR"), 0);
}

TEST_F(ExclusaoBoletoTest, AnswerNaoKeepsEverythingAndTheMarks) {
    ASSERT_TRUE(listar("01/2026", "03/2026"));
    EXPECT_TRUE(dp->Atalho("Ctrl+Ins"));
    dialogos->Responder(1);
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM BOLETO"), 3);
    // The marks survive a declined confirmation, so the user can save again without selecting
    // anew.
    EXPECT_EQ(dp->ContarMarcados("EXCLUIR"), 3);
}

// The range ends in February but slip 3 belongs to March. Deleting slips 1 and 2 would leave a
// hole before it, so the whole contract is left out, including the slips inside the range.
TEST_F(ExclusaoBoletoTest, ContractsWithSlipsAfterTheRangeAreWarnedAndNotListed) {
    ASSERT_TRUE(listar("01/2026", "02/2026"));
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
    ASSERT_EQ(dp->MsgLista.Count(), 1);
    EXPECT_EQ(dp->MsgLista[0].texto,
              "Imóvel 2, Contrato Nº 2, Aditivo 1: Há boleto(s) gerados(s) após a competência final informada para exclusão.");
    EXPECT_FALSE(dp->ToolButton(TnKivDPExclusaoBoleto::kBotaoTodos)->Enabled);
    // A later receipt without a slip keeps the earlier slips out too, with no warning.
    executar("UPDATE RECIBO SET CODIGOBOLETO = NULL WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = 3");
    executar("DELETE FROM BOLETO WHERE CODIGOBOLETO = 3");
    ASSERT_TRUE(listar("01/2026", "02/2026"));
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
    // The zero also shows that the warning from the first listing was cleared by the second.
    EXPECT_EQ(dp->MsgLista.Count(), 0);
}

// The trigger fails on the middle slip, so whichever end the deletion starts from, work is already
// under way when the error arises. Finding three slips and three links afterwards proves that the
// deletions and the unlinking were rolled back together.
TEST_F(ExclusaoBoletoTest, AFailureWhileDeletingChangesNothing) {
    // The exception has to exist before the trigger, whose body refers to it by name.
    executar("CREATE EXCEPTION E_TESTE_BOLETO 'falha simulada'");
    executar(
        "CREATE TRIGGER T_TESTE_BOLETO FOR BOLETO BEFORE DELETE AS BEGIN IF (OLD.CODIGOBOLETO = 2) THEN EXCEPTION E_TESTE_BOLETO; END");
    ASSERT_TRUE(listar("01/2026", "03/2026"));
    EXPECT_TRUE(dp->Atalho("Ctrl+Ins"));
    dialogos->Responder(0);
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM BOLETO"), 3);
    EXPECT_EQ(ligados(), 3);
}

}  // namespace

// Receipt deletion on the demo office: what is offered, the marking order from the latest month
// backwards, one transaction per save (everything back on a failure, the rows still marked),
// termination receipts and receipts with a slip. Properties 1 and 2 with their November and
// December 2025 receipts.
#include "AmbienteRecibos.h"
#include "nKivDPLimparAlugueis_U.h"

using kiv::teste::AmbienteRecibos;

namespace {

// The tests load the deletion screen with carregar, mark rows with marcar or the select-all
// action, save, and then compare the grid and the tables. The helpers share the one screen in dp
// and its current row, so a test must load before it marks, and a new load replaces the rows of
// the last one.
class ExclusaoRecibos : public AmbienteRecibos {
protected:
    void SetUp() override {
        // November is generated before December for each property, and a failed generation stops
        // the test here instead of leaving a grid with fewer rows.
        for (int imovel : {1, 2})
            for (int mes : {11, 12}) ASSERT_GT(Gerar(imovel, QDate(2025, mes, 1)), 0);
        dp = Nutilform::CriarDM<TnKivDPLimparAlugueis>("TnKivDPLimparAlugueis");
        ASSERT_NE(dp, nullptr);
        dp->FormularioProcesso();
    }
    // All three parameters are written on each call, so a load that asked for termination receipts
    // does not affect the next one.
    bool carregar(const QString& inicio, const QString& fim, const QString& rescisao = "0") {
        dp->Item("pCompetInicial").SetAsString(inicio);
        dp->Item("pCompetFinal").SetAsString(fim);
        dp->Item("pExcluirRescisao").SetAsString(rescisao);
        return dp->ExecutarExterno();
    }
    // property|competence|EXCLUIR, by property and month.
    QStringList grade() {
        QStringList r;
        TnClientDataSet& ds = dp->nClientDataSet;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << QStringLiteral("%1|%2|%3")
                     .arg(ds.FieldByName("CODIGOIMOVEL").AsInteger())
                     .arg(ds.FieldByName("DTREFERENCIA").AsString(), ds.FieldByName("EXCLUIR").AsString());
        // The walk leaves the dataset at its end, so the current row is put back on the first
        // record.
        ds.First();
        // Sorting as text puts 1|11/2025 before 1|12/2025 and both before property 2, which holds
        // because the months have two digits and share one year.
        r.sort();
        return r;
    }
    bool marcar(int imovel, const QString& competencia) {
        TnClientDataSet& ds = dp->nClientDataSet;
        // The loop stops on the matching row and leaves it current, because the Enter key below
        // acts on the current row.
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("CODIGOIMOVEL").AsInteger() == imovel && ds.FieldByName("DTREFERENCIA").AsString() == competencia) break;
        // Older messages are dropped first, so that an empty list afterwards means the key was
        // accepted without a refusal.
        dialogos->Limpar();
        dp->Tecla(VK_RETURN);
        return dialogos->Textos().isEmpty();
    }
    // The month goes into the date text without padding, so it must have two digits, as 11 and 12
    // do.
    int recibo(int imovel, int mes) {
        return inteiro(
            QStringLiteral("SELECT CODIGORECIBO FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = %1 AND DTREFERENCIA = '2025-%2-01'")
                .arg(imovel)
                .arg(mes));
    }
    // Writes the settlement row straight into the table for the receipt's lowest title, bypassing
    // the screen, so that a test can settle a receipt at any moment, even after the grid was
    // loaded.
    void baixar(int codigoRecibo) {
        executar(
            QStringLiteral("INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, "
                           "DTLANCAMENTO, CODIGOUSUARIO) SELECT 1, MIN(CODIGOTITULO), 1, 10, 10, '2025-12-10', '2025-12-10', 1 FROM "
                           "RECIBOTITULOS WHERE CODIGORECIBO = %1")
                .arg(codigoRecibo));
    }
    // The reasons for receipts left out of a load are collected in the screen's message list,
    // apart from the dialogs that dialogos records.
    QStringList avisos() const {
        QStringList r;
        for (const auto& m : dp->MsgLista.Itens()) r << m.texto;
        return r;
    }
    int recibos() { return inteiro("SELECT COUNT(*) FROM RECIBO"); }
    TnKivDPLimparAlugueis* dp = nullptr;
};

TEST_F(ExclusaoRecibos, OffersOnlyReceiptsNothingDependsOnAndSaysWhyTheOthersAreMissing) {
    baixar(recibo(1, 12));
    ASSERT_TRUE(carregar("11/2025", "11/2025"));
    EXPECT_TRUE(grade().isEmpty());  // both Novembers have a December after them
    EXPECT_TRUE(avisos().contains("Imóvel 2, Contrato Nº 2, Aditivo 1: " + TnKivDPLimparAlugueis::kReciboPosterior))
        << avisos().join("\n").toStdString();
    // The Novembers that were refused on their own are offered once the range takes in December
    // too.
    ASSERT_TRUE(carregar("11/2025", "12/2025"));
    EXPECT_EQ(grade(), (QStringList{"1|11/2025|0", "2|11/2025|0", "2|12/2025|0"}));  // property 1's December is settled
    dialogos->Limpar();
    // An inverted range makes the load itself fail, with a dialog.
    EXPECT_FALSE(carregar("12/2025", "11/2025"));
    EXPECT_EQ(dialogos->Textos().value(0), TnKivDPLimparAlugueis::kIntervaloInvertido);
}

TEST_F(ExclusaoRecibos, MonthsAreMarkedFromTheLatestBackwardsAndDeletedWithTheirDependants) {
    // A fixed entry tied to property 2's December receipt, used below to see what the deletion
    // does with rows that point to the receipt.
    executar(QStringLiteral("INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, CODIGORECIBO, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, "
                            "VLREVENTO, DATAHORAALTER) VALUES (1, 2, 900, %1, '1', 202, '2025-12-01', 280, CURRENT_TIMESTAMP)")
                 .arg(recibo(2, 12)));
    ASSERT_TRUE(carregar("11/2025", "12/2025"));
    // November is refused while December is unmarked, and further down December cannot be unmarked
    // while November is marked. The marks of a property therefore run without a gap from its
    // latest month backwards.
    EXPECT_FALSE(marcar(2, "11/2025"));
    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPLimparAlugueis::kPosteriorNaoSelecionado});
    EXPECT_TRUE(marcar(2, "12/2025"));
    EXPECT_TRUE(marcar(2, "11/2025"));
    EXPECT_FALSE(marcar(2, "12/2025"));
    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPLimparAlugueis::kAnteriorSelecionado});
    dialogos->Limpar();
    // Answers the confirmation question that the save asks before it deletes.
    dialogos->Responder(0);
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(grade(), (QStringList{"1|11/2025|0", "1|12/2025|0"}));
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM RECIBO WHERE CODIGOIMOVEL = 2"), 0);
    // No title may be left without a receipt link, which would happen if the links were deleted
    // and the titles kept.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM TITULOS WHERE CODIGOTITULO NOT IN (SELECT CODIGOTITULO FROM RECIBOTITULOS)"), 0);
    // The fixed entry outlives the receipt; only its reference is cleared.
    EXPECT_EQ(texto("SELECT CODIGORECIBO FROM LCTOFIXO WHERE SEQ = 900"), "null");
}

// A receipt settled after the load: the whole save is refused naming it, nothing is deleted,
// every row stays marked and the changes stay pending.
TEST_F(ExclusaoRecibos, ASettlementAfterTheLoadTakesTheWholeSaveBack) {
    ASSERT_TRUE(carregar("11/2025", "12/2025"));
    dp->actSelTodosRecibos();
    const QStringList antes = grade();
    // Two properties with two months each: all four rows are on offer and marked before one of
    // them is settled.
    ASSERT_EQ(antes.size(), 4);
    // Settled behind the loaded grid, so only a check made during the save can notice it.
    baixar(recibo(2, 11));
    dialogos->Responder(0);
    EXPECT_FALSE(dp->Gravar());
    // Entry 0 is the confirmation question, so the refusal is entry 1. value() gives an empty text
    // when there is no such entry, and the comparison then fails without an index error.
    EXPECT_EQ(dialogos->Textos().value(1),
              QStringLiteral("Recibo %1: ").arg(recibo(2, 11)) + "O recibo não pode ser excluído pois já houve movimentação financeira.");
    // The other three receipts could have been deleted, yet all four remain because the save is
    // one transaction.
    EXPECT_EQ(recibos(), 4);
    EXPECT_EQ(grade(), antes);
    EXPECT_TRUE(dp->TemAlteracao());
}

// Termination receipts: offered only on request; one whose property has another active
// contract is kept, its row stays and a message names it; otherwise its contract is reactivated.
TEST_F(ExclusaoRecibos, TerminationReceiptsAreKeptWithAMessageOrReactivateTheirContract) {
    // Only the receipt is flagged as a termination; contract 2 itself stays active, which is what
    // makes the first save below keep the receipt.
    executar(QStringLiteral("UPDATE RECIBO SET RESCISAO = '1' WHERE CODIGORECIBO = %1").arg(recibo(2, 12)));
    ASSERT_TRUE(carregar("12/2025", "12/2025"));
    EXPECT_EQ(grade(), (QStringList{"1|12/2025|0"}));
    ASSERT_TRUE(carregar("12/2025", "12/2025", "1"));
    EXPECT_EQ(grade(), (QStringList{"1|12/2025|0", "2|12/2025|0"}));
    ASSERT_TRUE(marcar(2, "12/2025"));
    dialogos->Responder(0);
    // The save returns true although the receipt is kept: this case gives a message and, unlike a
    // settled receipt, does not fail the save.
    ASSERT_TRUE(dp->Gravar());
    EXPECT_EQ(dialogos->Textos().value(1), TnKivDPLimparAlugueis::kRescisaoMantida.arg(recibo(2, 12)).arg(2).arg("12/2025"));
    EXPECT_EQ(grade(), (QStringList{"1|12/2025|0", "2|12/2025|1"}));
    EXPECT_EQ(recibos(), 4);
    // The contract terminated, as after a real termination: deleting the receipt reactivates it.
    executar("UPDATE CONTRATO SET BAIXADO = '1', DTBAIXA = '2025-12-15' WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 2");
    // A new load is needed because the row from the first save is still marked, and Enter would
    // now take that mark away.
    ASSERT_TRUE(carregar("12/2025", "12/2025", "1"));
    ASSERT_TRUE(marcar(2, "12/2025"));
    dialogos->Limpar();
    dialogos->Responder(0);
    ASSERT_TRUE(dp->Gravar());
    EXPECT_EQ(recibos(), 3);
    // COALESCE turns an empty date into the text null; without it the NULL would make the whole
    // joined value NULL. The expected 0|null means not terminated and no termination date.
    EXPECT_EQ(texto("SELECT BAIXADO || '|' || COALESCE(CAST(DTBAIXA AS VARCHAR(10)), 'null') FROM CONTRATO WHERE CODIGOESCRIT = 1 AND "
                    "CODIGOCONTRATO = 2"),
              "0|null");
}

TEST_F(ExclusaoRecibos, AReceiptWithASlipIsNeverDeleted) {
    executar(
        "INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, DATAVENCIMENTO, "
        "NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES (1, 900, 1, 121, 3050, '2025-12-10', '1', '1', "
        "'1', '1', '1')");
    // The slip row is inserted first, so that the receipt has an existing slip 900 to point to.
    executar(QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = 900 WHERE CODIGORECIBO = %1").arg(recibo(2, 12)));
    ASSERT_TRUE(carregar("12/2025", "12/2025"));
    dp->actSelTodosRecibos();
    // Select-all passes over the receipt with a slip and marks only property 1.
    EXPECT_EQ(grade(), (QStringList{"1|12/2025|1", "2|12/2025|0"}));
    ASSERT_TRUE(marcar(2, "12/2025"));  // marked by hand: still not deleted
    dialogos->Limpar();
    dialogos->Responder(0);
    ASSERT_TRUE(dp->Gravar());
    EXPECT_EQ(dialogos->Textos().value(1), TnKivDPLimparAlugueis::kComBoleto);
    // Property 1's receipt is deleted and its row leaves the grid, while the slip's row stays,
    // still marked. Of the four receipts three remain.
    EXPECT_EQ(grade(), (QStringList{"2|12/2025|1"}));
    EXPECT_EQ(recibos(), 3);
}

}  // namespace

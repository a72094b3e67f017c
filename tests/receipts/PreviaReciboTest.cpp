// The receipt preview on the demo office: the figures of property 2, the month steps, runs
// that replace what was shown, and nothing written.
#include "AmbienteRecibos.h"
#include "nKivDPPreviaRecibo_U.h"

using kiv::teste::AmbienteRecibos;

namespace {

class Previa : public AmbienteRecibos {
protected:
    void SetUp() override {
        dp = Nutilform::CriarDM<TnKivDPPreviaRecibo>("TnKivDPPreviaRecibo");
        ASSERT_NE(dp, nullptr);
        dp->FormularioProcesso();
        dp->Item("pCodigoImovel").SetAsString("2");
    }
    QString resumo() {
        TnClientDataSet& r = dp->nClientDataSetRecibo;
        if (r.IsEmpty()) return {};
        QStringList c;
        for (const char* d : {"DTVENCBONIF", "DTVENCIMENTO", "DTVENCMULT", "DTREPASSE"})
            c << r.FieldByName(d).AsDate().toString("dd/MM/yyyy");
        for (const char* v : {"VLRALUGUEL", "VLRBONIFICADO", "VLRMULTA", "VLREPASSE"}) c << r.FieldByName(v).AsMoney().toString(2);
        return c.join(u'|');
    }
    QStringList eventos(TnClientDataSet& ds) {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(ds.FieldByName("CODIGOPESSOAFIN").AsInteger())
                     .arg(ds.FieldByName("NOMEPESSOA").AsString())
                     .arg(ds.FieldByName("CODIGOEVENTO").AsInteger())
                     .arg(ds.FieldByName("OPERACAO").AsInteger())
                     .arg(ds.FieldByName("VALOR").AsMoney().toString(2));
        return r;
    }
    TnKivDPPreviaRecibo* dp = nullptr;
};

TEST_F(Previa, ShowsTheMonthsReceiptExactlyStepsMonthsAndWritesNothing) {
    dp->Item("pReferencia").SetAsString("11/2025");
    ASSERT_TRUE(dp->ExecutarExterno()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(resumo(), "07/11/2025|10/11/2025|11/11/2025|10/11/2025|2643.33|2643.33|2907.66|2379.00");
    const QStringList inq = eventos(dp->nClientDataSetInq), prop = eventos(dp->nClientDataSetProp);
    ASSERT_FALSE(inq.isEmpty());
    ASSERT_FALSE(prop.isEmpty());
    EXPECT_TRUE(inq[0].startsWith("121|")) << inq[0].toStdString();
    EXPECT_TRUE(prop[0].startsWith("101|")) << prop[0].toStdString();
    EXPECT_FALSE(inq[0].section(u'|', 1, 1).isEmpty());
    // A second run shows the same rows, not twice as many.
    ASSERT_TRUE(dp->ExecutarExterno());
    EXPECT_EQ(eventos(dp->nClientDataSetInq), inq);
    EXPECT_EQ(dp->nClientDataSetRecibo.RecordCount(), 1);
    // PgDn: December.
    EXPECT_TRUE(dp->Atalho("PgDn"));
    EXPECT_EQ(dp->Item("pReferencia").GetAsDate(), QDate(2025, 12, 1));
    EXPECT_EQ(resumo(), "07/12/2025|10/12/2025|11/12/2025|10/12/2025|3050.00|3050.00|3355.00|2745.00");
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM RECIBO"), 0);
}

TEST_F(Previa, PageUpAndDownCrossTheYearAndAMissingCompetenceIsRefused) {
    dp->Item("pReferencia").SetAsString("01/2025");
    EXPECT_TRUE(dp->Atalho("PgUp"));
    EXPECT_EQ(dp->Item("pReferencia").GetAsDate(), QDate(2024, 12, 1));
    EXPECT_TRUE(dp->Atalho("PgDn"));
    EXPECT_EQ(dp->Item("pReferencia").GetAsDate(), QDate(2025, 1, 1));
    // Before the contract: no receipt, the three grids stay empty.
    EXPECT_TRUE(resumo().isEmpty());
    EXPECT_TRUE(dp->nClientDataSetInq.IsEmpty());
    dp->Item("pReferencia").SetAsString("");
    dialogos->Limpar();
    dp->Atalho("PgUp");
    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPPreviaRecibo::kSemCompetencia});
}

// Two receipts of one property and month (the main one and the isolated expenses): the summary
// holds their sums, with the main receipt's dates, and both receipts' events are listed.
TEST_F(Previa, TheSummaryAddsTheIsolatedExpensesReceipt) {
    executar(
        "INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, GERARRECIBOISOLADO, "
        "DATAHORAALTER) VALUES (1, 2, 900, '1', 202, '2025-11-01', 280, '1', CURRENT_TIMESTAMP)");
    dp->Item("pReferencia").SetAsString("11/2025");
    ASSERT_TRUE(dp->ExecutarExterno());
    EXPECT_EQ(resumo(), "07/11/2025|10/11/2025|11/11/2025|10/11/2025|2923.33|2923.33|3215.66|2379.00");
    EXPECT_TRUE(eventos(dp->nClientDataSetInq).filter("|202|").size() == 1);
}

// A property the generator cannot build says why instead of looking like one with nothing due.
TEST_F(Previa, APropertyTheGeneratorLeavesOutIsAWarning) {
    executar("DELETE FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 2");
    dp->Item("pReferencia").SetAsString("12/2025");
    ASSERT_TRUE(dp->ExecutarExterno());
    EXPECT_TRUE(resumo().isEmpty());
    ASSERT_EQ(dp->MsgLista.Count(), 1);
    EXPECT_EQ(dp->MsgLista[0].texto, "Imóvel 2: O contrato 2 não possui configuração cadastrada.");
}

}  // namespace

// The cash run: one payment per owner, the observation on every batch row, the posting
// against the panel's cash account from the integration start date.
#include "AmbienteRepasse.h"

#include "nKivDPGerarRepasseCarteira_U.h"

using namespace teste;

namespace {

// Runs the cash payout form against a test database and reads the outcome back by SQL. Each case
// seeds titles and settlements, calls Abrir to create the form with its April 2026 panel, lets
// ExecutarExterno fill the grid and, where it saves, has Gravar turn the grid into TITULOSCARTEIRA
// rows and ledger postings. Seeding comes before ExecutarExterno, because the grid is filled from
// what is stored at that moment. The dp pointer stays null until Abrir runs.
class GerarRepasseCarteira : public AmbienteRepasse {
protected:
    void SetUp() override {
        AmbienteRepasse::SetUp();
        // Owner 10: the March title (type 1, 1360.00) settled; cut it to the cases' figures.
        Sql(con(), QStringLiteral("DELETE FROM TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(tituloDono_));
        // A second cash account beside 1101 lets a case change the panel between loading and
        // saving, and so see which of the two is posted.
        Sql(con(), QStringLiteral("INSERT INTO YSTCONTA (CODIGOCONTA, DESCRCONTA, TIPOCONTA) VALUES (1102, 'Caixa 2', 2)"));
    }
    // An empty conta leaves the panel's account blank. The period encloses the settlements of
    // 15/04, and the payment date 20/04 is what the saved rows carry as 2026-04-20.
    TnKivDPGerarRepasseCarteira* Abrir(const char* conta = "") {
        dp = Nutilform::CriarDM<TnKivDPGerarRepasseCarteira>(QStringLiteral("TnKivDPGerarRepasseCarteira"));
        dp->FormularioProcesso();
        dp->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
        dp->Item("pDataInicial").SetAsString(QStringLiteral("01/04/2026"));
        dp->Item("pDataFinal").SetAsString(QStringLiteral("30/04/2026"));
        dp->Item("pDataPagamento").SetAsString(QStringLiteral("20/04/2026"));
        dp->Item("pCodigoContaCaixa").SetAsString(QString::fromLatin1(conta));
        return dp;
    }
    void TresTipos() {
        Dono(10, 78, 0);
        TituloDono(2000, 10, 78, "1000.00");
        Dono(10, 79, 3);
        Rateio(10, 79, 5, "70");
        Rateio(10, 79, 7, "30");
        TituloDono(2002, 10, 79, "1000.00");
        // Settling 500.00 instead of 1360.00 makes the three titles add up to 500 + 1000 + 1000 =
        // 2500.00.
        Baixa(tituloDono_, 1, "500.00", D(15, 4, 2026));  // the type-1 title: 500.00
    }
    TnKivDPGerarRepasseCarteira* dp = nullptr;
};

TEST_F(GerarRepasseCarteira, UmPagamentoPorProprietarioComAObservacaoEmCadaLinhaDoLote) {
    TresTipos();
    Abrir();
    ASSERT_TRUE(dp->ExecutarExterno()) << Erros().join(" / ").toStdString();
    EXPECT_EQ(Valores(dp->nClientDataSet, QStringLiteral("VALORREPASSE")), QStringList{QStringLiteral("2500.00")});
    EXPECT_FALSE(dp->nClientDataSet.FieldByName(QStringLiteral("Observacao")).ReadOnly);
    EXPECT_TRUE(dp->nClientDataSet.FieldByName(QStringLiteral("VALORREPASSE")).ReadOnly);
    dp->nClientDataSet.Edit();
    dp->nClientDataSet.FieldByName(QStringLiteral("Observacao")).SetAsString(QStringLiteral("Pago no balcão"));
    dp->nClientDataSet.Post();
    dp->Tecla(VK_RETURN);
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    // The grid had one row, but storage is one row per title: the text typed once must reach all
    // three, each with its own amount. The 70/30 split of property 79 leaves title 2002 whole.
    EXPECT_EQ(
        Linhas(con(), QStringLiteral("SELECT CODIGOTITULO, VALOR, OBSERVACAO, DATAPAGAMENTO FROM TITULOSCARTEIRA ORDER BY CODIGOTITULO")),
        (QStringList{QStringLiteral("%1|500.00|Pago no balcão|2026-04-20").arg(tituloDono_),
                     QStringLiteral("2000|1000.00|Pago no balcão|2026-04-20"), QStringLiteral("2002|1000.00|Pago no balcão|2026-04-20")}));
    // A single SEQ ties the three rows together as one payment.
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT COUNT(DISTINCT SEQ) FROM TITULOSCARTEIRA")), QStringLiteral("1"));
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXA WHERE PAGADORTITULO IS NULL")), 1);  // only the tenant's
}

TEST_F(GerarRepasseCarteira, ContaDoPainelEhAPostadaESemContaNadaSeGrava) {
    // The integration starts before the payment date of 20/04/2026, so this save must also write
    // the ledger entries.
    InicioIntegracao(D(1, 3, 2026));
    Baixa(tituloDono_, 1, "1360.00", D(15, 4, 2026));
    Abrir("1101");
    ASSERT_TRUE(dp->ExecutarExterno()) << Erros().join(" / ").toStdString();
    EXPECT_EQ(dp->ContaCaixaPainel().Value(), QStringLiteral("1101"));
    dp->Tecla(VK_RETURN);
    // Blanking the account after the grid is loaded shows that Gravar checks it itself. The
    // refusal writes neither payment nor posting and keeps the row, so the next Gravar works
    // without another ExecutarExterno.
    dp->ContaCaixaPainel().SetAsString(QString());
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(Erros(), QStringList{QStringLiteral("Não é possível prosseguir sem a informação da conta.")});
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSCARTEIRA")), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTACERTO")), 0);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 1);

    dp->ContaCaixaPainel().SetAsString(QStringLiteral("1102"));
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    // Debit and credit balance at 1360.00, and the credit goes to 1102, the account on the panel
    // at saving time, not the 1101 it was opened with.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOCONTA, NATUREZA, VALOR FROM YSTACERTOLANC ORDER BY SEQ")),
              (QStringList{QStringLiteral("2101|D|1360.00"), QStringLiteral("1102|C|1360.00")}));
    // The changed account served that one save; afterwards the panel shows the opening 1101 again.
    EXPECT_EQ(dp->ContaCaixaPainel().Value(), QStringLiteral("1101"));
}

// The owner's first title is worth 0.00 and the second 150.00. The row must depend on the sum, as
// a test on the first item alone would drop the payment.
TEST_F(GerarRepasseCarteira, PrimeiroItemZeradoNaoEscondeOPagamento) {
    Dono(10, 78, 1);
    TituloDono(2000, 10, 78, "0.00");
    TituloDono(2001, 10, 78, "150.00");
    Abrir();
    ASSERT_TRUE(dp->ExecutarExterno());
    EXPECT_EQ(Valores(dp->nClientDataSet, QStringLiteral("VALORREPASSE")), QStringList{QStringLiteral("150.00")});
}

}  // namespace

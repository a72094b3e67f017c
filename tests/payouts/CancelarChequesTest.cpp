// Cheque cancellation: a marked batch cancels its payouts in one transaction, frees only
// their own settlements and reverts their postings.
#include "AmbienteRepasse.h"

#include "nKivDPCancelarCheques_U.h"
#include "nKivDPGerarCheques_U.h"

using namespace teste;

namespace {

// Pays owner settlements through the real cheque run, then cancels the resulting batches and
// checks what is freed and what stays. DoisChequesNoMesmoTitulo puts two batches on one title, so
// a cancellation that worked by title instead of by settlement would show up as a wrong mark on
// the other cheque. Marcadores gives the state that the tests compare before and after. The
// payment runs must be finished before the cancellation module is opened, because PagarTudo closes
// the open modules when it ends.
class CancelarCheques : public AmbienteRepasse {
protected:
    // Pays every offered title by the cheque run (first number `numero`).
    void PagarTudo(int numero) {
        // A failed ASSERT leaves only this helper, not the calling test, which is why callers
        // check the resulting state themselves.
        auto* g = Nutilform::CriarDM<TnKivDPGerarCheques>(QStringLiteral("TnKivDPGerarCheques"));
        g->FormularioProcesso();
        g->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
        g->Item("pDataInicial").SetAsString(QStringLiteral("01/04/2026"));
        g->Item("pDataFinal").SetAsString(QStringLiteral("30/04/2026"));
        g->Item("pDataEmissao").SetAsString(QStringLiteral("20/04/2026"));
        g->Item("pCodigoContaBanc").SetAsString(QStringLiteral("1"));
        g->Item("pNrChequeInicial").SetAsInteger(numero);
        ASSERT_TRUE(g->ExecutarExterno()) << Erros().join(" / ").toStdString();
        g->actSelTodosRecibos();
        ASSERT_TRUE(g->Gravar()) << Erros().join(" / ").toStdString();
        TnRegistro::Atual().FecharTodos();
    }
    // The period covers the settlement dates, 15/04 and 16/04, as well as the cheques' issue date,
    // 20/04, so both batches are listed.
    TnKivDPCancelarCheques* Abrir() {
        auto* dp = Nutilform::CriarDM<TnKivDPCancelarCheques>(QStringLiteral("TnKivDPCancelarCheques"));
        dp->FormularioProcesso();
        dp->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
        dp->Item("pDataInicial").SetAsString(QStringLiteral("15/04/2026"));
        dp->Item("pDataFinal").SetAsString(QStringLiteral("30/04/2026"));
        dp->Item("pCodigoContaBanc").SetAsString(QStringLiteral("1"));
        return dp;
    }
    // Gives one row per settlement as place, payer mark and cheque number. The left joins keep a
    // settlement that has no payout, so a freed one reads "1|null|null" instead of vanishing.
    // Sorting by settlement code lets ComOrdem turn the codes into places 1 and 2.
    QStringList Marcadores() {
        return ComOrdem(
            Linhas(con(), QStringLiteral("SELECT B.CODIGOTITULOBAIXA, B.PAGADORTITULO, Y.NUMEROCHEQUE FROM TITULOSBAIXA B LEFT JOIN "
                                         "TITULOSBAIXAREPASSE R ON R.CODIGOESCRIT = B.CODIGOESCRIT AND R.CODIGOTITULO = B.CODIGOTITULO "
                                         "AND R.CODIGOTITULOBAIXA = B.CODIGOTITULOBAIXA LEFT JOIN YSTCHEQUE Y ON Y.CODIGOESCRIT = "
                                         "R.CODIGOESCRIT AND Y.CODIGOCHEQUE = R.CODIGOREPASSE WHERE B.CODIGOTITULO = %1 ORDER BY 1")
                              .arg(tituloDono_)));
    }
    // Two cheques on the March owner title: 101 pays its settlement of 15/04 (1360.00), 102 a
    // later one of 100.00; each in its own batch.
    void DoisChequesNoMesmoTitulo() {
        // The order matters: the run pays everything offered, so with the 100.00 settlement
        // already present the first run would take it too and leave nothing for cheque 102.
        PagarTudo(101);
        Baixa(tituloDono_, 2, "100.00", D(16, 4, 2026));
        PagarTudo(102);
        ASSERT_EQ(Marcadores(), (QStringList{QStringLiteral("1|2|101"), QStringLiteral("2|2|102")}));
    }
};

TEST_F(CancelarCheques, UmLoteCanceladoLiberaSoAsSuasBaixasEReverteSuaPostagem) {
    // Set before the payments so that both runs are posted; the two YSTACERTOCH rows checked below
    // depend on it.
    InicioIntegracao(D(1, 4, 2026));
    DoisChequesNoMesmoTitulo();
    ASSERT_EQ(Contar(con(), QStringLiteral("YSTACERTOCH")), 2);
    auto* dp = Abrir();
    ASSERT_TRUE(dp->ExecutarExterno()) << Erros().join(" / ").toStdString();
    ASSERT_EQ(dp->nClientDataSet.RecordCount(), 2);
    ASSERT_TRUE(dp->nClientDataSet.Locate(QStringLiteral("NumeroCheque"), {QStringLiteral("101")}));
    dp->Tecla(VK_RETURN);  // flips batch of 101 only
    EXPECT_EQ(dp->ContarMarcados(QStringLiteral("CancelarCheque")), 1);
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    EXPECT_EQ(Marcadores(), (QStringList{QStringLiteral("1|null|null"), QStringLiteral("2|2|102")}));
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT NUMEROCHEQUE FROM YSTCHEQUE")), QStringList{QStringLiteral("102")});
    EXPECT_EQ(Contar(con(), QStringLiteral("LOTECHEQUE")), 2);  // batch rows stay
    // The join does not tie H to Y, so every remaining link row is compared with cheque 102. A
    // single "1" therefore says that one link is left and that it belongs to the cheque that was
    // kept.
    EXPECT_EQ(
        Linhas(con(), QStringLiteral("SELECT H.CODIGOCHEQUE = Y.CODIGOCHEQUE FROM YSTACERTOCH H JOIN YSTCHEQUE Y ON Y.NUMEROCHEQUE = 102")),
        QStringList{QStringLiteral("1")});
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTACERTO")), 1);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 1);
    EXPECT_FALSE(dp->TemAlteracao());
    // The freed settlement is offered and paid again.
    PagarTudo(103);
    // Place 1 now carries cheque 103, while place 2 still has 102: the new run did not pay the
    // second settlement again.
    EXPECT_EQ(Marcadores(), (QStringList{QStringLiteral("1|2|103"), QStringLiteral("2|2|102")}));
}

TEST_F(CancelarCheques, SemIntegracaoNadaEhRevertidoEUmErroNoMeioNaoMudaNada) {
    DoisChequesNoMesmoTitulo();
    Sql(con(), QStringLiteral("CREATE EXCEPTION E_TESTE_CHEQUE 'falha de teste'"));
    // Only the deletion of cheque 102 fails. If 101 is deleted first, nothing but a rollback of
    // the whole save can bring it back.
    Sql(con(), QStringLiteral("CREATE TRIGGER T_TESTE_CHEQUE FOR YSTCHEQUE BEFORE DELETE AS BEGIN IF (OLD.NUMEROCHEQUE = 102) THEN "
                              "EXCEPTION E_TESTE_CHEQUE; END"));
    auto* dp = Abrir();
    ASSERT_TRUE(dp->ExecutarExterno()) << Erros().join(" / ").toStdString();
    dp->actSelTodosRecibos();
    EXPECT_FALSE(dp->Gravar());
    EXPECT_TRUE(Erros().join(QStringLiteral(" ")).contains(QStringLiteral("falha de teste"))) << Erros().join(" / ").toStdString();
    EXPECT_EQ(Marcadores(), (QStringList{QStringLiteral("1|2|101"), QStringLiteral("2|2|102")}));
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTCHEQUE")), 2);
    // The failed save keeps the rows and their marks, so the second Gravar below works without
    // selecting anything again.
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 2);
    EXPECT_TRUE(dp->TemAlteracao());
    Sql(con(), QStringLiteral("DROP TRIGGER T_TESTE_CHEQUE"));
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTCHEQUE")), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXA WHERE PAGADORTITULO IS NOT NULL")), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTACERTO")), 0);
}

}  // namespace

// The register of bank slips: every slip once, with the competence of the rent receipt it
// charges, and none for slips of the other modules.
#include "AmbienteLocacao.h"
#include "nKivDCBOLETO_U.h"
#include "nKivDMBOLETO_U.h"

using kiv::teste::AmbienteLocacao;

namespace {

// The slips made here use configuration 1 and are linked to no receipt, receivable or instalment,
// so a slip has a competence only if a test ties it to a receipt.
class RegistroBoletoTest : public AmbienteLocacao {
protected:
    void boleto(int codigo, const char* nosso) {
        executar(QStringLiteral("INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, "
                                "DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES "
                                "(1, %1, 1, 120, 1500.00, '2026-03-10', 'D%1', 'S%1', '%2', 'L', 'C')")
                     .arg(codigo)
                     .arg(QLatin1String(nosso)));
    }
};

TEST_F(RegistroBoletoTest, ASlipIsListedOnceWithItsReceiptsCompetenceOrNone) {
    boleto(901, "901");
    boleto(902, "902");
    // The lowest receipt number is taken, so each run uses the same receipt. The part about the
    // competence is guarded by recibo > 0 and is left out when company 1 has no receipt.
    const int recibo = inteiro("SELECT FIRST 1 CODIGORECIBO FROM RECIBO WHERE CODIGOESCRIT = 1 ORDER BY CODIGORECIBO");
    if (recibo > 0)
        executar(QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = 901 WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %1").arg(recibo));
    // The text is the filter for the list, written with the alias BOL of the list's own query.
    // Restricting it to the two new slips makes the count of 2 exact: a slip repeated by the link
    // to its receipt would raise it.
    auto* lista = abrir<TnKivDCBOLETO>("TnKivDCBOLETO", "BOL.CODIGOESCRIT = 1 AND BOL.CODIGOBOLETO IN (901, 902)");
    ASSERT_EQ(lista->nClientDataSet.RecordCount(), 2);
    ASSERT_TRUE(lista->nClientDataSet.Locate("CODIGOESCRIT;CODIGOBOLETO", {1, 902}));
    EXPECT_TRUE(lista->Campo("DTREFERENCIA").IsNull());  // nothing of this system points to it
    if (recibo > 0) {
        ASSERT_TRUE(lista->nClientDataSet.Locate("CODIGOESCRIT;CODIGOBOLETO", {1, 901}));
        EXPECT_FALSE(lista->Campo("DTREFERENCIA").IsNull());
    }
    for (const QString& c : TnKivDCBOLETO::kOcultos) EXPECT_FALSE(lista->Campo(c).Visible) << c.toStdString();
    for (const char* c : {"CODIGOBOLETO", "VALORDOCUMENTO", "DATAVENCIMENTO", "NOSSONUMERO", "DATAREMESSA", "DTREFERENCIA"})
        EXPECT_TRUE(lista->Campo(QLatin1String(c)).Visible) << c;
}

TEST_F(RegistroBoletoTest, TheRecordFormEditsASlip) {
    boleto(903, "903");
    // Here the filter uses the alias t_t, which is the one the record form's query expects.
    auto* dm = abrir<TnKivDMBOLETO>("TnKivDMBOLETO", "t_t.CODIGOESCRIT = 1");
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOBOLETO", {1, 903}));
    EXPECT_EQ(dm->Campo("VALORDOCUMENTO").AsString(), "1500.00");
    dm->Digitar("REFERENCIA", "Março");
    // Post writes through to the database, as the SELECT below reads the new text from the table
    // without any further save call.
    dm->nClientDataSet.Post();
    EXPECT_EQ(valor("SELECT REFERENCIA FROM BOLETO WHERE CODIGOESCRIT = 1 AND CODIGOBOLETO = 903").toString(), "Março");
    EXPECT_EQ(TnKivDMBOLETO::ChavePrimaria(), "CODIGOESCRIT;CODIGOBOLETO");
    // Company and slip number identify the record, so the form must not offer them for change.
    EXPECT_FALSE(dm->Declaracao().PodeAlterarChave);
}

}  // namespace

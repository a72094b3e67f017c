// Slip issuing: the contract check before the listing, what the listing shows, and the
// continuity rule of the marks (twin rows of one competence flip together).
#include "AmbientePagamentos.h"

using kiv::teste::AmbientePagamentos;

namespace {

class EmissaoBoletoTest : public AmbientePagamentos {
protected:
    void SetUp() override {
        // Contract 2 (property 2, tenant 121, configuration 2) starts in March 2026.
        executar("UPDATE CONTRATOLOCACAO SET DTVIGINI = DATE '2026-03-05' WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 2");
        dp = abrirEmissao();
        dp->Digitar("pCodigoImovel", "2");
    }
    TnKivDPEmissaoBoleto* dp = nullptr;
};

TEST_F(EmissaoBoletoTest, MarksRunUnbrokenFromTheEarliestCompetenceAndTwinsFlipTogether) {
    recibo(1, 2, 2, "2026-03-01", "2026-03-10", "1500.00");
    recibo(2, 2, 2, "2026-04-01", "2026-04-10", "1500.00");
    recibo(3, 2, 2, "2026-05-01", "2026-05-10", "1500.00");
    recibo(4, 2, 2, "2026-03-01", "2026-03-10", "80.00");  // a second receipt of March: the twin
    ASSERT_TRUE(listar(dp, "03/2026", "05/2026"));
    ASSERT_EQ(dp->nClientDataSet.RecordCount(), 4);
    EXPECT_TRUE(dp->ToolButton(TnKivDPEmissaoBoleto::kBotaoTodos)->Enabled);

    dialogos->Limpar();
    em(dp, 2);
    dialogos->Responder(0);  // "Ok"
    dp->Tecla(VK_RETURN);    // April while March is unmarked
    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPEmissaoBoleto::kAnteriores});
    EXPECT_EQ(marca(dp, 2), "0");
    EXPECT_FALSE(dp->TemAlteracao());

    dialogos->Limpar();
    em(dp, 1);
    dp->Tecla(VK_RETURN);  // March: its twin flips with it, the cursor stays
    EXPECT_EQ(marca(dp, 1), "1");
    EXPECT_EQ(marca(dp, 4), "1");
    EXPECT_EQ(dp->nClientDataSet.FieldByName("CODIGORECIBO").AsInteger(), 1);
    em(dp, 2);
    dp->DuploClique();  // then April
    EXPECT_EQ(marca(dp, 2), "1");
    EXPECT_TRUE(dialogos->Textos().isEmpty());
    EXPECT_TRUE(dp->TemAlteracao());

    em(dp, 1);
    dialogos->Responder(0);
    dp->Tecla(VK_RETURN);  // unmarking March while April is marked
    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPEmissaoBoleto::kPosteriores});
    EXPECT_EQ(marca(dp, 1), "1");

    // Select all with a marked first row unmarks every row.
    EXPECT_TRUE(dp->Atalho("Ctrl+Ins"));
    for (int r : {1, 2, 3, 4}) EXPECT_EQ(marca(dp, r), "0") << r;
    EXPECT_TRUE(dp->Atalho("Ctrl+Ins"));
    for (int r : {1, 2, 3, 4}) EXPECT_EQ(marca(dp, r), "1") << r;
}

TEST_F(EmissaoBoletoTest, ContractsMissingEarlierSlipsAreWarnedAndTheirPropertyLeftOut) {
    recibo(1, 2, 2, "2026-05-01", "2026-05-10", "1500.00");
    ASSERT_TRUE(listar(dp, "05/2026", "05/2026"));  // started in March, no slip at all
    EXPECT_EQ(avisos(dp), QStringList{"Imóvel 2, Contrato Nº 2: Contrato ativo, iniciando em 05/03/2026 porém sem boletos gerados "
                                      "antes da competência inicial informada."});
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
    EXPECT_FALSE(dp->ToolButton(TnKivDPEmissaoBoleto::kBotaoTodos)->Enabled);
    EXPECT_FALSE(dp->Tecla(VK_RETURN) && dp->TemAlteracao());

    // The last slip the month before: no warning, the receipt is listed.
    recibo(2, 2, 2, "2026-04-01", "2026-04-10", "1500.00");
    boleto(1, 2);
    ASSERT_TRUE(listar(dp, "05/2026", "05/2026"));
    EXPECT_TRUE(avisos(dp).isEmpty());
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 1);

    // A gap after the last slip is warned with its date.
    ASSERT_TRUE(listar(dp, "06/2026", "06/2026"));
    EXPECT_EQ(avisos(dp), QStringList{"Imóvel 2, Contrato Nº 2: Contrato ativo, porém faltam boletos entre o último gerado (01/04/2026) "
                                      "e a competência inicial informada."});
}

TEST_F(EmissaoBoletoTest, TermsStartingInsideTheRangeNeedNoEarlierSlip) {
    recibo(1, 2, 2, "2026-03-01", "2026-03-10", "1500.00");
    ASSERT_TRUE(listar(dp, "02/2026", "03/2026"));
    EXPECT_TRUE(avisos(dp).isEmpty());
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 1);
}

TEST_F(EmissaoBoletoTest, ListingLeavesOutNoRentSlippedOrUnconfiguredReceiptsAndNaoTakesTheChosenConfiguration) {
    recibo(1, 2, 2, "2026-03-01", "2026-03-10", "1500.00");
    recibo(2, 2, 2, "2026-03-01", "2026-03-10", "0");  // no rent
    recibo(3, 2, 2, "2026-03-01", "2026-03-10", "90.00");
    boleto(7, 3);  // already has a slip
    ASSERT_TRUE(listar(dp, "03/2026", "03/2026"));
    ASSERT_EQ(dp->nClientDataSet.RecordCount(), 1);
    EXPECT_EQ(dp->nClientDataSet.FieldByName("CODIGORECIBO").AsInteger(), 1);
    EXPECT_EQ(dp->nClientDataSet.FieldByName("CODIGOEMPRESACFGBOLETO").AsInteger(), 2);
    EXPECT_EQ(dp->nClientDataSet.FieldByName("DSCONFIGURACAO").AsString(),
              "341 - Itaú Unibanco S.A. Ag. 0379 - Cambuí  Conta: 28411 - Carteira: 109 - Cód. Cedente: 28411");

    dp->Digitar("pConfiguracaoBoletoContrato", "0");
    EXPECT_TRUE(dp->Item("pConfiguracaoBoletoUtilizar").Required);
    EXPECT_FALSE(listar(dp, "03/2026", "03/2026"));  // "Não" without a configuration to use
    dp->Digitar("pConfiguracaoBoletoUtilizar", "3");
    ASSERT_TRUE(listar(dp, "03/2026", "03/2026"));
    ASSERT_EQ(dp->nClientDataSet.RecordCount(), 1);
    EXPECT_EQ(dp->nClientDataSet.FieldByName("CODIGOEMPRESACFGBOLETO").AsInteger(), 3);

    executar("DELETE FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 2");
    ASSERT_TRUE(listar(dp, "03/2026", "03/2026"));
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
}

TEST_F(EmissaoBoletoTest, BadParametersAreRefusedInPortuguese) {
    dialogos->Limpar();
    EXPECT_FALSE(listar(dp, "05/2026", "03/2026"));
    dp->Digitar("pDiaInicial", "31/02/2026");
    EXPECT_FALSE(listar(dp, "03/2026", "03/2026"));
    const QStringList t = dialogos->Textos();
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0], "Competência Inicial não pode ser maior que a Competência Final.");
    EXPECT_TRUE(t[1].contains("não é uma data válida")) << t[1].toStdString();
}

}  // namespace

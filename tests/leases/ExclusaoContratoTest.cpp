// Contract deletion by levels in one transaction: settlements reversed (titles reopen),
// receipts with their titles, amendments, the contract; refusals before anything is
// deleted; only this contract's variable entries are freed.
#include "AmbienteLocacao.h"
#include "GerarRecibo.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"
#include "nKivDPExclusaoContratos_U.h"

using kiv::teste::AmbienteLocacao;

namespace {

// Builds a paid receipt for contract 7 through the generation, calculation and settlement
// services, then runs the deletion on it with a chosen set of levels. The order in SetUp matters:
// the variable entry must exist before the receipt is generated, and the receipt must be saved
// before it can be paid. A second contract on the same property serves as a control that must stay
// untouched. Tests compare row counts before and after, together with the last message shown.
class ExclusaoContratoTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        // A variable entry of property 7 for January, consumed by the receipt generated below,
        // and one consumed by a receipt of another contract of the same property.
        executar(
            "INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, DATAHORAALTER) "
            "VALUES (1, 7, 9001, '1', 101, DATE '2026-01-01', 50.00, CURRENT_TIMESTAMP)");
        TnKivDPGerarRecibo g(false, banco.con());
        g.CodigoEscrit = 1;
        g.CodigoImovel = "7";
        g.Competencia = QDate(2026, 1, 1);
        g.GerarRecibo();
        ASSERT_EQ(g.Recibos().size(), 1u) << g.Mensagens().join(" | ").toStdString();
        g.GravarRecibo({g.Recibos()[0].get()});
        recibo = g.Recibos()[0]->codigoRecibo;
        // Confirms that the saved receipt took entry 9001. The receipt tests depend on this link,
        // which deletion must clear and a rollback must bring back.
        ASSERT_EQ(inteiro("SELECT CODIGORECIBO FROM LCTOFIXO WHERE CODIGOESCRIT = 1 AND SEQ = 9001"), recibo);
        // Contract 96 is closed but shares property 7 with contract 7. LCTOFIXO rows carry the
        // property and the receipt, not the contract, so a deletion that freed entries by property
        // would wrongly release 9002 as well.
        executar(
            "INSERT INTO CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOIMOVEL, CODIGOPESSOAFIN, BAIXADO, DTBAIXA) "
            "VALUES (1, 96, 7, 130, '1', DATE '2024-11-30')");
        executar(
            "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, DTREFERENCIA, RESCISAO) "
            "VALUES (1, 9500, 7, 96, DATE '2024-11-01', '0')");
        executar(
            "INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, CODIGORECIBO, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, "
            "DATAHORAALTER) VALUES (1, 7, 9002, 9500, '1', 101, DATE '2024-11-01', 10.00, CURRENT_TIMESTAMP)");
        // The tenant pays the whole receipt.
        TServicoBaixaRecibo s(banco.con());
        // Loading, calculating and settling work on the same receipt object in turn, so
        // BaixarRecibo receives it as CalcularRecibo left it for a payment on 8 January.
        TRecibo r = s.CarregarRecibo(1, recibo, TTipoPessoa::Inquilino, 126);
        TServicoCalcularRecibo().CalcularRecibo(r, QDate(2026, 1, 8), kiv::Money());
        // The transaction is opened and committed here, around the call to BaixarRecibo.
        banco.con().StartTransaction();
        s.BaixarRecibo(r, int(TTipoPessoa::Inquilino));
        banco.con().Commit();
        // The receipt has four titles, but the tenant's payment settles just one of them.
        ASSERT_EQ(baixas(), 1);

        dp = Nutilform::CriarDM<TnKivDPExclusaoContratos>(QStringLiteral("TnKivDPExclusaoContratos"));
        ASSERT_NE(dp, nullptr);
    }
    // Settlements are found through the receipt's title links, so the count also falls to 0 once
    // those links are deleted. After a deletion of receipts, TITULOS has to be counted directly.
    int baixas() {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM TITULOSBAIXA TB JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = TB.CODIGOESCRIT "
                                      "AND RT.CODIGOTITULO = TB.CODIGOTITULO WHERE RT.CODIGOESCRIT = 1 AND RT.CODIGORECIBO = %1")
                           .arg(recibo));
    }
    int contar(const QString& tabela, const QString& condicao) {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, condicao));
    }
    int titulos() { return contar("RECIBOTITULOS", QStringLiteral("CODIGOESCRIT = 1 AND CODIGORECIBO = %1").arg(recibo)); }
    // Here a SITUACAO of 0 counts as open. The count depends on the title links too, so it is
    // useful only while the receipt exists.
    int abertos() {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM TITULOS T JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = T.CODIGOESCRIT AND "
                                      "RT.CODIGOTITULO = T.CODIGOTITULO WHERE RT.CODIGORECIBO = %1 AND T.SITUACAO = 0")
                           .arg(recibo));
    }
    // Runs on contract 7 with the four level answers and confirms.
    bool excluir(const char* niveis) {
        dp->Item("pCodigoEscrit").SetAsString("1");
        dp->Digitar("pCodigoContrato", "7");
        // Character i of niveis goes to alias i: "1100" asks for settlements and receipts and
        // leaves amendments and contract alone. The aliases go from the top level down because
        // setting an upper level to "0" clears those below it.
        const char* aliases[] = {"pRecibosPagos", "pRecibos", "pAditivos", "pContrato"};
        for (int i = 0; i < 4; ++i) dp->Item(QLatin1String(aliases[i])).SetAsString(QString(QLatin1Char(niveis[i])));
        // A false result can come from loading the contract or from the deletion itself; callers
        // tell them apart by ultimaMensagem().
        if (!dp->ExecutarExterno()) return false;
        // The answer must be queued before the click, because the confirmation is asked while
        // Clicar runs.
        dialogos->Responder(0);
        return dp->Clicar("Excluir");
    }
    // Gives the latest recorded dialog, or an empty text when there was none. A test that makes
    // several attempts clears the records first, so that an older message is not taken for the new
    // one.
    QString ultimaMensagem() const { return dialogos->Registros().empty() ? QString() : dialogos->Registros().back().texto; }
    int recibo = 0;
    TnKivDPExclusaoContratos* dp = nullptr;
};

TEST_F(ExclusaoContratoTest, DeeperLevelsNeedTheLevelsAbove) {
    dp->Item("pRecibosPagos").SetAsString("1");
    dp->Item("pRecibos").SetAsString("1");
    dp->Item("pAditivos").SetAsString("1");
    EXPECT_TRUE(dp->Item("pContrato").Enabled);
    // Withdrawing the first level must reset the three below it to "0" as well as disable them; a
    // disabled item still holding "1" would go on asking for its deletion.
    dp->Item("pRecibosPagos").SetAsString("0");
    for (const char* a : {"pRecibos", "pAditivos", "pContrato"}) {
        EXPECT_EQ(dp->Param(QLatin1String(a)), "0") << a;
        EXPECT_FALSE(dp->Item(QLatin1String(a)).Enabled) << a;
    }
    dp->Item("pCodigoEscrit").SetAsString("1");
    EXPECT_EQ(dp->FiltroParametro("pCodigoContrato"), "t_t.CodigoEscrit = 1");  // the company's contracts only
    // Two codes in the field must be refused when the data is loaded, before any deletion can be
    // asked for.
    dp->Digitar("pCodigoContrato", "7;8");
    EXPECT_FALSE(dp->ExecutarExterno());
    EXPECT_EQ(ultimaMensagem(), TnKivDPExclusaoContratos::kVariosContratos);
}

TEST_F(ExclusaoContratoTest, EachLevelRemovesItsPartOnly) {
    struct Caso {
        const char* nome;
        const char* niveis;
        int baixas, titulos, recibos, aditivos, contratos;
        bool lancamentoLivre;
    };
    // The cases run one after the other on the same data, so they go from the lightest to the
    // heaviest. "0000" still succeeds but removes nothing, which leaves the settlement in place
    // for "1000" to reverse.
    const Caso casos[] = {
        {"nenhum", "0000", 1, 4, 1, 1, 1, false},
        {"pagamentos", "1000", 0, 4, 1, 1, 1, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(excluir(c.niveis)) << ultimaMensagem().toStdString();
        EXPECT_EQ(baixas(), c.baixas);
        EXPECT_EQ(titulos(), c.titulos);
        EXPECT_EQ(contar("RECIBO", "CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), c.recibos);
        EXPECT_EQ(contar("CONTRATOLOCACAO", "CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), c.aditivos);
        EXPECT_EQ(contar("CONTRATO", "CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), c.contratos);
    }
    // Three of the four titles were never settled and the fourth is reopened by the reversal.
    EXPECT_EQ(abertos(), 4);  // the reversed tenant title is open again, nothing left unsettleable
}

TEST_F(ExclusaoContratoTest, ReceiptsGoWithTheirTitlesAndFreeOnlyTheirEntries) {
    ASSERT_TRUE(excluir("1100")) << ultimaMensagem().toStdString();
    EXPECT_EQ(contar("RECIBO", "CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), 0);
    EXPECT_EQ(titulos(), 0);
    // Counted by person 126 and not through RECIBOTITULOS, because the links are gone by now and
    // would hide a title left behind.
    EXPECT_EQ(contar("TITULOS", "CODIGOESCRIT = 1 AND CODIGOPESSOAFIN = 126"), 0);
    // Freeing an entry means setting its CODIGORECIBO to null. Entry 9002 belongs to the same
    // property and must keep receipt 9500.
    EXPECT_TRUE(valor("SELECT CODIGORECIBO FROM LCTOFIXO WHERE CODIGOESCRIT = 1 AND SEQ = 9001").isNull());
    EXPECT_EQ(inteiro("SELECT CODIGORECIBO FROM LCTOFIXO WHERE CODIGOESCRIT = 1 AND SEQ = 9002"), 9500);
    // The third level was not asked for, so the amendment stays.
    EXPECT_EQ(contar("CONTRATOLOCACAO", "CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), 1);
}

TEST_F(ExclusaoContratoTest, AllLevelsRemoveTheContractWithItsDetails) {
    ASSERT_TRUE(excluir("1111")) << ultimaMensagem().toStdString();
    // The contract level also takes the guarantors, guarantee and configuration, which have no
    // level of their own.
    for (const char* t : {"RECIBO", "CONTRATOLOCACAO", "CONTRATOFIADOR", "CONTRATOGARANTIA", "CONTRATOCONFIGURACAO", "CONTRATO"})
        EXPECT_EQ(contar(QLatin1String(t), "CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), 0) << t;
    EXPECT_EQ(contar("CONTRATO", "CODIGOESCRIT = 1 AND CODIGOCONTRATO = 96"), 1);
    // After a successful deletion the loaded row goes away; after a refusal it stays.
    EXPECT_TRUE(dp->nClientDataSet.IsEmpty());
}

TEST_F(ExclusaoContratoTest, PaidOutOrPostedSettlementsAndSlipsRefuseBeforeAnythingIsDeleted) {
    // The codes are generated, so they are looked up. Just one title of this receipt has a
    // settlement, so FIRST 1 cannot pick a different one.
    const int titulo =
        inteiro(QStringLiteral("SELECT FIRST 1 TB.CODIGOTITULO FROM TITULOSBAIXA TB JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = "
                               "TB.CODIGOESCRIT AND RT.CODIGOTITULO = TB.CODIGOTITULO WHERE RT.CODIGORECIBO = %1")
                    .arg(recibo));
    const int baixa = inteiro(
        QStringLiteral("SELECT FIRST 1 CODIGOTITULOBAIXA FROM TITULOSBAIXA WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = %1").arg(titulo));
    struct Caso {
        const char* nome;
        QString preparo, desfazer, mensagem;
    };
    // Each case sets up one obstacle with preparo and removes it with desfazer, so the second
    // refusal cannot be caused by the first obstacle. The expected messages name the receipt and
    // the title, which ties the refusal to the right row.
    const Caso casos[] = {
        {"repassada",
         QStringLiteral("UPDATE TITULOSBAIXA SET PAGADORTITULO = '2' WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = %1").arg(titulo),
         QStringLiteral("UPDATE TITULOSBAIXA SET PAGADORTITULO = NULL WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = %1").arg(titulo),
         QStringLiteral("O recibo %1 tem o título %2 já repassado ao proprietário; cancele o repasse antes de excluir.")
             .arg(recibo)
             .arg(titulo)},
        {"integrada",
         QStringLiteral("INSERT INTO YSTACERTOCXTT (CODIGOESCRIT, CODIGOACERTO, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (1, 77, %1, %2)")
             .arg(titulo)
             .arg(baixa),
         QStringLiteral("DELETE FROM YSTACERTOCXTT WHERE CODIGOACERTO = 77"),
         QStringLiteral("O recibo %1 tem o título %2 integrado ao financeiro; estorne a integração antes de excluir.")
             .arg(recibo)
             .arg(titulo)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executar(c.preparo);
        dialogos->Limpar();
        EXPECT_FALSE(excluir("1111"));
        EXPECT_EQ(ultimaMensagem(), QStringLiteral("Erro ao excluir contrato\r\n") + c.mensagem);
        // All four levels were requested, so a settlement and a contract still in place show that
        // one blocked title stops the whole run.
        EXPECT_EQ(baixas(), 1);
        EXPECT_EQ(contar("CONTRATO", "CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), 1);
        EXPECT_EQ(dp->nClientDataSet.RecordCount(), 1);  // the row stays for a retry
        executar(c.desfazer);
    }
    // A receipt with a bank slip refuses the receipts' level; the settlements alone may go.
    executar(
        "INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, DATAVENCIMENTO, "
        "NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES (1, 4242, 1, 126, 1451.61, DATE '2026-01-10', "
        "'4242', "
        "'4242', '4242', '0', '0')");
    executar(QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = 4242 WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %1").arg(recibo));
    dialogos->Limpar();
    EXPECT_FALSE(excluir("1100"));
    EXPECT_EQ(ultimaMensagem(),
              QStringLiteral("Erro ao excluir contrato\r\nO recibo %1 possui o boleto 4242 emitido; exclua o boleto antes de "
                             "excluir o recibo.")
                  .arg(recibo));
    // The first level was requested too, yet the settlement is intact: the slip blocks the run as
    // a whole. Asking for "1000" then succeeds, because the slip matters only when receipts are to
    // be deleted.
    EXPECT_EQ(baixas(), 1);
    ASSERT_TRUE(excluir("1000")) << ultimaMensagem().toStdString();
    EXPECT_EQ(baixas(), 0);
}

TEST_F(ExclusaoContratoTest, AFailingLaterLevelUndoesTheEarlierOnes) {
    // The amendments refuse to go (level 3), after levels 1 and 2 ran.
    executar("CREATE EXCEPTION E_TESTE_ADITIVO 'Aditivo protegido pelo teste'");
    // The trigger fires for each row about to be deleted, so the single amendment of contract 7 is
    // enough to raise the exception in the middle of the run.
    executar("CREATE TRIGGER T_TESTE_ADITIVO FOR CONTRATOLOCACAO ACTIVE BEFORE DELETE POSITION 0 AS BEGIN EXCEPTION E_TESTE_ADITIVO; END");
    EXPECT_FALSE(excluir("1110"));
    // Only the prefix is compared, because what follows comes from the database error.
    EXPECT_TRUE(ultimaMensagem().startsWith("Erro ao excluir contrato\r\n")) << ultimaMensagem().toStdString();
    // The counts are back to those SetUp left: one receipt, one settlement, four titles, and entry
    // 9001 linked to its receipt again. If each level committed its own work, the first two would
    // stay deleted here.
    EXPECT_EQ(contar("RECIBO", "CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), 1);
    EXPECT_EQ(baixas(), 1);
    EXPECT_EQ(titulos(), 4);
    EXPECT_EQ(inteiro("SELECT CODIGORECIBO FROM LCTOFIXO WHERE CODIGOESCRIT = 1 AND SEQ = 9001"), recibo);
    EXPECT_EQ(contar("CONTRATOLOCACAO", "CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), 1);
}

}  // namespace

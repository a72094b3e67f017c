// The configuration of a contract: collection type and slip configuration, due days,
// lottery agent, correspondence, IRRF and the E-Doc e-mail check.
#include "AmbienteLocacao.h"
#include "nKivDMCONTRATOCONFIGURACAO_U.h"
#include "nKivDMCONTRATOINQUILINO_U.h"

using kiv::teste::AmbienteLocacao;

namespace {

// The module under test is the configuration detail of the contract screen. Tests move the
// contract in dm and then type and post in cfg, which follows it.
class ConfiguracaoTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        dm = abrir<TnKivDMCONTRATOINQUILINO>("TnKivDMCONTRATOINQUILINO", "t_t.CODIGOESCRIT = 1");
        posicionar(1);
    }
    // Moving the contract changes the detail's rows, so cfg is taken again each time. It insists
    // on exactly one configuration row and so cannot be used for a contract that has none.
    void posicionar(int contrato) {
        ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, contrato}));
        // The cast gives null if the detail is of another class, which the next line turns into a
        // failure instead of a crash.
        cfg = dynamic_cast<TnKivDMCONTRATOCONFIGURACAO*>(dm->getCDSConfiguracao());
        ASSERT_NE(cfg, nullptr);
        ASSERT_EQ(cfg->nClientDataSet.RecordCount(), 1);
    }
    TnClientDataSet& ds() { return cfg->nClientDataSet; }
    TnKivDMCONTRATOINQUILINO* dm = nullptr;
    TnKivDMCONTRATOCONFIGURACAO* cfg = nullptr;
};

TEST_F(ConfiguracaoTest, OwnCollectionClearsTheSlipConfigurationAndBankSlipNeedsOne) {
    EXPECT_TRUE(cfg->Campo("CODIGOEMPRESACFGBOLETO").Enabled);
    cfg->Digitar("TIPOCOBRANCA", "1");
    EXPECT_TRUE(cfg->Campo("CODIGOEMPRESACFGBOLETO").IsNull());
    EXPECT_FALSE(cfg->Campo("CODIGOEMPRESACFGBOLETO").Enabled);
    // Going back to bank slip enables the field again but does not bring the old configuration
    // back. That leaves the incomplete row that the post must refuse.
    cfg->Digitar("TIPOCOBRANCA", "2");
    EXPECT_TRUE(cfg->Campo("CODIGOEMPRESACFGBOLETO").Enabled);
    EXPECT_TRUE(cfg->Campo("CODIGOEMPRESACFGBOLETO").IsNull());
    try {
        // Caught here instead of through erro, which returns only the text, because the field
        // named by the exception is checked too.
        ds().Post();
        ADD_FAILURE() << "aceitou boleto sem configuração";
    } catch (const EnFieldErro& e) {
        EXPECT_EQ(e.mensagem(), TnKivDMCONTRATOCONFIGURACAO::kBoletoEmBranco);
        EXPECT_EQ(e.Campo(), "CODIGOEMPRESACFGBOLETO");
    }
    // The refused post left the row in edit, so filling the one missing field is enough for the
    // next post.
    cfg->Digitar("CODIGOEMPRESACFGBOLETO", "2");
    ds().Post();
    EXPECT_EQ(inteiro("SELECT CODIGOEMPRESACFGBOLETO FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 1"), 2);
}

TEST_F(ConfiguracaoTest, TheBonusDayMustComeBeforeTheDueDayWhenDueInTheFollowingMonth) {
    // The field mes goes into VENCIMENTO, and aceito tells whether the post must pass.
    struct Caso {
        const char* mes;
        const char* bonificacao;
        const char* vencimento;
        bool aceito;
    };
    // With "2", bonus day 9 against due day 10 passes, while 10 and 11 are refused: an equal day
    // is not before. With "1" the pair 10/10 passes and with "0" even 12/10 does, so the rule
    // holds for "2" only.
    const Caso casos[] = {
        {"2", "9", "10", true}, {"2", "10", "10", false}, {"2", "11", "10", false}, {"1", "10", "10", true}, {"0", "12", "10", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.mes) + " " + c.bonificacao + "/" + c.vencimento);
        // The three fields are typed one after another and may conflict for a moment, for example
        // a new bonus day beside the old due day. The comparison is expected only at the post.
        cfg->Digitar("VENCIMENTO", c.mes);
        cfg->Digitar("DTVENCBONIF", c.bonificacao);
        cfg->Digitar("DTVENCIMENTO", c.vencimento);
        const QString e = erro([&] { ds().Post(); });
        EXPECT_EQ(e, c.aceito ? QString() : TnKivDMCONTRATOCONFIGURACAO::kBonificacaoVencimento);
        // Only a refused row is still in edit; an accepted post has already closed it.
        if (!c.aceito) ds().Cancel();
    }
}

TEST_F(ConfiguracaoTest, CorrespondenceRulesAndTheLotteryAgentGroupEnteredOnce) {
    // "Enviar Inquilino?" at 0 makes "Retirar" optional and disabled.
    cfg->Digitar("ENVIACORRESPINQUILINO", "0");
    EXPECT_FALSE(cfg->Campo("CORRESPINQUILINO").Enabled);
    EXPECT_FALSE(cfg->Campo("CORRESPINQUILINO").Required);
    cfg->Digitar("ENVIACORRESPINQUILINO", "1");
    EXPECT_TRUE(cfg->Campo("CORRESPINQUILINO").Enabled);
    EXPECT_TRUE(cfg->Campo("CORRESPINQUILINO").Required);
    // "Lotérica" makes the agent required.
    cfg->Digitar("CORRESPINQUILINO", "4");
    EXPECT_TRUE(cfg->Campo("LOTERICA").Required);
    EXPECT_TRUE(cfg->Campo("LOTERICA").Enabled);
    EXPECT_FALSE(erro([&] { ds().Post(); }).isEmpty());  // no agent yet
    // Person 138 must start outside group 12, otherwise the count of 1 further down would not show
    // that the save added the row.
    ASSERT_EQ(inteiro("SELECT COUNT(*) FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = 138 AND TIPOGRUPOPESSOA = 12"), 0);
    cfg->Digitar("LOTERICA", "138");
    ds().Post();
    // A second save with an unrelated change. If the group were entered on each save, the count
    // below would be 2.
    cfg->Digitar("DTREPASSE", "12");
    ds().Post();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = 138 AND TIPOGRUPOPESSOA = 12"), 1);
    // The row added by the save carries LCTOSYS "1".
    EXPECT_EQ(valor("SELECT LCTOSYS FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = 138 AND TIPOGRUPOPESSOA = 12").toString(), "1");
    // Another way of collecting clears the agent.
    cfg->Digitar("CORRESPINQUILINO", "2");
    EXPECT_TRUE(cfg->Campo("LOTERICA").IsNull());
    EXPECT_FALSE(cfg->Campo("LOTERICA").Enabled);
    // Returns to the stored row, with way 4 and agent 138. The check on the contract screen below
    // depends on that way being back.
    ds().Cancel();
    // The contract screen follows the same rules on its configuration tab.
    dm->ConfigurarCampo(nullptr);
    // ConfigurarCampo runs on the contract module, yet it sets the state of a field in its detail.
    EXPECT_TRUE(cfg->Campo("LOTERICA").Required);
}

TEST_F(ConfiguracaoTest, TheLotteryAgentJoinsItsGroupOnlyWithTheSavedConfiguration) {
    // Counts the group row that the save should add: 0 after the failed post, 1 after the good
    // one.
    const char* noGrupo = "SELECT COUNT(*) FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = 138 AND TIPOGRUPOPESSOA = 12";
    executar("CREATE EXCEPTION E_TESTE_CFG 'configuração recusada'");
    // The trigger makes the database refuse the update after the module's own rules have passed,
    // which typed values alone could not bring about. The exception must exist before the trigger
    // that raises it.
    executar("CREATE TRIGGER T_TESTE_CFG FOR CONTRATOCONFIGURACAO BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE_CFG; END");
    cfg->Digitar("ENVIACORRESPINQUILINO", "1");
    cfg->Digitar("CORRESPINQUILINO", "4");
    cfg->Digitar("LOTERICA", "138");
    // Only the presence of an error matters here; its text comes from the database.
    EXPECT_FALSE(erro([&] { ds().Post(); }).isEmpty());
    EXPECT_EQ(inteiro(noGrupo), 0);  // the failed save took the group row with it
    executar("DROP TRIGGER T_TESTE_CFG");
    // Nothing is typed again: the row is still in edit with agent 138, and the group row is added
    // by this second attempt.
    ds().Post();
    EXPECT_EQ(inteiro(noGrupo), 1);
}

TEST_F(ConfiguracaoTest, EDocNeedsTheTenantsEmailAndOnlyTheTenantsContactsCount) {
    // Contract 3: tenant 122 has an E-Doc e-mail. Another person's empty E-Doc contact of
    // kind 8 must not refuse it.
    executar("INSERT INTO PESSOACONTATO (CODIGOPESSOAFIN, SEQ, TIPOCONTATO, VALOR, EDOC) VALUES (101, 9, 8, NULL, '1')");
    // The contact inserted above belongs to person 101, not to tenant 122, so a check that ignored
    // the person would wrongly refuse this contract.
    posicionar(3);
    EXPECT_EQ(cfg->Campo("CORRESPINQUILINO").DisplayText(), "E-Doc");
    // The day itself is unimportant. Some change is needed so that the post runs its checks on a
    // contract already collected by E-Doc.
    cfg->Digitar("DTREPASSE", "11");
    EXPECT_EQ(erro([&] { ds().Post(); }), QString());
    // Contract 2: tenant 121 has only an e-mail not marked for E-Doc.
    posicionar(2);
    // Sending must be "1" first, because "0" disables the way of collecting.
    cfg->Digitar("ENVIACORRESPINQUILINO", "1");
    // The message is the constant followed by a line with the tenant's code and name.
    const QString esperado = TnKivDMCONTRATOCONFIGURACAO::kSemEmail + "\n121 - Simone Rocha Machado";
    EXPECT_EQ(erro([&] { cfg->Digitar("CORRESPINQUILINO", "3"); }), esperado);
    // The refusal comes twice, on typing and again on the post, so passing over the first one does
    // not let the row be saved.
    EXPECT_EQ(erro([&] { ds().Post(); }), esperado);
    ds().Cancel();
    // An E-Doc contact without an address is listed too.
    executar("INSERT INTO PESSOACONTATO (CODIGOPESSOAFIN, SEQ, TIPOCONTATO, VALOR, EDOC) VALUES (121, 9, 9, '', '1')");
    // The contact is now marked for E-Doc but its address is an empty string, which gives the same
    // refusal as having no marked contact.
    cfg->Digitar("ENVIACORRESPINQUILINO", "1");
    EXPECT_EQ(erro([&] { cfg->Digitar("CORRESPINQUILINO", "3"); }), esperado);
    ds().Cancel();
    executar("UPDATE PESSOACONTATO SET VALOR = 'simone@exemplo.com.br' WHERE CODIGOPESSOAFIN = 121 AND SEQ = 9");
    cfg->Digitar("ENVIACORRESPINQUILINO", "1");
    // Once the contact has an address, the same two entries pass both checks.
    cfg->Digitar("CORRESPINQUILINO", "3");
    EXPECT_EQ(erro([&] { ds().Post(); }), QString());
}

TEST_F(ConfiguracaoTest, IrrfForALegalEntityTenantOfANaturalPersonOwner) {
    // Contract 11 (company 1): make its tenant a legal entity; its owner is a natural person.
    const int tenant = inteiro("SELECT CODIGOPESSOAFIN FROM CONTRATO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 11");
    // Registration type 2 is the legal entity and 1 the natural person. The asserts that follow
    // confirm the pairing that the IRRF rule depends on.
    executar(QStringLiteral("UPDATE PESSOAFINANCEIRO SET TIPOINSCFEDERAL = 2 WHERE CODIGOPESSOAFIN = %1").arg(tenant));
    ASSERT_EQ(TnKivDMCONTRATOCONFIGURACAO::RetornaTipoInquilino(1, 11), 2);
    ASSERT_EQ(TnKivDMCONTRATOCONFIGURACAO::RetornaTipoProprietario(1, 11), 1);
    // An unknown contract gives 0, which is neither of the two kinds.
    EXPECT_EQ(TnKivDMCONTRATOCONFIGURACAO::RetornaTipoInquilino(1, 999), 0);
    // A new row is saved with IRRF "1".
    executar("DELETE FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 11");
    // posicionar would fail here, since it demands one configuration row and contract 11 has just
    // lost its own.
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 11}));
    cfg = dynamic_cast<TnKivDMCONTRATOCONFIGURACAO*>(dm->getCDSConfiguracao());
    ASSERT_TRUE(ds().IsEmpty());
    EXPECT_TRUE(cfg->AcaoFormulario("actDataSetInsert")->Enabled);
    ds().Append();
    // These three values are set by the insert itself, before anything is typed.
    EXPECT_EQ(cfg->Campo("REPASSE").AsInteger(), 1);
    EXPECT_EQ(cfg->Campo("VENCIMENTO").AsInteger(), 1);
    EXPECT_EQ(cfg->Campo("CONSIDERA").AsInteger(), 1);
    // The entries avoid the other rules: sending "0" frees the way of collecting, type "1" needs
    // no slip configuration, and bonus day 5 comes before due day 10. IRRF is deliberately typed
    // as "0".
    for (auto [campo, texto] : {std::pair{"ENVIACORRESPINQUILINO", "0"},
                                {"ENDERECO", "1"},
                                {"TIPOCOBRANCA", "1"},
                                {"IRRF", "0"},
                                {"DTREPASSE", "10"},
                                {"DTVENCBONIF", "5"},
                                {"DTVENCIMENTO", "10"},
                                {"DTVENCMULTA", "11"}})
        cfg->Digitar(campo, texto);
    ds().Post();
    // The typed "0" was replaced by "1" on the first save, because the tenant is a legal entity
    // and the owner a natural person.
    EXPECT_EQ(valor("SELECT IRRF FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 11").toString(), "1");
    // One row per contract: no adding or browsing once it exists.
    for (const char* a : {"actDataSetInsert", "ActConsultar", "actDataSetFirst", "actDataSetNext"})
        EXPECT_FALSE(cfg->AcaoFormulario(a)->Enabled) << a;
    // On a later edit with IRRF "0" only a message is shown.
    cfg->Digitar("IRRF", "0");
    // Earlier dialogs are dropped so that the message found below must come from this post.
    dialogos->Limpar();
    ds().Post();
    EXPECT_TRUE(dialogos->Textos().contains(TnKivDMCONTRATOCONFIGURACAO::kVerifiqueIrrf)) << dialogos->Textos().join("|").toStdString();
    // On an edit the user's choice stands: "0" is stored, unlike on the insert above.
    EXPECT_EQ(valor("SELECT IRRF FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 11").toString(), "0");
}

}  // namespace

// The contract screen: registering a contract with its checks, the default configuration
// written with the contract, the person group, the status label, the tabs and their
// locks, and the refusal to delete a contract from an editing module.
#include "AmbienteLocacao.h"
#include "Formulario.h"
#include "nKivDMCONTRATOINQUILINO_U.h"
#include "nKivDMCONTRATOLOCACAO_U.h"
#include "Relatorios.h"

using kiv::teste::AmbienteLocacao;

namespace {

// Tests act as the user through digitarNovo and then look at the tables. The two counts cover all
// companies, so a row written for the wrong one is noticed as well.
class ContratoTest : public AmbienteLocacao {
protected:
    TnKivDMCONTRATOINQUILINO* tela(int escrit = 1) {
        return abrir<TnKivDMCONTRATOINQUILINO>("TnKivDMCONTRATOINQUILINO", QStringLiteral("t_t.CODIGOESCRIT = %1").arg(escrit));
    }
    // What the user does for a new contract: insert, type company, property and tenant,
    // leave the tenant field.
    void digitarNovo(TnKivDMCONTRATOINQUILINO* dm, int escrit, int imovel, int inquilino) {
        // The company goes in first, since property and tenant are looked up within a contract of
        // that company.
        dm->nClientDataSet.Append();
        dm->Digitar("CODIGOESCRIT", QString::number(escrit));
        dm->Digitar("CODIGOIMOVEL", QString::number(imovel));
        dm->Digitar("CODIGOPESSOAFIN", QString::number(inquilino));
        // Leaving the tenant field is what prepares the default configuration. Without this call
        // the post would have no pending configuration to write.
        dm->Sair("CODIGOPESSOAFIN");
    }
    int contratos() { return inteiro("SELECT COUNT(*) FROM CONTRATO"); }
    int configuracoes() { return inteiro("SELECT COUNT(*) FROM CONTRATOCONFIGURACAO"); }
};

TEST_F(ContratoTest, RegisteringAContractChecksThePropertyAndWritesNothingWhenRefused) {
    // Property 16 of company 1 had a contract that is terminated; property 21 has no owner link.
    executar(
        "INSERT INTO CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOIMOVEL, CODIGOPESSOAFIN, BAIXADO, DTBAIXA) "
        "VALUES (1, 90, 16, 130, '1', DATE '2023-12-31')");
    // Property 21 gets negotiation 1 so that it passes that check, and only its owner link can
    // refuse it.
    executar("INSERT INTO IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, NEGOCIACAO) VALUES (1, 21, 1)");
    executar("INSERT INTO IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, NEGOCIACAO) VALUES (1, 22, NULL)");
    // Property 22 has an open owner link, which leaves its empty negotiation as the only thing in
    // question.
    executar("INSERT INTO IMOVELPESSOA (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOVINCULO) VALUES (1, 22, 101, 1)");
    // BAIXA '1' closes the link. The row exists, so the check must look at its state and not
    // merely at its presence.
    executar("INSERT INTO IMOVELPESSOA (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOVINCULO, BAIXA) VALUES (1, 21, 101, 1, '1')");
    // An empty recusa means that the contract must be accepted.
    struct Caso {
        int imovel;
        QString recusa;
    };
    const Caso casos[] = {
        {15, {}},                                 // free, owner link
        {16, {}},                                 // only a terminated contract
        {22, {}},                                 // negotiation empty passes
        {1, TnKivDMCONTRATO::kImovelLocado},      // active contract
        {20, TnKivDMCONTRATO::kImovelInvalido},   // negotiation 0
        {21, TnKivDMCONTRATO::kSemProprietario},  // only a closed owner link
    };
    // One module serves all the cases, so each must leave it out of insert mode before the next
    // begins.
    auto* dm = tela();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.imovel);
        // Counted again in each case, because the accepted ones before it have already added rows.
        const int antes = contratos(), cfgAntes = configuracoes();
        digitarNovo(dm, 1, c.imovel, 131);
        const QString e = erro([&] { dm->nClientDataSet.Post(); });
        EXPECT_EQ(e, c.recusa);
        if (c.recusa.isEmpty()) {
            EXPECT_EQ(contratos(), antes + 1);
            // The configuration arrives with the contract, without a save of its own.
            EXPECT_EQ(configuracoes(), cfgAntes + 1);
            EXPECT_EQ(dm->nClientDataSet.State(), dsBrowse);
        } else {
            // A refused post keeps the insert open, so the user can correct the property without
            // starting again.
            EXPECT_EQ(dm->nClientDataSet.State(), dsInsert);
            EXPECT_EQ(dm->Campo("CODIGOIMOVEL").AsInteger(), c.imovel);  // what the user typed stays
            EXPECT_EQ(contratos(), antes);
            EXPECT_EQ(configuracoes(), cfgAntes);
            // Drops the refused row, otherwise the next Append would start from an open insert.
            dm->nClientDataSet.Cancel();
        }
    }
    // Three of the cases were accepted with tenant 131, yet the tenant is in group 2 only once.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = 131 AND TIPOGRUPOPESSOA = 2"), 1);
}

TEST_F(ContratoTest, ChangingThePropertyChecksItAgainButAnUnchangedContractNeverMeetsItself) {
    auto* dm = tela();
    TnClientDataSet& ds = dm->nClientDataSet;
    ASSERT_TRUE(ds.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 2}));
    ds.Edit();
    // Only the tenant changes. The property is held by an active contract, but that is this very
    // contract, so the post must pass.
    dm->Campo("CODIGOPESSOAFIN").SetAsInteger(130);
    EXPECT_EQ(erro([&] { ds.Post(); }), QString());
    ASSERT_TRUE(ds.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 14}));  // terminated, property 3 let again
    ds.Edit();
    // Property 1 is let by contract 1. Changing the property runs the check again, even on a
    // contract that is terminated.
    dm->Campo("CODIGOIMOVEL").SetAsInteger(1);
    EXPECT_EQ(erro([&] { ds.Post(); }), TnKivDMCONTRATO::kImovelLocado);
    ds.Cancel();
}

TEST_F(ContratoTest, TheDefaultConfigurationIsWrittenWithTheContractInOneTransaction) {
    auto* dm = tela();
    // Leaving the tenant field twice prepares one row; it is written by the post.
    digitarNovo(dm, 1, 15, 131);
    // The second leave must not prepare a second row; the count of 1 after the post proves it.
    dm->Sair("CODIGOPESSOAFIN");
    EXPECT_TRUE(dm->ConfiguracaoPendente());
    EXPECT_EQ(configuracoes(), 20);  // nothing written before the post
    dm->nClientDataSet.Post();
    // The code is read after the post. Company 1 has contracts 1 to 14 in the demo, so the new one
    // is 15.
    const int contrato = dm->Campo("CODIGOCONTRATO").AsInteger();
    EXPECT_EQ(contrato, 15);
    EXPECT_EQ(
        inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = %1").arg(contrato)),
        1);
    // The fields are read below by their position in this SELECT, from 0 for TIPOCOBRANCA to 13
    // for LOTERICA. Changing the column list shifts those checks.
    auto q = Nutildb::ExecutarSQL(
        banco.con(),
        QStringLiteral("SELECT TIPOCOBRANCA, CODIGOEMPRESACFGBOLETO, ENVIACORRESPINQUILINO, CORRESPINQUILINO, "
                       "ENDERECO, DTREPASSE, DTVENCBONIF, DTVENCIMENTO, DTVENCMULTA, IRRF, REPASSE, VENCIMENTO, CONSIDERA, LOTERICA "
                       "FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = %1")
            .arg(contrato));
    // The default slip configuration is the first one found for the company, so the expected value
    // is queried and not written as a number.
    const int primeira = inteiro("SELECT FIRST 1 CODIGOEMPRESACFGBOLETO FROM EMPRESACFGBOLETO WHERE CodigoEscrit = 1");
    EXPECT_EQ(q->Fields(0).AsInteger(), 2);  // bank slip
    EXPECT_EQ(q->Fields(1).AsInteger(), primeira);
    // Sending to the tenant starts as "0", which is why the row is valid with no lottery agent and
    // no e-mail.
    EXPECT_EQ(q->Fields(2).AsString(), "0");
    // Positions 3 and 4 are CORRESPINQUILINO and ENDERECO.
    for (int i : {3, 4}) EXPECT_EQ(q->Fields(i).AsInteger(), 1);
    // Positions 5 to 8 are the days: transfer 10, bonus 7, due 8 and penalty 9. The bonus day
    // comes before the due day, so the defaults pass the rule for a contract due in the following
    // month.
    EXPECT_EQ(q->Fields(5).AsInteger(), 10);
    EXPECT_EQ(q->Fields(6).AsInteger(), 7);
    EXPECT_EQ(q->Fields(7).AsInteger(), 8);
    EXPECT_EQ(q->Fields(8).AsInteger(), 9);
    EXPECT_EQ(q->Fields(9).AsString(), "0");
    // Positions 10 to 12 are REPASSE, VENCIMENTO and CONSIDERA, the same three that start at 1 in
    // the configuration module.
    for (int i : {10, 11, 12}) EXPECT_EQ(q->Fields(i).AsInteger(), 1);
    EXPECT_TRUE(q->Fields(13).IsNull());
    // The configuration tab shows the new row.
    EXPECT_EQ(dm->getCDSConfiguracao()->nClientDataSet.RecordCount(), 1);

    // A cancelled contract leaves no configuration behind.
    digitarNovo(dm, 1, 16, 131);
    // Cancelling the contract must drop the prepared configuration too, or the next post would
    // write a row for a contract that was never saved.
    dm->nClientDataSet.Cancel();
    EXPECT_FALSE(dm->ConfiguracaoPendente());
    // The 20 rows from the start plus the one posted above.
    EXPECT_EQ(configuracoes(), 21);

    // A failure writing the configuration leaves no contract either.
    executar("CREATE EXCEPTION E_TESTE_CFG 'configuração recusada'");
    // The trigger stops the insert of the configuration only. The contract itself is acceptable,
    // so its absence afterwards shows that both were undone together.
    executar("CREATE TRIGGER T_TESTE_CFG FOR CONTRATOCONFIGURACAO BEFORE INSERT AS BEGIN EXCEPTION E_TESTE_CFG; END");
    digitarNovo(dm, 1, 16, 131);
    EXPECT_FALSE(erro([&] { dm->nClientDataSet.Post(); }).isEmpty());
    // Contract and prepared configuration survive the failure in memory, which is what allows the
    // later post without typing.
    EXPECT_EQ(dm->nClientDataSet.State(), dsInsert);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CONTRATO WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = 16"), 0);
    EXPECT_EQ(configuracoes(), 21);
    // Once the cause is gone the same post succeeds.
    executar("DROP TRIGGER T_TESTE_CFG");
    // The same open insert is posted again and writes both rows, taking the configurations from 21
    // to 22.
    dm->nClientDataSet.Post();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CONTRATO WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = 16"), 1);
    EXPECT_EQ(configuracoes(), 22);
}

TEST_F(ContratoTest, ACompanyWithoutSlipConfigurationGetsOwnCollection) {
    // The slip configurations are removed from the outside in: first the contracts let go of them,
    // then their events are deleted, then the configurations themselves. This is the order that
    // references between the tables call for.
    executar("UPDATE CONTRATOCONFIGURACAO SET TIPOCOBRANCA = 1, CODIGOEMPRESACFGBOLETO = NULL WHERE CODIGOESCRIT = 2");
    executar("DELETE FROM EMPRESACFGBOLETOEVENTO WHERE CODIGOESCRIT = 2");
    executar("DELETE FROM EMPRESACFGBOLETO WHERE CODIGOESCRIT = 2");
    auto* dm = tela(2);
    // Property 7 belongs to company 2, the one left without slip configurations.
    digitarNovo(dm, 2, 7, 131);
    dm->nClientDataSet.Post();
    auto q = Nutildb::ExecutarSQL(banco.con(), QStringLiteral("SELECT TIPOCOBRANCA, CODIGOEMPRESACFGBOLETO FROM CONTRATOCONFIGURACAO "
                                                              "WHERE CODIGOESCRIT = 2 AND CODIGOCONTRATO = %1")
                                                   .arg(dm->Campo("CODIGOCONTRATO").AsInteger()));
    ASSERT_FALSE(q->IsEmpty());
    // Collection type 1 with an empty slip configuration takes the place of the usual default,
    // type 2 with the first one. Type 2 without a configuration would be refused.
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);
    EXPECT_TRUE(q->Fields(1).IsNull());
}

TEST_F(ContratoTest, TheScreenHasItsSevenTabsAndTheStatusLabel) {
    auto* dm = tela();
    ASSERT_NE(dm->PageControl(), nullptr);
    EXPECT_EQ(dm->PageControl()->Altura, 400);
    // The captions are compared as a list, so a tab that is missing, added or moved makes the test
    // fail.
    QStringList abas;
    for (const auto& t : dm->PageControl()->Tabs()) abas << t->Caption;
    EXPECT_EQ(abas,
              (QStringList{"Locação", "Fiador", "Garantia", "Configurações", "Documentos Diversos", "Eventos Calculados", "Inquilinos"}));
    EXPECT_EQ(dm->Detalhe(5)->ClassName(), "TnKivDMCONTRATOEVENTOCALC");  // found whatever the case of its name
    EXPECT_EQ(dm->Campo("CODIGOPESSOAFIN").DisplayLabel, "Inquilino Responsável");
    EXPECT_FALSE(dm->Campo("BAIXADO").Visible);
    EXPECT_FALSE(dm->Campo("CODIGOESCRIT").Visible);
    EXPECT_FALSE(dm->AcaoFormulario("actDataSetDelete")->Enabled);
    // The status field is named here although it is hidden; the user sees the label instead.
    EXPECT_EQ(dm->PegarFieldAtivo(), "BAIXADO");

    struct Caso {
        int contrato;
        QString texto, cor;
    };
    // A terminated contract shows its date as day/month/year, and each status has its own colour.
    const Caso casos[] = {{1, "Ativo", kCorAtivo}, {14, "Baixado em 30/06/2024", kCorBaixado}};
    for (const auto& c : casos) {
        // Moving to the contract is enough to renew the label; nothing else is called before it is
        // read.
        ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, c.contrato}));
        ASSERT_NE(dm->FLblBaixa(), nullptr);
        EXPECT_EQ(dm->FLblBaixa()->Texto, c.texto);
        EXPECT_EQ(dm->FLblBaixa()->Cor, c.cor);
        EXPECT_TRUE(dm->FLblBaixa()->Negrito);
        EXPECT_EQ(dm->FLblBaixa()->Tamanho, 10);
    }
    dm->nClientDataSet.Append();  // no tenant, no property: no status
    // Recomputes the screen for the empty row, so the label cannot keep the text of contract 14.
    dm->ConfigurarCampo(nullptr);
    EXPECT_EQ(dm->FLblBaixa()->Texto, QString());
    dm->nClientDataSet.Cancel();

    // The guarantee type of the current amendment shows one of the guarantee tabs.
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 3}));  // guarantor (type 1)
    // Type 1 shows the guarantor tab and hides the guarantee tab; type 0 below does the opposite.
    EXPECT_TRUE(dm->getCDSFiadores()->Aba->Visible);
    EXPECT_FALSE(dm->getCDSGarantia()->Aba->Visible);
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 1}));  // insurance (type 0)
    EXPECT_FALSE(dm->getCDSFiadores()->Aba->Visible);
    EXPECT_TRUE(dm->getCDSGarantia()->Aba->Visible);
}

TEST_F(ContratoTest, TabsLockOnceTheCurrentAmendmentHasReceiptsOrTheContractIsTerminated) {
    auto* dm = tela();
    auto estado = [&](const char* contexto) {
        SCOPED_TRACE(contexto);
        // One field stands for each tab: rent, guarantor and insurer. They are returned together
        // so that a single comparison covers the three locks.
        return std::tuple{dm->getCDSLocacao()->Campo("VLRALUGUEL").Enabled, dm->getCDSFiadores()->Campo("CODIGOPESSOAFIN").Enabled,
                          dm->getCDSGarantia()->Campo("SEGURADORA").Enabled};
    };
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 1}));
    // Contract 1 has two amendments. The last one is current, and it is the one that the receipt
    // below refers to.
    dm->getCDSLocacao()->nClientDataSet.Last();
    dm->ConfigurarCampo(nullptr);
    EXPECT_EQ(estado("sem recibos"), std::tuple(true, true, true));
    EXPECT_TRUE(dm->Campo("CODIGOIMOVEL").Enabled);
    // The reajustment record is never typed.
    for (const char* c : {"DTREAJUST", "REAJUST", "VALORREAJUST", "CODIGOCONTRATOLOCACAO"})
        EXPECT_FALSE(dm->getCDSLocacao()->Campo(c).Enabled) << c;

    // The receipt belongs to amendment 2 of contract 1. It is written directly in the table, so
    // the module does not know of it yet.
    executar(
        "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTREFERENCIA) "
        "VALUES (1, 9001, 1, 1, 2, DATE '2025-12-01')");
    // Makes the module look for receipts again; the contract itself has not moved, so nothing else
    // would trigger it.
    dm->ConfigurarCampo(nullptr);
    EXPECT_EQ(estado("com recibo"), std::tuple(false, false, false));

    // Termination locks the three tabs and also the property and tenant of the contract, which a
    // receipt is not shown to do above.
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 14}));
    EXPECT_EQ(estado("baixado"), std::tuple(false, false, false));
    EXPECT_FALSE(dm->Campo("CODIGOIMOVEL").Enabled);
    EXPECT_FALSE(dm->Campo("CODIGOPESSOAFIN").Enabled);

    // Three amendments without receipts: only the third is editable; a fourth can be inserted.
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 6}));
    TnClientDataSet& loc = dm->getCDSLocacao()->nClientDataSet;
    // The next checks depend on there being three amendments: the first is locked, the last is
    // open, and a new one becomes the fourth.
    ASSERT_EQ(loc.RecordCount(), 3);
    loc.First();
    EXPECT_FALSE(dm->getCDSLocacao()->Campo("VLRALUGUEL").Enabled);
    loc.Last();
    EXPECT_TRUE(dm->getCDSLocacao()->Campo("VLRALUGUEL").Enabled);
    // The insert starts from the locked first amendment, to show that the new row is editable
    // whatever row was current before.
    loc.First();
    loc.Append();
    EXPECT_TRUE(dm->getCDSLocacao()->Campo("VLRALUGUEL").Enabled);
    // The number follows the highest one of the contract: three amendments, so 4.
    EXPECT_EQ(dm->getCDSLocacao()->Campo("CODIGOCONTRATOLOCACAO").AsInteger(), 4);
    // The fourth amendment is only tried out and never stored.
    loc.Cancel();
}

TEST_F(ContratoTest, AContractWithDependantsIsNotDeletedFromAnEditingModule) {
    auto* dm = abrir<TnKivDMCONTRATO>("TnKivDMCONTRATO", "t_t.CODIGOESCRIT = 1");
    TnClientDataSet& ds = dm->nClientDataSet;
    ASSERT_TRUE(ds.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 1}));
    // The refusal comes from the module as its own message, not as an error of the database.
    EXPECT_EQ(erro([&] { ds.Delete(); }), TnKivDMCONTRATO::kExclusaoNaoPermitida);
    // Both amendments are still there, so the refused deletion did not remove any dependants on
    // the way.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 1"), 2);
    // A contract without terms, receipts or titles may go.
    executar("INSERT INTO CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOIMOVEL, CODIGOPESSOAFIN) VALUES (1, 91, 17, 130)");
    // Contract 91 was inserted by SQL after the module had loaded its rows, so Locate would not
    // find it without this.
    dm->Refresh();
    ASSERT_TRUE(ds.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 91}));
    EXPECT_EQ(erro([&] { ds.Delete(); }), QString());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CONTRATO WHERE CODIGOCONTRATO = 91"), 0);
}

TEST_F(ContratoTest, ThePropertySearchOffersRentablePropertiesOfTheSelectedCompanyOnly) {
    auto* dm = tela();
    struct Caso {
        QString variavel, filtro;
    };
    // The first case takes the company from the variable. The second is not a number, so company 1
    // of the current contract is used and the text does not reach the filter.
    const Caso casos[] = {
        {"2", "t_t.NEGOCIACAO IN (1, 2) and t_t.CodigoEscrit = 2"},
        {"1 or 1=1", "t_t.NEGOCIACAO IN (1, 2) and t_t.CodigoEscrit = 1"},  // not a number: the contract's company, never the text
    };
    for (const auto& c : casos) {
        // The variable is shared by the data model and not owned by this screen, so each case sets
        // it before asking for the filter.
        nDMDBXDataModel().SetExternalVar("pCodigoEscrit", c.variavel);
        EXPECT_EQ(dm->FiltroLookup("CODIGOIMOVEL"), c.filtro);
    }
}

TEST_F(ContratoTest, ClassAnswersAndMenuActions) {
    struct Caso {
        QString classe, chave, selecao;
        int tipo;
    };
    // Keys are compared exactly, including the mix of CodigoEscrit and CODIGOESCRIT. In these rows
    // the editing classes answer type 1 and the query classes type 2.
    const Caso casos[] = {
        {"TnKivDMCONTRATO", "CODIGOESCRIT;CODIGOCONTRATO", "CODIGOESCRIT", 1},
        {"TnKivDMCONTRATOINQUILINO", "CodigoEscrit;CODIGOCONTRATO", "CODIGOESCRIT", 1},
        {"TnKivDCCONTRATO", "CODIGOESCRIT;CODIGOCONTRATO", "CODIGOESCRIT", 2},
        {"TnKivDMCONTRATOLOCACAO", "CODIGOESCRIT;CODIGOCONTRATO;CODIGOCONTRATOLOCACAO", "CODIGOESCRIT", 1},
        {"TnKivDCCONTRATOLOCACAO", "CodigoEscrit;CODIGOCONTRATO;CODIGOCONTRATOLOCACAO", "", 2},
        {"TnKivDMCONTRATOPESSOAINQUILINO", "CODIGOESCRIT;CODIGOCONTRATO;CODIGOPESSOAFIN", "CODIGOESCRIT", 1},
        {"TnKivDMContratoImagem", "CODIGOESCRIT;CODIGOCONTRATO;SEQ", "CODIGOESCRIT", 1},
        {"TnKivDCCONTRATOEVENTOCALC", "CODIGOESCRIT;CODIGOCONTRATO;CODIGOEVENTOCALC", "", 2},
    };
    for (const auto& c : casos) {
        // The answers come from the registered class, so no module has to be opened.
        const auto& k = TnRegistro::Atual().Classe(c.classe);
        EXPECT_EQ(k.chavePrimaria(), c.chave) << c.classe.toStdString();
        EXPECT_EQ(k.verificaSelecao(), c.selecao) << c.classe.toStdString();
        EXPECT_EQ(k.tipoObjeto(), c.tipo) << c.classe.toStdString();
    }
    TnListaAcoes l52, l50;
    // The same class is asked with two different numbers: it adds its action for 52 and nothing
    // for 50.
    TnRegistro::Atual().Classe("TnKivDMCONTRATOINQUILINO").gerarPrincAction(l52, {}, {52});
    TnRegistro::Atual().Classe("TnKivDMCONTRATOINQUILINO").gerarPrincAction(l50, {}, {50});
    // Checked with an ASSERT because the next lines read the first element.
    ASSERT_EQ(l52.Count(), 1);
    EXPECT_EQ(l50.Count(), 0);
    const TnAction& a = l52[0];
    EXPECT_EQ(a.Name, "actTnKivDMCONTRATOINQUILINO");
    EXPECT_EQ(a.Category, "02 Movimentos");
    EXPECT_EQ(a.Caption, "Locações");
    EXPECT_EQ(a.Index, 1);
    EXPECT_EQ(a.ImageIndex, 170);
    EXPECT_EQ(a.ShortCut, "Shift+Ctrl+C");
    EXPECT_TRUE(a.CriarMenu);
    EXPECT_TRUE(a.ControlaDireito);
    TnListaAcoes lista;
    // The query class is the reverse case: it answers to 50, and its action neither creates a menu
    // entry nor is subject to rights control.
    TnRegistro::Atual().Classe("TnKivDCCONTRATO").gerarPrincAction(lista, {}, {50});
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista[0].Category, "02 Movimentos\\01 Consulta");
    EXPECT_FALSE(lista[0].CriarMenu);
    EXPECT_FALSE(lista[0].ControlaDireito);
}

TEST_F(ContratoTest, TheContractListPairsWithTheEditingModule) {
    // The class is asked for without its leading T, so the name must be found in this form too.
    auto* lista = abrir<TnDMClientDataSet>("nKivDCCONTRATO", "t_t.CODIGOESCRIT = 1");
    EXPECT_FALSE(lista->Campo("CODIGOESCRIT").Visible);
    EXPECT_EQ(lista->Campo("CODIGOPESSOAFIN").DisplayLabel, "Inquilino");
    ASSERT_TRUE(lista->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 5}));
    // The list opens its editing counterpart already placed on the contract selected in the list,
    // here number 5.
    auto* par = lista->AbrirCadCons();
    ASSERT_NE(par, nullptr);
    EXPECT_EQ(par->ClassName(), "TnKivDMCONTRATO");
    EXPECT_EQ(par->Campo("CODIGOCONTRATO").AsInteger(), 5);
}

}  // namespace

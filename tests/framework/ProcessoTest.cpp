// A small process module of the tests' own: parameters, the run order, the work grid
// with marks, pending changes gating the save, messages, progress, dialogs answered by
// script and a report started with its variables.
#include "FrameworkTeste.h"
#include "Relatorios.h"
#include "TnDMPowerParam.h"

using kiv::teste::AmbienteFramework;

namespace {

// Step log shared by the module's hooks and the tests. It lives outside any module, so SetUp
// clears it, and tests clear it again after typing parameters, because each change adds a
// "change:" entry that would spoil an exact comparison of the run order.
QStringList passos;

// Module under test: a run produces three rows (imóveis 10, 20 and 30) plus messages and progress,
// and its hooks write their names to passos so the order of the stages can be compared.
class TnTesteDPGeracao : public TnDMPowerParamTab {
    KIV_CLASSE(TnTesteDPGeracao)
public:
    // Number of marked rows counted at the last save; stays 0 until actGravarExecute runs.
    int gravados = 0;
    void DataModuleCreate() override {
        // Declaration order differs from posicao on purpose: pNome is declared third with position
        // 0, so Itens() must list it ahead of this one.
        npqPowerParam.Adicionar(
            {.alias = "pCodigoEscrit", .caption = "Empresa", .posicao = 1, .tipo = TnTipoCampo::Inteiro, .obrigatorio = true});
        npqPowerParam.Adicionar({.alias = "pCompetencia",
                                 .caption = "Competência",
                                 .posicao = 2,
                                 .dicionario = "DICDATAMESANO",
                                 .tipo = TnTipoCampo::Data,
                                 .obrigatorio = true});
        // naoGravarValorIni keeps this value out of those a run remembers, so a later instance
        // starts with it empty.
        npqPowerParam.Adicionar(
            {.alias = "pNome", .caption = "Nome", .posicao = 0, .tamanho = 5, .filtroCaracteres = "A-Za-z", .naoGravarValorIni = true});
        // The names are shown and the keys are stored: ticking Aluguel and Multa gives the text
        // "1;3".
        npqPowerParam.Adicionar(
            {.alias = "pTipos", .caption = "Tipos", .posicao = 3, .ctrl = ntcCheckListBox, .nomesValores = "1=Aluguel;2=Taxa;3=Multa"});
        // Goes into a second set, so it does not count among the four items of npqPowerParam,
        // though Item and Param of the module still find it by alias.
        AdicionarConjuntoParametros("Integração Financeiro").Adicionar({.alias = "pConta", .caption = "Conta", .obrigatorio = true});
        npqPowerParam.OnParamChange.Ligar([](TnpqPowerParam&, TnPowerParamItem& i) { passos << "change:" + i.Alias; });

        // The fields, the mark among them, are defined before CreateDataSet builds the data set
        // from them. The mark is the MARCA field the tests read as "0" or "1".
        nClientDataSet.AdicionarMarca();
        nClientDataSet.AdicionarInteiro("CODIGOIMOVEL");
        nClientDataSet.AdicionarDecimal("VALOR", 18, 2);
        nClientDataSet.CreateDataSet();
        CriarTab("Imóveis");
        CriarTab("Resumo");
        // The caption is also the key: Clicar and ToolButton look the button up by this exact
        // text, final full stop included, so changing it means changing Executar and the tests.
        auto* b = CriarToolButton(
            "Selecionar todos.", "Inverte a marca de todas as linhas", 196, [this] { InverterTodos(); }, "Ctrl+Ins");
        // There are no rows to mark yet. Executar enables the button again once the data set has
        // some.
        b->Enabled = false;
        SetMsgExibir(true);
    }
    // Runs after the required parameters were checked and before the confirmation, so it can count
    // on a filled pCompetencia but not on a valid one.
    void ValidarDado() override {
        passos << "ValidarDado";
        // "13/2024" is not empty, so it passes the required check, but it reads as an invalid date
        // and stops here. EnParam ends the run with an error dialog that puts the focus on the
        // item.
        if (!Item("pCompetencia").GetAsDate().isValid()) EnParam(Item("pCompetencia"), "Competência inválida.");
    }
    void AntesExecutareAbrirTransacao() override {
        passos << "Antes";
        // Any answer but yes ends the run without an error dialog. It happens before Executar, so
        // rows from an earlier run are not touched.
        if (!Ndialogs::nConfirmar("Confirma a geração?")) Abort();
    }
    void Executar() override {
        passos << "Executar";
        // Each run starts from no rows; otherwise a second run would leave six instead of three.
        nClientDataSet.EmptyDataSet();
        const int n = 3;
        // The total is set before the loop: with a total of 0 the progress is indeterminate and
        // the increments below would not move it.
        ConfigurarProgressoTotal(n, "Gerando...");
        SetProgressoVisivel(true);
        for (int i = 1; i <= n; ++i) {
            nClientDataSet.Append();
            nClientDataSet.FieldByName("CODIGOIMOVEL").SetAsInteger(i * 10);
            // Built from whole cents to avoid rounding: row 1 gets 1001 cents, that is 10.01, and
            // row 3 gets 30.01.
            nClientDataSet.FieldByName("VALOR").SetAsMoney(kiv::Money::fromCents(i * 1000 + 1));
            nClientDataSet.Post();
            IncProgressoTotal();
        }
        SetProgressoVisivel(false);
        Msg(ntMsgInformacao, QString("%1 imóveis encontrados.").arg(n));
        // The returned node is passed as parent to the next message, so the tree ends with one
        // root and one child, two nodes in total. These do not enter the plain list filled by Msg.
        auto* no = MsgTree(ntMsgAviso, "Empresa " + Param("pCodigoEscrit"));
        MsgTree(ntMsgInconsistenciaTeste(), "Imóvel 20 sem contrato.", no);
        ToolButton("Selecionar todos.")->Enabled = !nClientDataSet.IsEmpty();
        // Filling the rows is not a change to save. The run ends with nothing pending, so
        // actGravar stays disabled until a row is marked.
        SetTemAlteracao(false);
    }
    static TnTipoMensagem ntMsgInconsistenciaTeste() { return ntMsgIncosistencia; }
    void DepoisExecutareFecharTransacao() override { passos << "Depois"; }
    // Enter marks the current row, and a double click ends up here too, so both share the same
    // refusal.
    void nDBGridKeyDown(int tecla, int shift) override {
        if (tecla == VK_RETURN) {
            // Thrown before InverterMarca, so a refused row keeps the mark it had. The framework
            // shows the text in a dialog and the action answers false.
            if (nClientDataSet.FieldByName("CODIGOIMOVEL").AsInteger() == 30) throw kiv::Erro("O imóvel 30 não pode ser marcado.");
            InverterMarca();
        }
    }
    void actGravarExecute() override {
        // The base's save comes first and leaves the marks in place, which is why they can still
        // be counted afterwards.
        TnDMPowerParamTab::actGravarExecute();
        gravados = ContarMarcados();
        // Variables given here win over those of the same name in the data model or the shared
        // list; the save test sets pNOMEEMPRESA_Pad in both places to check it.
        Npqutil::ShowReport("nKivRRTesteGeracao", {{"pQTDE", QString::number(gravados)}, {"pNOMEEMPRESA_Pad", "Da chamada"}});
    }
    QStringList PegarRelatorios() override { return {"Resumo"}; }
    // Receives the name as PegarRelatorios spells it, whatever case the caller used: asking for
    // "resumo" logs "relatorio:Resumo".
    void DoExecuteReport(const QString& r) override { passos << "relatorio:" + r; }
};

// A hidden item that follows a variable of the data model, and a visible one that follows
// another without a message of its own.
class TnTesteDPSegueVariavel : public TnDMPowerParam {
    KIV_CLASSE(TnTesteDPSegueVariavel)
public:
    // One "loja/caixa" entry for each run that reaches Executar, so an empty list means the run
    // was stopped before it.
    QStringList lidos;
    void DataModuleCreate() override {
        // The two links to the variable act at different times: padrao is read once, while the
        // module is being created, and variavel is consulted at every run, so a value chosen later
        // still arrives.
        npqPowerParam.Adicionar({.alias = "pLoja",
                                 .caption = "Loja",
                                 .obrigatorio = true,
                                 .visivel = false,
                                 .padrao = nDMDBXDataModel().ExternalVar("pLojaEscolhida"),
                                 .variavel = "pLojaEscolhida",
                                 .faltaVariavel = "Escolha a loja antes de executar."});
        // With no faltaVariavel, an empty item gives the standard "O parâmetro Caixa é
        // obrigatório." message.
        npqPowerParam.Adicionar({.alias = "pCaixa", .caption = "Caixa", .obrigatorio = true, .variavel = "pCaixaAberto"});
    }
    void Executar() override { lidos << Param("pLoja") + "/" + Param("pCaixa"); }
};

}  // namespace
// Registration is what lets CriarDM find the class by name, so without it SetUp could not create
// the module.
KIV_REGISTRAR_MODULO(TnTesteDPGeracao)
KIV_REGISTRAR_MODULO(TnTesteDPSegueVariavel)

class ProcessoTest : public ::testing::Test {
protected:
    // The report recorder is installed before the module exists, so each report it starts lands in
    // relatorios->chamadas instead of being shown.
    void SetUp() override {
        passos.clear();
        relatorios = std::make_shared<TnRelatoriosGravados>();
        DefinirRelatorios(relatorios);
        dp = Nutilform::CriarDM<TnTesteDPGeracao>("nTesteDPGeracao");
        ASSERT_NE(dp, nullptr);
    }
    // Modules are closed first, while the recorder and the variables are still in place. The
    // variables are then emptied because they are reached through global functions and would
    // otherwise carry over into the next test.
    void TearDown() override {
        TnRegistro::Atual().FecharTodos();
        DefinirRelatorios(nullptr);
        nDMDBXDataModel().variaveis.Limpar();
        Nutildb::FExternalVar().Limpar();
    }
    // A second module of the class, with the values the last run remembered loaded.
    TnDMPtr outroComLembrados() {
        // Asks for a new instance because CriarDM would answer the one already open as dp, whose
        // parameters are filled. The caller owns the result.
        TnDMPtr outro = Nutilform::CriarDMNovo("TnTesteDPGeracao");
        static_cast<TnTesteDPGeracao*>(outro.get())->CarregarValoresLembrados();
        return outro;
    }
    // Fills only the three required parameters, enough for a run to get as far as the
    // confirmation; pNome and pTipos stay empty.
    void preencher() {
        dp->Digitar("pCodigoEscrit", "12");
        dp->Digitar("pCompetencia", "03/2024");
        dp->Item("pConta").SetAsString("1.1.01");
    }
    // Declared first, so it is built before the other members and destroyed after them.
    AmbienteFramework amb;
    std::shared_ptr<TnRelatoriosGravados> relatorios;
    // Not owned: the framework keeps the module and TearDown closes it, so it must not be deleted
    // or used after that.
    TnTesteDPGeracao* dp = nullptr;
};

TEST_F(ProcessoTest, ParametersReadTypedAndFindByAliasWithoutCase) {
    EXPECT_EQ(TnRegistro::Atual().Classe("nTesteDPGeracao").tipoObjeto(), 3);
    auto itens = dp->npqPowerParam.Itens();
    ASSERT_EQ(itens.size(), 4u);
    EXPECT_EQ(itens[0]->Alias, "pNome");  // position order
    EXPECT_EQ(&dp->npqPowerParam.Param("PCODIGOESCRIT"), itens[1]);
    EXPECT_THROW(dp->npqPowerParam.Param("pNada"), kiv::Erro);
    EXPECT_THROW(dp->npqPowerParam.Adicionar({.alias = "Errado"}), kiv::Erro);
    struct Caso {
        QString alias, texto;
        int inteiro;
        QDate data;
    };
    // Bad text gives an empty value rather than an error: "12x" reads as 0, not 12, and 31
    // February gives a null date instead of rolling over to March.
    const Caso casos[] = {
        {"pCodigoEscrit", "12", 12, {}},
        {"pCodigoEscrit", "12x", 0, {}},
        {"pCompetencia", "03/2024", 3, {2024, 3, 1}},  // month and year: its first day
        {"pCompetencia", "15/03/2024", 0, {2024, 3, 15}},
        {"pCompetencia", "31/02/2024", 0, {}},
    };
    for (const auto& c : casos) {
        dp->Item(c.alias).SetAsString(c.texto);
        // Only the code is compared as an integer. Its rows leave data null, so the date check
        // below also proves that "12" is not taken for a date.
        if (c.alias == "pCodigoEscrit") {
            EXPECT_EQ(dp->Item(c.alias).GetAsInteger(), c.inteiro) << c.texto.toStdString();
        }
        EXPECT_EQ(dp->Item(c.alias).GetAsDate(), c.data) << c.texto.toStdString();
    }
    // Filtering comes before cutting: the text becomes "AnaMaria" and then its first five letters.
    // Cutting first would keep "Ana-1" and leave just "Ana".
    dp->Digitar("pNome", "Ana-12 Maria");  // character filter and maximum length
    EXPECT_EQ(dp->Param("pNome"), "AnaMa");
    dp->Item("pTipos").SetAsString("1;3");
    EXPECT_EQ(dp->Item("pTipos").GetMarcados(), (QStringList{"1", "3"}));
    EXPECT_EQ(dp->Param("pConta"), "");  // the second set is reached by alias too
    EXPECT_TRUE(passos.contains("change:pNome"));
}

// Takes one run further at each step: stopped by the required check, by ValidarDado, by the
// confirmation, and finally complete.
TEST_F(ProcessoTest, RunOrderRequiredParametersAndParameterError) {
    amb.dialogos->Responder(0);
    EXPECT_FALSE(dp->ExecutarExterno());  // nothing filled
    // One dialog although three required parameters are empty: the check stops at the first
    // missing one in position order, and pNome, which comes earlier, is not required.
    ASSERT_EQ(amb.dialogos->Registros().size(), 1u);
    EXPECT_EQ(amb.dialogos->Registros()[0].texto, "O parâmetro Empresa é obrigatório.");
    EXPECT_EQ(amb.dialogos->Registros()[0].foco, "pCodigoEscrit");
    EXPECT_EQ(amb.dialogos->Registros()[0].tipo, TnTipoDialogo::ErroParametro);
    EXPECT_TRUE(passos.filter("ValidarDado").isEmpty());

    dp->Digitar("pCodigoEscrit", "12");
    dp->Digitar("pCompetencia", "13/2024");
    dp->Item("pConta").SetAsString("1.1.01");
    amb.dialogos->Limpar();
    passos.clear();
    EXPECT_FALSE(dp->ExecutarExterno());
    EXPECT_EQ(passos, QStringList{"ValidarDado"});
    EXPECT_EQ(amb.dialogos->Registros().back().texto, "Competência inválida.");
    EXPECT_EQ(amb.dialogos->Registros().back().foco, "pCompetencia");

    dp->Digitar("pCompetencia", "03/2024");
    amb.dialogos->Limpar();
    passos.clear();
    amb.dialogos->Responder(1);  // "Não": silent end
    EXPECT_FALSE(dp->ExecutarExterno());
    EXPECT_EQ(passos, (QStringList{"ValidarDado", "Antes"}));
    ASSERT_EQ(amb.dialogos->Registros().size(), 1u);
    EXPECT_EQ(amb.dialogos->Registros()[0].texto, "Confirma a geração?");
    EXPECT_EQ(amb.dialogos->Registros()[0].botoes, (QStringList{"Sim", "Não"}));
    // The refusal came before Executar, so no row was created.
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);

    passos.clear();
    amb.dialogos->Responder(0);
    EXPECT_TRUE(dp->ExecutarExterno());
    EXPECT_EQ(passos, (QStringList{"ValidarDado", "Antes", "Executar", "Depois"}));
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 3);
}

TEST_F(ProcessoTest, AnItemFollowingAVariableTakesItAtEveryRunAndStopsWhenBothAreEmpty) {
    auto* m = Nutilform::CriarDM<TnTesteDPSegueVariavel>("nTesteDPSegueVariavel");
    ASSERT_NE(m, nullptr);
    auto variavel = [](const char* nome, const char* valor) { nDMDBXDataModel().SetExternalVar(nome, valor); };
    struct Caso {
        const char *loja, *caixa;          // the variables before the run ("" = empty)
        const char *itemLoja, *itemCaixa;  // what the items held before it (nullptr = left as they were)
        bool ok;
        QString lido, mensagem, foco;
    };
    // The rows share one module and depend on their order: an item keeps the value it took from a
    // variable. The third row reads "3/5" because the second left 5 in pCaixa, and the last needs
    // its own "" to clear the 6 or whatever came before.
    const Caso casos[] = {
        {"", "", nullptr, nullptr, false, {}, "Escolha a loja antes de executar.", "pLoja"},
        {"", "5", "7", nullptr, true, "7/5", {}, {}},      // an empty variable leaves the item's own value
        {"3", "", nullptr, nullptr, true, "3/5", {}, {}},  // chosen while the screen is open
        {"4", "6", "9", "8", true, "4/6", {}, {}},         // the variable wins over the item
        {"", "", "", "", false, {}, "Escolha a loja antes de executar.", "pLoja"},
        {"2", "", nullptr, "", false, {}, "O parâmetro Caixa é obrigatório.", "pCaixa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.loja) + "|" + c.caixa);
        variavel("pLojaEscolhida", c.loja);
        variavel("pCaixaAberto", c.caixa);
        // Null leaves the item alone, whereas "" really empties it; the two must not be confused
        // when adding a case.
        if (c.itemLoja) m->Item("pLoja").SetAsString(c.itemLoja);
        if (c.itemCaixa) m->Item("pCaixa").SetAsString(c.itemCaixa);
        m->lidos.clear();
        amb.dialogos->Limpar();
        EXPECT_EQ(m->ExecutarExterno(), c.ok);
        if (c.ok) {
            EXPECT_EQ(m->lidos, QStringList{c.lido});
            // This module asks for no confirmation, so a good run opens no dialog at all.
            EXPECT_TRUE(amb.dialogos->Registros().empty());
        } else {
            EXPECT_TRUE(m->lidos.isEmpty());
            ASSERT_EQ(amb.dialogos->Registros().size(), 1u);
            EXPECT_EQ(amb.dialogos->Registros()[0].texto, c.mensagem);
            EXPECT_EQ(amb.dialogos->Registros()[0].foco, c.foco);
        }
    }
}

TEST_F(ProcessoTest, MessagesAndProgressOfARun) {
    preencher();
    int avisos = 0;
    // The count is a lower bound below: the run configures the progress, shows it, advances three
    // times and hides it, six calls in all, and the test does not insist that each one notifies.
    dp->GetProgresso().OnMudar = [&](const TnProgresso&) { ++avisos; };
    amb.dialogos->Responder(0);
    ASSERT_TRUE(dp->ExecutarExterno());
    const TnProgresso& p = dp->GetProgresso();
    EXPECT_EQ(p.Total(), 3);
    EXPECT_EQ(p.Posicao(), 3);
    EXPECT_EQ(p.Caption(), "Gerando...");
    EXPECT_FALSE(p.Visivel());
    EXPECT_GE(avisos, 5);
    // The list and the tree are separate: the one Msg call is here, the two MsgTree calls are
    // counted by MsgArvore.Total().
    ASSERT_EQ(dp->MsgLista.Count(), 1);
    EXPECT_EQ(dp->MsgLista[0].tipo, ntMsgInformacao);
    EXPECT_EQ(dp->MsgLista[0].texto, "3 imóveis encontrados.");
    ASSERT_EQ(dp->MsgArvore.Raizes().size(), 1u);
    EXPECT_EQ(dp->MsgArvore.Raizes()[0]->texto, "Empresa 12");
    ASSERT_EQ(dp->MsgArvore.Raizes()[0]->filhos.size(), 1u);
    EXPECT_EQ(dp->MsgArvore.Raizes()[0]->filhos[0]->tipo, ntMsgIncosistencia);
    EXPECT_EQ(dp->MsgArvore.Total(), 2);
    EXPECT_EQ(dp->MensagensExibidas(), 1);
    // The next run starts with empty lists.
    amb.dialogos->Responder(0);
    ASSERT_TRUE(dp->ExecutarExterno());
    EXPECT_EQ(dp->MsgLista.Count(), 1);
    EXPECT_EQ(dp->MsgArvore.Total(), 2);
    // Indeterminate progress: total 0.
    dp->ConfigurarProgressoTotal(0, "Buscando títulos...");
    // With no total there is nothing to advance towards, so the position stays at 0.
    dp->IncProgressoTotal();
    EXPECT_TRUE(dp->GetProgresso().Indeterminado());
    EXPECT_EQ(dp->GetProgresso().Posicao(), 0);
}

// Follows one search through marking, refusal, bulk marking, saving and the report; each step
// relies on the marks and the current row left by the one before.
TEST_F(ProcessoTest, MarksPendingChangesGateTheSaveAndTheReportGetsItsVariables) {
    preencher();
    EXPECT_FALSE(dp->Clicar("Selecionar todos."));  // disabled until a search has rows
    amb.dialogos->Responder(0);
    ASSERT_TRUE(dp->ExecutarExterno());
    EXPECT_FALSE(dp->TemAlteracao());
    EXPECT_FALSE(dp->AcaoFormulario("actGravar")->Enabled);
    EXPECT_FALSE(dp->Gravar());  // nothing pending: the save does not act
    EXPECT_TRUE(relatorios->chamadas.empty());

    // The key acts on the current row, so the test moves to imóvel 10 first; on 30 the module
    // would refuse it.
    dp->nClientDataSet.First();
    EXPECT_TRUE(dp->Tecla(VK_RETURN));
    EXPECT_EQ(dp->nClientDataSet.FieldByName("MARCA").AsString(), "1");
    EXPECT_EQ(dp->EstiloLinha().corFonte, "#008000");
    EXPECT_TRUE(dp->TemAlteracao());
    EXPECT_TRUE(dp->AcaoFormulario("actGravar")->Enabled);
    EXPECT_TRUE(dp->AcaoFormulario("actCancelar")->Enabled);

    dp->nClientDataSet.Last();
    EXPECT_FALSE(dp->DuploClique());  // the module's refusal is shown, the mark stays
    EXPECT_EQ(amb.dialogos->Registros().back().texto, "O imóvel 30 não pode ser marcado.");
    EXPECT_EQ(dp->nClientDataSet.FieldByName("MARCA").AsString(), "0");
    EXPECT_EQ(dp->ContarMarcados(), 1);
    EXPECT_TRUE(dp->Atalho("ctrl+ins"));  // first row marked: every row unmarked
    EXPECT_EQ(dp->ContarMarcados(), 0);
    EXPECT_TRUE(dp->Clicar("Selecionar todos."));
    // All three, even imóvel 30: the button calls InverterTodos, which does not pass through
    // nDBGridKeyDown and its refusal. The direction comes from the first row, now unmarked.
    EXPECT_EQ(dp->ContarMarcados(), 3);

    nDMDBXDataModel().SetExternalVar("pNOMEEMPRESA_Pad", "Do modelo");
    nDMDBXDataModel().SetExternalVar("pREFERENCIA", "03/2024");
    // The same name as pREFERENCIA apart from case, so the two sources compete for one variable
    // and the data model's must win.
    Nutildb::FExternalVar().Definir("PREFERENCIA", "compartilhada");
    Nutildb::FExternalVar().Definir("pLOGRADEMPRE_Pad", "Rua A");
    EXPECT_TRUE(dp->Gravar());
    EXPECT_EQ(dp->gravados, 3);
    EXPECT_FALSE(dp->TemAlteracao());
    ASSERT_EQ(relatorios->chamadas.size(), 1u);
    const auto& r = relatorios->chamadas[0];
    EXPECT_EQ(r.modelo, "nKivRRTesteGeracao");
    EXPECT_EQ(r.Variavel("pqtde"), "3");
    EXPECT_EQ(r.Variavel("pNOMEEMPRESA_Pad"), "Da chamada");  // the caller's wins
    EXPECT_EQ(r.Variavel("pReferencia"), "03/2024");          // then the data model's
    EXPECT_EQ(r.Variavel("pLOGRADEMPRE_Pad"), "Rua A");       // then the shared list
    // Five definitions besides pQTDE's would be four names at most: pQTDE, pNOMEEMPRESA_Pad,
    // pREFERENCIA and pLOGRADEMPRE_Pad. Repeated names merge instead of being sent twice.
    EXPECT_EQ(r.variaveis.size(), 4u);
    EXPECT_FALSE(r.opcoes.imprimir);

    EXPECT_TRUE(dp->ExecutarRelatorio("resumo"));
    EXPECT_EQ(passos.last(), "relatorio:Resumo");
    EXPECT_FALSE(dp->ExecutarRelatorio("Outro"));
}

TEST_F(ProcessoTest, TabsAndRememberedValuesPerUser) {
    ASSERT_EQ(dp->Tabs().size(), 2u);
    EXPECT_EQ(dp->Tabs()[0]->Caption, "Imóveis");
    EXPECT_EQ(dp->TabAtiva(), 0);
    EXPECT_TRUE(dp->TrocarAba(1));
    EXPECT_EQ(dp->TabAtiva(), 1);
    // With two tabs the valid indexes are 0 and 1; any other is refused by the answer, not by an
    // exception.
    EXPECT_FALSE(dp->TrocarAba(5));

    preencher();
    dp->Digitar("pNome", "Ana");
    amb.dialogos->Responder(0);
    // Values are remembered by a run, not by typing, so the run must succeed before another
    // instance is asked for them.
    ASSERT_TRUE(dp->ExecutarExterno());
    TnDMPtr outro = outroComLembrados();
    auto* o = static_cast<TnTesteDPGeracao*>(outro.get());
    EXPECT_EQ(o->Param("pCodigoEscrit"), "12");
    EXPECT_EQ(o->Param("pCompetencia"), "03/2024");
    EXPECT_EQ(o->Param("pConta"), "1.1.01");
    EXPECT_EQ(o->Param("pNome"), "");  // marked not to be remembered
}

// A hidden parameter holds what the code set, not what the user typed: it is not remembered.
TEST_F(ProcessoTest, HiddenParametersAreNotRemembered) {
    preencher();
    // Hidden only after being filled, so the run still finds its required value. The previous test
    // gets "1.1.01" back from the same steps, which leaves visibility as the only difference.
    dp->Item("pConta").Visible = false;
    amb.dialogos->Responder(0);
    ASSERT_TRUE(dp->ExecutarExterno());
    TnDMPtr outro = outroComLembrados();
    auto* o = static_cast<TnTesteDPGeracao*>(outro.get());
    EXPECT_EQ(o->Param("pCodigoEscrit"), "12");
    EXPECT_EQ(o->Param("pConta"), "");
}

TEST_F(ProcessoTest, ProcessWithoutFormHasNoToolButtons) {
    TnDMPowerParamInterno interno;
    EXPECT_FALSE(interno.TemFormulario());
    // Code that creates buttons in a module without a form gets null back, so it must check the
    // pointer before setting something like Enabled.
    EXPECT_EQ(interno.CriarToolButton("Gravar", "", 1, [] {}), nullptr);
}

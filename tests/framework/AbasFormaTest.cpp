// Tabs that hold what the module places on them (a grid of their own or the module's grid,
// a further parameter set, totals panels), keys and cell drawing told apart by the grid they
// came from, the busy cursor guard, the form's close query and the shape requests a module
// makes of its form.
#include "FrameworkTeste.h"
#include "TnDMPowerParam.h"

using kiv::teste::AmbienteFramework;

namespace {

// Module under test with two tabs. Recibos takes the module's own nDBGrid, the extra parameter set
// yst and the totals panel; Resumo gets a grid of its own over cdsResumo. The event overrides
// record what they saw in public fields for the tests to read, while falhar and fechar steer how
// the run and the close query end.
class TnTesteDPAbas : public TnDMPowerParamTab {
    KIV_CLASSE(TnTesteDPAbas)
public:
    TnClientDataSet cdsResumo;
    TnGrade* gradeResumo = nullptr;
    TnTabSheet* abaRecibos = nullptr;
    TnTabSheet* abaResumo = nullptr;
    TnpqPowerParam* yst = nullptr;
    TnPainelTotais* totais = nullptr;
    // Addresses of the grids that GradeDoEvento() named, one entry per key event and one per cell
    // style request.
    std::vector<const TnGrade*> teclasDe, celulasDe;
    QString contaGravada;
    // Guard level seen inside Executar; -1 means Executar was not reached since the last reset.
    int nivelNoExecutar = -1;
    bool falhar = false;

    void DataModuleCreate() override {
        npqPowerParam.Adicionar({.alias = "pCodigoEscrit", .caption = "Empresa", .posicao = 1, .tipo = TnTipoCampo::Inteiro});
        npqPowerParam.Adicionar({.alias = "pConta", .caption = "Conta Caixa", .posicao = 2});
        // This set repeats the alias pConta of the main set, so the alias alone does not identify
        // the item: Item("pConta") answers from the main set, and the tab's item is reached
        // through yst.
        yst = &AdicionarConjuntoParametros("Integração Financeiro");
        yst->Adicionar({.alias = "pConta", .caption = "Conta Caixa"});
        nClientDataSet.AdicionarMarca();
        nClientDataSet.AdicionarInteiro("CODIGORECIBO");
        nClientDataSet.AdicionarDecimal("VALOR", 18, 2);
        nClientDataSet.CreateDataSet();
        abaRecibos = CriarTab("Recibos");
        abaResumo = CriarTab("Resumo");
        ColocarGrade(abaRecibos);
        ColocarParametros(abaRecibos, *yst);
        totais = abaRecibos->CriarPainelTotais("pnlTotais");
        totais->Adicionar("TOTAL", "Total");
        // The grid is created before its dataset has fields: its columns come after creation.
        gradeResumo = &CriarGrade(abaResumo, cdsResumo, "gradeResumo");
        cdsResumo.AdicionarMarca();
        cdsResumo.AdicionarInteiro("CODIGOIMOVEL");
        cdsResumo.CreateDataSet();
    }
    // Refills both datasets with three rows and leaves them on the first. The values are i * 33333
    // + 1 cents, that is 333,34, 666,67 and 1.000,00; soma adds up the same amounts, 200001 cents,
    // for the totals panel.
    void Executar() override {
        // Recorded before the possible throw, so that a failing run also tells the level it ran
        // at.
        nivelNoExecutar = TnCursorOcupado::Nivel();
        if (falhar) throw kiv::Erro("Falha na leitura dos recibos.");
        // Tests run the module more than once; without emptying, a second run would leave six
        // rows.
        nClientDataSet.EmptyDataSet();
        cdsResumo.EmptyDataSet();
        kiv::Money soma;
        for (int i = 1; i <= 3; ++i) {
            nClientDataSet.Append();
            nClientDataSet.FieldByName("MARCA").SetAsString("0");
            nClientDataSet.FieldByName("CODIGORECIBO").SetAsInteger(i);
            nClientDataSet.FieldByName("VALOR").SetAsMoney(kiv::Money::fromCents(i * 33333 + 1));
            soma += kiv::Money::fromCents(i * 33333 + 1);
            nClientDataSet.Post();
            cdsResumo.Append();
            cdsResumo.FieldByName("MARCA").SetAsString("0");
            cdsResumo.FieldByName("CODIGOIMOVEL").SetAsInteger(i * 100);
            cdsResumo.Post();
        }
        nClientDataSet.First();
        cdsResumo.First();
        totais->Definir("TOTAL", soma);
        // A run ends with no pending change. Tests that want one press Enter afterwards.
        SetTemAlteracao(false);
    }
    // Notes the grid of the event before acting on the key. A double click arrives here as Enter
    // too, so both ways toggle the mark. InverterMarca is given no grid and has to work on the one
    // the event came from.
    void nDBGridKeyDown(int tecla, int) override {
        teclasDe.push_back(&GradeDoEvento());
        if (tecla == VK_RETURN) InverterMarca();
    }
    // Both grids share this handler; the address from GradeDoEvento() keeps the yellow background
    // off the module's own grid.
    void nDBGridDrawColumnCell(int, const TnColunaGrade&, TnEstiloCelulaGrade& e) override {
        celulasDe.push_back(&GradeDoEvento());
        if (&GradeDoEvento() == gradeResumo) e.CorFundo = QStringLiteral("#FFFF00");
    }
    // The inherited save goes first, so if it throws contaGravada keeps its former value. The
    // parameter is read this late to show that a value typed after the run reaches the save.
    void actGravarExecute() override {
        TnDMPowerParamTab::actGravarExecute();
        contaGravada = yst->FindParam("pConta")->Value();
    }
    // How the close query ends: Herdado leaves the decision to the base class, Recusa answers
    // false, Erro raises.
    enum class Fechar { Herdado, Recusa, Erro } fechar = Fechar::Herdado;
    bool ConfirmaAlteracoesOnCloseQuery() override {
        if (fechar == Fechar::Erro) throw kiv::Erro("Valores não conferem");
        if (fechar == Fechar::Recusa) return false;
        return TnDMPowerParamTab::ConfirmaAlteracoesOnCloseQuery();
    }
};

// Tabs only, nothing placed on them.
class TnTesteDPAbasVazias : public TnDMPowerParamTab {
    KIV_CLASSE(TnTesteDPAbasVazias)
public:
    void DataModuleCreate() override {
        nClientDataSet.AdicionarMarca();
        nClientDataSet.CreateDataSet();
        CriarTab("Um");
        CriarTab("Dois");
    }
};

}  // namespace

// CriarDM gets the class name as text, so the module has to be registered before a test can ask
// for it.
KIV_REGISTRAR_MODULO(TnTesteDPAbas)
KIV_REGISTRAR_MODULO(TnTesteDPAbasVazias)

namespace {

class AbasFormaTest : public ::testing::Test {
protected:
    // Creates the module, then replaces the busy cursor hook with one that notes its switches. The
    // hook outlives the fixture, so the former one is kept for TearDown.
    void SetUp() override {
        dp = Nutilform::CriarDM<TnTesteDPAbas>("TnTesteDPAbas");
        ASSERT_NE(dp, nullptr);
        ganchoAntes = TnCursorOcupado::Gancho();
        TnCursorOcupado::Gancho() = [this](bool v) { cursor << v; };
    }
    // The hook goes back first, because the lambda holds a pointer to this fixture and closing the
    // modules should no longer write into cursor. Do not use dp after FecharTodos.
    void TearDown() override {
        TnCursorOcupado::Gancho() = ganchoAntes;
        TnRegistro::Atual().FecharTodos();
    }
    void rodar() {
        dp->Digitar("pCodigoEscrit", "1");
        ASSERT_TRUE(dp->ExecutarExterno());
    }
    // Declared first, so it is constructed before the other members and destroyed after them;
    // TearDown still runs with it alive.
    AmbienteFramework amb;
    TnTesteDPAbas* dp = nullptr;
    QList<bool> cursor;
    std::function<void(bool)> ganchoAntes;
};

// Checks the layout made by DataModuleCreate in both directions, from tab to grid and from grid or
// parameter set back to tab. An index past the last tab, or a set that lies on no tab, answers
// nullptr instead of raising.
TEST_F(AbasFormaTest, TabsHoldTheGridsParameterSetsAndTotalsTheModulePlaced) {
    ASSERT_EQ(dp->Tabs().size(), 2u);
    EXPECT_EQ(dp->Tabs()[0]->Grade, &dp->nDBGrid);
    EXPECT_EQ(dp->Tabs()[0]->NomeGrade, "nDBGrid");
    EXPECT_EQ(dp->Tabs()[1]->Grade, dp->gradeResumo);
    EXPECT_EQ(dp->Tabs()[1]->NomeGrade, "gradeResumo");
    EXPECT_EQ(dp->GradeDaAba(0), &dp->nDBGrid);
    EXPECT_EQ(dp->GradeDaAba(1), dp->gradeResumo);
    EXPECT_EQ(dp->GradeDaAba(2), nullptr);
    EXPECT_EQ(dp->AbaDaGrade(*dp->gradeResumo), dp->abaResumo);
    EXPECT_EQ(dp->AbaDosParametros(*dp->yst), dp->abaRecibos);
    EXPECT_EQ(dp->AbaDosParametros(dp->npqPowerParam), nullptr);
    EXPECT_EQ(dp->gradeResumo->DataSet(), &dp->cdsResumo);
    // Columns of a grid whose dataset got its fields after the grid was created.
    ASSERT_NE(dp->gradeResumo->Coluna("CODIGOIMOVEL"), nullptr);
    EXPECT_EQ(dp->Grades(), (std::vector<TnGrade*>{&dp->nDBGrid, dp->gradeResumo}));
    // The tab's totals panel is the tab's, not the form's.
    EXPECT_NE(dp->abaRecibos->Elementos.PainelTotais("pnlTotais"), nullptr);
    EXPECT_EQ(dp->ElementosForm.PainelTotais("pnlTotais"), nullptr);
    rodar();
    // 333,34 + 666,67 + 1.000,00 gives 2.000,01.
    EXPECT_EQ(dp->abaRecibos->Elementos.PainelTotais("pnlTotais")->Item("TOTAL").Texto(), "2.000,01");
}

TEST_F(AbasFormaTest, KeysDoubleClicksAndCellsGoToTheGridTheyCameFrom) {
    rodar();
    struct Caso {
        const char* nome;
        bool resumo;  // on the tab's own grid (else the module's grid)
        bool duploClique;
        bool semGrade;  // the old entry, without naming the grid
    };
    for (const Caso& c : std::vector<Caso>{{"Enter on the own grid", true, false, false},
                                           {"double click on the own grid", true, true, false},
                                           {"Enter on the module's grid", false, false, false},
                                           {"double click on the module's grid", false, true, false},
                                           {"the old entry is the module's grid", false, false, true}}) {
        SCOPED_TRACE(c.nome);
        TnGrade& g = c.resumo ? *dp->gradeResumo : dp->nDBGrid;
        TnClientDataSet& ds = c.resumo ? dp->cdsResumo : dp->nClientDataSet;
        // Row 2 on the tab's grid and row 3 on the module's, the same in each case, so that the
        // toggles add up on one row per grid and can be counted after the loop.
        ds.SetRecNo(c.resumo ? 2 : 3);
        dp->teclasDe.clear();
        if (c.semGrade)
            ASSERT_TRUE(dp->Tecla(VK_RETURN));
        else if (c.duploClique)
            ASSERT_TRUE(dp->DuploClique(g));
        else
            ASSERT_TRUE(dp->Tecla(g, VK_RETURN));
        ASSERT_EQ(dp->teclasDe.size(), 1u);
        EXPECT_EQ(dp->teclasDe[0], &g);
        // Outside an event the grid of the event is the module's own.
        EXPECT_EQ(&dp->GradeDoEvento(), &dp->nDBGrid);
    }
    // Enter and double click toggled the same row twice on each grid; the old entry once more.
    EXPECT_EQ(dp->ContarMarcados(dp->cdsResumo), 0);
    // Row 3 was toggled by Enter, by the double click and by the old entry: 0 to 1, to 0, to 1.
    // Row 2 of the summary had two toggles and is back at 0.
    EXPECT_EQ(dp->ContarMarcados(dp->nClientDataSet), 1);
    EXPECT_EQ(dp->ContarMarcados(), 1);
    dp->cdsResumo.SetRecNo(1);
    ASSERT_TRUE(dp->Tecla(*dp->gradeResumo, VK_RETURN));
    EXPECT_EQ(dp->cdsResumo.FieldByName("MARCA").AsString(), "1");
    EXPECT_EQ(dp->ContarMarcados(dp->nClientDataSet), 1);  // the other grid is untouched
    EXPECT_TRUE(dp->TemAlteracao());
    // SetRecNo counts rows from 1 and Marcada from 0, so index 0 is the row just marked. The
    // module's grid has its mark on row 3, hence false there.
    EXPECT_TRUE(dp->gradeResumo->Marcada(0));
    EXPECT_FALSE(dp->nDBGrid.Marcada(0));

    dp->celulasDe.clear();
    EXPECT_EQ(dp->gradeResumo->EstiloCelula(1, "CODIGOIMOVEL").CorFundo, "#FFFF00");
    EXPECT_NE(dp->nDBGrid.EstiloCelula(1, "CODIGORECIBO").CorFundo, "#FFFF00");
    EXPECT_EQ(dp->celulasDe, (std::vector<const TnGrade*>{dp->gradeResumo, &dp->nDBGrid}));
}

// As long as the grid is not placed, GradeDaAba answers nDBGrid for both tabs. The first
// ColocarGrade ends this fallback, and from then on the tab without the grid answers nullptr.
TEST_F(AbasFormaTest, WithNothingPlacedTheModulesGridGoesUnderWhicheverTabIsActive) {
    auto* v = Nutilform::CriarDM<TnTesteDPAbasVazias>("TnTesteDPAbasVazias");
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->GradePosicionada());
    EXPECT_EQ(v->GradeDaAba(0), &v->nDBGrid);
    EXPECT_EQ(v->GradeDaAba(1), &v->nDBGrid);
    // Placed, the grid belongs to one tab only; placing it again moves it.
    v->ColocarGrade(v->Tabs()[1].get());
    EXPECT_TRUE(v->GradePosicionada());
    EXPECT_EQ(v->GradeDaAba(0), nullptr);
    EXPECT_EQ(v->GradeDaAba(1), &v->nDBGrid);
    v->ColocarGrade(v->Tabs()[0].get());
    EXPECT_EQ(v->GradeDaAba(0), &v->nDBGrid);
    EXPECT_EQ(v->GradeDaAba(1), nullptr);
    // Moving the grid also clears the name kept on the tab that lost it.
    EXPECT_EQ(v->Tabs()[1]->NomeGrade, "");
}

TEST_F(AbasFormaTest, PlacingOnATabRefusesWhatIsNotTheModules) {
    TnTabSheet alheia;
    TnClientDataSet ds;
    TnpqPowerParam solto;
    solto.Caption = "Solto";
    struct Caso {
        const char* nome;
        std::function<void()> acao;
        QString texto;
    };
    // GRADERESUMO differs from gradeResumo in case alone, so grid names are compared without
    // regard to case. The two spaces in the message for the main set mark where its blank caption
    // goes; the next case shows Solto in that place.
    for (const Caso& c : std::vector<Caso>{
             {"grid onto another module's tab", [&] { dp->ColocarGrade(&alheia); },
              "A aba informada não pertence ao módulo TnTesteDPAbas."},
             {"grid onto no tab", [&] { dp->ColocarGrade(nullptr); }, "A aba informada não pertence ao módulo TnTesteDPAbas."},
             {"own grid without a name", [&] { dp->CriarGrade(dp->abaResumo, ds, " "); }, "Informe o nome da grade da aba Resumo."},
             {"own grid with a name in use", [&] { dp->CriarGrade(dp->abaRecibos, ds, "GRADERESUMO"); },
              "Já existe uma grade chamada GRADERESUMO neste módulo."},
             {"the main parameter set", [&] { dp->ColocarParametros(dp->abaResumo, dp->npqPowerParam); },
              "O conjunto de parâmetros  não pode ser colocado numa aba: só os conjuntos adicionais do módulo "
              "(AdicionarConjuntoParametros)."},
             {"a set of no module", [&] { dp->ColocarParametros(dp->abaResumo, solto); },
              "O conjunto de parâmetros Solto não pode ser colocado numa aba: só os conjuntos adicionais do módulo "
              "(AdicionarConjuntoParametros)."},
             {"a set onto another module's tab", [&] { dp->ColocarParametros(&alheia, *dp->yst); },
              "A aba informada não pertence ao módulo TnTesteDPAbas."}}) {
        SCOPED_TRACE(c.nome);
        try {
            c.acao();
            // Reached when nothing was thrown; without it an accepted placement would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const kiv::Erro& e) {
            EXPECT_EQ(e.mensagem(), c.texto);
        }
    }
    // Nothing moved.
    EXPECT_EQ(dp->GradeDaAba(0), &dp->nDBGrid);
    EXPECT_EQ(dp->Grades().size(), 2u);
    EXPECT_EQ(dp->AbaDosParametros(*dp->yst), dp->abaRecibos);
    // A set placed again moves to the new tab.
    dp->ColocarParametros(dp->abaResumo, *dp->yst);
    EXPECT_EQ(dp->AbaDosParametros(*dp->yst), dp->abaResumo);
    EXPECT_TRUE(dp->abaRecibos->Parametros.empty());
}

// Different accounts typed into the two pConta items show that neither overwrites the other and
// that the save sees the one on the tab.
TEST_F(AbasFormaTest, TheSecondSetOnATabIsItsOwnItemAndTheSaveReadsItsLastValue) {
    rodar();
    TnPowerParamItem& principal = dp->Item("pConta");
    TnPowerParamItem& daAba = *dp->yst->FindParam("pConta");
    ASSERT_NE(&principal, &daAba);
    EXPECT_EQ(&principal, dp->npqPowerParam.FindParam("pConta"));
    principal.Digitar("1.1.01");
    daAba.Digitar("1.1.02");  // typed after the run, before the save
    // Enter marks a row, so there is a pending change when Gravar is called.
    ASSERT_TRUE(dp->Tecla(VK_RETURN));
    ASSERT_TRUE(dp->Gravar());
    EXPECT_EQ(dp->contaGravada, "1.1.02");
    EXPECT_EQ(principal.Value(), "1.1.01");
}

TEST_F(AbasFormaTest, BusyCursorIsOnDuringARunAndTheSaveAndRestoredAfterAnError) {
    struct Caso {
        const char* nome;
        bool falhar;
        bool ok;
    };
    for (const Caso& c : std::vector<Caso>{{"a run", false, true}, {"a run that raises", true, false}}) {
        SCOPED_TRACE(c.nome);
        cursor.clear();
        amb.dialogos->Limpar();
        dp->falhar = c.falhar;
        // Back to -1, otherwise a run that stops before Executar would still show the level of the
        // case before.
        dp->nivelNoExecutar = -1;
        EXPECT_EQ(dp->ExecutarExterno(), c.ok);
        EXPECT_EQ(dp->nivelNoExecutar, 1);
        // The failing run gives the same pair, since the guard is released while the exception
        // leaves the run.
        EXPECT_EQ(cursor, (QList<bool>{true, false}));
        EXPECT_EQ(TnCursorOcupado::Nivel(), 0);
        // The error does not escape ExecutarExterno: it becomes a dialog text and a false result.
        EXPECT_EQ(amb.dialogos->Textos(), c.falhar ? QStringList{"Falha na leitura dos recibos."} : QStringList{});
    }
    // Nested guards: one hourglass, restored by the outermost.
    cursor.clear();
    {
        // The level goes 0, 1, 2, 1, 0 through this block, but the hook is called on the step from
        // 0 to 1 and on the one back to 0, not for the inner guard.
        TnCursorOcupado fora;
        {
            TnCursorOcupado dentro;
            EXPECT_EQ(TnCursorOcupado::Nivel(), 2);
        }
        EXPECT_EQ(cursor, (QList<bool>{true}));
    }
    EXPECT_EQ(cursor, (QList<bool>{true, false}));
    // The save shows it too.
    dp->falhar = false;
    ASSERT_TRUE(dp->ExecutarExterno());
    ASSERT_TRUE(dp->Tecla(VK_RETURN));
    // Drops the pair recorded by the run above, so that what follows comes from the save.
    cursor.clear();
    ASSERT_TRUE(dp->Gravar());
    EXPECT_EQ(cursor, (QList<bool>{true, false}));
}

TEST_F(AbasFormaTest, CloseQueryOfTheModuleAndThePendingChangesQuestion) {
    using Fechar = TnTesteDPAbas::Fechar;
    struct Caso {
        const char* nome;
        Fechar fechar;
        bool pendente;
        int resposta;  // -1: no question expected
        bool fecha;
        bool gravou;
        QStringList textos;
    };
    const QString pergunta = "Existem alterações não gravadas. Deseja gravá-las?";
    // The answers are button positions: 0 Sim, 1 Não, 2 Cancelar. In the refusal case a change is
    // pending and still no question appears, because the module's own answer is taken instead of
    // the inherited query.
    for (const Caso& c : std::vector<Caso>{{"nothing pending", Fechar::Herdado, false, -1, true, false, {}},
                                           {"pending, Sim saves", Fechar::Herdado, true, 0, true, true, {pergunta}},
                                           {"pending, Não discards", Fechar::Herdado, true, 1, true, false, {pergunta}},
                                           {"pending, Cancelar keeps", Fechar::Herdado, true, 2, false, false, {pergunta}},
                                           {"the module refuses", Fechar::Recusa, true, -1, false, false, {}},
                                           {"the module raises", Fechar::Erro, false, -1, false, false, {"Valores não conferem"}}}) {
        SCOPED_TRACE(c.nome);
        // A new run clears the pending change that a case such as Cancelar leaves behind.
        rodar();
        amb.dialogos->Limpar();
        // Marker text that actGravarExecute overwrites; if it is still there after PodeFechar, no
        // save took place.
        dp->contaGravada = "nenhuma";
        dp->fechar = c.fechar;
        if (c.pendente) {
            ASSERT_TRUE(dp->Tecla(VK_RETURN));
        }
        if (c.resposta >= 0) amb.dialogos->Responder(c.resposta);
        EXPECT_EQ(dp->PodeFechar(), c.fecha);
        EXPECT_EQ(amb.dialogos->Textos(), c.textos);
        EXPECT_EQ(dp->contaGravada != "nenhuma", c.gravou);
        // An answer left in the queue would mean that the expected question did not come.
        EXPECT_EQ(amb.dialogos->RespostasPendentes(), 0);
    }
}

TEST_F(AbasFormaTest, ShapeRequestsOfTheForm) {
    EXPECT_EQ(dp->Forma.AtalhosExecutar, QStringList{"Ctrl+Enter"});
    // This shortcut is already listed in another case and is not added again; the blank one
    // further down is ignored.
    dp->SetAtalhoExecutar("ctrl+enter");
    dp->SetAtalhoExecutar("Ctrl+G");
    dp->SetAtalhoExecutar(" ");
    EXPECT_EQ(dp->Forma.AtalhosExecutar, (QStringList{"Ctrl+Enter", "Ctrl+G"}));
    int avisos = 0;
    dp->OnFormularioMudou = [&](TnDMPowerParam&) { ++avisos; };
    // The parameter area's height: one pending request, taken once.
    EXPECT_FALSE(dp->TomarPedidoAlturaScroll());
    dp->ConfigurarAlturaScroll();
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(dp->TomarPedidoAlturaScroll());
    EXPECT_FALSE(dp->TomarPedidoAlturaScroll());
    // A focus request names the item of the alias (the main set's first), kept until taken.
    dp->FocarParametro("PCONTA", true);
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(dp->PedidoFoco().item, &dp->Item("pConta"));
    // Replaces the request for the main set's item, which PedidoFoco had shown but not taken.
    // TomarPedidoFoco then returns the new request and clears it.
    dp->FocarParametro(*dp->yst->FindParam("pConta"), false);
    const auto pedido = dp->TomarPedidoFoco();
    EXPECT_EQ(pedido.item, dp->yst->FindParam("pConta"));
    EXPECT_FALSE(pedido.selecionarTexto);
    EXPECT_EQ(dp->PedidoFoco().item, nullptr);
    try {
        dp->FocarParametro("pNenhum");
        ADD_FAILURE() << "accepted";
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Parâmetro pNenhum não encontrado.");
    }
    EXPECT_EQ(dp->PedidoFoco().item, nullptr);
    // The handler refers to the local avisos, while dp lives on until TearDown.
    dp->OnFormularioMudou = nullptr;
}

}  // namespace

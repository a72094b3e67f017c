// The main window: menu bar from the actions, toolbar shortcuts, status bar, workspace.
#include "AmbienteUi.h"
#include "BancoTeste.h"
#include "Direitos.h"
#include "FrmMenuCorvane.h"
#include "Janelas.h"
#include "Selecao.h"
#include "TnDM.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using kiv::teste::AmbienteUi;
using kiv::teste::BancoTeste;

namespace {

// Modules of the test's own, with the menu actions of a small system.
class TnKivDMTesteMenuRecibo : public TnDM {
    KIV_CLASSE(TnKivDMTesteMenuRecibo)
public:
    // The actions are created out of menu order: group 82 before 81, and "15 Recibos" before "03
    // Contratos". An order check on the built menu therefore cannot pass just because insertion
    // order was kept. The first action gives no nome, and the tests find it as "act" plus the
    // class name, actTnKivDMTesteMenuRecibo; the other six carry a nome of their own.
    static void GerarPrincAction(TnListaAcoes& l, const TnExecutar& e, const TnConjuntoModulos& h) {
        CriarAcao<TnKivDMTesteMenuRecibo>(
            l, e, h,
            {.categoria = "82 Movimentos\\15 Recibos", .caption = "Recibos", .index = 2, .atalho = "Shift+Ctrl+R", .modulos = {52}});
        // Shares index 2 with "Recibos", so the caption decides between them. Its right stays
        // controlled, which is why SetUp grants actTesteMenuBaixas by name.
        CriarAcao<TnKivDMTesteMenuRecibo>(l, e, h,
                                          {.categoria = "82 Movimentos\\15 Recibos",
                                           .caption = "Baixas",
                                           .index = 2,
                                           .modulos = {52},
                                           .separador = true,
                                           .nome = "actTesteMenuBaixas"});
        // Index 1 brings this item to the front although it is created third. With controlaDireito
        // off it shows without a grant, so SetUp has none for it.
        CriarAcao<TnKivDMTesteMenuRecibo>(l, e, h,
                                          {.categoria = "82 Movimentos\\15 Recibos",
                                           .caption = "Geração",
                                           .index = 1,
                                           .modulos = {52},
                                           .controlaDireito = false,
                                           .nome = "actTesteMenuGeracao"});
        CriarAcao<TnKivDMTesteMenuRecibo>(l, e, h,
                                          {.categoria = "82 Movimentos\\03 Contratos",
                                           .caption = "Contratos",
                                           .modulos = {52},
                                           .controlaDireito = false,
                                           .nome = "actTesteMenuContratos"});
        // With criarMenu off the action goes into the action list but gets no menu item; the first
        // test checks both halves.
        CriarAcao<TnKivDMTesteMenuRecibo>(
            l, e, h,
            {.categoria = "81 -Cadastros", .caption = "Oculto", .modulos = {52}, .criarMenu = false, .nome = "actTesteMenuOculto"});
        CriarAcao<TnKivDMTesteMenuRecibo>(
            l, e, h,
            {.categoria = "81 -Cadastros", .caption = "Imóveis", .modulos = {52}, .controlaDireito = false, .nome = "actTesteMenuImoveis"});
        // The one action bound to 51 instead of 52. Its right is not controlled and criarMenu is
        // not switched off, so the module filter alone explains why it is left out of the menu.
        CriarAcao<TnKivDMTesteMenuRecibo>(l, e, h,
                                          {.categoria = "81 -Cadastros",
                                           .caption = "Financeiro",
                                           .modulos = {51},
                                           .controlaDireito = false,
                                           .nome = "actTesteMenuFinanceiro"});
    }
};
KIV_REGISTRAR_MODULO(TnKivDMTesteMenuRecibo)

class TnKivDMTesteMenuSemDireito : public TnDM {
    KIV_CLASSE(TnKivDMTesteMenuSemDireito)
public:
    static void GerarPrincAction(TnListaAcoes& l, const TnExecutar& e, const TnConjuntoModulos& h) {
        // Keeps the rights control, and SetUp grants nothing for it. It serves as the refused case
        // in the menu and in the toolbar until a test grants actTnKivDMTesteMenuSemDireito.
        CriarAcao<TnKivDMTesteMenuSemDireito>(l, e, h, {.categoria = "81 -Cadastros", .caption = "Restrito", .modulos = {52}});
    }
};
KIV_REGISTRAR_MODULO(TnKivDMTesteMenuSemDireito)

// A form of the test's own for these modules.
const bool formularioRegistrado = [] {
    // The prefix covers both module classes above; for any other class the choice returns an empty
    // name.
    TnFabricaFormularios::AdicionarEscolha([](const TnDM& dm) {
        return dm.ClassName().startsWith(QLatin1String("TnKivDMTesteMenu")) ? QStringLiteral("TnFrmTesteMenu") : QString();
    });
    // A plain label is enough as a form. Its window title is the module's Caption, which the
    // workspace test reads back from the subwindow.
    TnFabricaFormularios::Registrar("TnFrmTesteMenu", [](TnDM& dm, QWidget* pai) {
        auto* l = new QLabel(QStringLiteral("Formulário de %1").arg(dm.ClassName()), pai);
        l->setWindowTitle(dm.Caption);
        return static_cast<QWidget*>(l);
    });
    // The lambda runs once while the program's globals are initialised, so the choice and the
    // factory are registered once for all tests and not again by each fixture.
    return true;
}();

// Writes a separator as "-", so one list comparison checks texts, order and separator positions
// together.
QStringList titulos(const QList<QAction*>& acoes) {
    QStringList t;
    for (QAction* a : acoes) t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
}
// Only an action that owns a menu matches. This matters because "Recibos" is both a submenu of
// "Movimentos" and a plain item inside that submenu. Returns nullptr when no menu has the title,
// so callers assert before using it.
QMenu* submenu(const QList<QAction*>& acoes, const QString& titulo) {
    for (QAction* a : acoes)
        if (a->menu() && a->text() == titulo) return a->menu();
    return nullptr;
}

class MenuCorvaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(formularioRegistrado);
        // User 7 receives two rights and then logs in. Four actions have their right controlled:
        // "Recibos" and "Baixas" are granted here, "Oculto" and "Restrito" are not.
        Ndireitos::CriarUsuario(banco.con(), 7, "MARIA", "m4ria!");
        Ndireitos::Conceder(banco.con(), 7, "actTnKivDMTesteMenuRecibo");
        Ndireitos::Conceder(banco.con(), 7, "actTesteMenuBaixas");
        Ndireitos::Entrar(banco.con(), "MARIA", "m4ria!");
        // The hook is reached through a static call and outlives the fixture, so one set elsewhere
        // would still be asked here before an action runs.
        TnListaAcoes::VerificadorSelecao() = nullptr;
    }
    void TearDown() override {
        // The window goes before the modules it shows are closed. When a test stops before
        // creating one, menu is still nullptr and the delete does nothing.
        delete menu;
        TnRegistro::Atual().FecharTodos();
    }
    // Stores the window in the fixture before initialising it, so TearDown frees it even if a
    // later step of the test fails.
    TnFrmMenuCorvane* criar() {
        menu = new TnFrmMenuCorvane;
        menu->Inicializar();
        menu->show();
        return menu;
    }
    // Members are built in this order and destroyed in reverse, so the UI environment is there
    // before the database and outlasts it. Both exist when SetUp runs and still exist during
    // TearDown.
    AmbienteUi amb;
    BancoTeste banco;
    TnFrmMenuCorvane* menu = nullptr;
};

TEST_F(MenuCorvaneTest, MenuBarFollowsNumberedGroupsOrderSeparatorsAndRights) {
    criar();
    const auto topo = menu->menuBar()->actions();
    const QStringList nomes = titulos(topo);
    // indexOf gives -1 for a missing title, hence the checks against 0 before the two positions
    // are compared; otherwise a missing "Cadastros" would count as coming first.
    const int cad = int(nomes.indexOf("Cadastros")), mov = int(nomes.indexOf("Movimentos"));
    ASSERT_GE(cad, 0) << nomes.join(",").toStdString();  // "81 -" shown without number and dash
    ASSERT_GE(mov, 0);
    EXPECT_LT(cad, mov);  // 81 before 82

    QMenu* cadastros = submenu(topo, "Cadastros");
    ASSERT_NE(cadastros, nullptr);
    // No item for CriarMenu off, for another module's action, or for an action without the right.
    EXPECT_EQ(titulos(cadastros->actions()), QStringList{"Imóveis"});

    QMenu* movimentos = submenu(topo, "Movimentos");
    ASSERT_NE(movimentos, nullptr);
    EXPECT_EQ(titulos(movimentos->actions()), (QStringList{"Contratos", "Recibos"}));  // 03 before 15
    QMenu* recibos = submenu(movimentos->actions(), "Recibos");
    ASSERT_NE(recibos, nullptr);
    // By index, equal indexes by caption; the separator comes before "Baixas".
    EXPECT_EQ(titulos(recibos->actions()), (QStringList{"Geração", "-", "Baixas", "Recibos"}));
    QAction* itemRecibos = menu->ItemDoMenu("actTnKivDMTesteMenuRecibo");
    ASSERT_NE(itemRecibos, nullptr);
    EXPECT_EQ(itemRecibos->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(menu->ItemDoMenu("actTesteMenuOculto"), nullptr);
    EXPECT_EQ(menu->ItemDoMenu("actTnKivDMTesteMenuSemDireito"), nullptr);
    // Hidden actions still exist for rights and creation by name.
    EXPECT_NE(menu->nActionList.Find("actTesteMenuOculto"), nullptr);
    // No module of this test creates this action, yet the list has it beside theirs.
    EXPECT_NE(menu->nActionList.Find("actTnDMSelecao"), nullptr);
    EXPECT_EQ(menu->nActionList.Find("actTnDMSelecao")->VerificaSelecao, "CodigoEscrit");

    // Granting the right and rebuilding offers the item.
    Ndireitos::Conceder(banco.con(), 7, "actTnKivDMTesteMenuSemDireito");
    menu->MontarMenu();
    EXPECT_NE(menu->ItemDoMenu("actTnKivDMTesteMenuSemDireito"), nullptr);
}

TEST_F(MenuCorvaneTest, MenuItemOpensTheModuleOnceInTheWorkspace) {
    criar();
    QAction* item = menu->ItemDoMenu("actTnKivDMTesteMenuRecibo");
    ASSERT_NE(item, nullptr);
    // trigger() runs the connected slots before it returns, so the subwindow can be counted
    // without waiting for events.
    item->trigger();
    ASSERT_EQ(menu->Workspace()->subWindowList().size(), 1);
    TnDM* dm = menu->ModuloAtivo();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->ClassName(), "TnKivDMTesteMenuRecibo");
    EXPECT_EQ(menu->Workspace()->activeSubWindow()->windowTitle(), "Recibos");  // the action's caption
    // The shortcut of the action runs it too; the open instance is brought to front.
    QTest::keyClick(menu, Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(menu->Workspace()->subWindowList().size(), 1);
    // The same pointer as before, so the shortcut reused the open module and did not replace it
    // with a new one of the same class.
    EXPECT_EQ(menu->ModuloAtivo(), dm);
    // Closing the tab closes the module.
    menu->Workspace()->activeSubWindow()->close();
    QTest::qWait(0);
    // Objects released with deleteLater() die only when their DeferredDelete event is delivered.
    // Sending those events here makes sure that window and module are gone before they are
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu->Workspace()->subWindowList().isEmpty());
    EXPECT_TRUE(TnRegistro::Atual().Abertos().empty());
}

TEST_F(MenuCorvaneTest, ToolbarShortcutsCreateModulesByClassNameUnderTheirRights) {
    criar();
    // Despite its name, sep holds the shortcut's action; the separator that the third argument
    // asks for is a separate action in front of it.
    QAction* sep = menu->CriarToolButtonMain("TnKivDMTesteMenuRecibo", "Recibos de aluguel", true, "Recibos");
    // The class name comes without its leading T. It is still resolved, because triggering it
    // reports a missing right and not an unavailable screen.
    QAction* restrito = menu->CriarToolButtonMain("nKivDMTesteMenuSemDireito", "Restrito", false);
    QAction* desconhecido = menu->CriarToolButtonMain("TnKivDMNaoExiste", "Não existe", false);
    auto acoes = menu->nToolBarPrinc->actions();
    // Cuts the local copy of the list, not the toolbar: one selection button, one separator and
    // three shortcuts make five.
    acoes.resize(5);  // the logo panel follows
    // The base form's selection button, a separator, three shortcuts.
    EXPECT_EQ(acoes[0]->text(), "Seleção");
    EXPECT_TRUE(acoes[1]->isSeparator());
    EXPECT_EQ(sep->text(), "Recibos");  // the extra text is the short caption
    EXPECT_EQ(sep->toolTip(), "Recibos de aluguel");
    EXPECT_EQ(restrito->text(), "Restrito");

    // The right for this module was granted in SetUp, so it opens without a dialog. The window
    // count of 1 is the baseline for the two refused shortcuts below.
    sep->trigger();
    EXPECT_EQ(menu->Workspace()->subWindowList().size(), 1);
    EXPECT_TRUE(amb.dialogos->Registros().empty());

    restrito->trigger();  // the shortcut is no way around the missing right
    EXPECT_EQ(menu->Workspace()->subWindowList().size(), 1);
    ASSERT_EQ(amb.dialogos->Registros().size(), 1u);
    EXPECT_EQ(amb.dialogos->Registros()[0].texto, "Você não tem permissão para acessar Restrito.");

    // a screen no open library offers is named in words, as the user knows it
    desconhecido->trigger();
    // The dialog records add up over the test, so the second refusal is found at index 1.
    ASSERT_EQ(amb.dialogos->Registros().size(), 2u);
    EXPECT_EQ(amb.dialogos->Registros()[1].texto, "A tela \"Não existe\" ainda não está disponível nesta versão do sistema.");
    EXPECT_EQ(menu->Workspace()->subWindowList().size(), 1);
}

// A shell form as the program writes it: panels by index, resize rule, agenda slot.
class TnFrmMenuDoTeste : public TnFrmMenuCorvane {
public:
    int ativacoes = 0;
    int agenda = 0;
    QString empresa = "Empresa não selecionada";

protected:
    // The base class creates its part first; the panels and the timer are set up on top of it. The
    // agenda callback is assigned before the timer starts.
    void FormCreate() override {
        TnFrmMenuCorvane::FormCreate();
        AbrirMaximizado = true;
        DefinirPaineis({70, 100, 700, 190});
        // One millisecond, so that several ticks arrive within the wait at the end of the test.
        nTimerAgenda->setInterval(1);
        OnAgenda = [this] { ++agenda; };
        nTimerAgenda->start();
    }
    void FormActivate() override { ++ativacoes; }
    // Panel 2 takes what the other three leave, less 2 pixels. With a status bar 1200 wide that is
    // 1200 - 70 - 100 - 190 - 2 = 838. Until the four panels exist there is nothing to compute,
    // and reading their widths by index would have no panel behind it.
    void FormResize() override {
        if (PainelCount() < 4) return;
        SetLarguraPainel(2, statusBar()->width() - LarguraPainel(0) - LarguraPainel(1) - LarguraPainel(3) - 2);
    }
    // Called when the visual state is refreshed, not when empresa changes. The test relies on this
    // gap to tell whether a refresh took place.
    void PegarNomeEmpresa() override {
        SetPainel(2, empresa);
        SetPainel(3, "Competência: 03/2025");
    }
};

TEST_F(MenuCorvaneTest, ShellFormFillsPanelsRunsTheAgendaAndFollowsActivation) {
    TnFrmMenuDoTeste* f = new TnFrmMenuDoTeste;
    // criar() builds the plain class, so the derived form is made here and handed to the fixture,
    // which deletes it in TearDown.
    menu = f;
    f->Inicializar();
    EXPECT_TRUE(f->AbrirMaximizado);
    ASSERT_EQ(f->PainelCount(), 4);
    EXPECT_EQ(f->LarguraPainel(0), 70);
    f->AtualizarVisual();
    EXPECT_EQ(f->Painel(2), "Empresa não selecionada");
    EXPECT_EQ(f->Painel(3), "Competência: 03/2025");
    f->empresa = "0012 - Imobiliária Central";
    // The selection action runs the shell's selection; the status bar is refreshed by a
    // confirmed selection (the form is the main form the selection tells), not by a
    // dialog given up.
    EXPECT_EQ(Nutilform::FormPrincipal(), f);
    int selecoes = 0;
    // A selection module that tells the main form, as the host's does.
    struct Selecao : TnDMSelecao {
        // The base handling runs first. The second call is what reaches the main form and makes it
        // write its panels again; without it a confirmed selection would leave the old company on
        // display.
        void DepoisConfirmacao(TnDialogoSelecao& dlg) override {
            TnDMSelecao::DepoisConfirmacao(dlg);
            Nutilform::ConfigurarVisualMenuPrincipal();
        }
    } selecao;
    selecao.nSelecao.Adicionar("CODIGOESCRIT", TnTipoCampo::Inteiro, ptInput, "Empresa");
    TnListaAcoes::VerificadorSelecao() = nullptr;  // the button itself asks nothing first
    bool confirma = false;
    // Plays the user in the dialog: it types company 12 and then confirms or gives up according to
    // confirma. It holds that variable by reference, so changing it later changes the answer of
    // the next run.
    TnDMSelecao::Preencher() = [&](TnDialogoSelecao& dlg) {
        dlg.SetTexto("CODIGOESCRIT", "12");
        return confirma;
    };
    f->OnSelecionar = [&] {
        ++selecoes;
        selecao.ShowSelecionar({"CODIGOESCRIT"});
    };
    f->nActionList.Executar("actTnDMSelecao");
    EXPECT_EQ(selecoes, 1);
    // empresa was already changed above, so the old text proves that a cancelled selection causes
    // no refresh.
    EXPECT_EQ(f->Painel(2), "Empresa não selecionada");  // cancelled
    confirma = true;
    f->nActionList.Executar("actTnDMSelecao");
    EXPECT_EQ(selecoes, 2);
    EXPECT_EQ(f->Painel(2), "0012 - Imobiliária Central");
    // The hook is shared beyond this test and refers to a local variable, so it is cleared before
    // that variable goes out of scope.
    TnDMSelecao::Preencher() = nullptr;

    f->resize(1200, 600);
    f->show();
    f->activateWindow();
    // Activation is granted by the window system some time after the request, so FormActivate can
    // be expected only after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    EXPECT_GE(f->ativacoes, 1);
    // Computed from the real status bar width, which need not equal the 1200 asked for the window.
    EXPECT_EQ(f->LarguraPainel(2), f->statusBar()->width() - 70 - 100 - 190 - 2);
    // Waiting for a second tick shows that the timer repeats; a single shot would stop at 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->agenda >= 2; }));
}

}  // namespace

// The lease processes and setup registries on the desktop (offscreen platform): each opens
// from its menu action without an error, and the pictures of the property query (header
// bands) and of the readjustment (a marked row) for the documentation.
#include "AmbienteLocacao.h"
#include "Captura.h"
#include "Desktop.h"
#include "Direitos.h"
#include "FrmMenuCorvane.h"
#include "FrmPowerParam.h"
#include "GradeDataSet.h"
#include "Pacotes.h"
#include "TnDMPowerParam.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using kiv::teste::AmbienteLocacao;

namespace {

// Builds the whole desktop for each test, because the screens are opened through the menu's
// actions and not created directly.
class TelaProcessosTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        kiv::ui::RegistrarFormularios();
        TnFrmMenu::AbrirPacote("BriskdicVestar.dll");
        // The user must exist before being set on the connection, and both come before the menu is
        // initialised, since its actions depend on the user's rights.
        Ndireitos::CriarUsuario(banco.con(), 1, "ADMINISTRADOR", "s3nh4-de-teste", true);
        banco.con().DefinirUsuario(1, "ADMINISTRADOR");
        TnListaAcoes::VerificadorSelecao() = nullptr;
        menu = std::make_unique<TnFrmMenuCorvane>();
        menu->setWindowTitle("KIV - Vestar");
        menu->Inicializar();
        menu->resize(1180, 760);
        menu->show();
    }
    // The order is the reverse of the set-up: the menu and its windows go first, then the modules
    // still open, and the package last, when nothing opened from it remains in use.
    void TearDown() override {
        menu.reset();
        TnRegistro::Atual().FecharTodos();
        TnFrmMenu::FecharPacote("BriskdicVestar.dll");
    }
    // Triggers a menu action and returns the widget of the window it opened, or null when the
    // action is missing or no window is active. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    QWidget* abrir(const char* acao) {
        QAction* a = menu->ItemDoMenu(QLatin1String(acao));
        EXPECT_NE(a, nullptr) << acao;
        if (!a) return nullptr;
        a->trigger();
        // Lets pending events run, so that the new window is in place before it is asked for.
        QCoreApplication::processEvents();
        return menu->Workspace()->activeSubWindow() ? menu->Workspace()->activeSubWindow()->widget() : nullptr;
    }
    void capturar(const char* arquivo) {
        // Needs an open window, so call it only after abrir() has succeeded. The short wait lets
        // the maximised window be laid out and painted before the picture is taken.
        menu->Workspace()->activeSubWindow()->showMaximized();
        QTest::qWait(50);
        EXPECT_TRUE(kiv::ui::CapturarPng(menu.get(), QStringLiteral(KIV_PASTA_TELAS "/") + QLatin1String(arquivo)));
    }
    std::unique_ptr<TnFrmMenuCorvane> menu;
};

TEST_F(TelaProcessosTest, EveryLeaseProcessAndRegistryOpensFromItsMenuAction) {
    for (const char* acao : {"actTnKivDPReajuste", "actTnKivDPRescisaoContrato", "actTnKivDPExclusaoContratos",
                             "actTnKivDPAlterarConfiguracaoContrato", "actTnKivDPConsultaImovel", "actTnKivDPContratosAtivos",
                             "actTnKivDMIRRF", "actTnKivDMYstCfgLocacao", "actTnKivDMCFGEMPRESAREM"}) {
        SCOPED_TRACE(acao);
        // Starts each screen with an empty dialog record, so that a message is blamed on the
        // screen that raised it.
        dialogos->Limpar();
        QWidget* w = abrir(acao);
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(dialogos->Registros().empty()) << dialogos->Textos().join(" | ").toStdString();
        // Closes the window before the next action. Otherwise a screen that failed to open would
        // go unnoticed, as abrir() would return the previous one.
        menu->Workspace()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

TEST_F(TelaProcessosTest, ThePropertyQueryShowsItsHeaderBands) {
    // The cast also gives null when abrir() returned null or another kind of form, so one
    // assertion covers all these cases.
    auto* f = qobject_cast<TnFrmPowerParam*>(abrir("actTnKivDPConsultaImovel"));
    ASSERT_NE(f, nullptr);
    f->Modulo().Item("pCodigoEscrit").SetAsString("1");
    f->Modulo().Item("pPessoa").SetAsString("117");
    // The parameters were set on the module behind the form's back, so the form is brought in line
    // before it runs.
    f->Sincronizar();
    ASSERT_TRUE(f->Executar()) << dialogos->Textos().join(" | ").toStdString();
    auto& dm = dynamic_cast<TnDMPowerParamGrid&>(f->Modulo());
    EXPECT_GT(dm.nClientDataSet.RecordCount(), 4);
    if (f->Grade()) f->Grade()->AjustarColunas();
    capturar("consulta-imoveis.png");
}

TEST_F(TelaProcessosTest, TheReadjustmentShowsAMarkedRow) {
    auto* f = qobject_cast<TnFrmPowerParam*>(abrir("actTnKivDPReajuste"));
    ASSERT_NE(f, nullptr);
    f->Modulo().Item("pCodigoEscrit").SetAsString("1");
    f->Modulo().Item("pDataInicio").SetAsString("01/12/2025");
    f->Modulo().Item("pDataFim").SetAsString("31/01/2026");
    f->Sincronizar();
    ASSERT_TRUE(f->Executar()) << dialogos->Textos().join(" | ").toStdString();
    auto& dm = dynamic_cast<TnDMPowerParamTab&>(f->Modulo());
    // Exactly two contracts of the demo data fall due between 01/12/2025 and 31/01/2026.
    ASSERT_EQ(dm.nClientDataSet.RecordCount(), 2);
    // The double click is called on the module itself, so the form needs another Sincronizar()
    // before the picture shows the mark.
    dm.DuploClique();  // the first row marked
    f->Sincronizar();
    // Nothing else was edited, so the pending change can only come from the mark.
    EXPECT_TRUE(dm.TemAlteracao());
    if (f->Grade()) f->Grade()->AjustarColunas();
    capturar("reajustes.png");
}

}  // namespace

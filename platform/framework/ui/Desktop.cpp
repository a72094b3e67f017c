#include "Desktop.h"

#include "DialogosQt.h"
#include "DlgSelecao.h"
#include "FrmCadastro.h"
#include "FrmGrade.h"
#include "FrmPowerParam.h"
#include "Janelas.h"
#include "RelatoriosQt.h"
#include "TnDMClientDataSet.h"
#include "Paineis.h"
#include "TnDMPowerParam.h"

namespace kiv::ui {

void RegistrarFormularios() {
    static bool feito = false;
    if (feito) return;
    feito = true;
    TnFabricaFormularios::AdicionarEscolha([](const TnDM& dm) -> QString {
        if (auto* t = dynamic_cast<const TnDMClientDataSet*>(&dm))
            return t->Declaracao().TipoForm == ntfCadastro ? QStringLiteral("TnFrmCadastro") : QStringLiteral("TnFrmGrade");
        if (auto* p = dynamic_cast<const TnDMPowerParam*>(&dm)) {
            if (!p->TemFormulario()) return {};
            const QString f = const_cast<TnDMPowerParam*>(p)->GetFormClass();
            if (TnFabricaFormularios::Registrado(f)) return f;
            // A form class a module library registered without widgets: the process form
            // shows it, with the panels it builds (PaineisQt.h).
            if (TnFormPowerParam::Registrado(f)) {
                TnFabricaFormularios::Registrar(
                    f, [](TnDM& dm, QWidget* pai) -> QWidget* { return new TnFrmPowerParam(static_cast<TnDMPowerParam&>(dm), pai); });
                return f;
            }
            return QStringLiteral("TnFrmPowerParam");
        }
        return {};
    });
    TnFabricaFormularios::Registrar(QStringLiteral("TnFrmCadastro"), [](TnDM& dm, QWidget* pai) -> QWidget* {
        return new TnFrmCadastro(static_cast<TnDMClientDataSet&>(dm), pai);
    });
    TnFabricaFormularios::Registrar(QStringLiteral("TnFrmGrade"), [](TnDM& dm, QWidget* pai) -> QWidget* {
        return new TnFrmGrade(static_cast<TnDMClientDataSet&>(dm), pai);
    });
    TnFabricaFormularios::Registrar(QStringLiteral("TnFrmPowerParam"), [](TnDM& dm, QWidget* pai) -> QWidget* {
        return new TnFrmPowerParam(static_cast<TnDMPowerParam&>(dm), pai);
    });
}

void InstalarDesktop() {
    InstalarDialogosQt();
    InstalarRelatoriosQt();
    InstalarDialogoSelecao();
    InstalarCursorOcupado();
    InstalarJanelasQt();
    RegistrarFormularios();
}

}  // namespace kiv::ui

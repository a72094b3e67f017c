#pragma once
// Which window shows a module: form builders registered by form class name, and
// choosers that answer the form class of a module by its kind (record form, list or
// editable grid for table modules; the process form, or the one the module names, for
// process modules). The main window asks here for every module it opens, so a module
// never builds widgets of its own for what the framework shows.
#include <QString>
#include <functional>

class QWidget;
class TnDM;

using TnCriadorFormulario = std::function<QWidget*(TnDM& dm, QWidget* pai)>;
// Answers the form class for a module, or empty when the module is not of its kind.
using TnEscolhaFormulario = std::function<QString(const TnDM& dm)>;

class TnFabricaFormularios {
public:
    // A form class by name ("TnFrmPowerParam", "TnKivFPPreviaRecibo"); names compared
    // without regard to case and to a leading "T".
    static void Registrar(const QString& classeForm, TnCriadorFormulario criador);
    static void Remover(const QString& classeForm);
    static bool Registrado(const QString& classeForm);
    // Choosers are asked in the order added; the first answer wins.
    static void AdicionarEscolha(TnEscolhaFormulario escolha);
    // The form class a module is shown on (empty when the framework has none for it).
    static QString ClasseFormulario(const TnDM& dm);
    // Builds the module's form; raises "O módulo <nome> não tem formulário." when none fits.
    static QWidget* Criar(TnDM& dm, QWidget* pai = nullptr);
};

// The module a form widget shows (set by the factory), null for other widgets and for
// a module the framework has closed meanwhile.
TnDM* ModuloDoFormulario(const QWidget* w);
void DefinirModuloDoFormulario(QWidget* w, TnDM* dm);
// Whether the module still lives.
bool ModuloVivo(const TnDM* dm);

#include "PortaJanelas.h"

#include <map>

// The windows port on the desktop: a module shown modally (the settlement value dialog)
// gets its form as an application-modal window over the active one, and Mostrar returns
// when the form is closed (by the user, or by the module through Fechar) with mrOk when the
// module closed it, mrCancel when the user did. Forms shown without modality go through
// the main window as before (the headless port's bookkeeping).
class TnJanelasQt : public TnJanelasSemTela {
public:
    int Mostrar(TnDM& dm, bool modal) override;
    void Fechar(TnDM& dm) override;
    bool Mostrado(const TnDM& dm) const override;
    // The modal form of a module while it is up (null otherwise).
    QWidget* FormularioModal(const TnDM& dm) const;

private:
    struct Modal {
        QWidget* form = nullptr;
        bool fechadoPeloModulo = false;
    };
    std::map<const TnDM*, Modal> modais_;
};

namespace kiv::ui {
void InstalarJanelasQt();
}

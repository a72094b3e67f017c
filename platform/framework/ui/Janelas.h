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

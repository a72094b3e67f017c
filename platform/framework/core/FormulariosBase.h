#pragma once
// The headless parts of the shell forms and the project runner.
//
// TnSplashShell and TnMenuShell are the models of the splash and of the main menu (the
// Qt windows TnFrmSplashCorvane and TnFrmMenuCorvane of the desktop draw their own); the
// headless runner drives them through the windows port, so tools and tests start the
// program's shell without widgets.
//
// Nutilprojeto::ExecutarProjeto(TnProjeto{title, splash class, main-menu class}, &variable):
// the splash is created by class name and shown, the main
// menu form is created (FormCreate: the actions of every registered class for the host's
// module set are built), stored in the variable, the splash closes, the main form is shown
// (FormActivate: the shell opens its libraries there) and the application runs until it
// ends; then the modules the framework owns are closed and the forms freed.
// Shell classes register by name like modules (KIV_REGISTRAR_SHELL), so a library may
// bring the shell's own.

#include "Acoes.h"
#include "TnDM.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TnFormShell {
public:
    virtual ~TnFormShell() = default;
    static QString NomeClasse() { return QStringLiteral("TnFormShell"); }
    virtual QString ClassName() const { return NomeClasse(); }
    QString Caption;
    virtual void FormCreate() {}
    virtual void FormActivate() {}
    virtual void FormResize() {}
    virtual void FormClose() {}
};

class TnSplashShell : public TnFormShell {
public:
    static QString NomeClasse() { return QStringLiteral("TnSplashShell"); }
    QString ClassName() const override { return NomeClasse(); }
    // The lines the splash shows.
    virtual QStringList GetListaSplashItens() { return {}; }
    virtual QString GetAppName() { return Caption; }
};

// A shortcut of the main toolbar that opens a module by class name.
struct TnBotaoMain {
    QString Classe;
    QString Caption;
    bool NovoGrupo = false;  // a separator precedes it
    QString TextoCurto;      // the caption under the icon (the caption when empty)
};

class TnMenuShell : public TnFormShell {
public:
    static QString NomeClasse() { return QStringLiteral("TnMenuShell"); }
    QString ClassName() const override { return NomeClasse(); }

    // The framework's part builds the main actions of every registered class for the
    // host's module set; an override calls it first.
    void FormCreate() override;
    // Rebuilds the actions (after libraries were opened in FormActivate).
    void MontarAcoes();
    TnListaAcoes nActionList;
    // Runs an action of the menu (rights and selection checks, then the module opens).
    bool ExecutarAcao(const QString& nome);

    // The status bar's panels (0: company, 1: competence, ...).
    QStringList nStatusBar;
    virtual QString PegarNomeEmpresa() { return {}; }
    // After a selection: the framework's part writes the company into the first panel.
    virtual void ConfigurarVisualMenu();
    // Whether the last selection still holds when the main form starts.
    virtual bool ValidarUltSelecao() { return true; }
    virtual void CriarBtnToolBar() {}
    void CriarToolButtonMain(const QString& classe, const QString& caption, bool novoGrupo = false, const QString& textoCurto = {});
    const std::vector<TnBotaoMain>& BotoesMain() const { return botoes_; }
    // Runs a toolbar shortcut: creates its module by class name and shows it.
    void ClicarBotaoMain(const QString& classe);

    bool AbrirMaximizado = false;
    QString Titulo;  // the application's title (the runner's first argument)

private:
    std::vector<TnBotaoMain> botoes_;
};

// The registry of shell form classes (same name rules as modules).
struct TnClasseShell {
    QString nome;
    std::function<TnFormShell*()> criar;
    QString biblioteca;
};

class TnRegistroShell {
public:
    static TnRegistroShell& Atual();
    void Registrar(TnClasseShell c);  // raises "Classe já registrada: <nome>."
    void Remover(const QString& nome);
    void RemoverDaBiblioteca(const QString& biblioteca);
    const TnClasseShell* Procurar(const QString& nome) const;
    // Raises "Formulário <nome> não encontrado. ..." when missing.
    std::unique_ptr<TnFormShell> Criar(const QString& nome) const;

private:
    std::vector<TnClasseShell> classes_;
};

template <class T>
struct TnRegistradorShell {
    TnRegistradorShell() {
        TnRegistroShell::Atual().Registrar({T::NomeClasse(), [] { return static_cast<TnFormShell*>(new T()); }, {}});
    }
    ~TnRegistradorShell() { TnRegistroShell::Atual().Remover(T::NomeClasse()); }
};
#define KIV_REGISTRAR_SHELL(T)                                                        \
    namespace {                                                                       \
    const TnRegistradorShell<T> KIV_REGISTRAR_CONCAT(kivRegistradorShell_, __LINE__); \
    }

// The project: what the program passes to the runner.
struct TnProjeto {
    QString Titulo;
    QString ClasseSplash;  // empty: no splash
    QString ClasseMenu;
};

namespace Nutilprojeto {
// Runs the project (see above); `menu` holds the main form while the application runs and
// is null again when this returns. Answers the application's exit code.
int ExecutarProjeto(const TnProjeto& projeto, TnMenuShell** menu = nullptr);
}  // namespace Nutilprojeto

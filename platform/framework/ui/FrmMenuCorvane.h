#pragma once
// The main-menu base form and the splash base form of the shell.
//
// The main window builds its menu bar from the action list (numbered groups in order,
// shown without their number; items by index; a separator where an action asks for
// one; no item for actions without a menu item or that the user has no right to), a
// main toolbar of shortcuts that create modules by class name, a status bar of panels
// the shell fills by index, the agenda timer and its event slot, and a tabbed workspace
// where each module's form opens (a module already shown is brought to front, since
// the framework keeps one instance per class).
#include "Acoes.h"
#include "Selecao.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class TnDM;

class TnFrmMenuCorvane : public QMainWindow, public INFormPrincipal {
    Q_OBJECT
public:
    explicit TnFrmMenuCorvane(QWidget* parent = nullptr);
    ~TnFrmMenuCorvane() override;

    // Runs FormCreate once (the project runner calls it; showing the window does too).
    void Inicializar();

    // Set by the shell before the window is shown.
    bool AbrirMaximizado = false;

    // The actions of every registered class for the host's module set, the rights
    // hook's actions and the inherited selection action "actTnDMSelecao".
    TnListaAcoes nActionList;
    void MontarAcoes();
    // Rebuilds the menu bar from nActionList (after libraries were opened).
    void MontarMenu();
    // The menu item of a framework action (null when the menu does not offer it).
    QAction* ItemDoMenu(const QString& nomeAcao) const;

    // Main toolbar: a shortcut that creates the module of `classe`. With `novoGrupo`
    // a separator comes before it; `extra` is the short caption shown on the button
    // (the caption when empty); the caption is its hint.
    // A shortcut whose class no open library registers shows MensagemTelaIndisponivel.
    QAction* CriarToolButtonMain(const QString& classe, const QString& caption, bool novoGrupo, const QString& extra = {});
    static QString MensagemTelaIndisponivel(const QString& caption);
    QToolBar* nToolBarPrinc = nullptr;

    // Status bar panels, left to right, of the widths given.
    void DefinirPaineis(const QList<int>& larguras);
    int PainelCount() const { return int(paineis_.size()); }
    void SetPainel(int i, const QString& texto);
    QString Painel(int i) const;
    int LarguraPainel(int i) const;
    void SetLarguraPainel(int i, int largura);

    // The agenda timer and the event the shell installs into it.
    QTimer* nTimerAgenda = nullptr;
    std::function<void()> OnAgenda;

    // Opening modules: by class name through the framework (errors shown), or a module
    // already created. Answers the form shown (null when nothing opened).
    QWidget* AbrirModulo(const QString& classe, TnAction* acao = nullptr);
    QWidget* MostrarModulo(TnDM& dm);
    QMdiArea* Workspace() const { return workspace_; }
    QWidget* FormularioDe(const TnDM* dm) const;
    // The module of the form in front (null when none).
    TnDM* ModuloAtivo() const;

    // The handler the actions run: creates the module by class name and shows it.
    TnExecutar Executor();

    // The inherited selection action runs this (the selection module installs it);
    // after it the window refreshes its status bar.
    std::function<void()> OnSelecionar;

    // The main window in use (the last one initialised), for dialogs and the selection.
    static TnFrmMenuCorvane* Atual();

protected:
    virtual void FormCreate();
    virtual void FormActivate() {}
    virtual void FormResize() {}
    // The status bar's company and competence (shell).
    virtual void PegarNomeEmpresa() {}
    // Called after every confirmed selection: refreshes what the window shows.
    // The main form's refresh after a confirmed selection (registered as the main form
    // from Inicializar while it lives).
    void ConfigurarVisualMenu() override { PegarNomeEmpresa(); }
    virtual bool ValidarUltSelecao() { return true; }
    // The base form's buttons (the selection); the shell adds its shortcuts after them.
    virtual void CriarBtnToolBar();

    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

public:
    // Public entry points of the overridables, for the selection module and tests.
    void AtualizarVisual() { ConfigurarVisualMenu(); }
    bool ValidarSelecao() { return ValidarUltSelecao(); }

private:
    void preencherMenu(QMenu* menu, const TnNoMenu& no);
    QMdiSubWindow* janelaDe(const TnDM* dm) const;
    void executarAtalho(const QString& classe, const QString& caption);

    bool criado_ = false;
    bool ativado_ = false;  // activated at least once (or treated as such once shown)
    std::vector<QAction*> logoAcoes_;
    QMdiArea* workspace_ = nullptr;
    std::vector<QLabel*> paineis_;
    std::map<QString, QPointer<QAction>> itensMenu_;  // action name (upper) -> menu item
    std::map<const TnDM*, QPointer<QMdiSubWindow>> janelas_;
    int ouvinteFechamento_ = 0;  // the registry's closing notice: the module's form goes first
};

// The splash: the program's name, the lines the shell gives and a background picture.
class TnFrmSplashCorvane : public QWidget {
    Q_OBJECT
public:
    explicit TnFrmSplashCorvane(QWidget* parent = nullptr);
    // Builds the splash from the overridables (the runner calls it before showing).
    void Montar();
    // A line shown under the name while the program starts ("Abrindo bibliotecas...").
    void Mensagem(const QString& texto);
    QLabel* nImageFundo = nullptr;

protected:
    virtual QStringList GetListaSplashItens() { return {}; }
    virtual QString GetAppName();

private:
    QLabel* nome_ = nullptr;
    QLabel* itens_ = nullptr;
    QLabel* mensagem_ = nullptr;
};

namespace Nutilprojeto {
// The project runner: shows the splash, creates the main menu form, stores it in the
// variable, closes the splash and runs until the application ends (answers its code).
int ExecutarProjeto(const QString& titulo, const std::function<TnFrmSplashCorvane*()>& splash,
                    const std::function<TnFrmMenuCorvane*()>& menu, TnFrmMenuCorvane** variavel);
template <class TSplash, class TMenu>
int ExecutarProjeto(const QString& titulo, TnFrmMenuCorvane** variavel) {
    return ExecutarProjeto(
        titulo, [] { return static_cast<TnFrmSplashCorvane*>(new TSplash()); }, [] { return static_cast<TnFrmMenuCorvane*>(new TMenu()); },
        variavel);
}
}  // namespace Nutilprojeto

#pragma once
// The windows port: showing a module's form (modal or not), closing it, the active form
// and the hooks of the main form. The desktop implements it with Qt windows; the core
// has the headless one (TnJanelasSemTela), where forms exist as models only.
//
// A module shown is kept open until it is closed; a module freed elsewhere (its library
// closed, the registry closing everything) leaves the list of shown forms by itself.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TnDM;
class TnMenuShell;
class TnSplashShell;

// What a modal form ends with.
enum TnModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class IJanelas {
public:
    virtual ~IJanelas() = default;
    // Shows the module's form; modal answers how it was closed (mrNone when not modal).
    virtual int Mostrar(TnDM& dm, bool modal) = 0;
    // Closes the module's form; a module the framework owns is freed with it.
    virtual void Fechar(TnDM& dm) = 0;
    // The module whose form is active (null when only the main form is).
    virtual TnDM* FormAtivo() const = 0;
    virtual bool Mostrado(const TnDM& dm) const = 0;
    // The shell forms.
    virtual void MostrarSplash(TnSplashShell& splash) = 0;
    virtual void FecharSplash(TnSplashShell& splash) = 0;
    virtual void MostrarPrincipal(TnMenuShell& menu) = 0;
    // Runs until the application ends; answers the exit code.
    virtual int ExecutarAplicacao() = 0;
    // The main form (null before the runner created it).
    virtual TnMenuShell* Principal() const = 0;
    // The main form's refresh after a selection (status bar: company and competence).
    virtual void ConfigurarVisualMenu() = 0;
};

// Forms as models: "shown" modules stay open until Fechar; a modal form ends with the
// next queued result (mrCancel when none was queued).
class TnJanelasSemTela : public IJanelas {
public:
    TnJanelasSemTela();
    ~TnJanelasSemTela() override;

    int Mostrar(TnDM& dm, bool modal) override;
    void Fechar(TnDM& dm) override;
    TnDM* FormAtivo() const override;
    bool Mostrado(const TnDM& dm) const override;
    void MostrarSplash(TnSplashShell& splash) override;
    void FecharSplash(TnSplashShell& splash) override;
    void MostrarPrincipal(TnMenuShell& menu) override;
    int ExecutarAplicacao() override;
    TnMenuShell* Principal() const override { return principal_; }
    void ConfigurarVisualMenu() override;

    // Script of a test: the results of the next modal forms, in order.
    void ResponderModal(int resultado) { respostas_.push_back(resultado); }
    // What happens while a modal form is up (the test types into it), before its result.
    std::function<void(TnDM&)> AoMostrarModal;
    // The application's run (the test drives the main form); its answer is the exit code.
    std::function<int(TnMenuShell&)> AoExecutar;
    // What was shown, in order ("splash:<app>", "principal:<caption>", "modal:<class>",
    // "form:<class>", "fechar:<class>", "fechar splash").
    QStringList Historico;
    const std::vector<TnDM*>& Abertos() const { return abertos_; }

private:
    std::vector<TnDM*> abertos_;
    std::deque<int> respostas_;
    TnMenuShell* principal_ = nullptr;
    int ouvinte_ = 0;
};

IJanelas& Janelas();
// Installs the windows port (null: the headless one).
void DefinirJanelas(std::shared_ptr<IJanelas> janelas);

namespace Nutilform {
// Creates (or finds) the module by class name and shows its form; modal answers the result.
int MostrarDM(const QString& classe, bool modal = false);
}  // namespace Nutilform

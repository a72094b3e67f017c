/*
 * Simulates windows with a list of shown modules, the last one being active. Showing adds to the
 * list, while closing a form or freeing its module takes it out; each step is also written to
 * Historico. Modal results come from a queue filled beforehand or while the form is up. Callers
 * reach the installed port through Janelas().
 */
#include "PortaJanelas.h"

#include "FormulariosBase.h"
#include "TnDM.h"
#include "TnDMPowerParam.h"

#include <algorithm>

TnJanelasSemTela::TnJanelasSemTela() {
    // Without this a module freed elsewhere would leave a dangling pointer in the list. The
    // callback holds this object, hence the destructor's unsubscription.
    ouvinte_ = TnDM::OuvirLiberacao([this](TnDM* dm) { std::erase(abertos_, dm); });
}
TnJanelasSemTela::~TnJanelasSemTela() { TnDM::PararDeOuvir(ouvinte_); }

int TnJanelasSemTela::Mostrar(TnDM& dm, bool modal) {
    // A process module's form is configured as the desktop does before drawing it.
    if (auto* p = dynamic_cast<TnDMPowerParam*>(&dm); p && p->TemFormulario()) p->FormularioProcesso();
    if (!modal) {
        // A form already shown isn't listed twice but moved to the end: showing A in A, B, C gives
        // B, C, A.
        if (!Mostrado(dm))
            abertos_.push_back(&dm);
        else
            std::rotate(std::find(abertos_.begin(), abertos_.end(), &dm), std::find(abertos_.begin(), abertos_.end(), &dm) + 1,
                        abertos_.end());
        Historico << QStringLiteral("form:") + dm.ClassName();
        return mrNone;
    }
    Historico << QStringLiteral("modal:") + dm.ClassName();
    abertos_.push_back(&dm);
    // Takes the module off the list on return and also when AoMostrarModal throws.
    struct Sai {
        TnJanelasSemTela* j;
        TnDM* dm;
        ~Sai() { std::erase(j->abertos_, dm); }
    } sai{this, &dm};
    // Runs before the queue is read, so the callback can still queue this form's own result.
    if (AoMostrarModal) AoMostrarModal(dm);
    int r = mrCancel;
    if (!respostas_.empty()) {
        r = respostas_.front();
        respostas_.pop_front();
    }
    return r;
}

void TnJanelasSemTela::Fechar(TnDM& dm) {
    Historico << QStringLiteral("fechar:") + dm.ClassName();
    std::erase(abertos_, &dm);
    // Comes last because it may free the module; the class name and the list entry were dealt with
    // while it was alive.
    if (dm.PertenceAoFramework()) TnRegistro::Atual().Fechar(&dm);
}

TnDM* TnJanelasSemTela::FormAtivo() const { return abertos_.empty() ? nullptr : abertos_.back(); }

bool TnJanelasSemTela::Mostrado(const TnDM& dm) const { return std::find(abertos_.begin(), abertos_.end(), &dm) != abertos_.end(); }

void TnJanelasSemTela::MostrarSplash(TnSplashShell& splash) { Historico << QStringLiteral("splash:") + splash.GetAppName(); }
void TnJanelasSemTela::FecharSplash(TnSplashShell&) { Historico << QStringLiteral("fechar splash"); }

void TnJanelasSemTela::MostrarPrincipal(TnMenuShell& menu) {
    // Set before activation, so code run by FormActivate already finds the main form through
    // Principal().
    principal_ = &menu;
    Historico << QStringLiteral("principal:") + menu.Caption;
    menu.FormActivate();
}

int TnJanelasSemTela::ExecutarAplicacao() {
    const int r = principal_ && AoExecutar ? AoExecutar(*principal_) : 0;
    principal_ = nullptr;
    return r;
}

void TnJanelasSemTela::ConfigurarVisualMenu() {
    if (principal_) principal_->ConfigurarVisualMenu();
}

namespace {
std::shared_ptr<IJanelas>& instaladas() {
    static std::shared_ptr<IJanelas> j = std::make_shared<TnJanelasSemTela>();
    return j;
}
}  // namespace

IJanelas& Janelas() { return *instaladas(); }
void DefinirJanelas(std::shared_ptr<IJanelas> janelas) {
    // Replacing the port drops the old one's share here, so a reference kept from Janelas() may
    // not outlive this call.
    instaladas() = janelas ? std::move(janelas) : std::make_shared<TnJanelasSemTela>();
}

namespace Nutilform {
int MostrarDM(const QString& classe, bool modal) {
    TnDM* dm = CriarDM(classe);
    return Janelas().Mostrar(*dm, modal);
}
}  // namespace Nutilform

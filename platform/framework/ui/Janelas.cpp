#include "Janelas.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>

#include "Erro.h"
#include "TnDM.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <map>
#include <vector>

namespace {
std::map<QString, TnCriadorFormulario>& criadores() {
    static std::map<QString, TnCriadorFormulario> m;
    return m;
}
std::vector<TnEscolhaFormulario>& escolhas() {
    static std::vector<TnEscolhaFormulario> v;
    return v;
}
QString chave(const QString& nome) { return TnRegistro::Normalizar(nome); }
}  // namespace

void TnFabricaFormularios::Registrar(const QString& classeForm, TnCriadorFormulario criador) {
    criadores()[chave(classeForm)] = std::move(criador);
}
void TnFabricaFormularios::Remover(const QString& classeForm) { criadores().erase(chave(classeForm)); }
bool TnFabricaFormularios::Registrado(const QString& classeForm) { return criadores().count(chave(classeForm)) > 0; }
void TnFabricaFormularios::AdicionarEscolha(TnEscolhaFormulario escolha) { escolhas().push_back(std::move(escolha)); }

QString TnFabricaFormularios::ClasseFormulario(const TnDM& dm) {
    for (const auto& e : escolhas())
        if (QString c = e(dm); !c.isEmpty()) return c;
    return {};
}

QWidget* TnFabricaFormularios::Criar(TnDM& dm, QWidget* pai) {
    const QString classe = ClasseFormulario(dm);
    auto it = classe.isEmpty() ? criadores().end() : criadores().find(chave(classe));
    if (it == criadores().end()) throw kiv::Erro(QStringLiteral("O módulo %1 não tem formulário.").arg(dm.ClassName()));
    QWidget* w = it->second(dm, pai);
    if (w) DefinirModuloDoFormulario(w, &dm);
    return w;
}

TnDM* ModuloDoFormulario(const QWidget* w) {
    if (!w) return nullptr;
    auto* dm = static_cast<TnDM*>(w->property("kivModulo").value<void*>());
    return ModuloVivo(dm) ? dm : nullptr;
}
void DefinirModuloDoFormulario(QWidget* w, TnDM* dm) { w->setProperty("kivModulo", QVariant::fromValue(static_cast<void*>(dm))); }

bool ModuloVivo(const TnDM* dm) {
    if (!dm) return false;
    const auto& v = TnDM::Instancias();
    return std::find(v.begin(), v.end(), dm) != v.end();
}

// ---- the desktop's windows port ----------------------------------------------------------

int TnJanelasQt::Mostrar(TnDM& dm, bool modal) {
    if (!modal) return TnJanelasSemTela::Mostrar(dm, modal);
    QWidget* form = TnFabricaFormularios::Criar(dm, QApplication::activeWindow());
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->setWindowFlag(Qt::Dialog, true);
    form->setWindowModality(Qt::ApplicationModal);
    modais_[&dm] = {form, false};
    QEventLoop laco;
    QObject::connect(form, &QObject::destroyed, &laco, &QEventLoop::quit);
    struct Vigia : QObject {
        QEventLoop* laco;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close) laco->quit();
            return false;
        }
    } vigia;
    vigia.laco = &laco;
    form->installEventFilter(&vigia);
    form->show();
    form->raise();
    form->activateWindow();
    if (form->isVisible()) laco.exec();
    form->removeEventFilter(&vigia);
    const bool peloModulo = modais_[&dm].fechadoPeloModulo;
    modais_.erase(&dm);
    form->hide();
    form->deleteLater();
    return peloModulo ? mrOk : mrCancel;
}

void TnJanelasQt::Fechar(TnDM& dm) {
    auto it = modais_.find(&dm);
    if (it == modais_.end()) {
        TnJanelasSemTela::Fechar(dm);
        return;
    }
    it->second.fechadoPeloModulo = true;
    if (it->second.form) it->second.form->hide();
}

bool TnJanelasQt::Mostrado(const TnDM& dm) const {
    auto it = modais_.find(&dm);
    if (it != modais_.end()) return it->second.form && it->second.form->isVisible();
    return TnJanelasSemTela::Mostrado(dm);
}

QWidget* TnJanelasQt::FormularioModal(const TnDM& dm) const {
    auto it = modais_.find(&dm);
    return it == modais_.end() ? nullptr : it->second.form;
}

namespace kiv::ui {
void InstalarJanelasQt() { DefinirJanelas(std::make_shared<TnJanelasQt>()); }
}  // namespace kiv::ui

#include "Janelas.h"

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

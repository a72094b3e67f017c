#include "ElementosQt.h"

#include "Formulario.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace kiv::ui {

void MostrarRotulo(QLabel& l, const TnRotulo& r) {
    l.setText(r.Texto);
    QString estilo =
        QStringLiteral("color: %1; font-weight: %2;")
            .arg(r.Cor.isEmpty() ? QStringLiteral("#000000") : r.Cor, r.Negrito ? QStringLiteral("bold") : QStringLiteral("normal"));
    if (r.Tamanho > 0) estilo += QStringLiteral(" font-size: %1pt;").arg(r.Tamanho);
    l.setStyleSheet(estilo);
    l.setVisible(r.Visible && !r.Texto.isEmpty());
}

TnPaineisTotais::TnPaineisTotais(TnElementosForm& elementos, QWidget* parent) : QWidget(parent), elementos_(elementos) {
    setObjectName(QStringLiteral("nPaineisTotais"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 6, 0, 0);
    Sincronizar();
}

TnPaineisTotais::~TnPaineisTotais() {
    for (auto& p : paineis_) p.modelo->OnMudou = nullptr;
}

void TnPaineisTotais::montar(TnPainelTotais& p) {
    auto* caixa = new QWidget(this);
    caixa->setObjectName(p.Name);
    auto* g = new QGridLayout(caixa);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(2);
    Painel novo{&p, caixa, {}, {}};
    int col = 0;
    for (const auto& item : p.Itens()) {
        auto* c = new QLabel(item.Caption, caixa);
        auto* v = new QLineEdit(caixa);
        v->setObjectName(item.Name);
        v->setReadOnly(true);
        v->setFocusPolicy(Qt::NoFocus);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMaximumWidth(150);
        g->addWidget(c, 0, col);
        g->addWidget(v, 1, col);
        ++col;
        novo.captions.push_back(c);
        novo.valores.push_back(v);
    }
    g->setColumnStretch(col, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(caixa);
    p.OnMudou = [this](TnPainelTotais&) { Sincronizar(); };
    paineis_.push_back(std::move(novo));
}

void TnPaineisTotais::Sincronizar() {
    for (const auto& up : elementos_.PaineisTotais()) {
        auto it = std::find_if(paineis_.begin(), paineis_.end(), [&](const Painel& p) { return p.modelo == up.get(); });
        // A panel whose items changed since it was drawn is drawn again.
        if (it != paineis_.end() && it->valores.size() != up->Itens().size()) {
            delete it->caixa;
            paineis_.erase(it);
            it = paineis_.end();
        }
        if (it == paineis_.end()) {
            montar(*up);
            it = paineis_.end() - 1;
        }
        const auto& itens = up->Itens();
        for (size_t i = 0; i < itens.size(); ++i) {
            it->valores[i]->setText(itens[i].Texto());
            it->valores[i]->setVisible(itens[i].Visible);
            it->captions[i]->setVisible(itens[i].Visible);
        }
        it->caixa->setVisible(up->Visible);
    }
    setVisible(!paineis_.empty());
}

QLineEdit* TnPaineisTotais::Valor(const QString& painel, const QString& item) const {
    for (const auto& p : paineis_) {
        if (p.modelo->Name.compare(painel, Qt::CaseInsensitive) != 0) continue;
        const auto& itens = p.modelo->Itens();
        for (size_t i = 0; i < itens.size() && i < p.valores.size(); ++i)
            if (itens[i].Name.compare(item, Qt::CaseInsensitive) == 0) return p.valores[i];
    }
    return nullptr;
}

}  // namespace kiv::ui

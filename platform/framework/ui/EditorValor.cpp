#include "EditorValor.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace kiv::ui {

EditorValor::EditorValor(int casas, QWidget* parent) : QLineEdit(parent), casas_(casas) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // digits, one sign, dots and commas; the exact reading decides what is valid
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?[0-9.,]*$")), this));
    connect(this, &QLineEdit::textEdited, this, &EditorValor::valorAlterado);
    connect(this, &QLineEdit::editingFinished, this, &EditorValor::formatar);
}

void EditorValor::setCasas(int casas) {
    casas_ = casas;
    formatar();
}

std::optional<kiv::Decimal> EditorValor::valor() const {
    if (vazio()) return std::nullopt;
    auto m = kiv::parseEscalado(text(), casas_);
    if (!m) return std::nullopt;
    return kiv::Decimal(*m, casas_);
}

void EditorValor::setValor(const std::optional<kiv::Decimal>& v) {
    if (!v) {
        clear();
        return;
    }
    setText(kiv::formatarEscaladoBR(v->mantissa(), v->escala(), casas_));
}

void EditorValor::formatar() {
    if (auto v = valor()) setText(kiv::formatarEscaladoBR(v->mantissa(), v->escala(), casas_));
}

void EditorValor::focusOutEvent(QFocusEvent* e) {
    formatar();
    QLineEdit::focusOutEvent(e);
}

void EditorValor::keyPressEvent(QKeyEvent* e) {
    // the numeric keypad's decimal key types the separator of the Brazilian form
    if (e->key() == Qt::Key_Period && (e->modifiers() & Qt::KeypadModifier)) {
        insert(QStringLiteral(","));
        emit valorAlterado();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

}  // namespace kiv::ui

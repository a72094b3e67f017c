#pragma once
// An editor for amounts and rates the Brazilian way ("1.234,56"): typed with or without
// thousands dots, a comma or a point as the decimal separator; shown with the field's
// decimals when the editor loses focus. The value is exact (kiv::Decimal): no floating
// point between what the user typed and what is stored.
#include "Money.h"

#include <QLineEdit>
#include <optional>

namespace kiv::ui {

class EditorValor : public QLineEdit {
    Q_OBJECT
public:
    explicit EditorValor(int casas = 2, QWidget* parent = nullptr);

    int casas() const { return casas_; }
    void setCasas(int casas);
    // Empty text is a null value.
    bool vazio() const { return text().trimmed().isEmpty(); }
    // The value typed, at the field's decimals; nothing when the text is not a number.
    std::optional<kiv::Decimal> valor() const;
    void setValor(const std::optional<kiv::Decimal>& v);
    bool valido() const { return vazio() || valor().has_value(); }

signals:
    void valorAlterado();

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void formatar();
    int casas_;
};

}  // namespace kiv::ui

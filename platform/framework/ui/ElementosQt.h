#pragma once
// The module's own form elements on the desktop: status labels (text, colour, weight,
// size) and totals panels (captions above read-only right-aligned values, "#,##0.00").
// Both are drawn from the form model and shown again whenever the module announces a
// change, so what the module set is what the user sees.
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class TnElementosForm;
class TnPainelTotais;
struct TnRotulo;

namespace kiv::ui {

// Gives a label the text, colour, weight, size and visibility of the module's label.
void MostrarRotulo(QLabel& l, const TnRotulo& r);

// Every totals panel of a form, one row each; panels the module adds later are drawn at
// the next Sincronizar.
class TnPaineisTotais : public QWidget {
public:
    explicit TnPaineisTotais(TnElementosForm& elementos, QWidget* parent = nullptr);
    ~TnPaineisTotais() override;
    void Sincronizar();
    // The value box of a total (null when the panel or the item is not drawn).
    QLineEdit* Valor(const QString& painel, const QString& item) const;

private:
    struct Painel {
        TnPainelTotais* modelo;
        QWidget* caixa;
        std::vector<QLabel*> captions;
        std::vector<QLineEdit*> valores;
    };
    void montar(TnPainelTotais& p);
    TnElementosForm& elementos_;
    std::vector<Painel> paineis_;
};

}  // namespace kiv::ui

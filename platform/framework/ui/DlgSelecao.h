#pragma once
// The selection dialog: one editor per selection parameter asked (company code, dates
// "dd/mm/aaaa"), captions from the selection parameters, "Ok" and "Cancelar". The
// selection module runs it (again, with the texts kept, when its close check refuses).
#include <QDialog>
#include <map>

struct TnDialogoSelecao;
class TnDMSelecao;

class TnDlgSelecao : public QDialog {
    Q_OBJECT
public:
    TnDlgSelecao(TnDMSelecao& selecao, TnDialogoSelecao& dlg, QWidget* parent = nullptr);
    QWidget* Editor(const QString& campo) const;
    // Copies the texts typed into the framework's dialog.
    void Recolher();

private:
    TnDialogoSelecao& dlg_;
    std::map<QString, QWidget*> editores_;
};

namespace kiv::ui {
// Installs the dialog as the way the selection module asks its parameters.
void InstalarDialogoSelecao();
}  // namespace kiv::ui

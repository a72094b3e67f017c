#pragma once
// The grid form of a table module: a list (read-only, sortable by its titles, with a
// search bar) or an editable grid, over the module's dataset.
//
// On a list, Enter or a double click opens the paired editing module on that row's key.
// As a chooser (the search of a link field, a list shown modally) Enter, a double click
// or "Ok" confirm the row (result 1) and leave the dataset on it; Esc or "Cancelar"
// leave without a choice.
#include <QDialog>

class QLineEdit;
class QToolBar;
class TnDMClientDataSet;
namespace kiv::ui {
class TnGradeDataSet;
}

class TnFrmGrade : public QDialog {
    Q_OBJECT
public:
    TnFrmGrade(TnDMClientDataSet& dm, QWidget* parent = nullptr, bool escolha = false);
    ~TnFrmGrade() override;
    TnDMClientDataSet& Modulo() const { return dm_; }
    kiv::ui::TnGradeDataSet* Grade() const { return grade_; }
    QLineEdit* Pesquisa() const { return pesquisa_; }
    // Shown modally as a chooser: true when the user confirmed a row.
    bool ExecutarEscolha();
    // Opens the paired editing module on the current row; answers its form (or null).
    QWidget* AbrirPar();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool tecla(int tecla, int shift);
    TnDMClientDataSet& dm_;
    kiv::ui::TnGradeDataSet* grade_;
    QLineEdit* pesquisa_;
    QToolBar* barra_;
    bool escolha_;
};

#pragma once
// A grid's column layout kept per user: the widths and the order the user gave its columns
// (dragging a border or a title) are written to the settings file, section "Grades", key
// "<usuario>/<classe>/<grade>", and given back the next time a form of that module class
// opens the grid. Columns are named by their field, so a column the module no longer has
// is passed over and a new one keeps its place at the end.
//
// It also follows the grid model's automatic sizing switch (TnGrade::DistribuirLargura,
// the switch of the headless column manager): while on, every column stretches and they
// share the grid's width; turned off, the columns get back the widths and sizing they had
// before (the user's), and the user's changes are remembered again.
#include "Observadores.h"

#include <QHeaderView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace kiv::ui {

class TnGradeDataSet;

class TnGerenteDBGrid : public QObject {
    Q_OBJECT
public:
    // Manages `grade` for the module class `classe`; the remembered layout is applied at
    // once and again after every fitting of the columns or reload of the grid.
    TnGerenteDBGrid(TnGradeDataSet& grade, const QString& classe);
    ~TnGerenteDBGrid() override;

    // The settings key of this grid for the current user ("Grades/<usuario>/<classe>/<grade>").
    QString Chave() const { return chave_; }
    // The layout as kept: "CAMPO:largura" in the order shown.
    QStringList Layout() const { return layout_; }
    // Writes the layout now when the user changed it (also done when the grid goes).
    void Gravar();
    // The current user's part of the keys (the user's code; 0 without a connection).
    static QString Usuario();

private:
    void aplicar();
    void registrar();
    QString nomeColuna(int coluna) const;
    void distribuir();
    int colunaDe(const QString& nome) const;
    TnGradeDataSet& grade_;
    QString chave_;
    QStringList layout_;
    bool aplicando_ = false;
    bool mudou_ = false;
    TnLigacao ligacaoLargura_;
    bool distribuindo_ = false;
    struct TnSecaoGuardada {
        QHeaderView::ResizeMode modo;
        int largura;
    };
    std::vector<TnSecaoGuardada> guardadas_;
    bool ultimaEsticava_ = true;
};

}  // namespace kiv::ui

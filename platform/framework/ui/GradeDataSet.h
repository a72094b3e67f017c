#pragma once
// The grid of a dataset: list forms, editable grids, detail tabs and process work grids.
//
// Keys and double clicks go to the owner's handler (a list row opens its editing module;
// a process grid marks its row). Column titles written "Grupo|Sub" are drawn on two
// levels, the group spanning its neighbouring columns. A footer row shows the sums of
// the columns asked for, exact, at each field's scale. The selected cell of the focused
// grid is drawn white on the selection colour, so it stays readable on coloured rows.
// Moving the cell cursor to another column tells the grid model's column exit first
// (TnGrade::OnColExit); a refusal is shown and keeps the cursor in the column left.
#include "ModeloDataSet.h"

#include <QHeaderView>
#include <QTableView>
#include <functional>

class QLabel;

namespace kiv::ui {

// Column titles on two levels ("Valores|Aluguel" shows "Aluguel" under "Valores").
class TnCabecalhoDuplo : public QHeaderView {
    Q_OBJECT
public:
    explicit TnCabecalhoDuplo(QWidget* parent = nullptr);
    bool DoisNiveis() const;
    static QString Grupo(const QString& titulo);
    static QString Sub(const QString& titulo);

protected:
    QSize sectionSizeFromContents(int secao) const override;
    void paintSection(QPainter* p, const QRect& r, int secao) const override;
    void paintEvent(QPaintEvent* e) override;
};

class TnGradeDataSet : public QTableView {
    Q_OBJECT
public:
    explicit TnGradeDataSet(TnGrade& grade, QWidget* parent = nullptr);
    TnModeloDataSet* Modelo() const { return modelo_; }
    TnClientDataSet& DataSet() const { return modelo_->DataSet(); }

    // A key on the grid (framework codes, TnTecla/TnShift); answers whether it was handled.
    std::function<bool(int tecla, int shift)> OnTecla;
    std::function<void()> OnDuploClique;
    // Edit buttons: cells of columns whose field enables one show a small "..." button;
    // a click on it, or F4 on the cell, puts the cursor on that row and column and calls
    // OnBotaoEdicao with the column's field (unset: the field's own OnBotaoEdicao).
    std::function<void(const QString& campo)> OnBotaoEdicao;
    bool TemBotaoEdicao(int coluna) const;
    // The button's rectangle inside a cell's rectangle.
    static QRect RetanguloBotao(const QRect& celula);
    // Runs the edit button of a cell; false when the cell has none.
    bool ClicarBotaoEdicao(const QModelIndex& celula);
    // Keys the grid keeps for its handler even where the form has a shortcut on them
    // (Insert and Esc of a detail grid, Enter and Ctrl+Enter that mark a row).
    QList<QKeyCombination> TeclasProprias;
    // Titles sort the rows (by the clicked column's field).
    bool Ordenavel = false;
    // The footer row: the sums of the columns the grid model asks for (SomaRodape).
    void AtualizarSomas();
    QString TextoSoma(const QString& campo) const;
    QWidget* Rodape() const { return rodape_; }
    // Moves to the first row whose text in the sort column (else any column) begins
    // with, or else contains, the text; accents and case are ignored. False when none.
    bool Pesquisar(const QString& texto);
    // Fits the columns to their contents (titles included).
    void AjustarColunas();
    bool AjustandoColunas() const { return ajustando_; }
    // Whether a cell's editor is open.
    bool Editando() const { return state() == QAbstractItemView::EditingState; }

signals:
    // The columns were fitted (a remembered layout goes back on them).
    void colunasAjustadas();

protected:
    bool event(QEvent* e) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void seguirCursor(int linha);
    void atualizarRodape();
    void posicionarRodape();
    void esticarColunaLarga();
    void caberSomas();
    TnModeloDataSet* modelo_;
    QWidget* rodape_ = nullptr;
    QStringList somas_;
    std::vector<QLabel*> rotulosSoma_;
    bool movendo_ = false;
    int colunaOrdem_ = -1;
    bool ajustando_ = false;
    int colunaEsticada_ = -1;  // the widest text column AjustarColunas found (-1: none), see esticarColunaLarga
    int larguraTexto_ = 0;     // its width for its text
};

// Removes accents and case, for searches.
QString SemAcentos(const QString& t);

}  // namespace kiv::ui

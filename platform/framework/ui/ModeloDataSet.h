#pragma once
// A framework grid model (TnGrade over a dataset) seen by Qt's item views.
//
// Cells are read from the grid model without moving the dataset's cursor; a row being
// inserted is shown after the others, read from its fields. Texts follow the field:
// amounts the Brazilian way at the field's scale ("1.234,56"), dates "dd/mm/aaaa",
// name=value captions, yes/no columns as check marks. Row colours: marked rows green
// (0,128,0), inactive rows grey (#808080), or what the module's cell drawing asks.
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <functional>
#include <vector>

class TnClientDataSet;
class TnField;
class TnGrade;

namespace kiv::ui {

// Calls `f` whenever the dataset's rows or cursor change, until `dono` is destroyed.
// Several observers may follow one dataset.
void ObservarDataSet(TnClientDataSet& ds, QObject* dono, std::function<void()> f);
void DeixarDeObservar(TnClientDataSet& ds, QObject* dono);

// The text a field shows for the current row (grids and read-only controls).
QString TextoExibido(const TnField& f);
// Whether a field is a yes/no column ("0"/"1" of DICSIMNAO, the mark column, Boolean).
bool CampoSimNao(const TnField& f);

inline const QColor CorMarcada{0, 128, 0};
inline const QColor CorInativa{0x80, 0x80, 0x80};

class TnModeloDataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TnModeloDataSet(TnGrade& grade, QObject* parent = nullptr);
    ~TnModeloDataSet() override;

    TnGrade& Grade() const { return grade_; }
    TnClientDataSet& DataSet() const;
    // The fields of the visible columns.
    TnField* CampoDaColuna(int coluna) const;
    int ColunaDoCampo(const QString& nome) const;
    // Reads the grid model again now (columns and rows).
    void Recarregar();
    // Typing into a cell of an editable grid: the row is current when it is called.
    std::function<void(const QString& campo, const QString& texto)> Digitar;
    bool SomenteLeitura = true;

    int rowCount(const QModelIndex& = {}) const override;
    int columnCount(const QModelIndex& = {}) const override;
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int secao, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int role) override;

signals:
    // The dataset's current row changed (0-based; -1 when empty).
    void linhaAtualMudou(int linha);

private:
    void mudou();
    void colunas();
    bool linhaViva(int linha) const;  // the row being inserted, read from the fields
    TnGrade& grade_;
    std::vector<QString> campos_;  // field names of the visible columns
    std::vector<QString> titulos_;
    int linhas_ = 0;
};

}  // namespace kiv::ui

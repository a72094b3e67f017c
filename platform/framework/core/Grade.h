#pragma once
// The headless model of a grid over a dataset: what a renderer needs to draw a table
// module's list or a process module's work grid.
//
// - Columns follow the dataset's visible fields in order; a title "Grupo|Sub" is a
//   two-level title (Sub under the band Grupo); columns may be hidden, widened, given a
//   footer sum.
// - Footer sums are exact (integers, or kiv::Decimal at the field's scale) over the rows
//   the dataset shows; the text is the Brazilian "#,##0.00" form.
// - Per row the model answers whether the row is marked (the mark column holds "1"),
//   whether it is inactive (the record-status field of a list holds "1"), and the state
//   colours the module asks for in its cell-drawing handler. The colours themselves
//   (marked rows green 0,128,0, inactive rows grey) are the renderer's rule.
// - Reading a row never moves the dataset's cursor.

#include "DataSet.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct TnColunaGrade {
    QString FieldName;
    QString Title;  // "Valores|Aluguel": band "Valores", caption "Aluguel"
    bool Visible = true;
    int Width = 0;            // 0: the renderer decides
    bool SomaRodape = false;  // footer row shows the column's sum
    bool ReadOnly = false;
    bool BotaoEdicao = false;     // the cell carries an edit button (nDBGridEditButtonClick)
    QString TituloGrupo() const;  // the band ("" for a one-level title)
    QString TituloSub() const;    // the caption under the band (the whole title when one-level)
};

// What a cell is drawn with. Empty colours mean "the grid's default".
struct TnEstiloCelulaGrade {
    bool Marcada = false;  // the row's mark is "1"
    bool Inativa = false;  // the record-status field says the row is no longer active
    QString CorFonte;      // "#RRGGBB" asked for by the module
    QString CorFundo;
    bool Negrito = false;
};

class TnGrade {
public:
    TnGrade() = default;
    explicit TnGrade(TnClientDataSet* ds) : ds_(ds) {}
    void DefinirDataSet(TnClientDataSet* ds) {
        ds_ = ds;
        colunas_.clear();
    }
    TnClientDataSet* DataSet() const { return ds_; }

    // Builds one column per visible field (kept columns keep their settings).
    void ConstruirColunas();
    const std::vector<TnColunaGrade>& Colunas() const { return colunas_; }
    // The column of a field (case-insensitive); null when the grid has none.
    TnColunaGrade* Coluna(const QString& campo);
    const TnColunaGrade* Coluna(const QString& campo) const { return const_cast<TnGrade*>(this)->Coluna(campo); }
    // Raises "Coluna <campo> não encontrada na grade." when missing.
    TnColunaGrade& ColunaPorNome(const QString& campo);
    // Whether any column has a two-level title (the renderer draws the band row).
    bool TemTituloDuplo() const;

    // Footer sums.
    void SomarNoRodape(const QString& campo, bool ligado = true);
    // The exact sum of a footer column over the rows shown (null on no row).
    QVariant ValorRodape(const QString& campo) const;
    // Its text, "#,##0.00" the Brazilian way for decimals ("1.234,56"); "" on no row.
    QString TextoRodape(const QString& campo) const;
    // Re-reads the footer sums; OnTotalSumListChanged runs when one of them changed.
    void AtualizarRodape();
    std::function<void(TnGrade&)> OnTotalSumListChanged;

    // Row states.
    QString CampoMarca = QStringLiteral("MARCA");  // the mark column ("0"/"1")
    QString CampoAtivo;                            // record-status field (PegarFieldAtivo)
    // The module's cell-drawing handler: it sets the colours of a cell of a row (0-based
    // row of the grid, the column); the row's values are read with DataSet()->ValorEm.
    std::function<void(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo)> OnDesenharCelula;
    TnEstiloCelulaGrade EstiloCelula(int linha, const QString& campo) const;
    TnEstiloCelulaGrade EstiloLinha(int linha) const;
    bool Marcada(int linha) const;
    bool Inativa(int linha) const;
    int Linhas() const { return ds_ && ds_->Active() ? ds_->RecordCount() : 0; }
    // The text a cell shows (name=value captions, Brazilian decimals).
    QString TextoCelula(int linha, const QString& campo) const;

    // Grid settings a renderer reads.
    bool ReadOnly = true;
    bool Ordenar = false;       // titles sort
    bool Pesquisa = false;      // search bar
    bool LinhaInteira = false;  // whole-row selection
    QString ColunaSelecionada;  // the selected column's field

    // Column exit: the user leaves the cell of the selected column for another column
    // (Tab, arrows, a click). The observers are told with the grid and the field of the
    // column left, before the other column is selected: ColunaSelecionada still names the
    // one left while they run, and the value typed into it is already stored. An observer
    // that raises keeps the user in that column (the error is shown by the caller). Moving
    // to another row in the same column, or selecting a first column, is no column exit.
    TnObservadores<TnGrade&, const QString&> OnColExit;
    // The user moves the cell cursor to the column of `campo`: the exit of the column left
    // (when it is another), then the selection. Raises what an exit observer raised; the
    // selected column then stays the one left.
    void SelecionarColuna(const QString& campo);

    // Automatic column sizing: on, the columns share the grid's width; off, they keep the
    // widths the user gave them. The renderer follows every change (OnDistribuirLargura).
    bool DistribuirLargura() const { return distribuirLargura_; }
    void SetDistribuirLargura(bool v) {
        if (v == distribuirLargura_) return;
        distribuirLargura_ = v;
        OnDistribuirLargura(v);
    }
    TnObservadores<bool> OnDistribuirLargura;

private:
    TnClientDataSet* ds_ = nullptr;
    std::vector<TnColunaGrade> colunas_;
    std::vector<QVariant> rodapeVisto_;
    bool distribuirLargura_ = false;
};

#pragma once
// The marks of the slip grids (issuing and deletion): per property the marked competences run
// unbroken from one end of the listed ones. Issuing marks from the earliest competence on,
// deletion from the latest back. Rows of one property and competence (two receipts, two
// contracts) flip together. The grid's dataset has CODIGOIMOVEL, DTREFERENCIA, CODIGORECIBO
// and the mark field ("1" marked).
#include "DataSet.h"

#include <QString>

namespace kiv::boletos {

struct RegraContinuidade {
    bool doInicio = true;     // true: the marks run from the earliest competence (issuing)
    QString recusaMarcar;     // shown when marking would skip a competence
    QString recusaDesmarcar;  // shown when unmarking would leave a gap
};

// Enter on the current row: refuses with an information dialog ("Ok") and changes nothing, or
// flips the row and its twin (the cursor stays on the row). True when the marks changed.
bool AlternarMarca(TnClientDataSet& ds, const QString& campoMarca, const RegraContinuidade& regra);
// Gives every row the opposite of the first row's mark; the cursor returns to the first row.
void InverterTodas(TnClientDataSet& ds, const QString& campoMarca);
// Whether a row (0-based, in the cursor's order) is marked.
bool Marcada(const TnClientDataSet& ds, int linha, const QString& campoMarca);

}  // namespace kiv::boletos

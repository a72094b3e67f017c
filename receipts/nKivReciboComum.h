#pragma once
// What the receipt modules share: the values of the row a write is about and the current
// selection's company and competence. (The transaction around a dataset's write is
// nKivContrato::GravarEmTransacao.)
#include "DataSet.h"

#include <QDate>
#include <QVariant>

namespace nKivRecibo {

// A column of the row a write is about: the values posted, or the stored ones of a deletion.
QVariant ValorGravado(const TnClientDataSet& ds, const TnGravacao& g, const QString& campo);

// The company and the competence (first day of its first month) of the current selection;
// 0 and an invalid date when none is chosen.
int EmpresaSelecionada();
QDate CompetenciaSelecionada();

// The columns a receipt shows in the selection grids of generation and deletion: the
// competence as "mm/aaaa" (DTREFERENCIA), the four dates and the four amounts.
void AdicionarCamposRecibo(TnClientDataSet& ds);
void CopiarDatas(TnClientDataSet& ds, QDate vencBonif, QDate vencimento, QDate vencMulta, QDate repasse);

// The marking order of a property's months in a selection grid (`marca` "1" marked). With
// `doMaisAntigo` the months are marked from the oldest on (generation): marking refuses while
// an earlier month is unmarked (`recusaMarcar`), unmarking while a later one is marked
// (`recusaDesmarcar`); without it, from the latest backwards (deletion). Answers the row of the
// current row's twin (same property and month, another `chave`), 0 when none; the current row
// stays current.
int ValidarOrdemMarcas(TnClientDataSet& ds, const QString& marca, const QString& chave, bool doMaisAntigo, const QString& recusaMarcar,
                       const QString& recusaDesmarcar);
// Inverts the mark of the current row ("1" becomes "0", anything else "1").
void InverterMarca(TnClientDataSet& ds, const QString& marca);

}  // namespace nKivRecibo

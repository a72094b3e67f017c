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

}  // namespace nKivRecibo

#pragma once
// The one way dates are written in messages and texts of this system.
#include <QDate>
#include <QString>

namespace kiv {

// "dd/MM/yyyy"; an invalid date gives an empty text.
QString FormatarData(const QDate& d);
// The competence (month and year) of a date: "MM/yyyy"; an invalid date gives an empty text.
QString FormatarCompetencia(const QDate& d);

}  // namespace kiv

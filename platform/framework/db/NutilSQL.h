#pragma once
// Values as SQL literals, and the interval filter of multi-select parameters.
//
// Both produce text that can never change what a statement does: texts are quoted
// with their quotes doubled, numbers and dates are written by us from parsed values,
// and nothing a user typed reaches the SQL except as such a value.

#include "Erro.h"
#include "Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace Nutil {

// NULL; 'texto' with quotes doubled; integers; decimals with a point whatever the
// locale; DATE 'aaaa-mm-dd', TIME 'hh:mm:ss.zzz', TIMESTAMP 'aaaa-mm-dd hh:mm:ss.zzz';
// Booleans as the yes/no characters '1' and '0'.
QString ValorParaSQL(const QVariant& valor);
template <int E>
QString ValorParaSQL(kiv::Fixo<E> valor) {
    return valor.toString(E);
}

// True for a plain or qualified column name ("CODIGOIMOVEL", "T1.CODIGOIMOVEL").
bool EhIdentificadorSQL(const QString& nome);

}  // namespace Nutil

namespace Nutilinclusao {

// The kind of values a filter takes.
enum TTipoInclusao {
    tiNumeric = 1,  // codes: "1;3;5-9"
    tiDate = 3      // dates: "01/03/2025;10/03/2025-20/03/2025", or whole months "03/2025"
};

class EFiltroIntervalo : public kiv::Erro {
public:
    using kiv::Erro::Erro;
};

// Turns what a user typed (`texto`) into a multi-select parameter into a condition on `campo`:
// " AND (CAMPO IN (1,3) OR CAMPO BETWEEN 5 AND 9)". Empty text gives an empty condition.
// With `comAnd` false the leading " AND " is left out (for a negation or a first condition).
// Lists longer than 1000 values are split into IN groups joined by OR.
// Anything that is not the notation is refused with EFiltroIntervalo.
QString FilterInterval(const QString& texto, const QString& campo, TTipoInclusao tipo = tiNumeric, bool comAnd = true);

}  // namespace Nutilinclusao

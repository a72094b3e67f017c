#pragma once
// Small text and date helpers the modules use everywhere.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Nutil {

// Appends an item to a separated text; no separator before the first item
// (Add("a = 1", "b = 2", " and ") -> "a = 1 and b = 2").
QString Add(const QString& lista, const QString& item, const QString& separador);
// Whether a value is one of the ";"-separated values of a check-list text.
bool CheckInInclusion(const QString& lista, const QString& valor);

enum TnLimpeza { nlAcentos = 1, nlSimbolos = 2, nlEspacos = 4 };
// Removes accents (to the plain letter; "º" becomes "o"), symbols (anything but letters, digits and spaces)
// and/or spaces, as the options say.
QString LimparString(const QString& texto, int opcoes = nlAcentos | nlSimbolos);
// Keeps digits only.
QString LimparStrToInteger(const QString& texto);
// Upper-cases the first letter ("março/2024" -> "Março/2024").
QString CapitalizeCaption(const QString& texto);

// Dates in the Brazilian short format "dd/mm/aaaa"; a text that is not a date is the null date.
QDate LerData(const QString& texto);
QString FormatarData(const QDate& d);
// "mm/aaaa" and "mmmm/aaaa" with the Portuguese month names ("março/2024").
QString FormatarMesAno(const QDate& d, bool nomeDoMes = false);
QString NomeMes(int mes);

}  // namespace Nutil

namespace Tzqsfuncoes_u {
// The months of a range counting both ends (January to December: 12; one month: 1; 0 when
// the last is before the first).
int MonthsBetween(const QDate& primeiro, const QDate& ultimo);
}  // namespace Tzqsfuncoes_u

// The connection's clock when there is one, else the machine's.
QDateTime Now();
inline QDateTime nDateTimeToSQLTimeStamp(const QDateTime& d) { return d; }

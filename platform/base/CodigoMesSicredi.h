#pragma once
// The month code Sicredi uses in its file names and control fields: one character,
// "1" to "9" for January to September, "O" October, "N" November, "D" December.
#include <QChar>
#include <QDate>

// The code of the month (1 to 12); any other number is refused with kiv::Erro.
QChar PegarCodigoMesSicredi(int mes);
// The code of the date's month; an invalid date is refused with kiv::Erro.
QChar PegarCodigoMesSicredi(const QDate& data);

#pragma once
// Check digits and the FEBRABAN bar code / typeable line of collection slips.
#include <QDate>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace kiv::banco {

// Module 10: weights 2,1,2,1... from the rightmost digit, the digits of each
// product summed; result (10 - sum % 10) % 10.
int Modulo10(QStringView digitos);

// Weighted sum for module 11: weights 2..pesoMaximo from the rightmost digit,
// starting again at 2 after pesoMaximo.
int SomaModulo11(QStringView digitos, int pesoMaximo = 9);

// Check digit of the FEBRABAN bar code: 11 - (sum % 11), where 0, 10 and 11
// become 1.
int DigitoCodigoBarras(QStringView digitos43);

// Due-date factor: days since 07/10/1997, 1000 on 03/07/2000 up to 9999 on
// 21/02/2025; from 22/02/2025 the count starts again at 1000 and runs to 9999
// every 9000 days. Dates before 03/07/2000 raise EBoleto.
int FatorVencimento(const QDate& vencimento);

// The 44-digit bar code: bank (3), currency 9, general check digit, factor (4),
// value in cents (10), free field (25). Raises EBoleto on bad input
// (value above ten digits, negative value, free field not 25 digits).
QString MontarCodigoBarras(QStringView banco, const QDate& vencimento, std::int64_t valorCentavos, QStringView campoLivre);

// The 47-digit typeable line of a bar code, formatted as the slip prints it:
// "AAABC.CCCCX DDDDD.DDDDDY EEEEE.EEEEEZ K UUUUVVVVVVVVVV".
QString LinhaDigitavel(QStringView codigoBarras);

// Takes a typeable line (with or without punctuation) back to its bar code;
// raises EBoleto when a check digit does not match.
QString CodigoBarrasDaLinha(QStringView linha);

}  // namespace kiv::banco

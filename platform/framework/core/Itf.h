#pragma once
// The Interleaved 2 of 5 (ITF) bar code symbol (the one of bank slips), as widths in narrow units: the
// start pattern (narrow bar, narrow space, narrow bar, narrow space), then each pair of digits
// with the first digit in the five bars and the second in the five spaces between them, then
// the stop pattern (wide bar, narrow space, narrow bar). A wide element is three narrow units.
// The 44 digits of a slip give 405 units. Bars and spaces alternate, a bar first.
#include <QString>
#include <vector>

namespace kiv {

// Widths in narrow units, bar first; raises kiv::Erro for an odd count or a non-digit.
std::vector<int> LargurasItf(const QString& digitos);
// The widths written as digits ("1111" + pairs + "311").
QString LargurasItfTexto(const QString& digitos);

}  // namespace kiv

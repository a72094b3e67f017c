#pragma once
// The FEBRABAN CNAB 240 collection layout (remittance segments P, Q, R and
// return segments T, U), with the blocks where banks differ passed in.
#include "Leiaute.h"

namespace kiv::banco {

struct TBlocos240 {
    QList<TCampo> contaHeaderArquivo;  // positions 33-72
    QList<TCampo> contaHeaderLote;     // positions 34-73
    QList<TCampo> contaP;              // positions 18-57 (account and our-number)
    QList<TCampo> contaT;              // positions 18-57
    QString versaoArquivo;
    QString versaoLote;
};

// The FEBRABAN blocks (agreement 20, agency 5 + digit, account 12 + digit,
// our-number 20).
TBlocos240 BlocosFebraban(const char* versaoArquivo, const char* versaoLote);

TLeiaute Leiaute240(const QString& nome, const TBlocos240& blocos);

}  // namespace kiv::banco

#pragma once
// The list of the IRRF tables, by month and year.
#include "TnDMClientDataSet.h"

class TnKivDCIRRF : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCIRRF)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOIRRF"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
};

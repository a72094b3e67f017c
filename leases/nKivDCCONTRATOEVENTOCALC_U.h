#pragma once
// The list of a contract's calculated events (CONTRATOEVENTOCALC), read only.
#include "TnDMClientDataSet.h"

class TnKivDCCONTRATOEVENTOCALC : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCCONTRATOEVENTOCALC)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOEVENTOCALC"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
};

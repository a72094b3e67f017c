#pragma once
// The list of a contract's guarantors (CONTRATOFIADOR), read only.
#include "TnDMClientDataSet.h"

class TnKivDCCONTRATOFIADOR : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCCONTRATOFIADOR)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOPESSOAFIN"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
};

#pragma once
// The list of the brackets of the IRRF tables.
#include "TnDMClientDataSet.h"

class TnKivDCIRRFFAIXA : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCIRRFFAIXA)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOIRRF;CODIGOIRRFFAIXA"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
};

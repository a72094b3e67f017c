#pragma once
// The list of contract guarantees (CONTRATOGARANTIA), read only.
#include "TnDMClientDataSet.h"

class TnKivDCCONTRATOGARANTIA : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCCONTRATOGARANTIA)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
};

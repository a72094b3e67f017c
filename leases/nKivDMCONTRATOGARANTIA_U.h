#pragma once
// The insurance guarantee of a contract (CONTRATOGARANTIA), one row per contract.
#include "TnDMClientDataSet.h"

class TnKivDMCONTRATOGARANTIA : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMCONTRATOGARANTIA)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
};

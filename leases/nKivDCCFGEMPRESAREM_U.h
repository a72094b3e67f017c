#pragma once
// The list of the payment-remittance settings of the company's bank accounts.
#include "TnDMClientDataSet.h"

class TnKivDCCFGEMPRESAREM : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCCFGEMPRESAREM)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTABANC;CODIGOCFGEMPRESAREM"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
};

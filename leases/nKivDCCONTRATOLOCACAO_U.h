#pragma once
// The list of lease terms (CONTRATOLOCACAO), read only.
#include "TnDMClientDataSet.h"

class TnKivDCCONTRATOLOCACAO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCCONTRATOLOCACAO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CodigoEscrit;CODIGOCONTRATO;CODIGOCONTRATOLOCACAO"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
};

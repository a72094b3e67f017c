#pragma once
// The list of a contract's further tenants (CONTRATOPESSOAINQUILINO), read only.
#include "TnDMClientDataSet.h"

class TnKivDCCONTRATOPESSOAINQUILINO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCCONTRATOPESSOAINQUILINO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOPESSOAFIN"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
};

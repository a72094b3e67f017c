#pragma once
// The list of the events left out of slip detail, per slip configuration.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDCEMPRESACFGBOLETOEVENTO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCEMPRESACFGBOLETOEVENTO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO;CODIGOEVENTO"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
};

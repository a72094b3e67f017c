#pragma once
// The events a slip configuration leaves out of the detail printed on its slips and sent
// in its remittances (EMPRESACFGBOLETOEVENTO); edited in a grid under the configuration.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMEMPRESACFGBOLETOEVENTO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMEMPRESACFGBOLETOEVENTO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO;CODIGOEVENTO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
};

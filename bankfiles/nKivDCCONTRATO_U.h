#pragma once
// The list of lease contracts (CONTRATO), paired with the contract editing module.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDCCONTRATO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCCONTRATO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DepoisConfigurar(TnFormulario& form) override;
};

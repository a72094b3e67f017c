/*
 * Declares the cheque list, whose rows are identified by company and cheque code, and overrides
 * two hooks of TnDMClientDataSet: one after form setup and one before a delete.
 */
#pragma once
// The list of the cheque register (YSTCHEQUE).
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDCCHEQUE : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCCHEQUE)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCHEQUE"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CodigoEscrit"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DepoisConfigurar(TnFormulario& form) override;

protected:
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
};

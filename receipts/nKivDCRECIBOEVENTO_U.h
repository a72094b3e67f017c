/*
 * Declares the grid module of RECIBOEVENTO, with its key and selection texts and the two steps
 * that configure it.
 */
#pragma once
// The list of receipt events.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDCRECIBOEVENTO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCRECIBOEVENTO)
public:
    // Four parts are needed because one person can have several events in the same receipt.
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO;CODIGOPESSOAFIN;SEQ"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
    void DepoisConfigurar(TnFormulario& form) override;
};

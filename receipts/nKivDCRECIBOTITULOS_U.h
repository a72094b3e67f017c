/*
 * Declares the grid module of RECIBOTITULOS, whose rows are identified by one receipt and one
 * title.
 */
#pragma once
// The list of receipt-title links: five columns, without the side.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDCRECIBOTITULOS : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCRECIBOTITULOS)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO;CODIGOTITULO"); }
    // Declarar repeats this text as a literal, so the two have to be kept equal.
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT;DTREFERENCIA_MAIORIGUAL;DTREFERENCIA_MENORIGUAL"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DepoisConfigurar(TnFormulario& form) override;
};

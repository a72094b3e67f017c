/*
 * Declares the grid module of TITULOSCHEQUE, where the key is made of all the columns that the
 * query reads.
 */
#pragma once
// The list of the owner titles paid by cheques.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDCTITULOSCHEQUE : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCTITULOSCHEQUE)
public:
    // The same title may appear under several cheques, and a cheque may hold several titles.
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCHEQUE;CODIGOTITULO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral(""); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DepoisConfigurar(TnFormulario& form) override;
};

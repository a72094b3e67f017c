#pragma once
// The titles (TITULOS): one receivable or payable of one person; written by the receipt services.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMTITULOS : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMTITULOS)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOTITULO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral(""); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
};

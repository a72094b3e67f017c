/*
 * Gives the framework the key, selection keys, object type and table declaration as static
 * members, which can be read without creating a module.
 */
#pragma once
// The owner titles paid by a cheque (TITULOSCHEQUE).
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMTITULOSCHEQUE : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMTITULOSCHEQUE)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCHEQUE;CODIGOTITULO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral(""); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
};

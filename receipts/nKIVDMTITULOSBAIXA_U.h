#pragma once
// The settlements of titles (TITULOSBAIXA); written by the settlement services.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKIVDMTITULOSBAIXA : public TnDMClientDataSet {
    KIV_CLASSE(TnKIVDMTITULOSBAIXA)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOTITULO;CODIGOTITULOBAIXA"); }
    static QString PegarVerificaSelecao() { return QStringLiteral(""); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
};

#pragma once
// The event lines of title settlements (TITULOSBAIXAEVENTOS).
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKIVDMTITULOSBAIXAEVENTOS : public TnDMClientDataSet {
    KIV_CLASSE(TnKIVDMTITULOSBAIXAEVENTOS)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOTITULO;CODIGOTITULOBAIXA;CODIGOTITULOBAIXAEVENTO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral(""); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
};

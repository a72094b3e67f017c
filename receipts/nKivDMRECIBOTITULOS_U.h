#pragma once
// The links of receipts to their titles (RECIBOTITULOS): one per receipt, side and person.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMRECIBOTITULOS : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMRECIBOTITULOS)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO;CODIGOTITULO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT;DTREFERENCIA_MAIORIGUAL;DTREFERENCIA_MENORIGUAL"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
};

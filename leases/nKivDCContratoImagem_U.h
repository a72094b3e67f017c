#pragma once
// The list of a contract's documents (CONTRATOIMAGEM) without their contents.
#include "TnDMClientDataSet.h"

class TnKivDCContratoImagem : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCContratoImagem)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;SEQ"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
};

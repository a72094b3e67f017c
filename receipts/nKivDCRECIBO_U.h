#pragma once
// The list of receipts: code, property, competence, due date, rent and payout.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDCRECIBO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCRECIBO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT;DTREFERENCIA_MAIORIGUAL;DTREFERENCIA_MENORIGUAL"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);
    void DepoisConfigurar(TnFormulario& form) override;
};

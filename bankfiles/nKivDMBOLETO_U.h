#pragma once
// The register of the bank slips issued (BOLETO), whatever they charge: a rent receipt, or a
// receivable of the sales or financial modules. Slip issuing writes the rows; the register
// shows and edits them.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMBOLETO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMBOLETO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOBOLETO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
};

// The slip table's fields as both slip modules declare them.
void DeclararCamposBoleto(TnDeclaracaoTabela& d);

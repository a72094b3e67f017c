#pragma once
// The list of the bank slips issued, with the competence of the rent receipt each one
// charges (empty for slips of the sales and financial modules).
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDCBOLETO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCBOLETO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOBOLETO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);

    // The columns the list shows; the others are hidden after the form is built.
    static const QStringList kOcultos;
    void DepoisConfigurar(TnFormulario& form) override;
};

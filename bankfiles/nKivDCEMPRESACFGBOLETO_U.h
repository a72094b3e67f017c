#pragma once
// The list of a company's slip configurations: the account, wallet, beneficiary code and
// collection type of each. Also the modal chooser other screens open by class name (a
// confirmed row leaves the module on it).
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDCEMPRESACFGBOLETO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCEMPRESACFGBOLETO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DepoisConfigurar(TnFormulario& form) override;
};

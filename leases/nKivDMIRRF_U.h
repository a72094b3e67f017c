#pragma once
// The IRRF tables (IRRF): month and year of the table and the threshold below which a
// tax is not withheld; the brackets are edited in a grid inside the form. The tables
// serve every company.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMIRRF : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMIRRF)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOIRRF"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
    void DepoisConfigurar(TnFormulario& form) override;
};

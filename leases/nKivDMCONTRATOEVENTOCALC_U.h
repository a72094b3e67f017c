#pragma once
// The calculated events of a contract (CONTRATOEVENTOCALC): an event whose value comes
// from a formula, stored without blanks and checked by the formula engine.
#include "TnDMClientDataSet.h"

class TnKivDMCONTRATOEVENTOCALC : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMCONTRATOEVENTOCALC)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOEVENTOCALC"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
    static const QString kFormulaInvalida;

    void ValidarDado() override;
};

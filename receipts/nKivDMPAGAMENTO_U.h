#pragma once
// The owner-side payments of a receipt (view PAGAMENTO): a read-only tab of the receipt form.
#include "nKivBaixasReciboComum.h"

class TnKivDMPAGAMENTO : public TnKivDMBaixasRecibo {
    KIV_CLASSE(TnKivDMPAGAMENTO)
public:
    static void Declarar(TnDeclaracaoTabela& d) {
        DeclararVisao(d, QStringLiteral("PAGAMENTO"), QStringLiteral("Pagamento"), QStringLiteral("nKivDMPAGAMENTO"));
    }
};

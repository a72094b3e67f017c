#pragma once
// The tenant-side receivings of a receipt (view RECEBIMENTO): a read-only tab of the receipt form.
#include "nKivBaixasReciboComum.h"

class TnKivDMRECEBIMENTO : public TnKivDMBaixasRecibo {
    KIV_CLASSE(TnKivDMRECEBIMENTO)
public:
    static void Declarar(TnDeclaracaoTabela& d) {
        DeclararVisao(d, QStringLiteral("RECEBIMENTO"), QStringLiteral("Recebimento"), QStringLiteral("nKivDMRECEBIMENTO"));
    }
};

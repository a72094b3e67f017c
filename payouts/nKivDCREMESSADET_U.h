#pragma once
// The list of the payments of remittances (REMESSADET).
#include "nKivRemessaComum.h"

class TnKivDCREMESSADET : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCREMESSADET)
public:
    static QString ChavePrimaria() { return kiv::remessa::Chave(kiv::remessa::Tabela::Item); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d) { kiv::remessa::Declarar(d, kiv::remessa::Tabela::Item, true); }
};

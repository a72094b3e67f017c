#pragma once
// The list of payment remittances (REMESSA), without the configuration column.
#include "nKivRemessaComum.h"

class TnKivDCREMESSA : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCREMESSA)
public:
    static QString ChavePrimaria() { return kiv::remessa::Chave(kiv::remessa::Tabela::Remessa); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d) { kiv::remessa::Declarar(d, kiv::remessa::Tabela::Remessa, true); }
};

#pragma once
// The payment remittance header (REMESSA), every column; never deleted here.
#include "nKivRemessaComum.h"

class TnKivDMREMESSA : public kiv::remessa::TnRemessaEdicao<TnDMClientDataSet> {
    KIV_CLASSE(TnKivDMREMESSA)
public:
    static QString ChavePrimaria() { return kiv::remessa::Chave(kiv::remessa::Tabela::Remessa); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d) { kiv::remessa::Declarar(d, kiv::remessa::Tabela::Remessa, false); }
};

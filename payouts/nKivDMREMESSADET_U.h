#pragma once
// A payment of a remittance (REMESSADET), every column; never deleted here.
#include "nKivRemessaComum.h"

class TnKivDMREMESSADET : public kiv::remessa::TnRemessaEdicao<TnDMClientDataSet> {
    KIV_CLASSE(TnKivDMREMESSADET)
public:
    static QString ChavePrimaria() { return kiv::remessa::Chave(kiv::remessa::Tabela::Item); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d) { kiv::remessa::Declarar(d, kiv::remessa::Tabela::Item, false); }
};

#pragma once
// An owner title paid by a payment (REMDETTITULOS), every column; never deleted here.
#include "nKivRemessaComum.h"

class TnKivDMRemDetTitulos : public kiv::remessa::TnRemessaEdicao<TnDMClientDataSet> {
    KIV_CLASSE(TnKivDMRemDetTitulos)
public:
    static QString ChavePrimaria() { return kiv::remessa::Chave(kiv::remessa::Tabela::Titulo); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d) { kiv::remessa::Declarar(d, kiv::remessa::Tabela::Titulo, false); }
};

#pragma once
// The list of the owner titles paid by payments (REMDETTITULOS).
#include "nKivRemessaComum.h"

class TnKivDCRemDetTitulos : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCRemDetTitulos)
public:
    static QString ChavePrimaria() { return kiv::remessa::Chave(kiv::remessa::Tabela::Titulo); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d) { kiv::remessa::Declarar(d, kiv::remessa::Tabela::Titulo, true); }
};

#pragma once
// What the six table modules of payment remittances (REMESSA, REMESSADET, REMDETTITULOS)
// share: each table's select and field settings, and the rule that a remittance, a payment or
// a title link is never deleted from these modules. A remittance goes only through "Cancelar
// Remessa Bancária - Pagamentos", which also gives the titles back and removes the financial
// transaction; a row deleted here would leave the payout markers and the posting behind.
#include "TnDMClientDataSet.h"

namespace kiv::remessa {

enum class Tabela { Remessa, Item, Titulo };

inline const QString kSemExclusao = QStringLiteral(
    "Remessas bancárias não são excluídas por aqui: use \"Cancelar Remessa Bancária - Pagamentos\", que devolve os títulos e "
    "remove a transação financeira.");

// The declaration of a table: key order, select under "t_t" by the key, caption "Remessas
// Bancárias", the paired module, field settings. `lista`: the list module's form and its
// menu (category "0", no rights control); otherwise the editing module's ("10 Configurações",
// index 4).
void Declarar(TnDeclaracaoTabela& d, Tabela t, bool lista);
QString Chave(Tabela t);

// The editing modules' common part: no delete button, and a delete by code is refused.
template <class Base>
class TnRemessaEdicao : public Base {
public:
    void DepoisConfigurar(TnFormulario& form) override {
        Base::DepoisConfigurar(form);
        this->ConfigurarActionForm({TnDMClientDataSet::nActFExcluir}, false);
    }

protected:
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override {
        Base::nClientDataSetBeforeDelete(ds);
        throw kiv::Erro(kSemExclusao);
    }
};

}  // namespace kiv::remessa

#pragma once
// Removal of financial transactions: a transaction (YSTACERTO) goes with its lines
// (YSTACERTOLANC) and every link the modules keep to it (YSTACERTOCXTT settlements,
// YSTACERTOCH cheques, YSTACERTOREMESSA remittances), all inside the caller's transaction
// when one is open (otherwise in one of its own).
#include "Money.h"
#include "TnDMConexao.h"

#include <vector>

// One thing a transaction posts: a settlement (title and settlement code) or a cheque.
struct TItemAcerto {
    int titulo = 0;
    int baixa = 0;
    int cheque = 0;
};

// Removes the transaction of the company with its lines and links. False when there is none.
bool ExcluirAcerto(int codigoEscrit, int codigoAcerto, kiv::db::TnDMConexao& con);

// Removes from a transaction the lines that post the given items, with their links (the
// settlement's YSTACERTOCXTT row, the cheque's YSTACERTOCH row). When no line is left the whole
// transaction goes (ExcluirAcerto) and the result is true; otherwise the transaction's amount
// (VALORACERTO) drops by `reducao` and the rest of it stands. A transaction that does not exist
// is left alone (false). A negative `reducao` is refused.
bool ExcluirLancamentosAcerto(int codigoEscrit, int codigoAcerto, const std::vector<TItemAcerto>& itens, kiv::Money reducao,
                              kiv::db::TnDMConexao& con);

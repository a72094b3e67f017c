#pragma once
// Numbers that must run without gaps (the our-number of a slip configuration, the sequence
// of a remittance file): taken by updating their counter row inside the saving transaction.
//
// The update locks the row until the transaction ends. A second workstation that reaches the
// row meanwhile waits; when the first commits, the engine refuses the waiting statement (an
// update conflict of a read-committed transaction), and the statement is run once more: it
// then reads the number the first left and goes on from it. When the first rolls back, the
// waiting statement goes on at once. A row held past the connection's lock wait is refused
// ("O registro está sendo alterado por outro usuário. Tente novamente em instantes.") and the
// caller's save is refused whole. A number taken by a save that rolls back is taken back with
// it, so the numbers of committed saves run without gaps.

#include "Nutildb.h"
#include "TnDMConexao.h"

#include <chrono>
#include <memory>

namespace kiv::db {

// Runs `sql` — an UPDATE … RETURNING of the counter row, or a SELECT … WITH LOCK of it — inside
// the connection's open transaction, again after each update conflict (at most `tentativas`
// times in all), and answers its rows. Outside a transaction it is refused: a counter taken
// by a statement committed on its own would leave a gap when the save fails.
std::unique_ptr<TnSQLQuery> TomarContador(TnDMConexao& con, const QString& sql, const Parametros& params, int tentativas = 50);

// Whether a statement that failed after waiting `esperou` met a row that another transaction
// changed and committed while it waited (the engine's update conflict). The engine words a
// wait that ran out of time (the other still holds the row) the same way; such a wait lasted
// the whole lock wait and is no such conflict.
bool OutroConfirmouDuranteAEspera(const ErroBanco& erro, std::chrono::steady_clock::duration esperou);

}  // namespace kiv::db

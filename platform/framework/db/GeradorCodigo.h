#pragma once
// Codes handed out by generators, so that workstations saving at the same moment never
// take the same number.
//
// The table GERADORCODIGO names the generator of each code (table and column). A code
// listed there is unique over its whole table and may leave gaps: a value once handed out
// is never taken back, not even by the rollback of the transaction that took it. Codes not
// listed (numbers counted per parent row, such as the amendments of a contract) are
// numbered by their callers as the highest stored value plus one.

#include "TnDMConexao.h"

#include <QString>
#include <optional>

namespace kiv::db {

// The generator listed for `campo` of `tabela` (names without regard to case); empty when
// the code has none.
QString GeradorDoCodigo(TnDMConexao& con, const QString& tabela, const QString& campo);

// The next code of `campo` in `tabela` from its listed generator, `incremento` (at least 1)
// above the last one it gave; nothing when the code has no generator. Two plain statements
// (the generator's name, then its value); inside kiv::db::EscopoComandos each is prepared once
// and the name is read once. A listed name that is not a plain identifier is refused.
std::optional<qlonglong> ProximoCodigoGerado(TnDMConexao& con, const QString& tabela, const QString& campo, qlonglong incremento = 1);

}  // namespace kiv::db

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

namespace kiv::db {

// The generator listed for `campo` of `tabela` (names without regard to case); empty when
// the code has none.
QString GeradorDoCodigo(TnDMConexao& con, const QString& tabela, const QString& campo);

// The generator's next value, `incremento` (at least 1) above the last one it gave.
qlonglong ProximoValorGerador(TnDMConexao& con, const QString& gerador, qlonglong incremento = 1);

}  // namespace kiv::db

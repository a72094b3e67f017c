#pragma once
// The index statistics of a database. Firebird takes an index's selectivity when the index
// is made (on an empty table: 0, "every row the same") and keeps it until told again; with
// statistics taken on empty tables the optimizer scans whole tables where an index would
// read a few pages. Statistics are recomputed wherever a database grows: after it is created
// with data, after an upgrade, after large runs.
#include "TnDMConexao.h"

namespace kiv::db {

// Recomputes the selectivity of every user index (SET STATISTICS INDEX), in one transaction;
// answers how many indexes were recomputed.
int RecalcularEstatisticas(TnDMConexao& con);

}  // namespace kiv::db

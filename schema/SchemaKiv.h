#pragma once
// The database schema of the system and the demo office, as numbered scripts.
#include "Migracoes.h"

namespace kiv::schema {

std::vector<kiv::db::Script> Migracoes();     // every table, view, key and routine
std::vector<kiv::db::Script> Demonstracao();  // the demo office's data
// The demo office's receivables of the sibling financial and sales modules with the slips that
// charge them (schema/demo_modulos). The program's first start and "kiv-db create --demo" add
// them after Demonstracao(); the tests' demo database leaves them out (its slip registry starts
// empty), and a test that wants them runs them on its copy.
std::vector<kiv::db::Script> DemonstracaoModulosIrmaos();

// A hash of all migration texts: changes whenever any script changes.
QString AssinaturaMigracoes();

}  // namespace kiv::schema

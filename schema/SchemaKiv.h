#pragma once
// The database schema of the system and the demo office, as numbered scripts.
#include "Migracoes.h"

namespace kiv::schema {

std::vector<kiv::db::Script> Migracoes();     // every table, view, key and routine
std::vector<kiv::db::Script> Demonstracao();  // the demo office's data

// A hash of all migration texts: changes whenever any script changes.
QString AssinaturaMigracoes();

}  // namespace kiv::schema

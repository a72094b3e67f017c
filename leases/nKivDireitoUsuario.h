#pragma once
// The extra-rights hook of module 52, installed when the library loads.
#include "Acoes.h"

void nKivDoGerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

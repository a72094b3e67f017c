#pragma once
// The framework's rounding helpers (unit Nutil): the only way amounts lose decimals.
#include "Money.h"

namespace Nutil {

// Rounds half away from zero to `casas` decimals (0..scale): 2.345 -> 2.35, -2.345 -> -2.35.
template <int E>
kiv::Fixo<E> RoundValor(kiv::Fixo<E> valor, int casas) {
    if (casas >= E) return valor;
    const int corte = E - casas;
    return kiv::Fixo<E>::fromRaw(kiv::ampliarEscala(kiv::reduzirEscala(valor.raw(), corte, kiv::Arredondamento::MeioParaLonge), corte));
}

// Drops the decimals beyond `casas` (towards zero): 2.349 -> 2.34, -2.349 -> -2.34.
template <int E>
kiv::Fixo<E> TruncateValor(kiv::Fixo<E> valor, int casas) {
    if (casas >= E) return valor;
    const int corte = E - casas;
    return kiv::Fixo<E>::fromRaw(kiv::ampliarEscala(kiv::reduzirEscala(valor.raw(), corte, kiv::Arredondamento::Truncar), corte));
}

}  // namespace Nutil

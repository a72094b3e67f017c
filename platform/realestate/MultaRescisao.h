#pragma once
// A contractual fine typed on a termination receipt already built, charged the way the
// receipt builder charges it: the tenant's event (+1) and each owner's share (+1) of
// the company's termination-fine event, no administration fee on it; the receipt's
// amounts and titles are recomputed (title codes already known are kept).
#include "CalculosLocacao.h"
#include "Recibo.h"

#include <vector>

// Replaces the receipt's termination-fine events with `valor` (0 takes them off). Refused:
// a negative fine, a receipt without tenant or without the company's termination-fine event.
void LancarMultaRescisao(TRecibo& recibo, const std::vector<Locacao::TParticipacao>& proprietarios, kiv::Money valor,
                         const QString& observacao = QStringLiteral("Lançamento Manual"));

/*
 * Registers the tenant settlement module and creates its menu action, Recebimentos, with its
 * shortcut. What happens after opening is the work of the base class TnKivDPBaixasRecibos, steered
 * by the overrides in the header.
 */
#include "nKivDPBaixasRecibosInquilino_U.h"

void TnKivDPBaixasRecibosInquilino::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPBaixasRecibosInquilino>(lista, exec, host,
                                             {.categoria = QStringLiteral("02 Movimentos\\04 -Financeiro"),
                                              .caption = QStringLiteral("Recebimentos"),
                                              .index = 1,
                                              .imagem = 190,
                                              .atalho = QStringLiteral("Shift+Ctrl+T"),
                                              .modulos = TnConjuntoModulos{52}});
}

KIV_REGISTRAR_MODULO(TnKivDPBaixasRecibosInquilino)

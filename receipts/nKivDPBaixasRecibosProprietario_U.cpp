/*
 * Registers the owner settlement module and creates its menu action, Pagamentos, with its
 * shortcut. Loading, marking, saving and printing all come from the base class
 * TnKivDPBaixasRecibos, which asks this class for its side.
 */
#include "nKivDPBaixasRecibosProprietario_U.h"

void TnKivDPBaixasRecibosProprietario::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPBaixasRecibosProprietario>(lista, exec, host,
                                                {.categoria = QStringLiteral("02 Movimentos\\04 Financeiro"),
                                                 .caption = QStringLiteral("Pagamentos"),
                                                 .index = 10,
                                                 .imagem = 191,
                                                 .atalho = QStringLiteral("Shift+Ctrl+B"),
                                                 .modulos = TnConjuntoModulos{52}});
}

KIV_REGISTRAR_MODULO(TnKivDPBaixasRecibosProprietario)

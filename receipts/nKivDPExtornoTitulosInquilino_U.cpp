/*
 * Registers the tenant side of the reversal screen and describes its action; its module set holds
 * 52, the number the base class also gives to the integration when it reverses postings.
 */
#include "nKivDPExtornoTitulosInquilino_U.h"

void TnKivDPExtornoTitulosInquilino::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPExtornoTitulosInquilino>(lista, exec, host,
                                              {.categoria = QStringLiteral("02 Movimentos\\15 Financeiro"),
                                               .caption = QStringLiteral("Cancelar Recebimentos"),
                                               .index = 2,
                                               .modulos = TnConjuntoModulos{52}});
}

KIV_REGISTRAR_MODULO(TnKivDPExtornoTitulosInquilino)

/*
 * Registers the owner side of the reversal screen and describes its action, placed in the same
 * category as the tenant one but with index 11 instead of 2; the behaviour is inherited.
 */
#include "nKivDPExtornoTitulosProprietario_U.h"

void TnKivDPExtornoTitulosProprietario::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPExtornoTitulosProprietario>(lista, exec, host,
                                                 {.categoria = QStringLiteral("02 Movimentos\\15 Financeiro"),
                                                  .caption = QStringLiteral("Cancelar Pagamentos"),
                                                  .index = 11,
                                                  .modulos = TnConjuntoModulos{52}});
}

KIV_REGISTRAR_MODULO(TnKivDPExtornoTitulosProprietario)

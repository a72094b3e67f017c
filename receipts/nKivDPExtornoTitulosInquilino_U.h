/*
 * Fixes the shared reversal screen to the tenant: the base takes its filter and title from
 * LadoDaTela, and the person look-up and labels from the two strings.
 */
#pragma once
// "Cancelar Recebimentos": the settlement reversal of the Inquilino side.
#include "nKivDPExtornoTitulos_U.h"

class TnKivDPExtornoTitulosInquilino : public TnKivDPExtornoTitulos {
    KIV_CLASSE(TnKivDPExtornoTitulosInquilino)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    std::optional<TTipoPessoa> LadoDaTela() const override { return TTipoPessoa::Inquilino; }

protected:
    QString ConsultaPessoa() const override { return QStringLiteral("nDuzDCPESSOAINQUILINO"); }
    QString RotuloPessoa() const override { return QStringLiteral("Inquilino"); }
};

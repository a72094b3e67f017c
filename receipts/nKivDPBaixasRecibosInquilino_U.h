/*
 * Turns the shared settlement screen into the tenant one purely through overrides. LadoDaTela
 * fixes the side, from which the base class decides which titles to list, whether to show the cash
 * account and whether to create financial postings; the others supply the person lookup and the
 * captions.
 */
#pragma once
// Recebimentos: the settlement screen of what tenants paid (tenant titles).
#include "nKivDPBaixasRecibos_U.h"

class TnKivDPBaixasRecibosInquilino : public TnKivDPBaixasRecibos {
    KIV_CLASSE(TnKivDPBaixasRecibosInquilino)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    std::optional<TTipoPessoa> LadoDaTela() const override { return TTipoPessoa::Inquilino; }

protected:
    QString ConsultaPessoa() const override { return QStringLiteral("nDuzDCPESSOAINQUILINO"); }
    QString RotuloPessoa() const override { return QStringLiteral("Inquilino"); }
    QString RotuloPago() const override { return QStringLiteral("Total Recebido"); }
    QString RotuloDataPagamento() const override { return QStringLiteral("Data Recebimento"); }
    QString CaptionForm() const override { return QStringLiteral("Recebimentos de Aluguéis"); }
};

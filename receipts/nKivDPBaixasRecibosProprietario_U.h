/*
 * Turns the shared settlement screen into the owner one purely through overrides. With
 * Proprietario as its side the base class lists owner titles, hides the cash account and creates
 * no financial postings on saving; the other overrides supply the person lookup and the captions.
 */
#pragma once
// Pagamentos: the settlement screen of what is paid on to owners (owner titles).
#include "nKivDPBaixasRecibos_U.h"

class TnKivDPBaixasRecibosProprietario : public TnKivDPBaixasRecibos {
    KIV_CLASSE(TnKivDPBaixasRecibosProprietario)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    std::optional<TTipoPessoa> LadoDaTela() const override { return TTipoPessoa::Proprietario; }

protected:
    QString ConsultaPessoa() const override { return QStringLiteral("nDuzDCPESSOAPROPRIETARIO"); }
    QString RotuloPessoa() const override { return QStringLiteral("Proprietário"); }
    QString RotuloPago() const override { return QStringLiteral("Total Pago"); }
    QString RotuloDataPagamento() const override { return QStringLiteral("Data Pagamento"); }
    QString CaptionForm() const override { return QStringLiteral("Pagamentos de Aluguéis"); }
};

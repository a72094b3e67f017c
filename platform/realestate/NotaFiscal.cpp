/*
 * Turns the receipts of a run into numbered invoices held in memory, with lines, optional ISS and
 * totals. MontarNotas groups the receipts first and numbers the groups afterwards, calling
 * CalcularIss once on each gross.
 */
#include "NotaFiscal.h"

#include <map>

QString NomesValoresTipoImposto() { return QStringLiteral("0=IRRF;1=PIS;2=COFINS;3=CSLL;4=ISS;5=INSS;6=ISS Retido"); }

namespace kiv::notas {

// For example 1500.00 at 2.50% is 150000 * 250 / 10000 = 3750 cents, or 37.50.
kiv::Money CalcularIss(kiv::Money bruto, kiv::Money aliquota) {
    // cents * (rate in hundredths of a percent) / 10000, one rounding only
    const int64_t centavos = kiv::mulDiv128(bruto.toCents(), aliquota.toCents(), 10000);
    return kiv::Money::fromCents(centavos);
}

std::vector<NotaFiscal> MontarNotas(const std::vector<ReciboParaNota>& recibos, TnTipoEmissaNota modo, int pessoaEmpresa, int servico,
                                    int primeiro, std::optional<kiv::Money> aliquotaIss) {
    // The map sorts by client code, so invoice numbers follow ascending codes. It holds pointers
    // into recibos, not copies.
    std::map<int, std::vector<const ReciboParaNota*>> porCliente;
    for (const auto& r : recibos) {
        if (r.taxa.isZero() || r.taxa.isNegative()) continue;
        if (modo == miNotaUnica)
            porCliente[pessoaEmpresa].push_back(&r);
        else if (r.cliente > 0)
            porCliente[r.cliente].push_back(&r);
    }
    std::vector<NotaFiscal> notas;
    int numero = primeiro;
    for (const auto& [cliente, lista] : porCliente) {
        NotaFiscal n;
        n.numero = numero++;
        n.cliente = cliente;
        int item = 0;
        for (const auto* r : lista) {
            n.itens.push_back({++item, servico, QStringLiteral("Recibo %1").arg(r->recibo).left(20), r->taxa, r->recibo});
            n.bruto += r->taxa;
        }
        // A rate that is present but zero still adds a tax line, with value zero.
        if (aliquotaIss) {
            const ImpostoNota iss{ipIss, n.bruto, *aliquotaIss, CalcularIss(n.bruto, *aliquotaIss)};
            n.impostos.push_back(iss);
            n.imposto += iss.valor;
        }
        n.liquido = n.bruto - n.imposto;
        notas.push_back(std::move(n));
    }
    return notas;
}

}  // namespace kiv::notas

/*
 * Computes rent readjustments: Proposta suggests a rent from an index rate, and
 * CalcularNovoAditivo checks the current amendment and derives the dates and amounts of the next
 * one. A rent typed without a rate gets its percentage from PercentualEntre.
 */
#include "Reajuste.h"

#include "Arredondamento.h"
#include "CalculosLocacao.h"
#include "Erro.h"

const TnReajuste* BuscarReajuste(const std::vector<TnReajuste>& lista, int contrato) {
    for (const auto& r : lista)
        if (r.CodigoContratoReajuste == contrato) return &r;
    return nullptr;
}

namespace Reajuste {

int ProximoReajust(int periodo) {
    static const int meses[] = {1, 2, 3, 4, 6, 12};
    return periodo >= 0 && periodo <= 5 ? meses[periodo] : 0;
}

// Cuts the cents instead of rounding them: 1234.56 at 4.5% gives 1290.1152, so the proposal is
// 1290.11.
Money Proposta(Money aluguel, Decimal6 taxa) { return Nutil::TruncateValor(aluguel + Locacao::Percentual(aluguel, taxa), 2); }

// From 1000 to 1050 the ratio is 105, so the rate is 5. The current rent is the divisor and must
// be positive.
Decimal6 PercentualEntre(Money atual, Money novo) {
    if (atual.isZero() || atual.isNegative()) throw kiv::Erro(QStringLiteral("O valor atual do aluguel deve ser maior que zero."));
    // novo × 100 / atual at six places, in one step.
    const Decimal6 razao = Decimal6::fromRaw(Money::mulDiv(novo.raw(), 100 * Decimal6::fator(), atual.raw()));
    return razao - Decimal6::fromInt(100);
}

TNovoAditivo CalcularNovoAditivo(const TAditivoAtual& a, Money novo, Decimal6 indice) {
    const QString contrato = QString::number(a.codigoContrato);
    if (!a.proxReajust.isValid()) throw kiv::Erro(QStringLiteral("O contrato %1 não possui data do próximo reajuste.").arg(contrato));
    const int meses = ProximoReajust(a.periodo);
    if (meses == 0) throw kiv::Erro(QStringLiteral("O contrato %1 não possui período de reajuste.").arg(contrato));
    if (a.aluguel.isZero() || a.aluguel.isNegative())
        throw kiv::Erro(QStringLiteral("O contrato %1 está com aluguel zero: não pode ser reajustado.").arg(contrato));
    // An unchanged rent is accepted; only a lower one is refused.
    if (novo < a.aluguel)
        throw kiv::Erro(QStringLiteral("O valor do reajuste não pode ser menor que o valor atual! (contrato %1)").arg(contrato));

    TNovoAditivo n;
    const QDate d = a.proxReajust;
    // The contract end moves by one period only when the readjustment falls in a later year: an
    // end of 31/12/2024 with a readjustment on 01/01/2025 and 12 months becomes 31/12/2025.
    n.contratoFim = (a.contratoFim.isValid() && d.year() > a.contratoFim.year()) ? a.contratoFim.addMonths(meses) : a.contratoFim;
    n.vigIni = d;
    // The term ends the day before the next readjustment, so terms neither overlap nor leave a
    // gap: 01/03/2025 with 12 months runs to 28/02/2026.
    n.vigFim = d.addMonths(meses).addDays(-1);
    n.proxReajust = d.addMonths(meses);
    n.dtReajust = d;
    n.aluguel = novo;
    const Decimal6 taxa = indice.isZero() ? PercentualEntre(a.aluguel, novo) : indice;
    n.reajust = Nutil::RoundValor(taxa, 2);
    n.valorReajust = novo - a.aluguel;
    n.taxaAdmin = Locacao::TaxaAdminDoPercentual(Locacao::BaseTaxaAdmin(novo, a.bonificacao, a.incidTaxaAdmin), a.perTaxaAdmin);
    // The fine keeps its proportion to the rent: 3000 becomes 3150 when the rent goes from 1000 to
    // 1050. The check above keeps the divisor from being zero.
    n.multaContratual = Nutil::RoundValor(Money::fromRaw(Money::mulDiv(a.multaContratual.raw(), novo.raw(), a.aluguel.raw())), 2);
    return n;
}

}  // namespace Reajuste

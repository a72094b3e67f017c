/*
 * Splits one title settlement into the event rows that make it up. The checks on the nominal come
 * first, because the proportional split divides by the title total. The parts stay signed until
 * their sum is corrected, and only then become an amount without sign plus an operation of 1 or
 * -1.
 */
#include "EventosBaixa.h"

#include "Erro.h"

using kiv::Money;

std::vector<TEventoBaixa> EventosDaBaixa(const TRecibo& r, int pessoa, TTipoPessoa lado, const TEventosEmpresa& ev) {
    const TBaixa& b = r.Baixa();
    const Money total = r.TotalTitulo(pessoa, lado);
    const Money nominal = b.valorNominal;
    if (nominal.isNegative()) throw kiv::Erro(QStringLiteral("O valor nominal não pode ser negativo."));
    if (!nominal.isZero() && total.isZero()) throw kiv::Erro(QStringLiteral("O título da pessoa %1 não tem valor a baixar.").arg(pessoa));
    if (nominal > total.abs())
        throw kiv::Erro(QStringLiteral("O valor nominal (%1) não pode ser maior que o valor do título (%2).")
                            .arg(nominal.toStringBR(2), total.abs().toStringBR(2)));

    // Signed parts of the events, in proportion to the nominal, in the title's direction.
    std::vector<std::pair<int, Money>> partes;
    for (const auto& e : r.Eventos()) {
        if (e.CodigoPessoa() != pessoa || e.Lado() != lado) continue;
        if (lado == TTipoPessoa::Inquilino && r.eventoBonificacao > 0 && e.CodigoEvento() == r.eventoBonificacao) continue;
        // When the nominal equals the total, each event keeps its own amount and nothing is
        // divided, which also covers a zero nominal on a zero total.
        const Money parte =
            nominal == total.abs() ? e.ValorComSinal() : Locacao::Centavos(e.ValorComSinal().proporcional(nominal, total.abs()));
        partes.emplace_back(e.CodigoEvento(), parte);
    }
    if (!partes.empty()) {
        size_t maior = 0;
        Money soma;
        for (size_t i = 0; i < partes.size(); ++i) {
            soma += partes[i].second;
            if (partes[i].second.abs() > partes[maior].second.abs()) maior = i;
        }
        // The signed parts must add up to the nominal with the sign of the title's total.
        const Money alvo = total.isNegative() ? -nominal : nominal;
        // Three events of 100.00 and a nominal of 100.00 give 33.33 each, 99.99 in all, so the
        // first one becomes 33.34. For a title total of -300.00 the target is -100.00.
        partes[maior].second += alvo - soma;
    }

    std::vector<TEventoBaixa> linhas;
    for (const auto& [evento, parte] : partes)
        if (!parte.isZero()) linhas.push_back({evento, parte.abs(), parte.isNegative() ? -1 : 1});
    if (!b.valorBonificado.isZero()) linhas.push_back({ev.bonificacao, b.valorBonificado, -1});
    if (!b.valorMulta.isZero()) linhas.push_back({ev.multaAtraso, b.valorMulta, 1});
    if (!b.valorJuros.isZero()) linhas.push_back({ev.multaAtraso, b.valorJuros, 1});
    return linhas;
}

/*
 * Puts a termination fine on a finished receipt, replacing any earlier one, by charging the tenant
 * the full value and crediting each owner a share. All checks and the split come before the first
 * change, so a refusal there leaves the receipt untouched.
 */
#include "MultaRescisao.h"

#include "Erro.h"

#include <algorithm>

void LancarMultaRescisao(TRecibo& recibo, const std::vector<Locacao::TParticipacao>& proprietarios, kiv::Money valor,
                         const QString& observacao) {
    if (valor.isNegative()) throw kiv::Erro(QStringLiteral("A multa contratual não pode ser negativa."));
    const int evento = recibo.eventoMultaRescisao;
    if (evento <= 0) throw kiv::Erro(QStringLiteral("Evento de configuração de multa de rescisão de contrato não configurado."));
    const int inquilino = recibo.PegarCodigoInquilino();
    if (inquilino <= 0) throw kiv::Erro(QStringLiteral("O recibo de rescisão não possui inquilino."));
    const auto partes = Locacao::Ratear(valor, proprietarios);  // validates the shares before anything changes

    auto& ev = recibo.Eventos();
    // Clears both the tenant's and the owners' events, so a second call replaces the fine instead
    // of adding to it.
    ev.erase(std::remove_if(ev.begin(), ev.end(), [&](const TReciboEvento& e) { return e.CodigoEvento() == evento; }), ev.end());
    if (!valor.isZero()) {
        ev.emplace_back(inquilino, evento, TTipoPessoa::Inquilino, 1, valor, observacao);
        // Shares are matched to owners by position; a zero share gets no event.
        for (size_t i = 0; i < partes.size(); ++i)
            if (!partes[i].isZero())
                ev.emplace_back(proprietarios[i].codigoPessoa, evento, TTipoPessoa::Proprietario, 1, partes[i], observacao);
    }
    recibo.AtualizarValores();
    std::vector<int> donos;
    for (const auto& p : proprietarios) donos.push_back(p.codigoPessoa);
    recibo.GerarTitulos(donos);
}

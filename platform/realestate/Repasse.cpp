/*
 * Claims and frees settlements in the caller's vectors, without touching the database. Marking
 * turns each free settlement of the requested titles into a link; undoing follows the links back
 * to the settlements and then erases them. A settlement keeps only the payout's type, so the links
 * must be kept between the two calls to know its code.
 */
#include "Repasse.h"

#include "Erro.h"

#include <algorithm>

std::vector<TVinculoRepasse> MarcarRepasse(std::vector<TBaixaTitulo>& baixas, const std::vector<int>& titulos, TMarcadorRepasse tipo,
                                           int codigoRepasse) {
    if (tipo == TMarcadorRepasse::Nenhum) throw kiv::Erro(QStringLiteral("Tipo de repasse não informado."));
    if (codigoRepasse <= 0) throw kiv::Erro(QStringLiteral("Código do repasse não informado."));
    // Check every title first, so that a refusal marks nothing.
    for (int t : titulos) {
        const bool livre = std::any_of(baixas.begin(), baixas.end(), [&](const TBaixaTitulo& b) {
            return b.codigoTitulo == t && b.marcador == TMarcadorRepasse::Nenhum;
        });
        if (!livre) throw kiv::Erro(QStringLiteral("O título %1 não possui baixa pendente de repasse.").arg(t));
    }
    std::vector<TVinculoRepasse> vinculos;
    // A title listed twice gives its links once: the first pass sets the marker, so the second
    // finds nothing free.
    for (int t : titulos)
        for (auto& b : baixas)
            if (b.codigoTitulo == t && b.marcador == TMarcadorRepasse::Nenhum) {
                b.marcador = tipo;
                vinculos.push_back({b.codigoTitulo, b.codigoTituloBaixa, tipo, codigoRepasse});
            }
    return vinculos;
}

int DesfazerRepasse(std::vector<TBaixaTitulo>& baixas, std::vector<TVinculoRepasse>& vinculos, TMarcadorRepasse tipo, int codigoRepasse) {
    int desfeitos = 0;
    for (const auto& v : vinculos) {
        if (v.tipo != tipo || v.codigoRepasse != codigoRepasse) continue;
        for (auto& b : baixas)
            if (b.codigoTitulo == v.codigoTitulo && b.codigoTituloBaixa == v.codigoTituloBaixa && b.marcador == tipo) {
                b.marcador = TMarcadorRepasse::Nenhum;
                ++desfeitos;
            }
    }
    vinculos.erase(std::remove_if(vinculos.begin(), vinculos.end(),
                                  [&](const TVinculoRepasse& v) { return v.tipo == tipo && v.codigoRepasse == codigoRepasse; }),
                   vinculos.end());
    // Counts settlements freed, not links erased: a link whose settlement is absent or carries
    // another marker goes uncounted.
    return desfeitos;
}

/*
 * Withholds income tax on a receipt from the owners who are individuals. Calcular takes each
 * owner's base from the receipt's events, CalcularImposto runs it through the bracket that FaixaDe
 * picks, and the tax goes back into the receipt as a pair of events before amounts and titles are
 * rebuilt. The rent and fee events must therefore be on the receipt before Calcular is called. The
 * constructor validates the table, so the calculations work on ordered, non-overlapping limits.
 */
#include "Irrf.h"

#include "Erro.h"

#include <algorithm>

using kiv::Money;

void TIrrf::Validar() const {
    if (valorIgnorado.isNegative()) throw kiv::Erro(QStringLiteral("O valor ignorado da tabela de IRRF não pode ser negativo."));
    for (size_t i = 0; i < faixas.size(); ++i) {
        const auto& f = faixas[i];
        if (f.valorFinal < f.valorInicial)
            throw kiv::Erro(QStringLiteral(
                "Limite Inferior não pode ser maior que Limite Superior! (ocorre quando o limite inicial maior que o final)"));
        if (f.aliquota.isNegative() || f.desconto.isNegative())
            throw kiv::Erro(QStringLiteral("Alíquota e valor a deduzir da faixa de IRRF não podem ser negativos."));
        // Both limits are inclusive, so brackets that share a limit conflict: 0 to 1000 followed
        // by 1000 to 2000 is refused, while 1000.01 to 2000 passes.
        for (size_t j = 0; j < i; ++j)
            if (faixas[j].valorInicial <= f.valorFinal && faixas[j].valorFinal >= f.valorInicial)
                throw kiv::Erro(
                    QStringLiteral("Limites Informados Conflitam com Limites já Existentes! (ocorre quando informam-se faixas "
                                   "conflitantes, ex: 1ª de 0 a 1000, 2ª de 500 a 1500)"));
    }
}

// The result points into faixas, so it is valid only while the table is alive and its brackets
// unchanged. The brackets may be in any order, because the highest one is tracked during the
// search.
const TFaixaIrrf* TIrrf::FaixaDe(Money base) const {
    const TFaixaIrrf* maior = nullptr;
    for (const auto& f : faixas) {
        if (base >= f.valorInicial && base <= f.valorFinal) return &f;
        if (!maior || f.valorFinal > maior->valorFinal) maior = &f;
    }
    if (maior && base > maior->valorFinal) return maior;
    return nullptr;
}

TServicoCalcularIrrfRecibo::TServicoCalcularIrrfRecibo(TIrrf tabela) : tabela_(std::move(tabela)) { tabela_.Validar(); }

Money TServicoCalcularIrrfRecibo::CalcularImposto(Money base) const {
    if (base.isNegative() || base.isZero()) return Money();
    const TFaixaIrrf* f = tabela_.FaixaDe(base);
    if (!f) return Money();
    // The deduction comes off before the rounding to cents. With a base of 3000, a rate of 15 and
    // a deduction of 370, the tax is 450 - 370 = 80.
    const Money imposto = Locacao::Centavos(Locacao::Percentual(base, f->aliquota) - f->desconto);
    // The comparison is strict: a tax equal to the ignored value is still withheld.
    if (imposto.isNegative() || imposto.isZero() || imposto < tabela_.valorIgnorado) return Money();
    return imposto;
}

// Adds signed values, so a rent credit of 1000 (+1) and a fee of 100 (-1) give a base of 900. The
// owner's other events do not enter the base.
Money TServicoCalcularIrrfRecibo::BaseProprietario(const TRecibo& recibo, int codigoPessoa, const TEventosEmpresa& ev) {
    Money base;
    for (const auto& e : recibo.Eventos()) {
        if (e.Lado() != TTipoPessoa::Proprietario || e.CodigoPessoa() != codigoPessoa) continue;
        if (e.CodigoEvento() == ev.repasse || e.CodigoEvento() == ev.taxaAdmin) base += e.ValorComSinal();
    }
    return base;
}

Money TServicoCalcularIrrfRecibo::Calcular(TRecibo& recibo, const TCondicaoIrrf& condicao,
                                           const std::vector<Locacao::TParticipacao>& proprietarios, const TEventosEmpresa& ev) const {
    auto& eventos = recibo.Eventos();
    // Earlier withholding is removed even when the conditions no longer hold, so a repeated run
    // neither doubles the tax nor leaves an old one behind.
    if (tabela_.codigoEvento > 0)
        eventos.erase(std::remove_if(eventos.begin(), eventos.end(),
                                     [&](const TReciboEvento& e) { return e.CodigoEvento() == tabela_.codigoEvento; }),
                      eventos.end());
    Money total;
    const bool aplica = condicao.contratoRetem && condicao.inscricaoInquilino == TTipoInscricao::Juridica;
    const int inquilino = recibo.PegarCodigoInquilino();
    if (aplica && inquilino > 0) {
        for (const auto& p : proprietarios) {
            if (p.inscricao != TTipoInscricao::Fisica) continue;
            const Money imposto = CalcularImposto(BaseProprietario(recibo, p.codigoPessoa, ev));
            if (imposto.isZero()) continue;
            // Only raised once there is tax to withhold. No event has been removed or added at
            // that point, so the receipt is still as it came in.
            if (tabela_.codigoEvento <= 0) throw kiv::Erro(QStringLiteral("Evento de configuração de IRRF não configurado."));
            const QString obs = QStringLiteral("IRRF retido do proprietário %1").arg(p.codigoPessoa);
            eventos.emplace_back(p.codigoPessoa, tabela_.codigoEvento, TTipoPessoa::Proprietario, -1, imposto, obs);
            eventos.emplace_back(inquilino, tabela_.codigoEvento, TTipoPessoa::Inquilino, -1, imposto, obs);
            total += imposto;
        }
    }
    // Runs even when nothing was withheld, because the removal above may have changed the totals.
    recibo.AtualizarValores();
    std::vector<int> donos;
    for (const auto& p : proprietarios) donos.push_back(p.codigoPessoa);
    recibo.GerarTitulos(donos);
    return total;
}

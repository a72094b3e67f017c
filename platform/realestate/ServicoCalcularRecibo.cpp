#include "ServicoCalcularRecibo.h"

#include "Erro.h"

using kiv::Money;

bool TServicoCalcularRecibo::EhPontual(const TRecibo& r, QDate data) const {
    return r.dtVencBonif.isValid() && data <= cal_.ProximoDiaUtil(r.dtVencBonif);
}

bool TServicoCalcularRecibo::EmAtraso(const TRecibo& r, QDate data) const {
    if (!r.dtVencimento.isValid()) return false;
    QDate inicioMulta = r.dtVencimento.addDays(1);
    if (r.dtVencMulta.isValid() && r.dtVencMulta > inicioMulta) inicioMulta = r.dtVencMulta;
    return data > cal_.ProximoDiaUtil(r.dtVencimento) && data >= inicioMulta;
}

void TServicoCalcularRecibo::CalcularRecibo(TRecibo& r, QDate dataPagamento, Money nominal) const {
    if (!dataPagamento.isValid()) throw kiv::Erro(QStringLiteral("Data de pagamento não informada."));
    if (nominal.isNegative()) throw kiv::Erro(QStringLiteral("O valor nominal não pode ser negativo."));
    auto& b = r.Baixa();
    b.dataPagamento = dataPagamento;
    b.valorNominal = nominal.isZero() ? r.getSaldoDevedor() : nominal;
    CalcularBaixa(r);
}

void TServicoCalcularRecibo::CalcularBaixa(TRecibo& r) const {
    auto& b = r.Baixa();
    if (!b.dataPagamento.isValid()) throw kiv::Erro(QStringLiteral("Data de pagamento não informada."));
    const Money saldo = r.getSaldoDevedor();
    if (b.valorNominal.isNegative()) throw kiv::Erro(QStringLiteral("O valor nominal não pode ser negativo."));
    if (b.valorNominal > saldo)
        throw kiv::Erro(QStringLiteral("O valor nominal (%1) não pode ser maior que o saldo devedor (%2).")
                            .arg(b.valorNominal.toStringBR(2), saldo.toStringBR(2)));
    b.valorBonificado = Money();
    b.valorMulta = Money();
    b.valorJuros = Money();
    if (r.Lado() != TTipoPessoa::Inquilino || b.valorNominal.isZero()) return;

    const bool integral = b.valorNominal == saldo && r.valorJaBaixado.isZero();
    const bool atraso = EmAtraso(r, b.dataPagamento);
    if (integral && !atraso && EhPontual(r, b.dataPagamento)) b.valorBonificado = r.valorBonificacao;
    if (atraso) {
        b.valorMulta = Locacao::MultaAtraso(b.valorNominal, r.percMulta);
        b.valorJuros = Locacao::JurosMora(b.valorNominal, r.taxaJuros, static_cast<int>(r.dtVencimento.daysTo(b.dataPagamento)));
    }
}

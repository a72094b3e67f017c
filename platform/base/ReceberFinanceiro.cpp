#include "ReceberFinanceiro.h"

#include "LancamentoBase.h"
#include "RepositorioBaixasBase.h"

#include "Erro.h"
#include "EscopoTransacao.h"

#include <set>

using kiv::Money;
using kiv::db::EscopoTransacao;

namespace {
constexpr int kModuloFinanceiro = 51;

QString Titulo(const TnItensIntegracao& i) { return QStringLiteral("%1/%2").arg(i.CodigoReceberCab).arg(i.CodigoReceber); }
}  // namespace

Money TnItensIntegracao::Pago() const { return ValorPago.isZero() ? ValorNominal + ValorJuros + ValorMulta - ValorDesconto : ValorPago; }

Money TnItensIntegracao::NominalBaixado() const {
    return ValorPago.isZero() ? ValorNominal : ValorPago - ValorJuros - ValorMulta + ValorDesconto;
}

bool TnBaixaReceberFinanceiro::posta() {
    const QDate inicio = TBaixasBaseRepBanco(con_).DataInicio(CodigoEscrit);
    return inicio.isValid() && DataOperacao.isValid() && DataOperacao >= inicio;
}

bool TnBaixaReceberFinanceiro::ValidarIntegracao() {
    const size_t antes = ListaMensagens.size();
    lidos_.clear();
    TBaixasBaseRepBanco rep(con_);
    if (CodigoEscrit <= 0 || !rep.EmpresaExiste(CodigoEscrit)) {
        mensagem(QStringLiteral("A empresa %1 não está cadastrada.").arg(CodigoEscrit));
        return false;
    }
    if (!DataOperacao.isValid()) mensagem(QStringLiteral("Informe a data da baixa dos títulos do financeiro."));

    const bool lancar = posta();
    std::set<std::pair<int, int>> vistos;
    std::set<int> contas;
    bool temJuros = false, temMulta = false, temDesconto = false, temTarifa = false;
    for (const auto& i : Itens) {
        const QString t = Titulo(i);
        if (i.CodigoEscrit != CodigoEscrit) {
            mensagem(QStringLiteral("O título %1 do financeiro é da empresa %2, não da empresa %3.")
                         .arg(t)
                         .arg(i.CodigoEscrit)
                         .arg(CodigoEscrit));
            continue;
        }
        if (!vistos.insert({i.CodigoReceberCab, i.CodigoReceber}).second) {
            mensagem(QStringLiteral("O título %1 do financeiro foi informado mais de uma vez.").arg(t));
            continue;
        }
        if (i.ValorJuros.isNegative() || i.ValorMulta.isNegative() || i.ValorDesconto.isNegative() || i.ValorTarifa.isNegative() ||
            i.ValorPago.isNegative() || i.ValorNominal.isNegative()) {
            mensagem(QStringLiteral("O título %1 do financeiro tem valor negativo.").arg(t));
            continue;
        }
        const Money nominal = i.NominalBaixado();
        if (nominal.isNegative() || nominal.isZero()) {
            mensagem(QStringLiteral("O título %1 do financeiro não tem valor a baixar: o valor pago (%2) não cobre os juros e a multa.")
                         .arg(t, i.Pago().toStringBR()));
            continue;
        }
        const auto r = rep.ReceberFinanceiro(CodigoEscrit, i.CodigoReceberCab, i.CodigoReceber);
        if (r) lidos_[{i.CodigoReceberCab, i.CodigoReceber}] = {r->saldo, r->conta, r->documento};
        if (!r) {
            mensagem(QStringLiteral("O título %1 do financeiro não está cadastrado na empresa %2.").arg(t).arg(CodigoEscrit));
            continue;
        }
        if (r->situacao != 1 && r->situacao != 2) {
            mensagem(QStringLiteral("O título %1 do financeiro já está baixado.").arg(t));
            continue;
        }
        if (r->saldo < nominal) {
            mensagem(QStringLiteral("O título %1 do financeiro tem saldo de %2, menor que o valor a baixar (%3).")
                         .arg(t, r->saldo.toStringBR(), nominal.toStringBR()));
            continue;
        }
        // Each account is checked once (a return's receivables mostly share one).
        if (const int conta = i.CodigoConta > 0 ? i.CodigoConta : r->conta; lancar && contas.insert(conta).second)
            ConferirContaLancamento(con_, CodigoEscrit, conta, QStringLiteral("título %1 do financeiro").arg(t), ListaMensagens);
        temJuros |= !i.ValorJuros.isZero();
        temMulta |= !i.ValorMulta.isZero();
        temDesconto |= !i.ValorDesconto.isZero();
        temTarifa |= !i.ValorTarifa.isZero();
    }
    if (lancar) {
        ConferirContaLancamento(con_, CodigoEscrit, CodigoContaContraP, QStringLiteral("banco do recebimento"), ListaMensagens);
        const auto cfg = rep.ConfiguracaoRecebimento(CodigoEscrit);
        if (!cfg) {
            mensagem(QStringLiteral("A empresa %1 não possui configuração da integração financeira (contas de juros, multa, desconto e "
                                    "tarifa).")
                         .arg(CodigoEscrit));
        } else {
            if (temJuros) ConferirContaLancamento(con_, CodigoEscrit, cfg->contaJuros, QStringLiteral("juros"), ListaMensagens);
            if (temMulta) ConferirContaLancamento(con_, CodigoEscrit, cfg->contaMulta, QStringLiteral("multa"), ListaMensagens);
            if (temDesconto) ConferirContaLancamento(con_, CodigoEscrit, cfg->contaDesconto, QStringLiteral("desconto"), ListaMensagens);
            if (temTarifa) ConferirContaLancamento(con_, CodigoEscrit, cfg->contaTarifa, QStringLiteral("tarifa"), ListaMensagens);
        }
    }
    for (size_t k = antes; k < ListaMensagens.size(); ++k)
        if (ListaMensagens[k].Tipo == TTipoMensagem::Erro) return false;
    return true;
}

int TnBaixaReceberFinanceiro::GerarIntegracao() {
    baixados_ = 0;
    if (!ValidarIntegracao()) return -1;
    if (Itens.empty()) return 0;
    TBaixasBaseRepBanco rep(con_);
    const bool lancar = posta();
    const auto cfg = lancar ? rep.ConfiguracaoRecebimento(CodigoEscrit) : std::nullopt;

    EscopoTransacao tr(con_);
    const int acerto = lancar ? rep.ProximoAcerto() : 0;
    TLancamentoBase l;
    int baixados = 0;
    for (auto& i : Itens) {
        const QString t = Titulo(i);
        const Money nominal = i.NominalBaixado();
        const TLido& r = lidos_.at({i.CodigoReceberCab, i.CodigoReceber});
        // Only the row as validated, still open with that balance: another operation in between refuses the whole unit.
        if (!rep.BaixarSaldoReceber(CodigoEscrit, i.CodigoReceberCab, i.CodigoReceber, r.saldo, nominal, i.ValorJuros, i.ValorMulta,
                                    i.ValorDesconto, i.ValorTarifa))
            throw kiv::Erro(
                QStringLiteral("O título %1 do financeiro foi baixado ou alterado por outra operação; nada foi gravado.").arg(t));
        const int conta = i.CodigoConta > 0 ? i.CodigoConta : r.conta;
        TBaixasBaseRepBanco::TBaixaReceberNova b;
        b.cab = i.CodigoReceberCab;
        b.receber = i.CodigoReceber;
        b.seq = rep.ProximaBaixaReceber(CodigoEscrit, b.cab, b.receber);
        b.data = i.DataPagamento.isValid() ? i.DataPagamento : DataOperacao;
        b.nominal = nominal;
        b.juros = i.ValorJuros;
        b.multa = i.ValorMulta;
        b.desconto = i.ValorDesconto;
        b.tarifa = i.ValorTarifa;
        b.pago = i.Pago();
        b.saldoAnterior = r.saldo;
        b.saldoRestante = r.saldo - nominal;
        b.documento = i.ValorDocumento;
        b.original = i.ValorOriginal;
        b.conta = conta;
        b.acerto = acerto;
        rep.InserirBaixaReceber(CodigoEscrit, b);
        i.SeqBaixa = b.seq;
        i.SaldoRestante = b.saldoRestante;
        ++baixados;
        if (lancar)
            l.Recebimento(CodigoContaContraP, conta, *cfg, {b.pago, nominal, b.juros, b.multa, b.desconto, b.tarifa},
                          QStringLiteral("Título %1 - Documento %2").arg(t, r.documento.trimmed()));
    }
    if (lancar) l.Gravar(rep, CodigoEscrit, acerto, DataOperacao, kModuloFinanceiro);
    tr.Confirmar();
    baixados_ = baixados;
    return acerto;
}

#include "LancamentoBase.h"

#include "Erro.h"
#include "ValidacoesIntegracao.h"

using kiv::Money;

namespace {
constexpr int kFinalidadeRecebimento = 1;
}

void TLancamentoBase::Linha(int conta, char natureza, Money valor, int historico, const QString& complemento) {
    if (valor.isZero()) return;
    if (valor.isNegative()) {
        valor = -valor;
        natureza = natureza == 'D' ? 'C' : 'D';
    }
    linhas.push_back({conta, natureza, valor, historico, complemento});
}

void TLancamentoBase::Recebimento(int entrada, int titulo, const TCfgRecebimentoBase& cfg, const TRecebimento& r, const QString& c) {
    Linha(entrada, 'D', r.pago, cfg.histBoleto, c);
    Linha(cfg.contaDesconto, 'D', r.desconto, cfg.histDesconto, c);
    Linha(titulo, 'C', r.nominal, cfg.histBoleto, c);
    Linha(cfg.contaMulta, 'C', r.multa, cfg.histMulta, c);
    Linha(cfg.contaJuros, 'C', r.juros, cfg.histJuros, c);
    Linha(cfg.contaTarifa, 'D', r.tarifa, cfg.histTarifa, c);
    Linha(entrada, 'C', r.tarifa, cfg.histTarifa, c);
    total += r.pago;
}

bool TLancamentoBase::Balanceado() const {
    Money d, c;
    for (const auto& l : linhas) (l.natureza == 'D' ? d : c) += l.valor;
    return d == c;
}

void TLancamentoBase::Gravar(TBaixasBaseRepBanco& rep, int e, int acerto, QDate data, int modulo) const {
    if (!Balanceado())
        throw kiv::Erro(QStringLiteral("A transação financeira não fecha (débitos diferentes dos créditos); nada foi gravado."));
    rep.InserirAcerto(e, acerto, data, total, modulo, kFinalidadeRecebimento);
    int seq = 0;
    for (const auto& l : linhas) rep.InserirLinha(e, acerto, ++seq, l);
}

bool ConferirContaLancamento(kiv::db::TnDMConexao& con, int e, int conta, const QString& papel, std::vector<TMensagem>& mensagens) {
    if (conta <= 0) {
        mensagens.push_back({QStringLiteral("Informe a conta do plano de contas (%1).").arg(papel), TTipoMensagem::Erro});
        return false;
    }
    try {
        ValidarContaAnalitica(conta, con);
        ValidarContaPlanoEspec(e, conta, con);
    } catch (const kiv::Erro& erro) {
        mensagens.push_back({QStringLiteral("Conta de %1: %2").arg(papel, erro.mensagem()), TTipoMensagem::Erro});
        return false;
    }
    return true;
}

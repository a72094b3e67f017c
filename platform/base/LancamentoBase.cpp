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

bool TLancamentoBase::Balanceado() const {
    Money d, c;
    for (const auto& l : linhas) (l.natureza == 'D' ? d : c) += l.valor;
    return d == c;
}

int TLancamentoBase::Gravar(TBaixasBaseRepBanco& rep, int e, QDate data, int modulo) const {
    if (!Balanceado()) throw kiv::Erro(QStringLiteral("A transação financeira não fecha (débitos diferentes dos créditos); nada foi gravado."));
    const int acerto = rep.ProximoAcerto();
    rep.InserirAcerto(e, acerto, data, total, modulo, kFinalidadeRecebimento);
    int seq = 0;
    for (const auto& l : linhas) rep.InserirLinha(e, acerto, ++seq, l);
    return acerto;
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

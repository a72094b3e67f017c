#include "TitulosVendas.h"

#include "LancamentoBase.h"
#include "RepositorioBaixasBase.h"

#include "Erro.h"
#include "EscopoTransacao.h"

#include <set>
#include <tuple>

using kiv::Money;
using kiv::db::EscopoTransacao;

namespace {

constexpr int kModuloVendas = 53;
constexpr int kGrupoContaVendas = 14;

QString NomeTipo(TTipoParcelaVenda t) { return t == TTipoParcelaVenda::Comissao ? QStringLiteral("comissão") : QStringLiteral("parcela"); }

QString Titulo(TTipoParcelaVenda tipo, const TnTitulosVendas& t) {
    return QStringLiteral("%1 %2 da venda %3").arg(NomeTipo(tipo)).arg(t.CodigoReceber).arg(t.CodigoVenda);
}

}  // namespace

TTipoBaixaVenda TipoBaixaVendaPorPagamento(Money pago, Money valorParcela, Money valorDocumento) {
    if (pago.isZero()) return TTipoBaixaVenda::SemValor;
    if (valorParcela > Money() && pago < valorParcela) return TTipoBaixaVenda::Parcial;
    if (!valorParcela.isZero()) return TTipoBaixaVenda::Total;
    return pago < valorDocumento ? TTipoBaixaVenda::Parcial : TTipoBaixaVenda::Total;
}

Money TnTitulosVendas::NominalBaixado() const { return ValorPago - ValorJuros - ValorMulta + ValorDesconto; }

// ---- settlement -------------------------------------------------------------------------------

void TnBokListaTitulos::BaixarTitulos() {
    TBaixasBaseRepBanco rep(con_);
    const int tipo = int(Tipo);
    if (CodigoEscrit <= 0 || !rep.EmpresaExiste(CodigoEscrit)) throw kiv::Erro(QStringLiteral("A empresa %1 não está cadastrada.").arg(CodigoEscrit));

    // Everything that can be refused is refused before the first write.
    std::set<std::tuple<int, int>> vistos;
    for (auto& t : Titulos) {
        if (CodigoVenda > 0 && t.CodigoVenda == 0) t.CodigoVenda = CodigoVenda;
        const QString nome = Titulo(Tipo, t);
        if (t.CodigoEscrit != CodigoEscrit)
            throw kiv::Erro(QStringLiteral("A %1 é da empresa %2, não da empresa %3.").arg(nome).arg(t.CodigoEscrit).arg(CodigoEscrit));
        if (CodigoVenda > 0 && t.CodigoVenda != CodigoVenda)
            throw kiv::Erro(QStringLiteral("A %1 não pertence à venda %2 da lista.").arg(nome).arg(CodigoVenda));
        if (!vistos.insert({t.CodigoVenda, t.CodigoReceber}).second)
            throw kiv::Erro(QStringLiteral("A %1 foi informada mais de uma vez.").arg(nome));
        if (!t.DataPagamento.isValid()) throw kiv::Erro(QStringLiteral("Informe a data de pagamento da %1.").arg(nome));
        if (t.ValorPago.isNegative() || t.ValorJuros.isNegative() || t.ValorMulta.isNegative() || t.ValorDesconto.isNegative() ||
            t.ValorTarifa.isNegative())
            throw kiv::Erro(QStringLiteral("A %1 tem valor negativo.").arg(nome));
        const int kb = int(t.TipoBaixa);
        if (kb < 1 || kb > 3) throw kiv::Erro(QStringLiteral("Tipo de baixa inválido na %1: %2.").arg(nome).arg(kb));
        if (t.TipoBaixa == TTipoBaixaVenda::SemValor && !t.ValorPago.isZero())
            throw kiv::Erro(QStringLiteral("A %1 tem valor pago de %2, mas foi informada como baixa sem valor.").arg(nome, t.ValorPago.toStringBR()));
        if (t.TipoBaixa != TTipoBaixaVenda::SemValor && t.NominalBaixado().isNegative())
            throw kiv::Erro(QStringLiteral("O valor pago da %1 (%2) não cobre os juros e a multa.").arg(nome, t.ValorPago.toStringBR()));
        if (!rep.VendaExiste(CodigoEscrit, t.CodigoVenda))
            throw kiv::Erro(QStringLiteral("A venda %1 não está cadastrada na empresa %2.").arg(t.CodigoVenda).arg(CodigoEscrit));
    }

    EscopoTransacao tr(con_);
    for (auto& t : Titulos) {
        const QString nome = Titulo(Tipo, t);
        const auto lido = rep.TituloVenda(CodigoEscrit, tipo, t.CodigoVenda, t.CodigoReceber);
        if (!lido) throw kiv::Erro(QStringLiteral("A %1 não está cadastrada.").arg(nome));
        if (lido->situacao != 1) throw kiv::Erro(QStringLiteral("A %1 não está em aberto; nada foi gravado.").arg(nome));
        const Money nominal = t.TipoBaixa == TTipoBaixaVenda::SemValor ? Money() : t.NominalBaixado();
        Money saldo = lido->saldo;
        bool fecha = true;
        if (t.TipoBaixa == TTipoBaixaVenda::Parcial) {
            if (nominal > lido->saldo)
                throw kiv::Erro(QStringLiteral("O valor a baixar da %1 (%2) é maior que o seu saldo (%3); nada foi gravado.")
                                    .arg(nome, nominal.toStringBR(), lido->saldo.toStringBR()));
            saldo = lido->saldo - nominal;
            fecha = saldo.isZero();
        } else {
            saldo = Money();
        }
        if (!rep.BaixarTituloVenda(CodigoEscrit, tipo, t.CodigoVenda, t.CodigoReceber, lido->saldo, saldo, fecha))
            throw kiv::Erro(QStringLiteral("A %1 foi baixada ou alterada por outra operação; nada foi gravado.").arg(nome));
        TBaixasBaseRepBanco::TBaixaVendaNova b;
        b.tipo = tipo;
        b.venda = t.CodigoVenda;
        b.receber = t.CodigoReceber;
        b.seq = rep.ProximaBaixaVenda(CodigoEscrit, tipo, b.venda, b.receber);
        b.tipoBaixa = int(t.TipoBaixa);
        b.recibo = t.GerarRecibo ? rep.ProximoReciboVenda() : 0;
        b.pessoa = t.CodigoPessoaFin;
        b.conta = t.CodigoConta;
        b.data = t.DataPagamento;
        b.nominal = nominal;
        b.juros = t.ValorJuros;
        b.multa = t.ValorMulta;
        b.desconto = t.ValorDesconto;
        b.tarifa = t.ValorTarifa;
        b.pago = t.ValorPago;
        b.saldoAnterior = lido->saldo;
        b.saldoRestante = saldo;
        b.integrar = t.Integrar;
        rep.InserirBaixaVenda(CodigoEscrit, b);
        t.TipoParcela = Tipo;
        t.SeqBaixa = b.seq;
        t.NumeroRecibo = b.recibo;
        t.SaldoRestante = saldo;
    }
    tr.Confirmar();
}

// ---- posting ----------------------------------------------------------------------------------

// A settlement to post, as recorded, with the account its nominal part goes to.
struct TnIntegracaoBokYst::TAPostar {
    const TnTitulosVendas* titulo;
    TBaixaVendaLida baixa;
    int conta;
};

// The recorded settlements of the list to post; each problem becomes a message.
std::vector<TnIntegracaoBokYst::TAPostar> TnIntegracaoBokYst::aPostar() {
    TBaixasBaseRepBanco rep(con_);
    const QDate inicio = rep.DataInicio(CodigoEscrit);
    std::vector<TAPostar> r;
    std::set<std::tuple<int, int, int, int>> vistos;
    for (const auto& t : ListaTitulos) {
        const QString nome = Titulo(t.TipoParcela, t);
        if (t.CodigoEscrit != CodigoEscrit) {
            mensagem(QStringLiteral("A %1 é da empresa %2, não da empresa %3.").arg(nome).arg(t.CodigoEscrit).arg(CodigoEscrit));
            continue;
        }
        if (t.SeqBaixa <= 0) {
            mensagem(QStringLiteral("A %1 não foi baixada; não há o que integrar.").arg(nome));
            continue;
        }
        if (!vistos.insert({int(t.TipoParcela), t.CodigoVenda, t.CodigoReceber, t.SeqBaixa}).second) continue;
        const auto b = rep.BaixaVenda(CodigoEscrit, int(t.TipoParcela), t.CodigoVenda, t.CodigoReceber, t.SeqBaixa);
        if (!b) {
            mensagem(QStringLiteral("A baixa %1 da %2 não está cadastrada.").arg(t.SeqBaixa).arg(nome));
            continue;
        }
        if (b->acerto > 0) {
            mensagem(QStringLiteral("A baixa da %1 já foi integrada na transação %2.").arg(nome).arg(b->acerto), TTipoMensagem::Aviso);
            continue;
        }
        if (!t.Integrar || !b->integrar || !inicio.isValid() || b->data < inicio || b->pago.isZero()) continue;
        const int conta = b->conta > 0 ? b->conta : rep.ContaDaPessoa(b->pessoa, kGrupoContaVendas);
        r.push_back({&t, *b, conta});
    }
    return r;
}

bool TnIntegracaoBokYst::ValidarIntegracao() {
    const size_t antes = ListaMensagens.size();
    TBaixasBaseRepBanco rep(con_);
    if (CodigoEscrit <= 0 || !rep.EmpresaExiste(CodigoEscrit)) {
        mensagem(QStringLiteral("A empresa %1 não está cadastrada.").arg(CodigoEscrit));
        return false;
    }
    const auto itens = aPostar();
    if (!itens.empty()) {
        const int caixa = ListaContas.empty() ? 0 : ListaContas.front();
        if (caixa <= 0)
            mensagem(QStringLiteral("Não é possível prosseguir sem a informação da conta para integração do módulo de Vendas."));
        else
            ConferirContaLancamento(con_, CodigoEscrit, caixa, QStringLiteral("caixa do recebimento"), ListaMensagens);
        const auto cfg = rep.ConfiguracaoRecebimento(CodigoEscrit);
        if (!cfg)
            mensagem(QStringLiteral("A empresa %1 não possui configuração da integração financeira (contas de juros, multa, desconto e "
                                    "tarifa).")
                         .arg(CodigoEscrit));
        for (const auto& i : itens) {
            const QString nome = Titulo(i.titulo->TipoParcela, *i.titulo);
            if (i.conta <= 0)
                mensagem(QStringLiteral("A %1 não tem conta contábil: informe a conta do título ou a conta do grupo de vendas da pessoa %2.")
                             .arg(nome)
                             .arg(i.baixa.pessoa));
            else
                ConferirContaLancamento(con_, CodigoEscrit, i.conta, nome, ListaMensagens);
            if (!cfg) continue;
            if (!i.baixa.juros.isZero()) ConferirContaLancamento(con_, CodigoEscrit, cfg->contaJuros, QStringLiteral("juros"), ListaMensagens);
            if (!i.baixa.multa.isZero()) ConferirContaLancamento(con_, CodigoEscrit, cfg->contaMulta, QStringLiteral("multa"), ListaMensagens);
            if (!i.baixa.desconto.isZero())
                ConferirContaLancamento(con_, CodigoEscrit, cfg->contaDesconto, QStringLiteral("desconto"), ListaMensagens);
            if (!i.baixa.tarifa.isZero())
                ConferirContaLancamento(con_, CodigoEscrit, cfg->contaTarifa, QStringLiteral("tarifa"), ListaMensagens);
        }
    }
    for (size_t k = antes; k < ListaMensagens.size(); ++k)
        if (ListaMensagens[k].Tipo == TTipoMensagem::Erro) return false;
    return true;
}

int TnIntegracaoBokYst::GerarIntegracao() {
    if (!ValidarIntegracao()) return -1;
    std::vector<TMensagem> descartadas;  // aPostar's warnings were given by the validation
    std::swap(descartadas, ListaMensagens);
    const auto itens = aPostar();
    std::swap(descartadas, ListaMensagens);
    if (itens.empty()) return 0;
    TBaixasBaseRepBanco rep(con_);
    const auto cfg = *rep.ConfiguracaoRecebimento(CodigoEscrit);
    const int caixa = ListaContas.front();
    TLancamentoBase l;
    for (const auto& i : itens) {
        const auto& b = i.baixa;
        QString compl_ = QStringLiteral("Venda %1 - %2 %3").arg(i.titulo->CodigoVenda).arg(i.titulo->TipoParcela == TTipoParcelaVenda::Comissao
                                                                                             ? QStringLiteral("Comissão")
                                                                                             : QStringLiteral("Parcela"))
                             .arg(i.titulo->CodigoReceber);
        if (b.recibo > 0) compl_ += QStringLiteral(" - Recibo %1").arg(b.recibo);
        if (!i.titulo->Nome.trimmed().isEmpty()) compl_ += QStringLiteral(" - ") + i.titulo->Nome.trimmed();
        l.Linha(caixa, 'D', b.pago, cfg.histBoleto, compl_);
        l.Linha(cfg.contaDesconto, 'D', b.desconto, cfg.histDesconto, compl_);
        l.Linha(i.conta, 'C', b.nominal, cfg.histBoleto, compl_);
        l.Linha(cfg.contaMulta, 'C', b.multa, cfg.histMulta, compl_);
        l.Linha(cfg.contaJuros, 'C', b.juros, cfg.histJuros, compl_);
        l.Linha(cfg.contaTarifa, 'D', b.tarifa, cfg.histTarifa, compl_);
        l.Linha(caixa, 'C', b.tarifa, cfg.histTarifa, compl_);
        l.total += b.pago;
    }
    EscopoTransacao tr(con_);
    // Posted on the latest payment date of the list (a return's titles share one).
    QDate data = itens.front().baixa.data;
    for (const auto& i : itens) data = std::max(data, i.baixa.data);
    const int acerto = l.Gravar(rep, CodigoEscrit, data, kModuloVendas);
    for (const auto& i : itens)
        if (!rep.MarcarAcertoVenda(CodigoEscrit, int(i.titulo->TipoParcela), i.titulo->CodigoVenda, i.titulo->CodigoReceber,
                                   i.titulo->SeqBaixa, acerto))
            throw kiv::Erro(QStringLiteral("A baixa da %1 foi integrada por outra operação; nada foi gravado.")
                                .arg(Titulo(i.titulo->TipoParcela, *i.titulo)));
    tr.Confirmar();
    return acerto;
}

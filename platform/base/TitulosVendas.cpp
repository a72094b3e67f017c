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

// A title that passed the checks, with its receivable as read and what the settlement leaves.
struct TnBokListaTitulos::TConferido {
    TnTitulosVendas* titulo;
    TTituloVendaLido lido;
    Money nominal, saldo;
    bool fecha;
};

std::vector<TnBokListaTitulos::TConferido> TnBokListaTitulos::conferir() {
    TBaixasBaseRepBanco rep(con_);
    if (CodigoEscrit <= 0 || !rep.EmpresaExiste(CodigoEscrit))
        throw kiv::Erro(QStringLiteral("A empresa %1 não está cadastrada.").arg(CodigoEscrit));
    std::vector<TConferido> r;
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
        const bool semValor = t.TipoBaixa == TTipoBaixaVenda::SemValor;
        if (semValor && !t.ValorPago.isZero())
            throw kiv::Erro(
                QStringLiteral("A %1 tem valor pago de %2, mas foi informada como baixa sem valor.").arg(nome, t.ValorPago.toStringBR()));
        if (!semValor && t.NominalBaixado().isNegative())
            throw kiv::Erro(QStringLiteral("O valor pago da %1 (%2) não cobre os juros e a multa.").arg(nome, t.ValorPago.toStringBR()));
        if (!rep.VendaExiste(CodigoEscrit, t.CodigoVenda))
            throw kiv::Erro(QStringLiteral("A venda %1 não está cadastrada na empresa %2.").arg(t.CodigoVenda).arg(CodigoEscrit));
        const auto lido = rep.TituloVenda(CodigoEscrit, int(Tipo), t.CodigoVenda, t.CodigoReceber);
        if (!lido) throw kiv::Erro(QStringLiteral("A %1 não está cadastrada.").arg(nome));
        if (lido->situacao != 1) throw kiv::Erro(QStringLiteral("A %1 não está em aberto; nada foi gravado.").arg(nome));
        TConferido c{&t, *lido, semValor ? Money() : t.NominalBaixado(), Money(), true};
        if (t.TipoBaixa == TTipoBaixaVenda::Parcial) {
            if (c.nominal > lido->saldo)
                throw kiv::Erro(QStringLiteral("O valor a baixar da %1 (%2) é maior que o seu saldo (%3); nada foi gravado.")
                                    .arg(nome, c.nominal.toStringBR(), lido->saldo.toStringBR()));
            c.saldo = lido->saldo - c.nominal;
            c.fecha = c.saldo.isZero();
        }
        r.push_back(c);
    }
    return r;
}

void TnBokListaTitulos::ConferirTitulos() { conferir(); }

void TnBokListaTitulos::BaixarTitulos() {
    TBaixasBaseRepBanco rep(con_);
    const int tipo = int(Tipo);
    EscopoTransacao tr(con_);
    for (const auto& c : conferir()) {
        TnTitulosVendas& t = *c.titulo;
        if (!rep.BaixarTituloVenda(CodigoEscrit, tipo, t.CodigoVenda, t.CodigoReceber, c.lido.saldo, c.saldo, c.fecha))
            throw kiv::Erro(QStringLiteral("A %1 foi baixada ou alterada por outra operação; nada foi gravado.").arg(Titulo(Tipo, t)));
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
        b.nominal = c.nominal;
        b.juros = t.ValorJuros;
        b.multa = t.ValorMulta;
        b.desconto = t.ValorDesconto;
        b.tarifa = t.ValorTarifa;
        b.pago = t.ValorPago;
        b.saldoAnterior = c.lido.saldo;
        b.saldoRestante = c.saldo;
        b.integrar = t.Integrar;
        rep.InserirBaixaVenda(CodigoEscrit, b);
        t.TipoParcela = Tipo;
        t.SeqBaixa = b.seq;
        t.NumeroRecibo = b.recibo;
        t.SaldoRestante = c.saldo;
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
std::vector<TnIntegracaoBokYst::TAPostar> TnIntegracaoBokYst::aPostar(bool exigirBaixa) {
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
            if (exigirBaixa) {
                mensagem(QStringLiteral("A %1 não foi baixada; não há o que integrar.").arg(nome));
                continue;
            }
            // Not settled yet: checked as its settlement will record it.
            if (!t.Integrar || !inicio.isValid() || !t.DataPagamento.isValid() || t.DataPagamento < inicio || t.ValorPago.isZero())
                continue;
            TBaixaVendaLida b;
            b.data = t.DataPagamento;
            b.nominal = t.NominalBaixado();
            b.juros = t.ValorJuros;
            b.multa = t.ValorMulta;
            b.desconto = t.ValorDesconto;
            b.tarifa = t.ValorTarifa;
            b.pago = t.ValorPago;
            b.conta = t.CodigoConta;
            b.pessoa = t.CodigoPessoaFin;
            r.push_back({&t, b, b.conta > 0 ? b.conta : rep.ContaDaPessoa(b.pessoa, kGrupoContaVendas)});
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
    if (CodigoEscrit <= 0 || !TBaixasBaseRepBanco(con_).EmpresaExiste(CodigoEscrit)) {
        mensagem(QStringLiteral("A empresa %1 não está cadastrada.").arg(CodigoEscrit));
        return false;
    }
    return validar(false);
}

bool TnIntegracaoBokYst::validar(bool exigirBaixa) {
    const size_t antes = ListaMensagens.size();
    TBaixasBaseRepBanco rep(con_);
    const auto itens = aPostar(exigirBaixa);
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
                mensagem(
                    QStringLiteral("A %1 não tem conta contábil: informe a conta do título ou a conta do grupo de vendas da pessoa %2.")
                        .arg(nome)
                        .arg(i.baixa.pessoa));
            else
                ConferirContaLancamento(con_, CodigoEscrit, i.conta, nome, ListaMensagens);
            if (!cfg) continue;
            if (!i.baixa.juros.isZero())
                ConferirContaLancamento(con_, CodigoEscrit, cfg->contaJuros, QStringLiteral("juros"), ListaMensagens);
            if (!i.baixa.multa.isZero())
                ConferirContaLancamento(con_, CodigoEscrit, cfg->contaMulta, QStringLiteral("multa"), ListaMensagens);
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
    if (CodigoEscrit <= 0 || !TBaixasBaseRepBanco(con_).EmpresaExiste(CodigoEscrit)) {
        mensagem(QStringLiteral("A empresa %1 não está cadastrada.").arg(CodigoEscrit));
        return -1;
    }
    if (!validar(true)) return -1;
    std::vector<TMensagem> descartadas;  // aPostar's warnings were given by the validation
    std::swap(descartadas, ListaMensagens);
    const auto itens = aPostar(true);
    std::swap(descartadas, ListaMensagens);
    if (itens.empty()) return 0;
    TBaixasBaseRepBanco rep(con_);
    const auto cfg = *rep.ConfiguracaoRecebimento(CodigoEscrit);
    const int caixa = ListaContas.front();
    TLancamentoBase l;
    for (const auto& i : itens) {
        const auto& b = i.baixa;
        QString compl_ =
            QStringLiteral("Venda %1 - %2 %3")
                .arg(i.titulo->CodigoVenda)
                .arg(i.titulo->TipoParcela == TTipoParcelaVenda::Comissao ? QStringLiteral("Comissão") : QStringLiteral("Parcela"))
                .arg(i.titulo->CodigoReceber);
        if (b.recibo > 0) compl_ += QStringLiteral(" - Recibo %1").arg(b.recibo);
        if (!i.titulo->Nome.trimmed().isEmpty()) compl_ += QStringLiteral(" - ") + i.titulo->Nome.trimmed();
        l.Recebimento(caixa, i.conta, cfg, {b.pago, b.nominal, b.juros, b.multa, b.desconto, b.tarifa}, compl_);
    }
    EscopoTransacao tr(con_);
    // Posted on the latest payment date of the list (a return's titles share one).
    QDate data = itens.front().baixa.data;
    for (const auto& i : itens) data = std::max(data, i.baixa.data);
    const int acerto = rep.ProximoAcerto();
    l.Gravar(rep, CodigoEscrit, acerto, data, kModuloVendas);
    for (const auto& i : itens)
        if (!rep.MarcarAcertoVenda(CodigoEscrit, int(i.titulo->TipoParcela), i.titulo->CodigoVenda, i.titulo->CodigoReceber,
                                   i.titulo->SeqBaixa, acerto))
            throw kiv::Erro(QStringLiteral("A baixa da %1 foi integrada por outra operação; nada foi gravado.")
                                .arg(Titulo(i.titulo->TipoParcela, *i.titulo)));
    tr.Confirmar();
    return acerto;
}

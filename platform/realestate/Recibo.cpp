/*
 * Keeps a rental receipt as a list of signed events and derives its amounts and titles from them.
 * Events carry a non-negative value and a separate sign; AtualizarValores sums them into totals
 * and GerarTitulos builds one title per person and side. Neither runs by itself when events
 * change, so code that edits Eventos() must call both. The settlement methods work from the
 * nominal value, what was already settled and the current settlement to find the balance and any
 * remainder title.
 */
#include "Recibo.h"

#include "Imovel.h"

#include "Arredondamento.h"
#include "Erro.h"
#include "FormatoData.h"

#include <algorithm>
#include <set>

using kiv::Money;

namespace {}

TReferencia::TReferencia(int codigoEscrit, int codigoImovel, QDate d) : codigoEscrit_(codigoEscrit), codigoImovel_(codigoImovel) {
    if (codigoEscrit <= 0) throw kiv::Erro(QStringLiteral("Empresa não informada."));
    if (codigoImovel <= 0) throw kiv::Erro(QStringLiteral("Imóvel não informado."));
    if (!d.isValid()) throw kiv::Erro(QStringLiteral("Competência não informada."));
    // Any day of the month is accepted and stored as the first: 17/05/2024 becomes 01/05/2024, so
    // references of the same month compare equal.
    competencia_ = QDate(d.year(), d.month(), 1);
}

// The delegated constructor checks the codes and date first. A property without a company code is
// accepted; one with another company's code is refused.
TReferencia::TReferencia(int codigoEscrit, const TImovel& imovel, QDate d) : TReferencia(codigoEscrit, imovel.codigoImovel, d) {
    if (imovel.codigoEscrit > 0 && imovel.codigoEscrit != codigoEscrit)
        throw kiv::Erro(QStringLiteral("O imóvel %1 é da empresa %2, não da empresa %3.")
                            .arg(imovel.codigoImovel)
                            .arg(imovel.codigoEscrit)
                            .arg(codigoEscrit));
}

TParamentroRecisao::TParamentroRecisao(const TReferencia& referencia, QDate dataRescisao, bool lancarMulta, bool ratearMulta)
    : referencia_(referencia), dataRescisao_(dataRescisao), lancarMulta_(lancarMulta), ratearMulta_(ratearMulta) {
    if (!dataRescisao.isValid()) throw kiv::Erro(QStringLiteral("Data da rescisão não informada."));
    // Both ends are inclusive: a termination on the first or last day of the reference month is
    // valid.
    if (dataRescisao < referencia.Competencia() || dataRescisao > referencia.UltimoDia())
        throw kiv::Erro(QStringLiteral("A data da rescisão (%1) deve estar no mês da competência (%2).")
                            .arg(kiv::FormatarData(dataRescisao), kiv::FormatarCompetencia(referencia.Competencia())));
}

// The sign lives in the operation, so +1 or -1 are the only values allowed; the amount goes
// through setValor for the same checks as a later change.
TReciboEvento::TReciboEvento(int codigoPessoa, int codigoEvento, TTipoPessoa lado, int operacao, Money valor, QString observacao)
    : codigoPessoa_(codigoPessoa), codigoEvento_(codigoEvento), lado_(lado), operacao_(operacao), observacao_(std::move(observacao)) {
    if (codigoPessoa <= 0) throw kiv::Erro(QStringLiteral("Evento do recibo sem pessoa."));
    if (codigoEvento <= 0) throw kiv::Erro(QStringLiteral("Evento do recibo sem código de evento."));
    if (operacao != 1 && operacao != -1) throw kiv::Erro(QStringLiteral("A operação do evento deve ser +1 ou -1."));
    setValor(valor);
}

void TReciboEvento::setValor(Money v) {
    if (v.isNegative()) throw kiv::Erro(QStringLiteral("O valor do evento não pode ser negativo; use a operação para o sinal."));
    // Rounding here keeps every event in whole cents, so the totals and titles summed from events
    // need no correction.
    valor_ = Nutil::RoundValor(v, 2);
}

// Checks that the person owns the property before building the title. The company and property
// codes then come from the property, replacing those the general version took from the receipt's
// reference.
TTitulo TTitulo::GerarTitulo(const TImovel& imovel, const TRecibo& recibo, int codigoProprietario) {
    if (!imovel.Proprietario(codigoProprietario))
        throw kiv::Erro(QStringLiteral("A pessoa %1 não é proprietária do imóvel %2.").arg(codigoProprietario).arg(imovel.codigoImovel));
    TTitulo t = GerarTitulo(recibo, codigoProprietario, TTipoPessoa::Proprietario);
    t.codigoEscrit = imovel.codigoEscrit;
    t.codigoImovel = imovel.codigoImovel;
    return t;
}

TTitulo TTitulo::GerarTitulo(const TRecibo& recibo, int codigoPessoa, TTipoPessoa lado) {
    TTitulo t;
    t.codigoPessoa = codigoPessoa;
    t.lado = lado;
    // The signed total of the person's events is split into a title value and an operation.
    const auto vo = Locacao::TituloDoTotal(lado, recibo.TotalTitulo(codigoPessoa, lado));
    t.valor = vo.valor;
    t.operacao = vo.operacao;
    // Tenants' titles fall due on the receipt's due date, owners' titles on the payout date.
    t.dtVencto = lado == TTipoPessoa::Inquilino ? recibo.dtVencimento : recibo.dtRepasse;
    if (recibo.Referencia()) {
        t.dataReferencia = recibo.Referencia()->Competencia();
        t.codigoEscrit = recibo.Referencia()->CodigoEscrit();
        t.codigoImovel = recibo.Referencia()->CodigoImovel();
    }
    t.codigoRecibo = recibo.codigoRecibo;
    return t;
}

Money TBaixa::getTotalPago() const {
    // Each part is checked alone, since a negative one could otherwise be hidden by the others in
    // the sum.
    for (const Money* v : {&valorNominal, &valorBonificado, &valorDesconto, &valorJuros, &valorMulta, &valorTarifas})
        if (v->isNegative()) throw kiv::Erro(QStringLiteral("Os valores da baixa não podem ser negativos."));
    // For example 1000 nominal, 50 bonus, 20 discount, 10 interest, 5 fine and 3 fees give 948.
    const Money total = valorNominal - valorBonificado - valorDesconto + valorJuros + valorMulta + valorTarifas;
    if (total.isNegative())
        throw kiv::Erro(QStringLiteral("Bonificação e desconto (%1) não podem superar o valor pago (%2).")
                            .arg((valorBonificado + valorDesconto).toStringBR(2),
                                 (valorNominal + valorJuros + valorMulta + valorTarifas).toStringBR(2)));
    return total;
}

TRecibo::TRecibo(TTipoPessoa lado) : lado_(lado) {}
TRecibo::TRecibo(const TReferencia& referencia, TTipoPessoa lado) : lado_(lado), referencia_(referencia) {}

// Works only on the events passed in, without touching a receipt. The bonus is already inside the
// net sum with its sign, so adding its value back gives the rent before the bonus: +1000 and a
// bonus of -50 make 950 net and 1000 rent.
TTotaisRecibo TRecibo::CalcularTotais(const std::vector<TReciboEvento>& eventos, int eventoBonificacao, kiv::Decimal6 percMulta) {
    Money liquido, bonus, repasse;
    for (const auto& e : eventos) {
        if (e.Lado() == TTipoPessoa::Inquilino) {
            liquido += e.ValorComSinal();
            if (eventoBonificacao > 0 && e.CodigoEvento() == eventoBonificacao) bonus += e.Valor();
        } else {
            repasse += e.ValorComSinal();
        }
    }
    TTotaisRecibo t;
    t.aluguel = liquido + bonus;
    t.bonificado = liquido;
    // This is the rent with the fine included, not the fine alone: 1000 at 10% gives 1100.
    t.multa = Locacao::Centavos(Locacao::Percentual(t.aluguel, percMulta) + t.aluguel);
    t.repasse = repasse;
    return t;
}

void TRecibo::AtualizarValores() {
    totais_ = CalcularTotais(eventos_, eventoBonificacao, percMulta);
    // An owner's receipt keeps the nominal and bonus values it was given; only the totals are
    // refreshed.
    if (lado_ == TTipoPessoa::Inquilino) {
        valorNominal = totais_.aluguel;
        valorBonificacao = totais_.aluguel - totais_.bonificado;
    }
}

Money TRecibo::TotalTitulo(int codigoPessoa, TTipoPessoa lado) const {
    Money soma;
    for (const auto& e : eventos_) {
        if (e.CodigoPessoa() != codigoPessoa || e.Lado() != lado) continue;
        // The bonus stays out of the tenant's title, so with rent 1000 and bonus 50 the title is
        // worth 1000, in line with valorNominal.
        if (lado == TTipoPessoa::Inquilino && eventoBonificacao > 0 && e.CodigoEvento() == eventoBonificacao) continue;
        soma += e.ValorComSinal();
    }
    return soma;
}

// Titles come in a fixed order: tenants, then the owners passed in, then other owners found in the
// events. A passed owner without events still gets a title, and repeated people get only one per
// side. An old title whose person and side are no longer listed disappears.
void TRecibo::GerarTitulos(const std::vector<int>& proprietarios) {
    std::vector<std::pair<TTipoPessoa, int>> chaves;
    auto incluir = [&](TTipoPessoa lado, int pessoa) {
        const std::pair<TTipoPessoa, int> k{lado, pessoa};
        if (std::find(chaves.begin(), chaves.end(), k) == chaves.end()) chaves.push_back(k);
    };
    for (const auto& e : eventos_)
        if (e.Lado() == TTipoPessoa::Inquilino) incluir(e.Lado(), e.CodigoPessoa());
    for (int p : proprietarios) incluir(TTipoPessoa::Proprietario, p);
    for (const auto& e : eventos_)
        if (e.Lado() == TTipoPessoa::Proprietario) incluir(e.Lado(), e.CodigoPessoa());

    std::vector<TTitulo> novos;
    for (const auto& [lado, pessoa] : chaves) {
        TTitulo t = TTitulo::GerarTitulo(*this, pessoa, lado);
        for (const auto& antigo : titulos_)
            if (antigo.codigoPessoa == pessoa && antigo.lado == lado) {
                // Code and situation survive the rebuild, so a title that already has a code is
                // not taken for a new one; value, sign and due date are computed afresh.
                t.codigoTitulo = antigo.codigoTitulo;
                t.situacao = antigo.situacao;
            }
        novos.push_back(t);
    }
    // Replaced only at the end, because the loop above still reads the old titles.
    titulos_ = std::move(novos);
}

Money TRecibo::getSaldoDevedor() const {
    const Money saldo = valorNominal - valorJaBaixado;
    // Settling more than the nominal value leaves a balance of zero, not a credit.
    return saldo.isNegative() ? Money() : saldo;
}

bool TRecibo::EhBaixaParcial() const {
    // Paying exactly the balance or more is not partial, and neither is a zero or negative amount.
    return !baixa_.valorNominal.isZero() && !baixa_.valorNominal.isNegative() && baixa_.valorNominal < getSaldoDevedor();
}

std::optional<TTitulo> TRecibo::GerarTituloSaldo() const {
    if (!EhBaixaParcial()) return std::nullopt;
    TTitulo t;
    t.codigoPessoa = codigoPessoa;
    t.lado = lado_;
    // With 1000 nominal, 400 already settled and 250 now, the balance is 600 and the new title is
    // worth 350. valorJaBaixado must not yet include the current settlement, or it would be
    // deducted twice.
    t.valor = getSaldoDevedor() - baixa_.valorNominal;
    t.operacao = lado_ == TTipoPessoa::Inquilino ? 1 : -1;
    // The side gives only a default sign; the title being settled, when found by its code, passes
    // on its own. A code of zero matches no title.
    for (const auto& o : titulos_)
        if (o.codigoTitulo == codigoTitulo && codigoTitulo != 0) t.operacao = o.operacao;
    t.dtVencto = lado_ == TTipoPessoa::Inquilino ? dtVencimento : dtRepasse;
    if (referencia_) t.dataReferencia = referencia_->Competencia();
    return t;
}

// Takes the person of the first tenant event. Zero means there is none, and the fine and
// withholding routines test for it.
int TRecibo::PegarCodigoInquilino() const {
    for (const auto& e : eventos_)
        if (e.Lado() == TTipoPessoa::Inquilino) return e.CodigoPessoa();
    return 0;
}

// Looks only at the tenant's side, as owners' shares use the same event code. The pointer goes
// into the event list and is invalid once events are added or removed.
const TReciboEvento* TRecibo::PegarEventoMultaRescisao() const {
    if (eventoMultaRescisao <= 0) return nullptr;
    for (const auto& e : eventos_)
        if (e.Lado() == TTipoPessoa::Inquilino && e.CodigoEvento() == eventoMultaRescisao) return &e;
    return nullptr;
}

Money TRecibo::PegarValorEventoMultaRescisao() const {
    const auto* e = PegarEventoMultaRescisao();
    return e ? e->Valor() : Money();
}

#include "BuildRecibo.h"

#include "Erro.h"

using kiv::Money;
using Locacao::TProporcao;

namespace {

int sinal(int incidencia) { return incidencia > 0 ? 1 : -1; }

const TIncidenciaEvento& incidencia(const TDadosRecibo& d, int evento) {
    auto it = d.incidencias.find(evento);
    if (it == d.incidencias.end()) throw kiv::Erro(QStringLiteral("Evento %1 não cadastrado.").arg(evento));
    return it->second;
}

int sinalProprietario(const TDadosRecibo& d, int evento) {
    const int inc = incidencia(d, evento).proprietario;
    if (inc == 0) throw kiv::Erro(QStringLiteral("Evento %1 sem incidência p/ Proprietário").arg(evento));
    return sinal(inc);
}

int sinalInquilino(const TDadosRecibo& d, int evento) {
    const int inc = incidencia(d, evento).inquilino;
    if (inc == 0) throw kiv::Erro(QStringLiteral("Evento %1 sem incidência p/ Inquilino").arg(evento));
    return sinal(inc);
}

}  // namespace

TValoresFormula ValoresFormulaRecibo(const TTermosLocacao& t, Money aluguel, Money bonificacao, Money taxaAdmin, kiv::Decimal6 percMulta) {
    TValoresFormula v;
    v.valores[QStringLiteral("VLRALUGUEL")] = aluguel;
    v.valores[QStringLiteral("VLRBONIFICACAO")] = bonificacao;
    v.valores[QStringLiteral("VLRLIQUIDO")] = aluguel - bonificacao;
    v.valores[QStringLiteral("VLRTAXADMIN")] = taxaAdmin;
    v.valores[QStringLiteral("VLRMULTACONTRATUAL")] = t.multaContratual;
    v.valores[QStringLiteral("VLRCAUCAO")] = t.caucao;
    v.taxas[QStringLiteral("PERTAXADMIN")] = t.perTaxaAdmin;
    v.taxas[QStringLiteral("PERCMULTA")] = percMulta;
    return v;
}

TRecibo TBuildRecibo::Gerar(const TDadosRecibo& dados) const { return montar(dados, nullptr); }

TRecibo TBuildRecibo::Gerar(const TDadosRecibo& dados, const TParamentroRecisao& recisao) const { return montar(dados, &recisao); }

namespace {

// Puts events on the receipt: the tenant's as they come, the owners' split by their shares.
class TLancador {
public:
    TLancador(const TDadosRecibo& d, TRecibo& r) : d_(d), ev_(r.Eventos()) {}
    void Inquilino(int evento, int op, Money valor, const QString& obs) {
        if (!valor.isZero()) ev_.emplace_back(d_.codigoInquilino, evento, TTipoPessoa::Inquilino, op, valor, obs);
    }
    void Proprietarios(int evento, int op, Money valor, const QString& obs) {
        const auto partes = Locacao::Ratear(valor, d_.proprietarios);
        for (size_t i = 0; i < partes.size(); ++i)
            if (!partes[i].isZero())
                ev_.emplace_back(d_.proprietarios[i].codigoPessoa, evento, TTipoPessoa::Proprietario, op, partes[i], obs);
    }

private:
    const TDadosRecibo& d_;
    std::vector<TReciboEvento>& ev_;
};

// Calculated events of the contract, on the amounts of this receipt.
void LancarCalculados(const TDadosRecibo& d, const TValoresFormula& valores, const IAvaliadorFormulaEvento* avaliador, TLancador& lancar) {
    const TTermosLocacao& t = *d.termos;
    if (!d.eventosCalculados.empty() && !avaliador)
        throw kiv::Erro(QStringLiteral("O contrato %1 possui eventos calculados, mas não há avaliador de fórmulas; "
                                       "o recibo não foi gerado.")
                            .arg(t.codigoContrato));
    for (const auto& ec : d.eventosCalculados) {
        const QString onde = QStringLiteral("Evento calculado %1 do contrato %2 (evento %3, fórmula \"%4\")")
                                 .arg(ec.codigoEventoCalc)
                                 .arg(t.codigoContrato)
                                 .arg(ec.codigoEvento)
                                 .arg(ec.regraCalculo);
        TResultadoFormula res = TResultadoFormula::Recusa(QString());
        try {
            res = avaliador->Avaliar(ec.regraCalculo, valores);
        } catch (const kiv::Erro& e) {
            res = TResultadoFormula::Recusa(e.mensagem());
        }
        if (!res.Ok())
            throw kiv::Erro(
                QStringLiteral("%1: %2").arg(onde, res.Motivo().isEmpty() ? QStringLiteral("fórmula recusada.") : res.Motivo()));
        const Money valor = Locacao::Centavos(res.ValorCalculado());
        if (valor.isNegative()) throw kiv::Erro(QStringLiteral("%1: o valor calculado (R$ %2) é negativo.").arg(onde, valor.toStringBR()));
        const TIncidenciaEvento& inc = incidencia(d, ec.codigoEvento);
        if (inc.inquilino == 0 && inc.proprietario == 0)
            throw kiv::Erro(QStringLiteral("%1: o evento não tem incidência p/ Inquilino nem p/ Proprietário.").arg(onde));
        const QString obs = ec.descricao.trimmed();
        if (inc.inquilino != 0) lancar.Inquilino(ec.codigoEvento, sinal(inc.inquilino), valor, obs);
        if (inc.proprietario != 0) lancar.Proprietarios(ec.codigoEvento, sinal(inc.proprietario), valor, obs);
    }
}

// The lease terms' events: rent and bonus (in proportion in a partial month), the fee, the
// termination fine and the calculated events. Answers the month's proportion.
TProporcao LancarTermos(const TDadosRecibo& d, const TParamentroRecisao* rec, const IAvaliadorFormulaEvento* avaliador, TRecibo& r,
                        TLancador& lancar) {
    const TTermosLocacao& t = *d.termos;
    if (t.aluguel.isNegative() || t.aluguel.isZero())
        throw kiv::Erro(QStringLiteral("O valor do aluguel do aditivo %1 do contrato %2 deve ser maior que zero.")
                            .arg(t.codigoContratoLocacao)
                            .arg(t.codigoContrato));
    if (d.codigoInquilino <= 0) throw kiv::Erro(QStringLiteral("O contrato %1 não possui inquilino.").arg(t.codigoContrato));
    r.codigoContrato = t.codigoContrato;
    r.codigoContratoLocacao = t.codigoContratoLocacao;
    r.codigoPessoa = d.codigoInquilino;
    if (t.percMulta) r.percMulta = *t.percMulta;

    QDate fim = t.vigFim;
    if (rec && (!fim.isValid() || rec->DataRescisao() < fim)) fim = rec->DataRescisao();
    const TProporcao p = Locacao::ProporcaoNoMes(d.referencia.Competencia(), t.vigIni, fim);
    const Money aluguel = Locacao::Proporcional(t.aluguel, p);
    const Money bonus = rec ? Money() : Locacao::Proporcional(t.bonificacao, p);
    const QString obs = p.Integral() ? QString() : QStringLiteral("Aluguel proporcional: %1 de %2 dias").arg(p.dias).arg(p.diasMes);
    lancar.Inquilino(d.eventos.aluguel, 1, aluguel, obs);
    lancar.Inquilino(d.eventos.bonificacao, -1, bonus, QString());

    // A whole ordinary month charges the fee agreed in the lease terms; a partial
    // month or a termination works it out on its own base.
    const Money taxa = (p.Integral() && !rec)
                           ? t.vlrTaxaAdmin
                           : Locacao::TaxaAdminDoPercentual(Locacao::BaseTaxaAdmin(aluguel, bonus, t.incidTaxaAdmin), t.perTaxaAdmin);
    lancar.Proprietarios(d.eventos.repasse, 1, aluguel, obs);
    lancar.Proprietarios(d.eventos.taxaAdmin, -1, taxa, QString());

    if (rec && rec->LancarMulta()) {
        const Money multa =
            Locacao::MultaRescisao(t.multaContratual, t.contratoIni, t.contratoFim, rec->DataRescisao(), rec->RatearMulta());
        lancar.Inquilino(d.eventos.multaRescisao, 1, multa, QString());
        lancar.Proprietarios(d.eventos.multaRescisao, 1, multa, QString());
    }
    LancarCalculados(d, ValoresFormulaRecibo(t, aluguel, bonus, taxa, r.percMulta), avaliador, lancar);
    return p;
}

// The month's variable entries (each consumed by this receipt).
void LancarVariaveis(const TDadosRecibo& d, TRecibo& r, TLancador& lancar) {
    const bool vago = !d.termos;
    for (const auto& v : d.variaveis) {
        if (v.valor.isNegative() || v.valor.isZero())
            throw kiv::Erro(QStringLiteral("O lançamento variável %1 deve ter valor maior que zero.").arg(v.seq));
        r.seqVariaveis.push_back(v.seq);
        if (v.inquilino) {
            if (vago)
                throw kiv::Erro(
                    QStringLiteral("O lançamento variável %1 é do inquilino, mas o imóvel não tem contrato vigente na competência.")
                        .arg(v.seq));
            lancar.Inquilino(v.codigoEvento, sinalInquilino(d, v.codigoEvento), v.valor, v.observacao);
            if (incidencia(d, v.codigoEvento).proprietario != 0)
                lancar.Proprietarios(v.codigoEvento, sinalProprietario(d, v.codigoEvento), v.valor, v.observacao);
        } else {
            lancar.Proprietarios(v.codigoEvento, sinalProprietario(d, v.codigoEvento), v.valor, v.observacao);
        }
    }
}

// The programmed entries whose periodicity covers the month.
void LancarProgramados(const TDadosRecibo& d, const std::optional<TProporcao>& proporcao, TLancador& lancar) {
    const bool vago = !d.termos;
    const QDate comp = d.referencia.Competencia();
    for (const auto& l : d.programados) {
        if (!Locacao::PeriodicidadeCobre(l.inicio, l.fim, l.periodicidade, comp)) continue;
        if (l.lctoInquilino) {
            if (vago) {
                if (l.evImovelVago > 0) lancar.Proprietarios(l.evImovelVago, sinalProprietario(d, l.evImovelVago), l.valor, l.observacao);
            } else {
                const bool parcial = l.calcProporcional && proporcao && !proporcao->Integral();
                const Money valorInq = parcial ? Locacao::Proporcional(l.valor, *proporcao) : l.valor;
                lancar.Inquilino(l.evInquilino, sinalInquilino(d, l.evInquilino), valorInq, l.observacao);
                if (l.evRepasse > 0) lancar.Proprietarios(l.evRepasse, sinalProprietario(d, l.evRepasse), valorInq, l.observacao);
                if (parcial && l.evDiferenca > 0)
                    lancar.Proprietarios(l.evDiferenca, sinalProprietario(d, l.evDiferenca), l.valor - valorInq, l.observacao);
            }
        }
        if (l.lctoProprietario && (!vago || l.lctoVago))
            lancar.Proprietarios(l.evProprietario, sinalProprietario(d, l.evProprietario), l.valor, l.observacao);
    }
}

}  // namespace

TRecibo TBuildRecibo::montar(const TDadosRecibo& d, const TParamentroRecisao* rec) const {
    d.eventos.Validar();
    Locacao::ValidarParticipacoes(d.proprietarios);
    const QDate comp = d.referencia.Competencia();
    if (rec && rec->Referencia().Competencia() != comp)
        throw kiv::Erro(QStringLiteral("A rescisão deve ser da mesma competência do recibo."));
    if (rec && !d.termos) throw kiv::Erro(QStringLiteral("O imóvel não possui contrato vigente para rescindir."));

    TRecibo r(d.referencia, TTipoPessoa::Inquilino);
    r.eventoBonificacao = d.eventos.bonificacao;
    r.eventoMultaRescisao = d.eventos.multaRescisao;
    r.taxaJuros = d.taxaJurosPadrao;
    r.percMulta = d.taxaMultaPadrao;
    r.rescisao = rec != nullptr;
    const TDatasRecibo datas = CalcularDatasRecibo(comp, d.datas, cal_);
    r.dtVencBonif = datas.vencBonif;
    r.dtVencimento = datas.vencimento;
    r.dtVencMulta = datas.vencMulta;
    r.dtRepasse = datas.repasse;

    TLancador lancar(d, r);
    std::optional<TProporcao> proporcao;
    if (d.termos) proporcao = LancarTermos(d, rec, avaliador_, r, lancar);
    LancarVariaveis(d, r, lancar);
    LancarProgramados(d, proporcao, lancar);

    r.AtualizarValores();
    std::vector<int> donos;
    for (const auto& p : d.proprietarios) donos.push_back(p.codigoPessoa);
    r.GerarTitulos(donos);
    return r;
}

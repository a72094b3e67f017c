/*
 * Finds the variable entries to be charged apart from the month's main receipt and turns them into
 * a second receipt. Pendentes loads one property's entries with the incidences of their events,
 * and MontarReciboIsolado works from that result without a connection of its own. An entry counts
 * as pending while its CODIGORECIBO is null. The other two reads tell which properties have such
 * entries and whether the receipt is already there.
 */
#include "DespesasIsoladas.h"

#include "SqlLocacao.h"

#include "Erro.h"

using kiv::Money;
using namespace LocacaoSql;

// The left join keeps an entry whose event has no EVENTO row, so it still reaches the receipt
// builder instead of dropping out unnoticed.
TDespesasIsoladas TDespesasIsoladasRep::Pendentes(const TReferencia& ref) {
    const QDate ini = ref.Competencia();
    auto q = Consultar(
        con_,
        QStringLiteral("SELECT L.SEQ, L.LCTOINQUI, L.CODIGOEVENTO, L.VLREVENTO, L.OBS, E.INQUILINO, E.PROPRIETARIO FROM LCTOFIXO L "
                       "LEFT JOIN EVENTO E ON E.CODIGOEVENTO = L.CODIGOEVENTO WHERE L.CODIGOESCRIT = :e AND L.CODIGOIMOVEL = :i "
                       "AND L.CODIGORECIBO IS NULL AND L.DTREFERENCIA BETWEEN :ini AND :fim AND L.GERARRECIBOISOLADO = '1' "
                       "ORDER BY L.SEQ"),
        {{"e", ref.CodigoEscrit()}, {"i", ref.CodigoImovel()}, {"ini", ini}, {"fim", ref.UltimoDia()}});
    TDespesasIsoladas d;
    for (; !q->Eof(); q->Next()) {
        TLancamentoVariavel v;
        v.seq = q->FieldByName(QStringLiteral("SEQ")).AsInteger();
        v.inquilino = q->FieldByName(QStringLiteral("LCTOINQUI")).AsString().trimmed() == u"1";
        v.codigoEvento = q->FieldByName(QStringLiteral("CODIGOEVENTO")).AsInteger();
        v.valor = q->FieldByName(QStringLiteral("VLREVENTO")).AsMoney();
        v.observacao = q->FieldByName(QStringLiteral("OBS")).AsString();
        // Entries that share an event write the same incidences again under one key.
        d.incidencias[v.codigoEvento] = {q->FieldByName(QStringLiteral("INQUILINO")).AsInteger(),
                                         q->FieldByName(QStringLiteral("PROPRIETARIO")).AsInteger()};
        d.lancamentos.push_back(v);
    }
    return d;
}

// Any day of the month will do as competencia, since the range is rebuilt from the first day: 15
// February 2024 gives 1 to 29 February. The conditions mirror those of Pendentes and have to
// change together with them.
std::set<int> TDespesasIsoladasRep::ImoveisComPendentes(int e, QDate competencia) {
    const QDate ini(competencia.year(), competencia.month(), 1);
    auto q = Consultar(con_,
                       QStringLiteral("SELECT DISTINCT CODIGOIMOVEL FROM LCTOFIXO WHERE CODIGOESCRIT = :e AND CODIGORECIBO IS NULL "
                                      "AND DTREFERENCIA BETWEEN :ini AND :fim AND GERARRECIBOISOLADO = '1'"),
                       {{"e", e}, {"ini", ini}, {"fim", ini.addMonths(1).addDays(-1)}});
    std::set<int> r;
    for (; !q->Eof(); q->Next()) r.insert(q->Fields(0).AsInteger());
    return r;
}

bool TDespesasIsoladasRep::ExisteReciboIsolado(const TReferencia& ref) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT COUNT(*) AS ISOLADOS FROM RECIBO WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i AND "
                                      "DTREFERENCIA = :d AND RECIBOISOLADO = '1'"),
                       {{"e", ref.CodigoEscrit()}, {"i", ref.CodigoImovel()}, {"d", ref.Competencia()}});
    return q->FieldByName(QStringLiteral("ISOLADOS")).AsInteger() > 0;
}

TRecibo MontarReciboIsolado(const TDadosRecibo& d, const TRecibo& principal, const TDespesasIsoladas& despesas) {
    TRecibo r(d.referencia, TTipoPessoa::Inquilino);
    r.despesasIsoladas = true;
    r.eventoBonificacao = principal.eventoBonificacao;
    r.taxaJuros = principal.taxaJuros;
    r.percMulta = principal.percMulta;
    r.codigoContrato = principal.codigoContrato;
    r.codigoContratoLocacao = principal.codigoContratoLocacao;
    r.codigoPessoa = principal.codigoPessoa;
    r.dtVencBonif = principal.dtVencBonif;
    r.dtVencimento = principal.dtVencimento;
    r.dtVencMulta = principal.dtVencMulta;
    r.dtRepasse = principal.dtRepasse;
    // Reduces an incidence to the operation sign. Zero would also give 1, so the callers test for
    // zero first.
    auto sinal = [](int incidencia) { return incidencia < 0 ? -1 : 1; };
    // Index i pairs a share with its owner in d.proprietarios; a zero share adds no event.
    auto proprietarios = [&](int evento, int op, Money valor, const QString& obs) {
        const auto partes = Locacao::Ratear(valor, d.proprietarios);
        for (size_t i = 0; i < partes.size(); ++i)
            if (!partes[i].isZero())
                r.Eventos().emplace_back(d.proprietarios[i].codigoPessoa, evento, TTipoPessoa::Proprietario, op, partes[i], obs);
    };
    for (const TLancamentoVariavel& v : despesas.lancamentos) {
        // Values must be positive because the direction is carried by the operation sign alone.
        if (v.valor.isNegative() || v.valor.isZero())
            throw kiv::Erro(QStringLiteral("O lançamento variável %1 deve ter valor maior que zero.").arg(v.seq));
        const auto it = despesas.incidencias.find(v.codigoEvento);
        const TIncidenciaEvento inc = it == despesas.incidencias.end() ? TIncidenciaEvento{} : it->second;
        r.seqVariaveis.push_back(v.seq);
        if (v.inquilino) {
            if (!d.termos || d.codigoInquilino <= 0)
                throw kiv::Erro(
                    QStringLiteral("O lançamento variável %1 é do inquilino, mas o imóvel não tem contrato vigente na competência.")
                        .arg(v.seq));
            if (inc.inquilino == 0) throw kiv::Erro(QStringLiteral("Evento %1 sem incidência p/ Inquilino").arg(v.codigoEvento));
            r.Eventos().emplace_back(d.codigoInquilino, v.codigoEvento, TTipoPessoa::Inquilino, sinal(inc.inquilino), v.valor,
                                     v.observacao);
            // For an entry of 100.00 with incidences 1 and -1, the tenant gets 100.00 with
            // operation 1 and the owners split 100.00 with operation -1.
            if (inc.proprietario != 0) proprietarios(v.codigoEvento, sinal(inc.proprietario), v.valor, v.observacao);
        } else {
            if (inc.proprietario == 0) throw kiv::Erro(QStringLiteral("Evento %1 sem incidência p/ Proprietário").arg(v.codigoEvento));
            proprietarios(v.codigoEvento, sinal(inc.proprietario), v.valor, v.observacao);
        }
    }
    // Reached only when every entry was accepted: a refusal above leaves by exception, so no
    // partly charged receipt is returned.
    r.AtualizarValores();
    r.GerarTitulos();
    return r;
}

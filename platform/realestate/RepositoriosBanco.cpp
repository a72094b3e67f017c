#include "RepositoriosBanco.h"

#include "SqlLocacao.h"

#include "Erro.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <set>

using kiv::Money;
using kiv::db::Parametros;
using namespace LocacaoSql;

namespace {

// :e company, :i property, :ini and :fim the first and last day of the competence.
Parametros ParametrosDoMes(const TReferencia& ref) {
    return {{"e", ref.CodigoEscrit()}, {"i", ref.CodigoImovel()}, {"ini", ref.Competencia()}, {"fim", ref.UltimoDia()}};
}

bool Sim(const kiv::db::TnCampoSQL& c) { return c.AsString().trimmed() == QLatin1String("1"); }

}  // namespace

// ---------------------------------------------------------------------------------------------

TTermosLocacao LerTermosLocacao(const kiv::db::TnSQLQuery& q) {
    TTermosLocacao t;
    t.codigoContrato = q.FieldByName("CODIGOCONTRATO").AsInteger();
    t.codigoContratoLocacao = q.FieldByName("CODIGOCONTRATOLOCACAO").AsInteger();
    t.contratoIni = q.FieldByName("DTCONTRATOINI").AsDate();
    t.contratoFim = q.FieldByName("DTCONTRATOFIM").AsDate();
    t.vigIni = q.FieldByName("DTVIGINI").AsDate();
    t.vigFim = q.FieldByName("DTVIGFIM").AsDate();
    t.aluguel = q.FieldByName("VLRALUGUEL").AsMoney();
    t.bonificacao = q.FieldByName("VLRBONIFICACAO").AsMoney();
    if (!q.FieldByName("PERCMULTA").IsNull()) t.percMulta = q.FieldByName("PERCMULTA").AsDecimal6();
    t.multaContratual = q.FieldByName("VLRMULTACONTRATUAL").AsMoney();
    t.perTaxaAdmin = q.FieldByName("PERTAXADMIN").AsDecimal6();
    t.incidTaxaAdmin = IncidenciaDeInt(q.FieldByName("INCIDTAXADMIN").AsInteger());
    t.vlrTaxaAdmin = q.FieldByName("VLRTAXADMIN").AsMoney();
    t.caucao = q.FieldByName("VLRCAUCAO").AsMoney();
    return t;
}

TLeiturasDaEmpresa::TLeiturasDaEmpresa(kiv::db::TnDMConexao& con, int e) : escrit_(e) {
    auto pr = ProprietariosVigentesDaEmpresa(con, e);
    colunasProprietarios_ = pr->Colunas();
    colunasProprietarios_.pop_back();  // the property
    for (const auto& linha : pr->Linhas()) {
        std::vector<QVariant> l(linha.begin(), linha.end() - 1);
        proprietarios_[int(linha.back().toLongLong())].push_back(std::move(l));
    }
    auto ec = Consultar(con,
                        QStringLiteral("SELECT CODIGOCONTRATO, CODIGOEVENTOCALC, CODIGOEVENTO, REGRACALCULO, DSEVENTOCALC FROM "
                                       "CONTRATOEVENTOCALC WHERE CODIGOESCRIT = :e ORDER BY CODIGOCONTRATO, CODIGOEVENTOCALC"),
                        {{"e", e}});
    for (; !ec->Eof(); ec->Next())
        eventos_[ec->FieldByName("CODIGOCONTRATO").AsInteger()].push_back(
            {ec->FieldByName("CODIGOEVENTOCALC").AsInteger(), ec->FieldByName("CODIGOEVENTO").AsInteger(),
             ec->FieldByName("REGRACALCULO").AsString(), ec->FieldByName("DSEVENTOCALC").AsString()});
}

std::unique_ptr<kiv::db::TnSQLQuery> TLeiturasDaEmpresa::Proprietarios(int imovel) const {
    const auto it = proprietarios_.find(imovel);
    return std::make_unique<kiv::db::TnSQLQuery>(colunasProprietarios_,
                                                 it == proprietarios_.end() ? std::vector<std::vector<QVariant>>{} : it->second);
}

std::vector<TEventoCalculado> TLeiturasDaEmpresa::EventosCalculados(int contrato) const {
    const auto it = eventos_.find(contrato);
    return it == eventos_.end() ? std::vector<TEventoCalculado>{} : it->second;
}

TDadosRecibo TDadosReciboRepBanco::Carregar(const TReferencia& ref) {
    TDadosRecibo d;
    d.referencia = ref;
    carregarEmpresa(d);
    const int contratoCfg = carregarTermos(d);
    carregarConfiguracao(d, contratoCfg);
    carregarProprietarios(d);
    carregarVariaveis(d);
    carregarProgramados(d);
    carregarEventosCalculados(d);
    carregarIncidencias(d);
    return d;
}

// Standard events and rates of the company.
void TDadosReciboRepBanco::carregarEmpresa(TDadosRecibo& d) {
    auto& con = con_;
    const int e = d.referencia.CodigoEscrit();
    if (empresa_ && empresa_->codigoEscrit == e) {
        d.taxaMultaPadrao = empresa_->taxaMultaPadrao;
        d.taxaJurosPadrao = empresa_->taxaJurosPadrao;
        d.eventos = empresa_->eventos;
        return;
    }
    auto cfg = Consultar(con,
                         QStringLiteral("SELECT TAXAMULTAPADRAO, TAXAJUROPADRAO, CODIGOEVENTOPROP, CODIGOEVENTOINQUI, "
                                        "CODIGOEVENTOBONIF, CODIGOEVENTOADMIN, CODIGOEVENTORESCCONT, CODIGOEVENTOMULTALOC, "
                                        "CODIGOEVENTOIRRF FROM EMPRESACONFIGURACAO WHERE CODIGOESCRIT = :e"),
                         {{"e", e}});
    if (cfg->IsEmpty()) throw kiv::Erro(QStringLiteral("A empresa %1 não possui configuração cadastrada.").arg(e));
    d.taxaMultaPadrao = cfg->FieldByName("TAXAMULTAPADRAO").AsDecimal6();
    d.taxaJurosPadrao = cfg->FieldByName("TAXAJUROPADRAO").AsDecimal6();
    d.eventos.repasse = cfg->FieldByName("CODIGOEVENTOPROP").AsInteger();
    d.eventos.aluguel = cfg->FieldByName("CODIGOEVENTOINQUI").AsInteger();
    d.eventos.bonificacao = cfg->FieldByName("CODIGOEVENTOBONIF").AsInteger();
    d.eventos.taxaAdmin = cfg->FieldByName("CODIGOEVENTOADMIN").AsInteger();
    d.eventos.multaRescisao = cfg->FieldByName("CODIGOEVENTORESCCONT").AsInteger();
    d.eventos.multaAtraso = cfg->FieldByName("CODIGOEVENTOMULTALOC").AsInteger();
    d.eventos.irrf = cfg->FieldByName("CODIGOEVENTOIRRF").AsInteger();
    empresa_ = TEmpresaLida{e, d.taxaMultaPadrao, d.taxaJurosPadrao, d.eventos};
}

int TDadosReciboRepBanco::carregarTermos(TDadosRecibo& d) {
    auto& con = con_;
    const int e = d.referencia.CodigoEscrit();
    const int im = d.referencia.CodigoImovel();
    // The amendment in force. A contract terminated on or before the month's last day has
    // its last month on the termination receipt, not on a monthly one.
    auto ad = Consultar(con,
                        QStringLiteral("SELECT C.CODIGOCONTRATO, C.CODIGOPESSOAFIN, L.CODIGOCONTRATOLOCACAO, L.DTCONTRATOINI, "
                                       "L.DTCONTRATOFIM, L.DTVIGINI, L.DTVIGFIM, L.VLRALUGUEL, L.VLRBONIFICACAO, L.PERCMULTA, "
                                       "L.VLRMULTACONTRATUAL, L.PERTAXADMIN, L.INCIDTAXADMIN, L.VLRTAXADMIN, L.VLRCAUCAO, "
                                       "P.TIPOINSCFEDERAL "
                                       "FROM CONTRATO C JOIN CONTRATOLOCACAO L ON L.CODIGOESCRIT = C.CODIGOESCRIT "
                                       "AND L.CODIGOCONTRATO = C.CODIGOCONTRATO "
                                       "LEFT JOIN PESSOAFINANCEIRO P ON P.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN "
                                       "WHERE C.CODIGOESCRIT = :e AND C.CODIGOIMOVEL = :i AND L.DTVIGINI <= :fim "
                                       "AND L.DTVIGFIM >= :ini AND NOT (C.BAIXADO = '1' AND C.DTBAIXA <= :fim) "
                                       "ORDER BY L.DTVIGINI DESC, L.CODIGOCONTRATOLOCACAO DESC"),
                        ParametrosDoMes(d.referencia));
    int contratoCfg = 0;
    if (!ad->IsEmpty()) {
        TTermosLocacao t = LerTermosLocacao(*ad);
        d.codigoInquilino = ad->FieldByName("CODIGOPESSOAFIN").AsInteger();
        const int insc = ad->FieldByName("TIPOINSCFEDERAL").AsInteger();
        d.inscricaoInquilino = InscricaoArmazenada(insc);
        // An earlier amendment of the same contract covering the start of the month keeps it whole.
        for (ad->Next(); !ad->Eof(); ad->Next())
            if (ad->FieldByName("CODIGOCONTRATO").AsInteger() == t.codigoContrato) {
                const QDate vi = ad->FieldByName("DTVIGINI").AsDate();
                if (vi < t.vigIni) t.vigIni = vi;
            }
        contratoCfg = t.codigoContrato;
        d.termos = t;
    } else {
        auto ult = Consultar(
            con, QStringLiteral("SELECT MAX(CODIGOCONTRATO) AS ULTIMO FROM CONTRATO WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i"),
            {{"e", e}, {"i", im}});
        contratoCfg = ult->FieldByName("ULTIMO").AsInteger();
    }
    return contratoCfg;
}

// The dates of the contract configuration; a vacant property without one takes day 10.
void TDadosReciboRepBanco::carregarConfiguracao(TDadosRecibo& d, int contratoCfg) {
    auto& con = con_;
    const int e = d.referencia.CodigoEscrit();
    auto cc = Consultar(con,
                        QStringLiteral("SELECT IRRF, REPASSE, DTREPASSE, VENCIMENTO, CONSIDERA, DTVENCBONIF, DTVENCIMENTO, "
                                       "DTVENCMULTA FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c"),
                        {{"e", e}, {"c", contratoCfg}});
    if (!cc->IsEmpty()) {
        d.contratoRetemIrrf = Sim(cc->FieldByName("IRRF"));
        d.datas.mesRepasse = MesCompetenciaDeInt(cc->FieldByName("REPASSE").AsInteger());
        d.datas.mesVencimento = MesCompetenciaDeInt(cc->FieldByName("VENCIMENTO").AsInteger());
        d.datas.considera = TipoDiaDeInt(cc->FieldByName("CONSIDERA").AsInteger());
        d.datas.diaRepasse = cc->FieldByName("DTREPASSE").AsInteger();
        d.datas.diaVencBonif = cc->FieldByName("DTVENCBONIF").AsInteger();
        d.datas.diaVencimento = cc->FieldByName("DTVENCIMENTO").AsInteger();
        d.datas.diaVencMulta = cc->FieldByName("DTVENCMULTA").AsInteger();
    } else if (d.termos) {
        throw kiv::Erro(QStringLiteral("O contrato %1 não possui configuração cadastrada.").arg(contratoCfg));
    } else {
        d.datas.diaRepasse = d.datas.diaVencBonif = d.datas.diaVencimento = 10;
        d.datas.diaVencMulta = 11;
    }
}

void TDadosReciboRepBanco::carregarProprietarios(TDadosRecibo& d) {
    auto& con = con_;
    const TReferencia& ref = d.referencia;
    const int e = ref.CodigoEscrit();
    const int im = ref.CodigoImovel();
    auto pr = leituras_ && leituras_->CodigoEscrit() == e ? leituras_->Proprietarios(im) : ProprietariosVigentes(con, e, im);
    for (; !pr->Eof(); pr->Next()) {
        Locacao::TParticipacao p;
        p.codigoPessoa = pr->FieldByName("CODIGOPESSOAFIN").AsInteger();
        p.percentual = pr->FieldByName("PORCENTAGEM").AsDecimal6();
        p.responsavel = Sim(pr->FieldByName("RESPONSAVEL"));
        const int insc = pr->FieldByName("TIPOINSCFEDERAL").AsInteger();
        p.inscricao = insc == 2 ? TTipoInscricao::Juridica : insc == 1 ? TTipoInscricao::Fisica : TTipoInscricao::Outra;
        d.proprietarios.push_back(p);
    }
}

void TDadosReciboRepBanco::carregarVariaveis(TDadosRecibo& d) {
    auto& con = con_;
    auto lv = Consultar(con,
                        QStringLiteral("SELECT SEQ, LCTOINQUI, CODIGOEVENTO, VLREVENTO, OBS FROM LCTOFIXO "
                                       "WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i AND CODIGORECIBO IS NULL "
                                       "AND DTREFERENCIA BETWEEN :ini AND :fim AND GERARRECIBOISOLADO <> '1' ORDER BY SEQ"),
                        ParametrosDoMes(d.referencia));
    for (; !lv->Eof(); lv->Next()) {
        TLancamentoVariavel v;
        v.seq = lv->FieldByName("SEQ").AsInteger();
        v.inquilino = Sim(lv->FieldByName("LCTOINQUI"));
        v.codigoEvento = lv->FieldByName("CODIGOEVENTO").AsInteger();
        v.valor = lv->FieldByName("VLREVENTO").AsMoney();
        v.observacao = lv->FieldByName("OBS").AsString();
        d.variaveis.push_back(v);
    }
}

void TDadosReciboRepBanco::carregarProgramados(TDadosRecibo& d) {
    auto& con = con_;
    const TReferencia& ref = d.referencia;
    const int e = ref.CodigoEscrit();
    const int im = ref.CodigoImovel();
    auto lp = Consultar(con,
                        QStringLiteral("SELECT SEQ, LCTOINQUILINO, EVINQUILINO, EVREPASSE, EVIMOVELVAGO, CALCPORP, EVDIFERENCA, "
                                       "LCTOPROP, EVPROPRIETARIO, LCTOVAGO, DTINICIO, DTFIM, PERIODICIDADE, VLREVENTO, OBS "
                                       "FROM LCTOPROGRAMADO WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i ORDER BY SEQ"),
                        {{"e", e}, {"i", im}});
    for (; !lp->Eof(); lp->Next()) {
        TLancamentoProgramado l;
        l.seq = lp->FieldByName("SEQ").AsInteger();
        l.lctoInquilino = Sim(lp->FieldByName("LCTOINQUILINO"));
        l.evInquilino = lp->FieldByName("EVINQUILINO").AsInteger();
        l.evRepasse = lp->FieldByName("EVREPASSE").AsInteger();
        l.evImovelVago = lp->FieldByName("EVIMOVELVAGO").AsInteger();
        l.calcProporcional = Sim(lp->FieldByName("CALCPORP"));
        l.evDiferenca = lp->FieldByName("EVDIFERENCA").AsInteger();
        l.lctoProprietario = Sim(lp->FieldByName("LCTOPROP"));
        l.evProprietario = lp->FieldByName("EVPROPRIETARIO").AsInteger();
        l.lctoVago = Sim(lp->FieldByName("LCTOVAGO"));
        l.inicio = lp->FieldByName("DTINICIO").AsDate();
        l.fim = lp->FieldByName("DTFIM").AsDate();
        l.periodicidade = lp->FieldByName("PERIODICIDADE").AsInteger();
        l.valor = lp->FieldByName("VLREVENTO").AsMoney();
        l.observacao = lp->FieldByName("OBS").AsString();
        d.programados.push_back(l);
    }
}

void TDadosReciboRepBanco::carregarEventosCalculados(TDadosRecibo& d) {
    if (!d.termos) return;
    const int e = d.referencia.CodigoEscrit();
    d.eventosCalculados = leituras_ && leituras_->CodigoEscrit() == e ? leituras_->EventosCalculados(d.termos->codigoContrato)
                                                                       : EventosCalculadosDoContrato(con_, e, d.termos->codigoContrato);
}

std::vector<TEventoCalculado> EventosCalculadosDoContrato(kiv::db::TnDMConexao& con, int e, int contrato) {
    auto ec = Consultar(con,
                        QStringLiteral("SELECT CODIGOEVENTOCALC, CODIGOEVENTO, REGRACALCULO, DSEVENTOCALC FROM CONTRATOEVENTOCALC "
                                       "WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c ORDER BY CODIGOEVENTOCALC"),
                        {{"e", e}, {"c", contrato}});
    std::vector<TEventoCalculado> r;
    for (; !ec->Eof(); ec->Next())
        r.push_back({ec->FieldByName("CODIGOEVENTOCALC").AsInteger(), ec->FieldByName("CODIGOEVENTO").AsInteger(),
                     ec->FieldByName("REGRACALCULO").AsString(), ec->FieldByName("DSEVENTOCALC").AsString()});
    return r;
}

void TDadosReciboRepBanco::carregarIncidencias(TDadosRecibo& d) {
    if (incidencias_) {
        d.incidencias = *incidencias_;
        return;
    }
    auto& con = con_;
    // Synthetic events (TIPOCLASSIFICACAO 1) only group others: an entry naming one reads as unknown.
    auto ev = Consultar(con, QStringLiteral("SELECT CODIGOEVENTO, INQUILINO, PROPRIETARIO FROM EVENTO "
                                            "WHERE TIPOCLASSIFICACAO IS NULL OR TIPOCLASSIFICACAO <> 1"));
    for (; !ev->Eof(); ev->Next())
        d.incidencias[ev->FieldByName("CODIGOEVENTO").AsInteger()] = {ev->FieldByName("INQUILINO").AsInteger(),
                                                                      ev->FieldByName("PROPRIETARIO").AsInteger()};
    incidencias_ = d.incidencias;
}

// ---------------------------------------------------------------------------------------------

bool TReciboRepBanco::ExisteRecibo(const TReferencia& ref, int contrato, int locacao) {
    auto& con = con_;
    const QString cond =
        contrato > 0 ? QStringLiteral("CODIGOCONTRATO = :c AND CODIGOCONTRATOLOCACAO = :l") : QStringLiteral("CODIGOCONTRATO IS NULL");
    Parametros p{{"e", ref.CodigoEscrit()}, {"i", ref.CodigoImovel()}, {"d", ref.Competencia()}};
    if (contrato > 0) {
        p.emplace_back("c", contrato);
        p.emplace_back("l", locacao);
    }
    auto q = Consultar(con,
                       QStringLiteral("SELECT COUNT(*) AS N FROM RECIBO WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i "
                                      "AND DTREFERENCIA = :d AND (RESCISAO IS NULL OR RESCISAO <> '1') "
                                      "AND COALESCE(RECIBOISOLADO, '0') = '0' AND ") +
                           cond,
                       p);
    return q->FieldByName("N").AsInteger() > 0;
}

TRecibosDoMes::TRecibosDoMes(kiv::db::TnDMConexao& con, int e, QDate competencia) {
    auto q = Consultar(con,
                       QStringLiteral("SELECT CODIGOIMOVEL, COALESCE(CODIGOCONTRATO, -1), COALESCE(CODIGOCONTRATOLOCACAO, -1) FROM RECIBO "
                                      "WHERE CODIGOESCRIT = :e AND DTREFERENCIA = :d AND (RESCISAO IS NULL OR RESCISAO <> '1') "
                                      "AND COALESCE(RECIBOISOLADO, '0') = '0'"),
                       {{"e", e}, {"d", QDate(competencia.year(), competencia.month(), 1)}});
    for (; !q->Eof(); q->Next()) recibos_.insert({q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsInteger()});
}

bool TRecibosDoMes::Existe(int imovel, int contrato, int locacao) const {
    if (contrato > 0) return recibos_.count({imovel, contrato, locacao}) > 0;
    // without contract: any receipt without one, whatever its amendment
    const auto it = recibos_.lower_bound({imovel, -1, std::numeric_limits<int>::min()});
    return it != recibos_.end() && std::get<0>(*it) == imovel && std::get<1>(*it) == -1;
}

void TReciboRepBanco::Salvar(TRecibo& r, const std::vector<int>& seqs) {
    auto& con = con_;
    if (!r.Referencia()) throw kiv::Erro(QStringLiteral("O recibo não possui empresa, imóvel e competência."));
    const TReferencia& ref = *r.Referencia();
    const int e = ref.CodigoEscrit();
    r.AtualizarValores();
    kiv::db::EscopoTransacao tr(con);
    const int codigo = int(ProximoGerador(con, QStringLiteral("G_RECIBO")));
    Executar(
        con,
        QStringLiteral("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, "
                       "DTREFERENCIA, DTLANCAMENTO, DTVENCIMENTO, DTVENCMULT, DTVENCBONIF, DTREPASSE, VLRALUGUEL, "
                       "VLRBONIFICADO, VLRMULTA, VLREPASSE, RESCISAO, LCTSYS, RECIBOISOLADO) VALUES (:e, :r, :i, :c, :l, :d, CURRENT_DATE, "
                       ":venc, :mult, :bonif, :rep, :alug, :bonificado, :multa, :repasse, :resc, :sys, :iso)"),
        {{"e", e},
         {"r", codigo},
         {"i", ref.CodigoImovel()},
         {"c", NuloSeZero(r.codigoContrato)},
         {"l", NuloSeZero(r.codigoContratoLocacao)},
         {"d", ref.Competencia()},
         {"venc", NuloSeInvalida(r.dtVencimento)},
         {"mult", NuloSeInvalida(r.dtVencMulta)},
         {"bonif", NuloSeInvalida(r.dtVencBonif)},
         {"rep", NuloSeInvalida(r.dtRepasse)},
         {"alug", r.getValorAluguel()},
         {"bonificado", r.getValorBonificado()},
         {"multa", r.getValorMulta()},
         {"repasse", r.getValorRepasse()},
         {"resc", r.rescisao ? QStringLiteral("1") : QStringLiteral("0")},
         {"sys", lancamentoSistema ? QStringLiteral("1") : QStringLiteral("0")},
         {"iso", r.despesasIsoladas ? QStringLiteral("1") : QStringLiteral("0")}});
    std::map<int, int> seqPessoa;
    for (const auto& ev : r.Eventos()) {
        const int seq = ++seqPessoa[ev.CodigoPessoa()];
        Executar(con,
                 QStringLiteral("INSERT INTO RECIBOEVENTO (CODIGOESCRIT, CODIGORECIBO, CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, OPERACAO, "
                                "VLRLANC, DTLANCAMENTO, TIPOPESSOA, OBSERVACAO, CODIGOUSUARIO, DATAHORAALTER) VALUES (:e, :r, :p, "
                                ":s, :ev, :op, :v, CURRENT_DATE, :t, :obs, :u, CURRENT_TIMESTAMP)"),
                 {{"e", e},
                  {"r", codigo},
                  {"p", ev.CodigoPessoa()},
                  {"s", seq},
                  {"ev", ev.CodigoEvento()},
                  {"op", ev.Operacao()},
                  {"v", ev.Valor()},
                  {"t", int(ev.Lado())},
                  {"obs", ev.Observacao().isEmpty() ? QVariant() : QVariant(ev.Observacao().left(200))},
                  {"u", Usuario(con)}});
    }
    for (int s : seqs) {
        const auto n = Executar(con,
                                QStringLiteral("UPDATE LCTOFIXO SET CODIGORECIBO = :r WHERE CODIGOESCRIT = :e AND "
                                               "CODIGOIMOVEL = :i AND SEQ = :s AND CODIGORECIBO IS NULL"),
                                {{"r", codigo}, {"e", e}, {"i", ref.CodigoImovel()}, {"s", s}});
        if (n != 1)
            throw kiv::Erro(
                QStringLiteral("O lançamento variável %1 do imóvel %2 já foi incluído em outro recibo.").arg(s).arg(ref.CodigoImovel()));
    }
    tr.Confirmar();
    r.codigoRecibo = codigo;
    for (auto& t : r.Titulos()) t.codigoRecibo = codigo;
}

// ---------------------------------------------------------------------------------------------

TIrrf TIrrfRepBanco::carregar(const QString& condicao, const Parametros& p) {
    auto& con = con_;
    TIrrf t;
    auto cab = Consultar(con, QStringLiteral("SELECT FIRST 1 CODIGOIRRF, VALORIGNORADO FROM IRRF ") + condicao, p);
    auto ev = Consultar(con, QStringLiteral("SELECT CODIGOEVENTOIRRF FROM EMPRESACONFIGURACAO WHERE CODIGOESCRIT = :e"), {{"e", escrit_}});
    if (!ev->IsEmpty()) t.codigoEvento = ev->FieldByName("CODIGOEVENTOIRRF").AsInteger();
    if (cab->IsEmpty()) return t;
    t.valorIgnorado = cab->FieldByName("VALORIGNORADO").AsMoney();
    auto fx = Consultar(con,
                        QStringLiteral("SELECT VALORINICIAL, VALORFINAL, ALIQUOTA, DESCONTO FROM IRRFFAIXA WHERE CODIGOIRRF = :c "
                                       "ORDER BY VALORINICIAL"),
                        {{"c", cab->FieldByName("CODIGOIRRF").AsInteger()}});
    for (; !fx->Eof(); fx->Next())
        t.faixas.push_back({fx->FieldByName("VALORINICIAL").AsMoney(), fx->FieldByName("VALORFINAL").AsMoney(),
                            fx->FieldByName("ALIQUOTA").AsDecimal6(), fx->FieldByName("DESCONTO").AsMoney()});
    t.Validar();
    return t;
}

TIrrf TIrrfRepBanco::UltimaTabela() { return carregar(QStringLiteral("ORDER BY CODIGOIRRF DESC"), {}); }

TIrrf TIrrfRepBanco::TabelaVigente(QDate competencia) {
    return carregar(QStringLiteral("WHERE MESANO <= :d ORDER BY MESANO DESC, CODIGOIRRF DESC"), {{"d", competencia}});
}

// ---------------------------------------------------------------------------------------------

std::vector<TBaixaTitulo> TRepasseRepBanco::BaixasDosTitulos(int e, const std::vector<int>& titulos) {
    std::vector<TBaixaTitulo> r;
    if (titulos.empty()) return r;
    auto q = Consultar(con_,
                       QStringLiteral("SELECT CODIGOTITULO, CODIGOTITULOBAIXA, PAGADORTITULO FROM TITULOSBAIXA "
                                      "WHERE CODIGOESCRIT = :e AND CODIGOTITULO IN (%1) ORDER BY CODIGOTITULO, CODIGOTITULOBAIXA")
                           .arg(ListaInteiros(titulos)),
                       {{"e", e}});
    for (; !q->Eof(); q->Next())
        r.push_back({q->FieldByName("CODIGOTITULO").AsInteger(), q->FieldByName("CODIGOTITULOBAIXA").AsInteger(),
                     MarcadorDeInt(q->FieldByName("PAGADORTITULO").AsInteger())});
    return r;
}

void TRepasseRepBanco::GravarVinculos(int e, const std::vector<TVinculoRepasse>& vinculos) { GravarVinculos(e, vinculos, 0, 0, QDate()); }

void TRepasseRepBanco::GravarVinculos(int e, const std::vector<TVinculoRepasse>& vinculos, int conta, int seq, QDate data) {
    auto& con = con_;
    kiv::db::EscopoTransacao tr(con);
    for (const auto& v : vinculos) {
        // Only a settlement still without a marker is taken: an owner's share is paid out once.
        const auto n = Executar(con,
                                QStringLiteral("UPDATE TITULOSBAIXA SET PAGADORTITULO = :m WHERE CODIGOESCRIT = :e AND "
                                               "CODIGOTITULO = :t AND CODIGOTITULOBAIXA = :b AND "
                                               "(PAGADORTITULO IS NULL OR PAGADORTITULO = 0)"),
                                {{"m", int(v.tipo)}, {"e", e}, {"t", v.codigoTitulo}, {"b", v.codigoTituloBaixa}});
        if (n != 1)
            throw kiv::Erro(QStringLiteral("A baixa %1 do título %2 já foi repassada.").arg(v.codigoTituloBaixa).arg(v.codigoTitulo));
        Executar(con,
                 QStringLiteral("INSERT INTO TITULOSBAIXAREPASSE (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, TIPOREPASSE, "
                                "CODIGOREPASSE, CODIGOCONTABANC, SEQREMESSADETALHE, DTREPASSE) VALUES (:e, :t, :b, :tp, :c, :cb, :s, :d)"),
                 {{"e", e},
                  {"t", v.codigoTitulo},
                  {"b", v.codigoTituloBaixa},
                  {"tp", int(v.tipo)},
                  {"c", v.codigoRepasse},
                  {"cb", NuloSeZero(conta)},
                  {"s", NuloSeZero(seq)},
                  {"d", NuloSeInvalida(data)}});
    }
    tr.Confirmar();
}

int TRepasseRepBanco::desfazer(const QString& condicao, const Parametros& p) {
    auto& con = con_;
    kiv::db::EscopoTransacao tr(con);
    const auto n = Executar(con,
                            QStringLiteral("UPDATE TITULOSBAIXA B SET PAGADORTITULO = NULL WHERE B.CODIGOESCRIT = :e AND EXISTS "
                                           "(SELECT 1 FROM TITULOSBAIXAREPASSE R WHERE R.CODIGOESCRIT = B.CODIGOESCRIT AND "
                                           "R.CODIGOTITULO = B.CODIGOTITULO AND R.CODIGOTITULOBAIXA = B.CODIGOTITULOBAIXA AND ") +
                                condicao + QStringLiteral(")"),
                            p);
    Executar(con, QStringLiteral("DELETE FROM TITULOSBAIXAREPASSE R WHERE R.CODIGOESCRIT = :e AND ") + condicao, p);
    tr.Confirmar();
    return int(n);
}

int TRepasseRepBanco::DesfazerRepasse(int e, TMarcadorRepasse tipo, int codigo) {
    return desfazer(QStringLiteral("R.TIPOREPASSE = :tp AND R.CODIGOREPASSE = :c"), {{"e", e}, {"tp", int(tipo)}, {"c", codigo}});
}

int TRepasseRepBanco::DesfazerRemessa(int e, int conta, int remessa, int seq, int titulo) {
    QString c = QStringLiteral("R.TIPOREPASSE = 3 AND R.CODIGOREPASSE = :r AND R.CODIGOCONTABANC = :cb");
    Parametros p{{"e", e}, {"r", remessa}, {"cb", conta}};
    if (seq > 0) {
        c += QStringLiteral(" AND R.SEQREMESSADETALHE = :s");
        p.emplace_back("s", seq);
    }
    if (titulo > 0) {
        c += QStringLiteral(" AND R.CODIGOTITULO = :t");
        p.emplace_back("t", titulo);
    }
    return desfazer(c, p);
}

#include "ServicoBaixaRecibo.h"

#include "RepositoriosBanco.h"
#include "SqlLocacao.h"

#include "Arredondamento.h"
#include "Erro.h"

#include <algorithm>
#include <set>

using kiv::Money;
using kiv::db::Parametros;
using kiv::db::TnDMConexao;
using namespace LocacaoSql;

namespace {

QString Competencia(QDate d) { return d.toString(QStringLiteral("MM/yyyy")); }
QString Data(QDate d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

std::vector<int> Distintos(const std::vector<TTitulo>& titulos) {
    std::vector<int> r;
    for (const auto& t : titulos) {
        if (t.codigoTitulo <= 0) throw kiv::Erro(QStringLiteral("Título sem código informado para o repasse."));
        if (std::find(r.begin(), r.end(), t.codigoTitulo) == r.end()) r.push_back(t.codigoTitulo);
    }
    if (r.empty()) throw kiv::Erro(QStringLiteral("Nenhum título informado para o repasse."));
    return r;
}

int EmpresaDe(const std::vector<TTitulo>& titulos, int padrao) {
    int e = padrao;
    for (const auto& t : titulos) {
        if (t.codigoEscrit > 0 && e > 0 && t.codigoEscrit != e)
            throw kiv::Erro(QStringLiteral("Os títulos de um repasse devem ser da mesma empresa."));
        if (t.codigoEscrit > 0) e = t.codigoEscrit;
    }
    if (e <= 0) throw kiv::Erro(QStringLiteral("Empresa dos títulos não informada."));
    return e;
}

void ExigirTitulos(TnDMConexao& con, int e, const std::vector<int>& titulos) {
    for (int t : titulos) {
        auto q = Consultar(con, QStringLiteral("SELECT COUNT(*) FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                           {{"e", e}, {"t", t}});
        if (q->Fields(0).AsInteger() == 0) throw kiv::Erro(QStringLiteral("O título %1 não está cadastrado.").arg(t));
    }
}

}  // namespace

TEventosEmpresa CarregarEventosEmpresa(TnDMConexao& con, int e) {
    auto q = Consultar(con,
                       QStringLiteral("SELECT CODIGOEVENTOPROP, CODIGOEVENTOINQUI, CODIGOEVENTOBONIF, CODIGOEVENTOADMIN, "
                                      "CODIGOEVENTORESCCONT, CODIGOEVENTOMULTALOC, CODIGOEVENTOIRRF FROM EMPRESACONFIGURACAO "
                                      "WHERE CODIGOESCRIT = :e"),
                       {{"e", e}});
    if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("A empresa %1 não possui configuração cadastrada.").arg(e));
    TEventosEmpresa ev;
    ev.repasse = q->Fields(0).AsInteger();
    ev.aluguel = q->Fields(1).AsInteger();
    ev.bonificacao = q->Fields(2).AsInteger();
    ev.taxaAdmin = q->Fields(3).AsInteger();
    ev.multaRescisao = q->Fields(4).AsInteger();
    ev.multaAtraso = q->Fields(5).AsInteger();
    ev.irrf = q->Fields(6).AsInteger();
    return ev;
}



// ---- titles of new receipts -------------------------------------------------------------------

void TServicoBaixaRecibo::GravarTitulo(const std::vector<TRecibo*>& recibos) {
    auto& c = con();
    kiv::db::EscopoTransacao tr(c);
    for (TRecibo* r : recibos) {
        if (!r) continue;
        if (!r->Referencia() || r->codigoRecibo <= 0)
            throw kiv::Erro(QStringLiteral("O recibo deve ser gravado antes dos seus títulos."));
        const int e = r->Referencia()->CodigoEscrit();
        for (auto& t : r->Titulos()) {
            t.codigoEscrit = e;
            t.codigoImovel = r->Referencia()->CodigoImovel();
            t.codigoRecibo = r->codigoRecibo;
            if (t.codigoTitulo <= 0) {
                t.codigoTitulo = ProximoCodigo(c, QStringLiteral("TITULOS"), QStringLiteral("CODIGOTITULO"),
                                               QStringLiteral("CODIGOESCRIT = :e"), {{"e", e}});
                Executar(c,
                         QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, "
                                        "SITUACAO, DATAREFERENCIA) VALUES (:e, :t, :p, :v, :vlr, :op, :s, :d)"),
                         {{"e", e},
                          {"t", t.codigoTitulo},
                          {"p", t.codigoPessoa},
                          {"v", NuloSeInvalida(t.dtVencto)},
                          {"vlr", t.valor},
                          {"op", t.operacao},
                          {"s", int(t.situacao)},
                          {"d", NuloSeInvalida(t.dataReferencia)}});
            } else {
                Executar(c,
                         QStringLiteral("UPDATE TITULOS SET VLR = :vlr, OPERACAO = :op, DTVENCTO = :v WHERE CODIGOESCRIT = :e "
                                        "AND CODIGOTITULO = :t AND SITUACAO = 0"),
                         {{"vlr", t.valor}, {"op", t.operacao}, {"v", NuloSeInvalida(t.dtVencto)}, {"e", e}, {"t", t.codigoTitulo}});
            }
            auto q = Consultar(c,
                               QStringLiteral("SELECT COUNT(*) FROM RECIBOTITULOS WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r "
                                              "AND CODIGOTITULO = :t"),
                               {{"e", e}, {"r", r->codigoRecibo}, {"t", t.codigoTitulo}});
            if (q->Fields(0).AsInteger() == 0)
                Executar(c,
                         QStringLiteral("INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, "
                                        "CODIGOPESSOAFIN, TIPOPESSOA) VALUES (:e, :r, :t, :i, :p, :tp)"),
                         {{"e", e},
                          {"r", r->codigoRecibo},
                          {"t", t.codigoTitulo},
                          {"i", r->Referencia()->CodigoImovel()},
                          {"p", t.codigoPessoa},
                          {"tp", int(t.lado)}});
            const int pessoa = r->codigoPessoa > 0 ? r->codigoPessoa : r->PegarCodigoInquilino();
            if (t.lado == r->Lado() && t.codigoPessoa == pessoa) r->codigoTitulo = t.codigoTitulo;
        }
    }
    tr.Confirmar();
}

// ---- payouts ----------------------------------------------------------------------------------

void TServicoBaixaRecibo::GravarTitulo(std::vector<TTitulo>& titulos, std::vector<TCheque>& cheques) {
    auto& c = con();
    kiv::db::EscopoTransacao tr(c);
    if (cheques.size() != 1) throw kiv::Erro(QStringLiteral("Informe um cheque para os títulos a repassar."));
    TCheque& ch = cheques.front();
    const int e = EmpresaDe(titulos, ch.CodigoEscrit);
    ch.CodigoEscrit = e;
    const auto codigos = Distintos(titulos);
    if (ch.Valor.isNegative() || ch.Valor.isZero()) throw kiv::Erro(QStringLiteral("O valor do cheque deve ser maior que zero."));
    if (ch.NumeroCheque <= 0) throw kiv::Erro(QStringLiteral("O número do cheque deve ser maior que zero."));
    ExigirTitulos(c, e, codigos);
    auto dup = Consultar(c,
                         QStringLiteral("SELECT COUNT(*) FROM YSTCHEQUE WHERE CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb AND "
                                        "NUMEROCHEQUE = :n AND (SITUACAO IS NULL OR SITUACAO <> 5)"),
                         {{"e", e}, {"cb", ch.CodigoContaBanc}, {"n", ch.NumeroCheque}});
    if (dup->Fields(0).AsInteger() > 0)
        throw kiv::Erro(QStringLiteral("O cheque número %1 já foi emitido na conta %2.").arg(ch.NumeroCheque).arg(ch.CodigoContaBanc));

    TRepasseRepBanco rep(c);
    auto baixas = rep.BaixasDosTitulos(e, codigos);
    std::vector<int> comBaixa;
    for (int t : codigos) {
        const bool tem = std::any_of(baixas.begin(), baixas.end(), [&](const TBaixaTitulo& b) { return b.codigoTitulo == t; });
        if (tem) {
            comBaixa.push_back(t);
            continue;
        }
        // Paid in advance: must not be linked to another standing cheque.
        auto q = Consultar(c,
                           QStringLiteral("SELECT FIRST 1 T.CODIGOCHEQUE FROM TITULOSCHEQUE T JOIN YSTCHEQUE Y ON "
                                          "Y.CODIGOESCRIT = T.CODIGOESCRIT AND Y.CODIGOCHEQUE = T.CODIGOCHEQUE "
                                          "WHERE T.CODIGOESCRIT = :e AND T.CODIGOTITULO = :t"),
                           {{"e", e}, {"t", t}});
        if (!q->IsEmpty())
            throw kiv::Erro(QStringLiteral("O título %1 já está vinculado ao cheque %2.").arg(t).arg(q->Fields(0).AsInteger()));
    }
    ch.CodigoCheque = int(ProximoGerador(c, QStringLiteral("G_YSTCHEQUE")));
    const auto vinculos = MarcarRepasse(baixas, comBaixa, TMarcadorRepasse::Cheque, ch.CodigoCheque);
    Executar(c,
             QStringLiteral("INSERT INTO YSTCHEQUE (CODIGOESCRIT, CODIGOCHEQUE, CODIGOBANCO, CODIGOAGENCIABANC, CODIGOCONTABANC, "
                            "NUMEROCHEQUE, DATAEMISSAO, NOMINAL, VALOR, TIPOCHEQUE, CODIGOPESSOAFIN) VALUES (:e, :c, :b, :ag, :cb, "
                            ":n, :d, :nom, :v, :tp, :p)"),
             {{"e", e},
              {"c", ch.CodigoCheque},
              {"b", ch.CodigoBanco},
              {"ag", NuloSeZero(ch.CodigoAgenciaBancaria)},
              {"cb", NuloSeZero(ch.CodigoContaBanc)},
              {"n", ch.NumeroCheque},
              {"d", NuloSeInvalida(ch.DataEmissao)},
              {"nom", ch.Nominal.left(100)},
              {"v", ch.Valor},
              {"tp", ch.TipoCheque},
              {"p", NuloSeZero(ch.CodigoPessoaFin > 0 ? ch.CodigoPessoaFin : e)}});
    for (int t : codigos)
        Executar(c, QStringLiteral("INSERT INTO TITULOSCHEQUE (CODIGOESCRIT, CODIGOCHEQUE, CODIGOTITULO) VALUES (:e, :c, :t)"),
                 {{"e", e}, {"c", ch.CodigoCheque}, {"t", t}});
    rep.GravarVinculos(e, vinculos, ch.CodigoContaBanc, 0, ch.DataEmissao);
    tr.Confirmar();
}

int TServicoBaixaRecibo::GravarTitulo(std::vector<TTitulo>& titulos) {
    auto& c = con();
    kiv::db::EscopoTransacao tr(c);
    const int e = EmpresaDe(titulos, 0);
    const auto codigos = Distintos(titulos);
    ExigirTitulos(c, e, codigos);
    TRepasseRepBanco rep(c);
    auto baixas = rep.BaixasDosTitulos(e, codigos);
    const int seq = int(ProximoGerador(c, QStringLiteral("G_TITULOSCARTEIRA")));
    const auto vinculos = MarcarRepasse(baixas, codigos, TMarcadorRepasse::Carteira, seq);
    QDate data;
    for (int codigo : codigos) {
        const TTitulo& t = *std::find_if(titulos.begin(), titulos.end(), [&](const TTitulo& x) { return x.codigoTitulo == codigo; });
        const QDate d = t.dtEmissao.isValid() ? t.dtEmissao : t.dataReferencia;
        if (!data.isValid()) data = d;
        Executar(c,
                 QStringLiteral("INSERT INTO TITULOSCARTEIRA (CODIGOESCRIT, SEQ, CODIGOTITULO, CODIGOPESSOAFIN, DATAPAGAMENTO, VALOR) "
                                "VALUES (:e, :s, :t, :p, :d, :v)"),
                 {{"e", e}, {"s", seq}, {"t", codigo}, {"p", NuloSeZero(t.codigoPessoa)}, {"d", NuloSeInvalida(d)}, {"v", t.valor}});
    }
    rep.GravarVinculos(e, vinculos, 0, 0, data);
    tr.Confirmar();
    return seq;
}

void TServicoBaixaRecibo::GravarRemessa(TRemessa& r) {
    auto& c = con();
    kiv::db::EscopoTransacao tr(c);
    if (r.CodigoEscrit <= 0 || r.CodigoContaBanc <= 0)
        throw kiv::Erro(QStringLiteral("Empresa e conta bancária da remessa devem ser informadas."));
    if (r.CodigoRemessa <= 0)
        r.CodigoRemessa = ProximoCodigo(c, QStringLiteral("REMESSA"), QStringLiteral("CODIGOREMESSA"),
                                        QStringLiteral("CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb"),
                                        {{"e", r.CodigoEscrit}, {"cb", r.CodigoContaBanc}});
    Executar(c,
             QStringLiteral("INSERT INTO REMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOCFGEMPRESAREM, DESCRREMESSA, "
                            "DATAREMESSA) VALUES (:e, :cb, :r, :cfg, :ds, :d)"),
             {{"e", r.CodigoEscrit},
              {"cb", r.CodigoContaBanc},
              {"r", r.CodigoRemessa},
              {"cfg", r.CodigoCfgEmpresaRem},
              {"ds", r.Descricao.left(100)},
              {"d", NuloSeInvalida(r.DataRemessa)}});
    tr.Confirmar();
}

void TServicoBaixaRecibo::GravarTitulo(std::vector<TTitulo>& titulos, std::vector<TPagamento>& pagamentos) {
    auto& c = con();
    kiv::db::EscopoTransacao tr(c);
    if (pagamentos.size() != 1) throw kiv::Erro(QStringLiteral("Informe um pagamento para os títulos a repassar."));
    TPagamento& p = pagamentos.front();
    const int e = EmpresaDe(titulos, p.CodigoEscrit);
    p.CodigoEscrit = e;
    const auto codigos = Distintos(titulos);
    ExigirTitulos(c, e, codigos);
    if (p.CodigoRemessa <= 0) throw kiv::Erro(QStringLiteral("Remessa do pagamento não informada."));
    TRepasseRepBanco rep(c);
    auto baixas = rep.BaixasDosTitulos(e, codigos);
    if (p.SeqRemessaDetalhe <= 0)
        p.SeqRemessaDetalhe = ProximoCodigo(c, QStringLiteral("REMESSADET"), QStringLiteral("SEQREMESSADETALHE"),
                                            QStringLiteral("CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb AND CODIGOREMESSA = :r"),
                                            {{"e", e}, {"cb", p.CodigoContaBanc}, {"r", p.CodigoRemessa}});
    if (p.IdPagamento <= 0)
        p.IdPagamento = ProximoCodigo(c, QStringLiteral("REMESSADET"), QStringLiteral("IDPAGAMENTO"), QString(), {});
    const auto vinculos = MarcarRepasse(baixas, codigos, TMarcadorRepasse::Remessa, p.CodigoRemessa);
    Executar(c,
             QStringLiteral("INSERT INTO REMESSADET (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, SEQREMESSADETALHE, CODIGOPESSOAFIN, "
                            "CODIGORETORNO, IDPAGAMENTO, TIPOTRANSFERENCIA, VALORPAGAMENTO, VALORJURO, VALORMULTA, VALORTARIFA, "
                            "DATAPAGAMENTO, TIPOREPASSE, CODIGOBANCO, CODIGOCONTABANCPES, CODIGOPESSOATITULAR, STATUS) VALUES "
                            "(:e, :cb, :r, :s, :p, :ret, :id, :tt, :v, :j, :m, :t, :d, :tr, :b, :cbp, :tit, 0)"),
             {{"e", e},
              {"cb", p.CodigoContaBanc},
              {"r", p.CodigoRemessa},
              {"s", p.SeqRemessaDetalhe},
              {"p", p.CodigoPessoaFin},
              {"ret", p.CodigoRetorno.isEmpty() ? QVariant() : QVariant(p.CodigoRetorno)},
              {"id", p.IdPagamento},
              {"tt", NuloSeZero(p.TipoTransferencia)},
              {"v", p.ValorPagamento},
              {"j", p.ValorJuro},
              {"m", p.ValorMulta},
              {"t", p.ValorTarifa},
              {"d", NuloSeInvalida(p.DataPagamento)},
              {"tr", p.TipoRepasse},
              {"b", NuloSeZero(p.CodigoBanco)},
              {"cbp", NuloSeZero(p.CodigoContaBancPes)},
              {"tit", NuloSeZero(p.CodigoPessoaTitular)}});
    for (int codigo : codigos) {
        const TTitulo& t = *std::find_if(titulos.begin(), titulos.end(), [&](const TTitulo& x) { return x.codigoTitulo == codigo; });
        Executar(c,
                 QStringLiteral("INSERT INTO REMDETTITULOS (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, SEQREMESSADETALHE, "
                                "CODIGOTITULO, PERCENTUAL, VALORJURO, VALORMULTA, VALORTARIFA) VALUES (:e, :cb, :r, :s, :t, :pc, :j, "
                                ":m, :tf)"),
                 {{"e", e},
                  {"cb", p.CodigoContaBanc},
                  {"r", p.CodigoRemessa},
                  {"s", p.SeqRemessaDetalhe},
                  {"t", codigo},
                  {"pc", Nutil::RoundValor(t.percentual, 2)},
                  {"j", t.valorJuros},
                  {"m", t.valorMulta},
                  {"tf", t.valorTarifa}});
    }
    rep.GravarVinculos(e, vinculos, p.CodigoContaBanc, p.SeqRemessaDetalhe, p.DataPagamento);
    tr.Confirmar();
}

// ---- settlement -------------------------------------------------------------------------------

void TServicoBaixaRecibo::BaixarRecibo(TRecibo& r) { baixar(r, r.Lado()); }

void TServicoBaixaRecibo::BaixarRecibo(TRecibo& r, int lado) {
    if (lado != 1 && lado != 2) throw kiv::Erro(QStringLiteral("Lado da baixa inválido: %1.").arg(lado));
    baixar(r, TTipoPessoa(lado));
}

void TServicoBaixaRecibo::BaixarCheque(TRecibo& r) {
    auto& c = con();
    kiv::db::EscopoTransacao tr(c);
    baixar(r, TTipoPessoa::Proprietario);
    const int e = r.Referencia()->CodigoEscrit();
    // The cheque that paid the title (the title the settlement landed on, or its origin).
    auto q = Consultar(c,
                       QStringLiteral("SELECT FIRST 1 T.CODIGOCHEQUE, Y.DATAEMISSAO, Y.CODIGOCONTABANC FROM TITULOSCHEQUE T "
                                      "JOIN YSTCHEQUE Y ON Y.CODIGOESCRIT = T.CODIGOESCRIT AND Y.CODIGOCHEQUE = T.CODIGOCHEQUE "
                                      "WHERE T.CODIGOESCRIT = :e AND T.CODIGOTITULO IN (:t, :o) ORDER BY T.CODIGOCHEQUE DESC"),
                       {{"e", e}, {"t", ultimoTitulo_}, {"o", r.codigoTitulo}});
    if (!q->IsEmpty())
        TRepasseRepBanco(c).GravarVinculos(e, {{ultimoTitulo_, ultimaBaixa_, TMarcadorRepasse::Cheque, q->Fields(0).AsInteger()}},
                                            q->Fields(2).AsInteger(), 0, q->Fields(1).AsDate());
    tr.Confirmar();
}

void TServicoBaixaRecibo::baixar(TRecibo& r, TTipoPessoa lado) {
    auto& c = con();
    kiv::db::EscopoTransacao tr(c);
    if (!r.Referencia()) throw kiv::Erro(QStringLiteral("O recibo a baixar não possui empresa, imóvel e competência."));
    const TReferencia ref = *r.Referencia();
    const int e = ref.CodigoEscrit();
    const TBaixa& b = r.Baixa();
    if (!b.dataPagamento.isValid()) throw kiv::Erro(QStringLiteral("Informe a data de pagamento."));
    if (b.dataPagamento < ref.Competencia())
        throw kiv::Erro(QStringLiteral("A data de pagamento (%1) é anterior à competência do recibo (%2).")
                            .arg(Data(b.dataPagamento), Competencia(ref.Competencia())));
    const Money pago = b.getTotalPago();

    int pessoa = r.codigoPessoa;
    if (pessoa <= 0 && lado == TTipoPessoa::Inquilino) pessoa = r.PegarCodigoInquilino();
    int titulo = r.codigoTitulo;
    if (titulo <= 0) {
        auto q = Consultar(c,
                           QStringLiteral("SELECT FIRST 1 RT.CODIGOTITULO FROM RECIBOTITULOS RT JOIN TITULOS T ON T.CODIGOESCRIT = "
                                          "RT.CODIGOESCRIT AND T.CODIGOTITULO = RT.CODIGOTITULO WHERE RT.CODIGOESCRIT = :e AND "
                                          "RT.CODIGORECIBO = :r AND RT.CODIGOPESSOAFIN = :p AND RT.TIPOPESSOA = :tp AND T.SITUACAO = 0 "
                                          "ORDER BY RT.CODIGOTITULO"),
                           {{"e", e}, {"r", r.codigoRecibo}, {"p", pessoa}, {"tp", int(lado)}});
        if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("O recibo %1 não possui título em aberto dessa pessoa.").arg(r.codigoRecibo));
        titulo = q->Fields(0).AsInteger();
        r.codigoTitulo = titulo;
    }
    auto tq = Consultar(c,
                        QStringLiteral("SELECT CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO, DATAREFERENCIA FROM TITULOS "
                                       "WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                        {{"e", e}, {"t", titulo}});
    if (tq->IsEmpty()) throw kiv::Erro(QStringLiteral("O título %1 não está cadastrado.").arg(titulo));
    if (tq->FieldByName("SITUACAO").AsInteger() == int(TSituacaoTitulo::Quitada))
        throw kiv::Erro(QStringLiteral("O título %1 já está quitado.").arg(titulo));
    if (pessoa <= 0) pessoa = tq->FieldByName("CODIGOPESSOAFIN").AsInteger();
    const Money aberto = tq->FieldByName("VLR").AsMoney();
    if (b.valorNominal.isNegative()) throw kiv::Erro(QStringLiteral("O valor nominal da baixa não pode ser negativo."));
    if (b.valorNominal.isZero() && !aberto.isZero())
        throw kiv::Erro(QStringLiteral("O valor nominal da baixa deve ser maior que zero."));
    if (b.valorNominal > aberto)
        throw kiv::Erro(QStringLiteral("O valor nominal (%1) não pode ser maior que o saldo devedor (%2).")
                            .arg(b.valorNominal.toStringBR(2), aberto.toStringBR(2)));

    // The receipt's events for the settlement events.
    if (r.Eventos().empty()) {
        auto ev = Consultar(c,
                            QStringLiteral("SELECT CODIGOPESSOAFIN, CODIGOEVENTO, TIPOPESSOA, OPERACAO, VLRLANC, OBSERVACAO FROM "
                                           "RECIBOEVENTO WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r ORDER BY CODIGOPESSOAFIN, SEQ"),
                            {{"e", e}, {"r", r.codigoRecibo}});
        for (; !ev->Eof(); ev->Next())
            r.Eventos().emplace_back(ev->Fields(0).AsInteger(), ev->Fields(1).AsInteger(), TTipoPessoa(ev->Fields(2).AsInteger()),
                                     ev->Fields(3).AsInteger(), ev->Fields(4).AsMoney(), ev->Fields(5).AsString());
    }
    const TEventosEmpresa eventos = CarregarEventosEmpresa(c, e);
    if (r.eventoBonificacao <= 0) r.eventoBonificacao = eventos.bonificacao;
    const auto linhas = EventosDaBaixa(r, pessoa, lado, eventos);

    int tituloBaixado = titulo;
    const bool parcial = b.valorNominal < aberto;
    if (parcial) {
        // The part paid goes to a title of its own; the title keeps the balance, open.
        tituloBaixado = ProximoCodigo(c, QStringLiteral("TITULOS"), QStringLiteral("CODIGOTITULO"), QStringLiteral("CODIGOESCRIT = :e"),
                                      {{"e", e}});
        Executar(c,
                 QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO, "
                                "DATAREFERENCIA, CODIGOTITULOORIGEM) SELECT CODIGOESCRIT, :n, CODIGOPESSOAFIN, DTVENCTO, :v, OPERACAO, "
                                "1, DATAREFERENCIA, CODIGOTITULO FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                 {{"n", tituloBaixado}, {"v", b.valorNominal}, {"e", e}, {"t", titulo}});
        // Only an open title with enough balance: a title settled meanwhile by another
        // workstation changes no row and the settlement is refused.
        if (Executar(c,
                     QStringLiteral("UPDATE TITULOS SET VLR = VLR - :v WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND SITUACAO = 0 "
                                    "AND VLR >= :v2"),
                     {{"v", b.valorNominal}, {"e", e}, {"t", titulo}, {"v2", b.valorNominal}}) != 1)
            throw kiv::Erro(QStringLiteral("O título %1 foi alterado por outro usuário; carregue os recibos novamente.").arg(titulo));
        Executar(c,
                 QStringLiteral("INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, "
                                "TIPOPESSOA) SELECT CODIGOESCRIT, CODIGORECIBO, :n, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOPESSOA FROM "
                                "RECIBOTITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                 {{"n", tituloBaixado}, {"e", e}, {"t", titulo}});
        TTitulo anexo;
        anexo.codigoTitulo = tituloBaixado;
        anexo.codigoPessoa = pessoa;
        anexo.lado = lado;
        anexo.dtVencto = tq->FieldByName("DTVENCTO").AsDate();
        anexo.valor = b.valorNominal;
        anexo.operacao = tq->FieldByName("OPERACAO").AsInteger();
        anexo.situacao = TSituacaoTitulo::Quitada;
        anexo.dataReferencia = tq->FieldByName("DATAREFERENCIA").AsDate();
        anexo.codigoEscrit = e;
        anexo.codigoImovel = ref.CodigoImovel();
        anexo.codigoRecibo = r.codigoRecibo;
        r.tituloAnexado = anexo;
    } else {
        if (Executar(c,
                     QStringLiteral("UPDATE TITULOS SET SITUACAO = 1 WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND SITUACAO = 0 "
                                    "AND VLR = :v"),
                     {{"e", e}, {"t", titulo}, {"v", aberto}}) != 1)
            throw kiv::Erro(QStringLiteral("O título %1 foi alterado por outro usuário; carregue os recibos novamente.").arg(titulo));
        r.tituloAnexado.reset();
    }

    const int codBaixa = ProximoCodigo(c, QStringLiteral("TITULOSBAIXA"), QStringLiteral("CODIGOTITULOBAIXA"),
                                       QStringLiteral("CODIGOESCRIT = :e AND CODIGOTITULO = :t"), {{"e", e}, {"t", tituloBaixado}});
    Executar(c,
             QStringLiteral("INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRBONIFICADO, "
                            "VLRDESCONTO, VLRJUROS, VLRTARIFAS, VLRMULTA, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, PAGADORTITULO, "
                            "CODIGOUSUARIO) VALUES (:e, :t, :b, :n, :bo, :de, :j, :ta, :m, :p, :d, CURRENT_DATE, NULL, :u)"),
             {{"e", e},
              {"t", tituloBaixado},
              {"b", codBaixa},
              {"n", b.valorNominal},
              {"bo", b.valorBonificado},
              {"de", b.valorDesconto},
              {"j", b.valorJuros},
              {"ta", b.valorTarifas},
              {"m", b.valorMulta},
              {"p", pago},
              {"d", b.dataPagamento},
              {"u", c.CodigoUsuario()}});
    int seq = 0;
    for (const auto& l : linhas)
        Executar(c,
                 QStringLiteral("INSERT INTO TITULOSBAIXAEVENTOS (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, "
                                "CODIGOTITULOBAIXAEVENTO, CODIGOEVENTO, VLRLANC, OPERACAO) VALUES (:e, :t, :b, :s, :ev, :v, :op)"),
                 {{"e", e}, {"t", tituloBaixado}, {"b", codBaixa}, {"s", ++seq}, {"ev", l.codigoEvento}, {"v", l.valor}, {"op", l.operacao}});
    ultimoTitulo_ = tituloBaixado;
    ultimaBaixa_ = codBaixa;
    tr.Confirmar();
}

void TServicoBaixaRecibo::ExtornarBaixa(int e, int titulo, int baixa) {
    auto& c = con();
    kiv::db::EscopoTransacao tr(c);
    auto bq = Consultar(c,
                        QStringLiteral("SELECT PAGADORTITULO FROM TITULOSBAIXA WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND "
                                       "CODIGOTITULOBAIXA = :b"),
                        {{"e", e}, {"t", titulo}, {"b", baixa}});
    if (bq->IsEmpty()) throw kiv::Erro(QStringLiteral("A baixa %1 do título %2 não está cadastrada.").arg(baixa).arg(titulo));
    auto rq = Consultar(c,
                        QStringLiteral("SELECT COUNT(*) FROM TITULOSBAIXAREPASSE WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND "
                                       "CODIGOTITULOBAIXA = :b"),
                        {{"e", e}, {"t", titulo}, {"b", baixa}});
    if (bq->Fields(0).AsInteger() != 0 || rq->Fields(0).AsInteger() > 0)
        throw kiv::Erro(QStringLiteral("A baixa %1 do título %2 já foi repassada ao proprietário; cancele o repasse antes de estornar.")
                            .arg(baixa)
                            .arg(titulo));
    auto iq = Consultar(c,
                        QStringLiteral("SELECT COUNT(*) FROM YSTACERTOCXTT WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND "
                                       "CODIGOTITULOBAIXA = :b"),
                        {{"e", e}, {"t", titulo}, {"b", baixa}});
    if (iq->Fields(0).AsInteger() > 0)
        throw kiv::Erro(QStringLiteral("A baixa %1 do título %2 está integrada ao financeiro; estorne a integração antes.")
                            .arg(baixa)
                            .arg(titulo));
    auto tq = Consultar(c, QStringLiteral("SELECT VLR, CODIGOTITULOORIGEM FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                        {{"e", e}, {"t", titulo}});
    const int origem = tq->Fields(1).AsInteger();
    Executar(c,
             QStringLiteral("DELETE FROM TITULOSBAIXAEVENTOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND CODIGOTITULOBAIXA = :b"),
             {{"e", e}, {"t", titulo}, {"b", baixa}});
    Executar(c, QStringLiteral("DELETE FROM TITULOSBAIXA WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND CODIGOTITULOBAIXA = :b"),
             {{"e", e}, {"t", titulo}, {"b", baixa}});
    auto resto = Consultar(c, QStringLiteral("SELECT COUNT(*) FROM TITULOSBAIXA WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                           {{"e", e}, {"t", titulo}});
    if (origem > 0 && resto->Fields(0).AsInteger() == 0) {
        // A split title: the amount goes back to the title it came from, which must still be open.
        auto oq = Consultar(c, QStringLiteral("SELECT SITUACAO FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :o"),
                            {{"e", e}, {"o", origem}});
        if (!oq->IsEmpty() && oq->Fields(0).AsInteger() != 0)
            throw kiv::Erro(QStringLiteral("O saldo do título %1 já foi baixado; estorne antes a baixa do saldo.").arg(origem));
        Executar(c, QStringLiteral("UPDATE TITULOS SET VLR = VLR + :v WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :o"),
                 {{"v", tq->Fields(0).AsMoney()}, {"e", e}, {"o", origem}});
        Executar(c, QStringLiteral("DELETE FROM RECIBOTITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"), {{"e", e}, {"t", titulo}});
        Executar(c, QStringLiteral("DELETE FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"), {{"e", e}, {"t", titulo}});
    } else {
        Executar(c, QStringLiteral("UPDATE TITULOS SET SITUACAO = 0 WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                 {{"e", e}, {"t", titulo}});
    }
    tr.Confirmar();
}

TRecibo TServicoBaixaRecibo::CarregarRecibo(int e, int codigoRecibo, TTipoPessoa lado, int pessoa) {
    auto& c = con();
    auto q = Consultar(c,
                       QStringLiteral("SELECT R.CODIGOIMOVEL, R.DTREFERENCIA, R.CODIGOCONTRATO, R.CODIGOCONTRATOLOCACAO, R.DTVENCIMENTO, "
                                      "R.DTVENCMULT, R.DTVENCBONIF, R.DTREPASSE, R.RESCISAO, L.PERCMULTA, E.TAXAMULTAPADRAO, "
                                      "E.TAXAJUROPADRAO FROM RECIBO R LEFT JOIN CONTRATOLOCACAO L ON L.CODIGOESCRIT = R.CODIGOESCRIT "
                                      "AND L.CODIGOCONTRATO = R.CODIGOCONTRATO AND L.CODIGOCONTRATOLOCACAO = R.CODIGOCONTRATOLOCACAO "
                                      "LEFT JOIN EMPRESACONFIGURACAO E ON E.CODIGOESCRIT = R.CODIGOESCRIT "
                                      "WHERE R.CODIGOESCRIT = :e AND R.CODIGORECIBO = :r"),
                       {{"e", e}, {"r", codigoRecibo}});
    if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("O recibo %1 não está cadastrado.").arg(codigoRecibo));
    TRecibo r(TReferencia(e, q->FieldByName("CODIGOIMOVEL").AsInteger(), q->FieldByName("DTREFERENCIA").AsDate()), lado);
    r.codigoRecibo = codigoRecibo;
    r.codigoPessoa = pessoa;
    r.codigoContrato = q->FieldByName("CODIGOCONTRATO").AsInteger();
    r.codigoContratoLocacao = q->FieldByName("CODIGOCONTRATOLOCACAO").AsInteger();
    r.dtVencimento = q->FieldByName("DTVENCIMENTO").AsDate();
    r.dtVencMulta = q->FieldByName("DTVENCMULT").AsDate();
    r.dtVencBonif = q->FieldByName("DTVENCBONIF").AsDate();
    r.dtRepasse = q->FieldByName("DTREPASSE").AsDate();
    r.rescisao = q->FieldByName("RESCISAO").AsString() == QLatin1String("1");
    r.percMulta = q->FieldByName("PERCMULTA").IsNull() ? q->FieldByName("TAXAMULTAPADRAO").AsDecimal6()
                                                        : q->FieldByName("PERCMULTA").AsDecimal6();
    r.taxaJuros = q->FieldByName("TAXAJUROPADRAO").AsDecimal6();
    const TEventosEmpresa ev = CarregarEventosEmpresa(c, e);
    r.eventoBonificacao = ev.bonificacao;
    r.eventoMultaRescisao = ev.multaRescisao;
    auto eq = Consultar(c,
                        QStringLiteral("SELECT CODIGOPESSOAFIN, CODIGOEVENTO, TIPOPESSOA, OPERACAO, VLRLANC, OBSERVACAO FROM "
                                       "RECIBOEVENTO WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r ORDER BY CODIGOPESSOAFIN, SEQ"),
                        {{"e", e}, {"r", codigoRecibo}});
    for (; !eq->Eof(); eq->Next())
        r.Eventos().emplace_back(eq->Fields(0).AsInteger(), eq->Fields(1).AsInteger(), TTipoPessoa(eq->Fields(2).AsInteger()),
                                 eq->Fields(3).AsInteger(), eq->Fields(4).AsMoney(), eq->Fields(5).AsString());
    r.AtualizarValores();
    if (lado == TTipoPessoa::Proprietario) {
        const Money total = r.TotalTitulo(pessoa, lado);
        r.valorNominal = total.isNegative() ? -total : total;
        r.valorBonificacao = Money();
    }
    auto tq = Consultar(c,
                        QStringLiteral("SELECT T.CODIGOTITULO, T.SITUACAO, T.CODIGOTITULOORIGEM, "
                                       "(SELECT COALESCE(SUM(B.VLRNOMINAL), 0) FROM TITULOSBAIXA B WHERE B.CODIGOESCRIT = T.CODIGOESCRIT "
                                       "AND B.CODIGOTITULO = T.CODIGOTITULO) FROM RECIBOTITULOS RT JOIN TITULOS T ON T.CODIGOESCRIT = "
                                       "RT.CODIGOESCRIT AND T.CODIGOTITULO = RT.CODIGOTITULO WHERE RT.CODIGOESCRIT = :e AND "
                                       "RT.CODIGORECIBO = :r AND RT.CODIGOPESSOAFIN = :p AND RT.TIPOPESSOA = :tp ORDER BY T.CODIGOTITULO"),
                        {{"e", e}, {"r", codigoRecibo}, {"p", pessoa}, {"tp", int(lado)}});
    Money baixado;
    for (; !tq->Eof(); tq->Next()) {
        baixado += tq->Fields(3).AsMoney();
        if (tq->Fields(2).IsNull()) {
            r.codigoTitulo = tq->Fields(0).AsInteger();
            TTitulo t;
            t.codigoTitulo = r.codigoTitulo;
            t.codigoPessoa = pessoa;
            t.lado = lado;
            t.situacao = tq->Fields(1).AsInteger() == 1 ? TSituacaoTitulo::Quitada : TSituacaoTitulo::Aberta;
            r.Titulos().push_back(t);
        }
    }
    r.valorJaBaixado = baixado;
    return r;
}

// ---- payout state -----------------------------------------------------------------------------

int TTiulosBaixa::ExtornarSituacaoTitulosBaixa(int operacao, int e, int titulo) {
    auto& c = con_;
    if (operacao != 1) throw kiv::Erro(QStringLiteral("Operação de estorno de repasse inválida: %1.").arg(operacao));
    return kiv::db::NaTransacao(c, [&] { return desfazerRemessasDoTitulo(c, e, titulo); });
}

int TTiulosBaixa::desfazerRemessasDoTitulo(TnDMConexao& c, int e, int titulo) {
    TRepasseRepBanco rep(c);
    auto q = Consultar(c,
                       QStringLiteral("SELECT DISTINCT R.CODIGOCONTABANC, R.CODIGOREPASSE, R.SEQREMESSADETALHE, D.STATUS, "
                                      "CASE WHEN D.CODIGOESCRIT IS NULL THEN 1 ELSE 0 END FROM TITULOSBAIXAREPASSE R "
                                      "LEFT JOIN REMESSADET D ON D.CODIGOESCRIT = R.CODIGOESCRIT AND D.CODIGOCONTABANC = "
                                      "R.CODIGOCONTABANC AND D.CODIGOREMESSA = R.CODIGOREPASSE AND D.SEQREMESSADETALHE = "
                                      "R.SEQREMESSADETALHE WHERE R.CODIGOESCRIT = :e AND R.CODIGOTITULO = :t AND R.TIPOREPASSE = 3"),
                       {{"e", e}, {"t", titulo}});
    struct Item {
        int conta, remessa, seq;
        bool livre;
    };
    std::vector<Item> itens;
    for (; !q->Eof(); q->Next())
        itens.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsInteger(),
                         q->Fields(3).AsInteger() == 2 || q->Fields(4).AsInteger() == 1});
    if (itens.empty()) return 0;
    int n = 0;
    bool algum = false;
    for (const auto& i : itens)
        if (i.livre) {
            n += rep.DesfazerRemessa(e, i.conta, i.remessa, i.seq, titulo);
            algum = true;
        }
    if (algum) return n;
    if (itens.size() > 1)
        throw kiv::Erro(QStringLiteral("O título %1 foi repassado por mais de um pagamento de remessa; informe a remessa a estornar.")
                            .arg(titulo));
    return rep.DesfazerRemessa(e, itens[0].conta, itens[0].remessa, itens[0].seq, titulo);
}

int TTiulosBaixa::ExtornarSituacaoTitulosBaixa(int operacao, int e, int titulo, int conta, int remessa, int seq) {
    if (operacao != 1) throw kiv::Erro(QStringLiteral("Operação de estorno de repasse inválida: %1.").arg(operacao));
    auto& c = con_;
    return kiv::db::NaTransacao(c, [&] { return TRepasseRepBanco(c).DesfazerRemessa(e, conta, remessa, seq, titulo); });
}

int TTiulosBaixa::CancelarCheque(int e, int cheque) {
    auto& c = con_;
    kiv::db::EscopoTransacao tr(c);
    const int n = TRepasseRepBanco(c).DesfazerRepasse(e, TMarcadorRepasse::Cheque, cheque);
    Executar(c, QStringLiteral("DELETE FROM TITULOSCHEQUE WHERE CODIGOESCRIT = :e AND CODIGOCHEQUE = :c"), {{"e", e}, {"c", cheque}});
    Executar(c, QStringLiteral("DELETE FROM YSTCHEQUE WHERE CODIGOESCRIT = :e AND CODIGOCHEQUE = :c"), {{"e", e}, {"c", cheque}});
    tr.Confirmar();
    return n;
}

int TTiulosBaixa::CancelarRepasseCarteira(int e, int seq) {
    auto& c = con_;
    kiv::db::EscopoTransacao tr(c);
    const int n = TRepasseRepBanco(c).DesfazerRepasse(e, TMarcadorRepasse::Carteira, seq);
    Executar(c, QStringLiteral("DELETE FROM TITULOSCARTEIRA WHERE CODIGOESCRIT = :e AND SEQ = :s"), {{"e", e}, {"s", seq}});
    tr.Confirmar();
    return n;
}

int TTiulosBaixa::CancelarRemessa(int e, int conta, int remessa) {
    auto& c = con_;
    kiv::db::EscopoTransacao tr(c);
    const int n = TRepasseRepBanco(c).DesfazerRemessa(e, conta, remessa, 0, 0);
    Executar(c, QStringLiteral("DELETE FROM REMESSA WHERE CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb AND CODIGOREMESSA = :r"),
             {{"e", e}, {"cb", conta}, {"r", remessa}});
    tr.Confirmar();
    return n;
}

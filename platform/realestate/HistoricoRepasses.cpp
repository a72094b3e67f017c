/*
 * Builds a history of receipts, settlements and owner payouts by running the ordinary services
 * instead of inserting rows directly. Receipts are generated month by month, their titles are
 * settled, and the settled owner titles are then paid, November 2025 by cheque and December 2025
 * in cash. Each step reads from the database what the previous one saved, so the order matters.
 * The public functions open nested transaction scopes: when called from one another they stand or
 * fall together.
 */
#include "HistoricoRepasses.h"

#include "EscopoTransacao.h"
#include "GerarRecibo.h"
#include "IntegracaoKivYst.h"
#include "RepositorioCheques.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"
#include "SqlLocacao.h"

#include <map>

using namespace LocacaoSql;
using kiv::Money;

namespace {

// Settlements and payouts work on this company only, whereas GerarHistoricoRecibos covers each
// company that has a configuration.
const int kEmpresa = 1;
const int kConta = 1;

// Settles one side of a receipt for a date (the whole balance).
void Baixar(TServicoBaixaRecibo& s, int recibo, TTipoPessoa lado, int pessoa, QDate data) {
    TRecibo r = s.CarregarRecibo(kEmpresa, recibo, lado, pessoa);
    // A receipt side without a title has nothing to settle.
    if (r.codigoTitulo <= 0) return;
    TServicoCalcularRecibo().CalcularRecibo(r, data, Money());
    s.BaixarRecibo(r, int(lado));
}

// Generates and saves one month of a company; answers the receipts written.
int GerarMes(TnDMConexao& con, int empresa, QDate competencia) {
    // Must not be a preview generator, because GravarRecibo refuses to write for one.
    TnKivDPGerarRecibo g(false, con);
    g.CodigoEscrit = empresa;
    g.Competencia = competencia;
    g.GerarRecibo();
    std::vector<TRecibo*> lista;
    // The pointers belong to the generator's list, so g has to live until the save is done.
    for (const auto& r : g.Recibos()) lista.push_back(r.get());
    if (!lista.empty()) g.GravarRecibo(lista);
    return int(lista.size());
}

// Looks at receipts of any month: a single one is enough for the answer to be yes.
bool TemRecibo(TnDMConexao& con, int empresa) {
    return Consultar(con, QStringLiteral("SELECT COUNT(*) AS QTDE FROM RECIBO WHERE CODIGOESCRIT = :e"), {{"e", empresa}})
               ->FieldByName(QStringLiteral("QTDE"))
               .AsInteger() > 0;
}

// Settles the open titles of the company's receipts of a competence: tenants on the due date,
// owners on the 15th of the next month.
void BaixarMes(TnDMConexao& con, QDate competencia) {
    TServicoBaixaRecibo s(con);
    // The competence must be the first day of the month, as DTREFERENCIA is compared for equality.
    // The descending TIPOPESSOA settles the tenant (2) before the owners (1) of the same receipt.
    auto q = Consultar(con,
                       QStringLiteral("SELECT RT.CODIGORECIBO, RT.CODIGOPESSOAFIN, RT.TIPOPESSOA, R.DTVENCIMENTO FROM RECIBOTITULOS RT "
                                      "JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT AND R.CODIGORECIBO = RT.CODIGORECIBO WHERE "
                                      "RT.CODIGOESCRIT = :e AND R.DTREFERENCIA = :d ORDER BY RT.CODIGORECIBO, RT.TIPOPESSOA DESC, "
                                      "RT.CODIGOPESSOAFIN"),
                       {{"e", kEmpresa}, {"d", competencia}});
    for (; !q->Eof(); q->Next()) {
        const int recibo = q->FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger();
        const int pessoa = q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger();
        if (q->FieldByName(QStringLiteral("TIPOPESSOA")).AsInteger() == 2)
            Baixar(s, recibo, TTipoPessoa::Inquilino, pessoa, q->FieldByName(QStringLiteral("DTVENCIMENTO")).AsDate());
        else
            Baixar(s, recibo, TTipoPessoa::Proprietario, pessoa, competencia.addMonths(1).addDays(14));
    }
}

// An owner title ready to be paid out; the value is what its settlements paid, not the title's
// face value.
struct TituloLivre {
    int titulo, imovel, recibo;
    Money valor;
};

// The settled owner titles of a competence not paid out yet, per owner.
std::map<int, std::vector<TituloLivre>> TitulosLivres(TnDMConexao& con, QDate competencia) {
    std::map<int, std::vector<TituloLivre>> r;
    // PAGADORTITULO IS NULL leaves out settlements already tied to a payout. Several settlements
    // of one title are added up: 400.00 and 600.00 give one row of 1000.00.
    auto q =
        Consultar(con,
                  QStringLiteral("SELECT RT.CODIGOPESSOAFIN, T.CODIGOTITULO, RT.CODIGOIMOVEL, RT.CODIGORECIBO, SUM(B.VLRPAGO) AS VALOR "
                                 "FROM RECIBO R JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = R.CODIGOESCRIT AND RT.CODIGORECIBO = "
                                 "R.CODIGORECIBO AND RT.TIPOPESSOA = 1 JOIN TITULOS T ON T.CODIGOESCRIT = RT.CODIGOESCRIT AND "
                                 "T.CODIGOTITULO = RT.CODIGOTITULO JOIN TITULOSBAIXA B ON B.CODIGOESCRIT = T.CODIGOESCRIT AND "
                                 "B.CODIGOTITULO = T.CODIGOTITULO AND B.PAGADORTITULO IS NULL WHERE R.CODIGOESCRIT = :e AND "
                                 "R.DTREFERENCIA = :d GROUP BY RT.CODIGOPESSOAFIN, T.CODIGOTITULO, RT.CODIGOIMOVEL, RT.CODIGORECIBO "
                                 "ORDER BY RT.CODIGOPESSOAFIN, T.CODIGOTITULO"),
                  {{"e", kEmpresa}, {"d", competencia}});
    for (; !q->Eof(); q->Next()) {
        const Money v = q->FieldByName(QStringLiteral("VALOR")).AsMoney();
        // Zero or negative sums cannot be paid out and are skipped; an owner with nothing else
        // gets no entry in the map.
        if (!(v > Money())) continue;
        r[q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger()].push_back(
            {q->FieldByName(QStringLiteral("CODIGOTITULO")).AsInteger(), q->FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger(),
             q->FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger(), v});
    }
    return r;
}

// Turns one owner's free titles into the title objects that GravarTitulo takes, one for one and in
// the same order, all dated on the payment day.
std::vector<TTitulo> Titulos(int dono, const std::vector<TituloLivre>& livres, QDate data, const QString& observacao = {}) {
    std::vector<TTitulo> ts;
    for (const auto& l : livres) {
        TTitulo t;
        t.codigoEscrit = kEmpresa;
        t.codigoPessoa = dono;
        t.lado = TTipoPessoa::Proprietario;
        t.codigoTitulo = l.titulo;
        t.codigoImovel = l.imovel;
        t.codigoRecibo = l.recibo;
        t.dataReferencia = data;
        t.dtEmissao = data;
        t.valor = l.valor;
        t.observacao = observacao;
        ts.push_back(t);
    }
    return ts;
}

// Posts when the company integrates and the posting accepts it; the history stands either way.
void Postar(TnIntegracaoKivYst& i) {
    // An operation on the start date itself is posted; an earlier one, or a company without a
    // start date, is left unposted without an error.
    if (!i.DataInicio().isValid() || i.DataOperacao < i.DataInicio()) return;
    i.ValidarIntegracao();
    // The messages are looked at only after ValidarIntegracao has run; a single one stops the
    // posting but not the payout.
    if (i.ListaMensagens.empty()) i.GerarIntegracao();
}

}  // namespace

// Generates from January 2025 up to the month before the one of `ate`. With 2026-03-10 the limit
// is 2026-03-01 and the last month is February 2026, 14 months in all. Returns the number of
// receipts written.
int GerarHistoricoRecibos(TnDMConexao& con, QDate ate) {
    kiv::db::EscopoTransacao tr(con);
    const QDate fim(ate.year(), ate.month(), 1);
    std::vector<int> empresas;
    // The companies are collected first, so the query is finished before the generation starts
    // writing.
    for (auto q = Consultar(con, QStringLiteral("SELECT CODIGOESCRIT FROM EMPRESACONFIGURACAO ORDER BY CODIGOESCRIT")); !q->Eof(); q->Next())
        empresas.push_back(q->Fields(0).AsInteger());
    int gravados = 0;
    for (const int e : empresas) {
        // A company with any receipt is skipped whole, so a second run neither duplicates months
        // nor fills in missing ones.
        if (TemRecibo(con, e)) continue;
        for (QDate m(2025, 1, 1); m < fim; m = m.addMonths(1)) gravados += GerarMes(con, e, m);
    }
    tr.Confirmar();
    return gravados;
}

void GerarHistoricoDemonstracao(TnDMConexao& con) {
    kiv::db::EscopoTransacao tr(con);
    // Receipts must come first. If the payouts ran before, they would create November and December
    // for company 1, and this call would then skip that company and leave its other months out.
    GerarHistoricoRecibos(con, con.DataAtual());
    GerarHistoricoRepasses(con);
    tr.Confirmar();
}

// Returns the number of payouts made, one per owner and month, cheque and cash together.
int GerarHistoricoRepasses(TnDMConexao& con) {
    kiv::db::EscopoTransacao tr(con);
    const QDate novembro(2025, 11, 1), dezembro(2025, 12, 1);
    // Needed when this runs on its own; after GerarHistoricoRecibos the company normally has its
    // receipts already.
    if (!TemRecibo(con, kEmpresa)) {
        GerarMes(con, kEmpresa, novembro);
        GerarMes(con, kEmpresa, dezembro);
    }
    BaixarMes(con, novembro);
    BaixarMes(con, dezembro);
    int feitos = 0;
    TServicoBaixaRecibo s(con);
    TChequeRepBanco cheques(con);

    // November by cheque from account 1.
    auto conta =
        Consultar(con,
                  QStringLiteral("SELECT P.CODIGOAGENCIABANC, A.CODIGOBANCO, (SELECT FIRST 1 C.CODIGOCONTA FROM YSTCONTA C WHERE "
                                 "C.CODIGOCONTABANC = P.CODIGOCONTABANC AND C.CODIGOPESSOACONTA = P.CODIGOPESSOAFIN) AS CONTA FROM "
                                 "PESSOACONTABANC P JOIN AGENCIABANC A ON A.CODIGOAGENCIABANC = P.CODIGOAGENCIABANC WHERE "
                                 "P.CODIGOPESSOAFIN = :e AND P.CODIGOCONTABANC = :cb"),
                  {{"e", kEmpresa}, {"cb", kConta}});
    // Without the bank account no cheque can be drawn: the November titles stay unpaid and the
    // December part still runs.
    if (!conta->IsEmpty()) {
        const QDate emissao(2025, 12, 20);
        TnIntegracaoKivYst posta(con);
        posta.CodigoEscrit = kEmpresa;
        posta.CodigoContaBanc = kConta;
        posta.CodigoContaContraP = conta->FieldByName(QStringLiteral("CONTA")).AsInteger();
        posta.DataOperacao = emissao;
        posta.Finalidade = fnPagamento;
        posta.ModuloIntegracao = 52;
        // Each owner gets one cheque, numbered in owner order: three owners take 1001, 1002 and
        // 1003.
        int numero = 1001;
        for (const auto& [dono, livres] : TitulosLivres(con, novembro)) {
            auto ts = Titulos(dono, livres, emissao);
            TCheque c(kEmpresa, conta->FieldByName(QStringLiteral("CODIGOBANCO")).AsInteger(),
                      conta->FieldByName(QStringLiteral("CODIGOAGENCIABANC")).AsInteger());
            c.CodigoPessoaFin = kEmpresa;
            c.CodigoContaBanc = kConta;
            c.DataEmissao = emissao;
            c.NumeroCheque = numero++;
            c.TipoCheque = 0;
            auto nome = Consultar(con, QStringLiteral("SELECT NOME FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = :p"), {{"p", dono}});
            // An owner without a person row gets a cheque with a blank payee rather than an error.
            c.Nominal = nome->IsEmpty() ? QString() : nome->FieldByName(QStringLiteral("NOME")).AsString();
            // The cheque covers all of the owner's titles: 800.00 and 450.00 make one cheque of
            // 1250.00.
            for (const auto& l : livres) c.Valor += l.valor;
            std::vector<TCheque> cs{c};
            s.GravarTitulo(ts, cs);
            // The code is read from cs[0], the element handed to GravarTitulo. The local c is a
            // separate copy and would not show what the save changed.
            cheques.InserirLote(kEmpresa, cheques.ProximoLote(), cs[0].CodigoCheque);
            posta.ListaCheque.push_back(cs[0]);
            for (const auto& t : ts) posta.Titulos.push_back(t.codigoTitulo);
            ++feitos;
        }
        // One posting covers all the cheques, so it waits until the loop has collected every
        // cheque and title.
        if (!posta.ListaCheque.empty()) Postar(posta);
    }

    // December in cash.
    const QDate pagamento(2026, 1, 20);
    TnIntegracaoKivYst caixa(con);
    caixa.CodigoEscrit = kEmpresa;
    caixa.CodigoContaContraP = 1101;
    caixa.DataOperacao = pagamento;
    caixa.Finalidade = fnPagamento;
    caixa.ModuloIntegracao = 52;
    for (const auto& [dono, livres] : TitulosLivres(con, dezembro)) {
        auto ts = Titulos(dono, livres, pagamento, QStringLiteral("Repasse pago no caixa do escritório"));
        // Saved without a cheque list, which is what sets the cash payout apart from November's.
        s.GravarTitulo(ts);
        for (const auto& t : ts) caixa.Titulos.push_back(t.codigoTitulo);
        ++feitos;
    }
    // With no title paid there is nothing to post, and the integration is not even validated.
    if (!caixa.Titulos.empty()) Postar(caixa);
    tr.Confirmar();
    return feitos;
}

/*
 * Keeps a stored receipt consistent with its event rows and deletes it when nothing financial
 * hangs on it. The repository half runs one SQL statement per method, or two when a title is
 * created, and decides little; the service half puts those calls in order inside transaction
 * scopes. A recalculation reads the receipt and its events, writes the four amounts, then brings
 * the open titles into line with the totals per person and side. A deletion checks first, then
 * frees the variable entries, deletes the titles and finally the row. Both halves share one
 * connection, so the repository's statements belong to the scope the service has open.
 */
#include "ReciboArmazenado.h"

#include "SqlLocacao.h"

#include "Erro.h"

#include <algorithm>

using kiv::Money;
using kiv::db::EscopoTransacao;
using namespace LocacaoSql;

const QString TServicoReciboGravado::kExclusaoComBaixa =
    QStringLiteral("O recibo não pode ser excluído pois já houve movimentação financeira.");
const QString TServicoReciboGravado::kExclusaoComBoleto =
    QStringLiteral("O recibo possui boleto e não pode ser excluído. É necessário excluir o boleto antes de excluir o recibo!");
// %1 takes the title code and %2 the sum of the parts split off that title, formatted as money.
const QString TServicoReciboGravado::kSaldoAbaixoDoBaixado =
    QStringLiteral("O valor do título %1 ficaria abaixo do que já foi baixado dele (%2). Estorne a baixa antes de alterar os lançamentos.");

// ---- repository --------------------------------------------------------------------------

TReciboGravado TReciboGravadoRep::Ler(int e, int r) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTREFERENCIA, DTVENCIMENTO, "
                                      "DTREPASSE, CODIGOBOLETO, RESCISAO FROM RECIBO WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r"),
                       {{"e", e}, {"r", r}});
    // Service methods that start with this read depend on the exception: a missing receipt stops
    // them before anything is written.
    if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("O recibo %1 não está cadastrado na empresa %2.").arg(r).arg(e));
    TReciboGravado g;
    g.codigoEscrit = e;
    g.codigoRecibo = r;
    g.codigoImovel = q->FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger();
    g.codigoContrato = q->FieldByName(QStringLiteral("CODIGOCONTRATO")).AsInteger();
    g.codigoContratoLocacao = q->FieldByName(QStringLiteral("CODIGOCONTRATOLOCACAO")).AsInteger();
    g.dtReferencia = q->FieldByName(QStringLiteral("DTREFERENCIA")).AsDate();
    g.dtVencimento = q->FieldByName(QStringLiteral("DTVENCIMENTO")).AsDate();
    g.dtRepasse = q->FieldByName(QStringLiteral("DTREPASSE")).AsDate();
    // The slip code itself is not kept, because the deletion check only needs to know whether one
    // is present.
    g.temBoleto = !q->FieldByName(QStringLiteral("CODIGOBOLETO")).IsNull();
    // The flag is compared as text and trimmed first, so blank padding around the "1" does not
    // turn a termination receipt into an ordinary one.
    g.rescisao = q->FieldByName(QStringLiteral("RESCISAO")).AsString().trimmed() == u"1";
    return g;
}

std::vector<TReciboEvento> TReciboGravadoRep::Eventos(int e, int r) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT CODIGOPESSOAFIN, CODIGOEVENTO, TIPOPESSOA, OPERACAO, VLRLANC FROM RECIBOEVENTO "
                                      "WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r ORDER BY CODIGOPESSOAFIN, SEQ"),
                       {{"e", e}, {"r", r}});
    std::vector<TReciboEvento> r2;
    for (; !q->Eof(); q->Next()) {
        const int tipo = q->FieldByName(QStringLiteral("TIPOPESSOA")).AsInteger();
        const int op = q->FieldByName(QStringLiteral("OPERACAO")).AsInteger();
        // A stored amount below zero is read as its absolute value with the sign turned, so the
        // signed value of the line is what was stored.
        Money v = q->FieldByName(QStringLiteral("VLRLANC")).AsMoney();
        // With OPERACAO 1 and VLRLANC -50, the line becomes operation -1 and amount 50, so
        // ValorComSinal gives -50. With OPERACAO -1 and VLRLANC -50 it becomes operation 1 and
        // amount 50, so the signed value is +50.
        const int sinal = v.isNegative() ? -op : op;
        // TIPOPESSOA values other than the owner's are taken as the tenant's, and the operation is
        // normalised to exactly 1 or -1.
        r2.emplace_back(
            q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger(), q->FieldByName(QStringLiteral("CODIGOEVENTO")).AsInteger(),
            tipo == int(TTipoPessoa::Proprietario) ? TTipoPessoa::Proprietario : TTipoPessoa::Inquilino, sinal < 0 ? -1 : 1, v.abs());
    }
    return r2;
}

kiv::Decimal6 TReciboGravadoRep::PercentualMulta(const TReciboGravado& r) {
    // This returns before the query, so a receipt missing either code gets 0 and not the company's
    // default rate.
    if (r.codigoContrato == 0 || r.codigoContratoLocacao == 0) return {};
    // RDB$DATABASE is Firebird's one-row table. Joining the amendment to it with a LEFT JOIN
    // yields a row even when the amendment does not exist, so the company default still arrives
    // and no empty check is needed below.
    auto q = Consultar(con_,
                       QStringLiteral("SELECT L.PERCMULTA, (SELECT E.TAXAMULTAPADRAO FROM EMPRESACONFIGURACAO E WHERE E.CODIGOESCRIT = :e) "
                                      "AS TAXAMULTAPADRAO FROM RDB$DATABASE LEFT JOIN CONTRATOLOCACAO L ON L.CODIGOESCRIT = :e "
                                      "AND L.CODIGOCONTRATO = :c AND L.CODIGOCONTRATOLOCACAO = :a"),
                       {{"e", r.codigoEscrit}, {"c", r.codigoContrato}, {"a", r.codigoContratoLocacao}});
    const auto perc = q->FieldByName(QStringLiteral("PERCMULTA"));
    // Only a NULL percentage falls back to the company's rate; a stored 0 is a real value and
    // means no fine.
    return perc.IsNull() ? q->FieldByName(QStringLiteral("TAXAMULTAPADRAO")).AsDecimal6() : perc.AsDecimal6();
}

int TReciboGravadoRep::EventoBonificacao(int e) {
    auto q = Consultar(con_, QStringLiteral("SELECT CODIGOEVENTOBONIF FROM EMPRESACONFIGURACAO WHERE CODIGOESCRIT = :e"), {{"e", e}});
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("CODIGOEVENTOBONIF")).AsInteger();
}

void TReciboGravadoRep::GravarTotais(int e, int r, const TTotaisRecibo& t) {
    Executar(con_,
             QStringLiteral("UPDATE RECIBO SET VLRALUGUEL = :a, VLRBONIFICADO = :b, VLRMULTA = :m, VLREPASSE = :p "
                            "WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r"),
             {{"a", t.aluguel}, {"b", t.bonificado}, {"m", t.multa}, {"p", t.repasse}, {"e", e}, {"r", r}});
}

std::vector<TTituloLigadoAoRecibo> TReciboGravadoRep::Titulos(int e, int r) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT T.CODIGOTITULO, RT.CODIGOPESSOAFIN, RT.TIPOPESSOA, T.SITUACAO, T.CODIGOTITULOORIGEM, "
                                      "T.VLR, T.OPERACAO FROM RECIBOTITULOS RT JOIN TITULOS T ON T.CODIGOESCRIT = RT.CODIGOESCRIT "
                                      "AND T.CODIGOTITULO = RT.CODIGOTITULO WHERE RT.CODIGOESCRIT = :e AND RT.CODIGORECIBO = :r "
                                      "ORDER BY T.CODIGOTITULO"),
                       {{"e", e}, {"r", r}});
    std::vector<TTituloLigadoAoRecibo> r2;
    for (; !q->Eof(); q->Next()) {
        TTituloLigadoAoRecibo t;
        t.codigoTitulo = q->FieldByName(QStringLiteral("CODIGOTITULO")).AsInteger();
        // Person and side come from the link row in RECIBOTITULOS, not from the title.
        // GarantirTitulo and the recalculation both match on this pair.
        t.codigoPessoa = q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger();
        t.lado = q->FieldByName(QStringLiteral("TIPOPESSOA")).AsInteger() == int(TTipoPessoa::Proprietario) ? TTipoPessoa::Proprietario
                                                                                                            : TTipoPessoa::Inquilino;
        // Values other than the open one are read as settled, which makes the recalculation leave
        // such titles alone.
        t.situacao = q->FieldByName(QStringLiteral("SITUACAO")).AsInteger() == int(TSituacaoTitulo::Aberta) ? TSituacaoTitulo::Aberta
                                                                                                            : TSituacaoTitulo::Quitada;
        t.codigoTituloOrigem = q->FieldByName(QStringLiteral("CODIGOTITULOORIGEM")).AsInteger();
        t.valor = q->FieldByName(QStringLiteral("VLR")).AsMoney();
        t.operacao = q->FieldByName(QStringLiteral("OPERACAO")).AsInteger();
        r2.push_back(t);
    }
    return r2;
}

Money TReciboGravadoRep::ValorSeparado(int e, int t) {
    // Sums the titles that name this one directly as their origin, whatever their SITUACAO.
    // COALESCE turns the NULL of an empty sum into 0.
    auto q = Consultar(
        con_, QStringLiteral("SELECT COALESCE(SUM(VLR), 0) AS SEPARADO FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULOORIGEM = :t"),
        {{"e", e}, {"t", t}});
    return q->FieldByName(QStringLiteral("SEPARADO")).AsMoney();
}

void TReciboGravadoRep::AtualizarTitulo(int e, int t, Money valor, int operacao) {
    Executar(con_, QStringLiteral("UPDATE TITULOS SET VLR = :v, OPERACAO = :o WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
             {{"v", valor}, {"o", operacao}, {"e", e}, {"t", t}});
}

int TReciboGravadoRep::InserirTitulo(const TReciboGravado& r, int pessoa, TTipoPessoa lado, QDate vencimento, QDate referencia,
                                     int operacao) {
    // The code is numbered within the company and used by both inserts below, so they must succeed
    // or fail together in the caller's transaction.
    const int codigo = ProximoCodigo(con_, QStringLiteral("TITULOS"), QStringLiteral("CODIGOTITULO"), QStringLiteral("CODIGOESCRIT = :e"),
                                     {{"e", r.codigoEscrit}});
    // VLR starts at 0 and CODIGOTITULOORIGEM is not set, so the next recalculation takes the new
    // row for a balance title and fills it in. Invalid dates go through NuloSeInvalida.
    Executar(con_,
             QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO, "
                            "DATAREFERENCIA) VALUES (:e, :t, :p, :d, 0, :o, :s, :ref)"),
             {{"e", r.codigoEscrit},
              {"t", codigo},
              {"p", pessoa},
              {"d", NuloSeInvalida(vencimento)},
              {"o", operacao},
              {"s", int(TSituacaoTitulo::Aberta)},
              {"ref", NuloSeInvalida(referencia)}});
    // Without this link the title would not be found by Titulos, Baixas or ExcluirTitulos, which
    // all start from RECIBOTITULOS.
    Executar(
        con_,
        QStringLiteral("INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, TIPOPESSOA, CODIGOPESSOAFIN) "
                       "VALUES (:e, :r, :t, :i, :l, :p)"),
        {{"e", r.codigoEscrit}, {"r", r.codigoRecibo}, {"t", codigo}, {"i", r.codigoImovel}, {"l", int(lado)}, {"p", pessoa}});
    return codigo;
}

// Counts settlement rows, not titles: one title settled twice counts as 2.
int TReciboGravadoRep::Baixas(int e, int r, std::optional<TTipoPessoa> lado) {
    QString sql = QStringLiteral(
        "SELECT COUNT(*) AS BAIXAS FROM RECIBOTITULOS RT JOIN TITULOSBAIXA TB ON TB.CODIGOESCRIT = RT.CODIGOESCRIT "
        "AND TB.CODIGOTITULO = RT.CODIGOTITULO WHERE RT.CODIGOESCRIT = :e AND RT.CODIGORECIBO = :r");
    kiv::db::Parametros p{{"e", e}, {"r", r}};
    // The condition and its parameter are added together, so the SQL and the bound names keep
    // matching when no side is given.
    if (lado) {
        sql += QStringLiteral(" AND RT.TIPOPESSOA = :l");
        p.emplace_back(QStringLiteral("l"), int(*lado));
    }
    return Consultar(con_, sql, p)->FieldByName(QStringLiteral("BAIXAS")).AsInteger();
}

long long TReciboGravadoRep::LiberarLancamentos(int e, int r) {
    return Executar(con_, QStringLiteral("UPDATE LCTOFIXO SET CODIGORECIBO = NULL WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r"),
                    {{"e", e}, {"r", r}});
}

long long TReciboGravadoRep::ExcluirTitulos(int e, int r) {
    // The titles are found through the receipt's links, so this must run before ExcluirLinha,
    // whose deletion takes the links away.
    return Executar(con_,
                    QStringLiteral("DELETE FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO IN "
                                   "(SELECT RT.CODIGOTITULO FROM RECIBOTITULOS RT WHERE RT.CODIGOESCRIT = :e AND RT.CODIGORECIBO = :r)"),
                    {{"e", e}, {"r", r}});
}

long long TReciboGravadoRep::ExcluirLinha(int e, int r) {
    return Executar(con_, QStringLiteral("DELETE FROM RECIBO WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r"), {{"e", e}, {"r", r}});
}

int TReciboGravadoRep::ContratoAtivo(int e, int imovel) {
    // MIN without GROUP BY returns one row even with no match, so the field can be read without an
    // empty check. With several active contracts the lowest code is answered.
    auto q =
        Consultar(con_,
                  QStringLiteral("SELECT MIN(CODIGOCONTRATO) AS CONTRATO FROM CONTRATO WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i AND "
                                 "BAIXADO = '0'"),
                  {{"e", e}, {"i", imovel}});
    return q->FieldByName(QStringLiteral("CONTRATO")).AsInteger();
}

long long TReciboGravadoRep::ReativarContrato(int e, int contrato) {
    return Executar(con_,
                    QStringLiteral("UPDATE CONTRATO SET BAIXADO = '0', DTBAIXA = NULL WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c"),
                    {{"e", e}, {"c", contrato}});
}

// ---- service -----------------------------------------------------------------------------

TTotaisRecibo TServicoReciboGravado::RecalcularRecibo(int e, int r) {
    EscopoTransacao tr(con_);
    const TReciboGravado g = rep_.Ler(e, r);
    TRecibo recibo;
    // Must be set before TotalTitulo is called, since the tenant's total uses it to leave the
    // bonus events out.
    recibo.eventoBonificacao = rep_.EventoBonificacao(e);
    recibo.Eventos() = rep_.Eventos(e, r);
    // The static calculation is used with the percentage read for this receipt, so the temporary
    // TRecibo only has to carry the events and the bonus event.
    const TTotaisRecibo totais = TRecibo::CalcularTotais(recibo.Eventos(), recibo.eventoBonificacao, rep_.PercentualMulta(g));
    rep_.GravarTotais(e, r, totais);
    for (const TTituloLigadoAoRecibo& t : rep_.Titulos(e, r)) {
        // Settled titles and split-off parts keep their values; only the remaining balance title
        // absorbs a change in the events.
        if (t.situacao != TSituacaoTitulo::Aberta || t.codigoTituloOrigem != 0) continue;
        const Locacao::TValorOperacao vo = Locacao::TituloDoTotal(t.lado, recibo.TotalTitulo(t.codigoPessoa, t.lado));
        const Money separado = rep_.ValorSeparado(e, t.codigoTitulo);
        // If the events total 1000 and 300 was split off, the title holds 700. If the events drop
        // to 250, the balance would be -50 and the recalculation is refused.
        const Money saldo = vo.valor - separado;
        // The four amounts are already written here, but the exception leaves the scope before
        // Confirmar, so they are not kept either.
        if (saldo.isNegative()) throw kiv::Erro(kSaldoAbaixoDoBaixado.arg(t.codigoTitulo).arg(separado.toStringBR()));
        // A title that already agrees is not written again. A total of 0 leaves the title in place
        // with VLR 0.
        if (saldo != t.valor || vo.operacao != t.operacao) rep_.AtualizarTitulo(e, t.codigoTitulo, saldo, vo.operacao);
    }
    tr.Confirmar();
    return totais;
}

int TServicoReciboGravado::GarantirTitulo(int e, int r, int pessoa, TTipoPessoa lado) {
    if (pessoa <= 0) return 0;
    EscopoTransacao tr(con_);
    const TReciboGravado g = rep_.Ler(e, r);
    const auto titulos = rep_.Titulos(e, r);
    // Any title of that person and side counts, including settled ones and split-off parts, so
    // none is added beside them.
    const bool tem = std::any_of(titulos.begin(), titulos.end(),
                                 [&](const TTituloLigadoAoRecibo& t) { return t.codigoPessoa == pessoa && t.lado == lado; });
    int codigo = 0;
    if (!tem) {
        // For a competence of 1 March, the owner's title refers to 1 April and the tenant's to 1
        // March. The signs -1 and 1 are starting values that RecalcularRecibo replaces according
        // to the total; it is not called here, so the caller has to run it.
        if (lado == TTipoPessoa::Proprietario)
            codigo = rep_.InserirTitulo(g, pessoa, lado, g.dtRepasse, g.dtReferencia.addMonths(1), -1);
        else
            codigo = rep_.InserirTitulo(g, pessoa, lado, g.dtVencimento, g.dtReferencia, 1);
    }
    tr.Confirmar();
    return codigo;
}

void TServicoReciboGravado::ValidarExclusao(int e, int r) {
    const TReciboGravado g = rep_.Ler(e, r);
    // Settlements on either side block the deletion. They are tested before the slip, so a receipt
    // with both reports the settlement.
    if (rep_.Baixas(e, r) > 0) throw kiv::Erro(kExclusaoComBaixa);
    if (g.temBoleto) throw kiv::Erro(kExclusaoComBoleto);
}

void TServicoReciboGravado::ExcluirDependentes(int e, int r) {
    EscopoTransacao tr(con_);
    // Checked inside the same scope as the deletions, and before the titles go, because the
    // settlement count is reached through their links.
    ValidarExclusao(e, r);
    rep_.LiberarLancamentos(e, r);
    rep_.ExcluirTitulos(e, r);
    tr.Confirmar();
}

bool TServicoReciboGravado::ExcluirRecibo(int e, int r) {
    EscopoTransacao tr(con_);
    const TReciboGravado g = rep_.Ler(e, r);
    if (g.rescisao) {
        // Must come before the reactivation, which would otherwise make this query find the
        // contract just reactivated. The receipt's own contract also counts if it is already
        // active.
        if (rep_.ContratoAtivo(e, g.codigoImovel) != 0) {
            // Only reads have run up to here, so there is nothing to undo.
            tr.Confirmar();
            return false;
        }
        // This is written before the deletion checks in ExcluirDependentes. If they refuse, the
        // exception skips Confirmar and the contract stays terminated. A termination receipt
        // without a contract code is simply deleted.
        if (g.codigoContrato > 0) rep_.ReativarContrato(e, g.codigoContrato);
    }
    ExcluirDependentes(e, r);
    // Exactly one row must go. Otherwise the exception also gives up the freed entries, the
    // deleted titles and the reactivated contract.
    if (rep_.ExcluirLinha(e, r) != 1) throw kiv::Erro(QStringLiteral("Não foi possível deletar o registro"));
    tr.Confirmar();
    return true;
}

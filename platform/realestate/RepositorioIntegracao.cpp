/*
 * Reads the settlements to be posted to the ledger, writes the resulting transactions and finds
 * what a reversal has to touch. A transaction is a YSTACERTO header with numbered lines and links
 * to settlements, a cheque or a remittance, all under a code drawn first. The settlement links
 * double as the guard against posting twice: the queries that collect settlements for posting skip
 * those already linked on the same side. Header, lines and links are written by separate calls, so
 * the caller needs one transaction around them to keep them whole.
 */
#include "RepositorioIntegracao.h"

#include "SqlLocacao.h"

#include <QStringList>
#include <algorithm>

using kiv::Money;
using kiv::db::Parametros;
using namespace LocacaoSql;

namespace {

// Reads from the query's current row to its end, so a query passed here cannot be read again
// without being rewound.
std::vector<int> Inteiros(kiv::db::TnSQLQuery& q, const char* coluna) {
    std::vector<int> r;
    for (; !q.Eof(); q.Next()) r.push_back(q.FieldByName(QLatin1String(coluna)).AsInteger());
    return r;
}

// Settlements already in a transaction of the side (:fin) are not posted again.
const QString kNaoIntegrada = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM YSTACERTOCXTT X JOIN YSTACERTO A ON A.CODIGOESCRIT = X.CODIGOESCRIT AND A.CODIGOACERTO = "
    "X.CODIGOACERTO WHERE X.CODIGOESCRIT = B.CODIGOESCRIT AND X.CODIGOTITULO = B.CODIGOTITULO AND X.CODIGOTITULOBAIXA = "
    "B.CODIGOTITULOBAIXA AND A.FINALIDADE = :fin)");

// These values are bound to :fin in kNaoIntegrada, so each side is guarded separately: a
// settlement already in a transaction of purpose 1 is still offered to the payment side, which
// looks only for purpose 2. A query using that condition must give the alias B to a table with the
// company, title and settlement columns.
constexpr int kFinalidadeRecebimento = 1;
constexpr int kFinalidadePagamento = 2;

}  // namespace

// Columns are read by name from the row held in linha_, so a configuration column can be used
// without adding a field for it.
int TCfgLocacao::Inteiro(const QString& coluna) const { return linha_->FieldByName(coluna).AsInteger(); }
QString TCfgLocacao::Texto(const QString& coluna) const { return linha_->FieldByName(coluna).AsString(); }

// ---- configuration and ledger -----------------------------------------------------------------

QDate TIntegracaoRepBanco::DataInicio(int e) {
    // A company without a configuration row gives a null QDate, which the caller can test with
    // isValid().
    auto q = Consultar(con_, QStringLiteral("SELECT DATAINICIOUTILYST FROM YSTCFGFINANCEIRO WHERE CODIGOESCRIT = :e"), {{"e", e}});
    return q->IsEmpty() ? QDate() : q->FieldByName("DATAINICIOUTILYST").AsDate();
}

// The query is handed over as a shared pointer, so the row stays readable after this method
// returns. The empty case is settled before the object is built, so a TCfgLocacao returned from
// here has a row behind it.
std::optional<TCfgLocacao> TIntegracaoRepBanco::ConfiguracaoLocacao(int e) {
    std::shared_ptr<const kiv::db::TnSQLQuery> q =
        Consultar(con_, QStringLiteral("SELECT * FROM YSTCFGLOCACAO WHERE CODIGOESCRIT = :e"), {{"e", e}});
    if (q->IsEmpty()) return std::nullopt;
    return TCfgLocacao(std::move(q));
}

// An account that does not exist gives nullopt, kept apart from an existing account whose type is
// 0.
std::optional<int> TIntegracaoRepBanco::TipoConta(int conta) {
    auto q = Consultar(con_, QStringLiteral("SELECT TIPOCONTA FROM YSTCONTA WHERE CODIGOCONTA = :c"), {{"c", conta}});
    if (q->IsEmpty()) return std::nullopt;
    return q->FieldByName("TIPOCONTA").AsInteger();
}

// The account depends on the person and the group together, so the same person may have different
// accounts in different groups. 0 means there is no row for that pair.
int TIntegracaoRepBanco::ContaDaPessoa(int pessoa, int grupo) {
    auto q = Consultar(con_, QStringLiteral("SELECT CODIGOCONTA FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = :p AND TIPOGRUPOPESSOA = :g"),
                       {{"p", pessoa}, {"g", grupo}});
    return q->IsEmpty() ? 0 : q->FieldByName("CODIGOCONTA").AsInteger();
}

QString TIntegracaoRepBanco::NomePessoa(int pessoa) {
    auto q = Consultar(con_, QStringLiteral("SELECT NOME FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = :p"), {{"p", pessoa}});
    return q->IsEmpty() ? QString() : q->FieldByName("NOME").AsString();
}

// Owners with a null name are left out, so the list may be shorter than the number of owners and
// its positions cannot be matched to them.
QStringList TIntegracaoRepBanco::NomesProprietarios(int e, int imovel) {
    QStringList nomes;
    auto q = ProprietariosVigentes(con_, e, imovel);
    for (; !q->Eof(); q->Next())
        if (!q->FieldByName("NOME").IsNull()) nomes << q->FieldByName("NOME").AsString();
    return nomes;
}

// ---- what a posting takes ---------------------------------------------------------------------

std::vector<TBaixaARecolher> TIntegracaoRepBanco::BaixasARecolher(int e, const std::vector<int>& titulos, QDate pagamento) {
    // Titles are read by two routes, ranges and listed codes, which both append to this vector
    // through `ler`. Nothing removes duplicates afterwards, so a title must reach only one of the
    // routes or its settlements would be posted twice.
    std::vector<TBaixaARecolher> r;
    // Titles close together are read as ranges of the title key, the settlements of titles in
    // between not asked for (an owner's title between two tenants') dropped here; the others in
    // parts of a fixed size, found by the titles' key: one statement text for every call and part.
    // The payment date stays off its index ("+ 0"), which would read every settlement of the date
    // for each read (a large return settles them all on one date), and the order is made here,
    // since an ORDER BY would have the engine walk the whole key in order instead.
    constexpr int n = 100;
    // Only the title itself is required. Receipt, tenant account (group 2), name and property come
    // through left joins, so a settlement lacking one of them is still returned instead of
    // silently dropping out of the posting. The text stops after WHERE because each route adds its
    // own condition on the titles.
    const QString colunas = QStringLiteral(
        "SELECT B.CODIGOTITULO, B.CODIGOTITULOBAIXA, B.VLRNOMINAL, B.VLRBONIFICADO, B.VLRDESCONTO, "
        "B.VLRJUROS, B.VLRMULTA, B.VLRTARIFAS, B.VLRPAGO, T.CODIGOPESSOAFIN, RT.CODIGORECIBO, "
        "RT.CODIGOIMOVEL, G.CODIGOCONTA, P.NOME, I.REF FROM TITULOSBAIXA B JOIN TITULOS T ON "
        "T.CODIGOESCRIT = B.CODIGOESCRIT AND T.CODIGOTITULO = B.CODIGOTITULO LEFT JOIN RECIBOTITULOS RT ON "
        "RT.CODIGOESCRIT = B.CODIGOESCRIT AND RT.CODIGOTITULO = B.CODIGOTITULO LEFT JOIN PESSOAGRUPO G ON "
        "G.CODIGOPESSOAFIN = T.CODIGOPESSOAFIN AND G.TIPOGRUPOPESSOA = 2 LEFT JOIN PESSOAFINANCEIRO P ON "
        "P.CODIGOPESSOAFIN = T.CODIGOPESSOAFIN LEFT JOIN IMOVEL I ON I.CODIGOESCRIT = RT.CODIGOESCRIT AND "
        "I.CODIGOIMOVEL = RT.CODIGOIMOVEL WHERE ");
    // Shared by both routes, so :d and :fin must be bound in each of them.
    const QString fim = QStringLiteral(" AND B.DTPAGAMENTO + 0 = :d AND ") + kNaoIntegrada;
    const CodigosEmFaixas codigos = FaixasDeCodigos(titulos, kFaixaMinima, kSaltoTitulos);
    // `filtrar` is for the range route, where the database also returns titles nobody asked for.
    // If titles 100, 101 and 103 are read as one range, 102 comes back too and is dropped before
    // the rest of its row is read. Listed codes need no such test.
    auto ler = [&](const QString& sql, const Parametros& p, bool filtrar) {
        auto q = Consultar(con_, sql, p);
        for (; !q->Eof(); q->Next()) {
            TBaixaARecolher b;
            b.codigoTitulo = q->FieldByName("CODIGOTITULO").AsInteger();
            if (filtrar && !codigos.Pedido(b.codigoTitulo)) continue;
            b.codigoTituloBaixa = q->FieldByName("CODIGOTITULOBAIXA").AsInteger();
            b.nominal = q->FieldByName("VLRNOMINAL").AsMoney();
            b.bonificado = q->FieldByName("VLRBONIFICADO").AsMoney();
            b.desconto = q->FieldByName("VLRDESCONTO").AsMoney();
            b.juros = q->FieldByName("VLRJUROS").AsMoney();
            b.multa = q->FieldByName("VLRMULTA").AsMoney();
            b.tarifas = q->FieldByName("VLRTARIFAS").AsMoney();
            b.pago = q->FieldByName("VLRPAGO").AsMoney();
            b.codigoPessoa = q->FieldByName("CODIGOPESSOAFIN").AsInteger();
            b.codigoRecibo = q->FieldByName("CODIGORECIBO").AsInteger();
            b.codigoImovel = q->FieldByName("CODIGOIMOVEL").AsInteger();
            b.contaInquilino = q->FieldByName("CODIGOCONTA").AsInteger();
            b.nomePessoa = q->FieldByName("NOME").AsString();
            b.referenciaImovel = q->FieldByName("REF").AsString();
            r.push_back(b);
        }
    };
    const QString porFaixa = colunas + QStringLiteral("B.CODIGOESCRIT = :e AND B.CODIGOTITULO BETWEEN :de AND :ate") + fim;
    // Each range runs the same statement with other bounds; BETWEEN includes both ends.
    for (const auto& [de, ate] : codigos.faixas)
        ler(porFaixa, {{"e", e}, {"de", de}, {"ate", ate}, {"d", pagamento}, {"fin", kFinalidadeRecebimento}}, true);
    const QString porParte =
        colunas + CodigosDaEmpresa(QStringLiteral("B.CODIGOESCRIT"), QStringLiteral("B.CODIGOTITULO"), n, QStringLiteral("t")) + fim;
    // The statement has 100 placeholders, t0 to t99, whatever the number of codes left. The loop
    // below reads parte[0] to parte[99] without a bounds check, so every part must hold at least
    // 100 entries, the last one included.
    for (const std::vector<int>& parte : PartesDeCodigos(codigos.listados, n)) {
        Parametros p{{"e", e}, {"d", pagamento}, {"fin", kFinalidadeRecebimento}};
        for (int i = 0; i < n; ++i) p.emplace_back(QStringLiteral("t%1").arg(i), parte[size_t(i)]);
        ler(porParte, p, false);
    }
    // Merges the rows of both routes into one order, by title and then by settlement: (5, 2) comes
    // before (7, 1). Callers get the same order whichever route a title took.
    std::sort(r.begin(), r.end(), [](const TBaixaARecolher& a, const TBaixaARecolher& b) {
        return std::pair(a.codigoTitulo, a.codigoTituloBaixa) < std::pair(b.codigoTitulo, b.codigoTituloBaixa);
    });
    return r;
}

// The person is taken from one linked title with no order given, so the answer is definite only
// when all titles of the cheque belong to the same person. A cheque without linked titles gives
// nullopt.
std::optional<int> TIntegracaoRepBanco::PessoaDoCheque(int e, int cheque) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT FIRST 1 T.CODIGOPESSOAFIN FROM TITULOSCHEQUE C JOIN TITULOS T ON T.CODIGOESCRIT = "
                                      "C.CODIGOESCRIT AND T.CODIGOTITULO = C.CODIGOTITULO WHERE C.CODIGOESCRIT = :e AND "
                                      "C.CODIGOCHEQUE = :c"),
                       {{"e", e}, {"c", cheque}});
    if (q->IsEmpty()) return std::nullopt;
    return q->FieldByName("CODIGOPESSOAFIN").AsInteger();
}

std::vector<TBaixaRef> TIntegracaoRepBanco::BaixasDoRepasse(int e, int tipo, int codigo, std::optional<int> conta) {
    QString sql = QStringLiteral(
        "SELECT CODIGOTITULO, CODIGOTITULOBAIXA FROM TITULOSBAIXAREPASSE WHERE CODIGOESCRIT = :e "
        "AND TIPOREPASSE = :tp AND CODIGOREPASSE = :c");
    Parametros p{{"e", e}, {"tp", tipo}, {"c", codigo}};
    // The account narrows the search only when given. Remittances are looked up by account and
    // code together elsewhere in this class, so for them the code alone may not single out one
    // payout.
    if (conta) {
        sql += QStringLiteral(" AND CODIGOCONTABANC = :cb");
        p.emplace_back(QStringLiteral("cb"), *conta);
    }
    auto q = Consultar(con_, sql, p);
    std::vector<TBaixaRef> r;
    for (; !q->Eof(); q->Next())
        r.emplace_back(q->FieldByName("CODIGOTITULO").AsInteger(), q->FieldByName("CODIGOTITULOBAIXA").AsInteger());
    return r;
}

// A null status counts as 0, so such payments are kept; those with status 2 or above are left out.
// Rows follow the sequence of the remittance details.
std::vector<TPagamentoDaRemessa> TIntegracaoRepBanco::PagamentosDaRemessa(int e, int conta, int remessa) {
    auto q =
        Consultar(con_,
                  QStringLiteral("SELECT CODIGOPESSOAFIN, VALORPAGAMENTO FROM REMESSADET WHERE CODIGOESCRIT = :e AND "
                                 "CODIGOCONTABANC = :cb AND CODIGOREMESSA = :r AND COALESCE(STATUS, 0) < 2 ORDER BY SEQREMESSADETALHE"),
                  {{"e", e}, {"cb", conta}, {"r", remessa}});
    std::vector<TPagamentoDaRemessa> r;
    for (; !q->Eof(); q->Next()) r.push_back({q->FieldByName("CODIGOPESSOAFIN").AsInteger(), q->FieldByName("VALORPAGAMENTO").AsMoney()});
    return r;
}

std::vector<TBaixaDeCarteira> TIntegracaoRepBanco::BaixasDeCarteira(int e, const std::vector<int>& titulos) {
    std::vector<TBaixaDeCarteira> r;
    // An empty list would produce "IN ()", which is not valid SQL.
    if (titulos.empty()) return r;
    // The amount comes from the TITULOSCARTEIRA row, not from the settlement. When one such row
    // pays two settlements of a title, both results carry its whole VALOR: settlements 1 and 2
    // under SEQ 9 with 300.00 give two rows of 300.00, and adding them up would count it twice.
    // Ordering by SEQ keeps the rows of one payout together.
    auto q = Consultar(con_,
                       QStringLiteral("SELECT B.CODIGOTITULO, B.CODIGOTITULOBAIXA, C.VALOR, C.CODIGOPESSOAFIN, C.SEQ FROM "
                                      "TITULOSBAIXAREPASSE B JOIN TITULOSCARTEIRA C ON C.CODIGOESCRIT = B.CODIGOESCRIT AND C.SEQ = "
                                      "B.CODIGOREPASSE AND C.CODIGOTITULO = B.CODIGOTITULO WHERE B.CODIGOESCRIT = :e AND "
                                      "B.TIPOREPASSE = 1 AND B.CODIGOTITULO IN (%1) AND ")
                               .arg(ListaInteiros(titulos)) +
                           kNaoIntegrada + QStringLiteral(" ORDER BY C.SEQ, B.CODIGOTITULO, B.CODIGOTITULOBAIXA"),
                       {{"e", e}, {"fin", kFinalidadePagamento}});
    for (; !q->Eof(); q->Next())
        r.push_back({q->FieldByName("CODIGOTITULO").AsInteger(), q->FieldByName("CODIGOTITULOBAIXA").AsInteger(),
                     q->FieldByName("VALOR").AsMoney(), q->FieldByName("CODIGOPESSOAFIN").AsInteger(), q->FieldByName("SEQ").AsInteger()});
    return r;
}

// ---- writing a transaction --------------------------------------------------------------------

int TIntegracaoRepBanco::ProximoAcerto() { return int(ProximoGerador(con_, QStringLiteral("G_YSTACERTO"))); }

// `finalidade` decides which side the settlements linked to this transaction count as posted on,
// so a wrong value would leave them open to a second posting.
void TIntegracaoRepBanco::InserirAcerto(int e, int acerto, QDate data, Money valor, int modulo, int finalidade) {
    Executar(con_,
             QStringLiteral("INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO, MODULOINTEGRACAO, FINALIDADE) "
                            "VALUES (:e, :a, :d, :v, :m, :f)"),
             {{"e", e}, {"a", acerto}, {"d", data}, {"v", valor}, {"m", modulo}, {"f", finalidade}});
}

// Numbers the lines upwards from `primeiraSeq`: three lines starting at 4 get 4, 5 and 6, and a
// later call for the same transaction must start at 7 to avoid repeating a SEQ.
void TIntegracaoRepBanco::InserirLinhas(int e, int acerto, int primeiraSeq, const std::vector<TLinhaAcerto>& linhas) {
    std::vector<std::vector<QVariant>> v;
    v.reserve(linhas.size());
    int seq = primeiraSeq;
    // The values are matched to columns by position, so their order must follow the column list
    // below. An empty complement is stored as null.
    for (const TLinhaAcerto& l : linhas)
        v.push_back({e, acerto, seq++, l.conta, QString(QLatin1Char(l.natureza)), QVariant::fromValue(l.valor), NuloSeZero(l.historico),
                     l.complemento.isEmpty() ? QVariant() : QVariant(l.complemento), NuloSeZero(l.titulo), NuloSeZero(l.baixa),
                     NuloSeZero(l.cheque)});
    // The qualifier is needed: inside this class a plain InserirLinhas would name the method
    // itself.
    Nutildb::InserirLinhas(
        con_, QStringLiteral("YSTACERTOLANC"),
        {QStringLiteral("CODIGOESCRIT"), QStringLiteral("CODIGOACERTO"), QStringLiteral("SEQ"), QStringLiteral("CODIGOCONTA"),
         QStringLiteral("NATUREZA"), QStringLiteral("VALOR"), QStringLiteral("CODIGOHIST"), QStringLiteral("COMPLEMENTO"),
         QStringLiteral("CODIGOTITULO"), QStringLiteral("CODIGOTITULOBAIXA"), QStringLiteral("CODIGOCHEQUE")},
        v);
}

// These links are what kNaoIntegrada and BaixasIntegradas look at. A transaction written without
// them would leave its settlements free to be posted again, and a reversal starting from the
// titles would not find it.
void TIntegracaoRepBanco::VincularBaixas(int e, int acerto, const std::vector<TBaixaRef>& baixas) {
    std::vector<std::vector<QVariant>> v;
    v.reserve(baixas.size());
    for (const TBaixaRef& b : baixas) v.push_back({e, acerto, b.first, b.second});
    Nutildb::InserirLinhas(con_, QStringLiteral("YSTACERTOCXTT"),
                           {QStringLiteral("CODIGOESCRIT"), QStringLiteral("CODIGOACERTO"), QStringLiteral("CODIGOTITULO"),
                            QStringLiteral("CODIGOTITULOBAIXA")},
                           v);
}

// AcertosDoCheque finds the transaction through this row. The cheque code on the ledger lines
// serves another purpose, the sums of DebitosDoCheque.
void TIntegracaoRepBanco::VincularCheque(int e, int acerto, int cheque) {
    Executar(con_, QStringLiteral("INSERT INTO YSTACERTOCH (CODIGOESCRIT, CODIGOACERTO, CODIGOCHEQUE) VALUES (:e, :a, :c)"),
             {{"e", e}, {"a", acerto}, {"c", cheque}});
}

// The account is stored with the remittance code because AcertosDaRemessa searches by both.
void TIntegracaoRepBanco::VincularRemessa(int e, int acerto, int conta, int remessa) {
    Executar(con_,
             QStringLiteral("INSERT INTO YSTACERTOREMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOACERTO) VALUES "
                            "(:e, :cb, :r, :a)"),
             {{"e", e}, {"cb", conta}, {"r", remessa}, {"a", acerto}});
}

// ---- what a reversal takes --------------------------------------------------------------------

std::vector<int> TIntegracaoRepBanco::AcertosDoCheque(int e, int cheque) {
    // Returns a list because one cheque may be linked to several transactions; it is empty when
    // the cheque was never posted.
    auto q = Consultar(con_, QStringLiteral("SELECT CODIGOACERTO FROM YSTACERTOCH WHERE CODIGOESCRIT = :e AND CODIGOCHEQUE = :c"),
                       {{"e", e}, {"c", cheque}});
    return Inteiros(*q, "CODIGOACERTO");
}

std::vector<int> TIntegracaoRepBanco::AcertosDaRemessa(int e, int conta, int remessa) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT CODIGOACERTO FROM YSTACERTOREMESSA WHERE CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb "
                                      "AND CODIGOREMESSA = :r"),
                       {{"e", e}, {"cb", conta}, {"r", remessa}});
    return Inteiros(*q, "CODIGOACERTO");
}

// Here a cancelled cheque is one whose YSTCHEQUE row is gone while its ledger link remains.
// DISTINCT names a cheque once even when it is linked to several transactions.
std::vector<int> TIntegracaoRepBanco::ChequesCancelados(int e) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT DISTINCT H.CODIGOCHEQUE FROM YSTACERTOCH H WHERE H.CODIGOESCRIT = :e AND NOT EXISTS "
                                      "(SELECT 1 FROM YSTCHEQUE Y WHERE Y.CODIGOESCRIT = H.CODIGOESCRIT AND Y.CODIGOCHEQUE = "
                                      "H.CODIGOCHEQUE)"),
                       {{"e", e}});
    return Inteiros(*q, "CODIGOCHEQUE");
}

// Groups the posted settlements of the titles by transaction, so that a reversal can handle one
// transaction at a time, in ascending code. If transaction 30 holds settlements (5, 1) and (5, 2)
// and transaction 31 holds (6, 1), the result has two entries, with two settlements and one.
// Transactions with a null purpose match whichever side is asked for.
std::map<int, std::set<TBaixaRef>> TIntegracaoRepBanco::BaixasIntegradas(int e, const std::vector<int>& titulos, int finalidade,
                                                                         bool soSemRepasse) {
    std::map<int, std::set<TBaixaRef>> r;
    if (titulos.empty()) return r;
    QString sql = QStringLiteral(
                      "SELECT X.CODIGOACERTO, X.CODIGOTITULO, X.CODIGOTITULOBAIXA FROM YSTACERTOCXTT X JOIN YSTACERTO A "
                      "ON A.CODIGOESCRIT = X.CODIGOESCRIT AND A.CODIGOACERTO = X.CODIGOACERTO WHERE X.CODIGOESCRIT = :e AND "
                      "X.CODIGOTITULO IN (%1) AND (A.FINALIDADE = :f OR A.FINALIDADE IS NULL)")
                      .arg(ListaInteiros(titulos));
    // Leaves out settlements that a payout has recorded, the same test DesvincularBaixasSemRepasse
    // applies when deleting.
    if (soSemRepasse)
        sql += QStringLiteral(
            " AND NOT EXISTS (SELECT 1 FROM TITULOSBAIXAREPASSE R WHERE R.CODIGOESCRIT = X.CODIGOESCRIT AND "
            "R.CODIGOTITULO = X.CODIGOTITULO AND R.CODIGOTITULOBAIXA = X.CODIGOTITULOBAIXA)");
    auto q = Consultar(con_, sql, {{"e", e}, {"f", finalidade}});
    for (; !q->Eof(); q->Next())
        r[q->FieldByName("CODIGOACERTO").AsInteger()].insert(
            {q->FieldByName("CODIGOTITULO").AsInteger(), q->FieldByName("CODIGOTITULOBAIXA").AsInteger()});
    return r;
}

// COUNT returns a row even when nothing matches, so no empty check is needed.
bool TIntegracaoRepBanco::AcertoDeRemessa(int e, int acerto) {
    auto q = Consultar(con_, QStringLiteral("SELECT COUNT(*) AS N FROM YSTACERTOREMESSA WHERE CODIGOESCRIT = :e AND CODIGOACERTO = :a"),
                       {{"e", e}, {"a", acerto}});
    return q->FieldByName("N").AsInteger() > 0;
}

// nullopt means the settlement no longer exists, which differs from one that was paid with zero.
std::optional<Money> TIntegracaoRepBanco::ValorPagoDaBaixa(int e, TBaixaRef b) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT VLRPAGO FROM TITULOSBAIXA WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND "
                                      "CODIGOTITULOBAIXA = :b"),
                       {{"e", e}, {"t", b.first}, {"b", b.second}});
    if (q->IsEmpty()) return std::nullopt;
    return q->FieldByName("VLRPAGO").AsMoney();
}

// Sums the debit side alone, since adding the credits would count the same money again: a debit of
// 100.00 against a credit of 100.00 gives 100.00. COALESCE turns the null sum of no lines into 0.
Money TIntegracaoRepBanco::DebitosDaBaixa(int e, int acerto, TBaixaRef b) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) AS TOTAL FROM YSTACERTOLANC WHERE CODIGOESCRIT = :e AND "
                                      "CODIGOACERTO = :a AND CODIGOTITULO = :t AND CODIGOTITULOBAIXA = :b AND NATUREZA = 'D'"),
                       {{"e", e}, {"a", acerto}, {"t", b.first}, {"b", b.second}});
    return q->FieldByName("TOTAL").AsMoney();
}

// Finds only lines written with the cheque's code, so lines of the same transaction without it do
// not enter the sum.
Money TIntegracaoRepBanco::DebitosDoCheque(int e, int acerto, int cheque) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) AS TOTAL FROM YSTACERTOLANC WHERE CODIGOESCRIT = :e AND "
                                      "CODIGOACERTO = :a AND CODIGOCHEQUE = :c AND NATUREZA = 'D'"),
                       {{"e", e}, {"a", acerto}, {"c", cheque}});
    return q->FieldByName("TOTAL").AsMoney();
}

// Removes links only; the transaction's header and lines stay. Settlements released this way pass
// kNaoIntegrada again unless another transaction of that side holds them. Anything needed from
// BaixasIntegradas must be read before this call, as the deleted links no longer show up there.
void TIntegracaoRepBanco::DesvincularBaixasSemRepasse(int e, int acerto) {
    Executar(con_,
             QStringLiteral("DELETE FROM YSTACERTOCXTT X WHERE X.CODIGOESCRIT = :e AND X.CODIGOACERTO = :a AND NOT EXISTS "
                            "(SELECT 1 FROM TITULOSBAIXAREPASSE R WHERE R.CODIGOESCRIT = X.CODIGOESCRIT AND R.CODIGOTITULO = "
                            "X.CODIGOTITULO AND R.CODIGOTITULOBAIXA = X.CODIGOTITULOBAIXA)"),
             {{"e", e}, {"a", acerto}});
}

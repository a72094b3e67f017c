/*
 * Runs the SQL behind receipts, their titles, settlements and payouts. Reads of one row and reads
 * of many share column lists and row readers; the reads of many go through PorPartes, which splits
 * the codes into ranges and fixed-size lists, and then order or key the rows in memory. Writes
 * change titles under conditions on their situation and amount, so a caller learns from the result
 * when a title has moved on. The one state kept between calls is `inseridos_`, filled by
 * InserirTitulo and consumed by VincularAoRecibo. Numbers are drawn first by the Proximo methods
 * and then passed to the inserts.
 */
#include "RepositorioTitulos.h"

#include "ServicoBaixaRecibo.h"
#include "SqlLocacao.h"

#include "Arredondamento.h"
#include "Erro.h"

#include <algorithm>

using kiv::Money;
using kiv::db::Parametros;
using namespace LocacaoSql;

namespace {

// The statement has to return a column named N. It is a COUNT in each use here, so there is one
// row to read even when nothing matches.
bool Algum(kiv::db::TnDMConexao& con, const QString& sql, const Parametros& p) {
    return Consultar(con, sql, p)->FieldByName(QStringLiteral("N")).AsInteger() > 0;
}

// The reads of one receipt and of many share their columns and their row readers, so both
// give the same values.
const QString kColunasTitulosDoRecibo = QStringLiteral(
    "SELECT RT.CODIGORECIBO, RT.CODIGOPESSOAFIN AS PESSOALINK, RT.TIPOPESSOA AS LADOLINK, T.CODIGOTITULO, T.SITUACAO, "
    "T.CODIGOTITULOORIGEM, (SELECT COALESCE(SUM(B.VLRNOMINAL), 0) FROM TITULOSBAIXA B WHERE B.CODIGOESCRIT = T.CODIGOESCRIT "
    "AND B.CODIGOTITULO = T.CODIGOTITULO) AS BAIXADO FROM RECIBOTITULOS RT JOIN TITULOS T ON T.CODIGOESCRIT = RT.CODIGOESCRIT "
    "AND T.CODIGOTITULO = RT.CODIGOTITULO ");

// SITUACAO 1 is read as settled and any other value as open. A title counts as divided when it has
// an origin title, which DividirTitulo writes and InserirTitulo leaves out. `baixado` sums the
// nominal amounts of the settlements, not what was paid, and is 0 without settlements.
TTituloDoRecibo LerTituloDoRecibo(const kiv::db::TnSQLQuery& q) {
    TTituloDoRecibo t;
    t.codigoTitulo = q.FieldByName("CODIGOTITULO").AsInteger();
    t.situacao = q.FieldByName("SITUACAO").AsInteger() == 1 ? TSituacaoTitulo::Quitada : TSituacaoTitulo::Aberta;
    t.dividido = !q.FieldByName("CODIGOTITULOORIGEM").IsNull();
    t.baixado = q.FieldByName("BAIXADO").AsMoney();
    return t;
}

const QString kColunasCabecalho = QStringLiteral(
    "SELECT R.CODIGORECIBO, R.CODIGOIMOVEL, R.DTREFERENCIA, R.CODIGOCONTRATO, R.CODIGOCONTRATOLOCACAO, R.DTVENCIMENTO, "
    "R.DTVENCMULT, R.DTVENCBONIF, R.DTREPASSE, R.RESCISAO, L.PERCMULTA, E.TAXAMULTAPADRAO, "
    "E.TAXAJUROPADRAO FROM RECIBO R LEFT JOIN CONTRATOLOCACAO L ON L.CODIGOESCRIT = R.CODIGOESCRIT "
    "AND L.CODIGOCONTRATO = R.CODIGOCONTRATO AND L.CODIGOCONTRATOLOCACAO = R.CODIGOCONTRATOLOCACAO "
    "LEFT JOIN EMPRESACONFIGURACAO E ON E.CODIGOESCRIT = R.CODIGOESCRIT ");

// The contract and the company configuration are LEFT JOINed, so a receipt without either still
// gives a header.
TCabecalhoRecibo LerCabecalho(const kiv::db::TnSQLQuery& q) {
    TCabecalhoRecibo c;
    c.codigoImovel = q.FieldByName("CODIGOIMOVEL").AsInteger();
    c.dtReferencia = q.FieldByName("DTREFERENCIA").AsDate();
    c.codigoContrato = q.FieldByName("CODIGOCONTRATO").AsInteger();
    c.codigoContratoLocacao = q.FieldByName("CODIGOCONTRATOLOCACAO").AsInteger();
    c.dtVencimento = q.FieldByName("DTVENCIMENTO").AsDate();
    c.dtVencMulta = q.FieldByName("DTVENCMULT").AsDate();
    c.dtVencBonif = q.FieldByName("DTVENCBONIF").AsDate();
    c.dtRepasse = q.FieldByName("DTREPASSE").AsDate();
    c.rescisao = q.FieldByName("RESCISAO").AsString() == QLatin1String("1");
    // The contract's fine rate wins whenever it is not NULL, even at zero: PERCMULTA 0 with a
    // company default of 10 gives 0, while NULL gives 10. The interest rate below has no contract
    // counterpart and comes from the company alone.
    c.percMulta =
        q.FieldByName("PERCMULTA").IsNull() ? q.FieldByName("TAXAMULTAPADRAO").AsDecimal6() : q.FieldByName("PERCMULTA").AsDecimal6();
    c.taxaJuros = q.FieldByName("TAXAJUROPADRAO").AsDecimal6();
    return c;
}

const QString kColunasEventos =
    QStringLiteral("SELECT CODIGORECIBO, CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, TIPOPESSOA, OPERACAO, VLRLANC, OBSERVACAO FROM RECIBOEVENTO ");

// The constructor takes its values by position, and person and event are both integers side by
// side: swapping them would still compile and would mix up the codes.
TReciboEvento LerEvento(const kiv::db::TnSQLQuery& q) {
    return TReciboEvento(q.FieldByName("CODIGOPESSOAFIN").AsInteger(), q.FieldByName("CODIGOEVENTO").AsInteger(),
                         TTipoPessoa(q.FieldByName("TIPOPESSOA").AsInteger()), q.FieldByName("OPERACAO").AsInteger(),
                         q.FieldByName("VLRLANC").AsMoney(), q.FieldByName("OBSERVACAO").AsString());
}

// How a set read names its codes: the code's column (also in the statement's result) and how far
// apart the codes of one range may lie.
struct CodigosLidos {
    // Used twice: behind the table alias in the WHERE, and bare to read the code back from the
    // row. A column list handed to PorPartes therefore has to select this column under this same
    // name.
    QString coluna;
    int salto;
};
const CodigosLidos kPorRecibo{QStringLiteral("CODIGORECIBO"), kSaltoRecibos};
const CodigosLidos kPorTitulo{QStringLiteral("CODIGOTITULO"), kSaltoTitulos};

// Runs `sql` + "WHERE <alias>CODIGOESCRIT = ? AND <alias><column> ..." + `fim` (its parameters
// `extras`) over the distinct codes and hands each row of a code asked for to `linha`. Codes
// close together are read as ranges (BETWEEN), the rows of the codes in between dropped here by
// the row's code; the others in parts of kParteRecibos codes each (the last filled up with its
// last code). Either way every read of a kind runs one statement text.
template <class F>
void PorPartes(kiv::db::TnDMConexao& con, const QString& sql, const QString& alias, const QString& fim, const Parametros& extras, int e,
               const std::vector<int>& recibos, F&& linha, const CodigosLidos& lidos = kPorRecibo) {
    constexpr int n = TTituloRepBanco::kParteRecibos;
    // Each distinct code ends up either inside a range or in the list, so the two loops below
    // never read the same code twice. Both pass parameters by position, with empty names: company,
    // codes, then `extras`. A placeholder in `fim` has to come in the order of `extras`.
    const CodigosEmFaixas codigos = FaixasDeCodigos(recibos, kFaixaMinima, lidos.salto);
    if (!codigos.faixas.empty()) {
        const QString texto = sql + QStringLiteral("WHERE %1CODIGOESCRIT = ? AND %1%2 BETWEEN ? AND ? ").arg(alias, lidos.coluna) + fim;
        for (const auto& [de, ate] : codigos.faixas) {
            Parametros p{{QString(), e}, {QString(), de}, {QString(), ate}};
            p.insert(p.end(), extras.begin(), extras.end());
            auto q = Consultar(con, texto, p);
            // A range also brings rows nobody asked for. If 10, 11 and 14 are read as BETWEEN 10
            // AND 14, the rows of 12 and 13 arrive too and are dropped here; without the test they
            // would reach the caller's map or vector.
            for (; !q->Eof(); q->Next())
                if (codigos.Pedido(q->FieldByName(lidos.coluna).AsInteger())) linha(*q);
        }
    }
    QStringList marcas;
    for (int i = 0; i < n; ++i) marcas << QStringLiteral("?");
    // The list has the same number of marks for each part, which is what keeps the statement text
    // constant. Repeating the last code to fill a part is harmless, since a value listed twice in
    // an IN matches a row only once.
    const QString texto =
        sql + QStringLiteral("WHERE %1CODIGOESCRIT = ? AND %1%2 IN (%3) ").arg(alias, lidos.coluna, marcas.join(QStringLiteral(", "))) +
        fim;
    for (const std::vector<int>& parte : PartesDeCodigos(codigos.listados, n)) {
        Parametros p;
        p.reserve(n + 1 + extras.size());
        p.emplace_back(QString(), e);
        for (int c : parte) p.emplace_back(QString(), c);
        p.insert(p.end(), extras.begin(), extras.end());
        auto q = Consultar(con, texto, p);
        // Rows arrive range by range and part by part, not in code order over the whole set. A
        // caller that needs an order has to sort afterwards, or collect into a map.
        for (; !q->Eof(); q->Next()) linha(*q);
    }
}

}  // namespace

// ---- titles -----------------------------------------------------------------------------------

bool TTituloRepBanco::ExisteTitulo(int e, int t) {
    return Algum(con_, QStringLiteral("SELECT COUNT(*) AS N FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                 {{"e", e}, {"t", t}});
}

namespace {
// CODIGOTITULO is selected although LerTituloGravado does not read it: PorPartes checks the row's
// code by it, and CarregarTitulos uses it as the map key.
const QString kColunasTitulo = QStringLiteral(
    "SELECT CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO, DATAREFERENCIA, CODIGOTITULOORIGEM FROM TITULOS ");

// Here SITUACAO stays the stored integer, while LerTituloDoRecibo turns it into the enum. Any
// change to the stored values has to be followed in both readers.
TTituloGravado LerTituloGravado(const kiv::db::TnSQLQuery& q) {
    TTituloGravado r;
    r.codigoPessoa = q.FieldByName("CODIGOPESSOAFIN").AsInteger();
    r.dtVencto = q.FieldByName("DTVENCTO").AsDate();
    r.valor = q.FieldByName("VLR").AsMoney();
    r.operacao = q.FieldByName("OPERACAO").AsInteger();
    r.situacao = q.FieldByName("SITUACAO").AsInteger();
    r.dataReferencia = q.FieldByName("DATAREFERENCIA").AsDate();
    r.codigoTituloOrigem = q.FieldByName("CODIGOTITULOORIGEM").AsInteger();
    return r;
}
}  // namespace

std::optional<TTituloGravado> TTituloRepBanco::CarregarTitulo(int e, int t) {
    auto q = Consultar(con_, kColunasTitulo + QStringLiteral("WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"), {{"e", e}, {"t", t}});
    if (q->IsEmpty()) return std::nullopt;
    return LerTituloGravado(*q);
}

// A code with no title has no entry in the result, so callers should look codes up with find:
// operator[] would add an empty title for it. A code passed twice gives one entry.
std::map<int, TTituloGravado> TTituloRepBanco::CarregarTitulos(int e, const std::vector<int>& titulos) {
    std::map<int, TTituloGravado> r;
    PorPartes(
        con_, kColunasTitulo, QString(), QString(), {}, e, titulos,
        [&](const kiv::db::TnSQLQuery& q) { r.emplace(q.FieldByName("CODIGOTITULO").AsInteger(), LerTituloGravado(q)); }, kPorTitulo);
    return r;
}

// Titles are numbered within the company, so two companies can hold the same title code. That is
// why a title is addressed by CODIGOESCRIT and CODIGOTITULO together throughout.
int TTituloRepBanco::ProximoTitulo(int e) {
    return ProximoCodigo(con_, QStringLiteral("TITULOS"), QStringLiteral("CODIGOTITULO"), QStringLiteral("CODIGOESCRIT = :e"), {{"e", e}});
}

// The origin title is not among the columns, so a title stored here reads back as not divided.
// Invalid dates are stored as NULL.
void TTituloRepBanco::InserirTitulo(int e, const TTitulo& t) {
    Executar(con_,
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
    // Remembers the title as new, for VincularAoRecibo to spare itself a lookup.
    inseridos_.insert({e, t.codigoTitulo});
}

// The situation test leaves a settled title untouched, and the method does not report it: a caller
// that has to know must read the title first. Person and reference date stay as they were stored.
void TTituloRepBanco::AtualizarTituloAberto(int e, const TTitulo& t) {
    Executar(con_,
             QStringLiteral("UPDATE TITULOS SET VLR = :vlr, OPERACAO = :op, DTVENCTO = :v WHERE CODIGOESCRIT = :e "
                            "AND CODIGOTITULO = :t AND SITUACAO = 0"),
             {{"vlr", t.valor}, {"op", t.operacao}, {"v", NuloSeInvalida(t.dtVencto)}, {"e", e}, {"t", t.codigoTitulo}});
}

// Sets the situation whatever the current one is, so it can reopen a title as well as settle it.
// QuitarTituloAberto is the form to use when the title must still be open at a known amount.
void TTituloRepBanco::DefinirSituacao(int e, int t, TSituacaoTitulo situacao) {
    Executar(con_, QStringLiteral("UPDATE TITULOS SET SITUACAO = :s WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
             {{"s", int(situacao)}, {"e", e}, {"t", t}});
}

void TTituloRepBanco::VincularAoRecibo(int e, int recibo, int imovel, const TTitulo& t) {
    // A title inserted through this object has no link yet, so erase returns 1 and the COUNT is
    // skipped. erase also uses the mark up: a second call for the same title gets 0, runs the
    // COUNT and returns early if that receipt already has the link. Linking twice thus adds one
    // row, at the price of a query only for titles that were not just inserted.
    if (inseridos_.erase({e, t.codigoTitulo}) == 0 &&
        Algum(con_,
              QStringLiteral("SELECT COUNT(*) AS N FROM RECIBOTITULOS WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r "
                             "AND CODIGOTITULO = :t"),
              {{"e", e}, {"r", recibo}, {"t", t.codigoTitulo}}))
        return;
    Executar(con_,
             QStringLiteral("INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, "
                            "CODIGOPESSOAFIN, TIPOPESSOA) VALUES (:e, :r, :t, :i, :p, :tp)"),
             {{"e", e}, {"r", recibo}, {"t", t.codigoTitulo}, {"i", imovel}, {"p", t.codigoPessoa}, {"tp", int(t.lado)}});
}

// When the person has several open titles on this side of the receipt, the one with the lowest
// code is returned, so repeated calls agree until it is settled.
std::optional<int> TTituloRepBanco::TituloAbertoDoRecibo(int e, int recibo, int pessoa, TTipoPessoa lado) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT FIRST 1 RT.CODIGOTITULO FROM RECIBOTITULOS RT JOIN TITULOS T ON T.CODIGOESCRIT = "
                                      "RT.CODIGOESCRIT AND T.CODIGOTITULO = RT.CODIGOTITULO WHERE RT.CODIGOESCRIT = :e AND "
                                      "RT.CODIGORECIBO = :r AND RT.CODIGOPESSOAFIN = :p AND RT.TIPOPESSOA = :tp AND T.SITUACAO = 0 "
                                      "ORDER BY RT.CODIGOTITULO"),
                       {{"e", e}, {"r", recibo}, {"p", pessoa}, {"tp", int(lado)}});
    if (q->IsEmpty()) return std::nullopt;
    return q->FieldByName("CODIGOTITULO").AsInteger();
}

std::vector<TTituloDoRecibo> TTituloRepBanco::TitulosDoRecibo(int e, int recibo, int pessoa, TTipoPessoa lado) {
    auto q = Consultar(con_,
                       kColunasTitulosDoRecibo + QStringLiteral("WHERE RT.CODIGOESCRIT = :e AND RT.CODIGORECIBO = :r AND "
                                                                "RT.CODIGOPESSOAFIN = :p AND RT.TIPOPESSOA = :tp ORDER BY T.CODIGOTITULO"),
                       {{"e", e}, {"r", recibo}, {"p", pessoa}, {"tp", int(lado)}});
    std::vector<TTituloDoRecibo> r;
    for (; !q->Eof(); q->Next()) r.push_back(LerTituloDoRecibo(*q));
    return r;
}

// Splits off the part being paid as a title of its own. With 100.00 open and `valor` 30.00, the
// old title stays open at 70.00 and `novo` is stored as settled at 30.00, pointing back to it. A
// `valor` of 120.00, or an `aberto` that no longer equals VLR, matches no row and gives false.
// `novo` has to be a free code, normally from ProximoTitulo.
bool TTituloRepBanco::DividirTitulo(int e, int titulo, int novo, Money valor, Money aberto) {
    // the balance first: a title no longer open, or no longer holding the open amount the
    // payment was priced on, changes nothing
    if (Executar(con_,
                 QStringLiteral("UPDATE TITULOS SET VLR = VLR - :v WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND SITUACAO = 0 "
                                "AND VLR = :a AND VLR >= :v2"),
                 {{"v", valor}, {"e", e}, {"t", titulo}, {"a", aberto}, {"v2", valor}}) != 1)
        return false;
    // The copy runs after the balance was lowered, so the amount comes from `valor` and not from
    // the row, which by now holds the remainder. Person, due date, operation and reference date
    // are copied from it; situation 1 marks the new title settled.
    Executar(con_,
             QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO, "
                            "DATAREFERENCIA, CODIGOTITULOORIGEM) SELECT CODIGOESCRIT, :n, CODIGOPESSOAFIN, DTVENCTO, :v, OPERACAO, "
                            "1, DATAREFERENCIA, CODIGOTITULO FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
             {{"n", novo}, {"v", valor}, {"e", e}, {"t", titulo}});
    // Copies the receipt links as well, so that the paid part shows up in TitulosDoRecibo and
    // TitulosDosRecibos next to the title it came from. Both reads start from RECIBOTITULOS and
    // would miss a title without a link.
    Executar(con_,
             QStringLiteral("INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, "
                            "TIPOPESSOA) SELECT CODIGOESCRIT, CODIGORECIBO, :n, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOPESSOA FROM "
                            "RECIBOTITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
             {{"n", novo}, {"e", e}, {"t", titulo}});
    return true;
}

// Testing and settling happen in one UPDATE. If the title was settled or its amount changed since
// the caller read it, no row matches and the result is false; the caller must then not go on to
// record the payment.
bool TTituloRepBanco::QuitarTituloAberto(int e, int t, Money valor) {
    return Executar(con_,
                    QStringLiteral("UPDATE TITULOS SET SITUACAO = 1 WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND SITUACAO = 0 "
                                   "AND VLR = :v"),
                    {{"e", e}, {"t", t}, {"v", valor}}) == 1;
}

// Undoes DividirTitulo: with 70.00 left on the origin and a 30.00 part, the origin goes back to
// 100.00 and the part disappears. `valor` has to be the part's own amount, since it is added as
// given and not read from the row about to be deleted. The links go before the title they point
// to.
void TTituloRepBanco::DevolverAoTituloOrigem(int e, int titulo, int origem, Money valor) {
    Executar(con_, QStringLiteral("UPDATE TITULOS SET VLR = VLR + :v WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :o"),
             {{"v", valor}, {"e", e}, {"o", origem}});
    Executar(con_, QStringLiteral("DELETE FROM RECIBOTITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"), {{"e", e}, {"t", titulo}});
    Executar(con_, QStringLiteral("DELETE FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"), {{"e", e}, {"t", titulo}});
}

// ---- receipts ---------------------------------------------------------------------------------

std::optional<TCabecalhoRecibo> TTituloRepBanco::CabecalhoRecibo(int e, int recibo) {
    auto q =
        Consultar(con_, kColunasCabecalho + QStringLiteral("WHERE R.CODIGOESCRIT = :e AND R.CODIGORECIBO = :r"), {{"e", e}, {"r", recibo}});
    if (q->IsEmpty()) return std::nullopt;
    return LerCabecalho(*q);
}

std::vector<TReciboEvento> TTituloRepBanco::EventosDoRecibo(int e, int recibo) {
    auto q =
        Consultar(con_, kColunasEventos + QStringLiteral("WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r ORDER BY CODIGOPESSOAFIN, SEQ"),
                  {{"e", e}, {"r", recibo}});
    std::vector<TReciboEvento> r;
    for (; !q->Eof(); q->Next()) r.push_back(LerEvento(*q));
    return r;
}

std::map<int, TCabecalhoRecibo> TTituloRepBanco::CabecalhosRecibos(int e, const std::vector<int>& recibos) {
    std::map<int, TCabecalhoRecibo> r;
    // The "R." alias is needed because the joined tables also have a CODIGOESCRIT, and an
    // unqualified name in the WHERE would be ambiguous.
    PorPartes(con_, kColunasCabecalho, QStringLiteral("R."), QString(), {}, e, recibos,
              [&](const kiv::db::TnSQLQuery& q) { r.emplace(q.FieldByName("CODIGORECIBO").AsInteger(), LerCabecalho(q)); });
    return r;
}

// The reads of many receipts are put in order here, as the read of one receipt orders its rows:
// an ORDER BY would have the engine sort every part.
std::map<int, std::vector<TReciboEvento>> TTituloRepBanco::EventosDosRecibos(int e, const std::vector<int>& recibos) {
    // The sort key is kept beside the event because SEQ is not handed to the TReciboEvento that
    // LerEvento builds, and would be lost by the time the rows are sorted.
    std::map<int, std::vector<std::pair<std::pair<int, int>, TReciboEvento>>> lidos;  // by (person, SEQ)
    PorPartes(con_, kColunasEventos, QString(), QString(), {}, e, recibos, [&](const kiv::db::TnSQLQuery& q) {
        lidos[q.FieldByName("CODIGORECIBO").AsInteger()].emplace_back(
            std::pair(q.FieldByName("CODIGOPESSOAFIN").AsInteger(), q.FieldByName("SEQ").AsInteger()), LerEvento(q));
    });
    std::map<int, std::vector<TReciboEvento>> r;
    for (auto& [recibo, v] : lidos) {
        // Only the key is compared, never the event. Rows read as (7,2), (3,1), (7,1) come out as
        // (3,1), (7,1), (7,2), which is the order EventosDoRecibo gets from its ORDER BY. A
        // receipt without events has no entry in the result.
        std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        auto& eventos = r[recibo];
        eventos.reserve(v.size());
        for (auto& x : v) eventos.push_back(std::move(x.second));
    }
    return r;
}

std::vector<TTituloDoReciboLado> TTituloRepBanco::TitulosDosRecibos(int e, const std::vector<int>& recibos,
                                                                    std::optional<TTipoPessoa> lado) {
    std::vector<TTituloDoReciboLado> r;
    // The text follows straight on the code condition, so it has to begin with AND, and it uses a
    // bare ? because PorPartes binds by position. Text and `extras` depend on the same test: one
    // without the other would leave the placeholders and parameters unequal in number.
    const QString fim = lado ? QStringLiteral("AND RT.TIPOPESSOA = ? ") : QString();
    const Parametros extras = lado ? Parametros{{QString(), int(*lado)}} : Parametros{};
    PorPartes(con_, kColunasTitulosDoRecibo, QStringLiteral("RT."), fim, extras, e, recibos, [&](const kiv::db::TnSQLQuery& q) {
        // a link without person or side is matched by no read of one receipt
        if (q.FieldByName("PESSOALINK").IsNull() || q.FieldByName("LADOLINK").IsNull()) return;
        r.push_back({q.FieldByName("CODIGORECIBO").AsInteger(), q.FieldByName("PESSOALINK").AsInteger(),
                     TTipoPessoa(q.FieldByName("LADOLINK").AsInteger()), LerTituloDoRecibo(q)});
    });
    // Orders by receipt, then title, so the titles of one receipt lie together and a caller can
    // walk them as a run: (5,20), (4,31), (4,12) becomes (4,12), (4,31), (5,20).
    std::sort(r.begin(), r.end(), [](const TTituloDoReciboLado& a, const TTituloDoReciboLado& b) {
        return std::pair(a.codigoRecibo, a.titulo.codigoTitulo) < std::pair(b.codigoRecibo, b.titulo.codigoTitulo);
    });
    return r;
}

TEventosEmpresa TTituloRepBanco::EventosEmpresa(int e) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT CODIGOEVENTOPROP, CODIGOEVENTOINQUI, CODIGOEVENTOBONIF, CODIGOEVENTOADMIN, "
                                      "CODIGOEVENTORESCCONT, CODIGOEVENTOMULTALOC, CODIGOEVENTOIRRF FROM EMPRESACONFIGURACAO "
                                      "WHERE CODIGOESCRIT = :e"),
                       {{"e", e}});
    // A missing configuration row stops the operation here; otherwise the caller would go on with
    // an empty set of event codes and post under them.
    if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("A empresa %1 não possui configuração cadastrada.").arg(e));
    TEventosEmpresa ev;
    ev.repasse = q->FieldByName("CODIGOEVENTOPROP").AsInteger();
    ev.aluguel = q->FieldByName("CODIGOEVENTOINQUI").AsInteger();
    ev.bonificacao = q->FieldByName("CODIGOEVENTOBONIF").AsInteger();
    ev.taxaAdmin = q->FieldByName("CODIGOEVENTOADMIN").AsInteger();
    ev.multaRescisao = q->FieldByName("CODIGOEVENTORESCCONT").AsInteger();
    ev.multaAtraso = q->FieldByName("CODIGOEVENTOMULTALOC").AsInteger();
    ev.irrf = q->FieldByName("CODIGOEVENTOIRRF").AsInteger();
    return ev;
}

// ---- settlements ------------------------------------------------------------------------------

int TTituloRepBanco::InserirBaixa(int e, int titulo, const TBaixa& b, const std::vector<TEventoBaixa>& eventos) {
    // Settlements are numbered within their title, so a settlement is identified by company, title
    // and this number together. The number is drawn first because the event rows below need it
    // too.
    const int codBaixa = ProximoCodigo(con_, QStringLiteral("TITULOSBAIXA"), QStringLiteral("CODIGOTITULOBAIXA"),
                                       QStringLiteral("CODIGOESCRIT = :e AND CODIGOTITULO = :t"), {{"e", e}, {"t", titulo}});
    // The title's charges and the bank's charge go into one column: 2.00 and 1.50 are stored as
    // 3.50 and can't be told apart when read back. The paid amount is what getTotalPago works out,
    // not a sum made here. The entry date is the database's current date, while the payment date
    // comes from `b`.
    Executar(con_,
             QStringLiteral("INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRBONIFICADO, "
                            "VLRDESCONTO, VLRJUROS, VLRTARIFAS, VLRMULTA, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, PAGADORTITULO, "
                            "CODIGOUSUARIO) VALUES (:e, :t, :b, :n, :bo, :de, :j, :ta, :m, :p, :d, CURRENT_DATE, NULL, :u)"),
             {{"e", e},
              {"t", titulo},
              {"b", codBaixa},
              {"n", b.valorNominal},
              {"bo", b.valorBonificado},
              {"de", b.valorDesconto},
              {"j", b.valorJuros},
              {"ta", b.valorTarifas + b.valorTarifaBanco},
              {"m", b.valorMulta},
              {"p", b.getTotalPago()},
              {"d", b.dataPagamento},
              {"u", con_.CodigoUsuario()}});
    // Events are numbered 1, 2, 3 in the order of the vector, starting again for each settlement.
    // An empty vector leaves the settlement without event rows.
    int seq = 0;
    for (const auto& l : eventos)
        Executar(con_,
                 QStringLiteral("INSERT INTO TITULOSBAIXAEVENTOS (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, "
                                "CODIGOTITULOBAIXAEVENTO, CODIGOEVENTO, VLRLANC, OPERACAO) VALUES (:e, :t, :b, :s, :ev, :v, :op)"),
                 {{"e", e}, {"t", titulo}, {"b", codBaixa}, {"s", ++seq}, {"ev", l.codigoEvento}, {"v", l.valor}, {"op", l.operacao}});
    return codBaixa;
}

// An empty result means that the settlement does not exist. One that exists without a payer, as
// InserirBaixa writes it, still gives a value, read from the NULL column.
std::optional<int> TTituloRepBanco::PagadorDaBaixa(int e, int t, int b) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT PAGADORTITULO FROM TITULOSBAIXA WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND "
                                      "CODIGOTITULOBAIXA = :b"),
                       {{"e", e}, {"t", t}, {"b", b}});
    if (q->IsEmpty()) return std::nullopt;
    return q->FieldByName("PAGADORTITULO").AsInteger();
}

// A marker of any payout kind counts here, whereas RemessasDoTitulo looks at kind 3 alone.
bool TTituloRepBanco::BaixaRepassada(int e, int t, int b) {
    return Algum(con_,
                 QStringLiteral("SELECT COUNT(*) AS N FROM TITULOSBAIXAREPASSE WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND "
                                "CODIGOTITULOBAIXA = :b"),
                 {{"e", e}, {"t", t}, {"b", b}});
}

bool TTituloRepBanco::BaixaIntegrada(int e, int t, int b) {
    return Algum(con_,
                 QStringLiteral("SELECT COUNT(*) AS N FROM YSTACERTOCXTT WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND "
                                "CODIGOTITULOBAIXA = :b"),
                 {{"e", e}, {"t", t}, {"b", b}});
}

int TTituloRepBanco::QuantidadeBaixas(int e, int t) {
    return Consultar(con_, QStringLiteral("SELECT COUNT(*) AS N FROM TITULOSBAIXA WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                     {{"e", e}, {"t", t}})
        ->FieldByName("N")
        .AsInteger();
}

void TTituloRepBanco::ExcluirBaixa(int e, int t, int b) {
    // The events go first: they carry the settlement's key and would otherwise be left without it.
    // The order mirrors InserirBaixa.
    Executar(con_,
             QStringLiteral("DELETE FROM TITULOSBAIXAEVENTOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND CODIGOTITULOBAIXA = :b"),
             {{"e", e}, {"t", t}, {"b", b}});
    Executar(con_, QStringLiteral("DELETE FROM TITULOSBAIXA WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND CODIGOTITULOBAIXA = :b"),
             {{"e", e}, {"t", t}, {"b", b}});
}

// ---- payouts ----------------------------------------------------------------------------------

std::optional<TChequeDoTitulo> TTituloRepBanco::ChequeDoTitulo(int e, int t, int outro) {
    // Looks under two title codes at once; an `outro` of 0 or less repeats `t`, so the IN matches
    // just that one. The highest linked cheque is chosen first and only then replaced by its
    // CODIGOCHEQUEREPASSE, if it has one. With links to 12 and 15, and 15 carrying 20, the result
    // is code 20 with the issue date and account of 15. A link whose cheque row is gone is dropped
    // by the join.
    auto q = Consultar(con_,
                       QStringLiteral("SELECT FIRST 1 COALESCE(Y.CODIGOCHEQUEREPASSE, T.CODIGOCHEQUE) AS CODIGOCHEQUE, Y.DATAEMISSAO, "
                                      "Y.CODIGOCONTABANC FROM TITULOSCHEQUE T "
                                      "JOIN YSTCHEQUE Y ON Y.CODIGOESCRIT = T.CODIGOESCRIT AND Y.CODIGOCHEQUE = T.CODIGOCHEQUE "
                                      "WHERE T.CODIGOESCRIT = :e AND T.CODIGOTITULO IN (:t, :o) ORDER BY T.CODIGOCHEQUE DESC"),
                       {{"e", e}, {"t", t}, {"o", outro > 0 ? outro : t}});
    if (q->IsEmpty()) return std::nullopt;
    return TChequeDoTitulo{q->FieldByName("CODIGOCHEQUE").AsInteger(), q->FieldByName("DATAEMISSAO").AsDate(),
                           q->FieldByName("CODIGOCONTABANC").AsInteger()};
}

// The batch number comes from a generator, which takes no part in the transaction: a rollback
// leaves a gap, and two sessions do not get the same number. One sequence serves all companies.
int TTituloRepBanco::ProximoLoteCarteira() { return int(ProximoGerador(con_, QStringLiteral("G_TITULOSCARTEIRA"))); }

// Writes one row per title; the titles of a batch share `seq`, so the caller draws the number once
// and reuses it. ExcluirCarteira relies on this and removes the whole batch by it.
void TTituloRepBanco::InserirCarteira(int e, int seq, const TTitulo& t, QDate data) {
    Executar(con_,
             QStringLiteral("INSERT INTO TITULOSCARTEIRA (CODIGOESCRIT, SEQ, CODIGOTITULO, CODIGOPESSOAFIN, DATAPAGAMENTO, VALOR, "
                            "OBSERVACAO) VALUES (:e, :s, :t, :p, :d, :v, :obs)"),
             {{"e", e},
              {"s", seq},
              {"t", t.codigoTitulo},
              {"p", NuloSeZero(t.codigoPessoa)},
              {"d", NuloSeInvalida(data)},
              {"v", t.valor},
              {"obs", t.observacao.isEmpty() ? QVariant() : QVariant(t.observacao.left(100))}});
}

void TTituloRepBanco::ExcluirCarteira(int e, int seq) {
    Executar(con_, QStringLiteral("DELETE FROM TITULOSCARTEIRA WHERE CODIGOESCRIT = :e AND SEQ = :s"), {{"e", e}, {"s", seq}});
}

// Remittances are numbered per company and bank account, so the number alone does not identify
// one: the account has to go along wherever a remittance is looked up or deleted.
int TTituloRepBanco::ProximaRemessa(int e, int conta) {
    return ProximoCodigo(con_, QStringLiteral("REMESSA"), QStringLiteral("CODIGOREMESSA"),
                         QStringLiteral("CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb"), {{"e", e}, {"cb", conta}});
}

void TTituloRepBanco::InserirRemessa(const TRemessa& r) {
    Executar(con_,
             QStringLiteral("INSERT INTO REMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOCFGEMPRESAREM, DESCRREMESSA, "
                            "DATAREMESSA) VALUES (:e, :cb, :r, :cfg, :ds, :d)"),
             {{"e", r.CodigoEscrit},
              {"cb", r.CodigoContaBanc},
              {"r", r.CodigoRemessa},
              {"cfg", r.CodigoCfgEmpresaRem},
              {"ds", r.Descricao.left(100)},
              {"d", NuloSeInvalida(r.DataRemessa)}});
}

void TTituloRepBanco::ExcluirRemessa(int e, int conta, int remessa) {
    Executar(con_, QStringLiteral("DELETE FROM REMESSA WHERE CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb AND CODIGOREMESSA = :r"),
             {{"e", e}, {"cb", conta}, {"r", remessa}});
}

int TTituloRepBanco::ProximoItemRemessa(int e, int conta, int remessa) {
    return ProximoCodigo(con_, QStringLiteral("REMESSADET"), QStringLiteral("SEQREMESSADETALHE"),
                         QStringLiteral("CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb AND CODIGOREMESSA = :r"),
                         {{"e", e}, {"cb", conta}, {"r", remessa}});
}

// Unlike the item number, this one is drawn without a filter, over the payments of all companies,
// accounts and remittances, so the number can stand for a payment without the rest of its key.
int TTituloRepBanco::ProximoIdPagamento() {
    return ProximoCodigo(con_, QStringLiteral("REMESSADET"), QStringLiteral("IDPAGAMENTO"), QString(), {});
}

// The remittance and item numbers have to be filled in `p` beforehand, as nothing is drawn here. A
// new payment starts with STATUS 0, which RemessasDoTitulo does not read as failed. Codes equal to
// 0 are stored as NULL where the column is optional, so no payment refers to a bank, account or
// holder numbered 0.
void TTituloRepBanco::InserirPagamento(const TPagamento& p) {
    Executar(con_,
             QStringLiteral("INSERT INTO REMESSADET (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, SEQREMESSADETALHE, CODIGOPESSOAFIN, "
                            "CODIGORETORNO, IDPAGAMENTO, TIPOTRANSFERENCIA, VALORPAGAMENTO, VALORJURO, VALORMULTA, VALORTARIFA, "
                            "DATAPAGAMENTO, TIPOREPASSE, CODIGOBANCO, CODIGOCONTABANCPES, CODIGOPESSOATITULAR, STATUS) VALUES "
                            "(:e, :cb, :r, :s, :p, :ret, :id, :tt, :v, :j, :m, :t, :d, :tr, :b, :cbp, :tit, 0)"),
             {{"e", p.CodigoEscrit},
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
}

// One row per title that the payment covers, under the payment's own key. The share is rounded to
// two places: three titles at 33.3333 each are stored as 33.33 and add up to 99.99, so don't
// expect the stored shares to total 100.
void TTituloRepBanco::VincularPagamento(const TPagamento& p, const TTitulo& t) {
    Executar(con_,
             QStringLiteral("INSERT INTO REMDETTITULOS (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, SEQREMESSADETALHE, "
                            "CODIGOTITULO, PERCENTUAL, VALORJURO, VALORMULTA, VALORTARIFA) VALUES (:e, :cb, :r, :s, :t, :pc, :j, "
                            ":m, :tf)"),
             {{"e", p.CodigoEscrit},
              {"cb", p.CodigoContaBanc},
              {"r", p.CodigoRemessa},
              {"s", p.SeqRemessaDetalhe},
              {"t", t.codigoTitulo},
              {"pc", Nutil::RoundValor(t.percentual, 2)},
              {"j", t.valorJuros},
              {"m", t.valorMulta},
              {"tf", t.valorTarifa}});
}

std::vector<TRemessaDoTitulo> TTituloRepBanco::RemessasDoTitulo(int e, int t) {
    // For payout kind 3 the marker's CODIGOREPASSE holds the remittance code, as the join shows.
    // DISTINCT folds the markers of several settlements paid by one item into one row. The LEFT
    // JOIN keeps a marker whose remittance item no longer exists and flags it EXCLUIDO 1; an inner
    // join would hide it.
    auto q = Consultar(con_,
                       QStringLiteral("SELECT DISTINCT R.CODIGOCONTABANC, R.CODIGOREPASSE, R.SEQREMESSADETALHE, D.STATUS, "
                                      "CASE WHEN D.CODIGOESCRIT IS NULL THEN 1 ELSE 0 END AS EXCLUIDO FROM TITULOSBAIXAREPASSE R "
                                      "LEFT JOIN REMESSADET D ON D.CODIGOESCRIT = R.CODIGOESCRIT AND D.CODIGOCONTABANC = "
                                      "R.CODIGOCONTABANC AND D.CODIGOREMESSA = R.CODIGOREPASSE AND D.SEQREMESSADETALHE = "
                                      "R.SEQREMESSADETALHE WHERE R.CODIGOESCRIT = :e AND R.CODIGOTITULO = :t AND R.TIPOREPASSE = 3"),
                       {{"e", e}, {"t", t}});
    std::vector<TRemessaDoTitulo> r;
    // The last value is true when the payment did not go through: STATUS 2, or the item is gone.
    // An item with STATUS 0 gives false, and so does STATUS 1. The EXCLUIDO test is needed because
    // STATUS is NULL for a missing item and can't show that by itself.
    for (; !q->Eof(); q->Next())
        r.push_back({q->FieldByName("CODIGOCONTABANC").AsInteger(), q->FieldByName("CODIGOREPASSE").AsInteger(),
                     q->FieldByName("SEQREMESSADETALHE").AsInteger(),
                     q->FieldByName("STATUS").AsInteger() == 2 || q->FieldByName("EXCLUIDO").AsInteger() == 1});
    return r;
}

/*
 * Reads what service invoicing needs and writes its rows. Configuracao supplies the fee event that
 * RecibosParaNota sums per receipt; PrimeiraExistente tells whether a number range of a series is
 * already taken; Inserir stores one invoice with its items and taxes; VincularRecibo then marks
 * the receipt, which takes it out of the next RecibosParaNota. No method opens a transaction or
 * keeps state between calls, so an invoice and its receipt link stand or fall together only inside
 * one transaction of the caller.
 */
#include "RepositorioNotaFiscal.h"

#include "NutilSQL.h"
#include "Nutildb.h"

namespace kiv::notas {

// A company without a configuration row gets the default struct: it does not issue invoices, has
// no ISS rate and has fee event 0. The caller can't tell this from a row that holds the same
// values.
ConfiguracaoNotaEmpresa RepositorioNotaFiscal::Configuracao(int empresa) {
    auto q = Nutildb::ExecutarSQL(con_,
                                  QStringLiteral("SELECT EMITENOTASERVICO, ALIQUOTAISS, CODIGOEVENTOADMIN FROM EMPRESACONFIGURACAO "
                                                 "WHERE CODIGOESCRIT = :CODIGOESCRIT"),
                                  {{QStringLiteral("CODIGOESCRIT"), empresa}});
    ConfiguracaoNotaEmpresa c;
    if (q->IsEmpty()) return c;
    c.emite = q->FieldByName(QStringLiteral("EMITENOTASERVICO")).AsString() == QStringLiteral("1");
    // The rate is set only when the column is not NULL, so a stored rate of 0 stays distinct from
    // no rate at all: the first gives an optional holding 0, the second an empty one.
    if (!q->FieldByName(QStringLiteral("ALIQUOTAISS")).IsNull()) c.aliquotaIss = q->FieldByName(QStringLiteral("ALIQUOTAISS")).AsMoney();
    c.eventoTaxa = q->FieldByName(QStringLiteral("CODIGOEVENTOADMIN")).AsInteger();
    return c;
}

// Two filters act at different depths. `filtroServico` narrows only the fee sum, so a receipt
// whose fee event it excludes is still returned, with a NULL sum read into `taxa`. `filtroCliente`
// removes whole receipts, and it has to stand outside the derived table X because CLIENTE is
// computed there and can't be named in the inner WHERE.
std::vector<ReciboParaNota> RepositorioNotaFiscal::RecibosParaNota(int empresa, const QDate& inicio, const QDate& fim, int eventoTaxa,
                                                                   const QString& filtroServico, const QString& filtroCliente) {
    // The settlement test is an EXISTS and not a join, so a receipt with two settlements in the
    // period comes once. The client is one person of the property: links with BAIXA '1' are left
    // out, a RESPONSAVEL '1' goes first, then the lowest code. With persons 4 and 9 in force and 9
    // responsible, the client is 9; with neither responsible it is 4. WHERE 1 = 1 gives the client
    // filter a condition to follow even when it adds nothing.
    const QString sql = QStringLiteral(
                            "SELECT X.* FROM (SELECT REC.CODIGORECIBO, REC.CODIGOIMOVEL, REC.DTREFERENCIA, "
                            "(SELECT SUM(RE.VLRLANC) FROM RECIBOEVENTO RE WHERE RE.CODIGOESCRIT = REC.CODIGOESCRIT "
                            "AND RE.CODIGORECIBO = REC.CODIGORECIBO AND RE.CODIGOEVENTO = :EVENTO") +
                        Nutilinclusao::FilterInterval(filtroServico, QStringLiteral("RE.CODIGOEVENTO")) +
                        QStringLiteral(
                            ") AS TAXA, "
                            "(SELECT FIRST 1 IP.CODIGOPESSOAFIN FROM IMOVELPESSOA IP WHERE IP.CODIGOESCRIT = REC.CODIGOESCRIT "
                            "AND IP.CODIGOIMOVEL = REC.CODIGOIMOVEL AND COALESCE(IP.BAIXA, '0') <> '1' "
                            "ORDER BY CASE WHEN IP.RESPONSAVEL = '1' THEN 0 ELSE 1 END, IP.CODIGOPESSOAFIN) AS CLIENTE "
                            "FROM RECIBO REC WHERE REC.CODIGOESCRIT = :CODIGOESCRIT AND REC.SERIENOTASERV IS NULL "
                            "AND REC.NUMERONOTASERV IS NULL AND EXISTS (SELECT 1 FROM RECIBOTITULOS RT JOIN TITULOSBAIXA TB "
                            "ON TB.CODIGOESCRIT = RT.CODIGOESCRIT AND TB.CODIGOTITULO = RT.CODIGOTITULO "
                            "WHERE RT.CODIGOESCRIT = REC.CODIGOESCRIT AND RT.CODIGORECIBO = REC.CODIGORECIBO AND RT.TIPOPESSOA = 2 "
                            "AND TB.DTPAGAMENTO BETWEEN :INICIO AND :FIM)) X WHERE 1 = 1") +
                        Nutilinclusao::FilterInterval(filtroCliente, QStringLiteral("X.CLIENTE")) +
                        QStringLiteral(" ORDER BY X.CODIGORECIBO");
    auto q = Nutildb::ExecutarSQL(con_, sql,
                                  {{QStringLiteral("CODIGOESCRIT"), empresa},
                                   {QStringLiteral("EVENTO"), eventoTaxa},
                                   {QStringLiteral("INICIO"), inicio},
                                   {QStringLiteral("FIM"), fim}});
    std::vector<ReciboParaNota> r;
    for (q->First(); !q->Eof(); q->Next()) {
        ReciboParaNota x;
        x.recibo = q->FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger();
        x.imovel = q->FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger();
        x.competencia = q->FieldByName(QStringLiteral("DTREFERENCIA")).AsDate();
        x.taxa = q->FieldByName(QStringLiteral("TAXA")).AsMoney();
        x.cliente = q->FieldByName(QStringLiteral("CLIENTE")).AsInteger();
        r.push_back(x);
    }
    return r;
}

// Both ends of the range count. With 103 and 105 stored in the series, the range 101 to 110 gives
// 103.
int RepositorioNotaFiscal::PrimeiraExistente(int empresa, const QString& serie, int primeiro, int ultimo) {
    auto q = Nutildb::ExecutarSQL(con_,
                                  QStringLiteral("SELECT MIN(NUMERONOTASERV) AS NUMERO FROM NOTASERVICO WHERE CODIGOESCRIT = :CODIGOESCRIT "
                                                 "AND SERIENOTASERV = :SERIE AND NUMERONOTASERV BETWEEN :PRIMEIRO AND :ULTIMO"),
                                  {{QStringLiteral("CODIGOESCRIT"), empresa},
                                   {QStringLiteral("SERIE"), serie},
                                   {QStringLiteral("PRIMEIRO"), primeiro},
                                   {QStringLiteral("ULTIMO"), ultimo}});
    // MIN without GROUP BY returns one row even when nothing matches, so no IsEmpty test is
    // needed: NUMERO is then NULL and is read as the 0 that means the range is free.
    return q->FieldByName(QStringLiteral("NUMERO")).AsInteger();
}

void RepositorioNotaFiscal::Inserir(int empresa, const QString& serie, const NotaFiscal& n, const QDate& emissao, const QString& periodo,
                                    const QString& observacao) {
    // The three key parameters are built once and passed to each insert below, which keeps the
    // invoice, its items and its taxes under the same company, series and number.
    const kiv::db::Parametro e(QStringLiteral("CODIGOESCRIT"), empresa), s(QStringLiteral("SERIE"), serie),
        nr(QStringLiteral("NUMERO"), n.numero);
    // The invoice row goes in before the rows that carry its key, and starts as not cancelled
    // ('0'). An empty period or note is stored as NULL, and longer texts are cut to 20 and 200
    // characters. The totals are written as `n` brings them; nothing here checks them against the
    // items or taxes.
    Nutildb::ExecuteCommand(
        con_,
        QStringLiteral("INSERT INTO NOTASERVICO (CODIGOESCRIT, SERIENOTASERV, NUMERONOTASERV, CODIGOPESSOAFIN, PERIODONOTA, "
                       "DATAEMISSAONOTA, OBSERVNOTA, CANCELADANOTA, VALORBRUTO, VALORIMPOSTO, VALORLIQUIDO) VALUES "
                       "(:CODIGOESCRIT, :SERIE, :NUMERO, :CLIENTE, :PERIODO, :EMISSAO, :OBS, '0', :BRUTO, :IMPOSTO, :LIQUIDO)"),
        {e,
         s,
         nr,
         {QStringLiteral("CLIENTE"), n.cliente},
         {QStringLiteral("PERIODO"), periodo.isEmpty() ? QVariant() : QVariant(periodo.left(20))},
         {QStringLiteral("EMISSAO"), emissao},
         {QStringLiteral("OBS"), observacao.isEmpty() ? QVariant() : QVariant(observacao.left(200))},
         {QStringLiteral("BRUTO"), n.bruto},
         {QStringLiteral("IMPOSTO"), n.imposto},
         {QStringLiteral("LIQUIDO"), n.liquido}});
    for (const auto& i : n.itens)
        Nutildb::ExecuteCommand(
            con_,
            QStringLiteral("INSERT INTO NOTASERVICOITEM (CODIGOESCRIT, SERIENOTASERV, NUMERONOTASERV, ITEMNOTASERV, "
                           "CODIGOSERVICONOTA, OBSERVNOTAITEM, VALORSERVICONOTA) VALUES (:CODIGOESCRIT, :SERIE, :NUMERO, "
                           ":ITEM, :SERVICO, :OBS, :VALOR)"),
            {e,
             s,
             nr,
             {QStringLiteral("ITEM"), i.item},
             {QStringLiteral("SERVICO"), i.servico},
             {QStringLiteral("OBS"), i.observacao},
             {QStringLiteral("VALOR"), i.valor}});
    for (const auto& t : n.impostos)
        Nutildb::ExecuteCommand(con_,
                                QStringLiteral("INSERT INTO NOTASERVICOIMPOSTO (CODIGOESCRIT, SERIENOTASERV, NUMERONOTASERV, TIPOIMPOSTO, "
                                               "BASEIMPOSTO, ALIQUOTAIMPOSTO, VALORIMPOSTO) VALUES (:CODIGOESCRIT, :SERIE, :NUMERO, :TIPO, "
                                               ":BASE, :ALIQUOTA, :VALOR)"),
                                {e,
                                 s,
                                 nr,
                                 {QStringLiteral("TIPO"), int(t.tipo)},
                                 {QStringLiteral("BASE"), t.base},
                                 {QStringLiteral("ALIQUOTA"), t.aliquota},
                                 {QStringLiteral("VALOR"), t.valor}});
}

// The NULL tests sit in the UPDATE itself, so checking and linking are one step and an earlier
// link is never overwritten. A count other than 1 gives false, which also covers a receipt code
// that does not exist in the company. The caller has to look at the result, because by then
// Inserir may already have stored the invoice.
bool RepositorioNotaFiscal::VincularRecibo(int empresa, int recibo, const QString& serie, int numero) {
    return Nutildb::ExecuteCommand(
               con_,
               QStringLiteral("UPDATE RECIBO SET SERIENOTASERV = :SERIE, NUMERONOTASERV = :NUMERO WHERE CODIGOESCRIT = "
                              ":CODIGOESCRIT AND CODIGORECIBO = :RECIBO AND SERIENOTASERV IS NULL AND NUMERONOTASERV IS NULL"),
               {{QStringLiteral("SERIE"), serie},
                {QStringLiteral("NUMERO"), numero},
                {QStringLiteral("CODIGOESCRIT"), empresa},
                {QStringLiteral("RECIBO"), recibo}}) == 1;
}

}  // namespace kiv::notas

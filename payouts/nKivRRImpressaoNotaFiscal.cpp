// The data of the invoice report "nKivRRImpressaoNotaFiscal": one row of the block NOTA per
// invoice of the company "pCodigoEscrit" and series "pSerieNota" numbered "pNotaInicial" to
// "pNotaFinal", each with its blocks ITEM (service lines) and IMPOSTO (taxes).
#include "NotaFiscal.h"
#include "Nutildb.h"
#include "PreenchimentoRelatorio.h"
#include "TnDMConexao.h"
#include "Campos.h"

#include <map>

namespace {

// A variable that was not passed yields an empty string, so a missing number reads as 0 and a
// missing series as blank.
QString variavel(const TnListaVariaveis& v, const char* nome) {
    for (const auto& [n, x] : v)
        if (n.compare(QString::fromLatin1(nome), Qt::CaseInsensitive) == 0) return x;
    return {};
}

QString brl(const kiv::db::TnCampoSQL& c) { return c.AsMoney().toStringBR(2); }

// Runs three queries over the same range, one each for invoices, lines and taxes, then walks the
// invoices and picks the matching details from the other two results. The number of queries
// therefore stays at three however many invoices are printed.
TnDadosRelatorio preencher(const TnListaVariaveis& vars) {
    TnDadosRelatorio d;
    auto& notas = d.Bloco(QStringLiteral("NOTA"));
    const int empresa = variavel(vars, "pCodigoEscrit").toInt();
    const QString serie = variavel(vars, "pSerieNota");
    // BETWEEN includes both ends: 10 to 10 prints one invoice, and a first number above the last
    // prints none.
    const int de = variavel(vars, "pNotaInicial").toInt(), ate = variavel(vars, "pNotaFinal").toInt();
    auto& con = kiv::db::TnDMConexao::Atual();
    // One parameter set serves all three queries, because each of them ends with the same
    // condition.
    const kiv::db::Parametros p{
        {QStringLiteral("e"), empresa}, {QStringLiteral("s"), serie}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}};
    // The condition names only the alias N, so every query that uses it must include NOTASERVICO
    // as N. That is why the line and tax queries join the invoice table although they take no
    // column from it.
    const QString faixa = QStringLiteral(" WHERE N.CODIGOESCRIT = :e AND N.SERIENOTASERV = :s AND N.NUMERONOTASERV BETWEEN :de AND :ate");
    // Company and client are inner joins: an invoice without a matching person row does not
    // appear. Cancelled invoices are not filtered out; they are labelled further down.
    auto q = Nutildb::ExecutarSQL(con,
                                  QStringLiteral("SELECT N.*, EMP.NOME AS EMPRESA, EMP.INSCFEDERAL AS EMPRESADOC, CLI.NOME AS CLIENTE, "
                                                 "CLI.INSCFEDERAL AS CLIENTEDOC FROM NOTASERVICO N "
                                                 "JOIN PESSOAFINANCEIRO EMP ON EMP.CODIGOPESSOAFIN = N.CODIGOESCRIT "
                                                 "JOIN PESSOAFINANCEIRO CLI ON CLI.CODIGOPESSOAFIN = N.CODIGOPESSOAFIN") +
                                      faixa + QStringLiteral(" ORDER BY N.NUMERONOTASERV"),
                                  p);
    // The left join keeps a service line whose code has no row in EVENTO; an inner join would make
    // the line and its amount vanish from the print.
    auto itens =
        Nutildb::ExecutarSQL(con,
                             QStringLiteral("SELECT I.NUMERONOTASERV, I.ITEMNOTASERV, I.OBSERVNOTAITEM, I.VALORSERVICONOTA, E.DSEVENTO "
                                            "FROM NOTASERVICOITEM I JOIN NOTASERVICO N ON N.CODIGOESCRIT = I.CODIGOESCRIT "
                                            "AND N.SERIENOTASERV = I.SERIENOTASERV AND N.NUMERONOTASERV = I.NUMERONOTASERV "
                                            "LEFT JOIN EVENTO E ON E.CODIGOEVENTO = I.CODIGOSERVICONOTA") +
                                 faixa + QStringLiteral(" ORDER BY I.NUMERONOTASERV, I.ITEMNOTASERV"),
                             p);
    auto impostos =
        Nutildb::ExecutarSQL(con,
                             QStringLiteral("SELECT T.NUMERONOTASERV, T.TIPOIMPOSTO, T.BASEIMPOSTO, T.ALIQUOTAIMPOSTO, T.VALORIMPOSTO "
                                            "FROM NOTASERVICOIMPOSTO T JOIN NOTASERVICO N ON N.CODIGOESCRIT = T.CODIGOESCRIT "
                                            "AND N.SERIENOTASERV = T.SERIENOTASERV AND N.NUMERONOTASERV = T.NUMERONOTASERV") +
                                 faixa + QStringLiteral(" ORDER BY T.NUMERONOTASERV, T.TIPOIMPOSTO"),
                             p);
    // The name list is parsed once into a map keyed by the numeric type, ready for the tax rows of
    // all invoices.
    std::map<int, QString> nomesImposto;
    for (const auto& [v, n] : TnField::ListaNomesValores(NomesValoresTipoImposto())) nomesImposto[v.toInt()] = n;
    for (q->First(); !q->Eof(); q->Next()) {
        const int numero = q->FieldByName(QStringLiteral("NUMERONOTASERV")).AsInteger();
        TnDadosRelatorio n;
        // The series comes from the parameter, since the filter gives every invoice read the same
        // one.
        n.Valor(QStringLiteral("SERIE"), serie);
        n.Valor(QStringLiteral("NUMERO"), QString::number(numero));
        for (const char* c : {"EMPRESA", "EMPRESADOC", "CLIENTE", "CLIENTEDOC", "PERIODONOTA", "OBSERVNOTA"})
            n.Valor(QString::fromLatin1(c), q->FieldByName(QString::fromLatin1(c)).AsString());
        n.Valor(QStringLiteral("DATAEMISSAO"),
                q->FieldByName(QStringLiteral("DATAEMISSAONOTA")).AsDate().toString(QStringLiteral("dd/MM/yyyy")));
        // The text is set only for "1"; otherwise the value is present but empty.
        n.Valor(QStringLiteral("SITUACAO"), q->FieldByName(QStringLiteral("CANCELADANOTA")).AsString() == QStringLiteral("1")
                                                ? QStringLiteral("CANCELADA")
                                                : QString());
        for (const char* c : {"VALORBRUTO", "VALORIMPOSTO", "VALORLIQUIDO"})
            n.Valor(QString::fromLatin1(c), brl(q->FieldByName(QString::fromLatin1(c))));
        auto& li = n.Bloco(QStringLiteral("ITEM"));
        // The result is rewound and scanned in full for each invoice, so 3 invoices with 10 lines
        // among them cost 30 visits. Comparing the number alone is enough, because company and
        // series are fixed by the filter. The order by ITEMNOTASERV carries over to the printed
        // lines.
        for (itens->First(); !itens->Eof(); itens->Next()) {
            if (itens->FieldByName(QStringLiteral("NUMERONOTASERV")).AsInteger() != numero) continue;
            TnDadosRelatorio i;
            i.Valor(QStringLiteral("SEQ"), itens->FieldByName(QStringLiteral("ITEMNOTASERV")).AsString());
            i.Valor(QStringLiteral("SERVICO"), itens->FieldByName(QStringLiteral("DSEVENTO")).AsString());
            i.Valor(QStringLiteral("OBSERVACAO"), itens->FieldByName(QStringLiteral("OBSERVNOTAITEM")).AsString());
            i.Valor(QStringLiteral("VALOR"), brl(itens->FieldByName(QStringLiteral("VALORSERVICONOTA"))));
            li.push_back(std::move(i));
        }
        auto& lt = n.Bloco(QStringLiteral("IMPOSTO"));
        // Same scan as for the lines. An invoice without taxes keeps an empty IMPOSTO block.
        for (impostos->First(); !impostos->Eof(); impostos->Next()) {
            if (impostos->FieldByName(QStringLiteral("NUMERONOTASERV")).AsInteger() != numero) continue;
            TnDadosRelatorio t;
            // A type absent from the list gives an empty name, as operator[] inserts a blank entry
            // instead of failing; the row's amounts still print.
            t.Valor(QStringLiteral("IMPOSTO"), nomesImposto[impostos->FieldByName(QStringLiteral("TIPOIMPOSTO")).AsInteger()]);
            t.Valor(QStringLiteral("BASE"), brl(impostos->FieldByName(QStringLiteral("BASEIMPOSTO"))));
            // The rate goes through the money format too, so it is printed with two decimals like
            // the amounts.
            t.Valor(QStringLiteral("ALIQUOTA"), brl(impostos->FieldByName(QStringLiteral("ALIQUOTAIMPOSTO"))));
            t.Valor(QStringLiteral("VALOR"), brl(impostos->FieldByName(QStringLiteral("VALORIMPOSTO"))));
            lt.push_back(std::move(t));
        }
        // li and lt refer to blocks inside n, so n may be moved only after both loops have
        // finished with them.
        notas.push_back(std::move(n));
    }
    return d;
}

// Registration happens in the constructor, during static initialisation; the report is found by
// this exact name.
const TnRegistradorPreenchedor registrador(QStringLiteral("nKivRRImpressaoNotaFiscal"), preencher);

}  // namespace

// The data of the slip report "nKivRRBoletoGrafico": one row of the block BOLETO per slip
// named by "pCodigoBolRecibo" (codes joined by ";") of the company "pCODIGOESCRIT", with
// everything a slip prints: bank, typeable line, beneficiary, payer with address, dates,
// amounts, our-number, instructions and the bar code digits (drawn by the report port).
#include "NutilSQL.h"
#include "Nutildb.h"
#include "PreenchimentoRelatorio.h"
#include "RepositorioBoleto.h"
#include "TnDMConexao.h"

namespace {

// Names match without regard to case and the first match wins. A missing variable gives an empty
// string, which toInt turns into 0.
QString variavel(const TnListaVariaveis& v, const char* nome) {
    for (const auto& [n, x] : v)
        if (n.compare(QString::fromLatin1(nome), Qt::CaseInsensitive) == 0) return x;
    return {};
}

// Builds the two printed address lines from the columns that colunasEndereco named with prefix p.
// Street, number and complement form the first; district, city, state and postal code the second.
// Each part brings its own separator, so an absent part leaves no stray mark.
QString endereco(const kiv::db::TnSQLQuery& q, const char* p) {
    // Values are trimmed so that a column holding only blanks counts as empty in the tests below.
    auto t = [&](const char* c) { return q.FieldByName(QString::fromLatin1(p) + QString::fromLatin1(c)).AsString().trimmed(); };
    kiv::boletos::EnderecoBoleto e;
    e.tipoLogradouro = t("DSTIPOLOGRADORO");
    e.logradouro = t("NOMELOGRADORO");
    QString linha = e.Rua();
    if (!t("NRENDERECO").isEmpty()) linha += QStringLiteral(", ") + t("NRENDERECO");
    if (!t("COMPLEMENTO").isEmpty()) linha += u' ' + t("COMPLEMENTO");
    QString cidade = t("NOMEBAIRRO");
    // The dash is added only after a district. District D, city M and state U give "D - M/U";
    // without the district the line is "M/U".
    if (!t("NOMEMUNICIPIO").isEmpty()) cidade += (cidade.isEmpty() ? QString() : QStringLiteral(" - ")) + t("NOMEMUNICIPIO");
    if (!t("SIGLAESTADO").isEmpty()) cidade += u'/' + t("SIGLAESTADO");
    if (!t("CEP").isEmpty()) cidade += QStringLiteral(" - CEP ") + t("CEP");
    return linha + u'\n' + cidade;
}

// Writes the select columns for one address: p is the prefix of the result names, pe the alias of
// PESSOAENDERECO and v the alias of VENDERECO. The prefixes let company and payer addresses share
// one row. Both tables have a COMPLEMENTO; COALESCE keeps a null in one from wiping out the other,
// and TRIM drops the blank left when one is empty.
QString colunasEndereco(const char* p, const char* pe, const char* v) {
    return QStringLiteral(
               "%3.DSTIPOLOGRADORO AS %1DSTIPOLOGRADORO, %3.NOMELOGRADORO AS %1NOMELOGRADORO, %2.NRENDERECO AS %1NRENDERECO, "
               "TRIM(COALESCE(%3.COMPLEMENTO, '') || ' ' || COALESCE(%2.COMPLEMENTO, '')) AS %1COMPLEMENTO, "
               "%3.NOMEBAIRRO AS %1NOMEBAIRRO, %3.NOMEMUNICIPIO AS %1NOMEMUNICIPIO, %3.SIGLAESTADO AS %1SIGLAESTADO, %3.CEP AS %1CEP")
        .arg(QString::fromLatin1(p), QString::fromLatin1(pe), QString::fromLatin1(v));
}

TnDadosRelatorio preencher(const TnListaVariaveis& vars) {
    TnDadosRelatorio d;
    const int empresa = variavel(vars, "pCODIGOESCRIT").toInt();
    const QString codigos = variavel(vars, "pCodigoBolRecibo");
    // The block is requested before the early return, so a report without codes still has a BOLETO
    // block, with no rows.
    auto& linhas = d.Bloco(QStringLiteral("BOLETO"));
    if (codigos.trimmed().isEmpty()) return d;
    // Configuration, company and payer are inner joins, so a slip lacking one of them is not
    // printed. Addresses are left joins, and PADRAO = '1' stands in the join condition: in the
    // WHERE clause it would drop slips whose company or payer has no default address.
    const QString sql =
        QStringLiteral(
            "SELECT BOL.*, CFG.LOCALDEPAGAMENTO, CFG.INSTRUCOES, CFG.CARTEIRA, EMP.NOME AS CEDENTE, EMP.INSCFEDERAL AS CEDENTEDOC, "
            "SAC.NOME AS SACADO, SAC.INSCFEDERAL AS SACADODOC, ") +
        colunasEndereco("C_", "PEC", "VC") + QStringLiteral(", ") + colunasEndereco("S_", "PES", "VS") +
        QStringLiteral(
            " FROM BOLETO BOL "
            "JOIN EMPRESACFGBOLETO CFG ON CFG.CODIGOESCRIT = BOL.CODIGOESCRIT AND CFG.CODIGOEMPRESACFGBOLETO = BOL.CODIGOEMPRESACFGBOLETO "
            "JOIN PESSOAFINANCEIRO EMP ON EMP.CODIGOPESSOAFIN = BOL.CODIGOESCRIT "
            "JOIN PESSOAFINANCEIRO SAC ON SAC.CODIGOPESSOAFIN = BOL.CODIGOPESSOAFIN "
            "LEFT JOIN PESSOAENDERECO PEC ON PEC.CODIGOPESSOAFIN = EMP.CODIGOPESSOAFIN AND PEC.PADRAO = '1' "
            "LEFT JOIN VENDERECO VC ON VC.CODIGOENDERECO = PEC.CODIGOENDERECO "
            "LEFT JOIN PESSOAENDERECO PES ON PES.CODIGOPESSOAFIN = SAC.CODIGOPESSOAFIN AND PES.PADRAO = '1' "
            "LEFT JOIN VENDERECO VS ON VS.CODIGOENDERECO = PES.CODIGOENDERECO "
            "WHERE BOL.CODIGOESCRIT = :CODIGOESCRIT") +
        Nutilinclusao::FilterInterval(codigos, QStringLiteral("BOL.CODIGOBOLETO")) + QStringLiteral(" ORDER BY BOL.CODIGOBOLETO");
    auto q = Nutildb::ExecutarSQL(kiv::db::TnDMConexao::Atual(), sql, {{QStringLiteral("CODIGOESCRIT"), empresa}});
    // Skipping repeats by comparing with the last code works only because the query sorts by
    // CODIGOBOLETO, which puts them side by side. Codes 7, 7, 8 give two rows.
    int visto = -1;
    for (q->First(); !q->Eof(); q->Next()) {
        const int codigo = q->FieldByName(QStringLiteral("CODIGOBOLETO")).AsInteger();
        if (codigo == visto) continue;  // a person with two default addresses: the first
        visto = codigo;
        TnDadosRelatorio b;
        auto t = [&](const char* c) { return q->FieldByName(QString::fromLatin1(c)).AsString(); };
        auto data = [&](const char* c) { return q->FieldByName(QString::fromLatin1(c)).AsDate().toString(QStringLiteral("dd/MM/yyyy")); };
        // These columns pass through under their own names, so the report refers to them by the
        // column or alias of the select.
        for (const char* c : {"CODIGOBOLETO", "NOMEBANCO", "CODIGOBANCOCOMDIGITO", "LINHADIGITAVEL", "CODIGODEBARRA", "LOCALDEPAGAMENTO",
                              "AGENCIACODIGOCEDENTE", "NUMERODOCUMENTO", "ESPECIEDOCUMENTO", "NUMEROBANCARIO", "CARTEIRA", "CEDENTE",
                              "CEDENTEDOC", "SACADO", "SACADODOC", "INSTRUCOES", "SEUNUMERO"})
            b.Valor(QString::fromLatin1(c), t(c));
        for (const char* c : {"DATAVENCIMENTO", "DATADOCUMENTO", "DATAPROCESSAMENTO"}) b.Valor(QString::fromLatin1(c), data(c));
        b.Valor(QStringLiteral("VALORDOCUMENTO"), q->FieldByName(QStringLiteral("VALORDOCUMENTO")).AsMoney().toStringBR(2));
        // Anything other than "1", an empty value included, prints as "N".
        b.Valor(QStringLiteral("ACEITE"), t("ACEITEDOCUMENTO") == QStringLiteral("1") ? QStringLiteral("S") : QStringLiteral("N"));
        // The prefixes must be the ones given to colunasEndereco in the select, or the address
        // columns are not found.
        b.Valor(QStringLiteral("CEDENTEENDERECO"), endereco(*q, "C_"));
        b.Valor(QStringLiteral("SACADOENDERECO"), endereco(*q, "S_"));
        linhas.push_back(std::move(b));
    }
    return d;
}

// The constructor runs during static initialisation and ties the name to preencher. The text has
// to equal kRelatorio of TnKivDPGravarBoleto, the report name declared by the slip writer.
const TnRegistradorPreenchedor registrador(QStringLiteral("nKivRRBoletoGrafico"), preencher);

}  // namespace

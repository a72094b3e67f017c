/*
 * Collects a company's declarant data and its rental sheets for one year and holds them in memory
 * for a reader to walk. Executar empties the lists, reads and checks the declarant, and only then
 * runs the rental query, so bad declarant data stops the run before the larger read.
 * ConsultarRendimentos returns one row per settlement event, and MontarRendimentos folds these
 * rows into sheets by contract and owner, adding amounts to their month. Ano, CodigoEscrit and the
 * two code filters have to be set before the call, as the steps read them from the object.
 */
#include "Dimob.h"

#include "NutilSQL.h"
#include "Nutildb.h"

#include <map>

namespace Ndimob {

namespace {

// Strips the punctuation of documents and postal codes, so "12.345-6" becomes "123456"; text
// without digits gives an empty string.
QString digitos(const QString& t) {
    QString r;
    for (QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

// Pads to at least four digits for the messages: 7 gives "0007", while 12345 stays whole.
QString empresaTexto(int codigo) { return QStringLiteral("%1").arg(codigo, 4, 10, QLatin1Char('0')); }

// Blank parts are left out so that no stray comma appears: "Rua A", " " and "12" give "Rua A, 12".
QString juntar(const QStringList& partes) {
    QStringList l;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty()) l << p.trimmed();
    return l.join(QStringLiteral(", "));
}

}  // namespace

bool TnDimob::Executar() {
    rendimentos_.Clear();
    incorp_.Clear();
    interm_.Clear();
    lerDeclarante();
    if (GerarLocacao) lerRendimentos();
    return rendimentos_.GetCountItems() > 0 || incorp_.GetCountItems() > 0 || interm_.GetCountItems() > 0;
}

// The left joins keep the company's row even when its configuration, address or municipality is
// absent, so an empty result means only that the person is missing, and the other gaps get their
// own messages below.
void TnDimob::lerDeclarante() {
    auto q =
        Nutildb::ExecutarSQL(con_,
                             QStringLiteral("SELECT P.NOME, P.INSCFEDERAL, EC.CPFRESPONSAVELDIMOB, V.ENDERECO1, PE.NRENDERECO, "
                                            "PE.COMPLEMENTO, M.SIGLAESTADO, M.CODIGOSIAFI FROM PESSOAFINANCEIRO P "
                                            "LEFT JOIN EMPRESACONFIGURACAO EC ON EC.CODIGOESCRIT = P.CODIGOPESSOAFIN "
                                            "LEFT JOIN PESSOAENDERECO PE ON PE.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN AND PE.PADRAO = '1' "
                                            "LEFT JOIN VENDERECO V ON V.CODIGOENDERECO = PE.CODIGOENDERECO "
                                            "LEFT JOIN ENDERECO E ON E.CODIGOENDERECO = PE.CODIGOENDERECO "
                                            "LEFT JOIN MUNICIPIO M ON M.CODIGOMUNICIPIO = E.CODIGOMUNICIPIO "
                                            "WHERE P.CODIGOPESSOAFIN = :empresa"),
                             {{QStringLiteral("empresa"), CodigoEscrit}});
    const QString empresa = empresaTexto(CodigoEscrit);
    if (q->IsEmpty()) throw EValidacaoDadosDimob(QStringLiteral("A empresa %1 não tem cadastro de pessoa.").arg(empresa));
    // Filled locally and stored only after the checks pass, so a refusal leaves declarante_ as it
    // was.
    TDeclarante d;
    d.Nome = q->FieldByName(QStringLiteral("NOME")).AsString().trimmed();
    d.Cnpj = digitos(q->FieldByName(QStringLiteral("INSCFEDERAL")).AsString());
    d.CpfResponsavel = digitos(q->FieldByName(QStringLiteral("CPFRESPONSAVELDIMOB")).AsString());
    d.Endereco = juntar({q->FieldByName(QStringLiteral("ENDERECO1")).AsString(), q->FieldByName(QStringLiteral("NRENDERECO")).AsString(),
                         q->FieldByName(QStringLiteral("COMPLEMENTO")).AsString()});
    d.Uf = q->FieldByName(QStringLiteral("SIGLAESTADO")).AsString().trimmed();
    d.Municipio = q->FieldByName(QStringLiteral("CODIGOSIAFI")).AsInteger();
    if (d.Cnpj.size() != 14)
        throw EValidacaoDadosDimob(QStringLiteral("A empresa %1 - %2 não tem CNPJ válido cadastrado.").arg(empresa, d.Nome));
    if (d.CpfResponsavel.size() != 11)
        throw EValidacaoDadosDimob(
            QStringLiteral("A empresa %1 - %2 não tem o CPF do responsável pela DIMOB na configuração da empresa.").arg(empresa, d.Nome));
    if (d.Municipio <= 0)
        throw EValidacaoDadosDimob(QStringLiteral("A empresa %1 - %2 não tem endereço padrão com município de código da Receita "
                                                  "Federal (SIAFI) cadastrado.")
                                       .arg(empresa, d.Nome));
    declarante_ = d;
}

// The temporary query object lives until the end of this full expression, so its rows stay valid
// while the sheets are built.
void TnDimob::lerRendimentos() { MontarRendimentos(*ConsultarRendimentos()); }

// The inner join on TITULOSBAIXAEVENTOS yields one row per event, and a settlement without events
// yields none. The property and its address hang on left joins, so a gap there empties the address
// but keeps the amounts.
std::unique_ptr<kiv::db::TnSQLQuery> TnDimob::ConsultarRendimentos() {
    kiv::db::Parametros p{{QStringLiteral("empresa"), CodigoEscrit},
                          {QStringLiteral("inicio"), QDate(Ano, 1, 1)},
                          {QStringLiteral("fim"), QDate(Ano, 12, 31)}};
    // Both fragments land directly behind ":fim" in the text, so a non-empty one has to bring its
    // own leading " AND".
    QString filtros;
    // typed code lists reach the query only through the interval filter (digits, ";", "-")
    filtros += Nutilinclusao::FilterInterval(CodigoImovel.trimmed(), QStringLiteral("R.CODIGOIMOVEL"));
    filtros += Nutilinclusao::FilterInterval(CodigoProprietario.trimmed(), QStringLiteral("RT.CODIGOPESSOAFIN"));
    // Every event of the owner's settlements in the year, with what the sheet says of the
    // contract, the owner, the tenant and the property.
    return Nutildb::ExecutarSQL(
        con_,
        QStringLiteral(
            "SELECT R.CODIGOCONTRATO, RT.CODIGOPESSOAFIN AS LOCADOR, PL.NOME AS NOMELOCADOR, PL.INSCFEDERAL AS DOCLOCADOR, "
            "C.CODIGOPESSOAFIN AS LOCATARIO, PT.NOME AS NOMELOCATARIO, PT.INSCFEDERAL AS DOCLOCATARIO, "
            "(SELECT FIRST 1 COALESCE(CL.DTASSINATURA, CL.DTVIGINI) FROM CONTRATOLOCACAO CL WHERE CL.CODIGOESCRIT = C.CODIGOESCRIT "
            " AND CL.CODIGOCONTRATO = C.CODIGOCONTRATO ORDER BY CL.CODIGOCONTRATOLOCACAO) AS DATACONTRATO, "
            "V.ENDERECO1, I.NRENDERECO, I.COMPLEMENTO, E.CEP, M.SIGLAESTADO, M.CODIGOSIAFI, "
            "TB.DTPAGAMENTO, TBE.CODIGOEVENTO, TBE.VLRLANC, "
            "EC.CODIGOEVENTOPROP, EC.CODIGOEVENTOADMIN, EC.CODIGOEVENTOIRRF "
            "FROM TITULOSBAIXA TB "
            "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = TB.CODIGOESCRIT AND RT.CODIGOTITULO = TB.CODIGOTITULO AND RT.TIPOPESSOA = 1 "
            "JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT AND R.CODIGORECIBO = RT.CODIGORECIBO "
            "JOIN CONTRATO C ON C.CODIGOESCRIT = R.CODIGOESCRIT AND C.CODIGOCONTRATO = R.CODIGOCONTRATO "
            "JOIN TITULOSBAIXAEVENTOS TBE ON TBE.CODIGOESCRIT = TB.CODIGOESCRIT AND TBE.CODIGOTITULO = TB.CODIGOTITULO "
            " AND TBE.CODIGOTITULOBAIXA = TB.CODIGOTITULOBAIXA "
            "JOIN EMPRESACONFIGURACAO EC ON EC.CODIGOESCRIT = TB.CODIGOESCRIT "
            "JOIN PESSOAFINANCEIRO PL ON PL.CODIGOPESSOAFIN = RT.CODIGOPESSOAFIN "
            "JOIN PESSOAFINANCEIRO PT ON PT.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN "
            "LEFT JOIN IMOVEL I ON I.CODIGOESCRIT = R.CODIGOESCRIT AND I.CODIGOIMOVEL = R.CODIGOIMOVEL "
            "LEFT JOIN VENDERECO V ON V.CODIGOENDERECO = I.CODIGOENDERECO "
            "LEFT JOIN ENDERECO E ON E.CODIGOENDERECO = I.CODIGOENDERECO "
            "LEFT JOIN MUNICIPIO M ON M.CODIGOMUNICIPIO = E.CODIGOMUNICIPIO "
            "WHERE TB.CODIGOESCRIT = :empresa AND TB.DTPAGAMENTO BETWEEN :inicio AND :fim%1 "
            "ORDER BY R.CODIGOCONTRATO, RT.CODIGOPESSOAFIN")
            .arg(filtros),
        p);
}

// Only the month of the payment date is used for the sums, so the rows must all belong to one
// year, as the query's range ensures.
void TnDimob::MontarRendimentos(const kiv::db::TnSQLQuery& q) {
    rendimentos_.Clear();
    // the columns by position, found once
    auto col = [&q](const char* nome) {
        // An absent column is refused here, before the first row, so it fails even on an empty
        // result.
        const int i = q.IndiceCampo(QLatin1String(nome));
        if (i < 0) throw kiv::Erro(QStringLiteral("Coluna %1 ausente na consulta da DIMOB.").arg(QLatin1String(nome)));
        return size_t(i);
    };
    const size_t cContrato = col("CODIGOCONTRATO"), cLocador = col("LOCADOR"), cNomeLocador = col("NOMELOCADOR"),
                 cDocLocador = col("DOCLOCADOR"), cNomeLocatario = col("NOMELOCATARIO"), cDocLocatario = col("DOCLOCATARIO"),
                 cData = col("DATACONTRATO"), cEndereco = col("ENDERECO1"), cNumero = col("NRENDERECO"), cCompl = col("COMPLEMENTO"),
                 cCep = col("CEP"), cUf = col("SIGLAESTADO"), cSiafi = col("CODIGOSIAFI"), cPago = col("DTPAGAMENTO"),
                 cEvento = col("CODIGOEVENTO"), cValor = col("VLRLANC"), cProp = col("CODIGOEVENTOPROP"), cAdmin = col("CODIGOEVENTOADMIN"),
                 cIrrf = col("CODIGOEVENTOIRRF");
    // one sheet per contract and owner, in that order
    std::map<std::pair<int, int>, TFichaRendimento> fichas;
    // The map finds a sheet by key, while this list keeps the order of first appearance, in which
    // the sheets are numbered.
    std::vector<std::pair<int, int>> ordem;
    const auto& colunas = q.Colunas();
    for (const std::vector<QVariant>& valores : q.Linhas()) {
        // the query's own conversions, on the cells of this row
        auto campo = [&](size_t c) { return kiv::db::TnCampoSQL(&colunas[c], &valores[c]); };
        auto texto = [&](size_t c) { return campo(c).AsString(); };
        auto inteiro = [&](size_t c) { return campo(c).AsInteger(); };
        const std::pair<int, int> chave{inteiro(cContrato), inteiro(cLocador)};
        // Only the first row of a contract and owner creates the sheet and fills its heading;
        // later rows find it and add amounts.
        auto [it, nova] = fichas.try_emplace(chave);
        TFichaRendimento& f = it->second;
        if (nova) {
            ordem.push_back(chave);
            f.Contrato = chave.first;
            f.NomeLocador = texto(cNomeLocador).trimmed();
            f.CpfCnpjLocador = digitos(texto(cDocLocador));
            f.NomeLocatario = texto(cNomeLocatario).trimmed();
            f.CpfCnpjLocatario = digitos(texto(cDocLocatario));
            f.DataContrato = campo(cData).AsDate();
            f.EnderecoImovel = juntar({texto(cEndereco), texto(cNumero), texto(cCompl)});
            f.Cep = digitos(texto(cCep));
            f.Uf = texto(cUf).trimmed();
            f.Municipio = inteiro(cSiafi);
        }
        const int evento = inteiro(cEvento);
        // Months count from 1 and the array from 0: a payment in March goes to index 2. An invalid
        // date has month 0 and makes at() throw.
        TRendimento& m = f.Meses.at(size_t(campo(cPago).AsDate().month() - 1));
        // The null test comes first so that an event setting left empty matches no event.
        auto eh = [&](size_t c) { return !campo(c).IsNull() && inteiro(c) == evento; };
        // The first match wins: an event configured as both payout and administration fee counts
        // as rent alone. An event that is none of the three still opens the sheet but adds nothing
        // to it.
        kiv::Money* alvo = eh(cProp) ? &m.Aluguel : eh(cAdmin) ? &m.Comissao : eh(cIrrf) ? &m.Imposto : nullptr;
        if (alvo) *alvo += campo(cValor).AsMoney();
    }
    int sequencia = 0;
    for (const auto& chave : ordem) {
        // Each key is in ordem once, so the sheet can be moved out of the map.
        TFichaRendimento f = std::move(fichas.at(chave));
        f.Sequencia = ++sequencia;
        for (int mes = 1; mes <= 12; ++mes) {
            const TRendimento& r = f.getRentimento(mes);
            // The test is on the month's total, not on single events: 500.00 and -100.00 in one
            // month pass as 400.00, whereas -100.00 alone is refused.
            if (r.Aluguel < kiv::Money() || r.Comissao < kiv::Money() || r.Imposto < kiv::Money())
                throw EValidacaoDadosDimob(QStringLiteral("A empresa %1: o contrato %2 do proprietário %3 tem valor negativo em %4/%5; "
                                                          "a DIMOB não declara valores negativos.")
                                               .arg(empresaTexto(CodigoEscrit))
                                               .arg(f.Contrato)
                                               .arg(f.NomeLocador)
                                               .arg(mes, 2, 10, QLatin1Char('0'))
                                               .arg(Ano));
        }
        rendimentos_.Add(std::move(f));
    }
    rendimentos_.Rewind();
}

}  // namespace Ndimob

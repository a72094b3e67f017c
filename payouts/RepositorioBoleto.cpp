/*
 * Reads what a slip run needs and writes its results, all by SQL on the one connection con_. The
 * read methods load whole sets into hashes keyed by code, so a caller can look up receipts,
 * configurations and payers without a query for each slip. On the writing side,
 * TravarNossosNumeros takes the counters before GravarNossoNumero stores new ones, and
 * ProximoCodigoBoleto gives the code that InserirBoleto stores and VincularRecibo puts on the
 * receipt. Database errors caused by a simultaneous run become kOutroUsuarioEmitindo; other errors
 * pass through unchanged.
 */
#include "RepositorioBoleto.h"

#include "Contador.h"
#include "FbCliente.h"
#include "Nutildb.h"

namespace kiv::boletos {

using kiv::db::ErroBanco;
using kiv::db::TnSQLQuery;

namespace {

// Firebird error codes. The first two report a duplicate key, the other three a clash with another
// transaction.
constexpr long kGdsChaveUnica = 335544665L;
constexpr long kGdsChaveDuplicada = 335544349L;
constexpr long kGdsTravado = 335544345L;
constexpr long kGdsDeadlock = 335544336L;
constexpr long kGdsConflito = 335544451L;

// Duplicate keys are left out on purpose of this test: only InserirBoleto can meet them, and it
// checks them itself.
bool concorrencia(const ErroBanco& e) { return e.gdscode() == kGdsTravado || e.gdscode() == kGdsDeadlock || e.gdscode() == kGdsConflito; }

// The column name is read as Latin-1, so plain ASCII names are expected here.
QString texto(const TnSQLQuery& q, const char* campo) { return q.FieldByName(QString::fromLatin1(campo)).AsString(); }

// The address columns every address query answers under the same names.
EnderecoBoleto endereco(const TnSQLQuery& q) {
    // The query must select kColunasEndereco, or use the same column names. COMPLEMENTO is then
    // the alias of the joined text, not the column of either table.
    EnderecoBoleto e;
    e.tipoLogradouro = texto(q, "DSTIPOLOGRADORO");
    e.logradouro = texto(q, "NOMELOGRADORO");
    e.numero = texto(q, "NRENDERECO");
    e.complemento = texto(q, "COMPLEMENTO");
    e.bairro = texto(q, "NOMEBAIRRO");
    e.municipio = texto(q, "NOMEMUNICIPIO");
    e.estado = texto(q, "SIGLAESTADO");
    e.cep = texto(q, "CEP");
    return e;
}

// The default address of a person (alias P for the person's code column), with the
// complement of the address and that of the person's address joined by a blank.
const QString kColunasEndereco = QStringLiteral(
    "V.DSTIPOLOGRADORO, V.NOMELOGRADORO, PE.NRENDERECO, "
    "TRIM(COALESCE(V.COMPLEMENTO, '') || ' ' || COALESCE(PE.COMPLEMENTO, '')) AS COMPLEMENTO, "
    "V.NOMEBAIRRO, V.NOMEMUNICIPIO, V.SIGLAESTADO, V.CEP ");

// An invalid date becomes an empty QVariant, so a date the slip does not have is not passed on as
// a date value.
QVariant data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
// Only the day is kept; the time of DataProcessamento is dropped before binding.
QVariant dataHora(const QDateTime& d) { return d.isValid() ? QVariant(d.date()) : QVariant(); }

}  // namespace

// Both parts are trimmed before they are tested, so a part of blanks counts as missing. "Rua " and
// "das Flores" give "Rua das Flores"; with one part missing the other stands alone without a stray
// blank, and with both missing the result is empty.
QString EnderecoBoleto::Rua() const {
    const QString tipo = tipoLogradouro.trimmed(), nome = logradouro.trimmed();
    if (tipo.isEmpty()) return nome;
    if (nome.isEmpty()) return tipo;
    return tipo + u' ' + nome;
}

// Translates the stored code instead of casting it, so the slip library's constants may have other
// values. A stored 0 (empty) or 3 returns `atual`, which lets the caller keep a kind it has
// already set.
int TipoInscricaoBoleto(int armazenado, int atual) {
    switch (armazenado) {
    case 1: return kiv::banco::tiPessoaFisica;
    case 2: return kiv::banco::tiPessoaJuridica;
    case 9: return kiv::banco::tiOutro;
    default: return atual;
    }
}

// The SELECT itself takes the row locks, through WITH LOCK, and they last until the caller's
// transaction ends. Call it before numbering any slip: a counter read without the lock could be
// handed out by two runs at once. A company without configurations gives an empty vector and locks
// nothing.
std::vector<ContadorNossoNumero> RepositorioBoleto::TravarNossosNumeros(int empresa) {
    // Declared outside the try because the rows are read after it; only taking the lock has its
    // errors translated.
    std::unique_ptr<TnSQLQuery> q;
    try {
        // a run that held the counters and committed meanwhile is waited for, and its numbers read
        q = kiv::db::TomarContador(con_,
                                   QStringLiteral("SELECT CODIGOEMPRESACFGBOLETO, NOSSONUMERO FROM EMPRESACFGBOLETO "
                                                  "WHERE CODIGOESCRIT = :CODIGOESCRIT ORDER BY CODIGOEMPRESACFGBOLETO "
                                                  "FOR UPDATE WITH LOCK"),
                                   {{QStringLiteral("CODIGOESCRIT"), empresa}});
    } catch (const ErroBanco& e) {
        // Only a clash with another transaction gets the friendly text. Anything else, such as a
        // lost connection, keeps its original error.
        if (concorrencia(e)) throw kiv::Erro(kOutroUsuarioEmitindo);
        throw;
    }
    std::vector<ContadorNossoNumero> r;
    for (q->First(); !q->Eof(); q->Next())
        r.push_back({q->FieldByName(QStringLiteral("CODIGOEMPRESACFGBOLETO")).AsInteger(),
                     q->FieldByName(QStringLiteral("NOSSONUMERO")).AsInteger()});
    return r;
}

// Selects by competence (DTREFERENCIA), not by due date, and BETWEEN includes both ends: 01/03 to
// 31/03 takes in receipts of either day. EXISTS tests for an event with TIPOPESSOA 2 without
// joining the events, so a receipt with three such events still comes back once.
QHash<int, ReciboBoleto> RepositorioBoleto::RecibosDoPeriodo(int empresa, const QDate& inicio, const QDate& fim) {
    auto q = Nutildb::ExecutarSQL(
        con_,
        QStringLiteral("SELECT REC.CODIGORECIBO, REC.DTVENCIMENTO, REC.DTREFERENCIA, REC.DTLANCAMENTO, REC.DTVENCMULT, "
                       "REC.DTVENCBONIF, REC.VLRALUGUEL, REC.VLREPASSE "
                       "FROM RECIBO REC "
                       "WHERE REC.CODIGOESCRIT = :CODIGOESCRIT AND REC.DTREFERENCIA BETWEEN :INICIO AND :FIM "
                       "AND EXISTS (SELECT 1 FROM RECIBOEVENTO RE WHERE RE.CODIGOESCRIT = REC.CODIGOESCRIT "
                       "AND RE.CODIGORECIBO = REC.CODIGORECIBO AND RE.TIPOPESSOA = 2) "
                       "ORDER BY REC.CODIGORECIBO"),
        {{QStringLiteral("CODIGOESCRIT"), empresa}, {QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}});
    // The hash does not keep the ORDER BY of the query. A caller that needs the receipts in a
    // fixed order must sort the codes itself.
    QHash<int, ReciboBoleto> r;
    for (q->First(); !q->Eof(); q->Next()) {
        ReciboBoleto b;
        b.codigo = q->FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger();
        b.vencimento = q->FieldByName(QStringLiteral("DTVENCIMENTO")).AsDate();
        b.referencia = q->FieldByName(QStringLiteral("DTREFERENCIA")).AsDate();
        b.lancamento = q->FieldByName(QStringLiteral("DTLANCAMENTO")).AsDate();
        b.vencMulta = q->FieldByName(QStringLiteral("DTVENCMULT")).AsDate();
        b.vencBonif = q->FieldByName(QStringLiteral("DTVENCBONIF")).AsDate();
        b.aluguel = q->FieldByName(QStringLiteral("VLRALUGUEL")).AsMoney();
        b.repasse = q->FieldByName(QStringLiteral("VLREPASSE")).AsMoney();
        r.insert(b.codigo, b);
    }
    return r;
}

// The account, agency, bank and company person are inner joins, so a configuration that lacks one
// of them is absent from the result, and a caller must be ready for a code it does not find. The
// holder and the address are left joins and may be missing. Without a separate holder, COALESCE
// makes TITULAR the company's own name.
QHash<int, ConfiguracaoBoleto> RepositorioBoleto::Configuracoes(int empresa) {
    // The statement is glued from three pieces. The first must end in a comma and kColunasEndereco
    // in a blank, and the joins must define the aliases PE and V that kColunasEndereco uses.
    auto q = Nutildb::ExecutarSQL(
        con_,
        QStringLiteral("SELECT CFG.CODIGOEMPRESACFGBOLETO, AG.CODIGOBANCO, CFG.CARTEIRA, CFG.LOCALDEPAGAMENTO, CFG.INSTRUCOES, "
                       "CFG.CONVENIOBANCO, CFG.CODIGOCEDENTE, CFG.DIGITOCODIGOCEDENTE, CFG.TIPOCOBRANCA, CFG.EMISSAOBOLETO, "
                       "CFG.ESPECIETITULO, COALESCE(TIT.NOME, PES.NOME) AS TITULAR, AG.NRAGENCIA, AG.DGAGENCIA, "
                       "PCB.NRCONTABANC, PCB.DGCONTABANC, PES.CODIGOPESSOAFIN, PES.NOME, PES.TIPOINSCFEDERAL, PES.INSCFEDERAL, ") +
            kColunasEndereco +
            QStringLiteral(
                "FROM EMPRESACFGBOLETO CFG "
                "JOIN PESSOACONTABANC PCB ON PCB.CODIGOPESSOAFIN = CFG.CODIGOESCRIT AND PCB.CODIGOCONTABANC = CFG.CODIGOCONTABANC "
                "JOIN AGENCIABANC AG ON AG.CODIGOAGENCIABANC = PCB.CODIGOAGENCIABANC "
                "JOIN BANCO BAN ON BAN.CODIGOBANCO = AG.CODIGOBANCO "
                "JOIN PESSOAFINANCEIRO PES ON PES.CODIGOPESSOAFIN = CFG.CODIGOESCRIT "
                "LEFT JOIN PESSOAFINANCEIRO TIT ON TIT.CODIGOPESSOAFIN = PCB.CODIGOPESSOATITULAR "
                "LEFT JOIN PESSOAENDERECO PE ON PE.CODIGOPESSOAFIN = PES.CODIGOPESSOAFIN AND PE.PADRAO = '1' "
                "LEFT JOIN VENDERECO V ON V.CODIGOENDERECO = PE.CODIGOENDERECO "
                "WHERE CFG.CODIGOESCRIT = :CODIGOESCRIT ORDER BY CFG.CODIGOEMPRESACFGBOLETO"),
        {{QStringLiteral("CODIGOESCRIT"), empresa}});
    QHash<int, ConfiguracaoBoleto> r;
    for (q->First(); !q->Eof(); q->Next()) {
        ConfiguracaoBoleto c;
        c.codigo = q->FieldByName(QStringLiteral("CODIGOEMPRESACFGBOLETO")).AsInteger();
        if (r.contains(c.codigo)) continue;  // a second default address: the first one found
        c.banco = q->FieldByName(QStringLiteral("CODIGOBANCO")).AsInteger();
        c.carteira = q->FieldByName(QStringLiteral("CARTEIRA")).AsInteger();
        c.localPagamento = texto(*q, "LOCALDEPAGAMENTO");
        c.instrucoes = texto(*q, "INSTRUCOES");
        c.convenio = texto(*q, "CONVENIOBANCO");
        c.codigoCedente = texto(*q, "CODIGOCEDENTE");
        c.digitoCedente = texto(*q, "DIGITOCODIGOCEDENTE");
        c.tipoCobranca = q->FieldByName(QStringLiteral("TIPOCOBRANCA")).AsInteger();
        c.emissao = q->FieldByName(QStringLiteral("EMISSAOBOLETO")).AsInteger();
        c.especie = q->FieldByName(QStringLiteral("ESPECIETITULO")).AsInteger();
        // TITULAR is the account holder and may be another person than the company, whose own name
        // is read from NOME below.
        c.titular = texto(*q, "TITULAR");
        c.agencia = texto(*q, "NRAGENCIA");
        c.digitoAgencia = texto(*q, "DGAGENCIA");
        c.conta = texto(*q, "NRCONTABANC");
        c.digitoConta = texto(*q, "DGCONTABANC");
        // The company code is also a person code: PES is joined on CFG.CODIGOESCRIT, so these
        // fields describe the company itself.
        c.empresa.codigo = q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger();
        c.empresa.nome = texto(*q, "NOME");
        c.empresa.tipoInscricao = q->FieldByName(QStringLiteral("TIPOINSCFEDERAL")).AsInteger();
        c.empresa.inscricao = texto(*q, "INSCFEDERAL");
        c.empresa.endereco = endereco(*q);
        r.insert(c.codigo, c);
    }
    return r;
}

// Has no company filter and reads the whole person table, so it suits one call per run with
// lookups by code afterwards. The left joins keep persons without a default address.
QHash<int, PessoaBoleto> RepositorioBoleto::Pagadores() {
    auto q = Nutildb::ExecutarSQL(
        con_, QStringLiteral("SELECT P.CODIGOPESSOAFIN, P.NOME, P.TIPOINSCFEDERAL, P.INSCFEDERAL, ") + kColunasEndereco +
                  QStringLiteral("FROM PESSOAFINANCEIRO P "
                                 "LEFT JOIN PESSOAENDERECO PE ON PE.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN AND PE.PADRAO = '1' "
                                 "LEFT JOIN VENDERECO V ON V.CODIGOENDERECO = PE.CODIGOENDERECO "
                                 "ORDER BY P.CODIGOPESSOAFIN"));
    QHash<int, PessoaBoleto> r;
    for (q->First(); !q->Eof(); q->Next()) {
        PessoaBoleto p;
        p.codigo = q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger();
        // The join gives one row for each default address, so a person with two addresses marked
        // PADRAO '1' comes twice. The first row is kept and later ones are passed over.
        if (r.contains(p.codigo)) continue;
        p.nome = texto(*q, "NOME");
        p.tipoInscricao = q->FieldByName(QStringLiteral("TIPOINSCFEDERAL")).AsInteger();
        p.inscricao = texto(*q, "INSCFEDERAL");
        p.endereco = endereco(*q);
        r.insert(p.codigo, p);
    }
    return r;
}

// MAX runs over the slips of all companies, because the code is numbered across the whole table.
// Nothing is reserved: the code counts as taken only once InserirBoleto has stored it, so calling
// this twice without an insert between gives the same number.
int RepositorioBoleto::ProximoCodigoBoleto() {
    auto q = Nutildb::ExecutarSQL(con_, QStringLiteral("SELECT COALESCE(MAX(CODIGOBOLETO), 0) AS BOLETO FROM BOLETO"));
    // An aggregate without GROUP BY returns exactly one row, so no Eof test is needed. On an empty
    // table COALESCE gives 0 and the first code is 1; with 41 as the highest, the next is 42.
    return q->FieldByName(QStringLiteral("BOLETO")).AsInteger() + 1;
}

// Stores the slip as it stands, with the texts already generated in b.DadosGerados, so those must
// be filled before the call. The configuration and the payer come from b.Sacado. The species is a
// separate text argument and is not taken from b.
void RepositorioBoleto::InserirBoleto(int empresa, const kiv::banco::TBoleto& b, const QString& especieDocumento) {
    // A new column has to be added in three places: the column list, the VALUES list in the same
    // position, and the parameters below. The columns and VALUES match by position, the parameters
    // by name.
    static const QString sql = QStringLiteral(
        "INSERT INTO BOLETO (CODIGOBOLETO, CODIGOESCRIT, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORRECEBIDO, "
        "VALORABATIMENTO, VALORDESCONTO, VALORDESPESACOBRANCA, VALORDOCUMENTO, VALORIOF, VALORMORAJUROS, "
        "VALOROUTRASDESPESAS, VALOROUTROSCREDITOS, DATAABATIMENTO, DATABAIXA, DATADESCONTO, DATACREDITO, "
        "DATADOCUMENTO, DATAMORAJUROS, DATAOCORRENCIA, DATAPROCESSAMENTO, DATAPROTESTO, DATAVENCIMENTO, "
        "DESCRICAOOCORRENCIAORIGINAL, MOTIVOREJEICAOCOMANDO, OCORRENCIAORIGINAL, REFERENCIA, ACEITEDOCUMENTO, "
        "DESCRICAOMOTIVOREJEICAOCOMANDO, ESPECIEDOCUMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, "
        "CODIGODEBARRA, AGENCIACODIGOCEDENTE, CODIGOBANCOCOMDIGITO, NOMEBANCO, NUMEROBANCARIO, DIGITONOSSONUMERO) "
        "VALUES (:CODIGOBOLETO, :CodigoEscrit, :CODIGOCFGBOLETO, :CODIGOPESSOAFIN, :VALORRECEBIDO, "
        ":VALORABATIMENTO, :VALORDESCONTO, :VALORDESPESACOBRANCA, :VALORDOCUMENTO, :VALORIOF, :VALORMORAJUROS, "
        ":VALOROUTRASDESPESAS, :VALOROUTROSCREDITOS, :DATAABATIMENTO, :DATABAIXA, :DATADESCONTO, :DATACREDITO, "
        ":DATADOCUMENTO, :DATAMORAJUROS, :DATAOCORRENCIA, :DATAPROCESSAMENTO, :DATAPROTESTO, :DATAVENCIMENTO, "
        ":DESCRICAOOCORRENCIAORIGINAL, :MOTIVOREJEICAOCOMANDO, :OCORRENCIAORIGINAL, :REFERENCIA, :ACEITEDOCUMENTO, "
        ":DESCRICAOMOTIVOREJEICAOCOMANDO, :ESPECIEDOCUMENTO, :NUMERODOCUMENTO, :SEUNUMERO, :NOSSONUMERO, :LINHADIGITAVEL, "
        ":CODIGODEBARRA, :AGENCIACODIGOCEDENTE, :CODIGOBANCOCOMDIGITO, :NOMEBANCO, :NUMEROBANCARIO, :DIGITONOSSONUMERO)");
    // Names here must match the placeholders, not the columns: the column CODIGOEMPRESACFGBOLETO
    // is fed by :CODIGOCFGBOLETO. AceiteDocumento is bound as the text of its number.
    const kiv::db::Parametros p{
        {QStringLiteral("CODIGOBOLETO"), b.CodigoBoleto},
        {QStringLiteral("CodigoEscrit"), empresa},
        {QStringLiteral("CODIGOCFGBOLETO"), b.Sacado.CodigoCfgBoleto},
        {QStringLiteral("CODIGOPESSOAFIN"), b.Sacado.CodigoPessoa},
        {QStringLiteral("VALORRECEBIDO"), b.ValorDocumento},
        {QStringLiteral("VALORABATIMENTO"), b.ValorAbatimento},
        {QStringLiteral("VALORDESCONTO"), b.ValorDesconto},
        {QStringLiteral("VALORDESPESACOBRANCA"), b.ValorDespesaCobranca},
        {QStringLiteral("VALORDOCUMENTO"), b.ValorDocumento},
        {QStringLiteral("VALORIOF"), b.ValorIOF},
        {QStringLiteral("VALORMORAJUROS"), b.ValorMoraJuros},
        {QStringLiteral("VALOROUTRASDESPESAS"), b.ValorOutrasDespesas},
        {QStringLiteral("VALOROUTROSCREDITOS"), b.ValorOutrosCreditos},
        {QStringLiteral("DATAABATIMENTO"), data(b.DataAbatimento)},
        {QStringLiteral("DATABAIXA"), data(b.DataBaixa)},
        {QStringLiteral("DATADESCONTO"), data(b.DataDesconto)},
        {QStringLiteral("DATACREDITO"), data(b.DataCredito)},
        {QStringLiteral("DATADOCUMENTO"), data(b.DataDocumento)},
        {QStringLiteral("DATAMORAJUROS"), data(b.DataMoraJuros)},
        {QStringLiteral("DATAOCORRENCIA"), data(b.DataOcorrencia)},
        {QStringLiteral("DATAPROCESSAMENTO"), dataHora(b.DataProcessamento)},
        {QStringLiteral("DATAPROTESTO"), data(b.DataProtesto)},
        {QStringLiteral("DATAVENCIMENTO"), data(b.DataVencimento)},
        {QStringLiteral("DESCRICAOOCORRENCIAORIGINAL"), b.DescricaoOcorrenciaOriginal},
        {QStringLiteral("MOTIVOREJEICAOCOMANDO"), b.MotivoRejeicaoComando},
        {QStringLiteral("OCORRENCIAORIGINAL"), b.OcorrenciaOriginal},
        {QStringLiteral("REFERENCIA"), b.Referencia},
        {QStringLiteral("ACEITEDOCUMENTO"), QString::number(b.AceiteDocumento)},
        {QStringLiteral("DESCRICAOMOTIVOREJEICAOCOMANDO"), b.DescricaoMotivoRejeicaoComando},
        {QStringLiteral("ESPECIEDOCUMENTO"), especieDocumento},
        {QStringLiteral("NUMERODOCUMENTO"), b.NumeroDocumento},
        {QStringLiteral("SEUNUMERO"), b.SeuNumero},
        {QStringLiteral("NOSSONUMERO"), b.NossoNumero},
        {QStringLiteral("LINHADIGITAVEL"), b.DadosGerados.LinhaDigitavel},
        {QStringLiteral("CODIGODEBARRA"), b.DadosGerados.CodigoDeBarras},
        {QStringLiteral("AGENCIACODIGOCEDENTE"), b.DadosGerados.AgenciaCodigoCedente},
        {QStringLiteral("CODIGOBANCOCOMDIGITO"), b.DadosGerados.CodigoBancoComDigito},
        {QStringLiteral("NOMEBANCO"), b.DadosGerados.NomeDoBanco},
        {QStringLiteral("NUMEROBANCARIO"), b.DadosGerados.NumeroBancario},
        {QStringLiteral("DIGITONOSSONUMERO"), b.DadosGerados.DigitoNossoNumero},
    };
    try {
        Nutildb::ExecuteCommand(con_, sql, p);
    } catch (const ErroBanco& e) {
        // ProximoCodigoBoleto reserves nothing, so two runs that both read 41 will both try 42.
        // The run that loses gets a duplicate key or a lock clash here, and both are reported as
        // another user issuing slips.
        if (e.gdscode() == kGdsChaveUnica || e.gdscode() == kGdsChaveDuplicada || concorrencia(e)) throw kiv::Erro(kOutroUsuarioEmitindo);
        throw;
    }
}

// The test for an existing slip sits in the WHERE clause, so checking and linking are one
// statement and an earlier link is not overwritten. The result is true only when exactly one row
// changed; it is also false when the company has no receipt with that code.
bool RepositorioBoleto::VincularRecibo(int empresa, int recibo, int boleto) {
    return Nutildb::ExecuteCommand(con_,
                                   QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = :CODIGOBOLETO WHERE (CodigoEscrit = :CodigoEscrit) "
                                                  "AND (CODIGORECIBO = :CODIGORECIBO) AND (CODIGOBOLETO IS NULL)"),
                                   {{QStringLiteral("CODIGOBOLETO"), boleto},
                                    {QStringLiteral("CodigoEscrit"), empresa},
                                    {QStringLiteral("CODIGORECIBO"), recibo}}) == 1;
}

// Writes the number exactly as given, without adding to it or comparing it with the stored one. It
// belongs in the transaction in which TravarNossosNumeros locked the row, so that another run
// waits and then reads the new counter. An unknown configuration changes no row and is not
// reported.
void RepositorioBoleto::GravarNossoNumero(int empresa, int configuracao, int nossoNumero) {
    Nutildb::ExecuteCommand(con_,
                            QStringLiteral("UPDATE EMPRESACFGBOLETO SET NOSSONUMERO = :NOSSONUMERO "
                                           "WHERE CODIGOESCRIT = :CODIGOESCRIT AND CODIGOEMPRESACFGBOLETO = :CODIGOEMPRESACFGBOLETO"),
                            {{QStringLiteral("NOSSONUMERO"), nossoNumero},
                             {QStringLiteral("CODIGOESCRIT"), empresa},
                             {QStringLiteral("CODIGOEMPRESACFGBOLETO"), configuracao}});
}

}  // namespace kiv::boletos

/*
 * Turns the unsent slips of one slip configuration into a bank remittance file. A search copies
 * the parameters into members, runs one large query and builds two parallel views of the result:
 * TBoleto objects in FBoletos and rows in the grid's dataset, tied together by the slip code in
 * IXREG. Marking works on the rows, after a check of the payer's data on the object. The save goes
 * back from marked rows to objects and, within one transaction, takes the file sequence, stamps
 * the slips as sent and writes the file. A search must therefore come before marking, and marking
 * before the save.
 */
#include "nKivDPGerarRemessa_U.h"
#include "EmpresaSelecionada.h"

#include "Arredondamento.h"
#include "ArquivoCobranca.h"
#include "Campos.h"
#include "CodigoMesSicredi.h"
#include "Dialogos.h"
#include "Contador.h"
#include "EscopoTransacao.h"
#include "Leiaute.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "Relatorios.h"
#include "Texto.h"
#include "Textos.h"
#include "TnDMConexao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

using kiv::Money;
using kiv::banco::TBoleto;

const QString TnKivDPGerarRemessa::kSemRegistros = QStringLiteral("Não foram encontrados registros para gerar o arquivo de remessa");
// Ends in a space because the save appends the file's path directly to it.
const QString TnKivDPGerarRemessa::kSucesso = QStringLiteral("Arquivo de remessa gerado com sucesso em ");
const QString TnKivDPGerarRemessa::kCompetencias = QStringLiteral("Competência Inicial não pode ser maior que a Competência Final.");

namespace {

// Dataset field that holds the mark of a row, "1" for marked and "0" for not. The grid's mark
// column, the row colouring, the toggle and the save all go through this constant.
const QString kMarca = QStringLiteral("GERAR");

// A sales instalment in these situations is no longer charged by its slip.
constexpr int kNegociado = 4, kCancelado = 5;

// Correlated to the alias T1, so it fits only a query that reads BOLETO under that name. The outer
// parentheses let " AND NOT " in front of it negate the whole OR. A commission row counts whatever
// its state, while an instalment counts unless its SITUACAO is 4 or 5; a null SITUACAO is read as
// 0 and so counts. A query that includes this text must bind pNegociado and pCancelado.
const QString kExisteVenda = QStringLiteral(
    "(EXISTS (SELECT 1 FROM VENDACOMISSAORECEBER T15 WHERE T15.CODIGOESCRIT = T1.CODIGOESCRIT AND T15.CODIGOBOLETO = T1.CODIGOBOLETO) "
    "OR EXISTS (SELECT 1 FROM VENDAPARCELARECEBER T16 WHERE T16.CODIGOESCRIT = T1.CODIGOESCRIT AND T16.CODIGOBOLETO = T1.CODIGOBOLETO "
    "AND COALESCE(T16.SITUACAO, 0) NOT IN (:pNegociado, :pCancelado)))");
// Also tied to the alias T1. It is a single EXISTS, so NOT can stand in front of it without
// parentheses.
const QString kExisteFinanceiro = QStringLiteral(
    "EXISTS (SELECT 1 FROM YSTCONTARECEBER T17 WHERE T17.CODIGOESCRIT = T1.CODIGOESCRIT AND T17.CODIGOBOLETO = T1.CODIGOBOLETO)");

// The slips of a configuration not yet sent, with everything the slip objects take. The
// payer's address is the property's when the contract configuration says so (ENDERECO 1).
QString sqlBoletos() {
    // The CASE order decides the module: a slip with a receipt is Locação even if sales or
    // financial rows point to it too. Account, agency and addresses come through LEFT JOINs, so a
    // slip lacking them is still returned and the validations can report it. Without a receipt T21
    // is null, the test ENDERECO = 1 fails and the payer's own default address is taken. The text
    // ends inside the WHERE clause, so callers may append further " AND ..." conditions and
    // finally the ORDER BY.
    return QStringLiteral(
               "SELECT CASE WHEN T9.CODIGORECIBO IS NOT NULL THEN 'Locação' WHEN %1 THEN 'Vendas' WHEN %2 THEN 'Financeiro' END MODULO, "
               "T1.CODIGOBOLETO, T1.CODIGOPESSOAFIN, T1.VALORRECEBIDO, T1.VALORABATIMENTO, T1.VALORDESCONTO, T1.VALORDESPESACOBRANCA, "
               "T1.VALORDOCUMENTO, T1.VALORIOF, T1.VALORMORAJUROS, T1.VALOROUTRASDESPESAS, T1.VALOROUTROSCREDITOS, T1.DATAABATIMENTO, "
               "T1.DATABAIXA, T1.DATADESCONTO, T1.DATACREDITO, T1.DATADOCUMENTO, T1.DATAMORAJUROS, T1.DATAOCORRENCIA, "
               "T1.DATAPROCESSAMENTO, "
               "T1.DATAPROTESTO, T1.DATAVENCIMENTO, T1.NUMERODOCUMENTO, T1.SEUNUMERO, T1.NOSSONUMERO, T1.NUMEROBANCARIO, "
               "T2.ACEITE, T2.CARTEIRA, T2.VARIACAOCARTEIRA, T2.EMISSAOBOLETO, COALESCE(T2.POSTAGEMTITULO, 0) POSTAGEMTITULO, "
               "T2.ESPECIETITULO, "
               "T2.INSTRUCOES, T2.INSTRUCOESBONIFLOC, T2.LOCALDEPAGAMENTO, T2.DIASPROTESTAR, T2.TAXAJURO, T2.TAXAMULTA, T2.CONVENIOBANCO, "
               "T2.TIPOCOBRANCA, T2.TIPOJURO, T2.TIPOMULTA, T2.TIPOPROTESTO, T2.CODIGOCEDENTE, T2.DIGITOCODIGOCEDENTE, "
               "T2.DETALHAREVENTOSBOLETOREMESSA, T2.BAIXADEVOLUCAO, T2.DIASBAIXADEVOLUCAO, COALESCE(T2.SEQULTARQREM, 0) + 1 SEQULTARQREM, "
               "T3.NRCONTABANC, T3.DGCONTABANC, T4.NRAGENCIA, T4.DGAGENCIA, T5.CODIGOBANCO, "
               "T6.NOME, T6.TIPOINSCFEDERAL, T6.INSCFEDERAL, T6.CODIGOPESSOAFIN EMP_CODIGOPESSOAFIN, T8.CODIGOENDERECO EMP_CODIGOENDERECO, "
               "T7.NRENDERECO EMP_NRENDERECO, COALESCE(T8.COMPLEMENTO, '') || ' ' || COALESCE(T7.COMPLEMENTO, '') EMP_COMPLEMENTO, "
               "T8.ENDERECO1 EMP_ENDERECO1, T8.NOMEBAIRRO EMP_BAIRRO, T8.NOMEMUNICIPIO EMP_MUNICIPIO, T8.SIGLAESTADO EMP_ESTADO, T8.CEP "
               "EMP_CEP, "
               "T10.CODIGOPESSOAFIN CODIGOSACADO, T10.NOME NOMESACADO, T10.TIPOINSCFEDERAL TIPOINSCFEDERALSACADO, T10.INSCFEDERAL "
               "INSCFEDERALSACADO, "
               "CASE WHEN T21.ENDERECO = 1 THEN T20.CODIGOENDERECO ELSE T12.CODIGOENDERECO END SAC_CODIGOENDERECO, "
               "CASE WHEN T21.ENDERECO = 1 THEN T19.NRENDERECO ELSE T11.NRENDERECO END SAC_NRENDERECO, "
               "CASE WHEN T21.ENDERECO = 1 THEN T20.ENDERECO1 ELSE T12.ENDERECO1 END SAC_ENDERECO1, "
               "CASE WHEN T21.ENDERECO = 1 THEN T20.CEP ELSE T12.CEP END SAC_CEP, "
               "CASE WHEN T21.ENDERECO = 1 THEN T20.NOMEBAIRRO ELSE T12.NOMEBAIRRO END SAC_BAIRRO, "
               "CASE WHEN T21.ENDERECO = 1 THEN T20.NOMEMUNICIPIO ELSE T12.NOMEMUNICIPIO END SAC_MUNICIPIO, "
               "CASE WHEN T21.ENDERECO = 1 THEN T20.SIGLAESTADO ELSE T12.SIGLAESTADO END SAC_ESTADO, "
               "CASE WHEN T21.ENDERECO = 1 THEN COALESCE(T20.COMPLEMENTO, '') || ' ' || COALESCE(T19.COMPLEMENTO, '') "
               "ELSE COALESCE(T12.COMPLEMENTO, '') || ' ' || COALESCE(T11.COMPLEMENTO, '') END SAC_COMPLEMENTO, "
               "T9.CODIGORECIBO, T9.CODIGOIMOVEL, T9.VLRMULTA REC_VLRMULTA, T9.VLRALUGUEL REC_VLRALUGUEL, "
               "COALESCE(T9.VLRALUGUEL, 0) - COALESCE(T9.VLRBONIFICADO, 0) VALORBONIFICACAO, T9.DTREFERENCIA, "
               "T13.VLRALUGUEL, T13.PERCMULTA PERCMULTACONTRATO, T9.CODIGOCONTRATO, T14.TAXAMULTAPADRAO, T14.TAXAJUROPADRAO, "
               "(SELECT FIRST 1 T18.HISTORICOCAIXACAB FROM YSTCONTARECEBER T17 JOIN YSTCONTARECEBERCAB T18 "
               "ON T18.CODIGOESCRIT = T17.CODIGOESCRIT AND T18.CODIGORECEBERCAB = T17.CODIGORECEBERCAB "
               "WHERE T17.CODIGOESCRIT = T1.CODIGOESCRIT AND T17.CODIGOBOLETO = T1.CODIGOBOLETO) HISTORICOCAIXACAB "
               "FROM BOLETO T1 "
               "JOIN EMPRESACFGBOLETO T2 ON T2.CODIGOESCRIT = T1.CODIGOESCRIT AND T2.CODIGOEMPRESACFGBOLETO = T1.CODIGOEMPRESACFGBOLETO "
               "LEFT JOIN PESSOACONTABANC T3 ON T3.CODIGOPESSOAFIN = T1.CODIGOESCRIT AND T3.CODIGOCONTABANC = T2.CODIGOCONTABANC "
               "LEFT JOIN AGENCIABANC T4 ON T4.CODIGOAGENCIABANC = T3.CODIGOAGENCIABANC "
               "LEFT JOIN BANCO T5 ON T5.CODIGOBANCO = T4.CODIGOBANCO "
               "JOIN PESSOAFINANCEIRO T6 ON T6.CODIGOPESSOAFIN = T1.CODIGOESCRIT "
               "LEFT JOIN PESSOAENDERECO T7 ON T7.CODIGOPESSOAFIN = T6.CODIGOPESSOAFIN AND T7.PADRAO = '1' "
               "LEFT JOIN VENDERECO T8 ON T8.CODIGOENDERECO = T7.CODIGOENDERECO "
               "LEFT JOIN RECIBO T9 ON T9.CODIGOESCRIT = T1.CODIGOESCRIT AND T9.CODIGOBOLETO = T1.CODIGOBOLETO "
               "LEFT JOIN CONTRATOLOCACAO T13 ON T13.CODIGOESCRIT = T9.CODIGOESCRIT AND T13.CODIGOCONTRATO = T9.CODIGOCONTRATO "
               "AND T13.CODIGOCONTRATOLOCACAO = T9.CODIGOCONTRATOLOCACAO "
               "JOIN PESSOAFINANCEIRO T10 ON T10.CODIGOPESSOAFIN = T1.CODIGOPESSOAFIN "
               "LEFT JOIN PESSOAENDERECO T11 ON T11.CODIGOPESSOAFIN = T10.CODIGOPESSOAFIN AND T11.PADRAO = '1' "
               "LEFT JOIN VENDERECO T12 ON T12.CODIGOENDERECO = T11.CODIGOENDERECO "
               "JOIN EMPRESACONFIGURACAO T14 ON T14.CODIGOESCRIT = T1.CODIGOESCRIT "
               "LEFT JOIN IMOVEL T19 ON T19.CODIGOESCRIT = T9.CODIGOESCRIT AND T19.CODIGOIMOVEL = T9.CODIGOIMOVEL "
               "LEFT JOIN VENDERECO T20 ON T20.CODIGOENDERECO = T19.CODIGOENDERECO "
               "LEFT JOIN CONTRATOCONFIGURACAO T21 ON T21.CODIGOESCRIT = T9.CODIGOESCRIT AND T21.CODIGOCONTRATO = T9.CODIGOCONTRATO "
               "WHERE T1.CODIGOESCRIT = :pCodigoEscrit AND T1.CODIGOEMPRESACFGBOLETO = :pConfiguracao AND T1.DATAREMESSA IS NULL ")
        .arg(kExisteVenda, kExisteFinanceiro);
}

// Bank, account and beneficiary code of a configuration: what the file name is made of.
const QString kContaDaConfiguracao = QStringLiteral(
    "SELECT T4.CODIGOBANCO, T3.NRCONTABANC, T3.DGCONTABANC, T4.NRAGENCIA, LPAD(COALESCE(T2.CODIGOCEDENTE, ''), 5, '0') CEDENTE "
    "FROM EMPRESACFGBOLETO T2 "
    "LEFT JOIN PESSOACONTABANC T3 ON T3.CODIGOPESSOAFIN = T2.CODIGOESCRIT AND T3.CODIGOCONTABANC = T2.CODIGOCONTABANC "
    "LEFT JOIN AGENCIABANC T4 ON T4.CODIGOAGENCIABANC = T3.CODIGOAGENCIABANC "
    "WHERE T2.CODIGOESCRIT = :pCodigoEscrit AND T2.CODIGOEMPRESACFGBOLETO = :pCODIGOEMPRESACFGBOLETO");
// The file's sequence is taken by advancing the configuration's counter as the save's first
// write (kiv::db::TomarContador): the row stays locked until the save ends, a second
// workstation waits and then takes the next sequence, and a save that fails takes its
// sequence back with it, so the files that reach the bank are numbered without gaps.
const QString kSequencia = QStringLiteral(
    "UPDATE EMPRESACFGBOLETO SET SEQULTARQREM = COALESCE(SEQULTARQREM, 0) + 1 "
    "WHERE CODIGOESCRIT = :pCodigoEscrit AND CODIGOEMPRESACFGBOLETO = :pCODIGOEMPRESACFGBOLETO RETURNING SEQULTARQREM AS SEQ");
// The test on DATAREMESSA makes the stamp conditional: a slip that another save has stamped since
// the search matches no row. The caller reads the affected row count to notice this.
const QString kMarcarEnviado = QStringLiteral(
    "UPDATE BOLETO SET DATAREMESSA = :pDataRemessa "
    "WHERE CODIGOESCRIT = :pCodigoEscrit AND CODIGOBOLETO = :pCodigoBoleto AND DATAREMESSA IS NULL");

QString digitos(const QString& t) { return Nutil::LimparStrToInteger(t); }

// Stored codes other than 1, 2 and 9 return padrao. The callers pass the member's current value
// there, so an unknown code leaves the slip object's own default in place.
int tipoInscricao(int armazenado, int padrao) {
    switch (armazenado) {
    case 1: return kiv::banco::tiPessoaFisica;
    case 2: return kiv::banco::tiPessoaJuridica;
    case 9: return kiv::banco::tiOutro;
    default: return padrao;
    }
}

// The three-digit bank code of the stored number (237 -> "237", 1 -> "001").
QString codigoBanco(const kiv::db::TnCampoSQL& c) {
    // A null bank gives a null string instead of "000". The padding matters to the comparisons
    // made later: a stored 33 becomes "033", which is the form that the layout choice and the file
    // name rules test for.
    return c.IsNull() ? QString() : QStringLiteral("%1").arg(c.AsInteger(), 3, 10, QLatin1Char('0'));
}

// Fills a slip object from a row of the selection, member by role (docs/remessa-boletos.md).
void preencherBoleto(TBoleto& b, const kiv::db::TnSQLQuery& q, int empresa, int configuracao) {
    const auto c = [&](const char* nome) { return q.FieldByName(QLatin1String(nome)); };
    const auto s = [&](const char* nome) { return c(nome).AsString(); };
    b.CodigoBoleto = c("CODIGOBOLETO").AsInteger();
    b.Cedente.TipoInscricao = tipoInscricao(c("TIPOINSCFEDERAL").AsInteger(), b.Cedente.TipoInscricao);
    b.Cedente.InscricaoFederal = digitos(s("INSCFEDERAL"));
    b.Cedente.CodigoPessoa = c("EMP_CODIGOPESSOAFIN").AsInteger();
    b.Cedente.CodigoCfgBoleto = configuracao;
    b.Cedente.Nome = s("NOME");
    // The address is filled by position, and the values are all strings, so a changed order would
    // compile and silently swap fields. The complement is trimmed because the query joins two
    // parts with a space, which leaves " " when both are empty. The state is cut to 2 characters
    // and the CEP to 8.
    b.Cedente.Endereco = {s("EMP_ENDERECO1"), s("EMP_NRENDERECO"),     s("EMP_COMPLEMENTO").trimmed(), s("EMP_BAIRRO"),
                          s("EMP_MUNICIPIO"), s("EMP_ESTADO").left(2), digitos(s("EMP_CEP")).left(8)};
    b.Cedente.ContaBancaria.Banco = codigoBanco(c("CODIGOBANCO"));
    b.Cedente.ContaBancaria.Agencia = s("NRAGENCIA");
    b.Cedente.ContaBancaria.DigitoAgencia = s("DGAGENCIA");
    b.Cedente.ContaBancaria.Conta = s("NRCONTABANC");
    b.Cedente.ContaBancaria.DigitoConta = s("DGCONTABANC");
    b.Cedente.ContaBancaria.NomeCliente = s("NOME");
    b.Cedente.CodigoCedente = digitos(s("CODIGOCEDENTE"));
    b.Cedente.DigitoCodigoCedente = s("DIGITOCODIGOCEDENTE");
    b.Instrucoes = {s("INSTRUCOES"), s("INSTRUCOESBONIFLOC")};
    // "\r\n" stands first in the alternation so that a Windows line end counts as one break:
    // "a\r\nb" gives two lines, where trying "\r" first would give three. Empty lines are kept, so
    // the position of an instruction survives.
    b.LinhasInstrucao = s("INSTRUCOES").split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    b.AceiteDocumento = c("ACEITE").AsInteger();
    b.Carteira = c("CARTEIRA").AsInteger();
    b.VariacaoCarteira = s("VARIACAOCARTEIRA");
    b.TipoCobranca = c("TIPOCOBRANCA").AsInteger();
    b.TipoProtesto = c("TIPOPROTESTO").AsInteger();
    b.TipoJuro = c("TIPOJURO").AsInteger();
    b.TipoMulta = c("TIPOMULTA").AsInteger();
    b.DataAbatimento = c("DATAABATIMENTO").AsDate();
    b.DataBaixa = c("DATABAIXA").AsDate();
    b.DataCredito = c("DATACREDITO").AsDate();
    b.DataDesconto = c("DATADESCONTO").AsDate();
    b.DataDocumento = c("DATADOCUMENTO").AsDate();
    b.DataMoraJuros = c("DATAMORAJUROS").AsDate();
    b.DataOcorrencia = c("DATAOCORRENCIA").AsDate();
    // A valid date with an invalid QTime becomes midnight of that date in Qt. When the column is
    // null the assignment is skipped and the object keeps the value it was created with.
    if (!c("DATAPROCESSAMENTO").IsNull()) b.DataProcessamento = QDateTime(c("DATAPROCESSAMENTO").AsDate(), QTime());
    b.DataProtesto = c("DATAPROTESTO").AsDate();
    b.DataVencimento = c("DATAVENCIMENTO").AsDate();
    b.EmissaoBoleto = c("EMISSAOBOLETO").AsInteger();
    b.PostagemTitulo = c("POSTAGEMTITULO").AsInteger();
    b.EspecieTitulo = c("ESPECIETITULO").AsInteger();
    b.LocalPagamento = s("LOCALDEPAGAMENTO");
    b.HistoricoFinanceiro = s("HISTORICOCAIXACAB");
    b.NossoNumero = s("NOSSONUMERO");
    b.DadosGerados.NumeroBancario = s("NUMEROBANCARIO");
    b.NumeroDocumento = s("NUMERODOCUMENTO");
    b.SeuNumero = s("SEUNUMERO");
    b.DetalharEventos = s("DETALHAREVENTOSBOLETOREMESSA") == u"1";
    // Provisional: this is the configuration's counter plus one as it stood at the search. The
    // save overwrites it with the sequence it really obtains.
    b.SequencialArquivo = c("SEQULTARQREM").AsInteger();
    b.Modulo = s("MODULO");
    b.ValorAbatimento = c("VALORABATIMENTO").AsMoney();
    b.ValorDesconto = c("VALORDESCONTO").AsMoney();
    b.ValorDespesaCobranca = c("VALORDESPESACOBRANCA").AsMoney();
    b.ValorDocumento = c("VALORDOCUMENTO").AsMoney();
    b.ValorIOF = c("VALORIOF").AsMoney();
    b.ValorOutrasDespesas = c("VALOROUTRASDESPESAS").AsMoney();
    b.ValorOutrosCreditos = c("VALOROUTROSCREDITOS").AsMoney();
    b.ValorRecebido = c("VALORRECEBIDO").AsMoney();
    // For a receipt the query delivers the rent minus VLRBONIFICADO, so a rent of 1000.00 with
    // 900.00 there gives a bonus of 100.00. A slip without a receipt has no bonus.
    b.ValorBonificacao = c("CODIGORECIBO").IsNull() ? Money() : c("VALORBONIFICACAO").AsMoney();
    // the slip's own late interest, else the configuration's amount per day
    b.ValorMoraJuros = c("VALORMORAJUROS").AsMoney() > Money() ? c("VALORMORAJUROS").AsMoney()
                       : b.TipoJuro == kiv::banco::tjValorDia  ? c("TAXAJURO").AsMoney()
                                                               : Money();
    b.Sacado.CodigoPessoa = c("CODIGOSACADO").AsInteger();
    b.Sacado.InscricaoFederal = digitos(s("INSCFEDERALSACADO"));
    b.Sacado.Nome = s("NOMESACADO");
    b.Sacado.TipoInscricao = tipoInscricao(c("TIPOINSCFEDERALSACADO").AsInteger(), b.Sacado.TipoInscricao);
    b.BaixaDevolucao = c("BAIXADEVOLUCAO").AsInteger() == 1;
    b.DiasBaixaDevolucao = c("DIASBAIXADEVOLUCAO").AsInteger();
    // Follows the address the query chose, not necessarily the payer's own. When the contract
    // configuration selects the property's address and the property has none, this is false even
    // if the payer has a default address. Endereco then stays as created, and ValidarSacado
    // refuses the slip before looking at the CEP.
    b.Sacado.TemEndereco = !c("SAC_CODIGOENDERECO").IsNull();
    if (b.Sacado.TemEndereco)
        b.Sacado.Endereco = {s("SAC_ENDERECO1"), s("SAC_NRENDERECO"),     s("SAC_COMPLEMENTO").trimmed(), s("SAC_BAIRRO"),
                             s("SAC_MUNICIPIO"), s("SAC_ESTADO").left(2), digitos(s("SAC_CEP")).left(8)};
    b.Convenio = c("CONVENIOBANCO").IsNull() ? QString() : s("CONVENIOBANCO");
    // Reads Modulo, TipoMulta and ValorDocumento back from the slip object, so this call has to
    // stay below the lines that fill them.
    b.ValorMulta = TnKivDPGerarRemessa::ValorMulta(b.Modulo, b.TipoMulta, c("TAXAMULTA").AsMoney(), c("TAXAMULTAPADRAO").AsDecimal6(),
                                                   b.ValorDocumento, c("REC_VLRMULTA").AsMoney(), c("REC_VLRALUGUEL").AsMoney());
    b.CodigoRecibo = c("CODIGORECIBO").AsInteger();
    b.CodigoImovel = c("CODIGOIMOVEL").AsInteger();
    b.CodigoEscrit = empresa;
    b.DiasProtestar = c("DIASPROTESTAR").AsInteger();
    b.CodigoContrato = c("CODIGOCONTRATO").AsInteger();
    b.Competencia = c("DTREFERENCIA").AsDate();
}

}  // namespace

// Works out the penalty as an amount of money. The module is tested before the penalty type, so
// for a rental slip tipoMulta and both rates have no effect. For other modules a fixed value is
// returned as it is, the two percentage types apply taxaMultaPadrao to the face value and round to
// 2 places, and an unlisted type gives zero.
Money TnKivDPGerarRemessa::ValorMulta(const QString& modulo, int tipoMulta, Money taxaMulta, kiv::Decimal6 taxaMultaPadrao, Money face,
                                      Money multaRecibo, Money aluguelRecibo) {
    // The receipt's penalty column is treated as the total owed including the penalty, so the rent
    // is taken off: 1100.00 with a rent of 1000.00 leaves a penalty of 100.00.
    if (modulo == u"Locação") return multaRecibo - aluguelRecibo;
    switch (tipoMulta) {
    case kiv::banco::tmValorFixo: return taxaMulta;
    case kiv::banco::tmPercentual:
    case kiv::banco::tmContratoLocacao: return Nutil::RoundValor(face.percentual(taxaMultaPadrao), 2);
    default: return Money();
    }
}

// Blank input gives a null string, which the save tests with isEmpty before it looks for the
// folder. Otherwise the path gets forward slashes and loses redundant parts: on Windows
// "C:\banco\..\remessa\" becomes "C:/remessa".
QString TnKivDPGerarRemessa::Pasta(const QString& digitado) {
    const QString t = digitado.trimmed();
    return t.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(t));
}

QChar TnKivDPGerarRemessa::CodigoMesSicredi(const QDate& d) { return PegarCodigoMesSicredi(d); }

// Picks one of three naming schemes by the three-digit bank code. The callback existe is consulted
// for bank 237 alone; the other two names are built purely from the account or beneficiary code
// and the time. It returns a full path inside pasta and creates nothing itself.
QString TnKivDPGerarRemessa::NomeArquivo(const QString& banco, const QString& rotuloConta, const QString& cedente748, const QString& pasta,
                                         const QDateTime& agora, const std::function<bool(const QString&)>& existe) {
    const QDir dir(pasta);
    if (banco == u"237") {
        // Takes the first free number of the day, not the highest plus one. On 5 March, with
        // CB050301.REM in the folder, the result is CB050302.REM; if number 01 is later moved
        // away, 01 is handed out again.
        for (int seq = 1; seq <= 99; ++seq) {
            const QString c =
                dir.filePath(QStringLiteral("CB%1%2.REM").arg(agora.toString(QStringLiteral("ddMM"))).arg(seq, 2, 10, QLatin1Char('0')));
            if (!existe(c)) return c;
        }
        // The two-digit number is used up. The save calls this inside its transaction and before
        // writing the file, so the exception also takes back the sequence and the stamps, as the
        // message promises.
        throw kiv::Erro(QStringLiteral("Já existem 99 arquivos de remessa do dia na pasta \"%1\"; nada foi gravado.")
                            .arg(QDir::toNativeSeparators(pasta)));
    }
    // The beneficiary code is brought to exactly five characters, keeping the last ones of a
    // longer code and padding a shorter one with zeros. Code "123" on the 7th gives "00123", then
    // the month's character, then "07.CRM".
    if (banco == u"748")
        return dir.filePath(cedente748.right(5).rightJustified(5, QLatin1Char('0')) + CodigoMesSicredi(agora.date()) +
                            agora.toString(QStringLiteral("dd")) + QStringLiteral(".CRM"));
    // A label may carry the agency after " Ag.: ", and the file name uses just the part before it:
    // "12345-6 Ag.: 0001" is cut to "12345-6". A label without that marker passes whole.
    QString rotulo = rotuloConta;
    const int ag = rotulo.indexOf(QStringLiteral(" Ag.: "));
    if (ag >= 0) rotulo.truncate(ag);
    rotulo = Nutil::LimparString(rotulo, Nutil::nlAcentos);
    // a label never names another folder
    rotulo.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    // The hour is on the 24-hour clock and the seconds are included, so 5 March 2024 at 14:07:09
    // gives "_050324140709.txt" after the label. Saves of the same account in different seconds
    // get different names.
    return dir.filePath(rotulo.trimmed() + QLatin1Char('_') + agora.toString(QStringLiteral("ddMMyyhhmmss")) + QStringLiteral(".txt"));
}

// Stops at the first problem, so a company lacking both agency and address is told about the
// agency first. The search catches the exception and turns it into a flag that blocks marking.
void TnKivDPGerarRemessa::ValidarEmpresa(bool semAgencia, bool semEndereco, int configuracao, int empresa) {
    if (semAgencia)
        throw EValidacaoBoleto(
            QStringLiteral("Conta bancária padrão da conf. do boleto nº %1 não possui Agência Bancária. Por favor, informe uma "
                           "agência bancária no cadastro desta conta bancária")
                .arg(configuracao));
    if (semEndereco)
        throw EValidacaoBoleto(
            QStringLiteral("Pessoa da Empresa (Código %1) não possui Endereço Padrão Cadastrado. Por favor, defina um endereço "
                           "padrão para esta pessoa em seu cadastro.")
                .arg(empresa));
}

// Used twice with different effects: while loading, a failure becomes a message and the slip is
// still listed; while marking, it keeps the row from being marked. The address test comes first
// because the CEP is filled in only when there is an address.
void TnKivDPGerarRemessa::ValidarSacado(const TBoleto& b) {
    const QString p = QStringLiteral("Erro ao selecionar Boleto nº %1: ").arg(b.CodigoBoleto);
    const QString s = QStringLiteral("Sacado (Pessoa %1 - %2)").arg(b.Sacado.CodigoPessoa).arg(b.Sacado.Nome);
    if (!b.Sacado.TemEndereco)
        throw EValidacaoBoleto(
            p + s +
            QStringLiteral(" não possui endereço padrão cadastrado. Cadastre um endereço padrão para o sacado antes de prosseguir."));
    if (b.Sacado.Endereco.CEP.trimmed().isEmpty())
        throw EValidacaoBoleto(
            p + s + QStringLiteral(" não possui CEP informado no seu endereço padrão. Corrija a informação antes de prosseguir."));
}

void TnKivDPGerarRemessa::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    const QString caption = QStringLiteral("Gerar Arquivo Remessa Bancária");
    // One action per host: the sales module's category only where the host is not 51 or
    // 52 (both carry the same name).
    if (CriarAcao<TnKivDPGerarRemessa>(lista, exec, host,
                                       {.categoria = QStringLiteral("02 Movimentos\\40 Boletos"),
                                        .caption = caption,
                                        .index = 6,
                                        .modulos = TnConjuntoModulos{51, 52}}))
        return;
    CriarAcao<TnKivDPGerarRemessa>(
        lista, exec, host,
        {.categoria = QStringLiteral("02 Movimentos\\46 -Boletos"), .caption = caption, .index = 6, .modulos = TnConjuntoModulos{53}});
}

// Builds the parameter list, the dataset behind the grid and the toolbar button. The dataset's
// fields are all declared before CreateDataSet, and the index on IXREG is set after it.
void TnKivDPGerarRemessa::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Gerar Arquivo Remessa Bancária");
    npqPowerParam.Caption = Caption;
    // Despite its alias, this parameter and pCompetFinal limit the slip's document date
    // (T1.DATADOCUMENTO), not a reference month.
    npqPowerParam.Adicionar({.alias = "pCompetInicial",
                             .caption = "Data Inicial (Emissão)",
                             .posicao = 0,
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pCompetFinal",
                             .caption = "Data Final (Emissão)",
                             .posicao = 1,
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar(ParametroEmpresaSelecionada({.posicao = 0, .visivel = false, .habilitado = false}));
    npqPowerParam.Adicionar({.alias = "pDataInicial",
                             .caption = "Data Inicial (Vencimento)",
                             .posicao = 2,
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data});
    npqPowerParam.Adicionar(
        {.alias = "pDataFinal", .caption = "Data Final(Vencimento)", .posicao = 3, .dicionario = "DICDATA", .tipo = TnTipoCampo::Data});
    npqPowerParam.Adicionar(
        {.alias = "pCodigoPessoa", .caption = "Pessoa", .posicao = 4, .dicionario = "CODIGOPESSOAFIN", .multiSelecao = true});
    // The stored numbers 1, 2 and 3 are what the change handler below and the module filters of
    // CarregarBoletos test for, so they must be changed together.
    npqPowerParam.Adicionar({.alias = "pModulos",
                             .caption = "Módulos",
                             .posicao = 5,
                             .obrigatorio = true,
                             .hint = "Informe os módulos",
                             .ctrl = ntcCheckListBox,
                             .nomesValores = "1=Locação;2=Vendas;3=Financeiro"});  // value=caption: a ticked box stores its number
    npqPowerParam.Adicionar({.alias = "pConfiguracaoBoleto",
                             .caption = "Configuração Boleto",
                             .posicao = 6,
                             .dicionario = "CODIGOEMPRESACFGBOLETO",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true});
    // Holds a folder, whatever the alias says; the file name is worked out at the save. The save
    // reads this parameter afresh, so a folder changed after the search still takes effect.
    npqPowerParam.Adicionar({.alias = "pNomeArquivoRemessa",
                             .caption = "Pasta Destino",
                             .posicao = 7,
                             .dicionario = "DICPASTA",
                             .obrigatorio = true,
                             .ctrl = ntcPasta});
    // The issue dates are compulsory just while Locação is ticked. They start out as compulsory
    // and are adjusted whenever pModulos changes, which is why ValidarDado has to cope with empty
    // dates.
    npqPowerParam.OnParamChange.Ligar([this](TnpqPowerParam&, TnPowerParamItem& item) {
        if (item.Alias.compare(QStringLiteral("pModulos"), Qt::CaseInsensitive) != 0) return;
        const bool locacao = Nutil::CheckInInclusion(item.Value(), QStringLiteral("1"));
        Item(QStringLiteral("pCompetInicial")).Required = locacao;
        Item(QStringLiteral("pCompetFinal")).Required = locacao;
    });
    SetDBGridOrdenar(true);
    SetDBGridReadOnly(true);
    SetMsgExibir(false);
    SetMsgTreeExibir(true);

    TnClientDataSet& ds = nClientDataSet;
    ds.AdicionarInteiro(QStringLiteral("CODIGOBOLETO")).DisplayLabel = QStringLiteral("Cód. Boleto");
    ds.AdicionarData(QStringLiteral("DATADOCUMENTO")).DisplayLabel = QStringLiteral("Data Documento");
    ds.AdicionarInteiro(QStringLiteral("CODIGOINQUILINO")).DisplayLabel = QStringLiteral("Pessoa");
    ds.AdicionarTexto(QStringLiteral("NOMEINQUILINO"), 100).DisplayLabel = QStringLiteral("Nome / Razão Social");
    TnField& face = ds.AdicionarDecimal(QStringLiteral("VALORDOCUMENTO"), 18, 2);
    face.DisplayLabel = QStringLiteral("Valor Documento (R$)");
    face.DisplayFormat = QStringLiteral("#,##0.00");
    TnField& marca = ds.AdicionarTexto(kMarca, 1);
    marca.Definicao.Dicionario = QStringLiteral("DICSIMNAO");
    // Both the dictionary and its entry may be absent; the column then stays a plain one-character
    // text, and marking works the same because it compares the stored "1".
    if (IDicionario* d = Dicionario())
        if (const TnEntradaDicionario* e = d->Entrada(QStringLiteral("DICSIMNAO"))) marca.AplicarDicionario(*e);
    marca.DisplayLabel = QStringLiteral("Gerar?");
    // Hidden key of the row, holding the slip code. It orders the grid, leads from a row to its
    // object through Boleto, and lets the save find the rows to remove.
    ds.AdicionarInteiro(QStringLiteral("IXREG")).Visible = false;
    ds.AdicionarTexto(QStringLiteral("MODULO"), 10).DisplayLabel = QStringLiteral("Módulo");
    ds.CreateDataSet();
    ds.SetIndexFieldNames(QStringLiteral("IXREG"));
    nDBGrid.CampoMarca = kMarca;
    // Code that takes rows out must raise removendo_ around the removal and lower it again, as
    // CarregarBoletos and actGravarExecute do with a scope guard. Without it, a delete ends in
    // Abort.
    ds.BeforeDelete.Ligar([this](TnClientDataSet&) {
        if (!removendo_) Abort();  // rows leave the grid only when their file was written
    });
    // The result may be null, so later uses test the pointer first. The button stays disabled
    // until a search has put rows in the grid.
    FBtnSelTodos = CriarToolButton(
        QStringLiteral("Selecionar todos."), QStringLiteral("Selecionar todos."), 196, [this] { actSelTodos(); },
        QStringLiteral("Ctrl+Ins"));
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    SetTemAlteracao(false);
}

void TnKivDPGerarRemessa::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    // The tab is created only when there is none, so another run of the configuration does not add
    // a second grid.
    if (Tabs().empty()) ColocarGrade(CriarTab(QStringLiteral("Boletos")));
}

void TnKivDPGerarRemessa::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FDataInicialEmissao = Item(QStringLiteral("pCompetInicial")).GetAsDate();
    FDataFinalEmissao = Item(QStringLiteral("pCompetFinal")).GetAsDate();
    // Compared only when both dates are present, since either may be empty when Locação is not
    // ticked. Equal dates pass and select a single day.
    if (FDataInicialEmissao.isValid() && FDataFinalEmissao.isValid() && FDataInicialEmissao > FDataFinalEmissao)
        EnParam(Item(QStringLiteral("pCompetInicial")), kCompetencias);
}

// Takes a snapshot of the parameters for this search. The save later uses FCodigoEscrit and
// FConfiguracaoBoleto from here, not the parameters on screen, so choosing another configuration
// after the search cannot stamp or number the listed slips under the wrong one.
void TnKivDPGerarRemessa::Executar() {
    TnDMPowerParamTab::Executar();
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FConfiguracaoBoleto = Item(QStringLiteral("pConfiguracaoBoleto")).GetAsInteger();
    FModulos = Param(QStringLiteral("pModulos")).trimmed();
    FDataInicialVcto = Param(QStringLiteral("pDataInicial")).trimmed();
    FDataFinalVcto = Param(QStringLiteral("pDataFinal")).trimmed();
    FCodigoPessoa = Param(QStringLiteral("pCodigoPessoa")).trimmed();
    FDataInicialEmissao = Item(QStringLiteral("pCompetInicial")).GetAsDate();
    FDataFinalEmissao = Item(QStringLiteral("pCompetFinal")).GetAsDate();
    CarregarBoletos();
}

// Replaces the whole result of the previous search. Objects and rows are cleared together and the
// button is disabled before the query runs, so an invalid date or an empty result leaves an empty
// grid instead of stale slips.
void TnKivDPGerarRemessa::CarregarBoletos() {
    TnClientDataSet& ds = nClientDataSet;
    FBoletos.Clear();
    FExistemErrosDadosEmpresa = false;
    {
        // The guard lowers the flag even if emptying the dataset throws; a flag left up would let
        // the user delete rows from the grid.
        removendo_ = true;
        auto fim = qScopeGuard([this] { removendo_ = false; });
        ds.EmptyDataSet();
    }
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    SetTemAlteracao(false);

    QString sql = sqlBoletos();
    // pNegociado and pCancelado are always bound, even when Vendas is not ticked, because the
    // module column and the final condition contain the sales test in each query.
    kiv::db::Parametros p{{QStringLiteral("pCodigoEscrit"), FCodigoEscrit},
                          {QStringLiteral("pConfiguracao"), FConfiguracaoBoleto},
                          {QStringLiteral("pNegociado"), kNegociado},
                          {QStringLiteral("pCancelado"), kCancelado}};
    if (!FCodigoPessoa.isEmpty()) sql += Nutilinclusao::FilterInterval(FCodigoPessoa, QStringLiteral("T10.CODIGOPESSOAFIN"));
    // Parses one due date typed as text, appends its condition and binds the value under the same
    // alias. The placeholder inside cond must therefore match alias.
    const auto data = [&](const QString& texto, const QString& alias, const char* cond) {
        const QDate d = Nutil::LerData(texto);
        if (!d.isValid()) EnParam(Item(alias), QStringLiteral("Data inválida: %1").arg(texto));
        sql += QLatin1String(cond);
        p.emplace_back(alias, d);
    };
    if (!FDataInicialVcto.isEmpty()) data(FDataInicialVcto, QStringLiteral("pDataInicial"), " AND T1.DATAVENCIMENTO >= :pDataInicial");
    if (!FDataFinalVcto.isEmpty()) data(FDataFinalVcto, QStringLiteral("pDataFinal"), " AND T1.DATAVENCIMENTO <= :pDataFinal");
    if (FDataInicialEmissao.isValid()) {
        sql += QStringLiteral(" AND T1.DATADOCUMENTO >= :pCompetInicial");
        p.emplace_back(QStringLiteral("pCompetInicial"), FDataInicialEmissao);
    }
    if (FDataFinalEmissao.isValid()) {
        sql += QStringLiteral(" AND T1.DATADOCUMENTO <= :pCompetFinal");
        p.emplace_back(QStringLiteral("pCompetFinal"), FDataFinalEmissao);
    }
    // Unticked modules are excluded instead of ticked ones being included. With just 1 ticked, a
    // slip that has a receipt and also a YSTCONTARECEBER row is left out, because belonging to any
    // unticked module is enough to drop it. A slip whose instalments are all in situation 4 or 5,
    // with no commission row, does not count as sales, so it is not dropped on that ground.
    const bool locacao = Nutil::CheckInInclusion(FModulos, QStringLiteral("1"));
    const bool vendas = Nutil::CheckInInclusion(FModulos, QStringLiteral("2"));
    const bool financeiro = Nutil::CheckInInclusion(FModulos, QStringLiteral("3"));
    if (!locacao) sql += QStringLiteral(" AND T9.CODIGORECIBO IS NULL");
    if (!vendas) sql += QStringLiteral(" AND NOT ") + kExisteVenda;
    if (!financeiro) sql += QStringLiteral(" AND NOT ") + kExisteFinanceiro;
    // a slip that charges nothing any more is never sent
    sql += QStringLiteral(" AND (T9.CODIGORECIBO IS NOT NULL OR %1 OR %2) ORDER BY T1.CODIGOBOLETO").arg(kExisteVenda, kExisteFinanceiro);

    auto q = Nutildb::ExecutarSQL(sql, p);
    if (q->IsEmpty()) {
        MsgTree(ntMsgAviso, kSemRegistros);
        return;
    }
    q->First();
    // Company, agency and company address depend on the company and configuration that the query
    // fixes, so the first row is enough for the check. A failure does not stop the loading: the
    // slips are listed for inspection, but the flag makes MarcarItem and actSelTodos return at
    // once, so nothing can be marked and saved.
    try {
        ValidarEmpresa(q->FieldByName(QStringLiteral("NRAGENCIA")).IsNull(), q->FieldByName(QStringLiteral("EMP_CODIGOENDERECO")).IsNull(),
                       FConfiguracaoBoleto, FCodigoEscrit);
    } catch (const EValidacaoBoleto& e) {
        FExistemErrosDadosEmpresa = true;
        MsgTree(ntMsgAviso, e.mensagem());
    }
    FVariacaoCarteira = q->FieldByName(QStringLiteral("VARIACAOCARTEIRA")).AsString();

    ds.DisableControls();
    // Covers the exceptional way out, so that an error halfway through the rows does not leave the
    // grid frozen and the progress bar showing.
    auto reativar = qScopeGuard([&] {
        SetProgressoVisivel(false);
        ds.EnableControls();
    });
    ConfigurarProgressoTotal(q->RecordCount(), QStringLiteral("Buscando boletos..."));
    SetProgressoVisivel(true);
    for (; !q->Eof(); q->Next()) {
        TBoleto& b = *FBoletos.FactoryBoleto();
        preencherBoleto(b, *q, FCodigoEscrit, FConfiguracaoBoleto);
        // A payer problem is just reported here and the row is still added. The check is repeated
        // when the row is to be marked, and that is where it blocks.
        try {
            ValidarSacado(b);
        } catch (const EValidacaoBoleto& e) {
            MsgTree(ntMsgAviso, e.mensagem());
        }
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOBOLETO")).SetAsInteger(b.CodigoBoleto);
        ds.FieldByName(QStringLiteral("DATADOCUMENTO")).SetValue(q->FieldByName(QStringLiteral("DATADOCUMENTO")).Value());
        ds.FieldByName(QStringLiteral("CODIGOINQUILINO")).SetAsInteger(b.Sacado.CodigoPessoa);
        ds.FieldByName(QStringLiteral("NOMEINQUILINO")).SetAsString(b.Sacado.Nome);
        ds.FieldByName(QStringLiteral("VALORDOCUMENTO")).SetAsMoney(b.ValorDocumento);
        ds.FieldByName(kMarca).SetAsString(QStringLiteral("0"));
        ds.FieldByName(QStringLiteral("IXREG")).SetAsInteger(b.CodigoBoleto);
        ds.FieldByName(QStringLiteral("MODULO")).SetAsString(b.Modulo);
        ds.Post();
        IncProgressoTotal();
    }
    // The guard is switched off because the same two steps follow inline on the normal path;
    // otherwise EnableControls would run a second time for one DisableControls.
    reativar.dismiss();
    SetProgressoVisivel(false);
    ds.EnableControls();
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !ds.IsEmpty();
    ds.First();
    SetTemAlteracao(false);
}

// Returns null for a code that was not loaded. The pointer leads into FBoletos, which the next
// search clears, so it must not be kept beyond that.
TBoleto* TnKivDPGerarRemessa::Boleto(int codigoBoleto) const {
    for (int i = 0; i < FBoletos.GetCountItems(); ++i)
        if (FBoletos.GetItem(i)->CodigoBoleto == codigoBoleto) return FBoletos.GetItem(i);
    return nullptr;
}

// The module counts as having unsaved changes exactly while at least one row is marked.
void TnKivDPGerarRemessa::atualizarPendencia() { SetTemAlteracao(ContarMarcados(kMarca) > 0); }

// Toggles the current row; a row to be marked passes the payer check first. Silent: a
// refused row stays unmarked without a message (other errors are raised).
void TnKivDPGerarRemessa::marcar(bool silencioso) {
    TnClientDataSet& ds = nClientDataSet;
    TnField& m = ds.FieldByName(kMarca);
    // Removing a mark returns before the payer check, so it is never refused for the payer's data.
    if (m.AsString() == u"1") {
        ds.Edit();
        m.SetAsString(QStringLiteral("0"));
        ds.Post();
        return;
    }
    try {
        const TBoleto* b = Boleto(ds.FieldByName(QStringLiteral("IXREG")).AsInteger());
        if (!b) throw kiv::Erro(QStringLiteral("Boleto nº %1 não carregado.").arg(ds.FieldByName(QStringLiteral("IXREG")).AsInteger()));
        // Checked before Edit, so a refusal finds the dataset still browsing and there is nothing
        // to undo.
        ValidarSacado(*b);
        ds.Edit();
        m.SetAsString(QStringLiteral("1"));
        ds.Post();
    } catch (const EValidacaoBoleto&) {
        // Matters only if the exception arrives after Edit; the row is then returned to its stored
        // mark.
        if (ds.State() != dsBrowse) ds.Cancel();
        if (!silencioso) throw;
    }
}

void TnKivDPGerarRemessa::MarcarItem() {
    TnClientDataSet& ds = nClientDataSet;
    if (FExistemErrosDadosEmpresa || !ds.Active() || ds.IsEmpty()) return;
    // Runs on the way out even if marcar throws, so the pending state always agrees with the
    // marks.
    auto pendencia = qScopeGuard([this] { atualizarPendencia(); });
    marcar(false);
}

void TnKivDPGerarRemessa::actSelTodos() {
    TnClientDataSet& ds = nClientDataSet;
    if (FExistemErrosDadosEmpresa || !ds.Active() || ds.IsEmpty()) return;
    ds.DisableControls();
    // Does the closing steps on success and on error alike. The cursor goes back to the first row
    // before the controls are enabled, so the grid does not follow the walk through the rows, and
    // the pending state is worked out once for the whole pass.
    auto fim = qScopeGuard([&] {
        SetProgressoVisivel(false);
        ds.First();
        ds.EnableControls();
        atualizarPendencia();
        AvisarFormulario();
    });
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Selecionando..."));
    SetProgressoVisivel(true);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        marcar(true);
        IncProgressoTotal();
    }
}

void TnKivDPGerarRemessa::nDBGridKeyDown(int tecla, int) {
    if (tecla == VK_RETURN) MarcarItem();
}

void TnKivDPGerarRemessa::nDBGridDrawColumnCell(int linha, const TnColunaGrade&, TnEstiloCelulaGrade& estilo) {
    // Reads by row number and not through the current record, because the grid paints rows other
    // than the one the cursor is on.
    if (nClientDataSet.ValorEm(linha, kMarca).toString() == u"1") estilo.CorFonte = QStringLiteral("#008000");
}

// Everything that can be refused without the database lock comes first: completing the slips, the
// folder, the account. Then one transaction takes the sequence, stamps the slips and writes the
// file, and it is confirmed last. The grid is touched only after that, so a failed save leaves the
// rows and their marks as they were.
void TnKivDPGerarRemessa::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    TnClientDataSet& ds = nClientDataSet;
    // FBoletos keeps the objects of slips already sent until the next search, so this does not
    // tell whether rows remain in the grid. The later test on codigos covers a grid with nothing
    // marked.
    if (!ds.Active() || FBoletos.GetCountItems() == 0) return;
    ds.CheckBrowseMode();

    // The marked slips, completed by the slip component: a slip it refuses ends the save
    // before anything is written.
    kiv::banco::TBoletoList lista(false);
    // Filled together with lista, so both cover the same slips: the codes serve the database and
    // the grid, the objects serve the file.
    std::vector<int> codigos;
    for (int i = 0; i < ds.RecordCount(); ++i) {
        if (ds.ValorEm(i, kMarca).toString() != u"1") continue;
        const int codigo = ds.ValorEm(i, QStringLiteral("IXREG")).toInt();
        TBoleto* b = Boleto(codigo);
        if (!b) continue;
        b->Gerar();
        lista.Add(b);
        codigos.push_back(codigo);
    }
    if (codigos.empty()) return;

    const QString pasta = Pasta(Param(QStringLiteral("pNomeArquivoRemessa")));
    // Tested before the transaction begins, so a missing folder is reported without locking the
    // configuration row.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        EnParam(Item(QStringLiteral("pNomeArquivoRemessa")),
                QStringLiteral("A pasta de destino \"%1\" não existe.").arg(Param(QStringLiteral("pNomeArquivoRemessa")).trimmed()));
    const kiv::db::Parametros cfg{{QStringLiteral("pCodigoEscrit"), FCodigoEscrit},
                                  {QStringLiteral("pCODIGOEMPRESACFGBOLETO"), FConfiguracaoBoleto}};
    auto conta = Nutildb::ExecutarSQL(kContaDaConfiguracao, cfg);
    // The bank is reached through LEFT JOINs, so a configuration without account or agency still
    // returns a row, with a null bank. Both cases have to be tested.
    if (conta->IsEmpty() || conta->FieldByName(QStringLiteral("CODIGOBANCO")).IsNull())
        throw kiv::Erro(QStringLiteral("A configuração de boleto nº %1 não possui banco.").arg(FConfiguracaoBoleto));
    const QString banco = codigoBanco(conta->FieldByName(QStringLiteral("CODIGOBANCO")));
    // Account and digit form the label used in the default file name, such as "12345-6"; without a
    // digit it is just "12345".
    QString rotulo = conta->FieldByName(QStringLiteral("NRCONTABANC")).AsString();
    if (!conta->FieldByName(QStringLiteral("DGCONTABANC")).IsNull())
        rotulo += QLatin1Char('-') + conta->FieldByName(QStringLiteral("DGCONTABANC")).AsString();

    TnCursorOcupado ocupado;
    kiv::db::TnDMConexao& con = kiv::db::TnDMConexao::Atual();
    // Read once and used for the slips' remittance date, the file's generation date and its name,
    // so a save that runs across midnight does not mix two days.
    const QDateTime agora = Now();
    // Declared outside the try block because the handler needs both to decide whether there is a
    // file to remove.
    QString arquivo;
    bool gravado = false;
    try {
        kiv::db::EscopoTransacao tr(con);
        auto sequencia = kiv::db::TomarContador(con, kSequencia, cfg);
        // No returned row means that the UPDATE matched no configuration, so there is no counter
        // to number the file with.
        if (sequencia->IsEmpty())
            throw kiv::Erro(QStringLiteral("A configuração de boleto nº %1 não existe na empresa %2.").arg(FConfiguracaoBoleto).arg(FCodigoEscrit));
        const int seq = sequencia->FieldByName(QStringLiteral("SEQ")).AsInteger();
        for (int codigo : codigos) {
            const long long n = Nutildb::ExecuteCommand(con, kMarcarEnviado,
                                                        {{QStringLiteral("pDataRemessa"), agora.date()},
                                                         {QStringLiteral("pCodigoEscrit"), FCodigoEscrit},
                                                         {QStringLiteral("pCodigoBoleto"), codigo}});
            // If two workstations list slip 120 and one sends it, the other's update affects 0
            // rows here. The exception abandons the whole file, including the slips already
            // stamped in this loop, so a slip does not go out in two files.
            if (n != 1)
                throw kiv::Erro(QStringLiteral("O boleto nº %1 já foi enviado em outra remessa. Execute a busca novamente.").arg(codigo));
        }
        kiv::banco::TArquivoCobranca escritor;
        escritor.Boletos = &lista;
        escritor.VariacaoCarteira = FVariacaoCarteira;
        escritor.Direcao = kiv::banco::TArquivoCobranca::dirRemessa;
        escritor.CodigoBanco = banco;
        // The codes are compared as three-digit text, which is why codigoBanco pads them. Banks
        // not named here, such as 237 and 748, get 2.
        escritor.Leiaute = (banco == u"104" || banco == u"033" || banco == u"756") ? 0 : banco == u"353" ? 1 : 2;
        escritor.SequencialArquivo = seq;
        escritor.DataGeracao = agora;
        // Replaces the number guessed at the search. If the counter stood at 41, the slips were
        // loaded with 42; should another save have taken 42 meanwhile, this one obtains 43, and
        // slips and file must carry the same number.
        for (int i = 0; i < lista.GetCountItems(); ++i) lista.GetItem(i)->SequencialArquivo = seq;
        ConfigurarProgressoTotal(lista.GetCountItems(), QStringLiteral("Gerando remessa..."));
        SetProgressoVisivel(true);
        auto esconder = qScopeGuard([this] { SetProgressoVisivel(false); });
        // The complete content is built in memory before a name is chosen or a file created, so an
        // error in a slip's lines leaves nothing in the folder.
        const QStringList linhas = escritor.LinhasRemessa();
        arquivo = NomeArquivo(banco, rotulo, conta->FieldByName(QStringLiteral("CEDENTE")).AsString(), pasta, agora,
                              [](const QString& c) { return QFileInfo::exists(c); });
        kiv::banco::GravarArquivoNovo(arquivo, linhas);
        // Set only after the write has returned, so the handler removes a file this save produced
        // and leaves alone any file that was already there.
        gravado = true;
        // Confirmed after the file exists: if the write fails the slips stay unsent, and if the
        // confirmation fails the handler removes the file.
        tr.Confirmar();
    } catch (...) {
        // nothing records this file: it must not reach the bank
        if (gravado) QFile::remove(arquivo);
        // Stack unwinding has already destroyed tr without Confirmar, so sequence and stamps are
        // taken back by the time the handler runs. Rethrowing lets the caller report the error and
        // skips the removal of the rows below.
        throw;
    }
    FArquivoRemessa = QFileInfo(arquivo).absoluteFilePath();

    // Committed: the written rows leave the grid.
    {
        removendo_ = true;
        auto fim = qScopeGuard([this] { removendo_ = false; });
        ds.DisableControls();
        // Rows are found by key because each deletion shifts the positions of those that follow.
        for (int c : codigos)
            if (ds.Locate(QStringLiteral("IXREG"), {c})) ds.Delete();
        ds.First();
        ds.EnableControls();
    }
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !ds.IsEmpty();
    // The rows that remain are the unmarked ones, so nothing is pending.
    SetTemAlteracao(false);
    // Cleared before the success message is added; the other way round would wipe that message
    // too.
    LimparMsgLista();
    MsgTree(ntMsgConfirmacao, kSucesso + QDir::toNativeSeparators(FArquivoRemessa));
}

KIV_REGISTRAR_MODULO(TnKivDPGerarRemessa)

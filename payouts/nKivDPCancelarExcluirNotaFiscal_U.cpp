/*
 * Takes back invoices of one series inside a date range, highest number first, so that no gap
 * opens in the middle of the numbering. The form collects the filters, ValidarDado and
 * AntesExecutareAbrirTransacao turn them into the F... fields, and Executar relies on both having
 * run. Executar lists the matching invoices, lets NotasDaVez cut that list where the run of
 * numbers breaks, and changes the database for the ones left. All changes share one transaction,
 * and the message tree is filled after it ends.
 */
#include "nKivDPCancelarExcluirNotaFiscal_U.h"

#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "ListaNotaFiscal.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "Relatorios.h"

KIV_REGISTRAR_MODULO(TnKivDPCancelarExcluirNotaFiscal)

namespace {
// Fetches the current connection at each call and keeps no copy, so the queries and the
// transaction in Executar must go through it to stay on the same one.
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
}  // namespace

void TnKivDPCancelarExcluirNotaFiscal::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPCancelarExcluirNotaFiscal>(lista, exec, host,
                                                {.categoria = QStringLiteral("02 Movimentos\\45 -Faturamento"),
                                                 .caption = QStringLiteral("Cancelar/Excluir Nota Fiscal"),
                                                 .index = 15,
                                                 .modulos = TnConjuntoModulos{52}});
}

void TnKivDPCancelarExcluirNotaFiscal::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    Caption = QStringLiteral("Cancelar/Excluir Nota Fiscal");
    npqPowerParam.Caption = Caption;
    using T = TnTipoCampo;
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit",
                             .posicao = 0,
                             .dicionario = "CODIGOESCRIT",
                             .tipo = T::Inteiro,
                             .obrigatorio = true,
                             .padrao = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit"))});
    npqPowerParam.Adicionar(
        {.alias = "pDataInicial", .caption = "Data Inicial", .posicao = 1, .dicionario = "DICDATA", .tipo = T::Data, .obrigatorio = true});
    npqPowerParam.Adicionar(
        {.alias = "pDataFinal", .caption = "Data Final", .posicao = 2, .dicionario = "DICDATA", .tipo = T::Data, .obrigatorio = true});
    // The series is mandatory because the walk in Executar compares numbers within one series;
    // numbers from two series would have no common highest value.
    npqPowerParam.Adicionar({.alias = "pSerieNotaServ",
                             .caption = "Série",
                             .posicao = 3,
                             .obrigatorio = true,
                             .tamanho = 4,
                             .consulta = "nKivDCNotaServicoSerie",
                             .consultaCampos = "SERIENOTASERV"});
    // Number and customer are optional. Each may hold several values, which reach Executar as one
    // text and are turned into SQL by FilterInterval.
    npqPowerParam.Adicionar({.alias = "pNumeroNotaServ",
                             .caption = "Número",
                             .posicao = 4,
                             .ctrl = ntcLink,
                             .consulta = "nKivDCNotaServico",
                             .consultaCampos = "NumeroNotaServ",
                             .multiSelecao = true});
    npqPowerParam.Adicionar(
        {.alias = "pCodigoPessoaFin", .caption = "Cliente", .posicao = 5, .dicionario = "CodigoPessoaFin", .multiSelecao = true});
    // The values 1 and 2 must match TnOperacao and the test in AntesExecutareAbrirTransacao. The
    // default of 1 preselects cancelling, the choice that keeps the invoice header.
    npqPowerParam.Adicionar({.alias = "pOperacao",
                             .caption = "Operação",
                             .posicao = 6,
                             .obrigatorio = true,
                             .padrao = "1",
                             .ctrl = ntcComboBox,
                             .nomesValores = "1=Cancelar;2=Excluir"});
    SetMsgTreeExibir(true);
}

void TnKivDPCancelarExcluirNotaFiscal::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParam::DepoisConfigurar(form);
    // The company is checked while the form is being set up. Its field is then hidden, but the
    // item keeps its value and ValidarDado still reads it.
    ValidarEscritorioPodeGerarNotaFiscal(Item(QStringLiteral("pCodigoEscrit")).GetAsInteger(), con());
    Item(QStringLiteral("pCodigoEscrit")).Visible = false;
}

// Trimming matters for the optional filters: Executar tests them with isEmpty, so a customer or
// number made only of blanks counts as no filter.
void TnKivDPCancelarExcluirNotaFiscal::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoPessoaFin = Param(QStringLiteral("pCodigoPessoaFin")).trimmed();
    FNumeroNotaServ = Param(QStringLiteral("pNumeroNotaServ")).trimmed();
    FSerieNotaServ = Param(QStringLiteral("pSerieNotaServ")).trimmed();
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
}

// Prepares the dates and the operation that Executar uses and asks for confirmation here, so that
// the question is not left open while Executar's transaction holds rows.
void TnKivDPCancelarExcluirNotaFiscal::AntesExecutareAbrirTransacao() {
    TnDMPowerParam::AntesExecutareAbrirTransacao();
    FDataIni = Item(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFim = Item(QStringLiteral("pDataFinal")).GetAsDate();
    if (!FDataIni.isValid()) EnParam(QStringLiteral("pDataInicial"), QStringLiteral("Data inicial inválida, verifique!"));
    if (!FDataFim.isValid()) EnParam(QStringLiteral("pDataFinal"), QStringLiteral("Data final inválida, verifique!"));
    // Equal dates pass, which allows a run for a single day: BETWEEN in Executar includes both
    // ends.
    if (FDataFim < FDataIni)
        EnParam(QStringLiteral("pDataFinal"), QStringLiteral("Data final não pode ser menor que a data inicial, verifique!"));
    // Only 1 gives opCancelar and every other value gives opExcluir, so a third entry in the combo
    // box would need its own case here.
    FOperacao = Item(QStringLiteral("pOperacao")).GetAsInteger() == 1 ? opCancelar : opExcluir;
    const QString verbo = FOperacao == opCancelar ? QStringLiteral("cancelará") : QStringLiteral("excluirá");
    if (Ndialogs::nMessageDlg(QStringLiteral("Essa operação ") + verbo + QStringLiteral(" definitivamente as ") +
                                  QStringLiteral("notas fiscais, deseja continuar? "),
                              TnTipoDialogo::Aviso, {Ndialogs::Sim, Ndialogs::Nao}) != 0)
        Abort();
}

// Expects the numbers in descending order, since the loop stops for good at the first one below
// the expected number. With selecionadas 12, 11, 9 and maior 11, 12 is taken and leaves esperado
// at 11, 11 is taken and lowers it to 10, and 9 ends the walk: the result is 12, 11. An empty
// selection gives an empty result, and with maior 0 every positive number is taken.
std::vector<int> TnKivDPCancelarExcluirNotaFiscal::NotasDaVez(const std::vector<int>& selecionadas, int maior) {
    std::vector<int> r;
    int esperado = maior;
    for (int n : selecionadas) {
        if (n < esperado) break;
        r.push_back(n);
        if (n == esperado) --esperado;
    }
    return r;
}

void TnKivDPCancelarExcluirNotaFiscal::Executar() {
    TnDMPowerParam::Executar();
    // Company and series are the part both queries share. The selection works on a copy extended
    // with the dates, while the query for the highest number binds these two only.
    const kiv::db::Parametros chave{{QStringLiteral("pCODIGOESCRIT"), FCodigoEscrit}, {QStringLiteral("pSERIENOTASERV"), FSerieNotaServ}};
    QString sql = QStringLiteral(
        "SELECT NUMERONOTASERV FROM NOTASERVICO WHERE CODIGOESCRIT = :pCODIGOESCRIT AND SERIENOTASERV = :pSERIENOTASERV "
        "AND DATAEMISSAONOTA BETWEEN :pDataIni AND :pDataFim");
    // The fragment is appended directly to the WHERE clause, so FilterInterval has to supply its
    // own leading AND. The same holds for the number filter.
    if (!FCodigoPessoaFin.isEmpty()) sql += Nutilinclusao::FilterInterval(FCodigoPessoaFin, QStringLiteral("CODIGOPESSOAFIN"));
    if (!FNumeroNotaServ.isEmpty()) sql += Nutilinclusao::FilterInterval(FNumeroNotaServ, QStringLiteral("NUMERONOTASERV"));
    kiv::db::Parametros p = chave;
    p.emplace_back(QStringLiteral("pDataIni"), FDataIni);
    p.emplace_back(QStringLiteral("pDataFim"), FDataFim);
    // NotasDaVez depends on this DESC order; ascending numbers would end the walk at the first
    // invoice below the highest one.
    auto q = Nutildb::ExecutarSQL(con(), sql + QStringLiteral(" ORDER BY NUMERONOTASERV DESC"), p);
    std::vector<int> selecionadas;
    for (q->First(); !q->Eof(); q->Next()) selecionadas.push_back(q->FieldByName(QStringLiteral("NUMERONOTASERV")).AsInteger());
    // The highest number ignores the date, customer and number filters on purpose of the walk: if
    // the series ends at 20 and the filters select only 18, 18 lies below the expected 20 and
    // nothing is taken. COALESCE turns a series with no uncancelled invoice into 0.
    auto m = Nutildb::ExecutarSQL(con(),
                                  QStringLiteral("SELECT COALESCE(MAX(NUMERONOTASERV), 0) AS MAIOR FROM NOTASERVICO WHERE CODIGOESCRIT = "
                                                 ":pCODIGOESCRIT AND SERIENOTASERV = :pSERIENOTASERV AND CANCELADANOTA <> '1'"),
                                  chave);
    const std::vector<int> notas = NotasDaVez(selecionadas, m->FieldByName(QStringLiteral("MAIOR")).AsInteger());

    kiv::db::NaTransacao(con(), [&] {
        for (int n : notas) {
            const kiv::db::Parametros nota{
                {QStringLiteral("e"), FCodigoEscrit}, {QStringLiteral("s"), FSerieNotaServ}, {QStringLiteral("n"), n}};
            // One condition serves all four statements, so RECIBO and the three invoice tables are
            // matched by the same company, series and number.
            const QString onde = QStringLiteral(" WHERE CODIGOESCRIT = :e AND SERIENOTASERV = :s AND NUMERONOTASERV = :n");
            // Receipts are released and the dependent rows deleted before the header is touched,
            // so deleting the header leaves no receipt, tax or line pointing at it. The WHERE
            // still matches the old link values that this UPDATE sets to NULL.
            Nutildb::ExecuteCommand(con(), QStringLiteral("UPDATE RECIBO SET SERIENOTASERV = NULL, NUMERONOTASERV = NULL") + onde, nota);
            Nutildb::ExecuteCommand(con(), QStringLiteral("DELETE FROM NOTASERVICOIMPOSTO") + onde, nota);
            Nutildb::ExecuteCommand(con(), QStringLiteral("DELETE FROM NOTASERVICOITEM") + onde, nota);
            Nutildb::ExecuteCommand(con(),
                                    (FOperacao == opCancelar ? QStringLiteral("UPDATE NOTASERVICO SET CANCELADANOTA = '1'")
                                                             : QStringLiteral("DELETE FROM NOTASERVICO")) +
                                        onde,
                                    nota);
        }
    });
    // Runs once for each of the three modules after the transaction block, for both operations and
    // also when no invoice was taken.
    for (const char* c : {"TnKivDMNOTASERVICO", "TnKivDMNOTASERVICOITEM", "TnKivDMNOTASERVICOIMPOSTO"})
        Nutildb::AtualizarDM(QString::fromLatin1(c), {}, 0);

    // The summary names only what the committed run did.
    const QString palavra = FOperacao == opCancelar ? QStringLiteral("cancelada") : QStringLiteral("excluída");
    if (notas.empty()) {
        MsgTree(ntMsgInformacao, QStringLiteral("Nenhuma nota ") + palavra);
        return;
    }
    // The literal s after the second placeholder forms the plural, so "cancelada" becomes
    // "canceladas". The returned node is the parent of the lines below, one for each invoice in
    // the order taken, such as "A 12".
    auto* no = MsgTree(ntMsgConfirmacao, QStringLiteral("%1 notas foram %2s").arg(notas.size()).arg(palavra));
    for (int n : notas) MsgTree(ntMsgConfirmacao, FSerieNotaServ + u' ' + QString::number(n), no);
}

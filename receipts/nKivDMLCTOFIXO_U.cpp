/*
 * Edits the entries of LCTOFIXO and decides whether one may be saved or deleted. ValidarDado
 * completes the key of a new record, lets the base check it, then tests the event, the property,
 * the value and, for a tenant entry, the contract. Receipts already made in the month do not block
 * a change, but the user has to confirm it, both on saving and on deleting. DataModuleCreate hooks
 * the log into the saving of the dataset, so inserts and edits are logged there and not in the
 * checks.
 */
#include "nKivDMLCTOFIXO_U.h"

#include "Dialogos.h"
#include "Nutildb.h"
#include "TiposBase.h"
#include "TnDMConexao.h"
#include "nKivContratoComum.h"
#include "nKivLancamentosComum.h"

using namespace nKivLancamentos;

namespace {
// The current connection is asked for at each use and not kept.
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
}  // namespace

const QString TnKivDMLCTOFIXO::kSintetico = QStringLiteral("Evento do tipo sintético, não é aceito nessa área do sistema!");
const QString TnKivDMLCTOFIXO::kSemIncidenciaInquilino = QStringLiteral("Evento sem incidência p/ Inquilino");
const QString TnKivDMLCTOFIXO::kSemIncidenciaProprietario = QStringLiteral("Evento sem incidência p/ Proprietário");
const QString TnKivDMLCTOFIXO::kIsoladoDesconta =
    QStringLiteral("Para gerar o Recibo Isolado não é permitido lançar eventos que \"descontam\" do proprietário.");
// Unlike its neighbours this is a question for nConfirmar. A refusal is reported with
// kAlteracaoCancelada.
const QString TnKivDMLCTOFIXO::kReciboNaCompetencia =
    QStringLiteral("Atenção! Este imóvel tem recibo gerado nesta competência. Deseja Confirmar a Alteração?");
const QString TnKivDMLCTOFIXO::kNaoLocacao = QStringLiteral("Este imóvel não está configurado para locação.");
const QString TnKivDMLCTOFIXO::kValorInvalido = QStringLiteral("Valor não pode ser menor ou igual a 0");
const QString TnKivDMLCTOFIXO::kImovelVago = QStringLiteral("Imóvel vago, não é permitido lançamento para Inquilino nesta competência.");

void TnKivDMLCTOFIXO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOIMOVEL,SEQ");
    d.DefAdic.VerificaSelecao = PegarVerificaSelecao();
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOIMOVEL, t_t.SEQ, t_t.CODIGORECIBO, t_t.LCTOINQUI, t_t.CODIGOEVENTO, t_t.DTREFERENCIA, "
        "t_t.VLREVENTO, t_t.GERARRECIBOISOLADO, t_t.OBS, t_t.DTLANCAMENTO, t_t.CODIGOUSUARIO, t_t.DATAHORAALTER FROM LCTOFIXO t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOIMOVEL, t_t.SEQ");
    d.Caption = QStringLiteral("Lançamentos Variáveis");
    d.CadCons = QStringLiteral("nKivDCLCTOFIXO");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio().Visivel(false);
    d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").Obrigatorio().Rotulo("Imovel").LinkKeyFields("CODIGOESCRIT;CODIGOIMOVEL");
    d.Campo("SEQ").Dicionario("SEQ").Obrigatorio().AutoIncrementar().Visivel(false);
    d.Campo("CODIGORECIBO").Dicionario("CODIGORECIBO").Visivel(false).LinkKeyFields("CODIGOESCRIT;CODIGORECIBO");
    // This flag has no default and is not required. The checks compare it with "1", so any other
    // content makes the row an owner entry.
    d.Campo("LCTOINQUI").Dicionario("DICSIMNAO").Rotulo("Lança Inquilino?");
    d.Campo("CODIGOEVENTO").Dicionario("CODIGOEVENTO").Obrigatorio().LinkKeyFields("CODIGOEVENTO");
    d.Campo("DTREFERENCIA").Dicionario("DICDATAMESANO").Obrigatorio().Rotulo("Mês Referencia");
    d.Campo("VLREVENTO").Dicionario("DICVALOR").Obrigatorio().Rotulo("Valor Evento");
    // The inner quotes belong to the default, which is the character 0. The flag is handled as
    // text, which is why the checks compare it with u"1".
    d.Campo("GERARRECIBOISOLADO")
        .Dicionario("DICSIMNAO")
        .Obrigatorio()
        .Padrao("'0'")
        .Rotulo("Gerar no Recibo de Despesas Isoladas")
        .Hint(
            "Os lançamentos varíaveis que tiverem a configuração como \"sim\" não serão gerados no recibo principal, eles serão "
            "gerados em um recibo secundário de despesas isoladas.");
    d.Campo("OBS").Dicionario("DICSTR100").Rotulo("Observação");
    d.Campo("DTLANCAMENTO").Dicionario("DICDATACAD").Rotulo("Data Lançamento");
    d.Campo("CODIGOUSUARIO").Dicionario("CODIGOUSUARIO").Visivel(false);
    d.Campo("DATAHORAALTER").Visivel(false);
}

// The category is shared with the action of TnKivDMLCTOPROGRAMADO, which has index 11 and the
// shortcut Shift+Ctrl+P, so index and shortcut must stay different from those.
void TnKivDMLCTOFIXO::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDMLCTOFIXO>(lista, exec, host,
                               {.categoria = QStringLiteral("02 Movimentos\\03 Lançamentos"),
                                .caption = QStringLiteral("Variáveis"),
                                .index = 10,
                                .imagem = 216,
                                .atalho = QStringLiteral("Shift+Ctrl+V"),
                                .modulos = TnConjuntoModulos{52},
                                .separador = true,
                                .criarMenu = true});
}

void TnKivDMLCTOFIXO::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    // The callback captures this, so it may run only while the module lives. The second callback
    // is not used and is passed as null.
    nKivContrato::GravarEmTransacao(
        nClientDataSet,
        [this](TnClientDataSet& d, TnGravacao& g) {
            // A deletion writes no log here, while the other operations log the record with its
            // table and key.
            if (g.operacao != TnOperacaoGravacao::Excluir) nKivContrato::RegistrarLog(Tabela(), d, Chave());
        },
        nullptr);
}

void TnKivDMLCTOFIXO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    EdVisibleField(QStringLiteral("CODIGOESCRIT"), false);
    // DTLANCAMENTO stays visible but locked, since ConfigurarAutoValor fills it with the current
    // date of the connection.
    EdEnabledField(QStringLiteral("DTLANCAMENTO"), false);
}

void TnKivDMLCTOFIXO::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
    Campo(QStringLiteral("DTLANCAMENTO")).SetAsDate(con().DataAtual());
}

void TnKivDMLCTOFIXO::ValidarDado() {
    // A new record may arrive without SEQ, and the base check that follows treats it as required.
    // The call names the base class on purpose: the override above would also set DTLANCAMENTO
    // again.
    if (nClientDataSet.State() == dsInsert && Campo(QStringLiteral("SEQ")).IsNull()) TnDMClientDataSet::ConfigurarAutoValor();
    TnDMClientDataSet::ValidarDado();
    // The order matters to the user: the event is checked before validarimovel, which may stop to
    // ask a question. The contract query comes last and runs only for tenant entries.
    validarcampos();
    validarimovel();
    validarevento();
    if (Campo(QStringLiteral("LCTOINQUI")).AsString() == u"1") validarcontrato();
}

void TnKivDMLCTOFIXO::validarcampos() {
    const auto ev = LerEvento(Campo(QStringLiteral("CODIGOEVENTO")).AsInteger());
    // An event that LerEvento does not find ends these checks without a message.
    if (!ev) return;
    const TnField& evento = Campo(QStringLiteral("CODIGOEVENTO"));
    if (ev->tipoClassificacao == 1) EnField(evento, kSintetico);
    if (Campo(QStringLiteral("LCTOINQUI")).AsString() == u"1") {
        // The accumulator is compared in its stored integer form. A tenant entry is tested on the
        // tenant side of the event and any other entry on the owner side, so one event can be
        // valid for one and refused for the other.
        if (ev->inquilino == ArmazenadoAcumulador(TAcumulador::Nenhum)) EnField(evento, kSemIncidenciaInquilino);
    } else if (ev->proprietario == ArmazenadoAcumulador(TAcumulador::Nenhum)) {
        EnField(evento, kSemIncidenciaProprietario);
    }
    // This stands outside the branch above, so it holds for tenant entries too. A stored owner
    // value of -1 is refused for an isolated receipt, while 0 or 1 passes this line.
    if (Campo(QStringLiteral("GERARRECIBOISOLADO")).AsString() == u"1" && ev->proprietario < 0) EnField(evento, kIsoladoDesconta);
}

void TnKivDMLCTOFIXO::validarimovel() {
    const int empresa = Campo(QStringLiteral("CODIGOESCRIT")).AsInteger();
    const int imovel = Campo(QStringLiteral("CODIGOIMOVEL")).AsInteger();
    const QDate competencia = Campo(QStringLiteral("DTREFERENCIA")).AsDate();
    // The competence is given as both start and end, so one month is searched. The question is
    // asked only if that month has a receipt, because the second test is skipped when the list is
    // empty.
    if (!CompetenciasComRecibo(empresa, imovel, competencia, competencia).isEmpty() && !Ndialogs::nConfirmar(kReciboNaCompetencia)) {
        // After a refusal the pending edit is dropped first, then the reason is shown on the
        // property field.
        nClientDataSet.Cancel();
        EnField(QStringLiteral("CODIGOIMOVEL"), kAlteracaoCancelada);
    }
    if (Negociacao(empresa, imovel) == ArmazenadoTipoNegociacao(TTipoNegociacao::NaoLocacao)) throw kiv::Erro(kNaoLocacao);
}

void TnKivDMLCTOFIXO::validarevento() {
    const TnField& v = Campo(QStringLiteral("VLREVENTO"));
    // Zero and negative values are refused, so 0.01 is the smallest amount with two decimals that
    // passes.
    if (v.AsMoney().isZero() || v.AsMoney().isNegative()) EnField(v, kValorInvalido);
}

// A tenant entry needs a contract not terminated whose terms cover the competence (the start
// taken to the first day of its month).
void TnKivDMLCTOFIXO::validarcontrato() {
    // Gives one row for each contract of the property that is not terminated, with its terms
    // joined into one span. Terms of January to June and July to December become January to
    // December. The inner join leaves out a contract that has no term.
    auto q = Nutildb::ExecutarSQL(
        con(),
        QStringLiteral("SELECT C.CODIGOESCRIT, C.CODIGOIMOVEL, C.CODIGOPESSOAFIN, C.CODIGOCONTRATO, MIN(L.DTVIGINI) AS "
                       "VIGENCIAINI, MAX(L.DTVIGFIM) AS VIGENCIAFIM FROM CONTRATO C JOIN CONTRATOLOCACAO L ON "
                       "L.CODIGOESCRIT = C.CODIGOESCRIT AND L.CODIGOCONTRATO = C.CODIGOCONTRATO WHERE "
                       "C.CODIGOESCRIT = :e AND C.CODIGOIMOVEL = :i AND C.BAIXADO = '0' GROUP BY C.CODIGOESCRIT, "
                       "C.CODIGOIMOVEL, C.CODIGOPESSOAFIN, C.CODIGOCONTRATO"),
        {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()},
         {QStringLiteral("i"), Campo(QStringLiteral("CODIGOIMOVEL")).AsInteger()}});
    // With no contract at all the edit is cancelled. When contracts exist but none covers the
    // month, the last line of the method gives the same message without cancelling.
    if (q->IsEmpty()) {
        nClientDataSet.Cancel();
        EnField(QStringLiteral("CODIGOEVENTO"), kImovelVago);
    }
    const QDate competencia = Campo(QStringLiteral("DTREFERENCIA")).AsDate();
    for (; !q->Eof(); q->Next()) {
        const QDate ini = q->FieldByName(QStringLiteral("VIGENCIAINI")).AsDate();
        const QDate fim = q->FieldByName(QStringLiteral("VIGENCIAFIM")).AsDate();
        // One matching contract is enough. A start of 15 March counts from 1 March, so a
        // competence held as 1 March passes. With an end of 20 May, 1 May still passes and 1 June
        // does not. A missing end leaves the contract open, and a missing start never matches.
        if (ini.isValid() && QDate(ini.year(), ini.month(), 1) <= competencia && (!fim.isValid() || competencia <= fim)) return;
    }
    EnField(QStringLiteral("CODIGOEVENTO"), kImovelVago);
}

void TnKivDMLCTOFIXO::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    const QDate competencia = Campo(QStringLiteral("DTREFERENCIA")).AsDate();
    // The months are collected before the base handler runs, while the fields still belong to the
    // record to be deleted.
    const QStringList meses = CompetenciasComRecibo(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(),
                                                    Campo(QStringLiteral("CODIGOIMOVEL")).AsInteger(), competencia, competencia);
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // The user gets one question in either case: the plain one, or the one that names the month
    // with a receipt. A refusal calls Abort to stop the deletion.
    if (!Ndialogs::nConfirmar(meses.isEmpty() ? kExcluirRegistro : PerguntaRecibos(meses))) Abort();
}

KIV_REGISTRAR_MODULO(TnKivDMLCTOFIXO)

/*
 * Edits the entries of LCTOPROGRAMADO, each of which covers a range of months for either the
 * tenant or the owner. While the user types, ConfigurarCampo enables the fields of the chosen side
 * and empties those of the other. On saving, ValidarDado checks events, dates, value and property,
 * and asks for confirmation if the range touches months that already have receipts. Deleting asks
 * too. Both halves read the same flags through sim, so a new flag or event field has to be added
 * to the enabling and to the checks.
 */
#include "nKivDMLCTOPROGRAMADO_U.h"

#include "Dialogos.h"
#include "TiposBase.h"
#include "TnDMConexao.h"
#include "nKivContratoComum.h"
#include "nKivLancamentosComum.h"

using namespace nKivLancamentos;

namespace {
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
// These fields are enabled and emptied together. EVDIFERENCA is kept out because it also depends
// on CALCPORP.
const QStringList kGrupoInquilino = {QStringLiteral("EVINQUILINO"), QStringLiteral("EVREPASSE"), QStringLiteral("EVIMOVELVAGO")};
}  // namespace

const QString TnKivDMLCTOPROGRAMADO::kSintetico = QStringLiteral("Evento do tipo sintético não aceito nessa área do sistema.");
// Only the start of the message: validarEvento adds the side in lower case, which gives "Evento
// sem incidência p/ inquilino".
const QString TnKivDMLCTOPROGRAMADO::kSemIncidencia = QStringLiteral("Evento sem incidência p/ ");
const QString TnKivDMLCTOPROGRAMADO::kNenhumEvento =
    QStringLiteral("Não há nenhum evento definido para o Proprietário ou Inquilino. Verifique!");
const QString TnKivDMLCTOPROGRAMADO::kImovelInvalido = QStringLiteral("Este imóvel é inválido para está tela.");

void TnKivDMLCTOPROGRAMADO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOIMOVEL,SEQ");
    d.DefAdic.VerificaSelecao = PegarVerificaSelecao();
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOIMOVEL, t_t.SEQ, t_t.LCTOINQUILINO, t_t.EVINQUILINO, t_t.EVREPASSE, t_t.EVIMOVELVAGO, "
        "t_t.CALCPORP, t_t.EVDIFERENCA, t_t.LCTOPROP, t_t.EVPROPRIETARIO, t_t.LCTOVAGO, t_t.DTINICIO, t_t.DTFIM, t_t.PERIODICIDADE, "
        "t_t.VLREVENTO, t_t.OBS, t_t.DTLANCAMENTO, t_t.CODIGOUSUARIO, t_t.DATAHORAALTER FROM LCTOPROGRAMADO t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOIMOVEL, t_t.SEQ");
    d.Caption = QStringLiteral("Lançamentos Programados");
    d.CadCons = QStringLiteral("nKivDCLCTOPROGRAMADO");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio().Visivel(false);
    d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").Obrigatorio().Rotulo("Imovel").LinkKeyFields("CODIGOESCRIT;CODIGOIMOVEL");
    d.Campo("SEQ").Dicionario("SEQ").Obrigatorio().AutoIncrementar().Rotulo("Seq ");
    d.Campo("LCTOINQUILINO").Dicionario("DICSIMNAO").Padrao("'0'").Rotulo("Lança Inquilino?").Grupo("Eventos Inquilinos");
    // The five event columns share the dictionary entry CODIGOEVENTO, so each needs its own label
    // and its own link name to be told apart.
    d.Campo("EVINQUILINO").Dicionario("CODIGOEVENTO").LinkKeyFields("EVINQUILINO").Rotulo("Evento Inquilino");
    d.Campo("EVREPASSE").Dicionario("CODIGOEVENTO").LinkKeyFields("EVREPASSE").Rotulo("Evento Repasse Proprietário");
    d.Campo("EVIMOVELVAGO").Dicionario("CODIGOEVENTO").LinkKeyFields("EVIMOVELVAGO").Rotulo("Evento Imóvel Vago");
    d.Campo("CALCPORP").Dicionario("DICSIMNAO").Rotulo("Calc. Proporcional?");
    d.Campo("EVDIFERENCA").Dicionario("CODIGOEVENTO").LinkKeyFields("EVDIFERENCA").Rotulo("Evento Diferença");
    d.Campo("LCTOPROP").Dicionario("DICSIMNAO").Padrao("'0'").Rotulo("Lança Proprietário?").Grupo("Eventos Proprietários");
    d.Campo("EVPROPRIETARIO").Dicionario("CODIGOEVENTO").LinkKeyFields("EVPROPRIETARIO").Rotulo("Evento Proprietário");
    d.Campo("LCTOVAGO").Dicionario("DICSIMNAO").Padrao("'0'").Rotulo("Lança quando Imov. Vago?");
    // Both ends are required because validarOutros compares them and the search for receipts uses
    // them as its range.
    d.Campo("DTINICIO").Dicionario("DICDATAMESANO").Obrigatorio().Rotulo("Competência Inicial");
    d.Campo("DTFIM").Dicionario("DICDATAMESANO").Obrigatorio().Rotulo("Competência Final");
    d.Campo("PERIODICIDADE").Dicionario("TIPOPERIODICIDADE");
    d.Campo("VLREVENTO").Dicionario("DICVALOR").Obrigatorio().Rotulo("Valor Evento");
    d.Campo("OBS").Dicionario("DICSTR100").Rotulo("Obs ");
    d.Campo("DTLANCAMENTO").Dicionario("DICDATACAD");
    d.Campo("CODIGOUSUARIO").Dicionario("CODIGOUSUARIO").Visivel(false);
    d.Campo("DATAHORAALTER").Visivel(false);
}

void TnKivDMLCTOPROGRAMADO::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDMLCTOPROGRAMADO>(lista, exec, host,
                                     {.categoria = QStringLiteral("02 Movimentos\\03 Lançamentos"),
                                      .caption = QStringLiteral("Programados"),
                                      .index = 11,
                                      .imagem = 215,
                                      .atalho = QStringLiteral("Shift+Ctrl+P"),
                                      .modulos = TnConjuntoModulos{52},
                                      .criarMenu = true});
}

void TnKivDMLCTOPROGRAMADO::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    TnClientDataSet& ds = nClientDataSet;
    // A flag that is not among the fields is skipped without notice. The links are made after the
    // base call, and a field created later than this point would not get one.
    for (const char* c : {"LCTOINQUILINO", "LCTOPROP", "LCTOVAGO", "CALCPORP"})
        if (TnField* f = ds.FindField(QString::fromLatin1(c))) f->OnChange.Ligar(this, &TnKivDMLCTOPROGRAMADO::campoMudou);
    nKivContrato::GravarEmTransacao(
        ds,
        [this](TnClientDataSet& d, TnGravacao& g) {
            // Inserts and edits are logged as they are saved, and deletions are left out.
            if (g.operacao != TnOperacaoGravacao::Excluir) nKivContrato::RegistrarLog(Tabela(), d, Chave());
        },
        nullptr);
}

void TnKivDMLCTOPROGRAMADO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    EdVisibleField(QStringLiteral("CODIGOESCRIT"), false);
    // The field is hidden, but it still takes part in the enabling, the emptying and the event
    // checks below.
    EdVisibleField(QStringLiteral("EVDIFERENCA"), false);
    EdEnabledField(QStringLiteral("DTLANCAMENTO"), false);
}

// Flags are stored as text and only "1" means yes, so an empty flag counts as no.
bool TnKivDMLCTOPROGRAMADO::sim(const char* campo) const { return Campo(QString::fromLatin1(campo)).AsString() == u"1"; }
// Guards the writes made by the Enable methods: they also run while a record is only being shown,
// when its fields must not be changed.
bool TnKivDMLCTOPROGRAMADO::digitando() const { return nClientDataSet.State() == dsInsert || nClientDataSet.State() == dsEdit; }

// Runs for one field, or for the whole form when campo is null, in which case every test with e is
// true. Field names are compared without regard to case.
void TnKivDMLCTOPROGRAMADO::ConfigurarCampo(TnField* campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    // The methods below read fields by name, so there is nothing to do before the dataset has any.
    if (nClientDataSet.FieldCount() == 0) return;
    auto e = [campo](const char* n) { return !campo || campo->FieldName().compare(QString::fromLatin1(n), Qt::CaseInsensitive) == 0; };
    // On a full pass the order counts: EnableInquilino switches EVDIFERENCA off, and EnableCalcPro
    // after it switches the field on again if CALCPORP is yes.
    if (e("LCTOINQUILINO")) EnableInquilino();
    if (e("LCTOPROP")) EnableProprietario();
    if (e("CALCPORP")) EnableCalcPro();
    // These two run whichever field was given, so the lock between the two flags always follows
    // their current values.
    EnabledLCTOInquilino();
    EnabledLCTOProprietario();
}

void TnKivDMLCTOPROGRAMADO::EnableInquilino() {
    // The tenant fields need the tenant flag on and the owner flag off. With "1" and "0" they
    // open, with "0" and "1" they close.
    const bool ligado = sim("LCTOINQUILINO") && !sim("LCTOPROP");
    for (const QString& c : kGrupoInquilino) EdEnabledField(c, ligado);
    EdEnabledField(QStringLiteral("CALCPORP"), ligado);
    EdEnabledField(QStringLiteral("EVDIFERENCA"), false);
    // Closing the group during typing also empties it, so no event of the unused side is saved
    // with the entry.
    if (!ligado && digitando()) {
        for (const QString& c : kGrupoInquilino + QStringList{QStringLiteral("EVDIFERENCA")})
            if (!Campo(c).IsNull()) Campo(c).Clear();
        // CALCPORP has a change handler, so it is written only when it differs from "0". An empty
        // value differs as well and becomes "0".
        if (Campo(QStringLiteral("CALCPORP")).AsString() != u"0") Campo(QStringLiteral("CALCPORP")).SetAsString(QStringLiteral("0"));
    }
}

void TnKivDMLCTOPROGRAMADO::EnableProprietario() {
    // Mirrors EnableInquilino with the flags swapped. LCTOVAGO belongs to the owner side and goes
    // back to "0" when that side closes.
    const bool ligado = sim("LCTOPROP") && !sim("LCTOINQUILINO");
    EdEnabledField(QStringLiteral("EVPROPRIETARIO"), ligado);
    EdEnabledField(QStringLiteral("LCTOVAGO"), ligado);
    if (!ligado && digitando()) {
        if (!Campo(QStringLiteral("EVPROPRIETARIO")).IsNull()) Campo(QStringLiteral("EVPROPRIETARIO")).Clear();
        if (Campo(QStringLiteral("LCTOVAGO")).AsString() != u"0") Campo(QStringLiteral("LCTOVAGO")).SetAsString(QStringLiteral("0"));
    }
}

void TnKivDMLCTOPROGRAMADO::EnableCalcPro() {
    const bool ligado = sim("CALCPORP");
    EdEnabledField(QStringLiteral("EVDIFERENCA"), ligado);
    // Without the proportional calculation the difference event has no use, so switching CALCPORP
    // off removes it.
    if (!ligado && digitando() && !Campo(QStringLiteral("EVDIFERENCA")).IsNull()) Campo(QStringLiteral("EVDIFERENCA")).Clear();
}

// Each flag locks the other. Once LCTOINQUILINO is "1", LCTOPROP can be chosen only after the
// first has been set back.
void TnKivDMLCTOPROGRAMADO::EnabledLCTOInquilino() { EdEnabledField(QStringLiteral("LCTOINQUILINO"), !sim("LCTOPROP")); }
void TnKivDMLCTOPROGRAMADO::EnabledLCTOProprietario() { EdEnabledField(QStringLiteral("LCTOPROP"), !sim("LCTOINQUILINO")); }

void TnKivDMLCTOPROGRAMADO::nClientDataSetNewRecord(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetNewRecord(ds);
    // The date is set when the record is created, and DepoisConfigurar locks the field, so the
    // user sees it but cannot type over it.
    Campo(QStringLiteral("DTLANCAMENTO")).SetAsDate(con().DataAtual());
}

void TnKivDMLCTOPROGRAMADO::ValidarDado() {
    // Completes a new record that still lacks SEQ before the base check, which treats the field as
    // required.
    if (nClientDataSet.State() == dsInsert && Campo(QStringLiteral("SEQ")).IsNull()) TnDMClientDataSet::ConfigurarAutoValor();
    TnDMClientDataSet::ValidarDado();
    validarEventos();
    validarOutros();
    // Comes last because it may ask the user a question, which makes sense only once the other
    // checks have been made.
    validarImovel();
}

void TnKivDMLCTOPROGRAMADO::validarEventos() {
    // The second text picks the side of the event to test. Only EVINQUILINO is tested for the
    // tenant; the other four have to apply to the owner, even those that are filled in for a
    // tenant entry.
    const std::pair<const char*, const char*> eventos[] = {{"EVREPASSE", "PROPRIETARIO"},
                                                           {"EVIMOVELVAGO", "PROPRIETARIO"},
                                                           {"EVPROPRIETARIO", "PROPRIETARIO"},
                                                           {"EVDIFERENCA", "PROPRIETARIO"},
                                                           {"EVINQUILINO", "INQUILINO"}};
    for (const auto& [campo, incidencia] : eventos) validarEvento(QString::fromLatin1(campo), QString::fromLatin1(incidencia));
}

void TnKivDMLCTOPROGRAMADO::validarEvento(const QString& campo, const QString& incidencia) {
    const auto ev = LerEvento(Campo(campo).AsInteger());
    // A field for which no event is found passes here. Whether the main event of a side may be
    // missing is decided in validarOutros.
    if (!ev) return;
    if (ev->tipoClassificacao == 1) throw kiv::Erro(kSintetico);
    const int valor = incidencia == u"INQUILINO" ? ev->inquilino : ev->proprietario;
    // The event must have an accumulator on the tested side. One that has it only for the owner
    // passes as EVREPASSE but is refused as EVINQUILINO.
    if (valor == ArmazenadoAcumulador(TAcumulador::Nenhum)) throw kiv::Erro(kSemIncidencia + incidencia.toLower());
}

void TnKivDMLCTOPROGRAMADO::validarOutros() {
    const TnField& ini = Campo(QStringLiteral("DTINICIO"));
    const TnField& fim = Campo(QStringLiteral("DTFIM"));
    // Equal months are allowed and give an entry of one month. The message is built from the
    // labels: "Competência Final menor que a Competência Inicial".
    if (ini.AsDate() > fim.AsDate()) EnField(fim, fim.DisplayLabel + QStringLiteral(" menor que a ") + ini.DisplayLabel);
    const TnField& v = Campo(QStringLiteral("VLREVENTO"));
    if (v.AsMoney().isZero() || v.AsMoney().isNegative()) EnField(v, v.DisplayLabel + QStringLiteral(" tem que ser maior que 0,00"));
    // Each side requires only its main event, and the other event fields may stay empty.
    if (sim("LCTOINQUILINO") && Campo(QStringLiteral("EVINQUILINO")).IsNull())
        EnField(Campo(QStringLiteral("EVINQUILINO")),
                Campo(QStringLiteral("EVINQUILINO")).DisplayLabel + QStringLiteral(" não pode estar nulo"));
    if (sim("LCTOPROP") && Campo(QStringLiteral("EVPROPRIETARIO")).IsNull())
        EnField(Campo(QStringLiteral("EVPROPRIETARIO")),
                Campo(QStringLiteral("EVPROPRIETARIO")).DisplayLabel + QStringLiteral(" não pode estar nulo"));
    // An entry must be for someone: with both flags off there would be no event to post.
    if (!sim("LCTOINQUILINO") && !sim("LCTOPROP")) throw kiv::Erro(kNenhumEvento);
}

void TnKivDMLCTOPROGRAMADO::validarImovel() {
    const int empresa = Campo(QStringLiteral("CODIGOESCRIT")).AsInteger();
    const int imovel = Campo(QStringLiteral("CODIGOIMOVEL")).AsInteger();
    // Checked before the receipts are searched, so the property is tested ahead of any question
    // about months.
    if (Negociacao(empresa, imovel) == ArmazenadoTipoNegociacao(TTipoNegociacao::NaoLocacao))
        EnField(QStringLiteral("CODIGOIMOVEL"), kImovelInvalido);
    // The search covers the whole range. An entry from January to June with receipts in February
    // and March leads to one question that is given both months.
    const QStringList meses =
        CompetenciasComRecibo(empresa, imovel, Campo(QStringLiteral("DTINICIO")).AsDate(), Campo(QStringLiteral("DTFIM")).AsDate());
    if (!meses.isEmpty() && !Ndialogs::nConfirmar(PerguntaRecibos(meses))) {
        // A refusal drops the pending edit before the message is shown.
        nClientDataSet.Cancel();
        EnField(QStringLiteral("CODIGOIMOVEL"), kAlteracaoCancelada);
    }
}

void TnKivDMLCTOPROGRAMADO::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    // The range is read before the base handler runs, while the record is still the current one.
    const QStringList meses =
        CompetenciasComRecibo(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(), Campo(QStringLiteral("CODIGOIMOVEL")).AsInteger(),
                              Campo(QStringLiteral("DTINICIO")).AsDate(), Campo(QStringLiteral("DTFIM")).AsDate());
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // The general question is used when no month in the range has a receipt, otherwise the one
    // built from the months. Without a yes, Abort stops the deletion.
    if (!Ndialogs::nConfirmar(meses.isEmpty() ? kExcluirRegistro : PerguntaRecibos(meses))) Abort();
}

KIV_REGISTRAR_MODULO(TnKivDMLCTOPROGRAMADO)

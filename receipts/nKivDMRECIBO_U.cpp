/*
 * Runs the receipt form over the RECIBO table. Scrolling and form setup both end in setStatus,
 * which marks receipts that came from a contract termination, and in AtualizarDetalhes, which puts
 * the current receipt into the shared selection and refreshes the payment and receiving tabs.
 * Inserting needs a selected company and month; leaving the property field then lets
 * InserirContrato fill in the contract and dates. Date changes and deletions are checked against
 * settlements before they are written, and a deletion also removes its dependents. The four
 * amounts are disabled for typing and are read back from the database in AtualizaDmMaster.
 */
#include "nKivDMRECIBO_U.h"

#include "BuildRecibo.h"
#include "Dialogos.h"
#include "FabricaRep.h"
#include "Imovel.h"
#include "Nutildb.h"
#include "ReciboArmazenado.h"
#include "Selecao.h"
#include "TiposBase.h"
#include "TnDMConexao.h"
#include "nKivContratoComum.h"
#include "nKivReciboComum.h"

namespace {
// Joins every detail tab to the current receipt. The receipt code alone would not do, because the
// key of RECIBO is company plus receipt.
const QString kLigacao = QStringLiteral("CODIGOESCRIT;CODIGORECIBO");
// The amounts the user may not type. The same list drives the disabling of the fields and the
// reload in AtualizaDmMaster, so each name here must also be a column of the SELECT there.
const QStringList kValores = {QStringLiteral("VLRALUGUEL"), QStringLiteral("VLRBONIFICADO"), QStringLiteral("VLRMULTA"),
                              QStringLiteral("VLREPASSE")};
// Asks for the current connection at each call instead of keeping a reference from program start.
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
}  // namespace

const QString TnKivDMRECIBO::kAlteracaoComRecebimento = QStringLiteral("O recibo não pode ser alterado pois já houve recebimento.");
const QString TnKivDMRECIBO::kAlteracaoComBoleto =
    QStringLiteral("O recibo possui boleto e não pode ser alterado. É necessário excluir o boleto antes de alterar o recibo!");
const QString TnKivDMRECIBO::kAlteracaoComPagamento = QStringLiteral("O recibo não pode ser alterado pois já houve pagamento.");
const QString TnKivDMRECIBO::kExclusaoRescisao =
    QStringLiteral("O recibo não pode ser excluído pois foi originado a partir de uma rescisão de contrato.");
const QString TnKivDMRECIBO::kImovelInvalido = QStringLiteral("Este imóvel é inválido para está tela.");
const QString TnKivDMRECIBO::kSemSelecao =
    QStringLiteral("Selecione a empresa e a competência antes de incluir um recibo: o recibo novo é da empresa e do mês selecionados.");
const QString TnKivDMRECIBO::kRescisao = QStringLiteral("Recibo proveniente da rescisão: ");

void TnKivDMRECIBO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGORECIBO");
    d.DefAdic.VerificaSelecao = PegarVerificaSelecao();
    d.DefAdic.MasterVerificaSelecao = QStringLiteral("RECIBO;CODIGOESCRIT;CODIGORECIBO");
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOIMOVEL, t_t.CODIGOCONTRATO, t_t.CODIGOCONTRATOLOCACAO, t_t.CODIGOBOLETO, "
        "t_t.DTREFERENCIA, t_t.DTLANCAMENTO, t_t.DTVENCIMENTO, t_t.DTVENCMULT, t_t.DTVENCBONIF, t_t.DTREPASSE, t_t.VLRALUGUEL, "
        "t_t.VLRBONIFICADO, t_t.VLRMULTA, t_t.VLREPASSE, t_t.RESCISAO, t_t.LCTSYS, t_t.SERIENOTASERV, t_t.NUMERONOTASERV "
        "FROM RECIBO t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGORECIBO");
    d.Caption = QStringLiteral("Recibos");
    d.CadCons = QStringLiteral("nKivDCRECIBO");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Recibo"), QStringLiteral("CODIGORECIBO")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio().Visivel(false);
    // The receipt code is numbered automatically, so a new row can have a null code for a while;
    // AtualizarDetalhes tests for that.
    d.Campo("CODIGORECIBO").Dicionario("CODIGORECIBO").Obrigatorio().AutoIncrementar();
    d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").Obrigatorio().Rotulo("Imovel").LinkKeyFields("CODIGOESCRIT;CODIGOIMOVEL");
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").Visivel(false).LinkKeyFields("CODIGOESCRIT;CODIGOCONTRATO");
    d.Campo("CODIGOCONTRATOLOCACAO").Dicionario("CODIGOCONTRATOLOCACAO").Visivel(false);
    d.Campo("CODIGOBOLETO").Dicionario("CODIGOBOLETO").Visivel(false);
    d.Campo("DTREFERENCIA").Dicionario("DTREFERENCIA");
    d.Campo("DTLANCAMENTO").Dicionario("DICDATA").Rotulo("Data Lançamento");
    d.Campo("DTVENCIMENTO").Dicionario("DICDATA").Rotulo("Data Vencimento").Grupo("Inquilino");
    d.Campo("DTVENCMULT").Dicionario("DICDATA").Rotulo("Data Venc. Multa");
    d.Campo("DTVENCBONIF").Dicionario("DICDATA").Rotulo("Data Venc. Bonificação");
    d.Campo("DTREPASSE").Dicionario("DICDATA").Rotulo("Data Repasse").Grupo("Proprietário");
    d.Campo("VLRALUGUEL").Dicionario("DICVALOR").Rotulo("Valor Aluguel");
    d.Campo("VLRBONIFICADO").Dicionario("DICVALOR").Rotulo("Valor Bonificação");
    d.Campo("VLRMULTA").Dicionario("DICVALOR").Rotulo("Valor Multa");
    d.Campo("VLREPASSE").Dicionario("DICVALOR").Rotulo("Valor de Repasse");
    d.Campo("RESCISAO").Dicionario("DICSIMNAO").Visivel(false);
    // The default is written as a quoted literal inside the string. nClientDataSetAfterInsert sets
    // the same 0 on rows inserted through the form.
    d.Campo("LCTSYS").Dicionario("DICSIMNAO").Visivel(false).Padrao("'0'");
    d.Campo("SERIENOTASERV").Dicionario("SERIENOTASERV").Grupo("Nota Fiscal");
    d.Campo("NUMERONOTASERV").Dicionario("NUMERONOTASERV");
}

void TnKivDMRECIBO::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDMRECIBO>(lista, exec, host,
                             {.categoria = QStringLiteral("02 Movimentos\\15 Recibos"),
                              .caption = QStringLiteral("Recibos"),
                              .index = 0,
                              .imagem = 67,
                              .atalho = QStringLiteral("Shift+Ctrl+R"),
                              .modulos = TnConjuntoModulos{52},
                              .separador = true,
                              .criarMenu = true});
}

// Connects the property field's validate and exit events and hooks the deletion of dependents into
// the row's own write. The field is searched with FindField and tested, so a dataset without that
// column simply gets no handlers.
void TnKivDMRECIBO::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    TnClientDataSet& ds = nClientDataSet;
    if (TnField* f = ds.FindField(QStringLiteral("CODIGOIMOVEL"))) {
        f->OnValidate.Ligar(this, &TnKivDMRECIBO::CodigoImovelValidate);
        f->Definicao.OnExit.Ligar(this, &TnKivDMRECIBO::CodigoImovelExit);
    }
    // A deletion frees the receipt's variable entries and deletes its titles in the transaction
    // of the row's own deletion, after the settlements and the slip were checked again inside it.
    nKivContrato::GravarEmTransacao(
        ds,
        [](TnClientDataSet& d, TnGravacao& g) {
            // The hook is called for inserts and updates too; they have no dependents to remove
            // here and go on unchanged.
            if (g.operacao != TnOperacaoGravacao::Excluir) return;
            // The key is taken from the write in progress, not from whatever row the form shows at
            // that moment.
            TServicoReciboGravado(con()).ExcluirDependentes(nKivRecibo::ValorGravado(d, g, QStringLiteral("CODIGOESCRIT")).toInt(),
                                                            nKivRecibo::ValorGravado(d, g, QStringLiteral("CODIGORECIBO")).toInt());
        },
        nullptr);
}

// Disables the amounts at table level; DepoisConfigurar disables them again once the form and its
// controls exist.
void TnKivDMRECIBO::ConfigurarTabela() {
    TnDMClientDataSet::ConfigurarTabela();
    for (const QString& c : kValores) EdEnabledField(c, false);
}

// Builds the tabs, labels and panels. The order matters: setStatus and AtualizarDetalhes return
// early while the labels or tabs are missing, so they are called once more at the very end to show
// the first row correctly.
void TnKivDMRECIBO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // Keeps AtualizarDetalhes idle while the tabs are being created, since scroll events in that
    // phase would reach details that do not exist yet.
    FCriouDetalhes = false;
    nClientDataSet.LogChanges = false;
    // The selection-bound tabs show nothing until a receipt is current.
    if (TnDMSelecao* s = TnDMSelecao::Atual(); s && s->nSelecao.Contem(QStringLiteral("CODIGORECIBO")))
        s->nSelecao.Definir(QStringLiteral("CODIGORECIBO"), QStringLiteral("-1"));
    paginas_ = form.CriarPageControl(QStringLiteral("nPageControl"), 300);
    // The order of this list must match the kAba constants, because Detalhe is called with those
    // numbers: the third entry, TnKivDMPAGAMENTO, is index 2, kAbaPagamentos. Inserting a tab in
    // the middle would make the refresh and the tab selection hit the wrong one.
    const std::pair<const char*, const char*> abas[] = {{"TnKivDMRECIBOEVENTOInqu", "Lançamentos Inquilino"},
                                                        {"TnKivDMRECIBOEVENTOProp", "Lançamentos Proprietários"},
                                                        {"TnKivDMPAGAMENTO", "Pagamentos"},
                                                        {"TnKivDMRECEBIMENTO", "Recebimentos"}};
    for (const auto& [classe, caption] : abas) {
        TnDMClientDataSet* d = CriarDetalhe(QString::fromLatin1(classe), kLigacao, GetSufixo(), paginas_);
        if (d->Aba) d->Aba->Caption = QString::fromUtf8(caption);
    }
    FCriouDetalhes = true;
    EdEnabledField(QStringLiteral("DTLANCAMENTO"), false);
    EdEnabledField(QStringLiteral("DTREFERENCIA"), false);
    EdVisibleField(QStringLiteral("CODIGOESCRIT"), false);
    for (const QString& c : kValores) EdEnabledField(c, false);
    EdEnabledField(QStringLiteral("SERIENOTASERV"), false);
    EdEnabledField(QStringLiteral("NUMERONOTASERV"), false);
    FLblBaixa = form.CriarRotulo(QStringLiteral("FLblBaixa"), QString(), QStringLiteral("CODIGORECIBO"));
    FlblDataBaixa = form.CriarRotulo(QStringLiteral("FlblDataBaixa"), QString(), QStringLiteral("CODIGORECIBO"));
    for (TnRotulo* r : {FLblBaixa, FlblDataBaixa}) {
        r->Negrito = true;
        r->Tamanho = 10;
    }
    FlblDataBaixa->Cor = QStringLiteral("#FF0000");
    form.CreatePanel(QStringLiteral("VLRALUGUEL"), QStringLiteral("DTVENCIMENTO"));
    form.CreatePanel(QStringLiteral("VLRMULTA"), QStringLiteral("DTVENCMULT"));
    form.CreatePanel(QStringLiteral("VLRBONIFICADO"), QStringLiteral("DTVENCBONIF"));
    form.CreatePanel(QStringLiteral("VLREPASSE"), QStringLiteral("DTREPASSE"));
    form.AlinharFrame(QStringLiteral("NUMERONOTASERV"), QStringLiteral("SERIENOTASERV"));
    setStatus();
    AtualizarDetalhes();
}

// The status is worked out again as each field is configured; until DepoisConfigurar has made the
// labels this call does nothing.
void TnKivDMRECIBO::ConfigurarCampo(TnField* campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    setStatus();
}

// Joins both labels into one text, the fixed termination phrase followed by the date. It is empty
// while there are no labels or the current receipt shows no phrase.
QString TnKivDMRECIBO::TextoStatus() const {
    if (!FLblBaixa || FLblBaixa->Texto.isEmpty()) return {};
    return FLblBaixa->Texto + FlblDataBaixa->Texto;
}

// Fills the two labels from RESCISAO and the contract's DTBAIXA. Both texts start empty, so moving
// from a termination receipt to an ordinary one also wipes what was shown before.
void TnKivDMRECIBO::setStatus() {
    if (!FLblBaixa || !FlblDataBaixa) return;
    QString texto, data;
    if (!nClientDataSet.IsEmpty() && Campo(QStringLiteral("RESCISAO")).AsString().trimmed() == u"1") {
        auto q = Nutildb::ExecutarSQL(con(),
                                      QStringLiteral("SELECT DTBAIXA FROM CONTRATO WHERE CODIGOESCRIT = :CODIGOESCRIT AND "
                                                     "CODIGOCONTRATO = :codigocontrato"),
                                      {{QStringLiteral("CODIGOESCRIT"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()},
                                       {QStringLiteral("codigocontrato"), Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger()}});
        // The phrase is shown even if the contract is not found or has no DTBAIXA; then only the
        // date stays empty, as an invalid QDate formats to an empty string.
        texto = kRescisao;
        if (!q->IsEmpty()) data = q->FieldByName(QStringLiteral("DTBAIXA")).AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    }
    // This runs on every scroll and field setup, so the form is notified only when a text has
    // really changed.
    if (FLblBaixa->Texto == texto && FlblDataBaixa->Texto == data) return;
    FLblBaixa->Texto = texto;
    FlblDataBaixa->Texto = data;
    if (Formulario()) Formulario()->Avisar();
}

// Publishes the current receipt code in the shared selection and refreshes the payment and
// receiving tabs. Nothing happens on an empty dataset, on a new row without a code, or when the
// selection has no CODIGORECIBO entry.
void TnKivDMRECIBO::AtualizarDetalhes() {
    if (!FCriouDetalhes || nClientDataSet.IsEmpty() || Campo(QStringLiteral("CODIGORECIBO")).IsNull()) return;
    TnDMSelecao* s = TnDMSelecao::Atual();
    if (!s || !s->nSelecao.Contem(QStringLiteral("CODIGORECIBO"))) return;
    // The selection has to change before the refresh below, or the tabs would load the previous
    // receipt again.
    s->nSelecao.Definir(QStringLiteral("CODIGORECIBO"), Campo(QStringLiteral("CODIGORECIBO")).AsString());
    for (int i : {kAbaPagamentos, kAbaRecebimentos})
        if (TnDMClientDataSet* d = Detalhe(i)) d->Refresh();
}

void TnKivDMRECIBO::nClientDataSetAfterScroll(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    setStatus();
    AtualizarDetalhes();
}

// A receipt made by hand is of the selected company and competence.
void TnKivDMRECIBO::nClientDataSetBeforeInsert(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeInsert(ds);
    // Stops the insert before a row exists. nClientDataSetAfterInsert copies company and month
    // from the selection without testing them, so it depends on this check.
    if (nKivRecibo::EmpresaSelecionada() == 0 || !nKivRecibo::CompetenciaSelecionada().isValid()) throw kiv::Erro(kSemSelecao);
}

// The property can be chosen on a new receipt; its exit event then starts the contract fill.
void TnKivDMRECIBO::nClientDataSetNewRecord(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetNewRecord(ds);
    EdEnabledField(QStringLiteral("CODIGOIMOVEL"), true);
}

// A company already present is kept, while the month is always taken from the selection. Both are
// set before the base handler runs, so it already sees them.
void TnKivDMRECIBO::nClientDataSetAfterInsert(TnClientDataSet& ds) {
    if (Campo(QStringLiteral("CODIGOESCRIT")).IsNull())
        Campo(QStringLiteral("CODIGOESCRIT")).SetAsInteger(nKivRecibo::EmpresaSelecionada());
    Campo(QStringLiteral("DTREFERENCIA")).SetAsDate(nKivRecibo::CompetenciaSelecionada());
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    Campo(QStringLiteral("LCTSYS")).SetAsString(QStringLiteral("0"));
    // With 0 here setStatus shows no termination text and ValidacoesReciboRescisao lets the
    // receipt be deleted; only the value 1 changes either.
    Campo(QStringLiteral("RESCISAO")).SetAsString(QStringLiteral("0"));
    Campo(QStringLiteral("DTLANCAMENTO")).SetAsDate(con().DataAtual());
}

// The property lookup lists only properties whose negotiation admits rental, of the company.
void TnKivDMRECIBO::DepoisCriarFiltro(TnField& campo, QString& filtro) {
    TnDMClientDataSet::DepoisCriarFiltro(campo, filtro);
    if (campo.FieldName().compare(QStringLiteral("CODIGOIMOVEL"), Qt::CaseInsensitive) != 0) return;
    const QString cond =
        QStringLiteral("NEGOCIACAO IN (%1, %2)")
            .arg(ArmazenadoTipoNegociacao(TTipoNegociacao::Locacao), ArmazenadoTipoNegociacao(TTipoNegociacao::LocacaoVenda));
    // Adds to a filter already there instead of replacing it: a filter A becomes A and NEGOCIACAO
    // IN (x, y), while a blank one becomes the condition alone.
    filtro = filtro.trimmed().isEmpty() ? cond : filtro + QStringLiteral(" and ") + cond;
}

// Checks a property code that was typed instead of picked from the filtered lookup. Only the
// NaoLocacao code is refused; an empty field, or a code not found in that company, raises no
// message here.
void TnKivDMRECIBO::CodigoImovelValidate(TnField& campo) {
    if (campo.IsNull()) return;
    auto q = Nutildb::ExecutarSQL(
        con(), QStringLiteral("SELECT NEGOCIACAO FROM IMOVEL WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i"),
        {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()}, {QStringLiteral("i"), campo.AsInteger()}});
    if (!q->IsEmpty() &&
        q->FieldByName(QStringLiteral("NEGOCIACAO")).AsString().trimmed() == ArmazenadoTipoNegociacao(TTipoNegociacao::NaoLocacao))
        EnField(campo, kImovelInvalido);
}

void TnKivDMRECIBO::CodigoImovelExit(TnField&) {
    // InserirContrato writes to the row, so merely tabbing through the field while browsing must
    // not start it.
    if (nClientDataSet.State() == dsInsert || nClientDataSet.State() == dsEdit) InserirContrato();
}

// The contract and the four dates of the month's receipt, built as the generation builds it;
// its events and amounts are not copied: the events come from the tabs, the amounts from the
// recalculation.
void TnKivDMRECIBO::InserirContrato() {
    const int empresa = Campo(QStringLiteral("CODIGOESCRIT")).AsInteger();
    const int imovel = Campo(QStringLiteral("CODIGOIMOVEL")).AsInteger();
    const QDate competencia = Campo(QStringLiteral("DTREFERENCIA")).AsDate();
    // Without a company, a property and a valid month there is nothing to search for, and the row
    // keeps what it has.
    if (empresa <= 0 || imovel <= 0 || !competencia.isValid()) return;
    const TFabricaRepCds fabrica(con());
    const std::shared_ptr<TImovel> im = fabrica.CriarImovelRep()->Carregar(imovel, empresa);
    // Finds the contract terms in force in the receipt's month. The result is a raw pointer
    // obtained through im, so im stays in scope until its last use; a missing property also gives
    // null here.
    const TTermosLocacao* aditivo = im ? im->getContrato().BuscaAditivo(competencia) : nullptr;
    // Selects a tab only if tabs were built, so the fill also works when the module has no form.
    auto selecionar = [this](int aba) {
        if (paginas_ && Detalhe(aba) && Detalhe(aba)->Aba) paginas_->Selecionar(Detalhe(aba)->Aba);
    };
    // With no terms for the month the receipt belongs to no rental: both contract codes are
    // cleared, the dates stay as they are, and the owner tab is brought forward.
    if (!aditivo) {
        Campo(QStringLiteral("CODIGOCONTRATO")).Clear();
        Campo(QStringLiteral("CODIGOCONTRATOLOCACAO")).Clear();
        selecionar(kAbaProprietario);
        return;
    }
    const TReferencia referencia(empresa, imovel, competencia);
    // The whole receipt is built in memory just to obtain its dates, which keeps a manual receipt
    // on the same due dates as a generated one.
    const TRecibo recibo = TBuildRecibo().Gerar(fabrica.CriarDadosReciboRep()->Carregar(referencia));
    Campo(QStringLiteral("CODIGOCONTRATO")).SetAsInteger(im->getContrato().getCodigo());
    Campo(QStringLiteral("CODIGOCONTRATOLOCACAO")).SetAsInteger(aditivo->codigoContratoLocacao);
    Campo(QStringLiteral("DTVENCIMENTO")).SetAsDate(recibo.getDataVencimento());
    Campo(QStringLiteral("DTVENCMULT")).SetAsDate(recibo.getDataVencimentoMulta());
    Campo(QStringLiteral("DTVENCBONIF")).SetAsDate(recibo.getDataVencimentoBonificado());
    Campo(QStringLiteral("DTREPASSE")).SetAsDate(recibo.getDataRepasse());
    selecionar(kAbaInquilino);
}

// Guards the dates of a stored receipt. It applies only to edits, since a receipt being inserted
// has no settlements yet, and Bypass skips it altogether.
void TnKivDMRECIBO::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    if (Bypass() || nClientDataSet.State() != dsEdit) return;
    // Compares as dates: two empty values count as equal, while clearing a filled date counts as a
    // change.
    auto mudou = [this](const char* c) {
        const TnField& f = Campo(QString::fromLatin1(c));
        return f.AsDate() != f.OldValue().toDate();
    };
    const int empresa = Campo(QStringLiteral("CODIGOESCRIT")).AsInteger();
    const int recibo = Campo(QStringLiteral("CODIGORECIBO")).AsInteger();
    TReciboGravadoRep rep(con());
    // The three tenant dates depend on tenant settlements and on the slip, and DTREPASSE on owner
    // settlements alone. A receipt already received from the tenant but not yet paid to the owner
    // can therefore still have its DTREPASSE moved.
    if (mudou("DTVENCIMENTO") || mudou("DTVENCBONIF") || mudou("DTVENCMULT")) {
        if (rep.Baixas(empresa, recibo, TTipoPessoa::Inquilino) > 0) throw kiv::Erro(kAlteracaoComRecebimento);
        if (rep.Ler(empresa, recibo).temBoleto) throw kiv::Erro(kAlteracaoComBoleto);
    }
    if (mudou("DTREPASSE") && rep.Baixas(empresa, recibo, TTipoPessoa::Proprietario) > 0) throw kiv::Erro(kAlteracaoComPagamento);
}

// Receipts created by a contract termination cannot be deleted from this form unless Bypass is on.
void TnKivDMRECIBO::ValidacoesReciboRescisao() {
    if (Campo(QStringLiteral("RESCISAO")).AsString().trimmed() == u"1" && !Bypass()) throw kiv::Erro(kExclusaoRescisao);
}

// Refuses a deletion before anything is written, with the termination test first because it needs
// no query. The hook set in DataModuleCreate does its own work later, during the write.
void TnKivDMRECIBO::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    ValidacoesReciboRescisao();
    TServicoReciboGravado(con()).ValidarExclusao(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(),
                                                 Campo(QStringLiteral("CODIGORECIBO")).AsInteger());
}

// The event tabs wrote the row, the titles and the recalculation in one transaction: the form
// shows what was stored.
void TnKivDMRECIBO::AtualizaDmMaster() {
    TnDMClientDataSet::AtualizaDmMaster();
    // Runs only in browse state, so values the user is still editing are not overwritten.
    if (nClientDataSet.IsEmpty() || nClientDataSet.State() != dsBrowse) return;
    auto q = Nutildb::ExecutarSQL(con(),
                                  QStringLiteral("SELECT VLRALUGUEL, VLRBONIFICADO, VLRMULTA, VLREPASSE FROM RECIBO WHERE "
                                                 "CODIGOESCRIT = :e AND CODIGORECIBO = :r"),
                                  {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()},
                                   {QStringLiteral("r"), Campo(QStringLiteral("CODIGORECIBO")).AsInteger()}});
    if (q->IsEmpty()) return;
    for (const QString& c : kValores) {
        TnField& f = Campo(c);
        // The value goes straight into the field, with no Edit and Post around it, because the
        // database already holds it and a second write of the row would be pointless.
        nClientDataSet.GravarCampo(f.Index(), f.Normalizar(q->FieldByName(c).Value()));
    }
}

KIV_REGISTRAR_MODULO(TnKivDMRECIBO)

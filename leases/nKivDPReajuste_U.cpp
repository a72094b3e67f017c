/*
 * Shows the contracts due for readjustment in a period, with a proposed rent that the user can
 * change, and saves the rows marked for it. Executar loads the grid; from then on the dataset
 * events check each rent, mark edited rows and keep the pending-change state in step with the
 * marks. actGravarExecute collects the marked rows, has TnKivDPGerarReajuste write them, and takes
 * them out of the grid only after that succeeded. Two flags steer the events: carregando_ silences
 * them while rows are loaded, and removendo_ allows rows to be deleted.
 */
#include "nKivDPReajuste_U.h"

#include "Campos.h"
#include "Dialogos.h"
#include "Nutildb.h"
#include "nKivContratoComum.h"
#include "nKivDPGerarReajuste_U.h"

const QString TnKivDPReajuste::kMenorQueAtual = QStringLiteral("O valor do reajuste não pode ser menor que o valor atual!");
const QString TnKivDPReajuste::kConfirmar = QStringLiteral("Deseja realmente efetuar o(s) reajuste(s) deste(s) contrato(s)?");

namespace {
// The current amendment of every active contract of the company whose next readjustment
// falls in the period, with the index's rate for that month in the column of its period.
const QString kContratos = QStringLiteral(
    "SELECT C.CodigoEscrit, C.CODIGOIMOVEL, C.CODIGOPESSOAFIN, C.CODIGOCONTRATO, CL.CODIGOINDICEREAJUST, CL.REAJUST, CL.VLRALUGUEL, "
    "CASE WHEN CL.PERIODOREAJUST = 0 THEN INV.MENSAL WHEN CL.PERIODOREAJUST = 1 THEN INV.BIMESTRAL "
    "WHEN CL.PERIODOREAJUST = 2 THEN INV.TRIMESTRAL WHEN CL.PERIODOREAJUST = 3 THEN INV.QUADRIMESTRAL "
    "WHEN CL.PERIODOREAJUST = 4 THEN INV.SEMESTRAL WHEN CL.PERIODOREAJUST = 5 THEN INV.ANUAL END TAXA "
    "FROM CONTRATO C JOIN CONTRATOLOCACAO CL ON (CL.CodigoEscrit = C.CodigoEscrit AND CL.CODIGOCONTRATO = C.CODIGOCONTRATO) "
    "LEFT JOIN INDICEREAJUST INR ON INR.CODIGOINDICEREAJUST = CL.CODIGOINDICEREAJUST "
    "LEFT JOIN INDICEVALOR INV ON INV.CODIGOINDICEREAJUST = INR.CODIGOINDICEREAJUST "
    "AND EXTRACT(MONTH FROM INV.MES) = EXTRACT(MONTH FROM CL.DTPROXREAJUST) AND EXTRACT(YEAR FROM INV.MES) = EXTRACT(YEAR FROM "
    "CL.DTPROXREAJUST) "
    "WHERE C.CodigoEscrit = :CodigoEscrit AND C.BAIXADO = '0' AND CL.DTPROXREAJUST BETWEEN :DATAINI AND :DATAFIM "
    "AND CL.CODIGOCONTRATOLOCACAO = (SELECT COALESCE(MAX(T2.CODIGOCONTRATOLOCACAO), 0) FROM CONTRATOLOCACAO T2 "
    "WHERE C.CodigoEscrit = T2.CodigoEscrit AND C.CODIGOCONTRATO = T2.CODIGOCONTRATO)");

using nKivContrato::AplicarDicionario;
}  // namespace

void TnKivDPReajuste::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPReajuste>(lista, exec, host,
                               {.categoria = QStringLiteral("02 Movimentos\\01 Contratos\\"),
                                .caption = QStringLiteral("Reajustes"),
                                .index = 5,
                                .modulos = TnConjuntoModulos{52}});
}

// Order matters here: the fields are added first, CreateDataSet builds the dataset from them, and
// only then are the columns locked and the events connected.
void TnKivDPReajuste::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Reajustes de Contratos");
    npqPowerParam.Adicionar({.alias = QStringLiteral("pCodigoEscrit"),
                             .caption = QStringLiteral("Empresa"),
                             .posicao = 0,
                             .dicionario = QStringLiteral("CodigoEscrit"),
                             .tipo = TnTipoCampo::Inteiro,
                             .visivel = false});
    npqPowerParam.Adicionar({.alias = QStringLiteral("pDataInicio"),
                             .caption = QStringLiteral("Data Inicial"),
                             .posicao = 1,
                             .grupo = QStringLiteral("Período"),
                             .dicionario = QStringLiteral("DICDATA"),
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = QStringLiteral("pDataFim"),
                             .caption = QStringLiteral("Data Final"),
                             .posicao = 2,
                             .dicionario = QStringLiteral("DICDATA"),
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true});
    SetDBGridOrdenar(true);
    SetAutoSizeScrollParam(false);
    SetPesquisa(true);
    // The grid itself must accept typing for the adjusted rent; the other columns are closed one
    // by one through ReadOnly further down.
    SetDBGridReadOnly(false);
    if (TnAcaoFormulario* a = AcaoFormulario(QStringLiteral("actCancelar"))) a->Visible = false;

    TnClientDataSet& ds = nClientDataSet;
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).Visible = false;
    AplicarDicionario(ds.AdicionarInteiro(QStringLiteral("CODIGOIMOVEL")), "CODIGOIMOVEL");
    AplicarDicionario(ds.AdicionarInteiro(QStringLiteral("CODIGOPESSOAFIN")), "CODIGOINQUILINO");
    ds.AdicionarInteiro(QStringLiteral("CODIGOCONTRATO")).Visible = false;
    AplicarDicionario(ds.AdicionarInteiro(QStringLiteral("CODIGOINDICEREAJUST")), "CODIGOINDICEREAJUST");
    // Hidden, but needed at saving: it holds the index rate that is handed to the writer together
    // with the rent.
    ds.AdicionarDecimal(QStringLiteral("REAJUSTE"), 12, 6).Visible = false;
    TnField& atual = ds.AdicionarDecimal(QStringLiteral("VLRALUGUEL"), 12, 2);
    atual.DisplayLabel = QStringLiteral("Vlr. Atual");
    atual.DisplayFormat = QStringLiteral("#,##0.00");
    TnField& ajust = ds.AdicionarDecimal(QStringLiteral("VLRALUGUELAJUST"), 12, 2);
    ajust.DisplayLabel = QStringLiteral("Vlr. Ajustado");
    ajust.DisplayFormat = QStringLiteral("#,##0.00");
    TnField& marca = ds.AdicionarTexto(QStringLiteral("REAJUSTAR"), 1);
    AplicarDicionario(marca, "DICSIMNAO");
    marca.DisplayLabel = QStringLiteral("Reajustar");
    ds.CreateDataSet();
    // Only the adjusted rent can be typed. CarregarContratos lifts this lock to fill the rows and
    // puts the same rule back on both its normal and its error path, so a change here belongs
    // there as well.
    for (const auto& f : ds.Campos()) f->ReadOnly = f->FieldName() != u"VLRALUGUELAJUST";
    nDBGrid.CampoMarca = QStringLiteral("REAJUSTAR");

    // Typing a rent is enough to select the contract. The check runs before the mark is set, so a
    // refused rent does not mark the row.
    ajust.OnValidate.Ligar([this](TnField&) {
        if (carregando_) return;
        ValidarItem();
        nClientDataSet.FieldByName(QStringLiteral("REAJUSTAR")).SetAsString(QStringLiteral("1"));
    });
    // Runs for every post outside loading, including those made by the marking commands, so a row
    // whose rent is below the current one cannot be marked either.
    ds.BeforePost.Ligar([this](TnClientDataSet& d) {
        if (carregando_) return;
        ValidarItem();
        TnField& f = d.FieldByName(QStringLiteral("VLRALUGUELAJUST"));
        // The comparison with the old value keeps an unmark in place: MarcarItem changes only the
        // mark, the rent equals its old value, and the row is not marked again here.
        if (f.Value() != f.OldValue()) d.FieldByName(QStringLiteral("REAJUSTAR")).SetAsString(QStringLiteral("1"));
    });
    // Each posted row refreshes the pending state, except during loading, where CarregarContratos
    // resets it once at the end, and while saved rows are being removed.
    ds.AfterPost.Ligar([this](TnClientDataSet&) {
        if (!carregando_ && !removendo_) atualizarPendencia();
    });
    ds.BeforeDelete.Ligar([this](TnClientDataSet&) {
        if (!removendo_) Abort();  // rows leave the grid only when they were saved
    });
    FBtnSelTodos = CriarToolButton(
        QStringLiteral("Selecionar todos."), QStringLiteral("Selecionar todos."), 196, [this] { actSelTodosRecibos(); },
        QStringLiteral("Ctrl+Ins"));
    // There is nothing to select until Executar has found rows.
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    SetTemAlteracao(false);
}

void TnKivDPReajuste::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    // The tab is created only when there is none, so configuring the form again does not add a
    // second grid tab.
    if (Tabs().empty()) ColocarGrade(CriarTab(QStringLiteral("Contratos")));
}

// The company and period are kept in fields at search time, and saving uses these copies. Changing
// a parameter afterwards does not alter what is saved until the search is run again.
void TnKivDPReajuste::Executar() {
    TnDMPowerParamTab::Executar();
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit"));
    FDataInicio = Item(QStringLiteral("pDataInicio")).GetAsDate();
    FDataFim = Item(QStringLiteral("pDataFim")).GetAsDate();
    CarregarContratos();
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !nClientDataSet.IsEmpty();
}

// The parameters are checked and the query is run before the dataset is touched, so a failure in
// either leaves the rows already shown as they were.
void TnKivDPReajuste::CarregarContratos() {
    bool ok = false;
    const int escrit = FCodigoEscrit.toInt(&ok);
    if (!ok) EnParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("Informe a empresa."));
    if (!FDataInicio.isValid()) EnParam(QStringLiteral("pDataInicio"), QStringLiteral("Data inicial inválida."));
    if (!FDataFim.isValid()) EnParam(QStringLiteral("pDataFim"), QStringLiteral("Data final inválida."));
    auto q = Nutildb::ExecutarSQL(
        kContratos,
        {{QStringLiteral("CodigoEscrit"), escrit}, {QStringLiteral("DATAINI"), FDataInicio}, {QStringLiteral("DATAFIM"), FDataFim}});
    TnClientDataSet& ds = nClientDataSet;
    // While this is set, filling the rent neither validates nor marks the row. Without it,
    // BeforePost would see a changed rent on each new row and mark it.
    carregando_ = true;
    ds.DisableControls();
    try {
        // BeforeDelete aborts a deletion unless this flag is set, so it is raised just around the
        // clearing.
        removendo_ = true;
        ds.EmptyDataSet();
        removendo_ = false;
        ConfigurarProgressoTotal(q->RecordCount(), QStringLiteral("Buscando contratos..."));
        SetProgressoVisivel(true);
        for (const auto& f : ds.Campos()) f->ReadOnly = false;
        for (q->First(); !q->Eof(); q->Next()) {
            ds.Append();
            for (const char* c : {"CodigoEscrit", "CODIGOIMOVEL", "CODIGOPESSOAFIN", "CODIGOCONTRATO", "CODIGOINDICEREAJUST"})
                ds.FieldByName(QLatin1String(c)).SetValue(q->FieldByName(QLatin1String(c)).Value());
            const kiv::Money aluguel = q->FieldByName(QStringLiteral("VLRALUGUEL")).AsMoney();
            // The joins to the index are LEFT joins, so a contract stays listed with a null rate
            // when its index has no value for the month of DTPROXREAJUST, or its period is outside
            // 0 to 5. For example, period 5 with a next readjustment in May 2024 takes the ANUAL
            // column of the May 2024 row.
            const kiv::Decimal6 taxa = q->FieldByName(QStringLiteral("TAXA")).AsDecimal6();
            ds.FieldByName(QStringLiteral("VLRALUGUEL")).SetAsMoney(aluguel);
            ds.FieldByName(QStringLiteral("REAJUSTE")).SetAsDecimal6(taxa);
            ds.FieldByName(QStringLiteral("VLRALUGUELAJUST")).SetAsMoney(Reajuste::Proposta(aluguel, taxa));
            // Every contract starts unmarked; the proposal alone selects nothing.
            ds.FieldByName(QStringLiteral("REAJUSTAR")).SetAsString(QStringLiteral("0"));
            ds.Post();
            IncProgressoTotal();
        }
    } catch (...) {
        // Puts flags, locks and controls back before passing the error on. Otherwise the events
        // would stay silent and the form would keep a frozen, fully editable grid.
        removendo_ = false;
        carregando_ = false;
        SetProgressoVisivel(false);
        for (const auto& f : ds.Campos()) f->ReadOnly = f->FieldName() != u"VLRALUGUELAJUST";
        ds.EnableControls();
        throw;
    }
    SetProgressoVisivel(false);
    // Sorting waits until all rows are in, and the controls are enabled last, so the grid shows
    // the finished list from its first row.
    ds.SetIndexFieldNames(QStringLiteral("CodigoEscrit;CODIGOIMOVEL"));
    ds.First();
    for (const auto& f : ds.Campos()) f->ReadOnly = f->FieldName() != u"VLRALUGUELAJUST";
    carregando_ = false;
    ds.EnableControls();
    // All marks are "0" at this point and AfterPost was silent, so the pending state is cleared by
    // hand.
    SetTemAlteracao(false);
}

// Pending means at least one marked row, so unmarking the last one clears it again.
// actGravarExecute does nothing while it is clear.
void TnKivDPReajuste::atualizarPendencia() { SetTemAlteracao(ContarMarcados(QStringLiteral("REAJUSTAR")) > 0); }

// Flips the mark of the current row; any value other than "1" becomes "1". The post goes through
// BeforePost, which can still refuse the row for its rent.
void TnKivDPReajuste::MarcarItem() {
    TnClientDataSet& ds = nClientDataSet;
    if (!ds.Active() || ds.IsEmpty()) return;
    ds.Edit();
    TnField& m = ds.FieldByName(QStringLiteral("REAJUSTAR"));
    m.SetAsString(m.AsString() == u"1" ? QStringLiteral("0") : QStringLiteral("1"));
    ds.Post();
    atualizarPendencia();
}

// Inverts each row's mark instead of setting it: a grid with no marks becomes fully marked, while
// marks 1, 0, 0 become 0, 1, 1. The cursor ends on the first row.
void TnKivDPReajuste::actSelTodosRecibos() {
    TnClientDataSet& ds = nClientDataSet;
    if (!ds.Active() || ds.IsEmpty()) return;
    ds.DisableControls();
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Selecionando..."));
    SetProgressoVisivel(true);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        TnField& m = ds.FieldByName(QStringLiteral("REAJUSTAR"));
        m.SetAsString(m.AsString() == u"0" ? QStringLiteral("1") : QStringLiteral("0"));
        ds.Post();
        IncProgressoTotal();
    }
    SetProgressoVisivel(false);
    ds.First();
    ds.EnableControls();
    atualizarPendencia();
    AvisarFormulario();
}

void TnKivDPReajuste::ValidarItem() {
    TnClientDataSet& ds = nClientDataSet;
    const TnField& ajust = ds.FieldByName(QStringLiteral("VLRALUGUELAJUST"));
    // An equal rent is accepted. With a current rent of 1,000.00, an adjusted 1,000.00 passes and
    // 999.99 is refused.
    if (ajust.AsMoney() < ds.FieldByName(QStringLiteral("VLRALUGUEL")).AsMoney()) EnField(ajust, kMenorQueAtual);
}

void TnKivDPReajuste::nDBGridKeyDown(int tecla, int shift) {
    // Ctrl+Enter toggles the mark of the current row.
    if (tecla == VK_RETURN && (shift & ssCtrl)) MarcarItem();
}

void TnKivDPReajuste::nDBGridDrawColumnCell(int linha, const TnColunaGrade&, TnEstiloCelulaGrade& estilo) {
    // Reads the mark by row index, because painting must not move the dataset's current record.
    // Marked rows are written in green.
    if (nClientDataSet.ValorEm(linha, QStringLiteral("REAJUSTAR")).toString() == u"1") estilo.CorFonte = QStringLiteral("#008000");
}

void TnKivDPReajuste::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    TnClientDataSet& ds = nClientDataSet;
    if (!ds.Active() || !TemAlteracao()) return;
    // The answer is compared with the position of the button in the list: Sim is 0, and anything
    // else stops the save. Changing the button order would change this meaning.
    if (Ndialogs::nMessageDlg(kConfirmar, TnTipoDialogo::Confirmacao, {Ndialogs::Sim, Ndialogs::Nao}) != 0) Abort();
    // Posts a row still being edited, so its rent passes BeforePost and its mark is seen by the
    // scan below.
    ds.CheckBrowseMode();
    std::vector<TnReajuste> lista;
    std::vector<int> contratos;
    for (int i = 0; i < ds.RecordCount(); ++i) {
        if (ds.ValorEm(i, QStringLiteral("REAJUSTAR")).toString() != u"1") continue;
        // ValorEm counts rows from 0 and SetRecNo from 1, so index 0 is record 1. The record has
        // to be made current before FieldByName can read its values.
        ds.SetRecNo(i + 1);
        const int contrato = ds.FieldByName(QStringLiteral("CODIGOCONTRATO")).AsInteger();
        lista.emplace_back(contrato, ds.FieldByName(QStringLiteral("VLRALUGUELAJUST")).AsMoney(),
                           ds.FieldByName(QStringLiteral("REAJUSTE")).AsDecimal6());
        contratos.push_back(contrato);
    }
    if (lista.empty()) return;
    TnCursorOcupado ocupado;
    // If the writer throws, the lines below are skipped and the marked rows stay in the grid,
    // ready for another try.
    ExecutarInterno(lista);
    // Committed: the saved rows leave the grid.
    removendo_ = true;
    ds.DisableControls();
    // Rows are found again by contract number, because each deletion shifts the positions of those
    // after it.
    for (int c : contratos)
        if (ds.Locate(QStringLiteral("CODIGOCONTRATO"), {c})) ds.Delete();
    ds.First();
    ds.EnableControls();
    removendo_ = false;
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !ds.IsEmpty();
}

// Each save creates its own writer, so no rows are left over from an earlier one. The writer lives
// until this method returns, and its errors go up to actGravarExecute.
void TnKivDPReajuste::ExecutarInterno(const std::vector<TnReajuste>& lista) {
    TnDMPtr dm = Nutilform::CriarDMNovo(QStringLiteral("TnKivDPGerarReajuste"));
    // The cast gives null when the created module is not of the expected class, and the save stops
    // there with nothing written.
    auto* gerar = dynamic_cast<TnKivDPGerarReajuste*>(dm.get());
    if (!gerar) throw kiv::Erro(QStringLiteral("Módulo TnKivDPGerarReajuste não encontrado."));
    gerar->Item(QStringLiteral("pCodigoEscrit")).SetAsString(FCodigoEscrit);
    gerar->Item(QStringLiteral("pDataInicio")).SetAsDate(FDataInicio);
    gerar->Item(QStringLiteral("pDataFim")).SetAsDate(FDataFim);
    // Only the address is handed over; lista belongs to actGravarExecute and outlives the writer.
    // It must be set before Executar, which would otherwise load nothing and leave Gravar without
    // rows.
    gerar->FListaReajuste = &lista;
    gerar->Executar();
    gerar->Gravar();
}

bool TnKivDPReajuste::ExecutarExterno() {
    // Must come before the inherited run, because Executar reads the company from pCodigoEscrit,
    // which the user cannot see or fill in on the form.
    nKivContrato::EmpresaDaSelecao(*this);
    return TnDMPowerParamTab::ExecutarExterno();
}

KIV_REGISTRAR_MODULO(TnKivDPReajuste)

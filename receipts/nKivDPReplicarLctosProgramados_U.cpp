/*
 * Copies scheduled entries of one year into the next, with a percentage added to their value. A
 * run reads the parameters into fields, loads the matching entries and computes for each the value
 * and period its copy would get. The user marks rows, and saving inserts the marked ones in a
 * single transaction and then takes them off the grid. Rows that already have a counterpart in the
 * next year are shown but cannot be marked, and the save checks for one again. The count of marked
 * rows decides whether there are changes to save.
 */
#include "nKivDPReplicarLctosProgramados_U.h"

#include "Arredondamento.h"
#include "CalculosLocacao.h"
#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "TnDMConexao.h"

namespace {
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
// These names serve as column names, parameter names and, with DSC added, as description fields,
// so the queries and the grid depend on their spelling. The captions below are matched by index
// and must keep the same order and length.
const QStringList kEventos = {QStringLiteral("EVINQUILINO"), QStringLiteral("EVREPASSE"), QStringLiteral("EVIMOVELVAGO"),
                              QStringLiteral("EVPROPRIETARIO"), QStringLiteral("EVDIFERENCA")};
const QStringList kCaptionsEventos = {QStringLiteral("Evento Inquilino"), QStringLiteral("Evento Repasse"),
                                      QStringLiteral("Evento Imóvel Vago"), QStringLiteral("Evento Proprietário"),
                                      QStringLiteral("Evento Diferença")};

// A percentage as typed ("5", "5,5", "1.234,50"); 0 when it is not a number.
kiv::Decimal6 percentual(const QString& texto) {
    // With a comma present, points are taken as thousands separators: "1.234,50" becomes 1234.50.
    // Without one, a point is the decimal mark, so "1.234" stays 1.234.
    QString t = texto.trimmed();
    if (t.contains(u',')) t = t.remove(u'.').replace(u',', u'.');
    return kiv::Decimal6::parse(t).value_or(kiv::Decimal6());
}
}  // namespace

const QString TnKivDPReplicarLctosProgramados::kJaExiste =
    QStringLiteral("Lançamento programado já cadastrado para o período seguinte. Não é possível efetuar a replicação.");
const QString TnKivDPReplicarLctosProgramados::kPeriodo = QStringLiteral("O período deve ser de no mínimo 1 e no máximo 12 meses!");
const QString TnKivDPReplicarLctosProgramados::kConfirmar = QStringLiteral("Deseja replicar os lançamentos programados selecionados?");
const QString TnKivDPReplicarLctosProgramados::kSelecionarTodos = QStringLiteral("Selecionar todos.");

void TnKivDPReplicarLctosProgramados::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPReplicarLctosProgramados>(lista, exec, host,
                                               {.categoria = QStringLiteral("05 Utilitários\\02 Banco de Dados"),
                                                .caption = QStringLiteral("Replicar Lançamentos Programados"),
                                                .index = 50,
                                                .modulos = TnConjuntoModulos{52},
                                                .separador = true,
                                                .criarMenu = true});
}

// Adds the percentage and then rounds to whole units or to cents. A value of 1234.56 with 5.5%
// comes to 1302.46, or to 1302 when arredondar is set.
kiv::Money TnKivDPReplicarLctosProgramados::ValorReplicado(kiv::Money valor, kiv::Decimal6 p, bool arredondar) {
    const kiv::Money novo = valor + Locacao::Percentual(valor, p);
    return Nutil::RoundValor(novo, arredondar ? 0 : 2);
}

void TnKivDPReplicarLctosProgramados::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Replicar Lançamentos Programados");
    npqPowerParam.Caption = QStringLiteral("Replicar Lançamentos Programados");
    npqPowerParam.Adicionar({.alias = "pAno",
                             .caption = "Ano",
                             .posicao = 1,
                             .grupo = "Filtros",
                             .dicionario = "DICANO",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true,
                             .habilitado = false});
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit",
                             .caption = "Escritório",
                             .posicao = 2,
                             .dicionario = "CODIGOESCRIT",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pCodigoEvento",
                             .caption = "Evento",
                             .posicao = 3,
                             .obrigatorio = true,
                             .consulta = "TnDuzDCEvento",
                             .consultaCampos = "CODIGOEVENTO",
                             .multiSelecao = true});
    npqPowerParam.Adicionar({.alias = "pPercentAcrescimo",
                             .caption = "Percentual Acréscimo",
                             .posicao = 4,
                             .grupo = "Replicação",
                             .dicionario = "DICPERCENTUAL",
                             .tipo = TnTipoCampo::Decimal,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pArredondarValor",
                             .caption = "Arredondamento de Valores",
                             .posicao = 5,
                             .dicionario = "DICSIMNAO",
                             .obrigatorio = true,
                             .padrao = "0",
                             .ctrl = ntcComboBox,
                             .nomesValores = "0=Não;1=Sim"});
    npqPowerParam.Adicionar({.alias = "pQtdMeses",
                             .caption = "Período (em Meses)",
                             .posicao = 6,
                             .dicionario = "DICINTERGER",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true,
                             .padrao = "12"});
    // Checks the number of months as soon as the user leaves the field; ValidarDado repeats the
    // check for values that never passed through it.
    npqPowerParam.OnParamExit.Ligar(this, &TnKivDPReplicarLctosProgramados::npqPowerParamParamExit);

    TnClientDataSet& ds = nClientDataSet;
    ds.AdicionarInteiro(QStringLiteral("CODIGOESCRIT")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGOIMOVEL")).DisplayLabel = QStringLiteral("Imóvel");
    // Each event gets a code and a description field. The text before the bar in the caption is
    // the same for both, and the part after it tells them apart.
    for (qsizetype i = 0; i < kEventos.size(); ++i) {
        ds.AdicionarInteiro(kEventos[i]).DisplayLabel = kCaptionsEventos[i] + QStringLiteral("|Cód.");
        ds.AdicionarTexto(kEventos[i] + QStringLiteral("DSC"), 100).DisplayLabel = kCaptionsEventos[i] + QStringLiteral("|Descrição");
    }
    ds.AdicionarData(QStringLiteral("DTINICIO")).DisplayLabel = QStringLiteral("Data Inicial");
    ds.AdicionarData(QStringLiteral("DTFIM")).DisplayLabel = QStringLiteral("Data Final");
    ds.AdicionarDecimal(QStringLiteral("VLREVENTO"), 15, 2).DisplayLabel = QStringLiteral("Valor");
    ds.AdicionarMarca(QStringLiteral("REPLICAR")).DisplayLabel = QStringLiteral("Replicar?");
    // Hidden fields carry what the grid does not show but the insert needs, so
    // ReplicaLctoProgramado can write a copy without reading the source entry again.
    for (const char* c : {"LCTOINQUILINO", "CALCPORP", "LCTOPROP", "LCTOVAGO"})
        ds.AdicionarTexto(QString::fromLatin1(c), 1).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("PERIODICIDADE")).Visible = false;
    ds.AdicionarTexto(QStringLiteral("OBS"), 100).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("SEQ")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("JAEXISTE")).Visible = false;
    ds.CreateDataSet();
    ColocarGrade(CriarTab(QStringLiteral("Lançamentos")));
    SetPesquisa(false);
}

void TnKivDPReplicarLctosProgramados::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    // The source year is the one before the connection's current date and is locked: in 2025 the
    // entries of 2024 are copied into 2025.
    Item(QStringLiteral("pAno")).SetAsInteger(con().DataAtual().year() - 1);
    Item(QStringLiteral("pAno")).Enabled = false;
    selTodos_ = CriarToolButton(
        kSelecionarTodos, kSelecionarTodos, 196, [this] { actSelTodosEventos(); }, QStringLiteral("Ctrl+Ins"));
    // Stays disabled until Executar has loaded rows for it to work on.
    if (selTodos_) selTodos_->Enabled = false;
    SetTemAlteracao(false);
}

// Reacts to pQtdMeses alone, with the alias compared without regard to case. An empty field is let
// through here, so the user can leave it and come back.
void TnKivDPReplicarLctosProgramados::npqPowerParamParamExit(TnpqPowerParam&, TnPowerParamItem& item) {
    if (item.Alias.compare(QStringLiteral("pQtdMeses"), Qt::CaseInsensitive) != 0 || item.Vazio()) return;
    if (item.GetAsInteger() < 1 || item.GetAsInteger() > 12) EnParam(item, kPeriodo);
}

// Fills in the year again when it is empty, since the loading query takes its date range from it,
// and holds the months to 1 through 12.
void TnKivDPReplicarLctosProgramados::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    if (Item(QStringLiteral("pAno")).Vazio()) Item(QStringLiteral("pAno")).SetAsInteger(con().DataAtual().year() - 1);
    const TnPowerParamItem& meses = Item(QStringLiteral("pQtdMeses"));
    if (meses.GetAsInteger() < 1 || meses.GetAsInteger() > 12) EnParam(meses, kPeriodo);
}

// Called only from Executar, so marking and saving go on with the values of the last run.
// TemGemeo, for instance, uses this year even if the parameter has been changed since.
void TnKivDPReplicarLctosProgramados::CarregarParametros() {
    ano_ = Param(QStringLiteral("pAno")).trimmed().toInt();
    empresa_ = Param(QStringLiteral("pCodigoEscrit")).trimmed().toInt();
    eventos_ = Param(QStringLiteral("pCodigoEvento")).trimmed();
    arredondar_ = Param(QStringLiteral("pArredondarValor")).trimmed() == u"1";
    percentual_ = percentual(Param(QStringLiteral("pPercentAcrescimo")));
    meses_ = Item(QStringLiteral("pQtdMeses")).GetAsInteger();
}

void TnKivDPReplicarLctosProgramados::Executar() {
    TnDMPowerParamTab::Executar();
    CarregarParametros();
    CarregarDadosEventos();
    if (selTodos_) selTodos_->Enabled = true;
    marcados_ = 0;
    SetTemAlteracao(false);
}

// The entries of the company inside the year with one of the chosen events, each with its twin
// in the next year when there is one (same property and events, an empty event as 0, starting
// on 1 January of the following year; the lowest SEQ of several).
void TnKivDPReplicarLctosProgramados::CarregarDadosEventos() {
    nClientDataSet.EmptyDataSet();
    QStringList condicoes, descricoes, joins;
    // Builds one filter, one description and one join for each event column. The filters are later
    // tied with OR, so an entry is loaded when at least one of its five events was chosen. LEFT
    // JOIN keeps entries whose other events are empty.
    for (const QString& e : kEventos) {
        condicoes << Nutilinclusao::FilterInterval(eventos_, QStringLiteral("LP.") + e, Nutilinclusao::tiNumeric, false);
        descricoes << QStringLiteral("E_%1.CLASSIFICACAO || ' ' || E_%1.DSEVENTO AS %1DSC").arg(e);
        joins << QStringLiteral("LEFT JOIN EVENTO E_%1 ON E_%1.CODIGOEVENTO = LP.%1").arg(e);
    }
    QStringList iguais;
    // COALESCE is needed because NULL = NULL is not true in SQL: without it, two entries that both
    // lack an event would not be recognised as counterparts.
    for (const QString& e : kEventos) iguais << QStringLiteral("COALESCE(LP3.%1, 0) = COALESCE(LP.%1, 0)").arg(e);
    // The inner query finds the counterpart's SEQ, or 0 when there is none, and the outer join
    // fetches its dates. An entry starting on 10 May 2023 looks for one starting on 1 January
    // 2024. An entry counts as inside the year only if it both starts and ends there. Sorting by
    // JAEXISTE puts the rows that can still be copied first. The four texts go into one arg call,
    // so a percent sign inside one of them is not taken for a placeholder.
    const QString sql =
        QStringLiteral(
            "SELECT Dado.*, LP4.DTINICIO AS DTINICIOGEMEO, LP4.DTFIM AS DTFIMGEMEO, CASE WHEN Dado.SEQPROXIMO > 0 THEN 1 ELSE 0 END "
            "AS JAEXISTE FROM (SELECT LP.CODIGOESCRIT, LP.CODIGOIMOVEL, LP.SEQ, LP.LCTOINQUILINO, LP.CALCPORP, LP.LCTOPROP, "
            "LP.LCTOVAGO, LP.PERIODICIDADE, LP.OBS, LP.VLREVENTO, LP.EVINQUILINO, LP.EVREPASSE, LP.EVIMOVELVAGO, "
            "LP.EVPROPRIETARIO, LP.EVDIFERENCA, %1, COALESCE((SELECT MIN(LP3.SEQ) FROM LCTOPROGRAMADO LP3 WHERE "
            "LP3.CODIGOESCRIT = LP.CODIGOESCRIT AND LP3.CODIGOIMOVEL = LP.CODIGOIMOVEL AND LP3.DTINICIO = DATEADD(1 YEAR TO "
            "CAST(EXTRACT(YEAR FROM LP.DTINICIO) || '-01-01' AS DATE)) AND %2), 0) AS SEQPROXIMO FROM LCTOPROGRAMADO LP %3 "
            "WHERE LP.CODIGOESCRIT = :PCODIGOESCRIT AND LP.DTINICIO >= :COMPETINICIAL AND LP.DTFIM <= :COMPETFINAL AND (%4)) Dado "
            "LEFT JOIN LCTOPROGRAMADO LP4 ON LP4.CODIGOESCRIT = Dado.CODIGOESCRIT AND LP4.CODIGOIMOVEL = Dado.CODIGOIMOVEL "
            "AND LP4.SEQ = Dado.SEQPROXIMO ORDER BY JAEXISTE, CODIGOIMOVEL, EVINQUILINO, EVREPASSE, EVIMOVELVAGO, "
            "EVPROPRIETARIO, EVDIFERENCA")
            .arg(descricoes.join(QStringLiteral(", ")), iguais.join(QStringLiteral(" AND ")), joins.join(u' '),
                 condicoes.join(QStringLiteral(" OR ")));
    auto q = Nutildb::ExecutarSQL(con(), sql,
                                  {{QStringLiteral("PCODIGOESCRIT"), empresa_},
                                   {QStringLiteral("COMPETINICIAL"), QDate(ano_, 1, 1)},
                                   {QStringLiteral("COMPETFINAL"), QDate(ano_, 12, 31)}});
    ConfigurarProgressoTotal(q->RecordCount(), QStringLiteral("Carregando Eventos ..."));
    const QDate inicio(ano_ + 1, 1, 1);
    for (; !q->Eof(); q->Next()) {
        IncProgressoTotal();
        TnClientDataSet& ds = nClientDataSet;
        ds.Append();
        for (const char* c : {"CODIGOESCRIT", "CODIGOIMOVEL", "SEQ", "PERIODICIDADE"})
            ds.FieldByName(QString::fromLatin1(c)).SetValue(q->FieldByName(QString::fromLatin1(c)).Value());
        for (const char* c : {"LCTOINQUILINO", "CALCPORP", "LCTOPROP", "LCTOVAGO", "OBS"})
            ds.FieldByName(QString::fromLatin1(c)).SetAsString(q->FieldByName(QString::fromLatin1(c)).AsString());
        for (const QString& e : kEventos) {
            // A missing event stays unset in the grid instead of becoming a real 0.
            if (!q->FieldByName(e).IsNull()) ds.FieldByName(e).SetAsInteger(q->FieldByName(e).AsInteger());
            ds.FieldByName(e + QStringLiteral("DSC")).SetAsString(q->FieldByName(e + QStringLiteral("DSC")).AsString());
        }
        ds.FieldByName(QStringLiteral("REPLICAR")).SetAsString(QStringLiteral("0"));
        ds.FieldByName(QStringLiteral("VLREVENTO"))
            .SetAsMoney(ValorReplicado(q->FieldByName(QStringLiteral("VLREVENTO")).AsMoney(), percentual_, arredondar_));
        // A row with a counterpart shows the dates of that existing entry. The others show the
        // period the copy will get: 1 January plus the months less one, so 12 months end on 1
        // December and 1 month ends on 1 January.
        const bool gemeo = q->FieldByName(QStringLiteral("JAEXISTE")).AsInteger() == 1;
        ds.FieldByName(QStringLiteral("JAEXISTE")).SetAsInteger(gemeo ? 1 : 0);
        ds.FieldByName(QStringLiteral("DTINICIO")).SetAsDate(gemeo ? q->FieldByName(QStringLiteral("DTINICIOGEMEO")).AsDate() : inicio);
        ds.FieldByName(QStringLiteral("DTFIM"))
            .SetAsDate(gemeo ? q->FieldByName(QStringLiteral("DTFIMGEMEO")).AsDate() : inicio.addMonths(meses_ - 1));
        ds.Post();
    }
    nClientDataSet.First();
    marcados_ = 0;
}

// Flips the mark of the current row and keeps marcados_ in step by adding or subtracting one. Code
// that changes REPLICAR without going through here has to correct the count itself, because the
// pending-changes state and the save's progress total rest on it.
void TnKivDPReplicarLctosProgramados::inverter() {
    TnField& r = nClientDataSet.FieldByName(QStringLiteral("REPLICAR"));
    const bool marcar = r.AsString() != u"1";
    nClientDataSet.Edit();
    r.SetAsString(marcar ? QStringLiteral("1") : QStringLiteral("0"));
    nClientDataSet.Post();
    marcados_ += marcar ? 1 : -1;
}

// Ctrl+Enter flips the mark of the current row. A row with a counterpart is refused with a message
// before its mark is touched. Unmarking the last marked row also withdraws the pending changes.
void TnKivDPReplicarLctosProgramados::nDBGridKeyDown(int tecla, int shift) {
    if (tecla != VK_RETURN || !(shift & ssCtrl) || nClientDataSet.IsEmpty()) return;
    if (nClientDataSet.FieldByName(QStringLiteral("JAEXISTE")).AsInteger() == 1) throw kiv::Erro(kJaExiste);
    inverter();
    SetTemAlteracao(marcados_ > 0);
}

void TnKivDPReplicarLctosProgramados::actSelTodosEventos() {
    if (nClientDataSet.IsEmpty()) return;
    ConfigurarProgressoTotal(nClientDataSet.RecordCount(), kSelecionarTodos);
    for (nClientDataSet.First(); !nClientDataSet.Eof(); nClientDataSet.Next()) {
        IncProgressoTotal();
        // Rows with a counterpart are passed over without a message, since the save would refuse
        // them.
        if (nClientDataSet.FieldByName(QStringLiteral("JAEXISTE")).AsInteger() == 0) inverter();
    }
    SetTemAlteracao(marcados_ > 0);
    nClientDataSet.First();
}

// Grey text shows a row that cannot be copied and green one that is marked. The counterpart is
// tested first, so grey wins if both should hold.
void TnKivDPReplicarLctosProgramados::nDBGridDrawColumnCell(int, const TnColunaGrade&, TnEstiloCelulaGrade& estilo) {
    if (nClientDataSet.IsEmpty()) return;
    if (nClientDataSet.FieldByName(QStringLiteral("JAEXISTE")).AsInteger() == 1)
        estilo.CorFonte = QStringLiteral("#808080");
    else if (nClientDataSet.FieldByName(QStringLiteral("REPLICAR")).AsString() == u"1")
        estilo.CorFonte = QStringLiteral("#008000");
}

// The button goes off as soon as a page change is attempted, before the base class decides on it;
// a new run turns it on again.
void TnKivDPReplicarLctosProgramados::nPageControlOnChanging(bool& permitir) {
    if (selTodos_) selTodos_->Enabled = false;
    TnDMPowerParamTab::nPageControlOnChanging(permitir);
}

// Unmarks through inverter, which already counts down to 0; the assignment at the end makes sure
// of it.
void TnKivDPReplicarLctosProgramados::DesmarcarTodosEventos() {
    for (nClientDataSet.First(); !nClientDataSet.Eof(); nClientDataSet.Next())
        if (nClientDataSet.FieldByName(QStringLiteral("REPLICAR")).AsString() == u"1") inverter();
    nClientDataSet.First();
    marcados_ = 0;
}

// Loaded rows stay in the grid; cancelling takes back only the marks and the pending state.
void TnKivDPReplicarLctosProgramados::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    DesmarcarTodosEventos();
    SetTemAlteracao(false);
}

// The twin of the current row in the year it is copied into, read inside the save's transaction.
bool TnKivDPReplicarLctosProgramados::TemGemeo() {
    // Uses the same rule as the loading query, but looks at the table as it is now, so an entry
    // added since the load is found. Because it runs in the save's transaction, it also sees
    // copies made moments before: two marked rows with the same property and events would both
    // start on 1 January, and the second is refused.
    QStringList iguais;
    kiv::db::Parametros p{{QStringLiteral("e"), nClientDataSet.FieldByName(QStringLiteral("CODIGOESCRIT")).AsInteger()},
                          {QStringLiteral("i"), nClientDataSet.FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger()},
                          {QStringLiteral("d"), QDate(ano_ + 1, 1, 1)}};
    for (const QString& e : kEventos) {
        iguais << QStringLiteral("COALESCE(%1, 0) = :%1").arg(e);
        p.emplace_back(e, nClientDataSet.FieldByName(e).AsInteger());
    }
    auto q = Nutildb::ExecutarSQL(
        con(),
        QStringLiteral("SELECT COUNT(*) AS GEMEOS FROM LCTOPROGRAMADO WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i AND "
                       "DTINICIO = :d AND ") +
            iguais.join(QStringLiteral(" AND ")),
        p);
    return q->FieldByName(QStringLiteral("GEMEOS")).AsInteger() > 0;
}

// Inserts the current grid row as a new entry. It is called right after TemGemeo, within the
// transaction that actGravarExecute opened.
void TnKivDPReplicarLctosProgramados::ReplicaLctoProgramado() {
    TnClientDataSet& ds = nClientDataSet;
    // An event code of 0 or less is stored as NULL, which the comparisons read back as 0 through
    // COALESCE.
    auto evento = [&](const QString& c) {
        return ds.FieldByName(c).AsInteger() > 0 ? QVariant(ds.FieldByName(c).AsInteger()) : QVariant();
    };
    // Empty text is likewise written as NULL.
    auto texto = [&](const char* c) {
        const QString v = ds.FieldByName(QString::fromLatin1(c)).AsString();
        return v.isEmpty() ? QVariant() : QVariant(v);
    };
    // SEQ is the highest one of the same company and property plus one, or 1 when there is none.
    // Inserts in the same transaction see each other, so two copies for a property whose highest
    // is 7 get 8 and 9. The value and dates come from the grid, as computed at load time.
    Nutildb::ExecuteCommand(
        con(),
        QStringLiteral(
            "INSERT INTO LCTOPROGRAMADO (CODIGOESCRIT, LCTOINQUILINO, CODIGOIMOVEL, SEQ, EVINQUILINO, CALCPORP, EVREPASSE, LCTOPROP, "
            "EVIMOVELVAGO, LCTOVAGO, EVDIFERENCA, EVPROPRIETARIO, DTINICIO, DTFIM, PERIODICIDADE, VLREVENTO, OBS, DTLANCAMENTO, "
            "CODIGOUSUARIO, DATAHORAALTER) VALUES (:e, :li, :i, (SELECT COALESCE(MAX(LP2.SEQ), 0) + 1 FROM LCTOPROGRAMADO LP2 "
            "WHERE LP2.CODIGOESCRIT = :e AND LP2.CODIGOIMOVEL = :i), :evi, :cp, :evr, :lp, :evv, :lv, :evd, :evp, :ini, :fim, "
            ":per, :v, :obs, CURRENT_DATE, :u, CURRENT_DATE + CURRENT_TIME)"),
        {{QStringLiteral("e"), ds.FieldByName(QStringLiteral("CODIGOESCRIT")).AsInteger()},
         {QStringLiteral("li"), texto("LCTOINQUILINO")},
         {QStringLiteral("i"), ds.FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger()},
         {QStringLiteral("evi"), evento(QStringLiteral("EVINQUILINO"))},
         {QStringLiteral("cp"), texto("CALCPORP")},
         {QStringLiteral("evr"), evento(QStringLiteral("EVREPASSE"))},
         {QStringLiteral("lp"), texto("LCTOPROP")},
         {QStringLiteral("evv"), evento(QStringLiteral("EVIMOVELVAGO"))},
         {QStringLiteral("lv"), texto("LCTOVAGO")},
         {QStringLiteral("evd"), evento(QStringLiteral("EVDIFERENCA"))},
         {QStringLiteral("evp"), evento(QStringLiteral("EVPROPRIETARIO"))},
         {QStringLiteral("ini"), ds.FieldByName(QStringLiteral("DTINICIO")).AsDate()},
         {QStringLiteral("fim"), ds.FieldByName(QStringLiteral("DTFIM")).AsDate()},
         {QStringLiteral("per"), ds.FieldByName(QStringLiteral("PERIODICIDADE")).IsNull()
                                     ? QVariant()
                                     : QVariant(ds.FieldByName(QStringLiteral("PERIODICIDADE")).AsInteger())},
         {QStringLiteral("v"), ds.FieldByName(QStringLiteral("VLREVENTO")).AsMoney()},
         {QStringLiteral("obs"), texto("OBS")},
         {QStringLiteral("u"), con().CodigoUsuario() ? QVariant(con().CodigoUsuario()) : QVariant()}});
}

// All marked rows in one transaction; they leave the grid only after the commit, so a failure
// leaves every row as it was, still marked, with the changes still pending.
void TnKivDPReplicarLctosProgramados::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    // Without marked rows there is nothing to insert, so neither the question nor the transaction
    // comes up.
    if (!nClientDataSet.Active() || !TemAlteracao()) return;
    if (!Ndialogs::nConfirmar(kConfirmar)) Abort();
    ConfigurarProgressoTotal(marcados_, QStringLiteral("Gravando..."));
    std::vector<int> gravadas;
    {
        kiv::db::EscopoTransacao tr(con());
        for (nClientDataSet.First(); !nClientDataSet.Eof(); nClientDataSet.Next()) {
            if (nClientDataSet.FieldByName(QStringLiteral("REPLICAR")).AsString() != u"1") continue;
            IncProgressoTotal();
            // Names the property and the entry in the error text, so the user can tell which of
            // many marked rows stopped the save.
            const QString onde = QStringLiteral(" Imóvel %1, Seq. %2")
                                     .arg(nClientDataSet.FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger())
                                     .arg(nClientDataSet.FieldByName(QStringLiteral("SEQ")).AsInteger());
            try {
                if (TemGemeo()) throw kiv::Erro(kJaExiste);
                ReplicaLctoProgramado();
            } catch (const kiv::Erro& e) {
                // The rethrown error leaves the block before Confirmar is reached, so the copies
                // already inserted in this save are not committed either.
                throw kiv::Erro(e.mensagem() + onde);
            }
            // Only the position is noted here. Deleting at once would shift the rows under the
            // loop and empty the grid before the commit is certain.
            gravadas.push_back(nClientDataSet.RecNo());
        }
        tr.Confirmar();
    }
    // Goes from the last position to the first so that the remaining ones stay valid: with rows 2
    // and 5, deleting 2 first would move row 5 to position 4.
    for (auto it = gravadas.rbegin(); it != gravadas.rend(); ++it) {
        nClientDataSet.SetRecNo(*it);
        nClientDataSet.Delete();
    }
    nClientDataSet.First();
    marcados_ = 0;
    SetTemAlteracao(false);
}

KIV_REGISTRAR_MODULO(TnKivDPReplicarLctosProgramados)

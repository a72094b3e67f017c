/*
 * Generates rental receipts for a range of months, shows them unmarked in a grid and saves those
 * the user marks. A run checks company and properties, collects the properties to leave out, lets
 * the generator work month by month, takes over its receipts into FListaRecibo and writes a grid
 * row for each one that has an amount. The hidden INDEXITEM column ties a row to its position in
 * FListaRecibo, so list and grid must be emptied and filled together. Marks live only in the GERAR
 * column; saving collects the marked receipts, hands them to the generator and then removes their
 * rows.
 */
#include "nKivDPGeracaoRecibo_U.h"

#include "Configuracao.h"
#include "Dialogos.h"
#include "Estatisticas.h"
#include "Imovel.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "Textos.h"
#include "TiposBase.h"
#include "TnDMConexao.h"
#include "nKivReciboComum.h"

namespace {
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
// Used for dates inside messages; an invalid QDate gives an empty text here, not an error.
QString data(QDate d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
}  // namespace

const QString TnKivDPGeracaoRecibo::kIntervaloInvertido = QStringLiteral("Competência Inicial não pode ser maior que a Competência Final.");
const QString TnKivDPGeracaoRecibo::kIntervaloLongo = QStringLiteral("O intervalo não pode ser superior a 12 meses.");
const QString TnKivDPGeracaoRecibo::kEventos =
    QStringLiteral("Eventos configurados de forma inadequada. Verifique em Configurações / Gerais Empresa.");
const QString TnKivDPGeracaoRecibo::kRegime =
    QStringLiteral("Regime de negociação inválido para este procedimento. Verifique o cadastro do(s) imóvel(eis): ");
const QString TnKivDPGeracaoRecibo::kAnteriorNaoSelecionado =
    QStringLiteral("Há recibo(s) de competência(s) anterior(es) não selecionado(s). Verifique!.");
const QString TnKivDPGeracaoRecibo::kPosteriorSelecionado =
    QStringLiteral("Há recibo(s) de competência(s) posteriores(es) selecionado(s). Verifique!.");
const QString TnKivDPGeracaoRecibo::kConfirmar = QStringLiteral("Deseja salvar recibos selecionados?");
// Counted in receipts of one save, and the limit itself already counts as large: 500 receipts
// cause the statistics to be recalculated, 499 do not.
const size_t TnKivDPGeracaoRecibo::kReciboGrandeLote = 500;
const QString TnKivDPGeracaoRecibo::kSelecionarTodos = QStringLiteral("Selecionar todos.");

TnKivDPGeracaoRecibo::TnKivDPGeracaoRecibo() = default;
// The receipts go before the generator that made them.
TnKivDPGeracaoRecibo::~TnKivDPGeracaoRecibo() { FListaRecibo.clear(); }

void TnKivDPGeracaoRecibo::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPGeracaoRecibo>(lista, exec, host,
                                    {.categoria = QStringLiteral("02 Movimentos\\15 Recibos"),
                                     .caption = QStringLiteral("Gerar Recibos"),
                                     .index = 60,
                                     .modulos = TnConjuntoModulos{52},
                                     .separador = true,
                                     .criarMenu = true});
}

// Declares the parameters, the generator and the columns. The generator is created once and reused
// by each run, so GerarRecibos has to reset its state. The columns must all be added before
// CreateDataSet, and the grid is placed last, on a data set that already exists.
void TnKivDPGeracaoRecibo::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Gerar Recibos");
    npqPowerParam.Caption = QStringLiteral("Gerar Recibos");
    npqPowerParam.Adicionar(
        {.alias = "pCodigoEscrit", .caption = "Empresa", .posicao = 0, .dicionario = "CodigoEscrit", .tipo = TnTipoCampo::Inteiro});
    npqPowerParam.Adicionar({.alias = "pCompetInicial",
                             .caption = "Competência Inicial",
                             .posicao = 1,
                             .dicionario = "DICDATAMESANO",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pCompetFinal",
                             .caption = "Competência Final",
                             .posicao = 2,
                             .dicionario = "DICDATAMESANO",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar(
        {.alias = "pCodigoImovel", .caption = "Imóvel", .posicao = 3, .dicionario = "CODIGOIMOVEL", .multiSelecao = true});
    SetDBGridOrdenar(true);
    SetDBGridReadOnly(true);
    SetAutoSizeScrollParam(false);
    SetPesquisa(true);
    SetMsgExibir(true);
    FDPGerarRecibo = std::make_unique<TnKivDPGerarRecibo>(false, con());

    TnClientDataSet& ds = nClientDataSet;
    ds.AdicionarInteiro(QStringLiteral("CODIGOIMOVEL")).DisplayLabel = QStringLiteral("Imóvel");
    for (const char* c : {"CODIGOCONTRATO", "CODIGOCONTRATOLOCACAO"}) ds.AdicionarInteiro(QString::fromLatin1(c)).Visible = false;
    ds.AdicionarData(QStringLiteral("DTLANCAMENTO")).Visible = false;
    // Adds the columns shared with other receipt code; PopulaDataSet relies on them for the
    // reference month, the due dates and the amounts, which are not declared here.
    nKivRecibo::AdicionarCamposRecibo(ds);
    for (const char* c : {"RESCISAO", "LCTSYS"}) ds.AdicionarInteiro(QString::fromLatin1(c)).Visible = false;
    ds.AdicionarMarca(QStringLiteral("GERAR")).DisplayLabel = QStringLiteral("Gerar?");
    // Position of the row's receipt in FListaRecibo. It is hidden but essential: actGravarExecute
    // finds the receipt to save through it, whatever order the rows are in.
    ds.AdicionarInteiro(QStringLiteral("INDEXITEM")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).Visible = false;
    ds.CreateDataSet();
    ColocarGrade(CriarTab(QStringLiteral("Recibos")));
}

// The company is not shown to the user, so it is filled from the selected company, but only when
// the parameter is still empty and a company is selected; a value already present wins.
void TnKivDPGeracaoRecibo::DepoisConfigurar(TnFormPowerParam& form) {
    Item(QStringLiteral("pCodigoEscrit")).Visible = false;
    TnDMPowerParamTab::DepoisConfigurar(form);
    if (Item(QStringLiteral("pCodigoEscrit")).Vazio() && nKivRecibo::EmpresaSelecionada() > 0)
        Item(QStringLiteral("pCodigoEscrit")).SetAsInteger(nKivRecibo::EmpresaSelecionada());
    FBtnSelTodos = CriarToolButton(
        kSelecionarTodos, kSelecionarTodos, 196, [this] { actSelTodosRecibos(); }, QStringLiteral("Ctrl+Ins"));
    // There is nothing to mark yet; Executar enables the button once a run has gone through.
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    SetTemAlteracao(false);
}

// Only properties whose negotiation admits rental are offered.
void TnKivDPGeracaoRecibo::DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) {
    // The base class runs first, so the condition below is added to whatever filter it has built
    // instead of being overwritten by it.
    TnDMPowerParamTab::DepoisCriarFiltro(item, filtro);
    if (item.Alias.compare(QStringLiteral("pCodigoImovel"), Qt::CaseInsensitive) != 0) return;
    const QString cond =
        QStringLiteral("NEGOCIACAO IN (%1, %2)")
            .arg(ArmazenadoTipoNegociacao(TTipoNegociacao::Locacao), ArmazenadoTipoNegociacao(TTipoNegociacao::LocacaoVenda));
    filtro = filtro.trimmed().isEmpty() ? cond : filtro + QStringLiteral(" and ") + cond;
}

// Reduces both months to their first day, because the comparisons, the month loop and the SQL
// parameters work with first-of-month dates. For example, 15/03/2024 to 10/05/2024 becomes
// 01/03/2024 to 01/05/2024. The range checks come after this, so the day typed has no influence on
// them.
void TnKivDPGeracaoRecibo::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCompetInicial = Item(QStringLiteral("pCompetInicial")).GetAsDate();
    FCompetFinal = Item(QStringLiteral("pCompetFinal")).GetAsDate();
    if (FCompetInicial.isValid()) FCompetInicial = QDate(FCompetInicial.year(), FCompetInicial.month(), 1);
    if (FCompetFinal.isValid()) FCompetFinal = QDate(FCompetFinal.year(), FCompetFinal.month(), 1);
    if (FCompetFinal < FCompetInicial) EnParam(QStringLiteral("pCompetInicial"), kIntervaloInvertido);
    if (Tzqsfuncoes_u::MonthsBetween(FCompetInicial, FCompetFinal) > 12) EnParam(QStringLiteral("pCompetInicial"), kIntervaloLongo);
}

// Builds the property condition for the queries below. With no property chosen it returns an empty
// text, which leaves the SQL valid and covers all properties. A filled fragment is placed directly
// behind another condition, so it has to bring its own leading AND.
QString TnKivDPGeracaoRecibo::FiltroImovel(const QString& campo) const {
    return FCodigoImovel.isEmpty() ? QString() : Nutilinclusao::FilterInterval(FCodigoImovel, campo);
}

// Runs the whole generation. Receipts and rows are discarded together before anything can fail, so
// no old row is left pointing into a new list. The event and property checks come before any
// generation, and a failure there leaves the grid empty.
void TnKivDPGeracaoRecibo::Executar() {
    TnDMPowerParamTab::Executar();
    FListaRecibo.clear();
    nClientDataSet.EmptyDataSet();
    SetTemAlteracao(false);
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    // Second chance for the company, for when the hidden parameter arrives empty or zero.
    if (FCodigoEscrit <= 0) FCodigoEscrit = nKivRecibo::EmpresaSelecionada();
    FCodigoImovel = Param(QStringLiteral("pCodigoImovel")).trimmed();
    ValidarEventos();
    ValidarImovel();
    try {
        ListarImoveisContratoAtivoSemAditamento();
        // Must run before GerarRecibos: it fills FCodigoImovelNaoGerar, which the generator
        // receives as its list of exclusions.
        ListarImoveisContratoAtivoSemReciboAnterior();
        GerarRecibos();
        PopulaDataSet();
        FLimpar = false;
    } catch (...) {
        // If filling the grid fails halfway, the rows already posted stay, sorted and positioned
        // as after a normal run, and the error goes on to the caller. A failure during generation
        // leaves no rows, since PopulaDataSet has not started by then.
        nClientDataSet.SetIndexFieldNames(QStringLiteral("CodigoEscrit;CODIGOIMOVEL;DTREFERENCIA"));
        nClientDataSet.First();
        throw;
    }
    nClientDataSet.SetIndexFieldNames(QStringLiteral("CodigoEscrit;CODIGOIMOVEL;DTREFERENCIA"));
    nClientDataSet.First();
    if (FBtnSelTodos) FBtnSelTodos->Enabled = true;
    if (nClientDataSet.IsEmpty()) SetTemAlteracao(false);
}

// Requires a configuration row for the company with all six event codes filled. A missing row and
// a single zero code end in the same message, so the user is not told which code is at fault.
void TnKivDPGeracaoRecibo::ValidarEventos() {
    auto q = Nutildb::ExecutarSQL(
        con(),
        QStringLiteral("SELECT CODIGOEVENTOPROP, CODIGOEVENTOINQUI, CODIGOEVENTOBONIF, CODIGOEVENTOADMIN, "
                       "CODIGOEVENTORESCCONT, CODIGOEVENTOMULTALOC FROM EMPRESACONFIGURACAO WHERE CODIGOESCRIT = :CodigoEscrit"),
        {{QStringLiteral("CodigoEscrit"), FCodigoEscrit}});
    if (q->IsEmpty()) throw kiv::Erro(kEventos);
    for (int i = 0; i < q->FieldCount(); ++i)
        if (q->Fields(i).AsInteger() == 0) throw kiv::Erro(kEventos);
}

// Refuses properties chosen by hand whose negotiation is not rental, naming all of them in one
// message. Without a selection there is nothing to refuse and the query is skipped.
void TnKivDPGeracaoRecibo::ValidarImovel() {
    if (FCodigoImovel.isEmpty()) return;
    auto q = Nutildb::ExecutarSQL(
        con(),
        QStringLiteral("SELECT CODIGOIMOVEL FROM IMOVEL WHERE CODIGOESCRIT = :e AND NEGOCIACAO = :n") +
            FiltroImovel(QStringLiteral("CODIGOIMOVEL")) + QStringLiteral(" ORDER BY CODIGOIMOVEL"),
        {{QStringLiteral("e"), FCodigoEscrit}, {QStringLiteral("n"), ArmazenadoTipoNegociacao(TTipoNegociacao::NaoLocacao).toInt()}});
    QStringList codigos;
    for (; !q->Eof(); q->Next()) codigos << q->Fields(0).AsString();
    if (!codigos.isEmpty()) EnParam(QStringLiteral("pCodigoImovel"), kRegime + codigos.join(QStringLiteral("\r\n")));
}

// Only warns: a property reported here is not put on the exclusion list, unlike in the next
// method.
void TnKivDPGeracaoRecibo::ListarImoveisContratoAtivoSemAditamento() {
    // Last day of the final month, reached through the first day of the next one: 01/05/2024
    // becomes 01/06/2024 and then 31/05/2024. This handles months of different lengths and leap
    // years.
    const QDate fim = FCompetFinal.addMonths(1).addDays(-1);
    auto q = Nutildb::ExecutarSQL(
        con(),
        QStringLiteral("SELECT C.CODIGOIMOVEL FROM CONTRATO C WHERE C.CODIGOESCRIT = :e AND C.DTBAIXA IS NULL%1 AND NOT "
                       "EXISTS (SELECT 1 FROM CONTRATOLOCACAO L WHERE L.CODIGOESCRIT = C.CODIGOESCRIT AND "
                       "L.CODIGOCONTRATO = C.CODIGOCONTRATO AND ((L.DTVIGINI <= :ini AND L.DTVIGFIM >= :ini) OR "
                       "(L.DTVIGINI <= :fim AND L.DTVIGFIM >= :fim))) ORDER BY C.CODIGOIMOVEL")
            .arg(FiltroImovel(QStringLiteral("C.CODIGOIMOVEL"))),
        {{QStringLiteral("e"), FCodigoEscrit}, {QStringLiteral("ini"), FCompetInicial}, {QStringLiteral("fim"), fim}});
    for (; !q->Eof(); q->Next())
        Msg(ntMsgAviso,
            QStringLiteral("Imóvel %1: Contrato ativo, porém sem aditamento ativo neste período.").arg(q->Fields(0).AsInteger()));
}

// Finds contracts that would get a gap in their receipts if generation started at the initial
// month, warns about them and excludes their properties. The latest receipt is looked up per
// contract, but the exclusion is per property. The query gives one row per matching amendment, so
// the same property can be reported and listed more than once.
void TnKivDPGeracaoRecibo::ListarImoveisContratoAtivoSemReciboAnterior() {
    FCodigoImovelNaoGerar.clear();
    auto q = Nutildb::ExecutarSQL(
        con(),
        QStringLiteral("SELECT C.CODIGOIMOVEL, C.CODIGOCONTRATO, L.CODIGOCONTRATOLOCACAO, L.DTVIGINI, (SELECT "
                       "MAX(R.DTREFERENCIA) FROM RECIBO R WHERE R.CODIGOESCRIT = C.CODIGOESCRIT AND R.CODIGOCONTRATO = "
                       "C.CODIGOCONTRATO) AS ULTIMORECIBO FROM CONTRATO C JOIN CONTRATOLOCACAO L ON L.CODIGOESCRIT = "
                       "C.CODIGOESCRIT AND L.CODIGOCONTRATO = C.CODIGOCONTRATO WHERE C.CODIGOESCRIT = :CODIGOESCRIT AND "
                       "C.DTBAIXA IS NULL AND ((L.DTVIGINI <= :COMPETINICIAL AND L.DTVIGFIM >= :COMPETINICIAL) OR "
                       "(L.DTVIGINI <= :COMPETFINAL AND L.DTVIGFIM >= :COMPETFINAL))%1 ORDER BY C.CODIGOIMOVEL, "
                       "C.CODIGOCONTRATO, L.CODIGOCONTRATOLOCACAO")
            .arg(FiltroImovel(QStringLiteral("C.CODIGOIMOVEL"))),
        {{QStringLiteral("CODIGOESCRIT"), FCodigoEscrit},
         {QStringLiteral("COMPETINICIAL"), FCompetInicial},
         {QStringLiteral("COMPETFINAL"), FCompetFinal}});
    for (; !q->Eof(); q->Next()) {
        const int imovel = q->FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger();
        const QString inicio =
            QStringLiteral("Imóvel %1, Contrato Nº %2: ").arg(imovel).arg(q->FieldByName(QStringLiteral("CODIGOCONTRATO")).AsInteger());
        const QDate vigIni = q->FieldByName(QStringLiteral("DTVIGINI")).AsDate();
        const auto ultimo = q->FieldByName(QStringLiteral("ULTIMORECIBO"));
        if (ultimo.IsNull()) {
            // A contract without receipts is fine if it starts in the initial month or later. The
            // start is reduced to the first day of its month, so a contract from 10/03/2024 passes
            // when the initial month is 03/2024 and is excluded when it is 04/2024.
            if (QDate(vigIni.year(), vigIni.month(), 1) < FCompetInicial) {
                Msg(ntMsgAviso,
                    inicio +
                        QStringLiteral("Contrato ativo, iniciando em %1 porém sem recibos gerados antes da competência inicial informada.")
                            .arg(data(vigIni)));
                FCodigoImovelNaoGerar += QString::number(imovel) + u';';
            }
        } else if (ultimo.AsDate().addMonths(1) < FCompetInicial) {
            Msg(ntMsgAviso,
                inicio +
                    QStringLiteral("Contrato ativo, porém faltam recibos entre o último gerado (%1) e a competência inicial informada.")
                        .arg(data(ultimo.AsDate())));
            FCodigoImovelNaoGerar += QString::number(imovel) + u';';
        }
    }
}

// One generator run per month; the receipts are taken over from the generator after each run,
// and what it left out reaches the message list.
void TnKivDPGeracaoRecibo::GerarRecibos() {
    const int n = Tzqsfuncoes_u::MonthsBetween(FCompetInicial, FCompetFinal);
    TnKivDPGerarRecibo& g = *FDPGerarRecibo;
    // These three hold for the whole run; only the month changes inside the loop.
    g.CodigoEscrit = FCodigoEscrit;
    g.CodigoImovel = FCodigoImovel;
    g.ImoveisExcluidos = FCodigoImovelNaoGerar;
    QDate competencia = FCompetInicial;
    for (int i = 0; i < n; ++i, competencia = competencia.addMonths(1)) {
        // The generator is reused, so what the previous month left in it is cleared before the
        // next month starts.
        g.LimparRecibos();
        g.Competencia = competencia;
        g.GerarRecibo();
        for (const QString& m : g.Mensagens()) Msg(ntMsgAviso, competencia.toString(QStringLiteral("MM/yyyy")) + QStringLiteral(" - ") + m);
        // Ownership moves to FListaRecibo, month after month in one list; the positions given here
        // are the ones INDEXITEM stores later.
        for (auto& r : g.RetirarRecibos()) FListaRecibo.push_back(std::move(r));
    }
}

// Turns the receipts into unmarked rows. Receipts stay in FListaRecibo even when they get no row,
// because dropping one would shift the positions of those behind it.
void TnKivDPGeracaoRecibo::PopulaDataSet() {
    TnClientDataSet& ds = nClientDataSet;
    const QDate agora = con().DataAtual();
    for (size_t i = 0; i < FListaRecibo.size(); ++i) {
        const TRecibo& r = *FListaRecibo[i];
        // Left out only when rent and payout are both zero; one of them is enough for a row. With
        // three receipts of which the second has neither, the rows carry INDEXITEM 0 and 2.
        if (r.getValorAluguel().isZero() && r.getValorRepasse().isZero()) continue;
        const QDate comp = r.Referencia()->Competencia();
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(r.Referencia()->CodigoEscrit());
        ds.FieldByName(QStringLiteral("CODIGOIMOVEL")).SetAsInteger(r.Referencia()->CodigoImovel());
        // Without a property object the contract columns simply stay unset; the rest of the row is
        // still filled.
        if (const TImovel* im = r.getImovel()) {
            const TContrato& c = im->getContrato();
            if (const auto ad = c.CriarAditamento()) {
                const QDate fim = ad->vigFim;
                const QDate ultimo = comp.addMonths(1).addDays(-1);
                // Notice only, no amount is changed here. It appears when the amendment ends
                // inside the receipt's month but before its last day: for 05/2024 an end on
                // 20/05/2024 is reported, one on 31/05/2024 is not.
                if (fim.isValid() && fim.year() == comp.year() && fim.month() == comp.month() && fim < ultimo)
                    Msg(ntMsgAviso, QStringLiteral("O Imóvel %1 será calculado proporcionalmente. O aditamento termina em %2")
                                        .arg(r.Referencia()->CodigoImovel())
                                        .arg(data(fim)));
                ds.FieldByName(QStringLiteral("CODIGOCONTRATOLOCACAO")).SetAsInteger(ad->codigoContratoLocacao);
            }
            if (c.getCodigo() > 0) ds.FieldByName(QStringLiteral("CODIGOCONTRATO")).SetAsInteger(c.getCodigo());
        }
        ds.FieldByName(QStringLiteral("DTLANCAMENTO")).SetAsDate(agora);
        ds.FieldByName(QStringLiteral("DTREFERENCIA")).SetAsString(comp.toString(QStringLiteral("MM/yyyy")));
        nKivRecibo::CopiarDatas(ds, r.getDataVencimentoBonificado(), r.getDataVencimento(), r.getDataVencimentoMulta(), r.getDataRepasse());
        ds.FieldByName(QStringLiteral("VLRALUGUEL")).SetAsMoney(r.getValorAluguel());
        ds.FieldByName(QStringLiteral("VLRBONIFICADO")).SetAsMoney(r.getValorBonificado());
        ds.FieldByName(QStringLiteral("VLRMULTA")).SetAsMoney(r.getValorMulta());
        ds.FieldByName(QStringLiteral("VLREPASSE")).SetAsMoney(r.getValorRepasse());
        ds.FieldByName(QStringLiteral("RESCISAO")).SetAsInteger(r.rescisao ? 1 : 0);
        ds.FieldByName(QStringLiteral("LCTSYS")).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("GERAR")).SetAsString(QStringLiteral("0"));
        // The list position, not a running row number, since skipped receipts leave gaps.
        ds.FieldByName(QStringLiteral("INDEXITEM")).SetAsInteger(int(i));
        ds.Post();
    }
}

// Checks the order of the marks before one is changed. A refusal comes as kiv::Erro with one of
// the two messages; a positive result is the record number of a second row that has to change
// along with the current one.
int TnKivDPGeracaoRecibo::ValidaRecibosSelecionados() {
    return nKivRecibo::ValidarOrdemMarcas(nClientDataSet, QStringLiteral("GERAR"), QStringLiteral("INDEXITEM"), true,
                                          kAnteriorNaoSelecionado, kPosteriorSelecionado);
}

void TnKivDPGeracaoRecibo::inverterLinha() { nKivRecibo::InverterMarca(nClientDataSet, QStringLiteral("GERAR")); }

void TnKivDPGeracaoRecibo::MarcarDesmarcarRecibo() {
    // Has to read the mark before the toggle below changes it: marking a single row withdraws the
    // FLimpar that selecting all had set.
    if (nClientDataSet.FieldByName(QStringLiteral("GERAR")).AsString() != u"1") FLimpar = false;
    inverterLinha();
}

// Enter toggles the current receipt. The check comes first, so a refused change is explained to
// the user and leaves marks and pending state untouched.
void TnKivDPGeracaoRecibo::nDBGridKeyDown(int tecla, int) {
    if (tecla != VK_RETURN || nClientDataSet.IsEmpty()) return;
    int gemeo = 0;
    try {
        gemeo = ValidaRecibosSelecionados();
    } catch (const kiv::Erro& e) {
        Ndialogs::nInformacao(e.mensagem());
        return;
    }
    const int atual = nClientDataSet.RecNo();
    MarcarDesmarcarRecibo();
    // The paired row is toggled by moving the cursor to it; the cursor then returns to the row the
    // user was on, whose number was kept before the first toggle.
    if (gemeo > 0) {
        nClientDataSet.SetRecNo(gemeo);
        inverterLinha();
        nClientDataSet.SetRecNo(atual);
    }
    SetTemAlteracao(true);
}

void TnKivDPGeracaoRecibo::actSelTodosRecibos() {
    TnClientDataSet& ds = nClientDataSet;
    if (ds.IsEmpty()) return;
    ds.First();
    // The first row decides the direction for all rows, so a mixed grid becomes uniform. With
    // marks 0, 1, 0 the first is unmarked, only rows one and three are toggled, and all end up
    // marked; with 1, 0, 1 the same two rows are toggled and all end up unmarked.
    const bool desmarcar = ds.FieldByName(QStringLiteral("GERAR")).AsString() == u"1";
    ConfigurarProgressoTotal(ds.RecordCount(), kSelecionarTodos);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        IncProgressoTotal();
        if ((ds.FieldByName(QStringLiteral("GERAR")).AsString() == u"1") == desmarcar) inverterLinha();
    }
    if (!desmarcar) FLimpar = true;
    SetTemAlteracao(true);
    ds.First();
}

void TnKivDPGeracaoRecibo::nDBGridDrawColumnCell(int, const TnColunaGrade&, TnEstiloCelulaGrade& estilo) {
    // Marked rows are written in green. The row number passed in is not used: the mark is read
    // from the data set's current record, and an empty data set is ruled out before the field is
    // read.
    if (!nClientDataSet.IsEmpty() && nClientDataSet.FieldByName(QStringLiteral("GERAR")).AsString() == u"1")
        estilo.CorFonte = QStringLiteral("#008000");
}

// The marked receipts are saved as one unit by the generator; the rows leave the grid only
// after that save succeeded, so a failure keeps them, still marked, with the changes pending.
void TnKivDPGeracaoRecibo::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    // Nothing happens without pending changes, so a second save straight after a successful one
    // does nothing.
    if (!nClientDataSet.Active() || !TemAlteracao()) return;
    if (!Nutil::ModoTeste() && !Ndialogs::nConfirmar(kConfirmar)) Abort();
    TnClientDataSet& ds = nClientDataSet;
    // Borrowed pointers: FListaRecibo keeps ownership and must not be changed while the generator
    // is saving.
    std::vector<TRecibo*> lista;
    std::vector<int> linhas;
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Gravando..."));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        IncProgressoTotal();
        if (ds.FieldByName(QStringLiteral("GERAR")).AsString() != u"1") continue;
        const int item = ds.FieldByName(QStringLiteral("INDEXITEM")).AsInteger();
        // A row whose position does not fit the list is passed over; it is neither saved nor
        // removed from the grid.
        if (item < 0 || size_t(item) >= FListaRecibo.size()) continue;
        lista.push_back(FListaRecibo[size_t(item)].get());
        linhas.push_back(ds.RecNo());
    }
    FDPGerarRecibo->GravarRecibo(lista);
    // A large run grows the receipt tables far beyond what their statistics describe.
    if (lista.size() >= kReciboGrandeLote) kiv::db::RecalcularEstatisticas(con());
    // Deletes from the bottom up, because each deletion renumbers the rows below it. With rows 2
    // and 5 marked, 5 goes first and 2 is still row 2; the other way round, the old row 5 would
    // have become row 4.
    for (auto it = linhas.rbegin(); it != linhas.rend(); ++it) {
        ds.SetRecNo(*it);
        ds.Delete();
    }
    // Clears only what the generator holds. FListaRecibo keeps its entries, saved ones included,
    // so INDEXITEM in the remaining rows still leads to the right receipt.
    if (FLimpar) FDPGerarRecibo->LimparRecibos();
    ds.First();
    SetTemAlteracao(false);
}

KIV_REGISTRAR_MODULO(TnKivDPGeracaoRecibo)

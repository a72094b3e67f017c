/*
 * Lists the receipts that may be deleted, lets the user mark them in the grid and deletes the
 * marked ones. ValidarDado stores the range of months in FCompetInicial and FCompetFinal, which
 * CarregarDadosRecibos then binds to its queries, so it has to run before Executar. The marks live
 * in the EXCLUIR field of nClientDataSet, shared by the Enter key, the select-all button, the cell
 * colouring and the save. Marking sets the pending-change flag, without which actGravarExecute
 * does nothing; loading and a completed save clear it.
 */
#include "nKivDPLimparAlugueis_U.h"

#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "ReciboArmazenado.h"
#include "TiposBase.h"
#include "TnDMConexao.h"
#include "nKivReciboComum.h"

namespace {
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
}  // namespace

const QString TnKivDPLimparAlugueis::kIntervaloInvertido =
    QStringLiteral("Competência Inicial não pode ser maior que a Competência Final.");
const QString TnKivDPLimparAlugueis::kPosteriorNaoSelecionado =
    QStringLiteral("Há recibo(s) de competência(s) posterior(es) não selecionado(s). Verifique!.");
const QString TnKivDPLimparAlugueis::kAnteriorSelecionado =
    QStringLiteral("Há recibo(s) de competência(s) anterior(es) selecionado(s). Verifique!.");
const QString TnKivDPLimparAlugueis::kReciboPosterior =
    QStringLiteral("Há recibo(s) gerados(s) após a competência final informada para exclusão.");
const QString TnKivDPLimparAlugueis::kConfirmar =
    QStringLiteral("Deseja realmente excluir esses recibos? Se ja possuem boleto emitido não serão excluidos!");
const QString TnKivDPLimparAlugueis::kComBoleto = QStringLiteral("Houve Recibos que não foram deletados, pois possuem Boleto já gerado!");
// The placeholders are filled in this order by actGravarExecute: receipt code, property code,
// month of reference.
const QString TnKivDPLimparAlugueis::kRescisaoMantida =
    QStringLiteral("O recibo %1 (imóvel %2, %3) é de rescisão e não foi excluído: o imóvel possui outro contrato ativo.");
const QString TnKivDPLimparAlugueis::kSelecionarTodos = QStringLiteral("Selecionar todos.");

void TnKivDPLimparAlugueis::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPLimparAlugueis>(lista, exec, host,
                                     {.categoria = QStringLiteral("02 Movimentos\\15 Recibos"),
                                      .caption = QStringLiteral("Excluir Recibos"),
                                      .index = 70,
                                      .modulos = TnConjuntoModulos{52},
                                      .criarMenu = true});
}

void TnKivDPLimparAlugueis::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Excluir Recibos");
    npqPowerParam.Caption = QStringLiteral("Excluir Recibos");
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
    // This parameter, the owner and the tenant accept several values, which is why Filtros hands
    // their text to FilterInterval instead of comparing it with one code.
    npqPowerParam.Adicionar({.alias = "pCodigoImovel",
                             .caption = "Imóvel",
                             .posicao = 3,
                             .dicionario = "CODIGOIMOVEL",
                             .consultaCampos = "CODIGOIMOVEL",
                             .multiSelecao = true});
    npqPowerParam.Adicionar({.alias = "pCodigoProprietario",
                             .caption = "Proprietário",
                             .posicao = 4,
                             .dicionario = "CODIGOPROPRIETARIO",
                             .multiSelecao = true});
    npqPowerParam.Adicionar(
        {.alias = "pCodigoInquilino", .caption = "Inquilino", .posicao = 5, .dicionario = "CODIGOINQUILINO", .multiSelecao = true});
    // Termination receipts stay out of the list unless the user picks 1; Filtros treats every
    // other value as no.
    npqPowerParam.Adicionar({.alias = "pExcluirRescisao",
                             .caption = "Excluir Recibos Rescisão",
                             .posicao = 6,
                             .dicionario = "DICSIMNAO",
                             .obrigatorio = true,
                             .padrao = "0",
                             .ctrl = ntcComboBox,
                             .nomesValores = "0=Não;1=Sim"});
    SetDBGridOrdenar(true);
    SetDBGridReadOnly(true);
    SetAutoSizeScrollParam(false);
    SetPesquisa(true);
    SetMsgExibir(true);

    TnClientDataSet& ds = nClientDataSet;
    // The hidden fields still matter: the save passes CodigoEscrit to the deletion of each
    // receipt, and CODIGOBOLETO decides which rows are passed over.
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGORECIBO")).DisplayLabel = QStringLiteral("Recibo");
    ds.AdicionarInteiro(QStringLiteral("CODIGOIMOVEL")).DisplayLabel = QStringLiteral("Código Imóvel");
    for (const char* c : {"CODIGOINQUILINO", "CODIGOCONTRATO"}) ds.AdicionarInteiro(QString::fromLatin1(c)).Visible = false;
    // The reference month, the dates and the amounts that CarregarDadosRecibos fills are not
    // declared by name here; they come from this shared helper, so a change there affects this
    // grid too.
    nKivRecibo::AdicionarCamposRecibo(ds);
    ds.AdicionarTexto(QStringLiteral("RESCISAO"), 1).DisplayLabel = QStringLiteral("Rescisão");
    ds.AdicionarMarca(QStringLiteral("EXCLUIR")).DisplayLabel = QStringLiteral("Excluir?");
    ds.AdicionarInteiro(QStringLiteral("CODIGOBOLETO")).Visible = false;
    // The fields have to be declared before this call, which creates the dataset from them.
    ds.CreateDataSet();
    ColocarGrade(CriarTab(QStringLiteral("Recibos")));
}

void TnKivDPLimparAlugueis::DepoisConfigurar(TnFormPowerParam& form) {
    Item(QStringLiteral("pCodigoEscrit")).Visible = false;
    TnDMPowerParamTab::DepoisConfigurar(form);
    // A company already present in the parameter is kept; the selected one only fills an empty
    // value, and only when its code is positive.
    if (Item(QStringLiteral("pCodigoEscrit")).Vazio() && nKivRecibo::EmpresaSelecionada() > 0)
        Item(QStringLiteral("pCodigoEscrit")).SetAsInteger(nKivRecibo::EmpresaSelecionada());
    FBtnSelTodos = CriarToolButton(
        kSelecionarTodos, kSelecionarTodos, 196, [this] { actSelTodosRecibos(); }, QStringLiteral("Ctrl+Ins"));
    // There is nothing to mark before the first load; Executar enables the button.
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    SetTemAlteracao(false);
}

void TnKivDPLimparAlugueis::DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) {
    TnDMPowerParamTab::DepoisCriarFiltro(item, filtro);
    // The hook receives the parameter whose lookup filter is being built; only the property lookup
    // is narrowed, to properties negotiated for rental or for rental and sale.
    if (item.Alias.compare(QStringLiteral("pCodigoImovel"), Qt::CaseInsensitive) != 0) return;
    const QString cond =
        QStringLiteral("NEGOCIACAO IN (%1, %2)")
            .arg(ArmazenadoTipoNegociacao(TTipoNegociacao::Locacao), ArmazenadoTipoNegociacao(TTipoNegociacao::LocacaoVenda));
    // An empty filter receives the condition alone, because a leading "and" would not be valid
    // SQL.
    filtro = filtro.trimmed().isEmpty() ? cond : filtro + QStringLiteral(" and ") + cond;
}

void TnKivDPLimparAlugueis::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCompetInicial = Item(QStringLiteral("pCompetInicial")).GetAsDate();
    FCompetFinal = Item(QStringLiteral("pCompetFinal")).GetAsDate();
    // Equal dates pass, so a single month can be asked for.
    if (FCompetFinal < FCompetInicial) EnParam(QStringLiteral("pCompetInicial"), kIntervaloInvertido);
}

// Returns the extra conditions that both queries of CarregarDadosRecibos append to their WHERE
// clause. Each piece must therefore start with its own AND, and the prefixes R, IP and C must
// match the aliases of the joins there. Parameters left blank add nothing.
QString TnKivDPLimparAlugueis::Filtros() const {
    QString f;
    const std::pair<const char*, const char*> filtros[] = {
        {"pCodigoImovel", "R.CODIGOIMOVEL"}, {"pCodigoProprietario", "IP.CODIGOPESSOAFIN"}, {"pCodigoInquilino", "C.CODIGOPESSOAFIN"}};
    for (const auto& [alias, campo] : filtros) {
        const QString v = Param(QString::fromLatin1(alias)).trimmed();
        if (!v.isEmpty()) f += Nutilinclusao::FilterInterval(v, QString::fromLatin1(campo));
    }
    // COALESCE makes a receipt with a null RESCISAO count as an ordinary one; a plain comparison
    // with '0' would drop it from the list.
    if (Param(QStringLiteral("pExcluirRescisao")).trimmed() != u"1") f += QStringLiteral(" AND COALESCE(R.RESCISAO, '0') = '0'");
    return f;
}

void TnKivDPLimparAlugueis::Executar() {
    TnDMPowerParamTab::Executar();
    // Rows and marks of the previous run are discarded first, so a mark cannot survive into a list
    // built with other parameters.
    nClientDataSet.EmptyDataSet();
    SetTemAlteracao(false);
    CarregarDadosRecibos();
    if (FBtnSelTodos) FBtnSelTodos->Enabled = true;
    if (nClientDataSet.IsEmpty()) SetTemAlteracao(false);
    nClientDataSet.First();
}

void TnKivDPLimparAlugueis::CarregarDadosRecibos() {
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger() > 0 ? Item(QStringLiteral("pCodigoEscrit")).GetAsInteger()
                                                                                 : nKivRecibo::EmpresaSelecionada();
    // Shared by both queries so that they see the same receipts. The left joins keep a receipt
    // that has no matching contract or owner link, though a tenant or owner filter then leaves it
    // out, since a null code matches no value.
    const QString juncoes = QStringLiteral(
        "FROM RECIBO R LEFT JOIN CONTRATO C ON C.CODIGOESCRIT = R.CODIGOESCRIT AND C.CODIGOCONTRATO = R.CODIGOCONTRATO AND C.CODIGOIMOVEL "
        "= "
        "R.CODIGOIMOVEL LEFT JOIN IMOVELPESSOA IP ON IP.CODIGOESCRIT = R.CODIGOESCRIT AND IP.CODIGOIMOVEL = R.CODIGOIMOVEL AND "
        "IP.TIPOVINCULO = 1 ");
    const kiv::db::Parametros p{{QStringLiteral("CodigoEscrit"), empresa},
                                {QStringLiteral("CompetInicial"), FCompetInicial},
                                {QStringLiteral("CompetFinal"), FCompetFinal}};
    // A receipt is listed when its month is in the range, none of its titles has a settlement, and
    // no receipt of the same property, contract and amendment is later than the final month. With
    // a range of January to March, an April receipt of that contract and amendment keeps all three
    // months out. DISTINCT is needed because a property with several owner links would otherwise
    // return the same receipt once per link.
    auto q = Nutildb::ExecutarSQL(
        con(),
        QStringLiteral(
            "SELECT DISTINCT R.CODIGOESCRIT, R.CODIGORECIBO, R.RESCISAO, R.CODIGOCONTRATO, R.CODIGOIMOVEL, C.CODIGOPESSOAFIN AS INQUILINO, "
            "R.DTREFERENCIA, R.DTVENCBONIF, R.DTVENCIMENTO, R.DTVENCMULT, R.DTREPASSE, R.VLRBONIFICADO, R.VLRALUGUEL, R.VLRMULTA, "
            "R.VLREPASSE, R.CODIGOBOLETO ") +
            juncoes +
            QStringLiteral(
                "WHERE R.CODIGOESCRIT = :CodigoEscrit AND R.CODIGORECIBO NOT IN (SELECT RT.CODIGORECIBO FROM RECIBOTITULOS RT JOIN "
                "TITULOSBAIXA TB ON TB.CODIGOESCRIT = RT.CODIGOESCRIT AND TB.CODIGOTITULO = RT.CODIGOTITULO WHERE RT.CODIGOESCRIT = "
                "R.CODIGOESCRIT AND RT.CODIGOIMOVEL = R.CODIGOIMOVEL) AND NOT EXISTS (SELECT 1 FROM RECIBO R2 WHERE R2.CODIGOESCRIT = "
                "R.CODIGOESCRIT AND R2.CODIGOIMOVEL = R.CODIGOIMOVEL AND R2.CODIGOCONTRATO = R.CODIGOCONTRATO AND "
                "R2.CODIGOCONTRATOLOCACAO = R.CODIGOCONTRATOLOCACAO AND R2.DTREFERENCIA > :CompetFinal) AND R.DTREFERENCIA BETWEEN "
                ":CompetInicial AND :CompetFinal") +
            Filtros(),
        p);
    ConfigurarProgressoTotal(q->RecordCount(), QStringLiteral("Carregando recibos..."));
    TnClientDataSet& ds = nClientDataSet;
    for (; !q->Eof(); q->Next()) {
        IncProgressoTotal();
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(q->FieldByName(QStringLiteral("CODIGOESCRIT")).AsInteger());
        // Null codes are left unset instead of written as 0. For CODIGOBOLETO, the later tests for
        // a value other than 0 read an unset field as no slip.
        for (const char* c : {"CODIGORECIBO", "CODIGOIMOVEL", "CODIGOCONTRATO", "CODIGOBOLETO"})
            if (!q->FieldByName(QString::fromLatin1(c)).IsNull())
                ds.FieldByName(QString::fromLatin1(c)).SetAsInteger(q->FieldByName(QString::fromLatin1(c)).AsInteger());
        if (!q->FieldByName(QStringLiteral("INQUILINO")).IsNull())
            ds.FieldByName(QStringLiteral("CODIGOINQUILINO")).SetAsInteger(q->FieldByName(QStringLiteral("INQUILINO")).AsInteger());
        ds.FieldByName(QStringLiteral("DTREFERENCIA"))
            .SetAsString(q->FieldByName(QStringLiteral("DTREFERENCIA")).AsDate().toString(QStringLiteral("MM/yyyy")));
        nKivRecibo::CopiarDatas(
            ds, q->FieldByName(QStringLiteral("DTVENCBONIF")).AsDate(), q->FieldByName(QStringLiteral("DTVENCIMENTO")).AsDate(),
            q->FieldByName(QStringLiteral("DTVENCMULT")).AsDate(), q->FieldByName(QStringLiteral("DTREPASSE")).AsDate());
        for (const char* c : {"VLRBONIFICADO", "VLRALUGUEL", "VLRMULTA", "VLREPASSE"})
            ds.FieldByName(QString::fromLatin1(c)).SetAsMoney(q->FieldByName(QString::fromLatin1(c)).AsMoney());
        // Null, blank or any other value becomes "0", so the column holds just the two values.
        ds.FieldByName(QStringLiteral("RESCISAO"))
            .SetAsString(q->FieldByName(QStringLiteral("RESCISAO")).AsString().trimmed() == u"1" ? QStringLiteral("1")
                                                                                                 : QStringLiteral("0"));
        ds.FieldByName(QStringLiteral("EXCLUIR")).SetAsString(QStringLiteral("0"));
        ds.Post();
    }
    // Explains the gaps left by the query above: one warning for each property, contract and
    // amendment with a receipt after the final month. The test on :CompetInicial filters nothing
    // once the date is filled; it lets this query take the same parameter set as the first.
    auto posteriores = Nutildb::ExecutarSQL(
        con(),
        QStringLiteral("SELECT DISTINCT R.CODIGOESCRIT, R.CODIGOIMOVEL, R.CODIGOCONTRATO, R.CODIGOCONTRATOLOCACAO ") + juncoes +
            QStringLiteral("WHERE R.CODIGOESCRIT = :CodigoEscrit AND R.DTREFERENCIA > :CompetFinal AND :CompetInicial IS NOT NULL") +
            Filtros() + QStringLiteral(" ORDER BY R.CODIGOIMOVEL, R.CODIGOCONTRATO, R.CODIGOCONTRATOLOCACAO"),
        p);
    for (; !posteriores->Eof(); posteriores->Next())
        Msg(ntMsgAviso, QStringLiteral("Imóvel %1, Contrato Nº %2, Aditivo %3: ")
                                .arg(posteriores->FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger())
                                .arg(posteriores->FieldByName(QStringLiteral("CODIGOCONTRATO")).AsInteger())
                                .arg(posteriores->FieldByName(QStringLiteral("CODIGOCONTRATOLOCACAO")).AsInteger()) +
                            kReciboPosterior);
}

// Returns the row number of a second receipt that must change together with the current one, or 0
// when there is none, and raises kiv::Erro when the order is broken. With January to March listed
// for one property, March is marked first, then February; February can be unmarked only after
// January.
int TnKivDPLimparAlugueis::ValidaRecibosSelecionados() {
    return nKivRecibo::ValidarOrdemMarcas(nClientDataSet, QStringLiteral("EXCLUIR"), QStringLiteral("CODIGORECIBO"), false,
                                          kPosteriorNaoSelecionado, kAnteriorSelecionado);
}

void TnKivDPLimparAlugueis::inverterLinha() { nKivRecibo::InverterMarca(nClientDataSet, QStringLiteral("EXCLUIR")); }

void TnKivDPLimparAlugueis::nDBGridKeyDown(int tecla, int) {
    if (tecla != VK_RETURN || nClientDataSet.IsEmpty()) return;
    int gemeo = 0;
    // The check runs before anything is toggled, so a refused mark leaves the grid as it was and
    // only shows the message.
    try {
        gemeo = ValidaRecibosSelecionados();
    } catch (const kiv::Erro& e) {
        Ndialogs::nInformacao(e.mensagem());
        return;
    }
    // The twin is reached by moving the dataset's cursor, so the current position is kept and
    // restored; otherwise the user would end up on the other row.
    const int atual = nClientDataSet.RecNo();
    inverterLinha();
    if (gemeo > 0) {
        nClientDataSet.SetRecNo(gemeo);
        inverterLinha();
        nClientDataSet.SetRecNo(atual);
    }
    SetTemAlteracao(true);
}

void TnKivDPLimparAlugueis::actSelTodosRecibos() {
    TnClientDataSet& ds = nClientDataSet;
    if (ds.IsEmpty()) return;
    ds.First();
    // The first row decides the direction for the whole list: marks of 1, 0, 1 all become 0, while
    // 0, 1, 1 all become 1.
    const bool desmarcar = ds.FieldByName(QStringLiteral("EXCLUIR")).AsString() == u"1";
    ConfigurarProgressoTotal(ds.RecordCount(), kSelecionarTodos);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        IncProgressoTotal();
        // A receipt with a slip cannot be deleted, so its mark is left alone.
        if (ds.FieldByName(QStringLiteral("CODIGOBOLETO")).AsInteger() != 0) continue;
        // inverterLinha only flips, so it is called just for rows not yet in the wanted state: the
        // marked ones when unmarking, the unmarked ones when marking.
        if ((ds.FieldByName(QStringLiteral("EXCLUIR")).AsString() == u"1") == desmarcar) inverterLinha();
    }
    SetTemAlteracao(true);
}

void TnKivDPLimparAlugueis::nDBGridDrawColumnCell(int, const TnColunaGrade&, TnEstiloCelulaGrade& estilo) {
    // The colour comes from the dataset's current record, not from the row number passed in, so it
    // relies on the grid having moved the dataset to the row being drawn.
    if (!nClientDataSet.IsEmpty() && nClientDataSet.FieldByName(QStringLiteral("EXCLUIR")).AsString() == u"1")
        estilo.CorFonte = QStringLiteral("#008000");
}

void TnKivDPLimparAlugueis::nPageControlOnChanging(bool& permitir) {
    // Select-all is turned off when the tab changes and comes back with the next Executar.
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    TnDMPowerParamTab::nPageControlOnChanging(permitir);
}

// One transaction for the whole "Gravar"; rows leave the grid only after it was confirmed.
void TnKivDPLimparAlugueis::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    if (!nClientDataSet.Active() || !TemAlteracao()) return;
    // The question comes before the transaction opens, so declining touches neither the database
    // nor the marks.
    if (!Ndialogs::nConfirmar(kConfirmar)) Abort();
    TnClientDataSet& ds = nClientDataSet;
    bool comBoleto = false;
    // Row numbers, not receipt codes, collected in ascending order by the scan below; the removal
    // from the grid depends on that order.
    std::vector<int> excluidas;
    QStringList mantidas;
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Preparando recibos para exclusão..."));
    {
        kiv::db::EscopoTransacao tr(con());
        TServicoReciboGravado s(con());
        for (ds.First(); !ds.Eof(); ds.Next()) {
            IncProgressoTotal();
            // The slip is tested before the mark, so even a marked receipt stays when it has one.
            if (ds.FieldByName(QStringLiteral("CODIGOBOLETO")).AsInteger() != 0) {
                comBoleto = true;
                continue;
            }
            if (ds.FieldByName(QStringLiteral("EXCLUIR")).AsString() != u"1") continue;
            const int recibo = ds.FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger();
            bool excluido = false;
            try {
                excluido = s.ExcluirRecibo(ds.FieldByName(QStringLiteral("CodigoEscrit")).AsInteger(), recibo);
            } catch (const kiv::Erro& e) {
                // The error is raised again with the receipt's number, since the original text may
                // not say which one failed. It leaves the block before Confirmar, so the deletions
                // already made in this run do not stand and no row has been removed from the grid.
                throw kiv::Erro(QStringLiteral("Recibo %1: %2").arg(recibo).arg(e.mensagem()));
            }
            // A false result is not a failure: that termination receipt is kept, its message is
            // queued, and the other deletions go on.
            if (excluido)
                excluidas.push_back(ds.RecNo());
            else
                mantidas << kRescisaoMantida.arg(recibo)
                                .arg(ds.FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger())
                                .arg(ds.FieldByName(QStringLiteral("DTREFERENCIA")).AsString());
        }
        tr.Confirmar();
    }
    // Removal goes from the last row to the first because deleting a row shifts those after it:
    // with rows 2 and 5, deleting 2 first would turn 5 into 4 and the wrong receipt would vanish
    // from the grid.
    for (auto it = excluidas.rbegin(); it != excluidas.rend(); ++it) {
        ds.SetRecNo(*it);
        ds.Delete();
    }
    ds.First();
    SetTemAlteracao(false);
    // The messages wait until the transaction has ended, so an open dialog does not hold it.
    for (const QString& m : mantidas) Ndialogs::nShowMessage(m);
    if (comBoleto) Ndialogs::nShowMessage(kComBoleto);
}

KIV_REGISTRAR_MODULO(TnKivDPLimparAlugueis)

/*
 * Deletes issued slips and frees their receipts. Executar fills the grid through carregarBoletos
 * with the slips of a competence range, and warns about contract addenda that have slips after it.
 * Marks are kept in the EXCLUIR column and set by the Enter key or the toolbar button. Saving
 * first collects the receipts whose title has a settlement, asks for confirmation, refuses those
 * receipts and handles the other marked ones in one transaction, then calls Executar again so the
 * grid shows what the database now holds. ValidarDado must have set the competences before any of
 * these queries.
 */
#include "nKivDPExclusaoBoleto_U.h"

#include "DescricoesBoleto.h"
#include "MarcasCompetencia.h"
#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "Relatorios.h"

#include <QScopeGuard>
#include <QSet>

KIV_REGISTRAR_MODULO(TnKivDPExclusaoBoleto)

namespace {
// Mark column: "0" on loading, "1" for a slip to be deleted. The save compares the text with "1"
// and passes over any other value.
const QString kExcluir = QStringLiteral("EXCLUIR");
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
}  // namespace

void TnKivDPExclusaoBoleto::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPExclusaoBoleto>(lista, exec, host,
                                     {.categoria = QStringLiteral("02 Movimentos\\40 Boletos"),
                                      .caption = QStringLiteral("Excluir Boletos"),
                                      .index = 6,
                                      .modulos = TnConjuntoModulos{52}});
}

// Columns are defined first, then the dictionary is applied to two of them, and CreateDataSet
// comes last because it builds the dataset from the fields as they stand.
void TnKivDPExclusaoBoleto::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Exclusão de Boletos");
    npqPowerParam.Caption = QStringLiteral("Excluir Boletos");
    using T = TnTipoCampo;
    // One text serves both due-date hints; the %1 is filled with "inicial" or "final" where each
    // parameter is declared.
    const QString hintVenc =
        QStringLiteral("Informe a data %1 do vencimento dos recibos. Será pego o vencimento do mês subsequente ao mês de referência.");
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit",
                             .caption = "Empresa",
                             .posicao = 0,
                             .dicionario = "CodigoEscrit",
                             .tipo = T::Inteiro,
                             .obrigatorio = true,
                             .padrao = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit"))});
    npqPowerParam.Adicionar({.alias = "pCompetInicial",
                             .caption = "Competência Inicial",
                             .posicao = 0,
                             .dicionario = "DICDATAMESANO",
                             .tipo = T::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pCompetFinal",
                             .caption = "Competência Final",
                             .posicao = 1,
                             .dicionario = "DICDATAMESANO",
                             .tipo = T::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pDataVencInicial",
                             .caption = "Data Inicial (Vencimento)",
                             .posicao = 2,
                             .dicionario = "DICDATA",
                             .tipo = T::Data,
                             .hint = hintVenc.arg(QStringLiteral("inicial"))});
    npqPowerParam.Adicionar({.alias = "pDataVencFinal",
                             .caption = "Data Final (Vencimento)",
                             .posicao = 3,
                             .dicionario = "DICDATA",
                             .tipo = T::Data,
                             .hint = hintVenc.arg(QStringLiteral("final"))});
    npqPowerParam.Adicionar({.alias = "pCodigoImovel",
                             .caption = "Imóvel",
                             .posicao = 4,
                             .dicionario = "CODIGOIMOVEL",
                             .consultaCampos = "CODIGOIMOVEL",
                             .multiSelecao = true});
    npqPowerParam.Adicionar(
        {.alias = "pCodigoPessoaFin", .caption = "Inquilino", .posicao = 5, .dicionario = "CODIGOINQUILINO", .multiSelecao = true});
    npqPowerParam.Adicionar({.alias = "pConfiguracaoBoleto",
                             .caption = "Configuração Boleto",
                             .posicao = 6,
                             .dicionario = "CODIGOEMPRESACFGBOLETO",
                             .consultaCampos = "CODIGOEMPRESACFGBOLETO",
                             .multiSelecao = true});
    npqPowerParam.Adicionar(
        {.alias = "pCodigoBoleto", .caption = "Boleto", .posicao = 7, .dicionario = "CODIGOBOLETO", .multiSelecao = true});
    SetDBGridOrdenar(true);
    SetDBGridReadOnly(true);
    SetAutoSizeScrollParam(false);
    SetPesquisa(true);
    SetMsgExibir(true);

    auto& ds = nClientDataSet;
    ds.LogChanges = false;
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGOIMOVEL")).DisplayLabel = QStringLiteral("Imóvel");
    ds.AdicionarTexto(QStringLiteral("DSIMOVEL"), 582).DisplayLabel = QStringLiteral("Descrição");
    ds.AdicionarInteiro(QStringLiteral("CODIGOPESSOAFIN")).DisplayLabel = QStringLiteral("Pessoa");
    ds.AdicionarTexto(QStringLiteral("NOME"), 100).DisplayLabel = QStringLiteral("Nome / Razão Social");
    ds.AdicionarInteiro(QStringLiteral("CODIGOBOLETO")).DisplayLabel = QStringLiteral("Boleto");
    ds.AdicionarInteiro(QStringLiteral("CODIGOEMPRESACFGBOLETO")).Visible = false;
    ds.AdicionarTexto(QStringLiteral("DSCONFIGURACAO"), 155).DisplayLabel = QStringLiteral("Descrição");
    auto& ref = ds.AdicionarData(QStringLiteral("DTREFERENCIA"));
    ref.DisplayLabel = QStringLiteral("Referência");
    ref.DisplayFormat = QStringLiteral("mm/yyyy");
    ds.AdicionarData(QStringLiteral("DATAVENCIMENTO")).DisplayLabel = QStringLiteral("Vencimento");
    ds.AdicionarData(QStringLiteral("DATAPROCESSAMENTO")).DisplayLabel = QStringLiteral("Processamento");
    auto& v = ds.AdicionarDecimal(QStringLiteral("VALORDOCUMENTO"), 18, 2);
    v.DisplayLabel = QStringLiteral("Valor");
    v.DisplayFormat = QStringLiteral("#,##0.00");
    ds.AdicionarInteiro(QStringLiteral("CODIGORECIBO")).Visible = false;
    ds.AdicionarMarca(kExcluir).DisplayLabel = QStringLiteral("Excluir");
    for (const char* c : {"CODIGOIMOVEL", "CODIGOPESSOAFIN"})
        if (Dicionario())
            if (const auto* e = Dicionario()->Entrada(QString::fromLatin1(c))) {
                auto& f = ds.FieldByName(QString::fromLatin1(c));
                // Here the label is set before the dictionary entry is applied, so the entry may
                // replace it. The saved text is put back only if the label ends up empty, so the
                // column always keeps a heading.
                const QString rotulo = f.DisplayLabel;
                f.AplicarDicionario(*e);
                if (f.DisplayLabel.isEmpty()) f.DisplayLabel = rotulo;
            }
    ds.CreateDataSet();
    SetTemAlteracao(false);
}

void TnKivDPExclusaoBoleto::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    Item(QStringLiteral("pCodigoEscrit")).Visible = false;
    Item(QStringLiteral("pCodigoEscrit")).Enabled = false;
    ColocarGrade(CriarTab(QStringLiteral("Boletos")));
    // Created once even if this method runs again. It stays disabled until Executar has listed at
    // least one slip.
    if (!FBtnSelTodos) {
        FBtnSelTodos = CriarToolButton(
            kBotaoTodos, kBotaoTodos, 196, [this] { actTodosBoletos(); }, QStringLiteral("Ctrl+Ins"));
        if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    }
    SetTemAlteracao(false);
}

// Limits the lookup of the slip parameter to the chosen company, replacing the filter text passed
// in; other parameters keep theirs. The BOL prefix means the lookup query has to use that alias
// for the slip table.
void TnKivDPExclusaoBoleto::DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) {
    if (item.Alias.compare(QStringLiteral("pCodigoBoleto"), Qt::CaseInsensitive) == 0)
        filtro = QStringLiteral("BOL.CodigoEscrit = ") + QString::number(Item(QStringLiteral("pCodigoEscrit")).GetAsInteger());
}

void TnKivDPExclusaoBoleto::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    // Both dates are stored even when invalid, and the checks follow. The listing, the warnings
    // and the settlement query of the save all use these fields, so they must come from the same
    // validation.
    FCompetInicial = Item(QStringLiteral("pCompetInicial")).GetAsDate();
    FCompetFinal = Item(QStringLiteral("pCompetFinal")).GetAsDate();
    if (!FCompetInicial.isValid())
        EnParam(QStringLiteral("pCompetInicial"), QStringLiteral("Competência Inicial inválida: informe mês/ano."));
    if (!FCompetFinal.isValid()) EnParam(QStringLiteral("pCompetFinal"), QStringLiteral("Competência Final inválida: informe mês/ano."));
    // A range of one month is accepted, since equal dates are not refused.
    if (FCompetInicial > FCompetFinal)
        EnParam(QStringLiteral("pCompetInicial"), QStringLiteral("Competência Inicial não pode ser maior que a Competência Final."));
    for (const char* alias : {"pDataVencInicial", "pDataVencFinal"}) {
        const auto& i = Item(QString::fromLatin1(alias));
        // Blank due dates are allowed and add no condition in filtros; only text that is not a
        // date is reported.
        if (!i.Vazio() && !i.GetAsDate().isValid())
            EnParam(i, QStringLiteral("%1: \"%2\" não é uma data válida (dd/mm/aaaa).").arg(i.Caption, i.Value()));
    }
}

void TnKivDPExclusaoBoleto::Executar() {
    TnDMPowerParamTab::Executar();
    Nutildb::AtualizarDM(QStringLiteral("TnKivDmBoleto"), {}, 0);
    // The session's company takes precedence over the parameter. toInt gives 0 for an empty or
    // non-numeric value, and only then is the parameter used: a session value of "7" is taken as 7
    // whatever the parameter holds.
    FCodigoEscrit = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit")).toInt();
    if (FCodigoEscrit == 0) FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    carregarBoletos();
    SetTemAlteracao(false);
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !nClientDataSet.IsEmpty();
}

// Builds the optional conditions shared by the listing and the warning query, and appends to p the
// value for each placeholder it writes. The caller names the columns for the four code filters,
// but the due dates are tied to BOL, so a query using this must join BOLETO under that alias. The
// text is meant to follow an existing WHERE condition.
QString TnKivDPExclusaoBoleto::filtros(const char* boleto, const char* imovel, const char* pessoa, const char* cfg,
                                       kiv::db::Parametros& p) const {
    QString f;
    const std::pair<const char*, const char*> pares[] = {
        {"pCodigoBoleto", boleto}, {"pCodigoImovel", imovel}, {"pCodigoPessoaFin", pessoa}, {"pConfiguracaoBoleto", cfg}};
    for (const auto& [alias, coluna] : pares) {
        const QString t = Param(QString::fromLatin1(alias));
        // A blank parameter is skipped rather than passed on, so it does not restrict the list.
        if (!t.trimmed().isEmpty()) f += Nutilinclusao::FilterInterval(t, QString::fromLatin1(coluna));
    }
    // Placeholder and value are added in the same branch. With only a final date of 10/04/2024,
    // the text gains the VENCFINAL condition, p gains one entry, and VENCINICIAL appears in
    // neither.
    if (!Item(QStringLiteral("pDataVencInicial")).Vazio()) {
        f += QStringLiteral(" AND BOL.DATAVENCIMENTO >= :VENCINICIAL");
        p.emplace_back(QStringLiteral("VENCINICIAL"), Item(QStringLiteral("pDataVencInicial")).GetAsDate());
    }
    if (!Item(QStringLiteral("pDataVencFinal")).Vazio()) {
        f += QStringLiteral(" AND BOL.DATAVENCIMENTO <= :VENCFINAL");
        p.emplace_back(QStringLiteral("VENCFINAL"), Item(QStringLiteral("pDataVencFinal")).GetAsDate());
    }
    return f;
}

// Lists one row per receipt linked to a slip in the range; the inner join drops receipts whose
// CODIGOBOLETO is null. The grid is replaced first and the warnings about later slips are issued
// afterwards.
void TnKivDPExclusaoBoleto::carregarBoletos() {
    kiv::db::Parametros p{{QStringLiteral("CODIGOESCRIT"), FCodigoEscrit},
                          {QStringLiteral("COMPETINICIAL"), FCompetInicial},
                          {QStringLiteral("COMPETFINAL"), FCompetFinal}};
    // The NOT EXISTS removes an addendum entirely when it has a receipt after the final
    // competence, so slips are taken off from the end backwards. With a final competence of
    // 01/05/2024, a receipt of 01/06/2024 keeps out that addendum's slips from January to May too.
    // Building this text also completes p, through filtros, so the statement has to be composed
    // before p is handed to the query.
    const QString sql =
        QStringLiteral(
            "SELECT REC.CODIGOESCRIT, REC.CODIGOIMOVEL, BOL.CODIGOPESSOAFIN, PES.NOME, BOL.CODIGOBOLETO, "
            "BOL.CODIGOEMPRESACFGBOLETO, REC.DTREFERENCIA, BOL.DATAVENCIMENTO, BOL.DATAPROCESSAMENTO, BOL.VALORDOCUMENTO, "
            "REC.CODIGORECIBO, ") +
        kiv::boletos::ColunasDescricoes() +
        QStringLiteral(
            "FROM BOLETO BOL "
            "JOIN EMPRESACFGBOLETO CFG ON CFG.CODIGOESCRIT = BOL.CODIGOESCRIT AND CFG.CODIGOEMPRESACFGBOLETO = BOL.CODIGOEMPRESACFGBOLETO "
            "JOIN RECIBO REC ON REC.CODIGOESCRIT = BOL.CODIGOESCRIT AND REC.CODIGOBOLETO = BOL.CODIGOBOLETO "
            "JOIN PESSOAFINANCEIRO PES ON PES.CODIGOPESSOAFIN = BOL.CODIGOPESSOAFIN "
            "JOIN IMOVEL IMO ON IMO.CODIGOESCRIT = BOL.CODIGOESCRIT AND IMO.CODIGOIMOVEL = REC.CODIGOIMOVEL") +
        kiv::boletos::JuncoesDescricoes() +
        QStringLiteral(
            "WHERE REC.CODIGOESCRIT = :CODIGOESCRIT AND REC.DTREFERENCIA BETWEEN :COMPETINICIAL AND :COMPETFINAL "
            "AND NOT EXISTS (SELECT 1 FROM RECIBO R2 WHERE R2.CODIGOESCRIT = REC.CODIGOESCRIT "
            "AND R2.CODIGOIMOVEL = REC.CODIGOIMOVEL AND R2.CODIGOCONTRATO = REC.CODIGOCONTRATO "
            "AND R2.CODIGOCONTRATOLOCACAO = REC.CODIGOCONTRATOLOCACAO AND R2.DTREFERENCIA > :COMPETFINAL)") +
        filtros("BOL.CODIGOBOLETO", "REC.CODIGOIMOVEL", "BOL.CODIGOPESSOAFIN", "BOL.CODIGOEMPRESACFGBOLETO", p) +
        QStringLiteral(" ORDER BY REC.CODIGOESCRIT, REC.CODIGOIMOVEL, REC.DTREFERENCIA, BOL.CODIGOBOLETO");
    // Runs before EmptyDataSet, so a failing query leaves the former list in place.
    auto q = Nutildb::ExecutarSQL(con(), sql, p);
    auto& ds = nClientDataSet;
    ds.DisableControls();
    // Gives the grid its updates back on every way out, including an exception while a row is
    // being filled.
    auto libera = qScopeGuard([&] { ds.EnableControls(); });
    ds.EmptyDataSet();
    for (q->First(); !q->Eof(); q->Next()) {
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(q->FieldByName(QStringLiteral("CODIGOESCRIT")).AsInteger());
        for (const char* c : {"CODIGOIMOVEL", "CODIGOPESSOAFIN", "CODIGOBOLETO", "CODIGOEMPRESACFGBOLETO", "CODIGORECIBO"})
            ds.FieldByName(QString::fromLatin1(c)).SetAsInteger(q->FieldByName(QString::fromLatin1(c)).AsInteger());
        for (const char* c : {"DTREFERENCIA", "DATAVENCIMENTO", "DATAPROCESSAMENTO"})
            ds.FieldByName(QString::fromLatin1(c)).SetAsDate(q->FieldByName(QString::fromLatin1(c)).AsDate());
        ds.FieldByName(QStringLiteral("NOME")).SetAsString(q->FieldByName(QStringLiteral("NOME")).AsString());
        ds.FieldByName(QStringLiteral("VALORDOCUMENTO")).SetAsMoney(q->FieldByName(QStringLiteral("VALORDOCUMENTO")).AsMoney());
        // Cut to the 582 characters the field was declared with; the configuration text below is
        // cut to 155 for the same reason.
        ds.FieldByName(QStringLiteral("DSIMOVEL")).SetAsString(kiv::boletos::DescricaoImovel(*q).left(582));
        ds.FieldByName(QStringLiteral("DSCONFIGURACAO"))
            .SetAsString(kiv::boletos::DescricaoConfiguracao(*q, QStringLiteral("Cod. Cedente")).left(155));
        ds.FieldByName(kExcluir).SetAsString(QStringLiteral("0"));
        ds.Post();
    }
    ds.First();

    // Contracts with slips after the final competence: their slips in the range stay out.
    kiv::db::Parametros pa{{QStringLiteral("CODIGOESCRIT"), FCodigoEscrit}, {QStringLiteral("COMPETFINAL"), FCompetFinal}};
    // Needs its own parameter list: this query has no initial competence, and filtros must add its
    // values a second time. DISTINCT reduces several later slips of one addendum to a single
    // warning. The same user filters apply, so addenda outside the selection are not mentioned.
    const QString avisos =
        QStringLiteral(
            "SELECT DISTINCT REC.CODIGOESCRIT, REC.CODIGOIMOVEL, REC.CODIGOCONTRATO, REC.CODIGOCONTRATOLOCACAO "
            "FROM RECIBO REC JOIN BOLETO BOL ON BOL.CODIGOESCRIT = REC.CODIGOESCRIT AND BOL.CODIGOBOLETO = REC.CODIGOBOLETO "
            "WHERE REC.CODIGOESCRIT = :CODIGOESCRIT AND REC.DTREFERENCIA > :COMPETFINAL") +
        filtros("BOL.CODIGOBOLETO", "REC.CODIGOIMOVEL", "BOL.CODIGOPESSOAFIN", "BOL.CODIGOEMPRESACFGBOLETO", pa) +
        QStringLiteral(" ORDER BY REC.CODIGOIMOVEL, REC.CODIGOCONTRATO, REC.CODIGOCONTRATOLOCACAO");
    auto w = Nutildb::ExecutarSQL(con(), avisos, pa);
    for (w->First(); !w->Eof(); w->Next())
        Msg(ntMsgAviso,
            QStringLiteral(
                "Imóvel %1, Contrato Nº %2, Aditivo %3: Há boleto(s) gerados(s) após a competência final informada para exclusão.")
                .arg(w->FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger())
                .arg(w->FieldByName(QStringLiteral("CODIGOCONTRATO")).AsInteger())
                .arg(w->FieldByName(QStringLiteral("CODIGOCONTRATOLOCACAO")).AsInteger()));
}

void TnKivDPExclusaoBoleto::nDBGridKeyDown(int tecla, int shift) {
    if (tecla != VK_RETURN) return;
    // Same toggle as when issuing, with the flag reversed and the two messages swapped, because
    // slips are removed from the latest competence back, leaving no gap in the middle. The change
    // flag follows the returned value, so a refused toggle changes nothing.
    if (kiv::boletos::AlternarMarca(nClientDataSet, kExcluir, {false, kPosteriores, kAnteriores})) SetTemAlteracao(true);
}

// Does nothing without an enabled button or rows, which also covers a call by the shortcut before
// a list is loaded. The progress display is hidden by the guard even if marking fails.
void TnKivDPExclusaoBoleto::actTodosBoletos() {
    auto& ds = nClientDataSet;
    if (!FBtnSelTodos || !FBtnSelTodos->Enabled || ds.IsEmpty()) return;
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Marcando boletos..."));
    SetProgressoVisivel(true);
    auto fim = qScopeGuard([&] { SetProgressoVisivel(false); });
    kiv::boletos::InverterTodas(ds, kExcluir);
    SetTemAlteracao(true);
}

void TnKivDPExclusaoBoleto::nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {
    if (kiv::boletos::Marcada(nClientDataSet, linha, kExcluir)) {
        estilo.Marcada = true;
        estilo.CorFonte = QStringLiteral("#008000");
    }
}

// Deletes the marked slips in four steps: find settled receipts, confirm, split the marked rows
// into refused and accepted, then write. Nothing is changed in the database until the loop over
// the grid has finished.
void TnKivDPExclusaoBoleto::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    // Receipts whose tenant title has a settlement keep their slip.
    auto q = Nutildb::ExecutarSQL(
        con(),
        QStringLiteral(
            "SELECT DISTINCT REC.CODIGOESCRIT, REC.CODIGORECIBO FROM RECIBO REC "
            "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = REC.CODIGOESCRIT AND RT.CODIGORECIBO = REC.CODIGORECIBO AND RT.TIPOPESSOA = 2 "
            "JOIN TITULOS T ON T.CODIGOESCRIT = RT.CODIGOESCRIT AND T.CODIGOTITULO = RT.CODIGOTITULO "
            "WHERE REC.CODIGOESCRIT = :CODIGOESCRIT AND REC.DTREFERENCIA BETWEEN :COMPETINICIAL AND :COMPETFINAL "
            "AND EXISTS (SELECT 1 FROM TITULOSBAIXA TB WHERE TB.CODIGOESCRIT = T.CODIGOESCRIT AND TB.CODIGOTITULO = T.CODIGOTITULO) "
            "ORDER BY REC.CODIGOESCRIT, REC.CODIGORECIBO"),
        {{QStringLiteral("CODIGOESCRIT"), FCodigoEscrit},
         {QStringLiteral("COMPETINICIAL"), FCompetInicial},
         {QStringLiteral("COMPETFINAL"), FCompetFinal}});
    // Read from the database when saving and not from the grid, so a settlement entered after the
    // list was loaded still protects its receipt. The query covers the whole range, and the set
    // makes the test per row quick.
    QSet<int> baixados;
    for (q->First(); !q->Eof(); q->Next()) baixados.insert(q->FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger());

    // Any answer other than 0, the position of Sim in the list, aborts here, before the messages
    // are cleared or the loop starts. The marks stay as they were.
    if (Ndialogs::nMessageDlg(kPergunta, TnTipoDialogo::Confirmacao, {Ndialogs::Sim, Ndialogs::Nao}) != 0) Abort();
    LimparMsgLista();
    auto& ds = nClientDataSet;
    QString recibos, boletos;
    {
        ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Excluindo boletos..."));
        SetProgressoVisivel(true);
        ds.DisableControls();
        // Declared after the controls are disabled and outside the loop, so the grid and the
        // progress display are restored also when the transaction throws. In that case the reload
        // at the end is not reached and the marks remain.
        auto fim = qScopeGuard([&] {
            ds.EnableControls();
            SetProgressoVisivel(false);
        });
        for (ds.First(); !ds.Eof(); ds.Next()) {
            IncProgressoTotal();
            if (ds.FieldByName(kExcluir).AsString() != QStringLiteral("1")) continue;
            const int boleto = ds.FieldByName(QStringLiteral("CODIGOBOLETO")).AsInteger();
            const int recibo = ds.FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger();
            // A settled receipt is refused on its own: the message names its slip and the loop
            // goes on, so the other marked slips are still deleted.
            if (baixados.contains(recibo)) {
                Msg(ntMsgErro, QStringLiteral("O boleto %1 não pode ser excluido pois já teve movimentação financeira!").arg(boleto));
                continue;
            }
            // Both lists grow together, so testing one for emptiness covers the other. Receipts 10
            // and 11 with slips 501 and 502 give "10;11;" and "501;502;".
            recibos += QString::number(recibo) + u';';
            boletos += QString::number(boleto) + u';';
        }
        // Both statements or neither: a receipt never ends up unlinked from a slip that stays,
        // nor linked to one that went.
        if (!boletos.isEmpty())
            kiv::db::NaTransacao(con(), [&] {
                // The links are cleared before the slips go, so no receipt points to a row being
                // deleted; a foreign key on CODIGOBOLETO would refuse the reverse order. Besides
                // these codes only the company limits the two statements, so the test for an empty
                // list above must stay: without codes they could reach every receipt and slip of
                // the company.
                Nutildb::ExecuteCommand(con(),
                                        QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = NULL WHERE CODIGOESCRIT = :CodigoEscrit") +
                                            Nutilinclusao::FilterInterval(recibos, QStringLiteral("CODIGORECIBO")),
                                        {{QStringLiteral("CodigoEscrit"), FCodigoEscrit}});
                Nutildb::ExecuteCommand(con(),
                                        QStringLiteral("DELETE FROM BOLETO WHERE CODIGOESCRIT = :CodigoEscrit") +
                                            Nutilinclusao::FilterInterval(boletos, QStringLiteral("CODIGOBOLETO")),
                                        {{QStringLiteral("CodigoEscrit"), FCodigoEscrit}});
            });
    }
    // Loads the list afresh, so deleted slips disappear, refused ones come back unmarked and the
    // button is enabled or disabled to match. It also runs when nothing was deleted, and it
    // applies the parameters as they are now.
    Executar();
}

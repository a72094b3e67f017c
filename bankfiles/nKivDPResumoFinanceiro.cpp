/*
 * Runs a master and detail financial summary whose queries, columns and parameters come from a
 * derived class through virtual methods. Creation builds the detail and the one-row totals dataset
 * from a single column list, so both carry the same fields. A run reads the parameters, loads the
 * master rows, then queries the detail once per master row and stamps the rows with that master's
 * key. After that, scrolling the master picks the view and recomputes the totals from the linked
 * rows. The datasets are kept read-only between loads, so code that writes to them has to unlock
 * them first.
 */
#include "nKivDPResumoFinanceiro.h"

#include "Dialogos.h"
#include "Relatorios.h"
#include <algorithm>

namespace {
// Turns a view flag into its position in TnColunaResumo::rotulos: the flags are the bits 1, 2 and
// 4, the captions sit at 0, 1 and 2.
int indiceVisao(TnKivDPResumoFinanceiro::TnVisao v) {
    return v == TnKivDPResumoFinanceiro::vsRecibos ? 0 : v == TnKivDPResumoFinanceiro::vsBaixadoProprietario ? 1 : 2;
}
}  // namespace

// Order matters here: the module declares its master first, because the detail is linked to it,
// and colunas_ is filled before AjustarVisao walks it.
void TnKivDPResumoFinanceiro::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = Titulo();
    DeclararParametros();
    DeclararMestre(nClientDataSet);
    for (const auto& f : nClientDataSet.Campos()) f->ReadOnly = true;
    SetDBGridReadOnly(true);

    colunas_ = ColunasResumo();
    nCDSResumo.Name = QStringLiteral("nCDSResumo");
    for (const TnColunaResumo& c : colunas_) {
        TnField& f = c.tipo == TnTipoCampo::Decimal ? nCDSResumo.AdicionarDecimal(c.nome, 18, c.tamanho)
                     : c.tipo == TnTipoCampo::Texto ? nCDSResumo.AdicionarTexto(c.nome, c.tamanho)
                                                    : nCDSResumo.AddField(c.nome, c.tipo);
        TnField& t = c.tipo == TnTipoCampo::Decimal ? nCDSTotais.AdicionarDecimal(c.nome, 18, c.tamanho)
                     : c.tipo == TnTipoCampo::Texto ? nCDSTotais.AdicionarTexto(c.nome, c.tamanho)
                                                    : nCDSTotais.AddField(c.nome, c.tipo);
        if (c.tipo == TnTipoCampo::Decimal && c.tamanho == 2) f.DisplayFormat = t.DisplayFormat = QStringLiteral("#,##0.00");
        // Just the decimal columns marked somar enter the list, which is what AtualizarTotais
        // fills and TotalVisivel accepts.
        if (c.valor()) FListCampo.push_back(c.nome);
    }
    nCDSResumo.FieldByName(CampoDetalhe()).Visible = false;
    const QString indice = QStringLiteral("ix") + CampoDetalhe().toUpper();
    // The index is on the column that links to the master and is made current before the link is
    // set.
    nCDSResumo.AddIndex(indice, CampoDetalhe(), 1);
    nCDSResumo.CreateDataSet();
    nCDSResumo.SetIndexName(indice);
    nCDSResumo.SetMasterLink(&nClientDataSet, CampoMestre(), CampoDetalhe());
    nCDSTotais.CreateDataSet();
    // The totals dataset gets its single row here; AtualizarTotais edits that row and does not
    // append another.
    nCDSTotais.Append();
    nCDSTotais.Post();
    nCDSResumo.ReadOnly = nCDSTotais.ReadOnly = true;
    for (const auto& f : nCDSResumo.Campos()) f->ReadOnly = true;
    nDBGridResumo.ReadOnly = true;
    nDBGridResumo.OnDesenharCelula = [this](int, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {
        if (ColunaVermelha(coluna.FieldName)) estilo.CorFonte = QLatin1String(kCorVermelha);
    };
    nDBGridTotais.ReadOnly = true;
    nDBGridTotais.OnDesenharCelula = nDBGridResumo.OnDesenharCelula;
    for (const auto& f : nCDSTotais.Campos()) f->ReadOnly = true;
    // The current master row decides both the view and the linked detail rows, so each scroll
    // refreshes columns first and totals after.
    nClientDataSet.AfterScroll.Ligar([this](TnClientDataSet&) {
        AjustarVisao();
        AtualizarTotais();
    });
    // Before the first run the master is empty and FTipoVinculo is still vsRecibos, so VisaoAtual
    // gives the settled tenant view as the starting layout.
    AjustarVisao();
}

void TnKivDPResumoFinanceiro::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    Item(QStringLiteral("pCodigoEscrit")).Visible = false;
    // The panels are built once per form; finding pnlResumo means a previous call already did it.
    if (form.AreaCliente().Procurar(QStringLiteral("pnlResumo"))) return;
    // The master list is the work grid above; below it the detail grid and its totals line.
    TnPainel& resumo = form.AreaCliente().CriarPainel(QStringLiteral("pnlResumo"), alClient);
    resumo.Bevel = bvNone;
    TnPainel& grade = resumo.CriarPainel(QStringLiteral("pnlResumoGrade"), alClient);
    grade.CriarGrade(QStringLiteral("nDBGridResumo"), nDBGridResumo).Align = alClient;
    TnPainel& tot = resumo.CriarPainel(QStringLiteral("pnlResumoTotais"), alBottom);
    tot.Height = 48;
    tot.CriarGrade(QStringLiteral("nDBGridTotais"), nDBGridTotais).Align = alClient;
    AjustarVisao();
    form.ColocarAbaixoDosParametros(resumo);
    AtualizarTotais();
}

// Blank text gives a null QDate, which CondicaoPeriodo takes as an open side of the period; text
// that does not parse is reported against its own parameter.
QDate TnKivDPResumoFinanceiro::lerData(const QString& alias, const QString& legenda) const {
    TnPowerParamItem& it = Item(alias);
    const QString texto = it.Value().trimmed();
    if (texto.isEmpty()) return {};
    const QDate d = it.GetAsDate();
    if (!d.isValid()) EnParam(alias, QStringLiteral("A %1 \"%2\" não é uma data válida.").arg(legenda, texto));
    return d;
}

void TnKivDPResumoFinanceiro::Executar() {
    TnDMPowerParamTab::Executar();
    // The company the user works on; the hidden parameter serves a run started by code.
    FCodigoEscrit = LerEmpresa();
    FDataIni = lerData(QStringLiteral("pDataIni"), QStringLiteral("data inicial"));
    FDataFim = lerData(QStringLiteral("pDataFim"), QStringLiteral("data final"));
    // Just the value "0" selects the receipts; any other value, a blank included, selects the
    // settled titles.
    FRecibos = Param(QStringLiteral("pBaixados")).trimmed() == u"0";
    CarregarParametros();

    TnClientDataSet& ds = nClientDataSet;
    ds.DisableControls();
    nCDSResumo.DisableControls();
    try {
        // The master fields are locked since creation, so they are opened for the load and locked
        // again before the detail is read.
        for (const auto& f : ds.Campos()) f->ReadOnly = false;
        ds.EmptyDataSet();
        nCDSResumo.EmptyDataSet();
        // The master has to be complete first, since CarregarDetalhe walks its rows and takes
        // their keys.
        CarregarMestre();
        for (const auto& f : ds.Campos()) f->ReadOnly = true;
        CarregarDetalhe();
    } catch (...) {
        // A failed load must not leave the fields editable, the progress bar showing or the
        // controls disabled, so all of it is undone before the exception goes on.
        for (const auto& f : ds.Campos()) f->ReadOnly = true;
        SetProgressoVisivel(false);
        nCDSResumo.EnableControls();
        ds.EnableControls();
        throw;
    }
    SetProgressoVisivel(false);
    nCDSResumo.EnableControls();
    ds.EnableControls();
    ds.First();
    // View and totals are set explicitly once the cursor is on the first row, which also covers a
    // run that returned no master rows.
    AjustarVisao();
    AtualizarTotais();
    SetTemAlteracao(false);
}

// Goes through the master by row number, runs the module's query for that row and copies the
// result by column name. The master link is taken off during the load and put back on both the
// normal and the exception path.
void TnKivDPResumoFinanceiro::CarregarDetalhe() {
    TnClientDataSet& ds = nClientDataSet;
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Carregando movimento..."));
    SetProgressoVisivel(true);
    // The detail takes each master row's key; the link shows them per row afterwards.
    nCDSResumo.SetMasterLink(nullptr, {}, {});
    nCDSResumo.ReadOnly = false;
    for (const auto& f : nCDSResumo.Campos()) f->ReadOnly = false;
    try {
        for (int linha = 0; linha < ds.RecordCount(); ++linha) {
            // With settled titles, one run can mix owner and tenant rows, so the kind is decided
            // per master row.
            const TnVisao visao = FRecibos ? vsRecibos : LinhaProprietario(linha) ? vsBaixadoProprietario : vsBaixadoInquilino;
            FTipoVinculo = visao;
            auto q = ConsultarDetalhe(linha, visao);
            const QVariant chave = ds.ValorEm(linha, CampoMestre());
            for (; !q->Eof(); q->Next()) {
                nCDSResumo.Append();
                for (const TnColunaResumo& c : colunas_) {
                    // A column outside this row's view stays null, and Total then reports it as
                    // empty instead of zero.
                    if (!(c.visoes & visao)) continue;
                    const int i = q->IndiceCampo(c.nome);
                    // A column the query does not return is skipped, so a name that differs
                    // between ColunasResumo and the SQL shows up as an empty column, not as an
                    // error.
                    if (i >= 0) nCDSResumo.FieldByName(c.nome).SetValue(q->Fields(i).Value());
                }
                // The key comes from the master row and is written after the copy, so it replaces
                // whatever the query gave for that column and the link finds the row.
                nCDSResumo.FieldByName(CampoDetalhe()).SetValue(chave);
                nCDSResumo.Post();
            }
            IncProgressoTotal();
        }
    } catch (...) {
        for (const auto& f : nCDSResumo.Campos()) f->ReadOnly = true;
        nCDSResumo.ReadOnly = true;
        nCDSResumo.SetMasterLink(&nClientDataSet, CampoMestre(), CampoDetalhe());
        throw;
    }
    for (const auto& f : nCDSResumo.Campos()) f->ReadOnly = true;
    nCDSResumo.ReadOnly = true;
    nCDSResumo.SetMasterLink(&nClientDataSet, CampoMestre(), CampoDetalhe());
}

TnKivDPResumoFinanceiro::TnVisao TnKivDPResumoFinanceiro::VisaoAtual() const {
    if (FRecibos) return vsRecibos;
    // With no master row there is no kind to ask for, so the last loaded one is kept; vsRecibos
    // cannot stand here because FRecibos is false.
    if (nClientDataSet.IsEmpty()) return FTipoVinculo == vsRecibos ? vsBaixadoInquilino : FTipoVinculo;
    // RecNo counts from 1 and LinhaProprietario from 0.
    return LinhaProprietario(nClientDataSet.RecNo() - 1) ? vsBaixadoProprietario : vsBaixadoInquilino;
}

// Applies the current view to the detail fields, copies the result to the totals fields so both
// grids line up, then rebuilds the grid columns from them.
void TnKivDPResumoFinanceiro::AjustarVisao() {
    const TnVisao v = VisaoAtual();
    for (const TnColunaResumo& c : colunas_) {
        TnField& f = nCDSResumo.FieldByName(c.nome);
        const bool chave = c.nome.compare(CampoDetalhe(), Qt::CaseInsensitive) == 0;
        // The link column stays hidden in all views; for the others the view's bit is tested, so a
        // column with visoes 5 shows for receipts (1) and tenants (4) but not for owners (2).
        f.Visible = !chave && (c.visoes & v);
        const QString& rotulo = c.rotulos[indiceVisao(v)];
        // An empty caption leaves the label as it was, which suits views where the column is
        // hidden anyway.
        if (!rotulo.isEmpty()) f.DisplayLabel = rotulo;
    }
    for (const TnColunaResumo& c : colunas_) {
        const TnField& f = nCDSResumo.FieldByName(c.nome);
        TnField& t = nCDSTotais.FieldByName(c.nome);
        t.Visible = f.Visible;
        t.DisplayLabel = f.DisplayLabel;
    }
    // A column kept from an earlier view keeps its width; its caption is the view's.
    for (TnGrade* g : {&nDBGridResumo, &nDBGridTotais}) {
        g->ConstruirColunas();
        for (const TnColunaResumo& c : colunas_)
            if (TnColunaGrade* col = g->Coluna(c.nome)) col->Title = nCDSResumo.FieldByName(c.nome).DisplayLabel;
    }
}

std::optional<kiv::Decimal> TnKivDPResumoFinanceiro::Total(const QString& coluna) const {
    if (nCDSResumo.IsEmpty()) return std::nullopt;
    // A column null on every row of the group has no total (not zero).
    const int indice = nCDSResumo.FieldByName(coluna).Index();
    bool algum = false;
    // Stops at the first value found; the sum is asked for only when the group has at least one.
    for (int i = 0; i < nCDSResumo.RecordCount() && !algum; ++i) algum = !nCDSResumo.ValorEm(i, indice).isNull();
    if (!algum) return std::nullopt;
    const QVariant v = nCDSResumo.SumGrupo(coluna, 1);
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.value<kiv::Decimal>();
}

void TnKivDPResumoFinanceiro::AtualizarTotais() {
    if (!nCDSTotais.Active()) return;
    nCDSTotais.ReadOnly = false;
    nCDSTotais.Edit();
    for (const QString& c : FListCampo) {
        const auto t = Total(c);
        TnField& f = nCDSTotais.FieldByName(c);
        // The amount fields are locked one by one, so each is opened just for its own write; the
        // other fields of the row stay locked and empty.
        f.ReadOnly = false;
        if (t)
            f.SetValue(QVariant::fromValue(*t));
        else
            f.Clear();
        f.ReadOnly = true;
    }
    nCDSTotais.Post();
    nCDSTotais.ReadOnly = true;
}

QString TnKivDPResumoFinanceiro::TextoTotal(const QString& coluna) const {
    const TnField* f = nCDSTotais.FindField(coluna);
    return f && !nCDSTotais.IsEmpty() ? f->DisplayText() : QString();
}

bool TnKivDPResumoFinanceiro::TotalVisivel(const QString& coluna) const {
    const TnField* f = nCDSTotais.FindField(coluna);
    // Compares the field's own name, which was created from the same text as the FListCampo entry,
    // rather than the spelling the caller used.
    return f && f->Visible && std::find(FListCampo.begin(), FListCampo.end(), f->FieldName()) != FListCampo.end();
}

bool TnKivDPResumoFinanceiro::ColunaVermelha(const QString& coluna) const {
    return ColunasEmVermelho().contains(coluna, Qt::CaseInsensitive);
}

void TnKivDPResumoFinanceiro::nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {
    // The event's grid is compared by address, so the master grid keeps its normal colours even if
    // it has a column of the same name.
    if (&GradeDoEvento() == &nDBGridResumo && ColunaVermelha(coluna.FieldName)) estilo.CorFonte = QLatin1String(kCorVermelha);
}

// The text starts with AND, so the caller's SQL must already have a WHERE. Both ends are
// inclusive, and an initial date after the final one matches no row. With just an initial date and
// TB.DTPAGAMENTO, the result is " AND TB.DTPAGAMENTO >= :pDataIni" and one bound value.
QString TnKivDPResumoFinanceiro::CondicaoPeriodo(const QString& coluna, const QDate& inicial, const QDate& final, kiv::db::Parametros& p) {
    if (inicial.isValid() && final.isValid()) {
        p.emplace_back(QStringLiteral("pDataIni"), inicial);
        p.emplace_back(QStringLiteral("pDataFim"), final);
        return QStringLiteral(" AND %1 BETWEEN :pDataIni AND :pDataFim").arg(coluna);
    }
    if (inicial.isValid()) {
        p.emplace_back(QStringLiteral("pDataIni"), inicial);
        return QStringLiteral(" AND %1 >= :pDataIni").arg(coluna);
    }
    if (final.isValid()) {
        p.emplace_back(QStringLiteral("pDataFim"), final);
        return QStringLiteral(" AND %1 <= :pDataFim").arg(coluna);
    }
    return {};
}

// Binds the company but does not write its condition: the SQL passed in must already use :pEscrit.
// The period goes at the end of the text, so call this before adding GROUP BY or ORDER BY.
void TnKivDPResumoFinanceiro::PeriodoEmpresa(const QString& colunaData, kiv::db::Parametros& p, QString& sql) const {
    p.emplace_back(QStringLiteral("pEscrit"), FCodigoEscrit);
    sql += CondicaoPeriodo(colunaData, FDataIni, FDataFim, p);
}

// A selection of zero or less counts as no selection and falls back to the parameter.
int TnKivDPResumoFinanceiro::LerEmpresa() const {
    const int selecao = EmpresaDaSelecao();
    return selecao > 0 ? selecao : Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
}

/*
 * Drives modules that ask the user for parameters, run a process over them and may show grids and
 * tabs around it. Parameters sit in a main set plus the sets added later; code that walks them
 * takes the main set first. Work goes through ExecutarComando, and its answer decides what
 * follows: whether values are remembered, a tab changes or the changed flag is cleared.
 * AvisarFormulario then tells the form that state moved. The grid class adds row marking and
 * evento_, the grid an event came from; the tab class adds the placing of grids and parameter
 * sets, and lets the changed flag govern save, cancel and closing.
 */
#include "TnDMPowerParam.h"

#include "Configuracao.h"
#include "Dialogos.h"
#include "Paineis.h"
#include "Relatorios.h"
#include "Textos.h"
#include "TnDMClientDataSet.h"
#include "TnDMConexao.h"

TnDMPowerParam::TnDMPowerParam() {
    acoes_ = {{QStringLiteral("actExecutar"), QStringLiteral("Executar")}, {QStringLiteral("ActRelatorios"), QStringLiteral("Relatórios")}};
}

TnDMPowerParam::~TnDMPowerParam() = default;

void TnDMPowerParam::Inicializar() {}

// Builds the form on the first call and hands out the same one afterwards, so larguraTela counts
// just that first time. The width is set before Configurar runs; zero or a negative value keeps
// the form's own.
TnFormPowerParam& TnDMPowerParam::FormularioProcesso(int larguraTela) {
    if (!formProcesso_) {
        formProcesso_ = TnFormPowerParam::CriarPara(*this);
        if (larguraTela > 0) formProcesso_->LarguraTela = larguraTela;
        formProcesso_->Configurar(*this);
    }
    return *formProcesso_;
}

// Before the parameter controls are built: each item's definition takes its dictionary
// entry (except what the module set itself), then the module adjusts it.
void TnDMPowerParam::DepoisDeCriar() {
    std::vector<TnpqPowerParam*> conjuntos{&npqPowerParam};
    for (const auto& c : extras_) conjuntos.push_back(c.get());
    for (TnpqPowerParam* c : conjuntos)
        for (TnPowerParamItem* i : c->Itens()) {
            if (!i->Dicionario.isEmpty())
                if (IDicionario* d = Dicionario())
                    if (const auto* e = d->Entrada(i->Dicionario)) i->AplicarDicionario(*e);
            // The set's own handler runs after the module's method, so it has the last word on the
            // definition.
            npqPowerParamConfigurarFieldDef(*c, *i, i->Definicao);
            c->OnConfigurarFieldDef(*c, *i, i->Definicao);
        }
}

void TnDMPowerParam::CarregarValoresLembrados() {
    ExecutarComando([&] { lembrarValores(false); });
}

// The reference stays valid while further sets are added, since the vector holds pointers and not
// the sets themselves.
TnpqPowerParam& TnDMPowerParam::AdicionarConjuntoParametros(const QString& caption) {
    extras_.push_back(std::make_unique<TnpqPowerParam>());
    extras_.back()->Caption = caption;
    return *extras_.back();
}

// The main set is searched first, so an alias repeated in an added set resolves to the main one.
// An unknown alias raises, which is why callers use the result without a test.
TnPowerParamItem& TnDMPowerParam::Item(const QString& alias) const {
    if (auto* i = npqPowerParam.FindParam(alias)) return *i;
    for (const auto& c : extras_)
        if (auto* i = c->FindParam(alias)) return *i;
    throw kiv::Erro(QStringLiteral("Parâmetro %1 não encontrado.").arg(alias));
}

TnAcaoFormulario* TnDMPowerParam::AcaoFormulario(const QString& nome) {
    for (auto& a : acoes_)
        if (a.Name.compare(nome, Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}

// Remembered values: per module and user, in the settings file. Only what the user sees is
// remembered: a hidden parameter holds what the code set (the selected company, a caller's
// value), and last session's value would stand in for it where the code sets none.
void TnDMPowerParam::lembrarValores(bool gravar) {
    // Without a current connection the values are kept under user 0.
    const int usuario = kiv::db::TnDMConexao::TemAtual() ? kiv::db::TnDMConexao::Atual().CodigoUsuario() : 0;
    // For user 7 the section is "Parametros_", the class name and "_7", so users sharing a
    // settings file keep separate values.
    const QString secao = QStringLiteral("Parametros_%1_%2").arg(ClassName()).arg(usuario);
    auto cfg = Nutilconfig::nConfig().Abrir();
    std::vector<TnpqPowerParam*> conjuntos{&npqPowerParam};
    for (const auto& c : extras_) conjuntos.push_back(c.get());
    for (auto* c : conjuntos)
        for (auto* i : c->Itens()) {
            if (i->NaoGravarValorIni || !i->Visible) continue;
            const QString k = secao + u'/' + i->Alias;
            // On reading, a parameter with no stored entry keeps the value it has now.
            if (gravar)
                cfg->setValue(k, i->Value());
            else if (cfg->contains(k))
                i->SetAsString(cfg->value(k).toString());
        }
    if (gravar) cfg->sync();
}

// ---------------------------------------------------------------- busy cursor

namespace {
// How many TnCursorOcupado objects are alive in the whole program. Just the steps from 0 to 1 and
// back to 0 reach the hook.
int nivelOcupado = 0;
}

// The function-local static exists from the first call on, so the hook can be assigned from any
// start-up code through this reference.
std::function<void(bool)>& TnCursorOcupado::Gancho() {
    static std::function<void(bool)> g;
    return g;
}

int TnCursorOcupado::Nivel() { return nivelOcupado; }

// The count is compared before it grows: with two nested objects the level goes 1, 2, 1, 0, and
// the hook hears true once at the start and false once at the end.
TnCursorOcupado::TnCursorOcupado() {
    if (nivelOcupado++ == 0 && Gancho()) Gancho()(true);
}

TnCursorOcupado::~TnCursorOcupado() {
    if (--nivelOcupado == 0 && Gancho()) Gancho()(false);
}

// ---------------------------------------------------------------- form shape

void TnDMPowerParam::SetAtalhoExecutar(const QString& atalho) {
    // Blank shortcuts are ignored and case does not make a new one: after "F9", adding " f9 "
    // changes nothing.
    const QString t = atalho.trimmed();
    if (t.isEmpty()) return;
    for (const QString& a : Forma.AtalhosExecutar)
        if (a.compare(t, Qt::CaseInsensitive) == 0) return;
    Forma.AtalhosExecutar << t;
}

void TnDMPowerParam::FocarParametro(const QString& alias, bool selecionarTexto) { FocarParametro(Item(alias), selecionarTexto); }

void TnDMPowerParam::FocarParametro(TnPowerParamItem& item, bool selecionarTexto) {
    // Just the latest request is kept, with the item's address and not a copy; a second call
    // replaces the first.
    pedidoFoco_ = {&item, selecionarTexto};
    AvisarFormulario();
}

bool TnDMPowerParam::PodeFechar() {
    // Starts as false, and both answers must be true, so an error while asking keeps the form
    // open.
    bool pode = false;
    const bool ok = ExecutarComando([&] { pode = ConfirmaAlteracoesOnCloseQuery(); });
    AvisarFormulario();
    return ok && pode;
}

// Runs the process: fills and checks the parameters, validates, then opens the transaction,
// executes and closes it. The steps share one command, so an exception in one skips those after
// it.
bool TnDMPowerParam::ExecutarExterno() {
    LimparMsgLista();
    const bool ok = ExecutarComando([&] {
        std::vector<TnpqPowerParam*> conjuntos{&npqPowerParam};
        for (const auto& c : extras_) conjuntos.push_back(c.get());
        for (auto* c : conjuntos)
            for (auto* i : c->Itens()) {
                if (!i->Variavel.isEmpty()) {
                    // A variable with content replaces the parameter's value; a blank one leaves
                    // it as it was.
                    const QString v = nDMDBXDataModel().ExternalVar(i->Variavel).trimmed();
                    if (!v.isEmpty()) i->SetAsString(v);
                    // Visibility is not looked at here: a hidden parameter fed by a variable must
                    // still be filled. The check further down covers the visible ones, with or
                    // without a variable.
                    if (i->Required && i->Vazio())
                        EnParam(*i, i->FaltaVariavel.isEmpty() ? QStringLiteral("O parâmetro %1 é obrigatório.").arg(i->Caption)
                                                               : i->FaltaVariavel);
                }
                if (i->Required && i->Visible && i->Vazio()) EnParam(*i, QStringLiteral("O parâmetro %1 é obrigatório.").arg(i->Caption));
            }
        ValidarDado();
        AntesExecutareAbrirTransacao();
        {
            // The hourglass while the work runs; an error is shown with the normal cursor.
            TnCursorOcupado ocupado;
            Executar();
        }
        DepoisExecutareFecharTransacao();
    });
    // Does not depend on ok, so messages gathered before a failure are still shown.
    if ((msgExibir_ && MsgLista.Count() > 0) || (msgTreeExibir_ && MsgArvore.Total() > 0)) {
        ++exibidas_;
        if (OnExibirMensagens) OnExibirMensagens(*this);
    }
    // Values are remembered after a successful run only. This is a command of its own, so trouble
    // with the settings does not alter the answer about the process.
    if (ok) ExecutarComando([&] { lembrarValores(true); });
    AvisarFormulario();
    return ok;
}

// Runs a report only if PegarRelatorios lists it, and passes on the module's spelling of the name,
// not the caller's. False means either an unlisted name or a failed run.
bool TnDMPowerParam::ExecutarRelatorio(const QString& relatorio) {
    for (const QString& r : PegarRelatorios())
        if (r.compare(relatorio, Qt::CaseInsensitive) == 0) return ExecutarComando([&] { DoExecuteReport(r); });
    return false;
}

// Answers null when the module has no form, so callers must test before using the button. The
// module owns it, and its address holds while more buttons are added.
TnToolButton* TnDMPowerParam::CriarToolButton(const QString& caption, const QString& hint, int imagem, std::function<void()> handler,
                                              const QString& atalho) {
    if (!TemFormulario()) return nullptr;
    botoes_.push_back(std::make_unique<TnToolButton>(TnToolButton{caption, hint, imagem, atalho, true, true, std::move(handler)}));
    return botoes_.back().get();
}

TnToolButton* TnDMPowerParam::ToolButton(const QString& caption) const {
    for (const auto& b : botoes_)
        if (b->Caption == caption) return b.get();
    return nullptr;
}

// False covers a button that is missing, disabled, hidden or without handler as well as a handler
// that failed.
bool TnDMPowerParam::Clicar(const QString& caption) {
    TnToolButton* b = ToolButton(caption);
    if (!b || !b->Enabled || !b->Visible || !b->OnClick) return false;
    const bool ok = ExecutarComando(b->OnClick);
    AvisarFormulario();
    return ok;
}

bool TnDMPowerParam::Atalho(const QString& atalho) {
    // The shortcut leads to a caption and Clicar searches by that caption again, so captions need
    // to be unique within a module.
    for (const auto& b : botoes_)
        if (b->ShortCut.compare(atalho, Qt::CaseInsensitive) == 0) return Clicar(b->Caption);
    return false;
}

void TnDMPowerParam::Digitar(const QString& alias, const QString& texto) { Item(alias).Digitar(texto); }

// The hook that lets the user pick from an open list; false means nothing was picked. It must
// leave the list on the chosen row, because ConsultarParametro reads the value from the current
// row.
std::function<bool(TnDMClientDataSet&)>& TnDMPowerParam::EscolherDaLista() {
    static std::function<bool(TnDMClientDataSet&)> f;
    return f;
}

QString TnDMPowerParam::FiltroParametro(const QString& alias) {
    TnPowerParamItem& item = Item(alias);
    QString filtro;
    DepoisCriarFiltro(item, filtro);
    return filtro.trimmed();
}

// Opens a new instance of the parameter's list module, which the caller then owns. The filter has
// to be in CondicaoExtra before Abrir, where the select is run.
TnDMPtr TnDMPowerParam::AbrirListaParametro(const QString& alias) {
    TnPowerParamItem& item = Item(alias);
    if (item.Consult.isEmpty()) throw kiv::Erro(QStringLiteral("O parâmetro %1 não tem consulta.").arg(item.Caption));
    TnDMPtr dm = Nutilform::CriarDMNovo(item.Consult);
    auto* lista = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!lista) throw kiv::Erro(QStringLiteral("O módulo %1 não é uma lista.").arg(item.Consult));
    // The brackets keep an "or" inside either part from spilling over: "A=1 or B=2" with "C=3"
    // gives "(A=1 or B=2) and (C=3)". Passing both texts in one arg call also keeps a "%2" inside
    // the first from being taken as a placeholder.
    if (const QString filtro = FiltroParametro(alias); !filtro.isEmpty())
        lista->CondicaoExtra =
            lista->CondicaoExtra.trimmed().isEmpty() ? filtro : QStringLiteral("(%1) and (%2)").arg(lista->CondicaoExtra, filtro);
    lista->Abrir();
    return dm;
}

bool TnDMPowerParam::ConsultarParametro(const QString& alias) {
    TnPowerParamItem& item = Item(alias);
    TnDMPtr dm = AbrirListaParametro(alias);
    // No type test is needed, as AbrirListaParametro raises for a module that is not a list. dm
    // must stay alive as long as lista is used.
    auto* lista = static_cast<TnDMClientDataSet*>(dm.get());
    if (!EscolherDaLista() || !EscolherDaLista()(*lista) || lista->nClientDataSet.IsEmpty()) return false;
    QString coluna = item.ConsultFields;
    if (coluna.isEmpty()) {
        // Without ConsultFields the last key field supplies the value: a key
        // "CodigoEscrit;CODIGOCONTRATO" gives CODIGOCONTRATO.
        const QStringList chave = lista->Chave().split(u';', Qt::SkipEmptyParts);
        if (chave.isEmpty()) throw kiv::Erro(QStringLiteral("A lista %1 não declara sua chave.").arg(item.Consult));
        coluna = chave.last();
    }
    const QString valor = lista->Campo(coluna).AsString();
    // A multiple-choice parameter gathers its codes in one text separated by ";", and a code
    // already found there is not added again. Otherwise the choice replaces the value.
    if (item.ConsultMultSelect) {
        if (!Nutil::CheckInInclusion(item.Value(), valor)) item.SetAsString(Nutil::Add(item.Value(), valor, QStringLiteral(";")));
    } else {
        item.SetAsString(valor);
    }
    AvisarFormulario();
    return true;
}

// ---------------------------------------------------------------- grid

TnDMPowerParamGrid::TnDMPowerParamGrid() {
    nClientDataSet.Name = QStringLiteral("nClientDataSet");
    nDBGrid.DefinirDataSet(&nClientDataSet);
    nDBGrid.OnDesenharCelula = [this](int l, const TnColunaGrade& c, TnEstiloCelulaGrade& e) { nDBGridDrawColumnCell(l, c, e); };
}

void TnDMPowerParamGrid::DepoisDeCriar() {
    // The inherited part comes first, so the parameter definitions are ready when the module
    // configures its grid.
    TnDMPowerParam::DepoisDeCriar();
    ConfigurarDBGrid();
}

TnDMPowerParamGrid::TnEstiloCelula TnDMPowerParamGrid::EstiloLinha() {
    TnEstiloCelula e;
    // FindField answers null for a dataset without MARCA, which then keeps the default style.
    if (TnField* m = nClientDataSet.FindField(QStringLiteral("MARCA")); m && m->AsString() == QLatin1String("1"))
        e.corFonte = QStringLiteral("#008000");
    return e;
}

// Sets evento_ while a grid's handler runs, so code shared by several grids can tell which one was
// used. The former value is put back rather than cleared, so an event raised inside another
// returns to the outer grid.
bool TnDMPowerParamGrid::comGrade(TnGrade& grade, const std::function<void()>& f) {
    TnGrade* antes = std::exchange(evento_, &grade);
    const bool ok = ExecutarComando(f);
    evento_ = antes;
    AvisarFormulario();
    return ok;
}

bool TnDMPowerParamGrid::Tecla(TnGrade& grade, int tecla, int shift) {
    return comGrade(grade, [&] { nDBGridKeyDown(tecla, shift); });
}

bool TnDMPowerParamGrid::DuploClique(TnGrade& grade) {
    return comGrade(grade, [&] { doDBGridDblClick(); });
}

std::vector<TnGrade*> TnDMPowerParamGrid::Grades() const {
    std::vector<TnGrade*> g{const_cast<TnGrade*>(&nDBGrid)};
    for (const auto& p : gradesProprias_) g.push_back(p.get());
    return g;
}

// Turns "1" into "0" and anything else, an empty field included, into "1". The row is posted at
// once and the module counts as changed.
void TnDMPowerParamGrid::InverterMarca(TnClientDataSet& ds, const QString& campo) {
    if (ds.IsEmpty()) return;
    TnField& m = ds.FieldByName(campo);
    ds.Edit();
    m.SetAsString(m.AsString() == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
    ds.Post();
    SetTemAlteracao(true);
}

void TnDMPowerParamGrid::InverterTodos(TnClientDataSet& ds, const QString& campo) {
    if (ds.IsEmpty()) return;
    ds.DisableControls();
    ds.First();
    // The first row decides for the whole dataset: marks 1,0,0 all become 0, and 0,1,1 all become
    // 1. Rows are not inverted one by one.
    const QString novo = ds.FieldByName(campo).AsString() == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    for (; !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName(campo).SetAsString(novo);
        ds.Post();
    }
    ds.First();
    ds.EnableControls();
    SetTemAlteracao(true);
}

int TnDMPowerParamGrid::ContarMarcados(const TnClientDataSet& ds, const QString& campo) const {
    auto c = ds.CloneCDS();  // walks without moving the grid's cursor
    int n = 0;
    // The comparison adds 1 or 0, so marks 1,0,1 count as 2.
    for (c->First(); !c->Eof(); c->Next()) n += c->FieldByName(campo).AsString() == QLatin1String("1");
    return n;
}

// ---------------------------------------------------------------- tabs

TnDMPowerParamTab::TnDMPowerParamTab() {
    // Save and cancel start disabled; SetTemAlteracao switches both together.
    acoes_.push_back({QStringLiteral("actGravar"), QStringLiteral("Gravar"), false});
    acoes_.push_back({QStringLiteral("actCancelar"), QStringLiteral("Cancelar"), false});
}

TnTabSheet* TnDMPowerParamTab::CriarTab(const QString& caption) {
    tabs_.push_back(std::make_unique<TnTabSheet>());
    tabs_.back()->Caption = caption;
    // The first tab created becomes the active one.
    if (ativa_ < 0) ativa_ = 0;
    return tabs_.back().get();
}

// Turns a caller's pointer into one of this module's tabs by comparing addresses. The pointer
// itself is not dereferenced, so null or another module's tab ends in the error.
TnTabSheet& TnDMPowerParamTab::daqui(TnTabSheet* aba) const {
    for (const auto& t : tabs_)
        if (t.get() == aba) return *t;
    throw kiv::Erro(QStringLiteral("A aba informada não pertence ao módulo %1.").arg(ClassName()));
}

void TnDMPowerParamTab::ColocarGrade(TnTabSheet* aba) {
    // Checked before anything moves: a wrong tab raises and leaves the grid where it was. The loop
    // then takes nDBGrid off its former tab, as it can sit on one at a time.
    TnTabSheet& destino = daqui(aba);
    for (const auto& t : tabs_)
        if (t->Grade == &nDBGrid) {
            t->Grade = nullptr;
            t->NomeGrade.clear();
        }
    destino.Grade = &nDBGrid;
    destino.NomeGrade = QStringLiteral("nDBGrid");
}

TnGrade& TnDMPowerParamTab::CriarGrade(TnTabSheet* aba, TnClientDataSet& ds, const QString& nome) {
    TnTabSheet& destino = daqui(aba);
    if (nome.trimmed().isEmpty()) throw kiv::Erro(QStringLiteral("Informe o nome da grade da aba %1.").arg(destino.Caption));
    for (const auto& t : tabs_)
        if (t->Grade && t->NomeGrade.compare(nome, Qt::CaseInsensitive) == 0)
            throw kiv::Erro(QStringLiteral("Já existe uma grade chamada %1 neste módulo.").arg(nome));
    gradesProprias_.push_back(std::make_unique<TnGrade>(&ds));
    TnGrade& g = *gradesProprias_.back();
    // The handler keeps a reference to the grid, which holds because gradesProprias_ stores
    // pointers. evento_ is set while drawing, since own grids share one draw method with nDBGrid.
    g.OnDesenharCelula = [this, &g](int l, const TnColunaGrade& c, TnEstiloCelulaGrade& e) {
        TnGrade* antes = std::exchange(evento_, &g);
        nDBGridDrawColumnCell(l, c, e);
        evento_ = antes;
    };
    g.ConstruirColunas();
    destino.Grade = &g;
    destino.NomeGrade = nome;
    return g;
}

void TnDMPowerParamTab::ColocarParametros(TnTabSheet* aba, TnpqPowerParam& conjunto) {
    TnTabSheet& destino = daqui(aba);
    bool meu = false;
    for (const auto& c : ConjuntosExtras()) meu = meu || c.get() == &conjunto;
    // The main set is refused as well, because only added sets are in ConjuntosExtras.
    if (!meu)
        throw kiv::Erro(QStringLiteral("O conjunto de parâmetros %1 não pode ser colocado numa aba: só os conjuntos "
                                       "adicionais do módulo (AdicionarConjuntoParametros).")
                            .arg(conjunto.Caption));
    // Removing the set from the tabs first keeps it in one place; placing it again on the same tab
    // moves it to the end.
    for (const auto& t : tabs_) std::erase(t->Parametros, &conjunto);
    destino.Parametros.push_back(&conjunto);
}

TnTabSheet* TnDMPowerParamTab::AbaDaGrade(const TnGrade& grade) const {
    for (const auto& t : tabs_)
        if (t->Grade == &grade) return t.get();
    return nullptr;
}

TnTabSheet* TnDMPowerParamTab::AbaDosParametros(const TnpqPowerParam& conjunto) const {
    for (const auto& t : tabs_)
        for (const TnpqPowerParam* c : t->Parametros)
            if (c == &conjunto) return t.get();
    return nullptr;
}

TnGrade* TnDMPowerParamTab::GradeDaAba(int indice) const {
    if (indice < 0 || indice >= int(tabs_.size())) return nullptr;
    if (TnGrade* g = tabs_[size_t(indice)]->Grade) return g;
    // A tab without a grid of its own falls back to nDBGrid, until GradePosicionada answers true.
    return GradePosicionada() ? nullptr : const_cast<TnGrade*>(&nDBGrid);
}

void TnDMPowerParamTab::DepoisDeCriar() {
    TnDMPowerParamGrid::DepoisDeCriar();
    // Datasets created after their grid get their columns now.
    for (const auto& g : gradesProprias_) g->ConstruirColunas();
}

bool TnDMPowerParamTab::ConfirmaAlteracoesOnCloseQuery() {
    if (!TemAlteracao()) return true;
    const int r = Ndialogs::nMessageDlg(QStringLiteral("Existem alterações não gravadas. Deseja gravá-las?"), TnTipoDialogo::Confirmacao,
                                        {Ndialogs::Sim, Ndialogs::Nao, QStringLiteral("Cancelar")});
    // Button 0 saves and lets the result decide, so a failed save keeps the form open. Button 1
    // closes without saving, and button 2 stays.
    if (r == 0) return Gravar();
    return r != 2;
}

// The module can refuse the change through permitir or by failing; ativa_ moves only after both
// are passed. An index out of range or already active answers false without asking.
bool TnDMPowerParamTab::TrocarAba(int indice) {
    if (indice < 0 || indice >= int(tabs_.size()) || indice == ativa_) return false;
    bool permitir = true;
    if (!ExecutarComando([&] { nPageControlOnChanging(permitir); }) || !permitir) return false;
    ativa_ = indice;
    AvisarFormulario();
    return true;
}

void TnDMPowerParamTab::SetTemAlteracao(bool v) {
    TnDMPowerParamGrid::SetTemAlteracao(v);
    // The result is used without a null test, so these names must match those added in the
    // constructor.
    AcaoFormulario(QStringLiteral("actGravar"))->Enabled = v;
    AcaoFormulario(QStringLiteral("actCancelar"))->Enabled = v;
}

void TnDMPowerParamTab::actGravarExecute() { nClientDataSet.CheckBrowseMode(); }
void TnDMPowerParamTab::actCancelarExecute() { nClientDataSet.Cancel(); }

// False also means there was nothing to save. The changed flag is cleared only on success, so
// after a failure the actions stay enabled and closing asks again.
bool TnDMPowerParamTab::Gravar() {
    if (!TemAlteracao()) return false;
    const bool ok = ExecutarComando([&] {
        TnCursorOcupado ocupado;
        actGravarExecute();
    });
    if (ok) SetTemAlteracao(false);
    AvisarFormulario();
    return ok;
}

bool TnDMPowerParamTab::Cancelar() {
    if (!TemAlteracao()) return false;
    const bool ok = ExecutarComando([&] { actCancelarExecute(); });
    if (ok) SetTemAlteracao(false);
    AvisarFormulario();
    return ok;
}

namespace Nutilform {
// Prepares the process and returns it without running it. Remembered values are loaded first so
// the caller's win: with 5 remembered and 7 passed, the parameter holds 7. An unknown alias raises
// in Item.
TnDMPowerParam* ExecutarDP(const QString& classe, const std::vector<std::pair<QString, QString>>& valores) {
    auto* dp = dynamic_cast<TnDMPowerParam*>(CriarDM(classe));
    if (!dp) throw kiv::Erro(QStringLiteral("O módulo %1 não é um processo.").arg(classe));
    dp->CarregarValoresLembrados();
    for (const auto& [alias, valor] : valores) dp->Item(alias).SetAsString(valor);
    return dp;
}
}  // namespace Nutilform

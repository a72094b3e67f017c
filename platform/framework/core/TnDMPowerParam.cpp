#include "TnDMPowerParam.h"

#include "Configuracao.h"
#include "Dialogos.h"
#include "Textos.h"
#include "TnDMClientDataSet.h"
#include "TnDMConexao.h"

TnDMPowerParam::TnDMPowerParam() {
    acoes_ = {{QStringLiteral("actExecutar"), QStringLiteral("Executar")}, {QStringLiteral("ActRelatorios"), QStringLiteral("Relatórios")}};
}

void TnDMPowerParam::Inicializar() {}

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
            npqPowerParamConfigurarFieldDef(*c, *i, i->Definicao);
            c->OnConfigurarFieldDef(*c, *i, i->Definicao);
        }
}

void TnDMPowerParam::CarregarValoresLembrados() { ExecutarComando([&] { lembrarValores(false); }); }

TnpqPowerParam& TnDMPowerParam::AdicionarConjuntoParametros(const QString& caption) {
    extras_.push_back(std::make_unique<TnpqPowerParam>());
    extras_.back()->Caption = caption;
    return *extras_.back();
}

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

// Remembered values: per module and user, in the settings file.
void TnDMPowerParam::lembrarValores(bool gravar) {
    const int usuario = kiv::db::TnDMConexao::TemAtual() ? kiv::db::TnDMConexao::Atual().CodigoUsuario() : 0;
    const QString secao = QStringLiteral("Parametros_%1_%2").arg(ClassName()).arg(usuario);
    auto cfg = Nutilconfig::nConfig().Abrir();
    std::vector<TnpqPowerParam*> conjuntos{&npqPowerParam};
    for (const auto& c : extras_) conjuntos.push_back(c.get());
    for (auto* c : conjuntos)
        for (auto* i : c->Itens()) {
            if (i->NaoGravarValorIni) continue;
            const QString k = secao + u'/' + i->Alias;
            if (gravar) cfg->setValue(k, i->Value());
            else if (cfg->contains(k)) i->SetAsString(cfg->value(k).toString());
        }
    if (gravar) cfg->sync();
}

bool TnDMPowerParam::ExecutarExterno() {
    LimparMsgLista();
    const bool ok = ExecutarComando([&] {
        std::vector<TnpqPowerParam*> conjuntos{&npqPowerParam};
        for (const auto& c : extras_) conjuntos.push_back(c.get());
        for (auto* c : conjuntos)
            for (auto* i : c->Itens())
                if (i->Required && i->Visible && i->Vazio()) EnParam(*i, QStringLiteral("O parâmetro %1 é obrigatório.").arg(i->Caption));
        ValidarDado();
        AntesExecutareAbrirTransacao();
        Executar();
        DepoisExecutareFecharTransacao();
    });
    if ((msgExibir_ && MsgLista.Count() > 0) || (msgTreeExibir_ && MsgArvore.Total() > 0)) {
        ++exibidas_;
        if (OnExibirMensagens) OnExibirMensagens(*this);
    }
    if (ok) ExecutarComando([&] { lembrarValores(true); });
    AvisarFormulario();
    return ok;
}

bool TnDMPowerParam::ExecutarRelatorio(const QString& relatorio) {
    for (const QString& r : PegarRelatorios())
        if (r.compare(relatorio, Qt::CaseInsensitive) == 0) return ExecutarComando([&] { DoExecuteReport(r); });
    return false;
}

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

bool TnDMPowerParam::Clicar(const QString& caption) {
    TnToolButton* b = ToolButton(caption);
    if (!b || !b->Enabled || !b->Visible || !b->OnClick) return false;
    const bool ok = ExecutarComando(b->OnClick);
    AvisarFormulario();
    return ok;
}

bool TnDMPowerParam::Atalho(const QString& atalho) {
    for (const auto& b : botoes_)
        if (b->ShortCut.compare(atalho, Qt::CaseInsensitive) == 0) return Clicar(b->Caption);
    return false;
}

void TnDMPowerParam::Digitar(const QString& alias, const QString& texto) { Item(alias).Digitar(texto); }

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

TnDMPtr TnDMPowerParam::AbrirListaParametro(const QString& alias) {
    TnPowerParamItem& item = Item(alias);
    if (item.Consult.isEmpty()) throw kiv::Erro(QStringLiteral("O parâmetro %1 não tem consulta.").arg(item.Caption));
    TnDMPtr dm = Nutilform::CriarDMNovo(item.Consult);
    auto* lista = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!lista) throw kiv::Erro(QStringLiteral("O módulo %1 não é uma lista.").arg(item.Consult));
    if (const QString filtro = FiltroParametro(alias); !filtro.isEmpty())
        lista->CondicaoExtra = lista->CondicaoExtra.trimmed().isEmpty()
                                   ? filtro
                                   : QStringLiteral("(%1) and (%2)").arg(lista->CondicaoExtra, filtro);
    lista->Abrir();
    return dm;
}

bool TnDMPowerParam::ConsultarParametro(const QString& alias) {
    TnPowerParamItem& item = Item(alias);
    TnDMPtr dm = AbrirListaParametro(alias);
    auto* lista = static_cast<TnDMClientDataSet*>(dm.get());
    if (!EscolherDaLista() || !EscolherDaLista()(*lista) || lista->nClientDataSet.IsEmpty()) return false;
    QString coluna = item.ConsultFields;
    if (coluna.isEmpty()) {
        const QStringList chave = lista->Chave().split(u';', Qt::SkipEmptyParts);
        if (chave.isEmpty()) throw kiv::Erro(QStringLiteral("A lista %1 não declara sua chave.").arg(item.Consult));
        coluna = chave.last();
    }
    const QString valor = lista->Campo(coluna).AsString();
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
    TnDMPowerParam::DepoisDeCriar();
    ConfigurarDBGrid();
}

TnDMPowerParamGrid::TnEstiloCelula TnDMPowerParamGrid::EstiloLinha() {
    TnEstiloCelula e;
    if (TnField* m = nClientDataSet.FindField(QStringLiteral("MARCA")); m && m->AsString() == QLatin1String("1")) e.corFonte = QStringLiteral("#008000");
    return e;
}

bool TnDMPowerParamGrid::Tecla(int tecla, int shift) {
    const bool ok = ExecutarComando([&] { nDBGridKeyDown(tecla, shift); });
    AvisarFormulario();
    return ok;
}

bool TnDMPowerParamGrid::DuploClique() {
    const bool ok = ExecutarComando([&] { doDBGridDblClick(); });
    AvisarFormulario();
    return ok;
}

void TnDMPowerParamGrid::InverterMarca(const QString& campo) {
    TnClientDataSet& ds = nClientDataSet;
    if (ds.IsEmpty()) return;
    TnField& m = ds.FieldByName(campo);
    ds.Edit();
    m.SetAsString(m.AsString() == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
    ds.Post();
    SetTemAlteracao(true);
}

void TnDMPowerParamGrid::InverterTodos(const QString& campo) {
    TnClientDataSet& ds = nClientDataSet;
    if (ds.IsEmpty()) return;
    ds.DisableControls();
    ds.First();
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

int TnDMPowerParamGrid::ContarMarcados(const QString& campo) const {
    auto c = nClientDataSet.CloneCDS();  // walks without moving the grid's cursor
    int n = 0;
    for (c->First(); !c->Eof(); c->Next()) n += c->FieldByName(campo).AsString() == QLatin1String("1");
    return n;
}

// ---------------------------------------------------------------- tabs

TnDMPowerParamTab::TnDMPowerParamTab() {
    acoes_.push_back({QStringLiteral("actGravar"), QStringLiteral("Gravar"), false});
    acoes_.push_back({QStringLiteral("actCancelar"), QStringLiteral("Cancelar"), false});
}

TnTabSheet* TnDMPowerParamTab::CriarTab(const QString& caption) {
    tabs_.push_back(std::make_unique<TnTabSheet>(TnTabSheet{caption, true}));
    if (ativa_ < 0) ativa_ = 0;
    return tabs_.back().get();
}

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
    AcaoFormulario(QStringLiteral("actGravar"))->Enabled = v;
    AcaoFormulario(QStringLiteral("actCancelar"))->Enabled = v;
}

void TnDMPowerParamTab::actGravarExecute() { nClientDataSet.CheckBrowseMode(); }
void TnDMPowerParamTab::actCancelarExecute() { nClientDataSet.Cancel(); }

bool TnDMPowerParamTab::Gravar() {
    if (!TemAlteracao()) return false;
    const bool ok = ExecutarComando([&] { actGravarExecute(); });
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
TnDMPowerParam* ExecutarDP(const QString& classe, const std::vector<std::pair<QString, QString>>& valores) {
    auto* dp = dynamic_cast<TnDMPowerParam*>(CriarDM(classe));
    if (!dp) throw kiv::Erro(QStringLiteral("O módulo %1 não é um processo.").arg(classe));
    dp->CarregarValoresLembrados();
    for (const auto& [alias, valor] : valores) dp->Item(alias).SetAsString(valor);
    return dp;
}
}  // namespace Nutilform

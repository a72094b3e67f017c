#include "Paineis.h"

#include "Erro.h"
#include "TnDM.h"
#include "TnDMPowerParam.h"

#include <map>

// ---- data edits

TnField* TnEditDados::Campo() const {
    if (!DataSet || DataField.isEmpty()) return nullptr;
    return DataSet->FindField(DataField);
}

QString TnEditDados::Texto() const {
    TnField* f = Campo();
    if (!f || !DataSet->Active() || (DataSet->IsEmpty() && DataSet->State() != dsInsert)) return {};
    return f->DisplayText();
}

bool TnEditDados::Editavel() const {
    TnField* f = Campo();
    if (ReadOnly || !f || f->ReadOnly || f->FieldKind != TnFieldKind::fkData) return false;
    if (DataSet->ReadOnly || !DataSet->Active()) return false;
    return !DataSet->IsEmpty() || DataSet->State() == dsInsert;
}

void TnEditDados::Definir(const QVariant& valor) {
    TnField* f = Campo();
    if (!Editavel()) {
        const QString rotulo = !Caption.isEmpty() ? Caption : f && !f->DisplayLabel.isEmpty() ? f->DisplayLabel : DataField;
        throw kiv::Erro(QStringLiteral("O campo %1 não pode ser alterado.").arg(rotulo));
    }
    TnClientDataSet& ds = *DataSet;
    const bool abriu = ds.State() == dsBrowse;
    if (abriu) ds.Edit();
    try {
        f->SetValue(valor);
        if (abriu) ds.Post();
    } catch (...) {
        if (abriu && ds.State() != dsBrowse) ds.Cancel();
        throw;
    }
}

// ---- grids and splitters

void TnGradePainel::Ligar(TnClientDataSet& ds) {
    grade_->DefinirDataSet(&ds);
    grade_->ConstruirColunas();
}

void TnSplitter::Mover(int posicao) {
    Posicao = posicao;
    ++movimentos_;
    if (OnMover) OnMover(*this);
}

// ---- panels

TnPainel::TnPainel() = default;
TnPainel::~TnPainel() = default;

TnPainel& TnPainel::raiz() {
    TnPainel* p = this;
    while (p->Pai()) p = p->Pai();
    return *p;
}

template <class T>
T& TnPainel::adicionar(std::unique_ptr<T> e, const QString& nome) {
    if (nome.trimmed().isEmpty()) throw kiv::Erro(QStringLiteral("Informe o nome do componente do painel %1.").arg(Name));
    if (raiz().Procurar(nome) || raiz().Name.compare(nome, Qt::CaseInsensitive) == 0)
        throw kiv::Erro(QStringLiteral("Já existe um componente chamado %1 neste formulário.").arg(nome));
    e->Name = nome;
    e->pai_ = this;
    T& r = *e;
    filhos_.push_back(std::move(e));
    return r;
}

TnPainel& TnPainel::CriarPainel(const QString& nome, TnAlinhamento align) {
    auto p = std::make_unique<TnPainel>();
    p->Align = align;
    return adicionar(std::move(p), nome);
}

TnRotuloPainel& TnPainel::CriarRotulo(const QString& nome, const QString& caption, bool negrito) {
    auto r = std::make_unique<TnRotuloPainel>();
    r->Caption = caption;
    r->Negrito = negrito;
    return adicionar(std::move(r), nome);
}

TnEditDados& TnPainel::CriarEditDados(const QString& nome, TnClientDataSet& ds, const QString& campo) {
    auto e = std::make_unique<TnEditDados>();
    e->DataSet = &ds;
    e->DataField = campo;
    return adicionar(std::move(e), nome);
}

TnGradePainel& TnPainel::CriarGrade(const QString& nome) {
    auto g = std::make_unique<TnGradePainel>();
    g->grade_ = std::make_shared<TnGrade>();
    return adicionar(std::move(g), nome);
}

TnGradePainel& TnPainel::CriarGrade(const QString& nome, TnGrade& doModulo) {
    auto g = std::make_unique<TnGradePainel>();
    g->grade_ = std::shared_ptr<TnGrade>(&doModulo, [](TnGrade*) {});
    return adicionar(std::move(g), nome);
}

TnSplitter& TnPainel::CriarSplitter(const QString& nome, TnAlinhamento align) {
    if (align == alNone || align == alClient)
        throw kiv::Erro(QStringLiteral("O divisor %1 deve ser alinhado ao topo, à base, à esquerda ou à direita.").arg(nome));
    auto s = std::make_unique<TnSplitter>();
    s->Align = align;
    return adicionar(std::move(s), nome);
}

TnElementoPainel* TnPainel::Procurar(const QString& nome) const {
    for (const auto& f : filhos_) {
        if (f->Name.compare(nome, Qt::CaseInsensitive) == 0) return f.get();
        if (f->Tipo() == TnTipoElemento::Painel)
            if (TnElementoPainel* e = static_cast<const TnPainel&>(*f).Procurar(nome)) return e;
    }
    return nullptr;
}

void TnPainel::naoEncontrado(const QString& nome) const {
    throw kiv::Erro(QStringLiteral("Componente %1 não encontrado no painel %2.").arg(nome, Name));
}

std::pair<TnElementoPainel*, TnElementoPainel*> TnPainel::LadosDoSplitter(const TnSplitter& s) const {
    TnElementoPainel *antes = nullptr, *depois = nullptr;
    bool achou = false;
    for (const auto& f : filhos_) {
        if (f.get() == &s) {
            achou = true;
            continue;
        }
        if (!f->Visible || f->Tipo() == TnTipoElemento::Splitter) continue;
        if (!achou) {
            if (f->Align == s.Align) antes = f.get();
        } else if (!depois && f->Align != alNone) {
            depois = f.get();
        }
    }
    if (!achou || !antes || !depois)
        throw kiv::Erro(QStringLiteral("O divisor %1 precisa de um componente visível de cada lado.").arg(s.Name));
    return {antes, depois};
}

TnEditDados* TnPainel::ControleDoCampo(const QString& campo) const {
    for (const auto& f : filhos_)
        if (auto* e = dynamic_cast<TnEditDados*>(f.get()); e && e->ControleDeCampo && e->DataField.compare(campo, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

TnControleColuna& TnPainel::CriarControleColuna(TnClientDataSet& ds) {
    coluna_ = std::make_unique<TnControleColuna>(*this, ds);
    return *coluna_;
}

// ---- column layout

int TnControleColuna::AdicionarColuna(const QString& titulo) {
    colunas_.push_back({titulo, false});
    for (auto& l : celulas_) l.resize(colunas_.size());
    return int(colunas_.size()) - 1;
}

int TnControleColuna::AdicionarLinha(const QString& titulo, bool negrito) {
    linhas_.push_back({titulo, negrito});
    celulas_.emplace_back(colunas_.size());
    return int(linhas_.size()) - 1;
}

void TnControleColuna::Celula(int linha, int coluna, const QString& campo) {
    if (linha < 0 || coluna < 0 || linha >= int(linhas_.size()) || coluna >= int(colunas_.size()))
        throw kiv::Erro(QStringLiteral("Célula (%1, %2) fora do layout de colunas.").arg(linha).arg(coluna));
    celulas_[size_t(linha)][size_t(coluna)] = campo;
}

QString TnControleColuna::CampoDaCelula(int linha, int coluna) const {
    if (linha < 0 || coluna < 0 || linha >= int(linhas_.size()) || coluna >= int(colunas_.size())) return {};
    return celulas_[size_t(linha)][size_t(coluna)];
}

void TnControleColuna::Aplicar() {
    // Every cell's field must have its control before anything moves.
    std::vector<std::tuple<int, int, TnEditDados*>> postos;
    for (int l = 0; l < int(linhas_.size()); ++l)
        for (int c = 0; c < int(colunas_.size()); ++c) {
            const QString& campo = celulas_[size_t(l)][size_t(c)];
            if (campo.isEmpty()) continue;
            TnEditDados* e = painel_.ControleDoCampo(campo);
            if (!e || e->DataSet != &ds_)
                throw kiv::Erro(QStringLiteral("O campo %1 não tem controle no painel %2.").arg(campo, painel_.Name));
            postos.emplace_back(l, c, e);
        }
    for (const auto& f : painel_.Filhos())
        if (auto* e = dynamic_cast<TnEditDados*>(f.get()); e && e->ControleDeCampo && e->DataSet == &ds_) {
            e->Linha = e->Coluna = e->TabOrder = -1;
            e->Visible = false;
        }
    int ordem = TabOrderInicial;
    for (const auto& [l, c, e] : postos) {
        e->Linha = l;
        e->Coluna = c;
        e->TabOrder = ordem++;
        e->Visible = true;
    }
    aplicado_ = true;
}

namespace Nutilframe {
std::vector<TnEditDados*> CriarControlsFraFields(TnPainel& painel, TnClientDataSet& ds) {
    std::vector<TnEditDados*> r;
    for (const auto& f : ds.Campos()) {
        if (!f->Visible) continue;
        TnEditDados& e = painel.CriarEditDados(QStringLiteral("dbedt") + f->FieldName(), ds, f->FieldName());
        e.ControleDeCampo = true;
        e.ReadOnly = false;  // editable where the dataset and the field allow it
        e.Caption = f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
        r.push_back(&e);
    }
    return r;
}
}  // namespace Nutilframe

// ---- column manager

TnGerenteDBGrid::TnGerenteDBGrid(TnGrade& grade) : grade_(&grade, [](TnGrade*) {}) {}
TnGerenteDBGrid::TnGerenteDBGrid(std::shared_ptr<TnGrade> grade) : grade_(std::move(grade)) {
    if (!grade_) throw kiv::Erro(QStringLiteral("O gerente de colunas precisa de uma grade."));
}

void TnGerenteDBGrid::actDistribuirLarguraColunas() { grade_->SetDistribuirLargura(!grade_->DistribuirLargura()); }

// ---- form classes

namespace {
std::map<QString, std::function<std::unique_ptr<TnFormPowerParam>()>>& formularios() {
    static std::map<QString, std::function<std::unique_ptr<TnFormPowerParam>()>> m;
    return m;
}
}  // namespace

TnFormPowerParam::TnFormPowerParam() {
    area_.Name = QStringLiteral("nAreaCliente");
    area_.Align = alClient;
}
TnFormPowerParam::~TnFormPowerParam() = default;

TnSplitter& TnFormPowerParam::ColocarAbaixoDosParametros(TnPainel& painel) {
    if (painel.Pai() != &area_) throw kiv::Erro(QStringLiteral("O painel %1 não está na área do formulário.").arg(painel.Name));
    for (const auto& f : area_.Filhos())
        if (f.get() != &painel && f->Align == alClient && f->Visible)
            throw kiv::Erro(QStringLiteral("A área abaixo dos parâmetros já mostra o painel %1.").arg(f->Name));
    painel.Align = alClient;
    painel.Visible = true;
    if (!splitterParametros_) {
        splitterParametros_ = &area_.CriarSplitter(QStringLiteral("nSplitterParametros"), alTop);
    }
    return *splitterParametros_;
}

bool TnFormPowerParam::TemPaineis() const {
    for (const auto& f : area_.Filhos())
        if (f->Visible && f->Tipo() != TnTipoElemento::Splitter) return true;
    return false;
}

void TnFormPowerParam::Configurar(TnDMPowerParam& dm) {
    dm_ = &dm;
    CriarPaineis();
    dm.DepoisConfigurar(*this);
}

void TnFormPowerParam::Registrar(const QString& nome, std::function<std::unique_ptr<TnFormPowerParam>()> criar) {
    const QString n = TnRegistro::Normalizar(nome);
    if (formularios().count(n)) throw kiv::Erro(QStringLiteral("Classe já registrada: %1.").arg(nome));
    formularios()[n] = std::move(criar);
}
void TnFormPowerParam::Remover(const QString& nome) { formularios().erase(TnRegistro::Normalizar(nome)); }
bool TnFormPowerParam::Registrado(const QString& nome) { return formularios().count(TnRegistro::Normalizar(nome)) > 0; }

std::unique_ptr<TnFormPowerParam> TnFormPowerParam::Criar(const QString& nome) {
    auto it = formularios().find(TnRegistro::Normalizar(nome));
    return it == formularios().end() ? nullptr : it->second();
}

std::unique_ptr<TnFormPowerParam> TnFormPowerParam::CriarPara(TnDMPowerParam& dm) {
    if (auto f = Criar(dm.GetFormClass())) return f;
    return std::make_unique<TnFormPowerParam>();
}

#include "DataSet.h"

#include "Erro.h"
#include "Nutildb.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

using kiv::db::TipoColuna;

// ---------------------------------------------------------------- filter grammar
// expr := termo ("or" termo)* ; termo := fator ("and" fator)* ;
// fator := "not" fator | "(" expr ")" | operando op operando
// operando := campo | número (ponto decimal) | 'texto' | null ; op := = <> < <= > >=
namespace {

using Linha = TnLinha;
using Avaliador = std::function<bool(const TnClientDataSet&, const Linha&)>;

struct Operando {
    int campo = -1;
    QVariant literal;
};

class Analisador {
public:
    Analisador(const TnClientDataSet& ds, const QString& texto) : ds_(ds), t_(texto) {}

    Avaliador analisar() {
        Avaliador a = expr();
        espacos();
        if (i_ < t_.size()) falhar();
        return a;
    }

private:
    [[noreturn]] void falhar() const { throw kiv::Erro(QStringLiteral("Filtro inválido: %1.").arg(t_)); }
    void espacos() {
        while (i_ < t_.size() && t_[i_].isSpace()) ++i_;
    }
    bool palavra(const char* p) {
        espacos();
        const QString w = QLatin1String(p);
        if (t_.mid(i_, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        const int fim = i_ + int(w.size());
        if (fim < t_.size() && (t_[fim].isLetterOrNumber() || t_[fim] == u'_')) return false;
        i_ = fim;
        return true;
    }
    bool simbolo(const QString& s) {
        espacos();
        if (t_.mid(i_, s.size()) != s) return false;
        i_ += int(s.size());
        return true;
    }
    Avaliador expr() {
        Avaliador a = termo();
        while (palavra("or")) {
            Avaliador b = termo();
            a = [a, b](const TnClientDataSet& d, const Linha& l) { return a(d, l) || b(d, l); };
        }
        return a;
    }
    Avaliador termo() {
        Avaliador a = fator();
        while (palavra("and")) {
            Avaliador b = fator();
            a = [a, b](const TnClientDataSet& d, const Linha& l) { return a(d, l) && b(d, l); };
        }
        return a;
    }
    Avaliador fator() {
        if (palavra("not")) {
            Avaliador a = fator();
            return [a](const TnClientDataSet& d, const Linha& l) { return !a(d, l); };
        }
        if (simbolo(QStringLiteral("("))) {
            Avaliador a = expr();
            if (!simbolo(QStringLiteral(")"))) falhar();
            return a;
        }
        Operando x = operando();
        QString op;
        for (const char* o : {"<>", "<=", ">=", "=", "<", ">"})
            if (simbolo(QLatin1String(o))) {
                op = QLatin1String(o);
                break;
            }
        if (op.isEmpty()) falhar();
        Operando y = operando();
        if (x.campo < 0 && y.campo < 0) falhar();
        // Literals take the type of the field they are compared with.
        auto ajustar = [&](Operando& lit, const Operando& campo) {
            if (lit.campo >= 0 || campo.campo < 0 || lit.literal.isNull()) return;
            try {
                lit.literal = ds_.Fields(campo.campo).Normalizar(lit.literal);
            } catch (const kiv::Erro&) {
                falhar();
            }
        };
        ajustar(x, y);
        ajustar(y, x);
        return [x, y, op](const TnClientDataSet&, const Linha& l) {
            const QVariant a = x.campo >= 0 ? l.atual[size_t(x.campo)] : x.literal;
            const QVariant b = y.campo >= 0 ? l.atual[size_t(y.campo)] : y.literal;
            if (a.isNull() || b.isNull()) {
                const bool iguais = a.isNull() && b.isNull();
                return op == u"=" ? iguais : (op == u"<>" ? !iguais : false);
            }
            const int c = CompararValores(a, b);
            if (op == u"=") return c == 0;
            if (op == u"<>") return c != 0;
            if (op == u"<") return c < 0;
            if (op == u"<=") return c <= 0;
            if (op == u">") return c > 0;
            return c >= 0;
        };
    }
    Operando operando() {
        espacos();
        if (i_ >= t_.size()) falhar();
        Operando o;
        const QChar c = t_[i_];
        if (c == u'\'') {
            QString s;
            ++i_;
            for (;;) {
                if (i_ >= t_.size()) falhar();
                if (t_[i_] == u'\'') {
                    if (i_ + 1 < t_.size() && t_[i_ + 1] == u'\'') {
                        s += u'\'';
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                s += t_[i_++];
            }
            o.literal = s;
            return o;
        }
        if (c.isDigit() || c == u'-') {
            const int ini = i_++;
            while (i_ < t_.size() && (t_[i_].isDigit() || t_[i_] == u'.')) ++i_;
            const QString n = t_.mid(ini, i_ - ini);
            auto d = kiv::Decimal::parse(n);
            if (!d || n.count(u'.') > 1) falhar();
            o.literal = d->escala() == 0 ? QVariant(qlonglong(d->mantissa())) : QVariant::fromValue(*d);
            return o;
        }
        if (c.isLetter() || c == u'_' || c == u'[') {
            const bool colchete = c == u'[';
            if (colchete) ++i_;
            const int ini = i_;
            while (i_ < t_.size() && (t_[i_].isLetterOrNumber() || t_[i_] == u'_')) ++i_;
            const QString nome = t_.mid(ini, i_ - ini);
            if (colchete && !simbolo(QStringLiteral("]"))) falhar();
            if (!colchete && nome.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return o;
            TnField* f = ds_.FindField(nome);
            if (!f) falhar();
            o.campo = f->Index();
            return o;
        }
        falhar();
    }

    const TnClientDataSet& ds_;
    QString t_;
    int i_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- dataset

TnClientDataSet::TnClientDataSet() : armazem_(std::make_shared<TnArmazem>()) {}
TnClientDataSet::~TnClientDataSet() {
    if (master_) std::erase(master_->detalhes_, this);
    for (auto* d : detalhes_) d->master_ = nullptr;
}

TnField& TnClientDataSet::AddField(const QString& nome, TnTipoCampo tipo, int tamanho, int escala, int precisao) {
    if (Active()) throw kiv::Erro(QStringLiteral("Não é possível incluir o campo %1 com o conjunto de dados aberto.").arg(nome));
    if (FindField(nome)) throw kiv::Erro(QStringLiteral("Campo %1 duplicado.").arg(nome));
    const int i = int(campos_.size());
    std::unique_ptr<TnField> f;
    switch (tipo) {
    case TnTipoCampo::Inteiro: f = std::make_unique<TnIntegerField>(this, i, nome, tipo, tamanho, escala, precisao); break;
    case TnTipoCampo::SmallInt: f = std::make_unique<TnSmallIntField>(this, i, nome, tipo, tamanho, escala, precisao); break;
    case TnTipoCampo::Texto: f = std::make_unique<TnStringField>(this, i, nome, tipo, tamanho, escala, precisao); break;
    case TnTipoCampo::Decimal: f = std::make_unique<TnFMTBCDField>(this, i, nome, tipo, tamanho, escala, precisao); break;
    case TnTipoCampo::Data: f = std::make_unique<TnDateField>(this, i, nome, tipo, tamanho, escala, precisao); break;
    case TnTipoCampo::DataHora: f = std::make_unique<TnSQLTimeStampField>(this, i, nome, tipo, tamanho, escala, precisao); break;
    case TnTipoCampo::Booleano: f = std::make_unique<TnBooleanField>(this, i, nome, tipo, tamanho, escala, precisao); break;
    case TnTipoCampo::Blob: f = std::make_unique<TnBlobField>(this, i, nome, tipo, tamanho, escala, precisao); break;
    }
    if (tipo == TnTipoCampo::Decimal) f->DisplayFormat = escala == 2 ? QStringLiteral("#,##0.00") : QString();
    campos_.push_back(std::move(f));
    campoPorNome_.clear();
    return *campos_.back();
}

TnField& TnClientDataSet::AdicionarCalculado(const QString& nome, TnTipoCampo tipo, int tamanho, int escala) {
    TnField& f = AddField(nome, tipo, tamanho, escala);
    f.FieldKind = TnFieldKind::fkCalculated;
    f.ReadOnly = true;
    f.ColunaTabela = false;
    return f;
}

TnField& TnClientDataSet::AdicionarMarca(const QString& nome) {
    TnField& f = AddField(nome, TnTipoCampo::Texto, 1);
    f.DefaultExpression = QStringLiteral("'0'");
    f.Definicao.Dicionario = QStringLiteral("DICSIMNAO");
    f.Definicao.NomesValores = QStringLiteral("0=Não\n1=Sim");
    f.ColunaTabela = false;
    f.DisplayLabel = QStringLiteral("Marca");
    return f;
}

TnField* TnClientDataSet::FindField(const QString& nome) const {
    if (const auto it = campoPorNome_.constFind(nome); it != campoPorNome_.constEnd())
        return *it < 0 ? nullptr : campos_[size_t(*it)].get();
    const QString procurado = nome.trimmed();
    int achado = -1;
    for (size_t i = 0; i < campos_.size(); ++i)
        if (campos_[i]->FieldName().compare(procurado, Qt::CaseInsensitive) == 0) {
            achado = int(i);
            break;
        }
    campoPorNome_.insert(nome, achado);
    return achado < 0 ? nullptr : campos_[size_t(achado)].get();
}

TnField& TnClientDataSet::FieldByName(const QString& nome) const {
    if (TnField* f = FindField(nome)) return *f;
    throw kiv::Erro(QStringLiteral("Campo %1 não encontrado.").arg(nome));
}

std::vector<int> TnClientDataSet::indicesCampos(const QString& campos) const {
    std::vector<int> v;
    for (const QString& n : campos.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        v.push_back(FieldByName(n).Index());
    return v;
}

void TnClientDataSet::CreateDataSet() {
    armazem_ = std::make_shared<TnArmazem>();
    estado_ = dsBrowse;
    cur_.reset();
    invalidar();
    First();
    AfterOpen(*this);
}

void TnClientDataSet::CarregarDe(const kiv::db::TnSQLQuery& q) {
    const bool criar = campos_.empty();
    std::vector<int> destino;
    for (const auto& c : q.Colunas()) {
        TnField* f = FindField(c.nome);
        if (!f && criar) {
            TnTipoCampo t = TnTipoCampo::Texto;
            switch (c.tipo) {
            case TipoColuna::Inteiro: t = TnTipoCampo::Inteiro; break;
            case TipoColuna::Decimal: t = TnTipoCampo::Decimal; break;
            case TipoColuna::Data: t = TnTipoCampo::Data; break;
            case TipoColuna::DataHora: t = TnTipoCampo::DataHora; break;
            case TipoColuna::BlobTexto:
            case TipoColuna::BlobBinario: t = TnTipoCampo::Blob; break;
            case TipoColuna::Booleano: t = TnTipoCampo::Booleano; break;
            case TipoColuna::Flutuante:
                throw kiv::Erro(QStringLiteral("A coluna %1 é de ponto flutuante; use NUMERIC para valores.").arg(c.nome));
            default: t = TnTipoCampo::Texto; break;
            }
            const bool estava = Active();
            const auto e = estado_;
            estado_ = dsInactive;
            f = &AddField(c.nome, t, c.tamanho, c.escala);
            estado_ = estava ? e : dsInactive;
            f->Relacao = c.relacao;
        } else if (f && f->Relacao.isEmpty()) {
            f->Relacao = c.relacao;
        }
        destino.push_back(f ? f->Index() : -1);
    }
    auto novo = std::make_shared<TnArmazem>();
    for (const auto& linha : q.Linhas()) {
        auto l = std::make_shared<TnLinha>();
        l->atual.resize(campos_.size());
        for (size_t i = 0; i < destino.size(); ++i)
            if (destino[i] >= 0) l->atual[size_t(destino[i])] = campos_[size_t(destino[i])]->Normalizar(linha[i]);
        marcarPendentes(*l, destino);
        l->registrado = l->atual;
        l->ordem = novo->proxima++;
        novo->linhas.push_back(std::move(l));
    }
    armazem_ = std::move(novo);
    estado_ = dsBrowse;
    buffer_.clear();
    editando_.reset();
    cur_.reset();
    invalidar();
    First();
    AfterOpen(*this);
}

int TnClientDataSet::AcrescentarDe(const kiv::db::TnSQLQuery& q, const QString& camposChave) {
    if (!Active()) throw kiv::Erro(QStringLiteral("O conjunto de dados %1 não está aberto.").arg(Caption.isEmpty() ? Name : Caption));
    const auto chave = indicesCampos(camposChave);
    std::vector<int> destino;
    for (const auto& c : q.Colunas()) {
        TnField* f = FindField(c.nome);
        destino.push_back(f ? f->Index() : -1);
    }
    int novos = 0;
    for (const auto& linha : q.Linhas()) {
        auto l = std::make_shared<TnLinha>();
        l->atual.resize(campos_.size());
        for (size_t i = 0; i < destino.size(); ++i)
            if (destino[i] >= 0) l->atual[size_t(destino[i])] = campos_[size_t(destino[i])]->Normalizar(linha[i]);
        marcarPendentes(*l, destino);
        const bool existe = std::any_of(armazem_->linhas.begin(), armazem_->linhas.end(), [&](const auto& o) {
            for (int k : chave)
                if (!ValoresIguais(o->atual[size_t(k)], l->atual[size_t(k)])) return false;
            return true;
        });
        if (existe) continue;
        l->registrado = l->atual;
        l->ordem = armazem_->proxima++;
        armazem_->linhas.push_back(std::move(l));
        ++novos;
    }
    if (novos) {
        ++armazem_->versao;
        invalidar();
        avisar();
    }
    return novos;
}

void TnClientDataSet::AbrirCom(const kiv::db::TnSQLQuery& q) { CarregarDe(q); }

void TnClientDataSet::Close() {
    estado_ = dsInactive;
    armazem_ = std::make_shared<TnArmazem>();
    cur_.reset();
    buffer_.clear();
    editando_.reset();
    invalidar();
}

void TnClientDataSet::EmptyDataSet() {
    if (!Active()) return;
    armazem_->linhas.clear();
    ++armazem_->versao;
    estado_ = dsBrowse;
    buffer_.clear();
    editando_.reset();
    cur_.reset();
    invalidar();
    depoisDeMover(true);
}

bool TnClientDataSet::passaFiltros(const TnLinha& l) const {
    if (l.excluida) return false;
    if (master_) {
        if (!master_->Active() || master_->State() == dsInsert || master_->IsEmpty()) return false;
        const auto* m = master_->LinhaAtual();
        if (!m) return false;
        for (size_t i = 0; i < camposMaster_.size(); ++i)
            if (!ValoresIguais((*m)[size_t(camposMaster_[i])], l.atual[size_t(camposDetalhe_[i])])) return false;
    }
    if (faixa_) {
        const auto idx = indicesCampos(indiceNome_.isEmpty() ? indiceCampos_ : [&] {
            for (const auto& d : indices_)
                if (d.nome.compare(indiceNome_, Qt::CaseInsensitive) == 0) return d.campos;
            return QString();
        }());
        for (size_t i = 0; i < faixa_->size() && i < idx.size(); ++i)
            if (!ValoresIguais(l.atual[size_t(idx[i])], campos_[size_t(idx[i])]->Normalizar((*faixa_)[i]))) return false;
    }
    if (filtrado_ && filtro_ && !filtro_(*this, l)) return false;
    return true;
}

const std::vector<std::shared_ptr<TnLinha>>& TnClientDataSet::visao() const {
    const TnLinha* m = nullptr;
    if (master_ && master_->cur_) m = master_->cur_.get();
    if (visaoValida_ && versaoVista_ == armazem_->versao && (!master_ || m == masterVisto_)) return visao_;
    visao_.clear();
    for (const auto& l : armazem_->linhas)
        if (passaFiltros(*l)) visao_.push_back(l);
    QString campos = indiceCampos_;
    if (!indiceNome_.isEmpty())
        for (const auto& d : indices_)
            if (d.nome.compare(indiceNome_, Qt::CaseInsensitive) == 0) campos = d.campos;
    if (!campos.isEmpty()) {
        const auto idx = indicesCampos(campos);
        std::stable_sort(visao_.begin(), visao_.end(), [&](const auto& a, const auto& b) {
            for (int i : idx) {
                const int c = CompararValores(a->atual[size_t(i)], b->atual[size_t(i)]);
                if (c) return c < 0;
            }
            return a->ordem < b->ordem;
        });
    }
    visaoValida_ = true;
    versaoVista_ = armazem_->versao;
    masterVisto_ = m;
    return visao_;
}

// Where the current row stands in the view (-1: not in it). The position last found, and the
// one after it, are tried first: walking a large grid row by row does not search it from the
// top at every step.
qsizetype TnClientDataSet::indiceAtual(const std::vector<std::shared_ptr<TnLinha>>& v) const {
    for (size_t i : {dicaPosicao_, dicaPosicao_ + 1})
        if (i < v.size() && v[i] == cur_) {
            dicaPosicao_ = i;
            return qsizetype(i);
        }
    auto it = std::find(v.begin(), v.end(), cur_);
    if (it == v.end()) return -1;
    dicaPosicao_ = size_t(it - v.begin());
    return qsizetype(dicaPosicao_);
}

int TnClientDataSet::posAtual() const {
    const auto& v = visao();
    const qsizetype i = indiceAtual(v);
    return i < 0 ? 0 : int(i);
}

std::shared_ptr<TnLinha> TnClientDataSet::atualLinha() const {
    const auto& v = visao();
    if (v.empty()) return nullptr;
    const qsizetype i = indiceAtual(v);
    return i < 0 ? v.front() : v[size_t(i)];
}

const std::vector<QVariant>* TnClientDataSet::LinhaAtual() const {
    if (estado_ == dsInsert || estado_ == dsEdit) return &buffer_;
    auto l = atualLinha();
    return l ? &l->atual : nullptr;
}

bool EhPendente(const QVariant& v) { return v.metaType() == QMetaType::fromType<TnValorPendente>(); }

void TnClientDataSet::marcarPendentes(TnLinha& l, const std::vector<int>& lidos) const {
    for (const QString& nome : CamposSobDemanda)
        if (const TnField* f = FindField(nome); f && std::find(lidos.begin(), lidos.end(), f->Index()) == lidos.end())
            l.atual[size_t(f->Index())] = QVariant::fromValue(TnValorPendente{});
}

// Fetches a pending value once and keeps it as the row's stored value, so reading it
// does not count as a change. The row is held here: the loader may reload or reorder the
// dataset while it runs, which can drop the row from the store and the view.
QVariant TnClientDataSet::resolver(std::shared_ptr<TnLinha> l, int i) const {
    if (!EhPendente(l->atual[size_t(i)])) return l->atual[size_t(i)];
    QVariant lido;
    // The row's values as stored give the key (a posted row's are what the database holds).
    if (CarregarPendente) lido = campos_[size_t(i)]->Normalizar(CarregarPendente(*this, l->atual, i));
    ++pendentesCarregados_;
    QVariant& v = l->atual[size_t(i)];
    if (!EhPendente(v)) return v;  // the loader itself gave the row a value
    v = lido;
    if (size_t(i) < l->registrado.size() && EhPendente(l->registrado[size_t(i)])) l->registrado[size_t(i)] = lido;
    return lido;
}

QVariant TnClientDataSet::ValorCampo(int i) const {
    if (estado_ == dsEdit && editando_ && size_t(i) < buffer_.size() && EhPendente(buffer_[size_t(i)])) {
        const QVariant lido = resolver(editando_, i);
        if (estado_ == dsEdit && size_t(i) < buffer_.size() && EhPendente(buffer_[size_t(i)])) buffer_[size_t(i)] = lido;
    }
    const auto* l = LinhaAtual();
    if (!l || size_t(i) >= l->size()) return {};
    if (EhPendente((*l)[size_t(i)]) && estado_ != dsInsert && estado_ != dsEdit)
        if (auto linha = atualLinha()) return resolver(linha, i);
    return (*l)[size_t(i)];
}

QVariant TnClientDataSet::ValorRegistrado(int i) const {
    if (estado_ == dsInsert) return {};
    if (estado_ == dsEdit) return editando_ ? resolver(editando_, i) : QVariant();
    auto l = atualLinha();
    return l ? resolver(l, i) : QVariant();
}

QVariant TnClientDataSet::ValorEm(int linha, int campo) const {
    const auto& v = visao();
    if (linha < 0 || size_t(linha) >= v.size() || campo < 0 || size_t(campo) >= campos_.size()) return {};
    if (estado_ == dsEdit && v[size_t(linha)] == editando_) return ValorCampo(campo);
    return resolver(v[size_t(linha)], campo);
}

void TnClientDataSet::GravarCampo(int i, const QVariant& v) {
    if (estado_ == dsInsert || estado_ == dsEdit) {
        buffer_[size_t(i)] = v;
    } else if (auto l = atualLinha()) {
        l->atual[size_t(i)] = v;  // calculated and lookup values of the current row
    }
    avisar();
}

void TnClientDataSet::calcular() {
    if (!OnCalcFields.Atribuido() || estado_ != dsBrowse || !atualLinha()) return;
    calculando_ = true;
    const auto fim = qScopeGuard([this] { calculando_ = false; });
    OnCalcFields(*this);
}

void TnClientDataSet::detalhesSeguem() {
    for (auto* d : detalhes_) {
        d->invalidar();
        d->cur_.reset();
        d->depoisDeMover(true);
    }
}

void TnClientDataSet::depoisDeMover(bool scroll) {
    cur_ = atualLinha();
    calcular();
    if (scroll) AfterScroll(*this);
    detalhesSeguem();
    avisar();
}

void TnClientDataSet::First() {
    if (!Active()) return;
    CheckBrowseMode();
    const auto& v = visao();
    cur_ = v.empty() ? nullptr : v.front();
    bof_ = true;
    eof_ = v.empty();
    depoisDeMover(true);
}

void TnClientDataSet::Last() {
    if (!Active()) return;
    CheckBrowseMode();
    const auto& v = visao();
    cur_ = v.empty() ? nullptr : v.back();
    eof_ = true;
    bof_ = v.empty();
    depoisDeMover(true);
}

void TnClientDataSet::Next() {
    if (!Active()) return;
    CheckBrowseMode();
    const auto& v = visao();
    const int p = posAtual();
    if (v.empty() || p + 1 >= int(v.size())) {
        eof_ = true;
        return;
    }
    cur_ = v[size_t(p + 1)];
    eof_ = bof_ = false;
    depoisDeMover(true);
}

void TnClientDataSet::Prior() {
    if (!Active()) return;
    CheckBrowseMode();
    const auto& v = visao();
    const int p = posAtual();
    if (v.empty() || p == 0) {
        bof_ = true;
        return;
    }
    cur_ = v[size_t(p - 1)];
    eof_ = bof_ = false;
    depoisDeMover(true);
}

void TnClientDataSet::SetRecNo(int n) {
    CheckBrowseMode();
    const auto& v = visao();
    if (n < 1 || n > int(v.size())) return;
    cur_ = v[size_t(n - 1)];
    eof_ = bof_ = false;
    depoisDeMover(true);
}

bool TnClientDataSet::Locate(const QString& campos, const std::vector<QVariant>& valores) {
    CheckBrowseMode();
    const auto idx = indicesCampos(campos);
    for (const auto& l : visao()) {
        bool ok = true;
        for (size_t i = 0; i < idx.size() && ok; ++i)
            ok = ValoresIguais(l->atual[size_t(idx[i])], i < valores.size() ? campos_[size_t(idx[i])]->Normalizar(valores[i]) : QVariant());
        if (ok) {
            cur_ = l;
            eof_ = bof_ = false;
            depoisDeMover(true);
            return true;
        }
    }
    return false;
}

QVariant TnClientDataSet::Lookup(const QString& campos, const std::vector<QVariant>& valores, const QString& resultado) const {
    const auto idx = indicesCampos(campos);
    const int r = FieldByName(resultado).Index();
    for (const auto& l : visao()) {
        bool ok = true;
        for (size_t i = 0; i < idx.size() && ok; ++i)
            ok = ValoresIguais(l->atual[size_t(idx[i])], i < valores.size() ? campos_[size_t(idx[i])]->Normalizar(valores[i]) : QVariant());
        if (ok) return l->atual[size_t(r)];
    }
    return {};
}

void TnClientDataSet::recusarSomenteLeitura() const {
    if (ReadOnly) throw kiv::Erro(QStringLiteral("O conjunto de dados %1 é somente leitura.").arg(Caption.isEmpty() ? Name : Caption));
}

void TnClientDataSet::Append() {
    if (!Active()) throw kiv::Erro(QStringLiteral("O conjunto de dados %1 não está aberto.").arg(Caption.isEmpty() ? Name : Caption));
    recusarSomenteLeitura();
    CheckBrowseMode();
    BeforeInsert(*this);
    buffer_.assign(campos_.size(), QVariant());
    estado_ = dsInsert;
    editando_.reset();
    try {
        for (const auto& f : campos_) {
            QString d = f->DefaultExpression.trimmed();
            if (d.isEmpty()) continue;
            if (d.size() >= 2 && d.startsWith(u'\'') && d.endsWith(u'\'')) d = d.mid(1, d.size() - 2);
            buffer_[size_t(f->Index())] = f->Normalizar(d);
        }
        if (AoPrepararNovo) AoPrepararNovo(*this);
        OnNewRecord(*this);
    } catch (...) {
        buffer_.clear();
        estado_ = dsBrowse;
        throw;
    }
    AfterInsert(*this);
    detalhesSeguem();
    avisar();
}

void TnClientDataSet::Edit() {
    if (estado_ == dsEdit || estado_ == dsInsert) return;
    auto l = atualLinha();
    if (!Active() || !l) throw kiv::Erro(QStringLiteral("Não há registro para alterar."));
    recusarSomenteLeitura();
    BeforeEdit(*this);
    buffer_ = l->atual;
    editando_ = l;
    estado_ = dsEdit;
    AfterEdit(*this);
    avisar();
}

bool TnClientDataSet::Modificado() const {
    if (estado_ == dsInsert) return true;
    if (estado_ != dsEdit || !editando_) return false;
    for (size_t i = 0; i < buffer_.size(); ++i)
        if (!ValoresIguais(buffer_[i], editando_->atual[i])) return true;
    return false;
}

void TnClientDataSet::Post() {
    if (estado_ != dsInsert && estado_ != dsEdit) return;
    BeforePost(*this);
    const bool inserindo = estado_ == dsInsert;
    if (Gravador) {
        TnGravacao g{inserindo ? TnOperacaoGravacao::Inserir : TnOperacaoGravacao::Alterar, inserindo ? nullptr : &editando_->atual,
                     &buffer_};
        Gravador(*this, g);
    }
    // Without a master, range, filter or index the view is the stored rows in their order: an
    // edit changes none of it and an insert goes last, so the view is kept instead of rebuilt
    // (a large grid filled or marked row by row would otherwise rebuild it at every post).
    const bool manterVisao = visaoValida_ && versaoVista_ == armazem_->versao && !master_ && !faixa_ && !(filtrado_ && filtro_) &&
                             indiceCampos_.isEmpty() && indiceNome_.isEmpty();
    if (inserindo) {
        auto l = std::make_shared<TnLinha>();
        l->atual = buffer_;
        l->inserida = LogChanges;
        if (!LogChanges) l->registrado = buffer_;
        l->ordem = armazem_->proxima++;
        armazem_->linhas.push_back(l);
        cur_ = l;
        if (manterVisao) visao_.push_back(l);
    } else {
        editando_->atual = buffer_;
        if (!LogChanges) editando_->registrado = buffer_;
        cur_ = editando_;
    }
    ++armazem_->versao;
    buffer_.clear();
    editando_.reset();
    estado_ = dsBrowse;
    if (manterVisao)
        versaoVista_ = armazem_->versao;
    else
        invalidar();
    eof_ = bof_ = false;
    cur_ = atualLinha() == cur_ ? cur_ : atualLinha();
    calcular();
    AfterPost(*this);
    detalhesSeguem();
    avisar();
}

void TnClientDataSet::Cancel() {
    if (estado_ != dsInsert && estado_ != dsEdit) return;
    BeforeCancel(*this);
    buffer_.clear();
    editando_.reset();
    estado_ = dsBrowse;
    calcular();
    AfterCancel(*this);
    detalhesSeguem();
    avisar();
}

void TnClientDataSet::CheckBrowseMode() {
    if (estado_ == dsInsert || estado_ == dsEdit) Post();
}

void TnClientDataSet::Delete() {
    if (estado_ != dsInsert) recusarSomenteLeitura();
    if (estado_ == dsInsert) {
        Cancel();
        return;
    }
    if (estado_ == dsEdit) Cancel();
    auto l = atualLinha();
    if (!Active() || !l) throw kiv::Erro(QStringLiteral("Não há registro para excluir."));
    BeforeDelete(*this);
    if (Gravador) {
        TnGravacao g{TnOperacaoGravacao::Excluir, &l->atual, nullptr};
        Gravador(*this, g);
    }
    const auto& v = visao();
    const int p = posAtual();
    std::shared_ptr<TnLinha> seguinte = p + 1 < int(v.size()) ? v[size_t(p + 1)] : (p > 0 ? v[size_t(p - 1)] : nullptr);
    if (l->inserida || !LogChanges)
        std::erase(armazem_->linhas, l);
    else
        l->excluida = true;
    ++armazem_->versao;
    invalidar();
    cur_ = seguinte;
    AfterDelete(*this);
    depoisDeMover(true);
}

void TnClientDataSet::SetIndexFieldNames(const QString& campos) {
    if (!campos.isEmpty()) indicesCampos(campos);  // raises for an unknown field
    indiceCampos_ = campos;
    indiceNome_.clear();
    invalidar();
    if (Active()) depoisDeMover(false);
}

void TnClientDataSet::AddIndex(const QString& nome, const QString& campos, int agrupamento) {
    indicesCampos(campos);
    indices_.push_back({nome, campos, agrupamento});
}

void TnClientDataSet::SetIndexName(const QString& nome) {
    if (!nome.isEmpty() &&
        std::none_of(indices_.begin(), indices_.end(), [&](const auto& d) { return d.nome.compare(nome, Qt::CaseInsensitive) == 0; }))
        throw kiv::Erro(QStringLiteral("Índice %1 não encontrado.").arg(nome));
    indiceNome_ = nome;
    indiceCampos_.clear();
    invalidar();
    if (Active()) depoisDeMover(false);
}

void TnClientDataSet::SetRange(const std::vector<QVariant>& valores) {
    if (indiceCampos_.isEmpty() && indiceNome_.isEmpty()) throw kiv::Erro(QStringLiteral("Defina o índice antes da faixa."));
    CheckBrowseMode();
    faixa_ = valores;
    invalidar();
    cur_.reset();
    First();
}

void TnClientDataSet::CancelRange() {
    faixa_.reset();
    invalidar();
    First();
}

void TnClientDataSet::SetFilter(const QString& filtro) {
    filtro_ = filtro.trimmed().isEmpty() ? Avaliador() : Analisador(*this, filtro).analisar();
    filtroTexto_ = filtro;
    invalidar();
    if (Active() && filtrado_) First();
}

void TnClientDataSet::SetFiltered(bool f) {
    CheckBrowseMode();
    filtrado_ = f;
    invalidar();
    if (Active()) First();
}

void TnClientDataSet::SetMasterLink(TnClientDataSet* master, const QString& camposMaster, const QString& camposDetalhe) {
    if (master_) std::erase(master_->detalhes_, this);
    master_ = master;
    camposMaster_.clear();
    camposDetalhe_.clear();
    if (master_) {
        camposMaster_ = master_->indicesCampos(camposMaster);
        camposDetalhe_ = indicesCampos(camposDetalhe);
        if (camposMaster_.size() != camposDetalhe_.size())
            throw kiv::Erro(QStringLiteral("Campos da ligação mestre/detalhe não correspondem."));
        master_->detalhes_.push_back(this);
    }
    invalidar();
    if (Active()) First();
}

std::unique_ptr<TnClientDataSet> TnClientDataSet::CloneCDS() const {
    auto c = std::make_unique<TnClientDataSet>();
    c->Name = Name + QStringLiteral("Clone");
    c->Caption = Caption;
    for (const auto& f : campos_) {
        TnField& n = c->AddField(f->FieldName(), f->Tipo(), f->Size(), f->Escala(), f->Precisao());
        n.DisplayLabel = f->DisplayLabel;
        n.FieldKind = f->FieldKind;
        n.Definicao = f->Definicao;
        n.Definicao.OnChange.Desligar();
        n.Definicao.OnExit.Desligar();
        n.DisplayFormat = f->DisplayFormat;
    }
    c->indices_ = indices_;
    c->armazem_ = armazem_;
    c->estado_ = Active() ? dsBrowse : dsInactive;
    c->First();
    return c;
}

void TnClientDataSet::CopyDataCDS(const TnClientDataSet& origem, TnClientDataSet& destino) {
    if (destino.campos_.empty())
        for (const auto& f : origem.campos_)
            destino.AddField(f->FieldName(), f->Tipo(), f->Size(), f->Escala(), f->Precisao()).DisplayLabel = f->DisplayLabel;
    if (!destino.Active()) destino.CreateDataSet();
    destino.CheckBrowseMode();
    std::vector<std::pair<int, int>> mapa;
    for (const auto& f : destino.campos_)
        if (TnField* o = origem.FindField(f->FieldName())) mapa.emplace_back(o->Index(), f->Index());
    // The rows as the source shows them now, held: reading a pending value runs the
    // source's loader, which may rebuild the source's view (or reload it) meanwhile.
    const std::vector<std::shared_ptr<TnLinha>> linhas = origem.visao();
    // A clone shares its rows with its source: the copy gets rows of its own instead of
    // emptying the source's.
    if (destino.armazem_ == origem.armazem_) destino.armazem_ = std::make_shared<TnArmazem>();
    destino.armazem_->linhas.clear();
    for (const auto& l : linhas) {
        auto n = std::make_shared<TnLinha>();
        n->atual.resize(destino.campos_.size());
        for (auto [o, d] : mapa) n->atual[size_t(d)] = destino.campos_[size_t(d)]->Normalizar(origem.resolver(l, o));
        n->registrado = n->atual;
        n->ordem = destino.armazem_->proxima++;
        destino.armazem_->linhas.push_back(std::move(n));
    }
    ++destino.armazem_->versao;
    destino.invalidar();
    destino.First();
}

namespace {
QVariant somar(const TnField& f, const std::vector<const TnLinha*>& linhas) {
    const bool inteiro = f.Tipo() == TnTipoCampo::Inteiro || f.Tipo() == TnTipoCampo::SmallInt;
    if (!inteiro && f.Tipo() != TnTipoCampo::Decimal) throw kiv::Erro(QStringLiteral("O campo %1 não é numérico.").arg(f.DisplayLabel));
    if (linhas.empty()) return {};
    if (inteiro) {
        qlonglong s = 0;
        for (const auto* l : linhas) s = kiv::somaVerificada(s, l->atual[size_t(f.Index())].toLongLong());
        return QVariant(s);
    }
    int64_t s = 0;
    for (const auto* l : linhas) {
        const QVariant& v = l->atual[size_t(f.Index())];
        if (!v.isNull()) s = kiv::somaVerificada(s, v.value<kiv::Decimal>().aEscala(f.Escala()));
    }
    return QVariant::fromValue(kiv::Decimal(s, f.Escala()));
}
}  // namespace

QVariant TnClientDataSet::Sum(const QString& campo) const {
    std::vector<const TnLinha*> l;
    for (const auto& x : visao()) l.push_back(x.get());
    return somar(FieldByName(campo), l);
}

QVariant TnClientDataSet::SumGrupo(const QString& campo, int nivel) const {
    QString campos = indiceCampos_;
    if (!indiceNome_.isEmpty())
        for (const auto& d : indices_)
            if (d.nome.compare(indiceNome_, Qt::CaseInsensitive) == 0) campos = d.campos;
    auto idx = indicesCampos(campos);
    if (nivel < int(idx.size())) idx.resize(size_t(nivel));
    auto atual = atualLinha();
    std::vector<const TnLinha*> l;
    if (atual)
        for (const auto& x : visao()) {
            bool ok = true;
            for (int i : idx) ok = ok && ValoresIguais(x->atual[size_t(i)], atual->atual[size_t(i)]);
            if (ok) l.push_back(x.get());
        }
    return somar(FieldByName(campo), l);
}

void TnClientDataSet::MergeChangeLog() {
    std::erase_if(armazem_->linhas, [](const auto& l) { return l->excluida; });
    for (auto& l : armazem_->linhas) {
        l->inserida = false;
        l->registrado = l->atual;
    }
    ++armazem_->versao;
    invalidar();
}

void TnClientDataSet::CancelUpdates() {
    if (estado_ == dsInsert || estado_ == dsEdit) Cancel();
    std::erase_if(armazem_->linhas, [](const auto& l) { return l->inserida; });
    for (auto& l : armazem_->linhas) {
        l->excluida = false;
        if (!l->registrado.empty()) l->atual = l->registrado;
    }
    ++armazem_->versao;
    invalidar();
    First();
}

int TnClientDataSet::ChangeCount() const {
    int n = 0;
    for (const auto& l : armazem_->linhas) {
        if (l->inserida || l->excluida) {
            ++n;
            continue;
        }
        for (size_t i = 0; i < l->atual.size() && i < l->registrado.size(); ++i)
            if (campos_[i]->FieldKind == TnFieldKind::fkData && !ValoresIguais(l->atual[i], l->registrado[i])) {
                ++n;
                break;
            }
    }
    return n;
}

void TnClientDataSet::EnableControls() {
    if (congelado_ > 0 && --congelado_ == 0) avisar();
}

std::unique_ptr<TnClientDataSet> CloneCDS(const TnClientDataSet& origem) { return origem.CloneCDS(); }
void CopyDataCDS(const TnClientDataSet& origem, TnClientDataSet& destino) { TnClientDataSet::CopyDataCDS(origem, destino); }

namespace Nutildb {
std::unique_ptr<TnClientDataSet> AbrirCDS(const QString& sql, const kiv::db::Parametros& params) {
    auto q = ExecutarSQL(sql, params);
    auto ds = std::make_unique<TnClientDataSet>();
    ds->CarregarDe(*q);
    return ds;
}
}  // namespace Nutildb

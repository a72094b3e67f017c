/*
 * Keeps the filter values the modules share and turns a requirement text into SQL. Verificar lists
 * the names without a value and has ShowSelecionar ask for them; a confirmed dialog writes its
 * texts into nSelecao, and Condicao later reads them as conditions with bound parameters. The
 * newest TnDMSelecao serves the whole process: its constructor takes the slot behind Atual and the
 * check TnListaAcoes calls. The main form is held in a similar slot, as a pointer this code does
 * not own.
 */
#include "Selecao.h"

#include "Acoes.h"
#include "Configuracao.h"
#include "Dialogos.h"
#include "Erro.h"

#include <QRegularExpression>

namespace {
// A reference to the slot, so that constructor and destructor can write it; it holds no ownership.
TnDMSelecao*& atual() {
    static TnDMSelecao* s = nullptr;
    return s;
}
QStringList separar(const QString& t) {
    QStringList l;
    for (const QString& p : t.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) l << p.trimmed();
    return l;
}
}  // namespace

// A name already present is returned as it is, and the type and caption passed are ignored. The
// reference points into params_, so it must not be kept across another Adicionar or a Remover.
TnParamSelecao& TnSelecao::Adicionar(const QString& nome, TnTipoCampo tipo, TnTipoParamSelecao ptipo, const QString& caption) {
    if (auto* p = Param(nome)) return *p;
    params_.push_back({nome.toUpper(), tipo, ptipo, caption.isEmpty() ? nome : caption, {}});
    return params_.back();
}

void TnSelecao::Remover(const QString& nome) {
    std::erase_if(params_, [&](const TnParamSelecao& p) { return p.nome.compare(nome, Qt::CaseInsensitive) == 0; });
}

// The pointer goes stale with the next Adicionar or Remover, since params_ is a vector.
TnParamSelecao* TnSelecao::Param(const QString& nome) {
    for (auto& p : params_)
        if (p.nome.compare(nome.trimmed(), Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}
const TnParamSelecao* TnSelecao::Param(const QString& nome) const { return const_cast<TnSelecao*>(this)->Param(nome); }

QString TnSelecao::Valor(const QString& nome) const {
    const auto* p = Param(nome);
    return p ? p->valor : QString();
}

void TnSelecao::Definir(const QString& nome, const QString& valor) {
    auto* p = Param(nome);
    if (!p) throw kiv::Erro(QStringLiteral("Parâmetro de seleção %1 não encontrado.").arg(nome));
    p->valor = valor.trimmed();
}

void TnSelecao::Limpar() {
    for (auto& p : params_) p.valor.clear();
}

// An unknown name gives the same null as an empty value; only a text that does not fit the
// parameter's type raises.
QVariant TnSelecao::ValorSQL(const QString& nome) const {
    const auto* p = Param(nome);
    if (!p || p->valor.isEmpty()) return {};
    switch (p->tipo) {
    case TnTipoCampo::Inteiro:
    case TnTipoCampo::SmallInt: {
        bool ok = false;
        const qlonglong n = p->valor.toLongLong(&ok);
        if (!ok) throw kiv::Erro(QStringLiteral("Valor inválido na seleção para %1: %2.").arg(p->caption, p->valor));
        return n;
    }
    case TnTipoCampo::Data: {
        QDate d = QDate::fromString(p->valor, QStringLiteral("dd/MM/yyyy"));
        // A competence without a day becomes the first of its month: "03/2024" gives 01/03/2024.
        if (!d.isValid()) d = QDate::fromString(p->valor, QStringLiteral("MM/yyyy"));
        if (!d.isValid()) throw kiv::Erro(QStringLiteral("Valor inválido na seleção para %1: %2.").arg(p->caption, p->valor));
        return d;
    }
    default: return p->valor;
    }
}

QString TnDialogoSelecao::Texto(const QString& campo) const {
    // find rather than [], which would add an entry and cannot be used on a const map.
    auto it = textos.find(campo.toUpper());
    return it == textos.end() ? QString() : it->second;
}

TnDMSelecao::TnDMSelecao() {
    atual() = this;
    // The function captures this, so it must not outlive the module; the destructor takes it away.
    TnListaAcoes::VerificadorSelecao() = [this](const QString& req) { return Verificar(req); };
}

TnDMSelecao::~TnDMSelecao() {
    // When a newer module has taken over, both the slot and the check are its own and must stay.
    if (atual() == this) {
        atual() = nullptr;
        TnListaAcoes::VerificadorSelecao() = nullptr;
    }
}

TnDMSelecao* TnDMSelecao::Atual() { return atual(); }

// The module comes from Nutilform::CriarDM, so the registry owns it: the caller must not delete
// it, and a second call gives the same instance while it is open.
TnDMSelecao* TnDMSelecao::CriarDaConfiguracao() {
    const QString* classe = Ndmselecao_u::FnDMSelecaoClass().Pegar(Nutilconfig::nConfig().ModuloAtual);
    if (!classe)
        throw kiv::Erro(QStringLiteral("Nenhum módulo de seleção instalado para o módulo %1.").arg(Nutilconfig::nConfig().ModuloAtual));
    auto* s = dynamic_cast<TnDMSelecao*>(Nutilform::CriarDM(*classe));
    if (!s) throw kiv::Erro(QStringLiteral("A classe %1 não é um módulo de seleção.").arg(*classe));
    return s;
}

namespace {
INFormPrincipal*& formPrincipal() {
    static INFormPrincipal* f = nullptr;
    return f;
}
}  // namespace

namespace Nutilform {
INFormPrincipal* FormPrincipal() { return formPrincipal(); }
void DefinirFormPrincipal(INFormPrincipal* form) { formPrincipal() = form; }
void RetirarFormPrincipal(INFormPrincipal* form) {
    if (formPrincipal() == form) formPrincipal() = nullptr;
}
void ConfigurarVisualMenuPrincipal() {
    INFormPrincipal* principal = formPrincipal();
    if (!principal) return;
    try {
        principal->ConfigurarVisualMenu();
    } catch (...) {
        MostrarExcecao(std::current_exception());
    }
}
}  // namespace Nutilform

std::function<bool(TnDialogoSelecao&)>& TnDMSelecao::Preencher() {
    static std::function<bool(TnDialogoSelecao&)> f;
    return f;
}

bool TnDMSelecao::ShowSelecionar(const QStringList& campos) {
    TnDialogoSelecao dlg;
    for (const QString& c : campos) {
        const auto* p = nSelecao.Param(c);
        // Unknown names and ptUnknown parameters are dropped here, so a confirmed dialog may still
        // leave part of a requirement without a value.
        if (!p || p->ptipo == ptUnknown) continue;
        dlg.campos << p->nome;
        dlg.SetTexto(p->nome, p->valor);
    }
    for (;;) {
        const bool ok = Preencher() && Preencher()(dlg);
        dlg.ModalResult = ok ? mrOk : mrCancel;
        bool podeFechar = true;
        try {
            // Runs for Cancel as well, with ModalResult already set. An error raised here is shown
            // and counts as a refusal to close.
            FormCloseQuery(dlg, podeFechar);
        } catch (...) {
            MostrarExcecao(std::current_exception());
            podeFechar = false;
        }
        // The dialog stays open (without anyone to fill it, a refused close ends as Cancel).
        if (!podeFechar && Preencher()) continue;
        // Reached with the close refused only when nobody can fill the dialog; otherwise the loop
        // asks again with the same dlg, which keeps the texts given so far.
        if (!ok || !podeFechar) return false;
        // Comes before the values are stored, so texts the hook changes in dlg are the ones that
        // reach nSelecao. Atualizar and DepoisConfirmacao run after it and see the new selection.
        CarregarExternalVal(dlg);
        for (const QString& c : dlg.campos) nSelecao.Definir(c, dlg.Texto(c));
        Atualizar(dlg, dlg.campos);
        DepoisConfirmacao(dlg);
        return true;
    }
}

QStringList TnDMSelecao::Faltando(const QString& requisito) const {
    QStringList f;
    for (const QString& n : separar(requisito)) {
        const auto* p = nSelecao.Param(n);
        if (!p || p->valor.isEmpty()) f << n.toUpper();
    }
    return f;
}

bool TnDMSelecao::Verificar(const QString& requisito) {
    const QStringList f = Faltando(requisito);
    if (f.isEmpty()) return true;
    // The second check is needed because a confirmed dialog can hold empty texts or have skipped a
    // name.
    return ShowSelecionar(f) && Faltando(requisito).isEmpty();
}

// Cuts at most one suffix: "DTREFERENCIA_MENORIGUAL" has 23 characters, the suffix 11, and the
// first 12 remain. A name without a suffix is the column itself.
QString TnDMSelecao::ColunaDe(const QString& nome) {
    QString n = nome.trimmed().toUpper();
    for (const char* s : {"_MAIORIGUAL", "_MENORIGUAL", "_ISNULL"})
        if (n.endsWith(QLatin1String(s))) return n.left(n.size() - qsizetype(strlen(s)));
    return n;
}

// With alias "a", an empty params and the values "12" and "01/03/2024",
// "CODIGOESCRIT;DTREFERENCIA_MAIORIGUAL" gives "a.CODIGOESCRIT = :pSel0 AND a.DTREFERENCIA >=
// :pSel1". The result is empty when no name adds a condition, so the caller must test it before
// writing a WHERE or AND.
QString TnDMSelecao::Condicao(const QString& requisito, const QString& alias, const std::function<bool(const QString&)>& temColuna,
                              kiv::db::Parametros& params) const {
    QStringList cond;
    for (const QString& nome : separar(requisito)) {
        const QString n = nome.toUpper();
        const QString coluna = ColunaDe(n);
        if (temColuna && !temColuna(coluna)) continue;
        const QString col = alias.isEmpty() ? coluna : alias + u'.' + coluna;
        const QString valor = nSelecao.Valor(n);
        // A missing value does not restrict the rows; a caller that needs one has to run Verificar
        // first.
        if (valor.isEmpty()) continue;
        // Handled before ValorSQL, so no parameter is added and the column's type does not matter.
        if (valor == QLatin1String("-1")) {
            cond << QStringLiteral("1=0");
            continue;
        }
        // Numbered by the size of the caller's list, so several calls can add to one params
        // without repeating a name.
        const QString p = QStringLiteral("pSel%1").arg(params.size());
        params.emplace_back(p, nSelecao.ValorSQL(n));
        if (n.endsWith(QLatin1String("_MAIORIGUAL")))
            cond << col + QStringLiteral(" >= :") + p;
        else if (n.endsWith(QLatin1String("_MENORIGUAL")))
            cond << col + QStringLiteral(" <= :") + p;
        else if (n.endsWith(QLatin1String("_ISNULL")))
            cond << QStringLiteral("(%1 = :%2 OR %1 IS NULL)").arg(col, p);
        else
            cond << col + QStringLiteral(" = :") + p;
    }
    return cond.join(QStringLiteral(" AND "));
}

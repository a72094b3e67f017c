/*
 * Builds the actions that module classes declare, runs them behind a permission check and a
 * selection check, and arranges them into a menu tree. An action enters the list through
 * Adicionar, is found again by name, and goes through Executar, which reaches its handler last.
 * MontarMenu reads the same list and files each action under the groups spelled out in its
 * category path. The selection check and the per-module tables live in function-level statics, so
 * they are shared by the whole process and can be filled before any list exists.
 */
#include "Acoes.h"

#include "Dialogos.h"
#include "Direitos.h"

#include <QRegularExpression>
#include <algorithm>

TnAction* TnListaAcoes::Adicionar(const QString& classe, const QString& verificaSelecaoClasse, const TnExecutar& exec,
                                  const TnConjuntoModulos& host, const TnAcaoDecl& decl) {
    // This test comes before the name check, so a declaration for another host is dropped silently
    // even if its name is already taken.
    if (!decl.modulos.Intersecta(host)) return nullptr;
    auto a = std::make_unique<TnAction>();
    a->Classe = classe;
    a->Name = decl.nome.isEmpty() ? QStringLiteral("act") + classe : decl.nome;
    if (Find(a->Name)) throw kiv::Erro(QStringLiteral("Ação já existente: %1.").arg(a->Name));
    a->Category = decl.categoria;
    a->Caption = decl.caption;
    a->Index = decl.index;
    a->ImageIndex = decl.imagem;
    a->ShortCut = decl.atalho;
    a->VerificaSelecao = decl.verificaSelecao.value_or(verificaSelecaoClasse);
    a->Separador = decl.separador;
    a->CriarMenu = decl.criarMenu;
    a->ControlaDireito = decl.controlaDireito.value_or(decl.criarMenu);
    a->Modulos = decl.modulos;
    a->Tag = decl.tag;
    a->Owner = this;
    a->OnExecute = exec;
    acoes_.push_back(std::move(a));
    // The list holds each action through a unique_ptr, so this pointer stays valid when the vector
    // grows.
    return acoes_.back().get();
}

TnAction* TnListaAcoes::Find(const QString& nome) const {
    for (const auto& a : acoes_)
        if (a->Name.compare(nome, Qt::CaseInsensitive) == 0) return a.get();
    return nullptr;
}

std::function<bool(const QString&)>& TnListaAcoes::VerificadorSelecao() {
    static std::function<bool(const QString&)> f;
    return f;
}

bool TnListaAcoes::Executar(TnAction& acao) {
    // The right is looked up by action name, not by class, so renaming an action also changes
    // which right it needs.
    if (acao.ControlaDireito && PegarDireito(acao.Name) != QLatin1String("8")) {
        Dialogos().Mensagem(QStringLiteral("Você não tem permissão para acessar %1.").arg(acao.Caption), TnTipoDialogo::Aviso);
        return false;
    }
    // The selection's own action is what fills its requirement: checking it first would
    // show the selection twice, one box for the company and then the whole dialog.
    const bool ehSelecao = acao.Name.compare(QLatin1String("actTnDMSelecao"), Qt::CaseInsensitive) == 0;
    return ExecutarComando([&] {
        // With no check installed, an action that has a requirement runs without being asked for
        // it.
        if (!ehSelecao && !acao.VerificaSelecao.isEmpty() && VerificadorSelecao() && !VerificadorSelecao()(acao.VerificaSelecao)) Abort();
        if (acao.OnExecute) acao.OnExecute(acao);
    });
}

bool TnListaAcoes::Executar(const QString& nome) {
    TnAction* a = Find(nome);
    if (!a) throw kiv::Erro(QStringLiteral("Ação %1 não encontrada.").arg(nome));
    return Executar(*a);
}

namespace {

void separarNumero(const QString& grupo, QString& caption, int& numero) {
    // "02 Movimentos" gives 2 and "Movimentos", "15 - Recibos" gives 15 and "Recibos", and a plain
    // "Recibos" gives -1 and the trimmed text.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*)?(.*)$"));
    auto m = re.match(grupo);
    if (m.hasMatch()) {
        numero = m.captured(1).toInt();
        caption = m.captured(2).trimmed();
    } else {
        numero = -1;
        caption = grupo.trimmed();
    }
}

TnNoMenu& grupoFilho(TnNoMenu& pai, const QString& texto) {
    QString caption;
    int numero;
    separarNumero(texto, caption, numero);
    // Number and caption must both match, so "02 Movimentos" and "2 - movimentos" share one group,
    // which keeps the spelling that came first.
    for (auto& g : pai.grupos)
        if (g.numero == numero && g.caption.compare(caption, Qt::CaseInsensitive) == 0) return g;
    // Growing the vector can move the sibling groups, so references to them must not be kept
    // across this call. MontarMenu only walks downwards and is not affected.
    pai.grupos.push_back(TnNoMenu{caption, numero, {}, {}});
    return pai.grupos.back();
}

void ordenar(TnNoMenu& no) {
    std::stable_sort(no.grupos.begin(), no.grupos.end(), [](const TnNoMenu& a, const TnNoMenu& b) {
        // A numbered group goes before one without a number; captions decide between equal numbers
        // and among unnumbered groups.
        const bool na = a.numero >= 0, nb = b.numero >= 0;
        if (na != nb) return na;
        if (na && a.numero != b.numero) return a.numero < b.numero;
        return a.caption.localeAwareCompare(b.caption) < 0;
    });
    std::stable_sort(no.itens.begin(), no.itens.end(), [](const TnAction* a, const TnAction* b) {
        if (a->Index != b->Index) return a->Index < b->Index;
        return a->Caption.localeAwareCompare(b->Caption) < 0;
    });
    for (auto& g : no.grupos) ordenar(g);
}

}  // namespace

TnNoMenu MontarMenu(const TnListaAcoes& lista, bool somenteComDireito) {
    TnNoMenu raiz;
    for (const auto& a : lista.Acoes()) {
        if (!a->CriarMenu) continue;
        QStringList partes = a->Category.split(u'\\', Qt::SkipEmptyParts);
        if (partes.isEmpty()) continue;
        if (somenteComDireito && a->ControlaDireito && PegarDireito(a->Name) != QLatin1String("8")) continue;
        TnNoMenu* no = &raiz;
        for (const QString& p : partes) no = &grupoFilho(*no, p);
        // The menu borrows the actions from the list, so it must not be used after the list is
        // gone.
        no->itens.push_back(a.get());
    }
    ordenar(raiz);
    return raiz;
}

namespace Ndmdireitousuario_u {
TnTabelaPorModulo<TnGerarPrincActionMod>& FOnGerarPrincActionMods() {
    static TnTabelaPorModulo<TnGerarPrincActionMod> t;
    return t;
}
void GerarAcoesDireito(TnListaAcoes& lista, const TnExecutar& exec) {
    const auto& cfg = Nutilconfig::nConfig();
    // A module without a hook, or with an empty one, simply adds nothing.
    if (const auto* f = FOnGerarPrincActionMods().Pegar(cfg.ModuloAtual); f && *f) (*f)(lista, exec, cfg.ModulosHost);
}
}  // namespace Ndmdireitousuario_u
namespace Ndmselecao_u {
TnTabelaPorModulo<QString>& FnDMSelecaoClass() {
    static TnTabelaPorModulo<QString> t;
    return t;
}
}  // namespace Ndmselecao_u

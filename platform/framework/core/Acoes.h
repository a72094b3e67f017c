#pragma once
// Menu actions: what a module class offers the menu and the rights administration.
//
// A class adds its actions in its class operation GerarPrincAction; an action is built
// only when the host's module set and the action's module set share a module. Running
// an action with ControlaDireito checks the current user's right first.

#include "Configuracao.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TnAction;
class TnListaAcoes;

// The execute handler the host passes in: it creates the module by class name and shows it.
using TnExecutar = std::function<void(TnAction&)>;

class TnAction {
public:
    QString Name;      // "act" + class name
    QString Classe;    // the module class the action opens
    QString Category;  // "02 Movimentos\\15 Recibos"
    QString Caption;
    int Index = 0;
    int ImageIndex = -1;
    QString ShortCut;         // "Shift+Ctrl+C", "F4"
    QString VerificaSelecao;  // selection requirement ("CODIGOESCRIT")
    bool Separador = false;
    bool CriarMenu = true;
    bool ControlaDireito = true;
    TnConjuntoModulos Modulos;
    int Tag = 0;
    TnListaAcoes* Owner = nullptr;
    TnExecutar OnExecute;
};

// How a class describes one of its actions (designated initialisers).
struct TnAcaoDecl {
    QString categoria;
    QString caption;
    int index = 0;
    int imagem = -1;
    QString atalho;
    TnConjuntoModulos modulos;
    bool separador = false;
    bool criarMenu = true;
    std::optional<bool> controlaDireito;     // default: true with a menu item, false without
    std::optional<QString> verificaSelecao;  // default: the class's PegarVerificaSelecao
    QString nome;                            // default: "act" + class name
    int tag = 0;
};

class TnListaAcoes {
public:
    // Adds an action; answers nullptr (and builds nothing) when the host's set and the
    // action's set share no module. An action name already present raises.
    TnAction* Adicionar(const QString& classe, const QString& verificaSelecaoClasse, const TnExecutar& exec, const TnConjuntoModulos& host,
                        const TnAcaoDecl& decl);
    TnAction* Find(const QString& nome) const;
    int Count() const { return int(acoes_.size()); }
    TnAction& operator[](int i) const { return *acoes_.at(size_t(i)); }
    const std::vector<std::unique_ptr<TnAction>>& Acoes() const { return acoes_; }

    // Runs an action: refuses (message, false) when ControlaDireito and the current user
    // lacks the right; asks for the selection first when the action requires one and the
    // selection check says no; then calls its execute handler. Errors are shown.
    bool Executar(TnAction& acao);
    bool Executar(const QString& nome);

    // The selection check the host installs (the selection module): answers whether the
    // requirement is met, showing the selection dialog when it is not.
    static std::function<bool(const QString& requisito)>& VerificadorSelecao();

private:
    std::vector<std::unique_ptr<TnAction>> acoes_;
};

// Adds one action of class T (name "act" + the class name).
template <class T>
TnAction* CriarAcao(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host, const TnAcaoDecl& decl) {
    return lista.Adicionar(T::NomeClasse(), T::PegarVerificaSelecao(), exec, host, decl);
}

// The menu built from an action list: numbered groups in their order, items by index.
struct TnNoMenu {
    QString caption;               // shown without its number (and without a following " -")
    int numero = -1;               // the group's number, -1 when it has none
    std::vector<TnNoMenu> grupos;  // numbered groups by number, then others by name
    std::vector<TnAction*> itens;  // by Index, equal indexes by caption
};

// Items: actions with CriarMenu and a category; with `somenteComDireito`, actions with
// ControlaDireito appear only when the current user holds their right.
TnNoMenu MontarMenu(const TnListaAcoes& lista, bool somenteComDireito = true);

// Per-module tables that a library's unit fills at its module number when it loads
// (the selection module class, the extra-rights hook); closing the library removes them.
template <class V>
class TnTabelaPorModulo {
public:
    void Definir(int modulo, V valor);  // remembers the library being loaded
    const V* Pegar(int modulo) const {
        auto it = m_.find(modulo);
        return it == m_.end() ? nullptr : &it->second.valor;
    }
    void Remover(int modulo) { m_.erase(modulo); }
    void RemoverDaBiblioteca(const QString& biblioteca) {
        for (auto it = m_.begin(); it != m_.end();) it = it->second.biblioteca == biblioteca ? m_.erase(it) : std::next(it);
    }

private:
    struct Entrada {
        V valor;
        QString biblioteca;
    };
    std::map<int, Entrada> m_;
};

// The library currently being opened (empty outside AbrirPacote).
QString BibliotecaEmCarga();

template <class V>
void TnTabelaPorModulo<V>::Definir(int modulo, V valor) {
    m_[modulo] = Entrada{std::move(valor), BibliotecaEmCarga()};
}

// The extra-rights hook of a module: adds actions that exist only to be granted.
using TnGerarPrincActionMod = std::function<void(TnListaAcoes&, const TnExecutar&, const TnConjuntoModulos&)>;
namespace Ndmdireitousuario_u {
TnTabelaPorModulo<TnGerarPrincActionMod>& FOnGerarPrincActionMods();
// Runs the hook of the host's current module only.
void GerarAcoesDireito(TnListaAcoes& lista, const TnExecutar& exec);
}  // namespace Ndmdireitousuario_u
namespace Ndmselecao_u {
TnTabelaPorModulo<QString>& FnDMSelecaoClass();
}

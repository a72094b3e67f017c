#pragma once
// The base of every module and the class registry.
//
// A module class names itself with KIV_CLASSE(T) in its body and registers with
// KIV_REGISTRAR_MODULO(T) in its unit: loading its library registers it, unloading
// removes it. Lookups by class name ignore case and an optional leading "T".
// Class-level answers (ChavePrimaria, PegarVerificaSelecao, PegarMasterVerificaSelecao,
// PegarTipoObjeto, GerarPrincAction) are static members; a class that does not redeclare
// one answers its base's.

#include "Acoes.h"
#include "TnDefAdic.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TnDM;
class TnDMClientDataSet;

// Frees a module the way the framework does: its destruction handler first.
struct TnLiberarDM {
    void operator()(TnDM* dm) const;
};
using TnDMPtr = std::unique_ptr<TnDM, TnLiberarDM>;

#define KIV_CLASSE(T)                                           \
public:                                                         \
    static QString NomeClasse() { return QStringLiteral(#T); }  \
    QString ClassName() const override { return NomeClasse(); } \
                                                                \
private:

class TnDM {
public:
    TnDM();
    virtual ~TnDM();
    TnDM(const TnDM&) = delete;
    TnDM& operator=(const TnDM&) = delete;

    static QString NomeClasse() { return QStringLiteral("TnDM"); }
    virtual QString ClassName() const { return NomeClasse(); }

    // Class answers (defaults).
    static QString ChavePrimaria() { return {}; }
    static QString PegarVerificaSelecao() { return {}; }
    static QString PegarMasterVerificaSelecao() { return {}; }
    static int PegarTipoObjeto() { return 0; }
    static void GerarPrincAction(TnListaAcoes&, const TnExecutar&, const TnConjuntoModulos&) {}

    // Runs right after the framework created the module's datasets, fields and parameters.
    virtual void DataModuleCreate() {}
    // Runs before the framework frees the module.
    virtual void DataModuleDestroy() {}
    virtual void Refresh() {}
    // A report chosen in the form's reports action (its name).
    virtual void DoExecuteReport(const QString& relatorio) {}

    QString Name;
    QString Caption;
    QString TextoExtra;        // third argument of CriarDM (creator or extra text)
    TnAction* Acao = nullptr;  // the action that opened the module, if any
    QString GetSufixo() const { return sufixo_; }
    bool PertenceAoFramework() const { return doFramework_; }

    // The bypass flag: set only by framework tools (data import, repair) and tests.
    bool Bypass() const { return bypass_; }

    // Every module alive in the process (for AtualizarDM and unloading).
    static const std::vector<TnDM*>& Instancias();
    // Listeners told when a module is being freed (the windows port forgets its form).
    static int OuvirLiberacao(std::function<void(TnDM*)> f);
    static void PararDeOuvir(int id);

protected:
    // The framework's own set-up, before DataModuleCreate (datasets and fields from the
    // declaration).
    virtual void Inicializar() {}
    // The framework's part after DataModuleCreate (grid columns, parameter controls).
    virtual void DepoisDeCriar() {}
    // The class's static declaration, when it has one.
    std::function<void(TnDeclaracaoTabela&)> declarar_;

private:
    friend class TnRegistro;
    friend struct TnAcessoBypass;
    QString sufixo_;
    bool doFramework_ = false;
    bool bypass_ = false;
};

// The only way to set the bypass flag.
struct TnAcessoBypass {
    static void SetBypass(TnDM& dm, bool ligado) { dm.bypass_ = ligado; }
};

// The class object the registry keeps.
struct TnClasseModulo {
    QString nome;
    std::function<TnDM*()> criar;
    std::function<QString()> chavePrimaria, verificaSelecao, masterVerificaSelecao;
    std::function<int()> tipoObjeto;
    std::function<void(TnListaAcoes&, const TnExecutar&, const TnConjuntoModulos&)> gerarPrincAction;
    std::function<void(TnDeclaracaoTabela&)> declarar;
    QString biblioteca;  // the library that registered it (empty: the program)

    template <class T>
    static TnClasseModulo De() {
        TnClasseModulo c;
        c.nome = T::NomeClasse();
        c.criar = [] { return static_cast<TnDM*>(new T()); };
        c.chavePrimaria = [] { return T::ChavePrimaria(); };
        c.verificaSelecao = [] { return T::PegarVerificaSelecao(); };
        c.masterVerificaSelecao = [] { return T::PegarMasterVerificaSelecao(); };
        c.tipoObjeto = [] { return T::PegarTipoObjeto(); };
        if constexpr (requires(TnDeclaracaoTabela & d) { T::Declarar(d); }) c.declarar = [](TnDeclaracaoTabela& d) { T::Declarar(d); };
        const auto declarar = c.declarar;
        // A declared class without a key of its own answers the declaration's key order.
        if (declarar && &T::ChavePrimaria == &TnDM::ChavePrimaria)
            c.chavePrimaria = [declarar] {
                TnDeclaracaoTabela d;
                declarar(d);
                return QString(d.DefAdic.Ordem).replace(u',', u';').remove(u' ');
            };
        // A table module that does not answer its kind itself: 2 for a list (read-only
        // grid form), 1 for an editing module, by its declaration.
        if constexpr (requires { typename T::TnBaseTabela; })
            if (declarar && &T::PegarTipoObjeto == &T::TnBaseTabela::PegarTipoObjeto)
                c.tipoObjeto = [declarar] {
                    TnDeclaracaoTabela d;
                    declarar(d);
                    return d.TipoForm == ntfConGrid ? 2 : 1;
                };
        if (declarar && &T::PegarVerificaSelecao == &TnDM::PegarVerificaSelecao)
            c.verificaSelecao = [declarar] {
                TnDeclaracaoTabela d;
                declarar(d);
                return d.DefAdic.VerificaSelecao;
            };
        if (declarar && &T::PegarMasterVerificaSelecao == &TnDM::PegarMasterVerificaSelecao)
            c.masterVerificaSelecao = [declarar] {
                TnDeclaracaoTabela d;
                declarar(d);
                return d.DefAdic.MasterVerificaSelecao;
            };
        c.gerarPrincAction = [declarar](TnListaAcoes& l, const TnExecutar& e, const TnConjuntoModulos& h) {
            // A class that does not build its actions itself gets those of its declaration's menu items.
            if (&T::GerarPrincAction != &TnDM::GerarPrincAction || !declarar) {
                T::GerarPrincAction(l, e, h);
                return;
            }
            TnDeclaracaoTabela d;
            declarar(d);
            int n = 0;
            for (const auto& m : d.DefAdic.Menus) {
                TnAcaoDecl a{.categoria = m.Category,
                             .caption = m.Caption,
                             .index = m.Index,
                             .imagem = m.ImageIndex,
                             .modulos = TnConjuntoModulos::DeTexto(m.Modulo),
                             .separador = m.Separador,
                             .criarMenu = m.CriarMenu,
                             .controlaDireito = m.ControlaDireito};
                if (n++) a.nome = QStringLiteral("act%1_%2").arg(T::NomeClasse()).arg(n);
                const QString vs =
                    &T::PegarVerificaSelecao != &TnDM::PegarVerificaSelecao ? T::PegarVerificaSelecao() : d.DefAdic.VerificaSelecao;
                l.Adicionar(T::NomeClasse(), vs, e, h, a);
            }
        };
        return c;
    }
};

class TnRegistro {
public:
    static TnRegistro& Atual();

    // Raises "Classe já registrada: <nome>." when another class has that name.
    void Registrar(TnClasseModulo classe);
    // Removes the class; its framework-owned instances are closed first.
    void Remover(const QString& nome);
    void RemoverDaBiblioteca(const QString& biblioteca);
    // Closes the framework-owned instances of a library's classes and answers the class
    // names of the instances still alive (owned by a caller), which keep the library open.
    QStringList FecharDaBiblioteca(const QString& biblioteca);

    const TnClasseModulo* Procurar(const QString& nome) const;
    // Raises "Módulo <nome> não encontrado. ..." when missing.
    const TnClasseModulo& Classe(const QString& nome) const;
    QStringList Nomes() const;
    static QString Normalizar(const QString& nome);

    // Creation (see Nutilform).
    TnDM* CriarDM(const QString& nome, TnAction* acao, const QString& extra, bool silencioso);
    TnDMPtr CriarDMNovo(const QString& nome, TnAction* acao);
    // Closes (frees) a framework-owned module.
    void Fechar(TnDM* dm);
    void FecharTodos();
    const std::vector<TnDMPtr>& Abertos() const { return abertos_; }

    // Closing notice: every listener is told, while the module still lives, that the
    // registry is about to free a framework-owned module (Fechar, FecharTodos, a class
    // removed, a library closed), so whatever shows it (its form) goes first. By then
    // the module is no longer among the open ones. Answers an id for PararDeOuvirFechamento.
    int OuvirFechamento(std::function<void(TnDM*)> f);
    void PararDeOuvirFechamento(int id);

    // Builds every registered class's actions for the host's module set.
    void GerarAcoes(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) const;

private:
    TnDM* criar(const TnClasseModulo& c, TnAction* acao, const QString& extra, bool doFramework);
    // Takes the open module out, tells the listeners, then frees it.
    void fecharAberto(size_t i);
    std::vector<std::pair<int, std::function<void(TnDM*)>>> ouvintesFechamento_;
    int proximoOuvinte_ = 0;
    std::vector<TnClasseModulo> classes_;
    std::vector<TnDMPtr> abertos_;
};

template <class T>
struct TnRegistrador {
    TnRegistrador() { TnRegistro::Atual().Registrar(TnClasseModulo::De<T>()); }
    ~TnRegistrador() { TnRegistro::Atual().Remover(T::NomeClasse()); }
};

#define KIV_REGISTRAR_CONCAT2(a, b) a##b
#define KIV_REGISTRAR_CONCAT(a, b) KIV_REGISTRAR_CONCAT2(a, b)
#define KIV_REGISTRAR_MODULO(T)                                             \
    namespace {                                                             \
    const TnRegistrador<T> KIV_REGISTRAR_CONCAT(kivRegistrador_, __LINE__); \
    }

namespace Nutilform {
void nRegisterClass(TnClasseModulo classe);
void nUnRegisterClass(const QString& nome);
// The open instance of the class, or a new one owned by the framework.
TnDM* CriarDM(const QString& nome, TnAction* acao = nullptr, const QString& extra = {});
// Same, answering nullptr for an unknown class instead of raising.
TnDM* CriarDMSilencioso(const QString& nome, TnAction* acao = nullptr, const QString& extra = {});
// Always a new instance, owned by the caller.
TnDMPtr CriarDMNovo(const QString& nome, TnAction* acao = nullptr);
template <class T>
T* CriarDM(const QString& nome, TnAction* acao = nullptr, const QString& extra = {}) {
    return dynamic_cast<T*>(CriarDM(nome, acao, extra));
}
}  // namespace Nutilform

namespace Nutildb {
// Refreshes every open instance of the class; nothing when none is open.
void AtualizarDM(const QString& nome, const QString& texto = {}, int opcao = 0);
}  // namespace Nutildb

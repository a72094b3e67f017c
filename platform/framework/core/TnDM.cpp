/*
 * Keeps the register of module classes and runs the life of the modules made from them. CriarDM
 * looks a class up by its normalized name and returns the open instance or builds one through
 * criar, which fills the module in and runs its creation hooks. Those modules stay in abertos_
 * until fecharAberto tells the closing listeners and frees them, while a module from CriarDMNovo
 * belongs to its caller. Whoever owns it, a living TnDM is also in vivos, and its destructor tells
 * the release listeners.
 */
#include "TnDM.h"

#include "Erro.h"

#include <algorithm>

namespace {
std::vector<TnDM*>& vivos() {
    static std::vector<TnDM*> v;
    return v;
}
}  // namespace

void TnLiberarDM::operator()(TnDM* dm) const {
    if (!dm) return;
    // DataModuleDestroy runs while the object is still whole. An error of it is swallowed, because
    // this is called from a smart pointer's destructor, where an escaping exception would end the
    // program, and the delete must still happen.
    try {
        dm->DataModuleDestroy();
    } catch (...) {
    }
    delete dm;
}

namespace {
std::vector<std::pair<int, std::function<void(TnDM*)>>>& ouvintes() {
    static std::vector<std::pair<int, std::function<void(TnDM*)>>> v;
    return v;
}
}  // namespace

TnDM::TnDM() { vivos().push_back(this); }
TnDM::~TnDM() {
    std::erase(vivos(), this);
    // The copy lets a listener stop listening while it is told. The derived parts are already
    // destroyed here, so a listener may use the pointer to recognise the module but not to call
    // into it.
    const auto copia = ouvintes();
    for (const auto& [id, f] : copia) f(this);
}
// Identifiers start at 1 and are not reused, so 0 can stand for no listener.
int TnDM::OuvirLiberacao(std::function<void(TnDM*)> f) {
    static int proximo = 0;
    ouvintes().emplace_back(++proximo, std::move(f));
    return proximo;
}
void TnDM::PararDeOuvir(int id) {
    std::erase_if(ouvintes(), [id](const auto& o) { return o.first == id; });
}
const std::vector<TnDM*>& TnDM::Instancias() { return vivos(); }

TnRegistro& TnRegistro::Atual() {
    static TnRegistro r;
    return r;
}

// "TnDMSelecao" and "nDMSelecao" both become "ndmselecao", so a class is found with or without its
// leading T and in any case. A lone "t" is kept.
QString TnRegistro::Normalizar(const QString& nome) {
    QString n = nome.trimmed().toLower();
    if (n.size() > 1 && n.startsWith(u't')) n.remove(0, 1);
    return n;
}

void TnRegistro::Registrar(TnClasseModulo classe) {
    // Names are compared normalized, so one that differs only in case or in the leading T is
    // refused as well.
    if (Procurar(classe.nome)) throw kiv::Erro(QStringLiteral("Classe já registrada: %1.").arg(classe.nome));
    if (classe.biblioteca.isEmpty()) classe.biblioteca = BibliotecaEmCarga();
    classes_.push_back(std::move(classe));
}

// Closes only the instances in abertos_; those from CriarDMNovo are left to their owners. An
// unknown name does nothing.
void TnRegistro::Remover(const QString& nome) {
    const QString n = Normalizar(nome);
    auto it = std::find_if(classes_.begin(), classes_.end(), [&](const TnClasseModulo& c) { return Normalizar(c.nome) == n; });
    if (it == classes_.end()) return;
    // No instance outlives its code: close the framework's instances of the class first.
    // (A listener may close others meanwhile: look again after each.)
    for (bool fechou = true; fechou;) {
        fechou = false;
        for (size_t i = abertos_.size(); i-- > 0;)
            if (Normalizar(abertos_[i]->ClassName()) == n) {
                fecharAberto(i);
                fechou = true;
                break;
            }
    }
    // Searched again because the listeners told while closing may have changed classes_, which
    // would leave the first iterator stale.
    it = std::find_if(classes_.begin(), classes_.end(), [&](const TnClasseModulo& c) { return Normalizar(c.nome) == n; });
    if (it != classes_.end()) classes_.erase(it);
}

void TnRegistro::RemoverDaBiblioteca(const QString& biblioteca) {
    // The names are collected first, since Remover erases from the list being walked.
    QStringList nomes;
    for (const auto& c : classes_)
        if (c.biblioteca == biblioteca) nomes << c.nome;
    for (const auto& n : nomes) Remover(n);
}

// Returns the class names, each once, of modules still alive after the closing, which are held by
// someone other than the framework. It must run before RemoverDaBiblioteca: the library of a
// module is found through its registered class.
QStringList TnRegistro::FecharDaBiblioteca(const QString& biblioteca) {
    auto daBiblioteca = [&](const TnDM* dm) {
        const TnClasseModulo* c = Procurar(dm->ClassName());
        return c && c->biblioteca == biblioteca;
    };
    // Closing one may free others (its details): look again after each.
    for (bool fechou = true; fechou;) {
        fechou = false;
        // Newest first. The break after a close is needed because the index no longer matches the
        // changed list.
        for (size_t i = abertos_.size(); i-- > 0;)
            if (daBiblioteca(abertos_[i].get())) {
                fecharAberto(i);
                fechou = true;
                break;
            }
    }
    QStringList vivos;
    for (const TnDM* dm : TnDM::Instancias())
        if (daBiblioteca(dm) && !vivos.contains(dm->ClassName())) vivos << dm->ClassName();
    return vivos;
}

// The pointer leads into classes_ and must not be kept across Registrar or Remover.
const TnClasseModulo* TnRegistro::Procurar(const QString& nome) const {
    const QString n = Normalizar(nome);
    for (const auto& c : classes_)
        if (Normalizar(c.nome) == n) return &c;
    return nullptr;
}

const TnClasseModulo& TnRegistro::Classe(const QString& nome) const {
    if (const auto* c = Procurar(nome)) return *c;
    throw kiv::Erro(QStringLiteral("Módulo %1 não encontrado. Verifique se a biblioteca que o contém foi carregada.").arg(nome));
}

QStringList TnRegistro::Nomes() const {
    QStringList l;
    for (const auto& c : classes_) l << c.nome;
    return l;
}

TnDM* TnRegistro::criar(const TnClasseModulo& c, TnAction* acao, const QString& extra, bool doFramework) {
    // dm owns the module until the end, so an error in a step below frees it and it never enters
    // abertos_.
    TnDMPtr dm(c.criar());
    int mesmos = 0;
    // Counts all living instances of the class, including those the framework does not own. The
    // first has no suffix; with one already alive the next gets "_2".
    for (TnDM* o : TnDM::Instancias())
        if (o != dm.get() && Normalizar(o->ClassName()) == Normalizar(c.nome)) ++mesmos;
    dm->sufixo_ = mesmos ? QStringLiteral("_%1").arg(mesmos + 1) : QString();
    dm->Name = c.nome.mid(1) + dm->sufixo_;
    dm->Acao = acao;
    dm->TextoExtra = extra;
    dm->doFramework_ = doFramework;
    if (acao && dm->Caption.isEmpty()) dm->Caption = acao->Caption;
    dm->declarar_ = c.declarar;
    // The fields above are set first so that the hooks can read the name, action and extra text.
    dm->Inicializar();
    dm->DataModuleCreate();
    dm->DepoisDeCriar();
    if (!doFramework) return dm.release();
    abertos_.push_back(std::move(dm));
    return abertos_.back().get();
}

TnDM* TnRegistro::CriarDM(const QString& nome, TnAction* acao, const QString& extra, bool silencioso) {
    const TnClasseModulo* c = Procurar(nome);
    if (!c) {
        if (silencioso) return nullptr;
        Classe(nome);  // raises
    }
    // An open instance is returned as it is, and acao and extra are then ignored. Instances from
    // CriarDMNovo are not in abertos_ and are not reused.
    for (const auto& dm : abertos_)
        if (Normalizar(dm->ClassName()) == Normalizar(c->nome)) return dm.get();
    return criar(*c, acao, extra, true);
}

// Builds a new instance even when one is open; the returned pointer is its only owner.
TnDMPtr TnRegistro::CriarDMNovo(const QString& nome, TnAction* acao) { return TnDMPtr(criar(Classe(nome), acao, {}, false)); }

void TnRegistro::fecharAberto(size_t i) {
    // Taken out of the list before anyone is told, so a listener that opens or closes modules
    // finds abertos_ consistent and cannot close this one twice. The module is still whole while
    // the listeners run and is freed by the reset.
    TnDMPtr dm = std::move(abertos_[i]);
    abertos_.erase(abertos_.begin() + long(i));
    const auto copia = ouvintesFechamento_;  // a listener may stop listening while told
    for (const auto& [id, f] : copia) f(dm.get());
    dm.reset();
}

void TnRegistro::Fechar(TnDM* dm) {
    for (size_t i = 0; i < abertos_.size(); ++i)
        if (abertos_[i].get() == dm) return fecharAberto(i);
}

// Closes in reverse order of opening and looks at the list anew each time, so modules opened or
// closed by a listener are accounted for.
void TnRegistro::FecharTodos() {
    while (!abertos_.empty()) fecharAberto(abertos_.size() - 1);
}

int TnRegistro::OuvirFechamento(std::function<void(TnDM*)> f) {
    ouvintesFechamento_.emplace_back(++proximoOuvinte_, std::move(f));
    return proximoOuvinte_;
}

void TnRegistro::PararDeOuvirFechamento(int id) {
    std::erase_if(ouvintesFechamento_, [id](const auto& o) { return o.first == id; });
}

void TnRegistro::GerarAcoes(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) const {
    for (const auto& c : classes_)
        if (c.gerarPrincAction) c.gerarPrincAction(lista, exec, host);
}

namespace Nutilform {
void nRegisterClass(TnClasseModulo classe) { TnRegistro::Atual().Registrar(std::move(classe)); }
void nUnRegisterClass(const QString& nome) { TnRegistro::Atual().Remover(nome); }
TnDM* CriarDM(const QString& nome, TnAction* acao, const QString& extra) { return TnRegistro::Atual().CriarDM(nome, acao, extra, false); }
// Silent only about an unknown class, which gives null; an error raised while the module is being
// created still reaches the caller.
TnDM* CriarDMSilencioso(const QString& nome, TnAction* acao, const QString& extra) {
    return TnRegistro::Atual().CriarDM(nome, acao, extra, true);
}
TnDMPtr CriarDMNovo(const QString& nome, TnAction* acao) { return TnRegistro::Atual().CriarDMNovo(nome, acao); }
}  // namespace Nutilform

namespace Nutildb {
void AtualizarDM(const QString& nome, const QString&, int) {
    const QString n = TnRegistro::Normalizar(nome);
    const auto vivos = TnDM::Instancias();  // a refresh may create or free modules
    for (TnDM* dm : vivos)
        if (TnRegistro::Normalizar(dm->ClassName()) == n) dm->Refresh();
}
}  // namespace Nutildb

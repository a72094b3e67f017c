/*
 * Keeps the registry of shell form classes, gives the main menu its actions and toolbar shortcuts,
 * and runs a project from splash to exit. Registered factories create the splash and menu by class
 * name, and the runner then checks their real type with dynamic_cast. Actions and shortcuts both
 * create a module by class name and hand it to the windows port. The runner owns both shell forms,
 * and the modules are closed while the main form still exists.
 */
#include "FormulariosBase.h"

#include "Configuracao.h"
#include "Dialogos.h"
#include "Erro.h"
#include "PortaJanelas.h"

#include <algorithm>

void TnMenuShell::FormCreate() { MontarAcoes(); }

void TnMenuShell::MontarAcoes() {
    // Starting from an empty list lets this run again after libraries are opened without leaving
    // the earlier actions in place.
    nActionList = TnListaAcoes();
    const TnExecutar abrir = [](TnAction& a) { Janelas().Mostrar(*Nutilform::CriarDM(a.Classe, &a), false); };
    TnRegistro::Atual().GerarAcoes(nActionList, abrir, Nutilconfig::nConfig().ModulosHost);
}

bool TnMenuShell::ExecutarAcao(const QString& nome) { return nActionList.Executar(nome); }

void TnMenuShell::ConfigurarVisualMenu() {
    // Panel 0 must exist before it is assigned; further panels keep their text.
    if (nStatusBar.isEmpty()) nStatusBar << QString();
    nStatusBar[0] = PegarNomeEmpresa();
}

void TnMenuShell::CriarToolButtonMain(const QString& classe, const QString& caption, bool novoGrupo, const QString& textoCurto) {
    botoes_.push_back({classe, caption, novoGrupo, textoCurto.isEmpty() ? caption : textoCurto});
}

void TnMenuShell::ClicarBotaoMain(const QString& classe) {
    ExecutarComando([&] { Janelas().Mostrar(*Nutilform::CriarDM(classe), false); });
}

TnRegistroShell& TnRegistroShell::Atual() {
    // Built on first use, so registrars running during static initialisation find it ready
    // whatever the order of the source files. It also outlives them, as their destructors call
    // Remover on it.
    static TnRegistroShell r;
    return r;
}

void TnRegistroShell::Registrar(TnClasseShell c) {
    if (Procurar(c.nome)) throw kiv::Erro(QStringLiteral("Classe já registrada: %1.").arg(c.nome));
    // TnRegistradorShell passes an empty library, so its classes take the one being loaded, which
    // is the key RemoverDaBiblioteca later matches exactly.
    if (c.biblioteca.isEmpty()) c.biblioteca = BibliotecaEmCarga();
    classes_.push_back(std::move(c));
}

void TnRegistroShell::Remover(const QString& nome) {
    // Both sides are normalised, as in Procurar. A name already gone is no error, so a registrar
    // may be destroyed after RemoverDaBiblioteca.
    const QString n = TnRegistro::Normalizar(nome);
    std::erase_if(classes_, [&](const TnClasseShell& c) { return TnRegistro::Normalizar(c.nome) == n; });
}

void TnRegistroShell::RemoverDaBiblioteca(const QString& biblioteca) {
    std::erase_if(classes_, [&](const TnClasseShell& c) { return c.biblioteca == biblioteca; });
}

const TnClasseShell* TnRegistroShell::Procurar(const QString& nome) const {
    const QString n = TnRegistro::Normalizar(nome);
    for (const auto& c : classes_)
        if (TnRegistro::Normalizar(c.nome) == n) return &c;
    return nullptr;
}

std::unique_ptr<TnFormShell> TnRegistroShell::Criar(const QString& nome) const {
    const auto* c = Procurar(nome);
    if (!c)
        throw kiv::Erro(QStringLiteral("Formulário %1 não encontrado. Verifique se a biblioteca que o contém foi carregada.").arg(nome));
    return std::unique_ptr<TnFormShell>(c->criar());
}

namespace Nutilprojeto {
int ExecutarProjeto(const TnProjeto& projeto, TnMenuShell** menu) {
    const QString& titulo = projeto.Titulo;
    const QString& classeSplash = projeto.ClasseSplash;
    const QString& classeMenu = projeto.ClasseMenu;
    IJanelas& j = Janelas();
    std::unique_ptr<TnFormShell> splashForm;
    TnSplashShell* splash = nullptr;
    if (!classeSplash.isEmpty()) {
        splashForm = TnRegistroShell::Atual().Criar(classeSplash);
        splash = dynamic_cast<TnSplashShell*>(splashForm.get());
        if (!splash) throw kiv::Erro(QStringLiteral("A classe %1 não é uma tela de abertura.").arg(classeSplash));
        splash->Caption = titulo;
        j.MostrarSplash(*splash);
    }
    // Closes the window before freeing the form it was shown from. Without a splash it does
    // nothing.
    auto fecharSplash = [&] {
        if (splash) j.FecharSplash(*splash);
        splash = nullptr;
        splashForm.reset();
    };
    std::unique_ptr<TnFormShell> menuForm;
    TnMenuShell* principal = nullptr;
    // Declared after menuForm and so destroyed before it: the caller's variable becomes null
    // before the menu is freed, on a normal return and on an exception alike.
    struct Limpa {
        TnMenuShell** var;
        ~Limpa() {
            if (var) *var = nullptr;
        }
    } limpa{menu};
    try {
        menuForm = TnRegistroShell::Atual().Criar(classeMenu);
        principal = dynamic_cast<TnMenuShell*>(menuForm.get());
        if (!principal) throw kiv::Erro(QStringLiteral("A classe %1 não é um menu principal.").arg(classeMenu));
        principal->Titulo = titulo;
        // A caption set by the menu's own constructor wins over the project title.
        if (principal->Caption.isEmpty()) principal->Caption = titulo;
        principal->FormCreate();
        if (menu) *menu = principal;
    } catch (...) {
        fecharSplash();
        throw;
    }
    fecharSplash();
    int r = 0;
    try {
        j.MostrarPrincipal(*principal);
        r = j.ExecutarAplicacao();
    } catch (...) {
        TnRegistro::Atual().FecharTodos();
        throw;
    }
    // The modules shown to the user close with the main window.
    TnRegistro::Atual().FecharTodos();
    principal->FormClose();
    return r;
}

}  // namespace Nutilprojeto

// kiv-modules: opens the module libraries in the order the program opens them, without
// a window, and lists every registered class and the menu actions it builds.
//
//   kiv-modules [--todos]
//
// One tab-separated line per class: class name, kind (1 editing, 2 list, 3 process,
// 0 other), key, selection requirement, library. After it one line per action, starting
// with a tab: category, caption, index, shortcut, image, Separador, CriarMenu,
// ControlaDireito, module set. The actions are those built for the program's module set
// (--todos: for the modules 50 to 53). The extra-rights hook of the current module
// follows as the line "(direitos)".
#include "Acoes.h"
#include "Configuracao.h"
#include "Dialogos.h"
#include "Erro.h"
#include "Pacotes.h"
#include "TnDM.h"
#include "nKivSMenuLogica.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>

namespace {

QString sn(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

QString modulos(const TnConjuntoModulos& m) {
    QList<int> n = m.Numeros().values();
    std::sort(n.begin(), n.end());
    QStringList t;
    for (int i : n) t << QString::number(i);
    return t.join(u';');
}

QString limpar(QString t) { return t.replace(u'\t', u' ').replace(u'\n', u' '); }

void imprimirAcoes(QTextStream& out, const TnListaAcoes& lista) {
    for (const auto& a : lista.Acoes())
        out << '\t' << limpar(a->Category) << '\t' << limpar(a->Caption) << '\t' << a->Index << '\t' << a->ShortCut << '\t' << a->ImageIndex
            << '\t' << sn(a->Separador) << '\t' << sn(a->CriarMenu) << '\t' << sn(a->ControlaDireito) << '\t' << modulos(a->Modulos)
            << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    for (const QString& a : args) {
        if (a != QLatin1String("--todos")) {
            err << "Uso: kiv-modules [--todos]\n";
            return 2;
        }
    }
    DefinirDialogos(std::make_shared<TnDialogosRecusantes>());
    auto& cfg = Nutilconfig::nConfig();
    const TnConjuntoModulos host = args.contains(QStringLiteral("--todos")) ? TnConjuntoModulos{50, 51, 52, 53} : cfg.ModulosHost;

    int codigo = 0;
    nKivSMenu::TnAbridorPacotes abridor;
    const auto r = abridor.AbrirTodos([](const QString& a) { TnFrmMenu::AbrirPacote(a); },
                                      [&](const QString& t) {
                                          err << t << '\n';
                                          codigo = 1;
                                      },
                                      [&] { return cfg.SemDevExpress(); });
    // The library names as the program asks for them.
    auto nomeBiblioteca = [&](const QString& chave) {
        for (const QString& a : r.abertos) {
            QString n = a;
            n.chop(4);
            if (n.compare(chave, Qt::CaseInsensitive) == 0) return n;
        }
        return chave.isEmpty() ? QStringLiteral("(programa)") : chave;
    };

    const TnExecutar semExecucao;
    QStringList nomes = TnRegistro::Atual().Nomes();
    std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& nome : nomes) {
        const TnClasseModulo& c = TnRegistro::Atual().Classe(nome);
        out << c.nome << '\t' << c.tipoObjeto() << '\t' << c.chavePrimaria() << '\t' << c.verificaSelecao() << '\t'
            << nomeBiblioteca(c.biblioteca) << '\n';
        TnListaAcoes lista;
        try {
            c.gerarPrincAction(lista, semExecucao, host);
        } catch (const kiv::Erro& e) {
            err << c.nome << ": " << e.mensagem() << '\n';
            codigo = 1;
        }
        imprimirAcoes(out, lista);
    }
    if (const auto* hook = Ndmdireitousuario_u::FOnGerarPrincActionMods().Pegar(cfg.ModuloAtual)) {
        out << "(direitos)\t0\t\t\t" << cfg.ModuloAtual << '\n';
        TnListaAcoes lista;
        (*hook)(lista, semExecucao, host);
        imprimirAcoes(out, lista);
    }
    return codigo;
}

#include "Pacotes.h"

#include "Acoes.h"
#include "Configuracao.h"
#include "Erro.h"
#include "FormulariosBase.h"
#include "TnDM.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <map>
#include <memory>

namespace {
struct Aberta {
    QString chave;
    std::unique_ptr<QLibrary> lib;
};
std::vector<Aberta>& abertas() {
    static std::vector<Aberta> v;
    return v;
}
QString& emCarga() {
    static QString s;
    return s;
}
QString chave(const QString& nome) {
    QString b = QFileInfo(nome).fileName();
    if (b.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive) || b.endsWith(QLatin1String(".bpl"), Qt::CaseInsensitive))
        b.chop(4);
    else if (b.endsWith(QLatin1String(".so"), Qt::CaseInsensitive))
        b.chop(3);
    if (b.startsWith(QLatin1String("lib")) && b.size() > 3 && QFileInfo(nome).suffix() == QLatin1String("so")) b.remove(0, 3);
    return b.toLower();
}
}  // namespace

QString BibliotecaEmCarga() { return emCarga(); }

QString TnFrmMenu::NomeArquivoPacote(const QString& nome) {
    QString b = QFileInfo(nome).fileName();
    if (b.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive) || b.endsWith(QLatin1String(".bpl"), Qt::CaseInsensitive)) b.chop(4);
    if (b.endsWith(QLatin1String(".so"))) return b;
#if defined(Q_OS_WIN)
    return b + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("lib") + b + QStringLiteral(".dylib");
#else
    return QStringLiteral("lib") + b + QStringLiteral(".so");
#endif
}

void TnFrmMenu::AbrirPacote(const QString& nome) {
    const QString k = chave(nome);
    if (PacoteAberto(nome)) return;
    const QString arquivo = QDir(Nutilconfig::nConfig().PastaPrograma()).filePath(NomeArquivoPacote(nome));
    if (!QFileInfo::exists(arquivo)) throw kiv::Erro(QStringLiteral("Biblioteca %1 não encontrada na pasta do programa.").arg(nome));
    auto lib = std::make_unique<QLibrary>(arquivo);
    const QString anterior = emCarga();
    emCarga() = k;
    const bool ok = lib->load();
    emCarga() = anterior;
    if (!ok) {
        TnRegistro::Atual().RemoverDaBiblioteca(k);
        throw kiv::Erro(QStringLiteral("Não foi possível carregar a biblioteca %1: %2.").arg(nome, lib->errorString()));
    }
    abertas().push_back({k, std::move(lib)});
}

void TnFrmMenu::FecharPacote(const QString& nome) {
    const QString k = chave(nome);
    auto& v = abertas();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->chave != k) continue;
        // No instance may outlive its code: the framework's own are closed; one a caller
        // still holds (CriarDMNovo) keeps the library open.
        if (const QStringList vivos = TnRegistro::Atual().FecharDaBiblioteca(k); !vivos.isEmpty())
            throw kiv::Erro(QStringLiteral("A biblioteca %1 não pode ser fechada: há módulos dela em uso (%2).")
                                .arg(nome, vivos.join(QStringLiteral(", "))));
        TnRegistro::Atual().RemoverDaBiblioteca(k);
        TnRegistroShell::Atual().RemoverDaBiblioteca(k);
        Ndmselecao_u::FnDMSelecaoClass().RemoverDaBiblioteca(k);
        Ndmdireitousuario_u::FOnGerarPrincActionMods().RemoverDaBiblioteca(k);
        it->lib->unload();
        v.erase(it);
        return;
    }
}

bool TnFrmMenu::PacoteAberto(const QString& nome) {
    const QString k = chave(nome);
    for (const auto& a : abertas())
        if (a.chave == k) return true;
    return false;
}

QStringList TnFrmMenu::PacotesAbertos() {
    QStringList l;
    for (const auto& a : abertas()) l << a.chave;
    return l;
}

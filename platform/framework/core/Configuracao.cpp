#include "Configuracao.h"

#include "BancoDeDados.h"
#include "Erro.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QFileInfo>

TnConjuntoModulos TnConjuntoModulos::DeTexto(const QString& texto) {
    TnConjuntoModulos c;
    for (QString parte : texto.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        parte = parte.trimmed();
        const QString p = parte.toLower();
        bool ok = false;
        int n = parte.toInt(&ok);
        if (ok)
            c.m_.insert(n);
        else if (p == u"nduz")
            c.m_.insert(nModDuz);
        else if (p == u"nyst")
            c.m_.insert(nModYst);
        else if (p == u"nkiv")
            c.m_.insert(nModKiv);
        else if (p == u"nbok")
            c.m_.insert(nModBok);
        else
            throw kiv::Erro(QStringLiteral("Módulo desconhecido: %1.").arg(parte));
    }
    return c;
}

std::unique_ptr<QSettings> TnConfiguracao::Abrir() const { return kiv::db::AbrirConfiguracao(); }

QVariant TnConfiguracao::Ler(const QString& secao, const QString& chave, const QVariant& padrao) const {
    return Abrir()->value(secao + u'/' + chave, padrao);
}

void TnConfiguracao::Gravar(const QString& secao, const QString& chave, const QVariant& valor) const {
    auto s = Abrir();
    s->setValue(secao + u'/' + chave, valor);
    s->sync();
}

QString TnConfiguracao::LerOuGravar(const QString& secao, const QString& chave, const QString& padrao) const {
    auto s = Abrir();
    const QString k = secao + u'/' + chave;
    if (!s->contains(k)) {
        s->setValue(k, padrao);
        s->sync();
        return padrao;
    }
    return s->value(k).toString();
}

bool TnConfiguracao::SemDevExpress() const { return Ler("Configuracao", "SemDevExpress", 1).toInt() != 0; }

int TnConfiguracao::Produto() const {
    bool ok = false;
    int v = Ler("Produto", "Linha", 2).toInt(&ok);
    return ok ? v : 2;
}

QString TnConfiguracao::PastaPrograma() const {
    if (!pastaPrograma_.isEmpty()) return pastaPrograma_;
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

bool TnConfiguracao::ModoTeste() const {
    if (modoTeste_) return *modoTeste_;
    return Ler("Configuracao", "ModoTeste", 0).toInt() != 0;
}

namespace Nutilconfig {
TnConfiguracao& nConfig() {
    static TnConfiguracao c;
    return c;
}
}  // namespace Nutilconfig
namespace Nutil {
int PegarProduto() { return Nutilconfig::nConfig().Produto(); }
bool ModoTeste() { return Nutilconfig::nConfig().ModoTeste(); }
}  // namespace Nutil
namespace Nutilpersonal {
int PegarModuloAtual() { return Nutilconfig::nConfig().ModuloAtual; }
}  // namespace Nutilpersonal

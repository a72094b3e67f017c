#include "SchemaKiv.h"

#include <QCryptographicHash>
#include <QDir>

namespace kiv::schema {

namespace {
std::vector<kiv::db::Script> ler(const QString& pasta) {
    if (!QDir(pasta).exists()) return {};
    return kiv::db::LerScripts(pasta);
}
}  // namespace

std::vector<kiv::db::Script> Migracoes() { return ler(QStringLiteral(":/schema/migrations")); }
std::vector<kiv::db::Script> Demonstracao() { return ler(QStringLiteral(":/schema/demo")); }
std::vector<kiv::db::Script> DemonstracaoModulosIrmaos() { return ler(QStringLiteral(":/schema/demo_modulos")); }

QString AssinaturaMigracoes() {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const auto& s : Migracoes()) {
        h.addData(s.nome.toUtf8());
        h.addData(s.texto.toUtf8());
    }
    return QString::fromLatin1(h.result().toHex().left(16));
}

}  // namespace kiv::schema

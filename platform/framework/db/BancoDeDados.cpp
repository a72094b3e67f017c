/*
 * Finds the connection settings and opens the database they name, making a local one first when
 * asked. Settings come from the INI file, are overridden by environment variables and fall back to
 * the default path. AbrirBanco prepares the engine first; a file that has to be created is built
 * under a scratch name, renamed and only then opened like an existing one.
 */
#include "BancoDeDados.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>
#include <unistd.h>

namespace kiv::db {

QString CaminhoArquivoConfiguracao() {
    const QByteArray env = qgetenv("KIV_CONFIG");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("nKiv/nKiv.ini"));
}

std::unique_ptr<QSettings> AbrirConfiguracao() { return std::make_unique<QSettings>(CaminhoArquivoConfiguracao(), QSettings::IniFormat); }

QString CaminhoBancoPadrao() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("nKiv/kiv.fdb"));
}

ConfiguracaoConexao LerConfiguracaoConexao() {
    ConfiguracaoConexao cfg;
    auto ini = AbrirConfiguracao();
    cfg.banco = ini->value(QStringLiteral("Banco/Conexao")).toString().trimmed();
    cfg.usuario = ini->value(QStringLiteral("Banco/Usuario")).toString().trimmed();
    // Unlike the other INI values the password is not trimmed: blanks at its ends count.
    cfg.senha = ini->value(QStringLiteral("Banco/Senha")).toString();
    cfg.papel = ini->value(QStringLiteral("Banco/Papel")).toString().trimmed();
    if (const QByteArray v = qgetenv("KIV_DB"); !v.isEmpty()) cfg.banco = QString::fromLocal8Bit(v);
    if (const QByteArray v = qgetenv("KIV_DB_USUARIO"); !v.isEmpty()) cfg.usuario = QString::fromLocal8Bit(v);
    if (const QByteArray v = qgetenv("KIV_DB_SENHA"); !v.isEmpty()) cfg.senha = QString::fromLocal8Bit(v);
    // Comes after both sources, so the default path is used only when neither the INI file nor
    // KIV_DB names a database.
    if (cfg.banco.isEmpty()) cfg.banco = CaminhoBancoPadrao();
    return cfg;
}

bool EhBancoPadrao(const ConfiguracaoConexao& cfg) {
    // Comparing absolute paths lets a relative spelling of the default path match too.
    return cfg.embarcado() && QFileInfo(cfg.banco).absoluteFilePath() == QFileInfo(CaminhoBancoPadrao()).absoluteFilePath();
}

void PrepararMotor() {
    static bool feito = false;
    if (feito) return;
    feito = true;
    // The embedded engine keeps its lock files in /tmp/firebird, which belongs to the
    // first user who ran it; other users get a folder of their own.
    if (qgetenv("FIREBIRD_LOCK").isEmpty() && geteuid() != 0) {
        // A folder per effective user: user 1000 gets kiv-firebird-1000.
        const QString pasta =
            QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(QStringLiteral("kiv-firebird-%1").arg(geteuid()));
        QDir().mkpath(pasta);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta));
    }
    std::atexit([] { encerrarMotor(); });
}

AberturaBanco AbrirBanco(const ConfiguracaoConexao& cfg, const std::vector<Script>& migracoes, bool criarSeFaltar,
                         const Migracoes::Progresso& progresso) {
    // Has to run before the first attachment, because the engine reads FIREBIRD_LOCK when it
    // starts.
    PrepararMotor();
    AberturaBanco r;
    if (cfg.embarcado() && !QFileInfo::exists(cfg.banco)) {
        if (!criarSeFaltar) {
            // a folder that is not there is most often a share or disk not mounted: say so
            const QString pasta = QFileInfo(cfg.banco).absolutePath();
            if (!QFileInfo(pasta).isDir())
                throw ErroBanco(QStringLiteral("A pasta do banco de dados \"%1\" não existe (o disco ou o compartilhamento "
                                               "pode não estar disponível). Nenhum banco foi criado.")
                                    .arg(pasta));
            throw ErroBanco(QStringLiteral("O arquivo do banco de dados \"%1\" não existe. Nenhum banco foi criado.").arg(cfg.banco));
        }
        const QFileInfo info(cfg.banco);
        if (!QDir().mkpath(info.absolutePath()))
            throw ErroBanco(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(info.absolutePath()));
        // the schema is built in a scratch file first: a failure leaves no half-made database behind
        const QString temporario = cfg.banco + QStringLiteral(".criando");
        // A scratch file left by an interrupted run would make Anexo::criar refuse the name.
        QFile::remove(temporario);
        ConfiguracaoConexao cfgTemp = cfg;
        cfgTemp.banco = temporario;
        try {
            // con lives only inside the try block, so the database is detached before its file is
            // renamed or removed.
            auto con = std::make_unique<TnDMConexao>(Anexo::criar(cfgTemp));
            Migracoes::Aplicar(*con, migracoes, progresso);
        } catch (...) {
            QFile::remove(temporario);
            throw;
        }
        // QFile::rename does not replace an existing file: a database that appeared meanwhile is
        // kept and this call fails.
        if (!QFile::rename(temporario, cfg.banco)) {
            QFile::remove(temporario);
            throw ErroBanco(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(cfg.banco));
        }
        r.criado = true;
    }
    r.conexao = TnDMConexao::Conectar(cfg);
    // A file just created already got its scripts, so scriptsAplicados stays 0 for it.
    if (!r.criado) r.scriptsAplicados = Migracoes::Aplicar(*r.conexao, migracoes, progresso);
    return r;
}

}  // namespace kiv::db

#pragma once
// Where the program's database is and how it is opened.
//
// The settings file (INI) is KIV_CONFIG when set, else nKiv.ini in the user's
// configuration folder. Its section [Banco] holds:
//   Conexao = a database file (embedded engine) or "host:caminho" / "host/porta:caminho"
//   Usuario, Senha = the login on a server (also KIV_DB_USUARIO / KIV_DB_SENHA, or the
//                    client library's own ISC_USER / ISC_PASSWORD)
// KIV_DB overrides Conexao. Without any of them the database is kiv.fdb in the user's
// data folder, created with the schema on first start.

#include "Migracoes.h"
#include "TnDMConexao.h"

#include <QSettings>
#include <memory>

namespace kiv::db {

QString CaminhoArquivoConfiguracao();
std::unique_ptr<QSettings> AbrirConfiguracao();
QString CaminhoBancoPadrao();
ConfiguracaoConexao LerConfiguracaoConexao();
// True when the connection names the default local file (nothing configured): the only
// database the program creates by itself, on a first start. A configured path that is
// missing is an error, never a new empty office.
bool EhBancoPadrao(const ConfiguracaoConexao& cfg);

// Prepares the embedded engine for this user (its lock folder) and ends it at exit.
void PrepararMotor();

struct AberturaBanco {
    std::unique_ptr<TnDMConexao> conexao;
    bool criado = false;       // a new database file was made
    int scriptsAplicados = 0;  // migrations run now
};

// Opens the database and brings it to the current schema. A local file that does not
// exist is created when `criarSeFaltar`; a server database is never created here.
AberturaBanco AbrirBanco(const ConfiguracaoConexao& cfg, const std::vector<Script>& migracoes, bool criarSeFaltar,
                         const Migracoes::Progresso& progresso = {});

}  // namespace kiv::db

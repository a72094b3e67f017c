#pragma once
// Users, sign-in and rights.
//
// Passwords are kept only as salted slow hashes: PBKDF2-HMAC-SHA256 with a per-user
// random salt and the iteration count stored with the digest
// ("pbkdf2-sha256$<iteracoes>$<sal base64>$<hash base64>"). The first start creates the
// administrator's password from the set-up (KIV_SENHA_ADMIN or the setting
// "[Usuarios] SenhaInicialAdministrador", which is removed once used), never from code.

#include "TnDMConexao.h"

#include <QString>

namespace Ndireitos {

inline constexpr int IteracoesPadrao = 120000;

QString GerarHashSenha(const QString& senha, int iteracoes = IteracoesPadrao);
bool ConferirSenha(const QString& senha, const QString& hashGuardado);
// PBKDF2-HMAC-SHA256 (RFC 8018), exposed for its known-answer test.
QByteArray Pbkdf2Sha256(const QByteArray& senha, const QByteArray& sal, int iteracoes, int tamanho);

// No administrator is stored and the set-up gives no initial password: the person
// starting the program defines it ("Defina a senha inicial do administrador na configuração.").
class ESemSenhaInicial : public kiv::Erro {
public:
    ESemSenhaInicial();
};

// The rule every new password follows (dialog, set-up, change): empty text when it is
// accepted, else the reason.
QString ConferirSenhaNova(const QString& senha);

// Whether an administrator with a password is stored. A database that cannot be read
// raises its error: it is never taken for one without an administrator.
bool ExisteAdministrador(kiv::db::TnDMConexao& con);

struct TnGarantiaAdministrador {
    bool criado = false;  // the initial password of the set-up was used now
    QString aviso;        // something the user must know (the clear text left in the settings)
};
// Makes sure an administrator can sign in. Without a stored administrator password it
// takes the initial one from the set-up (KIV_SENHA_ADMIN, else the setting) under the
// rule of ConferirSenhaNova; without one it raises ESemSenhaInicial.
TnGarantiaAdministrador GarantirAdministrador(kiv::db::TnDMConexao& con);

// Creates (or replaces the password of) a user.
void CriarUsuario(kiv::db::TnDMConexao& con, int codigo, const QString& nome, const QString& senha, bool administrador = false);
void AlterarSenha(kiv::db::TnDMConexao& con, int codigo, const QString& senha);

// Signs a user in on the connection; a wrong name or password raises
// "Usuário ou senha inválidos." and nothing else.
void Entrar(kiv::db::TnDMConexao& con, const QString& nome, const QString& senha);

void Conceder(kiv::db::TnDMConexao& con, int codigoUsuario, const QString& direito, int tag = 0);
void Revogar(kiv::db::TnDMConexao& con, int codigoUsuario, const QString& direito);
bool EhAdministrador(kiv::db::TnDMConexao& con, int codigoUsuario);

}  // namespace Ndireitos

// "8" when the current user of the framework connection holds the right (administrators
// hold all), "0" otherwise (also without a signed-in user).
QString PegarDireito(const QString& direito);

#pragma once
// Signing in at start: on the very first start the administrator's password is defined
// by the person starting the program (unless the set-up already gives it); then the user
// signs in with name and password.
#include "TnDMConexao.h"

class QWidget;

namespace nKivEntrar {
// False when the user gave up. Errors of the database are raised, never read as a first
// start.
bool Entrar(kiv::db::TnDMConexao& con, QWidget* pai = nullptr);
// The first start without an initial password in the set-up: the person starting defines
// the administrator's password and is signed in with it.
bool PrimeiroAcesso(kiv::db::TnDMConexao& con, QWidget* pai = nullptr);
// The checks of a new password: empty text when it is accepted, else the reason.
QString ConferirNovaSenha(const QString& senha, const QString& confirmacao);
}  // namespace nKivEntrar

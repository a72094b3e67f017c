#pragma once
// Signing in at start: on the very first start the administrator's password is defined
// by the person starting the program (unless the set-up already gives it); then the user
// signs in with name and password.
#include "TnDMConexao.h"

class QWidget;

namespace nKivEntrar {
// False when the user gave up.
bool Entrar(kiv::db::TnDMConexao& con, QWidget* pai = nullptr);
// The checks of a new password: empty text when it is accepted, else the reason.
QString ConferirNovaSenha(const QString& senha, const QString& confirmacao);
}

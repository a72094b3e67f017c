#pragma once
// The messages a financial posting gives back (rental, financial-module receivables, sales):
// a text and its kind. Problems a posting finds before it writes come back this way; a
// database error is raised instead.
#include <QString>

enum class TTipoMensagem : int { Informacao = 0, Aviso = 1, Erro = 2 };

struct TMensagem {
    QString Mensagem;
    TTipoMensagem Tipo = TTipoMensagem::Erro;
};

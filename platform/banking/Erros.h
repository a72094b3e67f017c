#pragma once
// Errors of the slip and bank-file services. Every text is shown to the user.
// The root is the system's own refusal, kiv::Erro: a caller that catches
// kiv::Erro (or std::exception) also catches every bank error.
#include "Erro.h"
#include "Texto.h"
#include <QString>

namespace kiv::banco {

class EBancario : public kiv::Erro {
public:
    // Control characters in the text (quoted from a file or an argument) are
    // written as "<XX>".
    explicit EBancario(const QString& mensagem) : kiv::Erro(Visivel(mensagem)) {}
};

// A slip that cannot be completed (missing or unsuitable data).
class EBoleto : public EBancario {
public:
    using EBancario::EBancario;
};

// A bank file that is refused; `linha` and `posicao` are 1-based (0 = not tied
// to a line or column). The message already names them. Control characters
// quoted from the file are written as "<XX>".
class EArquivoBancario : public EBancario {
public:
    EArquivoBancario(int linha, int posicao, const QString& motivo)
        : EBancario(montar(linha, posicao, Visivel(motivo))), m_linha(linha), m_posicao(posicao), m_motivo(Visivel(motivo)) {}
    int linha() const { return m_linha; }
    int posicao() const { return m_posicao; }
    const QString& motivo() const { return m_motivo; }

private:
    static QString montar(int linha, int posicao, const QString& motivo) {
        if (linha <= 0) return motivo;
        if (posicao <= 0) return QStringLiteral("Linha %1: %2").arg(linha).arg(motivo);
        return QStringLiteral("Linha %1, posição %2: %3").arg(linha).arg(posicao).arg(motivo);
    }
    int m_linha;
    int m_posicao;
    QString m_motivo;
};

}  // namespace kiv::banco

#pragma once
// Errors of the slip and bank-file services. Every text is shown to the user.
#include <QString>
#include <QByteArray>
#include <exception>

namespace kiv::banco {

class EBancario : public std::exception {
public:
    explicit EBancario(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
    const char *what() const noexcept override { return m_utf8.constData(); }
    const QString &mensagem() const { return m_mensagem; }
private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// A slip that cannot be completed (missing or unsuitable data).
class EBoleto : public EBancario {
public:
    using EBancario::EBancario;
};

// A bank file that is refused; `linha` and `posicao` are 1-based (0 = not tied
// to a line or column). The message already names them.
class EArquivoBancario : public EBancario {
public:
    EArquivoBancario(int linha, int posicao, const QString &motivo)
        : EBancario(montar(linha, posicao, motivo)), m_linha(linha), m_posicao(posicao), m_motivo(motivo) {}
    int linha() const { return m_linha; }
    int posicao() const { return m_posicao; }
    const QString &motivo() const { return m_motivo; }
private:
    static QString montar(int linha, int posicao, const QString &motivo)
    {
        if (linha <= 0)
            return motivo;
        if (posicao <= 0)
            return QStringLiteral("Linha %1: %2").arg(linha).arg(motivo);
        return QStringLiteral("Linha %1, posição %2: %3").arg(linha).arg(posicao).arg(motivo);
    }
    int m_linha;
    int m_posicao;
    QString m_motivo;
};

} // namespace kiv::banco

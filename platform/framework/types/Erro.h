#pragma once
// A refused operation: its text is what the user is shown.
#include <QString>
#include <stdexcept>

namespace kiv {

class Erro : public std::runtime_error {
public:
    explicit Erro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    Erro(const QString& mensagem, const std::string& tecnico) : std::runtime_error(tecnico), mensagem_(mensagem) {}
    QString mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

}  // namespace kiv

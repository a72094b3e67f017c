#pragma once
// Dialogs as a port: every question or message a module shows goes through the
// installed implementation. The core has a scripted one (tests: queued answers, every
// text recorded with its kind) and a refusing one (unattended runs); the desktop
// implementation lives in the UI layer.
//
// Errors that stop an operation are exceptions: EnFieldErro names the field to focus,
// EnParamErro the parameter, EAbort ends silently. The framework catches them at the
// boundary of each user command (MostrarExcecao).

#include "Erro.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class TnField;
class TnPowerParamItem;

enum class TnTipoDialogo { Confirmacao, Aviso, Informacao, Erro, Mensagem, Lista, ErroCampo, ErroParametro, Pasta, Arquivo };

class INDialogos {
public:
    virtual ~INDialogos() = default;
    // A question or message with buttons; answers the 0-based index of the button pressed.
    virtual int Pergunta(const QString& texto, TnTipoDialogo tipo, const QStringList& botoes) = 0;
    // A message with one button ("Ok").
    virtual void Mensagem(const QString& texto, TnTipoDialogo tipo) = 0;
    // A list to choose from; nothing when cancelled.
    virtual std::optional<int> Escolher(const QString& titulo, const QStringList& linhas) = 0;
    // The error of a field or parameter: the form focuses `foco` and shows the text.
    virtual void ErroDeFoco(const QString& foco, const QString& texto, TnTipoDialogo tipo) = 0;
    // Folder or file choosers; empty when cancelled.
    virtual QString EscolherCaminho(const QString& titulo, TnTipoDialogo tipo) = 0;
};

// One dialog shown, as recorded by the scripted implementation.
struct TnDialogoRegistrado {
    TnTipoDialogo tipo;
    QString texto;
    QStringList botoes;
    int resposta = -1;  // button index, list index, -1 when not a question or cancelled
    QString foco;       // field or parameter named by a field/parameter error
};

// Tests: answers come from a queue (button or list index; -1 cancels a list or chooser;
// texts for the choosers); a question without a queued answer raises with its text, so
// an unexpected question fails the test.
class TnDialogosRoteirizados : public INDialogos {
public:
    void Responder(int resposta) { respostas_.push_back(resposta); }
    void ResponderCaminho(const QString& caminho) { caminhos_.push_back(caminho); }
    const std::vector<TnDialogoRegistrado>& Registros() const { return registros_; }
    QStringList Textos() const;
    int RespostasPendentes() const { return int(respostas_.size()); }
    void Limpar() {
        registros_.clear();
        respostas_.clear();
        caminhos_.clear();
    }

    int Pergunta(const QString& texto, TnTipoDialogo tipo, const QStringList& botoes) override;
    void Mensagem(const QString& texto, TnTipoDialogo tipo) override;
    std::optional<int> Escolher(const QString& titulo, const QStringList& linhas) override;
    void ErroDeFoco(const QString& foco, const QString& texto, TnTipoDialogo tipo) override;
    QString EscolherCaminho(const QString& titulo, TnTipoDialogo tipo) override;

private:
    int proxima(const QString& texto);
    std::deque<int> respostas_;
    std::deque<QString> caminhos_;
    std::vector<TnDialogoRegistrado> registros_;
};

// Unattended runs: any question raises "Operação interativa não permitida sem usuário.";
// messages are kept in a log (and written to the Qt log).
class TnDialogosRecusantes : public INDialogos {
public:
    int Pergunta(const QString& texto, TnTipoDialogo tipo, const QStringList& botoes) override;
    void Mensagem(const QString& texto, TnTipoDialogo tipo) override;
    std::optional<int> Escolher(const QString& titulo, const QStringList& linhas) override;
    void ErroDeFoco(const QString& foco, const QString& texto, TnTipoDialogo tipo) override;
    QString EscolherCaminho(const QString& titulo, TnTipoDialogo tipo) override;
    const QStringList& Log() const { return log_; }

private:
    QStringList log_;
};

// The program is ending (a signal of the system): nothing waits for the user. Every
// question gets its safe answer, "Não" where it is offered, else the last button (the one
// closing the box answers); lists and choosers are cancelled; messages go to the log.
class TnDialogosEncerramento : public INDialogos {
public:
    int Pergunta(const QString& texto, TnTipoDialogo tipo, const QStringList& botoes) override;
    void Mensagem(const QString& texto, TnTipoDialogo tipo) override;
    std::optional<int> Escolher(const QString& titulo, const QStringList& linhas) override;
    void ErroDeFoco(const QString& foco, const QString& texto, TnTipoDialogo tipo) override;
    QString EscolherCaminho(const QString& titulo, TnTipoDialogo tipo) override;
};

// The installed implementation (refusing until one is installed).
INDialogos& Dialogos();
void DefinirDialogos(std::shared_ptr<INDialogos> dialogos);

// A silent end of the operation (declined confirmation, problems already listed).
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Abort"; }
};
[[noreturn]] void Abort();

// The error of one field: the form focuses it and shows the text.
class EnFieldErro : public kiv::Erro {
public:
    EnFieldErro(const QString& campo, const QString& texto) : kiv::Erro(texto), campo_(campo) {}
    const QString& Campo() const { return campo_; }

private:
    QString campo_;
};
// The error of one process parameter (by alias).
class EnParamErro : public kiv::Erro {
public:
    EnParamErro(const QString& alias, const QString& texto) : kiv::Erro(texto), alias_(alias) {}
    const QString& Alias() const { return alias_; }

private:
    QString alias_;
};

[[noreturn]] void EnField(const TnField& campo, const QString& texto);
[[noreturn]] void EnField(const QString& campo, const QString& texto);
[[noreturn]] void EnParam(const TnPowerParamItem& item, const QString& texto);
[[noreturn]] void EnParam(const QString& alias, const QString& texto);

// Shows what reached the boundary of a user command: nothing for EAbort, a field or
// parameter error with its focus, the text of any other error.
void MostrarExcecao(std::exception_ptr e);

// Runs a user command: answers false when it raised (after showing the error).
template <class F>
bool ExecutarComando(F&& f) {
    try {
        f();
        return true;
    } catch (...) {
        MostrarExcecao(std::current_exception());
        return false;
    }
}

namespace Ndialogs {

// The framework's captions.
inline const QString Sim = QStringLiteral("Sim");
inline const QString Nao = QStringLiteral("Não");
inline const QString Ok = QStringLiteral("Ok");

// A question or message with buttons (default "Sim", "Não"); the index of the button pressed.
int nMessageDlg(const QString& texto, TnTipoDialogo tipo = TnTipoDialogo::Confirmacao, const QStringList& botoes = {Sim, Nao});
// True when the user answered "Sim" to a confirmation.
bool nConfirmar(const QString& texto);
void nShowMessage(const QString& texto);
void nInformacao(const QString& texto);
// A list dialog: true and the chosen line when confirmed.
bool nInputQueryListBox(const QString& titulo, const QStringList& linhas, QString& escolhido);
// Folder and file-to-open choosers (parameters of DICPASTA and DICARQUIVOABRIR); empty when cancelled.
QString nEscolherPasta(const QString& titulo);
QString nEscolherArquivo(const QString& titulo);

}  // namespace Ndialogs

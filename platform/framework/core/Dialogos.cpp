/*
 * Keeps one process-wide dialog object behind instalado(); the Ndialogs helpers and MostrarExcecao
 * go through it, so DefinirDialogos redirects every later call. The scripted variant records a
 * dialog before it looks for an answer, the refusing one logs the text before it throws, and the
 * closing one answers without waiting. EnField, EnParam and Abort raise exceptions that travel up
 * to MostrarExcecao, which turns them into calls on that same object, or into nothing for an
 * abort.
 */
#include "Dialogos.h"

#include <QDebug>
#include <mutex>

namespace {
// Returned by reference so that DefinirDialogos can assign through it. The static is built on
// first use, so a call made before any installation still finds the refusing object.
std::shared_ptr<INDialogos>& instalado() {
    static std::shared_ptr<INDialogos> d = std::make_shared<TnDialogosRecusantes>();
    return d;
}
const QString kInterativo = QStringLiteral("Operação interativa não permitida sem usuário.");
}  // namespace

QStringList TnDialogosRoteirizados::Textos() const {
    QStringList t;
    for (const auto& r : registros_) t << r.texto;
    return t;
}

int TnDialogosRoteirizados::proxima(const QString& texto) {
    // Throws before anything is taken from the queue; the caller's record stays, with resposta -1.
    if (respostas_.empty()) throw kiv::Erro(QStringLiteral("Pergunta sem resposta roteirizada: %1").arg(texto));
    int r = respostas_.front();
    respostas_.pop_front();
    return r;
}

int TnDialogosRoteirizados::Pergunta(const QString& texto, TnTipoDialogo tipo, const QStringList& botoes) {
    // Recorded before proxima, which may throw, so that Registros still shows the question that
    // had no answer.
    registros_.push_back({tipo, texto, botoes, -1, {}});
    int r = proxima(texto);
    // With two buttons a queued -1 or 2 becomes 1; with no buttons the result is -1.
    if (r < 0 || r >= botoes.size()) r = int(botoes.size()) - 1;  // closing the window answers the last button
    registros_.back().resposta = r;
    return r;
}

void TnDialogosRoteirizados::Mensagem(const QString& texto, TnTipoDialogo tipo) {
    registros_.push_back({tipo, texto, {Ndialogs::Ok}, -1, {}});
}

std::optional<int> TnDialogosRoteirizados::Escolher(const QString& titulo, const QStringList& linhas) {
    registros_.push_back({TnTipoDialogo::Lista, titulo, linhas, -1, {}});
    int r = proxima(titulo);
    // A cancelled list has used up its queued answer, and its record keeps resposta -1.
    if (r < 0 || r >= linhas.size()) return std::nullopt;
    registros_.back().resposta = r;
    return r;
}

void TnDialogosRoteirizados::ErroDeFoco(const QString& foco, const QString& texto, TnTipoDialogo tipo) {
    registros_.push_back({tipo, texto, {Ndialogs::Ok}, -1, foco});
}

QString TnDialogosRoteirizados::EscolherCaminho(const QString& titulo, TnTipoDialogo tipo) {
    registros_.push_back({tipo, titulo, {}, -1, {}});
    // Paths have their own queue, so integers queued with Responder are not used here. A queued
    // empty path comes back as a cancelled chooser.
    if (caminhos_.empty()) throw kiv::Erro(QStringLiteral("Pergunta sem resposta roteirizada: %1").arg(titulo));
    QString c = caminhos_.front();
    caminhos_.pop_front();
    return c;
}

int TnDialogosRecusantes::Pergunta(const QString& texto, TnTipoDialogo, const QStringList&) {
    log_ << texto;
    throw kiv::Erro(kInterativo);
}
void TnDialogosRecusantes::Mensagem(const QString& texto, TnTipoDialogo) {
    log_ << texto;
    qInfo().noquote() << texto;
}
std::optional<int> TnDialogosRecusantes::Escolher(const QString& titulo, const QStringList&) {
    log_ << titulo;
    throw kiv::Erro(kInterativo);
}
void TnDialogosRecusantes::ErroDeFoco(const QString& foco, const QString& texto, TnTipoDialogo) {
    // The kept log holds the text alone; foco goes only to the Qt log.
    log_ << texto;
    qWarning().noquote() << foco << texto;
}
QString TnDialogosRecusantes::EscolherCaminho(const QString& titulo, TnTipoDialogo) {
    log_ << titulo;
    throw kiv::Erro(kInterativo);
}

int TnDialogosEncerramento::Pergunta(const QString& texto, TnTipoDialogo, const QStringList& botoes) {
    qInfo().noquote() << texto;
    // For Sim, Nao and a third button this gives 1, although the last index is 2.
    const int nao = int(botoes.indexOf(Ndialogs::Nao));
    if (nao >= 0) return nao;
    return botoes.isEmpty() ? 0 : int(botoes.size()) - 1;
}
void TnDialogosEncerramento::Mensagem(const QString& texto, TnTipoDialogo) { qInfo().noquote() << texto; }
std::optional<int> TnDialogosEncerramento::Escolher(const QString&, const QStringList&) { return std::nullopt; }
void TnDialogosEncerramento::ErroDeFoco(const QString&, const QString& texto, TnTipoDialogo) { qInfo().noquote() << texto; }
QString TnDialogosEncerramento::EscolherCaminho(const QString&, TnTipoDialogo) { return {}; }

// The reference does not own the object: do not keep it across a DefinirDialogos call.
INDialogos& Dialogos() { return *instalado(); }
void DefinirDialogos(std::shared_ptr<INDialogos> dialogos) {
    // A null pointer puts the refusing object back, so Dialogos() always has something to
    // dereference.
    instalado() = dialogos ? std::move(dialogos) : std::make_shared<TnDialogosRecusantes>();
}

void Abort() { throw EAbort(); }
void EnField(const QString& campo, const QString& texto) { throw EnFieldErro(campo, texto); }
void EnParam(const QString& alias, const QString& texto) { throw EnParamErro(alias, texto); }

// The order of the handlers matters: the field and parameter errors derive from kiv::Erro and
// EAbort from std::exception, so each must come before its base or it would lose its focus or its
// silence.
void MostrarExcecao(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const EAbort&) {
    } catch (const EnFieldErro& x) {
        Dialogos().ErroDeFoco(x.Campo(), x.mensagem(), TnTipoDialogo::ErroCampo);
    } catch (const EnParamErro& x) {
        Dialogos().ErroDeFoco(x.Alias(), x.mensagem(), TnTipoDialogo::ErroParametro);
    } catch (const kiv::Erro& x) {
        Dialogos().Mensagem(x.mensagem(), TnTipoDialogo::Erro);
    } catch (const std::exception& x) {
        Dialogos().Mensagem(QString::fromLocal8Bit(x.what()), TnTipoDialogo::Erro);
    }
}

namespace Ndialogs {

int nMessageDlg(const QString& texto, TnTipoDialogo tipo, const QStringList& botoes) {
    // An explicitly empty list becomes a single Ok, so index 0 is a valid answer.
    return Dialogos().Pergunta(texto, tipo, botoes.isEmpty() ? QStringList{Ok} : botoes);
}
// Relies on Sim being first. Nao is last, so closing the box counts as a refusal.
bool nConfirmar(const QString& texto) { return nMessageDlg(texto, TnTipoDialogo::Confirmacao, {Sim, Nao}) == 0; }
void nShowMessage(const QString& texto) { Dialogos().Mensagem(texto, TnTipoDialogo::Mensagem); }
void nInformacao(const QString& texto) { Dialogos().Mensagem(texto, TnTipoDialogo::Informacao); }
bool nInputQueryListBox(const QString& titulo, const QStringList& linhas, QString& escolhido) {
    auto r = Dialogos().Escolher(titulo, linhas);
    // On cancel, escolhido keeps the value the caller gave it.
    if (!r) return false;
    escolhido = linhas.at(*r);
    return true;
}

QString nEscolherPasta(const QString& titulo) { return Dialogos().EscolherCaminho(titulo, TnTipoDialogo::Pasta); }
QString nEscolherArquivo(const QString& titulo) { return Dialogos().EscolherCaminho(titulo, TnTipoDialogo::Arquivo); }

}  // namespace Ndialogs

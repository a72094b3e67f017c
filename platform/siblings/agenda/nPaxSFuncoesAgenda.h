#pragma once
// The agenda functions of the product family: how often the main menu looks for due
// reminders, showing them, and the name of the right to book appointments for other
// users. The agenda module installs where the reminders come from.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace nPaxSFuncoesAgenda_U {

// The agenda timer's interval in milliseconds: "[Agenda] TempoAtualizacao" in seconds
// (60 when missing or not a number; never below 10 seconds).
int PegarTempoAtualizaAgenda();

// A due reminder: an identity (so it is shown once) and its text.
struct TnAviso {
    QString id;
    QString texto;
};
using TnFonteAvisos = std::function<std::vector<TnAviso>(const QDateTime& agora)>;
// Told which reminders were just shown (after the message), so that they can be marked.
using TnAvisosExibidos = std::function<void(const std::vector<TnAviso>& exibidos)>;
// The agenda module installs its source (and what to do with the reminders shown);
// nullptr removes it.
void DefinirFonteAvisos(TnFonteAvisos fonte, TnAvisosExibidos aoExibir = nullptr);

// Shows, in one information message, the reminders due now that were not shown yet;
// shows nothing when none is due. Answers how many were shown.
int ExibirAvisosAgenda();
int ExibirAvisosAgenda(const QDateTime& agora);
// Forgets which reminders were shown (a new session).
void EsquecerAvisosExibidos();

// The right that lets a user book appointments for other users.
QString actDireitoAgendaCompromisso();

}  // namespace nPaxSFuncoesAgenda_U

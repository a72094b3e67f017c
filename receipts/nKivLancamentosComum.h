#pragma once
// What the entry modules (variable and programmed) share: the event register's columns the
// checks read, the receipts a property already has in a span of competences, and the month
// list their questions show.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace nKivLancamentos {

// The event's TIPOCLASSIFICACAO, INQUILINO and PROPRIETARIO; nothing for an unknown event.
struct TEvento {
    int tipoClassificacao = 0;  // 1: synthetic
    int inquilino = 0;          // incidence on the tenant: 0 none, below 0 deducts
    int proprietario = 0;       // incidence on the owner
};
std::optional<TEvento> LerEvento(int codigoEvento);

// The property's NEGOCIACAO as stored ("" for an unknown property).
QString Negociacao(int codigoEscrit, int codigoImovel);

// The competences of the company's receipts of the property from `inicio` to `fim`, in order
// (a month with two receipts appears twice).
QStringList CompetenciasComRecibo(int codigoEscrit, int codigoImovel, QDate inicio, QDate fim);
// "03/2026 - 04/2026 - ": each month followed by " - ".
QString ListaMeses(const QStringList& competencias);
QString PerguntaRecibos(const QStringList& competencias);

extern const QString kAlteracaoCancelada, kExcluirRegistro;

}  // namespace nKivLancamentos

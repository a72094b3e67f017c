#pragma once
// Business days and the receipt dates of a competence.
//
// A business day is Monday to Friday that is not one of the calendar's
// holidays (none unless added). Day numbers of the contract configuration are
// read in one of two ways (TTipoDia):
//   Corrido - the calendar day of the month; a day beyond the month's end is
//             its last day (31 in February -> 28 or 29);
//   Util    - the n-th business day of the month; beyond the month's business
//             days it is the month's last business day.
// The month is the competence's month moved by TMesCompetencia (-1, 0, +1).
#include "TiposImobiliaria.h"

#include <QDate>
#include <QSet>

class TCalendario {
public:
    TCalendario() = default;
    void AdicionarFeriado(QDate d) { feriados_.insert(d); }
    bool EhDiaUtil(QDate d) const;
    // The day itself when it is a business day, otherwise the next business day.
    QDate ProximoDiaUtil(QDate d) const;
    // The n-th business day (n >= 1) of the month of `mes`, clipped to the month's last business day.
    QDate EnesimoDiaUtil(QDate mes, int n) const;

private:
    QSet<QDate> feriados_;
};

// The day numbers and months of a contract's configuration (CONTRATOCONFIGURACAO).
struct TConfiguracaoDatas {
    TMesCompetencia mesVencimento = TMesCompetencia::Atual;  // VENCIMENTO: the tenant's three dates
    TMesCompetencia mesRepasse = TMesCompetencia::Atual;     // REPASSE: the owner payout
    TTipoDia considera = TTipoDia::Corrido;                  // CONSIDERA
    int diaVencBonif = 0;                                    // DTVENCBONIF
    int diaVencimento = 0;                                   // DTVENCIMENTO
    int diaVencMulta = 0;                                    // DTVENCMULTA
    int diaRepasse = 0;                                      // DTREPASSE

    // Every day must lie in 1..31.
    void Validar() const;
};

struct TDatasRecibo {
    QDate vencBonif;   // DTVENCBONIF of RECIBO: last day of the bonus
    QDate vencimento;  // DTVENCIMENTO: due date of the rent
    QDate vencMulta;   // DTVENCMULT: the fine applies from this day
    QDate repasse;     // DTREPASSE: owner payout
};

// The date of `dia` in the month `mes` relative to the competence.
QDate DataDaConfiguracao(QDate competencia, TMesCompetencia mes, int dia, TTipoDia tipo, const TCalendario& cal);
TDatasRecibo CalcularDatasRecibo(QDate competencia, const TConfiguracaoDatas& cfg, const TCalendario& cal);

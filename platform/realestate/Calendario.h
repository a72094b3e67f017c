#pragma once
// Business days and the receipt dates of a competence.
//
// A business day is Monday to Friday that is not one of the calendar's
// holidays: the days added, and, in the national calendar (Nacional(), the
// default of the receipt services), Brazil's national bank holidays of every
// year (FeriadosNacionais). Day numbers of the contract configuration are
// read in one of two ways (TTipoDia):
//   Corrido - the calendar day of the month; a day beyond the month's end is
//             its last day (31 in February -> 28 or 29);
//   Util    - the n-th business day of the month; beyond the month's business
//             days it is the month's last business day.
// The month is the competence's month moved by TMesCompetencia (-1, 0, +1).
#include "TiposImobiliaria.h"

#include <QDate>
#include <QList>
#include <QSet>

class TCalendario {
public:
    TCalendario() = default;  // no holidays but those added
    // Brazil's national bank holidays of every year, plus those added (local holidays).
    static TCalendario Nacional();
    void AdicionarFeriado(QDate d) { feriados_.insert(d); }
    bool FeriadosNacionaisIncluidos() const { return nacionais_; }
    bool EhFeriado(QDate d) const;
    bool EhDiaUtil(QDate d) const;

    // Easter Sunday of the year (Gregorian computus).
    static QDate Pascoa(int ano);
    // The days without bank business nationwide, in date order: New Year (01/01), Carnival
    // Monday and Tuesday (Easter - 48, - 47), Good Friday (Easter - 2), Tiradentes (21/04),
    // Labour Day (01/05), Corpus Christi (Easter + 60), Independence (07/09), Our Lady
    // Aparecida (12/10), All Souls (02/11), Republic (15/11), Black Consciousness (20/11,
    // from 2024), Christmas (25/12).
    static QList<QDate> FeriadosNacionais(int ano);
    // The day itself when it is a business day, otherwise the next business day.
    QDate ProximoDiaUtil(QDate d) const;
    // The n-th business day (n >= 1) of the month of `mes`, clipped to the month's last business day.
    QDate EnesimoDiaUtil(QDate mes, int n) const;

private:
    QSet<QDate> feriados_;
    bool nacionais_ = false;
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

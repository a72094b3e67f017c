#pragma once
// The pure arithmetic of rents: percentages, proportional months, the
// administration fee both ways, owner shares that always add up, the sign of a
// title, late fine and interest, the termination fine and programmed periods.
//
// Every intermediate amount is a kiv::Money (four decimals, products and
// quotients rounded half away from zero); every amount that is stored is
// rounded to two places with Nutil::RoundValor.
#include "TiposImobiliaria.h"

#include "Money.h"

#include <QDate>
#include <vector>

namespace Locacao {

using kiv::Decimal6;
using kiv::Money;

// base × percentual / 100, in one step, rounded at the currency scale (four places).
Money Percentual(Money base, Decimal6 percentual);
// RoundValor(x, 2).
Money Centavos(Money valor);

// ---- proportional month ------------------------------------------------------
struct TProporcao {
    int dias = 0;     // days of the month covered
    int diasMes = 0;  // days of the month (28, 29, 30 or 31)
    bool Integral() const { return dias == diasMes; }
};
// Days of the competence's month inside [inicio, fim]; an invalid date leaves that side open.
// Refused when the period does not touch the month.
TProporcao ProporcaoNoMes(QDate competencia, QDate inicio, QDate fim);
// RoundValor(valor × dias / diasMes, 2); the whole value for a whole month.
Money Proporcional(Money valor, TProporcao p);

// ---- administration fee --------------------------------------------------------
// The rent, less the bonus when the incidence is 2. Refuses negative amounts and a bonus above the rent.
Money BaseTaxaAdmin(Money aluguel, Money bonificacao, TIncidenciaTaxaAdmin incidencia);
// RoundValor(base × percentual / 100, 2); 0 % gives 0.
Money TaxaAdminDoPercentual(Money base, Decimal6 percentual);
// RoundValor(taxa × 100 / base, 4); refuses a zero base and a fee above the base.
Decimal6 PercentualDaTaxaAdmin(Money taxa, Money base);

// ---- owner shares --------------------------------------------------------------
struct TParticipacao {
    int codigoPessoa = 0;
    Decimal6 percentual;       // PORCENTAGEM of IMOVELPESSOA
    bool responsavel = false;  // RESPONSAVEL = "1"
    TTipoInscricao inscricao = TTipoInscricao::Fisica;
};
// At least one owner, no negative share, no person twice, shares adding up to exactly 100 %.
void ValidarParticipacoes(const std::vector<TParticipacao>& p);
// Who takes the remainder cent: the responsible owner; without one the largest
// share; on a tie the first of the list.
size_t IndiceRestoRateio(const std::vector<TParticipacao>& p);
// Each owner but the remainder owner gets RoundValor(valor × % / 100, 2); the
// remainder owner gets what is left, so the parts add up to `valor` exactly.
std::vector<Money> Ratear(Money valor, const std::vector<TParticipacao>& p);

// ---- title amount and sign -----------------------------------------------------
struct TValorOperacao {
    Money valor;       // VLR, never negative
    int operacao = 1;  // OPERACAO
    friend bool operator==(const TValorOperacao&, const TValorOperacao&) = default;
};
// Owner: -1 for a total >= 0, +1 below 0. Tenant: +1 for a total >= 0, -1 below 0. VLR = |total|.
TValorOperacao TituloDoTotal(TTipoPessoa lado, Money total);

// ---- late payment --------------------------------------------------------------
// RoundValor(nominal × percMulta / 100, 2).
Money MultaAtraso(Money nominal, Decimal6 percMulta);
// Simple interest pro rata die on a monthly rate (30-day month):
// RoundValor(nominal × taxa / 100 × dias / 30, 2); no interest for dias <= 0.
Money JurosMora(Money nominal, Decimal6 taxaMensal, int dias);

// ---- termination ---------------------------------------------------------------
// The contractual fine: whole, or (ratear) in proportion to the days of the
// contract still to run after the termination date: RoundValor(multa × restantes / total, 2).
Money MultaRescisao(Money multaContratual, QDate contratoIni, QDate contratoFim, QDate dataRescisao, bool ratear);

// ---- programmed entries ----------------------------------------------------------
// Months of a period code (0..5 -> 1, 2, 3, 4, 6, 12); NULL reads as monthly.
int MesesDaPeriodicidade(int codigo);
// The competence lies in [inicio, fim] by month and a whole number of periods after inicio's month.
bool PeriodicidadeCobre(QDate inicio, QDate fim, int codigoPeriodicidade, QDate competencia);

}  // namespace Locacao

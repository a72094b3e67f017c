#pragma once
// Rent readjustment by index: the carrier a readjustment process hands to its writer,
// the proposal for a contract's next readjustment and the new amendment it becomes.
// Pure arithmetic on kiv::Money / kiv::Decimal6; no SQL.
#include "TiposImobiliaria.h"

#include "Money.h"

#include <QDate>
#include <QString>
#include <vector>

// One contract to readjust: the contract, the new rent and the rate applied (percent;
// 0 when the index gave no rate and the rent was typed by hand).
class TnReajuste {
public:
    TnReajuste() = default;
    TnReajuste(int contrato, kiv::Money valor, kiv::Decimal6 percentual)
        : CodigoContratoReajuste(contrato), ValorReajustado(valor), PercentualReajuste(percentual) {}
    int CodigoContratoReajuste = 0;
    kiv::Money ValorReajustado;
    kiv::Decimal6 PercentualReajuste;
};

// The first carrier of a contract in the list, or null.
const TnReajuste* BuscarReajuste(const std::vector<TnReajuste>& lista, int contrato);

namespace Reajuste {

using kiv::Decimal6;
using kiv::Money;

// Months of a readjustment period code (PERIODOREAJUST): 0..5 -> 1, 2, 3, 4, 6, 12; any other 0.
int ProximoReajust(int periodo);

// The proposed rent: TruncateValor(aluguel + aluguel × taxa / 100, 2).
Money Proposta(Money aluguel, Decimal6 taxa);

// What the new amendment is computed from: the current amendment's columns and the carrier.
struct TAditivoAtual {
    int codigoContrato = 0;
    QDate proxReajust;      // DTPROXREAJUST
    int periodo = -1;       // PERIODOREAJUST
    QDate contratoFim;      // DTCONTRATOFIM
    Money aluguel;          // VLRALUGUEL
    Money bonificacao;      // VLRBONIFICACAO
    Money multaContratual;  // VLRMULTACONTRATUAL
    Decimal6 perTaxaAdmin;  // PERTAXADMIN
    TIncidenciaTaxaAdmin incidTaxaAdmin = TIncidenciaTaxaAdmin::Aluguel;
};

// The columns the new amendment changes.
struct TNovoAditivo {
    QDate vigIni, vigFim, proxReajust, contratoFim, dtReajust;
    Money aluguel;          // VLRALUGUEL
    Decimal6 reajust;       // REAJUST: RoundValor(rate, 2)
    Money valorReajust;     // VALORREAJUST: new rent - current rent
    Money taxaAdmin;        // VLRTAXADMIN: RoundValor(base × PERTAXADMIN / 100, 2)
    Money multaContratual;  // VLRMULTACONTRATUAL: RoundValor(fine × new / current, 2)
};

// The next amendment of a contract readjusted to `novo` at `indice` percent (0: worked back
// from the rents). Refused, naming the contract: no next readjustment date, a period code
// outside 0..5, a current rent of zero or less, a new rent below the current one.
TNovoAditivo CalcularNovoAditivo(const TAditivoAtual& atual, Money novo, Decimal6 indice);

// The rate worked back from two rents: novo × 100 / atual - 100 (six places).
Decimal6 PercentualEntre(Money atual, Money novo);

}  // namespace Reajuste

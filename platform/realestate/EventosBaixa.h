#pragma once
// The events of a title settlement (TITULOSBAIXAEVENTOS): what the nominal paid
// is made of, plus the bonus, fine and interest of the settlement.
#include "Recibo.h"

#include <vector>

struct TEventoBaixa {
    int codigoEvento = 0;
    kiv::Money valor;  // VLRLANC, without sign
    int operacao = 1;  // OPERACAO
    friend bool operator==(const TEventoBaixa&, const TEventoBaixa&) = default;
};

// The person's events of the side (the tenant's without the bonus events), each in
// proportion to the nominal paid: RoundValor(signed amount × nominal / title total, 2),
// the remainder cent on the largest event (the first on a tie), so that the signed rows
// add up to the nominal exactly. Then one row each for bonus (bonus event, -1), fine and
// interest (late-fee event, +1) when not zero. Refused when the title total is zero and a
// nominal is paid, or when the nominal exceeds the title total.
std::vector<TEventoBaixa> EventosDaBaixa(const TRecibo& recibo, int codigoPessoa, TTipoPessoa lado, const TEventosEmpresa& eventos);

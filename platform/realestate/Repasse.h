#pragma once
// Payout markers of owner title settlements.
//
// A payout (a cheque, a cash batch, a payment-remittance item) marks the
// settlements it pays in PAGADORTITULO and records, per settlement, which payout
// marked it (table TITULOSBAIXAREPASSE). A settlement is paid out at most once:
// only settlements without a marker are taken. Cancelling or rejecting a payout
// takes the marker off exactly the settlements that payout recorded, never those
// of another payout of the same title. This is the in-memory form of that rule;
// the title writer applies the same steps to the tables.
#include "TiposImobiliaria.h"

#include <vector>

struct TBaixaTitulo {
    int codigoTitulo = 0;
    int codigoTituloBaixa = 0;
    TMarcadorRepasse marcador = TMarcadorRepasse::Nenhum;  // PAGADORTITULO
};

// One row of TITULOSBAIXAREPASSE.
struct TVinculoRepasse {
    int codigoTitulo = 0;
    int codigoTituloBaixa = 0;
    TMarcadorRepasse tipo = TMarcadorRepasse::Nenhum;
    int codigoRepasse = 0;  // CODIGOCHEQUE, SEQ of the cash batch or CODIGOREMESSA
    friend bool operator==(const TVinculoRepasse&, const TVinculoRepasse&) = default;
};

// Marks every unmarked settlement of the given titles with the payout and returns the links
// to record. A title none of whose settlements is left unmarked is refused (it was paid out already).
std::vector<TVinculoRepasse> MarcarRepasse(std::vector<TBaixaTitulo>& baixas, const std::vector<int>& titulos, TMarcadorRepasse tipo,
                                           int codigoRepasse);
// Takes the payout's marker off the settlements it recorded and drops its links; returns how many.
int DesfazerRepasse(std::vector<TBaixaTitulo>& baixas, std::vector<TVinculoRepasse>& vinculos, TMarcadorRepasse tipo, int codigoRepasse);

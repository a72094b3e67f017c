#pragma once
// Pricing of a receipt for a payment date.
//
// Tenant side, with the balance B still due and a nominal N being paid (N <= B):
//  - bonus: the whole bonus on offer when N = B, nothing was settled before and the
//    payment is on or before the bonus date (moved to the next business day when it
//    falls on a weekend or holiday);
//  - late: the payment is after the due date (moved likewise) and on or after the
//    fine date (at the earliest the day after the due date): fine = RoundValor(N × PERCMULTA / 100, 2)
//    and interest = RoundValor(N × TAXAJUROPADRAO / 100 × days / 30, 2), days counted
//    from the due date itself to the payment date;
//  - otherwise the nominal alone.
// Owner side: the nominal alone; owner additions come from the tenant's settlement.
// Discount, fees and note typed by the user are kept.
#include "Calendario.h"
#include "Recibo.h"

class TServicoCalcularRecibo {
public:
    explicit TServicoCalcularRecibo(TCalendario calendario = TCalendario::Nacional()) : cal_(std::move(calendario)) {}

    // Prices the receipt for the date: the settlement part's nominal becomes the whole
    // balance (or `nominal` when above zero), then bonus, fine and interest as above.
    void CalcularRecibo(TRecibo& recibo, QDate dataPagamento, kiv::Money nominal = {}) const;
    // Recomputes bonus, fine and interest after the nominal of the settlement part changed.
    void CalcularBaixa(TRecibo& recibo) const;

    bool EhPontual(const TRecibo& recibo, QDate dataPagamento) const;
    bool EmAtraso(const TRecibo& recibo, QDate dataPagamento) const;

private:
    TCalendario cal_;
};

#pragma once
// Cash-payout cancellation: lists the cash batches whose titles have a settlement paid in a
// date range, valued at the sum of the batch's own rows (TITULOSCARTEIRA.VALOR). The save
// cancels the marked batches in one transaction (only the settlements each batch marked are
// freed, TTiulosBaixa::CancelarRepasseCarteira) and reverts, inside it, the postings of their
// titles; reversal messages are listed and the save stands. A company without an integration
// start date is not checked and nothing is reverted.
#include "nKivRepasseComum.h"

class TnKivDPCancelarRepasseCarteira : public TnKivDPBaseRepasse {
    KIV_CLASSE(TnKivDPCancelarRepasseCarteira)
public:
    TnKivDPCancelarRepasseCarteira() : TnKivDPBaseRepasse(QStringLiteral("Cancelar"), QStringLiteral("Seq")) {}
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void Executar() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void actGravarExecute() override;

    void CarregarParametros();
    void CarregarDados();

    int FCodigoEscrit = 0;
    QDate FDataInicial, FDataFinal;
};

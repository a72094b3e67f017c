#pragma once
// Cheque cancellation: lists the cheques of a company account that pay titles settled in a
// date range; Enter marks a whole batch. The save cancels, in one transaction, the payout of
// every marked cheque (all its cheques, only the settlements it marked, through
// TTiulosBaixa::CancelarCheque) and reverts the postings of the cancelled cheques inside the
// same transaction; reversal messages are listed and the save stands. A company without an
// integration start date is not checked and nothing is reverted.
#include "nKivRepasseComum.h"

class TnKivDPCancelarCheques : public TnKivDPBaseRepasse {
    KIV_CLASSE(TnKivDPCancelarCheques)
public:
    TnKivDPCancelarCheques() : TnKivDPBaseRepasse(QStringLiteral("CancelarCheque"), QStringLiteral("CodigoLote")) {}
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void actGravarExecute() override;

    void CarregarParametros();
    void CarregarDados();

    int FCodigoEscrit = 0, FCodigoContaBanc = 0;
    QDate FDataInicial, FDataFinal;
};

#pragma once
// Owner payout by cheque: selects the payable owner titles (nKivRepasseComum), shows one row
// per cheque (a cheque above the break value as several rows), numbers the cheques of the
// marked rows from the first number and saves them in one transaction: the cheques of one
// payout (rows whose cheques share a title) in one call of the title writer under one batch,
// one LOTECHEQUE row per cheque, and the posting when the issue date is on or after the
// company's integration start date. Rows leave the grid and the number advances only after
// the commit.
#include "Money.h"
#include "TnDMPowerParam.h"
#include "nKivRepasseComum.h"

class TnKivDPGerarCheques : public TnKivDPBaseRepasse {
    KIV_CLASSE(TnKivDPGerarCheques)
public:
    TnKivDPGerarCheques() : TnKivDPBaseRepasse(QStringLiteral("GerarCheque"), QStringLiteral("Repasse")) {}
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void actGravarExecute() override;

    void CarregarParametros();
    void getMaxNrCheque();
    void GravarChequesCds();

    // State read at the run's check; the save uses these values.
    int FCodigoEscrit = 0;
    QDate FDataInicial, FDataFinal, FDataEmissao;
    int FCodigoContaBanc = 0, FCodigoBanco = 0, FCodigoAgencia = 0;
    int FNrChequeInicial = 0;
    kiv::Money FChequeValor;
    nKivRepasse::TSelecaoRepasse FSelecao;

private:
    void ProcessarCheques();
};

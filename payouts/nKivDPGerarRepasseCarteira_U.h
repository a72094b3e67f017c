#pragma once
// Owner payout in cash: one payment per owner of the payable titles (nKivRepasseComum), an
// observation typed per row, the marked payments saved in one transaction through the title
// writer (one cash batch per payment, the observation on each of its rows) and posted against
// the cash account of the grid tab's panel when the payment date is on or after the company's
// integration start date.
#include "Money.h"
#include "TnDMPowerParam.h"
#include "nKivRepasseComum.h"

class TnKivDPGerarRepasseCarteira : public TnKivDPBaseRepasse {
    KIV_CLASSE(TnKivDPGerarRepasseCarteira)
public:
    TnKivDPGerarRepasseCarteira() : TnKivDPBaseRepasse(QStringLiteral("Gerar"), QString()) {}
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void actGravarExecute() override;

    void CarregarParametros();
    void HabilitaColunas(bool habilitar);
    void GravarRepassesCds();

    int FCodigoEscrit = 0;
    QDate FDataInicial, FDataFinal, FDataPagamento;
    int FCodigoContaCaixa = 0;
    nKivRepasse::TSelecaoRepasse FSelecao;
    // The cash account repeated on the grid tab ("Integração Financeiro").
    TnpqPowerParam* npqPowerParamYst = nullptr;
    TnPowerParamItem& ContaCaixaPainel() const { return npqPowerParamYst->Param(QStringLiteral("pCodigoContaCaixa")); }

private:
    void ProcessarRepasses();
};

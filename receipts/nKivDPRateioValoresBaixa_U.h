#pragma once
// Apportionment of a settled amount over one person's events of a receipt, in proportion
// to each event's amount (percentage rounded to 2 places, share rounded to cents, no row
// absorbing the difference, which shows as the remaining value). The user corrects the
// shares until they add up; closing with changes asks whether to keep them and refuses
// shares that do not add up to the amount ("Valores não conferem"). Events whose amounts
// sum to zero have no proportion: the run refuses with a message and leaves the grid empty.
#include "Money.h"
#include "TnDMPowerParam.h"

class TnKivDPRateioValoresBaixa : public TnDMPowerParamGrid {
    KIV_CLASSE(TnKivDPRateioValoresBaixa)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void ConfigurarDBGrid() override;
    void Executar() override;
    bool ConfirmaAlteracoesOnCloseQuery() override;

    // share = RoundValor(amount / 100 × RoundValor(value × 100 / total, 2), 2); total not 0.
    static kiv::Money CalcularValorRateio(kiv::Money valorRatear, kiv::Money valorEvento, kiv::Money total);
    kiv::Money TotalRateado() const;
    kiv::Money ValorRestante() const { return FValoraRatear - TotalRateado(); }
    bool TeveAlteracao() const { return FTeveAlteracao; }

private:
    void BuscarDados();
    void ValidaValorTotal() const;
    void AtualizarRodape();
    kiv::Money FValoraRatear;
    bool FTeveAlteracao = false;
    bool carregando_ = false;
    TnPainelTotais* totais_ = nullptr;
};

#pragma once
// The contracts active in one competence month, with tenant and property description,
// ordered by tenant name, and their count below the grid. Writes nothing.
#include "TnDMPowerParam.h"

class TnKivDPContratosAtivos : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPContratosAtivos)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    // A run from the form works on the company of the current selection.
    bool ExecutarExterno() override;
    // The number shown in the total field.
    int Total() const { return total_; }
    QDate DataInicial() const { return FDataInicial; }
    QDate DataFinal() const { return FDataFinal; }

private:
    void CarregarParametros();
    void CarregarDados();
    void ConfigurarRodape(TnTabSheet* aba);
    int FCodigoEscrit = 0;
    QDate FCompetencia, FDataInicial, FDataFinal;
    int total_ = 0;
    TnPainelTotais* totais_ = nullptr;
};

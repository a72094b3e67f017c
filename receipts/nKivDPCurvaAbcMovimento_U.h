#pragma once
// The ABC curve of movement: the screen checks the period (at most a year) and runs its
// worker with the screen's parameters, the company included, at every run; the worker's
// result is shown on the tab "Lançamentos".
#include "TnDMPowerParam.h"

class TnKivDPGerarCurvaAbcMovimento;

class TnKivDPCurvaAbcMovimento : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPCurvaAbcMovimento)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    TnKivDPGerarCurvaAbcMovimento* Gerador() const { return FnKivDPGerarCurvaAbcMovimento; }

private:
    void ValidarCompentencia();
    TnKivDPGerarCurvaAbcMovimento* FnKivDPGerarCurvaAbcMovimento = nullptr;
};

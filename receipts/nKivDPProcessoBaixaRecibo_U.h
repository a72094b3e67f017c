#pragma once
// The parameters of a receipt settlement, kept for the callers that fill them; the
// settlement itself is made only by the settlement service (its run refuses).
#include "TnDMPowerParam.h"

class TnKivDPProcessoBaixaRecibo : public TnDMPowerParam {
    KIV_CLASSE(TnKivDPProcessoBaixaRecibo)
public:
    void DataModuleCreate() override;
    void Executar() override;
};

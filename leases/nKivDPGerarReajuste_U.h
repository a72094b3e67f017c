#pragma once
// The readjustment writer (no form): given the carriers of the marked contracts, adds one
// new amendment per contract (a copy of its current terms with the new rent, the validity
// moved to the next period, the fee, fine and readjustment record adjusted). All the
// amendments of one save are written in one transaction: a contract that cannot be
// readjusted stops the save and nothing is written.
#include "Reajuste.h"
#include "TnDMPowerParam.h"

class TnKivDPGerarReajuste : public TnDMPowerParamInterno {
    KIV_CLASSE(TnKivDPGerarReajuste)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void Executar() override;
    // Writes the new amendments of the work dataset (one transaction).
    void Gravar();

    // The carriers handed in by the process (not owned).
    const std::vector<TnReajuste>* FListaReajuste = nullptr;
    // The work dataset: one row per contract of the list.
    TnClientDataSet cdsReajuste;

private:
    void LerParamentros();
    void ExecutarInterno();
    QString FCodigoEscrit;
    QDate FDataInicio, FDataFim;
};

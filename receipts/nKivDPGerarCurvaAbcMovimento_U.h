#pragma once
// The worker of the ABC curve of movement: for the company and the period of its
// parameters (filled by the screen at every run) it totals, per month of payment, the
// amounts paid in title settlements grouped by owner, property, property type, acquirer
// or tenant, and builds the result dataset: a description, one column per month, the
// monthly average (analytic view of the all-months mode), the total and the share of the
// grand total in percent (0 when the grand total is 0).
//
// Groups are kept apart by their code (two owners of one name, two flats of one address
// are two rows); owner and tenant reports take the side of the receipt link.
#include "TnDMPowerParam.h"

#include <memory>

class TnKivDPGerarCurvaAbcMovimento : public TnDMPowerParam {
    KIV_CLASSE(TnKivDPGerarCurvaAbcMovimento)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void DataModuleDestroy() override;
    void Executar() override;
    TnClientDataSet* getResumoCurvaAbc() const { return FResumoCurvaABC.get(); }
    // "Jan/2021", "Fev/2021", ...
    static QString RetornaCompetencia(int ano, int mes);
    // The months from the first date's month to the last one's, both included.
    static int RetornaMesesAno(QDate inicio, QDate fim);
    int CodigoEscrit() const { return FCodigoEscrit; }

private:
    std::unique_ptr<TnClientDataSet> FResumoCurvaABC;
    int FCodigoEscrit = 0;
};

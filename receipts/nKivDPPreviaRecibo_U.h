#pragma once
// The receipt preview: the receipt the monthly generator builds for one property and month,
// written nowhere: the summary of amounts and due dates (exact sums, to the cent), the tenant
// and owner events with their persons; PgUp and PgDn step to the previous and next month.
// What the generator leaves out is listed as a warning, so a property without a receipt is
// not taken for one with nothing due.
#include "Acoes.h"
#include "GerarRecibo.h"
#include "Paineis.h"
#include "TnDMPowerParam.h"

#include <memory>

class TnKivDPPreviaRecibo : public TnDMPowerParam {
    KIV_CLASSE(TnKivDPPreviaRecibo)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    QString GetFormClass() override { return QStringLiteral("TnKivFPPreviaRecibo"); }

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    void ExecutarCompetAnterior() { ExecutarCompetencia(-1); }
    void ExecutarCompetProximo() { ExecutarCompetencia(1); }

    TnClientDataSet nClientDataSetRecibo, nClientDataSetInq, nClientDataSetProp;
    static const QString kSemCompetencia;

private:
    void ExecutarCompetencia(int meses);
    void LerParamentos();
    void gerarRecibos();
    void CarregarDadosPrevia();

    int FCodigoEscrit = 0, FCodigoImovel = 0;
    QDate FDataReferencia;
    std::unique_ptr<TnKivDPGerarRecibo> FDPGerarRecibo;
    std::unique_ptr<TnGerenteDBGrid> FGerenteGridInq, FGerenteGridProp;
};

#pragma once
// Settlement of owner titles by cheque: a cheque may pay an owner title before the tenant
// paid (the title writer links it, the title stays open). This module lists those open
// titles of the cheques of a company account issued in a date range and, for the marked
// rows, settles each title once on the settlement date (TServicoBaixaRecibo::BaixarCheque,
// which marks the settlement for the cheque), all in one transaction. Titles that already
// have a settlement are never listed: they would be settled twice.
#include "nKivRepasseComum.h"

class TnKivDPBaixarCheque : public TnKivDPBaseRepasse {
    KIV_CLASSE(TnKivDPBaixarCheque)
public:
    TnKivDPBaixarCheque() : TnKivDPBaseRepasse(QStringLiteral("BaixarTitulo"), QStringLiteral("CODIGOLOTE")) {}
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void Executar() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void actGravarExecute() override;

    void CarregarParametros();
    void CarregarDados();
    bool VerificaBaixa(int codigoTitulo);

    int FCodigoEscrit = 0, FCodigoContaBanc = 0;
    QDate FDataInicial, FDataFinal, FDataBaixa;
};

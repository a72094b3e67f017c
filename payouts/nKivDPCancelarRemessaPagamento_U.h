#pragma once
// "Cancelar Remessa Bancária - Pagamentos": undoes a payment remittance the bank has not
// answered yet, in one transaction: every financial transaction posted for it is removed, its
// titles get their payout state back (so the payout selections offer them again) and the
// remittance goes with its payments and title links. The remittance is the one of the chosen
// bank account: numbers are counted per account, so a company may have a remittance 1 on two
// accounts.
#include "TnDMPowerParam.h"

class TnKivDPCancelarRemessaPagamento : public TnDMPowerParam {
    KIV_CLASSE(TnKivDPCancelarRemessaPagamento)
public:
    static QString PegarVerificaSelecao() { return QStringLiteral("CodigoEscrit"); }
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override;
    void Executar() override;

private:
    int FCodigoEscrit = 0, FCodigoContaBanc = 0, FRemessa = 0;
};

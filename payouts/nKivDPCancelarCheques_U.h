#pragma once
// Cheque cancellation: lists the cheques of a company account that pay titles settled in a
// date range; Enter marks a whole batch. The save cancels, in one transaction, the payout of
// every marked cheque (all its cheques, only the settlements it marked, through
// TTiulosBaixa::CancelarCheque) and reverts the postings of the cancelled cheques inside the
// same transaction; reversal messages are listed and the save stands. A company without an
// integration start date is not checked and nothing is reverted.
#include "TnDMPowerParam.h"

class TnKivDPCancelarCheques : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPCancelarCheques)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;
    void actGravarExecute() override;
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override;

    void CarregarParametros();
    void CarregarDados();
    void actSelTodosRecibos();

    int FCodigoEscrit = 0, FCodigoContaBanc = 0;
    QDate FDataInicial, FDataFinal;
    TnToolButton* FBtnSelTodos = nullptr;

protected:
    void npqPowerParamConfigurarFieldDef(TnpqPowerParam& conjunto, TnPowerParamItem& item, TnFieldDef& def) override;
};

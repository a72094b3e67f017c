#pragma once
// Contract termination: ends the lease of one property on a date. The run checks the
// company's event configuration and the month's receipts, builds the termination
// receipt (rent pro rata to the date, fee, IRRF of the table in force for the month,
// one title per person and side) and shows it as one grid row where a contractual
// fine may be typed; "Rescindir" saves, in one transaction, the new termination
// receipt with its titles (or the termination mark on the month's ordinary receipts
// when the date is the month's last day) and the terminated contract; the termination
// receipt report can follow.
#include "Imovel.h"
#include "TnDMPowerParam.h"

#include <memory>
#include <optional>

class TnKivDPRescisaoContrato : public TnDMPowerParamGrid {
    KIV_CLASSE(TnKivDPRescisaoContrato)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    // A run from the form works on the company of the current selection.
    bool ExecutarExterno() override;
    // The save command ("Rescindir", F4).
    void doActGravar();

    // The receipt built by the last run (null before a run or after the save).
    const TRecibo* Recibo() const { return FRecibo.get(); }
    QString CodigoRecibo() const { return FCodigoRecibo; }

    static const QString kJaPossuiMovimento, kMovimentoGerado, kMultaEmReciboGerado, kConfirmar, kSemContrato;

private:
    void CarregarParamentros();
    void ValidarConfiguracoes();
    void ValidarMovimentodoMes();
    void PegarCodigoReciboMes();
    void GerarReciboRescisao();
    void InserirReciboNaGrid();
    void GravarRecibo();
    void MostrarRecibo();
    void aplicarMulta(TnClientDataSet& ds);
    void atualizarBotao();
    // The receipts of the month for the property that are not termination receipts.
    std::unique_ptr<kiv::db::TnSQLQuery> recibosDoMes() const;

    int FCodigoEscrit = 0, FCodigoImovel = 0;
    QDate FDataRescisao;
    QString FCodigoRecibo;
    std::unique_ptr<TRecibo> FRecibo;
    std::vector<Locacao::TParticipacao> proprietarios_;
    std::shared_ptr<TImovel> imovel_;
    TnToolButton* FBtnGravar = nullptr;
    bool preenchendo_ = false;
};

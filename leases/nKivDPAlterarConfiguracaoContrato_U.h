#pragma once
// Bulk change of the billing configuration (CONTRATOCONFIGURACAO) of a company's active
// contracts in an editable grid: collection type, slip configuration, correspondence,
// due, bonus, fine and payout days and their months.
//
// The save checks every changed row first (the rules of the contract's configuration
// tab, and for a bank-slip row a slip configuration of the company whose account has a
// bank, read from the tables); one refused row refuses the save and nothing is written.
// Then one transaction updates, per changed row, only the grid's columns: an empty cell
// keeps the stored value, and the columns the grid does not show (IRRF, address, lottery
// agent) are never touched.
#include "TnDMPowerParam.h"

class TnKivDPAlterarConfiguracaoContrato : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPAlterarConfiguracaoContrato)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    // A run from the form works on the company of the current selection.
    bool ExecutarExterno() override;
    // The contract lookup lists the contracts of the company only.
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;
    void nDBGridEditButtonClick() override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;

    void CarregarInquilinos();
    void DoParamChange(TnPowerParamItem& item);

    static const QString kBoletoInvalido;

private:
    struct TConfiguracao;
    TConfiguracao efetiva() const;
    void validar(const TConfiguracao& c) const;
    void gravar(const TConfiguracao& c);
    bool FCarregandoInquilinos = false;
};

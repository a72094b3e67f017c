#pragma once
// Cheque renumbering: lists the cheques of a company account from a number on, proposes
// consecutive new numbers from a new first number, lets the user type others (typing a
// number marks its row) and saves the marked rows in one transaction. New numbers must be
// filled, greater than zero, different from each other and not used by a cheque of the
// account that keeps its number; only the renumbered cheques change (situation 0).
#include "TnDMPowerParam.h"

class TnKivDPRenumeracaoCheques : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPRenumeracaoCheques)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;

    void CarregarDados();
    void InserirNumeroCheque();
    void AlterarCheque();
    void ReadOnlyCampos(bool somenteLeitura);

protected:
    void npqPowerParamConfigurarFieldDef(TnpqPowerParam& conjunto, TnPowerParamItem& item, TnFieldDef& def) override;

private:
    bool carregando_ = false;
};

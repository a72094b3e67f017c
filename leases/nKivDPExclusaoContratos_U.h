#pragma once
// Contract deletion by levels, at the user's choice, all in one transaction:
//  1 the settlements of the contract's receipts are reversed, latest first (split titles
//    go back into their origin, titles reopen);
//  2 the receipts go, with their titles and events; the variable entries they consumed
//    become free again;
//  3 the amendments with guarantors and guarantee;
//  4 the contract row (with its configuration, images, co-tenants and calculated events).
// A deeper level can be chosen only with every level above it. Before anything is deleted
// the chosen levels are checked: a settlement paid out to an owner or posted to the
// financial module, and a receipt with a bank slip, refuse the deletion naming receipt
// and title. Any error undoes every level.
#include "TnDMPowerParam.h"

class TnKivDPExclusaoContratos : public TnDMPowerParamGrid {
    KIV_CLASSE(TnKivDPExclusaoContratos)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    // A run from the form works on the company of the current selection.
    bool ExecutarExterno() override;
    // The contract lookup lists the contracts of the company only.
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override;
    // The deletion command ("Excluir", F4).
    void actGravar();
    // The level rules (applied at configuration and after every change of a level).
    void AplicarRegras();

    static const QString kConfirmar, kVariosContratos;

private:
    void CarregarVariaveis();
    void CarregarContratos();
    void Validar();
    void ExcluirPagamentoRecibos();
    void ExcluirRecibos();
    void ExcluirAditivos();
    void ExcluirContrato();
    bool sim(const char* alias) const { return Param(QLatin1String(alias)) == u"1"; }

    int FCodigoEscrit = 0, FCodigoContrato = 0, FCodigoImovel = 0;
    TnToolButton* FBtnGravar = nullptr;
    bool aplicando_ = false;
};

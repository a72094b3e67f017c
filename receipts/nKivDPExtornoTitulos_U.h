#pragma once
// Settlement reversal: the settled titles of one side, grouped by property, can be marked
// one by one or a whole property at a time; "Gravar" reverses every marked title in one
// transaction: on the tenant side the postings of settlements paid on or after the
// company's integration start date are reverted first (once, for all of them), then each
// settlement is undone by the settlement service (a balance title before the split part
// that names it as its origin, so a partial payment goes back into one open title).
//
// Rules of the marks: a title whose settlement was paid on to the owner (payout marker, or
// a payout recorded for it) is never marked, and the user is told why when he tries; a
// reversed row ("Ext") stays as it is until the next load; a property row has no mark.
#include "TnDMPowerParam.h"
#include "TnDMConexao.h"
#include "TiposImobiliaria.h"

#include <optional>

class TnKivDPExtornoTitulos : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPExtornoTitulos)
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void ConfigurarDBGrid() override;
    void Executar() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;
    void actTodosTitulos();

    // The side; the base answers none and raises when asked (only the side classes open).
    virtual std::optional<TTipoPessoa> LadoDaTela() const { return std::nullopt; }
    TTipoPessoa getTipoPessoa() const;
    bool DeveIntegrarFinanceiro() const { return getTipoPessoa() == TTipoPessoa::Inquilino; }

    TnToolButton* FBtnSelTodos = nullptr;

protected:
    kiv::db::TnDMConexao& con() const { return kiv::db::TnDMConexao::Atual(); }
    virtual QString ConsultaPessoa() const { return {}; }
    virtual QString RotuloPessoa() const { return {}; }

private:
    void CarregarTitulos();
    void ExtornarVarios();
    void DesMarcarTitulos();
    // Refuses a row whose settlement was paid on to the owner.
    void ExigirSemRepasse() const;
    bool Repassado() const;
    void AtualizarPendencia();
    bool FSelTodos = false;
};

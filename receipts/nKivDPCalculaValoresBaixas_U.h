#pragma once
// The settlement value dialog: for one receipt row of the settlement screens, what is
// actually paid (payment date, nominal, bonus, discount, fine, interest). It works on the
// row's carrier, handed in through the object-valued parameter pRecibo; the pricing
// service prices it for the payment date; on the owner side the owner's share of the
// tenant's latest fine, interest, discount and bonus is suggested, each rounded to cents.
// A confirmed dialog sets pAlterado to "1"; the dialog writes nothing to the database.
#include "Recibo.h"
#include "TnDMPowerParam.h"

#include <optional>

class TnKivDPCalculaValoresBaixas : public TnDMPowerParam {
    KIV_CLASSE(TnKivDPCalculaValoresBaixas)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Refresh() override;
    void Executar() override;

    // The owner-side suggestion (pure): the tenant's amounts times the owner's share
    // (parte / todos), with option 2 also times (1 - fee / 100); each rounded to cents.
    // Nothing when the share is undefined (todos 0).
    struct Sugestao {
        kiv::Money multa, juros, desconto, bonificado;
    };
    static std::optional<Sugestao> CalcularSugestao(kiv::Money multa, kiv::Money juros, kiv::Money desconto, kiv::Money bonificado,
                                                    kiv::Money parte, kiv::Money todos, int opcao, kiv::Decimal6 perTaxaAdmin);

    TRecibo* Recibo() const { return FRecibo; }
    // What the user does when leaving and entering a parameter (the form calls them).
    void ParamExit(TnPowerParamItem& item);
    void ParamEnter(TnPowerParamItem& item);

private:
    void SugerirValores();
    void ObjToParam();
    void ParamToObj();
    void ValidarCampoEmBranco(const QString& alias);
    bool Proprietario() const;
    TRecibo* FRecibo = nullptr;
    QDate FDataPagamentoAnt;
    kiv::Money FNominalAnt;
    bool carregando_ = false;
};

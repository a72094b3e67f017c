#pragma once
// "Ajustar Multa/Juro/Tarifa": adjusts the fine, interest and fee of one payment of a payment
// remittance, title by title in the grid or as totals shared over the payment's titles, and
// shows the payout that results. The opener creates it by class name, fills pValorInicial,
// the three totals, pValorRepasse and one row per title (AdicionarTitulo), shows it, and
// afterwards reads pAlteracao ("1" = changed), the totals, pValorRepasse and the rows.
//
// Every row keeps VALORREPASSE = REPASSE + VALORJURO + VALORMULTA - VALORTAXA. A row edited
// in the grid moves the totals by its change; a total changed is shared over the rows in
// cents, the remainder cents on the last row, so the rows always add up to the total typed
// (10.00 over three titles: 3.33, 3.33, 3.34). A total with no title to share it over is
// refused. Rows are never deleted, and the user adds none.
#include "Money.h"
#include "TnDMPowerParam.h"

#include <vector>

struct TTituloTemp;

class TnKivDPAjustarValoresRemessaPagamento : public TnDMPowerParamGrid {
    KIV_CLASSE(TnKivDPAjustarValoresRemessaPagamento)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }

    static const QString kNegativo, kSemTitulos;

    // `total` in cents over `n` parts: each RoundValor(total / n, 2), the last one the rest.
    static std::vector<kiv::Money> Repartir(kiv::Money total, int n);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;

    // The opener's row of one title of the payment (VALORREPASSE follows the invariant).
    void AdicionarTitulo(int codigoEscrit, int codigoTitulo, int codigoRecibo, kiv::Money valorTitulo, kiv::Decimal6 percentual,
                         kiv::Money repasse, kiv::Money multa = {}, kiv::Money juro = {}, kiv::Money tarifa = {});
    // What the form calls when the user enters and leaves a parameter's control.
    void ParamEnter(TnPowerParamItem& item);
    void ParamExit(TnPowerParamItem& item);

    // The payment remittance groups the opener may hand in (not owned).
    std::vector<TTituloTemp*> FListaTitulos;

private:
    void antesDeGravar();
    void repartir(const QString& campo, kiv::Money total);
    bool FAtualizacao = true;
    bool adicionando_ = false;
    kiv::Money FValorParametro;
};

#pragma once
// Rent readjustment: lists the company's active contracts whose current terms fall due
// for readjustment in a period, proposes each rent raised by its index's rate for its
// period (truncated to the cent), lets the user mark rows and correct the proposals, and
// on "Gravar" hands the marked contracts to the writer TnKivDPGerarReajuste.
//
// The save is all-or-nothing: the writer stores every new amendment in one transaction,
// and the saved rows leave the grid only after the commit; on any error nothing is
// written and the grid keeps its rows and marks. The save is pending while any row is
// marked.
#include "Reajuste.h"
#include "TnDMPowerParam.h"

class TnKivDPReajuste : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPReajuste)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    // A run from the form works on the company of the current selection.
    bool ExecutarExterno() override;
    void actGravarExecute() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void doDBGridDblClick() override { MarcarItem(); }
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;

    void actSelTodosRecibos();
    void MarcarItem();
    // Refuses an adjusted rent below the current one.
    void ValidarItem();
    void CarregarContratos();
    // Runs the writer on the carriers (one transaction); raises on failure.
    void ExecutarInterno(const std::vector<TnReajuste>& lista);

    static const QString kMenorQueAtual, kConfirmar;

private:
    // Pending changes: any row marked.
    void atualizarPendencia();
    QString FCodigoEscrit;
    QDate FDataInicio, FDataFim;
    TnToolButton* FBtnSelTodos = nullptr;
    bool carregando_ = false, removendo_ = false;
};

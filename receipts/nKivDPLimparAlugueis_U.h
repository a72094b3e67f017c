#pragma once
// Receipt deletion ("Excluir Recibos"): the receipts of a company in a range of competences
// that nothing depends on yet (no settlement on their titles, no later receipt of the same
// contract and amendment), marked per property from the latest month backwards. One "Gravar"
// is one transaction: every marked receipt is checked again inside it, its entries freed, its
// titles and the row deleted, a termination receipt's contract reactivated; any failure takes
// all of it back and the rows stay marked. A termination receipt kept because the property
// has another active contract stays in the grid with a message that names it; receipts with a
// slip are never deleted.
#include "Acoes.h"
#include "TnDMPowerParam.h"

class TnKivDPLimparAlugueis : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPLimparAlugueis)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void ValidarDado() override;
    void Executar() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;
    void nPageControlOnChanging(bool& permitir) override;
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override;
    void actGravarExecute() override;
    void actSelTodosRecibos();

    static const QString kIntervaloInvertido, kPosteriorNaoSelecionado, kAnteriorSelecionado, kReciboPosterior, kConfirmar, kComBoleto,
        kRescisaoMantida, kSelecionarTodos;

private:
    void CarregarDadosRecibos();
    QString Filtros() const;
    int ValidaRecibosSelecionados();
    void inverterLinha();

    QDate FCompetInicial, FCompetFinal;
    TnToolButton* FBtnSelTodos = nullptr;
};

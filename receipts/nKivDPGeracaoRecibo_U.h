#pragma once
// Receipt generation: the monthly receipts of one company for a range of at most 12 months,
// built by the platform generator month after month and listed in a selection grid; the user
// marks them month after month per property and saves. The marked receipts are saved by the
// generator in one transaction (receipts, events, titles, consumed entries) and leave the grid
// only when that save succeeded; on a failure they stay marked, the changes still pending.
// What the generator leaves out, with its reason, is listed as a warning.
#include "Acoes.h"
#include "GerarRecibo.h"
#include "TnDMPowerParam.h"

#include <memory>
#include <vector>

class TnKivDPGeracaoRecibo : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPGeracaoRecibo)
public:
    TnKivDPGeracaoRecibo();
    ~TnKivDPGeracaoRecibo() override;
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void ValidarDado() override;
    void Executar() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override;
    void actGravarExecute() override;
    void actSelTodosRecibos();

    // Every receipt of the last run, owned by the module; grid rows point into it by INDEXITEM.
    const std::vector<std::unique_ptr<TRecibo>>& Recibos() const { return FListaRecibo; }

    static const QString kIntervaloInvertido, kIntervaloLongo, kEventos, kRegime, kAnteriorNaoSelecionado, kPosteriorSelecionado,
        kConfirmar, kSelecionarTodos;
    // From this many receipts saved at once the index statistics are recomputed.
    static const size_t kReciboGrandeLote;

private:
    void ValidarEventos();
    void ValidarImovel();
    void ListarImoveisContratoAtivoSemAditamento();
    void ListarImoveisContratoAtivoSemReciboAnterior();
    void GerarRecibos();
    void PopulaDataSet();
    QString FiltroImovel(const QString& campo) const;
    // The marking order of a property's months; answers the twin's row (0: none) or raises.
    int ValidaRecibosSelecionados();
    void MarcarDesmarcarRecibo();
    void inverterLinha();

    std::unique_ptr<TnKivDPGerarRecibo> FDPGerarRecibo;
    std::vector<std::unique_ptr<TRecibo>> FListaRecibo;
    TnToolButton* FBtnSelTodos = nullptr;
    bool FLimpar = false;
    QDate FCompetInicial, FCompetFinal;
    int FCodigoEscrit = 0;
    QString FCodigoImovel, FCodigoImovelNaoGerar;
};

#pragma once
// The receipt registry (RECIBO): the record form with its status labels and four tabs (tenant
// events, owner events, payments, receivings), the receipt made by hand with its contract fill,
// the guards on changing dates and on deletion, and the stored amounts shown after every
// recalculation the event tabs run.
#include "Acoes.h"
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMRECIBO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMRECIBO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT;DTREFERENCIA_MAIORIGUAL;DTREFERENCIA_MENORIGUAL"); }
    static int PegarTipoObjeto() { return 1; }
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    static void Declarar(TnDeclaracaoTabela& d);

    void DataModuleCreate() override;
    void ConfigurarTabela() override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarCampo(TnField* campo) override;
    void ValidarDado() override;
    // After an event tab wrote its row with the recalculation: the stored amounts are shown.
    void AtualizaDmMaster() override;
    void DepoisCriarFiltro(TnField& campo, QString& filtro) override;

    // The event tabs (detail 0 tenant, 1 owner) and the read-only tabs (2 payments, 3 receivings).
    enum { kAbaInquilino = 0, kAbaProprietario = 1, kAbaPagamentos = 2, kAbaRecebimentos = 3 };
    TnPageControl* Paginas() const { return paginas_; }
    QString TextoStatus() const;

    static const QString kAlteracaoComRecebimento, kAlteracaoComBoleto, kAlteracaoComPagamento, kExclusaoRescisao, kImovelInvalido,
        kSemSelecao, kRescisao;

protected:
    void nClientDataSetBeforeInsert(TnClientDataSet& ds) override;
    void nClientDataSetNewRecord(TnClientDataSet& ds) override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;

    void CodigoImovelValidate(TnField& campo);
    void CodigoImovelExit(TnField& campo);
    void InserirContrato();
    void setStatus();
    void AtualizarDetalhes();
    void ValidacoesReciboRescisao();

private:
    TnPageControl* paginas_ = nullptr;
    TnRotulo* FLblBaixa = nullptr;
    TnRotulo* FlblDataBaixa = nullptr;
    bool FCriouDetalhes = false;
};

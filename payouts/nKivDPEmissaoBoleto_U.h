#pragma once
// "Gerar Boletos": lists the rent receipts of a company and competence range that have a
// rent value and no slip, each with the slip configuration that will issue it, after
// warning about active contracts with slips missing before the range (their properties
// are left out). The user marks receipts so that, per property, the marked competences
// run unbroken from the earliest listed one; the save has the slip writer
// (TnKivDPGravarBoleto) issue every marked receipt in one transaction.

#include "Mensagens.h"
#include "TnDMPowerParam.h"

#include <QDateTime>
#include <memory>
#include <vector>

class TnKivDPEmissaoBoleto : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPEmissaoBoleto)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void ValidarDado() override;
    void Executar() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;
    void actGravarExecute() override;

    // Texts.
    static inline const QString kAnteriores = QStringLiteral("Há boleto(s) de competência(s) anterior(es) não selecionado(s). Verifique!.");
    static inline const QString kPosteriores = QStringLiteral("Há boleto(s) de competência(s) posteriores(es) selecionado(s). Verifique!.");
    static inline const QString kBotaoTodos = QStringLiteral("Gerar todos boletos.");

    // What the slip writer reads of the run.
    int FCodigoEscrit = 0;
    QDateTime FCompetInicial, FCompetFinal;
    QString FDiaInicial, FDiaFinal;
    int FConfiguracaoBoleto = 0;
    int FUtilizarCfgBoletoContrato = 0;
    QString FCodigoImovelNaoGerar;
    TnToolButton* FBtnSelTodos = nullptr;
    // Messages collected during a save (the framework's TnMensagem: kind and text).
    std::vector<TnMensagem> FMensagens;

private:
    void parametroMudou(TnPowerParamItem& item);
    void configurarCfgUtilizar();
    void verificarContratos();
    void listar();
    void marcarTodos();
    void mostrarMensagens();
};

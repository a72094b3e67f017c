#pragma once
// "Gerar Nota Fiscal": issues the service invoices of a period for one company and series
// through the invoice generator (ListaNotaFiscal.h), which writes them in one transaction; the
// count is reported only when the run succeeded. Suggests the series' next number, fills the
// final date and the period text, and offers to print the run's invoices.
#include "ListaNotaFiscal.h"
#include "TnDMPowerParam.h"

#include <memory>

class TnKivDPGerarNotaFiscal : public TnDMPowerParam {
    KIV_CLASSE(TnKivDPGerarNotaFiscal)
public:
    static QString PegarVerificaSelecao() { return QStringLiteral("CodigoEscrit"); }
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    void DepoisExecutareFecharTransacao() override;
    bool ExecutarExterno() override;

    static inline const QString kPerguntaNumero =
        QStringLiteral("O número inicial informado é maior que o próximo número da série. Deseja manter o número informado?");
    static inline const QString kPerguntaVisualizar = QStringLiteral("Deseja visualizar as notas fiscais?");

    // Reactions of the parameters (also bound to the parameter set's events).
    void npqPowerParamParamChange(TnPowerParamItem& item);
    void npqPowerParamParamExit(TnPowerParamItem& item);
    void SugerirProximoNumero();

    int FNumeroNotaIni = 0;
    std::unique_ptr<TnKivListaNotaFiscal> FGerarNotaFiscal;

private:
    void PegarValorParametros();
    QDate FDataInicial, FDataFinal, FDataBase;
    QString FPeriodoBase, FCodigoPessoaFin, FCodigoServicoNota, FSerieNotaServ, FObservacao;
    kiv::notas::TnTipoEmissaNota FTipoEmissaoNota = kiv::notas::miDetalharCli;
    int FCodigoEscrit = 0;
    bool sugerindo_ = false;
};

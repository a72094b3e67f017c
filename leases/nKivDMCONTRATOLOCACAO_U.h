#pragma once
// The lease terms of a contract, one row per amendment (CONTRATOLOCACAO): the
// administration fee both ways, proposed dates and rates, the checks of a new amendment
// against the contract and the previous amendment, the chaining of validity periods, the
// readjustment record, the guarantee tabs, the receipt lock and the deletion of the last
// amendment only.
#include "Money.h"
#include "Formulario.h"
#include "TnDMClientDataSet.h"

#include <QDate>
#include <memory>
#include <optional>

class TnKivDMCONTRATOINQUILINO;

class TnKivDMCONTRATOLOCACAO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMCONTRATOLOCACAO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOCONTRATOLOCACAO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    // Months a readjustment period code adds (0..5: 1, 2, 3, 4, 6, 12; any other: 12).
    static int MesesDoPeriodo(int codigo);
    // The fee base: the rent, less the bonus when the incidence is 2.
    static kiv::Money BaseTaxaAdmin(kiv::Money aluguel, kiv::Money bonificacao, int incidencia);
    // RoundValor(base × percentage / 100, 2).
    static kiv::Money TaxaDoPercentual(kiv::Money base, kiv::Decimal6 percentual);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarCampo(TnField* campo) override;
    void ConfigurarAutoValor() override;
    void ValidarDado() override;

    void PegarTaxasADM();
    kiv::Decimal6 TaxaADMPadrao() const { return FTaxaADMPadrao; }
    kiv::Decimal6 TaxaADMMinima() const { return FTaxaADMMinima; }
    kiv::Money CalculoValorTaxAdmin(kiv::Money base) const;
    void RecalcularTaxaAdmin();
    void ConfigurarCampoIncidTaxaAdmin();
    void TiposGarantia(int tipo);
    void DesabilitarCamposContratoLocacao();
    // Receipts of the current amendment.
    int RecibosDoAditivo() const;
    // Whether the receipt lock holds the fields now.
    bool BloqueadoPorRecibos() const { return bloqueado_; }

    static const QString kTaxaMinima, kDatasContrato, kInicioForaContrato, kFimForaContrato, kDatasAditivo, kInicioAnterior,
        kContratoIniDiferente, kContratoFimDiferente, kImovelReservado, kExcluirIntermediario, kExcluirComRecibo, kBaseZero;

protected:
    void nClientDataSetNewRecord(TnClientDataSet& ds) override;
    void nClientDataSetCalcFields(TnClientDataSet& ds) override;
    void nClientDataSetBeforeInsert(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetAfterCancel(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(TnClientDataSet& ds) override;

    void ValidarDataVigencia();
    void ValidarImovelReservado();
    void ValidarDelLocacao();
    // Moves the end of an amendment, keeping the end it had (part of the write).
    static void AlterarDataVigencia(int escrit, int contrato, int aditivo, const QDate& novoFim);
    static QString GetSQLContratoLocacao();

private:
    void ligarGravacao();
    TnKivDMCONTRATOINQUILINO* master() const;
    kiv::Money base() const;
    int imovel() const;
    void habilitarProprios(bool habilitar);
    void aplicarCaucao(int tipo);

    kiv::Decimal6 FTaxaADMPadrao, FTaxaADMMinima;
    bool bloqueado_ = false;
    struct Movimento {
        int escrit, contrato, aditivo;
        QDate novoFim;
    };
    std::optional<Movimento> movimentoPendente_;
    bool recarregar_ = false;
};

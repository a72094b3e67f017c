#pragma once
// The contract screen: the contract with its seven tabs (terms, guarantors, guarantee,
// configuration, documents, calculated events, co-tenants), the status label, the
// default configuration of a new contract and the locks that follow the contract's
// state and its receipts.
#include "nKivDMCONTRATO_U.h"

#include <optional>
#include <utility>
#include <vector>

// Colours of the status label.
inline const QString kCorBaixado = QStringLiteral("#FF0000");
inline const QString kCorAtivo = QStringLiteral("#0000FF");

class TnKivDMCONTRATOINQUILINO : public TnKivDMCONTRATO {
    KIV_CLASSE(TnKivDMCONTRATOINQUILINO)
public:
    TnKivDMCONTRATOINQUILINO();
    static QString ChavePrimaria() { return QStringLiteral("CodigoEscrit;CODIGOCONTRATO"); }
    static int PegarTipoObjeto() { return 1; }
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    // The detail tabs in creation order.
    static const std::vector<std::pair<QString, QString>>& Abas();  // class name, caption

    void DataModuleCreate() override;
    void AntesConfigurar(TnFormulario& form) override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarCampo(TnField* campo) override;
    QString PegarFieldAtivo() override { return QStringLiteral("BAIXADO"); }
    void ValidarDado() override;
    void DepoisCriarFiltro(TnField& campo, QString& filtro) override;

    // Enable or disable the fields of the terms, guarantor and guarantee tabs.
    void HabilitarLocacao(bool habilitar);
    void HabilitarFiador(bool habilitar);
    void HabilitarGarantia(bool habilitar);
    void DesabitaCamposContratoLocacao();
    void VerificarAditivos();
    void StatusBaixa();
    void ValidaCorrespondencia();
    // Prepares the default configuration of the contract being inserted; it is written
    // with the contract in the contract's own post.
    void InserirConfiguracaoContrato();
    bool ConfiguracaoPendente() const { return configuracaoPendente_.has_value(); }

    TnDMClientDataSet* getCDSLocacao() const { return Detalhe(0); }
    TnDMClientDataSet* getCDSFiadores() const { return Detalhe(1); }
    TnDMClientDataSet* getCDSGarantia() const { return Detalhe(2); }
    TnDMClientDataSet* getCDSConfiguracao() const { return Detalhe(3); }

    // The status label ("Ativo" in blue, "Baixado em <date>" in red); null before the form.
    const TnRotulo* FLblBaixa() const { return rotulo_; }
    TnPageControl* PageControl() const { return paginas_; }

protected:
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetAfterCancel(TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetBAIXADOChange(TnField& f);
    void nClientDataSetCODIGOCONTRATODefIntChange(TnField& f);
    void nClientDataSetCODIGOPESSOAFINDefIntExit(TnField& f);

private:
    void gravarConfiguracaoPadrao(const TnClientDataSet& ds, const TnGravacao& g);
    static void habilitarCampos(TnDMClientDataSet* dm, const QStringList& campos, bool habilitar);

    TnDMClientDataSet* FCDS = nullptr;  // the configuration tab
    TnRotulo* rotulo_ = nullptr;
    TnPageControl* paginas_ = nullptr;
    std::optional<std::vector<std::pair<QString, QVariant>>> configuracaoPendente_;
};

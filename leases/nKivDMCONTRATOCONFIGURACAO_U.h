#pragma once
// The billing and correspondence configuration of a contract (CONTRATOCONFIGURACAO), one
// row per contract: collection type and slip configuration, due days and months, IRRF
// and how correspondence reaches the tenant (with the e-mail check of E-Doc).
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMCONTRATOCONFIGURACAO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMCONTRATOCONFIGURACAO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    // The federal registration type (1 natural person, 2 legal entity, 0 not found) of the
    // property's owner and of the contract's tenant.
    static int RetornaTipoProprietario(int codigoEscrit, int codigoContrato);
    static int RetornaTipoInquilino(int codigoEscrit, int codigoContrato);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarCampo(TnField* campo) override;
    void ValidarDado() override;

    void DesabilitarActions();
    void VerificaTipoCobranca();
    void ValidaCorrespondencia();
    void AlterarCorrespondencias(const QString& campo, bool ligado);
    void VerificaEmailCadastrado(const QString& tipoPessoa);
    // The E-Doc check of a stored contract: its tenant needs an e-mail contact marked for E-Doc.
    static void VerificarEmailEDoc(int codigoEscrit, int codigoContrato);
    void AtualizaLoterica();

    static const QString kBoletoEmBranco, kSemEmail, kContratoNaoInformado, kBonificacaoVencimento, kVerifiqueIrrf;

protected:
    void nClientDataSetNewRecord(TnClientDataSet& ds) override;

private:
    bool loterica() const;
};

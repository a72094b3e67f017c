#pragma once
// The editing module of the lease contracts (CONTRATO): declaration, key, the checks on
// post (property free, property for rent, property with an owner) and the tenant's
// person group after post.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMCONTRATO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMCONTRATO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    static void Declarar(TnDeclaracaoTabela& d);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarCampo(TnField* campo) override;
    void ValidarDado() override;

    // The texts of the refusals.
    static const QString kImovelLocado, kImovelInvalido, kSemProprietario, kExclusaoNaoPermitida;

protected:
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;

    void ValidarImovelLocado();
    void ValidarNegociacao();
    void ValidarProprietario();
};

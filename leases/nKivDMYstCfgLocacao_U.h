#pragma once
// The financial-integration configuration of a company (YSTCFGLOCACAO, one row): the
// ledger accounts and accounting histories with which owners' and tenants' settlements
// are posted, and the complements of the history texts (history controls with macros).
// Every account must be an analytic account of the chart; every history must exist.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMYstCfgLocacao : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMYstCfgLocacao)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ValidarDado() override;
    // The text of the history a history field names ("" when the field is empty).
    QString GetHistorico(const QString& campo);

    static const QStringList kContas, kHistoricos;
};

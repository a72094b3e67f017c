#pragma once
// The owner-side payments of a receipt (view PAGAMENTO, one row per settlement of its titles): a read-only tab of the receipt form.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMPAGAMENTO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMPAGAMENTO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO;CODIGOTITULO;CODIGOTITULOBAIXA;DTPAGAMENTO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    void ConfigurarTabela() override;
    void DepoisConfigurar(TnFormulario& form) override;
};

#pragma once
// The tenant-side receivings of a receipt (view RECEBIMENTO, one row per settlement of its titles): a read-only tab of the receipt form.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMRECEBIMENTO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMRECEBIMENTO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO;CODIGOTITULO;CODIGOTITULOBAIXA;DTPAGAMENTO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    void ConfigurarTabela() override;
    void DepoisConfigurar(TnFormulario& form) override;
};

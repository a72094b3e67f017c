#pragma once
// What the two read-only settlement tabs of the receipt form share (views PAGAMENTO and
// RECEBIMENTO, one row per settlement of a title of the receipt): their declaration, the
// required keys and the form without any writing command.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMBaixasRecibo : public TnDMClientDataSet {
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO;CODIGOTITULO;CODIGOTITULOBAIXA;DTPAGAMENTO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO"); }
    static int PegarTipoObjeto() { return 1; }
    // The view's declaration: its select, caption, menu item and paired module.
    static void DeclararVisao(TnDeclaracaoTabela& d, const QString& visao, const QString& caption, const QString& cadCons);

    void ConfigurarTabela() override;
    void DepoisConfigurar(TnFormulario& form) override;
};

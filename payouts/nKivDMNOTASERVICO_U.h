#pragma once
// The invoice screen: an invoice's header where only the note can be changed, and not on a
// cancelled invoice; the header's totals (net, taxes, services) as stored; the taxes and the
// service lines of the invoice as read-only details. Invoices are neither created nor
// deleted here, and the screen opens only for a company that issues service invoices.
#include "Formulario.h"
#include "nKivNotaServicoComum.h"

class TnKivDMNOTASERVICO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMNOTASERVICO)
public:
    static QString ChavePrimaria() { return kiv::notas::ChaveNota(kiv::notas::TabelaNota::Nota); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CodigoEscrit"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarCampo(TnField* campo) override;
    void ValidarDado() override;

    static inline const QString kTotalLiquido = QStringLiteral("Total Líquido  ");
    static inline const QString kTotalImpostos = QStringLiteral("Total Impostos  ");
    static inline const QString kTotalServicos = QStringLiteral("Total Serviços  ");
    TnPainelTotais* FPanelTotal = nullptr;

private:
    void SetarTotalizadores();
};

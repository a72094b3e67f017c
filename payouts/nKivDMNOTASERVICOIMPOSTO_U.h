/*
 * Declares the tax grid of the invoice screen: the key and columns come from the shared invoice
 * declaration, and the base template makes it read-only.
 */
#pragma once
// The taxes of an invoice, shown read-only inside the invoice screen.
#include "nKivNotaServicoComum.h"

class TnKivDMNOTASERVICOIMPOSTO : public kiv::notas::TnDetalheNotaSomenteLeitura<TnDMClientDataSet> {
    KIV_CLASSE(TnKivDMNOTASERVICOIMPOSTO)
public:
    static QString ChavePrimaria() { return kiv::notas::ChaveNota(kiv::notas::TabelaNota::Imposto); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d) {
        kiv::notas::DeclararNota(d, kiv::notas::TabelaNota::Imposto, false);
        // Set after DeclararNota, so these values are the ones that stand.
        d.TipoForm = ntfCadGrid;
        // No menu item, because TnKivDMNOTASERVICO creates this grid by class name.
        d.DefAdic.Menus = {{.Caption = QStringLiteral("Impostos"),
                            .Category = QStringLiteral("02 Cadastros\\"),
                            .Index = 5,
                            .Modulo = QStringLiteral("nKiv"),
                            .CriarMenu = false,
                            .ControlaDireito = false}};
    }
};

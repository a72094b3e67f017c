/*
 * Sets up the invoice tax list from the shared invoice declaration, choosing the table with
 * TabelaNota::Imposto.
 */
#pragma once
// The list of the taxes of invoices.
#include "nKivNotaServicoComum.h"

class TnKivDCNOTASERVICOIMPOSTO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCNOTASERVICOIMPOSTO)
public:
    // Must name the same table as Declarar, or the key would not fit the rows.
    static QString ChavePrimaria() { return kiv::notas::ChaveNota(kiv::notas::TabelaNota::Imposto); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d) {
        kiv::notas::DeclararNota(d, kiv::notas::TabelaNota::Imposto, true);
        // Assigned after DeclararNota, so this entry replaces any menu set there.
        d.DefAdic.Menus = {{.Caption = QStringLiteral("Impostos"),
                            .Category = QStringLiteral("02 Cadastros\\Consultas"),
                            .Index = 0,
                            .Modulo = QStringLiteral("nKiv"),
                            .CriarMenu = false,
                            .ControlaDireito = false}};
    }
};

/*
 * Sets up the list of invoice service lines from the shared invoice declaration, choosing the
 * table with TabelaNota::Item.
 */
#pragma once
// The list of the service lines of invoices.
#include "nKivNotaServicoComum.h"

class TnKivDCNOTASERVICOITEM : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCNOTASERVICOITEM)
public:
    // Key and declaration must use the same TabelaNota value to describe the same rows.
    static QString ChavePrimaria() { return kiv::notas::ChaveNota(kiv::notas::TabelaNota::Item); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d) {
        kiv::notas::DeclararNota(d, kiv::notas::TabelaNota::Item, true);
        // Comes after DeclararNota because the assignment replaces the whole menu list.
        d.DefAdic.Menus = {{.Caption = QStringLiteral("Serviços"),
                            .Category = QStringLiteral("02 Cadastros\\Consultas"),
                            .Index = 0,
                            .Modulo = QStringLiteral("nKiv"),
                            .CriarMenu = false,
                            .ControlaDireito = false}};
    }
};

/*
 * Sets up the invoice list from the shared invoice declaration, choosing the table with
 * TabelaNota::Nota, and names the company column as its selection check.
 */
#pragma once
// The list of service invoices (amounts as hidden columns).
#include "nKivNotaServicoComum.h"

class TnKivDCNOTASERVICO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCNOTASERVICO)
public:
    // The key comes from the same shared source as the columns, so both must name
    // TabelaNota::Nota.
    static QString ChavePrimaria() { return kiv::notas::ChaveNota(kiv::notas::TabelaNota::Nota); }
    static int PegarTipoObjeto() { return 2; }
    static QString PegarVerificaSelecao() { return QStringLiteral("CodigoEscrit"); }
    static void Declarar(TnDeclaracaoTabela& d) {
        kiv::notas::DeclararNota(d, kiv::notas::TabelaNota::Nota, true);
        // Replaces the menu list as a whole, so it has to follow DeclararNota.
        d.DefAdic.Menus = {{.Caption = QStringLiteral("Nota Fiscal"),
                            .Category = QStringLiteral("02 Cadastros\\Consultas"),
                            .Index = 0,
                            .Modulo = QStringLiteral("nKiv"),
                            .CriarMenu = false,
                            .ControlaDireito = false}};
    }
};

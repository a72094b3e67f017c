/*
 * Builds a list of company and series pairs straight from the invoices, so a series appears once
 * an invoice uses it. The declaration is complete here and does not use the shared invoice one.
 */
#pragma once
// The series of a company's service invoices, each once: the lookup of the series parameter
// of the invoice processes (the chosen row gives the series).
#include "TnDMClientDataSet.h"

class TnKivDCNotaServicoSerie : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCNotaServicoSerie)
public:
    // The pair is unique only because the query is DISTINCT; the underlying table repeats it for
    // each invoice of the series.
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;SERIENOTASERV"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CodigoEscrit"); }
    static int PegarTipoObjeto() { return 2; }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,SERIENOTASERV");
        d.DefAdic.VerificaSelecao = QStringLiteral("CodigoEscrit");
        d.DefAdic.Menus = {{.Caption = QStringLiteral("Nota Fiscal"),
                            .Category = QStringLiteral("02 Movimentos \\ Consultas"),
                            .Modulo = QStringLiteral("nKiv"),
                            .CriarMenu = false,
                            .ControlaDireito = false}};
        // Ten invoices of one company and series give one row. Adding another column to the SELECT
        // could bring repeated pairs back and break the key.
        d.CommandText = QStringLiteral(
            "SELECT DISTINCT t_t.CODIGOESCRIT, t_t.SERIENOTASERV FROM NOTASERVICO t_t ORDER BY t_t.CODIGOESCRIT, t_t.SERIENOTASERV");
        d.Caption = QStringLiteral("Nota Fiscal");
        d.TipoForm = ntfConGrid;
        d.PodeAlterarChave = false;
        d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT");
        d.Campo("SERIENOTASERV").Dicionario("SERIENOTASERV");
    }
};

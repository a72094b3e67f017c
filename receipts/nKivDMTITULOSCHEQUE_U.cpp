/*
 * Describes the TITULOSCHEQUE table to the form framework and registers its module. The three
 * columns it reads are also its key, so a row is nothing more than the link between a cheque and a
 * title, and one cheque can cover several titles.
 */
#include "nKivDMTITULOSCHEQUE_U.h"

void TnKivDMTITULOSCHEQUE::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCHEQUE,CODIGOTITULO");
    d.DefAdic.Menus = {{.Caption = QStringLiteral(""),
                        .Category = QStringLiteral("30 Movimentação"),
                        .Index = 3,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCHEQUE, t_t.CODIGOTITULO FROM TITULOSCHEQUE t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCHEQUE, "
        "t_t.CODIGOTITULO");
    d.CadCons = QStringLiteral("nKivDCTITULOSCHEQUE");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    // Cheque and title are each looked up within the row's company.
    d.Campo("CODIGOCHEQUE").Dicionario("CODIGOCHEQUE").Obrigatorio().LinkKeyFields("CODIGOESCRIT;CODIGOCHEQUE");
    d.Campo("CODIGOTITULO").Dicionario("CODIGOTITULO").Obrigatorio().LinkKeyFields("CODIGOESCRIT;CODIGOTITULO");
}

KIV_REGISTRAR_MODULO(TnKivDMTITULOSCHEQUE)

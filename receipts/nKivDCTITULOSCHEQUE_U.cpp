/*
 * Sets up the grid list of TITULOSCHEQUE, which ties titles to cheques. The table is read as three
 * code columns that together form the key, so Declarar mostly describes links to other tables, and
 * DepoisConfigurar changes the dataset once the base has run.
 */
#include "nKivDCTITULOSCHEQUE_U.h"

void TnKivDCTITULOSCHEQUE::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCHEQUE,CODIGOTITULO");
    d.DefAdic.Menus = {{.Caption = QStringLiteral(""),
                        .Category = QStringLiteral("30 Movimentação"),
                        .Index = 10,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCHEQUE, t_t.CODIGOTITULO FROM TITULOSCHEQUE t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCHEQUE, "
        "t_t.CODIGOTITULO");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMTITULOSCHEQUE");
    d.PodeAlterarChave = false;
    // The one index covers the whole key, in the order of the ORDER BY.
    d.Indices = {{QStringLiteral("Título"), QStringLiteral("CODIGOESCRIT;CODIGOCHEQUE;CODIGOTITULO")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    // The cheque and the title are each looked up together with CODIGOESCRIT, so both belong to
    // the same CODIGOESCRIT as the row.
    d.Campo("CODIGOCHEQUE").Dicionario("CODIGOCHEQUE").Obrigatorio().LinkKeyFields("CODIGOESCRIT;CODIGOCHEQUE");
    d.Campo("CODIGOTITULO").Dicionario("CODIGOTITULO").Obrigatorio().LinkKeyFields("CODIGOESCRIT;CODIGOTITULO");
}

void TnKivDCTITULOSCHEQUE::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    nClientDataSet.LogChanges = false;
}

KIV_REGISTRAR_MODULO(TnKivDCTITULOSCHEQUE)

/*
 * Sets up the grid list of RECIBOTITULOS, which ties receipts to titles. Declarar gives the query,
 * the menu entry and the links of each code to its own table, and DepoisConfigurar changes the
 * dataset after the base has configured it.
 */
#include "nKivDCRECIBOTITULOS_U.h"

void TnKivDCRECIBOTITULOS::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGORECIBO,CODIGOTITULO");
    // PegarVerificaSelecao holds the same text, but it is not called here, so a change must be
    // made in both places.
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT;DTREFERENCIA_MAIORIGUAL;DTREFERENCIA_MENORIGUAL");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Recibos Títulos"),
                        .Category = QStringLiteral("Utiliários"),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOIMOVEL, t_t.CODIGOPESSOAFIN, t_t.CODIGOTITULO FROM RECIBOTITULOS t_t ORDER "
        "BY t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOTITULO");
    d.Caption = QStringLiteral("Recibos Títulos");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMRECIBOTITULOS");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    // Receipt, title and property codes are linked together with CODIGOESCRIT, while
    // CODIGOPESSOAFIN below is linked by itself.
    d.Campo("CODIGORECIBO").Dicionario("CODIGORECIBO").Obrigatorio().LinkKeyFields("CODIGOESCRIT;CODIGORECIBO");
    d.Campo("CODIGOTITULO").Dicionario("CODIGOTITULO").Obrigatorio().LinkKeyFields("CODIGOESCRIT;CODIGOTITULO");
    d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").LinkKeyFields("CODIGOESCRIT;CODIGOIMOVEL");
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").LinkKeyFields("CODIGOPESSOAFIN");
}

void TnKivDCRECIBOTITULOS::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    nClientDataSet.LogChanges = false;
}

KIV_REGISTRAR_MODULO(TnKivDCRECIBOTITULOS)

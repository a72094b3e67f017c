/*
 * Describes the RECIBOTITULOS table to the form framework and registers its module. Declarar fills
 * the declaration with the query, the sort order, the selection keys and one entry per column.
 * Company, receipt and title together make the key, so one receipt can have several titles.
 */
#include "nKivDMRECIBOTITULOS_U.h"

void TnKivDMRECIBOTITULOS::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGORECIBO,CODIGOTITULO");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT;DTREFERENCIA_MAIORIGUAL;DTREFERENCIA_MENORIGUAL");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Recibos Títulos"),
                        .Category = QStringLiteral(""),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOTITULO, t_t.CODIGOIMOVEL, t_t.CODIGOPESSOAFIN, t_t.TIPOPESSOA FROM "
        "RECIBOTITULOS t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOTITULO");
    d.Caption = QStringLiteral("Recibos Títulos");
    d.CadCons = QStringLiteral("nKivDCRECIBOTITULOS");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    // Receipt, title and property are looked up together with the company, so the same code in two
    // companies leads to two records. The person further down is looked up by its own code alone.
    d.Campo("CODIGORECIBO").Dicionario("CODIGORECIBO").Obrigatorio().LinkKeyFields("CODIGOESCRIT;CODIGORECIBO");
    d.Campo("CODIGOTITULO").Dicionario("CODIGOTITULO").Obrigatorio().LinkKeyFields("CODIGOESCRIT;CODIGOTITULO");
    d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").LinkKeyFields("CODIGOESCRIT;CODIGOIMOVEL");
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").LinkKeyFields("CODIGOPESSOAFIN");
    d.Campo("TIPOPESSOA").Dicionario("TIPOGRUPOPESSOA");
}

KIV_REGISTRAR_MODULO(TnKivDMRECIBOTITULOS)

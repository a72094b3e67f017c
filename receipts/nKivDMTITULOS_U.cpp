/*
 * Describes the TITULOS table to the form framework and registers its module. Declarar sets the
 * query, the order and one entry per column; company and title code form the key, so a title code
 * has to be unique only within its company.
 */
#include "nKivDMTITULOS_U.h"

void TnKivDMTITULOS::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOTITULO");
    d.DefAdic.Menus = {{.Caption = QStringLiteral(""),
                        .Category = QStringLiteral(""),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOTITULO, t_t.CODIGOPESSOAFIN, t_t.DTVENCTO, t_t.VLR, t_t.OPERACAO, t_t.SITUACAO, "
        "t_t.DATAREFERENCIA FROM TITULOS t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOTITULO");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOTITULO").Dicionario("CODIGOTITULO").Obrigatorio();
    // The person is found by its code alone, without the company that is part of the title's key.
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").LinkKeyFields("CODIGOPESSOAFIN");
    d.Campo("DTVENCTO").Dicionario("DICDATA").Rotulo("Vencimento");
    d.Campo("VLR").Dicionario("DICVALOR").Rotulo("Valor");
    d.Campo("OPERACAO").Dicionario("DICOPERACAO");
    // The only required column outside the key.
    d.Campo("SITUACAO").Dicionario("SITUACAO").Obrigatorio();
    d.Campo("DATAREFERENCIA").Dicionario("DICDATAMESANO").Rotulo("Referência");
}

KIV_REGISTRAR_MODULO(TnKivDMTITULOS)

/*
 * Sets up the grid list of RECIBO. Declarar describes all the columns of the query and hides those
 * that are codes or flags of little use in a list, then DepoisConfigurar hides a second group on
 * the form. What the user sees is therefore decided in two places, and both must be read before a
 * column is shown or removed.
 */
#include "nKivDCRECIBO_U.h"

void TnKivDCRECIBO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGORECIBO");
    // Read from the static method, so the declaration and the class cannot differ.
    d.DefAdic.VerificaSelecao = PegarVerificaSelecao();
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Recibos"),
                        .Category = QStringLiteral("02 Movimentos"),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOCONTRATO, t_t.CODIGOCONTRATOLOCACAO, t_t.CODIGOBOLETO, t_t.CODIGOIMOVEL, "
        "t_t.DTLANCAMENTO, t_t.DTREFERENCIA, t_t.DTVENCIMENTO, t_t.DTVENCMULT, t_t.DTVENCBONIF, t_t.DTREPASSE, t_t.VLRALUGUEL, "
        "t_t.VLRBONIFICADO, t_t.VLRMULTA, t_t.VLREPASSE, t_t.RESCISAO, t_t.LCTSYS FROM RECIBO t_t ORDER BY t_t.CODIGOESCRIT, "
        "t_t.CODIGORECIBO");
    d.Caption = QStringLiteral("Recibos");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMRECIBO");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Recibo"), QStringLiteral("CODIGORECIBO")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT");
    d.Campo("CODIGORECIBO").Dicionario("CODIGORECIBO");
    d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").Rotulo("Imovel");
    // Visivel(false) keeps the column in the query and in the dataset, so its value can still be
    // read from a row.
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").Visivel(false);
    d.Campo("CODIGOCONTRATOLOCACAO").Dicionario("CODIGOCONTRATOLOCACAO").Visivel(false);
    d.Campo("CODIGOBOLETO").Dicionario("CODIGOBOLETO").Visivel(false);
    d.Campo("DTREFERENCIA").Dicionario("DTREFERENCIA");
    d.Campo("DTLANCAMENTO").Dicionario("DICDATA").Rotulo("Data Lançamento");
    d.Campo("DTVENCIMENTO").Dicionario("DICDATA").Rotulo("Data Vencimento");
    d.Campo("DTVENCMULT").Dicionario("DICDATA").Rotulo("Data Venc. Multa");
    d.Campo("DTVENCBONIF").Dicionario("DICDATA").Rotulo("Data Venc. Bonificação");
    d.Campo("DTREPASSE").Dicionario("DICDATA").Rotulo("Data Repasse");
    d.Campo("VLRALUGUEL").Dicionario("DICVALOR").Rotulo("Valor Aluguel");
    d.Campo("VLRBONIFICADO").Dicionario("DICVALOR").Rotulo("Valor Bonificação");
    d.Campo("VLRMULTA").Dicionario("DICVALOR").Rotulo("Valor Multa");
    // The column is spelled VLREPASSE, without a second R, here and in the query, and the two
    // names have to match.
    d.Campo("VLREPASSE").Dicionario("DICVALOR").Rotulo("Valor de Repasse");
    d.Campo("RESCISAO").Dicionario("DICSIMNAO").Visivel(false);
    d.Campo("LCTSYS").Dicionario("DICSIMNAO").Visivel(false);
}

void TnKivDCRECIBO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    nClientDataSet.LogChanges = false;
    // The query has 18 columns. Declarar hides five and this loop seven, which leaves six:
    // CODIGORECIBO, CODIGOIMOVEL, DTREFERENCIA, DTVENCIMENTO, VLRALUGUEL and VLREPASSE.
    for (const char* c : {"CODIGOESCRIT", "DTVENCMULT", "DTVENCBONIF", "DTREPASSE", "VLRBONIFICADO", "VLRMULTA", "DTLANCAMENTO"})
        EdVisibleField(QString::fromLatin1(c), false);
}

KIV_REGISTRAR_MODULO(TnKivDCRECIBO)

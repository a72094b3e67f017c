/*
 * Sets up the grid list of RECIBOEVENTO, the events that belong to a receipt. Declarar describes
 * the query, its place under the master RECIBO and the columns, and DepoisConfigurar then changes
 * one setting of the dataset. Editing is left to the module named in CadCons.
 */
#include "nKivDCRECIBOEVENTO_U.h"

void TnKivDCRECIBOEVENTO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGORECIBO,CODIGOPESSOAFIN,SEQ");
    d.DefAdic.VerificaSelecao = PegarVerificaSelecao();
    // The first part is the master table and the other two are its key columns, as
    // TnKivDCRECIBO::ChavePrimaria lists them. A change of that key has to be carried over here.
    d.DefAdic.MasterVerificaSelecao = QStringLiteral("RECIBO;CODIGOESCRIT;CODIGORECIBO");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("RECIBOEVENTO"),
                        .Category = QStringLiteral("02 Movimentação"),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    // The rows come sorted by the full primary key, so the events of one receipt stand together,
    // by person and then by SEQ.
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOPESSOAFIN, t_t.SEQ, t_t.OPERACAO, t_t.CODIGOEVENTO, t_t.VLRLANC, "
        "t_t.DTLANCAMENTO, t_t.TIPOPESSOA, t_t.OBSERVACAO, t_t.CODIGOUSUARIO, t_t.DATAHORAALTER FROM RECIBOEVENTO t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOPESSOAFIN, t_t.SEQ");
    d.Caption = QStringLiteral("RECIBOEVENTO");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMRECIBOEVENTO");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Pessoa"), QStringLiteral("CODIGOPESSOAFIN")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Visivel(false);
    d.Campo("CODIGORECIBO").Dicionario("CODIGORECIBO").Visivel(false);
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN");
    d.Campo("SEQ").Dicionario("SEQ");
    d.Campo("OPERACAO").Dicionario("DICACUMULADOR").Rotulo("Operação");
    d.Campo("CODIGOEVENTO").Dicionario("CODIGOEVENTO");
    d.Campo("VLRLANC").Dicionario("DICVALOR").Rotulo("Valor");
    d.Campo("DTLANCAMENTO").Dicionario("DICDATACAD");
    d.Campo("TIPOPESSOA").Dicionario("TIPOGRUPOPESSOA").Visivel(false);
    d.Campo("OBSERVACAO").Rotulo("Observação");
    d.Campo("CODIGOUSUARIO").Dicionario("CODIGOUSUARIO").Visivel(false);
    d.Campo("DATAHORAALTER").Visivel(false);
}

void TnKivDCRECIBOEVENTO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // Set after the base call, so the value holds whatever the base has put there.
    nClientDataSet.LogChanges = false;
}

KIV_REGISTRAR_MODULO(TnKivDCRECIBOEVENTO)

/*
 * Declares the cheque list and guards its deletions. Declarar supplies the query, key order, menu
 * entry and column labels, DepoisConfigurar adjusts the dataset once the form is set up, and the
 * delete hook calls the check shared with nKivDMCHEQUE_U.
 */
#include "nKivDCCHEQUE_U.h"

#include "nKivDMCHEQUE_U.h"

void TnKivDCCHEQUE::Declarar(TnDeclaracaoTabela& d) {
    // The order matches the ORDER BY of the query and the fields of ChavePrimaria.
    d.DefAdic.Ordem = QStringLiteral("CodigoEscrit,CODIGOCHEQUE");
    d.DefAdic.VerificaSelecao = QStringLiteral("CodigoEscrit");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Cheques"),
                        .Category = QString(),
                        .Index = 10,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCHEQUE, t_t.CODIGOCONTABANC, t_t.NUMEROCHEQUE, t_t.DATAEMISSAO, t_t.NOMINAL, t_t.VALOR, "
        "t_t.SITUACAO FROM YSTCHEQUE t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCHEQUE");
    d.Caption = QStringLiteral("Cheques");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMCHEQUE");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT");
    d.Campo("CODIGOCHEQUE").Dicionario("CODIGOCHEQUE");
    d.Campo("CODIGOCONTABANC").Dicionario("CODIGOCONTABANC");
    // The dictionary entry differs from the column name here, and Rotulo gives the label for this
    // list.
    d.Campo("NUMEROCHEQUE").Dicionario("NUMEROCHEQUEYST").Rotulo("Número Cheque");
    d.Campo("DATAEMISSAO").Dicionario("DICDATA").Rotulo("Data Emissão");
    d.Campo("NOMINAL").Dicionario("DICSTR100").Rotulo("Nominal à");
    d.Campo("VALOR").Dicionario("DICVALOR").Rotulo("Valor");
    d.Campo("SITUACAO").Dicionario("SITUACAOCHEQUE");
}

void TnKivDCCHEQUE::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // Set after the base call, so the base's own setup cannot override it.
    nClientDataSet.LogChanges = false;  // the list keeps no change log
}

void TnKivDCCHEQUE::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // Runs before the delete, while the current row still holds the key that the check needs.
    nKivCheque::RecusarExclusaoComTitulos(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(),
                                          Campo(QStringLiteral("CODIGOCHEQUE")).AsInteger());
}

KIV_REGISTRAR_MODULO(TnKivDCCHEQUE)

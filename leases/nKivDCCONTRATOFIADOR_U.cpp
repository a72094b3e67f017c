#include "nKivDCCONTRATOFIADOR_U.h"

void TnKivDCCONTRATOFIADOR::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCONTRATO,CODIGOPESSOAFIN");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Fiador"),
                        .Category = QStringLiteral("02 Movimentacão\\01 Consulta"),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOPESSOAFIN, t_t.DSGARANTIA, t_t.ATIVO, t_t.DTBAIXA, t_t.DTLANCAMENTO "
        "FROM CONTRATOFIADOR t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOPESSOAFIN");
    d.Caption = QStringLiteral("Fiador");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMCONTRATOFIADOR");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Visivel(false);
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").Visivel(false);
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN");
    d.Campo("DSGARANTIA").Dicionario("DICMEMO500").Rotulo("Descrição Garantia");
    d.Campo("ATIVO").Dicionario("DICSIMNAO").Rotulo("Ativo ");
    d.Campo("DTBAIXA").Dicionario("DICDATA").Rotulo("Data Baixa");
    d.Campo("DTLANCAMENTO").Dicionario("DICDATA").Rotulo("Data Lançamento").Visivel(false);
}

KIV_REGISTRAR_MODULO(TnKivDCCONTRATOFIADOR)

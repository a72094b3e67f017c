#include "nKivDCCONTRATOGARANTIA_U.h"

void TnKivDCCONTRATOGARANTIA::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCONTRATO");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Garantia"),
                        .Category = QStringLiteral("02 Movimentacao"),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.SEGURADORA, t_t.NRAPOLICE, t_t.VRLCAPITAL, t_t.MESES, t_t.PRAZO, t_t.VLRPREMIO "
        "FROM CONTRATOGARANTIA t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO");
    d.Caption = QStringLiteral("Garantia");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMCONTRATOGARANTIA");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Visivel(false);
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").Visivel(false);
    d.Campo("SEGURADORA").Dicionario("CODIGOPESSOAFIN").Rotulo("Seguradora ");
    d.Campo("NRAPOLICE").Dicionario("DICSTR10").Rotulo("Número da Apólice");
    d.Campo("VRLCAPITAL").Dicionario("DICVALOR").Rotulo("Valor Capital");
    d.Campo("MESES").Dicionario("DICINTERGER").Rotulo("Meses ");
    d.Campo("PRAZO").Dicionario("DICINTERGER").Rotulo("Prazo ");
    d.Campo("VLRPREMIO").Dicionario("DICVALOR").Rotulo("Valor Prêmio");
}

KIV_REGISTRAR_MODULO(TnKivDCCONTRATOGARANTIA)

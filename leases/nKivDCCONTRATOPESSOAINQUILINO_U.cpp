#include "nKivDCCONTRATOPESSOAINQUILINO_U.h"

void TnKivDCCONTRATOPESSOAINQUILINO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOPESSOAFIN");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Inquilinos"),
                        .Category = QStringLiteral("02 Movimentos\\Locações"),
                        .Index = 280,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOPESSOAFIN FROM CONTRATOPESSOAINQUILINO t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOPESSOAFIN");
    d.Caption = QStringLiteral("Inquilinos");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMCONTRATOPESSOAINQUILINO");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Nome"), QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT");
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").Visivel(false);
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").Rotulo("Inquilino");
}

KIV_REGISTRAR_MODULO(TnKivDCCONTRATOPESSOAINQUILINO)

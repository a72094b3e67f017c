#include "nKivDCIRRF_U.h"

void TnKivDCIRRF::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOIRRF");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("IRRF"),
                        .Category = QString(),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral("Select t_t.CODIGOIRRF,t_t.MESANO,t_t.VALORIGNORADO from IRRF t_t ORDER BY t_t.CODIGOIRRF");
    d.Caption = QStringLiteral("IRRF");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMIRRF");
    d.PodeAlterarChave = false;
    d.Indices = {{.nome = QStringLiteral("Mês/Ano"), .campos = QStringLiteral("MESANO")}};
    d.Campo("CODIGOIRRF").Dicionario("CODIGOIRRF").Rotulo("Codigo IRRF:").Visivel(false);
    d.Campo("MESANO").Dicionario("DICDATAMESANO").Rotulo("Mês/Ano");
    d.Campo("VALORIGNORADO").Dicionario("DICVALOR").Rotulo("Ignorar valores inferiores a R$:");
}

KIV_REGISTRAR_MODULO(TnKivDCIRRF)

#include "nKivDMEMPRESACFGBOLETOEVENTO_U.h"

void TnKivDMEMPRESACFGBOLETOEVENTO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOEMPRESACFGBOLETO,CODIGOEVENTO");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Biblioteca = QStringLiteral("Pb");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Eventos a Ocultar Boleto/Remessa"),
                        .Category = QStringLiteral("01 Cadastros"),
                        .Index = 10,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false},
                       {.Caption = QStringLiteral("Eventos a Ocultar Boleto/Remessa"),
                        .Category = QStringLiteral("01 Cadastros"),
                        .Index = 10,
                        .Modulo = QStringLiteral("nYst;nBok"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOEMPRESACFGBOLETO, t_t.CODIGOEVENTO FROM EMPRESACFGBOLETOEVENTO t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOEMPRESACFGBOLETO, t_t.CODIGOEVENTO");
    d.Caption = QStringLiteral("Eventos a Ocultar Boleto/Remessa");
    d.TipoForm = ntfCadGrid;
    d.CadCons = QStringLiteral("nKivDCEMPRESACFGBOLETOEVENTO");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio();
    // the master's key: taken from the configuration, never numbered here
    d.Campo("CODIGOEMPRESACFGBOLETO").Dicionario("DICINTERGER").Rotulo("Configuração").Obrigatorio().Visivel(false).AutoIncrementar(false);
    d.Campo("CODIGOEVENTO").Dicionario("CODIGOEVENTO").LinkKeyFields("CODIGOEVENTO").Obrigatorio();
}

KIV_REGISTRAR_MODULO(TnKivDMEMPRESACFGBOLETOEVENTO)

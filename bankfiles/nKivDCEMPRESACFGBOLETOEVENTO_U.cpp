#include "nKivDCEMPRESACFGBOLETOEVENTO_U.h"

void TnKivDCEMPRESACFGBOLETOEVENTO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOEMPRESACFGBOLETO,CODIGOEVENTO");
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
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMEMPRESACFGBOLETOEVENTO");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Evento"), QStringLiteral("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO;CODIGOEVENTO")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOEMPRESACFGBOLETO")
        .Dicionario("CODIGOEMPRESACFGBOLETO")
        .LinkKeyFields("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO")
        .Obrigatorio();
    d.Campo("CODIGOEVENTO").Dicionario("CODIGOEVENTO").LinkKeyFields("CODIGOEVENTO").Obrigatorio();
}

KIV_REGISTRAR_MODULO(TnKivDCEMPRESACFGBOLETOEVENTO)

#include "nKIVDMTITULOSBAIXAEVENTOS_U.h"

void TnKIVDMTITULOSBAIXAEVENTOS::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOTITULO,CODIGOTITULOBAIXA,CODIGOTITULOBAIXAEVENTO");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("TITULOSBAIXAEVENTOS"),
                        .Category = QStringLiteral(""),
                        .Index = 3,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOTITULO, t_t.CODIGOTITULOBAIXA, t_t.CODIGOTITULOBAIXAEVENTO, t_t.CODIGOEVENTO, t_t.VLRLANC, "
        "t_t.OPERACAO FROM TITULOSBAIXAEVENTOS t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOTITULO, t_t.CODIGOTITULOBAIXA, "
        "t_t.CODIGOTITULOBAIXAEVENTO");
    d.Caption = QStringLiteral("TITULOSBAIXAEVENTOS");
    d.TipoForm = ntfCadGrid;
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOTITULO").Dicionario("CODIGOTITULO").Obrigatorio().LinkKeyFields("CODIGOESCRIT;CODIGOTITULO");
    d.Campo("CODIGOTITULOBAIXA").Dicionario("CODIGOTITULOBAIXA").Obrigatorio();
    d.Campo("CODIGOTITULOBAIXAEVENTO").Dicionario("CODIGOTITULOBAIXAEVENTO").Obrigatorio();
    d.Campo("CODIGOEVENTO").Dicionario("CODIGOEVENTO").LinkKeyFields("CODIGOEVENTO");
    d.Campo("VLRLANC").Dicionario("DICVALOR").Rotulo("Valor");
    d.Campo("OPERACAO").Dicionario("DICOPERACAO");
}

KIV_REGISTRAR_MODULO(TnKIVDMTITULOSBAIXAEVENTOS)

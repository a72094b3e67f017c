#include "nKIVDMTITULOSBAIXA_U.h"

void TnKIVDMTITULOSBAIXA::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOTITULO,CODIGOTITULOBAIXA");
    d.DefAdic.Menus = {{.Caption = QStringLiteral(""),
                        .Category = QStringLiteral("30 Movimentação"),
                        .Index = 3,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOTITULO, t_t.CODIGOTITULOBAIXA, t_t.VLRNOMINAL, t_t.VLRBONIFICADO, t_t.VLRDESCONTO, "
        "t_t.VLRJUROS, t_t.VLRTARIFAS, t_t.VLRMULTA, t_t.VLRPAGO, t_t.DTPAGAMENTO, t_t.DTLANCAMENTO, t_t.PAGADORTITULO, t_t.CODIGOUSUARIO "
        "FROM TITULOSBAIXA t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOTITULO, t_t.CODIGOTITULOBAIXA");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOTITULO").Dicionario("CODIGOTITULO").Obrigatorio().LinkKeyFields("CODIGOESCRIT;CODIGOTITULO");
    d.Campo("CODIGOTITULOBAIXA").Dicionario("CODIGOTITULOBAIXA").Obrigatorio();
    d.Campo("VLRNOMINAL").Dicionario("DICVALOR").Rotulo("Nominal").Obrigatorio();
    d.Campo("VLRBONIFICADO").Dicionario("DICVALOR").Rotulo("Bonificação");
    d.Campo("VLRDESCONTO").Dicionario("DICVALOR").Rotulo("Desconto");
    d.Campo("VLRJUROS").Dicionario("DICVALOR").Rotulo("Juros");
    d.Campo("VLRTARIFAS").Dicionario("DICVALOR").Rotulo("Tarifas");
    d.Campo("VLRMULTA").Dicionario("DICVALOR").Rotulo("Multa");
    d.Campo("VLRPAGO").Dicionario("DICVALOR").Rotulo("Pago").Obrigatorio();
    d.Campo("DTPAGAMENTO").Dicionario("DICDATA").Rotulo("Data Pagamento").Obrigatorio();
    d.Campo("DTLANCAMENTO").Dicionario("DICDATA").Rotulo("Data Lançamento").Obrigatorio();
    d.Campo("PAGADORTITULO").Rotulo("Pagador");
    d.Campo("CODIGOUSUARIO").Dicionario("CODIGOUSUARIO").Obrigatorio().Visivel(false);
}

KIV_REGISTRAR_MODULO(TnKIVDMTITULOSBAIXA)

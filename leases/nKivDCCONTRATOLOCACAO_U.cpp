#include "nKivDCCONTRATOLOCACAO_U.h"

void TnKivDCCONTRATOLOCACAO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOCONTRATOLOCACAO");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Contrato Locação"),
                        .Category = QStringLiteral("02 Movimentacão\\01 Consulta"),
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOCONTRATOLOCACAO, t_t.DTASSINATURA, t_t.DTVIGINI, t_t.DTVIGFIM, "
        "t_t.CODIGOINDICEREAJUST, t_t.PERIODOREAJUST, t_t.DTPROXREAJUST, t_t.DTREAJUST, t_t.REAJUST, t_t.VALORREAJUST, t_t.VLRALUGUEL, "
        "t_t.VLRBONIFICACAO, t_t.PERCMULTA, t_t.VLRMULTACONTRATUAL, t_t.TIPOLOCACAO, t_t.TIPOGARANTIA, t_t.VLRCAUCAO, t_t.OUTRASGARANTIA, "
        "t_t.PERTAXADMIN, t_t.VLRTAXADMIN, t_t.ALUGARANTIDO FROM CONTRATOLOCACAO t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOCONTRATOLOCACAO");
    d.Caption = QStringLiteral("Contrato Locação");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMCONTRATOLOCACAO");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Visivel(false);
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO");
    d.Campo("CODIGOCONTRATOLOCACAO").Dicionario("CODIGOCONTRATOLOCACAO").Rotulo("Aditivo");
    d.Campo("DTASSINATURA").Dicionario("DICDATA").Rotulo("Data Assinatura").Grupo("Datas");
    d.Campo("DTVIGINI").Dicionario("DICDATA").Rotulo("Data Inicio Contrato");
    d.Campo("DTVIGFIM").Dicionario("DICDATA").Rotulo("Data Fim do Contrato");
    d.Campo("PERIODOREAJUST").Dicionario("TIPOPERIODICIDADE").Rotulo("Período de Reajuste(Meses)");
    d.Campo("DTPROXREAJUST").Dicionario("DICDATA").Rotulo("Próximo reajuste");
    d.Campo("DTREAJUST").Dicionario("DICDATA").Rotulo("Data Reajuste");
    d.Campo("REAJUST").Dicionario("DICDOUBLE").Rotulo("Reajuste (%)");
    d.Campo("VALORREAJUST").Dicionario("DICVALOR").Rotulo("Valor reajuste");
    d.Campo("VLRALUGUEL").Dicionario("DICVALOR").Rotulo("Valor Aluguel").Grupo("Valores");
    d.Campo("VLRBONIFICACAO").Dicionario("DICVALOR").Rotulo("Valor Bonifição");
    d.Campo("PERCMULTA").Dicionario("DICDOUBLE").Rotulo("Multa(%)");
    d.Campo("VLRMULTACONTRATUAL").Dicionario("DICVALOR").Rotulo("Multa Contratual");
    d.Campo("TIPOLOCACAO").Dicionario("TIPOLOCACAO").Grupo("Outros");
    d.Campo("TIPOGARANTIA").Dicionario("TIPOGARANTIA");
    d.Campo("VLRCAUCAO").Dicionario("DICVALOR").Rotulo("Valor Caução");
    d.Campo("OUTRASGARANTIA").Dicionario("DICSTR100").Rotulo("Outras Garantias");
    d.Campo("PERTAXADMIN").Dicionario("DICDOUBLE").Rotulo("Taxa Admin(%)");
    d.Campo("VLRTAXADMIN").Dicionario("DICVALOR").Rotulo("Valor Taxa Admin.");
    d.Campo("ALUGARANTIDO").Dicionario("DICSIMNAO").Rotulo("Aluguel Garantido").Grupo("Proprietário");
}

KIV_REGISTRAR_MODULO(TnKivDCCONTRATOLOCACAO)

#include "nKivDMBOLETO_U.h"

// Fields of the slip table, shared with its list.
void DeclararCamposBoleto(TnDeclaracaoTabela& d) {
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOBOLETO").Dicionario("DICINTERGER").Rotulo("Boleto").Obrigatorio();
    d.Campo("CODIGOEMPRESACFGBOLETO")
        .Dicionario("CODIGOEMPRESACFGBOLETO")
        .LinkKeyFields("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO")
        .Rotulo("Configuração Boleto")
        .Obrigatorio();
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").LinkKeyFields("CODIGOPESSOAFIN").Obrigatorio();
    d.Campo("VALORRECEBIDO").Dicionario("DICVALOR").Rotulo("Valor Recibo");
    d.Campo("VALORABATIMENTO").Dicionario("DICVALOR").Rotulo("Valor Abatimento");
    d.Campo("VALORDESCONTO").Dicionario("DICVALOR").Rotulo("Valor Desconto");
    d.Campo("VALORDESPESACOBRANCA").Dicionario("DICVALOR").Rotulo("Valor Despesa Cobraça");
    d.Campo("VALORDOCUMENTO").Dicionario("DICVALOR").Rotulo("Valor Documento").Obrigatorio();
    d.Campo("VALORIOF").Dicionario("DICVALOR").Rotulo("Valor IOF");
    d.Campo("VALORMORAJUROS").Dicionario("DICVALOR").Rotulo("Valor Mora Juros");
    d.Campo("VALOROUTRASDESPESAS").Dicionario("DICVALOR").Rotulo("Valor Outras Despesas");
    d.Campo("VALOROUTROSCREDITOS").Dicionario("DICVALOR").Rotulo("Valor Outros Créditos");
    d.Campo("DATAABATIMENTO").Dicionario("DICDATA").Rotulo("Data Abatimento");
    d.Campo("DATABAIXA").Dicionario("DICDATA").Rotulo("Data Baixa");
    d.Campo("DATADESCONTO").Dicionario("DICDATA").Rotulo("Data Desconto");
    d.Campo("DATACREDITO").Dicionario("DICDATA").Rotulo("Data Crédito");
    d.Campo("DATADOCUMENTO").Dicionario("DICDATA").Rotulo("Data Documento");
    d.Campo("DATAMORAJUROS").Dicionario("DICDATA").Rotulo("Data Mora Juros");
    d.Campo("DATAOCORRENCIA").Dicionario("DICDATA").Rotulo("Data Ocorrência");
    d.Campo("DATAPROCESSAMENTO").Dicionario("DICDATA").Rotulo("Data Processamento");
    d.Campo("DATAPROTESTO").Dicionario("DICDATA").Rotulo("Data Protesto");
    d.Campo("DATAVENCIMENTO").Dicionario("DICDATA").Rotulo("Data Vencimento").Obrigatorio();
    d.Campo("DESCRICAOOCORRENCIAORIGINAL").Dicionario("DICSTR100").Rotulo("Descr. Ocorrência Original");
    d.Campo("MOTIVOREJEICAOCOMANDO").Dicionario("DICSTR100").Rotulo("Motivo Rejeição Comando");
    d.Campo("OCORRENCIAORIGINAL").Dicionario("DICSTR30").Rotulo("Ocorrência Original");
    d.Campo("REFERENCIA").Dicionario("DICSTR30").Rotulo("Referência");
    d.Campo("ACEITEDOCUMENTO").Dicionario("DICSIMNAO").Rotulo("Aceita Documento");
    d.Campo("DESCRICAOMOTIVOREJEICAOCOMANDO").Dicionario("DICSTR60").Rotulo("Descr. Motivo Rejeição Comando");
    d.Campo("ESPECIEDOCUMENTO").Dicionario("DICSTR10").Rotulo("Especie Documento");
    d.Campo("NUMERODOCUMENTO").Dicionario("DICSTR30").Rotulo("Numero Documento").Obrigatorio();
    d.Campo("SEUNUMERO").Dicionario("DICSTR30").Rotulo("Seu Numero").Obrigatorio();
    d.Campo("NOSSONUMERO").Dicionario("DICSTR30").Rotulo("Nosso Numero").Obrigatorio();
    d.Campo("LINHADIGITAVEL").Dicionario("DICSTR100").Rotulo("Linha Digitável").Obrigatorio();
    d.Campo("CODIGODEBARRA").Dicionario("DICSTR100").Rotulo("Código de Barra").Obrigatorio();
    d.Campo("AGENCIACODIGOCEDENTE").Dicionario("DICSTR30").Rotulo("Agência Cedente");
    d.Campo("CODIGOBANCOCOMDIGITO").Dicionario("DICSTR10").Rotulo("Banco com Digíto");
    d.Campo("NOMEBANCO").Rotulo("Banco");
    d.Campo("NUMEROBANCARIO").Dicionario("DICSTR30").Rotulo("Numero Bancário");
    d.Campo("DIGITONOSSONUMERO").Dicionario("DICSTR10").Rotulo("Digito Nosso Numero");
    d.Campo("DATAREMESSA").Rotulo("Data Remessa");
}

void TnKivDMBOLETO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOBOLETO");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Biblioteca = QStringLiteral("Pb");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Boletos"),
                        .Category = QStringLiteral("10 Configurações"),
                        .Index = 3,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOBOLETO, t_t.CODIGOEMPRESACFGBOLETO, t_t.CODIGOPESSOAFIN, "
        "t_t.VALORRECEBIDO, t_t.VALORABATIMENTO, t_t.VALORDESCONTO, t_t.VALORDESPESACOBRANCA, "
        "t_t.VALORDOCUMENTO, t_t.VALORIOF, t_t.VALORMORAJUROS, t_t.VALOROUTRASDESPESAS, "
        "t_t.VALOROUTROSCREDITOS, t_t.DATAABATIMENTO, t_t.DATABAIXA, t_t.DATADESCONTO, t_t.DATACREDITO, "
        "t_t.DATADOCUMENTO, t_t.DATAMORAJUROS, t_t.DATAOCORRENCIA, t_t.DATAPROCESSAMENTO, t_t.DATAPROTESTO, "
        "t_t.DATAVENCIMENTO, t_t.DESCRICAOOCORRENCIAORIGINAL, t_t.MOTIVOREJEICAOCOMANDO, "
        "t_t.OCORRENCIAORIGINAL, t_t.REFERENCIA, t_t.ACEITEDOCUMENTO, t_t.DESCRICAOMOTIVOREJEICAOCOMANDO, "
        "t_t.ESPECIEDOCUMENTO, t_t.NUMERODOCUMENTO, t_t.SEUNUMERO, t_t.NOSSONUMERO, t_t.LINHADIGITAVEL, "
        "t_t.CODIGODEBARRA, t_t.AGENCIACODIGOCEDENTE, t_t.CODIGOBANCOCOMDIGITO, t_t.NOMEBANCO, "
        "t_t.NUMEROBANCARIO, t_t.DIGITONOSSONUMERO, t_t.DATAREMESSA "
        "FROM BOLETO t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOBOLETO");
    d.Caption = QStringLiteral("Boletos");
    d.CadCons = QStringLiteral("nKivDCBOLETO");
    d.PodeAlterarChave = false;
    DeclararCamposBoleto(d);
}

KIV_REGISTRAR_MODULO(TnKivDMBOLETO)

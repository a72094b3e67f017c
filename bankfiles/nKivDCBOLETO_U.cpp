#include "nKivDCBOLETO_U.h"

#include "nKivDMBOLETO_U.h"

const QStringList TnKivDCBOLETO::kOcultos = {QStringLiteral("VALORABATIMENTO"),
                                             QStringLiteral("VALORDESCONTO"),
                                             QStringLiteral("VALORDESPESACOBRANCA"),
                                             QStringLiteral("VALORIOF"),
                                             QStringLiteral("VALORMORAJUROS"),
                                             QStringLiteral("VALOROUTRASDESPESAS"),
                                             QStringLiteral("VALOROUTROSCREDITOS"),
                                             QStringLiteral("DATAABATIMENTO"),
                                             QStringLiteral("DATABAIXA"),
                                             QStringLiteral("DATADESCONTO"),
                                             QStringLiteral("DATACREDITO"),
                                             QStringLiteral("DATAMORAJUROS"),
                                             QStringLiteral("DATAPROTESTO"),
                                             QStringLiteral("DATADOCUMENTO"),
                                             QStringLiteral("DATAOCORRENCIA"),
                                             QStringLiteral("DESCRICAOOCORRENCIAORIGINAL"),
                                             QStringLiteral("MOTIVOREJEICAOCOMANDO"),
                                             QStringLiteral("OCORRENCIAORIGINAL"),
                                             QStringLiteral("ACEITEDOCUMENTO"),
                                             QStringLiteral("DESCRICAOMOTIVOREJEICAOCOMANDO"),
                                             QStringLiteral("ESPECIEDOCUMENTO"),
                                             QStringLiteral("LINHADIGITAVEL"),
                                             QStringLiteral("CODIGODEBARRA"),
                                             QStringLiteral("AGENCIACODIGOCEDENTE"),
                                             QStringLiteral("CODIGOBANCOCOMDIGITO"),
                                             QStringLiteral("NOMEBANCO"),
                                             QStringLiteral("NUMEROBANCARIO"),
                                             QStringLiteral("DIGITONOSSONUMERO")};

void TnKivDCBOLETO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOBOLETO");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Biblioteca = QStringLiteral("Pb");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Boletos"),
                        .Index = 10,
                        .Modulo = QStringLiteral("nKiv;nYst;nBok"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    // a slip no receipt points to (sales, financial) is listed once, without competence
    d.CommandText = QStringLiteral(
        "SELECT BOL.CODIGOESCRIT, BOL.CODIGOBOLETO, BOL.CODIGOEMPRESACFGBOLETO, BOL.CODIGOPESSOAFIN, "
        "BOL.VALORRECEBIDO, BOL.VALORABATIMENTO, BOL.VALORDESCONTO, BOL.VALORDESPESACOBRANCA, "
        "BOL.VALORDOCUMENTO, BOL.VALORIOF, BOL.VALORMORAJUROS, BOL.VALOROUTRASDESPESAS, "
        "BOL.VALOROUTROSCREDITOS, BOL.DATAABATIMENTO, BOL.DATABAIXA, BOL.DATADESCONTO, BOL.DATACREDITO, "
        "BOL.DATADOCUMENTO, BOL.DATAMORAJUROS, BOL.DATAOCORRENCIA, BOL.DATAPROCESSAMENTO, BOL.DATAPROTESTO, "
        "BOL.DATAVENCIMENTO, BOL.DESCRICAOOCORRENCIAORIGINAL, BOL.MOTIVOREJEICAOCOMANDO, "
        "BOL.OCORRENCIAORIGINAL, BOL.REFERENCIA, BOL.ACEITEDOCUMENTO, BOL.DESCRICAOMOTIVOREJEICAOCOMANDO, "
        "BOL.ESPECIEDOCUMENTO, BOL.NUMERODOCUMENTO, BOL.SEUNUMERO, BOL.NOSSONUMERO, BOL.LINHADIGITAVEL, "
        "BOL.CODIGODEBARRA, BOL.AGENCIACODIGOCEDENTE, BOL.CODIGOBANCOCOMDIGITO, BOL.NOMEBANCO, "
        "BOL.NUMEROBANCARIO, BOL.DIGITONOSSONUMERO, BOL.DATAREMESSA, "
        "REC.DTREFERENCIA FROM BOLETO BOL LEFT JOIN RECIBO REC ON REC.CODIGOESCRIT = BOL.CODIGOESCRIT AND REC.CODIGOBOLETO = "
        "BOL.CODIGOBOLETO "
        "ORDER BY BOL.CODIGOESCRIT, BOL.CODIGOBOLETO");
    d.Caption = QStringLiteral("Boletos");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMBOLETO");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Pessoa"), QStringLiteral("CODIGOPESSOAFIN")}};
    DeclararCamposBoleto(d);
    d.Campo("DTREFERENCIA").Dicionario("DTREFERENCIA").Rotulo("Competência");
}

void TnKivDCBOLETO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    for (const QString& c : kOcultos) EdVisibleField(c, false);
}

KIV_REGISTRAR_MODULO(TnKivDCBOLETO)

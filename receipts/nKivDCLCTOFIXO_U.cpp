#include "nKivDCLCTOFIXO_U.h"

void TnKivDCLCTOFIXO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOIMOVEL,SEQ");
    d.DefAdic.VerificaSelecao = PegarVerificaSelecao();
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOIMOVEL, t_t.SEQ, t_t.LCTOINQUI, t_t.CODIGOEVENTO, t_t.DTREFERENCIA, t_t.VLREVENTO, t_t.OBS, "
        "t_t.CODIGOUSUARIO, t_t.DATAHORAALTER, t_t.DTLANCAMENTO FROM LCTOFIXO t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOIMOVEL, t_t.SEQ");
    d.Caption = QStringLiteral("Lançamentos Variáveis");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMLCTOFIXO");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Competência"), QStringLiteral("DTREFERENCIA")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT");
    d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").Rotulo("Imovel");
    d.Campo("SEQ").Dicionario("SEQ");
    d.Campo("LCTOINQUI").Dicionario("DICSIMNAO").Rotulo("Lança Inquilino?");
    d.Campo("CODIGOEVENTO").Dicionario("CODIGOEVENTO");
    d.Campo("DTREFERENCIA").Dicionario("DICDATAMESANO").Rotulo("Mês Referencia");
    d.Campo("VLREVENTO").Dicionario("DICVALOR").Rotulo("Valor Evento");
    d.Campo("OBS").Dicionario("DICSTR100").Rotulo("Observação");
    d.Campo("CODIGOUSUARIO").Dicionario("CODIGOUSUARIO");
    d.Campo("DATAHORAALTER").Rotulo("Alteração");
    d.Campo("DTLANCAMENTO").Dicionario("DICDATACAD").Rotulo("Data Lançamento");
}

void TnKivDCLCTOFIXO::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDCLCTOFIXO>(lista, exec, host,
                               {.categoria = QStringLiteral("02 Consultas"),
                                .caption = QStringLiteral("Lançamentos Variáveis"),
                                .modulos = TnConjuntoModulos{52},
                                .criarMenu = false,
                                .controlaDireito = false});
}

void TnKivDCLCTOFIXO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    EdVisibleField(QStringLiteral("CODIGOESCRIT"), false);
}

KIV_REGISTRAR_MODULO(TnKivDCLCTOFIXO)

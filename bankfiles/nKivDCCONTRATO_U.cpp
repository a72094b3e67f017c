#include "nKivDCCONTRATO_U.h"

void TnKivDCCONTRATO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCONTRATO");
    d.DefAdic.Atributos = QStringLiteral("CODIGOESCRIT,CODIGOCONTRATO,CODIGOIMOVEL,CODIGOPESSOAFIN,BAIXADO,DTBAIXA");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Biblioteca = QStringLiteral("Pb");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Contratos"),
                        .Category = QStringLiteral("02 Movimentos\\01 Consulta"),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv;nDuz"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOIMOVEL, t_t.CODIGOPESSOAFIN, t_t.BAIXADO, t_t.DTBAIXA "
        "FROM CONTRATO t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO");
    d.Caption = QStringLiteral("Contratos");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMCONTRATO");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Contrato"), QStringLiteral("CODIGOCONTRATO")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").AutoIncrementar().Obrigatorio();
    d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").LinkKeyFields("CODIGOESCRIT;CODIGOIMOVEL").Rotulo("Imovel").Obrigatorio();
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").LinkKeyFields("CODIGOPESSOAFIN").Obrigatorio();
    d.Campo("BAIXADO").Dicionario("DICSIMNAO").Rotulo("Baixado ").Padrao("'0'");
    d.Campo("DTBAIXA").Dicionario("DICDATA").Rotulo("Data Baixa").Visivel(false);
}

void TnKivDCCONTRATO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    EdVisibleField(QStringLiteral("CODIGOESCRIT"), false);
    Campo(QStringLiteral("CODIGOPESSOAFIN")).DisplayLabel = QStringLiteral("Inquilino");
    EdEnabledField(QStringLiteral("BAIXADO"), false);
}

KIV_REGISTRAR_MODULO(TnKivDCCONTRATO)

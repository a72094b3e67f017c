#include "nKivDCEMPRESACFGBOLETO_U.h"

void TnKivDCEMPRESACFGBOLETO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOEMPRESACFGBOLETO");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Biblioteca = QStringLiteral("Pb");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Boletos"),
                        .Index = 10,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false},
                       {.Caption = QStringLiteral("Boletos"),
                        .Index = 10,
                        .Modulo = QStringLiteral("nYst;nBok"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOEMPRESACFGBOLETO, t_t.CODIGOCONTABANC, t_t.CARTEIRA, t_t.NOSSONUMERO, "
        "t_t.LOCALDEPAGAMENTO, t_t.INSTRUCOES, t_t.DIASPROTESTAR, t_t.TAXAJURO, t_t.TAXAMULTA, t_t.TARIFABANCARIA, "
        "t_t.CONVENIOBANCO, t_t.CONVENIOBANCOREMESSA, t_t.DIGITOCODIGOCEDENTE, t_t.CODIGOCEDENTE, t_t.EMISSAOBOLETO, "
        "t_t.TIPOCOBRANCA, t_t.ESPECIETITULO, t_t.TIPOJURO, t_t.TIPOMULTA, t_t.TIPOPROTESTO FROM EMPRESACFGBOLETO t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOEMPRESACFGBOLETO");
    d.Caption = QStringLiteral("Boletos");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMEMPRESACFGBOLETO");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Conta Banc."), QStringLiteral("CODIGOCONTABANC")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOEMPRESACFGBOLETO").Dicionario("DICINTERGER").Rotulo("Configuração").Obrigatorio();
    d.Campo("CODIGOCONTABANC").Dicionario("CODIGOCONTABANC").LinkKeyFields("CODIGOESCRIT;CODIGOCONTABANC").Rotulo("Conta Bancária");
    d.Campo("CARTEIRA").Dicionario("DICSMALLINT").Rotulo("Carteira");
    d.Campo("CODIGOCEDENTE").Dicionario("DICSTR30").Rotulo("Cedente");
    d.Campo("TIPOCOBRANCA").Dicionario("DICSMALLINT").Rotulo("Tipo Cobrança");
}

void TnKivDCEMPRESACFGBOLETO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // the chooser shows what tells configurations apart
    static const QStringList visiveis = {QStringLiteral("CODIGOCONTABANC"), QStringLiteral("CARTEIRA"), QStringLiteral("CODIGOCEDENTE"),
                                         QStringLiteral("TIPOCOBRANCA")};
    for (int i = 0; i < nClientDataSet.FieldCount(); ++i) {
        const QString nome = nClientDataSet.Fields(i).FieldName();
        if (!visiveis.contains(nome, Qt::CaseInsensitive)) EdVisibleField(nome, false);
    }
}

KIV_REGISTRAR_MODULO(TnKivDCEMPRESACFGBOLETO)

#include "nKivDCIRRFFAIXA_U.h"

void TnKivDCIRRFFAIXA::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOIRRF,CODIGOIRRFFAIXA");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("IRRF Faixa"),
                        .Category = QString(),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "Select t_t.CODIGOIRRF,t_t.CODIGOIRRFFAIXA,t_t.VALORINICIAL,t_t.VALORFINAL,t_t.ALIQUOTA,t_t.DESCONTO from IRRFFAIXA t_t "
        "ORDER BY t_t.CODIGOIRRF,t_t.CODIGOIRRFFAIXA");
    d.Caption = QStringLiteral("IRRF Faixa");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMIRRFFAIXA");
    d.PodeAlterarChave = false;
    d.Indices = {{.nome = QStringLiteral("Valor Inicial"), .campos = QStringLiteral("VALORINICIAL")}};
    d.Campo("CODIGOIRRF").Dicionario("CODIGOIRRF").Rotulo("Codigo IRRF").Visivel(false);
    d.Campo("CODIGOIRRFFAIXA").Dicionario("CODIGOIRRFFAIXA").Visivel(false);
    d.Campo("VALORINICIAL").Dicionario("DICVALOR").Rotulo("Limite Inferior ");
    d.Campo("VALORFINAL").Dicionario("DICVALOR").Rotulo("Limite Superior ");
    d.Campo("ALIQUOTA").Dicionario("DICDOUBLE").Rotulo("Alíquota").Formato("##,##0.0000");
    d.Campo("DESCONTO").Dicionario("DICVALOR").Rotulo("Valor Deduzir ");
}

KIV_REGISTRAR_MODULO(TnKivDCIRRFFAIXA)

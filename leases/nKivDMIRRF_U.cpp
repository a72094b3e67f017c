#include "nKivDMIRRF_U.h"

namespace {
const char* const kSelect = "Select t_t.CODIGOIRRF,t_t.MESANO,t_t.VALORIGNORADO from IRRF t_t ORDER BY t_t.CODIGOIRRF";
}

void TnKivDMIRRF::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOIRRF");
    d.DefAdic.Menus = {{.Caption = QStringLiteral(" IRRF"),
                        .Category = QStringLiteral("01 Cadastros\\40 Tabelas"),
                        .Index = 6,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = true,
                        .ControlaDireito = true}};
    d.CommandText = QLatin1String(kSelect);
    d.Caption = QStringLiteral("IRRF");
    d.CadCons = QStringLiteral("nKivDCIRRF");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOIRRF").Dicionario("CODIGOIRRF").Rotulo("Codigo IRRF:").Obrigatorio().Visivel(false).AutoIncrementar();
    d.Campo("MESANO").Dicionario("DICDATAMESANO").Rotulo("Mês/Ano").Obrigatorio();
    d.Campo("VALORIGNORADO").Dicionario("DICVALOR").Rotulo("Ignorar valores inferiores a R$:").Obrigatorio();
}

void TnKivDMIRRF::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    if (DetalheCount() == 0) CriarDetalhe(QStringLiteral("TnKivDMIRRFFAIXA"), QStringLiteral("CODIGOIRRF"), GetSufixo());
    nClientDataSet.LogChanges = false;  // the main dataset keeps no change log
}

KIV_REGISTRAR_MODULO(TnKivDMIRRF)

#include "nKivDMCONTRATOEVENTOCALC_U.h"

#include "Dialogos.h"
#include "nDMRegraBaseCalculo_U.h"

const QString TnKivDMCONTRATOEVENTOCALC::kFormulaInvalida = QStringLiteral("Problema na fórmula para gerar o valor do lançamento!");

void TnKivDMCONTRATOEVENTOCALC::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCONTRATO,CODIGOEVENTOCALC");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Eventos Calculados"),
                        .Category = QStringLiteral("02 Movimentos\\Locações"),
                        .Index = 40,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOEVENTOCALC, t_t.CODIGOEVENTO, t_t.REGRACALCULO, t_t.DSEVENTOCALC "
        "FROM CONTRATOEVENTOCALC t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOEVENTOCALC");
    d.Caption = QStringLiteral("Eventos Calculados");
    d.CadCons = QStringLiteral("nKivDCCONTRATOEVENTOCALC");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").LinkKeyFields("CODIGOESCRIT;CODIGOCONTRATO").Obrigatorio().Visivel(false);
    d.Campo("CODIGOEVENTOCALC").Dicionario("DICINTERGER").Rotulo("Evento Calculado").AutoIncrementar().Obrigatorio().SomenteLeitura();
    d.Campo("CODIGOEVENTO").Dicionario("CODIGOEVENTO").LinkKeyFields("CODIGOEVENTO").Obrigatorio();
    d.Campo("REGRACALCULO").Dicionario("REGRAVALOR").Rotulo("Regra Cálculo").Obrigatorio();
    d.Campo("DSEVENTOCALC").Dicionario("DICSTR60").Rotulo("Observação");
}

void TnKivDMCONTRATOEVENTOCALC::ValidarDado() {
    TnField& regra = Campo(QStringLiteral("REGRACALCULO"));
    const QString semBrancos = regra.AsString().remove(u' ');
    if (semBrancos != regra.AsString()) regra.SetAsString(semBrancos);
    if (semBrancos.isEmpty()) EnField(regra, kFormulaInvalida);  // before the required check: the formula's own text
    TnDMClientDataSet::ValidarDado();
    TnDMRegraBaseCalculo motor;
    motor.RegistrarKIV();
    if (!motor.ValidarFormulaKIV(semBrancos)) EnField(regra, kFormulaInvalida + QStringLiteral("\n") + motor.UltimoErro());
}

KIV_REGISTRAR_MODULO(TnKivDMCONTRATOEVENTOCALC)

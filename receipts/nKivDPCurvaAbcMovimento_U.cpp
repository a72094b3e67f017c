/*
 * Collects the period and options of an ABC curve, checks them and hands them to a separate worker
 * module that does the calculation. DepoisConfigurar creates the worker once and keeps it in
 * FnKivDPGerarCurvaAbcMovimento; each Executar copies the parameters across by alias, runs the
 * worker and binds its result to the grid. The screen has no query of its own, so a new option
 * needs a parameter here, one with the same alias in the worker, and an entry in one of the copy
 * loops.
 */
#include "nKivDPCurvaAbcMovimento_U.h"
#include "EmpresaSelecionada.h"

#include "nKivDPGerarCurvaAbcMovimento_U.h"

#include "Erro.h"
#include "Relatorios.h"

void TnKivDPCurvaAbcMovimento::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPCurvaAbcMovimento>(lista, exec, host,
                                        {.categoria = QStringLiteral("03 Consultas"),
                                         .caption = QStringLiteral("Curva Abc Movimentos"),
                                         .index = 30,
                                         .modulos = TnConjuntoModulos{52},
                                         .separador = true,
                                         .criarMenu = false,
                                         .controlaDireito = false});
}

void TnKivDPCurvaAbcMovimento::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    npqPowerParam.Caption = QStringLiteral("Curva Abc Movimentos");
    // The company is shown but locked, here and again in DepoisConfigurar, so the curve runs for
    // the selected company only.
    npqPowerParam.Adicionar(ParametroEmpresaSelecionada({.posicao = 0, .habilitado = false}));
    npqPowerParam.Adicionar({.alias = "pDataInicio",
                             .caption = "Data Inicial",
                             .posicao = 1,
                             .dicionario = "DICDATAMESANO",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pDataFim",
                             .caption = "Data Final",
                             .posicao = 2,
                             .dicionario = "DICDATAMESANO",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pTipo",
                             .caption = "Tipo Consulta",
                             .posicao = 3,
                             .obrigatorio = true,
                             .padrao = "0",
                             .ctrl = ntcComboBox,
                             .nomesValores = "0=Proprietário;1=Imóvel;2=Tipo Imóvel;3=Angariador;4=Inquilino"});
    npqPowerParam.Adicionar({.alias = "pAnaliticoSintetico",
                             .caption = "Analítico/Sintético",
                             .posicao = 4,
                             .obrigatorio = true,
                             .padrao = "1",
                             .ctrl = ntcComboBox,
                             .nomesValores = "1=Analítico;2=Sintético"});
    npqPowerParam.Adicionar({.alias = "pMostraMesSemPgto",
                             .caption = "Mostrar Somente Mêses Com Pagamento?",
                             .posicao = 5,
                             .dicionario = "DICSIMNAO",
                             .obrigatorio = true,
                             .padrao = "0",
                             .ctrl = ntcComboBox,
                             .nomesValores = "1=Sim;0=Não"});
    npqPowerParam.Adicionar({.alias = "pOrdemCurva",
                             .caption = "Ordenar por",
                             .posicao = 6,
                             .obrigatorio = true,
                             .padrao = "0",
                             .ctrl = ntcComboBox,
                             .nomesValores = "0=Alfabética;1=Percentual"});
}

void TnKivDPCurvaAbcMovimento::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    // The module is created by its registered name and then cast. The cast gives null when the
    // object is of another class, and the check below turns that into a readable error instead of
    // a null access later.
    FnKivDPGerarCurvaAbcMovimento =
        dynamic_cast<TnKivDPGerarCurvaAbcMovimento*>(Nutilform::CriarDM(QStringLiteral("TnKivDPGerarCurvaAbcMovimento"), nullptr, Name));
    if (!FnKivDPGerarCurvaAbcMovimento) throw kiv::Erro(QStringLiteral("Módulo TnKivDPGerarCurvaAbcMovimento não encontrado."));
    FnKivDPGerarCurvaAbcMovimento->FormularioProcesso();
    ColocarGrade(CriarTab(QStringLiteral("Lançamentos")));
    npqPowerParam.Param(QStringLiteral("pCodigoEscrit")).Enabled = false;
    SetTemAlteracao(false);
}

// Equal dates pass; only an end before the start is refused.
void TnKivDPCurvaAbcMovimento::ValidarCompentencia() {
    const QDate ini = Item(QStringLiteral("pDataInicio")).GetAsDate(), fim = Item(QStringLiteral("pDataFim")).GetAsDate();
    if (fim < ini) throw kiv::Erro(QStringLiteral("A Data inicial não pode ser superior a data final."));
}

// Checks run from cheap to costly, and the worker starts only after all of them have passed. A
// refused period leaves the previous result in the grid, because the binding happens at the end.
void TnKivDPCurvaAbcMovimento::Executar() {
    TnDMPowerParamTab::Executar();
    ValidarCompentencia();
    if (!FnKivDPGerarCurvaAbcMovimento) throw kiv::Erro(QStringLiteral("Módulo TnKivDPGerarCurvaAbcMovimento não encontrado."));
    auto& g = *FnKivDPGerarCurvaAbcMovimento;
    // These two are copied before the length check, the other five after it. A refusal in between
    // does no lasting harm, since the next run copies all seven again.
    for (const char* a : {"pTipo", "pAnaliticoSintetico"}) g.Item(QString::fromLatin1(a)).SetAsString(Param(QString::fromLatin1(a)));
    const QDate ini = Item(QStringLiteral("pDataInicio")).GetAsDate(), fim = Item(QStringLiteral("pDataFim")).GetAsDate();
    // A result of 13 from RetornaMesesAno gives 13 - 1 = 12 and passes; 14 gives 13 and is
    // refused.
    if (TnKivDPGerarCurvaAbcMovimento::RetornaMesesAno(ini, fim) - 1 > 12)
        throw kiv::Erro(QStringLiteral("O período não pode ser superior a um ano"));
    for (const char* a : {"pCodigoEscrit", "pDataInicio", "pDataFim", "pMostraMesSemPgto", "pOrdemCurva"})
        g.Item(QString::fromLatin1(a)).SetAsString(Param(QString::fromLatin1(a)));
    g.Executar();
    // The grid shows the worker's own dataset, so the worker must outlive the display. The columns
    // are rebuilt after the binding, so that they match the result of this run.
    nDBGrid.DefinirDataSet(g.getResumoCurvaAbc());
    nDBGrid.ConstruirColunas();
    AvisarFormulario();
}

KIV_REGISTRAR_MODULO(TnKivDPCurvaAbcMovimento)

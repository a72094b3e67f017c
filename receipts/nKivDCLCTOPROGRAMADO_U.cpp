/*
 * Sets up the grid list of LCTOPROGRAMADO. Declarar fills the table declaration with the query,
 * the order, the titles and the dictionary links, GerarPrincAction adds the action for it, and
 * DepoisConfigurar adjusts the form afterwards. The entries are edited in another module,
 * nKivDMLCTOPROGRAMADO, whose own declaration points back to this one.
 */
#include "nKivDCLCTOPROGRAMADO_U.h"

void TnKivDCLCTOPROGRAMADO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOIMOVEL,SEQ");
    d.DefAdic.VerificaSelecao = PegarVerificaSelecao();
    // The query reads seven columns and each has a Campo line below, so a column added here needs
    // its line there too.
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOIMOVEL, t_t.SEQ, t_t.DTINICIO, t_t.DTFIM, t_t.VLREVENTO, t_t.OBS FROM LCTOPROGRAMADO t_t ORDER "
        "BY t_t.CODIGOESCRIT, t_t.CODIGOIMOVEL, t_t.SEQ");
    d.Caption = QStringLiteral("Lançamentos Programados");
    d.TipoForm = ntfConGrid;
    // Holds the class name of the edit module without its leading T, as text the compiler cannot
    // check.
    d.CadCons = QStringLiteral("nKivDMLCTOPROGRAMADO");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Imóvel"), QStringLiteral("CODIGOIMOVEL")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT");
    d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").Rotulo("Imovel");
    d.Campo("SEQ").Dicionario("SEQ");
    d.Campo("DTINICIO").Dicionario("DICDATAMESANO").Rotulo("Competência Inicial");
    d.Campo("DTFIM").Dicionario("DICDATAMESANO").Rotulo("Competência Final");
    d.Campo("VLREVENTO").Dicionario("DICVALOR").Rotulo("Valor Evento");
    d.Campo("OBS").Dicionario("DICSTR100").Rotulo("Observação");
}

void TnKivDCLCTOPROGRAMADO::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDCLCTOPROGRAMADO>(lista, exec, host,
                                     {.categoria = QStringLiteral("02 Consultas"),
                                      .caption = QStringLiteral("Lançamentos Programados"),
                                      .modulos = TnConjuntoModulos{52},
                                      .criarMenu = false,
                                      .controlaDireito = false});
}

void TnKivDCLCTOPROGRAMADO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // Hidden after the base call, so this setting stands whatever the base has set.
    EdVisibleField(QStringLiteral("CODIGOESCRIT"), false);
}

KIV_REGISTRAR_MODULO(TnKivDCLCTOPROGRAMADO)

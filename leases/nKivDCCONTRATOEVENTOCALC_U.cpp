/*
 * Describes the list of a contract's calculated events to the framework, from the query and its
 * order to the label of each column. Declarar only fills in the declaration, and the macro at the
 * end registers the class. Most columns take a dictionary entry, and some then set a label of
 * their own.
 */
#include "nKivDCCONTRATOEVENTOCALC_U.h"

void TnKivDCCONTRATOEVENTOCALC::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCONTRATO,CODIGOEVENTOCALC");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Eventos Calculados"),
                        .Category = QStringLiteral("01 Cadastros\\040 Sindicatos"),
                        .Index = 10,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false}};
    // Sorted by office, contract and event, the same order as DefAdic.Ordem; keep the two alike.
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOEVENTOCALC, t_t.CODIGOEVENTO, t_t.REGRACALCULO, t_t.DSEVENTOCALC "
        "FROM CONTRATOEVENTOCALC t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOEVENTOCALC");
    d.Caption = QStringLiteral("Eventos Calculados");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMCONTRATOEVENTOCALC");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Evento Calculado"), QStringLiteral("CODIGOEVENTOCALC")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT");
    // Hidden from view but still selected, because it is part of the sort order.
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").Visivel(false);
    d.Campo("CODIGOEVENTOCALC").Dicionario("DICINTERGER").Rotulo("Evento Calculado");
    d.Campo("CODIGOEVENTO").Dicionario("CODIGOEVENTO");
    d.Campo("REGRACALCULO").Dicionario("REGRAVALOR").Rotulo("Regra Cálculo");
    d.Campo("DSEVENTOCALC").Dicionario("DICSTR60").Rotulo("Observação");
}

KIV_REGISTRAR_MODULO(TnKivDCCONTRATOEVENTOCALC)

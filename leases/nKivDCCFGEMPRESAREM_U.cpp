/*
 * Describes the list of payment-remittance settings to the framework: its query, caption, menu
 * entry, index and column labels. Declarar only fills the declaration it receives and opens no
 * data itself; the macro at the end registers the class. The three key columns appear in the sort
 * order, the query and the index, so a change to the key must reach all of them, and
 * ChavePrimaria() too.
 */
#include "nKivDCCFGEMPRESAREM_U.h"

void TnKivDCCFGEMPRESAREM::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCONTABANC,CODIGOCFGEMPRESAREM");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Remessa Bancária de Pagamento"),
                        .Category = QStringLiteral("0"),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    // The columns selected here are the ones labelled below, so a new column needs both entries.
    // The ORDER BY repeats DefAdic.Ordem.
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTABANC, t_t.CODIGOCFGEMPRESAREM, t_t.CODIGOLEIAUTE, t_t.CONVENIOBANCO, t_t.PARAMETROTRANS, "
        "t_t.CODIGOCOMPROMISSO, t_t.AMBIENTE, t_t.MSGPADRAO, t_t.TIPOTRANSFERENCIA, t_t.LIMITEDOC FROM CFGEMPRESAREM t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTABANC, t_t.CODIGOCFGEMPRESAREM");
    d.Caption = QStringLiteral("Remessa Bancária de Pagamento");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMCFGEMPRESAREM");
    d.PodeAlterarChave = false;
    d.Indices = {{.nome = QStringLiteral("Configuração"), .campos = QStringLiteral("CODIGOESCRIT;CODIGOCONTABANC;CODIGOCFGEMPRESAREM")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT");
    d.Campo("CODIGOCONTABANC").Rotulo("Conta Bancária");
    d.Campo("CODIGOCFGEMPRESAREM").Rotulo("Configuração Pagamento Bancário");
    d.Campo("CODIGOLEIAUTE").Rotulo("Leiaute");
    d.Campo("CONVENIOBANCO").Rotulo("Convênio Banco");
    d.Campo("PARAMETROTRANS").Rotulo("Parâmetro de Transmissão");
    d.Campo("CODIGOCOMPROMISSO").Rotulo("Código Compromisso");
    d.Campo("MSGPADRAO").Rotulo("Mensagem Padrão");
    // Pairs of stored code and shown text: a row holding T is displayed as Testes.
    d.Campo("AMBIENTE").Rotulo(" Ambiente").NomesValores("P=Produção;T=Testes");
    d.Campo("TIPOTRANSFERENCIA").Rotulo("Tipo de Transferência").NomesValores("1=DOC e TED;2=Somente TED");
    d.Campo("LIMITEDOC").Dicionario("DICVALOR").Rotulo("Valor Limite Doc");
}

KIV_REGISTRAR_MODULO(TnKivDCCFGEMPRESAREM)

/*
 * Declares the cheque table's query, order and field rules, completes a cheque's code and holder
 * before it is posted, and refuses to delete one that is linked to titles. Both dataset hooks work
 * on the current row through Campo and use the shared connection. The delete check is a free
 * function that takes the company and cheque codes, so it does not depend on this module's
 * dataset.
 */
#include "nKivDMCHEQUE_U.h"

#include "RepositorioCheques.h"
#include "TnDMConexao.h"

void TnKivDMCHEQUE::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CodigoEscrit,CODIGOCHEQUE");
    d.DefAdic.VerificaSelecao = QStringLiteral("CodigoEscrit");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Cheques"),
                        .Category = QStringLiteral("10 Configurações"),
                        .Index = 3,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCHEQUE, t_t.CODIGOBANCO, t_t.CODIGOAGENCIABANC, t_t.CODIGOCONTABANC, t_t.NUMEROCHEQUE, "
        "t_t.DATAEMISSAO, t_t.NOMINAL, t_t.VALOR, t_t.SITUACAO, t_t.TIPOCHEQUE, t_t.NRCONTABANC, t_t.DGCONTABANC, t_t.DATAPREVISAO, "
        "t_t.STATUSCHEQUE, t_t.CODIGOPESSOAFIN FROM YSTCHEQUE t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCHEQUE");
    d.Caption = QStringLiteral("Cheques");
    d.CadCons = QStringLiteral("nKivDCCHEQUE");
    // Company and cheque code are what TITULOSCHEQUE and LOTECHEQUE join on, so a changed key
    // could cut a cheque off from its titles and batch.
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOCHEQUE").Dicionario("CODIGOCHEQUE").Obrigatorio();
    d.Campo("CODIGOBANCO").Dicionario("CODIGOBANCO").LinkKeyFields("CODIGOBANCO").Obrigatorio();
    d.Campo("CODIGOAGENCIABANC").Dicionario("CODIGOAGENCIABANC").LinkKeyFields("CODIGOAGENCIABANC");
    // An account is linked by company and account code together, while the bank and the branch are
    // linked by their own code alone.
    d.Campo("CODIGOCONTABANC").Dicionario("CODIGOCONTABANC").LinkKeyFields("CODIGOESCRIT;CODIGOCONTABANC");
    d.Campo("NUMEROCHEQUE").Dicionario("NUMEROCHEQUEYST").Rotulo("Número Cheque").Obrigatorio();
    d.Campo("DATAEMISSAO").Dicionario("DICDATA").Rotulo("Data Emissão");
    d.Campo("NOMINAL").Dicionario("DICSTR100").Rotulo("Nominal à");
    d.Campo("VALOR").Dicionario("DICVALOR").Rotulo("Valor");
    d.Campo("SITUACAO").Dicionario("SITUACAOCHEQUE");
    d.Campo("TIPOCHEQUE").Dicionario("TIPOCHEQUE").Obrigatorio();
    d.Campo("NRCONTABANC").Dicionario("DICSTR15").Rotulo("Número Conta");
    d.Campo("DGCONTABANC").Dicionario("DICSTR10").Rotulo("Dígito Conta");
    d.Campo("DATAPREVISAO").Dicionario("DICDATA").Rotulo("Data Previsão");
    d.Campo("STATUSCHEQUE").Dicionario("STATUSCHEQUE");
    // Hidden because nClientDataSetBeforePost overwrites it on each post.
    d.Campo("CODIGOPESSOAFIN").Visivel(false);
}

void TnKivDMCHEQUE::nClientDataSetBeforePost(TnClientDataSet& ds) {
    auto& con = kiv::db::TnDMConexao::Atual();
    auto& codigo = Campo(QStringLiteral("CODIGOCHEQUE"));
    // A code of zero or less draws a new one, so a new cheque gets its code here while an edited
    // cheque 57 stays 57 and the generator is not called.
    if (codigo.AsInteger() <= 0) codigo.SetAsInteger(TChequeRepBanco(con).ProximoCodigoCheque());
    // The company is the holder of its own accounts.
    Campo(QStringLiteral("CODIGOPESSOAFIN")).SetAsInteger(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger());
    // The base hook comes last, so it sees the row with its code and holder already filled in.
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

void TnKivDMCHEQUE::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // The exception leaves this hook before it returns, and that is what stops the delete.
    nKivCheque::RecusarExclusaoComTitulos(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(),
                                          Campo(QStringLiteral("CODIGOCHEQUE")).AsInteger());
}

namespace nKivCheque {
void RecusarExclusaoComTitulos(int e, int cheque) {
    // One linked title is enough to refuse; with a count of 0 the function returns silently and
    // the delete goes on.
    if (TChequeRepBanco(kiv::db::TnDMConexao::Atual()).TitulosDoCheque(e, cheque) > 0)
        throw kiv::Erro(
            QStringLiteral("O cheque %1 paga títulos de repasse e não pode ser excluído aqui: cancele-o em \"Cancelar Cheques\".")
                .arg(cheque));
}
}  // namespace nKivCheque

KIV_REGISTRAR_MODULO(TnKivDMCHEQUE)

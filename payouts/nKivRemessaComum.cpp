/*
 * Declares three payment remittance tables that form a chain: a remittance, its payment lines, and
 * the titles behind each payment line. Each table's key is its parent's key plus one column.
 * Declarar takes that key from Chave and derives from it the key order, the ORDER BY and, for a
 * list, the index. It then has chaves declare the key fields, and its switch adds the select and
 * the remaining fields. No state is kept here: everything is written into the declaration passed
 * in, with lista choosing between the list and the editing variant.
 */
#include "nKivRemessaComum.h"

namespace kiv::remessa {

namespace {
// The accented text is read as UTF-8 in Declarar; a Latin-1 conversion there would garble the "á".
const char* kCaption = "Remessas Bancárias";

// Each link that names columns carries the full key of the record it points to, so an account is
// found by office and account together, not by its own code alone.
void chaves(TnDeclaracaoTabela& d, Tabela t) {
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOCONTABANC").Dicionario("CODIGOCONTABANC").LinkKeyFields("CODIGOESCRIT;CODIGOCONTABANC").Obrigatorio();
    // Here the remittance code ends the table's own key, while in the two child tables it points
    // to the parent remittance and needs all three of its columns.
    if (t == Tabela::Remessa)
        d.Campo("CODIGOREMESSA").Dicionario("CODIGOREMESSA").LinkKeyFields("").Obrigatorio();
    else
        d.Campo("CODIGOREMESSA").Dicionario("CODIGOREMESSA").LinkKeyFields("CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA").Obrigatorio();
    if (t == Tabela::Item) d.Campo("SEQREMESSADETALHE").Dicionario("SEQREMESSADETALHE").LinkKeyFields("").Obrigatorio();
    // A title row belongs to one payment line, so this link repeats the line's four key columns.
    if (t == Tabela::Titulo)
        d.Campo("SEQREMESSADETALHE")
            .Dicionario("SEQREMESSADETALHE")
            .LinkKeyFields("CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA;SEQREMESSADETALHE")
            .Obrigatorio();
}
}  // namespace

// The column order matters: sorting and the list index follow it. Since a parent's key is the
// start of its child's key, child rows sort grouped under their parent.
QString Chave(Tabela t) {
    switch (t) {
    case Tabela::Remessa: return QStringLiteral("CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA");
    case Tabela::Item: return QStringLiteral("CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA;SEQREMESSADETALHE");
    case Tabela::Titulo: return QStringLiteral("CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA;SEQREMESSADETALHE;CODIGOTITULO");
    }
    return {};
}

void Declarar(TnDeclaracaoTabela& d, Tabela t, bool lista) {
    const QString chave = Chave(t);
    // Works on a copy because replace changes the string in place and the semicolon form is needed
    // again below, for the ORDER BY and the index.
    d.DefAdic.Ordem = QString(chave).replace(u';', u',');
    d.Caption = QString::fromUtf8(kCaption);
    // The child tables repeat these key columns, so a key changed here alone would no longer match
    // theirs.
    d.PodeAlterarChave = false;
    if (lista)
        d.DefAdic.Menus = {{.Caption = d.Caption,
                            .Category = QStringLiteral("0"),
                            .Modulo = QStringLiteral("nKiv"),
                            .CriarMenu = false,
                            .ControlaDireito = false}};
    else
        d.DefAdic.Menus = {{.Caption = d.Caption,
                            .Category = QStringLiteral("10 Configurações"),
                            .Index = 4,
                            .Modulo = QStringLiteral("nKiv"),
                            .CriarMenu = false}};
    // Every semicolon becomes ", t_t." and the first column gets its alias from prepend, so
    // "CODIGOESCRIT;CODIGOCONTABANC" would give " ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTABANC".
    // The leading space keeps the clause apart from the select it is appended to.
    const QString ordem =
        QStringLiteral(" ORDER BY ") + QString(chave).replace(u';', QStringLiteral(", t_t.")).prepend(QStringLiteral("t_t."));
    chaves(d, t);
    switch (t) {
    case Tabela::Remessa:
        // The list does not select CODIGOCFGEMPRESAREM, which is why that field is declared only
        // for editing below; keep select and field declarations in step.
        d.CommandText = (lista ? QStringLiteral("SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTABANC, t_t.CODIGOREMESSA, t_t.DESCRREMESSA, "
                                                "t_t.DATAREMESSA FROM REMESSA t_t")
                               : QStringLiteral("SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTABANC, t_t.CODIGOREMESSA, t_t.CODIGOCFGEMPRESAREM, "
                                                "t_t.DESCRREMESSA, t_t.DATAREMESSA FROM REMESSA t_t")) +
                        ordem;
        d.CadCons = lista ? QStringLiteral("nKivDMRemessa") : QStringLiteral("nKivDCRemessa");
        if (!lista)
            d.Campo("CODIGOCFGEMPRESAREM")
                .Dicionario("CODIGOCFGEMPRESAREM")
                .LinkKeyFields("CODIGOESCRIT;CODIGOCONTABANC;CODIGOCFGEMPRESAREM")
                .Obrigatorio();
        d.Campo("DESCRREMESSA").Rotulo("Descrição");
        d.Campo("DATAREMESSA").Dicionario("DICDATA").Rotulo("Data Emissão");
        if (lista) d.Indices = {{QStringLiteral("Remessa"), chave}};
        break;
    case Tabela::Item:
        d.CommandText = QStringLiteral(
                            "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTABANC, t_t.CODIGOREMESSA, t_t.SEQREMESSADETALHE, "
                            "t_t.CODIGOPESSOAFIN, t_t.CODIGORETORNO, t_t.IDPAGAMENTO, t_t.TIPOTRANSFERENCIA, t_t.VALORPAGAMENTO, "
                            "t_t.VALORJURO, t_t.VALORMULTA, t_t.VALORTARIFA, t_t.DATAPAGAMENTO, t_t.TIPOREPASSE, t_t.GARANTIDO, "
                            "t_t.CODIGOBANCO, t_t.CODIGOCONTABANCPES, t_t.CODIGOPESSOATITULAR, t_t.STATUS FROM REMESSADET t_t") +
                        ordem;
        d.CadCons = lista ? QStringLiteral("nKivDMRemessaDet") : QStringLiteral("nKivDCRemessaDet");
        // Besides the key, only this person and the payment amount are mandatory in a payment
        // line.
        d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").LinkKeyFields("CODIGOPESSOAFIN").Obrigatorio();
        d.Campo("CODIGORETORNO").Rotulo("Retorno");
        d.Campo("IDPAGAMENTO").Rotulo("Id. Pagamento");
        d.Campo("TIPOTRANSFERENCIA").Dicionario("TIPOTRANSFERENCIA");
        d.Campo("VALORPAGAMENTO").Dicionario("DICVALOR").Rotulo("Valor Pagamento").Obrigatorio();
        d.Campo("VALORJURO").Dicionario("DICVALOR").Rotulo("Juros");
        d.Campo("VALORMULTA").Dicionario("DICVALOR").Rotulo("Multa");
        d.Campo("VALORTARIFA").Dicionario("DICVALOR").Rotulo("Tarifa");
        d.Campo("DATAPAGAMENTO").Rotulo("Data Pagamento");
        d.Campo("TIPOREPASSE").Dicionario("TIPOREPASSE");
        d.Campo("GARANTIDO").Rotulo("Garantido");
        d.Campo("CODIGOBANCO").Dicionario("CODIGOBANCO");
        // This column and the holder below borrow the dictionary entry of another column, so each
        // sets its own label.
        d.Campo("CODIGOCONTABANCPES").Dicionario("CODIGOCONTABANC").Rotulo("Conta Favorecido");
        d.Campo("CODIGOPESSOATITULAR").Dicionario("CODIGOPESSOAFIN").Rotulo("Titular");
        d.Campo("STATUS").Rotulo("Situação");
        if (lista) d.Indices = {{QStringLiteral("Sequência"), chave}};
        break;
    case Tabela::Titulo:
        d.CommandText = QStringLiteral(
                            "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTABANC, t_t.CODIGOREMESSA, t_t.SEQREMESSADETALHE, "
                            "t_t.CODIGOTITULO, t_t.PERCENTUAL, t_t.VALORJURO, t_t.VALORMULTA, t_t.VALORTARIFA FROM REMDETTITULOS t_t") +
                        ordem;
        d.CadCons = lista ? QStringLiteral("nKivDMRemDetTitulos") : QStringLiteral("nKivDCRemDetTitulos");
        // A title is identified by office and title code; the bank account of the remittance plays
        // no part in the link.
        d.Campo("CODIGOTITULO").Dicionario("CODIGOTITULO").LinkKeyFields("CODIGOESCRIT;CODIGOTITULO").Obrigatorio();
        d.Campo("PERCENTUAL").Dicionario("DICVALOR").Rotulo("Percentual");
        d.Campo("VALORJURO").Dicionario("DICVALOR").Rotulo("Juros");
        d.Campo("VALORMULTA").Dicionario("DICVALOR").Rotulo("Multa");
        d.Campo("VALORTARIFA").Dicionario("DICVALOR").Rotulo("Tarifa");
        if (lista) d.Indices = {{QStringLiteral("Título"), chave}};
        break;
    }
    if (lista) d.TipoForm = ntfConGrid;
}

}  // namespace kiv::remessa

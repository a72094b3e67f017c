/*
 * Builds the table declarations for invoices, their service lines and their taxes from one
 * function, so the three share the same key rules. ChaveNota is the single source of the key:
 * DeclararNota turns it into the default order, the ORDER BY of the select and, for lists, the
 * index. The company field is declared once for all, and the switch then adds the caption, select
 * and fields of the chosen table. The columns of a select and the fields declared after it must be
 * kept in step, also between the list and the full form.
 */
#include "nKivNotaServicoComum.h"

#include "NotaFiscal.h"

namespace kiv::notas {

// The line and tax keys are the invoice key plus one column, which lets a detail row be matched to
// its invoice by the first three. The separator is a semicolon, as in LinkKeyFields; SQL users of
// the key must convert it.
QString ChaveNota(TabelaNota t) {
    switch (t) {
    case TabelaNota::Nota: return QStringLiteral("CODIGOESCRIT;SERIENOTASERV;NUMERONOTASERV");
    case TabelaNota::Item: return QStringLiteral("CODIGOESCRIT;SERIENOTASERV;NUMERONOTASERV;ITEMNOTASERV");
    case TabelaNota::Imposto: return QStringLiteral("CODIGOESCRIT;SERIENOTASERV;NUMERONOTASERV;TIPOIMPOSTO");
    }
    // Reached only by a value outside the enum, since each named case returns.
    return {};
}

void DeclararNota(TnDeclaracaoTabela& d, TabelaNota t, bool lista) {
    const QString chave = ChaveNota(t);
    // A copy is made because replace changes the string in place, and chave is needed again with
    // its semicolons for the order below and the index.
    d.DefAdic.Ordem = QString(chave).replace(u';', u',');
    d.PodeAlterarChave = false;
    // The replace puts the alias before every column but the first, and prepend supplies that one.
    // A key "A;B" becomes "A, t_t.B" and then "t_t.A, t_t.B".
    const QString ordem =
        QStringLiteral(" ORDER BY ") + QString(chave).replace(u';', QStringLiteral(", t_t.")).prepend(QStringLiteral("t_t."));
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio();
    if (lista) d.TipoForm = ntfConGrid;
    switch (t) {
    case TabelaNota::Nota:
        d.Caption = QStringLiteral("Nota Fiscal");
        d.DefAdic.VerificaSelecao = QStringLiteral("CodigoEscrit");
        // The list select leaves out PERIODONOTA, OBSERVNOTA and VALORIMPOSTO. The fields guarded
        // by !lista below are exactly these three, so a column added to one select needs the same
        // condition on its field.
        d.CommandText =
            (lista ? QStringLiteral("SELECT t_t.CODIGOESCRIT, t_t.SERIENOTASERV, t_t.NUMERONOTASERV, t_t.CODIGOPESSOAFIN, "
                                    "t_t.DATAEMISSAONOTA, t_t.CANCELADANOTA, t_t.VALORBRUTO, t_t.VALORLIQUIDO FROM NOTASERVICO t_t")
                   : QStringLiteral("SELECT t_t.CODIGOESCRIT, t_t.SERIENOTASERV, t_t.NUMERONOTASERV, t_t.CODIGOPESSOAFIN, "
                                    "t_t.PERIODONOTA, t_t.DATAEMISSAONOTA, t_t.OBSERVNOTA, t_t.CANCELADANOTA, t_t.VALORBRUTO, "
                                    "t_t.VALORIMPOSTO, t_t.VALORLIQUIDO FROM NOTASERVICO t_t")) +
            ordem;
        d.CadCons = lista ? QStringLiteral("nKivDMNOTASERVICO") : QStringLiteral("nKivDCNOTASERVICO");
        d.Campo("SERIENOTASERV").Dicionario("SERIENOTASERV").Obrigatorio();
        d.Campo("NUMERONOTASERV").Dicionario("NUMERONOTASERV").Obrigatorio();
        d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").Rotulo("Cliente").LinkKeyFields("CODIGOPESSOAFIN").Obrigatorio();
        if (!lista) d.Campo("PERIODONOTA").Rotulo("Período Nota");
        d.Campo("DATAEMISSAONOTA").Dicionario("DICDATA").Rotulo("Data Emissão").Obrigatorio();
        if (!lista) d.Campo("OBSERVNOTA").Rotulo("Observação");
        // The default text includes its own single quotes. A new invoice starts as "0", not
        // cancelled; the printed invoice shows "CANCELADA" only for "1".
        d.Campo("CANCELADANOTA").Dicionario("DICSIMNAO").Rotulo("Cancelada").Grupo("Situação").Padrao("'0'").Obrigatorio();
        // The three totals are hidden and, unlike the amounts of the detail tables, not required.
        d.Campo("VALORBRUTO").Dicionario("DICVALOR").Rotulo("Valor Bruto").Visivel(false);
        if (!lista) d.Campo("VALORIMPOSTO").Dicionario("DICVALOR").Rotulo("Valor Impostos").Visivel(false);
        d.Campo("VALORLIQUIDO").Dicionario("DICVALOR").Rotulo("Valor Líquido").Visivel(false);
        if (lista) d.Indices = {{QStringLiteral("Nota Fiscal"), chave}};
        break;
    case TabelaNota::Item:
        d.Caption = QStringLiteral("Serviços");
        // Lines use the same select for the list and the full form; only the form type, CadCons
        // and the index depend on lista. The tax table works the same way.
        d.CommandText = QStringLiteral(
                            "SELECT t_t.CODIGOESCRIT, t_t.SERIENOTASERV, t_t.NUMERONOTASERV, t_t.ITEMNOTASERV, t_t.CODIGOSERVICONOTA, "
                            "t_t.OBSERVNOTAITEM, t_t.VALORSERVICONOTA FROM NOTASERVICOITEM t_t") +
                        ordem;
        d.CadCons = lista ? QStringLiteral("nKivDMNOTASERVICOITEM") : QStringLiteral("nKivDCNOTASERVICOITEM");
        // The links widen step by step: the series is found within the company, the number within
        // company and series. Both are hidden but required, because they tie the line to its
        // invoice.
        d.Campo("SERIENOTASERV").Dicionario("SERIENOTASERV").LinkKeyFields("CODIGOESCRIT;SERIENOTASERV").Visivel(false).Obrigatorio();
        d.Campo("NUMERONOTASERV")
            .Dicionario("NUMERONOTASERV")
            .LinkKeyFields("CODIGOESCRIT;SERIENOTASERV;NUMERONOTASERV")
            .Visivel(false)
            .Obrigatorio();
        // This column completes the key, telling apart the lines of one invoice.
        d.Campo("ITEMNOTASERV").Dicionario("DICSMALLINT").Rotulo("Seq").Obrigatorio();
        d.Campo("CODIGOSERVICONOTA").Dicionario("CODIGOSERVICONOTA").LinkKeyFields("CODIGOSERVICONOTA").Obrigatorio();
        d.Campo("OBSERVNOTAITEM").Rotulo("Observação");
        d.Campo("VALORSERVICONOTA").Dicionario("DICVALOR").Rotulo("Valor Serviço").Obrigatorio();
        if (lista) d.Indices = {{QStringLiteral("Serviço"), chave}};
        break;
    case TabelaNota::Imposto:
        d.Caption = QStringLiteral("Impostos");
        d.CommandText = QStringLiteral(
                            "SELECT t_t.CODIGOESCRIT, t_t.SERIENOTASERV, t_t.NUMERONOTASERV, t_t.TIPOIMPOSTO, t_t.BASEIMPOSTO, "
                            "t_t.ALIQUOTAIMPOSTO, t_t.VALORIMPOSTO FROM NOTASERVICOIMPOSTO t_t") +
                        ordem;
        d.CadCons = lista ? QStringLiteral("nKivDMNOTASERVICOIMPOSTO") : QStringLiteral("nKivDCNOTASERVICOIMPOSTO");
        d.Campo("SERIENOTASERV").Dicionario("SERIENOTASERV").LinkKeyFields("CODIGOESCRIT;SERIENOTASERV").Visivel(false).Obrigatorio();
        d.Campo("NUMERONOTASERV")
            .Dicionario("NUMERONOTASERV")
            .LinkKeyFields("CODIGOESCRIT;SERIENOTASERV;NUMERONOTASERV")
            .Visivel(false)
            .Obrigatorio();
        // The type completes the key, so one invoice holds at most one row per tax. The names come
        // from NomesValoresTipoImposto, the list the invoice report also reads, so screen and
        // print agree.
        d.Campo("TIPOIMPOSTO").Dicionario("TIPOIMPOSTO").NomesValores(NomesValoresTipoImposto()).Rotulo("Imposto").Obrigatorio();
        d.Campo("BASEIMPOSTO").Dicionario("DICVALOR").Rotulo("Base").Obrigatorio();
        d.Campo("ALIQUOTAIMPOSTO").Dicionario("DICPERCENTUAL").Rotulo("Alíquota").Obrigatorio();
        d.Campo("VALORIMPOSTO").Dicionario("DICVALOR").Rotulo("Valor").Obrigatorio();
        if (lista) d.Indices = {{QStringLiteral("Imposto"), chave}};
        break;
    }
}

}  // namespace kiv::notas

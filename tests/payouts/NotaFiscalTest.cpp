// Service invoices: ISS and net, the generation's numbering, refusals and all-or-nothing, the
// form's date helpers, the top-down walk of the cancellation and the invoice screen.
#include "AmbientePagamentos.h"
#include "ListaNotaFiscal.h"
#include "NotaFiscal.h"
#include "PreenchimentoRelatorio.h"

#include <QFile>
#include "nKivDMNOTASERVICO_U.h"
#include "nKivDPCancelarExcluirNotaFiscal_U.h"
#include "nKivDPGerarNotaFiscal_U.h"

using kiv::teste::AmbientePagamentos;

namespace {

// Tests service invoices from the arithmetic up to the printed page. The first two cases call the
// ISS calculation and the cancellation walk directly, without a database; the others seed paid
// receipts or bare invoices, drive the generation, cancellation and invoice modules, and read the
// tables back. Generating links each receipt to its invoice number, and cancelling removes that
// link, so both sides are checked in RECIBO as well as in NOTASERVICO. The helper here
// dereferences the parsed amount unchecked, so it must be given literals that parse.
kiv::Money m(const char* t) { return *kiv::Money::parse(QString::fromLatin1(t)); }

TEST(IssTest, OnTheGrossAtTheRateHalfAwayFromZero) {
    struct Caso {
        const char* bruto;
        const char* aliquota;
        const char* iss;
    };
    // The cases sit around the half cent: 333.30 at 5% is 16.665 and becomes 16.67, 0.10 gives
    // 0.005 and becomes 0.01, while 0.09 gives 0.0045 and falls to 0.00.
    const Caso casos[] = {{"330.00", "5.00", "16.50"}, {"333.33", "5.00", "16.67"}, {"333.30", "5.00", "16.67"},
                          {"0.10", "5.00", "0.01"},    {"0.09", "5.00", "0.00"},    {"1000.00", "2.50", "25.00"}};
    for (const auto& c : casos) EXPECT_EQ(kiv::notas::CalcularIss(m(c.bruto), m(c.aliquota)), m(c.iss)) << c.bruto << " a " << c.aliquota;
    // A single receipt with a fee of 330.00 gives one invoice: the tax is 16.50 and the net 330.00
    // - 16.50 = 313.50.
    const auto notas = kiv::notas::MontarNotas({{1, 2, {}, m("330.00"), 101}}, kiv::notas::miDetalharCli, 1, 104, 7, m("5.00"));
    ASSERT_EQ(notas.size(), 1u);
    EXPECT_EQ(notas[0].imposto, m("16.50"));
    EXPECT_EQ(notas[0].liquido, m("313.50"));
}

// Numbers come in descending order, with maior as the highest invoice not yet cancelled. A number
// above maior is taken without changing it, one equal to it is taken and lowers it by one, and one
// below it is left alone, so cancelling can't leave a hole in the series.
TEST(CaminhadaNotasTest, TakesFromTheTopAndLowersTheExpectedNumberOnlyOnIt) {
    struct Caso {
        const char* nome;
        std::vector<int> selecionadas;
        int maior;
        std::vector<int> tomadas;
    };
    // For 10 9 8 5 with maior 10, the first three lower it to 7, and 5 is below that. For 10 and 8
    // with maior 9, the 10 is taken as already cancelled, maior stays 9 and the 8 is refused.
    const Caso casos[] = {
        {"intervalo 7 a 10", {10, 9, 8, 7}, 10, {10, 9, 8, 7}},
        {"cliente 10 9 8 5", {10, 9, 8, 5}, 10, {10, 9, 8}},
        {"so 3 a 5", {5, 4, 3}, 10, {}},
        {"10 cancelada, 8 a 10", {10, 9, 8}, 9, {10, 9, 8}},
        {"10 cancelada, filtro 10 e 8", {10, 8}, 9, {10}},
        {"todas canceladas", {3, 2, 1}, 0, {3, 2, 1}},
        {"so uma do meio", {5}, 10, {}},
    };
    for (const auto& c : casos) EXPECT_EQ(TnKivDPCancelarExcluirNotaFiscal::NotasDaVez(c.selecionadas, c.maior), c.tomadas) << c.nome;
}

// Holds the seeding and form helpers for the cases that need a database. reciboPago builds the
// input of a generation, while nota stores a finished invoice directly.
class NotaFiscalTest : public AmbientePagamentos {
protected:
    // A receipt of contract `contrato` (property = contract) whose tenant title was settled on
    // `pago`, with an administration fee `taxa` (none when empty).
    void reciboPago(int codigo, int contrato, const QString& pago, const QString& taxa) {
        recibo(codigo, contrato, contrato, "2024-02-01", "2024-02-10", "1500.00");
        // The title number is derived from the receipt, 701 for receipt 1, so several receipts in
        // one case don't collide.
        const int titulo = 700 + codigo;
        executar(QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, VLR, OPERACAO) VALUES (1, %1, 1500, 1)").arg(titulo));
        executar(QStringLiteral("INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, TIPOPESSOA) VALUES (1, %1, %2, 2)")
                     .arg(codigo)
                     .arg(titulo));
        // The payment date is what puts a receipt inside or outside the invoicing period; the
        // receipt's own dates are the same for all.
        executar(
            QStringLiteral("INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, "
                           "DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, %1, 1, 1500, 1500, DATE '%2', DATE '%2', 1)")
                .arg(titulo)
                .arg(pago));
        // Event 104 is the administration fee that gets invoiced, and without it a receipt is only
        // warned about. The row names person 101 for every receipt, yet receipt 1 is invoiced to
        // 102, so the client isn't taken from here.
        if (!taxa.isEmpty())
            executar(QStringLiteral(
                         "INSERT INTO RECIBOEVENTO (CODIGOESCRIT, CODIGORECIBO, CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, OPERACAO, VLRLANC, "
                         "TIPOPESSOA, DATAHORAALTER) VALUES (1, %1, 101, 9, 104, -1, %2, 1, CURRENT_TIMESTAMP)")
                         .arg(codigo)
                         .arg(taxa));
    }
    TnKivDPGerarNotaFiscal* abrirGeracao() {
        // The company is published before the module is created, so that it is there when the form
        // sets up its parameters.
        nDMDBXDataModel().SetExternalVar(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        auto* dp = Nutilform::CriarDM<TnKivDPGerarNotaFiscal>(QStringLiteral("TnKivDPGerarNotaFiscal"));
        // An exception is used because GoogleTest's ASSERT macros work only in functions returning
        // void.
        if (!dp) throw std::runtime_error("módulo não criado");
        dp->FormularioProcesso();
        return dp;
    }
    // The series has to be typed before the first number: entering a series suggests its next
    // number, which would overwrite the one passed in. Mode "0" makes one invoice per client and
    // "1" a single one for the company.
    bool gerar(TnKivDPGerarNotaFiscal* dp, const QString& serie, const QString& primeiro, const QString& modo = "0") {
        dp->Digitar("pDataInicial", "01/02/2024");
        dp->Digitar("pDataBase", "29/02/2024");
        dp->Digitar("pTipoEmissaoNota", modo);
        dp->Digitar("pSerieNotaServ", serie);
        dp->Digitar("pNumeroInicialNota", primeiro);
        return dp->ExecutarExterno();
    }
    QStringList mensagens(TnDMPowerParam* dp) {
        QStringList l;
        for (const auto& x : dp->MsgLista.Itens()) l << x.texto;
        return l;
    }
    // Inserts the header alone, without lines, taxes or linked receipts. The amounts fit together:
    // 5% of 1234.50 rounds to 61.73, which leaves 1172.77.
    void nota(int numero, const char* cancelada = "0") {
        executar(
            QStringLiteral(
                "INSERT INTO NOTASERVICO (CODIGOESCRIT, SERIENOTASERV, NUMERONOTASERV, CODIGOPESSOAFIN, DATAEMISSAONOTA, CANCELADANOTA, "
                "VALORBRUTO, VALORIMPOSTO, VALORLIQUIDO) VALUES (1, 'A', %1, 101, DATE '2024-02-29', '%2', 1234.5, 61.73, 1172.77)")
                .arg(numero)
                .arg(QString::fromLatin1(cancelada)));
    }
};

TEST_F(NotaFiscalTest, TheFormFillsTheFinalDateAndThePeriodText) {
    auto* dp = abrirGeracao();
    dp->Digitar("pDataFinal", "31/03/2024");
    // Typing the initial date replaces the final date with the end of the same month, here 29/02
    // because 2024 is a leap year, even though 31/03 had been entered before.
    dp->Digitar("pDataInicial", "15/02/2024");
    EXPECT_EQ(dp->Param("pDataFinal"), "29/02/2024");
    dp->Digitar("pDataBase", "10/03/2024");
    EXPECT_EQ(dp->Param("pPeriodoBase"), "Março/2024");
    // A single invoice goes to the company, so the client filter is disabled, and it must come
    // back when the mode changes again.
    dp->Digitar("pTipoEmissaoNota", "1");
    EXPECT_FALSE(dp->Item("pCodigoPessoaFin").Enabled);
    dp->Digitar("pTipoEmissaoNota", "0");
    EXPECT_TRUE(dp->Item("pCodigoPessoaFin").Enabled);
    // The series suggests its next number.
    nota(7);
    dp->Digitar("pSerieNotaServ", "A");
    EXPECT_EQ(dp->Param("pNumeroInicialNota"), "8");
}

// The stored 7 makes 8 the next number. A higher number leaves a gap and needs a "Sim"; a lower
// one would fall back into the used range, so it is replaced with 8 without asking.
TEST_F(NotaFiscalTest, AFirstNumberAboveTheSeriesNextOneIsKeptOnlyWhenTheUserSaysSo) {
    nota(7);
    auto* dp = abrirGeracao();
    dp->Digitar("pSerieNotaServ", "A");
    ASSERT_EQ(dp->Param("pNumeroInicialNota"), "8");
    // The check runs when the series field is left, not while the number is typed, so the exit
    // event is raised by hand after each entry.
    auto sair = [&] { dp->npqPowerParam.OnParamExit(dp->npqPowerParam, dp->Item("pSerieNotaServ")); };
    struct Caso {
        const char* digitado;
        int resposta;
        const char* fica;
        bool pergunta;
    };
    // An answer of -1 means that none is queued, because no question is expected. With 20 typed,
    // the answer 1 puts 8 back and the answer 0 keeps 20.
    const Caso casos[] = {{"20", 1, "8", true}, {"20", 0, "20", true}, {"5", -1, "8", false}};
    for (const auto& c : casos) {
        dialogos->Limpar();
        if (c.resposta >= 0) dialogos->Responder(c.resposta);
        dp->Digitar("pNumeroInicialNota", c.digitado);
        sair();
        EXPECT_EQ(dp->Param("pNumeroInicialNota"), c.fica) << c.digitado << " " << c.resposta;
        EXPECT_EQ(dialogos->Textos(), c.pergunta ? QStringList{TnKivDPGerarNotaFiscal::kPerguntaNumero} : QStringList{}) << c.digitado;
    }
}

// Numbers follow the client code, not the receipt: 101 gets 120, 102 gets 121 and 112 gets 122.
// Receipt 1 therefore ends up on invoice 121.
TEST_F(NotaFiscalTest, ThreeClientsFrom120GiveThreeInvoicesTheCountAndThePrintRange) {
    reciboPago(1, 1, "2024-02-10", "330.00");  // property 1: owner 102
    reciboPago(2, 2, "2024-02-11", "333.33");  // property 2: owner 101
    reciboPago(3, 3, "2024-02-12", "150.00");  // property 3: owner 112
    reciboPago(4, 2, "2024-03-01", "99.00");   // settled after the period: not invoiced
    auto* dp = abrirGeracao();
    dialogos->Responder(0);  // "Sim": show the invoices
    ASSERT_TRUE(gerar(dp, "A", "120"));
    EXPECT_EQ(mensagens(dp), QStringList{"3 foram geradas"});
    auto q = Nutildb::ExecutarSQL(banco.con(),
                                  "SELECT NUMERONOTASERV, CODIGOPESSOAFIN, VALORBRUTO, VALORIMPOSTO, VALORLIQUIDO, PERIODONOTA "
                                  "FROM NOTASERVICO WHERE CODIGOESCRIT = 1 ORDER BY NUMERONOTASERV");
    ASSERT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName("NUMERONOTASERV").AsInteger(), 120);
    EXPECT_EQ(q->FieldByName("CODIGOPESSOAFIN").AsInteger(), 101);
    EXPECT_EQ(q->FieldByName("VALORIMPOSTO").AsMoney(), m("16.67"));
    EXPECT_EQ(q->FieldByName("PERIODONOTA").AsString(), "Fevereiro/2024");
    q->Next();
    EXPECT_EQ(q->FieldByName("CODIGOPESSOAFIN").AsInteger(), 102);
    EXPECT_EQ(q->FieldByName("VALORBRUTO").AsMoney(), m("330.00"));
    EXPECT_EQ(q->FieldByName("VALORIMPOSTO").AsMoney(), m("16.50"));
    EXPECT_EQ(q->FieldByName("VALORLIQUIDO").AsMoney(), m("313.50"));
    // Each invoice has one tax row of type 4, so three invoices give three.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NOTASERVICOIMPOSTO WHERE TIPOIMPOSTO = 4"), 3);
    EXPECT_EQ(inteiro("SELECT NUMERONOTASERV FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = 1"), 121);
    // Receipt 4 was settled on 01/03, a day after the period's end, so it stays unlinked and free
    // for a later run.
    EXPECT_TRUE(valor("SELECT NUMERONOTASERV FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = 4").isNull());
    ASSERT_EQ(relatorios->chamadas.size(), 1u);
    const auto& c = relatorios->chamadas[0];
    EXPECT_EQ(c.modelo, "nKivRRImpressaoNotaFiscal");
    EXPECT_EQ(c.Variavel("pNotaInicial"), "120");
    // The range to print ends at first number plus count less one: 120 + 3 - 1 = 122.
    EXPECT_EQ(c.Variavel("pNotaFinal"), "122");
    EXPECT_EQ(c.Variavel("pSerieNota"), "A");
    EXPECT_TRUE(dp->Param("pNumeroInicialNota").isEmpty());  // a further run needs a new first number
}

TEST_F(NotaFiscalTest, NotaUnicaInvoicesTheCompanyAndReceiptsWithoutFeeAreWarned) {
    reciboPago(1, 1, "2024-02-10", "330.00");
    reciboPago(2, 2, "2024-02-11", "");
    auto* dp = abrirGeracao();
    dialogos->Responder(1);
    ASSERT_TRUE(gerar(dp, "B", "1", "1"));
    // A receipt without a fee doesn't stop the run. Its warning comes before the count, and the
    // count covers only the one invoice made for receipt 1.
    EXPECT_EQ(mensagens(dp), (QStringList{"Recibo 2: sem taxa de administração, não entra em nota fiscal.", "1 foram geradas"}));
    EXPECT_EQ(inteiro("SELECT CODIGOPESSOAFIN FROM NOTASERVICO WHERE SERIENOTASERV = 'B'"), 1);
}

// Invoice 121 exists already, and the two clients would need 120 and 121. The clash is on the
// second number, so the free 120 must not be left behind, no receipt may be linked and no count
// reported.
TEST_F(NotaFiscalTest, AFirstNumberHittingAStoredInvoiceWritesNothingAndCountsNothing) {
    nota(121);
    reciboPago(1, 1, "2024-02-10", "330.00");
    reciboPago(2, 2, "2024-02-11", "333.33");
    auto* dp = abrirGeracao();
    dialogos->Limpar();
    EXPECT_FALSE(gerar(dp, "A", "120"));
    EXPECT_EQ(dialogos->Textos().back(), "A nota fiscal A nº 121 já existe.");
    EXPECT_EQ(mensagens(dp), QStringList{});
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NOTASERVICO"), 1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM RECIBO WHERE NUMERONOTASERV IS NOT NULL"), 0);
}

// The same check refuses company 2 by throwing, with the message captured by erro, and returns
// true for company 1.
TEST_F(NotaFiscalTest, ACompanyThatIssuesNoInvoicesIsRefused) {
    EXPECT_EQ(erro([&] { ValidarEscritorioPodeGerarNotaFiscal(2, banco.con()); }),
              "A empresa 2 não está habilitada a emitir notas fiscais de serviço.");
    EXPECT_TRUE(ValidarEscritorioPodeGerarNotaFiscal(1, banco.con()));
}

TEST_F(NotaFiscalTest, CancellingTakesTheTopInvoiceUnlinksItsReceiptsAndKeepsTheHeader) {
    reciboPago(1, 1, "2024-02-10", "330.00");
    reciboPago(2, 2, "2024-02-11", "333.33");
    auto* g = abrirGeracao();
    dialogos->Responder(1);
    ASSERT_TRUE(gerar(g, "A", "9"));  // invoices 9 (client 101) and 10 (client 102)
    auto* dp = Nutilform::CriarDM<TnKivDPCancelarExcluirNotaFiscal>(QStringLiteral("TnKivDPCancelarExcluirNotaFiscal"));
    ASSERT_NE(dp, nullptr);
    dp->FormularioProcesso();
    dp->Digitar("pDataInicial", "01/02/2024");
    dp->Digitar("pDataFinal", "29/02/2024");
    dp->Digitar("pSerieNotaServ", "A");
    // Several numbers are separated by semicolons. The client filter is combined with the list, so
    // of 10 and 9 only 10, the invoice of client 102, remains, and as the top of the series it may
    // be cancelled.
    dp->Digitar("pNumeroNotaServ", "10;9");
    dp->Digitar("pOperacao", "1");
    dp->Digitar("pCodigoPessoaFin", "102");
    dialogos->Responder(0);  // "Sim"
    ASSERT_TRUE(dp->ExecutarExterno());
    ASSERT_EQ(dp->MsgArvore.Raizes().size(), 1u);
    // The result is a tree: the root carries the count and has one child for each invoice, named
    // by series and number.
    const auto& no = *dp->MsgArvore.Raizes()[0];
    EXPECT_EQ(no.texto, "1 notas foram canceladas");
    ASSERT_EQ(no.filhos.size(), 1u);
    EXPECT_EQ(no.filhos[0]->texto, "A 10");
    // The header survives with its cancelled flag set, so the number stays taken, while its lines
    // and taxes are deleted and receipt 1 can be invoiced again. Receipt 2 still points to 9.
    EXPECT_EQ(texto("SELECT CANCELADANOTA FROM NOTASERVICO WHERE NUMERONOTASERV = 10"), "1");
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NOTASERVICOITEM WHERE NUMERONOTASERV = 10"), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NOTASERVICOIMPOSTO WHERE NUMERONOTASERV = 10"), 0);
    EXPECT_TRUE(valor("SELECT NUMERONOTASERV FROM RECIBO WHERE CODIGORECIBO = 1").isNull());
    EXPECT_EQ(inteiro("SELECT NUMERONOTASERV FROM RECIBO WHERE CODIGORECIBO = 2"), 9);
}

// The trigger rejects only invoice 1. The walk goes from the top down, so invoice 2 has its turn
// first and its change must be rolled back when 1 fails. The tree stays empty, so nothing is
// reported as done.
TEST_F(NotaFiscalTest, AFailureWhileCancellingChangesNothingAndNamesNothing) {
    nota(1);
    nota(2);
    // The exception is created first because the trigger's body refers to it.
    executar("CREATE EXCEPTION E_TESTE_NOTA 'falha simulada'");
    executar(
        "CREATE TRIGGER T_TESTE_NOTA FOR NOTASERVICO BEFORE UPDATE AS BEGIN IF (OLD.NUMERONOTASERV = 1) THEN EXCEPTION E_TESTE_NOTA; END");
    auto* dp = Nutilform::CriarDM<TnKivDPCancelarExcluirNotaFiscal>(QStringLiteral("TnKivDPCancelarExcluirNotaFiscal"));
    ASSERT_NE(dp, nullptr);
    dp->Digitar("pDataInicial", "01/02/2024");
    dp->Digitar("pDataFinal", "29/02/2024");
    dp->Digitar("pSerieNotaServ", "A");
    dialogos->Responder(0);
    EXPECT_FALSE(dp->ExecutarExterno());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NOTASERVICO WHERE CANCELADANOTA = '1'"), 0);
    EXPECT_TRUE(dp->MsgArvore.Raizes().empty());
}

TEST_F(NotaFiscalTest, TheScreenEditsOnlyTheNoteOfAnInvoiceNotCancelledAndShowsTheStoredTotals) {
    nota(1);
    nota(2, "1");
    nDMDBXDataModel().SetExternalVar(QStringLiteral("pCODIGOESCRIT"), QStringLiteral("1"));
    auto* dm = Nutilform::CriarDM<TnKivDMNOTASERVICO>(QStringLiteral("TnKivDMNOTASERVICO"));
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    ASSERT_TRUE(dm->nClientDataSet.Locate("NUMERONOTASERV", {1}));
    // The note is editable because invoice 1 is active, while client and issue date are read-only
    // even so.
    EXPECT_FALSE(dm->Campo("OBSERVNOTA").ReadOnly);
    EXPECT_TRUE(dm->Campo("CODIGOPESSOAFIN").ReadOnly);
    EXPECT_TRUE(dm->Campo("DATAEMISSAONOTA").ReadOnly);
    ASSERT_NE(dm->FPanelTotal, nullptr);
    EXPECT_EQ(dm->FPanelTotal->Item("EditTotal").Caption, TnKivDMNOTASERVICO::kTotalLiquido);
    // The panel shows net, tax and gross in this order, in Brazilian format with a point for
    // thousands and a comma for decimals.
    EXPECT_EQ(dm->FPanelTotal->Item("EditTotal").Texto(), "1.172,77");
    EXPECT_EQ(dm->FPanelTotal->Item("EditTotal1").Texto(), "61,73");
    EXPECT_EQ(dm->FPanelTotal->Item("EditTotal2").Texto(), "1.234,50");
    ASSERT_TRUE(dm->nClientDataSet.Locate("NUMERONOTASERV", {2}));
    EXPECT_TRUE(dm->Campo("OBSERVNOTA").ReadOnly);
    // Going back to the active invoice shows that the lock follows the current row in both
    // directions and doesn't stick after a cancelled one.
    ASSERT_TRUE(dm->nClientDataSet.Locate("NUMERONOTASERV", {1}));
    EXPECT_FALSE(dm->Campo("OBSERVNOTA").ReadOnly);
    EXPECT_EQ(dm->DetalheCount(), 2);
}

}  // namespace

namespace {

TEST_F(NotaFiscalTest, TheInvoiceReportListsTheRunsInvoicesWithLinesAndTaxes) {
    reciboPago(1, 1, "2024-02-10", "330.00");
    reciboPago(2, 2, "2024-02-11", "333.33");
    auto* g = abrirGeracao();
    dialogos->Responder(1);
    ASSERT_TRUE(gerar(g, "A", "120"));
    // The data is fetched once and put through two templates: a compact one that gives exact text
    // to compare, and the HTML page that users get.
    const auto d = Npqutil::DadosRelatorio("nKivRRImpressaoNotaFiscal",
                                           {{"pCodigoEscrit", "1"}, {"pSerieNota", "A"}, {"pNotaInicial", "120"}, {"pNotaFinal", "121"}});
    // A block between ${#NAME} and ${/NAME} is repeated for each record. ITEM and IMPOSTO sit
    // inside NOTA, so lines and taxes must come out under their own invoice.
    const QString t = Npqutil::PreencherModelo(
        "${#NOTA}[${NUMERO} ${VALORBRUTO} ${VALORLIQUIDO}${#ITEM}(${SERVICO} ${VALOR})${/ITEM}"
        "${#IMPOSTO}{${IMPOSTO} ${ALIQUOTA} ${VALOR}}${/IMPOSTO}]${/NOTA}",
        d);
    // Invoice 120 is 333,33 less 16,67 = 316,66 and invoice 121 is 330,00 less 16,50 = 313,50,
    // each with its own fee line and ISS line.
    EXPECT_EQ(t,
              "[120 333,33 316,66(Taxa de Administração 333,33){ISS 5,00 16,67}][121 330,00 313,50(Taxa de Administração 330,00){ISS 5,00 "
              "16,50}]");
    // The shipped template (the program's report folder): one section per invoice, nothing left unfilled.
    QFile f(LocalizarRelatorio("nKivRRImpressaoNotaFiscal"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = Npqutil::PreencherModelo(QString::fromUtf8(f.readAll()), d);
    // Setting KIV_DUMP_RELATORIO to an existing folder writes the filled page there for viewing. A
    // file that can't be opened is passed over and doesn't fail the case.
    if (qEnvironmentVariableIsSet("KIV_DUMP_RELATORIO")) {
        QFile o(qEnvironmentVariable("KIV_DUMP_RELATORIO") + "/nota.html");
        if (o.open(QIODevice::WriteOnly)) o.write(html.toUtf8());
    }
    // A remaining "${" would mean that the page asks for a field or block the data doesn't supply.
    EXPECT_FALSE(html.contains("${"));
    EXPECT_FALSE(html.contains("BLOCO"));
    EXPECT_TRUE(html.contains("316,66"));
    EXPECT_TRUE(html.contains("313,50"));
    // One fee line for each of the two invoices; a higher count would mean that lines were
    // repeated under the wrong invoice.
    EXPECT_EQ(html.count("Taxa de Administração"), 2);
}

}  // namespace

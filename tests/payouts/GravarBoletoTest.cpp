// The slip writer: codes and our-numbers, the stored slip of the demo office's Itaú
// configuration, the print question, all-or-nothing on a refused slip, the re-check of the
// receipt's link and the lock that keeps two runs of one company apart.
#include "AmbientePagamentos.h"
#include "EscopoTransacao.h"
#include "RepositorioBoleto.h"
#include "nKivDPGravarBoleto_U.h"

#include <chrono>
#include <thread>

using kiv::teste::AmbientePagamentos;

namespace {

// Checks the saving of bank slips through the issuing form. Receipts are inserted in the database,
// marcar puts them in the grid in place of a listing, the answers to dialogs are queued, and
// Gravar runs; the cases then look at BOLETO, the receipts' links, the our-number counters, the
// messages and the recorded report calls. An answer has to be queued before Gravar, since the
// question comes up inside it. The two locking cases open a second connection to the same database
// to play the other user.
class GravarBoletoTest : public AmbientePagamentos {
protected:
    void SetUp() override { dp = abrirEmissao(); }
    // The issuing grid as a listing leaves it, with the given receipts marked:
    // {receipt, tenant, configuration}.
    struct Linha {
        int recibo, pessoa, cfg;
    };
    // Each call replaces the grid's rows. The default period is December 2025, the month of the
    // receipts used here, and it comes back later as the report's 01/12/2025 variables. Only keys,
    // the configuration and the mark are filled in, so due dates and amounts have to come from the
    // stored receipt.
    void marcar(std::initializer_list<Linha> linhas, const QString& de = "2025-12-01", const QString& ate = "2025-12-01") {
        dp->FCodigoEscrit = 1;
        dp->FCompetInicial = QDateTime(QDate::fromString(de, Qt::ISODate), QTime(0, 0));
        dp->FCompetFinal = QDateTime(QDate::fromString(ate, Qt::ISODate), QTime(0, 0));
        auto& ds = dp->nClientDataSet;
        ds.EmptyDataSet();
        for (const auto& l : linhas) {
            ds.Append();
            ds.FieldByName("CodigoEscrit").SetAsInteger(1);
            ds.FieldByName("CODIGORECIBO").SetAsInteger(l.recibo);
            ds.FieldByName("CODIGOIMOVEL").SetAsInteger(2);
            ds.FieldByName("CODIGOPESSOAFIN").SetAsInteger(l.pessoa);
            ds.FieldByName("CODIGOEMPRESACFGBOLETO").SetAsInteger(l.cfg);
            ds.FieldByName("GERABOLETO").SetAsString("1");
            ds.Post();
        }
        // The rows were put straight into the dataset, so the form is told by hand that it has
        // something to save.
        dp->SetTemAlteracao(true);
    }
    // The counter holds the last number used, not the next one: it starts at 1 here, so the first
    // slip gets 2 and leaves 2 behind.
    int nosso(int cfg) {
        return inteiro(
            QStringLiteral("SELECT NOSSONUMERO FROM EMPRESACFGBOLETO WHERE CODIGOESCRIT = 1 AND CODIGOEMPRESACFGBOLETO = %1").arg(cfg));
    }
    int boletos() { return inteiro("SELECT COUNT(*) FROM BOLETO"); }
    TnKivDPEmissaoBoleto* dp = nullptr;
};

TEST_F(GravarBoletoTest, TheDemoItauSlipIsStoredLinkedAndOfferedForPrinting) {
    // The arguments are receipt, contract, property, reference month, due date and amount.
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    marcar({{10, 121, 2}});
    dialogos->Responder(0);  // "Sim": print
    ASSERT_TRUE(dp->Gravar());
    auto q = Nutildb::ExecutarSQL(banco.con(), "SELECT * FROM BOLETO");
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("CODIGOBOLETO").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("SEUNUMERO").AsString(), "1");
    EXPECT_EQ(q->FieldByName("NOSSONUMERO").AsString(), "2");
    // The our-number 2 is padded to eight digits after the portfolio 109, with its check digit 7
    // behind the dash.
    EXPECT_EQ(q->FieldByName("NUMEROBANCARIO").AsString(), "109/00000002-7");
    // The pieces can be matched with the receipt: 341 is the bank, 1291 the due-date factor of
    // 10/12/2025, 0000150000 the 1500.00 in cents, and 109, 00000002 and 7 repeat the bank number
    // above. A change of due date, amount or our-number also changes the fifth digit, the overall
    // check digit.
    EXPECT_EQ(q->FieldByName("CODIGODEBARRA").AsString(), "34191129100001500001090000000270379284110000");
    EXPECT_EQ(q->FieldByName("ESPECIEDOCUMENTO").AsString(), "RC");
    EXPECT_EQ(q->FieldByName("NUMERODOCUMENTO").AsString(), "10");
    EXPECT_EQ(q->FieldByName("VALORDOCUMENTO").AsMoney(), kiv::Money::fromCents(150000));
    EXPECT_EQ(q->FieldByName("VALORRECEBIDO").AsMoney(), kiv::Money::fromCents(150000));
    EXPECT_EQ(q->FieldByName("DATAVENCIMENTO").AsDate(), QDate(2025, 12, 10));
    EXPECT_TRUE(q->FieldByName("DATAREMESSA").IsNull());
    // The link is kept on the receipt as well, and it is what a later run looks at to refuse a
    // second slip.
    EXPECT_EQ(inteiro("SELECT CODIGOBOLETO FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = 10"), 1);
    EXPECT_EQ(nosso(2), 2);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);  // the saved row left the grid

    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPGravarBoleto::kPerguntaImprimir});
    ASSERT_EQ(relatorios->chamadas.size(), 1u);
    const auto& c = relatorios->chamadas[0];
    EXPECT_EQ(c.modelo, TnKivDPGravarBoleto::kRelatorio);
    // The report is asked for with the run's own period and configuration, as text and with dates
    // in day/month/year form.
    const TnListaVariaveis esperadas{
        {"pCODIGOESCRIT", "1"}, {"pCompetInicial", "01/12/2025"}, {"pCompetFinal", "01/12/2025"}, {"pConfiguracaoBoleto", "2"},
        {"pBanco", "0"},        {"pCodigoBolRecibo", "1"},        {"pOrigemLctoCaixa", "1"},      {"pOrdem", "0"}};
    EXPECT_EQ(c.variaveis, esperadas);
}

// Printing comes after the commit, so its failure can't undo the slips. Gravar still returns true,
// the row leaves the grid and the user gets a warning rather than an error; leaving the mark in
// place would invite a second issue.
TEST_F(GravarBoletoTest, APrintFailureAfterTheCommitKeepsTheSlipsAndClearsTheirMarks) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    marcar({{10, 121, 2}});
    // The report port fails (no printer, template damaged...).
    struct TnRelatoriosComFalha : INRelatorios {
        void Iniciar(const QString&, const TnListaVariaveis&, const TnOpcoesRelatorio&) override {
            throw kiv::Erro("Impressora indisponível.");
        }
    };
    // This takes the place of the recording report port, and the answer 0 below is needed to reach
    // it, since printing starts only after a "Sim".
    DefinirRelatorios(std::make_shared<TnRelatoriosComFalha>());
    dialogos->Responder(0);
    ASSERT_TRUE(dp->Gravar());
    EXPECT_EQ(boletos(), 1);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);  // no second slip on a further save
    ASSERT_EQ(dp->MsgLista.Count(), 1);
    EXPECT_EQ(dp->MsgLista[0].tipo, ntMsgAviso);
    EXPECT_EQ(dp->MsgLista[0].texto, "Os boletos foram gravados, mas não foi possível imprimi-los: Impressora indisponível.");
}

// The two sequences are independent. The counter stands at 41, so the slips get 42 and 43 in grid
// order, while BOLETO is empty and the slip codes start at 1 and 2.
TEST_F(GravarBoletoTest, OurNumbersContinueFromTheStoredCounterAndSlipCodesFromTheHighest) {
    executar("UPDATE EMPRESACFGBOLETO SET NOSSONUMERO = 41 WHERE CODIGOESCRIT = 1 AND CODIGOEMPRESACFGBOLETO = 2");
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    recibo(11, 2, 2, "2025-12-01", "2025-12-10", "120.00");
    marcar({{10, 121, 2}, {11, 121, 2}});
    dialogos->Responder(1);  // "Não"
    ASSERT_TRUE(dp->Gravar());
    auto q = Nutildb::ExecutarSQL(banco.con(), "SELECT CODIGOBOLETO, NOSSONUMERO, NUMERODOCUMENTO FROM BOLETO ORDER BY CODIGOBOLETO");
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("NOSSONUMERO").AsString(), "42");
    EXPECT_EQ(q->FieldByName("NUMERODOCUMENTO").AsString(), "10");
    q->Next();
    EXPECT_EQ(q->FieldByName("CODIGOBOLETO").AsInteger(), 2);
    EXPECT_EQ(q->FieldByName("NOSSONUMERO").AsString(), "43");
    EXPECT_EQ(nosso(2), 43);
    // Configurations 1 and 3 had no slip in this run, so their counters must stay where they were.
    EXPECT_EQ(nosso(1), 1);
    EXPECT_EQ(nosso(3), 1);
    EXPECT_TRUE(relatorios->chamadas.empty());
}

// Each configuration has its own counter, so both slips carry our-number 2 and both counters go
// from 1 to 2. The question is left out when a run mixes configurations, which is why no answer is
// queued.
TEST_F(GravarBoletoTest, SlipsOfTwoConfigurationsAreStoredWithoutThePrintQuestion) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    recibo(11, 2, 2, "2025-12-01", "2025-12-10", "120.00");
    marcar({{10, 121, 2}, {11, 121, 3}});
    ASSERT_TRUE(dp->Gravar());
    EXPECT_EQ(boletos(), 2);
    EXPECT_EQ(nosso(2), 2);
    EXPECT_EQ(nosso(3), 2);
    EXPECT_TRUE(dialogos->Textos().isEmpty());
}

// The bad receipt is the second of three, so receipt 10 has been handled before the refusal.
// Everything belongs to one transaction: slips, links and the counter all return to their state
// before the run, and no number is lost.
TEST_F(GravarBoletoTest, ARefusedSlipStoresNothingAndTheNextSaveUsesTheSameNumbers) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    recibo(11, 2, 2, "2025-12-01", "1999-12-10", "120.00");  // a due date no bank accepts
    recibo(12, 2, 2, "2025-12-01", "2025-12-10", "130.00");
    marcar({{10, 121, 2}, {11, 121, 2}, {12, 121, 2}});
    dialogos->Limpar();
    EXPECT_FALSE(dp->Gravar());
    // The dialog shows the general text, while the message list carries the details with the
    // receipt's number, 11.
    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPGravarBoleto::kErroGerar});
    ASSERT_EQ(dp->MsgLista.Count(), 1);
    EXPECT_TRUE(dp->MsgLista[0].texto.startsWith("Erro ao tentar gerar boleto! Erro: recibo 11: ")) << dp->MsgLista[0].texto.toStdString();
    EXPECT_EQ(dp->MsgLista[0].tipo, ntMsgErro);
    EXPECT_EQ(boletos(), 0);
    EXPECT_EQ(nosso(2), 1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM RECIBO WHERE CODIGOBOLETO IS NOT NULL"), 0);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 3);  // rows and marks stay

    // Only the stored receipt is changed, not the grid, so the second save succeeds only if it
    // reads the due date again.
    executar("UPDATE RECIBO SET DTVENCIMENTO = DATE '2025-12-10' WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = 11");
    dialogos->Responder(1);
    ASSERT_TRUE(dp->Gravar());
    // The counter was back at 1, so the three slips take 2, 3 and 4 without a gap.
    EXPECT_EQ(texto("SELECT LIST(NOSSONUMERO, ';') FROM (SELECT NOSSONUMERO FROM BOLETO ORDER BY CODIGOBOLETO)"), "2;3;4");
    EXPECT_EQ(inteiro("SELECT MAX(CODIGOBOLETO) FROM BOLETO"), 3);
}

// With "0" in pConfiguracaoBoletoContrato, the configuration comes from
// pConfiguracaoBoletoUtilizar for the whole run. The grid row says 2 and the slip is stored under
// 3; with nothing chosen the run is refused instead of falling back on the row's own value.
TEST_F(GravarBoletoTest, NaoTakesTheChosenConfigurationForEveryRowAndRefusesNone) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    marcar({{10, 121, 2}});
    dp->Digitar("pConfiguracaoBoletoContrato", "0");  // changed after the listing, nothing chosen
    EXPECT_FALSE(dp->Gravar());
    ASSERT_EQ(dp->MsgLista.Count(), 1);
    EXPECT_EQ(dp->MsgLista[0].texto,
              "Erro ao tentar gerar boleto! Erro: informe a configuração de boleto a utilizar (\"Configuração Boleto Utilizar\").");
    EXPECT_EQ(boletos(), 0);
    dp->Digitar("pConfiguracaoBoletoUtilizar", "3");
    dialogos->Responder(1);
    ASSERT_TRUE(dp->Gravar());
    EXPECT_EQ(inteiro("SELECT CODIGOEMPRESACFGBOLETO FROM BOLETO"), 3);  // whatever the grid shows
    EXPECT_EQ(texto("SELECT ESPECIEDOCUMENTO FROM BOLETO"), "RC");
}

TEST_F(GravarBoletoTest, AReceiptWithoutTenantEventsIsNamedAndTheRunRolledBack) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    // The final false creates the receipt without tenant events. It comes after a valid one, so
    // the empty BOLETO table shows that receipt 10's slip was rolled back too.
    recibo(11, 2, 2, "2025-12-01", "2025-12-10", "120.00", false);
    marcar({{10, 121, 2}, {11, 121, 2}});
    EXPECT_FALSE(dp->Gravar());
    ASSERT_EQ(dp->MsgLista.Count(), 1);
    EXPECT_EQ(dp->MsgLista[0].texto, "Erro ao tentar gerar boleto! Erro: o recibo 11 não tem eventos do inquilino.");
    EXPECT_EQ(boletos(), 0);
}

// The grid can be out of date by the time it is saved, so Gravar looks at the receipt's link
// again. The one slip left is the other user's number 50, receipt 10 stays unlinked and the
// counter remains at 1. Here the dialog names the receipt and asks for a refresh instead of
// showing the general error.
TEST_F(GravarBoletoTest, AReceiptThatGotASlipMeanwhileRollsTheRunBack) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    recibo(11, 2, 2, "2025-12-01", "2025-12-10", "120.00");
    marcar({{10, 121, 2}, {11, 121, 2}});
    // Another workstation issued receipt 11's slip after this grid was listed.
    executar(
        "INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, DATAVENCIMENTO, "
        "NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) "
        "VALUES (1, 50, 2, 121, 120, DATE '2025-12-10', '11', '50', '9', 'x', 'x')");
    executar("UPDATE RECIBO SET CODIGOBOLETO = 50 WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = 11");
    dialogos->Limpar();
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(dialogos->Textos(), QStringList{"O recibo 11 já tem boleto. Atualize a lista."});
    EXPECT_EQ(boletos(), 1);
    EXPECT_TRUE(valor("SELECT CODIGOBOLETO FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = 10").isNull());
    EXPECT_EQ(nosso(2), 1);
}

// Two runs of one company: the second waits for the counters the first holds; when the
// first ends in time it goes on from the first's counters, else it is refused.
TEST_F(GravarBoletoTest, ASecondRunWaitsForTheFirstAndNeverReusesItsOurNumbers) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    marcar({{10, 121, 2}});
    // A separate connection to the same database file has its own transaction, so its locks stand
    // in the way of the form's connection just as another workstation's would.
    kiv::db::ConfiguracaoConexao cfg;
    cfg.banco = banco.caminho();
    auto outra = kiv::db::TnDMConexao::Conectar(cfg);
    {
        kiv::db::EscopoTransacao tr(*outra);
        kiv::boletos::RepositorioBoleto rep(*outra);
        // The lock is taken before the counter is written, and both are held until the transaction
        // ends.
        rep.TravarNossosNumeros(1);
        rep.GravarNossoNumero(1, 2, 5);  // the other run issued up to 5
        // Gravar blocks the main thread while it waits for the lock, so the commit has to come
        // from another thread. The 800 ms give the form time to reach the lock and still end
        // within its wait.
        std::thread fim([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            tr.Confirmar();
        });
        dialogos->Responder(1);
        const bool gravou = dp->Gravar();
        // The result is kept and checked after the join: the thread uses tr by reference, and a
        // std::thread destroyed while still joinable ends the program.
        fim.join();
        EXPECT_TRUE(gravou);
    }
    // The other run left the counter at 5, so this slip is 5 + 1 = 6. Reading the counter before
    // getting the lock would have given 2 and repeated a number already issued.
    EXPECT_EQ(texto("SELECT NOSSONUMERO FROM BOLETO"), "6");
    EXPECT_EQ(nosso(2), 6);
}

TEST_F(GravarBoletoTest, ASecondRunIsRefusedWhileTheFirstStillHoldsTheCounters) {
    recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
    marcar({{10, 121, 2}});
    kiv::db::ConfiguracaoConexao cfg;
    cfg.banco = banco.caminho();
    auto outra = kiv::db::TnDMConexao::Conectar(cfg);
    {
        // Held past the connection's lock wait.
        kiv::db::EscopoTransacao tr(*outra);
        // The repository is a temporary that is gone after this statement; the lock stays because
        // it belongs to the transaction held by tr.
        kiv::boletos::RepositorioBoleto(*outra).TravarNossosNumeros(1);
        dialogos->Limpar();
        EXPECT_FALSE(dp->Gravar());
    }
    // A lock timeout has a message of its own, telling the user that someone else is issuing.
    // Nothing is stored and the row stays in the grid for another try.
    EXPECT_EQ(dialogos->Textos(), QStringList{kiv::boletos::kOutroUsuarioEmitindo});
    EXPECT_EQ(boletos(), 0);
    EXPECT_EQ(nosso(2), 1);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 1);
}

// Both parts are trimmed, and a blank goes between them only when neither is empty: " Rua " and "
// Barão " give "Rua Barão", while "Av." with no name gives "Av." and no trailing blank.
TEST_F(GravarBoletoTest, StreetLinesKeepOneBlankBetweenTypeAndName) {
    struct Caso {
        const char* tipo;
        const char* nome;
        const char* rua;
    };
    const Caso casos[] = {
        {"Rua", "das Flores", "Rua das Flores"}, {"", "das Flores", "das Flores"}, {"Av.", "", "Av."}, {" Rua ", " Barão ", "Rua Barão"}};
    for (const auto& c : casos) {
        kiv::boletos::EnderecoBoleto e;
        e.tipoLogradouro = c.tipo;
        e.logradouro = c.nome;
        EXPECT_EQ(e.Rua(), c.rua) << c.tipo << "|" << c.nome;
    }
}

}  // namespace

// Contract termination: the termination receipt with one title per person and side, a
// typed fine charged to the tenant and shared by the owners, the marking path on the
// month's last day, the checks of the run and the report's variables.
#include "AmbienteLocacao.h"
#include "MultaRescisao.h"
#include "Relatorios.h"
#include "nKivDPRescisaoContrato_U.h"

using kiv::Money;
using kiv::teste::AmbienteLocacao;

namespace {

// The parse result is dereferenced unchecked, so the literal must be a well-formed amount with a
// point before the cents, such as "1451.61".
Money m(const char* t) { return *Money::parse(QString::fromLatin1(t)); }

// Each test gets its own fixture with a freshly created termination module. The usual path is
// rodar() to calculate the receipt in memory, then rescindir() to store it, then titulos() and
// texto() to read the tables back and compare them with what the module held.
class RescisaoTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        // The recorder has to be installed before a test prints, because the checks read the calls
        // it has collected.
        relatorios = std::make_shared<TnRelatoriosGravados>();
        relatorios->exigirModelo = true;  // the template ships in the program's report folder
        DefinirRelatorios(relatorios);
        dp = Nutilform::CriarDM<TnKivDPRescisaoContrato>(QStringLiteral("TnKivDPRescisaoContrato"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use dp
        // without checking it.
        ASSERT_NE(dp, nullptr);
    }
    // Takes the recorder out again so that the next test does not print into this one's list.
    void TearDown() override { DefinirRelatorios(nullptr); }
    // Fills the three parameters in order and runs the calculation without storing a receipt. It
    // returns false when the run refuses, and the reason is then in ultimaMensagem(). The date is
    // typed as dd/mm/yyyy.
    bool rodar(const char* data, int imovel = 7) {
        dp->Item("pCodigoEscrit").SetAsString("1");
        dp->Digitar("pDataRescisao", QString::fromLatin1(data));
        dp->Digitar("pCodigoImovel", QString::number(imovel));
        return dp->ExecutarExterno();
    }
    // Empty when no dialog was shown, since back() on an empty list is undefined. The tests stream
    // it into their assertions, so a failed run prints its reason.
    QString ultimaMensagem() const { return dialogos->Registros().empty() ? QString() : dialogos->Registros().back().texto; }
    bool rescindir() {
        // The answer is queued before the click because the confirmation is asked while Clicar()
        // is still running.
        dialogos->Responder(0);  // "Sim"
        return dp->Clicar("Rescindir");
    }
    // The stored titles of a receipt: person -> signed amount text.
    std::map<int, QString> titulos(int recibo) {
        // The map is keyed by person, so two titles of one person would collapse into the last one
        // read. The count of Titulos() in the first test is what catches such a duplicate.
        std::map<int, QString> r;
        auto q = Nutildb::ExecutarSQL(banco.con(),
                                      QStringLiteral("SELECT T.CODIGOPESSOAFIN, T.VLR, T.OPERACAO FROM RECIBOTITULOS RT JOIN TITULOS T "
                                                     "ON T.CODIGOESCRIT = RT.CODIGOESCRIT AND T.CODIGOTITULO = RT.CODIGOTITULO "
                                                     "WHERE RT.CODIGOESCRIT = 1 AND RT.CODIGORECIBO = %1")
                                          .arg(recibo));
        // A negative OPERACAO becomes a leading minus, so what is paid out to owners reads
        // "-653.23" and what the tenant owes reads "1451.61".
        for (; !q->Eof(); q->Next())
            r[q->Fields(0).AsInteger()] = (q->Fields(2).AsInteger() < 0 ? QStringLiteral("-") : QString()) + q->Fields(1).AsString();
        return r;
    }
    QString texto(const QString& sql) {
        auto q = Nutildb::ExecutarSQL(banco.con(), sql);
        // The marker keeps a missing row apart from a row whose value reads as empty text.
        return q->IsEmpty() ? QStringLiteral("<sem linha>") : q->Fields(0).AsString();
    }
    std::shared_ptr<TnRelatoriosGravados> relatorios;
    TnKivDPRescisaoContrato* dp = nullptr;
};

TEST_F(RescisaoTest, Property7On20January2026GetsOneTitlePerPersonAndItsContractIsTerminated) {
    ASSERT_TRUE(rodar("20/01/2026")) << ultimaMensagem().toStdString();
    ASSERT_EQ(dp->nClientDataSet.RecordCount(), 1);
    EXPECT_EQ(dp->nClientDataSet.FieldByName("CODIGOCONTRATO").AsInteger(), 7);
    EXPECT_EQ(dp->nClientDataSet.FieldByName("CODIGOPESSOAFIN").AsInteger(), 126);
    ASSERT_TRUE(dp->ToolButton("Rescindir")->Enabled);
    const TRecibo& r = *dp->Recibo();
    // Twenty of January's 31 days are charged: 2250 x 20 / 31 = 1451.61. The owners' side is that
    // less the 145.16 of event 104, which leaves 1306.45.
    EXPECT_EQ(r.getValorAluguel(), m("1451.61"));
    EXPECT_EQ(r.getValorRepasse(), m("1306.45"));
    EXPECT_EQ(r.Titulos().size(), 4u);

    // Asks for the receipt to be shown after termination, which produces the report call checked
    // at the end.
    dp->Item("pMostraRecibo").SetAsString("1");
    ASSERT_TRUE(rescindir()) << ultimaMensagem().toStdString();
    const int recibo = dp->CodigoRecibo().toInt();
    ASSERT_GT(recibo, 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT VLRALUGUEL FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %1").arg(recibo)), "1451.61");
    EXPECT_EQ(texto(QStringLiteral("SELECT VLREPASSE FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %1").arg(recibo)), "1306.45");
    EXPECT_EQ(texto(QStringLiteral("SELECT RESCISAO FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %1").arg(recibo)), "1");
    EXPECT_EQ(
        texto(QStringLiteral("SELECT SUM(VLRLANC) FROM RECIBOEVENTO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %1 AND CODIGOEVENTO = 104")
                  .arg(recibo)),
        "145.16");
    // The 1306.45 is split one half and two quarters: 653.23 + 326.61 + 326.61. The rounded shares
    // still add up to the exact total, while tenant 126 owes the full 1451.61.
    const std::map<int, QString> esperado{{104, "-653.23"}, {105, "-326.61"}, {106, "-326.61"}, {126, "1451.61"}};
    EXPECT_EQ(titulos(recibo), esperado);
    EXPECT_EQ(texto("SELECT BAIXADO FROM CONTRATO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), "1");
    EXPECT_EQ(texto("SELECT DTBAIXA FROM CONTRATO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), "20/01/2026");
    // A finished termination empties the grid and disables the button, so the same contract cannot
    // be terminated again from this run.
    EXPECT_TRUE(dp->nClientDataSet.IsEmpty());
    EXPECT_FALSE(dp->ToolButton("Rescindir")->Enabled);
    // The report gets the property, the new receipt and the month.
    ASSERT_EQ(relatorios->chamadas.size(), 1u);
    const auto& c = relatorios->chamadas[0];
    EXPECT_EQ(c.modelo, "nKivRRReciboRescisaoContrato");
    EXPECT_EQ(c.Variavel("pImovel_"), "7");
    EXPECT_EQ(c.Variavel("pRecibo"), QString::number(recibo));
    EXPECT_EQ(c.Variavel("pCompetInicial"), "01/01/2026");
    EXPECT_EQ(c.Variavel("pCompetFinal"), "01/01/2026");
    // The report variables carry amounts in Brazilian format, unlike the "1451.61" read from the
    // table.
    EXPECT_EQ(c.Variavel("pVlrAluguel"), "1.451,61");
    EXPECT_TRUE(c.Variavel("pEventos").contains("1.451,61"));
}

TEST_F(RescisaoTest, ATypedFineIsChargedToTheTenantAndSharedByTheOwnersWithoutFee) {
    ASSERT_TRUE(rodar("20/01/2026")) << ultimaMensagem().toStdString();
    TnClientDataSet& ds = dp->nClientDataSet;
    ds.Edit();
    // The negative fine is refused at Post, not when the field is set. The data set stays in edit
    // mode after the refusal, so the valid amount can follow without a second Edit().
    ds.FieldByName("ValorMulta").SetAsMoney(m("-1.00"));
    EXPECT_EQ(erro([&] { ds.Post(); }), "A multa contratual não pode ser negativa.");
    ds.FieldByName("ValorMulta").SetAsMoney(m("1000.00"));
    ds.Post();
    // Posting the fine already recalculates the receipt in memory, before anything is stored. Both
    // sides rise by the whole 1000.00: 1451.61 becomes 2451.61 and 1306.45 becomes 2306.45, so no
    // fee is taken from the fine.
    EXPECT_EQ(dp->Recibo()->getValorAluguel(), m("2451.61"));
    EXPECT_EQ(dp->Recibo()->getValorRepasse(), m("2306.45"));
    ASSERT_TRUE(rescindir()) << ultimaMensagem().toStdString();
    const int recibo = dp->CodigoRecibo().toInt();
    // The fine follows the owners' shares: 500.00 on top of 653.23 for person 104, and 250.00 on
    // top of 326.61 for 105 and for 106.
    const std::map<int, QString> esperado{{104, "-1153.23"}, {105, "-576.61"}, {106, "-576.61"}, {126, "2451.61"}};
    EXPECT_EQ(titulos(recibo), esperado);
    // Four fine events are stored, one for the tenant and one for each of the three owners.
    EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) FROM RECIBOEVENTO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %1 AND CODIGOEVENTO = 106")
                        .arg(recibo)),
              "4");
}

TEST_F(RescisaoTest, WithAnOrdinaryReceiptOfTheMonthOnlyTheLastDayMarksIt) {
    // An ordinary January receipt for the full month, 2250 rent and 2025 for the owners, with
    // RESCISAO left null so that the marking can be seen later.
    executar(
        "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTREFERENCIA, VLRALUGUEL, "
        "VLREPASSE, RESCISAO) VALUES (1, 9001, 7, 7, 1, DATE '2026-01-01', 2250, 2025, NULL)");
    // One day before the month ends the existing receipt blocks the run, because it already covers
    // the whole month.
    EXPECT_FALSE(rodar("30/01/2026"));
    EXPECT_EQ(ultimaMensagem(), TnKivDPRescisaoContrato::kMovimentoGerado);
    EXPECT_TRUE(dp->nClientDataSet.IsEmpty());

    // On the last day the run takes over receipt 9001 instead of calculating a new one, and says
    // so in the message tree.
    ASSERT_TRUE(rodar("31/01/2026")) << ultimaMensagem().toStdString();
    EXPECT_EQ(dp->CodigoRecibo(), "9001");
    ASSERT_EQ(dp->MsgArvore.Raizes().size(), 1u);
    EXPECT_EQ(dp->MsgArvore.Raizes()[0]->texto, TnKivDPRescisaoContrato::kJaPossuiMovimento);
    TnClientDataSet& ds = dp->nClientDataSet;
    ds.Edit();
    ds.FieldByName("ValorMulta").SetAsMoney(m("10.00"));
    // The existing receipt keeps its amounts, so a fine can no longer be added to it.
    EXPECT_EQ(erro([&] { ds.Post(); }), TnKivDPRescisaoContrato::kMultaEmReciboGerado);
    // Drops the refused fine and leaves edit mode, so the termination below goes ahead without it.
    ds.Cancel();
    dp->Item("pMostraRecibo").SetAsString("1");
    ASSERT_TRUE(rescindir()) << ultimaMensagem().toStdString();
    EXPECT_EQ(texto("SELECT RESCISAO FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = 9001"), "1");
    // Still one receipt for the property: 9001 was marked and no second one was inserted.
    EXPECT_EQ(texto("SELECT COUNT(*) FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = 7"), "1");
    EXPECT_EQ(texto("SELECT BAIXADO FROM CONTRATO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7"), "1");
    ASSERT_EQ(relatorios->chamadas.size(), 1u);
    EXPECT_EQ(relatorios->chamadas[0].Variavel("pRecibo"), "9001");
}

TEST_F(RescisaoTest, TheRunRefusesWhatCannotBeTerminatedAndWritesNothing) {
    // A row of the table: preparo breaks one precondition and desfazer restores it, both null when
    // the demo data already fits the case. The cases share one database, so each has to leave it
    // as it found it.
    struct Caso {
        const char* nome;
        const char* preparo;
        const char* desfazer;
        const char* data;
        int imovel;
        QString mensagem;
    };
    const Caso casos[] = {
        {"sem evento de repasse", "UPDATE EMPRESACONFIGURACAO SET CODIGOEVENTOPROP = NULL WHERE CODIGOESCRIT = 1",
         "UPDATE EMPRESACONFIGURACAO SET CODIGOEVENTOPROP = 102 WHERE CODIGOESCRIT = 1", "20/01/2026", 7,
         "Evento de configuração de repasse não configurado."},
        {"antes do início", nullptr, nullptr, "01/12/2024", 7,
         "A data da rescisão (01/12/2024) é anterior ao início do contrato 7 (10/12/2024)."},
        {"sem contrato vigente",
         "UPDATE CONTRATO SET BAIXADO = '1', DTBAIXA = DATE '2025-12-31' WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = 7",
         "UPDATE CONTRATO SET BAIXADO = '0', DTBAIXA = NULL WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = 7", "20/01/2026", 7,
         TnKivDPRescisaoContrato::kSemContrato.arg(7)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without this, ultimaMensagem() could return the refusal of the previous case.
        dialogos->Limpar();
        if (c.preparo) executar(QString::fromLatin1(c.preparo));
        // The checks are EXPECT and not ASSERT, so a failing case still reaches its desfazer and
        // the later cases start from intact data.
        EXPECT_FALSE(rodar(c.data, c.imovel));
        EXPECT_EQ(ultimaMensagem(), c.mensagem);
        EXPECT_TRUE(dp->nClientDataSet.IsEmpty());
        EXPECT_FALSE(dp->ToolButton("Rescindir")->Enabled);
        EXPECT_EQ(texto("SELECT COUNT(*) FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = 7"), "0");
        if (c.desfazer) executar(QString::fromLatin1(c.desfazer));
    }
}

TEST_F(RescisaoTest, TheIrrfTableIsTheOneInForceForTheMonthNotTheHighestCode) {
    // The contract withholds, the tenant is a legal entity, the owners individuals.
    executar("UPDATE CONTRATOCONFIGURACAO SET IRRF = '1' WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 7");
    executar("UPDATE PESSOAFINANCEIRO SET TIPOINSCFEDERAL = 2 WHERE CODIGOPESSOAFIN = 126");
    executar("UPDATE EMPRESACONFIGURACAO SET CODIGOEVENTOIRRF = 301 WHERE CODIGOESCRIT = 1");
    // A table of a later year with the highest code: every base at 27.5 %.
    executar("INSERT INTO IRRF (CODIGOIRRF, MESANO, VALORIGNORADO) VALUES (9, DATE '2027-01-01', 0)");
    executar(
        "INSERT INTO IRRFFAIXA (CODIGOIRRF, CODIGOIRRFFAIXA, VALORINICIAL, VALORFINAL, ALIQUOTA, DESCONTO) "
        "VALUES (9, 1, 0, 9999999999.99, 27.5, 0)");
    struct Caso {
        const char* nome;
        const char* faixa6;
        QString retido;
    };
    // Table 2 (05/2025) is in force for 01/2026: the owners' bases (653.23 and 326.61) are exempt;
    // with its first bracket taxed at 10 % the withholding follows that table.
    const Caso casos[] = {{"isento", nullptr, "0.00"},
                          {"faixa tributada", "UPDATE IRRFFAIXA SET ALIQUOTA = 10 WHERE CODIGOIRRF = 2 AND CODIGOIRRFFAIXA = 6", "130.64"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.faixa6) executar(QString::fromLatin1(c.faixa6));
        // The run can be repeated for both cases because neither goes on to rescindir(), so the
        // contract stays active.
        ASSERT_TRUE(rodar("20/01/2026")) << ultimaMensagem().toStdString();
        Money retido;
        // Withholding is recorded per owner, so the events of the owners' side are summed. With no
        // such event the sum stays at zero, which is the exempt case.
        for (const auto& e : dp->Recibo()->Eventos())
            if (e.CodigoEvento() == 301 && e.Lado() == TTipoPessoa::Proprietario) retido += e.Valor();
        EXPECT_EQ(retido.toString(2), c.retido);
    }
}

// Works on a receipt built in memory, without database or module, to test the fine's arithmetic
// alone.
TEST(MultaRescisaoTest, TheFineReplacesEarlierFineEventsAndKeepsTitleCodes) {
    TRecibo r(TReferencia(1, 7, QDate(2026, 1, 1)), TTipoPessoa::Inquilino);
    // Tells the receipt which event code counts as the fine. PegarValorEventoMultaRescisao() is
    // checked against it below.
    r.eventoMultaRescisao = 106;
    r.Eventos().emplace_back(126, 101, TTipoPessoa::Inquilino, 1, m("100.00"));
    r.Eventos().emplace_back(104, 102, TTipoPessoa::Proprietario, 1, m("100.00"));
    const std::vector<Locacao::TParticipacao> donos{{.codigoPessoa = 104, .percentual = kiv::Decimal6::fromInt(50)},
                                                    {.codigoPessoa = 105, .percentual = kiv::Decimal6::fromInt(50)}};
    r.AtualizarValores();
    // Person 105 has no event yet but is named here as an owner. The title has to exist before the
    // codes are set, since the loop at the end expects it to carry 115.
    r.GerarTitulos({104, 105});
    // Gives each title a recognisable code, 136 for the tenant and 114 and 115 for the owners, to
    // show that posting a fine updates the titles without losing their codes.
    for (auto& t : r.Titulos()) t.codigoTitulo = 10 + t.codigoPessoa;
    LancarMultaRescisao(r, donos, m("0.03"));
    LancarMultaRescisao(r, donos, m("0.05"));  // typed again: replaces, never adds up
    EXPECT_EQ(r.PegarValorEventoMultaRescisao(), m("0.05"));
    // Only the second fine counts: 100.00 + 0.05. Had the two added up, this would be 100.08.
    EXPECT_EQ(r.getValorAluguel(), m("100.05"));
    EXPECT_EQ(r.getValorRepasse(), m("100.05"));
    ASSERT_EQ(r.Titulos().size(), 3u);
    Money donos_total;
    for (const auto& t : r.Titulos()) {
        EXPECT_EQ(t.codigoTitulo, 10 + t.codigoPessoa);
        if (t.lado == TTipoPessoa::Proprietario) donos_total += t.valor;
        // Half of 0.05 is 0.025, so one owner gets 0.02 and the other 0.03. Who gets the odd cent
        // is left open; only the total is fixed.
        if (t.codigoPessoa == 105) {  // half of 0.05, to the cent
            EXPECT_TRUE(t.valor == m("0.02") || t.valor == m("0.03"));
        }
    }
    EXPECT_EQ(donos_total, m("100.05"));  // the shares add up to the fine
    EXPECT_THROW(LancarMultaRescisao(r, donos, m("-0.01")), kiv::Erro);
    // The rejected negative amount must leave the earlier fine in place, so the check has to come
    // before the old events are removed.
    EXPECT_EQ(r.PegarValorEventoMultaRescisao(), m("0.05"));
}

}  // namespace

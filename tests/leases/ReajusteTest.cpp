// Rent readjustment: the proposal (truncated to the cent), the new amendment (validity,
// contract end, rate, fee and fine rounded to the cent), the marks that keep the save
// pending, and the save of a batch in one transaction.
#include "AmbienteLocacao.h"
#include "Dialogos.h"
#include "Relatorios.h"
#include "Reajuste.h"
#include "nKivDPReajuste_U.h"

using kiv::Decimal6;
using kiv::Money;
using kiv::teste::AmbienteLocacao;

namespace {

Money m(const char* t) { return *Money::parse(QString::fromLatin1(t)); }
Decimal6 d6(const char* t) { return *Decimal6::parse(QString::fromLatin1(t)); }
// Text that does not fit the pattern yields an invalid QDate and no error, so dates must be
// written with two-digit days and months.
QDate dt(const char* t) { return QDate::fromString(QString::fromLatin1(t), QStringLiteral("dd/MM/yyyy")); }

struct CasoProposta {
    const char* nome;
    const char* aluguel;
    const char* taxa;
    const char* proposta;
};
// GoogleTest finds this printer through the type's namespace, so it has to stay beside
// CasoProposta; without it a failing case would be shown as raw bytes.
void PrintTo(const CasoProposta& c, std::ostream* os) { *os << c.nome << ": " << c.aluguel << " a " << c.taxa << "% -> " << c.proposta; }

class PropostaTest : public ::testing::TestWithParam<CasoProposta> {};

TEST_P(PropostaTest, TheProposalIsTheRentRaisedByTheRateTruncatedToTheCent) {
    const auto& c = GetParam();
    EXPECT_EQ(Reajuste::Proposta(m(c.aluguel), d6(c.taxa)), m(c.proposta));
}

// Truncation shows in the first two cases: 1000.00 raised by 4.5678 % is 1045.678 and gives
// 1045.67, and 4300.00 raised by 8.586193 % is 4669.2063 and gives 4669.20. Rounding would add a
// cent to each. Case names become part of the test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reajuste, PropostaTest,
                         ::testing::Values(CasoProposta{"anual_4_5678", "1000.00", "4.5678", "1045.67"},
                                           CasoProposta{"contrato10_marco2025", "4300.00", "8.586193", "4669.20"},
                                           CasoProposta{"sem_indice", "2250.00", "0", "2250.00"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// Amounts, rates and dates are kept as text and converted in the test, which keeps the cases
// readable and the decimals exact.
struct CasoAditivo {
    const char* nome;
    const char* proxReajust;
    const char* contratoFim;
    const char* novo;
    const char* indice;
    int incidencia;
    // expected
    const char* vigFim;
    const char* proxima;
    const char* fim;
    const char* reajust;
    const char* taxa;
    const char* multa;
};
void PrintTo(const CasoAditivo& c, std::ostream* os) { *os << c.nome; }

class NovoAditivoTest : public ::testing::TestWithParam<CasoAditivo> {};

// Rent 1000.00, bonus 100.00, fee 10 %, fine 3000.00, yearly.
TEST_P(NovoAditivoTest, TheNewAmendmentMovesTheValidityAndAdjustsFeeAndFine) {
    const auto& c = GetParam();
    Reajuste::TAditivoAtual a;
    a.codigoContrato = 95;
    a.proxReajust = dt(c.proxReajust);
    // Code 5 is the yearly period, so the new validity runs twelve months less a day from the
    // readjustment date.
    a.periodo = 5;
    a.contratoFim = dt(c.contratoFim);
    a.aluguel = m("1000.00");
    a.bonificacao = m("100.00");
    a.multaContratual = m("3000.00");
    a.perTaxaAdmin = d6("10");
    a.incidTaxaAdmin = TIncidenciaTaxaAdmin(c.incidencia);
    // The new rent is passed in apart from the index rate: the user may have typed a rent that the
    // index does not explain.
    const auto n = Reajuste::CalcularNovoAditivo(a, m(c.novo), d6(c.indice));
    EXPECT_EQ(n.vigIni, a.proxReajust);
    EXPECT_EQ(n.vigFim, dt(c.vigFim));
    EXPECT_EQ(n.proxReajust, dt(c.proxima));
    EXPECT_EQ(n.contratoFim, dt(c.fim));
    // A given index rate is recorded rounded to two places, 4.5678 as 4.57, even when the new rent
    // is 1100.00. With a rate of zero it is worked out from the rents: 1100 over 1000 is 10.00.
    EXPECT_EQ(n.reajust, d6(c.reajust));
    EXPECT_EQ(n.valorReajust, m(c.novo) - m("1000.00"));
    // Incidence 2 gives (1100 - 100) * 10 % = 100.00, incidence 1 gives 1100 * 10 % = 110.00, and
    // 1045.67 * 10 % = 104.567 is rounded to 104.57.
    EXPECT_EQ(n.taxaAdmin, m(c.taxa));
    // The fine grows with the rent and not with the index rate: 3000 * 1045.67 / 1000 = 3137.01,
    // and a rent of 1100 gives 3300 whatever the rate.
    EXPECT_EQ(n.multaContratual, m(c.multa));
}

// In the first case the contract end moves from 31/12/2024 to the new validity's end, 31/12/2025.
// In the other two it stays at 31/12/2024, although the validity runs on to 30/06/2025.
INSTANTIATE_TEST_SUITE_P(Reajuste, NovoAditivoTest,
                         ::testing::Values(CasoAditivo{"fim_do_contrato_avanca", "01/01/2025", "31/12/2024", "1100.00", "0", 2,
                                                       "31/12/2025", "01/01/2026", "31/12/2025", "10.00", "100.00", "3300.00"},
                                           CasoAditivo{"fim_do_contrato_fica", "01/07/2024", "31/12/2024", "1100.00", "4.5678", 1,
                                                       "30/06/2025", "01/07/2025", "31/12/2024", "4.57", "110.00", "3300.00"},
                                           CasoAditivo{"taxa_e_multa_arredondadas", "01/07/2024", "31/12/2024", "1045.67", "4.5678", 1,
                                                       "30/06/2025", "01/07/2025", "31/12/2024", "4.57", "104.57", "3137.01"}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST(NovoAditivoRecusaTest, ContractsThatCannotBeReadjustedAreRefusedByName) {
    // A complete amendment that could be readjusted; each case spoils one thing, so the refusal
    // has a single cause.
    Reajuste::TAditivoAtual a;
    a.codigoContrato = 42;
    a.proxReajust = dt("01/03/2025");
    a.periodo = 5;
    a.aluguel = m("1000.00");
    struct Caso {
        const char* nome;
        std::function<void(Reajuste::TAditivoAtual&)> mudar;
        const char* novo;
        const char* texto;
    };
    // A missing period (-1) and an unknown code (9) are both refused here, whereas MesesDoPeriodo
    // in the lease module answers twelve months for them. The last case is one cent below the
    // current rent.
    const Caso casos[] = {
        {"aluguel zero", [](auto& x) { x.aluguel = Money(); }, "100.00", "O contrato 42 está com aluguel zero: não pode ser reajustado."},
        {"sem período", [](auto& x) { x.periodo = -1; }, "1100.00", "O contrato 42 não possui período de reajuste."},
        {"período 9", [](auto& x) { x.periodo = 9; }, "1100.00", "O contrato 42 não possui período de reajuste."},
        {"sem data", [](auto& x) { x.proxReajust = QDate(); }, "1100.00", "O contrato 42 não possui data do próximo reajuste."},
        {"abaixo do atual", [](auto&) {}, "999.99", "O valor do reajuste não pode ser menor que o valor atual! (contrato 42)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto x = a;
        c.mudar(x);
        // Stays empty when nothing is thrown, so a wrongly accepted contract fails the comparison
        // below.
        QString texto;
        try {
            Reajuste::CalcularNovoAditivo(x, m(c.novo), Decimal6());
        } catch (const kiv::Erro& e) {
            texto = e.mensagem();
        }
        EXPECT_EQ(texto, QString::fromUtf8(c.texto));
    }
}

class ReajusteTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        dp = Nutilform::CriarDM<TnKivDPReajuste>(QStringLiteral("TnKivDPReajuste"));
        ASSERT_NE(dp, nullptr);
    }
    // A failed ASSERT only leaves this helper, not the test that called it, so the checks that
    // follow in the test still run.
    void rodar(const char* inicio, const char* fim) {
        // The company is set directly on the parameter because it is hidden from the user, while
        // the dates are typed as on the screen.
        dp->Item("pCodigoEscrit").SetAsString("1");
        dp->Digitar("pDataInicio", QString::fromLatin1(inicio));
        dp->Digitar("pDataFim", QString::fromLatin1(fim));
        ASSERT_TRUE(dp->ExecutarExterno()) << dialogos->Textos().join(" | ").toStdString();
    }
    TnClientDataSet& ds() { return dp->nClientDataSet; }
    void irPara(int contrato) { ASSERT_TRUE(ds().Locate("CODIGOCONTRATO", {contrato})) << contrato; }
    QVariant aditivo(int contrato, int n, const char* coluna) {
        return valor(
            QStringLiteral("SELECT %1 FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = %2 AND CODIGOCONTRATOLOCACAO = %3")
                .arg(QLatin1String(coluna))
                .arg(contrato)
                .arg(n));
    }
    // A column as text (decimals with a point at the column's scale).
    QString texto(int contrato, int n, const char* coluna) {
        // Read as text so that the column's scale is checked too: a rate of 8.59 must come back as
        // 8.590000.
        auto q = Nutildb::ExecutarSQL(banco.con(),
                                      QStringLiteral("SELECT %1 FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = %2 "
                                                     "AND CODIGOCONTRATOLOCACAO = %3")
                                          .arg(QLatin1String(coluna))
                                          .arg(contrato)
                                          .arg(n));
        // A missing row gets its own text, so it cannot be mistaken for an empty column.
        return q->IsEmpty() ? QStringLiteral("<sem linha>") : q->Fields(0).AsString();
    }
    int aditivos(int contrato) {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = %1").arg(contrato));
    }
    bool gravar() {
        // The answer is queued first, because the question is asked while Gravar runs.
        dialogos->Responder(0);  // "Sim"
        return dp->Gravar();
    }
    TnKivDPReajuste* dp = nullptr;
};

TEST_F(ReajusteTest, Contract10InMarch2025GetsItsSecondAmendmentFromTheYearlyIndex) {
    // Kept to prove at the end that saving did not move the first amendment's validity.
    const QString fim1 = aditivo(10, 1, "DTVIGFIM").toDate().toString();
    rodar("01/03/2025", "31/03/2025");
    ASSERT_EQ(ds().RecordCount(), 1);
    irPara(10);
    EXPECT_EQ(ds().FieldByName("VLRALUGUEL").AsMoney(), m("4300.00"));
    EXPECT_EQ(ds().FieldByName("VLRALUGUELAJUST").AsMoney(), m("4669.20"));
    EXPECT_EQ(ds().FieldByName("REAJUSTAR").AsString(), "0");
    EXPECT_FALSE(dp->TemAlteracao());
    EXPECT_FALSE(dp->Gravar());  // nothing marked: nothing to save
    // A double click toggles the mark of the current row.
    dp->DuploClique();
    EXPECT_TRUE(dp->TemAlteracao());
    ASSERT_TRUE(gravar()) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_TRUE(ds().IsEmpty());  // the saved row leaves the grid
    ASSERT_EQ(aditivos(10), 2);
    EXPECT_EQ(aditivo(10, 2, "DTVIGINI").toDate(), dt("01/03/2025"));
    EXPECT_EQ(aditivo(10, 2, "DTVIGFIM").toDate(), dt("28/02/2026"));
    EXPECT_EQ(aditivo(10, 2, "DTPROXREAJUST").toDate(), dt("01/03/2026"));
    EXPECT_EQ(aditivo(10, 2, "DTCONTRATOFIM").toDate(), dt("28/02/2025"));
    EXPECT_EQ(aditivo(10, 2, "DTREAJUST").toDate(), dt("01/03/2025"));
    EXPECT_EQ(texto(10, 2, "VLRALUGUEL"), "4669.20");
    // The index rate of 8.586193 is recorded as 8.59, while the rent came from the full rate.
    EXPECT_EQ(texto(10, 2, "REAJUST"), "8.590000");
    EXPECT_EQ(texto(10, 2, "VALORREAJUST"), "369.20");
    EXPECT_EQ(texto(10, 2, "VLRTAXADMIN"), "466.92");
    // Three times the new rent: 3 * 4669.20 = 14007.60.
    EXPECT_EQ(texto(10, 2, "VLRMULTACONTRATUAL"), "14007.60");
    EXPECT_EQ(aditivo(10, 2, "TIPOGARANTIA").toInt(), 1);  // the rest is copied
    EXPECT_EQ(texto(10, 1, "VLRALUGUEL"), "4300.00");      // amendment 1 untouched
    EXPECT_EQ(aditivo(10, 1, "DTVIGFIM").toDate().toString(), fim1);
}

TEST_F(ReajusteTest, Contract7WithoutIndexValueTakesTheTypedRentAndRefusesLess) {
    rodar("01/12/2025", "31/12/2025");
    irPara(7);
    // With no index value for the month the proposal equals the current rent.
    EXPECT_EQ(ds().FieldByName("VLRALUGUELAJUST").AsMoney(), m("2250.00"));
    ds().Edit();
    // The refusal comes when the value is set, not at Post, and the field keeps its former value.
    // The limit is the current rent itself, so one cent less is already too low.
    EXPECT_EQ(erro([&] { ds().FieldByName("VLRALUGUELAJUST").SetAsMoney(m("2249.99")); }), TnKivDPReajuste::kMenorQueAtual);
    EXPECT_EQ(ds().FieldByName("VLRALUGUELAJUST").AsMoney(), m("2250.00"));
    ds().FieldByName("VLRALUGUELAJUST").SetAsMoney(m("2400.00"));
    ds().Post();
    EXPECT_EQ(ds().FieldByName("REAJUSTAR").AsString(), "1");  // typing marks the row
    EXPECT_TRUE(dp->TemAlteracao());
    ASSERT_TRUE(gravar()) << dialogos->Textos().join(" | ").toStdString();
    ASSERT_EQ(aditivos(7), 2);
    // No index rate is available, so it is worked out from the rents: 150 / 2250 = 6.6667 %,
    // recorded as 6.67.
    EXPECT_EQ(texto(7, 2, "REAJUST"), "6.670000");
    EXPECT_EQ(texto(7, 2, "VALORREAJUST"), "150.00");
    EXPECT_EQ(texto(7, 2, "VLRTAXADMIN"), "228.75");
    EXPECT_EQ(texto(7, 2, "VLRMULTACONTRATUAL"), "7200.00");
    EXPECT_EQ(aditivo(7, 2, "DTVIGINI").toDate(), dt("10/12/2025"));
    EXPECT_EQ(aditivo(7, 2, "DTVIGFIM").toDate(), dt("09/12/2026"));
}

TEST_F(ReajusteTest, TheSaveStaysPendingWhileAnyRowIsMarked) {
    rodar("01/12/2025", "31/01/2026");  // contracts 7 and 12
    ASSERT_EQ(ds().RecordCount(), 2);
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));  // both marked
    irPara(7);
    // Unmarking one row must not clear the pending state while another row is still marked.
    dp->DuploClique();  // 7 unmarked, 12 still marked
    EXPECT_TRUE(dp->TemAlteracao());
    ASSERT_TRUE(gravar()) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_EQ(aditivos(7), 1);
    // Contract 12 had three amendments before; only the marked contract gained one.
    EXPECT_EQ(aditivos(12), 4);
    ASSERT_EQ(ds().RecordCount(), 1);  // contract 7 stays, unmarked
    EXPECT_EQ(ds().FieldByName("CODIGOCONTRATO").AsInteger(), 7);
    EXPECT_FALSE(dp->TemAlteracao());
}

TEST_F(ReajusteTest, AContractThatFailsInABatchLeavesEveryContractAsItWas) {
    rodar("01/12/2025", "31/01/2026");
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    // Contract 12 loses its readjustment period after it was listed.
    executar(
        "UPDATE CONTRATOLOCACAO SET PERIODOREAJUST = NULL WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 12 AND CODIGOCONTRATOLOCACAO = 3");
    // The question is answered "Sim", so the save fails while writing and not because it was
    // declined.
    dialogos->Responder(0);
    EXPECT_FALSE(dp->Gravar());
    // The period was removed only in the table, after the listing, so the save must read the
    // amendment again and not rely on the listed row.
    EXPECT_TRUE(dialogos->Textos().join(" | ").contains("O contrato 12 não possui período de reajuste."))
        << dialogos->Textos().join(" | ").toStdString();
    // Contract 7 could be readjusted on its own, but it shares the transaction with 12 and must
    // not be stored either.
    EXPECT_EQ(aditivos(7), 1);
    EXPECT_EQ(aditivos(12), 3);
    EXPECT_EQ(ds().RecordCount(), 2);  // the rows and their marks stay for a retry
    EXPECT_EQ(dp->ContarMarcados("REAJUSTAR"), 2);
    EXPECT_TRUE(dp->TemAlteracao());
}

TEST_F(ReajusteTest, TheHiddenCompanyIsTheSelectedOne) {
    // The company comes from the application's selected value here; unlike in rodar, the parameter
    // itself is not set.
    nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "1");
    dp->Digitar("pDataInicio", "01/03/2025");
    dp->Digitar("pDataFim", "31/03/2025");
    const bool ok = dp->ExecutarExterno();
    // These variables are shared by the whole program. They are cleared before the result is
    // asserted, since a failed ASSERT would leave the test at once and pass them on to the next
    // one.
    nDMDBXDataModel().variaveis.Limpar();
    ASSERT_TRUE(ok) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_EQ(dp->Param("pCodigoEscrit"), "1");
    EXPECT_EQ(ds().RecordCount(), 1);
}

TEST_F(ReajusteTest, DecliningTheQuestionWritesNothingAndRowsCannotBeDeleted) {
    rodar("01/12/2025", "31/12/2025");
    dp->DuploClique();
    dialogos->Responder(1);  // "Não"
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(aditivos(7), 1);
    // Declining keeps the mark, so the user can still save later.
    EXPECT_TRUE(dp->TemAlteracao());
    EXPECT_THROW(ds().Delete(), EAbort);  // silently refused
    EXPECT_EQ(ds().RecordCount(), 1);
}

}  // namespace

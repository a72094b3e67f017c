// The yearly replication of programmed entries on the demo office: values raised exactly, the
// spans of the copies, which entries are offered, twins that cannot be marked, and a save that
// writes all marked rows or none, checking each twin again inside its transaction.
#include "AmbienteRecibos.h"
#include "nKivDPReplicarLctosProgramados_U.h"

using kiv::teste::AmbienteRecibos;

namespace {

// One row of the table below. The amounts stay text so that they are parsed into decimal types and
// never pass through a binary double; esperado is compared as text with two decimals.
struct CasoValor {
    const char* nome;
    const char* valor;
    const char* percentual;
    bool arredondar;
    const char* esperado;
};
// googletest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const CasoValor& c, std::ostream* os) { *os << c.nome; }
class ValorReplicado : public ::testing::TestWithParam<CasoValor> {};

TEST_P(ValorReplicado, RaisesByThePercentageExactlyHalfAwayFromZero) {
    const auto& c = GetParam();
    const auto v = TnKivDPReplicarLctosProgramados::ValorReplicado(*kiv::Money::parse(QString::fromLatin1(c.valor)),
                                                                   *kiv::Decimal6::parse(QString::fromLatin1(c.percentual)), c.arredondar);
    EXPECT_EQ(v.toString(2), QString::fromLatin1(c.esperado));
}

// 333.33 raised by 10% is 366.663: 366.66 when kept to cents, 367.00 when arredondar asks for
// whole units. 100.05 raised by 10% is 110.055, exactly half a cent, and must go up to 110.06; a
// binary double could land just under the half and give 110.05.
INSTANTIATE_TEST_SUITE_P(Casos, ValorReplicado,
                         ::testing::Values(CasoValor{"MilMaisCinco", "1000.00", "5", false, "1050.00"},
                                           CasoValor{"DizimaSemArredondar", "333.33", "10", false, "366.66"},
                                           CasoValor{"DizimaArredondada", "333.33", "10", true, "367.00"},
                                           CasoValor{"MeioCentavoParaCima", "100.05", "10", false, "110.06"},
                                           CasoValor{"SemAcrescimo", "99.99", "0", false, "99.99"}),
                         [](const auto& i) { return std::string(i.param.nome); });

class Replicacao : public AmbienteRecibos {
protected:
    void SetUp() override {
        // The source year is the one before the connection's date, so the copies fall in the
        // current year, ano + 1, and the expectations hold whenever the tests run.
        ano = banco.con().DataAtual().year() - 1;
        // property | events (tenant, payout, vacancy, owner, difference) | span | value
        inserir(1, "203, 102, NULL, NULL, NULL", 1, 12, ano, "1000.00");              // offered
        inserir(3, "201, NULL, 203, NULL, NULL", 1, 12, ano, "200.00");               // offered through its vacancy event
        inserir(4, "203, NULL, NULL, NULL, NULL", 6, 12, ano, "300.00", ano + 1, 3);  // runs into this year: not offered
        inserir(5, "203, NULL, NULL, NULL, NULL", 1, 12, ano, "400.00");
        // A twin has the same property and the same events in the target year. The value plays no
        // part: 999.00 against 400.00 still counts.
        inserir(5, "203, NULL, NULL, NULL, NULL", 1, 12, ano + 1, "999.00");  // its twin, with another value
        inserir(6, "203, NULL, NULL, NULL, NULL", 1, 12, ano, "500.00");
        // Here the payout event is 102 where the source has NULL, so the source entry of property
        // 6 stays free to be copied.
        inserir(6, "203, 102, NULL, NULL, NULL", 1, 12, ano + 1, "500.00");  // one event differs: no twin
        dp = Nutilform::CriarDM<TnKivDPReplicarLctosProgramados>("TnKivDPReplicarLctosProgramados");
        ASSERT_NE(dp, nullptr);
        dp->FormularioProcesso();
        dp->Item("pCodigoEscrit").SetAsString("1");
        dp->Item("pCodigoEvento").SetAsString("203");
        dp->Item("pPercentAcrescimo").SetAsString("5");
        dp->Item("pQtdMeses").SetAsString("12");
    }
    // eventos is pasted into the SQL as five ready values, which lets a test write NULL without
    // quotes. With anoFim at 0 the entry ends in month mesFim of anoIni; otherwise it ends in
    // month mesFimFim of anoFim and mesFim is ignored, as for property 4, which runs from June to
    // March of the next year.
    void inserir(int imovel, const char* eventos, int mesIni, int mesFim, int anoIni, const char* valor, int anoFim = 0,
                 int mesFimFim = 0) {
        const QDate ini(anoIni, mesIni, 1);
        const QDate fim = anoFim ? QDate(anoFim, mesFimFim, 1) : QDate(anoIni, mesFim, 1);
        // SEQ continues from the property's highest number, so an entry inserted later always has
        // a greater one. The first arg call fills both places of %1; the second fills the four
        // texts in one pass, so none of them is searched for placeholders again.
        executar(QStringLiteral(
                     "INSERT INTO LCTOPROGRAMADO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUILINO, EVINQUILINO, EVREPASSE, EVIMOVELVAGO, "
                     "EVPROPRIETARIO, EVDIFERENCA, DTINICIO, DTFIM, PERIODICIDADE, VLREVENTO, DATAHORAALTER) VALUES (1, %1, "
                     "(SELECT COALESCE(MAX(SEQ), 0) + 1 FROM LCTOPROGRAMADO WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = %1), '1', %2, "
                     "'%3', '%4', 0, %5, CURRENT_TIMESTAMP)")
                     .arg(imovel)
                     .arg(QString::fromLatin1(eventos), ini.toString(Qt::ISODate), fim.toString(Qt::ISODate), QString::fromLatin1(valor)));
    }
    // property|JAEXISTE|DTINICIO|DTFIM|VLREVENTO|REPLICAR of every grid row.
    QStringList grade() {
        QStringList r;
        TnClientDataSet& ds = dp->nClientDataSet;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(ds.FieldByName("CODIGOIMOVEL").AsInteger())
                     .arg(ds.FieldByName("JAEXISTE").AsInteger())
                     .arg(ds.FieldByName("DTINICIO").AsDate().toString(Qt::ISODate), ds.FieldByName("DTFIM").AsDate().toString(Qt::ISODate),
                          ds.FieldByName("VLREVENTO").AsMoney().toString(2), ds.FieldByName("REPLICAR").AsString());
        // The walk moves the data set's own cursor. Going back to the first row gives the steps
        // after it a known current row.
        ds.First();
        return r;
    }
    // Read from the table and not from the grid, by the start on 1 January of the target year, so
    // the entries SetUp put there are listed beside the new copies. A NULL event shows as 0.
    QStringList copias() {
        return linhas(QStringLiteral("SELECT CODIGOIMOVEL, DTINICIO, DTFIM, VLREVENTO, COALESCE(EVINQUILINO, 0), COALESCE(EVREPASSE, 0), "
                                     "COALESCE(EVIMOVELVAGO, 0) FROM LCTOPROGRAMADO WHERE DTINICIO = '%1-01-01' ORDER BY CODIGOIMOVEL, SEQ")
                          .arg(ano + 1));
    }
    QString d(int a, int m) const { return QDate(a, m, 1).toString(Qt::ISODate); }
    int ano = 0;
    TnKivDPReplicarLctosProgramados* dp = nullptr;
};

TEST_F(Replicacao, OffersTheYearsEntriesOfTheEventsWithTwinsLastAndMarksOnlyThoseWithout) {
    EXPECT_EQ(dp->Param("pAno").toInt(), ano);
    EXPECT_FALSE(dp->Item("pAno").Enabled);
    ASSERT_TRUE(dp->ExecutarExterno()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(grade(), (QStringList{QStringLiteral("1|0|%1|%2|1050.00|0").arg(d(ano + 1, 1), d(ano + 1, 12)),
                                    QStringLiteral("3|0|%1|%2|210.00|0").arg(d(ano + 1, 1), d(ano + 1, 12)),
                                    QStringLiteral("6|0|%1|%2|525.00|0").arg(d(ano + 1, 1), d(ano + 1, 12)),
                                    QStringLiteral("5|1|%1|%2|420.00|0").arg(d(ano + 1, 1), d(ano + 1, 12))}));
    // The twin's row cannot be marked.
    ASSERT_TRUE(dp->nClientDataSet.Locate("CODIGOIMOVEL", {5}));
    // Marking acts on the current row, hence the Locate before it. The key is answered with false
    // and a message, and nothing becomes pending.
    EXPECT_FALSE(dp->Tecla(VK_RETURN, ssCtrl));
    EXPECT_EQ(dialogos->Textos().value(0), TnKivDPReplicarLctosProgramados::kJaExiste);
    EXPECT_FALSE(dp->TemAlteracao());
    // Plain Enter does nothing; Ctrl+Enter and the double click mark.
    dp->nClientDataSet.First();
    dp->Tecla(VK_RETURN);
    EXPECT_FALSE(dp->TemAlteracao());
    // The double click toggles: the first marks the row, the second takes the mark off, and with
    // no mark left there is no change to save.
    dp->DuploClique();
    EXPECT_EQ(dp->Marcados(), 1);
    EXPECT_TRUE(dp->TemAlteracao());
    dp->DuploClique();
    EXPECT_FALSE(dp->TemAlteracao());
}

// One month: from 1 January to 1 January; rounding to whole units; a period of 13 is refused.
TEST_F(Replicacao, ThePeriodAndTheRoundingOfTheCopies) {
    dp->Item("pQtdMeses").SetAsString("1");
    // The percentage is typed with a decimal comma: 1000.00 raised by 10.5% gives 1105.00.
    dp->Item("pPercentAcrescimo").SetAsString("10,5");
    dp->Item("pArredondarValor").SetAsString("1");
    ASSERT_TRUE(dp->ExecutarExterno());
    EXPECT_EQ(grade().value(0), QStringLiteral("1|0|%1|%1|1105.00|0").arg(d(ano + 1, 1)));
    dp->Item("pQtdMeses").SetAsString("13");
    // The earlier messages are dropped because the check below compares the whole list, not just
    // its last entry.
    dialogos->Limpar();
    EXPECT_FALSE(dp->ExecutarExterno());
    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPReplicarLctosProgramados::kPeriodo});
}

TEST_F(Replicacao, TheSaveWritesEveryMarkedRowAndOnlyThenTakesThemOutOfTheGrid) {
    ASSERT_TRUE(dp->ExecutarExterno());
    // Marks the entries of properties 1, 3 and 6 and passes over the twin of property 5.
    dp->actSelTodosEventos();
    EXPECT_EQ(dp->Marcados(), 3);
    // The answer is queued before the save, which asks its question while it runs.
    dialogos->Responder(0);
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(grade(), (QStringList{QStringLiteral("5|1|%1|%2|420.00|0").arg(d(ano + 1, 1), d(ano + 1, 12))}));
    // Within a property the rows follow SEQ, so the 500.00 that property 6 already had comes
    // before its new copy of 525.00.
    EXPECT_EQ(copias(),
              (QStringList{QStringLiteral("1|%1|%2|1050.00|203|102|0").arg(d(ano + 1, 1), d(ano + 1, 12)),
                           QStringLiteral("3|%1|%2|210.00|201|0|203").arg(d(ano + 1, 1), d(ano + 1, 12)),
                           QStringLiteral("5|%1|%2|999.00|203|0|0").arg(d(ano + 1, 1), d(ano + 1, 12)),  // the twin, not copied again
                           QStringLiteral("6|%1|%2|500.00|203|102|0").arg(d(ano + 1, 1), d(ano + 1, 12)),
                           QStringLiteral("6|%1|%2|525.00|203|0|0").arg(d(ano + 1, 1), d(ano + 1, 12))}));
    EXPECT_FALSE(dp->TemAlteracao());
    EXPECT_FALSE(dp->Gravar());  // nothing marked: nothing to save
}

// Someone else wrote a twin after the load: the save refuses naming property and sequence,
// writes nothing (the rows before it are rolled back) and the rows stay, marked, still pending.
TEST_F(Replicacao, ATwinWrittenAfterTheLoadRefusesTheWholeSaveAndTheMarksStay) {
    ASSERT_TRUE(dp->ExecutarExterno());
    dp->actSelTodosEventos();
    // Taken after the marking, so the comparison after the refused save also covers the REPLICAR
    // flag of each row.
    const QStringList antesGrade = grade();
    const QStringList antes = copias();
    // Property 3 stands between 1 and 6 in the grid, so a marked row comes before the one that is
    // refused.
    inserir(3, "201, NULL, 203, NULL, NULL", 1, 12, ano + 1, "1.00");
    // The lowest SEQ is the source entry's, not that of the twin just inserted: the message names
    // the entry that could not be copied.
    const int seq = inteiro(QStringLiteral("SELECT MIN(SEQ) FROM LCTOPROGRAMADO WHERE CODIGOIMOVEL = 3 AND CODIGOESCRIT = 1"));
    dialogos->Responder(0);
    EXPECT_FALSE(dp->Gravar());
    // Text 0 is the save's question, answered above; the refusal follows it as text 1.
    EXPECT_EQ(dialogos->Textos().value(1), TnKivDPReplicarLctosProgramados::kJaExiste + QStringLiteral(" Imóvel 3, Seq. %1").arg(seq));
    // Two entries were there before, of properties 5 and 6, so three are expected; a copy of
    // property 1 left behind would make four.
    EXPECT_EQ(copias().size(), antes.size() + 1);  // only the twin written meanwhile
    EXPECT_EQ(grade(), antesGrade);
    EXPECT_EQ(dp->Marcados(), 3);
    EXPECT_TRUE(dp->TemAlteracao());
}

}  // namespace

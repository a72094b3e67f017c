// Variable and programmed entries on the demo office: the checks of a post with their texts,
// the questions about receipts already made (of the entry's company only), the deletion
// question and the exclusive groups of the programmed-entry form. Property 2 of company 1:
// contract 2 with terms from 05/11/2025 (tenant 121).
#include "AmbienteRecibos.h"
#include "nKivDMLCTOFIXO_U.h"
#include "nKivDMLCTOPROGRAMADO_U.h"
#include "nKivLancamentosComum.h"

using kiv::teste::AmbienteRecibos;

namespace {

// Adds nothing to AmbienteRecibos. It gives the plain tests a suite name and serves as the base of
// the two parameterised fixtures below.
class Lancamentos : public AmbienteRecibos {};

// One row of the table for variable entries. The test copies the fields into a new record, posts
// it and compares the resulting text with recusa as a whole, so a case also fixes the exact
// wording. mantemDigitado is read only when recusa is filled, so its value in an accepted case has
// no effect.
struct CasoVariavel {
    const char* nome;
    int imovel;
    bool inquilino;
    int evento;
    bool isolado;
    const char* valor;
    QDate competencia;
    QString recusa;       // empty: accepted
    bool mantemDigitado;  // after a refusal the typed row is still being inserted
};
// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// struct. Without it, a failing case would be reported as raw bytes instead of its name.
void PrintTo(const CasoVariavel& c, std::ostream* os) { *os << c.nome; }

class Variaveis : public Lancamentos, public ::testing::WithParamInterface<CasoVariavel> {};

TEST_P(Variaveis, ThePostChecksEventPropertyValueAndContract) {
    const auto& c = GetParam();
    // Runs for every case but changes only contract 3, so the cases on properties 2 and 20 do not
    // depend on it.
    executar("UPDATE CONTRATO SET BAIXADO = '1' WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 3");  // property 3: terminated only
    auto* dm = abrir<TnKivDMLCTOFIXO>("TnKivDMLCTOFIXO");
    dm->nClientDataSet.Append();
    dm->Campo("CODIGOESCRIT").SetAsInteger(1);
    dm->Campo("CODIGOIMOVEL").SetAsInteger(c.imovel);
    dm->Campo("LCTOINQUI").SetAsString(c.inquilino ? "1" : "0");
    dm->Campo("CODIGOEVENTO").SetAsInteger(c.evento);
    dm->Campo("GERARRECIBOISOLADO").SetAsString(c.isolado ? "1" : "0");
    dm->Campo("DTREFERENCIA").SetAsDate(c.competencia);
    // The value goes in as typed text with a decimal comma, unlike the fields above, which are set
    // with typed values.
    dm->Digitar("VLREVENTO", c.valor);
    // An accepted post must yield an empty text, so this one comparison covers both outcomes.
    EXPECT_EQ(erro([&] { dm->nClientDataSet.Post(); }), c.recusa);
    if (c.recusa.isEmpty()) {
        EXPECT_EQ(inteiro("SELECT COUNT(*) FROM LCTOFIXO"), 1);
        // The test sets neither this date nor DATAHORAALTER, so both must have been filled in by
        // the form on the way to the table. The date is compared with the database's current date,
        // not the one of the machine running the test.
        EXPECT_EQ(dm->Campo("DTLANCAMENTO").AsDate(), banco.con().DataAtual());
        EXPECT_FALSE(dm->Campo("DATAHORAALTER").IsNull());
    } else {
        EXPECT_EQ(inteiro("SELECT COUNT(*) FROM LCTOFIXO"), 0);
        // Two kinds of refusal are told apart here. For most, the record stays in insert state so
        // the user can correct it. For the terminated contract the insert is dropped and the state
        // is no longer dsInsert.
        EXPECT_EQ(dm->nClientDataSet.State() == dsInsert, c.mantemDigitado);
    }
}

// The usual month of the cases. It lies after the contract start of 05/11/2025, so a case that
// uses it for property 2 is not refused because of the start date.
const QDate kDez(2025, 12, 1);
// ProprietarioSemIsolado is the accepted reference: owner, event 302, 10,00.
// IsoladoDescontaDoProprietario, ValorZero and ImovelNaoLocacao each change one thing in it, so
// the refusal can only come from that change. Event 202 passes for the tenant and fails for the
// owner, 302 the other way round. InicioNoMeioDoMes uses 01/11/2025, four days before the terms
// start, and passes because the month counts, not the day. Case names become part of the test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, Variaveis,
    ::testing::Values(
        CasoVariavel{"Sintetico", 2, true, 2, false, "10,00", kDez, TnKivDMLCTOFIXO::kSintetico, true},
        CasoVariavel{"SemIncidenciaProprietario", 2, false, 202, false, "10,00", kDez, TnKivDMLCTOFIXO::kSemIncidenciaProprietario, true},
        CasoVariavel{"SemIncidenciaInquilino", 2, true, 302, false, "10,00", kDez, TnKivDMLCTOFIXO::kSemIncidenciaInquilino, true},
        CasoVariavel{"IsoladoDescontaDoProprietario", 2, false, 302, true, "10,00", kDez, TnKivDMLCTOFIXO::kIsoladoDesconta, true},
        CasoVariavel{"ProprietarioSemIsolado", 2, false, 302, false, "10,00", kDez, {}, false},
        CasoVariavel{"ValorZero", 2, false, 302, false, "0,00", kDez, TnKivDMLCTOFIXO::kValorInvalido, true},
        CasoVariavel{"ImovelNaoLocacao", 20, false, 302, false, "10,00", kDez, TnKivDMLCTOFIXO::kNaoLocacao, true},
        // The terms start on 05/11/2025: November is accepted, October is not (input kept).
        CasoVariavel{"InicioNoMeioDoMes", 2, true, 202, false, "280,00", QDate(2025, 11, 1), {}, false},
        CasoVariavel{"AntesDoContrato", 2, true, 202, false, "280,00", QDate(2025, 10, 1), TnKivDMLCTOFIXO::kImovelVago, true},
        // Only a terminated contract: vacant, the input is discarded.
        CasoVariavel{"ContratoRescindido", 3, true, 202, false, "280,00", kDez, TnKivDMLCTOFIXO::kImovelVago, false},
        CasoVariavel{"ProprietarioSemContrato", 3, false, 302, false, "50,00", kDez, {}, false}),
    [](const auto& i) { return std::string(i.param.nome); });

// Receipts already made: of the entry's company only. Property 1 exists in companies 1 and 2;
// company 1 has two receipts in December (a main and an isolated-expenses one), company 2 one.
TEST_F(Lancamentos, ReceiptsOfTheMonthAreAskedAboutAndListedForTheEntrysCompanyOnly) {
    // Makes company 1's main December receipt. The rows inserted below carry only company, number,
    // property and month. Row 800 is the second receipt of company 1, while 801 and 802 belong to
    // company 2 and must stay out of every question asked here.
    ASSERT_GT(Gerar(1, kDez), 0);
    executar("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, DTREFERENCIA) VALUES (1, 800, 1, '2025-12-01')");
    executar("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, DTREFERENCIA) VALUES (2, 801, 1, '2025-12-01')");
    executar("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, DTREFERENCIA) VALUES (2, 802, 2, '2025-11-01')");
    auto* dm = abrir<TnKivDMLCTOFIXO>("TnKivDMLCTOFIXO");
    // Fills a valid owner entry but leaves it unposted, so each step can queue its answer first
    // and then post.
    auto digitar = [&](int imovel, QDate competencia) {
        dm->nClientDataSet.Append();
        dm->Campo("CODIGOESCRIT").SetAsInteger(1);
        dm->Campo("CODIGOIMOVEL").SetAsInteger(imovel);
        dm->Campo("LCTOINQUI").SetAsString("0");
        dm->Campo("CODIGOEVENTO").SetAsInteger(302);
        dm->Campo("DTREFERENCIA").SetAsDate(competencia);
        dm->Digitar("VLREVENTO", "10,00");
    };
    // "Não": the input is discarded.
    digitar(1, kDez);
    // The answer must be queued before the post, because the question comes up while Post runs.
    // Here 1 stands for "Não" and 0 for "Sim".
    dialogos->Responder(1);
    EXPECT_EQ(erro([&] { dm->nClientDataSet.Post(); }), nKivLancamentos::kAlteracaoCancelada);
    // Back in browse state, the refused record is gone and the next call of digitar can start with
    // a fresh Append.
    EXPECT_EQ(dm->nClientDataSet.State(), dsBrowse);
    EXPECT_EQ(dialogos->Textos().value(0), TnKivDMLCTOFIXO::kReciboNaCompetencia);
    // "Sim": saved.
    digitar(1, kDez);
    dialogos->Responder(0);
    // Posted without the erro helper, so an exception here would fail the test by itself.
    dm->nClientDataSet.Post();
    // Company 2's November receipt of its property 2 asks nothing for company 1's property 2.
    dialogos->Limpar();
    // The log was emptied just before, so an empty list afterwards proves that this post asked
    // nothing, even though receipt 802 has the same property number and month.
    digitar(2, QDate(2025, 11, 1));
    dm->nClientDataSet.Post();
    EXPECT_TRUE(dialogos->Textos().isEmpty()) << dialogos->Textos().join(" / ").toStdString();
    // Deleting the December entry lists December twice (company 1's two receipts), not thrice.
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOIMOVEL", {1}));
    // Delete works on the current record, so the December entry has to be located first. The log
    // is cleared to leave only the deletion's question in it.
    dialogos->Limpar();
    dialogos->Responder(1);
    EXPECT_THROW(dm->nClientDataSet.Delete(), EAbort);  // "Não": a silent end, nothing happens
    // Each receipt adds "12/2025 - " to the text, which explains the repeated month and the dash
    // before the full stop. Counting receipt 801 of company 2 would add a third one.
    EXPECT_EQ(dialogos->Textos(),
              QStringList{"Atenção! Este imóvel tem recibos gerados nos meses: 12/2025 - 12/2025 - . Deseja Confirmar a Alteração?"});
    // Both posted entries, December for property 1 and November for property 2, are still there
    // after the refused deletion.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM LCTOFIXO"), 2);
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOIMOVEL", {2}));
    dialogos->Limpar();
    dialogos->Responder(0);
    dm->nClientDataSet.Delete();
    // Company 1 has no receipt for property 2, so the plain question appears instead of the list
    // of months.
    EXPECT_EQ(dialogos->Textos(), QStringList{"Deseja excluir o registro atual?"});
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM LCTOFIXO"), 1);
}

// One row of the table for programmed entries. ajustar receives the record after the test has
// filled it validly and makes only the change under test; recusa is the exact text expected, empty
// if the post is accepted.
struct CasoProgramado {
    const char* nome;
    std::function<void(TnDMClientDataSet&)> ajustar;
    QString recusa;
};
void PrintTo(const CasoProgramado& c, std::ostream* os) { *os << c.nome; }

class Programados : public Lancamentos, public ::testing::WithParamInterface<CasoProgramado> {};

// A valid owner entry of property 2 for 2026, changed by each case.
TEST_P(Programados, ThePostChecksEventsSpanValueAndGroup) {
    const auto& c = GetParam();
    auto* dm = abrir<TnKivDMLCTOPROGRAMADO>("TnKivDMLCTOPROGRAMADO");
    dm->nClientDataSet.Append();
    dm->Campo("CODIGOESCRIT").SetAsInteger(1);
    dm->Campo("CODIGOIMOVEL").SetAsInteger(2);
    dm->Campo("LCTOPROP").SetAsString("1");
    dm->Campo("EVPROPRIETARIO").SetAsInteger(302);
    dm->Campo("DTINICIO").SetAsDate(QDate(2026, 1, 1));
    dm->Campo("DTFIM").SetAsDate(QDate(2026, 12, 1));
    dm->Digitar("VLREVENTO", "100,00");
    // Must come after all the fields are filled, otherwise the valid values would overwrite the
    // change made by the case.
    c.ajustar(*dm);
    EXPECT_EQ(erro([&] { dm->nClientDataSet.Post(); }), c.recusa);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM LCTOPROGRAMADO WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = 2"), c.recusa.isEmpty() ? 1 : 0);
}

// Valido leaves the record as it is and so proves the starting point. The span's limits are
// covered from both sides: an end of 01/2026 equals the start and passes as a single month, while
// 12/2025 is one month earlier and is refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, Programados,
    ::testing::Values(CasoProgramado{"Valido", [](TnDMClientDataSet&) {}, {}},
                      CasoProgramado{"UmMesSo", [](TnDMClientDataSet& d) { d.Campo("DTFIM").SetAsDate(QDate(2026, 1, 1)); }, {}},
                      CasoProgramado{"FimAntesDoInicio", [](TnDMClientDataSet& d) { d.Campo("DTFIM").SetAsDate(QDate(2025, 12, 1)); },
                                     "Competência Final menor que a Competência Inicial"},
                      CasoProgramado{"ValorZero", [](TnDMClientDataSet& d) { d.Digitar("VLREVENTO", "0,00"); },
                                     "Valor Evento tem que ser maior que 0,00"},
                      CasoProgramado{"EventoSintetico", [](TnDMClientDataSet& d) { d.Campo("EVPROPRIETARIO").SetAsInteger(2); },
                                     TnKivDMLCTOPROGRAMADO::kSintetico},
                      CasoProgramado{"SemIncidenciaProprietario", [](TnDMClientDataSet& d) { d.Campo("EVPROPRIETARIO").SetAsInteger(202); },
                                     "Evento sem incidência p/ proprietario"},
                      CasoProgramado{"ProprietarioSemEvento", [](TnDMClientDataSet& d) { d.Campo("EVPROPRIETARIO").Clear(); },
                                     "Evento Proprietário não pode estar nulo"},
                      CasoProgramado{"NenhumGrupo", [](TnDMClientDataSet& d) { d.Campo("LCTOPROP").SetAsString("0"); },
                                     TnKivDMLCTOPROGRAMADO::kNenhumEvento},
                      CasoProgramado{"InquilinoSemEvento",
                                     [](TnDMClientDataSet& d) {
                                         // The record starts as an owner entry, so that group is
                                         // switched off before the tenant group is switched on. No
                                         // tenant event is filled in, which is what the post must
                                         // report.
                                         d.Campo("LCTOPROP").SetAsString("0");
                                         d.Campo("LCTOINQUILINO").SetAsString("1");
                                     },
                                     "Evento Inquilino não pode estar nulo"},
                      CasoProgramado{"InquilinoComRepasseSemIncidencia",
                                     [](TnDMClientDataSet& d) {
                                         d.Campo("LCTOPROP").SetAsString("0");
                                         d.Campo("LCTOINQUILINO").SetAsString("1");
                                         d.Campo("EVINQUILINO").SetAsInteger(202);
                                         // Event 202 is right for the tenant, but the same event
                                         // as EVREPASSE is held to the owner's rule, hence the
                                         // owner text in this refusal.
                                         d.Campo("EVREPASSE").SetAsInteger(202);
                                     },
                                     "Evento sem incidência p/ proprietario"},
                      CasoProgramado{"ImovelNaoLocacao", [](TnDMClientDataSet& d) { d.Campo("CODIGOIMOVEL").SetAsInteger(20); },
                                     TnKivDMLCTOPROGRAMADO::kImovelInvalido}),
    [](const auto& i) { return std::string(i.param.nome); });

// The two groups exclude each other: switching the tenant group off empties its events and the
// proportional flag; switching it on disables the owner group's switch.
TEST_F(Lancamentos, TheProgrammedEntryGroupsExcludeEachOther) {
    auto* dm = abrir<TnKivDMLCTOPROGRAMADO>("TnKivDMLCTOPROGRAMADO");
    dm->nClientDataSet.Append();
    dm->Campo("LCTOINQUILINO").SetAsString("1");
    // The switches react as soon as a field is set; nothing is posted in this test.
    EXPECT_FALSE(dm->Campo("LCTOPROP").Enabled);
    EXPECT_TRUE(dm->Campo("EVINQUILINO").Enabled);
    dm->Campo("EVINQUILINO").SetAsInteger(202);
    dm->Campo("EVREPASSE").SetAsInteger(102);
    dm->Campo("CALCPORP").SetAsString("1");
    // Checked once CALCPORP is on, before the field is given an event that the switch-off below
    // has to empty.
    EXPECT_TRUE(dm->Campo("EVDIFERENCA").Enabled);
    dm->Campo("EVDIFERENCA").SetAsInteger(302);
    // Three of the four event fields now hold a value, so finding them null afterwards shows real
    // clearing. EVIMOVELVAGO was not filled here. CALCPORP goes back to "0" rather than to null.
    dm->Campo("LCTOINQUILINO").SetAsString("0");
    for (const char* c : {"EVINQUILINO", "EVREPASSE", "EVIMOVELVAGO", "EVDIFERENCA"}) EXPECT_TRUE(dm->Campo(c).IsNull()) << c;
    EXPECT_EQ(dm->Campo("CALCPORP").AsString(), "0");
    EXPECT_TRUE(dm->Campo("LCTOPROP").Enabled);
    EXPECT_FALSE(dm->Campo("EVINQUILINO").Enabled);
    // The same exclusion seen from the other group: with the owner switch on, the tenant switch is
    // disabled.
    dm->Campo("LCTOPROP").SetAsString("1");
    EXPECT_FALSE(dm->Campo("LCTOINQUILINO").Enabled);
    EXPECT_TRUE(dm->Campo("EVPROPRIETARIO").Enabled);
    // Discards the half-filled record, so the checks of a post do not come into play.
    dm->nClientDataSet.Cancel();
}

// The programmed entry asks about receipts of its span of its own company only, and so does its deletion.
TEST_F(Lancamentos, AProgrammedEntryAsksAboutTheReceiptsOfItsSpanInItsCompany) {
    // All three receipts fall in March 2026, inside the span from January to December. Two are of
    // company 1 and one of company 2, so the month must be listed twice, not three times.
    executar("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, DTREFERENCIA) VALUES (2, 801, 2, '2026-03-01')");
    executar("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, DTREFERENCIA) VALUES (1, 802, 2, '2026-03-01')");
    executar("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, DTREFERENCIA) VALUES (1, 803, 2, '2026-03-01')");
    auto* dm = abrir<TnKivDMLCTOPROGRAMADO>("TnKivDMLCTOPROGRAMADO");
    dm->nClientDataSet.Append();
    dm->Campo("CODIGOESCRIT").SetAsInteger(1);
    dm->Campo("CODIGOIMOVEL").SetAsInteger(2);
    dm->Campo("LCTOPROP").SetAsString("1");
    dm->Campo("EVPROPRIETARIO").SetAsInteger(302);
    dm->Campo("DTINICIO").SetAsDate(QDate(2026, 1, 1));
    dm->Campo("DTFIM").SetAsDate(QDate(2026, 12, 1));
    dm->Digitar("VLREVENTO", "100,00");
    // Queued before the post, as the question is raised during it. The deletion needs an answer of
    // its own.
    dialogos->Responder(0);
    dm->nClientDataSet.Post();
    const QString pergunta =
        QStringLiteral("Atenção! Este imóvel tem recibos gerados nos meses: 03/2026 - 03/2026 - . Deseja Confirmar a Alteração?");
    // The list must hold exactly this one text. The deletion below expects the same, so the
    // question about the months takes the place of the plain deletion question there.
    EXPECT_EQ(dialogos->Textos(), QStringList{pergunta});
    dialogos->Limpar();
    dialogos->Responder(0);
    dm->nClientDataSet.Delete();
    EXPECT_EQ(dialogos->Textos(), QStringList{pergunta});
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM LCTOPROGRAMADO"), 0);
}

}  // namespace

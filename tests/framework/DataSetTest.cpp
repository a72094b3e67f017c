// Fields and the in-memory dataset: states, events, indexes, ranges, filters, clones,
// copies, sums, change log.
#include "DataSet.h"
#include "FrameworkTeste.h"

#include <functional>
#include <utility>

namespace {

// A work grid like the process modules build: company, property, reference, amount, mark.
class GradeTest : public ::testing::Test {
protected:
    // Expected lists in the tests follow this insertion order: properties 30, 10, 20, 20. Property
    // 20 occurs twice, first under company 2 and then under company 1, so a property code alone
    // does not identify a row. Changing a row here shifts most of the expected orders and sums
    // below.
    void SetUp() override {
        ds.AdicionarInteiro("CODIGOESCRIT");
        ds.AdicionarInteiro("CODIGOIMOVEL");
        ds.AdicionarTexto("REFERENCIA", 7);
        ds.AdicionarDecimal("VALOR", 18, 2);
        ds.AdicionarData("DTVENCIMENTO");
        ds.AdicionarMarca();
        ds.CreateDataSet();
        struct L {
            int e, i;
            const char* ref;
            const char* valor;
            QDate venc;
        };
        const L linhas[] = {
            {1, 30, "03/2024", "100.10", {2024, 3, 5}},
            {1, 10, "11/2023", "200.20", {2023, 11, 5}},
            {2, 20, "01/2024", "300.30", {2024, 1, 5}},
            {1, 20, "03/2024", "0.05", {2024, 3, 10}},
        };
        for (const auto& l : linhas) {
            ds.Append();
            ds.FieldByName("CODIGOESCRIT").SetAsInteger(l.e);
            ds.FieldByName("CODIGOIMOVEL").SetAsInteger(l.i);
            ds.FieldByName("REFERENCIA").SetAsString(l.ref);
            ds.FieldByName("VALOR").SetAsString(l.valor);
            ds.FieldByName("DTVENCIMENTO").SetAsDate(l.venc);
            ds.Post();
        }
        // Takes the four inserts as the starting state, so that the change count and CancelUpdates
        // measure from these rows and not from an empty grid.
        ds.MergeChangeLog();
    }
    // Reads the visible rows in their current order. The walk moves the cursor of the dataset it
    // is given and leaves it at the end, so a test that needs a certain row must position again
    // afterwards.
    QList<int> imoveis(TnClientDataSet& d) {
        QList<int> r;
        for (d.First(); !d.Eof(); d.Next()) r << d.FieldByName("CODIGOIMOVEL").AsInteger();
        return r;
    }
    TnClientDataSet ds;
};

}  // namespace

TEST_F(GradeTest, StatesAndAssignmentOutsideEditing) {
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 4);
    try {
        ds.FieldByName("VALOR").SetAsString("1");
        // FAIL returns from the test, so the row in browse state can only get past here by
        // throwing.
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "O registro não está em edição.");
    }
    ds.First();
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    // The input is in screen form, with a point for thousands and a comma for decimals: 1234.567
    // at scale 2 becomes 1234.57. AsString then answers with a plain decimal point, DisplayText
    // with the screen form again.
    ds.FieldByName("VALOR").SetAsString("1.234,567");  // rounds half away from zero at the scale
    EXPECT_EQ(ds.FieldByName("VALOR").AsString(), "1234.57");
    EXPECT_EQ(ds.FieldByName("VALOR").DisplayText(), "1.234,57");
    // OldValue still holds the value from before the edit; the decimal is built from its digits
    // and scale, so 10010 at scale 2 is 100.10.
    EXPECT_EQ(ds.FieldByName("VALOR").OldValue().value<kiv::Decimal>(), kiv::Decimal(10010, 2));
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("VALOR").AsMoney(), kiv::Money::fromCents(10010));
    EXPECT_EQ(ds.FieldByName("MARCA").AsString(), "0");  // default of the mark column
    EXPECT_THROW(ds.FieldByName("NAOEXISTE"), kiv::Erro);
    // FindField ignores case and answers the very same field object as FieldByName, hence the
    // comparison of addresses.
    EXPECT_EQ(ds.FindField("valor"), &ds.FieldByName("VALOR"));
}

// A read-only dataset refuses every change of a row until its owner makes it writable again;
// emptying it (a new run) stays allowed.
TEST_F(GradeTest, ReadOnlyRefusesInsertEditAndDeleteButNotEmptying) {
    ds.Caption = "Resumo";
    ds.ReadOnly = true;
    // Every way of starting a change of a row goes through the same checks: the message names the
    // Caption, and state, row count and current row stay as they were.
    const std::vector<std::pair<const char*, std::function<void()>>> mudancas = {
        {"Append", [&] { ds.Append(); }}, {"Insert", [&] { ds.Insert(); }}, {"Edit", [&] { ds.Edit(); }}, {"Delete", [&] { ds.Delete(); }}};
    for (const auto& [nome, mudar] : mudancas) {
        SCOPED_TRACE(nome);
        // Each attempt starts on the first row, property 30, so that a refused Append or Insert
        // that still moved the cursor would show up below.
        ds.First();
        try {
            mudar();
            // Unlike FAIL, this does not leave the test, so the remaining checks and the other
            // operations still run.
            ADD_FAILURE() << "accepted";
        } catch (const kiv::Erro& e) {
            EXPECT_EQ(e.mensagem(), "O conjunto de dados Resumo é somente leitura.");
        }
        EXPECT_EQ(ds.State(), dsBrowse);
        EXPECT_EQ(ds.RecordCount(), 4);
        EXPECT_EQ(ds.FieldByName("CODIGOIMOVEL").AsInteger(), 30);
    }
    ds.ReadOnly = false;
    ds.Edit();
    ds.FieldByName("MARCA").SetAsString("1");
    ds.Post();
    // Locked again after the post: the stored mark stays readable and EmptyDataSet must work with
    // the flag on.
    ds.ReadOnly = true;
    EXPECT_EQ(ds.FieldByName("MARCA").AsString(), "1");
    ds.EmptyDataSet();
    EXPECT_EQ(ds.RecordCount(), 0);
}

// All assignments happen in one appended row, which Cancel drops at the end, so the four rows of
// the fixture are untouched.
TEST_F(GradeTest, FieldConversionsAndRefusals) {
    ds.Append();
    TnField& ref = ds.FieldByName("REFERENCIA");
    ref.SetAsString("Extornado");
    EXPECT_EQ(ref.AsString(), "Extorna");  // cut to its size
    TnField& imovel = ds.FieldByName("CODIGOIMOVEL");
    EXPECT_THROW(imovel.SetAsString("12a"), kiv::Erro);
    // Empty text makes the field null. AsInteger reads null as 0, so only IsNull tells a missing
    // code from a real zero.
    imovel.SetAsString("");
    EXPECT_TRUE(imovel.IsNull());
    EXPECT_EQ(imovel.AsInteger(), 0);
    EXPECT_THROW(ds.FieldByName("VALOR").SetValue(QVariant(1.5)), kiv::Erro);  // no floating point
    // A date field keeps only the day of a date and time: the 13:05 is dropped and the text comes
    // out as day/month/year.
    ds.FieldByName("DTVENCIMENTO").SetValue(QDateTime(QDate(2024, 2, 29), QTime(13, 5)));
    EXPECT_EQ(ds.FieldByName("DTVENCIMENTO").AsDate(), QDate(2024, 2, 29));
    EXPECT_EQ(ds.FieldByName("DTVENCIMENTO").AsString(), "29/02/2024");
    // NomesValores maps stored codes to labels, one code=label pair per line; DisplayText shows
    // the label of the stored "1".
    ds.FieldByName("MARCA").Definicao.NomesValores = "0=Não\n1=Sim";
    ds.FieldByName("MARCA").SetAsString("1");
    EXPECT_EQ(ds.FieldByName("MARCA").DisplayText(), "Sim");
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST_F(GradeTest, ValidateRefusalKeepsOldValueAndChangeFiresOnlyOnDifference) {
    QStringList log;
    TnField& v = ds.FieldByName("VALOR");
    // The handler runs with the new value already in the field, which is why it can read it
    // through AsString and AsMoney. Throwing from it puts the previous value back and keeps
    // OnChange from firing.
    v.OnValidate.Ligar([&](TnField& f) {
        log << "validate:" + f.AsString();
        if (f.AsMoney().isNegative()) throw kiv::Erro("O valor não pode ser negativo.");
    });
    v.OnChange.Ligar([&](TnField& f) { log << "change:" + f.AsString(); });
    ds.First();
    ds.Edit();
    // Traced: "5" is validated and changes the field; "5.00" is validated but equals the stored
    // 5.00, so no change follows; "-1" is validated as -1.00, refused, and the field returns to
    // 5.00. That makes the four log entries expected below.
    v.SetAsString("5");
    v.SetAsString("5.00");  // same value: no change event
    EXPECT_THROW(v.SetAsString("-1"), kiv::Erro);
    EXPECT_EQ(v.AsString(), "5.00");
    EXPECT_EQ(log, (QStringList{"validate:5.00", "change:5.00", "validate:5.00", "validate:-1.00"}));
    {
        // The handler stays set aside for as long as guarda lives, so the block's end brings it
        // back. Validation is not suspended: setting 6 adds one log entry, from 4 to 5, where an
        // unsuspended change would add two.
        auto guarda = v.OnChange.Suspender();  // handler set aside
        v.SetAsString("6");
    }
    EXPECT_EQ(log.size(), 5);
    v.SetAsString("7");
    EXPECT_EQ(log.last(), "change:7.00");
}

TEST_F(GradeTest, EventOrderOfInsertPostAndDelete) {
    QStringList log;
    // The name is captured by value because the handler outlives this call of reg; the log is
    // captured by reference and shared by all handlers.
    auto reg = [&](TnEvento<TnClientDataSet&>& e, const char* n) { e.Ligar([&log, n](TnClientDataSet&) { log << n; }); };
    reg(ds.BeforeInsert, "BeforeInsert");
    reg(ds.OnNewRecord, "NewRecord");
    reg(ds.AfterInsert, "AfterInsert");
    reg(ds.BeforePost, "BeforePost");
    reg(ds.AfterPost, "AfterPost");
    reg(ds.BeforeDelete, "BeforeDelete");
    reg(ds.AfterDelete, "AfterDelete");
    reg(ds.AfterScroll, "AfterScroll");
    // This hook runs between BeforeInsert and OnNewRecord, and the column defaults are already in
    // place by then: it reads the mark as "0".
    ds.AoPrepararNovo = [&](TnClientDataSet& d) { log << "defaults:" + d.FieldByName("MARCA").AsString(); };
    ds.Append();
    ds.FieldByName("CODIGOIMOVEL").SetAsInteger(99);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CODIGOIMOVEL").AsInteger(), 99);  // the cursor stays on the posted row
    // Deletes the row just posted, so the count is back to four for the second half. In this
    // sequence AfterScroll comes once, after the delete; neither Append nor Post raises it.
    ds.Delete();
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "defaults:0", "NewRecord", "AfterInsert", "BeforePost", "AfterPost", "BeforeDelete",
                                "AfterDelete", "AfterScroll"}));
    // A before-post refusal leaves the row being inserted.
    ds.BeforePost.Ligar([](TnClientDataSet&) { throw kiv::Erro("recusado"); });
    ds.Append();
    ds.FieldByName("CODIGOIMOVEL").SetAsInteger(77);
    // The exception from the handler comes out of Post with the typed 77 kept and the state still
    // dsInsert, so a caller can correct the row and post again, or Cancel to discard it as below.
    EXPECT_THROW(ds.Post(), kiv::Erro);
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.FieldByName("CODIGOIMOVEL").AsInteger(), 77);
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST_F(GradeTest, NavigationStaysAfterItsLastRow) {
    ds.Last();
    EXPECT_EQ(ds.RecNo(), 4);
    // Moving past the end only sets Eof: the fields keep reading the last row, property 20. Prior
    // on the first row behaves alike with Bof.
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName("CODIGOIMOVEL").AsInteger(), 20);
    ds.First();
    EXPECT_TRUE(ds.Bof());
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    // Field names are separated by semicolons, in any case, and the values pair with them by
    // position. Property 20 is also in the fourth row, but only the third has company 2.
    EXPECT_TRUE(ds.Locate("CODIGOESCRIT;codigoimovel", {2, 20}));
    EXPECT_EQ(ds.RecNo(), 3);
    // Company 2 and property 10 both exist, but not in the same row, so nothing is found.
    EXPECT_FALSE(ds.Locate("CODIGOESCRIT;CODIGOIMOVEL", {2, 10}));
    EXPECT_EQ(ds.Lookup("CODIGOIMOVEL", {10}, "REFERENCIA").toString(), "11/2023");
}

// A large grid is filled and marked row by row: every post keeps the rows' order and the
// current position; with an index an edit of its field moves the row, with a range an edit
// out of it drops the row.
TEST_F(GradeTest, PostsWhileWalkingKeepOrderPositionIndexAndRange) {
    int n = 0;
    // The walk depends on Post leaving the cursor on the row it stored. If the row moved or the
    // position were lost, Next would skip or repeat rows, and RecNo would no longer match n.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("VALOR").SetAsString(QString::number(++n));
        ds.Post();
        EXPECT_EQ(ds.RecNo(), n);
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(imoveis(ds), (QList<int>{30, 10, 20, 20}));
    ds.Append();
    ds.FieldByName("CODIGOESCRIT").SetAsInteger(1);
    ds.FieldByName("CODIGOIMOVEL").SetAsInteger(5);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 5);
    EXPECT_EQ(ds.FieldByName("CODIGOIMOVEL").AsInteger(), 5);
    EXPECT_EQ(imoveis(ds), (QList<int>{30, 10, 20, 20, 5}));
    // The order is now 5, 10, 20, 20, 30, so First lands on the row appended above. Changing its 5
    // to 40 must send it from the first place to the last.
    ds.SetIndexFieldNames("CODIGOIMOVEL");
    ds.First();
    ds.Edit();
    ds.FieldByName("CODIGOIMOVEL").SetAsInteger(40);
    ds.Post();
    EXPECT_EQ(imoveis(ds), (QList<int>{10, 20, 20, 30, 40}));
    ds.SetIndexFieldNames("CODIGOESCRIT");
    // Company 1 now has four rows: properties 30, 10, 20 and the one changed to 40. Moving one of
    // them to company 2 leaves three in the range; the row itself is not deleted.
    ds.SetRange({1});
    ASSERT_EQ(ds.RecordCount(), 4);
    ds.First();
    ds.Edit();
    ds.FieldByName("CODIGOESCRIT").SetAsInteger(2);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(GradeTest, IndexesOrderTextAsTextAndRangesRestrict) {
    struct Caso {
        QString indice;
        QList<int> ordem;
    };
    // Each index is checked against the whole order. Both rows of "03/2024" keep their insertion
    // order, 30 before 20. Due dates sort by calendar, so 05/11/2023 comes first, although as text
    // it would follow 05/01/2024.
    const Caso casos[] = {
        {"", {30, 10, 20, 20}},  // insertion order
        {"CODIGOESCRIT;CODIGOIMOVEL", {10, 20, 30, 20}},
        {"REFERENCIA", {20, 30, 20, 10}},  // "01/2024" < "03/2024" < "11/2023" as texts
        {"VALOR", {20, 30, 10, 20}},
        {"DTVENCIMENTO", {10, 20, 30, 20}},
    };
    for (const auto& c : casos) {
        ds.SetIndexFieldNames(c.indice);
        EXPECT_EQ(imoveis(ds), c.ordem) << c.indice.toStdString();
    }
    EXPECT_THROW(ds.SetIndexFieldNames("NAOEXISTE"), kiv::Erro);
    ds.SetIndexFieldNames("CODIGOESCRIT;CODIGOIMOVEL");
    // Range values apply to the leading fields of the index, in order: {1} keeps all of company 1,
    // while {1, 20} also fixes the property and leaves one row.
    ds.SetRange({1});
    EXPECT_EQ(imoveis(ds), (QList<int>{10, 20, 30}));
    ds.SetRange({1, 20});
    EXPECT_EQ(imoveis(ds), (QList<int>{20}));
    ds.CancelRange();
    EXPECT_EQ(ds.RecordCount(), 4);
    ds.AddIndex("ixCODIGOIMOVEL", "CODIGOIMOVEL;CODIGOESCRIT", 1);
    ds.SetIndexName("ixCODIGOIMOVEL");
    EXPECT_EQ(imoveis(ds), (QList<int>{10, 20, 20, 30}));
    EXPECT_THROW(ds.SetIndexName("ixNada"), kiv::Erro);
}

TEST_F(GradeTest, FiltersWithGrammarAndInvalidText) {
    struct Caso {
        QString filtro;
        QList<int> imoveis;
    };
    // The comparisons are numeric: 100.10 is not greater than 100.10, so the second case leaves
    // only 200.20, while 100.1 equals 100.10 in the third. There the 0.05 row enters through its
    // reference. Dates are written as quoted day/month/year text, and a doubled quote stands for
    // one quote inside a text, so the last case is valid and merely matches no row.
    const Caso casos[] = {
        {"CODIGOESCRIT = 1", {30, 10, 20}},
        {"CODIGOESCRIT = 1 and VALOR > 100.10", {10}},
        {"VALOR >= 100.1 or REFERENCIA = '03/2024'", {30, 10, 20, 20}},
        {"(CODIGOESCRIT <> 1) or (CODIGOIMOVEL < 20 and DTVENCIMENTO <= '05/11/2023')", {10, 20}},
        {"not (CODIGOESCRIT = 1)", {20}},
        {"REFERENCIA = 'O''Brien'", {}},
    };
    for (const auto& c : casos) {
        ds.SetFilter(c.filtro);
        ds.SetFiltered(true);
        EXPECT_EQ(imoveis(ds), c.imoveis) << c.filtro.toStdString();
    }
    // One text for each kind of error: a missing operand, an unknown field, an unclosed bracket,
    // no field on the left, a text that is no date and a malformed number. They are refused when
    // the filter is set, not later when rows are read.
    for (const QString ruim : {"VALOR >", "NAOEXISTE = 1", "(CODIGOESCRIT = 1", "1 = 1", "DTVENCIMENTO = 'ontem'", "VALOR = 1.2.3"}) {
        try {
            ds.SetFilter(ruim);
            ADD_FAILURE() << ruim.toStdString();
        } catch (const kiv::Erro& e) {
            EXPECT_EQ(e.mensagem(), "Filtro inválido: " + ruim + ".");
        }
    }
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST_F(GradeTest, ClonesShareRowsCopiesDoNot) {
    ds.SetIndexFieldNames("CODIGOIMOVEL");
    ds.SetFilter("CODIGOESCRIT = 1");
    ds.SetFiltered(true);
    // The source shows 10, 20, 30 at this point, by index and filter, while the clone starts with
    // all four rows in insertion order and has a cursor of its own.
    auto clone = CloneCDS(ds);
    EXPECT_EQ(imoveis(*clone), (QList<int>{30, 10, 20, 20}));  // no order, no filter of the source
    ds.First();
    ds.Edit();
    ds.FieldByName("VALOR").SetAsString("9.99");
    ds.Post();
    ASSERT_TRUE(clone->Locate("CODIGOIMOVEL", {10}));
    EXPECT_EQ(clone->FieldByName("VALOR").AsString(), "9.99");  // later posts of the source are seen
    EXPECT_EQ(ds.FieldByName("CODIGOIMOVEL").AsInteger(), 10);  // the source's cursor did not move

    TnClientDataSet copia;
    // Company 2 is filtered out of the source, so three of the four rows are copied.
    CopyDataCDS(ds, copia);
    EXPECT_EQ(copia.RecordCount(), 3);  // the visible rows
    copia.First();
    copia.Edit();
    copia.FieldByName("VALOR").SetAsString("1");
    copia.Post();
    ds.Locate("CODIGOIMOVEL", {10});
    EXPECT_EQ(ds.FieldByName("VALOR").AsString(), "9.99");
}

// Copying into a clone of the source (or into the source itself) keeps the source's rows.
TEST_F(GradeTest, CopyIntoACloneOrItselfLosesNoRowOfTheSource) {
    const int antes = ds.RecordCount();
    ASSERT_GT(antes, 0);
    auto clone = CloneCDS(ds);
    // The clone shares its rows with the source. A copy that emptied its destination before
    // reading would wipe out the very rows it was about to copy.
    CopyDataCDS(ds, *clone);
    EXPECT_EQ(clone->RecordCount(), antes);
    EXPECT_EQ(ds.RecordCount(), antes);
    // the clone now holds rows of its own: a change there no longer reaches the source
    clone->First();
    const int codigo = clone->FieldByName("CODIGOIMOVEL").AsInteger();
    clone->Edit();
    clone->FieldByName("VALOR").SetAsString("123.45");
    clone->Post();
    ASSERT_TRUE(ds.Locate("CODIGOIMOVEL", {codigo}));
    EXPECT_NE(ds.FieldByName("VALOR").AsString(), "123.45");

    // The same hazard with one object as both source and destination: the rows must be taken
    // before anything is cleared.
    CopyDataCDS(ds, ds);
    EXPECT_EQ(ds.RecordCount(), antes);
}

TEST_F(GradeTest, SumsAreExactAndGroupedByIndex) {
    // 100.10 + 200.20 + 300.30 + 0.05 gives exactly 600.65, compared as a decimal with no rounding
    // tolerance. An integer column sums to an integer, 80.
    EXPECT_EQ(ds.Sum("VALOR").value<kiv::Decimal>(), kiv::Decimal(60065, 2));
    EXPECT_EQ(ds.Sum("CODIGOIMOVEL").toLongLong(), 80);
    ds.AddIndex("IXREG", "CODIGOESCRIT;CODIGOIMOVEL", 1);
    ds.SetIndexName("IXREG");
    ds.First();  // company 1
    // The group is made of the rows that agree with the current one in the first field of the
    // active index, so the result depends on the cursor: 100.10 + 200.20 + 0.05 = 300.35 for
    // company 1.
    EXPECT_EQ(ds.SumGrupo("VALOR", 1).value<kiv::Decimal>(), kiv::Decimal(30035, 2));
    ds.Last();  // company 2
    EXPECT_EQ(ds.SumGrupo("VALOR", 1).value<kiv::Decimal>(), kiv::Decimal(30030, 2));
    ds.SetFilter("CODIGOESCRIT = 9");
    ds.SetFiltered(true);
    // A sum over no rows is null, not zero; callers must tell the two apart.
    EXPECT_TRUE(ds.Sum("VALOR").isNull());
    EXPECT_THROW(ds.Sum("REFERENCIA"), kiv::Erro);
}

TEST_F(GradeTest, CancelUpdatesRestoresTheMergedState) {
    ds.First();
    ds.Edit();
    ds.FieldByName("MARCA").SetAsString("1");
    ds.Post();
    ds.Last();
    ds.Delete();
    ds.Append();
    ds.FieldByName("CODIGOIMOVEL").SetAsInteger(55);
    ds.Post();
    // The edit, the delete and the insert count as one change each. Undoing them restores the
    // mark, the deleted row in its old place, and removes property 55.
    EXPECT_EQ(ds.ChangeCount(), 3);
    ds.CancelUpdates();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(imoveis(ds), (QList<int>{30, 10, 20, 20}));
    ds.First();
    EXPECT_EQ(ds.FieldByName("MARCA").AsString(), "0");
}

TEST_F(GradeTest, InMemoryMasterDetailAndCalculatedFields) {
    TnClientDataSet mestre;
    mestre.AdicionarInteiro("CODIGOESCRIT");
    mestre.AdicionarCalculado("TOTAL", TnTipoCampo::Decimal, 0, 2);
    mestre.CreateDataSet();
    // Company 3 has no row in the grid; it covers the empty detail.
    for (int e : {1, 2, 3}) {
        mestre.Append();
        mestre.FieldByName("CODIGOESCRIT").SetAsInteger(e);
        mestre.Post();
    }
    ds.SetMasterLink(&mestre, "CODIGOESCRIT", "CODIGOESCRIT");
    // The total is summed over the detail as it stands for the master's current row, so the detail
    // has to follow the master before the calculation. For company 3 the sum is null and TOTAL
    // stays null too.
    mestre.OnCalcFields.Ligar([&](TnClientDataSet& m) { m.FieldByName("TOTAL").SetValue(ds.Sum("VALOR")); });
    mestre.First();
    EXPECT_EQ(imoveis(ds), (QList<int>{30, 10, 20}));
    EXPECT_EQ(mestre.FieldByName("TOTAL").AsString(), "300.35");
    mestre.Next();
    EXPECT_EQ(imoveis(ds), (QList<int>{20}));
    mestre.Next();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(mestre.FieldByName("TOTAL").IsNull());
}

namespace {

// Rows loaded with their blob left pending: the loader fetches a row's content by its key
// and may touch the source while it does (a module's loader reads the database, a hook may
// move the cursor or reload rows). A copy must still carry each row's own content.
class SobDemandaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.CamposSobDemanda << "CONTEUDO";
        ds.AdicionarInteiro("CODIGO");
        ds.AdicionarTexto("NOME", 10);
        ds.AdicionarBlob("CONTEUDO");
        // The load reads no blob column: CONTEUDO stays pending in every row.
        ds.CarregarDe(consulta({{3, "c"}, {1, "a"}, {2, "b"}}));
        // The content is derived from the first column, CODIGO, of the row handed in: 3 gives
        // "doc-3". Content attached to the wrong row is therefore visible at once.
        ds.CarregarPendente = [this](const TnClientDataSet&, const std::vector<QVariant>& linha, int) {
            // The action is emptied before it is called, so fetches it causes itself, or later
            // ones in the same copy, do not run it again.
            if (acao) std::exchange(acao, nullptr)();
            return QVariant(QByteArray("doc-") + QByteArray::number(linha[0].toInt()));
        };
    }
    // Builds a query result in memory, with no database; it has no CONTEUDO column, and that is
    // what leaves the blob pending.
    static kiv::db::TnSQLQuery consulta(std::vector<std::pair<int, const char*>> linhas) {
        using kiv::db::Coluna;
        using kiv::db::TipoColuna;
        std::vector<std::vector<QVariant>> v;
        for (auto [c, n] : linhas) v.push_back({c, QString::fromLatin1(n)});
        return kiv::db::TnSQLQuery({Coluna{"CODIGO", {}, TipoColuna::Inteiro}, Coluna{"NOME", {}, TipoColuna::Texto, 0, 10}}, v);
    }
    static std::vector<std::pair<int, QByteArray>> linhas(TnClientDataSet& d) {
        std::vector<std::pair<int, QByteArray>> r;
        for (d.First(); !d.Eof(); d.Next()) r.emplace_back(d.FieldByName("CODIGO").AsInteger(), d.FieldByName("CONTEUDO").AsBytes());
        return r;
    }
    TnClientDataSet ds;
    std::function<void()> acao;  // done once, inside the first fetch
};

TEST_F(SobDemandaTest, CopyCarriesEachRowsOwnContentWhateverTheLoaderDoesToTheSource) {
    struct Caso {
        const char* nome;
        std::function<void(TnClientDataSet&)> acao;
    };
    const std::vector<Caso> casos = {
        {"nothing", [](TnClientDataSet&) {}},
        {"reorders the view", [](TnClientDataSet& d) { d.SetIndexFieldNames("NOME"); }},
        {"moves the cursor", [](TnClientDataSet& d) { d.Last(); }},
        {"adds rows",
         [](TnClientDataSet& d) {
             d.AcrescentarDe(consulta({{4, "d"}, {5, "e"}, {6, "f"}, {7, "g"}, {8, "h"}}), "CODIGO");
         }},
        {"reloads the rows",
         [](TnClientDataSet& d) {
             // The harshest case: the three rows being copied are replaced by a single one, yet
             // all three are still expected in the copy.
             d.CarregarDe(consulta({{9, "i"}}));
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The previous case may have left an index or other rows behind, so order and rows are set
        // anew each time.
        ds.SetIndexFieldNames("");
        ds.CarregarDe(consulta({{3, "c"}, {1, "a"}, {2, "b"}}));
        // Set only after the load, so that the action waits for the first fetch of the copy.
        acao = [&] { c.acao(ds); };
        TnClientDataSet copia;
        CopyDataCDS(ds, copia);
        // The rows visible when the copy began, in their order, each with its own content.
        EXPECT_EQ(linhas(copia), (std::vector<std::pair<int, QByteArray>>{{3, "doc-3"}, {1, "doc-1"}, {2, "doc-2"}}));
    }
}

}  // namespace

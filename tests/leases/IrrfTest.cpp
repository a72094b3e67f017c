// The IRRF tables: the bracket module presets the lower limit of a new bracket and
// refuses overlapping (new or edited), inverted and negative brackets; the table's form
// edits its brackets as a detail.
#include "AmbienteLocacao.h"
#include "Configuracao.h"
#include "nKivDMIRRFFAIXA_U.h"
#include "nKivDMIRRF_U.h"

using kiv::Money;
using kiv::teste::AmbienteLocacao;

namespace {

Money m(const char* t) { return *Money::parse(QString::fromLatin1(t)); }

class IrrfTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        // The setting is global, so TearDown has to switch it back on for the tests that run
        // afterwards, also when a test stops at a failed ASSERT.
        Nutilconfig::nConfig().DefinirModoTeste(false);  // the checks are off in the framework's test mode
        // Table 3 with one bracket 0.00 to 2428.80.
        executar("INSERT INTO IRRF (CODIGOIRRF, MESANO, VALORIGNORADO) VALUES (3, DATE '2026-01-01', 10.00)");
        executar(
            "INSERT INTO IRRFFAIXA (CODIGOIRRF, CODIGOIRRFFAIXA, VALORINICIAL, VALORFINAL, ALIQUOTA, DESCONTO) "
            "VALUES (3, 20, 0.00, 2428.80, 0, 0)");
    }
    void TearDown() override { Nutilconfig::nConfig().DefinirModoTeste(true); }
    // Opens the bracket module on its own, without the table's form as master.
    TnKivDMIRRFFAIXA* faixas(int tabela) {
        return abrir<TnKivDMIRRFFAIXA>("TnKivDMIRRFFAIXA", QStringLiteral("t_t.CODIGOIRRF = %1").arg(tabela));
    }
    // Posts a bracket, answering the refusal text (empty when stored).
    QString gravar(TnKivDMIRRFFAIXA* dm, const char* ini, const char* fim) {
        TnClientDataSet& ds = dm->nClientDataSet;
        // After an Append the dataset is already inserting and stays so; from browse it goes into
        // edit. That lets one helper serve both new and changed brackets.
        if (ds.State() == dsBrowse) ds.Edit();
        ds.FieldByName("VALORINICIAL").SetAsMoney(m(ini));
        ds.FieldByName("VALORFINAL").SetAsMoney(m(fim));
        // Rate and deduction are filled only when null, so an edited bracket keeps its stored
        // values.
        if (ds.FieldByName("ALIQUOTA").IsNull()) ds.FieldByName("ALIQUOTA").SetAsDecimal6(kiv::Decimal6::fromInt(15));
        if (ds.FieldByName("DESCONTO").IsNull()) ds.FieldByName("DESCONTO").SetAsMoney(m("394.16"));
        const QString e = erro([&] { ds.Post(); });
        // A refused Post leaves the record pending; cancelling it lets the next case start from
        // browse.
        if (!e.isEmpty()) ds.Cancel();
        return e;
    }
};

TEST_F(IrrfTest, NewBracketsThatOverlapInvertOrGoNegativeAreRefused) {
    auto* irrf = abrir<TnKivDMIRRF>("TnKivDMIRRF", "t_t.CODIGOIRRF = 3");
    auto* dm = dynamic_cast<TnKivDMIRRFFAIXA*>(irrf->Detalhe(0));
    ASSERT_NE(dm, nullptr);
    TnClientDataSet& ds = dm->nClientDataSet;
    struct Caso {
        const char* nome;
        const char* ini;
        const char* fim;
        QString erro;
    };
    // Limits are inclusive: a start of 2428.80 touches the stored bracket's end and conflicts,
    // while 2428.81 is accepted. The inverted and negative cases also touch the stored bracket
    // 0.00 to 2428.80, yet expect their own texts, so those checks must win over the overlap
    // check.
    const Caso casos[] = {
        {"dentro da primeira", "500.00", "1500.00", TnKivDMIRRFFAIXA::kConflito},
        {"no limite da primeira", "2428.80", "3000.00", TnKivDMIRRFFAIXA::kConflito},
        {"invertida", "2000.00", "1000.00", TnKivDMIRRFFAIXA::kInvertida},
        {"negativa", "-1.00", "0.00", TnKivDMIRRFFAIXA::kNegativa},
        {"seguinte", "2428.81", "2826.65", QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ds.Append();
        EXPECT_EQ(gravar(dm, c.ini, c.fim), c.erro);
    }
    // The stored bracket plus the one accepted case; the four refused ones left no row.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM IRRFFAIXA WHERE CODIGOIRRF = 3"), 2);
    // Brackets of another table never conflict.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM IRRFFAIXA WHERE CODIGOIRRF = 2 AND VALORINICIAL <= 2826.65 AND VALORFINAL >= 2428.81"), 1);
}

TEST_F(IrrfTest, TheLowerLimitOfANewBracketIsPresetFromTheLastOne) {
    auto* irrf = abrir<TnKivDMIRRF>("TnKivDMIRRF", "t_t.CODIGOIRRF = 3");
    ASSERT_EQ(irrf->DetalheCount(), 1);  // the brackets are a detail of the table's form
    auto* dm = dynamic_cast<TnKivDMIRRFFAIXA*>(irrf->Detalhe(0));
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->nClientDataSet.RecordCount(), 1);
    dm->nClientDataSet.Append();
    // The detail takes the key from its master, and the lower limit is the last upper limit plus
    // one cent: 2428.80 + 0.01 = 2428.81.
    EXPECT_EQ(dm->nClientDataSet.FieldByName("CODIGOIRRF").AsInteger(), 3);
    EXPECT_EQ(dm->nClientDataSet.FieldByName("VALORINICIAL").AsMoney(), m("2428.81"));
    dm->nClientDataSet.Cancel();
}

TEST_F(IrrfTest, AnEditedBracketIsCheckedAgainstTheOthersButNotItself) {
    auto* dm = faixas(2);
    TnClientDataSet& ds = dm->nClientDataSet;
    ASSERT_TRUE(ds.Locate("CODIGOIRRF;CODIGOIRRFFAIXA", {2, 7}));
    // Starting at 2400.00 reaches below the bracket's own lower limit of 2428.81 and into another
    // bracket of table 2.
    EXPECT_EQ(gravar(dm, "2400.00", "2826.65"), TnKivDMIRRFFAIXA::kConflito);
    // The position is set again because gravar cancelled the refused edit; the next call must
    // change bracket 7 and no other.
    ASSERT_TRUE(ds.Locate("CODIGOIRRF;CODIGOIRRFFAIXA", {2, 7}));
    EXPECT_EQ(gravar(dm, "2428.81", "2826.60"), QString());  // inside its own old limits
    // Read from the table and not from the dataset, to prove that the change was stored.
    auto q = Nutildb::ExecutarSQL(banco.con(), "SELECT VALORFINAL FROM IRRFFAIXA WHERE CODIGOIRRF = 2 AND CODIGOIRRFFAIXA = 7");
    EXPECT_EQ(q->Fields(0).AsString(), "2826.60");
    ASSERT_TRUE(ds.Locate("CODIGOIRRF;CODIGOIRRFFAIXA", {2, 7}));
    EXPECT_EQ(gravar(dm, "2500.00", "2400.00"), TnKivDMIRRFFAIXA::kInvertida);
}

}  // namespace

/*
 * Checks how SQL scripts are split into statements, how numbered scripts are applied to a
 * database, and how index statistics are recomputed. Splitting is tested on plain text alone,
 * while the other two run on a test database. Applying a script records its version, and that
 * version decides what a later run skips, so the migration test depends on the order of its steps.
 */
#include "BancoTeste.h"
#include "Estatisticas.h"
#include "Migracoes.h"
#include "Nutildb.h"

#include <gtest/gtest.h>

using namespace kiv::db;

namespace {

TEST(DividirScript, TerminadoresComentariosEBlocos) {
    const QString script = QStringLiteral(
        "-- comentario; com ponto e virgula\n"
        "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b');\n"
        "/* bloco ; */ INSERT INTO A VALUES ('it''s;');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P AS DECLARE V INTEGER; BEGIN V = 1; END^\n"
        "SET TERM ; ^\n"
        "COMMIT WORK;\n"
        "SET AUTODDL ON;\n"
        "SET GENERATOR G TO 5;\n"
        "SELECT 1 FROM RDB$DATABASE");
    // Five statements remain: comments, SET TERM, COMMIT and SET AUTODDL are dropped, while SET
    // GENERATOR is kept because it changes data. Semicolons inside quotes or under the ^
    // terminator do not split, and the last statement needs no terminator.
    const QStringList c = DividirScript(script);
    ASSERT_EQ(c.size(), 5) << c.join(" | ").toStdString();
    EXPECT_EQ(c[0], QStringLiteral("CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b')"));
    EXPECT_EQ(c[1], QStringLiteral("INSERT INTO A VALUES ('it''s;')"));
    EXPECT_EQ(c[2], QStringLiteral("CREATE PROCEDURE P AS DECLARE V INTEGER; BEGIN V = 1; END"));
    EXPECT_EQ(c[3], QStringLiteral("SET GENERATOR G TO 5"));
    EXPECT_EQ(c[4], QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

TEST(Migracoes, CadaScriptUmaVezEmOrdemETudoOuNada) {
    kiv::teste::BancoTeste banco;
    TnDMConexao& con = banco.con();
    // The versions used below are relative to this one, so the test does not depend on how many
    // migrations the database already has.
    const int base = Migracoes::VersaoAtual(con);
    std::vector<Script> scripts = {{base + 1, "a.sql", "CREATE TABLE M1 (X INTEGER);"},
                                   {base + 2, "b.sql", "INSERT INTO M1 VALUES (1); INSERT INTO M1 VALUES (2);"}};
    EXPECT_EQ(Migracoes::Aplicar(con, scripts), 2);
    // The same list again applies nothing; running a.sql twice would fail on the existing table.
    EXPECT_EQ(Migracoes::Aplicar(con, scripts), 0);
    EXPECT_EQ(Migracoes::VersaoAtual(con), base + 2);

    // a failing script leaves neither its statements nor its version behind
    scripts.push_back({base + 3, "c.sql", "INSERT INTO M1 VALUES (3); INSERT INTO NAOEXISTE VALUES (1);"});
    // The first INSERT of c.sql succeeds and the second fails, so the message must name the script
    // and command 2. The row with 3 has to be rolled back, leaving M1 with two rows.
    try {
        Migracoes::Aplicar(con, scripts);
        FAIL();
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("c.sql"))) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("comando 2"))) << e.mensagem().toStdString();
    }
    EXPECT_EQ(Migracoes::VersaoAtual(con), base + 2);
    EXPECT_EQ(Nutildb::ExecutarSQL(con, "SELECT COUNT(*) FROM M1")->Fields(0).AsInteger(), 2);
}

}  // namespace

// Index statistics taken on empty tables stay 0 once data is loaded; recomputed, the
// selectivity of a filled table's index reflects its rows (1 / distinct keys).
TEST(Estatisticas, RecomputedAfterDataArrivesTheSelectivityReflectsTheRows) {
    kiv::teste::BancoTeste banco(true);
    auto selectividade = [&] {
        auto q =
            Nutildb::ExecutarSQL(banco.con(), QStringLiteral("SELECT I.RDB$STATISTICS FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDICES I "
                                                             "ON I.RDB$INDEX_NAME = RC.RDB$INDEX_NAME WHERE RC.RDB$RELATION_NAME = "
                                                             "'CONTRATOLOCACAO' AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
        return q->Fields(0).AsString();
    };
    const int linhas = Nutildb::ExecutarSQL(banco.con(), QStringLiteral("SELECT COUNT(*) FROM CONTRATOLOCACAO"))->Fields(0).AsInteger();
    // More than one row is needed for the expected value to be meaningful. Primary key values are
    // distinct, so the selectivity is 1 / rows: 4 rows would give 0.25.
    ASSERT_GT(linhas, 1);
    EXPECT_EQ(selectividade().toDouble(), 0.0);
    EXPECT_GT(kiv::db::RecalcularEstatisticas(banco.con()), 10);
    EXPECT_NEAR(selectividade().toDouble(), 1.0 / linhas, 1e-6);
}

// Values rendered as SQL literals and the interval filter: what a user types never
// becomes SQL text except as a parsed number or date.
#include "BancoTeste.h"
#include "Nutildb.h"
#include "NutilSQL.h"
#include "CasosNomeados.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kiv::db;
using Nutilinclusao::EFiltroIntervalo;
using Nutilinclusao::FilterInterval;
using Nutilinclusao::tiDate;
using Nutilinclusao::tiNumeric;

namespace {

// One typed text with the exact SQL it must give. The comparison is literal, so the leading " AND
// (", the spaces and the order of the parts in condicao all count.
struct CasoValido {
    const char* texto;
    Nutilinclusao::TTipoInclusao tipo;
    const char* condicao;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as CasoValido. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoValido& c, std::ostream* os) { *os << c.texto << " tipo " << int(c.tipo); }

class FiltroValido : public ::testing::TestWithParam<CasoValido> {};

TEST_P(FiltroValido, GeraACondicao) {
    const auto& c = GetParam();
    EXPECT_EQ(FilterInterval(QString::fromUtf8(c.texto), QStringLiteral("T1.CODIGO"), c.tipo), QString::fromUtf8(c.condicao));
}

// Single values are gathered into one IN list and ranges follow as BETWEEN, whatever order they
// were typed in: "02/2024-03/2024;15/05/2024" puts the lone date first. "1,2;;2" shows that a
// comma separates too, an empty item is skipped and a repeated value is dropped. A month without a
// day spans its first to its last day, so 02/2024-03/2024 runs from 1 February to 31 March.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroValido,
    ::testing::Values(CasoValido{"5", tiNumeric, " AND (T1.CODIGO IN (5))"},
                      CasoValido{"1;3;5-9", tiNumeric, " AND (T1.CODIGO IN (1,3) OR T1.CODIGO BETWEEN 5 AND 9)"},
                      CasoValido{" 1 ; 3 ;", tiNumeric, " AND (T1.CODIGO IN (1,3))"},
                      CasoValido{"1,2;;2", tiNumeric, " AND (T1.CODIGO IN (1,2))"},
                      CasoValido{"007-010", tiNumeric, " AND (T1.CODIGO BETWEEN 7 AND 10)"},
                      CasoValido{"9-9", tiNumeric, " AND (T1.CODIGO BETWEEN 9 AND 9)"},
                      CasoValido{"01/03/2025", tiDate, " AND (T1.CODIGO IN (DATE '2025-03-01'))"},
                      CasoValido{"03/2025", tiDate, " AND (T1.CODIGO BETWEEN DATE '2025-03-01' AND DATE '2025-03-31')"},
                      CasoValido{"02/2024-03/2024;15/05/2024", tiDate,
                                 " AND (T1.CODIGO IN (DATE '2024-05-15') OR T1.CODIGO BETWEEN DATE '2024-02-01' AND DATE '2024-03-31')"},
                      CasoValido{"1/2/2025 - 28/2/2025", tiDate, " AND (T1.CODIGO BETWEEN DATE '2025-02-01' AND DATE '2025-02-28')"}),
    kiv::teste::NomeDoCaso());

// Blank text must give an empty string, so that a caller can append the result to a WHERE clause
// unconditionally. Passing false as the last argument drops the " AND " but keeps the parentheses,
// which lets NOT apply to the whole condition.
TEST(Filtro, TextoVazioNaoFiltraESemAndParaNegacao) {
    EXPECT_EQ(FilterInterval("  ", "CODIGOIMOVEL"), QString());
    EXPECT_EQ(FilterInterval("1;2", "CODIGOIMOVEL", tiNumeric, false), QStringLiteral("(CODIGOIMOVEL IN (1,2))"));
}

// 2500 values split into 1-1000, 1001-2000 and 2001-2500: three IN lists joined by two ORs, with
// the last list opening at 2001.
TEST(Filtro, ListasLongasEmGruposDeMil) {
    QStringList itens;
    for (int i = 1; i <= 2500; ++i) itens << QString::number(i);
    const QString c = FilterInterval(itens.join(u';'), "X");
    EXPECT_EQ(c.count(QStringLiteral(" IN (")), 3);
    EXPECT_EQ(c.count(QStringLiteral(" OR ")), 2);
    EXPECT_TRUE(c.contains(QStringLiteral("X IN (2001,")));
}

class FiltroHostil : public ::testing::TestWithParam<std::pair<const char*, Nutilinclusao::TTipoInclusao>> {};

// Only EFiltroIntervalo counts as a refusal; another exception type escapes the catch and fails
// the case. FAIL reports the condition that was produced, so a wrongly accepted text shows what
// SQL it became.
TEST_P(FiltroHostil, RecusaComMensagem) {
    const auto [texto, tipo] = GetParam();
    try {
        const QString c = FilterInterval(QString::fromUtf8(texto), "CODIGO", tipo);
        FAIL() << "aceito: " << texto << " -> " << c.toStdString();
    } catch (const EFiltroIntervalo& e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Filtro \""))) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("inválido"))) << e.mensagem().toStdString();
    }
}

// Refusal is for the whole text: "1;x;3" is not reduced to its good items, and the reversed "9-1"
// is not swapped. A lone ";" is refused although blank text is accepted. The 19-digit number would
// fit in 64 bits and is still refused, and a non-ASCII digit does not count as a number. For
// dates, 31/02 and month 13 do not exist, and ISO order is not an accepted form.
INSTANTIATE_TEST_SUITE_P(Casos, FiltroHostil,
                         ::testing::Values(std::pair{"1'", tiNumeric}, std::pair{"1); DROP TABLE RECIBO; --", tiNumeric},
                                           std::pair{"1 OR 1=1", tiNumeric}, std::pair{"1--", tiNumeric}, std::pair{"1/*x*/", tiNumeric},
                                           std::pair{"abc", tiNumeric}, std::pair{"1;x;3", tiNumeric}, std::pair{"-5", tiNumeric},
                                           std::pair{"5-", tiNumeric}, std::pair{"1-2-3", tiNumeric}, std::pair{"9-1", tiNumeric},
                                           std::pair{"1234567890123456789", tiNumeric}, std::pair{"1.5", tiNumeric},
                                           std::pair{";", tiNumeric}, std::pair{"٣", tiNumeric}, std::pair{"31/02/2025", tiDate},
                                           std::pair{"2025-03-01", tiDate}, std::pair{"01/03/2025' OR '1'='1", tiDate},
                                           std::pair{"13/2025", tiDate}, std::pair{"10/03/2025-01/03/2025", tiDate},
                                           std::pair{"1", tiDate}));

// The field name goes into the SQL as an identifier, so it can't be quoted like a value and has to
// be checked instead. One qualifier is allowed, as in T1.CODIGO, but not two.
TEST(Filtro, CampoInvalidoRecusado) {
    EXPECT_THROW(FilterInterval("1", "CODIGO; DROP"), EFiltroIntervalo);
    EXPECT_THROW(FilterInterval("1", "A.B.C"), EFiltroIntervalo);
    EXPECT_THROW(FilterInterval("1", ""), EFiltroIntervalo);
}

TEST(ValorParaSQL, LiteraisSegurosEmQualquerLocale) {
    // Brazilian formatting writes a decimal comma, so a conversion that followed the default
    // locale would show up here as 1234,56.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(Nutil::ValorParaSQL(QStringLiteral("d'Ávila")), QStringLiteral("'d''Ávila'"));
    EXPECT_EQ(Nutil::ValorParaSQL(QStringLiteral("x' OR '1'='1")), QStringLiteral("'x'' OR ''1''=''1'"));
    EXPECT_EQ(Nutil::ValorParaSQL(QVariant()), QStringLiteral("NULL"));
    EXPECT_EQ(Nutil::ValorParaSQL(42), QStringLiteral("42"));
    EXPECT_EQ(Nutil::ValorParaSQL(-7LL), QStringLiteral("-7"));
    EXPECT_EQ(Nutil::ValorParaSQL(*kiv::Money::parse(u"1.234,56")), QStringLiteral("1234.5600"));
    // Raw -5 at two places is -0.05: the sign must survive although the integer part is zero.
    EXPECT_EQ(Nutil::ValorParaSQL(QVariant::fromValue(kiv::Decimal(-5, 2))), QStringLiteral("-0.05"));
    EXPECT_EQ(Nutil::ValorParaSQL(QDate(2025, 3, 1)), QStringLiteral("DATE '2025-03-01'"));
    EXPECT_EQ(Nutil::ValorParaSQL(QDateTime(QDate(2025, 3, 1), QTime(8, 5, 9, 7))), QStringLiteral("TIMESTAMP '2025-03-01 08:05:09.007'"));
    // A boolean becomes the quoted text '1', not a bare number.
    EXPECT_EQ(Nutil::ValorParaSQL(true), QStringLiteral("'1'"));
    EXPECT_EQ(Nutil::ValorParaSQL(1.5), QStringLiteral("1.5"));
    // The default locale is global to the process, so it is put back for the tests that run
    // afterwards. A failed EXPECT does not return, so this line is still reached after a mismatch.
    QLocale::setDefault(QLocale::c());
}

// The literals and conditions run on the real engine and mean what they say.
TEST(FiltroNoBanco, LiteraisECondicoesExecutam) {
    kiv::teste::BancoTeste banco;
    Nutildb::ExecutarSQLDireto("CREATE TABLE T_F (CODIGO INTEGER, DIA DATE, NOME VARCHAR(40))");
    // Row i has code i, the first day of month i and a name with an apostrophe. The values are
    // bound as parameters, so the later search by name tests the literal's escaping and not that
    // of the insert.
    for (int i = 1; i <= 12; ++i)
        Nutildb::ExecuteCommand("INSERT INTO T_F VALUES (:c, :d, :n)",
                                {{"c", i}, {"d", QDate(2025, i, 1)}, {"n", QStringLiteral("O'Neil %1").arg(i)}});
    // The constant 1 = 1 gives the WHERE clause a first term, so a condition that starts with AND
    // can be appended as it is.
    auto contar = [](const QString& cond) {
        return Nutildb::ExecutarSQL("SELECT COUNT(*) FROM T_F WHERE 1 = 1" + cond)->Fields(0).AsInteger();
    };
    // Codes 1, 3 and 5 to 9 make seven rows; the negated filter below must find the other five of
    // the twelve: 2, 4, 10, 11 and 12.
    EXPECT_EQ(contar(FilterInterval("1;3;5-9", "CODIGO")), 7);
    EXPECT_EQ(contar(" AND NOT " + FilterInterval("1;3;5-9", "CODIGO", tiNumeric, false)), 5);
    // The rows dated 1 March, 1 June and 1 July match, which includes both a range's first day and
    // a whole month.
    EXPECT_EQ(contar(FilterInterval("03/2025;01/06/2025-31/07/2025", "DIA", tiDate)), 3);
    EXPECT_EQ(contar(" AND NOME = " + Nutil::ValorParaSQL(QStringLiteral("O'Neil 4"))), 1);
    EXPECT_EQ(contar(" AND DIA = " + Nutil::ValorParaSQL(QDate(2025, 12, 1))), 1);
    QStringList muitos;
    for (int i = 1; i <= 3000; ++i) muitos << QString::number(i);
    // The engine has to accept the list split into groups of a thousand; of the 3000 codes only
    // twelve exist in the table.
    EXPECT_EQ(contar(FilterInterval(muitos.join(u';'), "CODIGO")), 12);
    // RDB$DATABASE is Firebird's one-row system table, so the literal makes a round trip through
    // the engine without touching other data.
    EXPECT_EQ(
        Nutildb::ExecutarSQL("SELECT " + Nutil::ValorParaSQL(*kiv::Money::parse(u"-1234,5")) + " FROM RDB$DATABASE")->Fields(0).AsMoney(),
        *kiv::Money::parse(u"-1234.5"));
}

}  // namespace

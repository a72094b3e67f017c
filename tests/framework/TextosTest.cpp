// Text and date helpers.
#include "Textos.h"

#include <gtest/gtest.h>

// The separator goes in only between two non-empty parts, so a condition or list can be built up
// from nothing without a stray " and " or ";".
TEST(TextosTest, AddAndInclusion) {
    struct Caso {
        QString lista, item, sep, esperado;
    };
    const Caso casos[] = {
        {"", "a = 1", " and ", "a = 1"},
        {"a = 1", "b = 2", " and ", "a = 1 and b = 2"},
        {"1;2", "3", ";", "1;2;3"},
        {"1", "", ";", "1"},
    };
    for (const auto& c : casos) EXPECT_EQ(Nutil::Add(c.lista, c.item, c.sep), c.esperado);
    // Entries are compared whole and without surrounding spaces: "5" is found in "1;3; 5" but not
    // inside "15".
    EXPECT_TRUE(Nutil::CheckInInclusion("1;3; 5", "5"));
    EXPECT_FALSE(Nutil::CheckInInclusion("1;3;15", "5"));
    EXPECT_FALSE(Nutil::CheckInInclusion("", "1"));
}

TEST(TextosTest, CleaningAndCapitals) {
    // Accented letters become plain ones and "º" becomes "o", while punctuation goes without
    // leaving a gap: "12-A!" gives "12A".
    EXPECT_EQ(Nutil::LimparString("São João, nº 12-A!"), "Sao Joao no 12A");
    // The flags choose what is removed; here accents and spaces.
    EXPECT_EQ(Nutil::LimparString("Ação Já", Nutil::nlAcentos | Nutil::nlEspacos), "AcaoJa");
    EXPECT_EQ(Nutil::LimparStrToInteger("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(Nutil::LimparStrToInteger("abc"), "");
    EXPECT_EQ(Nutil::CapitalizeCaption("março/2024"), "Março/2024");
    EXPECT_EQ(Nutil::CapitalizeCaption(""), "");
}

TEST(TextosTest, DatesAndMonths) {
    EXPECT_EQ(Nutil::LerData("29/02/2024"), QDate(2024, 2, 29));
    EXPECT_FALSE(Nutil::LerData("30/02/2024").isValid());
    EXPECT_FALSE(Nutil::LerData("amanhã").isValid());
    EXPECT_EQ(Nutil::FormatarMesAno(QDate(2024, 3, 1)), "03/2024");
    EXPECT_EQ(Nutil::FormatarMesAno(QDate(2024, 3, 1), true), "março/2024");
    EXPECT_EQ(Nutil::FormatarData(QDate()), "");
    struct Caso {
        QDate a, b;
        int meses;
    };
    // Both end months count, so November to February is 4 and a period within March is 1. A
    // reversed period gives 0, not a negative number.
    const Caso casos[] = {
        {{2024, 1, 1}, {2024, 12, 1}, 12},
        {{2024, 3, 1}, {2024, 3, 31}, 1},
        {{2023, 11, 1}, {2024, 2, 1}, 4},
        {{2024, 5, 1}, {2024, 3, 1}, 0},
    };
    for (const auto& c : casos) EXPECT_EQ(Tzqsfuncoes_u::MonthsBetween(c.a, c.b), c.meses) << c.a.toString().toStdString();
}

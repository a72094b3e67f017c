// The ITF symbol of slip bar codes: widths in narrow units, bar first.
#include "Erro.h"
#include "Itf.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace kiv;

TEST(ItfTest, StartPairsAndStopInNarrowUnits) {
    EXPECT_EQ(LargurasItfTexto("12"), QStringLiteral("1111") + "3113111133" + "311");
    EXPECT_EQ(LargurasItfTexto("00"), QStringLiteral("1111") + "1111333311" + "311");
    const auto w = LargurasItf("34191129100001500001090000000270379284110000");
    EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0), 405);
    EXPECT_EQ(w.size(), 4u + 22u * 10u + 3u);
}

TEST(ItfTest, OddLengthsAndNonDigitsAreRefused) {
    for (const char* t : {"", "1", "123", "1a", "12 3"}) EXPECT_THROW(LargurasItf(t), kiv::Erro) << t;
}

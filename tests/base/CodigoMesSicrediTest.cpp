// The month code of Sicredi's file names, month by month, and the refusals.
#include "CodigoMesSicredi.h"

#include "CasosNomeados.h"
#include "Erro.h"

#include <gtest/gtest.h>

namespace {

struct CasoMes {
    const char* nome;
    int mes;
    char codigo;
};
void PrintTo(const CasoMes& c, std::ostream* os) { *os << c.nome << " -> " << c.codigo; }

class CodigoMesSicredi : public ::testing::TestWithParam<CasoMes> {};

TEST_P(CodigoMesSicredi, UmCaracterPorMes) {
    const auto& c = GetParam();
    EXPECT_EQ(PegarCodigoMesSicredi(c.mes), QLatin1Char(c.codigo));
    // Day 28 exists in every month, February included, so the date overload gets a valid date in
    // each case; an invalid one would throw, as the refusal test shows.
    EXPECT_EQ(PegarCodigoMesSicredi(QDate(2026, c.mes, 28)), QLatin1Char(c.codigo));
}

// The code has to fit in one character: January to September use their own digit, while 10 to 12
// would need two and take the letters O, N and D.
INSTANTIATE_TEST_SUITE_P(Meses, CodigoMesSicredi,
                         ::testing::Values(CasoMes{"janeiro", 1, '1'}, CasoMes{"fevereiro", 2, '2'}, CasoMes{"marco", 3, '3'},
                                           CasoMes{"abril", 4, '4'}, CasoMes{"maio", 5, '5'}, CasoMes{"junho", 6, '6'},
                                           CasoMes{"julho", 7, '7'}, CasoMes{"agosto", 8, '8'}, CasoMes{"setembro", 9, '9'},
                                           CasoMes{"outubro", 10, 'O'}, CasoMes{"novembro", 11, 'N'}, CasoMes{"dezembro", 12, 'D'}),
                         kiv::teste::NomeDoCaso());

TEST(CodigoMesSicrediRecusa, MesForaDoAnoEDataInvalidaSaoRecusados) {
    // 0 and 13 lie just outside the range 1 to 12; QDate() is a null date, with no month to look
    // up.
    EXPECT_THROW(PegarCodigoMesSicredi(0), kiv::Erro);
    EXPECT_THROW(PegarCodigoMesSicredi(13), kiv::Erro);
    EXPECT_THROW(PegarCodigoMesSicredi(QDate()), kiv::Erro);
}

}  // namespace

// Payout markers: a cancellation undoes exactly what its payout marked.
#include "AuxiliaresTeste.h"
#include "Repasse.h"

using M_ = TMarcadorRepasse;

class MarcadoresDeRepasse : public ::testing::Test {
protected:
    // Title 1 was settled in two parts (1 and 2); title 2 once.
    std::vector<TBaixaTitulo> baixas{{1, 1}, {1, 2}, {2, 1}};
    std::vector<TVinculoRepasse> vinculos;
    void marcar(std::vector<int> titulos, M_ tipo, int codigo) {
        auto novos = MarcarRepasse(baixas, titulos, tipo, codigo);
        vinculos.insert(vinculos.end(), novos.begin(), novos.end());
    }
    M_ marcador(int titulo, int baixa) const {
        for (const auto& b : baixas)
            if (b.codigoTitulo == titulo && b.codigoTituloBaixa == baixa) return b.marcador;
        ADD_FAILURE() << "baixa inexistente";
        return M_::Nenhum;
    }
};

TEST_F(MarcadoresDeRepasse, CancelarUmChequeNaoTocaOutroChequeDoMesmoTitulo) {
    marcar({1}, M_::Cheque, 70);  // marks both settlements of title 1
    EXPECT_EQ(vinculos.size(), 2u);
    baixas.push_back({1, 3});     // a later settlement of the same title
    marcar({1}, M_::Cheque, 71);  // takes only the unmarked one
    marcar({2}, M_::Carteira, 5);
    EXPECT_EQ(DesfazerRepasse(baixas, vinculos, M_::Cheque, 70), 2);
    EXPECT_EQ(marcador(1, 1), M_::Nenhum);
    EXPECT_EQ(marcador(1, 2), M_::Nenhum);
    EXPECT_EQ(marcador(1, 3), M_::Cheque);    // cheque 71 keeps its own
    EXPECT_EQ(marcador(2, 1), M_::Carteira);  // the cash payout is untouched
    EXPECT_EQ(vinculos, (std::vector<TVinculoRepasse>{{1, 3, M_::Cheque, 71}, {2, 1, M_::Carteira, 5}}));
    // Cancelling it twice does nothing more.
    EXPECT_EQ(DesfazerRepasse(baixas, vinculos, M_::Cheque, 70), 0);
}

TEST_F(MarcadoresDeRepasse, UmaCotaNuncaERepassadaDuasVezes) {
    marcar({1, 2}, M_::Remessa, 3);
    EsperarRecusa([&] { marcar({2}, M_::Cheque, 72); }, "O título 2 não possui baixa pendente de repasse.");
    // A refused payout marks nothing, not even its other titles.
    baixas.push_back({3, 1});
    EsperarRecusa([&] { marcar({3, 1}, M_::Cheque, 72); }, "O título 1");
    EXPECT_EQ(marcador(3, 1), M_::Nenhum);
    EXPECT_EQ(DesfazerRepasse(baixas, vinculos, M_::Remessa, 3), 3);
    marcar({2}, M_::Cheque, 72);  // offered again after the rejection
    EXPECT_EQ(marcador(2, 1), M_::Cheque);
    EsperarRecusa([&] { marcar({1}, M_::Nenhum, 1); }, "Tipo de repasse não informado.");
}

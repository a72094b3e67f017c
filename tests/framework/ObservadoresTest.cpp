// Several observers of one source with bindings that unbind safely in either order: the
// dataset's display notice and the progress of a run.
#include "DataSet.h"
#include "Mensagens.h"
#include "Observadores.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

TEST(ObservadoresTest, EveryBoundObserverIsToldUntilItsBindingGoes) {
    TnProgresso p;
    int a = 0, b = 0, atribuida = 0;
    TnLigacao la = p.OnMudar.Ligar([&](const TnProgresso&) { ++a; });
    std::optional<TnLigacao> lb = p.OnMudar.Ligar([&](const TnProgresso&) { ++b; });
    p.OnMudar = [&](const TnProgresso&) { ++atribuida; };  // the single assigned handler stays too
    EXPECT_EQ(p.OnMudar.Count(), 3);
    p.IncProgressoTotal();
    EXPECT_EQ((std::tuple{a, b, atribuida}), (std::tuple{1, 1, 1}));
    lb.reset();  // the second display goes
    p.IncProgressoTotal();
    EXPECT_EQ((std::tuple{a, b, atribuida}), (std::tuple{2, 1, 2}));
    la.Desligar();
    la.Desligar();  // twice is harmless
    p.OnMudar = nullptr;
    EXPECT_FALSE(static_cast<bool>(p.OnMudar));
    p.IncProgressoTotal();
    EXPECT_EQ((std::tuple{a, b, atribuida}), (std::tuple{2, 1, 2}));
    EXPECT_FALSE(la.Ligada());
}

TEST(ObservadoresTest, SourceGoingFirstLeavesBindingsUnboundAndSafe) {
    int avisos = 0;
    TnLigacao l;
    {
        TnClientDataSet ds;
        ds.AdicionarInteiro("CODIGO");
        ds.CreateDataSet();
        l = ds.OnDadosMudaram.Ligar([&](TnClientDataSet&) { ++avisos; });
        EXPECT_TRUE(l.Ligada());
        ds.Append();
        EXPECT_GT(avisos, 0);
    }
    EXPECT_FALSE(l.Ligada());
    l.Desligar();  // touches nothing of the freed dataset
    TnLigacao movida = std::move(l);
    EXPECT_FALSE(movida.Ligada());
}

// One observer unbinding another (a form closing the grid beside it) while they are told:
// the unbound one is not called any more, not even in the notice under way.
TEST(ObservadoresTest, ObserverUnboundDuringANoticeIsNotCalled) {
    TnObservadores<int> fonte;
    std::vector<int> chamados;
    std::optional<TnLigacao> segunda;
    TnLigacao primeira = fonte.Ligar([&](int v) {
        chamados.push_back(1 * 10 + v);
        segunda.reset();
    });
    segunda = fonte.Ligar([&](int v) { chamados.push_back(2 * 10 + v); });
    TnLigacao terceira = fonte.Ligar([&](int v) { chamados.push_back(3 * 10 + v); });
    fonte(5);
    EXPECT_EQ(chamados, (std::vector<int>{15, 35}));
}

// An observer that frees the source itself (a notice closing the module): the rest are
// not called on a freed source.
TEST(ObservadoresTest, SourceFreedByAnObserverStopsTheNotice) {
    auto fonte = std::make_unique<TnObservadores<int>>();
    int depois = 0;
    TnLigacao a = fonte->Ligar([&](int) { fonte.reset(); });
    TnLigacao b = fonte->Ligar([&](int) { ++depois; });
    (*fonte)(1);
    EXPECT_EQ(depois, 0);
    EXPECT_FALSE(b.Ligada());
}

}  // namespace

// Variable entries marked for the isolated-expenses receipt: charged on a receipt of their own
// beside the month's main receipt (which never charges them), with their own titles, consuming
// the entries; each of the two receipts is generated once.
#include "EscritorioTeste.h"

#include "GerarRecibo.h"

using namespace teste;

namespace {

class DespesasIsoladas : public ::testing::Test {
protected:
    void SetUp() override {
        MontarEscritorio(con());
        // Condominium for the tenant (event 20: tenant incidence only), isolated; a payout credit
        // for the owner (event 1), isolated; one ordinary tenant entry of 50.00.
        Sql(con(), QStringLiteral(R"(
INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, GERARRECIBOISOLADO, DATAHORAALTER) VALUES (1, 77, 1, '1', 20, '2026-03-01', 280, '1', CURRENT_TIMESTAMP);
INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, GERARRECIBOISOLADO, DATAHORAALTER) VALUES (1, 77, 2, '0', 1, '2026-03-01', 100, '1', CURRENT_TIMESTAMP);
INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, GERARRECIBOISOLADO, DATAHORAALTER) VALUES (1, 77, 3, '1', 20, '2026-03-01', 50, '0', CURRENT_TIMESTAMP)
)"));
    }
    kiv::db::TnDMConexao& con() { return banco_.con(); }
    // What one generation of March lists and saves.
    std::vector<TRecibo*> gerar(TnKivDPGerarRecibo& g) {
        g.CodigoEscrit = 1;
        g.Competencia = D(1, 3, 2026);
        g.GerarRecibo();
        std::vector<TRecibo*> r;
        for (const auto& x : g.Recibos()) r.push_back(x.get());
        return r;
    }
    kiv::teste::BancoTeste banco_;
};

TEST_F(DespesasIsoladas, TheIsolatedEntriesGoOnAReceiptOfTheirOwnWithItsTitlesOnce) {
    TnKivDPGerarRecibo g(false, con());
    const auto recibos = gerar(g);
    ASSERT_EQ(recibos.size(), 2u) << g.Mensagens().join("\n").toStdString();
    const TRecibo& principal = *recibos[0];
    const TRecibo& isolado = *recibos[1];
    EXPECT_FALSE(principal.despesasIsoladas);
    EXPECT_TRUE(isolado.despesasIsoladas);
    // The main receipt: rent 1500.00 + the ordinary entry 50.00, nothing of the isolated ones.
    EXPECT_EQ(principal.getValorAluguel().toString(2), "1550.00");
    EXPECT_EQ(principal.seqVariaveis, std::vector<int>{3});
    // The isolated receipt: the condominium for the tenant, the credit for the owner; fine 10 %.
    EXPECT_EQ(isolado.getValorAluguel().toString(2), "280.00");
    EXPECT_EQ(isolado.getValorBonificado().toString(2), "280.00");
    EXPECT_EQ(isolado.getValorMulta().toString(2), "308.00");
    EXPECT_EQ(isolado.getValorRepasse().toString(2), "100.00");
    EXPECT_EQ(isolado.seqVariaveis, (std::vector<int>{1, 2}));
    EXPECT_EQ(isolado.getDataVencimento(), principal.getDataVencimento());
    EXPECT_EQ(isolado.codigoContrato, principal.codigoContrato);
    g.GravarRecibo(recibos);
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT RECIBOISOLADO, VLRALUGUEL, VLREPASSE FROM RECIBO ORDER BY CODIGORECIBO")),
              (QStringList{"0|1550.00|1360.00", "1|280.00|100.00"}));
    EXPECT_EQ(
        Linhas(con(), QStringLiteral("SELECT L.SEQ, R.RECIBOISOLADO FROM LCTOFIXO L JOIN RECIBO R ON R.CODIGOESCRIT = L.CODIGOESCRIT AND "
                                     "R.CODIGORECIBO = L.CODIGORECIBO ORDER BY L.SEQ")),
        (QStringList{"1|1", "2|1", "3|0"}));
    // Its own titles: the tenant's 280.00 +1 and the owner's 100.00 -1.
    EXPECT_EQ(
        Linhas(con(), QStringLiteral("SELECT RT.TIPOPESSOA, T.VLR, T.OPERACAO FROM RECIBOTITULOS RT JOIN RECIBO R ON R.CODIGOESCRIT = "
                                     "RT.CODIGOESCRIT AND R.CODIGORECIBO = RT.CODIGORECIBO JOIN TITULOS T ON T.CODIGOESCRIT = "
                                     "RT.CODIGOESCRIT AND T.CODIGOTITULO = RT.CODIGOTITULO WHERE R.RECIBOISOLADO = '1' ORDER BY 1")),
        (QStringList{"1|100.00|-1", "2|280.00|1"}));
    // A second generation of the month has nothing left to make.
    TnKivDPGerarRecibo g2(false, con());
    EXPECT_TRUE(gerar(g2).empty());
    // An isolated entry added after the month's isolated receipt was made gets no second one:
    // it stays pending (free), as an ordinary entry added after the main receipt does.
    Sql(con(), QStringLiteral("INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, "
                              "GERARRECIBOISOLADO, DATAHORAALTER) VALUES (1, 77, 4, '1', 20, '2026-03-01', 10, '1', CURRENT_TIMESTAMP)"));
    TnKivDPGerarRecibo g3(false, con());
    EXPECT_TRUE(gerar(g3).empty());
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT CODIGORECIBO FROM LCTOFIXO WHERE SEQ = 4")), "null");
}

// The main receipt already made: the isolated receipt is still made for the isolated entries.
TEST_F(DespesasIsoladas, TheIsolatedReceiptIsMadeAlsoWhenTheMainOneExists) {
    Sql(con(), QStringLiteral("UPDATE LCTOFIXO SET GERARRECIBOISOLADO = '0' WHERE SEQ IN (1, 2)"));
    TnKivDPGerarRecibo g(false, con());
    g.GravarRecibo(gerar(g));
    Sql(con(), QStringLiteral("INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, "
                              "GERARRECIBOISOLADO, DATAHORAALTER) VALUES (1, 77, 5, '1', 20, '2026-03-01', 75, '1', CURRENT_TIMESTAMP)"));
    TnKivDPGerarRecibo g2(false, con());
    const auto recibos = gerar(g2);
    ASSERT_EQ(recibos.size(), 1u);
    EXPECT_TRUE(recibos[0]->despesasIsoladas);
    EXPECT_EQ(recibos[0]->getValorAluguel().toString(2), "75.00");
    g2.GravarRecibo(recibos);
    EXPECT_EQ(Contar(con(), QStringLiteral("RECIBO")), 2);
}

}  // namespace

// The monthly generator and the repositories against a real database.
#include "EscritorioTeste.h"

#include "GerarRecibo.h"
#include "RepositoriosBanco.h"
#include "SqlLocacao.h"
#include "ServicoBaixaRecibo.h"
#include "EscopoTransacao.h"

using namespace teste;

using kiv::db::EscopoTransacao;

namespace {

// googletest builds a new fixture object for each test, so banco_ and the office that SetUp puts
// in it start afresh and no test sees the receipts of another.
class GeracaoBanco : public ::testing::Test {
protected:
    void SetUp() override { MontarEscritorio(con()); }
    kiv::db::TnDMConexao& con() { return banco_.con(); }

    // Generates a month and saves everything it listed; answers how many receipts it listed.
    int GerarEGravar(QDate competencia) {
        // The first argument chooses between a run that may save (false) and a preview whose
        // GravarRecibo is refused (true), as PreviaNaoGrava shows.
        TnKivDPGerarRecibo g(false, con());
        g.CodigoEscrit = 1;
        g.Competencia = competencia;
        g.LimparRecibos();
        g.GerarRecibo();
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function. A
        // message therefore marks the test as failed, but the receipts that were listed are still
        // saved and counted.
        EXPECT_TRUE(g.Mensagens().isEmpty()) << g.Mensagens().join(QStringLiteral("\n")).toStdString();
        // The list only borrows: the generator owns the receipts, so it must stay alive until
        // GravarRecibo has returned.
        std::vector<TRecibo*> lista;
        for (const auto& r : g.Recibos()) lista.push_back(r.get());
        g.GravarRecibo(lista);
        return int(lista.size());
    }

    kiv::teste::BancoTeste banco_;
};

TEST_F(GeracaoBanco, MesSimplesGravaReciboEventosTitulosELancamentoConsumido) {
    // A fixed entry of 280.00 for the tenant, under event 20. It raises what the tenant owes but
    // not what the owner gets, and it lets the test see the entry being tied to its receipt.
    Sql(con(), QStringLiteral("INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, "
                              "DATAHORAALTER) VALUES (1, 77, 1, '1', 20, '2026-03-01', 280, CURRENT_TIMESTAMP)"));
    ASSERT_EQ(GerarEGravar(D(1, 3, 2026)), 1);
    // The nominal is 1500.00 + 280.00 = 1780.00; less the bonus of 100.00 it is 1680.00; with the
    // 10 % fine it is 1780.00 * 1.10 = 1958.00. The transfer is 1500.00 - 140.00 = 1360.00, so the
    // bonus lowers the fee but is not taken from the owner. LCTSYS 1 marks a receipt of the
    // monthly run.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTREFERENCIA, DTVENCBONIF, "
                                           "DTVENCIMENTO, DTVENCMULT, DTREPASSE, VLRALUGUEL, VLRBONIFICADO, VLRMULTA, VLREPASSE, "
                                           "RESCISAO, LCTSYS FROM RECIBO")),
              QStringList{QStringLiteral("77|100|1|2026-03-01|2026-03-05|2026-03-10|2026-03-11|2026-04-15|1780.00|1680.00|1958.00|"
                                         "1360.00|0|1")});
    // SEQ starts again at 1 for each person. OPERACAO carries the sign while VLRLANC stays
    // positive, so the owner's lines add up to 1500.00 - 140.00 and the tenant's to 1500.00 -
    // 100.00 + 280.00.
    EXPECT_EQ(
        Linhas(con(), QStringLiteral("SELECT CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, OPERACAO, VLRLANC, TIPOPESSOA FROM RECIBOEVENTO "
                                     "ORDER BY TIPOPESSOA, CODIGOPESSOAFIN, SEQ")),
        (QStringList{QStringLiteral("10|1|1|1|1500.00|1"), QStringLiteral("10|2|4|-1|140.00|1"), QStringLiteral("500|1|2|1|1500.00|2"),
                     QStringLiteral("500|2|3|-1|100.00|2"), QStringLiteral("500|3|20|1|280.00|2")}));
    // The tenant's title holds the nominal (bonus granted only at a settlement on time).
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT T.CODIGOPESSOAFIN, T.VLR, T.OPERACAO, T.SITUACAO, T.DTVENCTO, T.DATAREFERENCIA, "
                                           "R.TIPOPESSOA, R.CODIGOIMOVEL FROM TITULOS T JOIN RECIBOTITULOS R ON R.CODIGOESCRIT = "
                                           "T.CODIGOESCRIT AND R.CODIGOTITULO = T.CODIGOTITULO ORDER BY R.TIPOPESSOA")),
              (QStringList{QStringLiteral("10|1360.00|-1|0|2026-04-15|2026-03-01|1|77"),
                           QStringLiteral("500|1780.00|1|0|2026-03-10|2026-03-01|2|77")}));
    // Consumed means that the entry now holds the code of the receipt that took it. The two
    // queries are compared with each other, so the test does not depend on which code the receipt
    // was given.
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT CODIGORECIBO FROM LCTOFIXO")),
              Valor(con(), QStringLiteral("SELECT CODIGORECIBO FROM RECIBO")));
}

TEST_F(GeracaoBanco, GerarDeNovoNaoCriaSegundoRecibo) {
    ASSERT_EQ(GerarEGravar(D(1, 3, 2026)), 1);
    // Any day stands for its month: 15 March finds the receipt saved for 1 March, so the property
    // is not listed at all.
    EXPECT_EQ(GerarEGravar(D(15, 3, 2026)), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("RECIBO")), 1);
    // Another month is generated as usual.
    EXPECT_EQ(GerarEGravar(D(1, 4, 2026)), 1);

    // Two lists built before either was saved: the second save is refused and writes nothing.
    TnKivDPGerarRecibo a(false, con()), b(false, con());
    // Both generators list before either one saves, so each finds May still free. Only a check
    // made again at the moment of saving can stop the second.
    for (auto* g : {&a, &b}) {
        g->CodigoEscrit = 1;
        g->Competencia = D(1, 5, 2026);
        g->GerarRecibo();
        ASSERT_EQ(g->Recibos().size(), 1u);
    }
    a.GravarRecibo({a.Recibos()[0].get()});
    EsperarRecusa([&] { b.GravarRecibo({b.Recibos()[0].get()}); }, "já possui recibo na competência 05/2026");
    // March, April and the May receipt of the first generator.
    EXPECT_EQ(Contar(con(), QStringLiteral("RECIBO")), 3);
    // A refused receipt keeps code 0 in memory, so it cannot be mistaken for a saved one.
    EXPECT_EQ(b.Recibos()[0]->codigoRecibo, 0);
}

TEST_F(GeracaoBanco, FalhaNoMeioDaGravacaoNaoDeixaNada) {
    // Property 78 and its lease give the run a second receipt, so that the failure comes after
    // another receipt has had its turn. The fixed entry on property 77 is there to show whether
    // its consumption is undone as well.
    Sql(con(), QStringLiteral(R"(
INSERT INTO IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, NEGOCIACAO) VALUES (1, 78, 1);
INSERT INTO IMOVELPESSOA (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOVINCULO, PORCENTAGEM) VALUES (1, 78, 20, 1, 100);
INSERT INTO CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOIMOVEL, CODIGOPESSOAFIN, BAIXADO) VALUES (1, 101, 78, 500, '0');
INSERT INTO CONTRATOLOCACAO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTCONTRATOINI, DTCONTRATOFIM, DTVIGINI, DTVIGFIM, CODIGOINDICEREAJUST, VLRALUGUEL, VLRBONIFICACAO, TIPOLOCACAO, TIPOGARANTIA, PERTAXADMIN, INCIDTAXADMIN, VLRTAXADMIN, DATAHORAALTER) VALUES (1, 101, 1, '2026-01-01', '2026-12-31', '2026-01-01', '2026-12-31', 1, 900, 0, 1, 0, 10, 1, 90, CURRENT_TIMESTAMP);
INSERT INTO CONTRATOCONFIGURACAO (CODIGOESCRIT, CODIGOCONTRATO, ENVIACORRESPINQUILINO, ENDERECO, TIPOCOBRANCA, IRRF, REPASSE, DTREPASSE, VENCIMENTO, CONSIDERA, DTVENCBONIF, DTVENCIMENTO, DTVENCMULTA) VALUES (1, 101, '0', 1, 1, '0', 2, 15, 1, 1, 5, 10, 11);
INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, DATAHORAALTER) VALUES (1, 77, 1, '1', 20, '2026-03-01', 280, CURRENT_TIMESTAMP)
)"));
    TnKivDPGerarRecibo g(false, con());
    g.CodigoEscrit = 1;
    g.Competencia = D(1, 3, 2026);
    g.GerarRecibo();
    ASSERT_EQ(g.Recibos().size(), 2u);
    // The second receipt names an event that does not exist: its events cannot be written.
    TRecibo* segundo = g.Recibos()[1].get();
    // Event 999 is added after the generation, straight into the receipt's own list, so the
    // listing stays valid and the failure can only arise while saving.
    segundo->Eventos().emplace_back(500, 999, TTipoPessoa::Inquilino, 1, M("10.00"));
    std::vector<TRecibo*> lista{g.Recibos()[0].get(), segundo};
    // The whole list is one unit: the first receipt has nothing wrong with it, yet it must
    // disappear with the second.
    EXPECT_THROW(g.GravarRecibo(lista), kiv::Erro);
    for (const char* t : {"RECIBO", "RECIBOEVENTO", "TITULOS", "RECIBOTITULOS"}) EXPECT_EQ(Contar(con(), QString::fromLatin1(t)), 0) << t;
    // The entry must be free again, or the next run would leave the 280.00 out of the month with
    // no receipt to show for it.
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT CODIGORECIBO FROM LCTOFIXO")), QStringLiteral("null"));
    // The code given to the first receipt during the save must be taken back too. Otherwise the
    // object would point at a row that was rolled back.
    EXPECT_EQ(g.Recibos()[0]->codigoRecibo, 0);
    // A transaction left open here would swallow the work of the next caller on this connection.
    EXPECT_FALSE(con().InTransaction());

    // Inside a caller's transaction the failure undoes the caller's work too.
    EscopoTransacao tr(con());
    // This row is written before the failing save, so it shows whether work done earlier in the
    // same transaction survives.
    Sql(con(), QStringLiteral("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (7, 'antes')"));
    EXPECT_THROW(g.GravarRecibo(lista), kiv::Erro);
    // Catching the error of the inner save does not rescue the outer transaction: confirming it
    // throws, so a caller cannot commit half of the work by mistake.
    EXPECT_THROW(tr.Confirmar(), kiv::Erro);
    EXPECT_EQ(Contar(con(), QStringLiteral("USUARIO WHERE CODIGOUSUARIO = 7")), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("RECIBO")), 0);
}

TEST_F(GeracaoBanco, PreviaNaoGrava) {
    TnKivDPGerarRecibo g(true, con());
    g.CodigoEscrit = 1;
    g.Competencia = D(1, 3, 2026);
    g.CodigoImovel = QStringLiteral("77");
    g.GerarRecibo();
    ASSERT_EQ(g.Recibos().size(), 1u);
    EXPECT_EQ(g.Recibos()[0]->getValorAluguel(), M("1500.00"));
    // The preview lists and calculates like a normal run; the refusal comes only when someone
    // tries to save from it.
    EsperarRecusa([&] { g.GravarRecibo({g.Recibos()[0].get()}); }, "não grava");
    EXPECT_EQ(Contar(con(), QStringLiteral("RECIBO")), 0);
    // The codes are separated by semicolons. CodigoImovel still asks for property 77, so the empty
    // result also shows that an exclusion wins over the filter.
    g.ImoveisExcluidos = QStringLiteral("1;77");
    // The generator still holds the receipt of the first run. It is cleared so that the empty list
    // at the end speaks for the second run alone.
    g.LimparRecibos();
    g.GerarRecibo();
    EXPECT_TRUE(g.Recibos().empty());
}

// Owner shares, the fee and IRRF, read from the database and written back.
struct CasoProprietarios {
    // Also becomes the last part of the test's name, so it must be unique among the cases and made
    // of letters and digits only.
    const char* nome;
    const char* aluguel;
    const char* bonificacao;
    const char* perTaxa;
    // Goes into INCIDTAXADMIN: 1 charges the fee on the whole rent, 2 on the rent less the bonus.
    int incidencia;
    // The fee in money for the whole lease, before it is split among the owners. It has to agree
    // with the percentage: 8 % of 1234.57 is 98.77.
    const char* vlrTaxa;
    // Person 500 is an individual and 501 a company. IRRF is withheld only when the tenant is a
    // company, even if the contract asks for it.
    int inquilino;
    bool irrf;
    const char* vlrAluguel;  // RECIBO.VLRALUGUEL
    const char* vlrRepasse;  // RECIBO.VLREPASSE
    QStringList titulos;     // person|VLR|OPERACAO, owners then tenant
    const char* irrfDonoA;   // IRRF event of owner 10
};
// googletest finds this function by the type of its argument and prints the case by name, where it
// would otherwise dump the bytes of the struct.
inline void PrintTo(const CasoProprietarios& c, std::ostream* os) { *os << c.nome; }

class ProprietariosBanco : public GeracaoBanco, public ::testing::WithParamInterface<CasoProprietarios> {};

TEST_P(ProprietariosBanco, TitulosPorParticipacao) {
    const auto& c = GetParam();
    // The owners hold 60 and 40, which must add up to 100. Tax is the base times the rate less the
    // deduction of its bracket: 2700.00 falls in the second, so 2700.00 * 7.5 % = 202.50, less
    // 182.16, gives 20.34. The table is dated May 2025 and still serves March 2026.
    Sql(con(), QStringLiteral(R"(
UPDATE IMOVELPESSOA SET PORCENTAGEM = 60 WHERE CODIGOPESSOAFIN = 10;
INSERT INTO IMOVELPESSOA (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOVINCULO, RESPONSAVEL, PORCENTAGEM) VALUES (1, 77, 20, 1, '0', 40);
INSERT INTO IRRF (CODIGOIRRF, MESANO, VALORIGNORADO) VALUES (1, '2025-05-01', 10);
INSERT INTO IRRFFAIXA VALUES (1, 1, 0, 2428.80, 0, 0);
INSERT INTO IRRFFAIXA VALUES (1, 2, 2428.81, 2826.65, 7.5, 182.16);
INSERT INTO IRRFFAIXA VALUES (1, 3, 2826.66, 3751.05, 15, 394.16);
INSERT INTO IRRFFAIXA VALUES (1, 4, 3751.06, 4664.68, 22.5, 675.49);
INSERT INTO IRRFFAIXA VALUES (1, 5, 4664.69, 99999999.99, 27.5, 908.73)
)"));
    // The call with three strings fills %1 to %3 in one pass, and each later call fills the lowest
    // marker left. The calls must therefore stay in the order of the columns. No WHERE is needed,
    // because the office has a single lease.
    Sql(con(), QStringLiteral("UPDATE CONTRATOLOCACAO SET VLRALUGUEL = %1, VLRBONIFICACAO = %2, PERTAXADMIN = %3, INCIDTAXADMIN = %4, "
                              "VLRTAXADMIN = %5")
                   .arg(QString::fromLatin1(c.aluguel), QString::fromLatin1(c.bonificacao), QString::fromLatin1(c.perTaxa))
                   .arg(c.incidencia)
                   .arg(QString::fromLatin1(c.vlrTaxa)));
    Sql(con(), QStringLiteral("UPDATE CONTRATO SET CODIGOPESSOAFIN = %1").arg(c.inquilino));
    Sql(con(), QStringLiteral("UPDATE CONTRATOCONFIGURACAO SET IRRF = '%1'").arg(c.irrf ? 1 : 0));
    ASSERT_EQ(GerarEGravar(D(1, 3, 2026)), 1);
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT VLRALUGUEL FROM RECIBO")), QString::fromLatin1(c.vlrAluguel));
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT VLREPASSE FROM RECIBO")), QString::fromLatin1(c.vlrRepasse));
    // Ordering by side and then by person puts owners 10 and 20 ahead of the tenant, which is the
    // order each case lists its titles in.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT R.CODIGOPESSOAFIN, T.VLR, T.OPERACAO FROM TITULOS T JOIN RECIBOTITULOS R ON "
                                           "R.CODIGOESCRIT = T.CODIGOESCRIT AND R.CODIGOTITULO = T.CODIGOTITULO ORDER BY R.TIPOPESSOA, "
                                           "R.CODIGOPESSOAFIN")),
              c.titulos);
    // SUM over no rows is null and not zero, so "null" in a case means that no IRRF event was
    // written for this owner.
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT SUM(VLRLANC) FROM RECIBOEVENTO WHERE CODIGOEVENTO = 7 AND CODIGOPESSOAFIN = 10")),
              QString::fromLatin1(c.irrfDonoA));
}

// In the first case owner 10 gets 740.74 - 59.26 = 681.48 and owner 20 the rest, 493.83 - 39.51 =
// 454.32. In the second the tax leaves both sides: the tenant pays 5000.00 - 20.34 = 4979.66 and
// owner 10 receives 3000.00 - 300.00 - 20.34 = 2679.66. Owner 20, with 1800.00, stays below the
// first limit of 2428.80.
INSTANTIATE_TEST_SUITE_P(
    Casos, ProprietariosBanco,
    ::testing::Values(
        // 60/40 with the fee of 8 % on the rent: each part rounded, the remainder to the responsible owner.
        CasoProprietarios{"SessentaQuarenta",
                          "1234.57",
                          "0",
                          "8",
                          1,
                          "98.77",
                          500,
                          false,
                          "1234.57",
                          "1135.80",
                          {QStringLiteral("10|681.48|-1"), QStringLiteral("20|454.32|-1"), QStringLiteral("500|1234.57|1")},
                          "null"},
        // IRRF: individual owners of a company tenant, 10 % fee on 5000.00; owner 10 taxed on 2700.00, owner 20 exempt.
        CasoProprietarios{"IrrfInquilinoEmpresa",
                          "5000.00",
                          "0",
                          "10",
                          1,
                          "500.00",
                          501,
                          true,
                          "4979.66",
                          "4479.66",
                          {QStringLiteral("10|2679.66|-1"), QStringLiteral("20|1800.00|-1"), QStringLiteral("501|4979.66|1")},
                          "20.34"},
        // The same contract with an individual tenant withholds nothing.
        CasoProprietarios{"IrrfInquilinoPessoa",
                          "5000.00",
                          "0",
                          "10",
                          1,
                          "500.00",
                          500,
                          true,
                          "5000.00",
                          "4500.00",
                          {QStringLiteral("10|2700.00|-1"), QStringLiteral("20|1800.00|-1"), QStringLiteral("500|5000.00|1")},
                          "null"}),
    [](const auto& i) { return std::string(i.param.nome); });

// The termination receipt of 20/03/2026 with the fine prorated, and no monthly receipt after it.
TEST_F(GeracaoBanco, ReciboDeRescisao) {
    TDadosReciboRepBanco dados(con());
    const TReferencia ref(1, 77, D(1, 3, 2026));
    // With both flags true the receipt carries the prorated fine. The contract tests pass false
    // for both and get the rent of the days alone.
    TRecibo r = TBuildRecibo().Gerar(dados.Carregar(ref), TParamentroRecisao(ref, D(20, 3, 2026), true, true));
    TReciboRepBanco rep(con());
    // Stored as LCTSYS 0, which tells this receipt from those of the monthly run, where the column
    // is 1.
    rep.lancamentoSistema = false;
    // The receipt and its titles are saved by two separate calls; the scope makes them stand or
    // fall together.
    EscopoTransacao tr(con());
    rep.Salvar(r, r.seqVariaveis);
    TServicoBaixaRecibo(con()).GravarTitulo(std::vector<TRecibo*>{&r});
    tr.Confirmar();
    EXPECT_GT(r.codigoRecibo, 0);
    // Twenty of 31 days give 1500.00 * 20 / 31 = 967.74, and 967.74 + 3526.03 = 4493.77. No bonus
    // is granted, so both amounts are equal. The fee of 10 % falls on the rent alone, 96.77, which
    // leaves 4397.00 for the owner.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT VLRALUGUEL, VLRBONIFICADO, VLREPASSE, RESCISAO, LCTSYS FROM RECIBO")),
              QStringList{QStringLiteral("4493.77|4493.77|4397.00|1|0")});
    // From 21 March to 31 December 286 of the year's 365 days remain: 4500.00 * 286 / 365 =
    // 3526.03.
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT VLRLANC FROM RECIBOEVENTO WHERE CODIGOEVENTO = 5 AND TIPOPESSOA = 2")),
              QStringLiteral("3526.03"));
    Sql(con(), QStringLiteral("UPDATE CONTRATO SET BAIXADO = '1', DTBAIXA = '2026-03-20'"));
    EXPECT_EQ(GerarEGravar(D(1, 3, 2026)), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("RECIBO")), 1);
}

TEST_F(GeracaoBanco, AditivoNoMeioDoMesNaoTornaOMesProporcional) {
    // The first term now ends on 14 March and the second begins on the 15th, with no gap, so the
    // tenant is there for the whole month.
    Sql(con(), QStringLiteral(R"(
UPDATE CONTRATOLOCACAO SET DTVIGFIM = '2026-03-14';
INSERT INTO CONTRATOLOCACAO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTCONTRATOINI, DTCONTRATOFIM, DTVIGINI, DTVIGFIM, CODIGOINDICEREAJUST, VLRALUGUEL, VLRBONIFICACAO, PERCMULTA, VLRMULTACONTRATUAL, TIPOLOCACAO, TIPOGARANTIA, PERTAXADMIN, INCIDTAXADMIN, VLRTAXADMIN, DATAHORAALTER) VALUES (1, 100, 2, '2026-01-01', '2026-12-31', '2026-03-15', '2026-12-31', 1, 1600, 100, 10, 4500, 1, 0, 10, 2, 150, CURRENT_TIMESTAMP)
)"));
    ASSERT_EQ(GerarEGravar(D(1, 3, 2026)), 1);
    // The terms of amendment 2 apply to the full month, although amendment 1 is the one in force
    // on 1 March: 1600.00 less the fee of 150.00 is 1450.00. Counting only its 17 of 31 days would
    // have given a rent of 877.42.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOCONTRATOLOCACAO, VLRALUGUEL, VLREPASSE FROM RECIBO")),
              QStringList{QStringLiteral("2|1600.00|1450.00")});
}

}  // namespace

// What a run costs the database besides its rows, on the demo office: the listing reads in one
// transaction and the save writes in one, and neither prepares a statement again per property
// or per receipt (one property costs as many preparations as all of them, but for the few
// statements only some properties need).
TEST(GeracaoCusto, UmaTransacaoPorEtapaEPreparosQueNaoCrescemComOsImoveis) {
    kiv::teste::BancoTeste banco(true);
    auto& con = banco.con();
    struct Custo {
        long long transacoes, preparos;
        size_t recibos;
    };
    // Each measurement uses a new generator and reads the counters before and after, so only
    // differences matter and whatever the connection did earlier drops out.
    auto medir = [&](const QString& filtro, bool gravar) {
        TnKivDPGerarRecibo g(false, con);
        g.CodigoEscrit = 1;
        g.CodigoImovel = filtro;
        g.Competencia = D(1, 11, 2025);
        const auto antes = kiv::db::Contadores();
        g.GerarRecibo();
        std::vector<TRecibo*> lista;
        for (const auto& r : g.Recibos()) lista.push_back(r.get());
        if (gravar) {
            EscopoTransacao tr(con);  // rolled back: every run sees the same office
            // Read after the scope is open, so the caller's own transaction is not counted and a
            // save that joins it shows 0.
            const auto meio = kiv::db::Contadores();
            g.GravarRecibo(lista);
            const auto fim = kiv::db::Contadores();
            return Custo{fim.transacoes - meio.transacoes, fim.preparos - meio.preparos, lista.size()};
        }
        const auto fim = kiv::db::Contadores();
        return Custo{fim.transacoes - antes.transacoes, fim.preparos - antes.preparos, lista.size()};
    };
    // An empty filter takes in all the properties; "2" narrows the run to one.
    const Custo umLista = medir(QStringLiteral("2"), false), todosLista = medir(QString(), false);
    ASSERT_EQ(umLista.recibos, 1u);
    // The margins below need this many receipts to mean anything: with 8, one extra preparation
    // per receipt would add at least 7, well above the 4 or 2 allowed.
    ASSERT_GE(todosLista.recibos, 8u);
    EXPECT_EQ(umLista.transacoes, 1);
    EXPECT_EQ(todosLista.transacoes, 1);
    EXPECT_LE(todosLista.preparos, umLista.preparos + 4) << umLista.preparos;
    // The comparison above would not notice if the cost of one property grew as well, so a fixed
    // ceiling guards the total.
    EXPECT_LT(todosLista.preparos, 40);

    const Custo umGrava = medir(QStringLiteral("2"), true), todosGrava = medir(QString(), true);
    EXPECT_EQ(umGrava.transacoes, 0);  // inside the caller's
    EXPECT_EQ(todosGrava.transacoes, 0);
    EXPECT_LE(todosGrava.preparos, umGrava.preparos + 2) << umGrava.preparos;
    EXPECT_LT(todosGrava.preparos, 20);
}

// The company-wide reads of a run answer, property by property and contract by contract, what
// the reads of one property answer: same owners in the same order with the same columns (a
// given-up link and a link of another kind left out), same calculated events in code order.
TEST_F(GeracaoBanco, LeiturasDaEmpresaIguaisAsDeCadaImovel) {
    // The calculated events go in as 2 and then 1, so only a read that sorts by code returns them
    // in order. On property 78 persons 20 and 10 are current owners, one with BAIXA null and the
    // other with '0'; 501 has given up the link and 500 holds one of another kind.
    Sql(con(), QStringLiteral(
                   "INSERT INTO CONTRATOEVENTOCALC (CODIGOESCRIT, CODIGOCONTRATO, CODIGOEVENTOCALC, CODIGOEVENTO, REGRACALCULO, "
                   "DSEVENTOCALC) VALUES (1, 100, 2, 20, 'VLRALUGUEL*2/100', 'Fundo');\n"
                   "INSERT INTO CONTRATOEVENTOCALC (CODIGOESCRIT, CODIGOCONTRATO, CODIGOEVENTOCALC, CODIGOEVENTO, REGRACALCULO, "
                   "DSEVENTOCALC) VALUES (1, 100, 1, 6, 'VLRLIQUIDO*0,5/100', NULL);\n"
                   "INSERT INTO IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, NEGOCIACAO, REF) VALUES (1, 78, 1, 'Casa 78');\n"
                   "INSERT INTO IMOVELPESSOA (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOVINCULO, RESPONSAVEL, BAIXA, PORCENTAGEM) "
                   "VALUES (1, 78, 20, 1, '0', NULL, 60);\n"
                   "INSERT INTO IMOVELPESSOA (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOVINCULO, RESPONSAVEL, BAIXA, PORCENTAGEM) "
                   "VALUES (1, 78, 10, 1, '1', '0', 40);\n"
                   "INSERT INTO IMOVELPESSOA (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOVINCULO, RESPONSAVEL, BAIXA, PORCENTAGEM) "
                   "VALUES (1, 78, 501, 1, '0', '1', 10);\n"
                   "INSERT INTO IMOVELPESSOA (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOVINCULO, RESPONSAVEL, BAIXA, PORCENTAGEM) "
                   "VALUES (1, 78, 500, 2, '0', '0', NULL)"));
    const TLeiturasDaEmpresa leituras(con(), 1);
    // The column name goes in beside each value, so a column that is missing, renamed or moved
    // shows up as a difference even where the values agree.
    auto texto = [](kiv::db::TnSQLQuery& q) {
        QStringList r;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList c;
            for (int i = 0; i < q.FieldCount(); ++i) c << q.Colunas()[size_t(i)].nome + u'=' + q.Fields(i).AsString();
            r << c.join(u'|');
        }
        return r;
    };
    int comDonos = 0;
    for (auto im = Nutildb::ExecutarSQL(con(), QStringLiteral("SELECT CODIGOIMOVEL FROM IMOVEL WHERE CODIGOESCRIT = 1")); !im->Eof();
         im->Next()) {
        const int imovel = im->Fields(0).AsInteger();
        auto um = LocacaoSql::ProprietariosVigentes(con(), 1, imovel);
        auto todos = leituras.Proprietarios(imovel);
        EXPECT_EQ(texto(*todos), texto(*um)) << imovel;
        // Counted so that the comparison cannot pass merely because both reads came back empty.
        comDonos += um->IsEmpty() ? 0 : 1;
    }
    EXPECT_EQ(comDonos, 2);
    EXPECT_EQ(leituras.Proprietarios(78)->RecordCount(), 2);
    // An unknown property answers an empty query and not a null one, so callers can loop over it
    // without a test.
    EXPECT_TRUE(leituras.Proprietarios(999999)->IsEmpty());
    auto nomes = [](const std::vector<TEventoCalculado>& v) {
        QStringList r;
        // The formula and the description go in with one call, so a percent marker inside the
        // formula is not replaced by the description.
        for (const auto& e : v) r << QStringLiteral("%1|%2|%3|%4").arg(e.codigoEventoCalc).arg(e.codigoEvento).arg(e.regraCalculo, e.descricao);
        return r;
    };
    // Contracts 101 and 999999 do not exist here; both ways of reading must answer them with an
    // empty list.
    for (const int contrato : {100, 101, 999999})
        EXPECT_EQ(nomes(leituras.EventosCalculados(contrato)), nomes(EventosCalculadosDoContrato(con(), 1, contrato))) << contrato;
    EXPECT_EQ(leituras.EventosCalculados(100).size(), 2u);
}

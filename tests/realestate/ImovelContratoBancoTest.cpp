// The property and contract as the callers load them (factory, repositories), the
// termination saved on the contract, and calculated events in the monthly generation.
#include "AvaliadorTeste.h"
#include "AvaliadorFormulaKIV.h"
#include "EscritorioTeste.h"

#include "FabricaRep.h"
#include "GerarRecibo.h"
#include "ServicoBaixaRecibo.h"
#include "EscopoTransacao.h"

using namespace teste;

using kiv::db::EscopoTransacao;

namespace {

// Only the code and the term vary. The contract period stays at 2026 to 2027, wider than the
// single terms, so a search that looked at it by mistake would find an amendment for dates that no
// term covers.
TTermosLocacao Aditivo(int codigo, QDate ini, QDate fim) {
    TTermosLocacao t;
    t.codigoContrato = 100;
    t.codigoContratoLocacao = codigo;
    t.contratoIni = D(1, 1, 2026);
    t.contratoFim = D(31, 12, 2027);
    t.vigIni = ini;
    t.vigFim = fim;
    return t;
}

// Which amendment a date finds: in force on the date, else one touching the date's month.
TEST(AditivoDoContrato, BuscaAditivoPorDataEMesParcial) {
    TContrato c;
    c.codigoContrato = 100;
    // The three terms follow each other without a gap. The first starts and the second begins in
    // mid-month, which is what separates the search by day from the search by month.
    c.aditivos = {Aditivo(1, D(17, 2, 2026), D(14, 3, 2026)), Aditivo(2, D(15, 3, 2026), D(31, 12, 2026)),
                  Aditivo(3, D(1, 1, 2027), D(31, 12, 2027))};
    struct Caso {
        QDate data;
        int esperado;  // 0: none
    };
    // The exact day has to be tried first: amendments 1 and 2 both touch March 2026, yet the 14th
    // belongs to 1 and the 20th to 2. The month counts only when no term holds the day, as on 1
    // February. An invalid date finds nothing.
    const std::vector<Caso> casos = {
        {D(1, 2, 2026), 1},  // first month, covered from the 17th
        {D(17, 2, 2026), 1}, {D(1, 3, 2026), 1},   {D(14, 3, 2026), 1}, {D(15, 3, 2026), 2},
        {D(20, 3, 2026), 2}, {D(31, 12, 2026), 2}, {D(1, 1, 2027), 3},  {D(1, 1, 2026), 0},  // January 2026 is not touched
        {D(1, 1, 2028), 0},  {QDate(), 0},
    };
    for (const auto& c2 : casos) {
        SCOPED_TRACE(c2.data.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
        const TTermosLocacao* a = c.BuscaAditivo(c2.data);
        EXPECT_EQ(a ? a->codigoContratoLocacao : 0, c2.esperado);
    }
    // Takes no date: it answers the latest amendment, 3, whichever one is in force. With no
    // amendments the result is empty, so it must be tested before it is used.
    ASSERT_TRUE(c.CriarAditamento());
    EXPECT_EQ(c.CriarAditamento()->codigoContratoLocacao, 3);
    EXPECT_FALSE(TContrato().CriarAditamento());
}

TEST(AditivoDoContrato, RescindirERecusas) {
    TContrato c;
    c.codigoContrato = 100;
    c.aditivos = {Aditivo(1, D(1, 1, 2026), D(31, 12, 2026))};
    EsperarRecusa([&] { c.Rescindir(QDate()); }, "Informe a data da rescisão do contrato 100.");
    // One day before the start is enough for a refusal.
    EsperarRecusa([&] { c.Rescindir(D(31, 12, 2025)); },
                  "A data da rescisão (31/12/2025) é anterior ao início do contrato 100 (01/01/2026).");
    // The refused calls must leave the contract as it was, with neither the flag nor the date half
    // set.
    EXPECT_FALSE(c.Rescindido());
    c.Rescindir(D(20, 3, 2026));
    EXPECT_TRUE(c.Rescindido());
    EXPECT_EQ(c.dtBaixa, D(20, 3, 2026));
    // A second termination is refused even with a later date, so the first date cannot be
    // overwritten. The way to change it is to reactivate the contract first.
    EsperarRecusa([&] { c.Rescindir(D(21, 3, 2026)); }, "O contrato 100 já está rescindido desde 20/03/2026.");
    // Reactivating clears the flag and the date together.
    c.Reativar();
    EXPECT_FALSE(c.Rescindido());
    EXPECT_FALSE(c.dtBaixa.isValid());
    // A property without a current contract carries an empty one with code 0. Terminating that
    // gets its own message, which speaks of the property because there is no contract to name.
    EsperarRecusa([] { TContrato().Rescindir(D(1, 1, 2026)); }, "O imóvel não possui contrato vigente para rescindir.");
}

class ImovelContratoBanco : public ::testing::Test {
protected:
    void SetUp() override { MontarEscritorio(con()); }
    kiv::db::TnDMConexao& con() { return banco_.con(); }
    kiv::teste::BancoTeste banco_;
    // Must stay below banco_: members are built in the order of their declaration, and this
    // initializer already asks banco_ for its connection. They are destroyed in reverse, so the
    // factory goes first.
    TFabricaRepCds fabrica{banco_.con()};
};

TEST_F(ImovelContratoBanco, CarregaImovelComProprietariosEContratoAtual) {
    // The second amendment starts only in 2027 and leaves PERCMULTA null. That sets the amendment
    // of a date apart from the latest one, and a missing percentage apart from a percentage of
    // zero.
    Sql(con(), QStringLiteral(R"(
INSERT INTO CONTRATOLOCACAO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTCONTRATOINI, DTCONTRATOFIM, DTVIGINI, DTVIGFIM, CODIGOINDICEREAJUST, VLRALUGUEL, VLRBONIFICACAO, PERCMULTA, VLRMULTACONTRATUAL, TIPOLOCACAO, TIPOGARANTIA, VLRCAUCAO, PERTAXADMIN, INCIDTAXADMIN, VLRTAXADMIN, DATAHORAALTER) VALUES (1, 100, 2, '2026-01-01', '2027-12-31', '2027-01-01', '2027-12-31', 1, 1600, 100, NULL, 4800, 1, 2, 4500, 8.5, 1, 136, CURRENT_TIMESTAMP);
INSERT INTO EVENTO (CODIGOEVENTO, DSEVENTO, TIPOCLASSIFICACAO, INQUILINO, PROPRIETARIO) VALUES (40, 'Fundo de reserva', 0, 1, 0);
INSERT INTO CONTRATOEVENTOCALC (CODIGOESCRIT, CODIGOCONTRATO, CODIGOEVENTOCALC, CODIGOEVENTO, REGRACALCULO, DSEVENTOCALC) VALUES (1, 100, 1, 40, 'VLRALUGUEL*2/100', 'Fundo')
)"));
    // The arguments are the property and then the company, while the contract repository takes the
    // company first. Both are plain integers, so the compiler does not notice a swap.
    const auto im = fabrica.CriarImovelRep()->Carregar(77, 1);
    EXPECT_EQ(im->codigoImovel, 77);
    EXPECT_EQ(im->negociacao, 1);
    EXPECT_EQ(im->Descricao(), QStringLiteral("Imóvel 77 - Casa 77"));
    ASSERT_EQ(im->proprietarios.size(), 1u);
    EXPECT_EQ(im->proprietarios[0].codigoPessoa, 10);
    EXPECT_EQ(im->proprietarios[0].nome, QStringLiteral("Dono A"));
    EXPECT_EQ(im->proprietarios[0].percentual, P("100"));
    EXPECT_TRUE(im->proprietarios[0].responsavel);

    const TContrato& c = im->getContrato();
    EXPECT_EQ(c.getCodigo(), 100);
    EXPECT_EQ(c.codigoInquilino, 500);
    EXPECT_EQ(c.nomeInquilino, QStringLiteral("Inquilino Pessoa"));
    EXPECT_EQ(c.inscricaoInquilino, TTipoInscricao::Fisica);
    EXPECT_EQ(c.eventoMultaRescisao, 5);
    EXPECT_FALSE(c.Rescindido());
    ASSERT_EQ(c.aditivos.size(), 2u);
    // For March 2026 the search by date gives amendment 1, with 1500.00. CriarAditamento below
    // gives amendment 2 although its term has not begun.
    const TTermosLocacao* a = c.BuscaAditivo(D(1, 3, 2026));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->codigoContratoLocacao, 1);
    EXPECT_EQ(a->aluguel, M("1500.00"));
    const auto atual = c.CriarAditamento();
    ASSERT_TRUE(atual);
    EXPECT_EQ(atual->codigoContratoLocacao, 2);
    EXPECT_EQ(atual->aluguel, M("1600.00"));
    EXPECT_EQ(atual->caucao, M("4500.00"));
    EXPECT_EQ(atual->perTaxaAdmin, P("8.5"));
    EXPECT_EQ(atual->incidTaxaAdmin, TIncidenciaTaxaAdmin::Aluguel);
    // The null of the database arrives as an absent value, not as 0 %.
    EXPECT_FALSE(atual->percMulta.has_value());
    ASSERT_EQ(c.eventosCalculados.size(), 1u);
    EXPECT_EQ(c.eventosCalculados[0].codigoEvento, 40);
    EXPECT_EQ(c.eventosCalculados[0].regraCalculo, QStringLiteral("VLRALUGUEL*2/100"));

    // The owner's title through the property; a person who is not an owner is refused.
    const TReferencia ref(1, *im, D(15, 3, 2026));
    // The reference reduces any day to the first of its month.
    EXPECT_EQ(ref.Competencia(), D(1, 3, 2026));
    TAvaliadorTeste av;
    // The contract has a calculated event, so an evaluator is handed over for its formula. It is
    // passed by address and must live through the call.
    const TRecibo r = TBuildRecibo({}, &av).Gerar(fabrica.CriarDadosReciboRep()->Carregar(ref));
    const TTitulo t = TTitulo::GerarTitulo(*im, r, 10);
    // 1500.00 less the fee of 140.00. The calculated event 40 is registered for the tenant only,
    // so it does not touch this title.
    EXPECT_EQ(t.valor, M("1360.00"));
    EXPECT_EQ(t.operacao, -1);
    EXPECT_EQ(t.codigoImovel, 77);
    EXPECT_EQ(t.dtVencto, D(15, 4, 2026));
    EsperarRecusa([&] { TTitulo::GerarTitulo(*im, r, 20); }, "A pessoa 20 não é proprietária do imóvel 77.");
    // The reference compares the company it is given with that of the property, so a receipt
    // cannot be started under the wrong company.
    EsperarRecusa([&] { TReferencia(2, *im, D(1, 3, 2026)); }, "O imóvel 77 é da empresa 1, não da empresa 2.");
}

TEST_F(ImovelContratoBanco, RecusaImovelEContratoDesconhecidos) {
    EsperarRecusa([&] { fabrica.CriarImovelRep()->Carregar(999, 1); }, "O imóvel 999 não está cadastrado na empresa 1.");
    // A property is found by company and code together: 77 exists, but not in company 2.
    EsperarRecusa([&] { fabrica.CriarImovelRep()->Carregar(77, 2); }, "O imóvel 77 não está cadastrado na empresa 2.");
    // Here the company comes first and the contract second.
    EsperarRecusa([&] { fabrica.CriarContratoRep()->Carregar(1, 999); }, "O contrato 999 não está cadastrado na empresa 1.");
}

// The termination as the termination process saves it: receipt, titles and the contract, in one
// transaction; afterwards the property has no current contract; deleting the receipt reactivates it.
TEST_F(ImovelContratoBanco, RescisaoGravaContratoRescindidoEReativacaoDesfaz) {
    auto im = fabrica.CriarImovelRep()->Carregar(77, 1);
    const TReferencia ref(1, *im, D(1, 3, 2026));
    // With both flags false there is no fine, only the days used.
    TRecibo r = TBuildRecibo().Gerar(fabrica.CriarDadosReciboRep()->Carregar(ref), TParamentroRecisao(ref, D(20, 3, 2026), false, false));
    // Three writes share this scope. Without it a failure between them could leave a termination
    // receipt on a contract that is still open.
    EscopoTransacao tr(con());
    fabrica.CriarReciboRep()->Salvar(r, r.seqVariaveis);
    TServicoBaixaRecibo(con()).GravarTitulo(std::vector<TRecibo*>{&r});
    // A reference into the loaded property and not a copy, so Rescindir also changes what the
    // property shows. The change stays in memory until Salvar.
    TContrato& c = im->getContrato();
    c.Rescindir(D(20, 3, 2026));
    fabrica.CriarContratoRep()->Salvar(c);
    tr.Confirmar();
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOCONTRATO, CODIGOIMOVEL, CODIGOPESSOAFIN, BAIXADO, DTBAIXA FROM CONTRATO")),
              QStringList{QStringLiteral("100|77|500|1|2026-03-20")});
    // 1500.00 * 20 / 31 = 967.74; less the fee of 10 %, 96.77, the owner gets 870.97.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT VLRALUGUEL, VLREPASSE, RESCISAO FROM RECIBO")),
              QStringList{QStringLiteral("967.74|870.97|1")});
    // A property whose contract is terminated still loads. It then carries an empty contract with
    // code 0, which callers have to check for.
    EXPECT_EQ(fabrica.CriarImovelRep()->Carregar(77, 1)->getContrato().getCodigo(), 0);

    // The contract can still be loaded by its own code after termination; that is the way back to
    // it, since the property no longer leads there.
    TContrato c2 = fabrica.CriarContratoRep()->Carregar(1, 100);
    EXPECT_TRUE(c2.Rescindido());
    EXPECT_EQ(c2.dtBaixa, D(20, 3, 2026));
    c2.Reativar();
    fabrica.CriarContratoRep()->Salvar(c2);
    // The date must return to null along with the flag.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT BAIXADO, DTBAIXA FROM CONTRATO")), QStringList{QStringLiteral("0|null")});
    EXPECT_EQ(fabrica.CriarImovelRep()->Carregar(77, 1)->getContrato().getCodigo(), 100);
}

TEST_F(ImovelContratoBanco, SalvarContratoDentroDaTransacaoDoChamadorENovoContrato) {
    TContrato c = fabrica.CriarContratoRep()->Carregar(1, 100);
    c.Rescindir(D(31, 3, 2026));
    EscopoTransacao tr(con());
    fabrica.CriarContratoRep()->Salvar(c);
    // Salvar has to join the transaction it finds open. Had it committed on its own, the
    // termination would survive this rollback.
    tr.Desfazer();
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT BAIXADO, DTBAIXA FROM CONTRATO")), QStringList{QStringLiteral("0|null")});

    // A contract with code 0 is new: Salvar inserts it under the next code, 101 after 100, and
    // writes that code back into the object. The following lines rely on that.
    TContrato novo;
    novo.codigoEscrit = 1;
    novo.codigoImovel = 77;
    novo.codigoInquilino = 501;
    fabrica.CriarContratoRep()->Salvar(novo);
    EXPECT_EQ(novo.codigoContrato, 101);
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT CODIGOPESSOAFIN FROM CONTRATO WHERE CODIGOCONTRATO = 101")), QStringLiteral("501"));
    // The highest contract not terminated is the current one.
    EXPECT_EQ(fabrica.CriarImovelRep()->Carregar(77, 1)->getContrato().getCodigo(), 101);

    // The two refusals work on copies, each with one thing wrong, so each message can come only
    // from its own rule.
    TContrato semInquilino = novo;
    semInquilino.codigoInquilino = 0;
    EsperarRecusa([&] { fabrica.CriarContratoRep()->Salvar(semInquilino); }, "O contrato 101 não possui inquilino.");
    TContrato semData = novo;
    // The flag is set by hand because Rescindir does not accept an empty date. Salvar therefore
    // checks the pair again for itself.
    semData.baixado = true;
    EsperarRecusa([&] { fabrica.CriarContratoRep()->Salvar(semData); }, "O contrato 101 está rescindido sem data de rescisão.");
}

class GeracaoComEventoCalculado : public ImovelContratoBanco {
protected:
    // The base SetUp must run first, since these rows refer to the company and to contract 100
    // that it creates.
    void SetUp() override {
        ImovelContratoBanco::SetUp();
        // The last two columns of EVENTO give the sign on each side, 0 leaving that side out.
        // Event 40 is charged to the tenant and passed on to the owner; event 41 is only deducted
        // from the owner.
        Sql(con(), QStringLiteral(R"(
INSERT INTO EVENTO (CODIGOEVENTO, DSEVENTO, TIPOCLASSIFICACAO, INQUILINO, PROPRIETARIO) VALUES (40, 'Fundo de reserva', 0, 1, 1);
INSERT INTO EVENTO (CODIGOEVENTO, DSEVENTO, TIPOCLASSIFICACAO, INQUILINO, PROPRIETARIO) VALUES (41, 'Seguro', 0, 0, -1);
INSERT INTO CONTRATOEVENTOCALC (CODIGOESCRIT, CODIGOCONTRATO, CODIGOEVENTOCALC, CODIGOEVENTO, REGRACALCULO, DSEVENTOCALC) VALUES (1, 100, 1, 40, 'VLRALUGUEL*2/100', 'Fundo de reserva');
INSERT INTO CONTRATOEVENTOCALC (CODIGOESCRIT, CODIGOCONTRATO, CODIGOEVENTOCALC, CODIGOEVENTO, REGRACALCULO, DSEVENTOCALC) VALUES (1, 100, 2, 41, 'VLRLIQUIDO*0,5/100', NULL)
)"));
    }
};

TEST_F(GeracaoComEventoCalculado, GeraEGravaOsEventosComSuasIncidencias) {
    // Declared before the generator, which keeps its address, so that it is destroyed after it.
    TAvaliadorTeste av;
    TnKivDPGerarRecibo g(false, con(), {}, &av);
    g.CodigoEscrit = 1;
    g.Competencia = D(1, 3, 2026);
    g.LimparRecibos();
    g.GerarRecibo();
    ASSERT_TRUE(g.Mensagens().isEmpty()) << g.Mensagens().join(QStringLiteral("\n")).toStdString();
    ASSERT_EQ(g.Recibos().size(), 1u);
    const TRecibo& r = *g.Recibos()[0];
    // the receipt carries its property, owners (with names) and current contract (with the tenant's name)
    ASSERT_NE(r.getImovel(), nullptr);
    EXPECT_EQ(r.getImovel()->getContrato().nomeInquilino, QStringLiteral("Inquilino Pessoa"));
    EXPECT_EQ(r.getImovel()->proprietarios.at(0).nome, QStringLiteral("Dono A"));
    EXPECT_EQ(r.descricaoImovel, QStringLiteral("Imóvel 77 - Casa 77"));
    EXPECT_EQ(r.getDataVencimento(), D(10, 3, 2026));
    EXPECT_EQ(r.getDataVencimentoBonificado(), D(5, 3, 2026));
    EXPECT_EQ(r.getDataVencimentoMulta(), D(11, 3, 2026));
    EXPECT_EQ(r.getDataRepasse(), D(15, 4, 2026));

    g.GravarRecibo({g.Recibos()[0].get()});
    // 2 % of 1500.00 = 30.00 to the tenant and passed on to the owner; 0.5 % of 1400.00 = 7.00 from the owner.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT TIPOPESSOA, CODIGOPESSOAFIN, CODIGOEVENTO, OPERACAO, VLRLANC, OBSERVACAO "
                                           "FROM RECIBOEVENTO WHERE CODIGOEVENTO IN (40, 41) ORDER BY TIPOPESSOA, CODIGOEVENTO")),
              (QStringList{QStringLiteral("1|10|40|1|30.00|Fundo de reserva"), QStringLiteral("1|10|41|-1|7.00|null"),
                           QStringLiteral("2|500|40|1|30.00|Fundo de reserva")}));
    // The tenant owes 1500.00 + 30.00 = 1530.00, 1430.00 with the bonus and 1683.00 with the 10 %
    // fine. The owner gets 1500.00 - 140.00 + 30.00 - 7.00 = 1383.00. The fee stays at 140.00, so
    // the calculated events do not enter its base.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT VLRALUGUEL, VLRBONIFICADO, VLRMULTA, VLREPASSE FROM RECIBO")),
              QStringList{QStringLiteral("1530.00|1430.00|1683.00|1383.00")});
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT R.TIPOPESSOA, T.VLR, T.OPERACAO FROM TITULOS T JOIN RECIBOTITULOS R ON "
                                           "R.CODIGOESCRIT = T.CODIGOESCRIT AND R.CODIGOTITULO = T.CODIGOTITULO ORDER BY R.TIPOPESSOA")),
              (QStringList{QStringLiteral("1|1383.00|-1"), QStringLiteral("2|1530.00|1")}));
}

// Without an evaluator of its own the generator uses the family's formula engine: the same
// formulas give the same receipt, saved with its events and titles.
TEST_F(GeracaoComEventoCalculado, SemAvaliadorUsaOMotorDeFormulasDaFamilia) {
    // The order matters: once a receipt for March is saved, a further run would list nothing, so
    // the saving pass has to be the last.
    for (const bool reposto : {true, false}) {  // the last one saves
        SCOPED_TRACE(reposto ? "avaliador reposto com nulo" : "sem avaliador");
        TAvaliadorTeste av;
        TnKivDPGerarRecibo g(false, con());
        if (reposto) {
            g.setAvaliadorFormula(&av);
            // Null does not leave the generator without an evaluator; it brings the default engine
            // back.
            g.setAvaliadorFormula(nullptr);
        }
        g.CodigoEscrit = 1;
        g.Competencia = D(1, 3, 2026);
        g.GerarRecibo();
        // Shows that the replaced evaluator was really dropped, which equal amounts alone could
        // not tell.
        EXPECT_EQ(av.chamadas, 0);
        ASSERT_TRUE(g.Mensagens().isEmpty()) << g.Mensagens().join(QStringLiteral("\n")).toStdString();
        ASSERT_EQ(g.Recibos().size(), 1u);
        if (!reposto) g.GravarRecibo({g.Recibos()[0].get()});
    }
    // 2 % of 1500.00 = 30.00 to the tenant and passed on to the owner; 0,5 % of 1400.00 = 7.00 from the owner.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT TIPOPESSOA, CODIGOPESSOAFIN, CODIGOEVENTO, OPERACAO, VLRLANC "
                                           "FROM RECIBOEVENTO WHERE CODIGOEVENTO IN (40, 41) ORDER BY TIPOPESSOA, CODIGOEVENTO")),
              (QStringList{QStringLiteral("1|10|40|1|30.00"), QStringLiteral("1|10|41|-1|7.00"), QStringLiteral("2|500|40|1|30.00")}));
    // The same figures as with the tests' evaluator, so both read the decimal comma of 0,5 alike.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT VLRALUGUEL, VLRBONIFICADO, VLRMULTA, VLREPASSE FROM RECIBO")),
              QStringList{QStringLiteral("1530.00|1430.00|1683.00|1383.00")});
}

TEST_F(GeracaoComEventoCalculado, ComFormulaRecusadaOImovelFicaDeFora) {
    struct Caso {
        const char* nome;
        bool doTeste;         // the tests' evaluator; otherwise the family's engine (the default)
        const char* formula;  // of calculated event 1
        // Null where the reason comes from the engine; the test then asks the engine itself for
        // the text.
        const char* mensagem;
    };
    // The position counts from 1: VLRALUGUEL takes ten characters and the asterisk is the
    // eleventh, so TAXA begins at 12. In the second case VLRLIQUIDO is 1500.00 - 100.00 = 1400.00,
    // which makes the divisor zero.
    const std::vector<Caso> casos = {
        {"nome desconhecido", true, "VLRALUGUEL*TAXA",
         "Imóvel 77: Evento calculado 1 do contrato 100 (evento 40, fórmula \"VLRALUGUEL*TAXA\"): Nome desconhecido \"TAXA\" na "
         "posição 12 da fórmula."},
        {"motor: divisão por zero", false, "VLRALUGUEL/(VLRLIQUIDO-1400)", nullptr},
        {"motor: nome desconhecido", false, "VLRALUGUEL*TAXA", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only calculated event 1 is changed. Event 2 keeps a valid formula, so the empty list
        // shows that one refused formula leaves out the whole property and not just its own event.
        Sql(con(), QStringLiteral("UPDATE CONTRATOEVENTOCALC SET REGRACALCULO = '%1' WHERE CODIGOEVENTOCALC = 1")
                       .arg(QString::fromUtf8(c.formula)));
        TAvaliadorTeste av;
        TnKivDPGerarRecibo g(false, con());
        if (c.doTeste) g.setAvaliadorFormula(&av);
        g.CodigoEscrit = 1;
        g.Competencia = D(1, 3, 2026);
        // The refusal does not come out as an exception: the run ends normally and reports it in
        // Mensagens, with the property named.
        g.GerarRecibo();
        EXPECT_TRUE(g.Recibos().empty());
        if (c.mensagem) {
            EXPECT_EQ(g.Mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
            continue;
        }
        // the engine's refusal, with the event named
        ASSERT_EQ(g.Mensagens().size(), 1);
        // These must be the values the generator gives the formula for this lease. With another
        // VLRLIQUIDO the division would succeed and there would be no reason to compare.
        TValoresFormula v;
        v.valores[QStringLiteral("VLRALUGUEL")] = M("1500.00");
        v.valores[QStringLiteral("VLRLIQUIDO")] = M("1400.00");
        // Asking the engine directly keeps its wording out of the test, which fixes only the text
        // that the generator puts in front.
        const QString motivo = TAvaliadorFormulaKIV().Avaliar(QString::fromUtf8(c.formula), v).Motivo();
        ASSERT_FALSE(motivo.isEmpty());
        EXPECT_EQ(g.Mensagens()[0], QStringLiteral("Imóvel 77: Evento calculado 1 do contrato 100 (evento 40, fórmula \"%1\"): ")
                                            .arg(QString::fromUtf8(c.formula)) +
                                        motivo);
    }
    // No case leaves a receipt behind, so each pass of the loop starts with March still free.
    EXPECT_EQ(Contar(con(), QStringLiteral("RECIBO")), 0);
}

}  // namespace

// The financial summaries per person and per property on the demo office: master lists
// and titles of the company only, the detail of each master row in that row's own view
// and restricted to its property, kept until the next run, the period bound as dates,
// empty totals and the red columns.
#include "AmbienteLocacao.h"
#include "Relatorios.h"
#include "nKivDPResumoFinanceiroImovel_U.h"
#include "nKivDPResumoFinanceiroPessoa_U.h"

using kiv::teste::AmbienteLocacao;

namespace {

// Each test writes its titles with baixa, opens a module with modulo, runs it with rodar and moves
// the master with irPara. The detail in nCDSResumo, the view and the totals follow the current
// master row, so a check on them holds only for the row last gone to.
class ResumoFinanceiroTest : public AmbienteLocacao {
protected:
    // The company code sits in the data model reached through a free function, not in the fixture.
    // It is set before a test body can open a module, and the destructor blanks it so the next
    // fixture does not start with this company.
    ResumoFinanceiroTest() { nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "1"); }
    ~ResumoFinanceiroTest() override { nDMDBXDataModel().SetExternalVar("pCodigoEscrit", ""); }

    // Filled by position, so the order of the members is part of every call. The trailing ones
    // have defaults, which lets a call stop after nominal. The amounts are SQL text with a decimal
    // point and are spliced in without quotes.
    struct Titulo {
        int escrit, codigo, imovel, contrato, pessoa;
        int tipoPessoa;  // 1 owner, 2 tenant
        const char* vencto;
        const char* pago;
        const char* nominal;
        const char* juros = "0";
        const char* multa = "0";
        const char* desconto = "0";
        // Unquoted in the statement, so this becomes a real SQL null and not a zero. A sum over
        // nulls only has to show as an empty total, while "0" shows as 0,00.
        const char* tarifas = "NULL";
    };
    // A receipt of the property with one title of the person, settled once.
    void baixa(const Titulo& t) {
        // The receipt and its title share the number t.codigo, so a test must use each code once
        // per company. The due date also serves as the reference date.
        executar(QStringLiteral(
                     "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTREFERENCIA, "
                     "DTVENCIMENTO, VLRALUGUEL) VALUES (%1, %2, %3, %4, 1, '%5', '%5', %6)")
                     .arg(t.escrit)
                     .arg(t.codigo)
                     .arg(t.imovel)
                     .arg(t.contrato)
                     .arg(QLatin1String(t.vencto), QLatin1String(t.nominal)));
        // The sign of the operation comes from the side: -1 for an owner's title and 1 for a
        // tenant's. SITUACAO is written as 1 at once because the settlement row follows below.
        executar(QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO) "
                                "VALUES (%1, %2, %3, '%4', %5, %6, 1)")
                     .arg(t.escrit)
                     .arg(t.codigo)
                     .arg(t.pessoa)
                     .arg(QLatin1String(t.vencto), QLatin1String(t.nominal))
                     .arg(t.tipoPessoa == 1 ? -1 : 1));
        // This link places the title on a property and on a side. It is written with the receipt
        // number for both codes, hence the repeated %2.
        executar(QStringLiteral(
                     "INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOPESSOA) "
                     "VALUES (%1, %2, %2, %3, %4, %5)")
                     .arg(t.escrit)
                     .arg(t.codigo)
                     .arg(t.imovel)
                     .arg(t.pessoa)
                     .arg(t.tipoPessoa));
        // The database works out what was paid: nominal + interest + fine - discount. For 3300.00
        // with 12.50 and 66.00 that is 3378.50. Tariffs are stored beside it and do not enter the
        // sum.
        executar(
            QStringLiteral(
                "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRJUROS, VLRMULTA, VLRDESCONTO, "
                "VLRTARIFAS, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, CODIGOUSUARIO) VALUES (%1, %2, 1, %3, %4, %5, %6, %7, "
                "%3 + %4 + %5 - %6, '%8', '%8', 1)")
                .arg(t.escrit)
                .arg(t.codigo)
                .arg(QLatin1String(t.nominal), QLatin1String(t.juros), QLatin1String(t.multa), QLatin1String(t.desconto),
                     QLatin1String(t.tarifas), QLatin1String(t.pago)));
    }
    // Creates the module by its class name and runs FormularioProcesso before handing it out, so
    // the tests set parameters only after that call.
    template <class T>
    T* modulo(const char* classe) {
        auto* dp = Nutilform::CriarDM<T>(QLatin1String(classe));
        EXPECT_NE(dp, nullptr);
        dp->FormularioProcesso();
        return dp;
    }
    // Sets only the parameters given. The others keep their value from the run before, so an empty
    // list repeats the last run and a filter has to be cleared with an empty text. False means the
    // run was refused.
    bool rodar(TnDMPowerParam& dp, std::initializer_list<std::pair<const char*, const char*>> valores) {
        for (const auto& [alias, valor] : valores) dp.Item(QLatin1String(alias)).SetAsString(QString::fromUtf8(valor));
        return dp.ExecutarExterno();
    }
    // Reads by row index instead of stepping with First and Next, since the current master row
    // decides which detail is shown.
    static std::vector<int> coluna(const TnClientDataSet& ds, const char* campo) {
        std::vector<int> v;
        for (int i = 0; i < ds.RecordCount(); ++i) v.push_back(ds.ValorEm(i, QLatin1String(campo)).toInt());
        return v;
    }
    static QStringList textos(const TnClientDataSet& ds, const char* campo) {
        QStringList v;
        for (int i = 0; i < ds.RecordCount(); ++i) v << ds.ValorEm(i, QLatin1String(campo)).toString();
        return v;
    }
    // A column that does not exist counts as not visible, so a false result covers both a hidden
    // column and one the view lacks.
    static bool colunaVisivel(TnKivDPResumoFinanceiro& dp, const char* campo) {
        const TnColunaGrade* c = dp.nDBGridResumo.Coluna(QLatin1String(campo));
        return c && c->Visible;
    }
    // Puts the master on the row whose key is `chave`.
    static void irPara(TnKivDPResumoFinanceiro& dp, const char* campo, int chave) {
        // A failed ASSERT in a helper leaves only the helper. The test goes on with the master on
        // whatever row it was, and the key is printed to tell which move failed.
        ASSERT_TRUE(dp.nClientDataSet.Locate(QLatin1String(campo), {chave})) << chave;
    }
};

// One module is run under two companies without being opened again, which shows that the company
// is read at each run and not kept from the opening.
TEST_F(ResumoFinanceiroTest, MasterListsHoldOnlyTheCompanysLinks) {
    auto* pessoa = modulo<TnKivDPResumoFinanceiroPessoa>("TnKivDPResumoFinanceiroPessoa");
    // person 113 owns properties 8 and 20 of company 1 and property 6 of company 2
    ASSERT_TRUE(rodar(*pessoa, {{"pCodigoPessoaFIN", "113"}})) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_EQ(coluna(pessoa->nClientDataSet, "CodigoImovel"), (std::vector<int>{8, 20}));
    EXPECT_EQ(textos(pessoa->nClientDataSet, "ImovelProp"), (QStringList{"8", "20"}));
    EXPECT_TRUE(pessoa->nClientDataSet.ValorEm(0, "EnderecoImovel").toString().contains(" - "));
    nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "2");
    ASSERT_TRUE(rodar(*pessoa, {}));
    // Person 113 is still set from the first run. Only the company changed, and the list went from
    // 8 and 20 to 6.
    EXPECT_EQ(coluna(pessoa->nClientDataSet, "CodigoImovel"), (std::vector<int>{6}));
    // the tenant of contract 1 (company 1) rents property 1; in company 2 property 4
    ASSERT_TRUE(rodar(*pessoa, {{"pCodigoPessoaFIN", "120"}}));
    EXPECT_EQ(coluna(pessoa->nClientDataSet, "CodigoImovel"), (std::vector<int>{4}));
    EXPECT_EQ(textos(pessoa->nClientDataSet, "ImovelInq"), (QStringList{"4"}));
    // The property module below and the lookup filters at the end expect the links of company 1.
    nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "1");

    auto* imovel = modulo<TnKivDPResumoFinanceiroImovel>("TnKivDPResumoFinanceiroImovel");
    ASSERT_TRUE(rodar(*imovel, {{"pCodigoImovel", "1"}})) << dialogos->Textos().join(" | ").toStdString();
    // Owners come first and the tenant last. The first row is therefore an owner, which the test
    // of the views relies on.
    EXPECT_EQ(coluna(imovel->nClientDataSet, "CodigoPessoaFIN"), (std::vector<int>{102, 103, 120}));
    EXPECT_EQ(textos(imovel->nClientDataSet, "Vinculo"), (QStringList{"Proprietário", "Proprietário", "Inquilino"}));
    EXPECT_EQ(imovel->nClientDataSet.ValorEm(0, "NomePessoa").toString(), "102 - Paulo Nunes Andrade");
    // the person filter narrows the list
    ASSERT_TRUE(rodar(*imovel, {{"pCodigoPessoaFIN", "103;120"}}));
    // The filter takes several codes separated by semicolons. Property 1 stays set from the run
    // before, so 102 alone drops out.
    EXPECT_EQ(coluna(imovel->nClientDataSet, "CodigoPessoaFIN"), (std::vector<int>{103, 120}));

    // the lookups offer the company's links only (a property needs an owner link and a contract)
    EXPECT_EQ(pessoa->FiltroImoveis(113), " (CODIGOIMOVEL = 8 ) ");
    // Each property adds one bracketed condition joined by "or". Person 113 above gets only 8,
    // although the master list also holds 20, because the lookup asks for a contract as well.
    EXPECT_EQ(pessoa->FiltroImoveis(101), " (CODIGOIMOVEL = 2 )  or (CODIGOIMOVEL = 12 ) ");
    // A person without links still gets a condition, one on '-1', and not an empty text that would
    // restrict nothing.
    EXPECT_EQ(pessoa->FiltroImoveis(999), " (CODIGOIMOVEL = '-1')");
    EXPECT_EQ(imovel->FiltroPessoas(1), " (CODIGOPESSOAFIN = 102 )  or (CODIGOPESSOAFIN = 103 )  or (CODIGOPESSOAFIN = 120 ) ");
}

// Three of the five titles belong to property 1 of company 1. The other two are also of person
// 102, so losing the restriction to the property or to the company would show up as extra rows for
// 102.
TEST_F(ResumoFinanceiroTest, EachPersonOfAPropertyHasItsOwnViewOfThatPropertyOnly) {
    baixa({1, 9001, 1, 1, 102, 1, "2025-03-10", "2025-03-12", "1980.00", "0", "0", "0", "2.10"});
    baixa({1, 9002, 1, 1, 103, 1, "2025-03-10", "2025-03-12", "1320.00"});  // tariffs null
    baixa({1, 9003, 1, 1, 120, 2, "2025-03-05", "2025-03-08", "3300.00", "12.50", "66.00"});
    baixa({1, 9004, 2, 2, 102, 1, "2025-03-10", "2025-03-12", "500.00"});  // 102 on another property
    baixa({2, 9005, 1, 1, 102, 1, "2025-03-10", "2025-03-12", "700.00"});  // another company
    auto* dp = modulo<TnKivDPResumoFinanceiroImovel>("TnKivDPResumoFinanceiroImovel");
    ASSERT_TRUE(rodar(*dp, {{"pCodigoImovel", "1"}})) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_EQ(dp->nCDSResumo.RecordCount(), 1);  // the first row's (102) detail only
    // The expected totals are the texts on the screen, with a point for thousands and a comma for
    // decimals. An empty text stands for a total without a value.
    struct Caso {
        int pessoa;
        bool proprietario;
        const char *nominal, *tarifas, *juros, *multa, *pago;
    };
    // the last master row is a tenant: the owners still get the owner view
    for (const Caso& c :
         {Caso{120, false, "3.300,00", "", "12,50", "66,00", "3.378,50"}, Caso{102, true, "1.980,00", "2,10", "0,00", "", "1.980,00"},
          Caso{103, true, "1.320,00", "", "0,00", "", "1.320,00"}}) {
        SCOPED_TRACE(c.pessoa);
        irPara(*dp, "CodigoPessoaFIN", c.pessoa);
        EXPECT_EQ(dp->nCDSResumo.RecordCount(), 1);
        // The rows are visited as tenant, owner, owner, so the view has to change with the first
        // move between them and stay with the second.
        EXPECT_EQ(dp->VisaoAtual(),
                  c.proprietario ? TnKivDPResumoFinanceiro::vsBaixadoProprietario : TnKivDPResumoFinanceiro::vsBaixadoInquilino);
        // The due date comes from a different field in each view, DTVENCTO for owners and
        // DTVENCIMENTO for the tenant, so exactly one of the two columns shows.
        EXPECT_EQ(colunaVisivel(*dp, "DTVENCTO"), c.proprietario);
        EXPECT_EQ(colunaVisivel(*dp, "DTVENCIMENTO"), !c.proprietario);
        EXPECT_EQ(colunaVisivel(*dp, "VLRMULTA"), !c.proprietario);
        EXPECT_EQ(dp->TextoTotal("VLRNOMINAL"), c.nominal);
        EXPECT_EQ(dp->TextoTotal("VLRTARIFAS"), c.tarifas);  // a null sum is an empty total
        // Interest left out in baixa is stored as 0 and gives "0,00" for the owners, unlike the
        // null tariffs above, which give an empty text.
        EXPECT_EQ(dp->TextoTotal("VLRJUROS"), c.juros);
        EXPECT_EQ(dp->TextoTotal("VLRPAGO"), c.pago);
        // The empty multa of the owner cases is not an expected value. Their view hides the
        // column, and the check below makes sure its total is hidden too.
        if (!c.proprietario) {
            EXPECT_EQ(dp->TextoTotal("VLRMULTA"), c.multa);
        }
        EXPECT_EQ(dp->TotalVisivel("VLRMULTA"), !c.proprietario);
    }
    ASSERT_TRUE(dp->nDBGridResumo.Coluna("DTPAGAMENTO"));
    EXPECT_EQ(dp->nDBGridResumo.Coluna("DTPAGAMENTO")->Title, "Data Pgto.");
    EXPECT_EQ(dp->nDBGridResumo.Coluna("DIFERENCA")->Title, "+/-");
    // the detail stays until the next run, which replaces it
    EXPECT_EQ(dp->nCDSResumo.RecordCount(), 1);
    ASSERT_TRUE(rodar(*dp, {{"pCodigoImovel", "2"}}));
    EXPECT_EQ(coluna(dp->nClientDataSet, "CodigoPessoaFIN"), (std::vector<int>{101, 121}));
    // Title 9004 is on property 2 but belongs to person 102, who is not in this list. The first
    // row, 101, has nothing settled.
    EXPECT_EQ(dp->nCDSResumo.RecordCount(), 0);
    EXPECT_EQ(dp->TextoTotal("VLRNOMINAL"), "");
}

// The three owner titles fall due and are paid in January, February and March, one each, so a
// range of whole months picks the same rows by either date. The tenant's title would make a fourth
// row if the sides were mixed.
TEST_F(ResumoFinanceiroTest, APersonSeesOwnerAndTenantViewsAndTheDatesAreBound) {
    // 113 owns property 8 (tenant 127, admin fee 10 %)
    baixa({1, 9101, 8, 8, 113, 1, "2025-01-07", "2025-01-10", "2200.00", "5.00", "10.00", "20.00"});
    baixa({1, 9102, 8, 8, 113, 1, "2025-02-07", "2025-02-10", "2200.00"});
    baixa({1, 9103, 8, 8, 113, 1, "2025-03-07", "2025-03-10", "2200.00"});
    baixa({1, 9104, 8, 8, 127, 2, "2025-03-07", "2025-03-10", "2200.00"});  // the tenant's own title
    auto* dp = modulo<TnKivDPResumoFinanceiroPessoa>("TnKivDPResumoFinanceiroPessoa");
    struct Caso {
        const char *nome, *ini, *fim;
        int linhas;
        const char* aluguel;
    };
    // From 01/02/2025 on there are two titles, 2 x 2,200.00 = 4,400.00. With both ends set only
    // February's is left. Without rows the total is empty, not 0,00.
    for (const Caso& c : {Caso{"neither", "", "", 3, "6.600,00"}, Caso{"only initial", "01/02/2025", "", 2, "4.400,00"},
                          Caso{"only final", "", "28/02/2025", 2, "4.400,00"}, Caso{"both", "01/02/2025", "28/02/2025", 1, "2.200,00"},
                          Caso{"none inside", "01/04/2025", "", 0, ""}}) {
        SCOPED_TRACE(c.nome);
        // Both dates are passed in every round, even when empty, because a parameter left out
        // would keep the date of the round before.
        ASSERT_TRUE(rodar(*dp, {{"pCodigoPessoaFIN", "113"}, {"pDataIni", c.ini}, {"pDataFim", c.fim}}))
            << dialogos->Textos().join(" | ").toStdString();
        irPara(*dp, "CodigoImovel", 8);
        EXPECT_EQ(dp->nCDSResumo.RecordCount(), c.linhas);
        EXPECT_EQ(dp->TextoTotal("VlrAluguel"), c.aluguel);
    }
    ASSERT_TRUE(rodar(*dp, {{"pDataIni", ""}, {"pDataFim", ""}}));
    irPara(*dp, "CodigoImovel", 8);
    EXPECT_EQ(dp->VisaoAtual(), TnKivDPResumoFinanceiro::vsBaixadoProprietario);
    EXPECT_EQ(dp->nCDSResumo.FieldByName("Inquilino").AsString(), "127 - Renata Soares Souza");
    // The fee is 10 % of the three rents: 6,600.00 x 0.10 = 660.00.
    EXPECT_EQ(dp->TextoTotal("VlrTaxaADM"), "660,00");
    // The discount has its own total but does not lower the net amount below. With it the net
    // would be 5,935.00 and not 5,955.00.
    EXPECT_EQ(dp->TextoTotal("VlrDesc"), "20,00");
    // For an owner the interest and the fine of January come together here: 5.00 + 10.00.
    EXPECT_EQ(dp->TextoTotal("VlrAcresc"), "15,00");
    EXPECT_EQ(dp->TextoTotal("VlrLiquido"), "5.955,00");  // 6,600.00 - 660.00 + 15.00
    EXPECT_TRUE(colunaVisivel(*dp, "VlrLiquido"));
    EXPECT_FALSE(colunaVisivel(*dp, "Proprietario"));
    // property 20 has nothing settled: every total is empty
    irPara(*dp, "CodigoImovel", 20);
    EXPECT_EQ(dp->nCDSResumo.RecordCount(), 0);
    EXPECT_EQ(dp->TextoTotal("VlrAluguel"), "");
    // Total gives no value when there are no rows, which keeps "nothing settled" apart from a sum
    // of zero.
    EXPECT_FALSE(dp->Total("VlrAluguel").has_value());

    // the tenant sees the responsible owner, rent, interest and fine
    baixa({1, 9105, 1, 1, 120, 2, "2025-03-05", "2025-03-08", "3300.00", "12.50", "66.00"});
    ASSERT_TRUE(rodar(*dp, {{"pCodigoPessoaFIN", "120"}}));
    nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "1");
    irPara(*dp, "CodigoImovel", 1);
    EXPECT_EQ(dp->VisaoAtual(), TnKivDPResumoFinanceiro::vsBaixadoInquilino);
    // Property 1 has two owners, 102 and 103. The tenant's view names only the responsible one.
    EXPECT_EQ(dp->nCDSResumo.FieldByName("Proprietario").AsString(), "102 - Paulo Nunes Andrade");
    // In the tenant's view this column holds the interest alone and the fine has a column of its
    // own, while the owner's view adds them together.
    EXPECT_EQ(dp->TextoTotal("VlrAcresc"), "12,50");
    EXPECT_EQ(dp->TextoTotal("VlrMulta"), "66,00");
    EXPECT_TRUE(colunaVisivel(*dp, "VlrMulta"));
    EXPECT_FALSE(colunaVisivel(*dp, "VlrTaxaADM"));

    // typed text that is no date is refused before anything is read
    for (const char* ruim : {"31/02/2025", "01/01/2025' OR '1'='1"}) {
        // The first text has the form of a date but names a day that does not exist. The second
        // starts with a valid date, so the whole text must be a date and not just its beginning.
        SCOPED_TRACE(ruim);
        // Without clearing, the message of the first round would satisfy the check of the second.
        dialogos->Limpar();
        EXPECT_FALSE(rodar(*dp, {{"pDataIni", ruim}}));
        EXPECT_TRUE(dialogos->Textos().join(" ").contains("não é uma data válida")) << dialogos->Textos().join(" | ").toStdString();
    }
}

// No title or settlement is written here. With pBaixados at "0" the rows come from the receipt and
// its events alone.
TEST_F(ResumoFinanceiroTest, ReceiptsSumThePersonsEventsOnItsSide) {
    executar(
        "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, DTREFERENCIA, DTVENCIMENTO, VLRALUGUEL, "
        "VLRBONIFICADO, "
        "VLRMULTA) VALUES (1, 9201, 8, 8, '2025-03-01', '2025-03-07', 2200.00, 2090.00, 2420.00)");
    // The seventh value is the sign of the event. Person 113 has rent of 2,200.00 and a deduction
    // of 220.00 on the owner side, and tenant 127 has the rent on the other side.
    for (const char* ev : {"(1, 9201, 1, 1, 113, 1, 1, 2200.00, '2025-03-01', 1, '2025-03-01 10:00:00')",
                           "(1, 9201, 2, 2, 113, 1, -1, 220.00, '2025-03-01', 1, '2025-03-01 10:00:00')",
                           "(1, 9201, 3, 1, 127, 2, 1, 2200.00, '2025-03-01', 1, '2025-03-01 10:00:00')"})
        executar(
            QStringLiteral(
                "INSERT INTO RECIBOEVENTO (CODIGOESCRIT, CODIGORECIBO, SEQ, CODIGOEVENTO, CODIGOPESSOAFIN, TIPOPESSOA, OPERACAO, VLRLANC, "
                "DTLANCAMENTO, CODIGOUSUARIO, DATAHORAALTER) VALUES %1")
                .arg(QLatin1String(ev)));
    auto* dp = modulo<TnKivDPResumoFinanceiroPessoa>("TnKivDPResumoFinanceiroPessoa");
    ASSERT_TRUE(rodar(*dp, {{"pCodigoPessoaFIN", "113"}, {"pBaixados", "0"}})) << dialogos->Textos().join(" | ").toStdString();
    irPara(*dp, "CodigoImovel", 8);
    // Two events of the same person on one receipt make one row, not two.
    ASSERT_EQ(dp->nCDSResumo.RecordCount(), 1);
    EXPECT_EQ(dp->VisaoAtual(), TnKivDPResumoFinanceiro::vsRecibos);
    // Signed sum of the owner's events: 2,200.00 - 220.00 = 1,980.00.
    EXPECT_EQ(dp->TextoTotal("VLRLANC"), "1.980,00");
    // The rent of the receipt counts once. Taken once per event it would be 4,400.00.
    EXPECT_EQ(dp->TextoTotal("VlrAluguel"), "2.200,00");
    EXPECT_EQ(dp->nDBGridResumo.Coluna("VlrAluguel")->Title, "Aluguel");
    EXPECT_FALSE(colunaVisivel(*dp, "VlrLiquido"));
    auto* im = modulo<TnKivDPResumoFinanceiroImovel>("TnKivDPResumoFinanceiroImovel");
    ASSERT_TRUE(rodar(*im, {{"pCodigoImovel", "8"}, {"pBaixados", "0"}}));
    irPara(*im, "CodigoPessoaFIN", 127);
    // From the property's side the same receipt gives the tenant only its own event, without the
    // owner's deduction.
    EXPECT_EQ(im->TextoTotal("VLRLANC"), "2.200,00");
}

// Each module has its own set of red columns: VlrJuros is red for the property and not for the
// person. The comparison ignores case, and the whole name has to match, since VLRDESCONTO is red
// for the property and VLRDESC is not.
TEST_F(ResumoFinanceiroTest, TheRedColumnsOfEachModule) {
    auto* pessoa = modulo<TnKivDPResumoFinanceiroPessoa>("TnKivDPResumoFinanceiroPessoa");
    auto* imovel = modulo<TnKivDPResumoFinanceiroImovel>("TnKivDPResumoFinanceiroImovel");
    struct Caso {
        // The pointer is to the common base, so one table can hold cases of both modules.
        TnKivDPResumoFinanceiro* dp;
        const char* coluna;
        bool vermelha;
    };
    for (const Caso& c : {Caso{pessoa, "VlrDesc", true}, Caso{pessoa, "vlrtaxaadm", true}, Caso{pessoa, "VlrMulta", true},
                          Caso{pessoa, "VlrAluguel", false}, Caso{pessoa, "VlrJuros", false}, Caso{imovel, "VLRMULTA", true},
                          Caso{imovel, "VlrJuros", true}, Caso{imovel, "VLRTARIFAS", true}, Caso{imovel, "VLRDESCONTO", true},
                          Caso{imovel, "VLRDESC", false}, Caso{imovel, "VLRPAGO", false}}) {
        SCOPED_TRACE(c.coluna);
        EXPECT_EQ(c.dp->ColunaVermelha(c.coluna), c.vermelha);
        TnColunaGrade col;
        col.FieldName = c.coluna;
        TnEstiloCelulaGrade estilo;
        // The drawing handler is called directly with a column that has nothing but its field
        // name. It must agree with ColunaVermelha, so the rule cannot differ between the query and
        // the painting.
        c.dp->nDBGridResumo.OnDesenharCelula(0, col, estilo);
        EXPECT_EQ(estilo.CorFonte == TnKivDPResumoFinanceiro::kCorVermelha, c.vermelha);
    }
}

}  // namespace

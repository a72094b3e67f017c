// The cheque run: selection, amounts, shares, grouping, break value, numbering, batches,
// the save in one transaction and the posting from the integration start date.
#include "AmbienteRepasse.h"

#include "nKivDPGerarCheques_U.h"

using namespace teste;

namespace {

// Follows owner payouts from settled titles to stored cheques. Abrir sets the parameters, Executar
// lists one row per cheque to be issued with its amount in VALORREPASSE, rows are then marked, and
// Gravar writes the cheques, their title links and their batches and flags the settlements as paid
// out. The base fixture already holds one payable title of 1360.00 for owner 10, kept in
// tituloDono_, so that amount appears in the grid unless a case removes or changes it. Cancelling
// the cheques makes their titles payable again, which lets a test repeat the run.
class GerarCheques : public AmbienteRepasse {
protected:
    // The defaults describe a valid run: settlements of April 2026, issue on the 20th, first
    // number 101, and an empty break value, meaning that cheques are not split. Tests that refuse
    // input change one parameter after this call. dp is overwritten on each call, so loops close
    // the previous module first.
    TnKivDPGerarCheques* Abrir(const char* quebra = "", const char* numero = "101") {
        dp = Nutilform::CriarDM<TnKivDPGerarCheques>(QStringLiteral("TnKivDPGerarCheques"));
        // A non-fatal check is used because the fatal ASSERT macros need a function returning
        // void.
        EXPECT_NE(dp, nullptr);
        dp->FormularioProcesso();
        dp->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
        dp->Item("pDataInicial").SetAsString(QStringLiteral("01/04/2026"));
        dp->Item("pDataFinal").SetAsString(QStringLiteral("30/04/2026"));
        dp->Item("pDataEmissao").SetAsString(QStringLiteral("20/04/2026"));
        dp->Item("pCodigoContaBanc").SetAsString(QStringLiteral("1"));
        dp->Item("pNrChequeInicial").SetAsString(QString::fromLatin1(numero));
        dp->Item("pChequeValor").SetAsString(QString::fromLatin1(quebra));
        return dp;
    }
    bool Executar() { return dp->ExecutarExterno(); }
    QStringList Cheques() {
        return Linhas(con(),
                      QStringLiteral("SELECT NUMEROCHEQUE, VALOR, NOMINAL, TIPOCHEQUE, CODIGOBANCO, CODIGOAGENCIABANC, CODIGOPESSOAFIN "
                                     "FROM YSTCHEQUE ORDER BY NUMEROCHEQUE"));
    }
    // The rank follows CODIGOLOTE and has no gaps, so the test does not depend on generated codes:
    // batches 7, 7 and 9 would read as 1, 1 and 2.
    QStringList Lotes() {
        // batch of each cheque number, renumbered from 1 in order of appearance
        return Linhas(con(), QStringLiteral("SELECT Y.NUMEROCHEQUE, DENSE_RANK() OVER (ORDER BY L.CODIGOLOTE) FROM LOTECHEQUE L JOIN "
                                            "YSTCHEQUE Y ON Y.CODIGOESCRIT = L.CODIGOESCRIT AND Y.CODIGOCHEQUE = L.CODIGOCHEQUE ORDER BY "
                                            "Y.NUMEROCHEQUE"));
    }
    TnKivDPGerarCheques* dp = nullptr;
};

TEST_F(GerarCheques, UmTituloUmChequeComVinculoLoteMarcadorESugestao) {
    Abrir();
    EXPECT_EQ(dp->Param("pNrChequeInicial"), QStringLiteral("101"));
    ASSERT_TRUE(Executar()) << Erros().join(" / ").toStdString();
    EXPECT_EQ(Valores(dp->nClientDataSet, QStringLiteral("VALORREPASSE")), QStringList{QStringLiteral("1360.00")});
    EXPECT_TRUE(dp->ToolButton(QStringLiteral("Selecionar todos."))->Enabled);
    Marcar(dp, {0});
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    EXPECT_EQ(Cheques(), QStringList{QStringLiteral("101|1360.00|Dono A|0|1|1|1")});
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSCHEQUE WHERE CODIGOTITULO = %1").arg(tituloDono_)), 1);
    EXPECT_EQ(Contar(con(), QStringLiteral("LOTECHEQUE")), 1);
    // PAGADORTITULO is what marks the settlement as paid out. It becomes 2 here and goes back to
    // null when the cheque is cancelled.
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT PAGADORTITULO FROM TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(tituloDono_)),
              QStringLiteral("2"));
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
    // The suggestion moves past the last number used, 101 + 1 = 102, ready for the next run.
    EXPECT_EQ(dp->Param("pNrChequeInicial"), QStringLiteral("102"));
    // Listing the same period again finds nothing, because the settlement is already flagged. This
    // is what prevents paying the owner twice.
    ASSERT_TRUE(Executar());
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
}

// linhas serves twice: its amounts are compared with the grid, and its size gives the expected
// number of cheques, title links and the last cheque number.
struct CasoQuebra {
    const char* nome;
    const char* valor;
    const char* quebra;
    QStringList linhas;
};
// The framework finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const CasoQuebra& c, std::ostream* os) { *os << c.nome; }
class Quebras : public GerarCheques, public ::testing::WithParamInterface<CasoQuebra> {};

TEST_P(Quebras, ValorDeQuebraDivideOCheque) {
    const auto& c = GetParam();
    // Without its settlement the fixture's 1360.00 title is no longer listed, so the grid holds
    // just the pieces of the title created below.
    Sql(con(), QStringLiteral("DELETE FROM TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(tituloDono_));
    Dono(10, 78, 1);
    const int t = TituloDono(2000, 10, 78, c.valor);
    Abrir(c.quebra);
    ASSERT_TRUE(Executar()) << Erros().join(" / ").toStdString();
    EXPECT_EQ(Valores(dp->nClientDataSet, QStringLiteral("VALORREPASSE")), c.linhas);
    // Marking one row marks every piece of the cheque; all go in one batch, the settlement marked once.
    Marcar(dp, {0});
    EXPECT_EQ(dp->ContarMarcados(QStringLiteral("GerarCheque")), int(c.linhas.size()));
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTCHEQUE")), int(c.linhas.size()));
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT COUNT(DISTINCT CODIGOLOTE) FROM LOTECHEQUE")), QStringLiteral("1"));
    // The pieces take consecutive numbers from 101. Three pieces give 101-103, from 100 + 3, and a
    // single cheque gives 101-101.
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT MIN(NUMEROCHEQUE) || '-' || MAX(NUMEROCHEQUE) FROM YSTCHEQUE")),
              QStringLiteral("101-%1").arg(100 + c.linhas.size()));
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSCHEQUE WHERE CODIGOTITULO = %1").arg(t)), int(c.linhas.size()));
    // There is a title link for each piece but a single payout row for the settlement, however
    // many cheques it was divided into.
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXAREPASSE WHERE CODIGOTITULO = %1").arg(t)), 1);
    // Cancelling any piece cancels the whole payout.
    const int ultimo = Valor(con(), QStringLiteral("SELECT MAX(CODIGOCHEQUE) FROM YSTCHEQUE")).toInt();
    kiv::db::EscopoTransacao tr(con());
    // The result is 1 even when three pieces are removed, so it is not a count of cheques. The
    // last piece is passed in to show that the payout can be reached from a piece other than the
    // first.
    EXPECT_EQ(TTiulosBaixa(con()).CancelarCheque(1, ultimo), 1);
    tr.Confirmar();
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTCHEQUE")), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSCHEQUE")), 0);
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT PAGADORTITULO FROM TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(t)),
              QStringLiteral("null"));
}

// 2500.00 with a break of 1000.00 gives two full pieces and a remainder of 500.00. An amount equal
// to the break stays whole, and an exact multiple such as 2000.00 must not leave an extra piece of
// zero.
INSTANTIATE_TEST_SUITE_P(Casos, Quebras,
                         ::testing::Values(CasoQuebra{"DuasVezesEMeia",
                                                      "2500.00",
                                                      "1000.00",
                                                      {QStringLiteral("1000.00"), QStringLiteral("1000.00"), QStringLiteral("500.00")}},
                                           CasoQuebra{"IgualAQuebra", "1000.00", "1000.00", {QStringLiteral("1000.00")}},
                                           CasoQuebra{
                                               "DuasVezes", "2000.00", "1000.00", {QStringLiteral("1000.00"), QStringLiteral("1000.00")}},
                                           CasoQuebra{"SemQuebra", "2500.00", "", {QStringLiteral("2500.00")}}),
                         [](const auto& i) { return std::string(i.param.nome); });

// montar prepares the database for a case and runs before the module is opened. An empty linhas
// means the owner must be left out and a message shown instead.
struct CasoRateio {
    const char* nome;
    std::function<void(GerarCheques&)> montar;
    QStringList linhas;  // VALORREPASSE in grid order
};
void PrintTo(const CasoRateio& c, std::ostream* os) { *os << c.nome; }
// The setup lambdas are written outside the class and cannot reach protected members of the
// fixture. These using declarations make the ones they need public on Rateios.
class Rateios : public GerarCheques, public ::testing::WithParamInterface<CasoRateio> {
public:
    using GerarCheques::Dono;
    using GerarCheques::Rateio;
    using GerarCheques::TituloDono;
    using GerarCheques::tituloDono_;
};

TEST_P(Rateios, PartesSomamOTituloNaOrdemDasContas) {
    GetParam().montar(*this);
    Abrir();
    ASSERT_TRUE(Executar()) << Erros().join(" / ").toStdString();
    EXPECT_EQ(Valores(dp->nClientDataSet, QStringLiteral("VALORREPASSE")), GetParam().linhas);
    // The text below contains the 90.00 % of the one case that expects no rows. Another empty case
    // with different shares would need its own message.
    if (GetParam().linhas.isEmpty()) {
        ASSERT_EQ(dp->MsgLista.Count(), 1);
        EXPECT_EQ(dp->MsgLista[0].texto, QStringLiteral("O rateio do proprietário 10 (Dono A) no título %1 soma 90.00 %; o proprietário "
                                                        "ficou fora do repasse.")
                                             .arg(tituloDono_));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Rateios,
    ::testing::Values(
        CasoRateio{"Tipo1MaisRateio5050",
                   [](GerarCheques& t) {
                       // The cast is valid because the test body passes *this, which is a Rateios,
                       // and it is needed to use the members made public there.
                       auto& r = static_cast<Rateios&>(t);
                       r.Dono(10, 78, 4);
                       r.Rateio(10, 78, 7, "50");
                       r.Rateio(10, 78, 5, "50");
                       // The two halves of 1000.00 are separate rows after the fixture's own
                       // 1360.00, because they are paid into different accounts.
                       r.TituloDono(2000, 10, 78, "1000.00");
                   },
                   {QStringLiteral("1360.00"), QStringLiteral("500.00"), QStringLiteral("500.00")}},
        CasoRateio{"MeioCentavoFicaNaSegundaConta",
                   [](GerarCheques& t) {
                       auto& r = static_cast<Rateios&>(t);
                       teste::Sql(r.con(), QStringLiteral("DELETE FROM TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(r.tituloDono_));
                       r.Dono(10, 78, 4);
                       r.Rateio(10, 78, 5, "50");
                       r.Rateio(10, 78, 7, "50");
                       // Half of 10.01 is 5.005, which cannot be paid. The first account gets 5.00
                       // and the second takes what is left, 5.01, so the parts still add up to the
                       // title.
                       r.TituloDono(2000, 10, 78, "10.01");
                   },
                   {QStringLiteral("5.00"), QStringLiteral("5.01")}},
        CasoRateio{"SessentaQuarenta",
                   [](GerarCheques& t) {
                       auto& r = static_cast<Rateios&>(t);
                       // This turns the fixture's own title into a split one instead of adding
                       // another: 60 % of 1360.00 is 816.00 and 40 % is 544.00.
                       teste::Sql(r.con(), QStringLiteral("UPDATE IMOVELPESSOA SET TIPOREPASSE = 4 WHERE CODIGOIMOVEL = 77"));
                       r.Rateio(10, 77, 5, "60");
                       r.Rateio(10, 77, 7, "40");
                   },
                   {QStringLiteral("816.00"), QStringLiteral("544.00")}},
        CasoRateio{"RateioQueNaoSomaCemFicaDeFora",
                   [](GerarCheques& t) {
                       auto& r = static_cast<Rateios&>(t);
                       teste::Sql(r.con(), QStringLiteral("UPDATE IMOVELPESSOA SET TIPOREPASSE = 4 WHERE CODIGOIMOVEL = 77"));
                       r.Rateio(10, 77, 5, "60");
                       // The shares add up to 60 + 30 = 90, so the owner is dropped entirely
                       // rather than paid in part.
                       r.Rateio(10, 77, 7, "30");
                   },
                   {}},
        CasoRateio{"SoOQueNaoFoiRepassado",
                   [](GerarCheques& t) {
                       auto& r = static_cast<Rateios&>(t);
                       teste::Sql(r.con(), QStringLiteral("DELETE FROM TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(r.tituloDono_));
                       r.Dono(10, 78, 1);
                       // A null date is passed because the settlements of this title are entered
                       // one by one below.
                       const int ti = r.TituloDono(2000, 10, 78, "1000.00", QDate());
                       r.Baixa(ti, 1, "900.00", D(10, 4, 2026));
                       // The update must run between the two settlements. It flags the 900.00 as
                       // paid out and leaves the later 100.00 open; run after both, it would flag
                       // both and the grid would be empty.
                       teste::Sql(r.con(), QStringLiteral("UPDATE TITULOSBAIXA SET PAGADORTITULO = 1 WHERE CODIGOTITULO = %1").arg(ti));
                       r.Baixa(ti, 2, "100.00", D(12, 4, 2026));
                   },
                   {QStringLiteral("100.00")}}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(GerarCheques, LotesSeguemAOrdemDaGradeEAMudancaDeProprietario) {
    // Owner A (10): the March title (type 1) and a type-4 title split 100 % on account 5 (another
    // cheque, no title shared); owner B (20): one title.
    Dono(10, 78, 4);
    Rateio(10, 78, 5, "100");
    TituloDono(2000, 10, 78, "100.00");
    Dono(20, 79, 1);
    TituloDono(2001, 20, 79, "200.00");
    Abrir();
    ASSERT_TRUE(Executar());
    EXPECT_EQ(Valores(dp->nClientDataSet, QStringLiteral("VALORREPASSE")),
              (QStringList{QStringLiteral("1360.00"), QStringLiteral("100.00"), QStringLiteral("200.00")}));
    dp->actSelTodosRecibos();
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    // A batch continues while neighbouring rows belong to the same owner. The order A, A, B gives
    // batches 1, 1, 2, even though A's two cheques share no title.
    EXPECT_EQ(Lotes(), (QStringList{QStringLiteral("101|1"), QStringLiteral("102|1"), QStringLiteral("103|2")}));

    // The same rows sorted A, B, A: three batches.
    Sql(con(), QStringLiteral("DELETE FROM LOTECHEQUE"));
    // Cancelling releases the titles and frees the numbers 101 to 103, so the same rows can be
    // listed and saved again.
    for (int c : {101, 102, 103})
        TTiulosBaixa(con()).CancelarCheque(
            1, Valor(con(), QStringLiteral("SELECT CODIGOCHEQUE FROM YSTCHEQUE WHERE NUMEROCHEQUE = %1").arg(c)).toInt());
    // The first save moved the suggested number forward, so it is set back to reuse 101.
    dp->Item("pNrChequeInicial").SetAsString(QStringLiteral("101"));
    ASSERT_TRUE(Executar());
    dp->nClientDataSet.SetIndexFieldNames(QStringLiteral("VALORREPASSE"));  // 100.00 (A), 200.00 (B), 1360.00 (A)
    dp->actSelTodosRecibos();
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    // In the order A, B, A the owner changes twice, so A's cheques fall into two batches. Batches
    // come from adjacency in the sorted grid, not from grouping by owner.
    EXPECT_EQ(Lotes(), (QStringList{QStringLiteral("101|1"), QStringLiteral("102|2"), QStringLiteral("103|3")}));
    EXPECT_EQ(Cheques().size(), 3);
}

TEST_F(GerarCheques, PostagemSoAPartirDaDataDeInicio) {
    struct Caso {
        const char* inicio;
        int acertos;
    };
    // Cheques are issued on 20 April 2026. A start on the 21st posts nothing, while a start on the
    // 20th does post, so the start date itself is included.
    for (const Caso c : {Caso{"2026-04-21", 0}, Caso{"2026-04-20", 1}}) {
        SCOPED_TRACE(c.inicio);
        // The start date of the previous pass is removed so that the new one is the sole setting
        // when the module opens.
        Sql(con(), QStringLiteral("DELETE FROM YSTCFGFINANCEIRO"));
        InicioIntegracao(QDate::fromString(QString::fromLatin1(c.inicio), Qt::ISODate));
        Abrir();
        ASSERT_TRUE(Executar());
        Marcar(dp, {0});
        ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
        EXPECT_EQ(Contar(con(), QStringLiteral("YSTACERTO")), c.acertos);
        // The cheque is written in both passes; the start date decides about the posting alone.
        EXPECT_EQ(Contar(con(), QStringLiteral("YSTCHEQUE")), 1);
        if (c.acertos) {
            // The posting has one debit and one credit of the full cheque amount, so the entry
            // balances.
            EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOCONTA, NATUREZA, VALOR FROM YSTACERTOLANC ORDER BY SEQ")),
                      (QStringList{QStringLiteral("2101|D|1360.00"), QStringLiteral("1111|C|1360.00")}));
        }
        // Cancelling makes the title payable again. Without it the second pass would list nothing
        // to mark.
        TTiulosBaixa(con()).CancelarCheque(1, Valor(con(), QStringLiteral("SELECT CODIGOCHEQUE FROM YSTCHEQUE")).toInt());
        TnRegistro::Atual().FecharTodos();
    }
}

TEST_F(GerarCheques, EntradasRecusadasNaoGravamNada) {
    struct Caso {
        const char* nome;
        const char* parametro;
        const char* valor;
        const char* mensagem;
    };
    // Each case spoils one parameter of an otherwise valid run, so the message can come from that
    // value alone. These are refused when listing, before there is a grid to save.
    for (const Caso c :
         {Caso{"conta de outra pessoa", "pCodigoContaBanc", "5", "Conta Bancária Inválida, não Pertence ao Escritório Selecionado"},
          Caso{"quebra negativa", "pChequeValor", "-1,00", "O valor de quebra dos cheques não pode ser negativo."},
          Caso{"número zero", "pNrChequeInicial", "0", "O número do cheque inicial deve ser maior que zero."}}) {
        SCOPED_TRACE(c.nome);
        dialogos->Limpar();
        Abrir();
        dp->Item(QString::fromLatin1(c.parametro)).SetAsString(QString::fromLatin1(c.valor));
        EXPECT_FALSE(Executar());
        EXPECT_EQ(Erros(), QStringList{QString::fromUtf8(c.mensagem)});
        TnRegistro::Atual().FecharTodos();
    }
    // A number already used on the account: the writer's message, nothing written, the grid as it was.
    Sql(con(), QStringLiteral("INSERT INTO YSTCHEQUE (CODIGOESCRIT, CODIGOCHEQUE, CODIGOBANCO, CODIGOCONTABANC, NUMEROCHEQUE, TIPOCHEQUE, "
                              "CODIGOPESSOAFIN) VALUES (1, 500, 1, 1, 101, 1, 1)"));
    dialogos->Limpar();
    Abrir("", "100");
    ASSERT_TRUE(Executar());
    dp->Item("pNrChequeInicial").SetAsString(QStringLiteral("101"));
    // Listing accepts 101 although the account already has that cheque; the clash is reported by
    // Gravar.
    ASSERT_TRUE(Executar());
    Marcar(dp, {0});
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(Erros(), QStringList{QStringLiteral("O cheque número 101 já foi emitido na conta 1.")});
    // The one cheque left is the row inserted by SQL above, so the failed save added none.
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTCHEQUE")), 1);
    EXPECT_EQ(Contar(con(), QStringLiteral("LOTECHEQUE")), 0);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 1);
    // The row stays listed and marked after the failure, so the user can correct the number
    // without selecting again.
    EXPECT_EQ(dp->ContarMarcados(QStringLiteral("GerarCheque")), 1);
    // A failed save must not advance the starting number.
    EXPECT_EQ(dp->FNrChequeInicial, 101);
}

}  // namespace

namespace {

// Title 2000 is divided between accounts 5 and 7, giving two cheques of 500.00 that pay a single
// title. They have to be marked, saved and batched together, since saving one alone would leave
// the title half paid.
TEST_F(GerarCheques, ChequesDeContasDoRateioSaoUmRepasse) {
    Dono(10, 78, 4);
    Rateio(10, 78, 5, "50");
    Rateio(10, 78, 7, "50");
    TituloDono(2000, 10, 78, "1000.00");
    Abrir();
    ASSERT_TRUE(Executar());
    ASSERT_EQ(Valores(dp->nClientDataSet, QStringLiteral("VALORREPASSE")),
              (QStringList{QStringLiteral("1360.00"), QStringLiteral("500.00"), QStringLiteral("500.00")}));
    Marcar(dp, {2});  // one split cheque marks the other: they share the title
    // The count is 2 and not 3: the 1360.00 row pays another title and stays unmarked.
    EXPECT_EQ(dp->ContarMarcados(QStringLiteral("GerarCheque")), 2);
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT Y.NUMEROCHEQUE, Y.VALOR, T.CODIGOTITULO FROM YSTCHEQUE Y JOIN TITULOSCHEQUE T ON "
                                           "T.CODIGOESCRIT = Y.CODIGOESCRIT AND T.CODIGOCHEQUE = Y.CODIGOCHEQUE ORDER BY 1")),
              (QStringList{QStringLiteral("101|500.00|2000"), QStringLiteral("102|500.00|2000")}));
    // The payout is recorded once for the settlement, although two cheques carry it.
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXAREPASSE WHERE CODIGOTITULO = 2000")), 1);
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT COUNT(DISTINCT CODIGOLOTE) FROM LOTECHEQUE")), QStringLiteral("1"));
    // The saved pair leaves the grid, while the unmarked row remains available for another save.
    EXPECT_EQ(Valores(dp->nClientDataSet, QStringLiteral("VALORREPASSE")), QStringList{QStringLiteral("1360.00")});
}

// The filter text is built from the company parameter converted to a number. "1" gives 1, while
// text that is not a plain number gives 0, so typed words never become part of the condition.
TEST_F(GerarCheques, FiltroDasContasLevaAEmpresaComoNumero) {
    Abrir();
    EXPECT_EQ(dp->FiltroParametro(QStringLiteral("pCodigoContaBanc")), QStringLiteral("CODIGOPESSOAFIN = 1"));
    dp->Item("pCodigoEscrit").SetAsString(QStringLiteral("1 OR 1=1"));
    EXPECT_EQ(dp->FiltroParametro(QStringLiteral("pCodigoContaBanc")), QStringLiteral("CODIGOPESSOAFIN = 0"));
}

}  // namespace

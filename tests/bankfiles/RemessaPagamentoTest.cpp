// The owner payment files: the payment remittance (transfer codes, file names, groups and
// shares, the save as one unit with its gapless number and its file), the value adjustment
// dialog as an opener fills it, and the bank's return (answers, rejected payments given back
// to the payouts, the posting of the remittance reverted and what the bank paid posted again).
#include "AmbienteLocacao.h"
#include "ArquivoCobranca.h"
#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "Leiaute.h"
#include "nKivDPAjustarValoresRemessaPagamento_U.h"
#include "nKivDPGerarRemessaPagamento_U.h"
#include "nKivDPRetornoRemessaPagamento_U.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kiv::Decimal6;
using kiv::Money;
using kiv::teste::AmbienteLocacao;
using DP = TnKivDPGerarRemessaPagamento;

namespace {

Money m(const char* t) { return *Money::parse(QString::fromLatin1(t)); }

// Gives the bytes unchanged, line ends included, and an empty array when the file cannot be
// opened.
QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- transfer codes ----------------------------------------------------------------------------

struct CasoTransferencia {
    // Four numbers and an amount decide the transfer code. tipoTransferencia is the
    // configuration's setting, tipoConta the kind of the payee's account. The name is also the
    // suffix of the generated test, so it must be unique.
    const char* nome;
    int bancoConfig, bancoFavorecido, tipoConta, tipoTransferencia;
    const char* valor;
    int esperado;
};
// GoogleTest uses this to print a failing case as a readable line instead of the bytes of the
// struct.
void PrintTo(const CasoTransferencia& c, std::ostream* os) {
    *os << c.nome << ": " << c.bancoConfig << " -> " << c.bancoFavorecido << " conta " << c.tipoConta << " cfg " << c.tipoTransferencia
        << " valor " << c.valor << " = " << c.esperado;
}
class TransferenciaTest : public ::testing::TestWithParam<CasoTransferencia> {};

// The DOC limit of the configuration is 5000.00.
TEST_P(TransferenciaTest, TheCodeFollowsBothBanksTheAccountTypeAndTheDocLimit) {
    const auto& c = GetParam();
    EXPECT_EQ(DP::CodigoTransferencia(c.bancoConfig, c.bancoFavorecido, c.tipoConta, c.tipoTransferencia, m("5000.00"), m(c.valor)),
              c.esperado);
}

// From bank 104 to another bank the amount decides: 5000.00 still gives 1, as the limit is
// included, and 5000.01 gives 2. Setting 2 gives 2 even for 10.00. Inside bank 104 the account
// kind decides, 3 for kind 1 and 4 for kind 2. Banks 237 and 341 give 4, and for 341 an amount of
// 9000.00, above the limit, changes nothing.
INSTANTIATE_TEST_SUITE_P(RemessaPagamento, TransferenciaTest,
                         ::testing::Values(CasoTransferencia{"doc_ate_o_limite", 104, 1, 1, 1, "5000.00", 1},
                                           CasoTransferencia{"ted_acima_do_limite", 104, 1, 1, 1, "5000.01", 2},
                                           CasoTransferencia{"somente_ted", 104, 1, 1, 2, "10.00", 2},
                                           CasoTransferencia{"caixa_para_caixa_corrente", 104, 104, 1, 1, "10.00", 3},
                                           CasoTransferencia{"caixa_para_caixa_poupanca", 104, 104, 2, 1, "10.00", 4},
                                           CasoTransferencia{"bradesco_conforme_conta", 237, 1, 1, 1, "10.00", 4},
                                           CasoTransferencia{"itau_acima_do_limite", 341, 1, 1, 1, "9000.00", 4}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST(RemessaPagamentoNomeTest, TheFileNameCarriesBankLayoutAndNumberAndTheLayoutByteIsCaixas400Only) {
    // The remittance number is padded to nine digits, so 7 becomes 000000007 and the names of one
    // bank and layout sort in number order.
    EXPECT_EQ(DP::NomeArquivo(104, 240, 7), "Remessa_104_240_000000007.rem");
    EXPECT_EQ(DP::ByteLeiaute(104, 240), 0);
    EXPECT_EQ(DP::NomeArquivo(104, 400, 7), "Remessa_104_400_000000007.rem");
    EXPECT_EQ(DP::ByteLeiaute(104, 400), 1);
    EXPECT_EQ(DP::ByteLeiaute(237, 400), 0);
    // An empty list admits any bank. Otherwise a semicolon separates entries and a hyphen makes a
    // range: 300 lies between 237 and 341, while 104 is neither 1 nor in the range. Text that is
    // no number throws instead of being skipped, so a typing error cannot quietly narrow the
    // selection.
    EXPECT_TRUE(DP::NaLista("", 341));
    EXPECT_TRUE(DP::NaLista("1;237-341", 300));
    EXPECT_FALSE(DP::NaLista("1;237-341", 104));
    EXPECT_THROW(DP::NaLista("1;x", 1), kiv::Erro);
}

TEST(RemessaPagamentoNomeTest, AFileIsWrittenWholeAndNeverOverAnExistingOne) {
    QTemporaryDir dir;
    const QString c = dir.filePath(DP::NomeArquivo(341, 240, 1));
    kiv::banco::GravarArquivoNovo(c, {"A", "B"});
    EXPECT_EQ(ler(c), "A\r\nB\r\n");
    QString texto;
    try {
        // Must throw; if it returned, texto would remain empty and fail the comparison below.
        kiv::banco::GravarArquivoNovo(c, {"C"});
    } catch (const kiv::Erro& e) {
        texto = e.mensagem();
    }
    EXPECT_EQ(texto, QStringLiteral("O arquivo de remessa \"%1\" já existe e não será substituído.").arg(QDir::toNativeSeparators(c)));
    EXPECT_EQ(ler(c), "A\r\nB\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no leftover
}

// ---- value adjustment --------------------------------------------------------------------------

TEST(AjusteValoresTest, ATotalIsSharedInCentsWithTheRemainderOnTheLastRowAndNeverOverNoRow) {
    // Each row but the last gets the share cut to whole cents, and the last gets what is left:
    // 10.00 over three rows is 3.33, 3.33 and 10.00 - 6.66 = 3.34. The shares therefore add up
    // exactly to the total typed.
    const auto r = TnKivDPAjustarValoresRemessaPagamento::Repartir(m("10.00"), 3);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], m("3.33"));
    EXPECT_EQ(r[1], m("3.33"));
    EXPECT_EQ(r[2], m("3.34"));
    EXPECT_EQ(TnKivDPAjustarValoresRemessaPagamento::Repartir(m("0"), 2), (std::vector<Money>{m("0"), m("0")}));
    // With no rows there is nobody to carry the amount, so the call throws rather than returning
    // an empty list that would lose the 10.00.
    EXPECT_THROW(TnKivDPAjustarValoresRemessaPagamento::Repartir(m("10.00"), 0), kiv::Erro);
}

// Plays the part of both the opener and the user of the dialog: abrir fills in the totals and
// titles, digitarTotal imitates typing in a total. The totals live in parameters and the titles in
// the grid, and the tests check that the two stay in step.
class AjusteDialogoTest : public AmbienteLocacao {
protected:
    using DA = TnKivDPAjustarValoresRemessaPagamento;
    void SetUp() override {
        dp = Nutilform::CriarDM<DA>(QStringLiteral("TnKivDPAjustarValoresRemessaPagamento"));
        ASSERT_NE(dp, nullptr);
        dp->FormularioProcesso();
    }
    // The opener: one payment of three titles of 100.00 each, nothing adjusted yet.
    void abrir(int titulos = 3) {
        // Both totals start at the sum of the rows, 300.00 for three titles, so a later difference
        // comes from the adjustment alone. With zero titles the totals are 0 and no row is added.
        dp->Item("pValorInicial").SetAsMoney(m("100.00") * titulos);
        dp->Item("pValorRepasse").SetAsMoney(m("100.00") * titulos);
        for (int i = 0; i < titulos; ++i) dp->AdicionarTitulo(1, 500 + i, 900, m("100.00"), Decimal6::fromInt(100), m("100.00"));
    }
    Money total(const char* alias) { return dp->Item(alias).GetAsMoney(); }
    // Walks a clone of the data set, so the dialog's current row stays where it was and reading a
    // column between two edits does not disturb them.
    QStringList coluna(const char* campo) {
        QStringList r;
        auto c = dp->nClientDataSet.CloneCDS();
        for (c->First(); !c->Eof(); c->Next()) r << c->FieldByName(campo).AsMoney().toString(2);
        return r;
    }
    // What the user does in a total's control: enters it, types, leaves it.
    QString digitarTotal(const char* alias, const QString& valor) {
        // Returns the message of the error raised while leaving the control, or an empty text when
        // it is accepted. The enter event has to come first, as on screen, because leaving a total
        // without a change must do nothing.
        auto& item = dp->Item(alias);
        dp->npqPowerParam.OnParamEnter(dp->npqPowerParam, item);
        item.Digitar(valor);
        return erro([&] { dp->npqPowerParam.OnParamExit(dp->npqPowerParam, item); });
    }
    DA* dp = nullptr;
};

TEST_F(AjusteDialogoTest, AFineTotalOverThreeTitlesAddsUpToTheTotalTyped) {
    abrir();
    EXPECT_EQ(dp->Param("pAlteracao"), "0");
    // The total is typed with a decimal comma, as a user would. It is spread over the rows when
    // the control is left.
    EXPECT_EQ(digitarTotal("pValorMulta", "10,00"), "");
    EXPECT_EQ(coluna("VALORMULTA"), (QStringList{"3.33", "3.33", "3.34"}));
    // Each payout grows by its own share of the fine, and 103.33 + 103.33 + 103.34 is the 310.00
    // expected in the total.
    EXPECT_EQ(coluna("VALORREPASSE"), (QStringList{"103.33", "103.33", "103.34"}));
    EXPECT_EQ(total("pValorRepasse"), m("310.00"));
    EXPECT_EQ(total("pValorMulta"), m("10.00"));
    // This flag goes from "0" to "1" on the first real change; it is how the tests tell an
    // adjusted payment from an untouched one.
    EXPECT_EQ(dp->Param("pAlteracao"), "1");
    // back to 0: every row loses its fine
    EXPECT_EQ(digitarTotal("pValorMulta", "0"), "");
    EXPECT_EQ(coluna("VALORMULTA"), (QStringList{"0.00", "0.00", "0.00"}));
    EXPECT_EQ(total("pValorRepasse"), m("300.00"));
    // a negative total becomes 0 with the message
    EXPECT_EQ(digitarTotal("pValorJuro", "-5"), DA::kNegativo);
    EXPECT_EQ(total("pValorJuro"), m("0"));
    EXPECT_EQ(coluna("VALORJURO"), (QStringList{"0.00", "0.00", "0.00"}));
}

TEST_F(AjusteDialogoTest, ARowEditedMovesTheTotalsByItsChangeAndLeavingATotalUnchangedChangesNothing) {
    abrir();
    // Typing the value that is already there counts as no change, so the flag checked on the next
    // line stays "0".
    EXPECT_EQ(digitarTotal("pValorTarifa", "0"), "");  // left as it was
    EXPECT_EQ(dp->Param("pAlteracao"), "0");
    TnClientDataSet& ds = dp->nClientDataSet;
    ds.First();
    ds.Edit();
    ds.FieldByName("VALORJURO").SetAsMoney(m("1.50"));
    // Posting the row is what moves the totals: interest rises by 1.50, and the payout goes from
    // 300.00 to 301.50 while the other two rows stay as they are.
    ds.Post();
    EXPECT_EQ(total("pValorJuro"), m("1.50"));
    EXPECT_EQ(total("pValorRepasse"), m("301.50"));
    EXPECT_EQ(ds.FieldByName("VALORREPASSE").AsMoney(), m("101.50"));
    EXPECT_EQ(dp->Param("pAlteracao"), "1");
    ds.Edit();
    // The fee is the one adjustment here that lowers the payout: 301.50 - 2.00 = 299.50. The grid
    // column is VALORTAXA and its total is the parameter pValorTarifa.
    ds.FieldByName("VALORTAXA").SetAsMoney(m("2.00"));
    ds.Post();
    EXPECT_EQ(total("pValorTarifa"), m("2.00"));
    EXPECT_EQ(total("pValorRepasse"), m("299.50"));
    // rows are neither deleted nor added by the user
    const auto silencioso = [](const std::function<void()>& f) {
        // Separates a silent abort from an error with a message: a kiv::Erro returns its text,
        // while anything else that is thrown is swallowed and gives an empty text. The two calls
        // below may therefore be stopped by an exception, but not by one the user would see.
        try {
            f();
        } catch (const kiv::Erro& e) {
            return e.mensagem();  // a message would be shown: not silent
        } catch (...) {
        }
        return QString();
    };
    EXPECT_EQ(silencioso([&] { ds.Delete(); }), "");
    EXPECT_EQ(silencioso([&] { ds.Append(); }), "");
    EXPECT_EQ(ds.RecordCount(), 3);
    // The refused Append must not leave the data set in insert state, or the next post would add
    // the row after all.
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(AjusteDialogoTest, ATotalWithoutTitlesIsRefusedAndKeepsItsValue) {
    abrir(0);
    // The typed 10.00 is refused and the total goes back to 0. Keeping it would show a fine that
    // no title carries.
    EXPECT_EQ(digitarTotal("pValorMulta", "10,00"), DA::kSemTitulos);
    EXPECT_EQ(total("pValorMulta"), m("0"));
    EXPECT_EQ(dp->Param("pAlteracao"), "0");
}

// ---- payment remittance on the demo office ----------------------------------------------------

class RemessaPagamentoTest : public AmbienteLocacao {
protected:
    // Folder and process are new for each test. No load happens here, so a test can change
    // accounts, shares or the counter before it calls rodar.
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        dp = Nutilform::CriarDM<DP>(QStringLiteral("TnKivDPGerarRemessaPagamento"));
        ASSERT_NE(dp, nullptr);
    }
    // An owner title of the owner's property settled on 10/03/2026 for `valor` (a receipt of
    // the property's contract holds it).
    void titulo(int empresa, int codigo, int dono, int imovel, const char* valor, const char* data = "2026-03-10") {
        // Titles of one property share one receipt, numbered 9000 plus the property: both titles
        // of property 1 hang on receipt 9001. The count below keeps the second title from
        // inserting that receipt again.
        const int recibo = 9000 + imovel;
        if (inteiro(QStringLiteral("SELECT COUNT(*) FROM RECIBO WHERE CODIGOESCRIT = %1 AND CODIGORECIBO = %2").arg(empresa).arg(recibo)) ==
            0) {
            const int contrato =
                inteiro(QStringLiteral("SELECT FIRST 1 CODIGOCONTRATO FROM CONTRATO WHERE CODIGOESCRIT = %1 AND CODIGOIMOVEL = %2")
                            .arg(empresa)
                            .arg(imovel));
            executar(QStringLiteral("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, "
                                    "DTREFERENCIA, VLRALUGUEL, VLRBONIFICADO, VLRMULTA) VALUES (%1, %2, %3, %4, 1, '2026-03-01', 1000, "
                                    "1000, 1000)")
                         .arg(empresa)
                         .arg(recibo)
                         .arg(imovel)
                         .arg(contrato));
        }
        executar(QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO, DTVENCTO) "
                                "VALUES (%1, %2, %3, %4, -1, 1, '2026-03-10')")
                     .arg(empresa)
                     .arg(codigo)
                     .arg(dono)
                     .arg(QLatin1String(valor)));
        executar(QStringLiteral("INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, "
                                "TIPOPESSOA) VALUES (%1, %2, %3, %4, %5, 1)")
                     .arg(empresa)
                     .arg(recibo)
                     .arg(codigo)
                     .arg(imovel)
                     .arg(dono));
        // The settlement gets the title's own code as its number, which leaves small numbers such
        // as 2 and 3 free for a test that adds more settlements to the same title. Nominal and
        // paid value are equal, so no fine, interest or fee is involved.
        executar(
            QStringLiteral("INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, "
                           "DTLANCAMENTO, CODIGOUSUARIO) VALUES (%1, %2, %2, %3, %3, '%4', '%4', 0)")
                .arg(empresa)
                .arg(codigo)
                .arg(QLatin1String(valor), QLatin1String(data)));
    }
    // The period covers March 2026, which holds the default settlement date of 10/03. Parameters
    // not named here, such as the bank filter, keep what a test set before. The ASSERT ends only
    // this helper, so callers still check the rows.
    void rodar(int empresa = 1, int configuracao = 1) {
        dp->Item("pCodigoEscrit").SetAsInteger(empresa);
        dp->Digitar("pDataInicial", "01/03/2026");
        dp->Digitar("pDataFinal", "31/03/2026");
        dp->Digitar("pDataEmissao", "01/04/2026");
        dp->Digitar("pDataPagamento", "02/04/2026");
        dp->Digitar("pCodigoCfgEmpresaRem", QString::number(configuracao));
        dp->Digitar("pDiretorio", pasta.path());  // no final separator
        ASSERT_TRUE(dp->ExecutarExterno()) << dialogos->Textos().join(" | ").toStdString();
    }
    TnClientDataSet& ds() { return dp->nClientDataSet; }
    // "owner:account=value" of every grid row, in grid order.
    QStringList linhas() {
        // Joins owner, account and payout into one text per row, so one comparison checks the
        // grouping, the shares and the order together.
        QStringList r;
        for (int i = 0; i < ds().RecordCount(); ++i)
            r << QStringLiteral("%1:%2=%3")
                     .arg(ds().ValorEm(i, "CODIGOPESSOAFIN").toInt())
                     .arg(ds().ValorEm(i, "CODIGOCONTABANC").toInt())
                     .arg(Money::fromDecimal(ds().ValorEm(i, "VALORREPASSE").value<kiv::Decimal>()).toString(2));
        return r;
    }
    QStringList arquivos() const { return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden); }
    QString mensagens() const {
        QStringList t;
        for (const auto& x : dp->MsgLista.Itens()) t << x.texto;
        return t.join(" | ");
    }
    // The query has no condition, so it reads one counter that is shared by the companies and the
    // configurations.
    int contador() { return inteiro("SELECT ULTIMAREMESSA FROM NUMERACAOREMESSAPAG"); }
    // PAGADORTITULO 3 is the mark a saved remittance puts on a settlement. It counts settlements
    // and not payments, so a split title adds one.
    int marcadas() { return inteiro("SELECT COUNT(*) FROM TITULOSBAIXA WHERE PAGADORTITULO = 3"); }
    // Adds headers and items, so the result is 0 only when neither of the two is left behind by a
    // failed save.
    int remessas() { return inteiro("SELECT COUNT(*) FROM REMESSA") + inteiro("SELECT COUNT(*) FROM REMESSADET"); }

    QTemporaryDir pasta;
    DP* dp = nullptr;
};

TEST_F(RemessaPagamentoTest, OnePaymentPerOwnerAndAccountWrittenAsOneRemittanceWithItsFile) {
    titulo(1, 8001, 102, 1, "300.00");
    titulo(1, 8002, 102, 1, "50.00");
    titulo(1, 8003, 105, 4, "200.00");
    titulo(1, 8004, 101, 2, "100.01");                // split deposit: 70 % account 1, 30 % account 14
    titulo(1, 8005, 105, 4, "999.00", "2026-05-10");  // settled outside the period: not offered
    const int antes = contador();
    rodar();
    // Two titles of owner 102 become one payment, 300.00 + 50.00. For owner 101, 70 % of 100.01 is
    // 70.007, paid as 70.01, and the other account gets the remaining 30.00, so that the two
    // shares make 100.01 again. Title 8005 was settled in May and does not appear.
    EXPECT_EQ(linhas(), (QStringList{"101:1=70.01", "101:14=30.00", "102:2=350.00", "105:4=200.00"})) << mensagens().toStdString();
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    EXPECT_EQ(dp->ItensMarcados(), 4);
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();

    const int n = dp->Remessa();
    EXPECT_EQ(n, antes + 1);
    // The counter and the number of the remittance move together by one, which is what keeps the
    // numbering without gaps.
    EXPECT_EQ(contador(), n);
    const QString nome = DP::NomeArquivo(341, 240, n);
    ASSERT_EQ(arquivos(), QStringList{nome});
    EXPECT_EQ(dp->ArquivoRemessa(), QDir(pasta.path()).filePath(nome));
    EXPECT_TRUE(mensagens().contains(DP::kArquivoGerado + QDir::toNativeSeparators(dp->ArquivoRemessa()))) << mensagens().toStdString();
    // The written file is read back and checked against its layout, whose name must say that it is
    // a payment file, since collection files go through the same check.
    const auto v = kiv::banco::VerificarArquivo(ler(dp->ArquivoRemessa()));
    EXPECT_TRUE(v.leiaute.contains("pagamentos")) << v.leiaute.toStdString();
    EXPECT_TRUE(v.problemas.isEmpty()) << (v.problemas.isEmpty() ? std::string() : v.problemas.first().texto.toStdString());
    // the title writer numbered every item; each settlement of the payment is marked once
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(DISTINCT IDPAGAMENTO) FROM REMESSADET WHERE CODIGOREMESSA = %1").arg(n)), 4);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(DISTINCT SEQREMESSADETALHE) FROM REMESSADET WHERE CODIGOREMESSA = %1").arg(n)), 4);
    // 70.01 + 30.00 + 350.00 + 200.00 = 650.01. The cast to text makes the comparison exact to the
    // cent.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CAST(SUM(VALORPAGAMENTO) AS VARCHAR(20)) FROM REMESSADET WHERE CODIGOREMESSA = %1").arg(n)).toString(),
        "650.01");
    // Five links for four titles: 8001, 8002 and 8003 have one each, and 8004 has one for each of
    // its two payments. Its settlement is still marked once, hence the 4 on the next line.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM REMDETTITULOS WHERE CODIGOREMESSA = %1").arg(n)), 5);
    EXPECT_EQ(marcadas(), 4);
    EXPECT_FALSE(valor(QStringLiteral("SELECT DATAREMESSA FROM REMESSA WHERE CODIGOREMESSA = %1").arg(n)).isNull());
    // posted: the remittance's transaction carries what was paid
    EXPECT_EQ(
        valor(QStringLiteral(
                  "SELECT CAST(A.VALORACERTO AS VARCHAR(20)) FROM YSTACERTOREMESSA L JOIN YSTACERTO A ON A.CODIGOESCRIT = L.CODIGOESCRIT "
                  "AND A.CODIGOACERTO = L.CODIGOACERTO WHERE L.CODIGOREMESSA = %1")
                  .arg(n))
            .toString(),
        "650.01");
    // After a save the written rows are gone and nothing is pending, so a second click on save
    // could not send them twice.
    EXPECT_TRUE(ds().IsEmpty());
    EXPECT_FALSE(dp->TemAlteracao());

    rodar();  // the titles of a pending remittance are not offered again
    EXPECT_TRUE(ds().IsEmpty()) << linhas().join(", ").toStdString();
}

TEST_F(RemessaPagamentoTest, TwoCompaniesOnTheSameBankNeverShareANumberOrAFileName) {
    titulo(1, 8001, 102, 1, "300.00");
    titulo(2, 8101, 116, 1, "120.00");
    rodar(1, 1);
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    const int primeira = dp->Remessa();
    // Company 2 pays through its own configuration 3, which is also bank 341 with layout 240. Bank
    // and layout in the file names are therefore equal, and the shared number alone keeps them
    // apart.
    rodar(2, 3);
    ASSERT_EQ(linhas(), QStringList{"116:11=120.00"}) << mensagens().toStdString();
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_EQ(dp->Remessa(), primeira + 1);
    // Both files lie in the same folder; the second would have been refused if it had come out
    // with the name of the first.
    EXPECT_EQ(arquivos(), (QStringList{DP::NomeArquivo(341, 240, primeira), DP::NomeArquivo(341, 240, primeira + 1)}));
    // and a configuration of another company is refused for this company's titles
    dp->Item("pCodigoEscrit").SetAsInteger(1);
    dp->Digitar("pCodigoCfgEmpresaRem", "3");
    EXPECT_FALSE(dp->ExecutarExterno());
    EXPECT_TRUE(dialogos->Textos().join(" | ").contains("A configuração de remessa 3 não pertence à empresa 1."));
    // Configuration 99 does not exist at all and gets a different message from one that belongs to
    // another company.
    dp->Digitar("pCodigoCfgEmpresaRem", "99");
    EXPECT_FALSE(dp->ExecutarExterno());
    EXPECT_TRUE(dialogos->Textos().join(" | ").contains(DP::kSemConfiguracao));
}

TEST_F(RemessaPagamentoTest, ASplitThatDoesNotMakeAHundredPercentLeavesTheTitleOut) {
    // Lowers the first share of property 2 from 70 to 60, so the shares make 60 + 30 = 90 %.
    // Paying on that basis would leave 10 % of the title with nobody.
    executar("UPDATE IMOVELPESSOAREPASSE SET PORCENTAGEM = 60 WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = 2 AND CODIGOCONTABANC = 1");
    titulo(1, 8004, 101, 2, "100.00");  // 60 % + 30 %
    titulo(1, 8001, 102, 1, "300.00");
    rodar();
    // One bad split does not stop the load: the other owner's payment is offered, and the title
    // left out is named in the messages together with the sum of its shares.
    EXPECT_EQ(linhas(), QStringList{"102:2=300.00"});
    EXPECT_TRUE(
        mensagens().contains("O rateio do proprietário 101 (Patrícia Silva Lopes) no título 8004 soma 90,00 %; o título ficou "
                             "fora da remessa."))
        << mensagens().toStdString();
}

// A Caixa configuration in layout 400 with the seventh remittance: its name, its layout byte and DOC.
TEST_F(RemessaPagamentoTest, CaixasLayout400WritesTheSeventhRemittanceUnderItsName) {
    executar(
        "INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOPESSOATITULAR, CODIGOAGENCIABANC, NRCONTABANC, "
        "DGCONTABANC, PADRAO, TIPOCONTA) VALUES (1, 20, 1, 6, '123456', '7', '0', 1)");
    executar(
        "INSERT INTO YSTCONTA (CODIGOCONTA, DESCRCONTA, TIPOCONTA, CODIGOCONTABANC, CODIGOPESSOACONTA) VALUES (1114, 'Caixa c/c "
        "123456-7 - Vestar', 2, 20, 1)");
    // This configuration has transfer setting 1 and a limit of 4999.99, so a payment of 300.00 to
    // another bank gets code 1. Its layout is 400, while the demo configurations used in the other
    // tests write layout 240.
    executar(
        "INSERT INTO CFGEMPRESAREM (CODIGOESCRIT, CODIGOCONTABANC, CODIGOCFGEMPRESAREM, CODIGOLEIAUTE, CONVENIOBANCO, "
        "PARAMETROTRANS, CODIGOCOMPROMISSO, AMBIENTE, MSGPADRAO, TIPOTRANSFERENCIA, LIMITEDOC) VALUES (1, 20, 50, 400, 123456, '01', "
        "'0001', 'T', 'REPASSE DE ALUGUEL', 1, 4999.99)");
    // With the counter at 6 the next remittance is number 7, which makes the expected file name a
    // constant.
    executar("UPDATE NUMERACAOREMESSAPAG SET ULTIMAREMESSA = 6");
    titulo(1, 8001, 102, 1, "300.00");  // payee at Bradesco
    rodar(1, 50);
    ASSERT_EQ(linhas(), QStringList{"102:2=300.00"}) << mensagens().toStdString();
    EXPECT_EQ(ds().FieldByName("TRANSFERENCIA").AsInteger(), 1);  // DOC: another bank, below the limit
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_EQ(arquivos(), QStringList{"Remessa_104_400_000000007.rem"});
    const auto v = kiv::banco::VerificarArquivo(ler(dp->ArquivoRemessa()));
    EXPECT_TRUE(v.problemas.isEmpty()) << (v.problemas.isEmpty() ? std::string() : v.problemas.first().texto.toStdString());
    EXPECT_EQ(QString::fromLatin1(ler(dp->ArquivoRemessa()).left(3)), "104");
    // The code shown in the grid is also the one stored with the payment item.
    EXPECT_EQ(inteiro("SELECT TIPOTRANSFERENCIA FROM REMESSADET WHERE CODIGOREMESSA = 7"), 1);
}

TEST_F(RemessaPagamentoTest, TheBankFilterIsThePayeeAccountsBank) {
    titulo(1, 8001, 102, 1, "300.00");  // account 2 at Bradesco (237)
    titulo(1, 8003, 105, 4, "200.00");  // account 4 at Banco do Brasil (001)
    // rodar does not touch this parameter, so the filter can be set before it and stays in force
    // during the load.
    dp->Digitar("pCodigoBanco", "237");
    rodar();
    EXPECT_EQ(linhas(), QStringList{"102:2=300.00"});
    // The list is compared by number: entry 1 matches the bank whose code is written 001. Nothing
    // is paid to bank 104, so that entry adds no row.
    dp->Digitar("pCodigoBanco", "1;104");
    rodar();
    EXPECT_EQ(linhas(), QStringList{"105:4=200.00"});
}

// A failure injected mid-save, before and after the file is written, and a name already taken.
TEST_F(RemessaPagamentoTest, AFailureMidSaveLeavesNothingAndTheNumberIsTakenAgain) {
    executar("CREATE EXCEPTION E_FALHA_TESTE 'falha injetada'");
    titulo(1, 8001, 102, 1, "300.00");
    titulo(1, 8003, 105, 4, "200.00");
    const int antes = contador();
    struct Falha {
        const char* nome;
        const char* gatilho;
    };
    // The first trigger lets the links of the first payment be written and fails on title 8003.
    // The second fails on the update of the remittance header, when the file is already on disk,
    // so that the removal of the file is tested as well.
    const Falha falhas[] = {
        {"segundo_pagamento",
         "CREATE TRIGGER T_FALHA_TESTE FOR REMDETTITULOS BEFORE INSERT AS BEGIN IF (NEW.CODIGOTITULO = 8003) THEN EXCEPTION "
         "E_FALHA_TESTE; END"},
        {"depois_do_arquivo", "CREATE TRIGGER T_FALHA_TESTE FOR REMESSA BEFORE UPDATE AS BEGIN EXCEPTION E_FALHA_TESTE; END"},
    };
    // One load serves both cases, because a failed save must keep the grid as it was. That is why
    // the marks are cleared by hand at the end of each round.
    rodar();
    for (const Falha& f : falhas) {
        SCOPED_TRACE(f.nome);
        executar(QLatin1String(f.gatilho));
        ASSERT_TRUE(dp->Clicar("Selecionar todos."));
        EXPECT_FALSE(dp->Gravar());
        EXPECT_TRUE(dialogos->Textos().join(" | ").contains("falha injetada")) << dialogos->Textos().join(" | ").toStdString();
        EXPECT_EQ(remessas(), 0);
        EXPECT_EQ(marcadas(), 0);
        EXPECT_EQ(inteiro("SELECT COUNT(*) FROM YSTACERTOREMESSA"), 0);
        EXPECT_EQ(contador(), antes);
        EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(", ").toStdString();
        EXPECT_EQ(ds().RecordCount(), 2);  // rows and marks stay for a retry
        EXPECT_TRUE(dp->TemAlteracao());
        executar("DROP TRIGGER T_FALHA_TESTE");
        // The button switches between marking and clearing. Without this click the next round
        // would start with both rows marked, and its own click would clear them, leaving nothing
        // to save.
        dp->Clicar("Selecionar todos.");  // back to unmarked for the next case
    }
    // a file of that name already there: refused, rolled back, the file kept as it was
    const QString ocupado = QDir(pasta.path()).filePath(DP::NomeArquivo(341, 240, antes + 1));
    {
        // The inner block closes the file before the save looks at it, so the content is on disk
        // and no handle is left open.
        QFile f(ocupado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outro");
    }
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    EXPECT_FALSE(dp->Gravar());
    EXPECT_TRUE(dialogos->Textos().join(" | ").contains("já existe e não será substituído"))
        << dialogos->Textos().join(" | ").toStdString();
    // The refusal must leave the foreign file alone. The clean-up after a failure may remove a
    // file that the save itself created, but not one that was there before.
    EXPECT_EQ(ler(ocupado), "outro");
    EXPECT_EQ(remessas(), 0);
    EXPECT_EQ(contador(), antes);
    QFile::remove(ocupado);
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();  // the retry takes the same number
    EXPECT_EQ(dp->Remessa(), antes + 1);
    EXPECT_EQ(marcadas(), 2);
}

TEST_F(RemessaPagamentoTest, ATitleSettledTwiceIsPaidOnceWithBothAndAPaidOutSettlementAddsNothing) {
    titulo(1, 8001, 102, 1, "300.00");
    // A later settlement of the same title with 40 nominal and 5 fine, 45 paid. It joins the first
    // in one payment: 300.00 + 45.00 = 345.00, and the grid shows the 5.00 as the fine.
    executar(
        "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, VLRMULTA, DTPAGAMENTO, "
        "DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, 8001, 2, 40, 45, 5, '2026-03-20', '2026-03-20', 0)");
    // This third settlement already carries the payer mark 2, so its 70.00 stays out of the
    // payment although its date is inside the period.
    executar(
        "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, "
        "PAGADORTITULO, CODIGOUSUARIO) VALUES (1, 8001, 3, 70, 70, '2026-03-21', '2026-03-21', 2, 0)");
    titulo(1, 8003, 105, 4, "200.00");
    // Title 8003 has this one settlement, so marking it as paid out removes the whole payment of
    // owner 105 from the list.
    executar("UPDATE TITULOSBAIXA SET PAGADORTITULO = 1 WHERE CODIGOTITULO = 8003");  // paid out in cash already
    rodar();
    EXPECT_EQ(linhas(), QStringList{"102:2=345.00"});
    EXPECT_EQ(ds().FieldByName("VALORMULTA").AsMoney(), m("5.00"));
    EXPECT_EQ(ds().FieldByName("TRANSFERENCIA").AsInteger(), 4);  // configuration bank 341
}

TEST_F(RemessaPagamentoTest, APayeeWithoutHolderIsListedRefusedOnEnterAndLeftUnmarked) {
    titulo(1, 8001, 102, 1, "300.00");
    titulo(1, 8003, 105, 4, "200.00");
    executar("UPDATE PESSOACONTABANC SET CODIGOPESSOATITULAR = NULL WHERE CODIGOPESSOAFIN = 105 AND CODIGOCONTABANC = 4");
    rodar();
    ASSERT_EQ(ds().RecordCount(), 2);
    // The payee is named through the account's holder. As there is none, code 0 and an empty name
    // appear in the message.
    const QString motivo = "Erro ao selecionar pagamento. Favorecido: 0 - . Motivo: A conta bancária não possuí uma pessoa titular.";
    EXPECT_TRUE(mensagens().contains(motivo + " Corrija a informação antes de prosseguir.")) << mensagens().toStdString();
    // Enter raises the first check of the row: without holder there is no holder's address either
    const QString endereco =
        "Erro ao selecionar pagamento. Favorecido: 0 - . Motivo: Endereço do favorecido inválido. Falta endereço padrão.";
    // Enter acts on the current row, so the cursor must be on owner 105 before the key is sent.
    ASSERT_TRUE(ds().Locate("CODIGOPESSOAFIN", {105}));
    EXPECT_FALSE(dp->Tecla(VK_RETURN));
    EXPECT_TRUE(dialogos->Textos().contains(endereco)) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_EQ(dp->ItensMarcados(), 0);
    // Enter stops at the first check that fails, whereas the button collects each reason in the
    // message list, shows no refusal dialog and goes on to mark the other row.
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));  // lists every check the row fails
    EXPECT_TRUE(mensagens().contains(endereco)) << mensagens().toStdString();
    EXPECT_TRUE(mensagens().contains(motivo)) << mensagens().toStdString();
    // The counter kept by the process and the marks in the grid are checked side by side, as the
    // refused row must raise neither of them.
    EXPECT_EQ(dp->ItensMarcados(), 1);
    EXPECT_EQ(dp->ContarMarcados("GERAPAGAMENTO"), 1);
    // Cancelling clears the marks; after it the process reports nothing to save.
    ASSERT_TRUE(dp->Cancelar());
    EXPECT_EQ(dp->ContarMarcados("GERAPAGAMENTO"), 0);
    EXPECT_FALSE(dp->TemAlteracao());
}

// A payout the books cannot take is not sent to the bank: the posting's messages, nothing written.
TEST_F(RemessaPagamentoTest, APostingThatCannotBeMadeWritesNothing) {
    titulo(1, 8001, 102, 1, "300.00");
    // Removes the ledger account from the owner's group entry, so the payout of owner 102 has no
    // account to be posted to.
    executar("UPDATE PESSOAGRUPO SET CODIGOCONTA = NULL WHERE CODIGOPESSOAFIN = 102");
    const int antes = contador();
    rodar();
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    EXPECT_FALSE(dp->Gravar());
    // The message must name the owner, code 102, so the user knows whose record needs the account.
    EXPECT_TRUE(mensagens().contains("102")) << mensagens().toStdString();
    EXPECT_TRUE(dp->TemAlteracao());  // the marks stay for a retry once the owner has an account
    EXPECT_EQ(dp->ContarMarcados("GERAPAGAMENTO"), 1);
    EXPECT_EQ(remessas(), 0);
    EXPECT_EQ(marcadas(), 0);
    EXPECT_EQ(contador(), antes);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(ds().RecordCount(), 1);
}

TEST(RemessaPagamentoAcoesTest, TheActionsAreTheModulesOwn) {
    // The three processes add to the same list, so the positions 0, 1 and 2 follow the order of
    // the calls.
    TnListaAcoes lista;
    TnKivDPGerarRemessaPagamento::GerarPrincAction(lista, {}, TnConjuntoModulos{52});
    TnKivDPAjustarValoresRemessaPagamento::GerarPrincAction(lista, {}, TnConjuntoModulos{52});
    TnKivDPRetornoRemessaPagamento::GerarPrincAction(lista, {}, TnConjuntoModulos{52});
    ASSERT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista[0].Name, "actTnKivDPGerarRemessaPagamento");
    EXPECT_EQ(lista[0].Category, "02 Movimentos\\15 -Cheques/Pagamentos Bancários");
    EXPECT_EQ(lista[0].Caption, "Gerar Arquivo Remessa Bancária - Pagamentos");
    EXPECT_EQ(lista[0].Index, 50);
    EXPECT_TRUE(lista[0].Separador);
    // The adjustment dialog is registered as an action but gets no menu entry, since it works on
    // values that an opener hands over.
    EXPECT_FALSE(lista[1].CriarMenu);
    EXPECT_EQ(lista[1].Caption, "Ajustar Multa/Juro/Tarifa");
    EXPECT_EQ(lista[2].Caption, "Retorno Arquivo Remessa Bancária - Pagamentos");
    TnListaAcoes outro;
    // With module 51 alone the remittance action is not offered at all.
    TnKivDPGerarRemessaPagamento::GerarPrincAction(outro, {}, TnConjuntoModulos{51});
    EXPECT_EQ(outro.Count(), 0);
}

// ---- the return --------------------------------------------------------------------------------

TEST(RetornoRespostaTest, BdIsStoredAsCreditDoneAndABlankCodeIsNoAnswer) {
    using DR = TnKivDPRetornoRemessaPagamento;
    // The text sent with BD is dropped: code and description are replaced by 00 and the fixed
    // wording, and status 1 means paid. Another code such as AG is kept as it came and gives
    // status 2, rejected.
    const auto bd = DR::Responder("BD", "qualquer", false);
    EXPECT_EQ(bd.codigo, "00");
    EXPECT_EQ(bd.descricao, DR::kEfetivado);
    EXPECT_EQ(bd.status, QVariant(1));
    const auto ag = DR::Responder("AG", "Agência inválida", false);
    EXPECT_EQ(ag.codigo, "AG");
    EXPECT_EQ(ag.status, QVariant(2));
    EXPECT_EQ(DR::Responder("00", "ok", true).status, QVariant(1));
    // A blank code leaves the status null instead of 1 or 2, so an item the bank has not answered
    // is counted neither as paid nor as rejected.
    const auto branco = DR::Responder("  ", "", true);
    EXPECT_TRUE(branco.status.isNull());
    EXPECT_EQ(branco.descricao, DR::kSemRetorno);
}

// Builds on the remittance fixture, since a return answers a file that was written before: each
// test first loads, marks and saves, then turns that file into the bank's answer.
class RetornoPagamentoTest : public RemessaPagamentoTest {
protected:
    // The bank's answer to the written file: the segment A of each payment id gets its code.
    QString responder(const std::map<int, QString>& codigos) {
        QStringList l = QString::fromLatin1(ler(dp->ArquivoRemessa())).split("\r\n", Qt::SkipEmptyParts);
        // Position 143 of the file header says which way the file travels; 2 makes it a return.
        // The index counts from 0, hence 142.
        l[0][142] = QLatin1Char('2');
        for (QString& x : l) {
            // Answers belong to detail records (type 3 at position 8) of segment A (position 14).
            // Headers, trailers and other segments pass through unchanged.
            if (x.mid(7, 1) != "3" || x.mid(13, 1) != "A") continue;
            const int id = x.mid(73, 20).trimmed().toInt();
            const auto it = codigos.find(id);
            // Fills positions 231 to 240 with the code padded to ten characters, so the record
            // keeps its length of 240. A payment that is not in the map gets blanks, which stand
            // for no answer.
            x.replace(230, 10, (it == codigos.end() ? QString() : it->second).leftJustified(10, QLatin1Char(' ')));
        }
        const QString caminho = pasta.filePath("retorno.ret");
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(l.join("\r\n").toLatin1() + "\r\n");
        return caminho;
    }
    // Goes from a title through its link to the payment item. A title paid into two accounts has
    // two items, so for a split deposit the payment number must be looked up by account instead.
    int id(int titulo) {
        return inteiro(
            QStringLiteral("SELECT D.IDPAGAMENTO FROM REMDETTITULOS T JOIN REMESSADET D ON D.CODIGOESCRIT = T.CODIGOESCRIT AND "
                           "D.CODIGOCONTABANC = T.CODIGOCONTABANC AND D.CODIGOREMESSA = T.CODIGOREMESSA AND D.SEQREMESSADETALHE = "
                           "T.SEQREMESSADETALHE WHERE T.CODIGOTITULO = %1")
                .arg(titulo));
    }
    // Creates a new return process for each call, so reading the same file twice starts from the
    // database and not from rows that are still in memory.
    TnKivDPRetornoRemessaPagamento* ler_(const QString& arquivo) {
        auto* r = Nutilform::CriarDM<TnKivDPRetornoRemessaPagamento>(QStringLiteral("TnKivDPRetornoRemessaPagamento"));
        EXPECT_NE(r, nullptr);
        r->Item("pCodigoEscrit").SetAsInteger(1);
        r->Digitar("pCodigoCfgEmpresaRem", "1");
        r->Digitar("pNomeArquivo", arquivo);
        EXPECT_TRUE(r->ExecutarExterno()) << dialogos->Textos().join(" | ").toStdString();
        return r;
    }
    // LIST joins the values with commas, so a remittance linked to two postings would give
    // something like "1000.00,500.00". Comparing with a single amount thus also proves that
    // exactly one posting is linked.
    QString acerto(int remessa) {
        return valor(QStringLiteral("SELECT LIST(A.VALORACERTO) FROM YSTACERTOREMESSA L JOIN YSTACERTO A ON A.CODIGOESCRIT = "
                                    "L.CODIGOESCRIT AND A.CODIGOACERTO = L.CODIGOACERTO WHERE L.CODIGOREMESSA = %1")
                         .arg(remessa))
            .toString();
    }
};

TEST_F(RetornoPagamentoTest, TwoRejectedPaymentsOfABatchAreRevertedOnceAndTheirTitlesOfferedAgain) {
    titulo(1, 8001, 102, 1, "300.00");
    titulo(1, 8003, 105, 4, "200.00");
    titulo(1, 8005, 117, 5, "500.00");
    rodar();
    ASSERT_EQ(ds().RecordCount(), 3) << mensagens().toStdString();
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    const int n = dp->Remessa();
    ASSERT_EQ(acerto(n), "1000.00");
    // The payment numbers are assigned when the remittance is saved, so they can be looked up only
    // after Gravar.
    const QString arquivo = responder({{id(8001), "AG"}, {id(8003), "AG"}, {id(8005), "BD"}});

    auto* r = ler_(arquivo);
    TnClientDataSet& g = r->nClientDataSet;
    ASSERT_EQ(g.RecordCount(), 3);
    ASSERT_TRUE(g.Locate("IDEMPRESA", {id(8005)}));
    // The bank sent BD; the grid already shows the code in the form in which it will be stored.
    EXPECT_EQ(g.FieldByName("CODIGORETORNO").AsString(), "00");
    EXPECT_EQ(g.FieldByName("DSCRETORNO").AsString(), TnKivDPRetornoRemessaPagamento::kEfetivado);
    EXPECT_EQ(g.FieldByName("STATUS").AsInteger(), 1);
    ASSERT_TRUE(g.Locate("IDEMPRESA", {id(8001)}));
    EXPECT_EQ(g.FieldByName("STATUS").AsInteger(), 2);
    EXPECT_TRUE(r->TemAlteracao());
    ASSERT_TRUE(r->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_TRUE(g.IsEmpty());

    EXPECT_EQ(inteiro(QStringLiteral("SELECT STATUS FROM REMESSADET WHERE IDPAGAMENTO = %1").arg(id(8005))), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGORETORNO FROM REMESSADET WHERE IDPAGAMENTO = %1").arg(id(8005))).toString(), "00");
    EXPECT_EQ(inteiro(QStringLiteral("SELECT STATUS FROM REMESSADET WHERE IDPAGAMENTO = %1").arg(id(8001))), 2);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT STATUS FROM REMESSADET WHERE IDPAGAMENTO = %1").arg(id(8003))), 2);
    // the batch of 1000.00 reverted once for 500.00 of rejected payments: the books keep what was paid
    EXPECT_EQ(acerto(n), "500.00");
    // One settlement stays marked, that of title 8005. The marks of the two rejected titles were
    // taken off, and this is what brings them back in the load below.
    EXPECT_EQ(marcadas(), 1);

    rodar();  // the rejected titles are offered again
    EXPECT_EQ(linhas(), (QStringList{"102:2=300.00", "105:4=200.00"}));

    // read again: the rejected items are final and do not come back
    auto* r2 = ler_(arquivo);
    ASSERT_EQ(r2->nClientDataSet.RecordCount(), 1);
    // The accepted payment is still read on a second pass; one row instead of three shows that the
    // rejected ones were left out.
    EXPECT_EQ(r2->nClientDataSet.FieldByName("IDEMPRESA").AsInteger(), id(8005));
}

// A split deposit pays one title into two accounts: rejecting one share never frees the other's.
TEST_F(RetornoPagamentoTest, ARejectedShareOfASplitDepositNeverPaysTheOtherShareTwice) {
    titulo(1, 8004, 101, 2, "100.00");  // 70 % account 1, 30 % account 14
    rodar();
    ASSERT_EQ(linhas(), (QStringList{"101:1=70.00", "101:14=30.00"}));
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    const int n = dp->Remessa();
    // One title, two links: this is the case in which giving back the title of one payment would
    // also affect the other.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM REMDETTITULOS WHERE CODIGOREMESSA = %1 AND CODIGOTITULO = 8004").arg(n)), 2);
    // The two payments share title 8004, so they are told apart by the payee account, 1 for the 70
    // % share and 14 for the 30 % share.
    const int id70 =
        inteiro(QStringLiteral("SELECT IDPAGAMENTO FROM REMESSADET WHERE CODIGOREMESSA = %1 AND CODIGOCONTABANCPES = 1").arg(n));
    const int id30 =
        inteiro(QStringLiteral("SELECT IDPAGAMENTO FROM REMESSADET WHERE CODIGOREMESSA = %1 AND CODIGOCONTABANCPES = 14").arg(n));
    auto* r = ler_(responder({{id70, "BD"}, {id30, "AG"}}));
    ASSERT_TRUE(r->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    QStringList avisos;
    for (const auto& x : r->MsgLista.Itens()) avisos << x.texto;
    // Because the title cannot be offered again, the user is told which payment was rejected and
    // which one still holds the title.
    EXPECT_TRUE(avisos.join(" | ").contains(
        QStringLiteral("O título 8004 do pagamento rejeitado %1 continua repassado pelo pagamento %2").arg(id30).arg(id70)))
        << avisos.join(" | ").toStdString();
    EXPECT_EQ(marcadas(), 1);  // the settlement stays paid out
    // The posting drops to the share the bank did pay, 100.00 - 30.00 = 70.00, although the
    // settlement keeps its mark.
    EXPECT_EQ(acerto(n), "70.00");
    rodar();
    // Offering the title again would build both shares anew and pay the 70.00 a second time, so
    // the list has to stay empty.
    EXPECT_TRUE(ds().IsEmpty()) << linhas().join(", ").toStdString();
}

TEST_F(RetornoPagamentoTest, AFailureWhileRecordingLeavesEveryItemTitleAndPostingAsItWas) {
    executar("CREATE EXCEPTION E_FALHA_TESTE 'falha injetada'");
    titulo(1, 8001, 102, 1, "300.00");
    titulo(1, 8003, 105, 4, "200.00");
    rodar();
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    const int n = dp->Remessa();
    const QString arquivo = responder({{id(8001), "AG"}, {id(8003), "BD"}});
    // Created only after the remittance has been saved, because that save inserts a posting too
    // and would be stopped by the trigger. In the return it fires when the amount the bank paid is
    // posted again.
    executar("CREATE TRIGGER T_FALHA_TESTE FOR YSTACERTO AFTER INSERT AS BEGIN EXCEPTION E_FALHA_TESTE; END");
    auto* r = ler_(arquivo);
    EXPECT_FALSE(r->Gravar());
    EXPECT_TRUE(dialogos->Textos().join(" | ").contains("falha injetada")) << dialogos->Textos().join(" | ").toStdString();
    // Both items are back at status 0, including the accepted one, so the answers are recorded for
    // the whole file or not at all.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM REMESSADET WHERE STATUS <> 0"), 0);
    EXPECT_EQ(marcadas(), 2);
    // The original posting of 300.00 + 200.00 is still linked, so its reversal was undone together
    // with the rest.
    EXPECT_EQ(acerto(n), "500.00");
}

}  // namespace

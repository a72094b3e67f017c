// The slip remittance file: the slips of one configuration not yet sent, the company and
// payer checks, the marks, and the save that writes the bank's file, dates the slips and
// advances the file sequence as one unit (a second file of the day never replaces the
// first; a failure leaves no file and nothing changed).
#include "AmbienteLocacao.h"
#include "ArquivoCobranca.h"
#include "Dialogos.h"
#include "Textos.h"
#include "nKivDPGerarRemessa_U.h"
#include "Leiaute.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kiv::Decimal6;
using kiv::Money;
using kiv::teste::AmbienteLocacao;

namespace {

// The parse result is dereferenced without a check, so the text has to be a valid amount with a
// decimal point, as in "1100.00".
Money m(const char* t) { return *Money::parse(QString::fromLatin1(t)); }
Decimal6 d6(const char* t) { return *Decimal6::parse(QString::fromLatin1(t)); }

// Bytes come back as stored, CR and LF included, because the file is opened without text
// translation. A path that cannot be opened gives an empty array, the same result as an empty
// file, so callers compare with the expected content.
QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Splits at CR LF and drops the empty piece that the final terminator leaves: "A\r\nB\r\n" gives A
// and B, not three entries. One trailing piece at most is dropped, so an extra blank line at the
// end would still raise the count a test checks.
QStringList linhas(const QString& caminho) {
    QStringList l = QString::fromLatin1(ler(caminho)).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}
// Positions ini..fim (1-based, both included) of a line.
QString pos(const QString& linha, int ini, int fim) { return linha.mid(ini - 1, fim - ini + 1); }

// One fine to compute. Amounts and rates are kept as text and parsed in the test body, so no
// binary rounding enters the table. taxaMulta is the amount that kind 1 charges as it stands,
// taxaPadrao the percentage that kinds 2 and 3 apply to face.
struct CasoMulta {
    const char* nome;
    const char* modulo;
    int tipo;
    const char* taxaMulta;
    const char* taxaPadrao;
    const char* face;
    const char* esperado;
};
// GoogleTest finds this overload through the argument's namespace and uses it in failure messages;
// without it a case would be printed as raw bytes. It has to stay in the same namespace as
// CasoMulta.
void PrintTo(const CasoMulta& c, std::ostream* os) {
    *os << c.nome << ": " << c.modulo << " tipo " << c.tipo << " face " << c.face << " -> " << c.esperado;
}

// The calculation is a static function, so this fixture derives from the plain parameterised base
// and needs no database.
class MultaTest : public ::testing::TestWithParam<CasoMulta> {};

// The receipt's fine total 1100.00 and rent total 1000.00 decide a rent slip's fine.
TEST_P(MultaTest, TheFineIsMoneyFromTheKindOrTheReceipt) {
    const auto& c = GetParam();
    // Each case gets the same receipt totals, so a case of another module that wrongly took its
    // fine from the receipt would show up as 100.00.
    EXPECT_EQ(TnKivDPGerarRemessa::ValorMulta(QString::fromUtf8(c.modulo), c.tipo, m(c.taxaMulta), d6(c.taxaPadrao), m(c.face),
                                              m("1100.00"), m("1000.00")),
              m(c.esperado));
}

// The rent case yields 1100.00 - 1000.00 = 100.00 although its kind is 2, so the module wins over
// the kind. Kind 2 takes 2 % of 1.50 = 0.03 and kind 3 takes 10 % of 1234.56 = 123.456, rounded to
// 123.46. Kinds 0 and 9 charge nothing. The lambda turns nome into the test's suffix, so each nome
// must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Remessa, MultaTest,
                         ::testing::Values(CasoMulta{"locacao_multa_do_recibo", "Locação", 2, "5.00", "2", "1.50", "100.00"},
                                           CasoMulta{"sem_multa", "Financeiro", 0, "5.00", "2", "1.50", "0"},
                                           CasoMulta{"valor_fixo", "Vendas", 1, "5.00", "2", "1.50", "5.00"},
                                           CasoMulta{"percentual_2_de_1_50", "Financeiro", 2, "5.00", "2", "1.50", "0.03"},
                                           CasoMulta{"contrato_arredonda_ao_centavo", "Financeiro", 3, "0", "10", "1234.56", "123.46"},
                                           CasoMulta{"tipo_desconhecido", "Financeiro", 9, "5.00", "2", "1.50", "0"}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST(NomeRemessaTest, EachBankNamesItsFileInTheTypedFolderAnd237TakesTheDaysNextFreeSequence) {
    // A fixed moment makes each expected name a constant: bank 237 shows it as 0510 (day, month),
    // the names with a time stamp as 051026143000 (day, month, two-digit year, time).
    const QDateTime agora(QDate(2026, 10, 5), QTime(14, 30, 0));
    // Stands in for the check whether a path is already taken. Answering no to each question lets
    // bank 237 stop at its first number, 01.
    const auto nada = [](const QString&) { return false; };
    EXPECT_EQ(TnKivDPGerarRemessa::NomeArquivo("237", "0097215-4", "", "/tmp/rem", agora, nada), "/tmp/rem/CB051001.REM");
    const QStringList existentes{"/tmp/rem/CB051001.REM", "/tmp/rem/CB051002.REM"};
    // The number comes from asking about the paths one after another: 01 and 02 are reported as
    // taken, so 03 is the first free one. The disk is not touched, since the lambda looks in the
    // list.
    EXPECT_EQ(TnKivDPGerarRemessa::NomeArquivo("237", "", "", "/tmp/rem", agora, [&](const QString& c) { return existentes.contains(c); }),
              "/tmp/rem/CB051003.REM");
    // Bank 748 builds the name from the code 00123, a one-character month and the two-digit day.
    // October is the letter O, not a zero, so the 5th gives O05.
    EXPECT_EQ(TnKivDPGerarRemessa::NomeArquivo("748", "", "00123", "/tmp/rem", agora, nada), "/tmp/rem/00123O05.CRM");
    // The label is cut at its first blank, so "28411-7 Ag.: 0379" contributes 28411-7 and the
    // agency text stays out of the name.
    EXPECT_EQ(TnKivDPGerarRemessa::NomeArquivo("341", "28411-7 Ag.: 0379", "", "/tmp/rem", agora, nada),
              "/tmp/rem/28411-7_051026143000.txt");
    // a label never reaches another folder
    EXPECT_EQ(TnKivDPGerarRemessa::NomeArquivo("001", "../45/872\\3", "", "/tmp/rem", agora, nada), "/tmp/rem/..458723_051026143000.txt");
    // a folder typed with or without its final separator is that folder, never its parent
    EXPECT_EQ(TnKivDPGerarRemessa::Pasta("/tmp/rem"), "/tmp/rem");
    // Blanks around the typed text are dropped together with the final separator, so both
    // spellings give the same folder.
    EXPECT_EQ(TnKivDPGerarRemessa::Pasta(" /tmp/rem/ "), "/tmp/rem");
    // September is still the digit 9. The months with two digits need a letter to fit one
    // character: December is D, and the name above shows O for October.
    EXPECT_EQ(QString(TnKivDPGerarRemessa::CodigoMesSicredi(QDate(2026, 9, 1))), "9");
    EXPECT_EQ(QString(TnKivDPGerarRemessa::CodigoMesSicredi(QDate(2026, 12, 1))), "D");
}

TEST(NomeRemessaTest, AFileIsNeverWrittenOverAnExistingOne) {
    // The folder and what is in it are deleted when dir goes out of scope, so a run that fails
    // leaves nothing behind either.
    QTemporaryDir dir;
    const QString c = dir.filePath("28411-7_051026143000.txt");
    kiv::banco::GravarArquivoNovo(c, {"A", "B"});
    EXPECT_EQ(ler(c), "A\r\nB\r\n");
    QString texto;
    try {
        // The write is expected to throw. If it returned normally, texto would stay empty and the
        // comparison with the message below would fail, so no separate failure call is needed in
        // the try block.
        kiv::banco::GravarArquivoNovo(c, {"C"});
    } catch (const kiv::Erro& e) {
        texto = e.mensagem();
    }
    EXPECT_EQ(texto, QStringLiteral("O arquivo de remessa \"%1\" já existe e não será substituído.").arg(QDir::toNativeSeparators(c)));
    EXPECT_EQ(ler(c), "A\r\nB\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no leftover
}

// Each test gets its own empty folder and a freshly created process. The helpers insert slips, run
// the load and read back grid, messages, folder and database, so a test can compare the four after
// a save.
class GerarRemessaTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        // An unusable temporary folder stops the test here rather than showing up later as a
        // failed save.
        ASSERT_TRUE(pasta.isValid());
        dp = Nutilform::CriarDM<TnKivDPGerarRemessa>(QStringLiteral("TnKivDPGerarRemessa"));
        ASSERT_NE(dp, nullptr);
    }
    // A slip of configuration 3 (bank 237) charging a financial receivable of the payer.
    void boleto(int codigo, int pagador, const char* face) {
        // One number serves as receivable header, receivable and slip, which lets a test find a
        // slip by the code it passed in. The balance equals the full value and the situation is 0,
        // an open receivable. DATAREMESSA is not filled, and that is what makes the slip count as
        // not yet sent.
        executar(
            QStringLiteral("INSERT INTO YSTCONTARECEBERCAB (CODIGOESCRIT, CODIGORECEBERCAB, CODIGOEMPRESACFGBOLETO, HISTORICOCAIXACAB) "
                           "VALUES (1, %1, 3, 'Mensalidade')")
                .arg(codigo));
        executar(QStringLiteral("INSERT INTO YSTCONTARECEBER (CODIGOESCRIT, CODIGORECEBERCAB, CODIGORECEBER, CODIGOPESSOAFIN, SITUACAOREC, "
                                "VALORREC, SALDOREC, CODIGOBOLETO) VALUES (1, %1, 1, %2, 0, %3, %3, %1)")
                     .arg(codigo)
                     .arg(pagador)
                     .arg(QLatin1String(face)));
        executar(
            QStringLiteral("INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, "
                           "DATADOCUMENTO, DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES "
                           "(1, %1, 3, %2, %3, '2026-03-01', '2026-03-10', 'D%1', 'S%1', '%1', 'L', 'C')")
                .arg(codigo)
                .arg(pagador)
                .arg(QLatin1String(face)));
    }
    // Loads origin 3 (Financeiro) for configuration 3. The issue dates stay blank, which the load
    // accepts for this origin. The ASSERT inside a helper ends the helper and not the test that
    // called it, so callers check RecordCount before relying on rows.
    void rodar() {
        dp->Item("pCodigoEscrit").SetAsString("1");
        dp->Digitar("pModulos", "3");
        dp->Digitar("pConfiguracaoBoleto", "3");
        dp->Digitar("pNomeArquivoRemessa", pasta.path());  // no final separator
        ASSERT_TRUE(dp->ExecutarExterno()) << dialogos->Textos().join(" | ").toStdString();
    }
    TnClientDataSet& ds() { return dp->nClientDataSet; }
    // Takes the root nodes of the message tree in their order and ignores child nodes. Tests
    // compare the whole list, so an additional root message fails them too.
    QStringList mensagens() const {
        QStringList t;
        for (const auto& n : dp->MsgArvore.Raizes()) t << n->texto;
        return t;
    }
    // Hidden files are listed as well, so a temporary file left by an interrupted write would be
    // seen.
    QStringList arquivos() const { return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden); }
    // A configuration that has never sent a file may hold null here; COALESCE reads it as 0, so
    // the first file is expected to bring it to 1.
    int sequencia() {
        return inteiro("SELECT COALESCE(SEQULTARQREM, 0) FROM EMPRESACFGBOLETO WHERE CODIGOESCRIT = 1 AND CODIGOEMPRESACFGBOLETO = 3");
    }
    // Gives a null value while the slip is unsent. The tests use this both as proof of a save and
    // as proof of a rollback.
    QVariant dataRemessa(int codigo) {
        return valor(QStringLiteral("SELECT DATAREMESSA FROM BOLETO WHERE CODIGOESCRIT = 1 AND CODIGOBOLETO = %1").arg(codigo));
    }
    // Looking up the row moves the grid's cursor to it, so a key sent after this call acts on that
    // slip. GERAR holds "1" for a marked row. A slip that is not in the grid records a failure,
    // and the value then read belongs to whichever row is current.
    bool marcado(int codigo) {
        EXPECT_TRUE(ds().Locate("IXREG", {codigo})) << codigo;
        return ds().FieldByName("GERAR").AsString() == u"1";
    }
    // Puts the cursor on a slip before a key press, since Enter works on the current row. A failed
    // lookup ends this helper alone; the test goes on with the failure recorded.
    void irPara(int codigo) { ASSERT_TRUE(ds().Locate("IXREG", {codigo})) << codigo; }

    QTemporaryDir pasta;
    TnKivDPGerarRemessa* dp = nullptr;
};

// Three rounds on one process: two slips sent together, a load with nothing left, then a third
// slip on the same day. Keeping the same process shows that a save leaves it ready for the next
// load.
TEST_F(GerarRemessaTest, Bank237WritesItsFileDatesTheSlipsAndASecondFileOfTheDayTakesTheNextName) {
    boleto(9001, 120, "1500.00");
    boleto(9002, 121, "980.40");
    rodar();
    ASSERT_EQ(ds().RecordCount(), 2);
    EXPECT_FALSE(dp->ExistemErrosDadosEmpresa());
    EXPECT_EQ(ds().FieldByName("MODULO").AsString(), "Financeiro");
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    EXPECT_TRUE(dp->TemAlteracao());
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();

    // The day is read back from the database instead of the clock, so the expected file name
    // matches the date the save used even when the test runs close to midnight.
    const QDate enviado = dataRemessa(9001).toDate();
    ASSERT_TRUE(enviado.isValid());
    EXPECT_EQ(dataRemessa(9002).toDate(), enviado);
    EXPECT_EQ(sequencia(), 1);
    const QString primeiro = QDir(pasta.path()).filePath("CB" + enviado.toString("ddMM") + "01.REM");
    EXPECT_EQ(dp->ArquivoRemessa(), primeiro);
    ASSERT_EQ(arquivos(), QStringList{QFileInfo(primeiro).fileName()});
    const QByteArray conteudo = ler(primeiro);
    // Both results matter: an empty leiaute means that the layout was not recognised, so a clean
    // problem list is meaningful only together with a recognised layout.
    const kiv::banco::TVerificacao v = kiv::banco::VerificarArquivo(conteudo);
    EXPECT_FALSE(v.leiaute.isEmpty());
    EXPECT_TRUE(v.problemas.isEmpty()) << (v.problemas.isEmpty() ? std::string() : v.problemas.first().texto.toStdString());
    const QStringList l = linhas(primeiro);
    ASSERT_EQ(l.size(), 4);  // header, two slips, trailer
    // Positions 111 to 117 of the header carry the file sequence in seven digits, the same number
    // that the configuration stores after the save.
    EXPECT_EQ(pos(l[0], 111, 117), "0000001");
    // The amount fills 13 digits in cents, without a separator: 1500.00 is 150000, padded on the
    // left to 0000000150000.
    EXPECT_EQ(pos(l[1], 127, 139), "0000000150000");
    EXPECT_TRUE(ds().IsEmpty());  // the written rows left the grid
    EXPECT_EQ(mensagens(), QStringList{TnKivDPGerarRemessa::kSucesso + QDir::toNativeSeparators(primeiro)});

    rodar();  // nothing left to send
    EXPECT_TRUE(ds().IsEmpty());
    EXPECT_EQ(mensagens(), QStringList{TnKivDPGerarRemessa::kSemRegistros});

    // A third slip the same day, with the "Percentual" fine of the company's 2 %.
    executar("UPDATE EMPRESACFGBOLETO SET TIPOMULTA = 2 WHERE CODIGOESCRIT = 1 AND CODIGOEMPRESACFGBOLETO = 3");
    // With fine kind 2 the rate comes from this company-wide default, so the third slip should
    // carry 2 % of 1.50 = 0.03. Both updates must come before the load, because the fine is
    // checked on the loaded slip, before any save.
    executar("UPDATE EMPRESACONFIGURACAO SET TAXAMULTAPADRAO = 2 WHERE CODIGOESCRIT = 1");
    boleto(9003, 120, "1.50");
    rodar();
    ASSERT_EQ(ds().RecordCount(), 1);
    // Boleto may return a null pointer, so this has to be an ASSERT: the next line dereferences
    // the result.
    ASSERT_NE(dp->Boleto(9003), nullptr);
    EXPECT_EQ(dp->Boleto(9003)->ValorMulta, m("0.03"));
    // Enter marks the current row. The grid holds one slip here, so no cursor move is needed
    // first.
    ASSERT_TRUE(dp->Tecla(VK_RETURN)) << dialogos->Textos().join(" | ").toStdString();
    // The file name carries day and month, so after midnight the second file would start again at
    // 01 and the name expected below would be wrong. The test is skipped rather than failed in
    // that case.
    if (enviado != Now().date()) GTEST_SKIP() << "the day changed during the test";
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    const QString segundo = QDir(pasta.path()).filePath("CB" + enviado.toString("ddMM") + "02.REM");
    EXPECT_EQ(dp->ArquivoRemessa(), segundo);
    EXPECT_EQ(ler(primeiro), conteudo);  // the first file is untouched
    const QStringList l2 = linhas(segundo);
    ASSERT_EQ(l2.size(), 3);
    EXPECT_TRUE(kiv::banco::VerificarArquivo(ler(segundo)).problemas.isEmpty());
    EXPECT_EQ(pos(l2[0], 111, 117), "0000002");
    EXPECT_EQ(pos(l2[1], 127, 139), "0000000000150");  // face 1.50 in cents
    EXPECT_EQ(pos(l2[1], 66, 70), "20200");            // fine by percentage: 2.00 %
    // The sequence counts files and not slips: three slips in two files leave it at 2.
    EXPECT_EQ(sequencia(), 2);
}

// Four slips of one configuration differ in origin, payer and issue date. Parameters stay set
// between loads, so each later step changes one or two of them and the result shows the effect of
// that change.
TEST_F(GerarRemessaTest, TheSelectionFollowsTheOriginsThePayerAndTheIssueDates) {
    boleto(9011, 120, "300.00");  // financial receivable
    // A rent receipt of contract 3 (configuration 3, payer address from the property).
    executar(
        "INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, DATADOCUMENTO, "
        "DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES "
        "(1, 9010, 3, 122, 1000.00, '2026-03-02', '2026-03-10', 'D9010', 'S9010', '9010', 'L', 'C')");
    // The receipt points to the slip through CODIGOBOLETO, which makes the slip a rent slip. Its
    // figures give the fine 1100.00 - 1000.00 = 100.00 and the bonus 1000.00 - 900.00 = 100.00
    // that are checked further down.
    executar(
        "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, CODIGOBOLETO, DTREFERENCIA, "
        "VLRALUGUEL, VLRBONIFICADO, VLRMULTA) VALUES (1, 9010, 3, 3, 1, 9010, '2026-03-01', 1000.00, 900.00, 1100.00)");
    // A sales instalment already negotiated, and a slip that charges nothing.
    executar("INSERT INTO VENDA (CODIGOESCRIT, CODIGOVENDA) VALUES (1, 9012)");
    executar("INSERT INTO VENDAPARCELARECEBERCAB (CODIGOESCRIT, CODIGOVENDA, CODIGOPESSOAFIN) VALUES (1, 9012, 121)");
    executar(
        "INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, DATADOCUMENTO, "
        "DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES "
        "(1, 9012, 3, 121, 50.00, '2026-03-02', '2026-03-10', 'D9012', 'S9012', '9012', 'L', 'C')");
    // Situation 4 is what keeps this instalment out. Without this row the slip 9012 would charge
    // nothing and would only repeat the case of 9013.
    executar(
        "INSERT INTO VENDAPARCELARECEBER (CODIGOESCRIT, CODIGOVENDA, CODIGOPARCELA, SITUACAO, VALOR, CODIGOBOLETO) VALUES (1, 9012, 1, 4, "
        "50.00, 9012)");
    executar(
        "INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, DATADOCUMENTO, "
        "DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES "
        "(1, 9013, 3, 121, 50.00, '2026-03-02', '2026-03-10', 'D9013', 'S9013', '9013', 'L', 'C')");
    // Reads the slip codes by row index, without moving the grid's cursor. The list keeps grid
    // order, so the comparisons check the order as well as the set.
    const auto listados = [&] {
        QList<int> c;
        for (int i = 0; i < ds().RecordCount(); ++i) c << ds().ValorEm(i, "IXREG").toInt();
        return c;
    };
    dp->Digitar("pCompetInicial", "01/03/2026");
    dp->Digitar("pCompetFinal", "31/03/2026");
    dp->Item("pCodigoEscrit").SetAsString("1");
    dp->Digitar("pConfiguracaoBoleto", "3");
    dp->Digitar("pNomeArquivoRemessa", pasta.path());
    // The boxes a user ticks store the numbers the load tests for, shown by their names.
    const auto opcoes = TnField::ListaNomesValores(dp->Item("pModulos").Definicao.NomesValores);
    // The size is asserted first because the three lines below index the list.
    ASSERT_EQ(opcoes.size(), 3u);
    EXPECT_EQ(opcoes[0], std::make_pair(QStringLiteral("1"), QStringLiteral("Locação")));
    EXPECT_EQ(opcoes[1], std::make_pair(QStringLiteral("2"), QStringLiteral("Vendas")));
    EXPECT_EQ(opcoes[2], std::make_pair(QStringLiteral("3"), QStringLiteral("Financeiro")));
    dp->Digitar("pModulos", "1;2;3");
    ASSERT_TRUE(dp->ExecutarExterno()) << dialogos->Textos().join(" | ").toStdString();
    // Origin 2 was ticked too, yet 9012 is absent because its instalment is negotiated, and 9013
    // because no origin charges it.
    EXPECT_EQ(listados(), (QList<int>{9010, 9011}));
    irPara(9010);
    EXPECT_EQ(ds().FieldByName("MODULO").AsString(), "Locação");
    // Boleto hands out the record from which the file lines are built. The checks on it cover
    // values that come from the receipt, the contract, the configuration's bank account and the
    // payer.
    const kiv::banco::TBoleto* b = dp->Boleto(9010);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ValorMulta, m("100.00"));  // fine total minus rent total of the receipt
    EXPECT_EQ(b->ValorBonificacao, m("100.00"));
    EXPECT_EQ(b->CodigoContrato, 3);
    EXPECT_EQ(b->Competencia, QDate(2026, 3, 1));
    EXPECT_EQ(b->Cedente.ContaBancaria.Banco, "237");
    // The expected postal code is looked up through the property of the receipt, property 3. If
    // the slip took the address from the payer's own record, this comparison would be the one to
    // notice it.
    const QString cepImovel = valor(
                                  "SELECT V.CEP FROM IMOVEL I JOIN VENDERECO V ON V.CODIGOENDERECO = I.CODIGOENDERECO "
                                  "WHERE I.CODIGOESCRIT = 1 AND I.CODIGOIMOVEL = 3")
                                  .toString();
    // The slip holds the postal code in the form LimparStrToInteger returns, so the database value
    // goes through the same call before the comparison.
    EXPECT_EQ(b->Sacado.Endereco.CEP, Nutil::LimparStrToInteger(cepImovel));
    EXPECT_EQ(b->Sacado.Nome, valor("SELECT NOME FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = 122").toString());

    dp->Digitar("pModulos", "3");
    ASSERT_TRUE(dp->ExecutarExterno());
    EXPECT_EQ(listados(), QList<int>{9011});
    dp->Digitar("pModulos", "1;3");
    dp->Digitar("pCodigoPessoa", "122");
    ASSERT_TRUE(dp->ExecutarExterno());
    // Origins 1 and 3 are both ticked, so the payer alone removes 9011, which belongs to payer
    // 120.
    EXPECT_EQ(listados(), QList<int>{9010});
    dp->Digitar("pCodigoPessoa", "");
    dp->Digitar("pCompetFinal", "01/03/2026");  // the rent slip was issued on the 2nd, the other on the 1st
    ASSERT_TRUE(dp->ExecutarExterno());
    // The end date is part of the range: with 01/03 as both first and last day, the slip issued on
    // 2026-03-01 is listed and the one of 2026-03-02 is not.
    EXPECT_EQ(listados(), QList<int>{9011});
}

// Takes two pieces of company data away one at a time and expects one message for each. The slips
// are still loaded, so the user sees what is waiting while the marks are blocked.
TEST_F(GerarRemessaTest, IncompleteCompanyDataListsTheSlipsButNoneCanBeMarked) {
    boleto(9001, 120, "100.00");
    executar("UPDATE PESSOACONTABANC SET CODIGOAGENCIABANC = NULL WHERE CODIGOPESSOAFIN = 1 AND CODIGOCONTABANC = 3");
    rodar();
    ASSERT_EQ(ds().RecordCount(), 1);
    EXPECT_TRUE(dp->ExistemErrosDadosEmpresa());
    EXPECT_EQ(mensagens(),
              QStringList{"Conta bancária padrão da conf. do boleto nº 3 não possui Agência Bancária. Por favor, informe uma agência "
                          "bancária no cadastro desta conta bancária"});
    // The results of both calls are ignored on purpose; what counts is that neither way of marking
    // changes the row or gives the process something to save.
    dp->Tecla(VK_RETURN);
    dp->Clicar("Selecionar todos.");
    EXPECT_FALSE(marcado(9001));
    EXPECT_FALSE(dp->TemAlteracao());

    // The agency is given back before the address is broken. Otherwise both problems would be
    // reported and the exact one-entry list below would not match.
    executar("UPDATE PESSOACONTABANC SET CODIGOAGENCIABANC = 3 WHERE CODIGOPESSOAFIN = 1 AND CODIGOCONTABANC = 3");
    // The address row stays but is no longer the default one, and this is enough for the company
    // to count as having no default address.
    executar("UPDATE PESSOAENDERECO SET PADRAO = '0' WHERE CODIGOPESSOAFIN = 1");
    rodar();
    EXPECT_TRUE(dp->ExistemErrosDadosEmpresa());
    EXPECT_EQ(mensagens(),
              QStringList{"Pessoa da Empresa (Código 1) não possui Endereço Padrão Cadastrado. Por favor, defina um endereço padrão "
                          "para esta pessoa em seu cadastro."});
}

// Payer 990 has no address at all and payer 991 has a default address without a postal code, so
// the two checks fail separately. Payer 120 is the control that must stay selectable.
TEST_F(GerarRemessaTest, APayerWithoutAddressOrPostalCodeIsListedButRefusedWhenMarked) {
    executar(
        "INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, TIPOINSCFEDERAL, INSCFEDERAL) VALUES (990, 'Sem Endereço', 1, "
        "'11122233396')");
    executar(
        "INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, TIPOINSCFEDERAL, INSCFEDERAL) VALUES (991, 'Sem CEP', 1, '22233344405')");
    executar(
        "INSERT INTO ENDERECO (CODIGOENDERECO, CODIGOTIPOLOGRADORO, CODIGOLOGRADORO, CODIGOBAIRRO, CODIGOMUNICIPIO, CEP) VALUES (990, 1, "
        "1, 1, 1, NULL)");
    // PADRAO '1' makes the address the payer's default. Without it payer 991 would fail the
    // address check first, and the missing postal code would never be reported.
    executar("INSERT INTO PESSOAENDERECO (CODIGOPESSOAFIN, CODIGOENDERECO, PADRAO, NRENDERECO) VALUES (991, 990, '1', '10')");
    boleto(9001, 120, "100.00");
    boleto(9002, 990, "100.00");
    boleto(9003, 991, "100.00");
    rodar();
    ASSERT_EQ(ds().RecordCount(), 3);
    // The same sentence is expected twice: in the message list after the load, and in the dialog
    // when Enter is pressed on the row.
    const QString semEndereco =
        "Erro ao selecionar Boleto nº 9002: Sacado (Pessoa 990 - Sem Endereço) não possui endereço padrão cadastrado. "
        "Cadastre um endereço padrão para o sacado antes de prosseguir.";
    const QString semCep =
        "Erro ao selecionar Boleto nº 9003: Sacado (Pessoa 991 - Sem CEP) não possui CEP informado no seu endereço padrão. "
        "Corrija a informação antes de prosseguir.";
    // One message per refused payer, in slip order. Slip 9001 adds nothing, so the exact list also
    // shows that its payer was accepted.
    EXPECT_EQ(mensagens(), (QStringList{semEndereco, semCep}));

    irPara(9002);
    EXPECT_FALSE(dp->Tecla(VK_RETURN));  // Enter raises the payer check to the user
    EXPECT_TRUE(dialogos->Textos().contains(semEndereco)) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_FALSE(marcado(9002));

    // The button succeeds although two of the three rows cannot be marked; a refused row does not
    // stop the others.
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));  // the refused rows stay unmarked, silently
    EXPECT_TRUE(marcado(9001));
    EXPECT_FALSE(marcado(9002));
    EXPECT_FALSE(marcado(9003));
    irPara(9001);
    dp->Tecla(VK_RETURN);  // Enter on a marked row unmarks it
    EXPECT_FALSE(marcado(9001));
    EXPECT_FALSE(dp->TemAlteracao());
    // With no row marked, the first click marks 9001 and the second click clears it. The refused
    // rows, which stay unmarked throughout, do not keep the button from switching back.
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));
    ASSERT_TRUE(dp->Clicar("Selecionar todos."));  // twice: every row back to unmarked
    EXPECT_EQ(dp->ContarMarcados("GERAR"), 0);
}

// A failure injected into the save, before and after the file is written.
TEST_F(GerarRemessaTest, AFailureMidSaveLeavesNoFileNoDateAndNoSequence) {
    // The exception is created once, outside the loop, because both triggers raise it. Its text is
    // what the test later looks for in the dialog, which proves that the save failed for the
    // injected reason and not for some other one.
    executar("CREATE EXCEPTION E_FALHA_TESTE 'falha injetada'");
    boleto(9001, 120, "100.00");
    boleto(9002, 121, "200.00");
    struct Falha {
        const char* nome;
        const char* gatilho;
    };
    // The first trigger fails on slip 9002, so whatever the same save did for 9001 must be undone
    // with it. The second fails where the configuration's sequence is updated, after the file has
    // been written, so the file has to be removed as well.
    const Falha falhas[] = {
        {"segundo_boleto",
         "CREATE TRIGGER T_FALHA_TESTE FOR BOLETO BEFORE UPDATE AS BEGIN IF (NEW.CODIGOBOLETO = 9002) THEN EXCEPTION E_FALHA_TESTE; END"},
        {"depois_do_arquivo", "CREATE TRIGGER T_FALHA_TESTE FOR EMPRESACFGBOLETO BEFORE UPDATE AS BEGIN EXCEPTION E_FALHA_TESTE; END"},
    };
    for (const Falha& f : falhas) {
        SCOPED_TRACE(f.nome);
        executar(QLatin1String(f.gatilho));
        // Loading again gives unmarked rows. The previous case leaves both rows marked, and the
        // button would clear them instead of marking them.
        rodar();
        ASSERT_TRUE(dp->Clicar("Selecionar todos."));
        EXPECT_FALSE(dp->Gravar());
        EXPECT_TRUE(dialogos->Textos().join(" | ").contains("falha injetada")) << dialogos->Textos().join(" | ").toStdString();
        EXPECT_TRUE(dataRemessa(9001).isNull());
        EXPECT_TRUE(dataRemessa(9002).isNull());
        EXPECT_EQ(sequencia(), 0);
        EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(", ").toStdString();
        EXPECT_EQ(ds().RecordCount(), 2);  // rows and marks stay for a retry
        EXPECT_EQ(dp->ContarMarcados("GERAR"), 2);
        // Both cases use the same trigger name, so it has to be dropped before the next one is
        // created. The retry after the loop needs it gone too.
        executar("DROP TRIGGER T_FALHA_TESTE");
    }
    // No new load comes first: the save works from the rows and marks that the last failure left
    // in place.
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();  // the retry writes it
    // Two failed saves came before this one, yet the sequence is 1, so the failures used up no
    // number.
    EXPECT_EQ(sequencia(), 1);
    EXPECT_EQ(arquivos().size(), 1);
}

// The parameters are set by hand because the rodar helper picks origin 3 alone and expects the
// load to succeed.
TEST_F(GerarRemessaTest, IssueDatesInTheWrongOrderAreRefusedAndRentSlipsNeedThem) {
    dp->Item("pCodigoEscrit").SetAsString("1");
    dp->Digitar("pConfiguracaoBoleto", "3");
    dp->Digitar("pNomeArquivoRemessa", pasta.path());
    dp->Digitar("pModulos", "1;3");
    // The dates become required as soon as the rent origin 1 is in the list, even next to another
    // origin.
    EXPECT_TRUE(dp->Item("pCompetInicial").Required);
    dp->Digitar("pCompetInicial", "10/03/2026");
    dp->Digitar("pCompetFinal", "01/03/2026");
    // 10/03 as first day and 01/03 as last day has to stop the load with the message
    // kCompetencias, not run it and show an empty grid.
    EXPECT_FALSE(dp->ExecutarExterno());
    EXPECT_TRUE(dialogos->Textos().contains(TnKivDPGerarRemessa::kCompetencias)) << dialogos->Textos().join(" | ").toStdString();
    dp->Digitar("pModulos", "2");
    // Changing the origins to 2 alone lifts the requirement at once; no load is needed for the
    // flag to follow.
    EXPECT_FALSE(dp->Item("pCompetInicial").Required);
}

TEST(GerarRemessaAcoesTest, TheActionIsOfferedUnderTheCategoryOfTheHostsModule) {
    TnListaAcoes lista;
    TnKivDPGerarRemessa::GerarPrincAction(lista, {}, TnConjuntoModulos{51, 52, 53});
    // Three modules are passed and one action comes out, so the modules choose the category and do
    // not multiply the entry.
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista[0].Name, "actTnKivDPGerarRemessa");
    EXPECT_EQ(lista[0].Category, "02 Movimentos\\40 Boletos");
    EXPECT_EQ(lista[0].Caption, "Gerar Arquivo Remessa Bancária");
    EXPECT_EQ(lista[0].Index, 6);
    TnListaAcoes vendas;
    // With module 53 alone the same action moves to another category, while a host that also has
    // 51 and 52 gets the first one.
    TnKivDPGerarRemessa::GerarPrincAction(vendas, {}, TnConjuntoModulos{53});
    ASSERT_EQ(vendas.Count(), 1);
    EXPECT_EQ(vendas[0].Category, "02 Movimentos\\46 -Boletos");
}

}  // namespace

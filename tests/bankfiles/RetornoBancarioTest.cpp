// The bank return: the split of a payment, the contract and month of the company's control
// field, the real return files of tests/data (only payments become rows, the file must be
// the configuration's, one row per title, every unmatched item listed), the marks and
// totals, and the save that settles the rental rows and posts them in one transaction.
#include "AmbienteBaixas.h"

#include "RetornoItauTeste.h"
#include "nKivDPRetornoBancario_U.h"

#include "Boleto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kiv::Money;
using kiv::teste::AmbienteBaixas;

namespace {

// For literals that are known to parse, as "1500.00" with a decimal point, since the result is
// dereferenced at once.
Money m(const char* t) { return *Money::parse(QString::fromLatin1(t)); }
using kiv::teste::fixture;
using kiv::teste::ItemItau;
using kiv::teste::retornoItau;

// ---- the split --------------------------------------------------------------------------------

struct CasoDivisao {
    // Also used as the name of the generated test, so only letters, digits and underscores may
    // appear in it.
    const char* nome;
    const char* pago;
    const char* bonificacao;
    const char* desconto;
    const char* multa;
    const char* juros;
};
// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// CasoDivisao. The amounts 100, 90 and 102 are repeated from the test body and must change
// together with it.
void PrintTo(const CasoDivisao& c, std::ostream* os) {
    *os << c.nome << ": face 100, bonificado 90, com multa 102, pago " << c.pago << " -> bonificação " << c.bonificacao << ", desconto "
        << c.desconto << ", multa " << c.multa << ", juros " << c.juros;
}
class DivisaoTest : public ::testing::TestWithParam<CasoDivisao> {};

// The face value is 100, the amount within the bonus 90 and the amount with the fine 102. Paid 95
// leaves a bonus of 5. Paid 85 takes the full bonus of 10 and 5 more as discount. Paid 105 takes
// the fine of 2 and leaves 3 as interest.
TEST_P(DivisaoTest, WhatThePayerPaidSplitsIntoBonusDiscountFineAndInterest) {
    const auto& c = GetParam();
    const auto s = TnKivDPRetornoBancario::Dividir(m("100"), m("90"), m("102"), m(c.pago), Money());
    EXPECT_EQ(s.bonificacao, m(c.bonificacao));
    EXPECT_EQ(s.desconto, m(c.desconto));
    EXPECT_EQ(s.multa, m(c.multa));
    EXPECT_EQ(s.juros, m(c.juros));
    // what the settlement records as paid is exactly what was paid
    EXPECT_EQ(m("100") - s.bonificacao - s.desconto + s.multa + s.juros, m(c.pago));
}

// The cases cover each side of the limits: exactly the bonified amount, between it and the face
// value, exactly the face value, above the amount with the fine, and below the bonified amount.
INSTANTIATE_TEST_SUITE_P(Retorno, DivisaoTest,
                         ::testing::Values(CasoDivisao{"pago_90_bonificado", "90", "10", "0", "0", "0"},
                                           CasoDivisao{"pago_95_parte_da_bonificacao", "95", "5", "0", "0", "0"},
                                           CasoDivisao{"pago_100_face", "100", "0", "0", "0", "0"},
                                           CasoDivisao{"pago_105_multa_e_juros", "105", "0", "0", "2", "3"},
                                           CasoDivisao{"pago_85_bonificacao_e_desconto", "85", "10", "5", "0", "0"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// The field is read as contract, "P", two digits of the year and two of the month. Blanks around
// it are ignored, and a field that breaks the form gives no value at all instead of half of the
// pair.
TEST(ControleRetornoTest, TheControlFieldGivesContractAndMonthOnlyWhenItCarriesBoth) {
    const auto c = TnKivDPRetornoBancario::LerControle(" C12P2601 ");
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->contrato, 12);
    // 2601 becomes the first day of January 2026, the form in which the receipts store their
    // reference month.
    EXPECT_EQ(c->competencia, QDate(2026, 1, 1));
    ASSERT_TRUE(TnKivDPRetornoBancario::LerControle("12P2601").has_value());  // no "C": the digits from the start
    EXPECT_EQ(TnKivDPRetornoBancario::LerControle("12P2601")->contrato, 12);
    EXPECT_FALSE(TnKivDPRetornoBancario::LerControle("C12").has_value());       // no "P"
    EXPECT_FALSE(TnKivDPRetornoBancario::LerControle("C12P2613").has_value());  // month 13
    EXPECT_FALSE(TnKivDPRetornoBancario::LerControle("").has_value());
    // Letters in place of the contract make the whole field invalid and do not yield contract 0.
    EXPECT_FALSE(TnKivDPRetornoBancario::LerControle("CXP2601").has_value());
}

// SetUp writes the accounts and configurations, boleto and reciboManual add what a return can
// match, and ler runs the screen on a file. The remaining helpers look at the result in three
// places: the grid, the message tree and the tables written by the save.
class RetornoBancarioTest : public AmbienteBaixas {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        // Itaú account 03511-0 at agency 0730 (the real file's), its ledger account 1112, and
        // configurations: 1 on it, 2 on the Banco do Brasil account 00028935 of CBR64310.RET,
        // 3 on a Santander account of beneficiary 7401949 (CNAB240SANTANDER.RET), 4 on
        // another Itaú account.
        ::teste::Sql(con(), QStringLiteral(R"(
INSERT INTO AGENCIABANC (CODIGOAGENCIABANC, CODIGOBANCO, NRAGENCIA) VALUES (2, 341, '0730');
INSERT INTO AGENCIABANC (CODIGOAGENCIABANC, CODIGOBANCO, NRAGENCIA) VALUES (3, 1, '3325');
INSERT INTO AGENCIABANC (CODIGOAGENCIABANC, CODIGOBANCO, NRAGENCIA) VALUES (4, 33, '2015');
INSERT INTO AGENCIABANC (CODIGOAGENCIABANC, CODIGOBANCO, NRAGENCIA) VALUES (5, 341, '0379');
INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOAGENCIABANC, NRCONTABANC, DGCONTABANC) VALUES (1, 2, 2, '03511', '0');
INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOAGENCIABANC, NRCONTABANC, DGCONTABANC) VALUES (1, 3, 3, '00028935', '3');
INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOAGENCIABANC, NRCONTABANC, DGCONTABANC) VALUES (1, 4, 4, '13000999', '1');
INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOAGENCIABANC, NRCONTABANC, DGCONTABANC) VALUES (1, 5, 5, '28411', '7');
INSERT INTO YSTCONTA (CODIGOCONTA, DESCRCONTA, TIPOCONTA, CODIGOCONTABANC, CODIGOPESSOACONTA) VALUES (1112, 'Itaú c/c 03511-0', 2, 2, 1);
INSERT INTO YSTCONTA (CODIGOCONTA, DESCRCONTA, TIPOCONTA, CODIGOCONTABANC, CODIGOPESSOACONTA) VALUES (1113, 'Itaú c/c 28411-7', 2, 5, 1)
)"));
        // The second argument is the bank account inserted above, so these calls must come after
        // that script. Only the accounts of configurations 1 and 4 get a ledger account there,
        // which matters as soon as a save has to post.
        configuracao(1, 2, 109, "03511");
        configuracao(2, 3, 17, "28935");
        configuracao(3, 4, 101, "7401949");
        configuracao(4, 5, 109, "28411");
    }
    // Always for company 1, the one that ler sets on the screen.
    void configuracao(int codigo, int conta, int carteira, const char* cedente) {
        ::teste::Sql(con(), QStringLiteral("INSERT INTO EMPRESACFGBOLETO (CODIGOESCRIT, CODIGOEMPRESACFGBOLETO, CODIGOCONTABANC, CARTEIRA, "
                                           "LOCALDEPAGAMENTO, TIPOPROTESTO, TIPOCOBRANCA, EMISSAOBOLETO, ESPECIETITULO, CODIGOCEDENTE) "
                                           "VALUES (1, %1, %2, %3, 'Qualquer banco', 2, 1, 0, 2, '%4')")
                                .arg(codigo)
                                .arg(conta)
                                .arg(carteira)
                                .arg(QLatin1String(cedente)));
    }
    // A slip of a configuration charging the receipt.
    void boleto(int codigo, int cfg, int recibo, const char* nosso, const char* face = "1500.00") {
        ::teste::Sql(con(), QStringLiteral("INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, "
                                           "VALORDOCUMENTO, DATADOCUMENTO, DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, "
                                           "LINHADIGITAVEL, CODIGODEBARRA) VALUES (1, %1, %2, 500, %3, '2026-03-01', '2026-03-10', "
                                           "'D%1', 'S%1', '%4', 'L', 'C')")
                                .arg(codigo)
                                .arg(cfg)
                                .arg(QLatin1String(face), QLatin1String(nosso)));
        ::teste::Sql(con(), QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = %1 WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %2")
                                .arg(codigo)
                                .arg(recibo));
    }
    // A receipt written directly (the file's months are outside the lease): rent 40.00,
    // bonified 38.00, with fine 44.00, its rent event and open tenant title.
    int reciboManual(int codigo, int contrato, QDate competencia, int cfg, const char* nosso, const char* face = "40.00") {
        ::teste::Sql(
            con(), QStringLiteral("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, "
                                  "DTREFERENCIA, DTVENCIMENTO, DTVENCBONIF, DTVENCMULT, VLRALUGUEL, VLRBONIFICADO, VLRMULTA) VALUES "
                                  "(1, %1, 77, %2, 1, '%3', '%4', '%5', '%6', %7, 38.00, 44.00);\n"
                                  "INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO, "
                                  "DATAREFERENCIA) VALUES (1, %1, 500, '%4', %7, 1, 0, '%3');\n"
                                  "INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, "
                                  "TIPOPESSOA) VALUES (1, %1, %1, 77, 500, 2);\n"
                                  "INSERT INTO RECIBOEVENTO (CODIGOESCRIT, CODIGORECIBO, CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, OPERACAO, "
                                  "VLRLANC, TIPOPESSOA, DATAHORAALTER) VALUES (1, %1, 500, 1, 2, 1, %7, 2, CURRENT_TIMESTAMP)")
                        .arg(codigo)
                        .arg(contrato)
                        .arg(competencia.toString(Qt::ISODate), competencia.addDays(9).toString(Qt::ISODate),
                             competencia.addDays(4).toString(Qt::ISODate), competencia.addDays(10).toString(Qt::ISODate))
                        .arg(QLatin1String(face)));
        // Comes after the inserts because boleto writes its number into the receipt with an
        // UPDATE, which would find no row before them.
        boleto(codigo, cfg, codigo, nosso, face);
        return codigo;
    }
    // The counter gives every file a new name, so a test can write a second return without
    // replacing the first.
    QString gravarArquivo(const QByteArray& conteudo) {
        const QString c = pasta.filePath(QStringLiteral("retorno%1.ret").arg(++arquivos_));
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return c;
    }
    // The screen is opened once and reused by later calls, so a second reading also shows whether
    // the rows and messages of the first were replaced. The outcome goes to ok and is not asserted
    // here, since several tests expect a refusal.
    TnKivDPRetornoBancario* ler(const QString& arquivo, int cfg, const QString& imprimir = {}) {
        if (!dp) dp = abrir<TnKivDPRetornoBancario>(QStringLiteral("TnKivDPRetornoBancario"));
        dp->Item("pCodigoEscrit").SetAsString("1");
        dp->Digitar("pCaminhoArquivo", arquivo);
        dp->Digitar("pConfiguracaoBoleto", QString::number(cfg));
        // Chooses the receipts printed after the save: in the tests below "0" prints those of the
        // rent and "0;1;2" those of the sales too. It is set in each call so that no choice is
        // left over from an earlier one.
        dp->Item("pImprimirRecibo").SetAsString(imprimir);
        ok = dp->ExecutarExterno();
        return dp;
    }
    TnClientDataSet& ds() { return dp->nClientDataSet; }
    // Walks the grid with its own cursor and then puts it back, because Tecla and DuploClique act
    // on the current row. On an empty grid there is no row to return to.
    QStringList coluna(const char* campo) {
        QStringList r;
        const int atual = ds().RecNo();
        for (ds().First(); !ds().Eof(); ds().Next()) r << ds().FieldByName(QLatin1String(campo)).AsString();
        if (atual > 0) ds().SetRecNo(atual);
        return r;
    }
    // The top nodes of the message tree and, for one of them, its children.
    QStringList raizes() const {
        QStringList t;
        for (const auto& n : dp->MsgArvore.Raizes()) t << n->texto;
        return t;
    }
    // A node that is not there gives the same empty list as a node without children. To prove that
    // a node is absent, a test has to look in raizes.
    QStringList filhos(const QString& raiz) const {
        QStringList t;
        for (const auto& n : dp->MsgArvore.Raizes())
            if (n->texto == raiz)
                for (const auto& f : n->filhos) t << f->texto;
        return t;
    }
    bool irPara(const char* nosso) { return ds().Locate("NOSSONUMERO", {QString::fromLatin1(nosso)}); }
    // One text per settlement in a fixed order: title, nominal, bonus, discount, fine, interest,
    // fee, paid, date. Sorting by title makes the comparison repeatable, and without settlements
    // the result is an empty text.
    QString baixas() {
        return linhas("SELECT CODIGOTITULO || '|' || VLRNOMINAL || '|' || VLRBONIFICADO || '|' || VLRDESCONTO || '|' || VLRMULTA || '|' || "
                      "VLRJUROS || '|' || VLRTARIFAS || '|' || VLRPAGO || '|' || DTPAGAMENTO FROM TITULOSBAIXA ORDER BY CODIGOTITULO")
            .join(" ; ");
    }
    // One text per entry, as date, account, D or C, and value. The earliest date comes first,
    // which lets a test check from when on there are postings.
    QStringList lancamentos() {
        return linhas(
            "SELECT A.DATAACERTO || ' ' || L.CODIGOCONTA || ' ' || L.NATUREZA || ' ' || L.VALOR FROM YSTACERTOLANC L JOIN "
            "YSTACERTO A ON A.CODIGOESCRIT = L.CODIGOESCRIT AND A.CODIGOACERTO = L.CODIGOACERTO ORDER BY A.DATAACERTO, "
            "L.CODIGOACERTO, L.SEQ");
    }
    QString textos() const { return dialogos->Textos().join(" | "); }

    // The directory and the returns written to it are removed together with the fixture.
    QTemporaryDir pasta;
    // Null until the first call of ler. The helpers for the grid and the message tree use it
    // directly, so they may only be called after that.
    TnKivDPRetornoBancario* dp = nullptr;
    bool ok = false;
    int arquivos_ = 0;
};

// ---- the real files ---------------------------------------------------------------------------

// Santander lists 000000000140-6 twice: "entrada confirmada" (02) and then the payment (06).
TEST_F(RetornoBancarioTest, OnlyPaymentsBecomeRowsAndTheOtherOccurrencesAreListed) {
    // The payment needs an open receipt whose slip belongs to configuration 3. Without it the
    // payment would go to the list of items not found and the grid would stay empty.
    reciboManual(9001, 100, QDate(2016, 3, 1), 3, "140", "10.00");
    ler(fixture("CNAB240SANTANDER.RET"), 3);
    ASSERT_TRUE(ok) << textos().toStdString();
    // The file writes the number with leading zeros and a check digit, the slip holds plain 140,
    // and the two still have to meet.
    ASSERT_EQ(coluna("NOSSONUMERO"), QStringList{"140"});
    EXPECT_EQ(coluna("VALORPAGO"), QStringList{"10.00"});
    EXPECT_EQ(coluna("DATAPAGAMENTO"), QStringList{"01/04/2016"});  // the payment, not the confirmation
    EXPECT_EQ(filhos(TnKivDPRetornoBancario::kNaoLiquidam), QStringList{"Nosso Número 140 - Ocorrência 02 Entrada confirmada"});
    // Only items that settle count when duplicates are looked for.
    EXPECT_FALSE(raizes().contains(TnKivDPRetornoBancario::kDuplicados));  // the confirmation is no second payment
}

// Itaú's write-off (09) reports the fee of 2.10 as the amount: nothing to settle.
TEST_F(RetornoBancarioTest, AWriteOffIsListedNeverOffered) {
    // Both numbers get an open receipt. When 27714592 is then missing from the grid, its
    // occurrence is the reason and not the lack of a slip.
    reciboManual(9001, 100, QDate(2013, 4, 1), 1, "11");
    reciboManual(9002, 100, QDate(2013, 5, 1), 1, "27714592");
    ler(fixture("CNAB400ITAU.RET"), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    ASSERT_EQ(coluna("NOSSONUMERO"), QStringList{"11"});
    EXPECT_EQ(coluna("VALORPAGO"), QStringList{"40.00"});  // what the payer paid, not the 37.90 credited
    EXPECT_EQ(coluna("TARIFAS"), QStringList{"2.10"});
    ASSERT_TRUE(irPara("11"));
    // Had the 37.90 been taken as paid, it would lie below the bonified 38.00 and split into a
    // bonus of 2.00 and a discount of 0.10.
    EXPECT_EQ(ds().FieldByName("DESCONTO").AsMoney(), Money());  // the fee is no discount
    const QStringList l = filhos(TnKivDPRetornoBancario::kNaoLiquidam);
    EXPECT_TRUE(l.contains("Nosso Número 27714592 - Ocorrência 09 Baixa simples")) << l.join(" / ").toStdString();
    // the other 50 payments match nothing here and are listed
    EXPECT_EQ(filhos(TnKivDPRetornoBancario::kNaoEncontrados).size(), 50);
}

// Every configuration numbers its slips from 1: a slip of another configuration with the
// same our-number is not this file's, and a file of another account is refused.
TEST_F(RetornoBancarioTest, TheConfigurationChoosesTheSlipsAndTheFileMustBeItsAccounts) {
    // The two receipts carry the same number and differ in the configuration of their slips, so
    // only the configuration chosen on the screen can tell them apart.
    reciboManual(9001, 100, QDate(2013, 4, 1), 4, "11");  // other Itaú account, same our-number
    reciboManual(9002, 100, QDate(2013, 3, 1), 1, "11");
    ler(fixture("CNAB400ITAU.RET"), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    EXPECT_EQ(coluna("CODIGORECIBO"), QStringList{"9002"});

    ler(fixture("CNAB400ITAU.RET"), 4);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(textos().contains("não é da conta da configuração de boleto nº 4")) << textos().toStdString();
    // The row of the first reading must be gone. If it stayed after a refusal, it could be saved
    // under another configuration.
    EXPECT_TRUE(ds().IsEmpty());
    // a file of another bank is the reader's refusal
    ler(fixture("CBR64310.RET"), 1);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(ds().IsEmpty());
}

// Two payments of one receipt in a return: one row, the second listed as a duplicate.
TEST_F(RetornoBancarioTest, ASecondItemOfATitleIsListedAsDuplicateNotSettledTwice) {
    reciboManual(9001, 100, QDate(2013, 4, 1), 1, "11");
    // The two items are equal in every field, as when a payment is repeated in the file.
    const QDate dia(2013, 5, 20);
    ler(gravarArquivo(retornoItau({{"11", "06", dia, dia.addDays(1), dia, m("40.00"), m("2.10"), m("40.00")},
                                   {"11", "06", dia, dia.addDays(1), dia, m("40.00"), m("2.10"), m("40.00")}})),
        1);
    ASSERT_TRUE(ok) << textos().toStdString();
    // The receipt appears once in the grid, so marking every row settles it once.
    EXPECT_EQ(coluna("CODIGORECIBO"), QStringList{"9001"});
    EXPECT_EQ(filhos(TnKivDPRetornoBancario::kDuplicados), QStringList{"Nosso Número 11 - Recibo 9001 - Valor Pago: 40,00 (não será baixado)"});
}

// Banco do Brasil, no slip of its titles here, the financial search skipped (credited in
// 2009, before the start of the financial posting): every payment is still listed.
TEST_F(RetornoBancarioTest, EveryUnmatchedPaymentIsListedAndThePostingDateIsTheFirstCredit) {
    inicioIntegracao("2026-01-01");
    ler(fixture("CBR64310.RET"), 2);
    ASSERT_TRUE(ok) << textos().toStdString();
    EXPECT_TRUE(ds().IsEmpty());
    // The date is known even though no row was built, so it comes from the items of the file and
    // not from the grid.
    EXPECT_EQ(dp->DataIntegracao(), QDate(2009, 1, 22));
    const QStringList l = filhos(TnKivDPRetornoBancario::kNaoEncontrados);
    // One node for each item read: a payment that matched nothing may not vanish without a trace.
    ASSERT_EQ(l.size(), dp->Itens().GetCountItems());
    EXPECT_EQ(l.first(), "Nosso Número 3");
    EXPECT_EQ(raizes().first(), TnKivDPRetornoBancario::kNadaABaixar.arg(2));  // why the grid is empty
    // The button is enabled with an empty grid as long as the file had items. The return without
    // items in the last test leaves it disabled.
    EXPECT_TRUE(dp->ToolButton("Selecionar todos recibos")->Enabled);
}

// Itaú credits 37.90 of a 40.00 payment (fee 2.10), Banco do Brasil reports the gross 90.64
// (fee 5.00): both tenants paid the face value, and that is what their settlement records.
TEST_F(RetornoBancarioTest, TheSettlementRecordsWhatTheTenantPaidAndKeepsTheBanksFeeApart) {
    // No start date for the posting is set in this test, so the saves write settlements only and
    // the account of configuration 2 needs no ledger account.
    reciboManual(9001, 100, QDate(2013, 4, 1), 1, "11");
    ler(fixture("CNAB400ITAU.RET"), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    // Return marks the current row, and after a reading with one result that is the row wanted.
    ASSERT_TRUE(dp->Tecla(VK_RETURN));
    ASSERT_TRUE(dp->Gravar()) << textos().toStdString();
    // The fee of 2.10 has its own column, and paid remains 40.00, equal to the nominal value.
    // Subtracting the fee would leave the tenant short of the rent.
    EXPECT_EQ(baixas(), "9001|40.00|0.00|0.00|0.00|0.00|2.10|40.00|2013-05-20");

    // The face value is set to the 90.64 of the file, so nothing is left over to be split into a
    // discount or a fine.
    reciboManual(9002, 100, QDate(2009, 1, 1), 2, "3", "90.64");
    ler(fixture("CBR64310.RET"), 2);
    ASSERT_TRUE(ok) << textos().toStdString();
    ASSERT_TRUE(irPara("3"));
    ASSERT_TRUE(dp->Tecla(VK_RETURN));
    ASSERT_TRUE(dp->Gravar()) << textos().toStdString();
    // The settlement of 9001 is still in the table, hence the restriction to the second title.
    EXPECT_EQ(linhas("SELECT VLRPAGO || '|' || VLRTARIFAS || '|' || VLRDESCONTO FROM TITULOSBAIXA WHERE CODIGOTITULO = 9002"),
              QStringList{"90.64|5.00|0.00"});
}

// ---- contract and month of bank 341 ---------------------------------------------------------

TEST_F(RetornoBancarioTest, Bank341ControlC12P2601MatchesOnlyContract12OfJanuary2026) {
    ::teste::Sql(con(), QStringLiteral(R"(
INSERT INTO CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOIMOVEL, CODIGOPESSOAFIN, BAIXADO) VALUES (1, 12, 77, 500, '0');
INSERT INTO CONTRATOLOCACAO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTCONTRATOINI, DTCONTRATOFIM, DTVIGINI, DTVIGFIM, CODIGOINDICEREAJUST, VLRALUGUEL, VLRBONIFICACAO, PERCMULTA, VLRMULTACONTRATUAL, TIPOLOCACAO, TIPOGARANTIA, PERTAXADMIN, INCIDTAXADMIN, VLRTAXADMIN, DATAHORAALTER) VALUES (1, 12, 1, '2025-01-01', '2026-12-31', '2025-01-01', '2026-12-31', 1, 40, 2, 10, 120, 1, 0, 10, 2, 4, CURRENT_TIMESTAMP)
)"));
    // Four receipts share number 77 and configuration 1. One has the right month under contract
    // 100, the others are of contract 12 in December, January and February. Only 9003 has both
    // contract 12 and January 2026.
    reciboManual(9001, 100, QDate(2026, 1, 1), 1, "77");
    reciboManual(9002, 12, QDate(2025, 12, 1), 1, "77");
    reciboManual(9003, 12, QDate(2026, 1, 1), 1, "77");
    reciboManual(9004, 12, QDate(2026, 2, 1), 1, "77");
    const QDate dia(2026, 1, 8);
    // The ninth value of the item is the control field. The item of the second reading omits it.
    ler(gravarArquivo(retornoItau({{"77", "06", dia, dia, dia, m("40.00"), m("0"), m("40.00"), "C12P2601"}})), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    EXPECT_EQ(coluna("CODIGORECIBO"), QStringList{"9003"});
    // without the control field: the our-number alone, lowest contract and earliest month first
    ler(gravarArquivo(retornoItau({{"77", "06", dia, dia, dia, m("40.00"), m("0"), m("40.00")}})), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    // Contract 12 goes before contract 100 and December before January. Receipt 9001 has the
    // lowest code and is still not chosen, so the code does not decide.
    EXPECT_EQ(coluna("CODIGORECIBO"), QStringList{"9002"});
}

// ---- marks, totals and the save ---------------------------------------------------------------

class RetornoGravacaoTest : public RetornoBancarioTest {
protected:
    // The base goes first because the slips refer to its configuration 1. The receipts come from
    // gerar and not from reciboManual, so they have the amounts of the lease: 1500.00 of rent,
    // less 100.00 within the bonus.
    void SetUp() override {
        RetornoBancarioTest::SetUp();
        marco = gerar(QDate(2026, 3, 1));
        abril = gerar(QDate(2026, 4, 1));
        boleto(8001, 1, marco, "501");
        boleto(8002, 1, abril, "502");
    }
    // March paid 1400.00 within the bonus (the bank keeps 2.10), April 1500.00 + 20.00 late.
    QString arquivo() {
        // The first date of an item is recorded as the day of payment and the third is the due
        // date. March is paid on the 4th, before the 10th: 1500.00 - 100.00 = 1400.00. April is
        // paid on the 20th, after the 10th, with 20.00 on top.
        return gravarArquivo(retornoItau({{"501", "06", QDate(2026, 3, 4), QDate(2026, 3, 5), QDate(2026, 3, 10), m("1500.00"), m("2.10"),
                                           m("1400.00")},
                                          {"502", "06", QDate(2026, 4, 20), QDate(2026, 4, 21), QDate(2026, 4, 10), m("1500.00"), m("2.10"),
                                           m("1520.00")}}));
    }
    TnKivDPRetornoBancario::TTotais totais() const { return dp->Totais(); }
    int marco = 0, abril = 0;
};

// Marks are set and removed by three routes, the key, the button and the double click. All must
// move the same totals, so that the last removal ends at exactly zero with no remainder.
TEST_F(RetornoGravacaoTest, MarkingAndUnmarkingRestoresEveryTotal) {
    ler(arquivo(), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    ASSERT_EQ(ds().RecordCount(), 2);
    // Taken before any mark and compared again at the end.
    const auto zero = totais();
    EXPECT_EQ(zero, TnKivDPRetornoBancario::TTotais{});
    ASSERT_TRUE(irPara("502"));
    ASSERT_TRUE(dp->Tecla(VK_RETURN));
    const auto umaLinha = totais();
    EXPECT_EQ(umaLinha.valorPago, m("1520.00"));
    // The panel adds fine and interest into one total, while the settlement keeps them in separate
    // columns.
    EXPECT_EQ(umaLinha.jurosMulta, m("20.00"));
    EXPECT_EQ(umaLinha.tarifas, m("2.10"));
    EXPECT_TRUE(dp->TemAlteracao());
    ASSERT_TRUE(dp->Clicar("Selecionar todos recibos"));  // every row toggles: 502 off, 501 on
    // Only March is marked now. Its 1400.00 replaces April's 1520.00 instead of adding to it.
    EXPECT_EQ(totais().valorPago, m("1400.00"));
    EXPECT_EQ(totais().bonificacao, m("100.00"));
    EXPECT_EQ(dp->ItensMarcados(), 1);
    ASSERT_TRUE(irPara("502"));
    ASSERT_TRUE(dp->DuploClique());
    // Both rows are marked again: 1400.00 + 1520.00 = 2920.00.
    EXPECT_EQ(totais().valorPago, m("2920.00"));
    ASSERT_TRUE(dp->Clicar("Selecionar todos recibos"));
    EXPECT_EQ(totais(), zero);
    EXPECT_EQ(dp->ItensMarcados(), 0);
    EXPECT_FALSE(dp->TemAlteracao());
    // The fields on the screen have to follow the totals kept in memory. Zero shows as "0,00", not
    // as an empty text.
    EXPECT_EQ(dp->PainelTotais()->Item("edTotalValorPago").Texto(), "0,00");
}

// What the tenant paid is what the settlement records; the bank's fee stays on it as the
// office's cost and posts against the bank account, which the bank credited net.
TEST_F(RetornoGravacaoTest, TheSaveSettlesWhatTheTenantPaidAndPostsItInOneTransaction) {
    // Lies before both payments, so both are posted as well as settled.
    inicioIntegracao("2026-01-01");
    ler(arquivo(), 1, "0");
    ASSERT_TRUE(ok) << textos().toStdString();
    ASSERT_TRUE(dp->Clicar("Selecionar todos recibos"));
    ASSERT_TRUE(dp->Gravar()) << textos().toStdString();
    // Title codes are assigned by gerar, so they are looked up through the receipt on the tenant
    // side. March records the bonus of 100.00, and April's extra 20.00 is all fine, with no
    // interest.
    EXPECT_EQ(baixas(), QStringLiteral("%1|1500.00|100.00|0.00|0.00|0.00|2.10|1400.00|2026-03-04 ; "
                                       "%2|1500.00|0.00|0.00|20.00|0.00|2.10|1520.00|2026-04-20")
                            .arg(valor(QStringLiteral("SELECT CODIGOTITULO FROM RECIBOTITULOS WHERE CODIGORECIBO = %1 AND TIPOPESSOA = 2").arg(marco)),
                                 valor(QStringLiteral("SELECT CODIGOTITULO FROM RECIBOTITULOS WHERE CODIGORECIBO = %1 AND TIPOPESSOA = 2").arg(abril))));
    const QStringList l = lancamentos();
    // March makes two pairs. The bank account 1112 is debited 1400.00 against 1201, and the fee of
    // 2.10 is debited to 3104 and credited to 1112. The bank account thus ends at 1397.90, the
    // amount the bank credited.
    EXPECT_TRUE(l.contains("2026-03-04 1112 D 1400.00")) << l.join(" / ").toStdString();
    EXPECT_TRUE(l.contains("2026-03-04 1201 C 1400.00")) << l.join(" / ").toStdString();
    EXPECT_TRUE(l.contains("2026-03-04 3104 D 2.10")) << l.join(" / ").toStdString();
    EXPECT_TRUE(l.contains("2026-03-04 1112 C 2.10")) << l.join(" / ").toStdString();
    EXPECT_TRUE(l.contains("2026-04-20 1112 D 1520.00")) << l.join(" / ").toStdString();
    // The late 20.00 goes to an account of its own and not to the one that receives the rent.
    EXPECT_TRUE(l.contains("2026-04-20 3102 C 20.00")) << l.join(" / ").toStdString();
    // balanced: what is debited is credited
    EXPECT_EQ(valor("SELECT SUM(CASE WHEN NATUREZA = 'D' THEN VALOR ELSE -VALOR END) FROM YSTACERTOLANC"), "0.00");
    EXPECT_TRUE(ds().IsEmpty());  // the settled rows left the grid
    EXPECT_EQ(totais(), TnKivDPRetornoBancario::TTotais{});
    EXPECT_FALSE(dp->TemAlteracao());
    // the receipts printed, one block each
    ASSERT_EQ(relatorios->chamadas.size(), 1u);
    const auto& c = relatorios->chamadas.front();
    EXPECT_EQ(c.modelo, "nKivRRReciboRetornoBancario");
    // The list follows the order of the rows in the grid, with the codes joined by a semicolon.
    EXPECT_EQ(c.Variavel("pListaReciboLocacao"), QStringLiteral("%1;%2").arg(marco).arg(abril));
    ASSERT_FALSE(c.blocos.empty());
    EXPECT_EQ(c.blocos.front().first, "RECIBOS");
    EXPECT_EQ(c.blocos.front().second.size(), 2u);
    // a second reading finds nothing open and, after a save, lists nothing
    ler(arquivo(), 1);
    // The titles are now settled, so the same file can be read again without offering them a
    // second time.
    EXPECT_TRUE(ds().IsEmpty());
    EXPECT_TRUE(raizes().isEmpty()) << raizes().join(" / ").toStdString();
}

// March is settled first and April fails after it. If each settlement were committed on its own,
// March would remain in the table.
TEST_F(RetornoGravacaoTest, AFailureInTheMiddleOfTheSaveLeavesNothingSettled) {
    inicioIntegracao("2026-01-01");
    ler(arquivo(), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    ASSERT_TRUE(dp->Clicar("Selecionar todos recibos"));
    // April's title is settled elsewhere after the reading: the second settlement fails
    ::teste::Sql(con(), QStringLiteral("UPDATE TITULOS SET SITUACAO = 1 WHERE CODIGOTITULO = (SELECT CODIGOTITULO FROM RECIBOTITULOS "
                                       "WHERE CODIGORECIBO = %1 AND TIPOPESSOA = 2)")
                            .arg(abril));
    // The failure comes from the check made at the moment of saving, because the state seen by the
    // reading is already out of date.
    EXPECT_FALSE(dp->Gravar());
    EXPECT_TRUE(textos().contains("já está quitado")) << textos().toStdString();
    // March's settlement is undone together with April's.
    EXPECT_EQ(baixas(), "");
    EXPECT_TRUE(lancamentos().isEmpty());
    // Since nothing was settled, the user can correct the cause and save again without marking the
    // rows anew.
    EXPECT_EQ(coluna("BAIXAR"), (QStringList{"1", "1"}));  // rows and marks kept
    EXPECT_EQ(dp->ItensMarcados(), 2);
}

// Two causes of refusal are tried in turn on the same reading, and neither may leave a settlement
// behind. The marks stay set between the attempts, so the second save needs no new selection.
TEST_F(RetornoGravacaoTest, EveryCheckComesBeforeAnythingIsSettled) {
    inicioIntegracao("2026-01-01");
    ler(arquivo(), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    ASSERT_TRUE(dp->Clicar("Selecionar todos recibos"));
    // no ledger account for the configuration's bank account
    ::teste::Sql(con(), QStringLiteral("UPDATE YSTCONTA SET CODIGOCONTABANC = NULL WHERE CODIGOCONTA = 1112"));
    // With a start date set, a settlement has to be posted, and the posting needs the ledger
    // account linked to the bank account.
    EXPECT_FALSE(dp->Gravar());
    EXPECT_TRUE(textos().contains(TnKivDPRetornoBancario::kSemConta)) << textos().toStdString();
    EXPECT_EQ(baixas(), "");
    ::teste::Sql(con(), QStringLiteral("UPDATE YSTCONTA SET CODIGOCONTABANC = 2 WHERE CODIGOCONTA = 1112"));
    // the rental posting configuration missing: its messages, nothing settled
    ::teste::Sql(con(), QStringLiteral("DELETE FROM YSTCFGLOCACAO"));
    dp->Gravar();  // refused with its messages
    EXPECT_EQ(baixas(), "");
    // The reasons may come in the message tree or in a message box. What counts is that the
    // refusal is explained somewhere.
    EXPECT_FALSE(raizes().isEmpty() && textos().isEmpty());
    // Both rows are still there to be saved later.
    EXPECT_EQ(ds().RecordCount(), 2);
}

// The same screen saves twice, first without a start date and then with one set between the two
// payments.
TEST_F(RetornoGravacaoTest, WithoutAStartDateNothingIsPostedAndAPaymentBeforeItIsSettledOnly) {
    ler(arquivo(), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    ASSERT_TRUE(irPara("501"));
    // Only March is marked. April stays open for the second half of the test.
    ASSERT_TRUE(dp->Tecla(VK_RETURN));
    ASSERT_TRUE(dp->Gravar()) << textos().toStdString();
    EXPECT_NE(baixas(), "");
    // The settlement exists and has no entries: without a start date the save settles and does not
    // post.
    EXPECT_TRUE(lancamentos().isEmpty());
    inicioIntegracao("2026-04-01");
    ler(arquivo(), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    // March is no longer offered because it is settled. The cursor is on April, the only row, so
    // Return marks it.
    ASSERT_EQ(coluna("NOSSONUMERO"), QStringList{"502"});
    ASSERT_TRUE(dp->Tecla(VK_RETURN));
    ASSERT_TRUE(dp->Gravar()) << textos().toStdString();
    EXPECT_FALSE(lancamentos().isEmpty());
    // The entries are sorted by date, so this also shows that March was not posted afterwards.
    EXPECT_TRUE(lancamentos().first().startsWith("2026-04-20"));
}

// A financial receivable (slip 570), a sales commission (580) and an instalment (581) of
// configuration 1 beside March's rent (501), all paid on 09/03/2026.
class RetornoOrigensTest : public RetornoGravacaoTest {
protected:
    // Each slip is tied to a different table: 8070 to the receivable, 8080 to the commission and
    // 8081 to the instalment, next to the rent's 8001. The our-number of an item leads to the
    // slip, and the table that holds the slip gives its origin.
    void SetUp() override {
        RetornoGravacaoTest::SetUp();
        // Comes before the credits of March 2026, since receivables are searched only for returns
        // credited after the posting started.
        inicioIntegracao("2026-01-01");
        ::teste::Sql(con(), QStringLiteral(R"(
INSERT INTO YSTCONTA (CODIGOCONTA, DESCRCONTA, TIPOCONTA) VALUES (3201, 'Serviços a receber', 2);
INSERT INTO YSTCONTA (CODIGOCONTA, DESCRCONTA, TIPOCONTA) VALUES (3202, 'Vendas a receber', 2);
INSERT INTO YSTCONTARECEBERCAB (CODIGOESCRIT, CODIGORECEBERCAB, CODIGOEMPRESACFGBOLETO, HISTORICOCAIXACAB) VALUES (1, 70, 1, 'Mensalidade');
INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, DATADOCUMENTO, DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES (1, 8070, 1, 500, 300.00, '2026-03-01', '2026-03-10', 'D', 'S', '570', 'L', 'C');
INSERT INTO YSTCONTARECEBER (CODIGOESCRIT, CODIGORECEBERCAB, CODIGORECEBER, CODIGOCONTA, CODIGOPESSOAFIN, SITUACAOREC, DOCUMENTOREC, DATAVENCIMENTOREC, VALORREC, SALDOREC, NOMINALREC, CODIGOBOLETO) VALUES (1, 70, 1, 3201, 500, 1, 'NF 12', '2026-03-10', 300.00, 300.00, 300.00, 8070);
INSERT INTO PESSOAGRUPO (CODIGOPESSOAFIN, TIPOGRUPOPESSOA, LCTOSYS, CODIGOCONTA) VALUES (501, 14, '0', 3202);
INSERT INTO VENDA (CODIGOESCRIT, CODIGOVENDA) VALUES (1, 40);
INSERT INTO VENDAIMOVEL (CODIGOESCRIT, CODIGOVENDA, CODIGOIMOVEL) VALUES (1, 40, 77);
INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, DATADOCUMENTO, DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES (1, 8080, 1, 501, 500.00, '2026-03-01', '2026-03-10', 'D', 'S', '580', 'L', 'C');
INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, DATADOCUMENTO, DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES (1, 8081, 1, 501, 1000.00, '2026-03-01', '2026-03-10', 'D', 'S', '581', 'L', 'C');
INSERT INTO VENDACOMISSAORECEBERCAB (CODIGOESCRIT, CODIGOVENDA, CODIGOPESSOAFIN, DOCUMENTO, CODIGOEMPRESACFGBOLETO) VALUES (1, 40, 501, 'COM-40', 1);
INSERT INTO VENDACOMISSAORECEBER (CODIGOESCRIT, CODIGOVENDA, CODIGOCOMISSAOREC, CODIGOBOLETO, SITUACAODOC, VALOR, DATAEMISSAO, DATAVENCIMENTO) VALUES (1, 40, 1, 8080, 1, 500, '2026-02-01', '2026-03-10');
INSERT INTO VENDAPARCELARECEBERCAB (CODIGOESCRIT, CODIGOVENDA, CODIGOPESSOAFIN) VALUES (1, 40, 501);
INSERT INTO VENDAPARCELARECEBERCABGERAR (CODIGOESCRIT, CODIGOVENDA, TIPOPARCELA, SEQPARCELA, CODIGOEMPRESACFGBOLETO, DOCUMENTO) VALUES (1, 40, 1, 1, 1, 'PAR-40');
INSERT INTO VENDAPARCELARECEBER (CODIGOESCRIT, CODIGOVENDA, CODIGOPARCELA, TIPOPROCESSO, SEQPARCELA, SITUACAO, VALOR, CODIGOBOLETO, DATAEMISSAO, DATAVENCIMENTO) VALUES (1, 40, 1, 1, 1, 1, 1000, 8081, '2026-02-01', '2026-03-10')
)"));
        const QDate dia(2026, 3, 9), venc(2026, 3, 10);
        // The last item pays 400.00 of an instalment of 1000.00, the only partial payment in the
        // file.
        arquivoOrigens = gravarArquivo(retornoItau({{"501", "06", dia, dia, venc, m("1500.00"), m("0"), m("1500.00")},
                                                    {"570", "06", dia, dia, venc, m("300.00"), m("1.50"), m("300.00")},
                                                    {"580", "06", dia, dia, venc, m("500.00"), m("0"), m("500.00")},
                                                    {"581", "06", dia, dia, venc, m("1000.00"), m("0"), m("400.00")}}));
    }
    QString arquivoOrigens;
};

TEST_F(RetornoOrigensTest, EachOriginIsSettledAndPostedByItsOwnService) {
    ler(arquivoOrigens, 1, "0;1;2");
    ASSERT_TRUE(ok) << textos().toStdString();
    // The rows keep the order of the file, and both kinds of sales title carry the same module
    // name.
    ASSERT_EQ(coluna("MODULO"), (QStringList{"Locação", "Financeiro", "Vendas", "Vendas"}));
    ASSERT_TRUE(irPara("570"));
    EXPECT_EQ(ds().FieldByName("OBS").AsString(), "Título: 70 / Documento: NF 12");
    ASSERT_TRUE(irPara("581"));
    EXPECT_EQ(ds().FieldByName("OBS").AsString(), "Imóvel: 77");
    // The full value of the instalment is shown next to the 400.00 paid, so a partial payment can
    // be recognised before the save.
    EXPECT_EQ(ds().FieldByName("VALORPARCELA").AsMoney(), m("1000.00"));
    ASSERT_TRUE(dp->Clicar("Selecionar todos recibos"));
    // Counts the commission and the instalment together. The rent and the receivable are marked
    // too and are not in this number.
    EXPECT_EQ(dp->ItensMarcadosVendas(), 2);
    // Sales titles need this account in addition to the ledger account of the bank. It must be
    // filled in before the save, as the test without it shows.
    dp->Item("pContaCaixa").SetAsString("1111");
    ASSERT_TRUE(dp->Gravar()) << textos().toStdString();
    EXPECT_TRUE(ds().IsEmpty()) << coluna("MODULO").join(",").toStdString();
    // Only the rent is settled in this table. The receivable and the sales titles have their own.
    EXPECT_EQ(linhas("SELECT VLRPAGO || '|' || VLRTARIFAS FROM TITULOSBAIXA"), QStringList{"1500.00|0.00"});
    // The full 300.00 was paid, so the balance falls to zero. The fee of 1.50 does not reduce what
    // counts as received.
    EXPECT_EQ(linhas("SELECT SALDOREC || '|' || SITUACAOREC FROM YSTCONTARECEBER WHERE CODIGORECEBERCAB = 70"), QStringList{"0.00|3"});
    EXPECT_EQ(linhas("SELECT COALESCE(SITUACAODOC, 0) FROM VENDACOMISSAORECEBER WHERE CODIGOVENDA = 40"), QStringList{"2"});
    // An instalment keeps its open state until it is paid in full, unlike the commission above,
    // which changed to 2.
    EXPECT_EQ(linhas("SELECT SITUACAO FROM VENDAPARCELARECEBER WHERE CODIGOVENDA = 40"), QStringList{"1"});  // 400 of 1000: partial
    EXPECT_EQ(valor("SELECT COUNT(*) FROM YSTACERTO"), "4");  // rent, receivable, commission, instalment
    EXPECT_EQ(valor("SELECT SUM(CASE WHEN NATUREZA = 'D' THEN VALOR ELSE -VALOR END) FROM YSTACERTOLANC"), "0.00");
    ASSERT_EQ(relatorios->chamadas.size(), 1u);
    const auto& c = relatorios->chamadas.front();
    EXPECT_EQ(c.Variavel("pListaReciboLocacao"), QString::number(marco));
    EXPECT_FALSE(c.Variavel("pListaReciboVendaComissao").isEmpty());
    EXPECT_FALSE(c.Variavel("pListaReciboVendaParcela").isEmpty());
    // One call with two blocks: the first holds the rent receipt, the second the commission and
    // the instalment together. The receivable adds no block.
    ASSERT_EQ(c.blocos.size(), 2u);
    EXPECT_EQ(c.blocos[0].second.size(), 1u);
    EXPECT_EQ(c.blocos[1].second.size(), 2u);
}

// The commission is settled elsewhere after the reading: its kind rolls back and says why;
// the instalment, the rent and the financial receivable are settled all the same.
TEST_F(RetornoOrigensTest, AFailedSalesKindKeepsItsRowsAndTheOthersGoOn) {
    // Only the rent receipts are asked for, so a single print is expected however many sales
    // titles are settled.
    ler(arquivoOrigens, 1, "0");
    ASSERT_TRUE(ok) << textos().toStdString();
    ASSERT_TRUE(dp->Clicar("Selecionar todos recibos"));
    dp->Item("pContaCaixa").SetAsString("1111");
    ::teste::Sql(con(), QStringLiteral("UPDATE VENDACOMISSAORECEBER SET SITUACAODOC = 2 WHERE CODIGOVENDA = 40"));
    // The save reports success although one kind failed. This differs from the rent, where one
    // title that cannot be settled makes the whole save fail.
    ASSERT_TRUE(dp->Gravar()) << textos().toStdString();
    EXPECT_TRUE(textos().contains("comissão 1 da venda 40 não está em aberto")) << textos().toStdString();  // in a message box
    // The failed commission is the one row left, still marked, so it can be tried again. The
    // settled rows are gone from the grid.
    EXPECT_EQ(coluna("NOSSONUMERO"), QStringList{"580"});
    EXPECT_EQ(coluna("BAIXAR"), QStringList{"1"});
    EXPECT_EQ(dp->ItensMarcadosVendas(), 1);
    EXPECT_EQ(linhas("SELECT SALDOREC FROM YSTCONTARECEBER WHERE CODIGORECEBERCAB = 70"), QStringList{"0.00"});
    // This is the settlement of the instalment. The commission left none behind.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VENDATITULOBAIXA"), "1");
    EXPECT_EQ(relatorios->chamadas.size(), 1u);  // the rent receipt printed
}

// The missing account concerns the sales titles only, yet it stops the whole save, so the rent and
// the receivable stay open as well.
TEST_F(RetornoOrigensTest, WithoutTheCashAccountOfSalesNothingIsSettled) {
    ler(arquivoOrigens, 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    ASSERT_TRUE(dp->Clicar("Selecionar todos recibos"));
    EXPECT_FALSE(dp->Gravar());
    EXPECT_TRUE(textos().contains(TnKivDPRetornoBancario::kSemContaCaixa)) << textos().toStdString();
    EXPECT_EQ(baixas(), "");
    EXPECT_EQ(linhas("SELECT SALDOREC FROM YSTCONTARECEBER WHERE CODIGORECEBERCAB = 70"), QStringList{"300.00"});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM YSTACERTO"), "0");
    // All four rows remain for a new attempt once the account is given.
    EXPECT_EQ(ds().RecordCount(), 4);
    // the financial search waits for the start of the posting: a return credited before it
    // offers no receivable
    ::teste::Sql(con(), QStringLiteral("UPDATE YSTCFGFINANCEIRO SET DATAINICIOUTILYST = '2026-06-01'"));
    ler(arquivoOrigens, 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    // The receivable still has its open balance of 300.00, so it is the date that keeps it out:
    // the credits are of March and the start is now in June.
    EXPECT_FALSE(coluna("MODULO").contains("Financeiro"));
}

// The screen adds one action for each of the two module sets, under a different menu category. The
// second part separates an empty return, which is read with success, from a file that does not
// exist, which is refused.
TEST_F(RetornoGravacaoTest, TheScreenOpensFromItsMenuAndAnEmptyReturnListsNothing) {
    TnListaAcoes acoes;
    TnKivDPRetornoBancario::GerarPrincAction(acoes, {}, TnConjuntoModulos{52});
    ASSERT_EQ(acoes.Count(), 1);
    EXPECT_EQ(acoes[0].Caption, TnKivDPRetornoBancario::kCaption);
    EXPECT_EQ(acoes[0].Category, "02 Movimentos\\40 Boletos");
    TnListaAcoes vendas;
    TnKivDPRetornoBancario::GerarPrincAction(vendas, {}, TnConjuntoModulos{53});
    ASSERT_EQ(vendas.Count(), 1);
    EXPECT_EQ(vendas[0].Category, "02 Movimentos\\46 -Boletos");

    QByteArray vazio = retornoItau({});
    ler(gravarArquivo(vazio), 1);
    ASSERT_TRUE(ok) << textos().toStdString();
    EXPECT_TRUE(ds().IsEmpty());
    // With no items there is nothing to report, so even the node that explains an empty grid is
    // left out.
    EXPECT_TRUE(raizes().isEmpty());
    EXPECT_FALSE(dp->ToolButton("Selecionar todos recibos")->Enabled);
    ler(pasta.filePath("nao-existe.ret"), 1);
    // The path lies inside the temporary directory, so no file of that name can be there by
    // chance.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(textos().contains("não foi encontrado")) << textos().toStdString();
}

}  // namespace

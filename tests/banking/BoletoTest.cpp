#include "Apoio.h"
#include "Erros.h"
#include "Modulos.h"
#include "Opcoes.h"
#include <QSet>

using namespace kiv::banco;

namespace {

struct CasoBoleto {
    const char* nome;
    const char* banco;
    int carteira;
    const char* nossoNumero;
    void (*ajustar)(TBoleto&);
    QDate vencimento;
    const char* numeroBancario;
    const char* codigoBarras;
    const char* linha;
};

void bb7(TBoleto& b) {
    b.Convenio = "1622420";
    b.Cedente.ContaBancaria.Agencia = "3325";
    b.Cedente.ContaBancaria.Conta = "28935";
}
void bb6(TBoleto& b) {
    b.Convenio = "123456";
    b.Cedente.ContaBancaria.Agencia = "1234";
    b.Cedente.ContaBancaria.Conta = "12345";
}
void santander(TBoleto& b) {
    b.Cedente.CodigoCedente = "0740194";
    b.Cedente.ContaBancaria.Agencia = "3163";
}
void caixa(TBoleto& b) {
    b.Cedente.CodigoCedente = "123456";
    b.Cedente.ContaBancaria.Agencia = "1234";
}
void bradesco(TBoleto& b) {
    b.Cedente.ContaBancaria.Agencia = "1234";
    b.Cedente.ContaBancaria.Conta = "12345";
}
void itau(TBoleto& b) {
    b.Cedente.ContaBancaria.Agencia = "0730";
    b.Cedente.ContaBancaria.Conta = "03511";
}
void sicredi(TBoleto& b) {
    b.Cedente.CodigoCedente = "12345";
    b.Cedente.ContaBancaria.Agencia = "0165";
    b.Posto = "02";
    b.ByteIdt = "2";
}
void itau196(TBoleto& b) {
    itau(b);
    b.SeuNumero = "1234567";
    b.Cedente.CodigoCedente = "12345";
}
void sicoob05(TBoleto& b);
void sicoob(TBoleto& b) {
    b.Cedente.CodigoCedente = "001234";
    b.Cedente.DigitoCodigoCedente = "5";
    b.Cedente.ContaBancaria.Agencia = "4327";
    b.VariacaoCarteira = "01";
}

void sicoob05(TBoleto& b) {
    sicoob(b);
    b.VariacaoCarteira = "05";
}

// Slips the banks themselves issued, quoted with their typeable line in public
// discussions of open-source slip projects (each case names its thread). Each
// line was taken apart by hand into its fields; the members below are those
// fields, the due date is the one the factor gives in the cycle of the thread's
// date, and the bar code is the line's digits put back in bar-code order.
void sicrediDoBanco(TBoleto& b) {
    b.Cedente.CodigoCedente = "01309";
    b.Cedente.ContaBancaria.Agencia = "0718";
    b.Posto = "62";
    b.ByteIdt = "2";
    b.ValorDocumento = M("1000.00");
    b.DataProcessamento = QDateTime(QDate(2022, 4, 1), QTime(10, 0));  // our-number year 22
}
void caixaDoBanco(TBoleto& b) {
    b.Cedente.CodigoCedente = "621639";
    b.Cedente.ContaBancaria.Agencia = "1234";  // not part of the bar code
    b.ValorDocumento = M("150.00");
    b.DataProcessamento = QDateTime(QDate(2016, 8, 1), QTime(10, 0));
}
void bradescoDoBanco(TBoleto& b) {
    b.Cedente.ContaBancaria.Agencia = "3021";
    b.Cedente.ContaBancaria.Conta = "0052121";
    b.ValorDocumento = M("10.00");
    b.DataProcessamento = QDateTime(QDate(2020, 7, 1), QTime(10, 0));
}
void sicoobDoBanco(TBoleto& b) {
    b.Cedente.CodigoCedente = "100317";
    b.Cedente.DigitoCodigoCedente = "6";
    b.Cedente.ContaBancaria.Agencia = "3069";
    b.VariacaoCarteira = "01";
    b.ValorDocumento = M("1239.72");
    b.DataProcessamento = QDateTime(QDate(2025, 9, 1), QTime(10, 0));
}
void santanderDoBanco(TBoleto& b) {
    b.Cedente.CodigoCedente = "4090365";
    b.Cedente.ContaBancaria.Agencia = "1234";  // not part of the bar code
    b.ValorDocumento = M("930.00");
    b.DataProcessamento = QDateTime(QDate(2022, 3, 1), QTime(10, 0));
}

// Value 123.45 on both sides of the factor restart (9999 on 21/02/2025,
// 1000 on 22/02/2025). Check digits worked by hand:
// - 001, agreement 6 "123456" + "00042": weights 2..9 from the right give
//   2*2 + 4*3 + 6*7 + 5*8 + 4*9 + 3*2 + 2*3 + 1*4 = 150, 150 % 11 = 7, 11 - 7 = 4.
// - 033 "000000000140": 0*2+4*3+1*4 = 16, 16 % 11 = 5, 11 - 5 = 6 (the bank's own
//   digit for that number in CNAB240SANTANDER.RET is 6).
// - 104 "14" + "000000000000042": from the right 2*2 + 4*3 + 4*9 (16th digit)
//   + 1*2 (17th, weights start again) = 54, 54 % 11 = 10, 11 - 10 = 1.
// - 237 wallet "09" + "00000000002", base 7: 2*2 + 9*7 (12th digit) = 67,
//   67 % 11 = 1 -> "P".
// - 341 DAC of 0730 03511 109 00000011 is 4, as the bank printed it in CNAB400ITAU.RET.
const CasoBoleto casos[] = {
    {"BB001_Convenio7", "001", 18, "3", bb7, QDate(2025, 2, 21), "16224200000000003", "00193999900000123450000001622420000000000318",
     "00190.00009 01622.420006 00000.003186 3 99990000012345"},
    {"BB001_Convenio6", "001", 18, "42", bb6, QDate(2025, 2, 21), "12345600042-4", "00191999900000123451234560004212340001234518",
     "00191.23454 60004.212340 00012.345187 1 99990000012345"},
    {"Santander033", "033", 101, "140", santander, QDate(2025, 2, 21), "000000000140-6", "03395999900000123459074019400000000014060101",
     "03399.07404 19400.000006 00140.601014 5 99990000012345"},
    {"Caixa104", "104", 1, "42", caixa, QDate(2025, 2, 21), "14000000000000042-1", "10492999900000123451234560000100040000000420",
     "10491.23456 60000.100044 00000.004200 2 99990000012345"},
    {"Bradesco237", "237", 9, "2", bradesco, QDate(2025, 2, 21), "09/00000000002-P", "23798999900000123451234090000000000200123450",
     "23791.23405 90000.000001 02001.234505 8 99990000012345"},
    {"Itau341", "341", 109, "11", itau, QDate(2025, 2, 21), "109/00000011-4", "34198999900000123451090000001140730035110000",
     "34191.09008 00001.140730 00351.100003 8 99990000012345"},
    {"Sicredi748", "748", 1, "1", sicredi, QDate(2025, 2, 21), "25/200001-0", "74891999900000123451125200001001650212345107",
     "74891.12529 00001.001650 02123.451078 1 99990000012345"},
    {"Sicoob756", "756", 1, "21", sicoob, QDate(2025, 2, 21), "0000021-9", "75697999900000123451432701001234500000219001",
     "75691.43279 01001.234507 00002.190015 7 99990000012345"},
    // Wallets and modalities without a published example at hand: the values
    // below were computed outside this code (an independent script) from the
    // documented rules, not taken from a printed slip.
    // - Bradesco wallet 06: same free field and digit as every Bradesco wallet
    //   ("Boleto de cobrança Bradesco – especificações", free field: agency,
    //   wallet, our-number, account, "0").
    {"Bradesco237_Carteira06", "237", 6, "2", bradesco, QDate(2025, 2, 21), "06/00000000002-9",
     "23791999900000123451234060000000000200123450", "23791.23405 60000.000004 02001.234505 1 99990000012345"},
    // - Itaú wallet 196 (special wallets 106, 107, 122, 142, 143, 195, 196,
    //   198; Itaú "Boleto – especificações técnicas"): wallet, our-number, seu
    //   número 1234567, client code 12345, module 10 of those 23 digits, "0".
    {"Itau341_Carteira196", "341", 196, "11", itau196, QDate(2025, 2, 21), "196/00000011-1", "34198999900000123451960000001112345671234570",
     "34191.96005 00001.112341 56712.345703 8 99990000012345"},
    // - Itaú wallet 112 (book-entry, "Escritural Eletrônica"): the our-number
    //   DAC over wallet + our-number only, like 126, 131, 146, 150 and 168.
    //   Itaú's "Cobrança CNAB 240", note 27 "Dígito do nosso número" (page 30),
    //   names "escriturais" among them, as quoted in laravel-boleto's thread
    //   "itauNossoNumero" (March 2021), where a slip the bank printed for 112
    //   carried 9 where agency + account + wallet + our-number give 7; boleto2net's
    //   thread "Cáculo do DV do Nosso Número - Itaú - Carteira 112" (May 2018)
    //   found the same on second copies from the bank's site. Here: module 10 of
    //   112 00000011 is 0 (with agency and account it would be 8).
    {"Itau341_Carteira112", "341", 112, "11", itau, QDate(2025, 2, 21), "112/00000011-0", "34196999900000123451120000001100730035110000",
     "34191.12002 00001.100734 00351.100003 6 99990000012345"},
    // - Sicoob modality 05 (Sicoob "Especificação do boleto", free field:
    //   wallet, cooperative, modality, client, our-number with digit, "001"):
    //   only the modality differs from the case Sicoob756 (modality 01).
    {"Sicoob756_Modalidade05", "756", 1, "21", sicoob05, QDate(2025, 2, 21), "0000021-9", "75692999900000123451432705001234500000219001",
     "75691.43279 05001.234508 00002.190015 2 99990000012345"},
    // - Caixa SIGCB, our-number 8: the two module 11 digits part ways. Caixa's
    //   "Especificações Técnicas para Emissão de Boletos – Cobrança Bancária
    //   CAIXA – SIGCB" (versão v009, page 1) warns that the free-field digit
    //   admits 0 where the general digit of the bar code does not. Here both
    //   sums leave remainder 0 (11 - 0 = 11): the free field ends in 0 and the
    //   general digit (5th position) is 1. Computed outside this code from the
    //   same rules as the case Caixa104.
    {"Caixa104_DigitoCampoLivreZeroGeralUm", "104", 1, "8", caixa, QDate(2025, 2, 21), "14000000000000008-1",
     "10491999900000123451234560000100040000000080", "10491.23456 60000.100044 00000.000802 1 99990000012345"},
    // Slips issued by the banks (see sicrediDoBanco and the others above):
    // - Sicredi, the line the bank printed ("- BANCO") in openboleto's thread
    //   "Linha Digitavel - Sicredi" (April 2022): collection 1, wallet 1,
    //   our-number 22/200008-8 (its digit over agency 0718, post 62,
    //   beneficiary 01309), R$ 1.000,00 due 05/04/2022 (factor 8946).
    {"Sicredi748_BoletoDoBanco", "748", 1, "8", sicrediDoBanco, QDate(2022, 4, 5), "22/200008-8",
     "74891894600001000001122200008807186201309100", "74891.12222 00008.807182 62013.091004 1 89460000100000"},
    // - Caixa SIGCB without registration (constants 2 and 4), the line of a
    //   slip "gerado pela caixa" in boletophp's thread "Linha digitável e
    //   código de Barras randômico (Boleto caixa)" (August 2016): beneficiary
    //   621639-0, our-number 24000000000089124, R$ 150,00 due 10/08/2016
    //   (factor 6882). The line does not carry the our-number's own digit (3,
    //   worked by hand: module 11, above 9 gives 0).
    {"Caixa104_SemRegistro_BoletoDoBanco", "104", 2, "89124", caixaDoBanco, QDate(2016, 8, 10), "24000000000089124-3",
     "10491688200000150006216390000200040000891247", "10496.21632 90000.200049 00008.912479 1 68820000015000"},
    // - Bradesco wallet 09, the line Bradesco's registration service returned,
    //   in laravel-boleto's thread "Registro via API do Bradesco com Código de
    //   Barras diferente" (July 2020): agency 3021, account 0052121,
    //   our-number 01890000001, R$ 10,00 due 10/07/2020 (factor 8312). The
    //   our-number's digit is not in the line (3, worked by hand: base 7 over
    //   09 + 01890000001, remainder 8).
    {"Bradesco237_BoletoDoBanco", "237", 9, "1890000001", bradescoDoBanco, QDate(2020, 7, 10), "09/01890000001-3",
     "23794831200000010003021090189000000100521210", "23793.02108 90189.000004 01005.212103 4 83120000001000"},
    // - Santander wallet 104 (simple, electronic with registration), the
    //   line printed on the slip in laravel-boleto's thread "Santander - codigo
    //   de barras diferente" (February 2022): beneficiary 4090365, our-number
    //   000000018316-4, R$ 930,00 due 05/03/2022 (factor 8915). The library
    //   there wrote wallet 101 and got another line; so did this code before
    //   it offered wallet 104.
    {"Santander033_Carteira104_BoletoDoBanco", "033", 104, "18316", santanderDoBanco, QDate(2022, 3, 5), "000000018316-4",
     "03391891500000930009409036500000001831640104", "03399.40900 36500.000009 18316.401043 1 89150000093000"},
    // - Sicoob wallet 1, modality 01, the line of the classic free field
    //   (wallet, cooperative, modality, client code, our-number, instalment)
    //   in Sicoob's notice of 2025 quoted in BoletoNetCore's thread "Sicoob -
    //   Código de Barras e Linha digitável" (September 2025): cooperative
    //   3069, client 100317-6, our-number 0015022-9 (its digit, weights 3197,
    //   is in the line), R$ 1.239,72 due 10/09/2025 (factor 1200). The notice
    //   calls this form divergent only for beneficiaries whose code has 8
    //   digits, which need a contract code instead (not built here).
    {"Sicoob756_BoletoDoBanco", "756", 1, "15022", sicoobDoBanco, QDate(2025, 9, 10), "0015022-9",
     "75696120000001239721306901100317600150229001", "75691.30698 01100.317609 01502.290016 6 12000000123972"},
    {"BB001_Convenio7_AposReinicio", "001", 18, "3", bb7, QDate(2025, 2, 22), "16224200000000003",
     "00199100000000123450000001622420000000000318", "00190.00009 01622.420006 00000.003186 9 10000000012345"},
    {"BB001_Convenio6_AposReinicio", "001", 18, "42", bb6, QDate(2025, 2, 22), "12345600042-4",
     "00196100000000123451234560004212340001234518", "00191.23454 60004.212340 00012.345187 6 10000000012345"},
    {"Santander033_AposReinicio", "033", 101, "140", santander, QDate(2025, 2, 22), "000000000140-6",
     "03391100000000123459074019400000000014060101", "03399.07404 19400.000006 00140.601014 1 10000000012345"},
    {"Caixa104_AposReinicio", "104", 1, "42", caixa, QDate(2025, 2, 22), "14000000000000042-1",
     "10498100000000123451234560000100040000000420", "10491.23456 60000.100044 00000.004200 8 10000000012345"},
    {"Bradesco237_AposReinicio", "237", 9, "2", bradesco, QDate(2025, 2, 22), "09/00000000002-P",
     "23793100000000123451234090000000000200123450", "23791.23405 90000.000001 02001.234505 3 10000000012345"},
    {"Itau341_AposReinicio", "341", 109, "11", itau, QDate(2025, 2, 22), "109/00000011-4", "34193100000000123451090000001140730035110000",
     "34191.09008 00001.140730 00351.100003 3 10000000012345"},
    {"Sicredi748_AposReinicio", "748", 1, "1", sicredi, QDate(2025, 2, 22), "25/200001-0", "74897100000000123451125200001001650212345107",
     "74891.12529 00001.001650 02123.451078 7 10000000012345"},
    {"Sicoob756_AposReinicio", "756", 1, "21", sicoob, QDate(2025, 2, 22), "0000021-9", "75692100000000123451432701001234500000219001",
     "75691.43279 01001.234507 00002.190015 2 10000000012345"},
};

void PrintTo(const CasoBoleto& c, std::ostream* os) {
    *os << c.nome << " (banco " << c.banco << ", carteira " << c.carteira << ", nosso número " << c.nossoNumero << ", vencimento "
        << c.vencimento.toString(QStringLiteral("dd/MM/yyyy")).toStdString() << ")";
}

class BoletoPorBanco : public ::testing::TestWithParam<CasoBoleto> {};

}  // namespace

TEST_P(BoletoPorBanco, NossoNumeroCodigoBarrasELinha) {
    const CasoBoleto& c = GetParam();
    TBoleto b;
    PreencherBasico(b, c.banco, c.carteira, c.nossoNumero, c.vencimento);
    c.ajustar(b);
    b.Gerar();
    EXPECT_EQ(b.DadosGerados.NumeroBancario, QString::fromLatin1(c.numeroBancario));
    EXPECT_EQ(b.DadosGerados.CodigoDeBarras, QString::fromLatin1(c.codigoBarras));
    EXPECT_EQ(b.DadosGerados.LinhaDigitavel, QString::fromLatin1(c.linha));
    EXPECT_EQ(CodigoBarrasDaLinha(b.DadosGerados.LinhaDigitavel), b.DadosGerados.CodigoDeBarras);
    EXPECT_EQ(b.DadosGerados.CodigoBancoComDigito.left(3), QString::fromLatin1(c.banco));
    EXPECT_FALSE(b.DadosGerados.NomeDoBanco.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Bancos, BoletoPorBanco, ::testing::ValuesIn(casos), NomeDoCaso());

TEST(Boleto, DigitoBradescoDoManual) {
    // Bradesco's own example: wallet 19, our-number 00000000002 -> digit 8
    // (base 7 weights from the right: 2*2 + 9*7 + 1*2 = 69, 69 % 11 = 3, 11 - 3 = 8)
    TBoleto b;
    PreencherBasico(b, "237", 19, "2");
    bradesco(b);
    b.Gerar();
    EXPECT_EQ(b.DadosGerados.DigitoNossoNumero, QStringLiteral("8"));
    EXPECT_EQ(b.DadosGerados.NumeroBancario, QStringLiteral("19/00000000002-8"));
}

TEST(Boleto, BancoAntigoDoSantander) {
    // 353 is Santander's former code: the slip goes out under 033
    TBoleto b;
    PreencherBasico(b, "353", 101, "140");
    santander(b);
    b.Gerar();
    EXPECT_TRUE(b.DadosGerados.CodigoDeBarras.startsWith(QStringLiteral("0339")));
    EXPECT_EQ(b.DadosGerados.CodigoBancoComDigito, QStringLiteral("033-7"));
}

TEST(Boleto, ValorLimiteDeDezDigitos) {
    TBoleto b;
    PreencherBasico(b, "341", 109, "11");
    itau(b);
    b.ValorDocumento = M("99999999.99");
    EXPECT_NO_THROW(b.Gerar());
    EXPECT_EQ(b.DadosGerados.CodigoDeBarras.mid(9, 10), QStringLiteral("9999999999"));
    b.ValorDocumento = M("100000000.00");
    EXPECT_THROW(b.Gerar(), EBoleto);
}

TEST(Boleto, GerarRecusaComMotivo) {
    struct Caso {
        const char* nome;
        void (*preparar)(TBoleto&);
        const char* trecho;
    };
    const Caso casos[] = {
        {"valor com mais de dez dígitos",
         [](TBoleto& b) {
             PreencherBasico(b, "341", 109, "11");
             itau(b);
             b.ValorDocumento = M("123456789.00");
         },
         "dez dígitos"},
        {"valor negativo",
         [](TBoleto& b) {
             PreencherBasico(b, "341", 109, "11");
             itau(b);
             b.ValorDocumento = M("-1.00");
         },
         "negativo"},
        {"sem convênio no BB",
         [](TBoleto& b) {
             PreencherBasico(b, "001", 18, "3");
             bb7(b);
             b.Convenio.clear();
         },
         "Convênio não informado"},
        {"convênio de 5 dígitos",
         [](TBoleto& b) {
             PreencherBasico(b, "001", 18, "3");
             bb7(b);
             b.Convenio = "12345";
         },
         "4, 6, 7 ou 8"},
        {"sem carteira",
         [](TBoleto& b) {
             PreencherBasico(b, "341", 0, "11");
             itau(b);
         },
         "Carteira não informada"},
        {"carteira que o banco não oferece",
         [](TBoleto& b) {
             PreencherBasico(b, "341", 100, "11");
             itau(b);
         },
         "Carteira 100"},
        {"código do beneficiário longo demais para o Santander",
         [](TBoleto& b) {
             PreencherBasico(b, "033", 101, "1");
             santander(b);
             b.Cedente.CodigoCedente = "12345678";
         },
         "7 dígitos"},
        {"beneficiário da Caixa com letras",
         [](TBoleto& b) {
             PreencherBasico(b, "104", 1, "1");
             caixa(b);
             b.Cedente.CodigoCedente = "12A456";
         },
         "SIGCB"},
        {"sem beneficiário no Sicredi",
         [](TBoleto& b) {
             PreencherBasico(b, "748", 1, "1");
             sicredi(b);
             b.Cedente.CodigoCedente.clear();
         },
         "Sicredi"},
        {"nosso número maior que o campo",
         [](TBoleto& b) {
             PreencherBasico(b, "341", 109, "123456789");
             itau(b);
         },
         "excede 8"},
        {"nosso número com letras",
         [](TBoleto& b) {
             PreencherBasico(b, "237", 9, "12a");
             bradesco(b);
         },
         "somente dígitos"},
        {"sem vencimento",
         [](TBoleto& b) {
             PreencherBasico(b, "237", 9, "1");
             bradesco(b);
             b.DataVencimento = QDate();
         },
         "vencimento"},
        {"vencimento 9000 dias após a emissão",
         [](TBoleto& b) {
             PreencherBasico(b, "237", 9, "1", QDate(2100, 1, 1));
             bradesco(b);
         },
         "fora do ciclo"},
        {"vencimento antes de 2000",
         [](TBoleto& b) {
             PreencherBasico(b, "237", 9, "1", QDate(1999, 12, 31));
             bradesco(b);
         },
         "03/07/2000"},
        {"carteira 196 do Itaú sem seu número",
         [](TBoleto& b) {
             PreencherBasico(b, "341", 196, "11");
             itau196(b);
             b.SeuNumero.clear();
         },
         "Seu número (carteira 196"},
        {"carteira 196 do Itaú sem código do cliente",
         [](TBoleto& b) {
             PreencherBasico(b, "341", 196, "11");
             itau196(b);
             b.Cedente.CodigoCedente.clear();
         },
         "Código do cliente (carteira 196"},
        {"Sicoob sem modalidade",
         [](TBoleto& b) {
             PreencherBasico(b, "756", 1, "21");
             sicoob(b);
             b.VariacaoCarteira.clear();
         },
         "Modalidade de cobrança do Sicoob não informada"},
        {"Sicoob com modalidade de três dígitos",
         [](TBoleto& b) {
             PreencherBasico(b, "756", 1, "21");
             sicoob(b);
             b.VariacaoCarteira = "105";
         },
         "Modalidade de cobrança do Sicoob inválida"},
        {"Sicoob com cliente 1.5",
         [](TBoleto& b) {
             PreencherBasico(b, "756", 1, "21");
             sicoob(b);
             b.Cedente.CodigoCedente = "1.5";
             b.Cedente.DigitoCodigoCedente.clear();
         },
         "somente dígitos"},
        {"Sicredi sem posto",
         [](TBoleto& b) {
             PreencherBasico(b, "748", 1, "1");
             sicredi(b);
             b.Posto.clear();
             b.Cedente.ContaBancaria.DigitoAgencia.clear();
         },
         "Posto não informado"},
        {"byte do Sicredi 1",
         [](TBoleto& b) {
             PreencherBasico(b, "748", 1, "1");
             sicredi(b);
             b.ByteIdt = "1";
         },
         "Byte"},
        {"banco desconhecido", [](TBoleto& b) { PreencherBasico(b, "999", 1, "1"); }, "999"},
        {"banco vazio", [](TBoleto& b) { PreencherBasico(b, "", 1, "1"); }, "Banco não informado"},
        {"agência ausente",
         [](TBoleto& b) {
             PreencherBasico(b, "341", 109, "11");
             itau(b);
             b.Cedente.ContaBancaria.Agencia.clear();
         },
         "Agência"},
    };
    for (const Caso& c : casos) {
        TBoleto b;
        c.preparar(b);
        try {
            b.Gerar();
            ADD_FAILURE() << c.nome << ": deveria recusar";
        } catch (const EBoleto& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << c.nome << ": " << e.mensagem();
            EXPECT_TRUE(b.DadosGerados.CodigoDeBarras.isEmpty()) << c.nome;
        }
    }
}

TEST(Boleto, SicrediAnoDoProcessamento) {
    TBoleto b;
    PreencherBasico(b, "748", 1, "1");
    sicredi(b);
    b.DataProcessamento = QDateTime(QDate(2026, 1, 5), QTime(8, 0));
    b.Gerar();
    EXPECT_TRUE(b.DadosGerados.NumeroBancario.startsWith(QStringLiteral("26/2")));
    // zero value: the free field's value flag is 0
    TBoleto z;
    PreencherBasico(z, "748", 1, "1");
    sicredi(z);
    z.ValorDocumento = kiv::Money();
    z.Gerar();
    EXPECT_EQ(z.DadosGerados.CampoLivre.mid(22, 1), QStringLiteral("0"));
    EXPECT_EQ(b.DadosGerados.CampoLivre.mid(22, 1), QStringLiteral("1"));
}

TEST(Boleto, ListaDonaENaoDona) {
    auto* dona = new TBoletoList(true);
    TBoleto* a = dona->FactoryBoleto();
    TBoleto* b = dona->FactoryBoleto();
    a->CodigoBoleto = 1;
    b->CodigoBoleto = 2;
    {
        TBoletoList vista(false);
        vista.Add(b);
        EXPECT_EQ(vista.GetCountItems(), 1);
    }  // the view does not delete b
    EXPECT_EQ(dona->GetItem(1)->CodigoBoleto, 2);
    dona->rewind();
    QList<int> codigos;
    while (dona->next()) codigos << dona->current()->CodigoBoleto;
    EXPECT_EQ(codigos, (QList<int>{1, 2}));
    EXPECT_EQ(dona->current(), nullptr);
    EXPECT_THROW(dona->GetItem(2), EBoleto);
    delete dona;
}

TEST(Boleto, ControleContratoCompetencia) {
    EXPECT_EQ(ControleContratoCompetencia(12, QDate(2026, 1, 1)), QStringLiteral("C12P2601"));
    EXPECT_EQ(ControleContratoCompetencia(0, QDate(2026, 1, 1)), QString());
    EXPECT_EQ(ControleContratoCompetencia(12, QDate()), QString());
}

TEST(Boleto, CadaCarteiraDaListaDeOpcoesGeraBoleto) {
    // the option list the slip configuration offers and the slip rules are
    // in step: every wallet offered makes a slip, each with its own free field
    struct {
        const char* banco;
        void (*ajustar)(TBoleto&);
    } bancos[] = {{"001", bb7}, {"033", santander}, {"104", caixa}, {"237", bradesco}, {"341", itau196}, {"748", sicredi}, {"756", sicoob}};
    for (const auto& c : bancos) {
        const auto lista = TFactoryBoleto::Carteira(QString::fromLatin1(c.banco));
        QSet<QString> livres;
        for (const TOpcao& o : lista->Itens()) {
            TBoleto b;
            PreencherBasico(b, c.banco, o.Valor, "42");
            c.ajustar(b);
            b.SeuNumero = QStringLiteral("1234567");
            try {
                b.Gerar();
            } catch (const EBoleto& e) {
                ADD_FAILURE() << c.banco << " carteira " << o.Valor << ": " << e.mensagem();
                continue;
            }
            EXPECT_EQ(b.DadosGerados.CodigoDeBarras.size(), 44) << c.banco << " carteira " << o.Valor;
            livres.insert(b.DadosGerados.CampoLivre);
        }
        EXPECT_EQ(livres.size(), lista->Itens().size()) << c.banco << ": duas carteiras com o mesmo campo livre";
    }
    const QStringList bradesco = TFactoryBoleto::Carteira("237")->NomesValores();
    EXPECT_TRUE(bradesco.contains(QStringLiteral("03 - Cobrança com Registro=3"))) << bradesco.join(u'|');
    EXPECT_TRUE(bradesco.contains(QStringLiteral("06 - Cobrança sem Registro=6"))) << bradesco.join(u'|');
    EXPECT_TRUE(TFactoryBoleto::Carteira("341")->NomesValores().filter(QStringLiteral("=196")).size() == 1);
}

/*
 * Checks the arithmetic behind a bank slip: check digits, the due date factor, the 44-digit
 * barcode and the typed line derived from it, plus the text helpers used when files are written.
 * The barcode functions are tested in both directions, since the typed line must lead back to the
 * same barcode. Input that does not fit its field must raise EBoleto.
 */
#include "Apoio.h"
#include "Erros.h"
#include "Modulos.h"
#include "Texto.h"

using namespace kiv::banco;

TEST(Modulos, Modulo10) {
    struct {
        const char* digitos;
        int dv;
    } casos[] = {
        // 0730 03511 109 00000011: Itaú computed 4 for this title (first title of CNAB400ITAU.RET)
        {"07300351110900000011", 4},
        // 2*1=2, 1*... : "0" gives 0, "1" (1*2=2) gives 8, "5" (5*2=10 -> 1+0) gives 9
        {"0", 0},
        {"1", 8},
        {"5", 9},
        // 0730 03511: the account digit 0 printed in the Itaú file header
        {"073003511", 0},
    };
    // For 073003511 the weights 2, 1, 2... from the right give 2+1+1+3+0+0+6+7+0 = 20, a multiple
    // of 10, so the digit is 0 and not 10.
    for (const auto& c : casos) EXPECT_EQ(Modulo10(QString::fromLatin1(c.digitos)), c.dv) << c.digitos;
}

TEST(Modulos, Modulo11CodigoBarras) {
    // digits 2..9 from the right; 0, 10, 11 become 1
    EXPECT_EQ(SomaModulo11(u"000000000140"), 16);                     // 4*3 + 1*4
    // The second argument is the highest weight. With 7 the weights run 2 to 7 and start again, so
    // the twelfth digit from the right gets 7 and the thirteenth gets 2.
    EXPECT_EQ(SomaModulo11(u"1900000000002", 7), 69);                 // Bradesco: 2*2 + 9*7 + 1*2
    EXPECT_EQ(DigitoCodigoBarras(QString(43, QLatin1Char('0'))), 1);  // sum 0 -> 11 -> 1
}

TEST(Modulos, FatorVencimentoPublicado) {
    // the FEBRABAN table: 1000 = 03/07/2000 ... 9999 = 21/02/2025, then 1000 again
    struct {
        QDate data;
        int fator;
    } casos[] = {
        {QDate(2000, 7, 3), 1000},   {QDate(2000, 7, 5), 1002},   {QDate(2002, 5, 1), 1667},
        {QDate(2010, 11, 17), 4789}, {QDate(2025, 2, 21), 9999},  {QDate(2025, 2, 22), 1000},
        {QDate(2025, 2, 23), 1001},  {QDate(2049, 10, 13), 9999}, {QDate(2049, 10, 14), 1000},
    };
    // The factor is 1000 plus the days since 03/07/2000, and it starts over every 9000 days. Three
    // dates in the table share 1000, so a factor alone does not identify a date.
    for (const auto& c : casos) EXPECT_EQ(FatorVencimento(c.data), c.fator) << c.data.toString(Qt::ISODate).toStdString();
}

TEST(Modulos, FatorVencimentoRecusado) {
    // One day before the first date of the table there is no factor to give; a null date is
    // refused in the same way.
    EXPECT_THROW(FatorVencimento(QDate(2000, 7, 2)), EBoleto);
    EXPECT_THROW(FatorVencimento(QDate()), EBoleto);
}

TEST(Modulos, CodigoBarrasRecusaEntradasInvalidas) {
    const QString livre(25, QLatin1Char('0'));
    // The amount is in cents and has 10 digits in the barcode. The calls that follow spoil one
    // argument each: negative amount, free field not of 25 digits, bank code not of 3.
    EXPECT_THROW(MontarCodigoBarras(u"001", QDate(2025, 3, 1), 10000000000LL, livre), EBoleto);  // 11 digits
    EXPECT_NO_THROW(MontarCodigoBarras(u"001", QDate(2025, 3, 1), 9999999999LL, livre));
    EXPECT_THROW(MontarCodigoBarras(u"001", QDate(2025, 3, 1), -1, livre), EBoleto);
    EXPECT_THROW(MontarCodigoBarras(u"001", QDate(2025, 3, 1), 100, u"123"), EBoleto);
    EXPECT_THROW(MontarCodigoBarras(u"01", QDate(2025, 3, 1), 100, livre), EBoleto);
}

TEST(Modulos, LinhaDigitavelIdaEVolta) {
    const QString cb = QStringLiteral("34198999900000123451090000001140730035110000");
    const QString linha = LinhaDigitavel(cb);
    EXPECT_EQ(linha, QStringLiteral("34191.09008 00001.140730 00351.100003 8 99990000012345"));
    EXPECT_EQ(CodigoBarrasDaLinha(linha), cb);
    // one digit typed wrong in the second field is caught by its check digit
    QString errada = linha;
    // Index 13 is the second digit of the second field. Changing 0 to 9 raises that field's sum
    // from 20 to 29, which asks for check digit 1 while the line still carries 0.
    errada[13] = QLatin1Char('9');
    EXPECT_THROW(CodigoBarrasDaLinha(errada), EBoleto);
}

TEST(Texto, AcentosDigitosLimpeza) {
    EXPECT_EQ(RemoverAcentos(u"Ação São João Çãé ü º"), QStringLiteral("Acao Sao Joao Cae u o"));
    EXPECT_EQ(SomenteDigitos(u"12.345.678/0001-95"), QStringLiteral("12345678000195"));
    EXPECT_EQ(SomenteDigitos(u"sem"), QString());
    // The apostrophe becomes a blank, so the words stay apart, while the ampersand is kept.
    EXPECT_EQ(LimparTextoArquivo(u"d'Ávila & Cia"), QStringLiteral("D AVILA & CIA"));
    EXPECT_EQ(AlinharDireita(u"42", 5), QStringLiteral("00042"));
    EXPECT_EQ(AlinharEsquerda(u"abcdef", 3), QStringLiteral("abc"));
}

/*
 * Drives the amount and date editors with simulated keys and checks both what they display and the
 * value they hand over. The amount cases run from a table: each types a text, reads the exact
 * value while the field still has focus, then tabs out and reads the formatted text. Direct tests
 * cover the keypad's decimal key, setting and clearing values from code, and dates that are
 * complete but impossible. The last test saves a window holding an editor as a PNG and reads it
 * back.
 */
#include "Captura.h"
#include "EditorData.h"
#include "EditorValor.h"
#include "CasosNomeados.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using kiv::Decimal;
using kiv::ui::EditorData;
using kiv::ui::EditorValor;

namespace {

// mantissa is the amount without its decimal comma at the scale casas: 1234,5 with two decimals is
// 123450. When valido is false the mantissa is not compared.
struct CasoDigitado {
    const char* digitado;
    int casas;
    bool valido;
    int64_t mantissa;
    const char* exibido;  // after the editor loses focus
};
// GoogleTest finds this overload by argument lookup and uses it to print the parameter when a case
// fails.
void PrintTo(const CasoDigitado& c, std::ostream* os) { *os << c.digitado << " em " << c.casas << " casas"; }

class ValorDigitado : public ::testing::TestWithParam<CasoDigitado> {};

TEST_P(ValorDigitado, LeExatoEExibeNaFormaBrasileira) {
    const auto& c = GetParam();
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* ed = new EditorValor(c.casas);
    // A second field gives Tab somewhere to go; without it the editor would not lose the focus and
    // its formatting on exit would not be seen.
    auto* outro = new QLineEdit;
    l->addWidget(ed);
    l->addWidget(outro);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    ed->setFocus();
    QTest::keyClicks(ed, QString::fromUtf8(c.digitado));
    EXPECT_EQ(ed->valido(), c.valido) << c.digitado;
    if (c.valido) {
        ASSERT_TRUE(ed->valor().has_value()) << c.digitado;
        EXPECT_EQ(ed->valor()->mantissa(), c.mantissa) << c.digitado;
        EXPECT_EQ(ed->valor()->escala(), c.casas);
    }
    QTest::keyClick(ed, Qt::Key_Tab);  // leaving the field formats it
    EXPECT_TRUE(outro->hasFocus());
    EXPECT_EQ(ed->text(), QString::fromUtf8(c.exibido)) << c.digitado;
}

// 0,005 has more decimals than the field and rounds up to 0,01, mantissa 1. 1abc2 keeps just its
// digits and becomes 12,00. 1,2,3 can be typed but is no number, so it stays on screen exactly as
// typed after the exit.
INSTANTIATE_TEST_SUITE_P(Casos, ValorDigitado,
                         ::testing::Values(CasoDigitado{"1234,5", 2, true, 123450, "1.234,50"},
                                           CasoDigitado{"1.234,56", 2, true, 123456, "1.234,56"}, CasoDigitado{"0,005", 2, true, 1, "0,01"},
                                           CasoDigitado{"-10", 2, true, -1000, "-10,00"},
                                           CasoDigitado{"8,123456", 6, true, 8123456, "8,123456"},
                                           CasoDigitado{"1abc2", 2, true, 1200, "12,00"},  // letters never get in
                                           CasoDigitado{"1,2,3", 2, false, 0, "1,2,3"}),
                         kiv::teste::NomeDoCaso());

TEST(EditorValor, TeclaDecimalDoTecladoNumericoViraVirgula) {
    EditorValor ed(2);
    ed.show();
    QTest::keyClicks(&ed, QStringLiteral("12"));
    // The keypad modifier is what tells this key from the period of the main keyboard. Taken as a
    // comma it makes 12,5, which at two decimals has the mantissa 1250.
    QTest::keyClick(&ed, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(&ed, QStringLiteral("5"));
    ASSERT_TRUE(ed.valor().has_value());
    EXPECT_EQ(ed.valor()->mantissa(), 1250);
    // No value and an empty text are the same state, and an empty field counts as valid; requiring
    // a value is not this editor's task.
    ed.setValor(std::nullopt);
    EXPECT_TRUE(ed.vazio());
    EXPECT_TRUE(ed.valido());
    ed.setValor(Decimal(-123456789, 2));
    EXPECT_EQ(ed.text(), QStringLiteral("-1.234.567,89"));
}

TEST(EditorData, DigitadaComBarrasProntasERecusaDataImpossivel) {
    EditorData ed;
    ed.show();
    EXPECT_TRUE(ed.vazio());
    EXPECT_TRUE(ed.valido());
    ed.editor()->setFocus();
    // Typing starts at the first position so that the eight digits fill day, month and year in
    // that order, without the slashes being typed.
    ed.editor()->setCursorPosition(0);
    QTest::keyClicks(ed.editor(), QStringLiteral("01032025"));
    EXPECT_EQ(ed.data(), QDate(2025, 3, 1));
    // A null date empties the field, ready for the second typing.
    ed.setData(QDate());
    ed.editor()->setCursorPosition(0);
    QTest::keyClicks(ed.editor(), QStringLiteral("31022025"));
    // All eight digits are there but February has no day 31, so the editor reports itself invalid
    // and data() gives an invalid QDate instead of a neighbouring day.
    EXPECT_FALSE(ed.valido());
    EXPECT_FALSE(ed.data().isValid());
    ed.setData(QDate(2024, 2, 29));
    EXPECT_EQ(ed.editor()->text(), QStringLiteral("29/02/2024"));
}

TEST(Captura, GravaPngDeUmaJanela) {
    QWidget janela;
    janela.resize(200, 80);
    auto* l = new QVBoxLayout(&janela);
    l->addWidget(new EditorValor(2));
    const QString arq = QDir::temp().filePath(QStringLiteral("kiv-captura-teste.png"));
    // Removes a picture left by an earlier run, so the image read below can only come from this
    // capture.
    QFile::remove(arq);
    ASSERT_TRUE(kiv::ui::CapturarPng(&janela, arq));
    QImage img(arq);
    // The picture is in device pixels: a window 200 wide gives 200 at ratio 1 and 400 at ratio 2.
    EXPECT_EQ(img.width(), janela.width() * int(janela.devicePixelRatio()));
    QFile::remove(arq);
}

}  // namespace

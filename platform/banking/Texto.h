#pragma once
// Text helpers shared by the bank files and the fixed-width generator.
#include <QString>
#include <QStringView>

namespace kiv::banco {

// Removes the accents of Portuguese text ("ação" -> "acao", "Ç" -> "C").
QString RemoverAcentos(QStringView texto);

// Keeps only the digits 0-9 of a text ("12.345-6" -> "123456").
QString SomenteDigitos(QStringView texto);

// Text as written into bank files: accents removed, upper case, each
// apostrophe replaced by a blank, other characters outside printable ASCII
// replaced by a blank.
QString LimparTextoArquivo(QStringView texto);

// Left-pads (right-aligns) `texto` with `preenchimento` to `largura`;
// longer texts keep their rightmost characters.
QString AlinharDireita(QStringView texto, int largura, QChar preenchimento = QLatin1Char('0'));

// Right-pads (left-aligns) with blanks; longer texts are cut on the right.
QString AlinharEsquerda(QStringView texto, int largura, QChar preenchimento = QLatin1Char(' '));

// True when the text is not empty and made only of 0-9.
bool SoDigitos(QStringView texto);

// True for the C0 and C1 control characters and DEL (U+0000-001F, U+007F-009F).
bool Controle(QChar c);

// The text with each control character written as "<XX>" (its code in hex),
// for messages that quote a file: NUL, ESC and the like never reach a
// terminal or a log as they are.
QString Visivel(QStringView texto);

}  // namespace kiv::banco

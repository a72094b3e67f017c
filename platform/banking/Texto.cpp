/*
 * Normalises text for fixed-width bank records and for messages that quote them.
 * LimparTextoArquivo builds on RemoverAcentos and Visivel on Controle, while the other helpers
 * stand alone. Nothing here keeps state or changes its input.
 */
#include "Texto.h"

namespace kiv::banco {

QString RemoverAcentos(QStringView texto) {
    // Decompose (NFD) and drop the combining marks; the few letters that do
    // not decompose are mapped by hand.
    const QString decomposto = texto.toString().normalized(QString::NormalizationForm_D);
    QString saida;
    saida.reserve(decomposto.size());
    for (QChar c : decomposto) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing) continue;
        // NFD leaves these letters whole because they have no canonical decomposition. Three of
        // them expand to two characters, so the result can be longer than the input.
        switch (c.unicode()) {
        case 0x00BA: saida += QLatin1Char('o'); break;  // º
        case 0x00AA: saida += QLatin1Char('a'); break;  // ª
        case 0x00DF: saida += QLatin1String("ss"); break;
        case 0x00C6: saida += QLatin1String("AE"); break;
        case 0x00E6: saida += QLatin1String("ae"); break;
        case 0x00D8: saida += QLatin1Char('O'); break;
        case 0x00F8: saida += QLatin1Char('o'); break;
        default: saida += c;
        }
    }
    return saida;
}

QString SomenteDigitos(QStringView texto) {
    QString saida;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) saida += c;
    return saida;
}

QString LimparTextoArquivo(QStringView texto) {
    // Accents must go before the loop: a composed Ç would become a blank there, but by now it is a
    // plain C.
    QString s = RemoverAcentos(texto).toUpper();
    for (QChar& c : s) {
        if (c == QLatin1Char('\'') || c.unicode() < 0x20 || c.unicode() > 0x7E) c = QLatin1Char(' ');
    }
    return s;
}

QString AlinharDireita(QStringView texto, int largura, QChar preenchimento) {
    // With zero fill, "42" at width 5 gives "00042", while "12345" at width 3 gives "345", losing
    // the leading digits.
    if (texto.size() >= largura) return texto.right(largura).toString();
    return QString(largura - texto.size(), preenchimento) + texto.toString();
}

QString AlinharEsquerda(QStringView texto, int largura, QChar preenchimento) {
    if (texto.size() >= largura) return texto.left(largura).toString();
    return texto.toString() + QString(largura - texto.size(), preenchimento);
}

bool SoDigitos(QStringView texto) {
    // Without this test an empty text would pass, as the loop would find nothing to reject.
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool Controle(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

QString Visivel(QStringView texto) {
    QString saida;
    saida.reserve(texto.size());
    for (QChar c : texto) {
        // ESC (0x1B) becomes "<1B>" and NUL "<00>"; two hex digits suffice because Controle stops
        // at 0x9F.
        if (Controle(c))
            saida += QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            saida += c;
    }
    return saida;
}

}  // namespace kiv::banco

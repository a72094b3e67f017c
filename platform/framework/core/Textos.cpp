/*
 * Joins, tests and cleans short texts, converts dates to and from text, counts months and tells
 * the time. The functions keep no state between calls. NomeMes, FormatarMesAno and MonthsBetween
 * answer an unusable month or date with an empty text or 0 instead of raising.
 */
#include "Textos.h"

#include "FormatoData.h"
#include "TnDMConexao.h"

#include <QRegularExpression>

namespace Nutil {

QString Add(const QString& lista, const QString& item, const QString& separador) {
    if (item.isEmpty()) return lista;
    return lista.isEmpty() ? item : lista + separador + item;
}

bool CheckInInclusion(const QString& lista, const QString& valor) {
    // Compares whole values, so "1" is not found in "10;11".
    for (const QString& v : lista.split(u';', Qt::SkipEmptyParts))
        if (v.trimmed() == valor.trimmed()) return true;
    return false;
}

QString LimparString(const QString& texto, int opcoes) {
    QString t = texto;
    if (opcoes & nlAcentos) {
        // Compatibility decomposition splits "ç" into "c" and a combining mark; the loop below
        // then drops the marks.
        QString d = t.normalized(QString::NormalizationForm_KD);
        t.clear();
        for (QChar c : d)
            if (c.category() != QChar::Mark_NonSpacing) t += c;
    }
    if (opcoes & nlSimbolos) t.remove(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N} ]")));
    if (opcoes & nlEspacos) t.remove(u' ');
    return t;
}

// Signs and separators go too: "12.345-6" gives "123456" and "-5" gives "5".
QString LimparStrToInteger(const QString& texto) {
    QString t;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9') t += c;
    return t;
}

QString CapitalizeCaption(const QString& texto) {
    if (texto.isEmpty()) return texto;
    return texto.left(1).toUpper() + texto.mid(1);
}

QDate LerData(const QString& texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }
QString FormatarData(const QDate& d) { return kiv::FormatarData(d); }

QString NomeMes(int mes) {
    static const char* nomes[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                  "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString FormatarMesAno(const QDate& d, bool nomeDoMes) {
    if (!d.isValid()) return {};
    if (nomeDoMes) return NomeMes(d.month()) + u'/' + QString::number(d.year());
    return d.toString(QStringLiteral("MM/yyyy"));
}

}  // namespace Nutil

namespace Tzqsfuncoes_u {
int MonthsBetween(const QDate& primeiro, const QDate& ultimo) {
    if (!primeiro.isValid() || !ultimo.isValid()) return 0;
    // November 2023 to February 2024: 12 + (2 - 11) + 1 = 4. Days are not looked at.
    const int n = (ultimo.year() - primeiro.year()) * 12 + (ultimo.month() - primeiro.month()) + 1;
    return n < 0 ? 0 : n;
}
}  // namespace Tzqsfuncoes_u

QDateTime Now() {
    if (kiv::db::TnDMConexao::TemAtual()) return kiv::db::TnDMConexao::Atual().DataHoraAtual();
    return QDateTime::currentDateTime();
}

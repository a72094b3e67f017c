#include "NutilSQL.h"

#include <QRegularExpression>
#include <vector>

namespace Nutil {

QString ValorParaSQL(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return QStringLiteral("NULL");
    const int id = valor.metaType().id();
    if (id == qMetaTypeId<kiv::Decimal>()) return valor.value<kiv::Decimal>().toString();
    switch (id) {
    case QMetaType::Bool: return valor.toBool() ? QStringLiteral("'1'") : QStringLiteral("'0'");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar: return QString::number(valor.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: return QString::number(valor.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // never used for amounts; QString::number ignores the locale
        return QString::number(valor.toDouble(), 'g', 15);
    case QMetaType::QDate: return QStringLiteral("DATE '%1'").arg(valor.toDate().toString(Qt::ISODate));
    case QMetaType::QTime: return QStringLiteral("TIME '%1'").arg(valor.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP '%1'").arg(valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    default: {
        QString s = valor.toString();
        s.remove(QChar(0));
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    }
}

bool EhIdentificadorSQL(const QString& nome) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    return re.match(nome).hasMatch();
}

}  // namespace Nutil

namespace Nutilinclusao {

namespace {

struct Faixa {
    QString de;
    QString ate;  // empty for a single value
};

[[noreturn]] void recusar(const QString& texto, const QString& item, const QString& porque) {
    throw EFiltroIntervalo(QStringLiteral("Filtro \"%1\" inválido: \"%2\" %3.").arg(texto, item, porque));
}

QString codigo(const QString& texto, const QString& item) {
    const QString t = item.trimmed();
    if (t.isEmpty()) recusar(texto, item, QStringLiteral("não é um código"));
    for (QChar c : t)
        if (c < u'0' || c > u'9') recusar(texto, item, QStringLiteral("não é um código"));
    QString semZeros = t;
    while (semZeros.size() > 1 && semZeros.front() == u'0') semZeros.remove(0, 1);
    if (semZeros.size() > 18) recusar(texto, item, QStringLiteral("é um código grande demais"));
    return semZeros;
}

// A day ("dd/mm/aaaa") or a whole month ("mm/aaaa"): answers the first and the last day.
std::pair<QDate, QDate> periodo(const QString& texto, const QString& item) {
    static const QRegularExpression dia(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression mes(QStringLiteral("^(\\d{1,2})/(\\d{4})$"));
    const QString t = item.trimmed();
    if (auto m = dia.match(t); m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid()) recusar(texto, item, QStringLiteral("não é uma data válida"));
        return {d, d};
    }
    if (auto m = mes.match(t); m.hasMatch()) {
        const QDate d(m.captured(2).toInt(), m.captured(1).toInt(), 1);
        if (!d.isValid()) recusar(texto, item, QStringLiteral("não é um mês válido"));
        return {d, d.addMonths(1).addDays(-1)};
    }
    recusar(texto, item, QStringLiteral("não é uma data (dd/mm/aaaa) nem um mês (mm/aaaa)"));
}

QString literalData(const QDate& d) { return QStringLiteral("DATE '%1'").arg(d.toString(Qt::ISODate)); }

}  // namespace

QString FilterInterval(const QString& texto, const QString& campo, TTipoInclusao tipo, bool comAnd) {
    if (!Nutil::EhIdentificadorSQL(campo)) throw EFiltroIntervalo(QStringLiteral("Campo \"%1\" inválido para o filtro.").arg(campo));
    if (tipo != tiNumeric && tipo != tiDate) throw EFiltroIntervalo(QStringLiteral("Tipo de filtro %1 não suportado.").arg(int(tipo)));
    if (texto.trimmed().isEmpty()) return {};

    QStringList valores;  // already SQL literals
    QStringList faixas;   // "CAMPO BETWEEN a AND b"
    const QStringList itens = QString(texto).replace(u',', u';').split(u';');
    for (const QString& bruto : itens) {
        const QString item = bruto.trimmed();
        if (item.isEmpty()) continue;  // "1;3;" and "1;;3" mean the same as "1;3"
        const qsizetype traco = item.indexOf(u'-');
        if (traco >= 0) {
            const QString de = item.left(traco);
            const QString ate = item.mid(traco + 1);
            if (ate.contains(u'-')) recusar(texto, item, QStringLiteral("não é um intervalo (use início-fim)"));
            if (de.trimmed().isEmpty() || ate.trimmed().isEmpty())
                recusar(texto, item, QStringLiteral("não é um intervalo (use início-fim)"));
            if (tipo == tiNumeric) {
                const QString a = codigo(texto, de);
                const QString b = codigo(texto, ate);
                if (a.size() > b.size() || (a.size() == b.size() && a > b))
                    recusar(texto, item, QStringLiteral("começa depois de onde termina"));
                faixas << QStringLiteral("%1 BETWEEN %2 AND %3").arg(campo, a, b);
            } else {
                const auto [a, x] = periodo(texto, de);
                const auto [y, b] = periodo(texto, ate);
                Q_UNUSED(x);
                Q_UNUSED(y);
                if (a > b) recusar(texto, item, QStringLiteral("começa depois de onde termina"));
                faixas << QStringLiteral("%1 BETWEEN %2 AND %3").arg(campo, literalData(a), literalData(b));
            }
            continue;
        }
        if (tipo == tiNumeric) {
            valores << codigo(texto, item);
        } else {
            const auto [a, b] = periodo(texto, item);
            if (a == b)
                valores << literalData(a);
            else
                faixas << QStringLiteral("%1 BETWEEN %2 AND %3").arg(campo, literalData(a), literalData(b));
        }
    }
    if (valores.isEmpty() && faixas.isEmpty()) recusar(texto, texto, QStringLiteral("não tem nenhum valor"));
    valores.removeDuplicates();

    QStringList partes;
    constexpr int kMaxIn = 1000;  // the engine's limit on an IN list
    for (qsizetype i = 0; i < valores.size(); i += kMaxIn)
        partes << QStringLiteral("%1 IN (%2)").arg(campo, valores.mid(i, kMaxIn).join(u','));
    partes << faixas;
    const QString condicao = u'(' + partes.join(QStringLiteral(" OR ")) + u')';
    return comAnd ? QStringLiteral(" AND ") + condicao : condicao;
}

}  // namespace Nutilinclusao

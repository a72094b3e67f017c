#include "Atalhos.h"

#include <QMap>
#include <QStringList>

namespace kiv::ui {

// "Shift+Ctrl+C", "Ctrl+Ins", "F4" as Qt reads them; the short names Ins, Del, Esc, Enter too.
QKeySequence Atalho(const QString& texto) {
    static const QMap<QString, QString> nomes{{"INS", "Insert"}, {"DEL", "Delete"},  {"ESC", "Escape"},
                                              {"PGUP", "PgUp"},  {"PGDN", "PgDown"}, {"ENTER", "Return"}};
    QStringList partes = texto.trimmed().split(QLatin1Char('+'), Qt::SkipEmptyParts);
    for (QString& p : partes) {
        p = p.trimmed();
        if (auto it = nomes.find(p.toUpper()); it != nomes.end()) p = *it;
    }
    return QKeySequence::fromString(partes.join(QLatin1Char('+')), QKeySequence::PortableText);
}

}  // namespace kiv::ui

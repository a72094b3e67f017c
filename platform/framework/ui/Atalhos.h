#pragma once
// Shortcut texts as the modules write them ("Shift+Ctrl+C", "Ctrl+Ins", "F4", "Ctrl+Enter").
#include <QKeySequence>
#include <QString>

namespace kiv::ui {
QKeySequence Atalho(const QString& texto);
}

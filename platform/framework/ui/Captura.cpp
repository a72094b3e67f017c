#include "Captura.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace kiv::ui {

bool CapturarPng(QWidget* janela, const QString& arquivo) {
    if (!janela) return false;
    if (!janela->isVisible()) janela->show();
    janela->ensurePolished();
    QApplication::processEvents();
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    return janela->grab().save(arquivo, "PNG");
}

}  // namespace kiv::ui

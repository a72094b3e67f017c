#pragma once
// Renders a window to a PNG file (also under the offscreen platform), for the
// documentation's pictures and for tests that look at a screen.
#include <QString>

class QWidget;

namespace kiv::ui {

bool CapturarPng(QWidget* janela, const QString& arquivo);

}  // namespace kiv::ui

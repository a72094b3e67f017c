#pragma once
// Bank-slip bar codes in report documents. A template writes <img src="itf:DIGITS">; after the
// document is built, PrepararCodigosDeBarras puts a drawn object in place of each such image:
// the ITF symbol painted with QPainter as rectangles, so it stays exact in the preview, on the
// printer and in PDF. Narrow bar 0,254 mm, wide = 3 narrow, bars 13 mm high, 5 mm quiet margins
// around. On a low-resolution screen the narrow bar is snapped to whole device pixels.
#include <QSizeF>
#include <QString>

class QTextDocument;

namespace kiv::ui {

// Replaces the itf: images of the document by drawn bar codes (and registers the drawing on
// its layout); safe to call again, also on a clone.
void PrepararCodigosDeBarras(QTextDocument* documento);
// The size of a symbol of `digitos` with its margins, in millimetres.
QSizeF TamanhoCodigoBarrasMm(const QString& digitos);

}  // namespace kiv::ui

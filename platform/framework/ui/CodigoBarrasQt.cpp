#include "CodigoBarrasQt.h"

#include "Itf.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <cmath>
#include <numeric>

namespace kiv::ui {

namespace {

constexpr int kObjetoItf = QTextFormat::UserObject + 41;
constexpr int kPropDigitos = QTextFormat::UserProperty + 41;
constexpr double kEstreitoMm = 0.254, kAlturaMm = 13.0, kMargemMm = 5.0;
// Layout units of a document (logical pixels at 96 dpi) per millimetre.
constexpr double kPxPorMm = 96.0 / 25.4;

class TnDesenhoItf : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& f) override {
        const QSizeF mm = TamanhoCodigoBarrasMm(f.property(kPropDigitos).toString());
        return {mm.width() * kPxPorMm, mm.height() * kPxPorMm};
    }
    void drawObject(QPainter* p, const QRectF& r, QTextDocument*, int, const QTextFormat& f) override {
        std::vector<int> larguras;
        try {
            larguras = kiv::LargurasItf(f.property(kPropDigitos).toString());
        } catch (...) {
            return;  // an invalid code draws nothing (the typeable line is printed beside it)
        }
        p->save();
        const QTransform t = p->deviceTransform();
        const double escala = std::hypot(t.m11(), t.m12());
        double unidade = kEstreitoMm * kPxPorMm * escala;  // device pixels per narrow unit
        const bool ajustar = unidade < 4.0;
        if (ajustar) unidade = std::max(1.0, std::round(unidade));
        QPointF origem = t.map(QPointF(r.left() + kMargemMm * kPxPorMm, r.top() + kMargemMm * kPxPorMm));
        if (ajustar) origem = QPointF(std::round(origem.x()), std::round(origem.y()));
        const double altura = kAlturaMm * kPxPorMm * escala;
        p->resetTransform();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::black);
        double x = origem.x();
        bool barra = true;
        for (int w : larguras) {
            if (barra) p->drawRect(QRectF(x, origem.y(), w * unidade, altura));
            x += w * unidade;
            barra = !barra;
        }
        p->restore();
    }
};

}  // namespace

QSizeF TamanhoCodigoBarrasMm(const QString& digitos) {
    int unidades = 0;
    try {
        const auto l = kiv::LargurasItf(digitos);
        unidades = std::accumulate(l.begin(), l.end(), 0);
    } catch (...) {
    }
    return {unidades * kEstreitoMm + 2 * kMargemMm, kAlturaMm + 2 * kMargemMm};
}

void PrepararCodigosDeBarras(QTextDocument* doc) {
    if (!doc) return;
    auto* layout = doc->documentLayout();
    if (!doc->property("kivItf").toBool()) {
        layout->registerHandler(kObjetoItf, new TnDesenhoItf(doc));
        doc->setProperty("kivItf", true);
    }
    // Collect first, replace from the end, so positions stay valid.
    std::vector<std::pair<int, QString>> achados;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat cf = frag.charFormat();
            if (!cf.isImageFormat()) continue;
            const QString nome = cf.toImageFormat().name();
            if (!nome.startsWith(QLatin1String("itf:"), Qt::CaseInsensitive)) continue;
            for (int i = 0; i < frag.length(); ++i) achados.emplace_back(frag.position() + i, nome.mid(4));
        }
    for (auto it = achados.rbegin(); it != achados.rend(); ++it) {
        QTextCursor c(doc);
        c.setPosition(it->first);
        c.setPosition(it->first + 1, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setObjectType(kObjetoItf);
        f.setProperty(kPropDigitos, it->second);
        c.insertText(QString(QChar::ObjectReplacementCharacter), f);
    }
}

}  // namespace kiv::ui

#include "CodigoBarrasQt.moc"

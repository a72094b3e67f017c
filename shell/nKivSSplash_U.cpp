#include "nKivSSplash_U.h"

#include <QLabel>

TnKivSSplash::TnKivSSplash(QWidget* parent) : TnFrmSplashCorvane(parent) {
    setObjectName(QStringLiteral("nKivSSplash"));
    setWindowTitle(QStringLiteral("nKivSSplash"));
    nImageFundo->setFixedSize(469, 333);
}

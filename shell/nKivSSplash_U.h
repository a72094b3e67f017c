#pragma once
// The splash of nKiv.
#include "FrmMenuCorvane.h"

class TnKivSSplash : public TnFrmSplashCorvane {
    Q_OBJECT
public:
    explicit TnKivSSplash(QWidget* parent = nullptr);

protected:
    // One line, empty.
    QStringList GetListaSplashItens() override { return {QString()}; }
};

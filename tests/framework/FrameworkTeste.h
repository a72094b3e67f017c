#pragma once
// What every framework test needs: its own settings file, scripted dialogs and a
// registry without the modules of other tests.

#include "Configuracao.h"
#include "Dialogos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kiv::teste {

// Installs scripted dialogs and a settings file of the test's own (KIV_CONFIG).
class AmbienteFramework {
public:
    AmbienteFramework() {
        anterior_ = qgetenv("KIV_CONFIG");
        ini_ = pasta_.filePath(QStringLiteral("nKiv.ini"));
        qputenv("KIV_CONFIG", ini_.toLocal8Bit());
        dialogos = std::make_shared<TnDialogosRoteirizados>();
        DefinirDialogos(dialogos);
        Nutilconfig::nConfig().DefinirModoTeste(true);
    }
    ~AmbienteFramework() {
        DefinirDialogos(nullptr);
        if (anterior_.isEmpty()) qunsetenv("KIV_CONFIG");
        else qputenv("KIV_CONFIG", anterior_);
    }
    QString pasta() const { return pasta_.path(); }
    QString ini() const { return ini_; }
    std::shared_ptr<TnDialogosRoteirizados> dialogos;

private:
    QTemporaryDir pasta_;
    QString ini_;
    QByteArray anterior_;
};

}  // namespace kiv::teste

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

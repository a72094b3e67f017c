#pragma once
// What every test that runs framework modules needs: a settings file of its own
// (KIV_CONFIG), scripted dialogs that record every text shown, and the framework's test
// mode. Everything is put back when the environment ends.

#include "Configuracao.h"
#include "Dialogos.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Readable texts in test failures.
#ifndef KIV_TESTE_PRINTTO_TEXTOS
#define KIV_TESTE_PRINTTO_TEXTOS
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }
#endif

namespace kiv::teste {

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
        if (anterior_.isEmpty())
            qunsetenv("KIV_CONFIG");
        else
            qputenv("KIV_CONFIG", anterior_);
    }
    AmbienteFramework(const AmbienteFramework&) = delete;
    AmbienteFramework& operator=(const AmbienteFramework&) = delete;

    QString pasta() const { return pasta_.path(); }
    QString ini() const { return ini_; }
    std::shared_ptr<TnDialogosRoteirizados> dialogos;

private:
    QTemporaryDir pasta_;
    QString ini_;
    QByteArray anterior_;
};

}  // namespace kiv::teste

#pragma once
// What the desktop tests share: a settings file of the test's own, the framework's test
// mode, the dialogs port of the test's choice, and a way to answer a modal window the way a
// user does (clicking its buttons) while the code under test waits in it.
#include "AmbienteFramework.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>
#include <memory>

namespace kiv::teste {

using AmbienteUi = AmbienteFramework;

// Runs `acao` on the next modal window to appear (the event loop is polled while the
// code under test shows it). Answers nothing; the action closes the window.
inline void QuandoModal(std::function<void(QWidget*)> acao) {
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, acao] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible()) return;
        t->stop();
        t->deleteLater();
        acao(m);
    });
    t->start();
}

// The button of a window whose text is `texto` (null when none).
inline QAbstractButton* Botao(QWidget* janela, const QString& texto) {
    for (auto* b : janela->findChildren<QAbstractButton*>())
        if (b->text().remove(QLatin1Char('&')) == texto) return b;
    return nullptr;
}

}  // namespace kiv::teste

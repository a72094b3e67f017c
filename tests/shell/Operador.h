#pragma once
// A person at the keyboard, for tests of the program as it is started: it answers every
// real dialog the program shows (sign-in, first access, selection, message boxes) the way
// a user would, and writes down what it saw. It works on the widgets themselves, so the
// program runs with the dialogs it has in production.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>

namespace kiv::teste {

class Operador {
public:
    // What the person types.
    QString senha = QStringLiteral("Senha#Teste1");
    QString confirmacao;  // first access: empty means the same as `senha`
    std::map<QString, QString> selecao = {{QStringLiteral("CODIGOESCRIT"), QStringLiteral("1")},
                                          {QStringLiteral("DTREFERENCIA_MAIORIGUAL"), QStringLiteral("01/12/2026")},
                                          {QStringLiteral("DTREFERENCIA_MENORIGUAL"), QStringLiteral("31/12/2026")}};

    // What it saw.
    QStringList mensagens;       // texts of every message box, in order
    QStringList outrosDialogos;  // titles of other dialogs (closed as a user who looked would)
    int acessos = 0;             // sign-in dialogs answered
    int primeirosAcessos = 0;    // first-access dialogs answered
    int selecoes = 0;            // selection dialogs answered

    // Called for a dialog before the usual answer; true when it was handled.
    std::function<bool(QDialog*)> antes;

    Operador() {
        timer_.setInterval(15);
        QObject::connect(&timer_, &QTimer::timeout, [this] { olhar(); });
        timer_.start();
    }

    // Waits, serving the event loop, until `pronto` holds or the time runs out.
    static bool Esperar(const std::function<bool()>& pronto, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!pronto()) {
            if (t.elapsed() > ms) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

private:
    void olhar() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (!d || !d->isVisible() || d->property("kivOperadorViu").toBool()) continue;
            d->setProperty("kivOperadorViu", true);
            if (antes && antes(d)) continue;
            if (auto* box = qobject_cast<QMessageBox*>(d)) {
                responderCaixa(box);
            } else if (d->objectName() == QLatin1String("nFrmSelecao")) {
                ++selecoes;
                for (QLineEdit* e : d->findChildren<QLineEdit*>())
                    if (auto it = selecao.find(e->objectName().toUpper()); it != selecao.end()) e->setText(it->second);
                clicarOk(d);
            } else if (ehEntrada(d)) {
                responderEntrada(d);
            } else {
                outrosDialogos << d->windowTitle();
                d->reject();
            }
        }
    }

    static bool ehEntrada(QDialog* d) {
        return d->windowTitle() == QLatin1String("KIV - Vestar") && d->findChildren<QLineEdit*>().size() == 2;
    }

    void responderEntrada(QDialog* d) {
        const auto caixas = d->findChildren<QLineEdit*>();
        bool primeiro = false;
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->text().startsWith(QLatin1String("Primeiro acesso"))) primeiro = true;
        if (primeiro) {
            ++primeirosAcessos;
            caixas[0]->setText(senha);
            caixas[1]->setText(confirmacao.isEmpty() ? senha : confirmacao);
        } else {
            ++acessos;
            caixas[1]->setText(senha);
        }
        clicarOk(d);
    }

    void responderCaixa(QMessageBox* box) {
        mensagens << box->text();
        // "Não" to a question (nothing is saved by the test's visit), else the box's own
        // closing answer
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QLatin1String("Não") || b->text() == QLatin1String("&Não")) {
                b->click();
                return;
            }
        if (QAbstractButton* esc = box->escapeButton())
            esc->click();
        else
            box->reject();
    }

    static void clicarOk(QDialog* d) {
        if (auto* bb = d->findChild<QDialogButtonBox*>())
            if (QPushButton* ok = bb->button(QDialogButtonBox::Ok)) {
                ok->click();
                return;
            }
        d->accept();
    }

    QTimer timer_;
};

}  // namespace kiv::teste

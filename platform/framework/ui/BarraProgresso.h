#pragma once
// The progress display of a long run: a caption over a bar, kept in step with the
// framework's progress model. A total of 0 shows the busy (indeterminate) bar with the
// caption only. The work runs on the window thread, so every change repaints the
// display and lets pending paint events through (user input waits), at most every
// few tens of milliseconds: the window does not freeze and the user sees how far it is.
#include "Observadores.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class TnProgresso;

class TnBarraProgresso : public QWidget {
    Q_OBJECT
public:
    explicit TnBarraProgresso(QWidget* parent = nullptr);
    ~TnBarraProgresso() override;
    // Follows the model until Desligar or destruction.
    void Ligar(TnProgresso& p);
    void Desligar();
    QString Caption() const;
    QProgressBar* Barra() const { return barra_; }
    // Shows the model's state now.
    void Atualizar();

private:
    TnProgresso* p_ = nullptr;  // read only while the binding holds (the model may go first)
    TnLigacao ligacao_;
    QLabel* caption_;
    QProgressBar* barra_;
    QElapsedTimer ultimaPintura_;
};

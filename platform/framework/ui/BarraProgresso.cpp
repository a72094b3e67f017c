#include "BarraProgresso.h"

#include "Mensagens.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TnBarraProgresso::TnBarraProgresso(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("nProgresso"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(2);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("nProgressoCaption"));
    barra_ = new QProgressBar(this);
    barra_->setObjectName(QStringLiteral("nProgressoBarra"));
    barra_->setTextVisible(true);
    barra_->setFormat(QStringLiteral("%v de %m (%p%)"));
    l->addWidget(caption_);
    l->addWidget(barra_);
    hide();
}

TnBarraProgresso::~TnBarraProgresso() { Desligar(); }

void TnBarraProgresso::Ligar(TnProgresso& p) {
    Desligar();
    p_ = &p;
    ligacao_ = p.OnMudar.Ligar([this](const TnProgresso&) { Atualizar(); });
    Atualizar();
}

void TnBarraProgresso::Desligar() {
    ligacao_.Desligar();  // safe when the model is already gone
    p_ = nullptr;
}

QString TnBarraProgresso::Caption() const { return caption_->text(); }

void TnBarraProgresso::Atualizar() {
    if (!p_ || !ligacao_.Ligada()) return;
    caption_->setText(p_->Caption());
    if (p_->Indeterminado()) {
        barra_->setRange(0, 0);
    } else {
        barra_->setRange(0, p_->Total());
        barra_->setValue(std::min(p_->Posicao(), p_->Total()));
    }
    setVisible(p_->Visivel());
    if (!isVisible()) return;
    if (!ultimaPintura_.isValid() || ultimaPintura_.elapsed() >= 40 || p_->Posicao() >= p_->Total()) {
        ultimaPintura_.restart();
        repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

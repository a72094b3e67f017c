#pragma once
// The dialogs port on the desktop: message boxes with the captions the framework gives
// ("Sim", "Não", "Ok"), answering the index of the button pressed (closing the box or
// Esc answers the last button); a list chooser; folder and file choosers; and the error
// of a field or parameter, which focuses that control on the active form before the
// text is shown.
#include "Dialogos.h"

class QWidget;

class TnDialogosQt : public INDialogos {
public:
    int Pergunta(const QString& texto, TnTipoDialogo tipo, const QStringList& botoes) override;
    void Mensagem(const QString& texto, TnTipoDialogo tipo) override;
    std::optional<int> Escolher(const QString& titulo, const QStringList& linhas) override;
    void ErroDeFoco(const QString& foco, const QString& texto, TnTipoDialogo tipo) override;
    QString EscolherCaminho(const QString& titulo, TnTipoDialogo tipo) override;

    // The window the dialogs belong to: the active one, else the main window.
    static QWidget* JanelaAtiva();
    // The control of a field or parameter on a form: the widget whose property
    // "kivCampo" equals the name (case-insensitive); null when there is none.
    static QWidget* ControleDoCampo(QWidget* form, const QString& nome);
    // Puts the focus on that control (its tab brought to front); false when not found.
    static bool FocarCampo(QWidget* form, const QString& nome);
};

namespace kiv::ui {
// The caption of the window of each kind of dialog.
QString TituloDialogo(TnTipoDialogo tipo);
// Installs the desktop dialogs as the framework's port.
void InstalarDialogosQt();
}  // namespace kiv::ui

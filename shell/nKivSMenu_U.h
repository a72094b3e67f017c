#pragma once
// The main menu of nKiv: opens the module libraries on every activation, offers the
// eight toolbar shortcuts, shows the selected company and competence in its status bar,
// checks that the last selected company still exists and runs the agenda reminders on
// its timer.
#include "FrmMenuCorvane.h"
#include "nKivSMenuLogica.h"

#include <functional>

class TnKivSMenu : public TnFrmMenuCorvane {
    Q_OBJECT
public:
    explicit TnKivSMenu(QWidget* parent = nullptr);
    ~TnKivSMenu() override;

    // The plain message box that shows a library's error (tests replace it).
    std::function<void(const QString&)> MostrarErroPacote;
    // Runs the activation as the window system does when the window becomes active.
    void Ativar() { FormActivate(); }
    const nKivSMenu::TnAbridorPacotes& Abridor() const { return abridor_; }

    // Called on the main form after every confirmed selection; an error of the status
    // bar is shown and the panels keep their texts.
    void ConfigurarVisualMenu() override;

protected:
    void FormCreate() override;
    void FormActivate() override;
    void FormResize() override;
    void PegarNomeEmpresa() override;
    bool ValidarUltSelecao() override;
    void CriarBtnToolBar() override;

private:
    void agenda();
    void prepararSelecao();
    nKivSMenu::TnAbridorPacotes abridor_;
    QStringList pacotesNoMenu_;
};

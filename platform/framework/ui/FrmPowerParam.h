#pragma once
// The process form: the parameter panel generated from the parameter items (groups,
// required marks, combos, check lists, memos, dates, lookups, folder and file choosers),
// the run command ("Executar", F9 or Ctrl+Enter), the module's tool buttons with their
// shortcuts and enabled state, "Gravar" (F10) and "Cancelar" enabled by the
// pending-changes flag, the reports of the module, the tabs the module created, each a
// page of its own with what the module placed on it (a parameter set above, a grid that
// fills it, totals panels below; the module's nDBGrid under the active tab while no tab
// holds it), marks drawn in the module's colours, two-level titles, the message panel
// shown after a run when the module asks for it, and the progress. The form takes the
// shape the module gives it (size, place, dialog border, shortcuts of the run, the
// parameter area's height, the focus on a parameter) and asks the module before closing.
//
// Everything the user does goes through the module (Digitar, ExecutarExterno, Clicar,
// Tecla, DuploClique, TrocarAba, Gravar, Cancelar); the form re-reads the module's state
// after each command.
#include <QWidget>
#include <map>

class QAction;
class QGroupBox;
class QLabel;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QVBoxLayout;
class TnBarraProgresso;
class TnDMPowerParam;
class TnDMPowerParamGrid;
class TnDMPowerParamTab;
class TnPainelMensagens;
namespace kiv::ui {
class TnPaineisTotais;
}
class TnPowerParamItem;
class TnpqPowerParam;
class TnGrade;
namespace kiv::ui {
class TnGradeDataSet;
}
namespace kiv::ui {
class TnPaineisQt;
}

namespace kiv::ui {
// Shows the hourglass cursor for the framework's busy guard (TnCursorOcupado); the form
// installs it when none is installed.
void InstalarCursorOcupado();
}  // namespace kiv::ui

class TnFrmPowerParam : public QWidget {
    Q_OBJECT
public:
    explicit TnFrmPowerParam(TnDMPowerParam& dm, QWidget* parent = nullptr);
    ~TnFrmPowerParam() override;
    TnDMPowerParam& Modulo() const { return dm_; }

    // The control of a parameter (the first item of the alias in any set), or of one item.
    QWidget* ControleParametro(const QString& alias) const;
    QWidget* ControleParametro(const TnPowerParamItem& item) const;
    QAction* Acao(const QString& nome) const;            // "actExecutar", "actGravar", "actCancelar"
    QAction* BotaoModulo(const QString& caption) const;  // a tool button of the module
    // The widget of the module's nDBGrid, and of any grid of the module.
    kiv::ui::TnGradeDataSet* Grade() const { return grade_; }
    kiv::ui::TnGradeDataSet* GradeDe(const TnGrade& grade) const;
    QTabBar* Abas() const { return abas_; }
    // A tab's page and its totals panels (null without tabs or for a wrong index).
    QWidget* Pagina(int aba) const;
    kiv::ui::TnPaineisTotais* TotaisDaAba(int aba) const;
    // The parameter area (the top one).
    QScrollArea* AreaParametros() const { return areaParametros_; }
    TnPainelMensagens* Mensagens() const { return mensagens_; }
    kiv::ui::TnPaineisTotais* Totais() const { return totais_; }
    TnBarraProgresso* Progresso() const { return progresso_; }

    // The commands; false when refused.
    bool Executar();
    bool Gravar();
    bool Cancelar();
    // Reads the module's state (buttons, actions, parameters, tabs) into the form.
    void Sincronizar();

    // The settings key of the form's size and position for the current user
    // ("Formularios/<usuario>/<classe>"). A form in its own window or in a floating
    // (not maximized) window of the main form opens where the user last left it.
    QString ChaveGeometria() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Every binding of a grid widget to the module: typing, keys, double click, sorting,
    // the column manager.
    void ligarGrade(kiv::ui::TnGradeDataSet* g, TnGrade& modelo);
    void montarAbas(QVBoxLayout* destino);
    void posicionarGradeComum();
    void aplicarForma();
    void aplicarFoco();
    void ajustarAlturaParametros(bool forcar);
    void terminarEdicao();
    void montarParametros(TnpqPowerParam& conjunto, QVBoxLayout* destino);
    QWidget* criarControle(TnPowerParamItem& item);
    QString textoDoControle(QWidget* w, const TnPowerParamItem& item) const;
    void mostrarItem(TnPowerParamItem& item);
    bool enviar(TnPowerParamItem& item);
    bool enviarTodos();
    void mostrarMensagens();
    void sincronizarBotoes();
    void montarBotoesModulo();

    QWidget* janelaPropria() const;
    TnDMPowerParam& dm_;
    bool geometriaLida_ = false;
    TnDMPowerParamGrid* dmGrade_ = nullptr;
    TnDMPowerParamTab* dmTab_ = nullptr;
    QToolBar* barra_ = nullptr;
    QScrollArea* areaParametros_ = nullptr;
    kiv::ui::TnGradeDataSet* grade_ = nullptr;
    kiv::ui::TnPaineisQt* paineis_ = nullptr;  // the module's panels (PaineisQt.h), null when none
    QTabBar* abas_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    QSplitter* divisor_ = nullptr;
    struct TnPagina {
        QWidget* pagina = nullptr;
        QVBoxLayout* lugarGrade = nullptr;  // where the page's grid goes
        kiv::ui::TnPaineisTotais* totais = nullptr;
    };
    std::vector<TnPagina> paginasAbas_;
    std::map<const TnGrade*, kiv::ui::TnGradeDataSet*> grades_;  // every grid widget
    int alturaAjustada_ = -1;
    TnPainelMensagens* mensagens_ = nullptr;
    kiv::ui::TnPaineisTotais* totais_ = nullptr;  // the module's totals panels
    TnBarraProgresso* progresso_ = nullptr;
    std::map<QString, QAction*> acoes_;
    std::map<QString, QAction*> botoes_;  // module tool buttons by caption (upper)
    std::map<const TnPowerParamItem*, QWidget*> controles_;
    std::map<const TnPowerParamItem*, QLabel*> rotulos_;
    // the heading of each item's group: shown while one of the items under it is
    std::map<const TnPowerParamItem*, QLabel*> cabecalhos_;
    bool carregando_ = false;
};

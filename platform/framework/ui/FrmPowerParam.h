#pragma once
// The process form: the parameter panel generated from the parameter items (groups,
// required marks, combos, check lists, memos, dates, lookups, folder and file choosers),
// the run command ("Executar", F9 or Ctrl+Enter), the module's tool buttons with their
// shortcuts and enabled state, "Gravar" (F10) and "Cancelar" enabled by the
// pending-changes flag, the reports of the module, the tabs the module created with the
// work grid on the active one (marks drawn in the module's colours, two-level titles),
// the message panel shown after a run when the module asks for it, and the progress.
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
class QTabBar;
class QToolBar;
class QVBoxLayout;
class TnBarraProgresso;
class TnDMPowerParam;
class TnDMPowerParamGrid;
class TnDMPowerParamTab;
class TnPainelMensagens;
namespace kiv::ui { class TnPaineisTotais; }
class TnPowerParamItem;
class TnpqPowerParam;
namespace kiv::ui { class TnGradeDataSet; }

class TnFrmPowerParam : public QWidget {
    Q_OBJECT
public:
    explicit TnFrmPowerParam(TnDMPowerParam& dm, QWidget* parent = nullptr);
    ~TnFrmPowerParam() override;
    TnDMPowerParam& Modulo() const { return dm_; }

    QWidget* ControleParametro(const QString& alias) const;
    QAction* Acao(const QString& nome) const;          // "actExecutar", "actGravar", "actCancelar"
    QAction* BotaoModulo(const QString& caption) const;  // a tool button of the module
    kiv::ui::TnGradeDataSet* Grade() const { return grade_; }
    QTabBar* Abas() const { return abas_; }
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
    void montarParametros(TnpqPowerParam& conjunto, QVBoxLayout* destino);
    QWidget* criarControle(TnPowerParamItem& item);
    QString textoDoControle(QWidget* w, const TnPowerParamItem& item) const;
    void mostrarItem(TnPowerParamItem& item);
    bool enviar(TnPowerParamItem& item);
    bool enviarTodos();
    void mostrarMensagens();
    void sincronizarBotoes();

    QWidget* janelaPropria() const;
    TnDMPowerParam& dm_;
    bool geometriaLida_ = false;
    TnDMPowerParamGrid* dmGrade_ = nullptr;
    TnDMPowerParamTab* dmTab_ = nullptr;
    QToolBar* barra_ = nullptr;
    QScrollArea* areaParametros_ = nullptr;
    kiv::ui::TnGradeDataSet* grade_ = nullptr;
    QTabBar* abas_ = nullptr;
    TnPainelMensagens* mensagens_ = nullptr;
    kiv::ui::TnPaineisTotais* totais_ = nullptr;  // the module's totals panels
    TnBarraProgresso* progresso_ = nullptr;
    std::map<QString, QAction*> acoes_;
    std::map<QString, QAction*> botoes_;      // module tool buttons by caption (upper)
    std::map<QString, QWidget*> controles_;   // alias (upper) -> control
    std::map<QString, QLabel*> rotulos_;
    bool carregando_ = false;
};

#pragma once
// The record form of an editing module, generated from its fields: one editor per visible
// field by type and dictionary (text of its size, integer, amount with its scale in the
// Brazilian form, date "dd/mm/aaaa" with a calendar, yes/no check box, name=value combo,
// link field as code + looked-up description + search on the list module with F2),
// labels from the captions (required ones marked), a separator before each group,
// states kept in step with the module's field rules after every record change, detail
// tabs, and the navigation and command bar:
//
//   Ctrl+Home/Ctrl+PgUp first, PgUp previous, PgDn next, Ctrl+End/Ctrl+PgDn last,
//   Insert new, F9 edit, F10 or Ctrl+Enter post, Esc cancel, Ctrl+Del delete,
//   F5 refresh, F3 search (the paired list), F2 on a link field its search,
//   F4 on a field its helper: the calendar of a date, the edit button, the file chooser.
//
// Special controls the field definition asks for: an edit button ("...", F4, the field's
// OnBotaoEdicao); a context menu (right click or the menu key: the editor's own items, then
// the module's, whose handler gets the item); the history control (the history text the
// module's source answers, read-only above the complement, and the macro list beside it:
// Enter or a double click on a macro, or its item in the context menu, inserts the macro's
// tag at the editor's cursor, which is at the end unless the user moved it); the file-name
// control of NOMEARQUIVOBLOB (the name, read-only, and "..." / F4 to choose the file, whose
// name and content go into the row).
//
// What the user types goes through the module (Digitar/Sair), so the form behaves as the
// module's rules say; errors are shown, a field error focuses its editor.
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class TnDMClientDataSet;
class TnField;

struct TnRotulo;
namespace kiv::ui {
class TnGradeDataSet;
class TnPaineisTotais;
}  // namespace kiv::ui

class TnFrmCadastro : public QWidget {
    Q_OBJECT
public:
    explicit TnFrmCadastro(TnDMClientDataSet& dm, QWidget* parent = nullptr);
    ~TnFrmCadastro() override;
    TnDMClientDataSet& Modulo() const { return dm_; }

    // The editor of a field (null when the form shows none).
    QWidget* Editor(const QString& campo) const;
    QLabel* Rotulo(const QString& campo) const;
    // The command bar's action by its framework name ("actDataSetPost").
    QAction* Acao(const QString& nome) const;
    QTabWidget* Detalhes() const { return detalhes_; }
    // The details shown side by side (a page control of the model shown as panels).
    QSplitter* PaineisDetalhe() const { return paineisDetalhe_; }
    // The module's own label by its name ("FLblBaixa"), drawn beside its field's editor.
    QLabel* RotuloModulo(const QString& nome) const;
    // A totals panel's value box (null when not drawn).
    QLineEdit* Total(const QString& painel, const QString& item) const;
    kiv::ui::TnGradeDataSet* GradeDetalhe(int i) const;

    // Commands (what the bar and the keys run); false when refused.
    bool Inserir();
    bool Editar();
    bool Gravar();
    bool Cancelar();
    bool Excluir();
    bool Atualizar();
    bool Consultar();
    bool Navegar(int para);  // 0 first, 1 previous, 2 next, 3 last
    // The search of a link field (its list module, chosen row's key copied back).
    bool PesquisarCampo(const QString& campo);
    // Special controls (what their buttons, lists and menus run); false when refused.
    bool ClicarBotaoEdicao(const QString& campo);
    bool InserirMacro(const QString& campo, int indice);
    bool EscolherArquivo(const QString& campo);
    bool EscolherMenuContexto(const QString& campo, int item);
    // The history text shown above a history control, its macro list (null when none).
    QLineEdit* Historico(const QString& campo) const;
    QListWidget* Macros(const QString& campo) const;
    // Opens the context menu of a field's editor at `pos` (editor coordinates); answers the menu.
    QMenu* AbrirMenuContexto(const QString& campo, const QPoint& pos);

    // Shows the dataset's current row and the field rules now.
    void Carregar();

    TnDMClientDataSet* ModuloDetalhe(int i) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct Controle {
        TnField* campo;
        QWidget* editor;
        QLabel* rotulo;
        QWidget* linha;                  // the editor's row (label and editor), hidden with the field
        QWidget* descricao;              // link fields: the looked-up description
        QLineEdit* historico = nullptr;  // history control: the history text
        QListWidget* macros = nullptr;   // history control: its macro lines
        std::vector<QWidget*> botoes;    // edit / file buttons, enabled with the field
    };
    QWidget* criarEspecial(TnField& f, Controle& extra);
    QWidget* decorar(TnField& f, QWidget* caixa, QWidget* alvo, Controle& extra);
    bool podeDigitar(const TnField& f) const;
    void montarCampos(QVBoxLayout* destino);
    void aplicarDicasLayout(QGridLayout* grade);
    void montarBarra();
    void montarDetalhes();
    void montarPaineisDetalhe(const std::vector<std::pair<TnDMClientDataSet*, QString>>& abas, const std::vector<int>& larguras);
    QWidget* criarEditor(TnField& f, QWidget** descricao);
    QString textoDoEditor(const Controle& c) const;
    void mostrarNoEditor(const Controle& c);
    // Hands what the user typed in an editor to the module.
    bool enviar(const QString& campo);
    bool enviarEditorComFoco();
    const Controle* controle(const QString& campo) const;
    void estados();
    QAction* novaAcao(const QString& nome, const QString& caption, const QList<QKeySequence>& teclas, std::function<bool()> f);

    TnDMClientDataSet& dm_;
    QToolBar* barra_ = nullptr;
    QLabel* titulo_ = nullptr;
    QLabel* estado_ = nullptr;
    QWidget* rotulosForm_ = nullptr;  // the labels of no field (or of a field not drawn)
    std::vector<std::pair<const TnRotulo*, QLabel*>> rotulos_;
    kiv::ui::TnPaineisTotais* totais_ = nullptr;
    void sincronizarRotulos();
    QTabWidget* detalhes_ = nullptr;
    QSplitter* paineisDetalhe_ = nullptr;
    std::vector<kiv::ui::TnGradeDataSet*> gradesDetalhe_;
    std::vector<Controle> controles_;
    std::map<QString, QAction*> acoes_;
    std::map<QString, QStringList> descricoes_;  // link field (upper) -> its display fields
    QString focoVisto_;
    bool carregando_ = false;
};

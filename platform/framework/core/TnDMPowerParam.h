#pragma once
// Process modules: parameters, the run, messages, progress, tool buttons; with a work
// grid (TnDMPowerParamGrid), with tabs and the save/cancel pair gated by the
// pending-changes flag (TnDMPowerParamTab), or without a form (TnDMPowerParamInterno).
//
// A run started from the form (ExecutarExterno): the message list and tree are emptied ->
// required parameters are checked ("O parâmetro <legenda> é obrigatório.") -> ValidarDado
// -> AntesExecutareAbrirTransacao -> Executar -> DepoisExecutareFecharTransacao -> the
// messages are shown when asked for -> the remembered values are stored. No transaction
// is opened around Executar: modules that need one open it.

#include "DataSet.h"
#include "Formulario.h"
#include "Grade.h"
#include "Mensagens.h"
#include "Parametros.h"
#include "TnDM.h"

class TnDMClientDataSet;

#include <functional>
#include <memory>
#include <vector>

// Key codes and modifiers the grid handlers receive.
enum TnTecla { VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_INSERT = 45, VK_DELETE = 46, VK_F2 = 113, VK_F6 = 117 };
enum TnShift { ssNenhum = 0, ssShift = 1, ssCtrl = 2, ssAlt = 4 };

struct TnToolButton {
    QString Caption;
    QString Hint;
    int ImageIndex = -1;
    QString ShortCut;
    bool Enabled = true;
    bool Visible = true;
    std::function<void()> OnClick;
};

// A standard action of the form (Gravar, Cancelar, Executar, ActRelatorios).
struct TnAcaoFormulario {
    QString Name;
    QString Caption;
    bool Enabled = true;
    bool Visible = true;
};

struct TnTabSheet {
    QString Caption;
    bool Visible = true;
};

class TnDMPowerParam : public TnDM {
    KIV_CLASSE(TnDMPowerParam)
public:
    TnDMPowerParam();
    static int PegarTipoObjeto() { return 3; }

    TnpqPowerParam npqPowerParam;
    // A further parameter set, built on a tab of the form.
    TnpqPowerParam& AdicionarConjuntoParametros(const QString& caption);
    const std::vector<std::unique_ptr<TnpqPowerParam>>& ConjuntosExtras() const { return extras_; }
    // The item of an alias in any parameter set; raises when missing.
    TnPowerParamItem& Item(const QString& alias) const;
    // The item's current value as text.
    QString Param(const QString& alias) const { return Item(alias).Value(); }

    // The run steps.
    virtual void ValidarDado() {}
    virtual void AntesExecutareAbrirTransacao() {}
    virtual void Executar() {}
    virtual void DepoisExecutareFecharTransacao() {}
    virtual QStringList PegarRelatorios() { return {}; }
    virtual QString GetFormClass() { return QStringLiteral("TnFrmPowerParam"); }
    // The last values of the parameters for this user (called when the form opens).
    void CarregarValoresLembrados();
    // The whole run from the form's execute command; true when it ran to the end.
    virtual bool ExecutarExterno();
    // The form's reports action: runs DoExecuteReport with the chosen report.
    bool ExecutarRelatorio(const QString& relatorio);

    // Messages.
    TnListaMensagens MsgLista;
    TnArvoreMensagens MsgArvore;
    void Msg(TnTipoMensagem tipo, const QString& texto) { MsgLista.Msg(tipo, texto); }
    TnNoMensagem* MsgTree(TnTipoMensagem tipo, const QString& texto, TnNoMensagem* pai = nullptr) { return MsgArvore.Adicionar(tipo, texto, pai); }
    void LimparMsgLista() {
        MsgLista.Limpar();
        MsgArvore.Limpar();
    }
    void SetMsgExibir(bool v) { msgExibir_ = v; }
    void SetMsgTreeExibir(bool v) { msgTreeExibir_ = v; }
    // How many times the list (or tree) was shown after a run.
    int MensagensExibidas() const { return exibidas_; }
    std::function<void(TnDMPowerParam&)> OnExibirMensagens;

    // Progress.
    TnProgresso& GetProgresso() { return progresso_; }
    void ConfigurarProgressoTotal(int total, const QString& caption) { progresso_.ConfigurarProgressoTotal(total, caption); }
    void IncProgressoTotal() { progresso_.IncProgressoTotal(); }
    void SetProgressoVisivel(bool v) { progresso_.SetProgressoVisivel(v); }

    // Tool buttons of the process form (created only when the module has a form).
    TnToolButton* CriarToolButton(const QString& caption, const QString& hint, int imagem, std::function<void()> handler,
                                  const QString& atalho = {});
    TnToolButton* ToolButton(const QString& caption) const;
    const std::vector<std::unique_ptr<TnToolButton>>& ToolButtons() const { return botoes_; }
    // What the user does: clicks a button or presses its shortcut (nothing when disabled).
    bool Clicar(const QString& caption);
    bool Atalho(const QString& atalho);
    // What the user types into a parameter.
    void Digitar(const QString& alias, const QString& texto);
    // The lookup of a parameter (F2 or its button): the list module of `Consult` opens as a
    // chooser with the filter the module gives in DepoisCriarFiltro; the chosen row's
    // `ConsultFields` column (default: the list's last key field) becomes the value, or is
    // added to the code list of a multi-select item. False when cancelled.
    bool ConsultarParametro(const QString& alias);
    virtual void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) {}
    // The filter a parameter's lookup opens its list with (SQL on the list's alias "t_t",
    // as the module gives it in DepoisCriarFiltro; empty: the whole list). Raises for an
    // unknown parameter.
    QString FiltroParametro(const QString& alias);
    // Opens a parameter's list module ready to choose from: the module's filter joined to
    // the list's own condition. Raises when the parameter has no lookup or its module is
    // not a list.
    TnDMPtr AbrirListaParametro(const QString& alias);
    // Who lets the user choose a row of a list module (the desktop shows it modally; tests
    // position the list and answer): false is Cancel.
    static std::function<bool(TnDMClientDataSet& lista)>& EscolherDaLista();

    // Called after every user command (button, key, save, run, tab): the renderer re-reads
    // the module's state (buttons, actions, grid, messages).
    std::function<void(TnDMPowerParam&)> OnFormularioMudou;
    void AvisarFormulario() {
        if (OnFormularioMudou) OnFormularioMudou(*this);
    }

    // Totals panels and layout hints of the process form.
    TnElementosForm ElementosForm;

    virtual bool TemFormulario() const { return semFormulario_ == false; }
    void SetSemFormulario(bool v) { semFormulario_ = v; }
    TnAcaoFormulario* AcaoFormulario(const QString& nome);

protected:
    void Inicializar() override;
    void DepoisDeCriar() override;
    // Called for every parameter item with its definition before its control is built
    // (after the dictionary entry was applied); the set's OnConfigurarFieldDef follows.
    virtual void npqPowerParamConfigurarFieldDef(TnpqPowerParam& conjunto, TnPowerParamItem& item, TnFieldDef& def) {}
    std::vector<TnAcaoFormulario> acoes_;

private:
    void lembrarValores(bool gravar);
    std::vector<std::unique_ptr<TnpqPowerParam>> extras_;
    std::vector<std::unique_ptr<TnToolButton>> botoes_;
    TnProgresso progresso_;
    bool msgExibir_ = false, msgTreeExibir_ = false, semFormulario_ = false;
    int exibidas_ = 0;
};

class TnDMPowerParamGrid : public TnDMPowerParam {
    KIV_CLASSE(TnDMPowerParamGrid)
public:
    TnDMPowerParamGrid();
    // The work grid's dataset.
    TnClientDataSet nClientDataSet;
    // The work grid's model over it: columns (two-level titles "Grupo|Sub"), footer sums,
    // marked rows and the colours the module answers in nDBGridDrawColumnCell.
    TnGrade nDBGrid;
    // The framework builds the grid's columns from the dataset's visible fields after the
    // module's creation; an override adjusts titles, widths and sums after the inherited call.
    virtual void ConfigurarDBGrid() { nDBGrid.ConstruirColunas(); }
    virtual void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {}
    // The grid's key handler; the framework's part opens nothing here (list rows open
    // their editing module in table modules).
    virtual void nDBGridKeyDown(int tecla, int shift) {}
    virtual void doDBGridDblClick() { nDBGridKeyDown(VK_RETURN, ssNenhum); }
    // The colours a row is drawn with (marked rows green).
    struct TnEstiloCelula {
        QString corFonte = QStringLiteral("#000000");
        QString corFundo = QStringLiteral("#FFFFFF");
    };
    virtual TnEstiloCelula EstiloLinha();
    // What the user does on the grid.
    bool Tecla(int tecla, int shift = ssNenhum);
    bool DuploClique();
    bool DBGridReadOnly = true;
    bool DBGridOrdenar = false;
    void SetDBGridReadOnly(bool v) { DBGridReadOnly = v; nDBGrid.ReadOnly = v; }
    void SetDBGridOrdenar(bool v) { DBGridOrdenar = v; nDBGrid.Ordenar = v; }
    void SetPesquisa(bool v) { nDBGrid.Pesquisa = v; }

protected:
    void DepoisDeCriar() override;

public:

    // The mark column: inverts the current row's mark, or every row's according to the first row's.
    void InverterMarca(const QString& campo = QStringLiteral("MARCA"));
    void InverterTodos(const QString& campo = QStringLiteral("MARCA"));
    int ContarMarcados(const QString& campo = QStringLiteral("MARCA")) const;
    // The pending-changes flag (used by the tab base's save).
    bool TemAlteracao() const { return temAlteracao_; }
    virtual void SetTemAlteracao(bool v) { temAlteracao_ = v; }

private:
    bool temAlteracao_ = false;
};

class TnDMPowerParamTab : public TnDMPowerParamGrid {
    KIV_CLASSE(TnDMPowerParamTab)
public:
    TnDMPowerParamTab();
    TnTabSheet* CriarTab(const QString& caption);
    const std::vector<std::unique_ptr<TnTabSheet>>& Tabs() const { return tabs_; }
    int TabAtiva() const { return ativa_; }
    // Before the user changes tab; raising refuses the change.
    virtual void nPageControlOnChanging(bool& permitir) {}
    bool TrocarAba(int indice);

    void SetTemAlteracao(bool v) override;
    virtual void actGravarExecute();
    virtual void actCancelarExecute();
    // The form's "Gravar" and "Cancelar": act only while the pending-changes flag is set.
    bool Gravar();
    bool Cancelar();

private:
    std::vector<std::unique_ptr<TnTabSheet>> tabs_;
    int ativa_ = -1;
};

namespace Nutilform {
// Opens a process module by class name with some parameter values preset (as texts)
// before its form is shown; the user fills the rest.
TnDMPowerParam* ExecutarDP(const QString& classe, const std::vector<std::pair<QString, QString>>& valores);
}

class TnDMPowerParamInterno : public TnDMPowerParam {
    KIV_CLASSE(TnDMPowerParamInterno)
public:
    bool TemFormulario() const override { return false; }
};

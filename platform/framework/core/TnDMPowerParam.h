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
class TnFormPowerParam;

#include <functional>
#include <memory>
#include <utility>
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

class TnpqPowerParam;

// A tab of a process form. A tab holds nothing until the module places something on it:
// a work grid that fills the page (the module's own nDBGrid moved onto it, or a grid the
// module created over another dataset), parameter sets whose controls are shown on the
// page above the grid (the values can change between a run and the save), and totals
// panels shown below the grid. While no tab holds the module's nDBGrid, that grid is
// shown under whichever tab is active.
struct TnTabSheet {
    QString Caption;
    bool Visible = true;
    TnGrade* Grade = nullptr;  // the grid that fills the page (null: none placed)
    QString NomeGrade;         // its name (column layouts are remembered by it)
    std::vector<TnpqPowerParam*> Parametros;
    TnElementosForm Elementos;  // the page's totals panels
    TnPainelTotais* CriarPainelTotais(const QString& nome) { return Elementos.CriarPainelTotais(nome); }
};

// Where the process form opens.
enum class TnPosicaoForm { Padrao, CentroFormPrincipal, CentroJanelaAtiva };

// The shape the module gives its form; the desktop applies it when the form is shown.
struct TnFormaProcesso {
    int Largura = 0, Altura = 0;  // 0: the form's own size
    TnPosicaoForm Posicao = TnPosicaoForm::Padrao;
    // A value dialog: fixed size, no maximize; its size and place are not remembered.
    bool BordaDialogo = false;
    // Further shortcuts of the execute action besides F9 ("Ctrl+Enter" by default).
    QStringList AtalhosExecutar{QStringLiteral("Ctrl+Enter")};
    // The parameter area follows the height of its controls (true), or keeps the height it
    // got when the form opened and scrolls, fitted again only by ConfigurarAlturaScroll.
    bool AutoSizeScrollParam = true;
};

// The busy (hourglass) cursor while a long step runs: on while at least one guard lives,
// restored when the last one goes, also when the step raised. The desktop installs the
// hook that shows it (true) and restores it (false); without a hook nothing is shown.
class TnCursorOcupado {
public:
    TnCursorOcupado();
    ~TnCursorOcupado();
    TnCursorOcupado(const TnCursorOcupado&) = delete;
    TnCursorOcupado& operator=(const TnCursorOcupado&) = delete;
    static std::function<void(bool ocupado)>& Gancho();
    // How many guards are alive.
    static int Nivel();
};

class TnDMPowerParam : public TnDM {
    KIV_CLASSE(TnDMPowerParam)
public:
    TnDMPowerParam();
    ~TnDMPowerParam() override;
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
    // After the form and its panels are built: the module places its panels, binds grids
    // and edits and hooks the splitters (Paineis.h).
    virtual void DepoisConfigurar(TnFormPowerParam& form) {}
    // The process form's model, configured once, before anything is drawn: the form class
    // GetFormClass names (the framework's when no library registered it), its panels, then
    // DepoisConfigurar, where the module creates its tabs, tool buttons and panels. A module
    // shown again keeps what its first configuration built (nothing is created twice); an
    // error while configuring leaves what was built and goes to the caller. `larguraTela`:
    // the width of the screen the form opens on (0: the model's default).
    TnFormPowerParam& FormularioProcesso(int larguraTela = 0);
    bool FormularioConfigurado() const { return formProcesso_ != nullptr; }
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
    TnNoMensagem* MsgTree(TnTipoMensagem tipo, const QString& texto, TnNoMensagem* pai = nullptr) {
        return MsgArvore.Adicionar(tipo, texto, pai);
    }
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

    // The form's shape: size, place, dialog border, shortcuts of the run, parameter area.
    TnFormaProcesso Forma;
    void SetTamanhoForm(int largura, int altura) {
        Forma.Largura = largura;
        Forma.Altura = altura;
    }
    void SetPosicaoForm(TnPosicaoForm p) { Forma.Posicao = p; }
    void SetBordaDialogo(bool v) { Forma.BordaDialogo = v; }
    // A further shortcut of the execute action ("Ctrl+Enter"); kept once.
    void SetAtalhoExecutar(const QString& atalho);
    void SetAutoSizeScrollParam(bool v) { Forma.AutoSizeScrollParam = v; }
    // Fits the parameter area's height to its controls (at the form's next refresh).
    void ConfigurarAlturaScroll() {
        alturaScrollPedida_ = true;
        AvisarFormulario();
    }
    // The renderer takes the pending request (answers whether there was one).
    bool TomarPedidoAlturaScroll() { return std::exchange(alturaScrollPedida_, false); }
    // Puts the focus on a parameter's control, its text selected when asked. A request
    // made before the form is shown is kept and applied when it is shown. Raises for an
    // unknown parameter.
    void FocarParametro(const QString& alias, bool selecionarTexto = true);
    void FocarParametro(TnPowerParamItem& item, bool selecionarTexto = true);
    struct TnPedidoFoco {
        TnPowerParamItem* item = nullptr;
        bool selecionarTexto = false;
    };
    TnPedidoFoco TomarPedidoFoco() { return std::exchange(pedidoFoco_, TnPedidoFoco{}); }
    const TnPedidoFoco& PedidoFoco() const { return pedidoFoco_; }

    // The form's close query: false (or raising, the message shown) keeps the form open.
    // The framework's part lets it close; the tab base asks about pending changes.
    virtual bool ConfirmaAlteracoesOnCloseQuery() { return true; }
    // What the desktop calls when the user closes the form.
    bool PodeFechar();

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
    std::unique_ptr<TnFormPowerParam> formProcesso_;
    TnProgresso progresso_;
    bool msgExibir_ = false, msgTreeExibir_ = false, semFormulario_ = false;
    int exibidas_ = 0;
    bool alturaScrollPedida_ = false;
    TnPedidoFoco pedidoFoco_;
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
    // On a form with several grids, GradeDoEvento() tells which grid the key, double click or
    // cell came from.
    virtual void nDBGridKeyDown(int tecla, int shift) {}
    virtual void doDBGridDblClick() { nDBGridKeyDown(VK_RETURN, ssNenhum); }
    // The click on the edit button of a grid cell (columns whose field definition enables
    // it); the grid's selected column (GradeDoEvento().ColunaSelecionada) names the field
    // and the dataset stands on the clicked row.
    virtual void nDBGridEditButtonClick() {}
    // User entry: the edit button of column `campo` on the current row of the grid (of the
    // module's nDBGrid by default); false when that column has no button or the module refused.
    bool ClicarBotaoEdicao(const QString& campo) { return ClicarBotaoEdicao(nDBGrid, campo); }
    bool ClicarBotaoEdicao(TnGrade& grade, const QString& campo) {
        const TnColunaGrade* c = grade.Coluna(campo);
        const TnField* f = grade.DataSet() ? grade.DataSet()->FindField(campo) : nullptr;
        if (!c || !f || !(c->BotaoEdicao || f->Definicao.BotaoEdicao) || grade.DataSet()->IsEmpty()) return false;
        grade.ColunaSelecionada = c->FieldName;
        return comGrade(grade, [this] { nDBGridEditButtonClick(); });
    }
    // The grid the current key, double click or cell drawing came from; the module's own
    // nDBGrid outside those events.
    TnGrade& GradeDoEvento() const { return evento_ ? *evento_ : const_cast<TnGrade&>(nDBGrid); }
    // The colours a row is drawn with (marked rows green).
    struct TnEstiloCelula {
        QString corFonte = QStringLiteral("#000000");
        QString corFundo = QStringLiteral("#FFFFFF");
    };
    virtual TnEstiloCelula EstiloLinha();
    // What the user does on the grid.
    bool Tecla(int tecla, int shift = ssNenhum) { return Tecla(nDBGrid, tecla, shift); }
    bool DuploClique() { return DuploClique(nDBGrid); }
    bool Tecla(TnGrade& grade, int tecla, int shift = ssNenhum);
    bool DuploClique(TnGrade& grade);
    // Every grid of the module: nDBGrid first, then the ones it created (CriarGrade).
    std::vector<TnGrade*> Grades() const;
    bool DBGridReadOnly = true;
    bool DBGridOrdenar = false;
    void SetDBGridReadOnly(bool v) {
        DBGridReadOnly = v;
        nDBGrid.ReadOnly = v;
    }
    void SetDBGridOrdenar(bool v) {
        DBGridOrdenar = v;
        nDBGrid.Ordenar = v;
    }
    void SetPesquisa(bool v) { nDBGrid.Pesquisa = v; }

protected:
    void DepoisDeCriar() override;
    // Grids the module created over datasets of its own (see TnDMPowerParamTab::CriarGrade).
    std::vector<std::unique_ptr<TnGrade>> gradesProprias_;
    // Runs a user command with `grade` as the grid of the event.
    bool comGrade(TnGrade& grade, const std::function<void()>& f);

public:
    // The mark column: inverts the current row's mark, or every row's according to the
    // first row's. Without a dataset: the dataset of the grid of the event (nClientDataSet
    // outside grid events).
    void InverterMarca(const QString& campo = QStringLiteral("MARCA")) { InverterMarca(*GradeDoEvento().DataSet(), campo); }
    void InverterTodos(const QString& campo = QStringLiteral("MARCA")) { InverterTodos(*GradeDoEvento().DataSet(), campo); }
    void InverterMarca(TnClientDataSet& ds, const QString& campo = QStringLiteral("MARCA"));
    void InverterTodos(TnClientDataSet& ds, const QString& campo = QStringLiteral("MARCA"));
    // Counts the marked rows of nClientDataSet (or of the dataset given).
    int ContarMarcados(const QString& campo = QStringLiteral("MARCA")) const { return ContarMarcados(nClientDataSet, campo); }
    int ContarMarcados(const TnClientDataSet& ds, const QString& campo = QStringLiteral("MARCA")) const;
    // The pending-changes flag (used by the tab base's save).
    bool TemAlteracao() const { return temAlteracao_; }
    virtual void SetTemAlteracao(bool v) { temAlteracao_ = v; }

protected:
    TnGrade* evento_ = nullptr;  // the grid of the current event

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
    // Moves the module's own grid (nDBGrid) onto a tab, filling it (off any other tab).
    void ColocarGrade(TnTabSheet* aba);
    // Creates a grid of the module's own over `ds` on a tab, filling it; its keys, double
    // click and cell drawing go to the module's handlers with it as GradeDoEvento(). The
    // columns are built from the dataset's visible fields now and after the module's
    // creation. `nome` names it for the remembered column layout.
    TnGrade& CriarGrade(TnTabSheet* aba, TnClientDataSet& ds, const QString& nome);
    // Builds a further parameter set's controls on a tab, above its grid (off the top
    // parameter area and any other tab).
    void ColocarParametros(TnTabSheet* aba, TnpqPowerParam& conjunto);
    // The tab a grid or a parameter set is on (null: none).
    TnTabSheet* AbaDaGrade(const TnGrade& grade) const;
    TnTabSheet* AbaDosParametros(const TnpqPowerParam& conjunto) const;
    // Whether a tab holds nDBGrid (else it is shown under the active tab).
    bool GradePosicionada() const { return AbaDaGrade(nDBGrid) != nullptr; }
    // The grid shown on a tab's page: its own, else nDBGrid while no tab holds it, else none.
    TnGrade* GradeDaAba(int indice) const;
    // Asks about unsaved changes ("Sim" saves, "Não" discards, "Cancelar" keeps the form).
    bool ConfirmaAlteracoesOnCloseQuery() override;

    void SetTemAlteracao(bool v) override;
    virtual void actGravarExecute();
    virtual void actCancelarExecute();
    // The form's "Gravar" and "Cancelar": act only while the pending-changes flag is set.
    bool Gravar();
    bool Cancelar();

protected:
    void DepoisDeCriar() override;

private:
    TnTabSheet& daqui(TnTabSheet* aba) const;
    std::vector<std::unique_ptr<TnTabSheet>> tabs_;
    int ativa_ = -1;
};

namespace Nutilform {
// Opens a process module by class name with some parameter values preset (as texts)
// before its form is shown; the user fills the rest.
TnDMPowerParam* ExecutarDP(const QString& classe, const std::vector<std::pair<QString, QString>>& valores);
}  // namespace Nutilform

class TnDMPowerParamInterno : public TnDMPowerParam {
    KIV_CLASSE(TnDMPowerParamInterno)
public:
    bool TemFormulario() const override { return false; }
};

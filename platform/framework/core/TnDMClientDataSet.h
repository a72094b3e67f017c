#pragma once
// The base of table modules: one dataset bound to the database through its select,
// its fields and definitions, details, the master, field rules and the overridable
// operations in the order the framework calls them:
//
//   creation:  declaration -> fields from the select and the dictionary -> DataModuleCreate
//   form:      AntesConfigurar(form) -> ConfigurarTabela -> open -> controls built -> DepoisConfigurar(form)
//              -> ConfigurarCampo(null)
//   insert:    BeforeInsert -> state insert, defaults, master link values, automatic keys
//              -> NewRecord -> AfterInsert (framework part: ChecarConfigurarAutoValor)
//   post:      BeforePost (framework part first: audit columns, then ValidarDado) -> the row is
//              written to the database -> browse -> AfterPost -> details follow -> ConfigurarCampo(null)
//   delete:    BeforeDelete -> deleted in the database -> AfterDelete -> AfterScroll
//
// Every posted row reaches the database at once: insert of the non-null columns, update of the
// changed columns only (blobs only when changed), delete by the key of ChavePrimaria.

#include "DataSet.h"
#include "Formulario.h"
#include "Grade.h"
#include "TnDM.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

struct TnAcaoFormularioTabela {
    QString Name;
    bool Enabled = true;
    bool Visible = true;
};

class TnDMClientDataSet : public TnDM {
    KIV_CLASSE(TnDMClientDataSet)
public:
    TnDMClientDataSet();
    ~TnDMClientDataSet() override;

    // The kind a table class answers: a class that does not redeclare this answers 2 when
    // its declaration's form is a list (ntfConGrid), 1 otherwise (see TnClasseModulo::De).
    static int PegarTipoObjeto() { return 1; }
    using TnBaseTabela = TnDMClientDataSet;  // marks table classes for the class answers

    TnClientDataSet nClientDataSet;
    const TnDeclaracaoTabela& Declaracao() const { return decl_; }
    TnField& Campo(const QString& nome) const { return nClientDataSet.FieldByName(nome); }

    // The key: field names joined by ";".
    QString Chave() const;
    QString Tabela() const { return tabela_; }
    QString Alias() const { return alias_; }

    // The form steps (the desktop calls them around building the form; tests call Abrir).
    virtual void AntesConfigurar(TnFormulario& form) {}
    virtual void ConfigurarTabela();
    virtual void DepoisConfigurar(TnFormulario& form) {}
    // The grid of the module's list or grid form (built by Abrir): its columns, the
    // record-status field of PegarFieldAtivo, the cell colours of nDBGridDrawColumnCell.
    TnGrade nDBGrid;
    virtual void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {}
    // The module's form model (built by Abrir).
    TnFormulario* Formulario() const { return form_.get(); }
    // Field configuration pass: null means the whole dataset, a field only its rules.
    virtual void ConfigurarCampo(TnField* campo) {}
    void ChecarConfigurarCampo(TnField* campo) { ConfigurarCampo(campo); }
    virtual void ConfigurarAutoValor();
    void ChecarConfigurarAutoValor() { ConfigurarAutoValor(); }
    virtual void ValidarDado();
    virtual void AtualizaDmMaster() {}
    virtual QString PegarFieldAtivo() { return {}; }

    // Opens the dataset with its selection, master and extra conditions (the form steps).
    void Abrir();
    void Refresh() override;
    // An extra condition the module adds to the select (SQL on the alias; values quoted
    // with Nutil::ValorParaSQL).
    QString CondicaoExtra;

    // Loads further rows matching a condition (SQL on the alias) into the open module, to
    // position on a row outside its filter; answers how many came.
    int FetchRegistros(const QString& condicao);
    // A list row opened (Enter, double click): the paired module of CadCons, open and
    // positioned on this row's key. Raises when the module has no pair.
    TnDMClientDataSet* AbrirCadCons();

    // Master and details.
    TnDMClientDataSet* DmMaster() const { return master_; }
    // Creates a detail module by class name linked by fields ("CodigoEscrit;CODIGOCONTRATO"),
    // owned by this module, following its current row.
    // With a page control, the detail gets a tab of its own captioned with its dataset's caption.
    TnDMClientDataSet* CriarDetalhe(const QString& classe, const QString& camposLigacao, const QString& sufixo = {},
                                    TnPageControl* pai = nullptr);
    int DetalheCount() const { return int(detalhes_.size()); }
    TnDMClientDataSet* Detalhe(int i) const {
        return i >= 0 && i < DetalheCount() ? static_cast<TnDMClientDataSet*>(detalhes_[size_t(i)].get()) : nullptr;
    }

    // Lookups: display fields of the row a link field points to. `lista` is a list module
    // class (its table) or a table; `colunas` are the list's columns shown. The link is
    // the field's LinkKeyFields (default: the field itself) against LinkLookupKeyFields
    // (default: the same names). Display fields are read-only and empty when the code
    // does not resolve.
    void AddFieldLookup(const QString& campo, const QString& lista, const QStringList& colunas);
    // The display fields of a link field, in the order its lookups added them (the names
    // the dataset gives them: the list's column, or "<LINK>_<COLUMN>" when the column's
    // name is taken); empty for a field without lookups or an unknown field.
    QStringList CamposExibidos(const QString& campo) const;
    // A column of the row a link field currently points to; null when none.
    QVariant EdFindValueDataSetLookup(const QString& campo, const QString& coluna);
    // The filter a lookup search of a link field opens with (SQL on the list's alias
    // "t_t"); the module extends it in DepoisCriarFiltro.
    QString FiltroLookup(const QString& campo);
    virtual void DepoisCriarFiltro(TnField& campo, QString& filtro) {}

    // The form's standard buttons (TnActBtnForm) and actions by name.
    enum TnActBtnForm {
        nActFInserir = 0,
        nActFExcluir,
        nActFGravar,
        nActFCancelar,
        nActFEditar,
        nActFPrimeiro,
        nActFAnterior,
        nActFProximo,
        nActFUltimo,
        nActFAtualizar,
        nActFConsultar,
        nActFImprimir,
        nActFFiltrar
    };
    void ConfigurarActionForm(std::initializer_list<TnActBtnForm> botoes, bool ligado);
    TnAcaoFormularioTabela* AcaoFormulario(const QString& nome);
    // Shows or hides a detail's tab by its class name.
    void EdVisibleDetalhe(const QString& classe, bool visivel);
    bool DetalheVisivel = true;     // the tab of this module when it is a detail
    TnTabSheetForm* Aba = nullptr;  // that tab, when it has one

    // Record-form option: after a new row is posted, a further new row starts (entry
    // forms that take one row after another). Off by default.
    bool InserirAposGravar = false;

    // The last statement the post wrote (for tests and the SQL log).
    QString UltimoSQL() const { return ultimoSQL_; }

    // Field rules.
    void EdEnabledField(const QString& campo, bool v) { mudarEstado(Campo(campo).Enabled, v, campo); }
    void EdVisibleField(const QString& campo, bool v) { mudarEstado(Campo(campo).Visible, v, campo); }
    void EdRequiredField(const QString& campo, bool v) { mudarEstado(Campo(campo).Required, v, campo); }
    void EdReadOnlyField(const QString& campo, bool v) { mudarEstado(Campo(campo).ReadOnly, v, campo); }
    // Called when a rule changed a field's state (the renderer updates that control).
    std::function<void(TnField&)> OnEstadoCampo;
    // Whether the user can type into the field now (enabled, not read-only, key lock).
    bool CampoEditavel(const TnField& f) const;
    // What a user does on the form: types a text into a field (entering edit when
    // needed; refused for a field that cannot be typed into), leaves a field.
    void Digitar(const QString& campo, const QString& texto);
    void Sair(const QString& campo);

protected:
    // The dataset events, bound to the main dataset; overrides call the inherited one first.
    virtual void nClientDataSetBeforeInsert(TnClientDataSet& ds) {}
    virtual void nClientDataSetNewRecord(TnClientDataSet& ds) {}
    virtual void nClientDataSetAfterInsert(TnClientDataSet& ds);
    virtual void nClientDataSetBeforeEdit(TnClientDataSet& ds) {}
    virtual void nClientDataSetAfterEdit(TnClientDataSet& ds) {}
    virtual void nClientDataSetBeforePost(TnClientDataSet& ds);
    virtual void nClientDataSetAfterPost(TnClientDataSet& ds);
    virtual void nClientDataSetAfterCancel(TnClientDataSet& ds);
    virtual void nClientDataSetBeforeDelete(TnClientDataSet& ds) {}
    virtual void nClientDataSetAfterDelete(TnClientDataSet& ds) {}
    virtual void nClientDataSetAfterScroll(TnClientDataSet& ds);
    virtual void nClientDataSetAfterOpen(TnClientDataSet& ds) {}
    virtual void nClientDataSetCalcFields(TnClientDataSet& ds) {}

    void Inicializar() override;
    TnDeclaracaoTabela decl_;

private:
    void mudarEstado(bool& estado, bool v, const QString& campo) {
        if (estado == v) return;
        estado = v;
        if (OnEstadoCampo) OnEstadoCampo(Campo(campo));
    }
    void gravar(TnClientDataSet& ds, TnGravacao& g);
    QVariant lerBlob(const std::vector<QVariant>& linha, int campo);
    QString listaSemBlobs(const QString& sql) const;
    bool inserindoAoGravar_ = false;
    void prepararNovo(TnClientDataSet& ds);
    QString selectComposto(kiv::db::Parametros& params) const;
    QString selectSemFiltro(const QString& condicao, kiv::db::Parametros& params);
    void ligarEventos(TnClientDataSet& ds);
    void seguirMaster();
    void seguirDetalhes();
    QStringList camposChave() const;

    QString tabela_, alias_;
    TnDMClientDataSet* master_ = nullptr;
    QStringList ligacaoMaster_, ligacaoDetalhe_;
    std::vector<TnDMPtr> detalhes_;
    std::unique_ptr<TnFormulario> form_;
    bool aberto_ = false;
    bool lendoColunas_ = false;
    struct TnLookup {
        QString campo, tabela;
        QStringList colunas, exibidos;
    };
    std::vector<TnLookup> lookups_;
    void resolverLookups();
    QString tabelaLista(const QString& lista) const;
    std::vector<TnAcaoFormularioTabela> acoesForm_;
    QString ultimoSQL_;
    std::map<int, QVariant> autoAtribuidos_;  // automatic keys given to the row being inserted
    void atribuirAutomaticos(TnClientDataSet& ds);
};

namespace Nutildb {
// Stores the dataset's current row into a table by the key fields: update when the key
// exists, insert otherwise; only the dataset's fields that are columns of the table.
void GravarCDS(const QString& tabela, const TnClientDataSet& ds, const QString& camposChave);
}  // namespace Nutildb

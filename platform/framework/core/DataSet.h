#pragma once
// The in-memory dataset of table modules and work grids.
//
// Rows live in a store shared with clones; each row keeps its current values and the
// values at the last MergeChangeLog (for CancelUpdates). The cursor walks a view: the
// index order (IndexFieldNames or a named index; insertion order by default), then the
// range, the master link and the filter.
//
// States: dsInactive, dsBrowse, dsInsert, dsEdit. A post hands the row to the writer
// (the table module's database writer) before the store changes, so a refused write
// leaves the dataset in insert or edit with what was typed.

#include "Campos.h"
#include "Observadores.h"

#include <QHash>
#include <QString>
#include "Nutildb.h"

#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace kiv::db {
class TnSQLQuery;
}

enum TnDataSetState { dsInactive, dsBrowse, dsInsert, dsEdit };

// The value of a column not read yet (a blob read on demand): it is fetched the first
// time the field is read.
struct TnValorPendente {
    bool operator==(const TnValorPendente&) const { return true; }
};
Q_DECLARE_METATYPE(TnValorPendente)
bool EhPendente(const QVariant& v);

struct TnLinha {
    std::vector<QVariant> atual;
    std::vector<QVariant> registrado;  // values at the last MergeChangeLog
    bool inserida = false;             // since the last merge
    bool excluida = false;
    quint64 ordem = 0;  // insertion order
};

struct TnArmazem {
    std::vector<std::shared_ptr<TnLinha>> linhas;
    quint64 proxima = 1;
    quint64 versao = 1;  // changes with every row change
};

struct TnIndiceDef {
    QString nome;
    QString campos;  // "CODIGOESCRIT;CODIGOIMOVEL"
    int agrupamento = 0;
};

// What the writer receives for a post or a delete.
enum class TnOperacaoGravacao { Inserir, Alterar, Excluir };
struct TnGravacao {
    TnOperacaoGravacao operacao;
    const std::vector<QVariant>* antes;  // stored values (null on insert)
    std::vector<QVariant>* depois;       // values being posted (null on delete); the writer may fill some
};

class TnClientDataSet {
public:
    TnClientDataSet();
    ~TnClientDataSet();
    TnClientDataSet(const TnClientDataSet&) = delete;
    TnClientDataSet& operator=(const TnClientDataSet&) = delete;

    QString Name;
    QString Caption;
    QString CommandText;
    bool LogChanges = true;       // nLogChanges
    bool InserirSeVazio = false;  // an empty dataset opened on a form starts inserting
    // Read-only: the controls bound to it only show its values, and inserting, editing or
    // deleting a row is refused ("O conjunto de dados <nome> é somente leitura.") until the
    // owner makes it writable again; emptying and loading it stay allowed.
    bool ReadOnly = false;

    // Fields (before CreateDataSet / loading).
    TnField& AddField(const QString& nome, TnTipoCampo tipo, int tamanho = 0, int escala = 0, int precisao = 18);
    TnField& AdicionarInteiro(const QString& nome) { return AddField(nome, TnTipoCampo::Inteiro); }
    TnField& AdicionarTexto(const QString& nome, int tamanho) { return AddField(nome, TnTipoCampo::Texto, tamanho); }
    TnField& AdicionarDecimal(const QString& nome, int precisao, int escala) {
        return AddField(nome, TnTipoCampo::Decimal, 0, escala, precisao);
    }
    TnField& AdicionarData(const QString& nome) { return AddField(nome, TnTipoCampo::Data); }
    TnField& AdicionarDataHora(const QString& nome) { return AddField(nome, TnTipoCampo::DataHora); }
    TnField& AdicionarBooleano(const QString& nome) { return AddField(nome, TnTipoCampo::Booleano); }
    TnField& AdicionarBlob(const QString& nome) { return AddField(nome, TnTipoCampo::Blob); }
    TnField& AdicionarCalculado(const QString& nome, TnTipoCampo tipo, int tamanho = 0, int escala = 0);
    // The mark column ("0"/"1").
    TnField& AdicionarMarca(const QString& nome = QStringLiteral("MARCA"));

    TnField& FieldByName(const QString& nome) const;  // raises "Campo <nome> não encontrado."
    TnField* FindField(const QString& nome) const;
    int FieldCount() const { return int(campos_.size()); }
    TnField& Fields(int i) const { return *campos_.at(size_t(i)); }
    const std::vector<std::unique_ptr<TnField>>& Campos() const { return campos_; }

    // Opening and closing.
    void CreateDataSet();
    // Loads a query result: creates the fields from its columns when there are none.
    void CarregarDe(const kiv::db::TnSQLQuery& q);
    // Adds the rows of a query result that are not yet in the dataset (same values in the
    // key fields); no events, the cursor stays.
    int AcrescentarDe(const kiv::db::TnSQLQuery& q, const QString& camposChave);
    // Opens with the rows of a query result (the table module's open).
    void AbrirCom(const kiv::db::TnSQLQuery& q);
    void Close();
    bool Active() const { return estado_ != dsInactive; }
    void EmptyDataSet();
    TnDataSetState State() const { return estado_; }

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecNo() const { return vazio() ? 0 : posAtual() + 1; }
    void SetRecNo(int n);
    int RecordCount() const { return int(visao().size()); }
    bool IsEmpty() const { return RecordCount() == 0; }
    // Positions on the first row whose fields (";"-separated) equal the values.
    bool Locate(const QString& campos, const std::vector<QVariant>& valores);
    QVariant Lookup(const QString& campos, const std::vector<QVariant>& valores, const QString& resultado) const;

    // Editing.
    void Append();
    void Insert() { Append(); }
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending edit or insert (nothing in browse).
    void CheckBrowseMode();
    bool Modificado() const;  // the row being edited differs from the stored one

    // Indexes, ranges and filters.
    void SetIndexFieldNames(const QString& campos);
    QString IndexFieldNames() const { return indiceCampos_; }
    void AddIndex(const QString& nome, const QString& campos, int agrupamento = 0);
    void SetIndexName(const QString& nome);
    QString IndexName() const { return indiceNome_; }
    void SetRange(const std::vector<QVariant>& valores);
    void CancelRange();
    void SetFilter(const QString& filtro);  // raises "Filtro inválido: <texto>."
    QString Filter() const { return filtroTexto_; }
    void SetFiltered(bool f);
    bool Filtered() const { return filtrado_; }
    // In-memory master link: only rows whose fields equal the master's current row.
    void SetMasterLink(TnClientDataSet* master, const QString& camposMaster, const QString& camposDetalhe);

    // Clones and copies.
    // A second cursor on the same rows: default order, no filter, no range.
    std::unique_ptr<TnClientDataSet> CloneCDS() const;
    // Replaces the target's rows with copies of the source's visible rows (fields by name).
    static void CopyDataCDS(const TnClientDataSet& origem, TnClientDataSet& destino);

    // Sums (exact) of a decimal or integer field over the visible rows; with a grouping
    // level, over the rows sharing the current row's first `nivel` index fields. Null on no row.
    QVariant Sum(const QString& campo) const;
    QVariant SumGrupo(const QString& campo, int nivel) const;

    // Change log.
    void MergeChangeLog();
    void CancelUpdates();
    int ChangeCount() const;

    // Display freeze (counted); events still run.
    void DisableControls() { ++congelado_; }
    void EnableControls();
    bool ControlsDisabled() const { return congelado_ > 0; }

    // Events.
    TnEvento<TnClientDataSet&> BeforeInsert, OnNewRecord, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel,
        AfterCancel, BeforeDelete, AfterDelete, AfterScroll, AfterOpen, AfterRefresh, OnCalcFields;
    // Tells the displays bound to it (Ligar, several at once) of any change of rows or
    // cursor, so they keep in step.
    TnObservadores<TnClientDataSet&> OnDadosMudaram;
    // The database writer of a table module (none for work datasets).
    std::function<void(TnClientDataSet&, TnGravacao&)> Gravador;
    // Runs after the framework filled a new row's defaults and before OnNewRecord
    // (master link values, automatic keys).
    std::function<void(TnClientDataSet&)> AoPrepararNovo;

    // Columns read only when a row's value is first read (blobs of table modules): the
    // loads leave them pending and CarregarPendente fetches one value for a row (the row's
    // stored values, as the database holds them, give the key).
    QStringList CamposSobDemanda;
    std::function<QVariant(const TnClientDataSet&, const std::vector<QVariant>& linha, int campo)> CarregarPendente;
    // How many pending values were fetched so far.
    int PendentesCarregados() const { return pendentesCarregados_; }

    // A value of a visible row (0-based, in the cursor's order) without moving the cursor:
    // what a grid needs to draw a row.
    QVariant ValorEm(int linha, int campo) const;
    QVariant ValorEm(int linha, const QString& campo) const { return ValorEm(linha, FieldByName(campo).Index()); }

    // Internal access of fields.
    QVariant ValorCampo(int indice) const;
    QVariant ValorRegistrado(int indice) const;
    void GravarCampo(int indice, const QVariant& v);  // no events
    bool EmCalculo() const { return calculando_; }
    const std::vector<QVariant>* LinhaAtual() const;  // current row's values (buffer while editing)

private:
    void recusarSomenteLeitura() const;
    bool vazio() const { return visao().empty(); }
    const std::vector<std::shared_ptr<TnLinha>>& visao() const;
    void invalidar() { visaoValida_ = false; }
    void depoisDeMover(bool scroll);
    void calcular();
    void avisar() {
        if (OnDadosMudaram && !congelado_) OnDadosMudaram(*this);
    }
    bool passaFiltros(const TnLinha& l) const;
    std::vector<int> indicesCampos(const QString& campos) const;
    std::shared_ptr<TnLinha> atualLinha() const;
    qsizetype indiceAtual(const std::vector<std::shared_ptr<TnLinha>>& v) const;
    mutable size_t dicaPosicao_ = 0;

    std::vector<std::unique_ptr<TnField>> campos_;
    // The field each name asked for was found at (-1: none), emptied when a field is added.
    mutable QHash<QString, int> campoPorNome_;
    std::shared_ptr<TnArmazem> armazem_;
    TnDataSetState estado_ = dsInactive;
    std::shared_ptr<TnLinha> cur_;
    int posAtual() const;
    bool eof_ = true, bof_ = true;
    mutable std::vector<QVariant> buffer_;  // row being inserted or edited
    QVariant resolver(std::shared_ptr<TnLinha> l, int i) const;
    void marcarPendentes(TnLinha& l, const std::vector<int>& lidos) const;
    mutable int pendentesCarregados_ = 0;
    std::shared_ptr<TnLinha> editando_;  // stored row being edited
    QString indiceCampos_, indiceNome_;
    std::vector<TnIndiceDef> indices_;
    std::optional<std::vector<QVariant>> faixa_;
    QString filtroTexto_;
    bool filtrado_ = false;
    std::function<bool(const TnClientDataSet&, const TnLinha&)> filtro_;
    TnClientDataSet* master_ = nullptr;
    std::vector<int> camposMaster_, camposDetalhe_;
    mutable std::vector<std::shared_ptr<TnLinha>> visao_;
    mutable bool visaoValida_ = false;
    mutable quint64 versaoVista_ = 0;
    mutable const TnLinha* masterVisto_ = nullptr;
    std::vector<TnClientDataSet*> detalhes_;
    void detalhesSeguem();
    int congelado_ = 0;
    bool calculando_ = false;
};

// Function forms the modules call.
std::unique_ptr<TnClientDataSet> CloneCDS(const TnClientDataSet& origem);
void CopyDataCDS(const TnClientDataSet& origem, TnClientDataSet& destino);
namespace Nutildb {
// A query result as a dataset in memory (narrowed, filtered, summed by the caller).
std::unique_ptr<TnClientDataSet> AbrirCDS(const QString& sql, const kiv::db::Parametros& params = {});
}  // namespace Nutildb

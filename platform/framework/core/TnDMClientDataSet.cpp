/*
 * Turns a table module's declaration into a live dataset: one SELECT makes the fields, and the
 * same text, with conditions and order added, later reads the rows. Inicializar must run first,
 * since it finds the table and alias, marks key and own-table fields and connects the dataset
 * events; Abrir then loads rows and builds form and grid. From there the events drive the work: a
 * new row gets link values and automatic keys, a post is validated and written at once by gravar,
 * and a move, post or cancel reloads the details. Details point back to their master, whose
 * current row supplies the link values in selectComposto. The flag aberto_ keeps reloads from
 * running before Abrir has loaded the module.
 */
#include "TnDMClientDataSet.h"

#include "Dialogos.h"
#include "FbCliente.h"
#include "NutilSQL.h"
#include "Selecao.h"
#include "TnDMSQLDataSet.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <utility>

using kiv::db::Parametros;
using kiv::db::TnDMConexao;

// Writes only the values that the declaration really sets, so an unset one leaves what the field
// already has. Inicializar calls this after the dictionary entry was applied, which lets the
// declaration have the last word.
void TnDeclaracaoCampo::Aplicar(TnField& f) const {
    if (rotulo) {
        f.DisplayLabel = *rotulo;
        f.Definicao.DicListaProperty << QStringLiteral("DisplayLabel");
    }
    if (obrigatorio) f.Required = *obrigatorio;
    if (somenteLeitura) f.ReadOnly = *somenteLeitura;
    if (visivel) f.Visible = *visivel;
    if (autoIncrementar) f.Definicao.AutoIncrementar = *autoIncrementar;
    if (linkKeyFields) {
        f.Definicao.LinkKeyFields = *linkKeyFields;
        f.Definicao.DicListaProperty << QStringLiteral("LinkKeyFields");
    }
    if (nomesValores) {
        f.Definicao.NomesValores = *nomesValores;
        f.Definicao.DicListaProperty << QStringLiteral("NomesValores");
    }
    if (padrao) f.DefaultExpression = *padrao;
    if (grupo) f.Definicao.Grupo = *grupo;
    if (formato) f.DisplayFormat = *formato;
    if (hint) f.Definicao.Hint = *hint;
}

namespace {
// Accepts both separators, so "EMPRESA; CODIGO" and "EMPRESA,CODIGO" give the same two names, and
// "A;;B" gives A and B. Trimming matters because the names are compared with field names and put
// into SQL.
QStringList separar(const QString& t) {
    QStringList l;
    for (const QString& p : t.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) l << p.trimmed();
    return l;
}
// Raised by gravar when an UPDATE or DELETE finds no row with the old key.
const QString kMudouOutroUsuario =
    QStringLiteral("O registro foi alterado ou excluído por outro usuário. Atualize a tela e tente de novo.");
}  // namespace

// ConfigurarActionForm uses the numeric value of TnActBtnForm as an index into this list, so the
// order of the names must follow that enumeration.
TnDMClientDataSet::TnDMClientDataSet() {
    for (const char* n :
         {"actDataSetInsert", "actDataSetDelete", "actDataSetPost", "actDataSetCancel", "actDataSetEdit", "actDataSetFirst",
          "actDataSetPrior", "actDataSetNext", "actDataSetLast", "actDataSetRefresh", "ActConsultar", "ActRelatorios", "ActFiltrar"})
        acoesForm_.push_back({QLatin1String(n)});
}
// Details hold a plain pointer to this module and read its dataset, so they are freed here, while
// the members of this object still exist.
TnDMClientDataSet::~TnDMClientDataSet() { detalhes_.clear(); }

// The registered class answers first, which lets a module redeclare its key; otherwise the
// declared order serves as the key. An order of "EMPRESA, CODIGO" gives "EMPRESA;CODIGO" either
// way. The result can be empty, and gravar then refuses to write.
QString TnDMClientDataSet::Chave() const {
    if (const auto* c = TnRegistro::Atual().Procurar(ClassName()); c && c->chavePrimaria) {
        const QString k = c->chavePrimaria();
        if (!k.isEmpty()) return k;
    }
    return separar(decl_.DefAdic.Ordem).join(u';');
}

QStringList TnDMClientDataSet::camposChave() const { return separar(Chave()); }

// The order of the steps matters: table and alias come from the text, the select then makes the
// fields, and after that the fields can be marked, given their dictionary and declared values, and
// limited to the listed attributes.
void TnDMClientDataSet::Inicializar() {
    if (declarar_) declarar_(decl_);
    TnClientDataSet& ds = nClientDataSet;
    ds.Name = QStringLiteral("nClientDataSet");
    ds.CommandText = decl_.CommandText;
    ds.Caption = decl_.Caption.isEmpty() ? Caption : decl_.Caption;
    if (Caption.isEmpty()) Caption = ds.Caption;
    // Captures the table after the first FROM and an optional alias. "FROM CLIENTES c WHERE" gives
    // CLIENTES and c; in "FROM CLIENTES WHERE" the lookahead stops WHERE from being taken as the
    // alias, which stays empty.
    static const QRegularExpression reFrom(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$]*)(?:\\s+(?:AS\\s+)?(?!WHERE\\b|ORDER\\b|"
                                                          "JOIN\\b|LEFT\\b|INNER\\b|GROUP\\b)([A-Za-z_][A-Za-z0-9_]*))?"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Without a match tabela_ stays empty, and then no writer is connected, no blob is read on
    // demand and no automatic key is given.
    if (auto m = reFrom.match(decl_.CommandText); m.hasMatch()) {
        tabela_ = m.captured(1).toUpper();
        alias_ = m.captured(2);
    }
    if (!decl_.CommandText.isEmpty() && TnDMConexao::TemAtual()) {
        // The columns of the select make the fields (no row is read).
        Parametros p;
        // The condition 1=0 makes the server describe the columns without returning rows. The
        // selection filter is left out as well, since it has no bearing on which columns exist.
        const QString sql = selectSemFiltro(QStringLiteral("1=0"), p);
        auto q = Nutildb::ExecutarSQL(sql, p);
        ds.CarregarDe(*q);
        ds.Close();
    }
    const QStringList chave = camposChave();
    for (const auto& f : ds.Campos()) {
        // A column from a joined table names another relation and gets false here, which keeps it
        // out of the INSERT and UPDATE that gravar builds. A column without a relation counts as
        // the table's own.
        f->ColunaTabela = f->Relacao.isEmpty() || f->Relacao.compare(tabela_, Qt::CaseInsensitive) == 0;
        f->EhChave = chave.contains(f->FieldName(), Qt::CaseInsensitive);
    }
    // For a field with a dictionary entry, the entry goes in first and the declared values over
    // it; the reverse order would let the entry overwrite what the module states.
    for (const auto& [nome, c] : decl_.Campos) {
        TnField& f = ds.FieldByName(nome);
        if (c.dicionario) {
            f.Definicao.Dicionario = *c.dicionario;
            if (IDicionario* d = Dicionario())
                if (const auto* e = d->Entrada(*c.dicionario)) f.AplicarDicionario(*e);
        }
        c.Aplicar(f);
    }
    // A column that shows only its raw name (neither the declaration nor its entry gave it
    // a caption) takes the caption of the dictionary entry of the same name; nothing else
    // of that entry is taken (a link, a size) unless the module names the entry.
    if (IDicionario* d = Dicionario())
        for (const auto& f : ds.Campos())
            if (f->DisplayLabel.compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                if (const auto* e = d->Entrada(f->FieldName()); e && !e->rotulo.isEmpty()) f->DisplayLabel = e->rotulo;
    // A list of attributes limits the fields shown (the others are still read: keys, links).
    if (const QStringList attr = separar(decl_.DefAdic.Atributos); !attr.isEmpty() && attr != QStringList{QStringLiteral("*")})
        for (const auto& f : ds.Campos())
            if (!attr.contains(f->FieldName(), Qt::CaseInsensitive)) f->Visible = false;
    if (decl_.PodeCriarIndexs)
        for (const auto& i : decl_.Indices) ds.AddIndex(i.nome, i.campos, i.agrupamento);
    // A blob qualifies only as a data column of the module's own table, because lerBlob finds it
    // again by that table's key. listaSemBlobs leaves these columns out of the select, and the
    // callback reads one when its content is asked for.
    if (decl_.BlobsSobDemanda && !tabela_.isEmpty()) {
        for (const auto& f : ds.Campos())
            if (f->Tipo() == TnTipoCampo::Blob && f->FieldKind == TnFieldKind::fkData && f->ColunaTabela)
                ds.CamposSobDemanda << f->FieldName();
        ds.CarregarPendente = [this](const TnClientDataSet&, const std::vector<QVariant>& linha, int campo) {
            return lerBlob(linha, campo);
        };
    }
    // Connected last, so that reading the columns above does not run the module's handlers.
    ligarEventos(ds);
}

// The dataset events call the module's handlers, with the framework's part around them.
void TnDMClientDataSet::ligarEventos(TnClientDataSet& ds) {
    ds.BeforeInsert.Ligar([this](TnClientDataSet& d) {
        // A detail row needs its master stored first.
        if (master_ && (master_->nClientDataSet.State() == dsInsert || master_->nClientDataSet.State() == dsEdit)) {
            // Storing the master also runs its AfterPost, which reloads this detail with the
            // master's stored key before the new row is begun.
            master_->nClientDataSet.Post();
        }
        nClientDataSetBeforeInsert(d);
    });
    ds.OnNewRecord.Ligar(this, &TnDMClientDataSet::nClientDataSetNewRecord);
    // While this module inserts, selectComposto gives its details the condition 1=0, so following
    // them here empties them for the new row.
    ds.AfterInsert.Ligar([this](TnClientDataSet& d) {
        seguirDetalhes();
        nClientDataSetAfterInsert(d);
    });
    ds.BeforeEdit.Ligar(this, &TnDMClientDataSet::nClientDataSetBeforeEdit);
    ds.AfterEdit.Ligar(this, &TnDMClientDataSet::nClientDataSetAfterEdit);
    ds.BeforePost.Ligar([this](TnClientDataSet& d) {
        // Noted before the write because the state is no longer dsInsert by the time AfterPost
        // runs, and AfterPost needs to know whether the stored row was new.
        inserindoAoGravar_ = d.State() == dsInsert;
        nClientDataSetBeforePost(d);
    });
    ds.AfterPost.Ligar([this](TnClientDataSet& d) {
        // The flag belongs to this post only, whatever the module's step below does.
        const bool inserida = std::exchange(inserindoAoGravar_, false);
        // Details are reloaded before the module's own handler, which therefore already sees the
        // rows of the stored master.
        seguirDetalhes();
        nClientDataSetAfterPost(d);
        // An entry form takes the next row at once.
        if (InserirAposGravar && inserida && aberto_ && decl_.TipoForm != ntfConGrid && d.State() == dsBrowse) d.Append();
    });
    // The current row may be another one after a cancelled insert, so the details are read again
    // for it.
    ds.AfterCancel.Ligar([this](TnClientDataSet& d) {
        seguirDetalhes();
        nClientDataSetAfterCancel(d);
    });
    ds.BeforeDelete.Ligar(this, &TnDMClientDataSet::nClientDataSetBeforeDelete);
    ds.AfterDelete.Ligar(this, &TnDMClientDataSet::nClientDataSetAfterDelete);
    ds.AfterScroll.Ligar([this](TnClientDataSet& d) {
        seguirDetalhes();
        nClientDataSetAfterScroll(d);
    });
    ds.AfterOpen.Ligar(this, &TnDMClientDataSet::nClientDataSetAfterOpen);
    ds.OnCalcFields.Ligar(this, &TnDMClientDataSet::nClientDataSetCalcFields);
    // The writer is connected only when the select named a table, since gravar needs one for its
    // statements.
    if (!tabela_.isEmpty()) ds.Gravador = [this](TnClientDataSet& d, TnGravacao& g) { gravar(d, g); };
    ds.AoPrepararNovo = [this](TnClientDataSet& d) { prepararNovo(d); };
}

// "SELECT t_t.* FROM ..." with blob columns read on demand becomes the list of the other
// columns; a select that names its columns is kept as written.
QString TnDMClientDataSet::listaSemBlobs(const QString& sql) const {
    // With ID, NOME and an on-demand FOTO, "SELECT c.* FROM CLIENTES c" becomes "SELECT c.ID,
    // c.NOME FROM CLIENTES c". The fields must already exist, as the list is built from them.
    const QStringList& blobs = nClientDataSet.CamposSobDemanda;
    if (blobs.isEmpty()) return sql;
    static const QRegularExpression re(QStringLiteral("^\\s*SELECT\\s+(?:([A-Za-z_][A-Za-z0-9_]*)\\.)?\\*\\s+FROM\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    // The qualifier before the star must be the module's alias. When no alias is known the
    // captured text is compared with itself, so it passes whatever it is.
    if (!m.hasMatch() || m.captured(1).compare(alias_.isEmpty() ? m.captured(1) : alias_, Qt::CaseInsensitive) != 0) return sql;
    QStringList cols;
    for (const auto& f : nClientDataSet.Campos()) {
        if (f->FieldKind != TnFieldKind::fkData || !f->ColunaTabela || blobs.contains(f->FieldName(), Qt::CaseInsensitive)) continue;
        cols << (m.captured(1).isEmpty() ? f->FieldName() : m.captured(1) + u'.' + f->FieldName());
    }
    if (cols.isEmpty()) return sql;
    // The match ends right after FROM, so the rest of the text, with its leading space, is taken
    // over unchanged.
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM") + sql.mid(m.capturedEnd());
}

// Reads one blob for a row given by its values, which are indexed like the fields. Answers null
// when there is no key, a key value is missing, or the row is no longer in the table.
QVariant TnDMClientDataSet::lerBlob(const std::vector<QVariant>& linha, int campo) {
    const QStringList chave = camposChave();
    if (chave.isEmpty()) return {};
    QStringList w;
    Parametros p;
    for (const QString& k : chave) {
        const TnField& f = nClientDataSet.FieldByName(k);
        const QVariant v = size_t(f.Index()) < linha.size() ? linha[size_t(f.Index())] : QVariant();
        if (v.isNull()) return {};  // a row not stored yet has no content to read
        // The placeholder takes its number from the parameters so far, so the text must be built
        // before the value is added: both then say k0 for the first key field and k1 for the
        // second.
        w << f.FieldName() + QStringLiteral(" = :k%1").arg(p.size());
        p.emplace_back(QStringLiteral("k%1").arg(p.size()), v);
    }
    const QString col = nClientDataSet.Fields(campo).FieldName();
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(col, tabela_, w.join(QStringLiteral(" AND "))), p);
    return q->IsEmpty() ? QVariant() : q->Fields(0).Value();
}

// Builds the statement used for opening, refreshing, following a master and fetching extra rows.
// The order clause is cut off, the conditions are joined to what remains, and the order goes back
// at the end. Values travel in params, so a caller passes a list that belongs to this statement.
QString TnDMClientDataSet::selectComposto(Parametros& params) const {
    // While lendoColunas_ is set the declared text is used as written, so on-demand blob columns
    // are part of the result too.
    QString sql = lendoColunas_ ? decl_.CommandText : listaSemBlobs(decl_.CommandText);
    QString ordem;
    static const QRegularExpression reOrdem(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    auto it = reOrdem.globalMatch(sql);
    // The loop keeps the position of the last ORDER BY, so an earlier one, such as in a subquery,
    // stays in place when the statement ends with its own.
    qsizetype posOrdem = -1;
    while (it.hasNext()) posOrdem = it.next().capturedStart();
    if (posOrdem >= 0) {
        ordem = sql.mid(posOrdem);
        sql.truncate(posOrdem);
    } else if (!decl_.DefAdic.Ordem.isEmpty()) {
        // The declared order applies only when the text has none. "EMPRESA, CODIGO" with alias c
        // gives "ORDER BY c.EMPRESA, c.CODIGO"; the alias keeps a name that a joined table also
        // has from being ambiguous.
        QStringList c;
        for (const QString& n : separar(decl_.DefAdic.Ordem)) c << (alias_.isEmpty() ? n : alias_ + u'.' + n);
        ordem = QStringLiteral("ORDER BY ") + c.join(QStringLiteral(", "));
    }
    QStringList cond;
    if (!CondicaoExtra.trimmed().isEmpty()) cond << CondicaoExtra;
    // Opened alone, the module shows the rows of the current selection.
    if (!master_ && !lendoColunas_ && TnDMSelecao::Atual()) {
        // The registered class's answer wins, and the declaration is asked when that is empty, the
        // same precedence as for the key.
        QString req;
        if (const auto* c = TnRegistro::Atual().Procurar(ClassName()); c && c->verificaSelecao) req = c->verificaSelecao();
        if (req.isEmpty()) req = decl_.DefAdic.VerificaSelecao;
        const TnClientDataSet& ds = nClientDataSet;
        // The column test accepts any name while the dataset has no fields; afterwards it accepts
        // just the columns the module has.
        const QString s = TnDMSelecao::Atual()->Condicao(
            req, alias_, [&](const QString& col) { return ds.FieldCount() == 0 || ds.FindField(col); }, params);
        if (!s.isEmpty()) cond << s;
    }
    if (master_) {
        const TnClientDataSet& m = master_->nClientDataSet;
        // A master that is closed, inserting or empty has no stored row to follow, so the detail
        // is given a condition that matches nothing.
        if (!m.Active() || m.State() == dsInsert || m.IsEmpty()) {
            cond << QStringLiteral("1=0");
        } else {
            // The two link lists are paired by position. A null master value finds no rows,
            // because in SQL a comparison with null is never true.
            for (int i = 0; i < ligacaoDetalhe_.size(); ++i) {
                const QString nome = QStringLiteral("pMestre%1").arg(i);
                const QString col = alias_.isEmpty() ? ligacaoDetalhe_[i] : alias_ + u'.' + ligacaoDetalhe_[i];
                cond << col + QStringLiteral(" = :") + nome;
                params.emplace_back(nome, m.FieldByName(ligacaoMaster_[i]).Value());
            }
        }
    }
    if (!cond.isEmpty()) {
        static const QRegularExpression reWhere(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
        // Each condition gets its own parentheses so that an OR stays inside it: "A = 1 OR B = 2"
        // and "C = 3" become "(A = 1 OR B = 2) AND (C = 3)".
        const QString junta = QStringLiteral("(") + cond.join(QStringLiteral(") AND (")) + QStringLiteral(")");
        sql = sql.trimmed() + (reWhere.match(sql).hasMatch() ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + junta;
    }
    if (!ordem.isEmpty()) sql = sql.trimmed() + u' ' + ordem;
    return sql;
}

// Empty by default. Abrir calls it before the select is composed, so a condition set at this point
// still takes part in the first read.
void TnDMClientDataSet::ConfigurarTabela() {}

// Configuration comes before the query, since it may change the select; controls and grid columns
// come after the load, and DepoisConfigurar runs once they exist.
void TnDMClientDataSet::Abrir() {
    if (!form_) form_ = std::make_unique<TnFormulario>(this);
    form_->Caption = nClientDataSet.Caption;
    AntesConfigurar(*form_);
    ConfigurarTabela();
    Parametros p;
    const QString sql = selectComposto(p);
    auto q = Nutildb::ExecutarSQL(sql, p);
    nClientDataSet.LogChanges = false;  // rows are stored at once: no undo log
    nClientDataSet.CarregarDe(*q);
    // Set only after the query and the load have succeeded. Until then Refresh and seguirMaster
    // return at once and the AfterScroll handler configures no field.
    aberto_ = true;
    form_->ConstruirControles();
    nDBGrid.DefinirDataSet(&nClientDataSet);
    nDBGrid.CampoAtivo = PegarFieldAtivo();
    // Only the ntfCadGrid form lets the user type in the grid; the other kinds show it read-only.
    nDBGrid.ReadOnly = decl_.TipoForm != ntfCadGrid;
    nDBGrid.OnDesenharCelula = [this](int l, const TnColunaGrade& c, TnEstiloCelulaGrade& e) { nDBGridDrawColumnCell(l, c, e); };
    nDBGrid.ConstruirColunas();
    DepoisConfigurar(*form_);
    ConfigurarCampo(nullptr);
    // Left to the end because the insert runs the module's handlers, which expect form and grid to
    // be built.
    if (nClientDataSet.InserirSeVazio && nClientDataSet.IsEmpty()) nClientDataSet.Append();
}

// Reads the rows again and returns to the same record by its key rather than by its position,
// since rows may have been added or removed meanwhile.
void TnDMClientDataSet::Refresh() {
    if (!aberto_) return;
    TnClientDataSet& ds = nClientDataSet;
    ds.CheckBrowseMode();
    const QStringList chave = camposChave();
    // Stays empty when there is no row or no key, and then no search is made after the load.
    std::vector<QVariant> valores;
    if (!ds.IsEmpty())
        for (const QString& c : chave) valores.push_back(ds.FieldByName(c).Value());
    Parametros p;
    auto q = Nutildb::ExecutarSQL(selectComposto(p), p);
    ds.CarregarDe(*q);
    // The result is not checked: when the record is gone, the dataset stays where the load left
    // it.
    if (!valores.empty()) ds.Locate(chave.join(u';'), valores);
    nClientDataSet.AfterRefresh(nClientDataSet);
    // Comes after the search, so the details follow the row that ends up current.
    seguirDetalhes();
}

// Details show the rows of the master's current row (none while it inserts).
void TnDMClientDataSet::seguirDetalhes() {
    // Lookup columns depend on the current row, so they are resolved on the same occasions on
    // which the details are reloaded.
    if (!lookups_.empty() && nClientDataSet.Active()) resolverLookups();
    // The static cast holds because CriarDetalhe checks the type before it stores a module in
    // detalhes_.
    for (auto& d : detalhes_) static_cast<TnDMClientDataSet*>(d.get())->seguirMaster();
}

void TnDMClientDataSet::seguirMaster() {
    if (!aberto_) return;
    Parametros p;
    auto q = Nutildb::ExecutarSQL(selectComposto(p), p);
    nClientDataSet.CarregarDe(*q);
}

// Creates a detail owned by this module; the returned pointer is borrowed and lives as long as
// detalhes_ keeps the module. On an error before the hand-over, the owning pointer frees the new
// module.
TnDMClientDataSet* TnDMClientDataSet::CriarDetalhe(const QString& classe, const QString& camposLigacao, const QString& sufixo,
                                                   TnPageControl* pai) {
    TnDMPtr dm = TnRegistro::Atual().CriarDMNovo(classe, nullptr);
    auto* d = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!d) throw kiv::Erro(QStringLiteral("O módulo %1 não é um módulo de tabela.").arg(classe));
    // Must be set before Abrir below, otherwise the detail's first select would use the current
    // selection instead of the link to its master.
    d->master_ = this;
    // The link has the same field names on both sides, so a single list fills both.
    d->ligacaoMaster_ = d->ligacaoDetalhe_ = separar(camposLigacao);
    if (!sufixo.isEmpty()) d->Name += sufixo;
    for (const QString& c : d->ligacaoMaster_) {
        Campo(c);
        d->Campo(c);  // both sides must have the link fields
    }
    // A detail made while the master is still closed is left closed here as well.
    if (aberto_) d->Abrir();
    if (pai) {
        d->Aba = pai->CriarTabSheet(d->nClientDataSet.Caption);
        d->Aba->detalhe = d;
    }
    // Moving the owner does not move the module, so d stays valid for the return.
    detalhes_.push_back(std::move(dm));
    return d;
}

bool TnDMClientDataSet::CampoEditavel(const TnField& f) const {
    if (decl_.TipoForm == ntfConGrid || !f.Enabled || f.ReadOnly || f.FieldKind != TnFieldKind::fkData) return false;
    // A key field is open during an insert, or in an empty dataset, where Digitar begins an insert
    // first. On a stored row it is locked unless the declaration allows the change.
    if (f.EhChave && !decl_.PodeAlterarChave && nClientDataSet.State() != dsInsert && !nClientDataSet.IsEmpty()) return false;
    return true;
}

// Acts as if the user had typed the text. An empty dataset gets a new row first, so that the check
// below judges a key field in insert state.
void TnDMClientDataSet::Digitar(const QString& campo, const QString& texto) {
    TnField& f = Campo(campo);
    if (nClientDataSet.State() == dsBrowse && nClientDataSet.IsEmpty()) nClientDataSet.Append();
    if (!CampoEditavel(f)) throw EnFieldErro(f.FieldName(), QStringLiteral("O campo %1 não pode ser alterado.").arg(f.DisplayLabel));
    // Entered after the check, so a refused field does not put a stored row into edit state.
    if (nClientDataSet.State() == dsBrowse) nClientDataSet.Edit();
    f.SetAsString(texto);
    for (const auto& l : lookups_)
        if (l.campo == f.FieldName() || separar(f.Definicao.LinkKeyFields).contains(l.campo, Qt::CaseInsensitive)) {
            // One call resolves the lookups of all fields, hence the break. It precedes OnChange
            // so that the handler finds the looked-up columns up to date.
            resolverLookups();
            break;
        }
    f.Definicao.OnChange(f);
}

void TnDMClientDataSet::Sair(const QString& campo) {
    TnField& f = Campo(campo);
    f.Definicao.OnExit(f);
}

// Link values are copied from the master before the automatic keys are worked out, because a
// number is counted among the rows that share the other key fields.
void TnDMClientDataSet::prepararNovo(TnClientDataSet& ds) {
    if (master_) {
        const TnClientDataSet& m = master_->nClientDataSet;
        for (int i = 0; i < ligacaoDetalhe_.size(); ++i)
            ds.GravarCampo(ds.FieldByName(ligacaoDetalhe_[i]).Index(), m.FieldByName(ligacaoMaster_[i]).Value());
    }
    // The record of given numbers belongs to one new row; a leftover could make gravar take a
    // typed key for an automatic one.
    autoAtribuidos_.clear();
    atribuirAutomaticos(ds);
}

// An automatic key is the highest stored value plus one among the rows that share the
// other key fields; it is given once those fields have values.
void TnDMClientDataSet::atribuirAutomaticos(TnClientDataSet& ds) {
    if (tabela_.isEmpty()) return;
    for (const auto& f : ds.Campos()) {
        // A field that already has a value is skipped, so repeated calls do not change a number
        // already given or typed.
        if (!f->Definicao.AutoIncrementar || !f->IsNull()) continue;
        QStringList cond;
        bool completo = true;
        // For the key EMPRESA;CODIGO with EMPRESA 2, the next CODIGO is asked for under the
        // condition "EMPRESA = 2". With EMPRESA still null the field is passed over and stays null
        // for a later call.
        for (const QString& k : camposChave()) {
            TnField& kf = ds.FieldByName(k);
            if (&kf == f.get()) continue;
            if (kf.IsNull())
                completo = false;
            else
                cond << kf.FieldName() + QStringLiteral(" = ") + Nutil::ValorParaSQL(kf.Value());
        }
        if (!completo) continue;
        const qlonglong n = kiv::db::nDMSQLDataSet().PegarProximoCodigoInt(tabela_, f->FieldName(), cond.join(QStringLiteral(" AND ")));
        ds.GravarCampo(f->Index(), f->Normalizar(n));
        // Keeps the value as the dataset holds it, so gravar can compare like with like and tell a
        // given number from one the user typed.
        autoAtribuidos_[f->Index()] = ds.ValorCampo(f->Index());
    }
}

// Lets the numbers be tried again once the user has filled in the other key fields.
void TnDMClientDataSet::ConfigurarAutoValor() { atribuirAutomaticos(nClientDataSet); }

// Checks the data fields before a post; lookup fields are passed over because they are never
// stored.
void TnDMClientDataSet::ValidarDado() {
    const TnClientDataSet& ds = nClientDataSet;
    for (const auto& f : ds.Campos()) {
        if (f->FieldKind != TnFieldKind::fkData) continue;
        // A blob read on demand is fetched for the check only when it is required.
        if (f->Tipo() == TnTipoCampo::Blob && !f->Required) continue;
        const QVariant v = f->Value();
        // A text made only of blanks counts as missing.
        if (f->Required && (v.isNull() || (f->Tipo() == TnTipoCampo::Texto && v.toString().trimmed().isEmpty())))
            EnField(*f, QStringLiteral("O campo %1 é obrigatório.").arg(f->DisplayLabel));
        if (f->Tipo() == TnTipoCampo::Decimal && !v.isNull() && f->Precisao() > 0) {
            // Counts the digits of the value as a whole number at the field's scale. With
            // precision 5 and scale 2, 999.99 becomes 99999 and passes, while 1234.56 becomes
            // 123456, six digits, and is refused.
            qint64 m = v.value<kiv::Decimal>().aEscala(f->Escala());
            int digitos = 0;
            for (m = m < 0 ? -m : m; m > 0; m /= 10) ++digitos;
            if (digitos > f->Precisao())
                EnField(*f, QStringLiteral("O campo %1 aceita no máximo %2 dígitos.").arg(f->DisplayLabel).arg(f->Precisao()));
        }
        // Compares with the value before the edit, so typing the same key again is accepted.
        if (f->EhChave && !decl_.PodeAlterarChave && ds.State() == dsEdit && !ValoresIguais(v, f->OldValue()))
            EnField(*f, QStringLiteral("O campo %1 faz parte da chave e não pode ser alterado.").arg(f->DisplayLabel));
    }
}

void TnDMClientDataSet::nClientDataSetAfterInsert(TnClientDataSet&) {
    ChecarConfigurarAutoValor();
    ConfigurarCampo(nullptr);
}

void TnDMClientDataSet::nClientDataSetBeforePost(TnClientDataSet& ds) {
    TnField* usuario = ds.FindField(QStringLiteral("CODIGOUSUARIO"));
    TnField* quando = ds.FindField(QStringLiteral("DATAHORAALTER"));
    // The stamp is written only when the table has both columns, and before ValidarDado, so that a
    // required stamp column is already filled when it is checked.
    if (usuario && quando && TnDMConexao::TemAtual()) {
        TnDMConexao& con = TnDMConexao::Atual();
        // Without a positive user code the column keeps the value it has.
        if (con.CodigoUsuario() > 0) usuario->SetAsInteger(con.CodigoUsuario());
        quando->SetAsDateTime(con.DataHoraAtual());
    }
    ValidarDado();
}

void TnDMClientDataSet::nClientDataSetAfterPost(TnClientDataSet&) { ConfigurarCampo(nullptr); }

void TnDMClientDataSet::nClientDataSetAfterCancel(TnClientDataSet&) { ConfigurarCampo(nullptr); }

void TnDMClientDataSet::nClientDataSetAfterScroll(TnClientDataSet&) {
    if (aberto_) ConfigurarCampo(nullptr);
}

// Writes one row change: g.depois holds the new values and g.antes the old ones, both indexed by
// field. An exception here reports the failure to the dataset's post or delete.
void TnDMClientDataSet::gravar(TnClientDataSet& ds, TnGravacao& g) {
    std::vector<TnField*> colunas;
    for (const auto& f : ds.Campos())
        if (f->FieldKind == TnFieldKind::fkData && f->ColunaTabela) colunas.push_back(f.get());
    const QStringList chave = camposChave();
    // Checked for all three operations, an insert included, although only UPDATE and DELETE use
    // the key in their WHERE.
    if (chave.isEmpty()) throw kiv::Erro(QStringLiteral("O módulo %1 não declara a chave da tabela %2.").arg(ClassName(), tabela_));
    Parametros p;
    QString sql;
    // Finds the row by the values passed in; UPDATE and DELETE pass the old ones, so a row whose
    // key was changed is still found. Numbering continues from the parameters already present:
    // after v0 and v1 in the SET list, the key becomes k2.
    auto ondeChave = [&](const std::vector<QVariant>& valores) {
        QStringList w;
        for (const QString& k : chave) {
            TnField& f = ds.FieldByName(k);
            const QString n = QStringLiteral("k%1").arg(p.size());
            w << f.FieldName() + QStringLiteral(" = :") + n;
            p.emplace_back(n, valores[size_t(f.Index())]);
        }
        return w.join(QStringLiteral(" AND "));
    };
    if (g.operacao == TnOperacaoGravacao::Inserir) {
        // An automatic key still missing is given now; one the framework gave that another
        // user took meanwhile is taken again. A key the user typed is kept (and refused by
        // the database when it is in use).
        for (TnField* f : colunas) {
            if (!f->Definicao.AutoIncrementar) continue;
            // A reference into the new row, so a number assigned below is the one the INSERT picks
            // up.
            QVariant& v = (*g.depois)[size_t(f->Index())];
            const auto dado = autoAtribuidos_.find(f->Index());
            // A null counts as automatic, and so does a value equal to the one the framework gave.
            // With a given 8 changed by the user to 50, the values differ and 50 is kept.
            const bool automatico = v.isNull() || (dado != autoAtribuidos_.end() && ValoresIguais(dado->second, v));
            if (!automatico) continue;
            QStringList outros;
            for (const QString& k : chave) {
                TnField& kf = ds.FieldByName(k);
                if (&kf == f) continue;
                outros << kf.FieldName() + QStringLiteral(" = ") + Nutil::ValorParaSQL((*g.depois)[size_t(kf.Index())]);
            }
            QStringList todos = outros;
            // For EMPRESA 2 and a given CODIGO 8, rows with "EMPRESA = 2 AND CODIGO = 8" are
            // counted. If there is one, the next number is asked for with "EMPRESA = 2" alone.
            if (!v.isNull()) todos << f->FieldName() + QStringLiteral(" = ") + Nutil::ValorParaSQL(v);
            if (v.isNull() || kiv::db::nDMSQLDataSet().PegarQtdRegistro(tabela_, f->FieldName(), todos.join(QStringLiteral(" AND "))) > 0)
                v = f->Normalizar(
                    kiv::db::nDMSQLDataSet().PegarProximoCodigoInt(tabela_, f->FieldName(), outros.join(QStringLiteral(" AND "))));
        }
        QStringList cols, vals;
        for (TnField* f : colunas) {
            const QVariant& v = (*g.depois)[size_t(f->Index())];
            // Null columns are left out, which lets the database apply a column default; a pending
            // value has no content yet to send.
            if (v.isNull() || EhPendente(v)) continue;
            const QString n = QStringLiteral("v%1").arg(p.size());
            cols << f->FieldName();
            vals << u':' + n;
            p.emplace_back(n, v);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tabela_, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
    } else if (g.operacao == TnOperacaoGravacao::Alterar) {
        QStringList sets;
        for (TnField* f : colunas) {
            const QVariant& novo = (*g.depois)[size_t(f->Index())];
            // A blob still pending was not read, so it cannot have been changed and must not be
            // overwritten.
            if (EhPendente(novo) || ValoresIguais(novo, (*g.antes)[size_t(f->Index())])) continue;  // only changed columns (blobs too)
            const QString n = QStringLiteral("v%1").arg(p.size());
            sets << f->FieldName() + QStringLiteral(" = :") + n;
            p.emplace_back(n, novo);
        }
        // Nothing changed, so no statement is sent and ultimoSQL_ keeps the previous one.
        if (sets.isEmpty()) return;
        const QString w = ondeChave(*g.antes);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela_, sets.join(QStringLiteral(", ")), w);
    } else {
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabela_, ondeChave(*g.antes));
    }
    long long linhas = 0;
    try {
        linhas = Nutildb::ExecuteCommand(sql, p);
    } catch (const kiv::db::ErroBanco& e) {
        const QString acao = g.operacao == TnOperacaoGravacao::Excluir ? QStringLiteral("excluir") : QStringLiteral("gravar");
        // Puts the failed operation in the message for the user and passes the database's own text
        // along as the detail.
        throw kiv::Erro(QStringLiteral("Não foi possível %1 o registro: %2").arg(acao, e.mensagem()), e.what());
    }
    // The WHERE holds just the old key, so zero rows means that no row with that key was found any
    // more.
    if (linhas == 0 && g.operacao != TnOperacaoGravacao::Inserir) throw kiv::Erro(kMudouOutroUsuario);
    ultimoSQL_ = sql;
}

// A list may be a registered module class or a table name. For a class with a declaration, the
// table comes from the FROM of its select; any other name must be a plain identifier, because it
// becomes part of the SQL text.
QString TnDMClientDataSet::tabelaLista(const QString& lista) const {
    if (const auto* c = TnRegistro::Atual().Procurar(lista); c && c->declarar) {
        TnDeclaracaoTabela d;
        c->declarar(d);
        static const QRegularExpression re(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
        if (auto m = re.match(d.CommandText); m.hasMatch()) return m.captured(1).toUpper();
    }
    if (!Nutil::EhIdentificadorSQL(lista)) throw kiv::Erro(QStringLiteral("Lista de consulta inválida: %1.").arg(lista));
    return lista.toUpper();
}

// Adds read-only fields that show columns of another table beside the given field. They must exist
// before Abrir, which builds the controls and grid columns.
void TnDMClientDataSet::AddFieldLookup(const QString& campo, const QString& lista, const QStringList& colunas) {
    TnField& f = Campo(campo);
    TnLookup l{f.FieldName(), tabelaLista(lista), colunas, {}};
    const bool ativo = nClientDataSet.Active();
    if (ativo) throw kiv::Erro(QStringLiteral("Inclua as consultas antes de abrir o módulo."));
    for (const QString& c : colunas) {
        if (!Nutil::EhIdentificadorSQL(c)) throw kiv::Erro(QStringLiteral("Coluna de consulta inválida: %1.").arg(c));
        // A column name already in use gets the field's name in front: NOME looked up for
        // CODCLIENTE becomes CODCLIENTE_NOME when the module has a NOME of its own.
        const QString nome = nClientDataSet.FindField(c) ? f.FieldName() + u'_' + c : c.toUpper();
        TnField& d = nClientDataSet.AddField(nome, TnTipoCampo::Texto, 0);
        // This kind keeps the field out of the statements in gravar, out of ValidarDado, and
        // closed to typing.
        d.FieldKind = TnFieldKind::fkLookup;
        d.ReadOnly = true;
        d.ColunaTabela = false;
        // Added in step with colunas, because resolverLookups pairs the two lists by position.
        l.exibidos << nome;
    }
    lookups_.push_back(l);
}

QStringList TnDMClientDataSet::CamposExibidos(const QString& campo) const {
    QStringList r;
    for (const auto& l : lookups_)
        if (l.campo.compare(campo, Qt::CaseInsensitive) == 0) r << l.exibidos;
    return r;
}

// Reads one column of the looked-up row for the current values. The table comes from
// AddFieldLookup or, failing that, from the field's Consulta, so it also works for a field without
// shown lookup columns.
QVariant TnDMClientDataSet::EdFindValueDataSetLookup(const QString& campo, const QString& coluna) {
    TnField& f = Campo(campo);
    QString tabela;
    for (const auto& l : lookups_)
        if (l.campo.compare(f.FieldName(), Qt::CaseInsensitive) == 0) tabela = l.tabela;
    if (tabela.isEmpty() && !f.Definicao.Consulta.isEmpty()) tabela = tabelaLista(f.Definicao.Consulta);
    if (tabela.isEmpty()) throw kiv::Erro(QStringLiteral("O campo %1 não tem consulta.").arg(f.DisplayLabel));
    if (!Nutil::EhIdentificadorSQL(coluna)) throw kiv::Erro(QStringLiteral("Coluna de consulta inválida: %1.").arg(coluna));
    // Without declared links the field itself is the link, and without names for the other side
    // the same names are used there. With CODCLIENTE linked to CODIGO the condition is "CODIGO =
    // :l0".
    const QStringList meus = separar(f.Definicao.LinkKeyFields.isEmpty() ? f.FieldName() : f.Definicao.LinkKeyFields);
    const QStringList deles = f.Definicao.LinkLookupKeyFields.isEmpty() ? meus : separar(f.Definicao.LinkLookupKeyFields);
    if (meus.size() != deles.size())
        throw kiv::Erro(QStringLiteral("A ligação da consulta do campo %1 não corresponde.").arg(f.DisplayLabel));
    QStringList w;
    Parametros p;
    for (int i = 0; i < meus.size(); ++i) {
        const QVariant v = Campo(meus[i]).Value();
        // An incomplete link cannot point to a row, so the answer is null and no query is made.
        if (v.isNull()) return {};
        w << deles[i] + QStringLiteral(" = :l%1").arg(i);
        p.emplace_back(QStringLiteral("l%1").arg(i), v);
    }
    auto q =
        Nutildb::ExecutarSQL(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3").arg(coluna, tabela, w.join(QStringLiteral(" AND "))), p);
    return q->IsEmpty() ? QVariant() : q->Fields(0).Value();
}

// Runs one query for each shown column with a complete link. A null result is written too, which
// clears the text of the previous row.
void TnDMClientDataSet::resolverLookups() {
    for (const auto& l : lookups_)
        for (int i = 0; i < l.colunas.size(); ++i) {
            const QVariant v = EdFindValueDataSetLookup(l.campo, l.colunas[i]);
            Campo(l.exibidos[i]).SetValue(v);
        }
}

// The filter starts empty and DepoisCriarFiltro may fill it in, so an empty answer means that the
// module adds no condition.
QString TnDMClientDataSet::FiltroLookup(const QString& campo) {
    TnField& f = Campo(campo);
    QString filtro;
    DepoisCriarFiltro(f, filtro);
    return filtro;
}

void TnDMClientDataSet::ConfigurarActionForm(std::initializer_list<TnActBtnForm> botoes, bool ligado) {
    for (TnActBtnForm b : botoes)
        if (size_t(b) < acoesForm_.size()) acoesForm_[size_t(b)].Visible = ligado;
}

// Answers a pointer into acoesForm_, or null for an unknown name, so the caller must check it.
TnAcaoFormularioTabela* TnDMClientDataSet::AcaoFormulario(const QString& nome) {
    for (auto& a : acoesForm_)
        if (a.Name.compare(nome, Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}

// Class names are compared in normalised form, so case and a leading T do not matter. The loop
// does not stop at the first match: details of the same class are switched together.
void TnDMClientDataSet::EdVisibleDetalhe(const QString& classe, bool visivel) {
    for (auto& d : detalhes_)
        if (TnRegistro::Normalizar(d->ClassName()) == TnRegistro::Normalizar(classe)) {
            auto* t = static_cast<TnDMClientDataSet*>(d.get());
            t->DetalheVisivel = visivel;
            if (t->Aba) t->Aba->Visible = visivel;
            if (form_) form_->Avisar();
        }
}

namespace Nutildb {
// Stores the dataset's current row in a table, updating it when the key exists and inserting it
// otherwise. camposChave must name at least one field, since the WHERE is built from it.
void GravarCDS(const QString& tabela, const TnClientDataSet& ds, const QString& camposChave) {
    if (!Nutil::EhIdentificadorSQL(tabela)) throw kiv::Erro(QStringLiteral("Tabela inválida: %1.").arg(tabela));
    // Reads no rows, just the column list; only columns the dataset also has as data fields are
    // written, so extra fields on either side are ignored.
    auto colunasQ = ExecutarSQL(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(tabela));
    QStringList colunas;
    for (const auto& c : colunasQ->Colunas())
        if (ds.FindField(c.nome) && ds.FindField(c.nome)->FieldKind == TnFieldKind::fkData) colunas << c.nome;
    const QStringList chave = separar(camposChave);
    Parametros pk;
    QStringList w;
    for (const QString& k : chave) {
        w << k + QStringLiteral(" = :k%1").arg(pk.size());
        pk.emplace_back(QStringLiteral("k%1").arg(pk.size()), ds.FieldByName(k).Value());
    }
    auto existe = ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, w.join(QStringLiteral(" AND "))), pk);
    Parametros p;
    if (existe->Fields(0).AsInteger() > 0) {
        QStringList sets;
        for (const QString& c : colunas) {
            // Key columns serve in the WHERE and are not set again. A table with nothing but key
            // columns then leaves the SET list empty, and the function returns.
            if (chave.contains(c, Qt::CaseInsensitive)) continue;
            sets << c + QStringLiteral(" = :v%1").arg(p.size());
            p.emplace_back(QStringLiteral("v%1").arg(p.size()), ds.FieldByName(c).Value());
        }
        if (sets.isEmpty()) return;
        // The key parameters k0, k1 join the v0, v1 of the SET list; the different prefixes keep
        // the names apart.
        for (auto& x : pk) p.push_back(x);
        ExecuteCommand(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, sets.join(QStringLiteral(", ")), w.join(QStringLiteral(" AND "))), p);
    } else {
        QStringList vals;
        for (const QString& c : colunas) {
            vals << QStringLiteral(":v%1").arg(p.size());
            p.emplace_back(QStringLiteral("v%1").arg(p.size()), ds.FieldByName(c).Value());
        }
        ExecuteCommand(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(tabela, colunas.join(QStringLiteral(", ")), vals.join(QStringLiteral(", "))),
                       p);
    }
}
}  // namespace Nutildb

// The select of the module with `condicao` in place of the extra condition and outside the
// selection filter; both are restored on every way out.
QString TnDMClientDataSet::selectSemFiltro(const QString& condicao, Parametros& p) {
    // Swaps the condition on the module itself because selectComposto reads it from there. The
    // link to a master still applies, as that part does not depend on lendoColunas_.
    const QString antes = CondicaoExtra;
    CondicaoExtra = condicao;
    lendoColunas_ = true;
    const auto restaurar = qScopeGuard([&] {
        lendoColunas_ = false;
        CondicaoExtra = antes;
    });
    return selectComposto(p);
}

// Adds rows to those already loaded, including rows outside the current selection, and passes the
// key along so that AcrescentarDe can identify records. The condition goes into the SQL text as
// given, so its values must already be written as SQL.
int TnDMClientDataSet::FetchRegistros(const QString& condicao) {
    if (!aberto_) throw kiv::Erro(QStringLiteral("O módulo %1 não está aberto.").arg(Caption));
    Parametros p;
    const QString sql = selectSemFiltro(condicao, p);
    auto q = Nutildb::ExecutarSQL(sql, p);
    return nClientDataSet.AcrescentarDe(*q, Chave());
}

// Opens the linked entry module on the record that is current here. Answers null when there is no
// row to show; the returned module belongs to the framework.
TnDMClientDataSet* TnDMClientDataSet::AbrirCadCons() {
    if (decl_.CadCons.isEmpty()) throw kiv::Erro(QStringLiteral("O módulo %1 não tem módulo de cadastro ligado.").arg(Caption));
    if (nClientDataSet.IsEmpty()) return nullptr;
    auto* par = dynamic_cast<TnDMClientDataSet*>(Nutilform::CriarDM(decl_.CadCons));
    if (!par) throw kiv::Erro(QStringLiteral("O módulo %1 não é um módulo de tabela.").arg(decl_.CadCons));
    if (!par->aberto_) par->Abrir();
    const QStringList chave = par->camposChave();
    std::vector<QVariant> valores;
    QStringList cond;
    for (const QString& k : chave) {
        // The key fields are those of the entry module, so this module must have fields with the
        // same names.
        valores.push_back(Campo(k).Value());
        cond << (par->alias_.isEmpty() ? k : par->alias_ + u'.' + k) + QStringLiteral(" = ") + Nutil::ValorParaSQL(Campo(k).Value());
    }
    // An already loaded row is used as it is. One that is not loaded, for instance because the
    // selection leaves it out, is fetched by a condition such as "c.CODIGO = 5" and searched for
    // again.
    if (!par->nClientDataSet.Locate(chave.join(u';'), valores)) {
        par->FetchRegistros(cond.join(QStringLiteral(" AND ")));
        if (!par->nClientDataSet.Locate(chave.join(u';'), valores))
            throw kiv::Erro(QStringLiteral("Registro não encontrado em %1.").arg(par->Caption));
    }
    return par;
}

/*
 * Puts a grid, a search box and a command bar over one table module's dataset, either as a form
 * for the workspace or as a modal chooser. The constructor settles the mode from escolha and
 * TipoForm and wires the grid's events to the module. Enter and double clicks meet in tecla, which
 * confirms the row in a chooser and goes to AbrirPar on a list; AbrirPar carries the current row's
 * key to the paired module. The form refers to its module without owning it, so the module must
 * outlive the form.
 */
#include "FrmGrade.h"

#include "Dialogos.h"
#include "FrmMenuCorvane.h"
#include "GerenteDBGrid.h"
#include "GradeDataSet.h"
#include "Janelas.h"
#include "TnDMClientDataSet.h"
#include "TnDMPowerParam.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>

using kiv::ui::TnGradeDataSet;

TnFrmGrade::TnFrmGrade(TnDMClientDataSet& dm, QWidget* parent, bool escolha)
    : QDialog(parent, escolha ? Qt::Dialog : Qt::Widget), dm_(dm), escolha_(escolha) {
    setObjectName(escolha ? QStringLiteral("nFrmEscolha") : QStringLiteral("nFrmGrade"));
    // A module that is already open is not opened again, so the form starts on the rows it already
    // holds.
    if (!dm_.nClientDataSet.Active()) dm_.Abrir();
    // The first non-empty text wins: the module's own Caption, then the declared one, then the
    // class name, so the title falls back to the class name at worst.
    const QString caption =
        dm_.Caption.isEmpty() ? (dm_.Declaracao().Caption.isEmpty() ? dm_.ClassName() : dm_.Declaracao().Caption) : dm_.Caption;
    setWindowTitle(caption);
    // A chooser counts as a list whatever TipoForm says, so choosing from an editable module does
    // not open its cells for typing or add the editing commands.
    const bool lista = dm_.Declaracao().TipoForm == ntfConGrid || escolha;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(escolha ? 8 : 0, escolha ? 8 : 0, escolha ? 8 : 0, escolha ? 8 : 0);
    l->setSpacing(4);
    barra_ = new QToolBar(this);
    barra_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* busca = new QWidget(this);
    auto* lb = new QHBoxLayout(busca);
    lb->setContentsMargins(8, 4, 8, 4);
    pesquisa_ = new QLineEdit(busca);
    pesquisa_->setObjectName(QStringLiteral("nPesquisa"));
    pesquisa_->setPlaceholderText(QStringLiteral("Digite para localizar"));
    pesquisa_->setClearButtonEnabled(true);
    lb->addWidget(new QLabel(QStringLiteral("Pesquisar:"), busca));
    lb->addWidget(pesquisa_, 1);
    grade_ = new TnGradeDataSet(dm_.nDBGrid, this);
    grade_->Ordenavel = true;
    grade_->Modelo()->SomenteLeitura = lista;
    grade_->Modelo()->Digitar = [this](const QString& c, const QString& t) { dm_.Digitar(c, t); };
    grade_->setSelectionBehavior(lista ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    if (lista) grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->OnTecla = [this](int t, int s) { return tecla(t, s); };
    // A double click is passed on as Enter, so both follow the same rules; on an editable grid
    // tecla answers false and nothing happens.
    grade_->OnDuploClique = [this] { tecla(VK_RETURN, ssNenhum); };
    // The edit button of a cell: the handler on the column's field.
    grade_->OnBotaoEdicao = [this](const QString& campo) { dm_.Campo(campo).ClicarBotaoEdicao(); };
    new kiv::ui::TnGerenteDBGrid(*grade_, dm_.ClassName());  // the user's widths and order
    grade_->AjustarColunas();
    // textEdited comes from the user's editing and not from setText, so filling the box by code
    // starts no search.
    connect(pesquisa_, &QLineEdit::textEdited, this, [this](const QString& t) { grade_->Pesquisar(t); });
    connect(pesquisa_, &QLineEdit::returnPressed, this, [this] { grade_->setFocus(); });

    if (!lista) {
        auto acao = [&](const QString& nome, const QString& cap, QKeySequence k, std::function<void()> f) {
            QAction* a = barra_->addAction(cap);
            a->setObjectName(nome);
            a->setShortcut(k);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // The context set above is judged against the widgets that hold the action. Adding it
            // to the form as well as to the toolbar makes the key work while the focus is in the
            // grid or the search box.
            addAction(a);
            // f is copied into the handler because the parameter is gone once acao returns, long
            // before the first click.
            connect(a, &QAction::triggered, this, [f] { ExecutarComando(f); });
        };
        TnClientDataSet* ds = &dm_.nClientDataSet;
        acao("actDataSetInsert", QStringLiteral("Inserir"), QKeySequence(Qt::Key_Insert), [ds] { ds->Append(); });
        acao("actDataSetPost", QStringLiteral("Gravar"), QKeySequence(Qt::Key_F10), [ds] { ds->CheckBrowseMode(); });
        acao("actDataSetCancel", QStringLiteral("Cancelar"), QKeySequence(Qt::Key_Escape), [ds] {
            // With nothing being edited or inserted, Esc leaves the dataset alone.
            if (ds->State() != dsBrowse) ds->Cancel();
        });
        acao("actDataSetDelete", QStringLiteral("Excluir"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [ds] {
            // The empty test comes first, so an empty grid does not ask for a confirmation.
            if (!ds->IsEmpty() && Ndialogs::nConfirmar(QStringLiteral("Confirma a exclusão do registro?"))) ds->Delete();
        });
    }
    QAction* atualizar = barra_->addAction(QStringLiteral("Atualizar"));
    atualizar->setShortcut(QKeySequence(Qt::Key_F5));
    atualizar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(atualizar);
    connect(atualizar, &QAction::triggered, this, [this] { ExecutarComando([this] { dm_.Refresh(); }); });
    // A list with a paired module gets this button; a chooser does not, since its rows are there
    // to be confirmed and not opened.
    if (!escolha && !dm_.Declaracao().CadCons.isEmpty() && lista) {
        QAction* abrir = barra_->addAction(QStringLiteral("Abrir"));
        abrir->setObjectName(QStringLiteral("actAbrirPar"));
        connect(abrir, &QAction::triggered, this, [this] { AbrirPar(); });
    }
    l->addWidget(barra_);
    l->addWidget(busca);
    l->addWidget(grade_, 1);
    if (escolha) {
        auto* bb = new QDialogButtonBox(this);
        bb->addButton(Ndialogs::Ok, QDialogButtonBox::AcceptRole);
        bb->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        connect(bb, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
        l->addWidget(bb);
        resize(640, 420);
    }
    grade_->setFocus();
}

TnFrmGrade::~TnFrmGrade() = default;

// Answers true when Enter was dealt with here. A chooser answers true even with no rows: the key
// is used up but the dialog stays open. An editable grid answers false, which leaves Enter to the
// grid. The shift state is not looked at.
bool TnFrmGrade::tecla(int tecla, int shift) {
    if (tecla != VK_RETURN) return false;
    if (escolha_) {
        if (!dm_.nClientDataSet.IsEmpty()) accept();
        return true;
    }
    if (dm_.Declaracao().TipoForm != ntfConGrid) return false;
    AbrirPar();
    return true;
}

// The "Ok" button goes straight to accept without looking at the rows, so emptiness is tested
// again here: "Ok" over an empty list counts as no choice.
bool TnFrmGrade::ExecutarEscolha() { return exec() == QDialog::Accepted && !dm_.nClientDataSet.IsEmpty(); }

// Reads the key values from this list, positions the paired module's dataset on them and then
// shows that module. The result stays null when there is no paired module, when there is no row,
// or when a step inside the command throws before the form is made.
QWidget* TnFrmGrade::AbrirPar() {
    const QString par = dm_.Declaracao().CadCons;
    TnClientDataSet& ds = dm_.nClientDataSet;
    if (par.isEmpty() || ds.IsEmpty()) return nullptr;
    QWidget* form = nullptr;
    ExecutarComando([&] {
        // The row's key, by the key of this list (the paired module shares the table).
        const QStringList chave = dm_.Chave().split(u';', Qt::SkipEmptyParts);
        std::vector<QVariant> valores;
        for (const QString& c : chave) valores.push_back(ds.FieldByName(c.trimmed()).Value());
        auto* edicao = dynamic_cast<TnDMClientDataSet*>(Nutilform::CriarDM(par));
        if (!edicao) throw kiv::Erro(QStringLiteral("O módulo %1 não é um módulo de tabela.").arg(par));
        if (!edicao->nClientDataSet.Active()) edicao->Abrir();
        TnClientDataSet& alvo = edicao->nClientDataSet;
        // The paired module may already be open with an edit under way, so that is settled before
        // Locate moves its dataset to another row.
        alvo.CheckBrowseMode();
        if (!alvo.Locate(chave.join(u';'), valores)) {
            // A row outside the module's rows (another filter): read it again.
            edicao->Refresh();
            if (!alvo.Locate(chave.join(u';'), valores))
                throw kiv::Erro(
                    QStringLiteral("O registro não foi encontrado em %1.").arg(edicao->Caption.isEmpty() ? par : edicao->Caption));
        }
        if (auto* menu = TnFrmMenuCorvane::Atual())
            form = menu->MostrarModulo(*edicao);
        else {
            // With no main window the form stands alone and has no parent to delete it, hence the
            // delete on close.
            form = TnFabricaFormularios::Criar(*edicao, nullptr);
            form->setAttribute(Qt::WA_DeleteOnClose);
            form->show();
        }
    });
    return form;
}

// Ignoring the event leaves it to the parent widget. A chooser skips this branch and keeps the
// usual dialog keys, so Esc rejects it.
void TnFrmGrade::keyPressEvent(QKeyEvent* e) {
    // Shown in the workspace the form is no dialog: Esc and Enter do not close it.
    if (!escolha_ && (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

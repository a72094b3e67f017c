/*
 * Shows a dataset in a table and keeps the table's current cell and the dataset's cursor on the
 * same row. Cursor moves arrive through seguirCursor(); the user's moves leave through
 * currentChanged(), which goes back when the dataset refuses, and movendo_ keeps one direction
 * from setting off the other. Column sizing runs under ajustando_, which lets the layout manager
 * tell the grid's resizes from the user's. The footer sums are built by AtualizarSomas(), filled
 * by atualizarRodape() and placed by posicionarRodape() in a margin below the rows. A two-level
 * header, edit buttons in cells and a text search complete the grid.
 */
#include "GradeDataSet.h"

#include "DataSet.h"
#include "Grade.h"
#include "Dialogos.h"
#include "TnDMPowerParam.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

namespace kiv::ui {

// Canonical decomposition splits an accented letter into its base letter and a combining mark; the
// marks are dropped and the rest lowercased, so "AÇÃO" becomes "acao". Both sides of a comparison
// must pass through here.
QString SemAcentos(const QString& t) {
    QString d = t.normalized(QString::NormalizationForm_D);
    QString s;
    s.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) s += c.toLower();
    return s;
}

// ---- two-level titles

TnCabecalhoDuplo::TnCabecalhoDuplo(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

// Splits at the first bar: "Cliente|Nome" has the group "Cliente" and the sub-title "Nome", and
// "A|B|C" has the sub-title "B|C". A title without a bar has an empty group and is its own
// sub-title.
QString TnCabecalhoDuplo::Grupo(const QString& titulo) {
    const int i = int(titulo.indexOf(QLatin1Char('|')));
    return i < 0 ? QString() : titulo.left(i).trimmed();
}
QString TnCabecalhoDuplo::Sub(const QString& titulo) {
    const int i = int(titulo.indexOf(QLatin1Char('|')));
    return i < 0 ? titulo : titulo.mid(i + 1).trimmed();
}

bool TnCabecalhoDuplo::DoisNiveis() const {
    if (!model()) return false;
    for (int s = 0; s < count(); ++s)
        if (model()->headerData(s, Qt::Horizontal).toString().contains(QLatin1Char('|'))) return true;
    return false;
}

QSize TnCabecalhoDuplo::sectionSizeFromContents(int secao) const {
    QSize s = QHeaderView::sectionSizeFromContents(secao);
    const QString t = model() ? model()->headerData(secao, Qt::Horizontal).toString() : QString();
    const QFontMetrics fm(font());
    // Only the sub-title counts for the width, because the group text is drawn over all the
    // columns of its run. A sub-title of 100 pixels asks for 116, and a very short one gets 40.
    s.setWidth(std::max(fm.horizontalAdvance(Sub(t)) + 16, 40));
    // One two-level title makes every section taller, since paintSection() then splits every
    // section in half.
    if (DoisNiveis()) s.setHeight(2 * fm.height() + 10);
    return s;
}

void TnCabecalhoDuplo::paintSection(QPainter* p, const QRect& r, int secao) const {
    const QString t = model() ? model()->headerData(secao, Qt::Horizontal).toString() : QString();
    const bool dois = DoisNiveis();
    QRect baixo = r;
    // With two levels the section's own title takes the lower half and the group band the upper
    // one; otherwise the title fills the whole height.
    if (dois) baixo.setTop(r.top() + r.height() / 2);
    QStyleOptionHeader o;
    initStyleOption(&o);
    o.rect = baixo;
    o.section = secao;
    o.text = Sub(t);
    o.textAlignment = Qt::AlignCenter;
    // Qt's own header also pairs ascending order with SortDown, so the arrow looks the same as in
    // other tables.
    if (isSortIndicatorShown() && sortIndicatorSection() == secao)
        o.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    style()->drawControl(QStyle::CE_Header, &o, p, this);
    if (!dois) return;
    // The group band: drawn once over the run of neighbouring columns of the same group.
    const QString g = Grupo(t);
    QRect cima(r.left(), r.top(), r.width(), r.height() / 2);
    const int vis = visualIndex(secao);
    // Takes a visual position, since neighbours are judged as shown, not by model order. A hidden
    // or absent column answers with a control character that matches no ordinary group, which ends
    // the run there.
    auto grupoDe = [&](int v) {
        const int s = logicalIndex(v);
        return s < 0 || isSectionHidden(s) ? QStringLiteral("\x01") : Grupo(model()->headerData(s, Qt::Horizontal).toString());
    };
    if (!g.isEmpty()) {
        // Widens from this section to both ends of its run. With "A|x", "A|y", "B|z", painting the
        // second section gives ini 0 and fim 1, so the band covers the first two columns. Every
        // section of the run computes the same rectangle, so the group text stays centred
        // whichever of them is painted. A section without a group keeps an empty band of its own
        // width.
        int ini = vis, fim = vis;
        while (ini > 0 && grupoDe(ini - 1) == g) --ini;
        while (fim < count() - 1 && grupoDe(fim + 1) == g) ++fim;
        const int x0 = sectionViewportPosition(logicalIndex(ini));
        const int x1 = sectionViewportPosition(logicalIndex(fim)) + sectionSize(logicalIndex(fim));
        cima = QRect(x0, r.top(), x1 - x0, r.height() / 2);
    }
    QStyleOptionHeader og;
    initStyleOption(&og);
    og.rect = cima;
    og.text = g;
    og.textAlignment = Qt::AlignCenter;
    p->save();
    // The band may be wider than the section being painted; the clip keeps the style from drawing
    // outside the band, over the lower titles.
    p->setClipRect(cima);
    style()->drawControl(QStyle::CE_Header, &og, p, this);
    p->restore();
}

void TnCabecalhoDuplo::paintEvent(QPaintEvent* e) {
    // Group bands span sections: paint the whole header each time.
    viewport()->update();
    QHeaderView::paintEvent(e);
}

// ---- edit buttons

namespace {
// Draws the "..." button in the cells of columns that have one and runs it on a click.
class TnDelegadoBotao : public QStyledItemDelegate {
public:
    explicit TnDelegadoBotao(TnGradeDataSet* grade) : QStyledItemDelegate(grade), grade_(grade) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // The cell is drawn first, so the button lies on top of its text.
        QStyledItemDelegate::paint(p, o, i);
        if (!grade_->TemBotaoEdicao(i.column())) return;
        QStyleOptionButton b;
        b.rect = TnGradeDataSet::RetanguloBotao(o.rect);
        b.text = QStringLiteral("...");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        grade_->style()->drawControl(QStyle::CE_PushButton, &b, p, grade_);
    }
    // The button acts on the release of the left button. A double click over it is also reported
    // as handled, which keeps the view from opening an editor there. Clicks elsewhere in the cell
    // take the usual path.
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o, const QModelIndex& i) override {
        if ((e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick) && grade_->TemBotaoEdicao(i.column())) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton && TnGradeDataSet::RetanguloBotao(o.rect).contains(me->position().toPoint())) {
                if (e->type() == QEvent::MouseButtonRelease) grade_->ClicarBotaoEdicao(i);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(e, m, o, i);
    }

private:
    TnGradeDataSet* grade_;
};
}  // namespace

// A square at the right edge of the cell, centred vertically, 12 to 22 pixels a side: a cell 20
// high gives 18, one 30 high gives 22 with 4 pixels above. Painting and hit testing both use it,
// so the area that reacts is the one drawn.
QRect TnGradeDataSet::RetanguloBotao(const QRect& celula) {
    const int lado = std::max(12, std::min(celula.height() - 2, 22));
    return QRect(celula.right() - lado, celula.top() + (celula.height() - lado) / 2, lado, lado);
}

// Either the field's definition or the grid's column can ask for the button; a column without a
// field has none.
bool TnGradeDataSet::TemBotaoEdicao(int coluna) const {
    TnField* f = modelo_->CampoDaColuna(coluna);
    if (!f) return false;
    const TnColunaGrade* c = modelo_->Grade().Coluna(f->FieldName());
    return f->Definicao.BotaoEdicao || (c && c->BotaoEdicao);
}

bool TnGradeDataSet::ClicarBotaoEdicao(const QModelIndex& celula) {
    if (!celula.isValid() || !TemBotaoEdicao(celula.column())) return false;
    // Making the cell current runs currentChanged(), which asks the dataset to move to that row;
    // the test below then looks at where the cursor ended.
    if (currentIndex() != celula) setCurrentIndex(celula);
    TnField* f = modelo_->CampoDaColuna(celula.column());
    // The click counts on the clicked row only: a refused move keeps the cursor elsewhere.
    if (DataSet().State() != dsInsert && DataSet().RecNo() != celula.row() + 1) return false;
    modelo_->Grade().ColunaSelecionada = f->FieldName();
    // A handler set on the grid replaces the field's own click; the two never run for the same
    // click.
    if (OnBotaoEdicao)
        OnBotaoEdicao(f->FieldName());
    else
        f->ClicarBotaoEdicao();
    viewport()->update();
    return true;
}

// ---- grid

TnGradeDataSet::TnGradeDataSet(TnGrade& grade, QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("nDBGrid"));
    modelo_ = new TnModeloDataSet(grade, this);
    TnClientDataSet& ds = DataSet();
    // Installed before the header is configured and connected below, because replacing the header
    // later would lose those settings and connections.
    setHorizontalHeader(new TnCabecalhoDuplo(this));
    setModel(modelo_);
    setItemDelegate(new TnDelegadoBotao(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(false);
    // The selected cell: white text on a dark selection colour, focused or not.
    QPalette pal = palette();
    for (auto g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, QColor(0x1F, 0x4E, 0x79));
        pal.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    setPalette(pal);
    setStyleSheet(
        QStringLiteral("QTableView { gridline-color: #D0D7E1; }"
                       "QHeaderView::section { background: #E2E2E2; color: black; }"));
    connect(modelo_, &TnModeloDataSet::linhaAtualMudou, this, &TnGradeDataSet::seguirCursor);
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
        // RecNo counts from 1 and rows from 0. An empty dataset passes -1, which seguirCursor()
        // takes as no row to select.
        seguirCursor(DataSet().IsEmpty() ? -1 : DataSet().RecNo() - 1);
        AtualizarSomas();
    });
    connect(modelo_, &QAbstractItemModel::dataChanged, this, [this] { atualizarRodape(); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (!Ordenavel) return;
        TnField* f = modelo_->CampoDaColuna(secao);
        if (!f) return;
        // The indicator and the reload wait for the command to succeed, so a refused sort leaves
        // the header showing the order still in force. The column is kept in colunaOrdem_, which
        // Pesquisar() searches first.
        if (!ExecutarComando([&] { DataSet().SetIndexFieldNames(f->FieldName()); })) return;
        colunaOrdem_ = secao;
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(secao, Qt::AscendingOrder);
        modelo_->Recarregar();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { posicionarRodape(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { posicionarRodape(); });
    // Column widths the module gave.
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (const TnColunaGrade* col = grade.Coluna(modelo_->CampoDaColuna(c)->FieldName()); col && col->Width > 0)
            setColumnWidth(c, col->Width);
    AtualizarSomas();
    seguirCursor(ds.IsEmpty() ? -1 : ds.RecNo() - 1);
}

// Selects the dataset's row in the column the user was in, or the first when there is none.
// movendo_ is raised so that currentChanged() does not send the move back to the dataset; a row
// outside the model changes nothing.
void TnGradeDataSet::seguirCursor(int linha) {
    if (movendo_) return;
    movendo_ = true;
    if (linha >= 0 && linha < modelo_->rowCount()) {
        const int c = currentIndex().isValid() ? currentIndex().column() : 0;
        setCurrentIndex(modelo_->index(linha, std::max(0, c)));
        scrollTo(currentIndex());
    }
    movendo_ = false;
}

// Handles a move in two steps, the column first and then the row, and either can be refused. If
// leaving the column fails, the row is never tried.
void TnGradeDataSet::currentChanged(const QModelIndex& atual, const QModelIndex& anterior) {
    QTableView::currentChanged(atual, anterior);
    if (!atual.isValid()) return;
    TnField* f = modelo_->CampoDaColuna(atual.column());
    // The move came from this class, not from the user: only the selected column is noted, with no
    // exit check and no cursor move.
    if (movendo_) {
        if (f) modelo_->Grade().ColunaSelecionada = f->FieldName();
        return;
    }
    if (f && anterior.isValid() && anterior.column() != atual.column()) {
        // Leaving a column: its exit may refuse, and the user stays in that cell.
        const bool saiu = ExecutarComando([&] { modelo_->Grade().SelecionarColuna(f->FieldName()); });
        if (!saiu) {
            // Raised so that going back to the old cell does not run the column exit a second
            // time.
            movendo_ = true;
            setCurrentIndex(modelo_->index(anterior.row(), anterior.column()));
            movendo_ = false;
            return;
        }
    } else if (f) {
        modelo_->Grade().ColunaSelecionada = f->FieldName();
    }
    TnClientDataSet& ds = DataSet();
    // Nothing to move when the cursor is already on the row, and during an insert the dataset is
    // left where it is.
    if (atual.row() + 1 == ds.RecNo() || ds.State() == dsInsert) return;
    // Keeps the dataset's own cursor notice from re-entering seguirCursor() during the move. From
    // record 3, a click on row 5 asks for record 6; if that is refused, RecNo stays 3 and row 2 is
    // selected again.
    movendo_ = true;
    const bool ok = ExecutarComando([&] { ds.SetRecNo(atual.row() + 1); });
    movendo_ = false;
    if (!ok) seguirCursor(ds.RecNo() - 1);  // a refused post keeps the user on the row
}

bool TnGradeDataSet::event(QEvent* e) {
    // Accepting a ShortcutOverride makes Qt deliver the key to the grid as a normal press instead
    // of firing a window shortcut with the same keys. While a cell is being edited the keys are
    // left to the editor.
    if (e->type() == QEvent::ShortcutOverride && state() != QAbstractItemView::EditingState) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The keypad flag is removed so that a key pressed on the numeric keypad matches its entry
        // without it.
        const QKeyCombination c(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key()));
        if (TeclasProprias.contains(c)) {
            e->accept();
            return true;
        }
    }
    return QTableView::event(e);
}

void TnGradeDataSet::keyPressEvent(QKeyEvent* e) {
    // F4 is used up only when a button was really clicked; on a cell without one it continues as
    // an ordinary key.
    if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier && state() != QAbstractItemView::EditingState &&
        ClicarBotaoEdicao(currentIndex())) {
        e->accept();
        return;
    }
    // Translates the Qt key into the key code and shift flags the handler expects: Ctrl+Enter
    // becomes VK_RETURN with ssCtrl. A key not in the list leaves tecla at 0 and goes straight to
    // the table, as does one the handler does not take.
    if (state() != QAbstractItemView::EditingState && OnTecla) {
        int tecla = 0;
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: tecla = VK_RETURN; break;
        case Qt::Key_Escape: tecla = VK_ESCAPE; break;
        case Qt::Key_Space: tecla = VK_SPACE; break;
        case Qt::Key_Insert: tecla = VK_INSERT; break;
        case Qt::Key_Delete: tecla = VK_DELETE; break;
        case Qt::Key_F2: tecla = VK_F2; break;
        case Qt::Key_F6: tecla = VK_F6; break;
        default: break;
        }
        int shift = ssNenhum;
        if (e->modifiers() & Qt::ShiftModifier) shift |= ssShift;
        if (e->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
        if (e->modifiers() & Qt::AltModifier) shift |= ssAlt;
        if (tecla && OnTecla(tecla, shift)) {
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void TnGradeDataSet::mouseDoubleClickEvent(QMouseEvent* e) {
    if (OnDuploClique && indexAt(e->pos()).isValid()) {
        // The cell becomes current first, so the dataset is asked to move before the handler runs.
        // The table's own handling, which could open an editor, is skipped.
        setCurrentIndex(indexAt(e->pos()));
        OnDuploClique();
        e->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void TnGradeDataSet::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    viewport()->update();
}
void TnGradeDataSet::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    viewport()->update();
}

bool TnGradeDataSet::Pesquisar(const QString& texto) {
    const QString alvo = SemAcentos(texto.trimmed());
    if (alvo.isEmpty() || modelo_->rowCount() == 0) return false;
    std::vector<int> colunas;
    // The sorted column is tried before the others, which follow in model order.
    if (colunaOrdem_ >= 0) colunas.push_back(colunaOrdem_);
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (c != colunaOrdem_) colunas.push_back(c);
    // Two passes over all the cells: texts that begin with the search come before texts that
    // merely contain it, so "ana" finds "Ana Maria" ahead of "Mariana", even in a later column.
    for (bool inicio : {true, false})
        for (int c : colunas)
            for (int r = 0; r < modelo_->rowCount(); ++r) {
                const QString t = SemAcentos(modelo_->index(r, c).data().toString());
                if (inicio ? t.startsWith(alvo) : t.contains(alvo)) {
                    setCurrentIndex(modelo_->index(r, c));
                    // True only when the dataset really went to the row; a refused move makes a
                    // found text count as not found.
                    return DataSet().RecNo() == r + 1;
                }
            }
    return false;
}

void TnGradeDataSet::AjustarColunas() {
    ajustando_ = true;
    // The widest text column takes the room left, not the last one.
    int larga = -1, tamanho = 0;
    // Compares the declared field sizes, not the contents; on a tie the first column wins.
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (TnField* f = modelo_->CampoDaColuna(c); f && f->Tipo() == TnTipoCampo::Texto && f->Size() > tamanho) {
            tamanho = f->Size();
            larga = c;
        }
    QHeaderView* h = horizontalHeader();
    // the column an earlier call stretched is sized to its contents again, like the others: left
    // stretched, a search with no rows would squeeze it for every search after (not while the
    // column manager stretches every column)
    if (!modelo_->Grade().DistribuirLargura() && colunaEsticada_ >= 0 && colunaEsticada_ < modelo_->columnCount())
        h->setSectionResizeMode(colunaEsticada_, QHeaderView::Interactive);
    // Only a text field of size 20 or more is worth stretching. With sizes 10, 40 and 30 the
    // second column is chosen; with 10 and 15 none is.
    colunaEsticada_ = larga >= 0 && tamanho >= 20 ? larga : -1;
    if (colunaEsticada_ >= 0) h->setStretchLastSection(false);
    resizeColumnsToContents();
    // Adds 12 pixels of air and keeps the result between 48 and 360: 20 becomes 48, 100 becomes
    // 112 and 400 becomes 360.
    for (int c = 0; c < modelo_->columnCount(); ++c) setColumnWidth(c, std::min(std::max(columnWidth(c) + 12, 48), 360));
    caberSomas();  // the footer follows the rows already: their sums need room too
    // (while the column manager stretches every column, the widths are its shares: the text's width
    // found before stays)
    if (!modelo_->Grade().DistribuirLargura()) larguraTexto_ = colunaEsticada_ >= 0 ? columnWidth(colunaEsticada_) : 0;
    esticarColunaLarga();
    // Lowered before the signal, because the layout manager answers it under its own flag; the two
    // calls after it raise ajustando_ again themselves.
    ajustando_ = false;
    emit colunasAjustadas();
    caberSomas();          // a remembered width narrower than its column's sum
    esticarColunaLarga();  // again over the widths the user's remembered layout just gave the others
}

// A column with a sum in the footer is at least as wide as the sum: the total of a column of small
// values (or of the values marked so far) is wider than any of them and would show cut. Only ever
// widens, as the grid's own sizing (never recorded as the user's layout).
void TnGradeDataSet::caberSomas() {
    // The earlier value is put back at the end, so a call from inside AjustarColunas() does not
    // end that method's protection early.
    const bool ajustava = ajustando_;
    ajustando_ = true;
    // somas_ and rotulosSoma_ run in parallel: label i shows the sum of field i.
    for (size_t i = 0; i < rotulosSoma_.size(); ++i) {
        const int c = modelo_->ColunaDoCampo(somas_[int(i)]);
        if (c < 0 || isColumnHidden(c)) continue;
        const int precisa = rotulosSoma_[i]->fontMetrics().horizontalAdvance(rotulosSoma_[i]->text()) + 12;
        if (columnWidth(c) < precisa) setColumnWidth(c, precisa);
    }
    ajustando_ = ajustava;
}

// The widest text column stretches over the room the other columns leave while that room holds its
// text or 120 pixels; with less (a grid of many columns, a narrow window) it keeps its text's width
// and the grid scrolls: stretched, it would shrink to a sliver.
void TnGradeDataSet::esticarColunaLarga() {
    if (colunaEsticada_ < 0 || colunaEsticada_ >= modelo_->columnCount()) return;
    if (modelo_->Grade().DistribuirLargura()) return;  // the column manager stretches every column
    int outras = 0;
    for (int c = 0; c < modelo_->columnCount(); ++c) outras += isColumnHidden(c) || c == colunaEsticada_ ? 0 : columnWidth(c);
    QHeaderView* h = horizontalHeader();
    // With 800 pixels of viewport and a text 250 wide, the limit is 120: others taking 600 leave
    // 200 and the column stretches; others taking 700 leave 100, so it goes back to 250 and the
    // grid scrolls.
    const bool esticar = viewport()->width() - outras >= std::min(larguraTexto_, 120);
    if (esticar == (h->sectionResizeMode(colunaEsticada_) == QHeaderView::Stretch)) return;
    // the grid's own sizing, not the user's: the column manager records none of it
    const bool ajustava = ajustando_;
    ajustando_ = true;
    h->setSectionResizeMode(colunaEsticada_, esticar ? QHeaderView::Stretch : QHeaderView::Interactive);
    // Set after the mode, because a stretched section does not accept a width from code.
    if (!esticar) setColumnWidth(colunaEsticada_, larguraTexto_);
    ajustando_ = ajustava;
}

void TnGradeDataSet::AtualizarSomas() {
    QStringList campos;
    for (const auto& c : modelo_->Grade().Colunas())
        if (c.SomaRodape && c.Visible) campos << c.FieldName;
    if (campos != somas_ || (!campos.isEmpty() && !rodape_)) {
        // Updated before updateGeometries() is called below, which reads somas_ to decide whether
        // the footer needs a margin.
        somas_ = campos;
        if (!rodape_) {
            rodape_ = new QWidget(this);
            rodape_->setObjectName(QStringLiteral("nRodapeSomas"));
            rodape_->setAutoFillBackground(true);
            QPalette p = rodape_->palette();
            p.setColor(QPalette::Window, QColor(0xE2, 0xE2, 0xE2));
            rodape_->setPalette(p);
        }
        // The labels are rebuilt whenever the set of summed columns changes, which keeps their
        // indexes in step with somas_; otherwise only the texts are refreshed.
        for (QLabel* l : rotulosSoma_) delete l;
        rotulosSoma_.clear();
        for (const QString& c : campos) {
            auto* l = new QLabel(rodape_);
            l->setObjectName(QStringLiteral("soma") + c);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            rotulosSoma_.push_back(l);
        }
        rodape_->setVisible(!campos.isEmpty());
        updateGeometries();
    }
    atualizarRodape();
}

QString TnGradeDataSet::TextoSoma(const QString& campo) const {
    const int i = int(somas_.indexOf(campo));
    return i >= 0 && i < int(rotulosSoma_.size()) ? rotulosSoma_[size_t(i)]->text() : QString();
}

void TnGradeDataSet::atualizarRodape() {
    if (!rodape_) return;
    TnGrade& g = modelo_->Grade();
    g.AtualizarRodape();
    for (size_t i = 0; i < rotulosSoma_.size(); ++i) {
        const QString t = g.TextoRodape(somas_[int(i)]);
        rotulosSoma_[i]->setText(t.isEmpty() ? QStringLiteral("0,00") : t);
    }
    // Needs the new texts, since it measures them, and must come before the placing, which copies
    // the column widths.
    caberSomas();
    posicionarRodape();
}

void TnGradeDataSet::posicionarRodape() {
    if (!rodape_ || somas_.isEmpty()) return;
    const int h = fontMetrics().height() + 8;
    const QRect vp = viewport()->geometry();
    // The strip starts just under the viewport, in the bottom margin. Its height must be the same
    // expression updateGeometries() reserves.
    rodape_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
    for (size_t i = 0; i < rotulosSoma_.size(); ++i) {
        const int c = modelo_->ColunaDoCampo(somas_[int(i)]);
        if (c < 0 || isColumnHidden(c)) {
            rotulosSoma_[i]->hide();
            continue;
        }
        // The column position already includes the horizontal scroll, so the labels move with
        // their columns; 4 pixels keep the right-aligned sum off the border.
        rotulosSoma_[i]->setGeometry(columnViewportPosition(c), 0, columnWidth(c) - 4, h);
        rotulosSoma_[i]->show();
    }
}

void TnGradeDataSet::updateGeometries() {
    // The table puts its headers in the viewport margins; the footer row takes the bottom one.
    QTableView::updateGeometries();
    const int baixo = somas_.isEmpty() ? 0 : fontMetrics().height() + 8;
    const QMargins m = viewportMargins();
    // Set only when different, because changing the margins resizes the viewport and can lead back
    // here.
    if (m.bottom() != baixo) setViewportMargins(m.left(), m.top(), m.right(), baixo);
    posicionarRodape();
}

void TnGradeDataSet::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    // After the base call, when the viewport has its new width; the footer comes last because this
    // may change the column widths.
    esticarColunaLarga();
    posicionarRodape();
}

}  // namespace kiv::ui

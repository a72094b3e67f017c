/*
 * Translates header signals into a list of "NAME:width" strings and turns that list back into
 * header moves and resizes. registrar() reads the header into layout_ and marks it changed,
 * aplicar() does the reverse, and Gravar() writes only a marked layout, at the latest from the
 * destructor. aplicando_ is raised while this code moves or resizes sections, so its own changes
 * are not taken for the user's. distribuir() switches between that layout and stretched columns,
 * holding the earlier modes and widths in guardadas_.
 */
#include "GerenteDBGrid.h"

#include "Configuracao.h"
#include "DataSet.h"
#include "Grade.h"
#include "GradeDataSet.h"
#include "TnDMConexao.h"

#include <QHeaderView>

namespace kiv::ui {

QString TnGerenteDBGrid::Usuario() {
    return QString::number(kiv::db::TnDMConexao::TemAtual() ? kiv::db::TnDMConexao::Atual().CodigoUsuario() : 0);
}

TnGerenteDBGrid::TnGerenteDBGrid(TnGradeDataSet& grade, const QString& classe) : QObject(&grade), grade_(grade) {
    // Built once from the grid's objectName, so the grid must have its final name before the
    // manager is created.
    chave_ = QStringLiteral("Grades/%1/%2/%3").arg(Usuario(), classe, grade.objectName());
    layout_ = Nutilconfig::nConfig().Abrir()->value(chave_).toStringList();
    QHeaderView* cab = grade.horizontalHeader();
    cab->setSectionsMovable(true);
    auto mexeu = [this] {
        if (aplicando_ || grade_.AjustandoColunas()) return;
        registrar();
    };
    connect(cab, &QHeaderView::sectionResized, this, [this, cab, mexeu](int secao) {
        // Sections the grid sizes itself (the one that fills the room) are not the user's.
        if (cab->sectionResizeMode(secao) != QHeaderView::Interactive) return;
        // A stretched last section still reports its own resize mode, so it is recognised by its
        // visual position instead.
        if (cab->stretchLastSection() && cab->visualIndex(secao) == cab->count() - 1) return;
        mexeu();
    });
    connect(cab, &QHeaderView::sectionMoved, this, mexeu);
    // A reload rebuilds the titles: the layout goes back on them.
    connect(grade.Modelo(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { aplicando_ = true; });
    connect(grade.Modelo(), &QAbstractItemModel::modelReset, this, [this] {
        aplicando_ = false;
        aplicar();
    });
    connect(&grade, &TnGradeDataSet::colunasAjustadas, this, [this] {
        aplicar();
        if (distribuindo_) distribuir();
    });
    aplicar();
    // The automatic sizing switch of the grid model.
    ligacaoLargura_ = grade.Modelo()->Grade().OnDistribuirLargura.Ligar([this](bool) { distribuir(); });
    // Slots run in the order they were connected, so this stretches again after the reset handler
    // above has restored the layout.
    connect(grade.Modelo(), &QAbstractItemModel::modelReset, this, [this] {
        if (distribuindo_) distribuir();
    });
    distribuir();
}

void TnGerenteDBGrid::distribuir() {
    QHeaderView* cab = grade_.horizontalHeader();
    const bool ligar = grade_.Modelo()->Grade().DistribuirLargura();
    aplicando_ = true;
    if (ligar) {
        // Only the first call saves; a repeated one, after a reload or a fitting, would store the
        // stretched state over the user's.
        if (!distribuindo_) {
            // What the user had goes back when the switch is turned off.
            guardadas_.clear();
            for (int c = 0; c < cab->count(); ++c) guardadas_.push_back({cab->sectionResizeMode(c), cab->sectionSize(c)});
            ultimaEsticava_ = cab->stretchLastSection();
        }
        distribuindo_ = true;
        cab->setStretchLastSection(false);
        cab->setSectionResizeMode(QHeaderView::Stretch);
    } else if (distribuindo_) {
        distribuindo_ = false;
        cab->setSectionResizeMode(QHeaderView::Interactive);
        // The column count may have changed while stretched, so the loop stops at the shorter of
        // the two lists.
        for (int c = 0; c < cab->count() && c < int(guardadas_.size()); ++c) {
            if (guardadas_[size_t(c)].modo == QHeaderView::Interactive)
                cab->resizeSection(c, guardadas_[size_t(c)].largura);
            else
                cab->setSectionResizeMode(c, guardadas_[size_t(c)].modo);
        }
        cab->setStretchLastSection(ultimaEsticava_);
        aplicando_ = false;
        aplicar();  // the remembered layout of this user
    }
    aplicando_ = false;
}

TnGerenteDBGrid::~TnGerenteDBGrid() { Gravar(); }

void TnGerenteDBGrid::Gravar() {
    if (!mudou_) return;
    auto cfg = Nutilconfig::nConfig().Abrir();
    cfg->setValue(chave_, layout_);
    cfg->sync();
    mudou_ = false;
}

QString TnGerenteDBGrid::nomeColuna(int coluna) const {
    if (TnField* f = grade_.Modelo()->CampoDaColuna(coluna)) return f->FieldName().toUpper();
    return QStringLiteral("#%1").arg(coluna);
}

int TnGerenteDBGrid::colunaDe(const QString& nome) const {
    for (int c = 0; c < grade_.Modelo()->columnCount(); ++c)
        if (nomeColuna(c).compare(nome, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

void TnGerenteDBGrid::registrar() {
    QHeaderView* cab = grade_.horizontalHeader();
    QStringList l;
    // Walks visual positions, so the list carries the order as well as the widths. A hidden
    // section reports 0, a width aplicar() passes over.
    for (int v = 0; v < cab->count(); ++v) {
        const int c = cab->logicalIndex(v);
        l << QStringLiteral("%1:%2").arg(nomeColuna(c)).arg(cab->sectionSize(c));
    }
    if (l == layout_) return;
    layout_ = l;
    mudou_ = true;
}

void TnGerenteDBGrid::aplicar() {
    if (layout_.isEmpty()) return;
    QHeaderView* cab = grade_.horizontalHeader();
    aplicando_ = true;
    int posicao = 0;
    for (const QString& item : layout_) {
        // Splits at the last colon, so a name may contain one itself. No colon (-1) or an empty
        // name (0) drops the entry.
        const qsizetype dois = item.lastIndexOf(u':');
        if (dois <= 0) continue;
        const int c = colunaDe(item.left(dois));
        if (c < 0) continue;
        if (const int v = cab->visualIndex(c); v != posicao) cab->moveSection(v, posicao);
        // Advances only for columns found: with A, B, C remembered and B gone, A goes to 0 and C
        // to 1.
        ++posicao;
        bool ok = false;
        const int largura = item.mid(dois + 1).toInt(&ok);
        if (ok && largura > 0 && cab->sectionResizeMode(c) == QHeaderView::Interactive) cab->resizeSection(c, largura);
    }
    aplicando_ = false;
}

}  // namespace kiv::ui

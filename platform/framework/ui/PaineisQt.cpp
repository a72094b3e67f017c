#include "PaineisQt.h"

#include "Dialogos.h"
#include "EditorData.h"
#include "EditorValor.h"
#include "Erro.h"
#include "GerenteDBGrid.h"
#include "GradeDataSet.h"
#include "ModeloDataSet.h"
#include "Paineis.h"
#include "TnDMPowerParam.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace kiv::ui {

// ---- alignment layout

TnLayoutAlinhado::TnLayoutAlinhado(QWidget* pai) : QLayout(pai) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}
TnLayoutAlinhado::~TnLayoutAlinhado() {
    for (auto& i : itens_) delete i.item;
}

void TnLayoutAlinhado::Adicionar(QWidget* w, int align, const QRect& base, bool ancorarDireita) {
    addChildWidget(w);
    itens_.push_back({new QWidgetItem(w), align, base, ancorarDireita});
    invalidate();
}
void TnLayoutAlinhado::addItem(QLayoutItem* item) { itens_.push_back({item, alNone, {}, false}); }
QLayoutItem* TnLayoutAlinhado::itemAt(int i) const { return i >= 0 && i < count() ? itens_[size_t(i)].item : nullptr; }
QLayoutItem* TnLayoutAlinhado::takeAt(int i) {
    if (i < 0 || i >= count()) return nullptr;
    QLayoutItem* r = itens_[size_t(i)].item;
    itens_.erase(itens_.begin() + i);
    return r;
}

namespace {
int alturaDe(const QLayoutItem& i, const QRect& base, bool minimo) {
    const int conteudo = minimo ? i.minimumSize().height() : i.sizeHint().height();
    return base.height() > 0 ? std::max(base.height(), i.minimumSize().height()) : std::max(conteudo, 0);
}
int larguraDe(const QLayoutItem& i, const QRect& base, bool minimo) {
    const int conteudo = minimo ? i.minimumSize().width() : i.sizeHint().width();
    return base.width() > 0 ? std::max(base.width(), i.minimumSize().width()) : std::max(conteudo, 0);
}
}  // namespace

QSize TnLayoutAlinhado::calcular(bool minimo) const {
    int alturaFixa = 0, larguraFixa = 0, meioAltura = 0, meioLargura = 0, soltosL = 0, soltosA = 0;
    for (const auto& i : itens_) {
        if (i.item->isEmpty()) continue;
        switch (i.align) {
        case alTop:
        case alBottom:
            alturaFixa += alturaDe(*i.item, i.base, minimo);
            larguraFixa = std::max(larguraFixa, minimo ? i.item->minimumSize().width() : i.item->sizeHint().width());
            break;
        case alLeft:
        case alRight:
            meioLargura += larguraDe(*i.item, i.base, minimo);
            meioAltura = std::max(meioAltura, minimo ? i.item->minimumSize().height() : i.item->sizeHint().height());
            break;
        case alClient: {
            const QSize s = minimo ? i.item->minimumSize() : i.item->sizeHint();
            meioLargura += s.width();
            meioAltura = std::max(meioAltura, s.height());
            break;
        }
        default: {
            const int h = i.base.height() > 0 ? i.base.height() : i.item->sizeHint().height();
            const int w = i.base.width() > 0 ? i.base.width() : i.item->sizeHint().width();
            soltosL = std::max(soltosL, i.base.left() + (i.direita ? std::max(w, 40) + 8 : w));
            soltosA = std::max(soltosA, i.base.top() + h + 4);
            break;
        }
        }
    }
    const QMargins m = contentsMargins();
    return QSize(std::max({larguraFixa, meioLargura, soltosL}) + m.left() + m.right(),
                 std::max(alturaFixa + meioAltura, soltosA) + m.top() + m.bottom());
}

void TnLayoutAlinhado::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    const QRect area = r.marginsRemoved(contentsMargins());
    QRect livre = area;
    for (int fase : {int(alTop), int(alBottom), int(alLeft), int(alRight), int(alClient)})
        for (const auto& i : itens_) {
            if (i.align != fase || i.item->isEmpty()) continue;
            switch (fase) {
            case alTop: {
                const int h = std::min(alturaDe(*i.item, i.base, false), std::max(0, livre.height()));
                i.item->setGeometry(QRect(livre.left(), livre.top(), livre.width(), h));
                livre.setTop(livre.top() + h);
                break;
            }
            case alBottom: {
                const int h = std::min(alturaDe(*i.item, i.base, false), std::max(0, livre.height()));
                i.item->setGeometry(QRect(livre.left(), livre.bottom() - h + 1, livre.width(), h));
                livre.setBottom(livre.bottom() - h);
                break;
            }
            case alLeft: {
                const int w = std::min(larguraDe(*i.item, i.base, false), std::max(0, livre.width()));
                i.item->setGeometry(QRect(livre.left(), livre.top(), w, livre.height()));
                livre.setLeft(livre.left() + w);
                break;
            }
            case alRight: {
                const int w = std::min(larguraDe(*i.item, i.base, false), std::max(0, livre.width()));
                i.item->setGeometry(QRect(livre.right() - w + 1, livre.top(), w, livre.height()));
                livre.setRight(livre.right() - w);
                break;
            }
            default: i.item->setGeometry(livre); break;
            }
        }
    for (const auto& i : itens_) {
        if (i.align != alNone || i.item->isEmpty()) continue;
        const int x = area.left() + i.base.left(), y = area.top() + i.base.top();
        const int h = i.base.height() > 0 ? i.base.height() : i.item->sizeHint().height();
        int w = i.base.width() > 0 ? i.base.width() : i.item->sizeHint().width();
        if (i.direita) w = std::max(40, area.right() - x - 7);
        i.item->setGeometry(QRect(x, y, w, h));
    }
}

// ---- splitter

TnSplitterQt::TnSplitterQt(Qt::Orientation o, QWidget* pai) : QSplitter(o, pai) {
    setOpaqueResize(false);  // the move event once, when the handle is let go
    setChildrenCollapsible(false);
}

void TnSplitterQt::resizeEvent(QResizeEvent* e) {
    QSplitter::resizeEvent(e);
    if (dimensionado_ || TamanhoInicial < 0 || count() != 2) return;
    const int total = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth();
    if (total <= 0) return;
    dimensionado_ = true;
    const int a = std::min(TamanhoInicial, total);
    setSizes(PrimeiroLado ? QList<int>{a, total - a} : QList<int>{total - a, a});
}

// ---- panels

TnPaineisQt::TnPaineisQt(TnDMPowerParam& dm, TnFormPowerParam& form, QObject* pai) : QObject(pai), dm_(dm), form_(&form) {
    setObjectName(QStringLiteral("nPaineis"));
}

TnPaineisQt::~TnPaineisQt() {
    // The widgets read the model: they go first.
    delete raiz_.data();
    if (divisor_) disconnect(divisor_, nullptr, this, nullptr);
}

TnPaineisQt* TnPaineisQt::Montar(TnDMPowerParam& dm, QSplitter* divisor, QBoxLayout* destino) {
    QWidget* trabalho = destino->parentWidget();
    TnFormPowerParam* form = nullptr;
    QScreen* tela = trabalho && trabalho->screen() ? trabalho->screen() : QGuiApplication::primaryScreen();
    if (!ExecutarComando([&] { form = &dm.FormularioProcesso(tela ? tela->geometry().width() : 0); }) || !form->TemPaineis())
        return nullptr;
    auto* p = new TnPaineisQt(dm, *form, trabalho);
    QWidget* raiz = nullptr;
    if (!ExecutarComando([&] { raiz = p->Renderizar(p->form_->AreaCliente(), trabalho); })) {
        delete p;
        return nullptr;
    }
    p->raiz_ = raiz;
    destino->addWidget(raiz, 1);
    if (TnSplitter* s = p->form_->SplitterParametros(); s && divisor) {
        p->divisor_ = divisor;
        p->widgets_[s->Name.toUpper()] = divisor;
        divisor->setOpaqueResize(false);
        divisor->setChildrenCollapsible(false);
        connect(divisor, &QSplitter::splitterMoved, p, [s](int pos, int) { ExecutarComando([&] { s->Mover(pos); }); });
    }
    if (trabalho) trabalho->installEventFilter(p);
    return p;
}

bool TnPaineisQt::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Show && !mostrado_ && divisor_) {
        // The panel takes the room the parameters do not need (the process form fits the
        // parameter area to its controls).
        mostrado_ = true;
        divisor_->setStretchFactor(0, 0);
        divisor_->setStretchFactor(1, 1);
    }
    return QObject::eventFilter(o, e);
}

QWidget* TnPaineisQt::Widget(const QString& nome) const {
    auto it = widgets_.find(nome.toUpper());
    return it == widgets_.end() ? nullptr : it->second.data();
}
TnGradeDataSet* TnPaineisQt::Grade(const QString& nome) const { return qobject_cast<TnGradeDataSet*>(Widget(nome)); }
QSplitter* TnPaineisQt::Splitter(const QString& nome) const { return qobject_cast<QSplitter*>(Widget(nome)); }

QWidget* TnPaineisQt::Renderizar(TnPainel& painel, QWidget* pai) {
    auto* quadro = new QFrame(pai);
    quadro->setObjectName(painel.Name);
    widgets_[painel.Name.toUpper()] = quadro;
    switch (painel.Bevel) {
    case bvRaised: quadro->setFrameStyle(QFrame::StyledPanel | QFrame::Raised); break;
    case bvLowered: quadro->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken); break;
    case bvTiled: quadro->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    default: break;
    }
    auto* layout = new TnLayoutAlinhado(quadro);
    // Each visible child as a widget (field controls go together into one widget).
    std::map<const TnElementoPainel*, QWidget*> vistos;
    bool temCampos = false;
    for (const auto& f : painel.Filhos()) {
        if (!f->Visible || f.get() == form_->SplitterParametros()) continue;
        if (auto* e = dynamic_cast<TnEditDados*>(f.get()); e && e->ControleDeCampo) {
            temCampos = true;
            continue;
        }
        if (f->Tipo() == TnTipoElemento::Splitter) continue;
        vistos[f.get()] = renderizarElemento(*f, quadro);
    }
    // Splitters hold the two siblings they divide.
    std::map<const TnElementoPainel*, QWidget*> divisores;  // the side after -> splitter
    std::vector<const TnElementoPainel*> dentro;
    for (const auto& f : painel.Filhos()) {
        if (!f->Visible || f->Tipo() != TnTipoElemento::Splitter || f.get() == form_->SplitterParametros()) continue;
        auto& s = static_cast<TnSplitter&>(*f);
        const auto [antes, depois] = painel.LadosDoSplitter(s);
        const bool horizontal = s.Align == alLeft || s.Align == alRight;
        auto* qs = new TnSplitterQt(horizontal ? Qt::Horizontal : Qt::Vertical, quadro);
        qs->setObjectName(s.Name);
        qs->setHandleWidth(std::max(1, s.Espessura));
        QWidget* wa = vistos.at(antes);
        QWidget* wd = divisores.count(depois) ? divisores.at(depois) : vistos.at(depois);
        qs->PrimeiroLado = s.Align == alLeft || s.Align == alTop;
        if (qs->PrimeiroLado) {
            qs->addWidget(wa);
            qs->addWidget(wd);
        } else {
            qs->addWidget(wd);
            qs->addWidget(wa);
        }
        const int indiceAntes = qs->PrimeiroLado ? 0 : 1;
        qs->setStretchFactor(indiceAntes, 0);
        qs->setStretchFactor(1 - indiceAntes, 1);
        qs->TamanhoInicial = horizontal ? antes->Width : antes->Height;
        if (qs->TamanhoInicial <= 0) qs->TamanhoInicial = -1;
        TnSplitter* modelo = &s;
        connect(qs, &QSplitter::splitterMoved, this, [modelo](int pos, int) { ExecutarComando([&] { modelo->Mover(pos); }); });
        widgets_[s.Name.toUpper()] = qs;
        dentro.push_back(antes);
        divisores[depois] = qs;
    }
    for (const auto& f : painel.Filhos()) {
        auto it = vistos.find(f.get());
        if (it == vistos.end() || std::find(dentro.begin(), dentro.end(), f.get()) != dentro.end()) continue;
        QWidget* w = divisores.count(f.get()) ? divisores.at(f.get()) : it->second;
        layout->Adicionar(w, f->Align, QRect(f->Left, f->Top, f->Width, f->Height), f->AncorarDireita);
    }
    if (temCampos) layout->Adicionar(renderizarCampos(painel, quadro), alClient, {}, false);
    if (!painel.Caption.isEmpty() && vistos.empty() && !temCampos) {
        auto* l = new QLabel(painel.Caption, quadro);
        l->setAlignment(Qt::AlignCenter);
        layout->Adicionar(l, alClient, {}, false);
    }
    return quadro;
}

QWidget* TnPaineisQt::renderizarElemento(TnElementoPainel& e, QWidget* pai) {
    QWidget* w = nullptr;
    switch (e.Tipo()) {
    case TnTipoElemento::Painel: return Renderizar(static_cast<TnPainel&>(e), pai);
    case TnTipoElemento::Rotulo: {
        auto& r = static_cast<TnRotuloPainel&>(e);
        auto* l = new QLabel(r.Caption, pai);
        if (r.Negrito) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        w = l;
        break;
    }
    case TnTipoElemento::EditDados: w = editorDe(static_cast<TnEditDados&>(e), pai); break;
    case TnTipoElemento::Grade: {
        auto& gp = static_cast<TnGradePainel&>(e);
        if (!gp.Grade().DataSet()) throw kiv::Erro(QStringLiteral("A grade %1 não está ligada a um conjunto de dados.").arg(e.Name));
        auto* g = new TnGradeDataSet(gp.Grade(), pai);
        g->setObjectName(e.Name);
        g->Modelo()->SomenteLeitura = gp.Grade().ReadOnly;
        g->Ordenavel = gp.Grade().Ordenar;
        g->Modelo()->Recarregar();
        new TnGerenteDBGrid(*g, dm_.ClassName());  // the user's widths and order, the sizing switch
        TnGradePainel* modelo = &gp;
        if (gp.OnTecla)
            g->TeclasProprias = {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter),
                                 QKeyCombination(Qt::ControlModifier, Qt::Key_Return), QKeyCombination(Qt::ControlModifier, Qt::Key_Enter)};
        g->OnTecla = [modelo](int tecla, int shift) {
            if (!modelo->OnTecla) return false;
            ExecutarComando([&] { modelo->OnTecla(tecla, shift); });
            return true;
        };
        g->OnDuploClique = [modelo] {
            if (modelo->OnDuploClique) ExecutarComando([&] { modelo->OnDuploClique(); });
        };
        w = g;
        break;
    }
    case TnTipoElemento::Splitter: return nullptr;
    }
    w->setObjectName(e.Name);
    widgets_[e.Name.toUpper()] = w;
    return w;
}

QWidget* TnPaineisQt::editorDe(TnEditDados& e, QWidget* pai) {
    TnField* f = e.Campo();
    if (!f) throw kiv::Erro(QStringLiteral("O controle %1 não tem o campo %2.").arg(e.Name, e.DataField));
    const bool podeEditar = !e.ReadOnly && !f->ReadOnly && !(e.DataSet && e.DataSet->ReadOnly);
    TnEditDados* m = &e;
    QWidget* w = nullptr;
    std::function<void()> mostrar;
    auto gravar = [m](const QVariant& v) { return ExecutarComando([&] { m->Definir(v); }); };
    if (podeEditar && (f->Tipo() == TnTipoCampo::Data || f->Tipo() == TnTipoCampo::DataHora)) {
        auto* d = new EditorData(pai);
        mostrar = [d, m] {
            d->editor()->setReadOnly(!m->Editavel());
            TnField* c = m->Campo();
            d->setData(c && !m->Texto().isEmpty() ? c->AsDate() : QDate());
            d->editor()->setModified(false);
        };
        connect(d->editor(), &QLineEdit::editingFinished, d, [d, m, gravar, mostrar] {
            if (!d->editor()->isModified()) return;
            d->editor()->setModified(false);
            if (!d->valido()) {
                ExecutarComando([] { throw kiv::Erro(QStringLiteral("Data inválida: informe dd/mm/aaaa.")); });
                return;
            }
            gravar(d->vazio() ? QVariant() : QVariant(d->data()));
            mostrar();
        });
        w = d;
    } else if (podeEditar && f->Tipo() == TnTipoCampo::Decimal) {
        auto* v = new EditorValor(f->Escala(), pai);
        mostrar = [v, m] {
            v->setReadOnly(!m->Editavel());
            TnField* c = m->Campo();
            v->setValor(c && !m->Texto().isEmpty() && !c->IsNull() ? std::optional<kiv::Decimal>(c->AsDecimal()) : std::nullopt);
            v->setModified(false);
        };
        connect(v, &QLineEdit::editingFinished, v, [v, gravar, mostrar] {
            if (!v->isModified()) return;
            v->setModified(false);
            if (!v->valido()) {
                ExecutarComando([] { throw kiv::Erro(QStringLiteral("Valor inválido: use 1.234,56.")); });
                return;
            }
            gravar(v->vazio() ? QVariant() : QVariant::fromValue(*v->valor()));
            mostrar();
        });
        w = v;
    } else {
        auto* l = new QLineEdit(pai);
        const bool numero = f->Tipo() == TnTipoCampo::Decimal || f->Tipo() == TnTipoCampo::Inteiro || f->Tipo() == TnTipoCampo::SmallInt;
        if (numero) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!podeEditar) {
            l->setReadOnly(true);
            l->setFocusPolicy(Qt::ClickFocus);
            l->setStyleSheet(QStringLiteral("QLineEdit { background: #F4F6F9; }"));
        }
        mostrar = [l, m, podeEditar] {
            if (podeEditar) l->setReadOnly(!m->Editavel());
            if (!l->hasFocus() || l->isReadOnly()) l->setText(m->Texto());
            l->setModified(false);
            l->setCursorPosition(0);
        };
        if (podeEditar)
            connect(l, &QLineEdit::editingFinished, l, [l, gravar, mostrar] {
                if (!l->isModified()) return;
                l->setModified(false);
                gravar(l->text());
                mostrar();
            });
        w = l;
    }
    w->setObjectName(e.Name);
    widgets_[e.Name.toUpper()] = w;
    if (e.DataSet) ObservarDataSet(*e.DataSet, w, mostrar);
    mostrar();
    return w;
}

QWidget* TnPaineisQt::renderizarCampos(TnPainel& painel, QWidget* pai) {
    auto* w = new QWidget(pai);
    w->setObjectName(painel.Name + QStringLiteral("Campos"));
    std::vector<TnEditDados*> campos;
    for (const auto& f : painel.Filhos())
        if (auto* e = dynamic_cast<TnEditDados*>(f.get()); e && e->ControleDeCampo && e->Visible) campos.push_back(e);
    TnControleColuna* cc = painel.ControleColuna();
    if (cc && cc->Aplicado()) {
        auto* g = new QGridLayout(w);
        g->setObjectName(QStringLiteral("nControleColuna"));
        g->setContentsMargins(8, 2, 8, 2);
        g->setHorizontalSpacing(10);
        g->setVerticalSpacing(2);
        for (int c = 0; c < int(cc->Colunas().size()); ++c) {
            auto* t = new QLabel(cc->Colunas()[size_t(c)].Caption, w);
            t->setObjectName(QStringLiteral("nTituloColuna%1").arg(c));
            t->setAlignment(Qt::AlignCenter);
            g->addWidget(t, 0, c + 1);
            g->setColumnMinimumWidth(c + 1, cc->DistanciaColunas);
            g->setColumnStretch(c + 1, 1);
        }
        for (int l = 0; l < int(cc->Linhas().size()); ++l) {
            const auto& tit = cc->Linhas()[size_t(l)];
            auto* t = new QLabel(tit.Caption, w);
            t->setObjectName(QStringLiteral("nTituloLinha%1").arg(l));
            if (tit.Negrito) {
                QFont fo = t->font();
                fo.setBold(true);
                t->setFont(fo);
            }
            g->addWidget(t, l + 1, 0);
        }
        std::sort(campos.begin(), campos.end(), [](const TnEditDados* a, const TnEditDados* b) { return a->TabOrder < b->TabOrder; });
        QWidget* anterior = nullptr;
        for (TnEditDados* e : campos) {
            if (e->Linha < 0 || e->Coluna < 0) continue;
            QWidget* ed = editorDe(*e, w);
            g->addWidget(ed, e->Linha + 1, e->Coluna + 1);
            if (anterior) QWidget::setTabOrder(anterior, ed);
            anterior = ed;
        }
    } else {
        auto* fl = new QFormLayout(w);
        fl->setContentsMargins(8, 4, 8, 4);
        for (TnEditDados* e : campos) fl->addRow(e->Caption, editorDe(*e, w));
    }
    return w;
}

}  // namespace kiv::ui

#include "FrmPowerParam.h"

#include "Atalhos.h"
#include "BarraProgresso.h"
#include "Configuracao.h"
#include "Dialogos.h"
#include "EditorData.h"
#include "EditorValor.h"
#include "FrmGrade.h"
#include "TnDMClientDataSet.h"
#include "GerenteDBGrid.h"
#include "GradeDataSet.h"
#include "ElementosQt.h"
#include "PainelMensagens.h"
#include "TnDMPowerParam.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using kiv::ui::TnGradeDataSet;

TnFrmPowerParam::TnFrmPowerParam(TnDMPowerParam& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("nFrmPowerParam"));
    dmGrade_ = dynamic_cast<TnDMPowerParamGrid*>(&dm_);
    dmTab_ = dynamic_cast<TnDMPowerParamTab*>(&dm_);
    setWindowTitle(dm_.Caption.isEmpty() ? (dm_.npqPowerParam.Caption.isEmpty() ? dm_.ClassName() : dm_.npqPowerParam.Caption) : dm_.Caption);
    dm_.CarregarValoresLembrados();

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    barra_ = new QToolBar(this);
    barra_->setObjectName(QStringLiteral("nToolBarVisual"));
    barra_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto acao = [&](const QString& nome, const QString& caption, const QList<QKeySequence>& teclas, std::function<void()> f) {
        QAction* a = barra_->addAction(caption);
        a->setObjectName(nome);
        a->setShortcuts(teclas);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (!teclas.isEmpty()) a->setToolTip(QStringLiteral("%1 (%2)").arg(caption, teclas.front().toString(QKeySequence::NativeText)));
        addAction(a);
        connect(a, &QAction::triggered, this, f);
        acoes_[nome.toUpper()] = a;
        return a;
    };
    acao(QStringLiteral("actExecutar"), QStringLiteral("Executar"),
         {QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}, [this] { Executar(); });
    if (dmTab_) {
        acao(QStringLiteral("actGravar"), QStringLiteral("Gravar"), {QKeySequence(Qt::Key_F10)}, [this] { Gravar(); });
        acao(QStringLiteral("actCancelar"), QStringLiteral("Cancelar"), {}, [this] { Cancelar(); });
    }
    const QStringList relatorios = dm_.PegarRelatorios();
    if (!relatorios.isEmpty()) {
        QAction* r = acao(QStringLiteral("ActRelatorios"), QStringLiteral("Relatórios"), {}, [] {});
        auto* menu = new QMenu(this);
        for (const QString& nome : relatorios)
            connect(menu->addAction(nome), &QAction::triggered, this, [this, nome] { dm_.ExecutarRelatorio(nome); });
        r->setMenu(menu);
    }
    if (!dm_.ToolButtons().empty()) barra_->addSeparator();
    for (const auto& b : dm_.ToolButtons()) {
        QAction* a = barra_->addAction(b->Caption);
        a->setObjectName(QStringLiteral("btn") + b->Caption);
        if (!b->ShortCut.isEmpty()) {
            a->setShortcut(kiv::ui::Atalho(b->ShortCut));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        a->setToolTip(b->Hint.isEmpty() ? b->Caption : b->Hint);
        const QString caption = b->Caption;
        connect(a, &QAction::triggered, this, [this, caption] {
            enviarTodos();
            dm_.Clicar(caption);
            Sincronizar();
        });
        botoes_[caption.toUpper()] = a;
    }
    l->addWidget(barra_);

    // Parameters above, the work area below.
    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->setObjectName(QStringLiteral("nSplitter"));
    areaParametros_ = new QScrollArea(divisor);
    areaParametros_->setObjectName(QStringLiteral("nScrollParam"));
    areaParametros_->setWidgetResizable(true);
    areaParametros_->setFrameShape(QFrame::NoFrame);
    auto* painel = new QWidget(areaParametros_);
    auto* lp = new QVBoxLayout(painel);
    lp->setContentsMargins(10, 8, 10, 8);
    montarParametros(dm_.npqPowerParam, lp);
    for (const auto& extra : dm_.ConjuntosExtras()) montarParametros(*extra, lp);
    lp->addStretch();
    areaParametros_->setWidget(painel);
    divisor->addWidget(areaParametros_);

    auto* trabalho = new QWidget(divisor);
    auto* lt = new QVBoxLayout(trabalho);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(0);
    if (dmTab_ && !dmTab_->Tabs().empty()) {
        abas_ = new QTabBar(trabalho);
        abas_->setObjectName(QStringLiteral("nPageControl"));
        abas_->setDocumentMode(true);
        abas_->setExpanding(false);
        for (const auto& t : dmTab_->Tabs()) abas_->addTab(t->Caption);
        abas_->setCurrentIndex(std::max(0, dmTab_->TabAtiva()));
        connect(abas_, &QTabBar::currentChanged, this, [this](int i) {
            if (carregando_) return;
            // The module is asked (it may refuse, and the tab stays where it was).
            if (!dmTab_->TrocarAba(i)) {
                carregando_ = true;
                abas_->setCurrentIndex(dmTab_->TabAtiva());
                carregando_ = false;
            }
            Sincronizar();
        });
        lt->addWidget(abas_);
    }
    if (dmGrade_) {
        grade_ = new TnGradeDataSet(dmGrade_->nDBGrid, trabalho);
        grade_->Modelo()->SomenteLeitura = dmGrade_->DBGridReadOnly;
        grade_->Modelo()->Digitar = [this](const QString& campo, const QString& texto) {
            TnClientDataSet& ds = dmGrade_->nClientDataSet;
            if (ds.State() == dsBrowse) ds.Edit();
            ds.FieldByName(campo).SetAsString(texto);
            dmGrade_->SetTemAlteracao(true);
        };
        grade_->Ordenavel = dmGrade_->DBGridOrdenar;
        grade_->Modelo()->Recarregar();
        new kiv::ui::TnGerenteDBGrid(*grade_, dm_.ClassName());  // the user's widths and order
        // Enter and Ctrl+Enter on the grid are the module's (marking), not the run's.
        grade_->TeclasProprias = {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter),
                                  QKeyCombination(Qt::ControlModifier, Qt::Key_Return), QKeyCombination(Qt::ControlModifier, Qt::Key_Enter)};
        grade_->OnTecla = [this](int tecla, int shift) {
            dmGrade_->Tecla(tecla, shift);
            Sincronizar();
            return true;
        };
        grade_->OnDuploClique = [this] {
            dmGrade_->DuploClique();
            Sincronizar();
        };
        lt->addWidget(grade_, 1);
    }
    totais_ = new kiv::ui::TnPaineisTotais(dm_.ElementosForm, trabalho);
    lt->addWidget(totais_);
    mensagens_ = new TnPainelMensagens(trabalho);
    mensagens_->setVisible(false);
    mensagens_->setMaximumHeight(180);
    lt->addWidget(mensagens_);
    progresso_ = new TnBarraProgresso(trabalho);
    progresso_->Ligar(dm_.GetProgresso());
    lt->addWidget(progresso_);
    divisor->addWidget(trabalho);
    divisor->setStretchFactor(0, 0);
    divisor->setStretchFactor(1, 1);
    if (!dmGrade_) divisor->setStretchFactor(0, 1);
    l->addWidget(divisor, 1);

    dm_.OnExibirMensagens = [this](TnDMPowerParam&) { mostrarMensagens(); };
    dm_.OnFormularioMudou = [this](TnDMPowerParam&) { Sincronizar(); };
    Sincronizar();
    // The first parameter the user can type into takes the focus.
    for (auto* i : dm_.npqPowerParam.Itens())
        if (i->Visible && i->Enabled) {
            if (QWidget* c = ControleParametro(i->Alias)) c->setFocus();
            break;
        }
}

TnFrmPowerParam::~TnFrmPowerParam() {
    progresso_->Desligar();
    dm_.OnExibirMensagens = nullptr;
    dm_.OnFormularioMudou = nullptr;
}

void TnFrmPowerParam::montarParametros(TnpqPowerParam& conjunto, QVBoxLayout* destino) {
    auto* caixa = new QGroupBox(conjunto.Caption.isEmpty() ? QStringLiteral("Parâmetros") : conjunto.Caption);
    caixa->setObjectName(QStringLiteral("nGrupoParametros"));
    auto* lc = new QVBoxLayout(caixa);
    QFormLayout* form = nullptr;
    auto novo = [&] {
        form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        lc->addLayout(form);
    };
    novo();
    for (TnPowerParamItem* i : conjunto.Itens()) {
        if (!i->Grupo.isEmpty()) {
            auto* g = new QLabel(i->Grupo);
            g->setStyleSheet(QStringLiteral("font-weight: bold; color: #1F4E79; border-bottom: 1px solid #9DB3CC; padding-top: 6px;"));
            lc->addWidget(g);
            novo();
        }
        QWidget* c = criarControle(*i);
        auto* rotulo = new QLabel;
        rotulo->setBuddy(c);
        form->addRow(rotulo, c);
        rotulos_[i->Alias.toUpper()] = rotulo;
        mostrarItem(*i);
    }
    destino->addWidget(caixa);
}

QWidget* TnFrmPowerParam::criarControle(TnPowerParamItem& item) {
    const QString alias = item.Alias;
    TnPowerParamItem* p = &item;
    QWidget* editor = nullptr;   // the control the value is read from
    QWidget* visivel = nullptr;  // what goes on the form row
    auto aoTerminar = [this, p] {
        if (!carregando_) enviar(*p);
    };
    const bool pasta = item.CtrlType == ntcPasta || item.Dicionario.compare(QLatin1String("DICPASTA"), Qt::CaseInsensitive) == 0;
    const bool arquivo = item.CtrlType == ntcArquivo || item.Dicionario.compare(QLatin1String("DICARQUIVOABRIR"), Qt::CaseInsensitive) == 0;
    if (item.CtrlType == ntcComboBox) {
        auto* c = new QComboBox;
        c->addItem(QString(), QString());
        for (const auto& [n, v] : TnField::ListaNomesValores(item.CtrlNameValues)) c->addItem(v, n);
        c->setMaximumWidth(360);
        connect(c, &QComboBox::activated, this, aoTerminar);
        editor = c;
    } else if (item.CtrlType == ntcCheckListBox) {
        auto* lista = new QListWidget;
        for (const auto& [n, v] : TnField::ListaNomesValores(item.CtrlNameValues)) {
            auto* it = new QListWidgetItem(v, lista);
            it->setData(Qt::UserRole, n);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        lista->setMaximumHeight(std::min(140, lista->sizeHintForRow(0) * std::max(1, lista->count()) + 8));
        lista->setMaximumWidth(360);
        connect(lista, &QListWidget::itemChanged, this, aoTerminar);
        editor = lista;
    } else if (item.CtrlType == ntcMemo) {
        auto* m = new QPlainTextEdit;
        m->setMaximumHeight(80);
        m->setTabChangesFocus(true);
        connect(m, &QPlainTextEdit::textChanged, this, aoTerminar);
        editor = m;
    } else if (item.Tipo == TnTipoCampo::Data || item.CtrlType == ntcData) {
        auto* d = new kiv::ui::EditorData;
        d->setMaximumWidth(150);
        connect(d->editor(), &QLineEdit::editingFinished, this, aoTerminar);
        editor = d;
    } else if (item.Tipo == TnTipoCampo::Decimal) {
        auto* v = new kiv::ui::EditorValor(2);
        v->setMaximumWidth(160);
        connect(v, &QLineEdit::editingFinished, this, aoTerminar);
        editor = v;
    } else {
        auto* e = new QLineEdit;
        if (item.MaxLength > 0) e->setMaxLength(item.MaxLength);
        if (!item.FiltroCaracteres.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[%1]*$").arg(item.FiltroCaracteres)), e));
        if (item.Tipo == TnTipoCampo::Inteiro && item.Consult.isEmpty()) {
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            e->setMaximumWidth(item.ConsultMultSelect ? 16777215 : 120);
        }
        connect(e, &QLineEdit::editingFinished, this, aoTerminar);
        editor = e;
        if (pasta || arquivo || !item.Consult.isEmpty()) {
            auto* caixa = new QWidget;
            auto* h = new QHBoxLayout(caixa);
            h->setContentsMargins(0, 0, 0, 0);
            auto* b = new QToolButton(caixa);
            b->setText(QStringLiteral("..."));
            b->setFocusPolicy(Qt::NoFocus);
            h->addWidget(e, 1);
            h->addWidget(b);
            caixa->setFocusProxy(e);
            auto escolher = [this, p, e, pasta] {
                const QString t = Dialogos().EscolherCaminho(p->Caption, pasta ? TnTipoDialogo::Pasta : TnTipoDialogo::Arquivo);
                if (t.isEmpty()) return;
                e->setText(t);
                enviar(*p);
            };
            if (pasta || arquivo) {
                b->setToolTip(pasta ? QStringLiteral("Escolher a pasta (F2)") : QStringLiteral("Escolher o arquivo (F2)"));
                connect(b, &QToolButton::clicked, this, [escolher] { ExecutarComando(escolher); });
                auto* f2 = new QAction(e);
                f2->setShortcut(QKeySequence(Qt::Key_F2));
                f2->setShortcutContext(Qt::WidgetShortcut);
                connect(f2, &QAction::triggered, this, [escolher] { ExecutarComando(escolher); });
                e->addAction(f2);
            } else {
                // A lookup: the list module as a chooser; several rows for a multi-select
                // lookup, their codes joined by ";".
                b->setToolTip(item.ConsultMultSelect ? QStringLiteral("Pesquisar (F2): marque várias linhas com Ctrl ou Shift")
                                                     : QStringLiteral("Pesquisar (F2)"));
                auto pesquisar = [this, p, e] {
                    // The list opens with the module's filter for this parameter.
                    TnDMPtr lista = dm_.AbrirListaParametro(p->Alias);
                    auto* tab = static_cast<TnDMClientDataSet*>(lista.get());
                    const QString coluna = p->ConsultFields.isEmpty() ? tab->Chave().split(u';').last().trimmed() : p->ConsultFields;
                    TnFrmGrade escolha(*tab, this, true);
                    if (p->ConsultMultSelect) escolha.Grade()->setSelectionMode(QAbstractItemView::ExtendedSelection);
                    if (!escolha.ExecutarEscolha()) return;
                    QStringList codigos;
                    if (p->ConsultMultSelect) {
                        QList<int> linhas;
                        for (const QModelIndex& i : escolha.Grade()->selectionModel()->selectedRows()) linhas << i.row();
                        std::sort(linhas.begin(), linhas.end());
                        for (int l : linhas) codigos << tab->nClientDataSet.ValorEm(l, coluna).toString();
                    }
                    if (codigos.isEmpty()) codigos << tab->Campo(coluna).AsString();
                    e->setText(codigos.join(u';'));
                    enviar(*p);
                };
                connect(b, &QToolButton::clicked, this, [pesquisar] { ExecutarComando(pesquisar); });
                auto* f2 = new QAction(e);
                f2->setShortcut(QKeySequence(Qt::Key_F2));
                f2->setShortcutContext(Qt::WidgetShortcut);
                connect(f2, &QAction::triggered, this, [pesquisar] { ExecutarComando(pesquisar); });
                e->addAction(f2);
            }
            visivel = caixa;
        }
    }
    editor->setProperty("kivCampo", alias);
    editor->setObjectName(QStringLiteral("ed") + alias);
    if (!item.Hint.isEmpty()) editor->setToolTip(item.Hint);
    controles_[alias.toUpper()] = editor;
    return visivel ? visivel : editor;
}

QWidget* TnFrmPowerParam::ControleParametro(const QString& alias) const {
    auto it = controles_.find(alias.toUpper());
    return it == controles_.end() ? nullptr : it->second;
}
QAction* TnFrmPowerParam::Acao(const QString& nome) const {
    auto it = acoes_.find(nome.toUpper());
    return it == acoes_.end() ? nullptr : it->second;
}
QAction* TnFrmPowerParam::BotaoModulo(const QString& caption) const {
    auto it = botoes_.find(caption.toUpper());
    return it == botoes_.end() ? nullptr : it->second;
}

QString TnFrmPowerParam::textoDoControle(QWidget* w, const TnPowerParamItem& item) const {
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentData().toString();
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        QStringList v;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked) v << l->item(i)->data(Qt::UserRole).toString();
        return v.join(u';');
    }
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* d = qobject_cast<kiv::ui::EditorData*>(w)) return d->vazio() ? QString() : d->editor()->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
    return item.Value();
}

void TnFrmPowerParam::mostrarItem(TnPowerParamItem& item) {
    QWidget* w = ControleParametro(item.Alias);
    if (!w) return;
    const bool antes = carregando_;
    carregando_ = true;
    const QString v = item.Value();
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(std::max(0, c->findData(v)));
    else if (auto* l = qobject_cast<QListWidget*>(w)) {
        const QStringList marcados = v.split(u';', Qt::SkipEmptyParts);
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(marcados.contains(l->item(i)->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        if (m->toPlainText() != v) m->setPlainText(v);
    } else if (auto* d = qobject_cast<kiv::ui::EditorData*>(w)) d->setData(item.GetAsDate());
    else if (auto* ev = qobject_cast<kiv::ui::EditorValor*>(w)) {
        if (item.Vazio()) ev->setValor(std::nullopt);
        else if (auto m = kiv::parseEscalado(v, 2)) ev->setValor(kiv::Decimal(*m, 2));
        else ev->setText(v);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != v) e->setText(v);
    }
    // The control and its row follow the item's state.
    QWidget* linha = w->parentWidget() && qobject_cast<QHBoxLayout*>(w->parentWidget()->layout()) ? w->parentWidget() : w;
    linha->setVisible(item.Visible);
    w->setEnabled(item.Enabled);
    if (QLabel* r = rotulos_[item.Alias.toUpper()]) {
        r->setVisible(item.Visible);
        const QString t = item.Caption.toHtmlEscaped() + QLatin1Char(':');
        r->setText(item.Required ? QStringLiteral("<b>%1</b> <span style='color:#C00000'>*</span>").arg(t) : t);
    }
    carregando_ = antes;
}

bool TnFrmPowerParam::enviar(TnPowerParamItem& item) {
    QWidget* w = ControleParametro(item.Alias);
    if (!w) return true;
    const QString t = textoDoControle(w, item);
    if (t == item.Value()) return true;
    const bool ok = ExecutarComando([&] { dm_.Digitar(item.Alias, t); });
    mostrarItem(item);  // what the item kept (filtered, cut, refused)
    return ok;
}

bool TnFrmPowerParam::enviarTodos() {
    bool ok = true;
    std::vector<TnpqPowerParam*> conjuntos{&dm_.npqPowerParam};
    for (const auto& c : dm_.ConjuntosExtras()) conjuntos.push_back(c.get());
    for (auto* c : conjuntos)
        for (auto* i : c->Itens()) ok = enviar(*i) && ok;
    return ok;
}

bool TnFrmPowerParam::Executar() {
    if (!enviarTodos()) return false;
    mensagens_->setVisible(false);
    const bool ok = dm_.ExecutarExterno();
    Sincronizar();
    if (grade_) grade_->AjustarColunas();
    if (ok && grade_ && grade_->Modelo()->rowCount() > 0) grade_->setFocus();
    return ok;
}

bool TnFrmPowerParam::Gravar() {
    if (!dmTab_) return false;
    if (grade_) grade_->setFocus();  // a cell being typed is finished first
    const bool ok = dmTab_->Gravar();
    Sincronizar();
    return ok;
}

bool TnFrmPowerParam::Cancelar() {
    if (!dmTab_) return false;
    const bool ok = dmTab_->Cancelar();
    Sincronizar();
    return ok;
}

void TnFrmPowerParam::mostrarMensagens() {
    if (dm_.MsgArvore.Total() > 0) mensagens_->Mostrar(dm_.MsgArvore);
    else mensagens_->Mostrar(dm_.MsgLista);
    mensagens_->setVisible(true);
}

void TnFrmPowerParam::sincronizarBotoes() {
    for (const auto& b : dm_.ToolButtons())
        if (QAction* a = BotaoModulo(b->Caption)) {
            a->setEnabled(b->Enabled);
            a->setVisible(b->Visible);
        }
    for (const auto& [nome, a] : acoes_) {
        if (TnAcaoFormulario* m = dm_.AcaoFormulario(a->objectName())) {
            a->setEnabled(m->Enabled);
            a->setVisible(m->Visible);
        }
    }
    if (dmTab_) {
        // Saving and cancelling act only while there are pending changes.
        Acao(QStringLiteral("actGravar"))->setEnabled(dmTab_->TemAlteracao() && dmTab_->AcaoFormulario(QStringLiteral("actGravar"))->Enabled);
        Acao(QStringLiteral("actCancelar"))->setEnabled(dmTab_->TemAlteracao() && dmTab_->AcaoFormulario(QStringLiteral("actCancelar"))->Enabled);
    }
}

void TnFrmPowerParam::Sincronizar() {
    if (grade_) grade_->Modelo()->Recarregar();
    if (totais_) totais_->Sincronizar();
    sincronizarBotoes();
    std::vector<TnpqPowerParam*> conjuntos{&dm_.npqPowerParam};
    for (const auto& c : dm_.ConjuntosExtras()) conjuntos.push_back(c.get());
    for (auto* c : conjuntos)
        for (auto* i : c->Itens()) {
            QWidget* w = ControleParametro(i->Alias);
            if (w && !w->hasFocus()) mostrarItem(*i);
        }
    if (abas_ && dmTab_) {
        carregando_ = true;
        for (int i = 0; i < abas_->count() && i < int(dmTab_->Tabs().size()); ++i) abas_->setTabVisible(i, dmTab_->Tabs()[size_t(i)]->Visible);
        abas_->setCurrentIndex(dmTab_->TabAtiva());
        carregando_ = false;
    }
}

void TnFrmPowerParam::closeEvent(QCloseEvent* e) {
    if (dmTab_ && dmTab_->TemAlteracao()) {
        const int r = Ndialogs::nMessageDlg(QStringLiteral("Existem alterações não gravadas. Deseja gravá-las?"), TnTipoDialogo::Confirmacao,
                                            {Ndialogs::Sim, Ndialogs::Nao, QStringLiteral("Cancelar")});
        if (r == 2 || (r == 0 && !Gravar())) {
            e->ignore();
            return;
        }
    }
    QWidget::closeEvent(e);
    if (QWidget* j = janelaPropria(); e->isAccepted() && j) {
        auto cfg = Nutilconfig::nConfig().Abrir();
        cfg->setValue(ChaveGeometria(), j->geometry());
        cfg->sync();
    }
}

QString TnFrmPowerParam::ChaveGeometria() const {
    return QStringLiteral("Formularios/%1/%2").arg(kiv::ui::TnGerenteDBGrid::Usuario(), dm_.ClassName());
}

// The window whose size and position are the form's: its own, or the main form's floating
// window holding it; none while that window is maximized, minimized or a tab.
QWidget* TnFrmPowerParam::janelaPropria() const {
    QWidget* j = isWindow() ? static_cast<QWidget*>(const_cast<TnFrmPowerParam*>(this)) : qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!j || (j->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) return nullptr;
    return j;
}

void TnFrmPowerParam::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (geometriaLida_) return;
    geometriaLida_ = true;
    QWidget* j = janelaPropria();
    if (!j) return;
    const QRect r = Nutilconfig::nConfig().Abrir()->value(ChaveGeometria()).toRect();
    if (!r.isValid() || r.width() <= 0 || r.height() <= 0) return;
    // A window left on a screen no longer attached would open out of sight: it stays where
    // the system puts it.
    if (j->isWindow() && j->screen() && !j->screen()->availableVirtualGeometry().intersects(r)) return;
    j->setGeometry(r);
}

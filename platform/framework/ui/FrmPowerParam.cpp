/*
 * Builds the form of a parameter-driven module and keeps it in step with that module, which holds
 * the values, tabs, grids and buttons. Typed values go through enviar, which reads the control,
 * hands the text to the item and shows again what the item kept. Running, saving, module buttons
 * and closing send the parameters first, then call the module and finish with Sincronizar, which
 * redraws grids, totals, actions, parameters and tabs from the module's state. The flag
 * carregando_ is shared by the redraws and the signal handlers, so that a change made by code is
 * not taken for the user's.
 */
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
#include "PaineisQt.h"
#include "Selecao.h"
#include "TnDMPowerParam.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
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
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using kiv::ui::TnGradeDataSet;

// The module is held by reference and is still used in the destructor, so it has to outlive the
// form. The order in the body matters: remembered values, then the module's own configuration,
// then the widgets, then the callbacks.
TnFrmPowerParam::TnFrmPowerParam(TnDMPowerParam& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("nFrmPowerParam"));
    // Both casts give null when the module is not of that kind, and later code tests these
    // pointers to decide whether there is a main grid, and whether there are tabs, saving and
    // cancelling.
    dmGrade_ = dynamic_cast<TnDMPowerParamGrid*>(&dm_);
    dmTab_ = dynamic_cast<TnDMPowerParamTab*>(&dm_);
    // The title falls back from the module's caption to that of its main parameter set, and then
    // to the class name.
    setWindowTitle(dm_.Caption.isEmpty() ? (dm_.npqPowerParam.Caption.isEmpty() ? dm_.ClassName() : dm_.npqPowerParam.Caption)
                                         : dm_.Caption);
    // Loaded before the controls exist, so the first mostrarItem of each item already shows the
    // remembered value.
    dm_.CarregarValoresLembrados();
    // The module configures its form (tabs, tool buttons, panels) before anything is drawn.
    {
        // Without a primary screen the module receives a width of 0.
        QScreen* tela = QGuiApplication::primaryScreen();
        ExecutarComando([&] { dm_.FormularioProcesso(tela ? tela->geometry().width() : 0); });
    }

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    barra_ = new QToolBar(this);
    barra_->setObjectName(QStringLiteral("nToolBarVisual"));
    barra_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Installed only when no hook is set, so a hook put there earlier, by the application or by
    // another form, stays.
    if (!TnCursorOcupado::Gancho()) kiv::ui::InstalarCursorOcupado();
    // The action is added to the form as well as to the toolbar: a shortcut with this context
    // answers only while the focus is inside a widget that holds the action, and the parameters
    // and grids are children of the form, not of the toolbar. The name is stored in upper case
    // because Acao looks it up that way.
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
    // F9 and the shortcuts the module gives (Ctrl+Enter answers both Enter keys).
    QList<QKeySequence> executar{QKeySequence(Qt::Key_F9)};
    for (const QString& t : dm_.Forma.AtalhosExecutar) {
        // Empty sequences are skipped, and so are repeated ones: a module that gives F9 again adds
        // nothing.
        const QKeySequence k = kiv::ui::Atalho(t);
        if (k.isEmpty() || executar.contains(k)) continue;
        executar << k;
        // Reading k[0] relies on the empty check above. The modifiers are carried over, so
        // Shift+Return also brings Shift+Enter of the numeric keypad.
        if (k[0].key() == Qt::Key_Return) executar << QKeySequence(QKeyCombination(k[0].keyboardModifiers(), Qt::Key_Enter));
    }
    acao(QStringLiteral("actExecutar"), QStringLiteral("Executar"), executar, [this] { Executar(); });
    if (dmTab_) {
        acao(QStringLiteral("actGravar"), QStringLiteral("Gravar"), {QKeySequence(Qt::Key_F10)}, [this] { Gravar(); });
        acao(QStringLiteral("actCancelar"), QStringLiteral("Cancelar"), {}, [this] { Cancelar(); });
    }
    const QStringList relatorios = dm_.PegarRelatorios();
    if (!relatorios.isEmpty()) {
        // The action itself does nothing when triggered; its menu holds one entry per report. The
        // list is read once here, so reports the module adds later do not appear.
        QAction* r = acao(QStringLiteral("ActRelatorios"), QStringLiteral("Relatórios"), {}, [] {});
        auto* menu = new QMenu(this);
        for (const QString& nome : relatorios)
            connect(menu->addAction(nome), &QAction::triggered, this, [this, nome] { dm_.ExecutarRelatorio(nome); });
        r->setMenu(menu);
    }
    // Called after the framework's own actions so that the module's buttons, and the separator
    // before them, come last on the bar.
    montarBotoesModulo();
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
    // A set that belongs to a tab is left out here because montarAbas builds it on its page. Built
    // twice, its items would have two controls and the maps would know only the later one.
    for (const auto& extra : dm_.ConjuntosExtras())
        if (!dmTab_ || !dmTab_->AbaDosParametros(*extra)) montarParametros(*extra, lp);
    lp->addStretch();
    areaParametros_->setWidget(painel);
    divisor->addWidget(areaParametros_);

    auto* trabalho = new QWidget(divisor);
    auto* lt = new QVBoxLayout(trabalho);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(0);
    // The main grid has to exist before montarAbas runs, since a tab may take it onto its page.
    if (dmGrade_) {
        grade_ = new TnGradeDataSet(dmGrade_->nDBGrid, trabalho);
        ligarGrade(grade_, dmGrade_->nDBGrid);
    }
    // With tabs the main grid is not added to this layout: either a tab holds it or
    // posicionarGradeComum puts it on the active page.
    if (dmTab_ && !dmTab_->Tabs().empty())
        montarAbas(lt);
    else if (grade_)
        lt->addWidget(grade_, 1);
    paineis_ = kiv::ui::TnPaineisQt::Montar(dm_, divisor, lt);  // the module's panels below the parameters
    totais_ = new kiv::ui::TnPaineisTotais(dm_.ElementosForm, trabalho);
    lt->addWidget(totais_);
    mensagens_ = new TnPainelMensagens(trabalho);
    // Hidden until the module asks for its messages through OnExibirMensagens.
    mensagens_->setVisible(false);
    mensagens_->setMaximumHeight(180);
    lt->addWidget(mensagens_);
    progresso_ = new TnBarraProgresso(trabalho);
    progresso_->Ligar(dm_.GetProgresso());
    lt->addWidget(progresso_);
    divisor->addWidget(trabalho);
    divisor->setStretchFactor(0, 0);
    divisor->setStretchFactor(1, 1);
    // With no grid below to use the extra height, the parameter area grows along with the work
    // area.
    if (!dmGrade_) divisor->setStretchFactor(0, 1);
    l->addWidget(divisor, 1);
    divisor_ = divisor;
    aplicarForma();

    // The callbacks are set only now because they touch widgets such as mensagens_ and the action
    // map, which do not exist earlier in the constructor. They capture this, so the destructor
    // clears them.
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

// Connects a grid widget with its model and registers it in grades_, which is how Sincronizar,
// Executar and terminarEdicao reach it. The handlers keep a pointer to the model, so the model
// must live as long as the widget.
void TnFrmPowerParam::ligarGrade(TnGradeDataSet* g, TnGrade& modelo) {
    // The main grid takes its read-only and sorting settings from the module; other grids take
    // them from their own model.
    const bool principal = dmGrade_ && &modelo == &dmGrade_->nDBGrid;
    if (!principal && dmTab_)
        if (TnTabSheet* aba = dmTab_->AbaDaGrade(modelo)) g->setObjectName(aba->NomeGrade);
    grades_[&modelo] = g;
    TnGrade* m = &modelo;
    g->Modelo()->SomenteLeitura = principal ? dmGrade_->DBGridReadOnly : modelo.ReadOnly;
    g->Modelo()->Digitar = [this, m](const QString& campo, const QString& texto) {
        TnClientDataSet& ds = *m->DataSet();
        // Only a dataset that is browsing is put into edit; an edit or insert already under way
        // goes on with the new text.
        if (ds.State() == dsBrowse) ds.Edit();
        ds.FieldByName(campo).SetAsString(texto);
        // Marks the pending change that sincronizarBotoes looks at when it enables saving and
        // cancelling.
        dmGrade_->SetTemAlteracao(true);
    };
    g->Ordenavel = principal ? dmGrade_->DBGridOrdenar : modelo.Ordenar;
    g->Modelo()->Recarregar();
    new kiv::ui::TnGerenteDBGrid(*g, dm_.ClassName());  // the user's widths and order
    // Enter and Ctrl+Enter on the grid are the module's (marking), not the run's.
    g->TeclasProprias = {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter),
                         QKeyCombination(Qt::ControlModifier, Qt::Key_Return), QKeyCombination(Qt::ControlModifier, Qt::Key_Enter)};
    g->OnTecla = [this, m](int tecla, int shift) {
        dmGrade_->Tecla(*m, tecla, shift);
        Sincronizar();
        return true;
    };
    g->OnDuploClique = [this, m] {
        dmGrade_->DuploClique(*m);
        Sincronizar();
    };
    g->OnBotaoEdicao = [this, m](const QString& campo) {
        dmGrade_->ClicarBotaoEdicao(*m, campo);
        Sincronizar();
    };
}

// One page per tab: its parameter sets above, its grid filling it, its totals below.
void TnFrmPowerParam::montarAbas(QVBoxLayout* destino) {
    // The tab bar, the page stack, paginasAbas_ and the module's Tabs share one index. Pagina,
    // TotaisDaAba and Sincronizar rely on it, so each turn of the loop must add exactly one entry
    // to each.
    QWidget* trabalho = destino->parentWidget();
    abas_ = new QTabBar(trabalho);
    abas_->setObjectName(QStringLiteral("nPageControl"));
    abas_->setDocumentMode(true);
    abas_->setExpanding(false);
    paginas_ = new QStackedWidget(trabalho);
    paginas_->setObjectName(QStringLiteral("nPaginas"));
    for (const auto& t : dmTab_->Tabs()) {
        abas_->addTab(t->Caption);
        TnPagina p;
        p.pagina = new QWidget(paginas_);
        // The number is taken before the page is stored, so the first page is nTabSheet0.
        p.pagina->setObjectName(QStringLiteral("nTabSheet") + QString::number(paginasAbas_.size()));
        auto* lp = new QVBoxLayout(p.pagina);
        lp->setContentsMargins(0, 0, 0, 0);
        lp->setSpacing(0);
        if (!t->Parametros.empty()) {
            auto* caixa = new QWidget(p.pagina);
            auto* lc = new QVBoxLayout(caixa);
            lc->setContentsMargins(10, 6, 10, 6);
            for (TnpqPowerParam* c : t->Parametros) montarParametros(*c, lc);
            lp->addWidget(caixa);
        }
        // The slot is created even for a tab without a grid, because posicionarGradeComum may move
        // the main grid into it later.
        p.lugarGrade = new QVBoxLayout;
        p.lugarGrade->setContentsMargins(0, 0, 0, 0);
        lp->addLayout(p.lugarGrade, 1);
        // A grid of the tab's own gets a new widget here. When the tab names the main grid, the
        // existing widget is moved onto the page instead, as a second one would replace it in
        // grades_.
        if (t->Grade && t->Grade != &dmGrade_->nDBGrid) {
            auto* g = new TnGradeDataSet(*t->Grade, p.pagina);
            ligarGrade(g, *t->Grade);
            p.lugarGrade->addWidget(g);
        } else if (t->Grade && grade_) {
            p.lugarGrade->addWidget(grade_);
        }
        p.totais = new kiv::ui::TnPaineisTotais(t->Elementos, p.pagina);
        lp->addWidget(p.totais);
        paginas_->addWidget(p.pagina);
        paginasAbas_.push_back(p);
    }
    // Set before the signal is connected, so this first selection does not ask the module to
    // change tabs. A negative active tab selects the first.
    abas_->setCurrentIndex(std::max(0, dmTab_->TabAtiva()));
    connect(abas_, &QTabBar::currentChanged, this, [this](int i) {
        if (carregando_) return;
        // The module is asked (it may refuse, and the tab stays where it was).
        if (!dmTab_->TrocarAba(i)) {
            // Putting the bar back raises currentChanged again; the flag keeps that from being
            // sent to the module as another request. For example, when a move from tab 0 to tab 2
            // is refused, the bar returns to 0 and TrocarAba has been called once.
            carregando_ = true;
            abas_->setCurrentIndex(dmTab_->TabAtiva());
            carregando_ = false;
        }
        Sincronizar();
    });
    destino->addWidget(abas_);
    destino->addWidget(paginas_, 1);
    posicionarGradeComum();
}

// While no tab holds the module's grid, it is shown under the active tab.
void TnFrmPowerParam::posicionarGradeComum() {
    if (!grade_ || !paginas_ || dmTab_->GradePosicionada()) return;
    const int ativa = std::max(0, dmTab_->TabAtiva());
    // Nothing is moved when the grid already sits on the active page, which is the usual case, as
    // each Sincronizar comes through here.
    if (ativa >= int(paginasAbas_.size()) || grade_->parentWidget() == paginasAbas_[size_t(ativa)].pagina) return;
    // Giving a widget a new parent hides it and takes its focus, so the focus is noted before the
    // move and both are restored after it.
    const bool focada = grade_->hasFocus();
    paginasAbas_[size_t(ativa)].lugarGrade->addWidget(grade_);
    grade_->show();
    if (focada) grade_->setFocus();
}

// The lookup is by the address of the model; a model without a widget gives null.
TnGradeDataSet* TnFrmPowerParam::GradeDe(const TnGrade& grade) const {
    auto it = grades_.find(&grade);
    return it == grades_.end() ? nullptr : it->second;
}

// An index outside the pages, including a negative one for no active tab, gives null.
QWidget* TnFrmPowerParam::Pagina(int aba) const {
    return aba >= 0 && aba < int(paginasAbas_.size()) ? paginasAbas_[size_t(aba)].pagina : nullptr;
}

kiv::ui::TnPaineisTotais* TnFrmPowerParam::TotaisDaAba(int aba) const {
    return aba >= 0 && aba < int(paginasAbas_.size()) ? paginasAbas_[size_t(aba)].totais : nullptr;
}

// The module goes on living after the form, so its progress and its two callbacks must let go of
// the widgets here, or its next message would reach a destroyed form.
TnFrmPowerParam::~TnFrmPowerParam() {
    progresso_->Desligar();
    dm_.OnExibirMensagens = nullptr;
    dm_.OnFormularioMudou = nullptr;
}

// Builds one box per set and records each item's label and heading by the item's address, which
// mostrarItem later uses to update the row.
void TnFrmPowerParam::montarParametros(TnpqPowerParam& conjunto, QVBoxLayout* destino) {
    auto* caixa = new QGroupBox(conjunto.Caption.isEmpty() ? QStringLiteral("Parâmetros") : conjunto.Caption);
    caixa->setObjectName(QStringLiteral("nGrupoParametros"));
    auto* lc = new QVBoxLayout(caixa);
    QFormLayout* form = nullptr;
    // Each heading closes the current form layout and opens a new one, since the heading stands
    // between two layouts in the box.
    auto novo = [&] {
        form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        lc->addLayout(form);
    };
    novo();
    // Items in a row that name one group share its heading; an item without a group stays in
    // the group above it.
    QString grupoAtual;
    QLabel* cabecalho = nullptr;
    for (TnPowerParamItem* i : conjunto.Itens()) {
        // With groups A, empty, A, B the first three items share one heading and the fourth opens
        // another. With A, B, A there are three headings, because only the group just above is
        // compared.
        if (!i->Grupo.trimmed().isEmpty() && i->Grupo.trimmed() != grupoAtual) {
            grupoAtual = i->Grupo.trimmed();
            cabecalho = new QLabel(i->Grupo);
            cabecalho->setStyleSheet(
                QStringLiteral("font-weight: bold; color: #1F4E79; border-bottom: 1px solid #9DB3CC; padding-top: 6px;"));
            lc->addWidget(cabecalho);
            novo();
        }
        QWidget* c = criarControle(*i);
        auto* rotulo = new QLabel;
        rotulo->setBuddy(c);
        form->addRow(rotulo, c);
        // Label and heading must be recorded before mostrarItem, which writes the label's text and
        // decides whether the heading shows. A heading hidden for a first hidden item comes back
        // as soon as a visible item of its group is added.
        rotulos_[i] = rotulo;
        if (cabecalho) cabecalhos_[i] = cabecalho;
        mostrarItem(*i);
    }
    destino->addWidget(caixa);
}

// Chooses the control by CtrlType first and by the value's type after that, so a date or decimal
// item with a combo box type is still a combo box. The editor goes into controles_, while the
// returned widget is what the row shows; the two differ when a button stands beside the line.
QWidget* TnFrmPowerParam::criarControle(TnPowerParamItem& item) {
    const QString alias = item.Alias;
    TnPowerParamItem* p = &item;
    QWidget* editor = nullptr;   // the control the value is read from
    QWidget* visivel = nullptr;  // what goes on the form row
    // The handler keeps the item's address, so the items must not be destroyed or moved while the
    // form is open.
    auto aoTerminar = [this, p] {
        if (!carregando_) enviar(*p);
    };
    const bool pasta = item.CtrlType == ntcPasta || item.Dicionario.compare(QLatin1String("DICPASTA"), Qt::CaseInsensitive) == 0;
    const bool arquivo = item.CtrlType == ntcArquivo || item.Dicionario.compare(QLatin1String("DICARQUIVOABRIR"), Qt::CaseInsensitive) == 0;
    if (item.CtrlType == ntcComboBox) {
        auto* c = new QComboBox;
        // The empty first entry lets the user choose no value, and it is also where mostrarItem
        // goes when the value is not in the list.
        c->addItem(QString(), QString());
        for (const auto& [n, v] : TnField::ListaNomesValores(item.CtrlNameValues)) c->addItem(v, n);
        c->setMaximumWidth(360);
        // The activated signal comes only from a choice by the user, not from setCurrentIndex.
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
        // The list is as high as its rows up to a limit of 140: five rows of 18 pixels give 98,
        // while ten would give 188 and are cut to 140.
        lista->setMaximumHeight(std::min(140, lista->sizeHintForRow(0) * std::max(1, lista->count()) + 8));
        lista->setMaximumWidth(360);
        // Connected after the rows are filled and unticked, so building the list sends nothing.
        // From then on each tick is sent at once.
        connect(lista, &QListWidget::itemChanged, this, aoTerminar);
        editor = lista;
    } else if (item.CtrlType == ntcMemo) {
        auto* m = new QPlainTextEdit;
        m->setMaximumHeight(80);
        m->setTabChangesFocus(true);
        // This control has no signal for finished editing, so the text is sent at each change.
        connect(m, &QPlainTextEdit::textChanged, this, aoTerminar);
        editor = m;
    } else if (item.Tipo == TnTipoCampo::Data || item.CtrlType == ntcData) {
        auto* d = new kiv::ui::EditorData;
        d->setMaximumWidth(150);
        connect(d->editor(), &QLineEdit::editingFinished, this, aoTerminar);
        editor = d;
    } else if (item.Tipo == TnTipoCampo::Decimal) {
        // The two decimal places must match those mostrarItem uses when it parses and sets the
        // value.
        auto* v = new kiv::ui::EditorValor(2);
        v->setMaximumWidth(160);
        connect(v, &QLineEdit::editingFinished, this, aoTerminar);
        editor = v;
    } else {
        auto* e = new QLineEdit;
        if (item.MaxLength > 0) e->setMaxLength(item.MaxLength);
        // The filter becomes the inside of a character class: 0-9 gives ^[0-9]*$, which accepts
        // digits and also an empty line. Characters with a meaning inside the brackets keep it.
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
            // Without a focus policy, a click on the button leaves the focus in the line.
            b->setFocusPolicy(Qt::NoFocus);
            h->addWidget(e, 1);
            h->addWidget(b);
            // Focus given to the box, which is the label's buddy, goes on to the line.
            caixa->setFocusProxy(e);
            auto escolher = [this, p, e, pasta] {
                const QString t = Dialogos().EscolherCaminho(p->Caption, pasta ? TnTipoDialogo::Pasta : TnTipoDialogo::Arquivo);
                // An empty path means nothing was chosen, and the value stays as it is.
                if (t.isEmpty()) return;
                // Setting the text from code does not raise editingFinished, so the value has to
                // be sent explicitly.
                e->setText(t);
                enviar(*p);
            };
            if (pasta || arquivo) {
                b->setToolTip(pasta ? QStringLiteral("Escolher a pasta (F2)") : QStringLiteral("Escolher o arquivo (F2)"));
                connect(b, &QToolButton::clicked, this, [escolher] { ExecutarComando(escolher); });
                auto* f2 = new QAction(e);
                f2->setShortcut(QKeySequence(Qt::Key_F2));
                // Limited to the line itself, so that the F2 of several lines on one form do not
                // compete.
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
                    // Without ConsultFields the value comes from the last column of the key: for a
                    // key EMPRESA;CODIGO that is CODIGO.
                    const QString coluna = p->ConsultFields.isEmpty() ? tab->Chave().split(u';').last().trimmed() : p->ConsultFields;
                    TnFrmGrade escolha(*tab, this, true);
                    if (p->ConsultMultSelect) escolha.Grade()->setSelectionMode(QAbstractItemView::ExtendedSelection);
                    if (!escolha.ExecutarEscolha()) return;
                    QStringList codigos;
                    if (p->ConsultMultSelect) {
                        // Selected rows may come in the order they were picked. Sorting makes the
                        // codes follow the list: rows 4 and then 1 give the code of row 1 first.
                        QList<int> linhas;
                        for (const QModelIndex& i : escolha.Grade()->selectionModel()->selectedRows()) linhas << i.row();
                        std::sort(linhas.begin(), linhas.end());
                        for (int l : linhas) codigos << tab->nClientDataSet.ValorEm(l, coluna).toString();
                    }
                    // A single lookup takes the current record, and so does a multi-select one in
                    // which no row was marked.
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
    // The editor is recorded, not the box around it, since textoDoControle and mostrarItem
    // recognise a control by its class.
    controles_[&item] = editor;
    return visivel ? visivel : editor;
}

// Searches the main set and then the extra ones, and the first match wins. When two sets hold the
// same alias, the overload that takes the item reaches the later one.
QWidget* TnFrmPowerParam::ControleParametro(const QString& alias) const {
    std::vector<TnpqPowerParam*> conjuntos{&dm_.npqPowerParam};
    for (const auto& c : dm_.ConjuntosExtras()) conjuntos.push_back(c.get());
    for (auto* c : conjuntos)
        if (TnPowerParamItem* i = c->FindParam(alias)) return ControleParametro(*i);
    return nullptr;
}
QWidget* TnFrmPowerParam::ControleParametro(const TnPowerParamItem& item) const {
    auto it = controles_.find(&item);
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

// The counterpart of mostrarItem: both must use the same form of the value, because enviar
// compares this text with item.Value() to see whether anything changed. A check list with entries
// 1 and 3 ticked gives 1;3, and an empty date gives an empty text. The decimal editor is read by
// the line edit branch, being one itself.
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
    QWidget* w = ControleParametro(item);
    if (!w) return;
    // The earlier value is put back at the end instead of false, so a caller that is already
    // loading stays protected.
    const bool antes = carregando_;
    carregando_ = true;
    const QString v = item.Value();
    // A value not in the list gives -1, which becomes 0, the empty entry.
    if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(std::max(0, c->findData(v)));
    else if (auto* l = qobject_cast<QListWidget*>(w)) {
        const QStringList marcados = v.split(u';', Qt::SkipEmptyParts);
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(marcados.contains(l->item(i)->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        // Written only when different: setting the text moves the cursor to the start, and enviar
        // comes back here after each change while the user is still typing.
        if (m->toPlainText() != v) m->setPlainText(v);
    } else if (auto* d = qobject_cast<kiv::ui::EditorData*>(w))
        d->setData(item.GetAsDate());
    else if (auto* ev = qobject_cast<kiv::ui::EditorValor*>(w)) {
        // This branch must come before the plain line edit, which would match the same control.
        // The parsed number is scaled, so 1250 with two places is 12.50. Text that cannot be
        // parsed is shown as it is.
        if (item.Vazio())
            ev->setValor(std::nullopt);
        else if (auto m = kiv::parseEscalado(v, 2))
            ev->setValor(kiv::Decimal(*m, 2));
        else
            ev->setText(v);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != v) e->setText(v);
    }
    // The control and its row follow the item's state.
    QWidget* linha = w->parentWidget() && qobject_cast<QHBoxLayout*>(w->parentWidget()->layout()) ? w->parentWidget() : w;
    linha->setVisible(item.Visible);
    w->setEnabled(item.Enabled);
    if (QLabel* r = rotulos_[&item]) {
        r->setVisible(item.Visible);
        const QString t = item.Caption.toHtmlEscaped() + QLatin1Char(':');
        r->setText(item.Required ? QStringLiteral("<b>%1</b> <span style='color:#C00000'>*</span>").arg(t) : t);
    }
    // a heading over hidden items only would stand over nothing
    if (auto c = cabecalhos_.find(&item); c != cabecalhos_.end())
        c->second->setVisible(std::any_of(cabecalhos_.begin(), cabecalhos_.end(),
                                          [&](const auto& par) { return par.second == c->second && par.first->Visible; }));
    carregando_ = antes;
}

// Returns true also when there was nothing to send, so false means that the item's command failed.
// The control is rewritten in either case.
bool TnFrmPowerParam::enviar(TnPowerParamItem& item) {
    QWidget* w = ControleParametro(item);
    // A disabled item takes no typed value: what it shows is what the module wrote.
    if (!w || !item.Enabled) return true;
    const QString t = textoDoControle(w, item);
    // An unchanged text is not sent, so just passing through a field does not make the module
    // react.
    if (t == item.Value()) return true;
    // The item itself: two sets may hold the same alias.
    const bool ok = ExecutarComando([&] { item.Digitar(t); });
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

// A refused parameter stops the run before the module is called. Otherwise the old messages are
// hidden first, and the module can bring the panel back during the run.
bool TnFrmPowerParam::Executar() {
    if (!enviarTodos()) return false;
    mensagens_->setVisible(false);
    const bool ok = dm_.ExecutarExterno();
    Sincronizar();
    // Columns are fitted after Sincronizar has reloaded the grids, so they are measured on the new
    // rows.
    for (const auto& [modelo, g] : grades_) g->AjustarColunas();
    if (!ok) return ok;
    // The grid the user now works on takes the focus.
    TnGradeDataSet* atual = grade_;
    // The active tab's grid replaces the main one as the target; a tab without a grid leaves the
    // main one. A grid with no rows does not take the focus.
    if (dmTab_ && abas_)
        if (TnGrade* m = dmTab_->GradeDaAba(dmTab_->TabAtiva())) atual = GradeDe(*m);
    if (atual && atual->Modelo()->rowCount() > 0) atual->setFocus();
    return ok;
}

// A cell being typed is finished first (its editor closes into the dataset).
void TnFrmPowerParam::terminarEdicao() {
    // Moving the focus to the grid closes the open cell editor, whose text then goes through
    // Digitar into the dataset.
    for (const auto& [modelo, g] : grades_)
        if (g->Editando()) g->setFocus();
}

// The open cell and the parameters must reach the module before it saves. A refused parameter ends
// the call without saving, and a module without tabs gives false.
bool TnFrmPowerParam::Gravar() {
    if (!dmTab_) return false;
    terminarEdicao();
    // What the user typed into the parameters (those on a tab too) is what the save reads.
    if (!enviarTodos()) return false;
    const bool ok = dmTab_->Gravar();
    Sincronizar();
    return ok;
}

bool TnFrmPowerParam::Cancelar() {
    if (!dmTab_) return false;
    // The open cell is closed before the cancel so that its text is dropped with the other changes
    // and does not arrive afterwards. Typed parameters are not sent here.
    terminarEdicao();
    const bool ok = dmTab_->Cancelar();
    Sincronizar();
    return ok;
}

void TnFrmPowerParam::mostrarMensagens() {
    // The message tree is preferred when it has entries; otherwise the plain list is shown.
    if (dm_.MsgArvore.Total() > 0)
        mensagens_->Mostrar(dm_.MsgArvore);
    else
        mensagens_->Mostrar(dm_.MsgLista);
    mensagens_->setVisible(true);
}

// The module's tool buttons not on the toolbar yet (a module may create one at any time, after a
// run too), after the framework's actions, with their shortcuts.
void TnFrmPowerParam::montarBotoesModulo() {
    for (const auto& b : dm_.ToolButtons()) {
        // Buttons are known by their caption without regard to case, which makes repeated calls
        // harmless. Two buttons whose captions differ only in case would share one action.
        if (botoes_.count(b->Caption.toUpper())) continue;
        // The separator is added once, before the first module button.
        if (botoes_.empty()) barra_->addSeparator();
        QAction* a = barra_->addAction(b->Caption);
        a->setObjectName(QStringLiteral("btn") + b->Caption);
        if (!b->ShortCut.isEmpty()) {
            a->setShortcut(kiv::ui::Atalho(b->ShortCut));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        a->setToolTip(b->Hint.isEmpty() ? b->Caption : b->Hint);
        // The caption is copied so that the handler finds the button by name when clicked and does
        // not hold on to the loop's reference.
        const QString caption = b->Caption;
        connect(a, &QAction::triggered, this, [this, caption] {
            // The result is not tested: the button runs with whatever the items accepted.
            enviarTodos();
            dm_.Clicar(caption);
            Sincronizar();
        });
        botoes_[caption.toUpper()] = a;
    }
}

void TnFrmPowerParam::sincronizarBotoes() {
    montarBotoesModulo();
    for (const auto& b : dm_.ToolButtons())
        if (QAction* a = BotaoModulo(b->Caption)) {
            a->setEnabled(b->Enabled);
            a->setVisible(b->Visible);
        }
    for (const auto& [nome, a] : acoes_) {
        // An action the module has no entry for keeps its current state.
        if (TnAcaoFormulario* m = dm_.AcaoFormulario(a->objectName())) {
            a->setEnabled(m->Enabled);
            a->setVisible(m->Visible);
        }
    }
    // Has to follow the loop above, which sets both actions from the module's flag alone. With
    // that flag on and nothing pending, the loop enables saving and this step turns it off again.
    if (dmTab_) {
        // Saving and cancelling act only while there are pending changes.
        Acao(QStringLiteral("actGravar"))
            ->setEnabled(dmTab_->TemAlteracao() && dmTab_->AcaoFormulario(QStringLiteral("actGravar"))->Enabled);
        Acao(QStringLiteral("actCancelar"))
            ->setEnabled(dmTab_->TemAlteracao() && dmTab_->AcaoFormulario(QStringLiteral("actCancelar"))->Enabled);
    }
}

// Run after commands and whenever the module reports a change, so it must be repeatable and must
// not send anything back to the module.
void TnFrmPowerParam::Sincronizar() {
    for (const auto& [modelo, g] : grades_) g->Modelo()->Recarregar();
    if (totais_) totais_->Sincronizar();
    for (const TnPagina& p : paginasAbas_) p.totais->Sincronizar();
    sincronizarBotoes();
    std::vector<TnpqPowerParam*> conjuntos{&dm_.npqPowerParam};
    for (const auto& c : dm_.ConjuntosExtras()) conjuntos.push_back(c.get());
    for (auto* c : conjuntos)
        for (auto* i : c->Itens()) {
            QWidget* w = ControleParametro(*i);
            // The control with the focus is left alone, since it may hold text that is not sent
            // yet.
            if (w && !w->hasFocus()) mostrarItem(*i);
        }
    if (abas_ && dmTab_) {
        // Hiding a tab or setting the index can raise currentChanged; with the flag set, the
        // handler does not ask the module again.
        carregando_ = true;
        for (int i = 0; i < abas_->count() && i < int(dmTab_->Tabs().size()); ++i)
            abas_->setTabVisible(i, dmTab_->Tabs()[size_t(i)]->Visible);
        abas_->setCurrentIndex(dmTab_->TabAtiva());
        paginas_->setCurrentIndex(std::max(0, dmTab_->TabAtiva()));
        posicionarGradeComum();
        carregando_ = false;
    }
    // Fitted on request; with the automatic sizing also whenever its controls need another
    // height (a height the user dragged stays while they do not).
    if (dm_.TomarPedidoAlturaScroll())
        ajustarAlturaParametros(true);
    else if (dm_.Forma.AutoSizeScrollParam && alturaAjustada_ >= 0)
        ajustarAlturaParametros(false);
    // Done last, because a control accepts the focus only once its row is visible and enabled.
    aplicarFoco();
}

// The parameter area takes the height of its controls (within the form's room).
void TnFrmPowerParam::ajustarAlturaParametros(bool forcar) {
    if (!divisor_ || !areaParametros_->widget()) return;
    QWidget* painel = areaParametros_->widget();
    // Rows just shown or hidden are measured as they are now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int largura = areaParametros_->viewport()->width();
    // Height for width is used when the panel's layout depends on its width and the viewport
    // already has one; otherwise the size hint serves. The frame counts twice, at the top and at
    // the bottom.
    const int desejada = (painel->hasHeightForWidth() && largura > 0 ? painel->heightForWidth(largura) : painel->sizeHint().height()) +
                         2 * areaParametros_->frameWidth();
    const int total = divisor_->height() - divisor_->handleWidth();  // the room of both parts
    // While hidden or without a size, only the wanted height is kept. The first showEvent finds it
    // not negative and applies it.
    if (total <= 0 || !isVisible()) {
        alturaAjustada_ = desejada;  // applied once the form has its size
        return;
    }
    if (!forcar && alturaAjustada_ == desejada) return;
    // At least 80 pixels stay for the work area when there is that much room: with 500 in total
    // and 460 wanted, the parameters get 420. With 60 in total they get none.
    const int altura = std::min(desejada, std::max(0, total - 80));
    // The wanted height is kept, not the cut one. In the same example, storing 420 would never
    // equal the 460 of the next call, and each Sincronizar would undo the position the user
    // dragged.
    alturaAjustada_ = desejada;
    divisor_->setSizes({altura, std::max(0, total - altura)});
}

// A focus the module asked for: on its control (the editor of a date, the line of a
// lookup), the text selected when asked. Kept while the form is not shown.
void TnFrmPowerParam::aplicarFoco() {
    // The request is only looked at here and is taken on the next line, so one made before the
    // form is visible waits for showEvent.
    if (!isVisible() || !dm_.PedidoFoco().item) return;
    const auto pedido = dm_.TomarPedidoFoco();
    QWidget* w = ControleParametro(*pedido.item);
    // A request for an item without a control is used up with no effect.
    if (!w) return;
    QLineEdit* linha = qobject_cast<QLineEdit*>(w);
    if (auto* d = qobject_cast<kiv::ui::EditorData*>(w)) linha = d->editor();
    QWidget* alvo = linha ? static_cast<QWidget*>(linha) : w;
    alvo->setFocus(Qt::OtherFocusReason);
    if (linha && pedido.selecionarTexto) linha->selectAll();
}

// Size, dialog border and the shortcuts are read at creation; the place is given at the
// first show.
void TnFrmPowerParam::aplicarForma() {
    const TnFormaProcesso& f = dm_.Forma;
    // The size applies only when both sides are given; with a dialog border it is fixed, otherwise
    // it is just the starting size.
    if (f.Largura > 0 && f.Altura > 0) {
        if (f.BordaDialogo)
            setFixedSize(f.Largura, f.Altura);
        else
            resize(f.Largura, f.Altura);
    }
    // Changing window flags hides a window already on screen, which is why this belongs in the
    // constructor, before the first show.
    if (f.BordaDialogo && isWindow()) {
        // A value dialog in its own window: a dialog without maximize or minimize. (Inside
        // a window of the main form its fixed size is what it keeps.)
        setWindowFlags((windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)) | Qt::Dialog |
                       Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    }
}

void TnFrmPowerParam::closeEvent(QCloseEvent* e) {
    // The module decides (its close query; the tab base asks about pending changes), with
    // what the user typed already in it.
    terminarEdicao();
    // The result is not tested, so a refused parameter does not by itself keep the form open; that
    // is for PodeFechar to decide.
    enviarTodos();
    const bool pode = dm_.PodeFechar();
    Sincronizar();
    if (!pode) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
    // The geometry is saved only for a close that was accepted and a window in its normal state,
    // so a maximized size is never remembered. Forms with a dialog border keep no geometry, and
    // showEvent reads none for them.
    if (QWidget* j = janelaPropria(); e->isAccepted() && j && !dm_.Forma.BordaDialogo) {
        auto cfg = Nutilconfig::nConfig().Abrir();
        cfg->setValue(ChaveGeometria(), j->geometry());
        cfg->sync();
    }
}

QString TnFrmPowerParam::ChaveGeometria() const {
    // One entry per user and module class: user U1 and class nDMX give Formularios/U1/nDMX.
    return QStringLiteral("Formularios/%1/%2").arg(kiv::ui::TnGerenteDBGrid::Usuario(), dm_.ClassName());
}

// The window whose size and position are the form's: its own, or the main form's floating
// window holding it; none while that window is maximized, minimized or a tab.
QWidget* TnFrmPowerParam::janelaPropria() const {
    // When the form is neither a window itself nor the direct child of an MDI window, the cast
    // gives null and the geometry is neither saved nor restored.
    QWidget* j = isWindow() ? static_cast<QWidget*>(const_cast<TnFrmPowerParam*>(this)) : qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!j || (j->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) return nullptr;
    return j;
}

void TnFrmPowerParam::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The placing below happens only at the first show; later ones, such as after being minimized
    // or hidden, must not move the window the user has placed.
    if (geometriaLida_) {
        aplicarFoco();
        return;
    }
    geometriaLida_ = true;
    QWidget* j = janelaPropria();
    bool lembrada = false;
    if (j && !dm_.Forma.BordaDialogo) {
        // With nothing stored the rectangle is not valid, and the window goes on to the placing by
        // Posicao.
        const QRect r = Nutilconfig::nConfig().Abrir()->value(ChaveGeometria()).toRect();
        // A window left on a screen no longer attached would open out of sight: it stays
        // where the system puts it.
        if (r.isValid() && r.width() > 0 && r.height() > 0 &&
            !(j->isWindow() && j->screen() && !j->screen()->availableVirtualGeometry().intersects(r))) {
            j->setGeometry(r);
            lembrada = true;
        }
    }
    // A remembered place wins over the position the module asks for.
    if (j && !lembrada && dm_.Forma.Posicao != TnPosicaoForm::Padrao) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(j)) {
            if (QWidget* area = sub->parentWidget()) {
                QRect r = sub->frameGeometry();
                r.moveCenter(area->rect().center());
                sub->move(r.topLeft());
            }
        } else {
            // Over the main form, or over the window that was active when it opened.
            QWidget* ref = nullptr;
            if (dm_.Forma.Posicao == TnPosicaoForm::CentroFormPrincipal) ref = dynamic_cast<QWidget*>(Nutilform::FormPrincipal());
            // The reference goes from the visible main form to the active window, and then to the
            // screen. The form may itself be the active window by now, and centring it on itself
            // would do nothing, so that case also goes to the screen.
            if (!ref || !ref->isVisible()) ref = QApplication::activeWindow();
            if (ref == j) ref = nullptr;
            const QRect alvo = ref ? ref->frameGeometry() : (j->screen() ? j->screen()->availableGeometry() : QRect());
            if (alvo.isValid()) {
                // The frame is used, not the content, so that the title bar counts in the
                // centring; move places the frame's corner as well.
                QRect r = j->frameGeometry();
                r.moveCenter(alvo.center());
                j->move(r.topLeft());
            }
        }
    }
    // The form now counts as visible and has its size, so a height worked out earlier can be
    // applied. It is forced because the stored value may already equal the wanted one.
    if (dm_.Forma.AutoSizeScrollParam || alturaAjustada_ >= 0) ajustarAlturaParametros(true);
    // the grids before their first search: every title readable, as after a search with no rows
    for (const auto& [modelo, g] : grades_) g->AjustarColunas();
    aplicarFoco();
}

namespace kiv::ui {
// Qt keeps override cursors on a stack, so the calls with true and false have to be paired: after
// two with true, the wait cursor stays until the second with false.
void InstalarCursorOcupado() {
    TnCursorOcupado::Gancho() = [](bool ocupado) {
        if (ocupado)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}
}  // namespace kiv::ui

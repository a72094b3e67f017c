/*
 * Runs the program's main window and its start. Inicializar builds the action list, then the menu
 * from it, then the toolbar; menu items and shortcuts lead back to Executor or AbrirModulo, which
 * create a module and hand it to MostrarModulo to be shown as a tab. janelas_ ties each shown
 * module to its tab, and it is kept in step from both sides: closing a tab closes a module the
 * framework owns, and a module closed by the registry takes its tab with it. ExecutarProjeto puts
 * the splash, the main window and the event loop in order.
 */
#include "FrmMenuCorvane.h"

#include "Atalhos.h"
#include "Dialogos.h"
#include "Janelas.h"
#include "Selecao.h"
#include "TnDM.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Runs aoFim when its owner is destroyed. QObject deletes children in the order they were added,
// so the guard has to be added after whatever must be gone before the callback runs; a child added
// later would still be alive when the module is closed.
class TnGuardaModulo : public QObject {
public:
    explicit TnGuardaModulo(QObject* dono) : QObject(dono) {}
    ~TnGuardaModulo() override {
        if (aoFim) aoFim();
    }
    std::function<void()> aoFim;
};
// The QPointer turns null by itself when the window is destroyed, so Atual does not hand out a
// dead window.
QPointer<TnFrmMenuCorvane>& atual() {
    static QPointer<TnFrmMenuCorvane> p;
    return p;
}
}  // namespace

// Builds only the fixed frame. Actions, menu and buttons wait for Inicializar because FormCreate
// and CriarBtnToolBar are virtual, and a call from a constructor would not reach a subclass's
// versions.
TnFrmMenuCorvane::TnFrmMenuCorvane(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("nFrmMenu"));
    workspace_ = new QMdiArea(this);
    workspace_->setObjectName(QStringLiteral("nWorkspace"));
    workspace_->setViewMode(QMdiArea::TabbedView);
    workspace_->setTabsClosable(true);
    workspace_->setTabsMovable(true);
    workspace_->setDocumentMode(true);
    workspace_->setBackground(QColor(0xE8, 0xEC, 0xF1));
    setCentralWidget(workspace_);
    // A module the registry closes (library unloaded, all closed) takes its form with it
    // at once, before it is freed: no form is left reading a freed module.
    ouvinteFechamento_ = TnRegistro::Atual().OuvirFechamento([this](TnDM* dm) {
        auto it = janelas_.find(dm);
        if (it == janelas_.end()) return;
        QPointer<QMdiSubWindow> j = it->second;
        // The entry goes before the window does: deleting the window fires handlers that erase the
        // same key, and they then find nothing. The local QPointer keeps the window reachable
        // after the erase.
        janelas_.erase(it);
        delete j.data();
    });

    nToolBarPrinc = addToolBar(QStringLiteral("Principal"));
    nToolBarPrinc->setObjectName(QStringLiteral("nToolBarPrinc"));
    nToolBarPrinc->setMovable(false);
    nToolBarPrinc->setToolButtonStyle(Qt::ToolButtonTextOnly);
    nToolBarPrinc->setMinimumHeight(22);

    statusBar()->setObjectName(QStringLiteral("nStatusBar"));
    statusBar()->setSizeGripEnabled(false);

    // The timer is created but not started here. OnAgenda is looked up at each tick, so it may be
    // set or replaced at any time, and ticks without it do nothing.
    nTimerAgenda = new QTimer(this);
    nTimerAgenda->setObjectName(QStringLiteral("nTimerAgenda"));
    connect(nTimerAgenda, &QTimer::timeout, this, [this] {
        if (OnAgenda) ExecutarComando([this] { OnAgenda(); });
    });
    resize(952, 538);
}

TnFrmMenuCorvane::~TnFrmMenuCorvane() {
    // Stops listening first, because deleting the forms below can close their modules, and those
    // notices must not come back into a window that is being destroyed.
    TnRegistro::Atual().PararDeOuvirFechamento(ouvinteFechamento_);
    // Forms go before the modules they show.
    auto janelas = std::move(janelas_);
    janelas_.clear();
    for (auto& [dm, j] : janelas)
        if (j) delete j.data();
    // Another window may have been initialised since, and its registration must stay.
    if (atual() == this) atual() = nullptr;
    Nutilform::RetirarFormPrincipal(this);
}

TnFrmMenuCorvane* TnFrmMenuCorvane::Atual() { return atual(); }

// The flag is set before the work, so a second call, even one made from inside FormCreate, returns
// at once. The window is registered before FormCreate so that code run there already finds it
// through Atual.
void TnFrmMenuCorvane::Inicializar() {
    if (criado_) return;
    criado_ = true;
    atual() = this;
    Nutilform::DefinirFormPrincipal(this);
    FormCreate();
}

// The order matters: the menu is built from the list that MontarAcoes fills, and the base buttons
// go in before the logo so that they stand to its left.
void TnFrmMenuCorvane::FormCreate() {
    MontarAcoes();
    MontarMenu();
    CriarBtnToolBar();
    // The logo panel at the right end of the top bar.
    auto* espaco = new QWidget(nToolBarPrinc);
    // The expanding blank widget takes up the free width and pushes the logo to the right end.
    espaco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* logo = new QLabel(QApplication::applicationDisplayName().isEmpty() ? windowTitle() : QApplication::applicationDisplayName(),
                            nToolBarPrinc);
    logo->setObjectName(QStringLiteral("npLogo"));
    logo->setStyleSheet(QStringLiteral("color: #1F4E79; font-weight: bold; padding-right: 8px;"));
    // The spacer comes first in this list because CriarToolButtonMain inserts before the front
    // element, which keeps later buttons to the left of both.
    logoAcoes_ = {nToolBarPrinc->addWidget(espaco), nToolBarPrinc->addWidget(logo)};
}

// The handler captures this window, so it must not be called after the window is gone. The
// selection action is told apart by name, ignoring case, and creates no module through CriarDM;
// other actions create their class and show it.
TnExecutar TnFrmMenuCorvane::Executor() {
    return [this](TnAction& a) {
        if (a.Name.compare(QLatin1String("actTnDMSelecao"), Qt::CaseInsensitive) == 0) {
            // A handler installed by the shell replaces the built-in selection entirely.
            if (OnSelecionar)
                OnSelecionar();
            else {
                // The host's selection module asks every parameter the user may set.
                TnDMSelecao* s = TnDMSelecao::Atual() ? TnDMSelecao::Atual() : TnDMSelecao::CriarDaConfiguracao();
                QStringList campos;
                for (const auto& p : s->nSelecao.GetParams())
                    if (p.ptipo == ptInput) campos << p.nome;
                s->ShowSelecionar(campos);  // a confirmed selection refreshes this form
            }
            return;
        }
        TnDM* dm = Nutilform::CriarDM(a.Classe, &a);
        if (dm) MostrarModulo(*dm);
    };
}

void TnFrmMenuCorvane::MontarAcoes() {
    // Starting from an empty list lets this run again, for instance after more libraries are
    // opened, without doubling the actions. MontarMenu has to follow, as the menu does not update
    // by itself.
    nActionList = TnListaAcoes();
    const auto& cfg = Nutilconfig::nConfig();
    // The name given here is the one that Executor and the "Seleção" button look for, so the three
    // must agree.
    nActionList.Adicionar(QStringLiteral("TnDMSelecao"), QStringLiteral("CodigoEscrit"), Executor(), cfg.ModulosHost,
                          {.caption = QStringLiteral("Seleção"),
                           .modulos = cfg.ModulosHost,
                           .criarMenu = false,
                           .controlaDireito = false,
                           .nome = QStringLiteral("actTnDMSelecao")});
    TnRegistro::Atual().GerarAcoes(nActionList, Executor(), cfg.ModulosHost);
    Ndmdireitousuario_u::GerarAcoesDireito(nActionList, Executor());
}

void TnFrmMenuCorvane::MontarMenu() {
    menuBar()->clear();
    itensMenu_.clear();
    // The leading :: is needed because the method's own name hides the free function that arranges
    // the list into groups.
    const TnNoMenu raiz = ::MontarMenu(nActionList, true);
    for (const auto& g : raiz.grupos) preencherMenu(menuBar()->addMenu(g.caption), g);
    // Items placed straight at the top (a one-level category) go after the groups.
    for (TnAction* a : raiz.itens) {
        QAction* q = menuBar()->addAction(a->Caption);
        itensMenu_[a->Name.toUpper()] = q;
        // The click handler keeps the action's name and not its pointer, since MontarAcoes
        // replaces the whole list; the name is looked up when the item is clicked.
        const QString nome = a->Name;
        connect(q, &QAction::triggered, this, [this, nome] { nActionList.Executar(nome); });
    }
}

// Fills one menu and calls itself for each subgroup: subgroups first, then a separator if both
// kinds are present, then the items.
void TnFrmMenuCorvane::preencherMenu(QMenu* menu, const TnNoMenu& no) {
    menu->setObjectName(QStringLiteral("menu") + no.caption);
    for (const auto& g : no.grupos) preencherMenu(menu->addMenu(g.caption), g);
    if (!no.grupos.empty() && !no.itens.empty()) menu->addSeparator();
    for (TnAction* a : no.itens) {
        // Avoids a separator at the top of a menu or two in a row. If subgroups have just been
        // closed off by a separator, a first item that asks for one adds none.
        if (a->Separador && !menu->actions().isEmpty() && !menu->actions().last()->isSeparator()) menu->addSeparator();
        QAction* q = menu->addAction(a->Caption);
        q->setObjectName(a->Name);
        if (!a->ShortCut.isEmpty()) {
            q->setShortcut(kiv::ui::Atalho(a->ShortCut));
            q->setShortcutContext(Qt::ApplicationShortcut);
        }
        itensMenu_[a->Name.toUpper()] = q;
        const QString nome = a->Name;
        connect(q, &QAction::triggered, this, [this, nome] { nActionList.Executar(nome); });
    }
}

// Names are stored in upper case, so the lookup ignores case. The answer is also null when the
// item has been deleted since.
QAction* TnFrmMenuCorvane::ItemDoMenu(const QString& nomeAcao) const {
    auto it = itensMenu_.find(nomeAcao.toUpper());
    return it == itensMenu_.end() ? nullptr : it->second.data();
}

void TnFrmMenuCorvane::CriarBtnToolBar() {
    QAction* q = nToolBarPrinc->addAction(QStringLiteral("Seleção"));
    q->setObjectName(QStringLiteral("btnSelecao"));
    q->setToolTip(QStringLiteral("Empresa e competência de trabalho"));
    connect(q, &QAction::triggered, this, [this] { nActionList.Executar(QStringLiteral("actTnDMSelecao")); });
}

QAction* TnFrmMenuCorvane::CriarToolButtonMain(const QString& classe, const QString& caption, bool novoGrupo, const QString& extra) {
    // Before the logo exists the list is empty and the null anchor makes the toolbar append, which
    // still leaves the button to the left of the logo added later. Separator and button use the
    // same anchor, so buttons appear in the order of the calls.
    QAction* antes = logoAcoes_.empty() ? nullptr : logoAcoes_.front();
    if (novoGrupo && !nToolBarPrinc->actions().isEmpty()) nToolBarPrinc->insertSeparator(antes);
    QAction* q = new QAction(extra.isEmpty() ? caption : extra, nToolBarPrinc);
    nToolBarPrinc->insertAction(antes, q);
    q->setObjectName(QStringLiteral("btn") + classe);
    q->setToolTip(caption);
    q->setData(classe);
    connect(q, &QAction::triggered, this, [this, classe, caption] { executarAtalho(classe, caption); });
    return q;
}

QString TnFrmMenuCorvane::MensagemTelaIndisponivel(const QString& caption) {
    return QStringLiteral("A tela \"%1\" ainda não está disponível nesta versão do sistema.").arg(caption);
}

void TnFrmMenuCorvane::executarAtalho(const QString& classe, const QString& caption) {
    // A shortcut to a screen no open library offers says which screen, in words; the
    // framework's "not found" is for programming errors.
    if (!TnRegistro::Atual().Procurar(classe)) {
        Dialogos().Mensagem(MensagemTelaIndisponivel(caption.isEmpty() ? classe : caption), TnTipoDialogo::Aviso);
        return;
    }
    // A class with an action of its own runs through it, so rights and the selection
    // requirement apply to the shortcut as they do to the menu.
    const QString n = TnRegistro::Normalizar(classe);
    // Names are normalised on both sides before they are compared. An action of the same class
    // that is not meant for this host's modules is passed over, and the first match wins.
    for (const auto& a : nActionList.Acoes())
        if (TnRegistro::Normalizar(a->Classe) == n && a->Modulos.Intersecta(Nutilconfig::nConfig().ModulosHost)) {
            nActionList.Executar(*a);
            return;
        }
    AbrirModulo(classe);
}

QWidget* TnFrmMenuCorvane::AbrirModulo(const QString& classe, TnAction* acao) {
    QWidget* w = nullptr;
    ExecutarComando([&] {
        TnDM* dm = Nutilform::CriarDM(classe, acao);
        if (dm) w = MostrarModulo(*dm);
    });
    return w;
}

QMdiSubWindow* TnFrmMenuCorvane::janelaDe(const TnDM* dm) const {
    auto it = janelas_.find(dm);
    return it == janelas_.end() ? nullptr : it->second.data();
}

// Shows a module in a tab, or brings its tab to the front if it has one. A new tab is entered in
// janelas_ at once, so a second call for the same module finds it and creates no second form.
QWidget* TnFrmMenuCorvane::MostrarModulo(TnDM& dm) {
    if (QMdiSubWindow* j = janelaDe(&dm)) {
        workspace_->setActiveSubWindow(j);
        return j->widget();
    }
    QWidget* form = TnFabricaFormularios::Criar(dm, nullptr);
    auto* j = workspace_->addSubWindow(form);
    // Closing the tab has to delete it, as that is what destroys the form and sets off the guard.
    // It also makes a closed tab leave the workspace's list, which closeEvent relies on.
    j->setAttribute(Qt::WA_DeleteOnClose);
    j->setWindowTitle(form->windowTitle().isEmpty() ? (dm.Caption.isEmpty() ? dm.ClassName() : dm.Caption) : form->windowTitle());
    janelas_[&dm] = j;
    TnDM* p = &dm;
    // p serves here only as a map key and is not read, as the module may be gone by then. The
    // guard erases the same key; erasing a missing one does nothing.
    connect(j, &QObject::destroyed, this, [this, p] { janelas_.erase(p); });
    // Closing the tab closes the module the framework owns, once the form and everything
    // on it that reads the module are gone: the guard is the form's last child.
    auto* guarda = new TnGuardaModulo(form);
    guarda->aoFim = [this, p] {
        janelas_.erase(p);  // the window is going: the closing notice has nothing to close
        // The pointer is checked for life before it is used, because the registry may be the one
        // closing the module. A module the framework does not own stays open.
        if (ModuloVivo(p) && p->PertenceAoFramework()) TnRegistro::Atual().Fechar(p);
    };
    j->showMaximized();
    // QMdiArea offers no accessor for its tab bar, so it is looked up among the children and set
    // up again at each opening.
    if (auto* abas = workspace_->findChild<QTabBar*>()) {
        abas->setExpanding(false);
        abas->setElideMode(Qt::ElideRight);
    }
    workspace_->setActiveSubWindow(j);
    form->setFocus();
    return form;
}

QWidget* TnFrmMenuCorvane::FormularioDe(const TnDM* dm) const {
    QMdiSubWindow* j = janelaDe(dm);
    return j ? j->widget() : nullptr;
}

TnDM* TnFrmMenuCorvane::ModuloAtivo() const {
    QMdiSubWindow* j = workspace_->activeSubWindow();
    return j ? ModuloDoFormulario(j->widget()) : nullptr;
}

// Replaces the whole set of panels, so their texts are lost and must be set again. Widths of 200
// and 80 give nPainel0 and nPainel1, and valid indexes are then 0 and 1.
void TnFrmMenuCorvane::DefinirPaineis(const QList<int>& larguras) {
    for (QLabel* l : paineis_) {
        statusBar()->removeWidget(l);
        // removeWidget only takes the label off the bar, so it is deleted here.
        delete l;
    }
    paineis_.clear();
    for (int i = 0; i < larguras.size(); ++i) {
        auto* l = new QLabel(statusBar());
        l->setObjectName(QStringLiteral("nPainel%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        l->setFixedWidth(larguras[i]);
        statusBar()->addWidget(l);
        paineis_.push_back(l);
    }
}

// An index outside the panels is ignored; with three panels, -1 and 3 do nothing. The readers
// below answer an empty text or 0 in that case.
void TnFrmMenuCorvane::SetPainel(int i, const QString& texto) {
    if (i >= 0 && i < PainelCount()) paineis_[size_t(i)]->setText(texto);
}
QString TnFrmMenuCorvane::Painel(int i) const { return i >= 0 && i < PainelCount() ? paineis_[size_t(i)]->text() : QString(); }
int TnFrmMenuCorvane::LarguraPainel(int i) const { return i >= 0 && i < PainelCount() ? paineis_[size_t(i)]->width() : 0; }
void TnFrmMenuCorvane::SetLarguraPainel(int i, int largura) {
    // A negative width is raised to 0, so -5 hides the panel's content and does not reach the
    // label.
    if (i >= 0 && i < PainelCount()) paineis_[size_t(i)]->setFixedWidth(std::max(0, largura));
}

void TnFrmMenuCorvane::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // This event also comes when the window loses activation, hence the second test. FormActivate
    // runs at each activation and not just the first, so an override must bear being repeated.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        ativado_ = true;
        ExecutarComando([this] { FormActivate(); });
    }
}

void TnFrmMenuCorvane::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TnFrmMenuCorvane::showEvent(QShowEvent* e) {
    // Comes before the base call so that menu and toolbar are in place when the window appears,
    // even if nobody called Inicializar earlier.
    Inicializar();
    QMainWindow::showEvent(e);
    // A window manager may show the window without activating it (focus-stealing rules,
    // a start from a terminal): the first activation's work (the libraries, the menus)
    // is then done once the window is up, so the user never sees an empty menu bar.
    if (!ativado_)
        QTimer::singleShot(0, this, [this] {
            // Both conditions are tested again because the window may have been activated or
            // hidden before the timer fired. If it was hidden, the flag stays false and the next
            // show tries again.
            if (ativado_ || !isVisible()) return;
            ativado_ = true;
            ExecutarComando([this] { FormActivate(); });
        });
}

void TnFrmMenuCorvane::closeEvent(QCloseEvent* e) {
    // Every module form closes first; a form that refuses keeps the program open.
    workspace_->closeAllSubWindows();
    if (!workspace_->subWindowList().isEmpty()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

// ---- splash

TnFrmSplashCorvane::TnFrmSplashCorvane(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("nFrmSplash"));
    setFixedSize(469, 333);
    nImageFundo = new QLabel(this);
    nImageFundo->setObjectName(QStringLiteral("nImageFundo"));
    // The picture is placed by hand, outside the layout, and is created before the labels, so they
    // are drawn over it.
    nImageFundo->setGeometry(0, 0, 469, 333);
    nImageFundo->setScaledContents(true);
    nImageFundo->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1F4E79, stop:1 #2E75B6);"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(28, 36, 28, 24);
    nome_ = new QLabel(this);
    nome_->setObjectName(QStringLiteral("nLabelNome"));
    nome_->setStyleSheet(QStringLiteral("color: white; font-size: 26px; font-weight: bold;"));
    itens_ = new QLabel(this);
    itens_->setObjectName(QStringLiteral("nLabelItens"));
    itens_->setStyleSheet(QStringLiteral("color: #DDEBF7; font-size: 13px;"));
    itens_->setWordWrap(true);
    mensagem_ = new QLabel(this);
    mensagem_->setObjectName(QStringLiteral("nLabelMensagem"));
    mensagem_->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
    l->addWidget(nome_);
    l->addWidget(itens_);
    l->addStretch();
    l->addWidget(mensagem_);
}

QString TnFrmSplashCorvane::GetAppName() {
    return QApplication::applicationDisplayName().isEmpty() ? QApplication::applicationName() : QApplication::applicationDisplayName();
}

// Kept out of the constructor because it calls virtual methods that a subclass overrides. Empty
// lines are dropped, so "A", "" and "B" show as two lines, and the label is hidden if none remain.
void TnFrmSplashCorvane::Montar() {
    nome_->setText(GetAppName());
    QStringList linhas = GetListaSplashItens();
    linhas.removeAll(QString());
    itens_->setText(linhas.join(QLatin1Char('\n')));
    itens_->setVisible(!linhas.isEmpty());
}

void TnFrmSplashCorvane::Mensagem(const QString& texto) {
    mensagem_->setText(texto);
    // repaint draws at once; while the program is starting the event loop is not yet running, and
    // a queued update would show late.
    if (isVisible()) repaint();
}

namespace Nutilprojeto {
// The display name is set first because the splash and the logo read it. The caller's variable is
// filled before Inicializar, so code run from FormCreate can already use it.
int ExecutarProjeto(const QString& titulo, const std::function<TnFrmSplashCorvane*()>& splash,
                    const std::function<TnFrmMenuCorvane*()>& menu, TnFrmMenuCorvane** variavel) {
    QApplication::setApplicationDisplayName(titulo);
    std::unique_ptr<TnFrmSplashCorvane> s(splash ? splash() : nullptr);
    if (s) {
        s->Montar();
        // Centres the splash in the free area of the screen. For an area of 1920 by 1040 at the
        // origin the centres are (959, 519) and (234, 166), so it moves to (725, 353).
        if (const QScreen* tela = QApplication::primaryScreen()) s->move(tela->availableGeometry().center() - s->rect().center());
        s->show();
        // Lets the splash be painted before the long work of creating the menu window begins.
        QApplication::processEvents();
    }
    TnFrmMenuCorvane* m = menu();
    // The window deletes itself when closed, so menu must return one created with new. This is
    // also why the caller's variable is cleared after the loop ends.
    m->setAttribute(Qt::WA_DeleteOnClose);
    if (variavel) *variavel = m;
    m->Inicializar();
    if (m->AbrirMaximizado)
        m->showMaximized();
    else
        m->show();
    // The splash goes after the main window is shown, so the screen is not left empty between the
    // two.
    s.reset();
    const int r = QApplication::exec();
    if (variavel) *variavel = nullptr;
    return r;
}
}  // namespace Nutilprojeto

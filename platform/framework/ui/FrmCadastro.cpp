#include "FrmCadastro.h"

#include "Atalhos.h"
#include "DialogosQt.h"
#include "EditorData.h"
#include "EditorValor.h"
#include "ElementosQt.h"
#include "FrmGrade.h"
#include "FrmMenuCorvane.h"
#include "GradeDataSet.h"
#include "Janelas.h"
#include "NutilSQL.h"
#include "TnDMClientDataSet.h"
#include "TnDMPowerParam.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QSignalBlocker>
#include <QFormLayout>
#include <QGridLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSplitter>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using kiv::ui::TnGradeDataSet;

namespace {
QStringList separar(const QString& t) { return t.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts); }
}  // namespace

TnFrmCadastro::TnFrmCadastro(TnDMClientDataSet& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("nFrmCadastro"));
    if (!dm_.nClientDataSet.Active()) dm_.Abrir();  // the module's form steps
    const QString caption =
        dm_.Caption.isEmpty() ? (dm_.Declaracao().Caption.isEmpty() ? dm_.ClassName() : dm_.Declaracao().Caption) : dm_.Caption;
    setWindowTitle(caption);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    montarBarra();
    l->addWidget(barra_);
    auto* topo = new QWidget(this);
    topo->setObjectName(QStringLiteral("nPanelTop"));
    topo->setStyleSheet(QStringLiteral("#nPanelTop { background: #1F4E79; } QLabel { color: white; }"));
    auto* lt = new QHBoxLayout(topo);
    lt->setContentsMargins(10, 6, 10, 6);
    titulo_ = new QLabel(caption, topo);
    QFont ft = titulo_->font();
    ft.setPointSizeF(ft.pointSizeF() * 1.25);
    ft.setBold(true);
    titulo_->setFont(ft);
    estado_ = new QLabel(topo);
    estado_->setObjectName(QStringLiteral("nLabelEstado"));
    lt->addWidget(titulo_);
    lt->addStretch();
    lt->addWidget(estado_);
    l->addWidget(topo);

    auto* rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* corpo = new QWidget(rolagem);
    auto* lc = new QVBoxLayout(corpo);
    lc->setContentsMargins(12, 10, 12, 10);
    rotulosForm_ = new QWidget(corpo);
    rotulosForm_->setObjectName(QStringLiteral("nRotulosForm"));
    auto* lr = new QHBoxLayout(rotulosForm_);
    lr->setContentsMargins(0, 0, 0, 4);
    lr->addStretch();
    lc->addWidget(rotulosForm_);
    montarCampos(lc);
    if (TnFormulario* fm = dm_.Formulario()) {
        totais_ = new kiv::ui::TnPaineisTotais(*fm, corpo);
        lc->addWidget(totais_);
    }
    lc->addStretch();
    rolagem->setWidget(corpo);
    l->addWidget(rolagem, 3);
    montarDetalhes();
    if (detalhes_) l->addWidget(detalhes_, 2);
    if (paineisDetalhe_) l->addWidget(paineisDetalhe_, 2);

    kiv::ui::ObservarDataSet(dm_.nClientDataSet, this, [this] { Carregar(); });
    if (TnFormulario* fm = dm_.Formulario()) fm->OnMudou = [this](TnFormulario&) { Carregar(); };
    Carregar();
}

void TnFrmCadastro::sincronizarRotulos() {
    TnFormulario* fm = dm_.Formulario();
    if (!fm) return;
    // Labels not drawn yet (of no field, of a field without an editor, or added after the
    // form was built) go to the form's top row.
    for (const auto& up : fm->Rotulos()) {
        if (std::any_of(rotulos_.begin(), rotulos_.end(), [&](const auto& p) { return p.first == up.get(); })) continue;
        auto* l = new QLabel(rotulosForm_);
        l->setObjectName(up->Name);
        auto* lr = static_cast<QHBoxLayout*>(rotulosForm_->layout());
        lr->insertWidget(lr->count() - 1, l);
        rotulos_.emplace_back(up.get(), l);
    }
    bool algumNoTopo = false;
    for (const auto& [r, l] : rotulos_) {
        kiv::ui::MostrarRotulo(*l, *r);
        if (l->parentWidget() == rotulosForm_ && r->Visible && !r->Texto.isEmpty()) algumNoTopo = true;
    }
    rotulosForm_->setVisible(algumNoTopo);
    if (totais_) totais_->Sincronizar();
}

QLabel* TnFrmCadastro::RotuloModulo(const QString& nome) const {
    for (const auto& [r, l] : rotulos_)
        if (r->Name.compare(nome, Qt::CaseInsensitive) == 0) return l;
    return nullptr;
}

QLineEdit* TnFrmCadastro::Total(const QString& painel, const QString& item) const {
    return totais_ ? totais_->Valor(painel, item) : nullptr;
}

TnFrmCadastro::~TnFrmCadastro() {
    // The editors lose the focus as the form goes: nothing more is handed to the module.
    carregando_ = true;
    hide();
    kiv::ui::DeixarDeObservar(dm_.nClientDataSet, this);
    if (TnFormulario* fm = dm_.Formulario()) {
        fm->OnMudou = nullptr;
        fm->Visivel = false;
    }
}

QAction* TnFrmCadastro::novaAcao(const QString& nome, const QString& caption, const QList<QKeySequence>& teclas, std::function<bool()> f) {
    QAction* a = barra_->addAction(caption);
    a->setObjectName(nome);
    a->setShortcuts(teclas);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    QString dica = caption;
    if (!teclas.isEmpty()) dica += QStringLiteral(" (%1)").arg(teclas.front().toString(QKeySequence::NativeText));
    a->setToolTip(dica);
    connect(a, &QAction::triggered, this, [f] { f(); });
    acoes_[nome.toUpper()] = a;
    return a;
}

void TnFrmCadastro::montarBarra() {
    barra_ = new QToolBar(this);
    barra_->setObjectName(QStringLiteral("nToolBarForm"));
    barra_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    novaAcao("actDataSetFirst", "Primeiro", {QKeySequence(Qt::CTRL | Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             [this] { return Navegar(0); });
    novaAcao("actDataSetPrior", "Anterior", {QKeySequence(Qt::Key_PageUp)}, [this] { return Navegar(1); });
    novaAcao("actDataSetNext", "Próximo", {QKeySequence(Qt::Key_PageDown)}, [this] { return Navegar(2); });
    novaAcao("actDataSetLast", "Último", {QKeySequence(Qt::CTRL | Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
             [this] { return Navegar(3); });
    barra_->addSeparator();
    novaAcao("actDataSetInsert", "Inserir", {QKeySequence(Qt::Key_Insert)}, [this] { return Inserir(); });
    novaAcao("actDataSetEdit", "Editar", {QKeySequence(Qt::Key_F9)}, [this] { return Editar(); });
    novaAcao("actDataSetPost", "Gravar",
             {QKeySequence(Qt::Key_F10), QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
             [this] { return Gravar(); });
    novaAcao("actDataSetCancel", "Cancelar", {QKeySequence(Qt::Key_Escape)}, [this] { return Cancelar(); });
    novaAcao("actDataSetDelete", "Excluir", {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, [this] { return Excluir(); });
    barra_->addSeparator();
    novaAcao("actDataSetRefresh", "Atualizar", {QKeySequence(Qt::Key_F5)}, [this] { return Atualizar(); });
    novaAcao("ActConsultar", "Consultar", {QKeySequence(Qt::Key_F3)}, [this] { return Consultar(); });
}

QWidget* TnFrmCadastro::criarEditor(TnField& f, QWidget** descricao) {
    *descricao = nullptr;
    const QString nome = f.FieldName();
    QWidget* ed = nullptr;
    if (kiv::ui::CampoSimNao(f)) {
        auto* c = new QCheckBox(f.DisplayLabel);
        connect(c, &QCheckBox::toggled, this, [this, nome] {
            if (!carregando_) enviar(nome);
        });
        ed = c;
    } else if (!f.Definicao.NomesValores.isEmpty()) {
        auto* c = new QComboBox;
        c->addItem(QString(), QString());
        for (const auto& [n, v] : TnField::ListaNomesValores(f.Definicao.NomesValores)) c->addItem(v, n);
        c->setMinimumWidth(180);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(c, &QComboBox::activated, this, [this, nome] {
            if (!carregando_) enviar(nome);
        });
        ed = c;
    } else if (f.Tipo() == TnTipoCampo::Decimal) {
        auto* e = new kiv::ui::EditorValor(f.Escala());
        e->setMaximumWidth(160);
        connect(e, &QLineEdit::editingFinished, this, [this, nome] {
            if (!carregando_) enviar(nome);
        });
        ed = e;
    } else if (f.Tipo() == TnTipoCampo::Data) {
        auto* e = new kiv::ui::EditorData;
        e->setMaximumWidth(150);
        connect(e->editor(), &QLineEdit::editingFinished, this, [this, nome] {
            if (!carregando_) enviar(nome);
        });
        ed = e;
    } else {
        auto* e = new QLineEdit;
        if (f.Tipo() == TnTipoCampo::Inteiro || f.Tipo() == TnTipoCampo::SmallInt) {
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?[0-9]*$")), e));
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            e->setMaximumWidth(110);
        } else if (f.Tipo() == TnTipoCampo::DataHora) {
            e->setInputMask(QStringLiteral("99/99/9999 99:99:99;_"));
            e->setMaximumWidth(170);
        } else {
            const int max = f.Definicao.MaxLength > 0 ? f.Definicao.MaxLength : f.Size();
            if (max > 0) {
                e->setMaxLength(max);
                const int largura = std::min(520, std::max(80, fontMetrics().horizontalAdvance(QLatin1Char('n')) * max + 16));
                e->setMinimumWidth(std::min(largura, 360));
                e->setMaximumWidth(largura);
            }
        }
        connect(e, &QLineEdit::editingFinished, this, [this, nome] {
            if (!carregando_) enviar(nome);
        });
        ed = e;
        if (!f.Definicao.Consulta.isEmpty()) {
            // A link field: the code, its search button (F2) and the description beside it.
            auto* caixa = new QWidget;
            auto* h = new QHBoxLayout(caixa);
            h->setContentsMargins(0, 0, 0, 0);
            auto* botao = new QToolButton(caixa);
            botao->setText(QStringLiteral("..."));
            botao->setToolTip(QStringLiteral("Pesquisar (F2)"));
            botao->setFocusPolicy(Qt::NoFocus);
            connect(botao, &QToolButton::clicked, this, [this, nome] { PesquisarCampo(nome); });
            h->addWidget(e);
            h->addWidget(botao);
            // The description beside the code: the link's display fields (none: no box).
            QLineEdit* desc = nullptr;
            if (!dm_.CamposExibidos(nome).isEmpty()) {
                desc = new QLineEdit(caixa);
                desc->setReadOnly(true);
                desc->setFocusPolicy(Qt::NoFocus);
                desc->setObjectName(QStringLiteral("desc") + nome);
                h->addWidget(desc, 1);
            } else {
                caixa->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);  // code and button only
            }
            auto* f2 = new QAction(e);
            f2->setShortcut(QKeySequence(Qt::Key_F2));
            f2->setShortcutContext(Qt::WidgetShortcut);
            connect(f2, &QAction::triggered, this, [this, nome] { PesquisarCampo(nome); });
            e->addAction(f2);
            caixa->setFocusProxy(e);
            *descricao = desc;
            e->setProperty("kivCampo", nome);
            e->setObjectName(QStringLiteral("ed") + nome);
            return caixa;
        }
    }
    ed->setProperty("kivCampo", nome);
    ed->setObjectName(QStringLiteral("ed") + nome);
    if (!f.Definicao.Hint.isEmpty()) ed->setToolTip(f.Definicao.Hint);
    return ed;
}

// The history control and the file-name control; null for any other field.
QWidget* TnFrmCadastro::criarEspecial(TnField& f, Controle& extra) {
    const QString nome = f.FieldName();
    const int max = f.Definicao.MaxLength > 0 ? f.Definicao.MaxLength : f.Size();
    if (f.ControleArquivo()) {
        auto* caixa = new QWidget;
        auto* h = new QHBoxLayout(caixa);
        h->setContentsMargins(0, 0, 0, 0);
        auto* e = new QLineEdit(caixa);
        e->setObjectName(QStringLiteral("ed") + nome);
        e->setProperty("kivCampo", nome);
        e->setReadOnly(true);  // the name comes from the chosen file
        if (max > 0) e->setMaxLength(max);
        e->setMinimumWidth(320);
        e->setPlaceholderText(QStringLiteral("Nenhum arquivo escolhido"));
        if (!f.Definicao.Hint.isEmpty()) e->setToolTip(f.Definicao.Hint);
        auto* b = new QToolButton(caixa);
        b->setObjectName(QStringLiteral("btnArquivo") + nome);
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("Selecionar arquivo (F4)"));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, nome] { EscolherArquivo(nome); });
        auto* f4 = new QAction(e);
        f4->setShortcut(QKeySequence(Qt::Key_F4));
        f4->setShortcutContext(Qt::WidgetShortcut);
        connect(f4, &QAction::triggered, this, [this, nome] { EscolherArquivo(nome); });
        e->addAction(f4);
        h->addWidget(e, 1);
        h->addWidget(b);
        caixa->setFocusProxy(e);
        extra.botoes.push_back(b);
        return caixa;
    }
    if (f.Tipo() != TnTipoCampo::Texto || !f.Definicao.Historico.Ativo()) return nullptr;
    // History control: the history text above, the complement below, the macros beside.
    auto* caixa = new QWidget;
    auto* g = new QGridLayout(caixa);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    auto* hist = new QLineEdit(caixa);
    hist->setObjectName(QStringLiteral("hist") + nome);
    hist->setReadOnly(true);
    hist->setFocusPolicy(Qt::NoFocus);
    hist->setPlaceholderText(QStringLiteral("Histórico"));
    hist->setStyleSheet(QStringLiteral("QLineEdit { background: #F4F6F9; color: #1F4E79; }"));
    auto* e = new QLineEdit(caixa);
    e->setObjectName(QStringLiteral("ed") + nome);
    e->setProperty("kivCampo", nome);
    if (max > 0) e->setMaxLength(max);
    e->setMinimumWidth(320);
    if (!f.Definicao.Hint.isEmpty()) e->setToolTip(f.Definicao.Hint);
    connect(e, &QLineEdit::editingFinished, this, [this, nome] {
        if (!carregando_) enviar(nome);
    });
    g->addWidget(hist, 0, 0);
    g->addWidget(e, 1, 0);
    extra.historico = hist;
    if (!f.Definicao.Historico.Macros.isEmpty()) {
        auto* lista = new QListWidget(caixa);
        lista->setObjectName(QStringLiteral("macros") + nome);
        lista->addItems(f.Definicao.Historico.Macros);
        lista->setToolTip(QStringLiteral("Enter ou duplo clique insere a macro no texto, onde está o cursor"));
        const int linhas = std::min<int>(4, int(f.Definicao.Historico.Macros.size()));
        lista->setFixedHeight(lista->sizeHintForRow(0) * linhas + 2 * lista->frameWidth() + 2);
        lista->setMinimumWidth(std::max(200, lista->sizeHintForColumn(0) + 24));
        lista->setMaximumWidth(320);
        connect(lista, &QListWidget::itemActivated, this, [this, nome, lista](QListWidgetItem* it) { InserirMacro(nome, lista->row(it)); });
        g->addWidget(lista, 0, 1, 3, 1, Qt::AlignTop);
        extra.macros = lista;
    }
    g->setRowStretch(2, 1);
    g->setColumnStretch(0, 1);
    caixa->setFocusProxy(e);
    return caixa;
}

// The edit button and the context menu a field's definition asks for.
QWidget* TnFrmCadastro::decorar(TnField& f, QWidget* caixa, QWidget* alvo, Controle& extra) {
    const QString nome = f.FieldName();
    if (f.Definicao.BotaoEdicao) {
        auto* envolta = new QWidget;
        auto* h = new QHBoxLayout(envolta);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(caixa);
        auto* b = new QToolButton(envolta);
        b->setObjectName(QStringLiteral("btnEdicao") + nome);
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("%1 (F4)").arg(f.Definicao.Hint.isEmpty() ? f.DisplayLabel : f.Definicao.Hint));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, nome] { ClicarBotaoEdicao(nome); });
        h->addWidget(b);
        auto* f4 = new QAction(alvo);
        f4->setShortcut(QKeySequence(Qt::Key_F4));
        f4->setShortcutContext(Qt::WidgetShortcut);
        connect(f4, &QAction::triggered, this, [this, nome] { ClicarBotaoEdicao(nome); });
        alvo->addAction(f4);
        envolta->setFocusProxy(alvo);
        envolta->setSizePolicy(caixa->sizePolicy());
        extra.botoes.push_back(b);
        caixa = envolta;
    }
    if (!f.Definicao.MenuContexto.isEmpty() || !f.Definicao.Historico.Macros.isEmpty()) {
        alvo->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(alvo, &QWidget::customContextMenuRequested, this, [this, nome](const QPoint& p) { AbrirMenuContexto(nome, p); });
        // The menu key (and Shift+F10) open it at the editor too.
        auto* tecla = new QAction(alvo);
        tecla->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
        tecla->setShortcutContext(Qt::WidgetShortcut);
        connect(tecla, &QAction::triggered, this, [this, nome, alvo] { AbrirMenuContexto(nome, QPoint(4, alvo->height())); });
        alvo->addAction(tecla);
    }
    return caixa;
}

bool TnFrmCadastro::podeDigitar(const TnField& f) const { return f.Enabled && f.Visible && dm_.CampoEditavel(f); }

QMenu* TnFrmCadastro::AbrirMenuContexto(const QString& campo, const QPoint& pos) {
    const Controle* c = controle(campo);
    if (!c) return nullptr;
    const QString nome = c->campo->FieldName();
    const TnFieldDef& d = c->campo->Definicao;
    auto* le = qobject_cast<QLineEdit*>(c->editor);
    QMenu* m = le ? le->createStandardContextMenu() : new QMenu;  // the editor's own items first
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->setObjectName(QStringLiteral("menu") + nome);
    const bool pode = podeDigitar(*c->campo);
    if (!d.Historico.Macros.isEmpty()) {
        if (!m->isEmpty()) m->addSeparator();
        QMenu* sub = m->addMenu(QStringLiteral("Inserir macro"));
        for (int i = 0; i < d.Historico.Macros.size(); ++i) {
            QAction* a = sub->addAction(d.Historico.Macros[i]);
            a->setEnabled(pode);
            connect(a, &QAction::triggered, this, [this, nome, i] { InserirMacro(nome, i); });
        }
    }
    if (!d.MenuContexto.isEmpty()) {
        if (!m->isEmpty()) m->addSeparator();
        for (int i = 0; i < d.MenuContexto.size(); ++i) {
            QAction* a = m->addAction(d.MenuContexto[i]);
            a->setEnabled(pode);
            connect(a, &QAction::triggered, this, [this, nome, i] { EscolherMenuContexto(nome, i); });
        }
    }
    m->popup(c->editor->mapToGlobal(pos));
    return m;
}

bool TnFrmCadastro::ClicarBotaoEdicao(const QString& campo) {
    const Controle* c = controle(campo);
    if (!c || !c->campo->Definicao.BotaoEdicao || !c->campo->Enabled) return false;
    enviar(campo);  // what the editor holds counts
    const bool ok = c->campo->ClicarBotaoEdicao();
    Carregar();
    return ok;
}

bool TnFrmCadastro::InserirMacro(const QString& campo, int indice) {
    const Controle* c = controle(campo);
    auto* le = c ? qobject_cast<QLineEdit*>(c->editor) : nullptr;
    if (!le || !podeDigitar(*c->campo)) return false;
    int cursor = -1;
    QString novo;
    if (!ExecutarComando([&] { novo = c->campo->TextoComMacro(le->text(), le->cursorPosition(), indice, &cursor); })) return false;
    le->setText(novo);
    const bool ok = enviar(campo);
    if (ok) le->setCursorPosition(cursor);
    le->setFocus();
    return ok;
}

bool TnFrmCadastro::EscolherMenuContexto(const QString& campo, int item) {
    const Controle* c = controle(campo);
    if (!c || !podeDigitar(*c->campo)) return false;
    if (!enviar(campo)) return false;
    const bool ok = c->campo->EscolherMenuContexto(item);
    Carregar();
    if (auto* le = qobject_cast<QLineEdit*>(c->editor)) le->end(false);
    return ok;
}

bool TnFrmCadastro::EscolherArquivo(const QString& campo) {
    const Controle* c = controle(campo);
    if (!c || !c->campo->ControleArquivo() || !podeDigitar(*c->campo)) return false;
    const bool ok = c->campo->EscolherArquivo([this](TnField& f, const QString& texto) { dm_.Digitar(f.FieldName(), texto); });
    Carregar();
    c->editor->setFocus();
    return ok;
}

QLineEdit* TnFrmCadastro::Historico(const QString& campo) const {
    const Controle* c = controle(campo);
    return c ? c->historico : nullptr;
}

QListWidget* TnFrmCadastro::Macros(const QString& campo) const {
    const Controle* c = controle(campo);
    return c ? c->macros : nullptr;
}

void TnFrmCadastro::montarCampos(QVBoxLayout* destino) {
    // One grid for every field, so labels and editors line up across the groups.
    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(6);
    grade->setColumnStretch(2, 1);
    destino->addLayout(grade);
    int linha = 0;
    const auto& campos = dm_.nClientDataSet.Campos();
    // The controls of the form model, in its order (the fields when there is none).
    std::vector<std::pair<TnField*, QString>> ordem;
    if (TnFormulario* fm = dm_.Formulario())
        for (const auto& c : fm->Controles()) ordem.emplace_back(c.campo, c.grupo.isEmpty() ? c.campo->Definicao.Grupo : c.grupo);
    else
        for (const auto& up : campos) ordem.emplace_back(up.get(), up->Definicao.Grupo);
    std::vector<TnField*> usados;
    for (const auto& [pf, grupo] : ordem) {
        TnField& f = *pf;
        if (f.Tipo() == TnTipoCampo::Blob) continue;
        if (std::find(usados.begin(), usados.end(), &f) != usados.end()) continue;
        if (!grupo.isEmpty()) {
            auto* g = new QLabel(grupo);
            g->setObjectName(QStringLiteral("grupo") + grupo);
            g->setStyleSheet(QStringLiteral("font-weight: bold; color: #1F4E79; border-bottom: 1px solid #9DB3CC; padding-top: 8px;"));
            grade->addWidget(g, linha++, 0, 1, 3);
        }
        QWidget* descricao = nullptr;
        Controle extra{};
        QWidget* editor = criarEspecial(f, extra);
        if (!editor) editor = criarEditor(f, &descricao);
        auto* rotulo = new QLabel(kiv::ui::CampoSimNao(f) ? QString() : f.DisplayLabel + QLatin1Char(':'));
        QWidget* alvo = editor;
        if (auto* le = editor->findChild<QLineEdit*>(QStringLiteral("ed") + f.FieldName())) alvo = le;
        editor = decorar(f, editor, alvo, extra);
        rotulo->setBuddy(editor);
        // The module's labels held by this field's container, beside its editor.
        QWidget* caixa = editor;
        if (TnFormulario* fm = dm_.Formulario()) {
            const auto meus = fm->RotulosDe(f.FieldName());
            if (!meus.empty()) {
                caixa = new QWidget;
                auto* h = new QHBoxLayout(caixa);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(12);
                h->addWidget(editor, descricao ? 1 : 0);
                for (const TnRotulo* r : meus) {
                    auto* l = new QLabel(caixa);
                    l->setObjectName(r->Name);
                    h->addWidget(l);
                    rotulos_.emplace_back(r, l);
                }
                if (!descricao) h->addStretch(1);
            }
        }
        grade->addWidget(rotulo, linha, 0, extra.historico ? Qt::AlignRight | Qt::AlignTop : Qt::AlignRight | Qt::AlignVCenter);
        const bool larga = descricao || caixa != editor || extra.historico;
        grade->addWidget(caixa, linha, 1, 1, larga ? 2 : 1, larga ? Qt::Alignment() : Qt::AlignLeft | Qt::AlignVCenter);
        ++linha;
        controles_.push_back({&f, alvo, rotulo, caixa, descricao, extra.historico, extra.macros, extra.botoes});
        usados.push_back(&f);
        if (descricao) {
            // The display fields of this link shown beside the code instead of on rows of their own.
            for (const QString& n : dm_.CamposExibidos(f.FieldName()))
                if (TnField* o = dm_.nClientDataSet.FindField(n)) {
                    usados.push_back(o);
                    descricoes_[f.FieldName().toUpper()] << o->FieldName();
                }
        }
    }
    aplicarDicasLayout(grade);
}

// The module's layout hints: a control put beside another (AlinharFrame) or a value and its
// date on one line (CreatePanel). The line stands where the first of the two stood, so a group
// separator before either stays above it; the first control keeps the label column and the
// second brings its label along. Hints naming a field the form does not show are passed over.
void TnFrmCadastro::aplicarDicasLayout(QGridLayout* grade) {
    TnFormulario* fm = dm_.Formulario();
    if (!fm) return;
    std::map<const Controle*, QHBoxLayout*> linhas;  // controls already sharing a line
    for (const TnDicaLayout& d : fm->DicasLayout()) {
        const Controle* primeiro = controle(d.tipo == TnDicaLayout::AoLado ? d.vizinho : d.controle);
        const Controle* segundo = controle(d.tipo == TnDicaLayout::AoLado ? d.controle : d.vizinho);
        if (!primeiro || !segundo || primeiro == segundo || linhas.count(segundo)) continue;
        const int espaco = d.espaco > 0 ? d.espaco : 16;
        auto tirar = [grade](QWidget* w) {
            if (int i = grade->indexOf(w); i >= 0) grade->takeAt(i);
        };
        auto linhaDe = [grade](QWidget* w) {
            int r = -1, c, rs, cs;
            if (int i = grade->indexOf(w); i >= 0) grade->getItemPosition(i, &r, &c, &rs, &cs);
            return r;
        };
        QHBoxLayout* h = nullptr;
        if (auto it = linhas.find(primeiro); it != linhas.end()) {
            h = it->second;             // the line exists: the new control goes at its end
            h->takeAt(h->count() - 1);  // the closing stretch
        } else {
            const int r1 = linhaDe(primeiro->linha), r2 = linhaDe(segundo->linha);
            if (r1 < 0 || r2 < 0) continue;
            const int r = std::min(r1, r2);
            tirar(primeiro->rotulo);
            tirar(primeiro->linha);
            auto* caixa = new QWidget;
            caixa->setObjectName(QStringLiteral("nLinha") + primeiro->campo->FieldName());
            h = new QHBoxLayout(caixa);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(6);
            h->addWidget(primeiro->linha, primeiro->descricao ? 1 : 0);
            grade->addWidget(primeiro->rotulo, r, 0, Qt::AlignRight | Qt::AlignVCenter);
            grade->addWidget(caixa, r, 1, 1, 2);
            linhas[primeiro] = h;
        }
        tirar(segundo->rotulo);
        tirar(segundo->linha);
        h->addSpacing(espaco);
        h->addWidget(segundo->rotulo);
        h->addWidget(segundo->linha, segundo->descricao ? 1 : 0);
        h->addStretch(1);
        linhas[segundo] = h;
    }
}

void TnFrmCadastro::montarDetalhes() {
    if (dm_.DetalheCount() == 0) return;
    // The tabs of the form model's page controls in their order, then details without a tab.
    std::vector<std::pair<TnDMClientDataSet*, QString>> abas;
    std::vector<int> larguras;  // of each detail, when the page control is shown as panels
    bool paineis = false;
    if (TnFormulario* fm = dm_.Formulario())
        for (const auto& pc : fm->PageControls())
            for (const auto& t : pc->Tabs())
                if (t->detalhe) {
                    abas.emplace_back(t->detalhe, t->Caption);
                    larguras.push_back(t->Largura);
                    paineis = paineis || pc->Paineis;
                }
    if (paineis) {
        montarPaineisDetalhe(abas, larguras);
        return;
    }
    detalhes_ = new QTabWidget(this);
    detalhes_->setObjectName(QStringLiteral("nPageControl"));
    for (int i = 0; i < dm_.DetalheCount(); ++i) {
        TnDMClientDataSet* d = dm_.Detalhe(i);
        if (std::none_of(abas.begin(), abas.end(), [&](const auto& a) { return a.first == d; })) abas.emplace_back(d, QString());
    }
    for (const auto& [d, captionAba] : abas) {
        auto* g = new TnGradeDataSet(d->nDBGrid, detalhes_);
        g->setObjectName(QStringLiteral("nDBGridDetalhe%1").arg(gradesDetalhe_.size()));
        const bool editavel = d->Declaracao().TipoForm != ntfConGrid;
        g->Modelo()->SomenteLeitura = !editavel;
        g->Modelo()->Digitar = [d](const QString& c, const QString& t) { d->Digitar(c, t); };
        TnDMClientDataSet* det = d;
        g->TeclasProprias = {QKeyCombination(Qt::Key_Insert), QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::Key_Return),
                             QKeyCombination(Qt::Key_Enter)};
        g->OnTecla = [det](int tecla, int) {
            TnClientDataSet& ds = det->nClientDataSet;
            if (tecla == VK_INSERT) return ExecutarComando([&] { ds.Append(); }), true;
            if (tecla == VK_ESCAPE && ds.State() != dsBrowse) return ExecutarComando([&] { ds.Cancel(); }), true;
            if (tecla == VK_RETURN && ds.State() != dsBrowse) return ExecutarComando([&] { ds.Post(); }), true;
            return false;
        };
        QString caption = captionAba.isEmpty() ? d->nClientDataSet.Caption : captionAba;
        if (caption.isEmpty()) caption = d->Declaracao().Caption.isEmpty() ? d->ClassName() : d->Declaracao().Caption;
        detalhes_->addTab(g, caption);
        gradesDetalhe_.push_back(g);
        g->AjustarColunas();
    }
}

// Details side by side: panels without a width share the left, panels with one keep it on the
// right; each is captioned and holds the detail's read-only or editable grid.
void TnFrmCadastro::montarPaineisDetalhe(const std::vector<std::pair<TnDMClientDataSet*, QString>>& abas,
                                         const std::vector<int>& larguras) {
    paineisDetalhe_ = new QSplitter(Qt::Horizontal, this);
    paineisDetalhe_->setObjectName(QStringLiteral("nPaineisDetalhe"));
    QList<int> tamanhos;
    for (int fase = 0; fase < 2; ++fase)
        for (size_t i = 0; i < abas.size(); ++i) {
            const bool fixo = larguras[i] > 0;
            if (fixo != (fase == 1)) continue;
            TnDMClientDataSet* d = abas[i].first;
            QString caption = abas[i].second.isEmpty() ? d->nClientDataSet.Caption : abas[i].second;
            if (caption.isEmpty()) caption = d->Declaracao().Caption;
            auto* caixa = new QGroupBox(caption, paineisDetalhe_);
            caixa->setObjectName(QStringLiteral("nPainelDetalhe%1").arg(gradesDetalhe_.size()));
            auto* lc = new QVBoxLayout(caixa);
            lc->setContentsMargins(2, 2, 2, 2);
            auto* g = new TnGradeDataSet(d->nDBGrid, caixa);
            g->setObjectName(QStringLiteral("nDBGridDetalhe%1").arg(gradesDetalhe_.size()));
            g->Modelo()->SomenteLeitura = d->Declaracao().TipoForm == ntfConGrid || d->nClientDataSet.ReadOnly;
            g->Modelo()->Digitar = [d](const QString& c, const QString& t) { d->Digitar(c, t); };
            lc->addWidget(g);
            paineisDetalhe_->addWidget(caixa);
            if (fixo) caixa->setMinimumWidth(larguras[i]);
            tamanhos << (fixo ? larguras[i] : 10000);
            gradesDetalhe_.push_back(g);
            g->AjustarColunas();
        }
    paineisDetalhe_->setSizes(tamanhos);
}

TnGradeDataSet* TnFrmCadastro::GradeDetalhe(int i) const {
    return i >= 0 && i < int(gradesDetalhe_.size()) ? gradesDetalhe_[size_t(i)] : nullptr;
}

const TnFrmCadastro::Controle* TnFrmCadastro::controle(const QString& campo) const {
    for (const auto& c : controles_)
        if (c.campo->FieldName().compare(campo, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QWidget* TnFrmCadastro::Editor(const QString& campo) const {
    const Controle* c = controle(campo);
    return c ? c->editor : nullptr;
}
QLabel* TnFrmCadastro::Rotulo(const QString& campo) const {
    const Controle* c = controle(campo);
    return c ? c->rotulo : nullptr;
}
QAction* TnFrmCadastro::Acao(const QString& nome) const {
    auto it = acoes_.find(nome.toUpper());
    return it == acoes_.end() ? nullptr : it->second;
}

QString TnFrmCadastro::textoDoEditor(const Controle& c) const {
    if (auto* cb = qobject_cast<QCheckBox*>(c.editor)) return cb->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* co = qobject_cast<QComboBox*>(c.editor)) return co->currentData().toString();
    if (auto* ed = qobject_cast<kiv::ui::EditorData*>(c.editor)) return ed->vazio() ? QString() : ed->editor()->text();
    if (auto* le = qobject_cast<QLineEdit*>(c.editor)) {
        if (c.campo->Tipo() == TnTipoCampo::DataHora && le->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))).isEmpty())
            return {};
        // A history complement is a template the user builds piece by piece ("Ref. " and then a
        // macro): its spacing is kept; other texts lose the blanks around them.
        if (c.historico) return le->text().trimmed().isEmpty() ? QString() : le->text();
        return le->text().trimmed();
    }
    return {};
}

void TnFrmCadastro::mostrarNoEditor(const Controle& c) {
    const TnField& f = *c.campo;
    if (auto* cb = qobject_cast<QCheckBox*>(c.editor)) {
        cb->setChecked(f.Tipo() == TnTipoCampo::Booleano ? f.AsBoolean() : f.AsString() == QLatin1String("1"));
    } else if (auto* co = qobject_cast<QComboBox*>(c.editor)) {
        // A module may give a field another value list (per bank, per kind): the combo
        // follows its field's list.
        const auto lista = TnField::ListaNomesValores(f.Definicao.NomesValores);
        bool igual = co->count() == int(lista.size()) + 1;
        for (int i = 0; igual && i < int(lista.size()); ++i)
            igual = co->itemData(i + 1).toString() == lista[size_t(i)].first && co->itemText(i + 1) == lista[size_t(i)].second;
        if (!igual) {
            const QSignalBlocker bloqueio(co);
            co->clear();
            co->addItem(QString(), QString());
            for (const auto& [n, v] : lista) co->addItem(v, n);
        }
        co->setCurrentIndex(std::max(0, co->findData(f.AsString())));
    } else if (auto* ev = qobject_cast<kiv::ui::EditorValor*>(c.editor)) {
        if (f.IsNull())
            ev->setValor(std::nullopt);
        else
            ev->setValor(f.AsDecimal());
    } else if (auto* ed = qobject_cast<kiv::ui::EditorData*>(c.editor)) {
        ed->setData(f.AsDate());
    } else if (auto* le = qobject_cast<QLineEdit*>(c.editor)) {
        le->setText(f.Tipo() == TnTipoCampo::DataHora
                        ? (f.IsNull() ? QString() : f.AsDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
                        : f.AsString());
    }
    if (c.historico) {
        // The module's history source answers the text from the row as it is now.
        try {
            c.historico->setText(c.campo->AtualizarHistorico());
        } catch (...) {
        }
    }
    if (c.descricao) {
        QStringList partes;
        for (const QString& n : descricoes_[f.FieldName().toUpper()])
            if (const TnField* o = dm_.nClientDataSet.FindField(n); o && !o->IsNull()) partes << o->AsString();
        static_cast<QLineEdit*>(c.descricao)->setText(partes.join(QStringLiteral(" - ")));
    }
}

void TnFrmCadastro::Carregar() {
    carregando_ = true;
    for (const auto& c : controles_) mostrarNoEditor(c);
    carregando_ = false;
    estados();
    sincronizarRotulos();
    for (size_t i = 0; i < gradesDetalhe_.size(); ++i) {
        if (!detalhes_) break;
        if (TnDMClientDataSet* d = ModuloDetalhe(int(i)))
            detalhes_->setTabVisible(int(i), d->DetalheVisivel && (!d->Aba || d->Aba->Visible));
    }
    // A focus the module asked for.
    if (TnFormulario* fm = dm_.Formulario(); fm && !fm->Foco().isEmpty() && fm->Foco() != focoVisto_) {
        focoVisto_ = fm->Foco();
        TnDialogosQt::FocarCampo(this, fm->Foco());
    }
}

TnDMClientDataSet* TnFrmCadastro::ModuloDetalhe(int i) const {
    if (i < 0 || i >= int(gradesDetalhe_.size())) return nullptr;
    for (int k = 0; k < dm_.DetalheCount(); ++k)
        if (&dm_.Detalhe(k)->nDBGrid == &gradesDetalhe_[size_t(i)]->Modelo()->Grade()) return dm_.Detalhe(k);
    return nullptr;
}

void TnFrmCadastro::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (TnFormulario* fm = dm_.Formulario()) fm->Visivel = true;
}

void TnFrmCadastro::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (TnFormulario* fm = dm_.Formulario()) fm->Visivel = false;
}

void TnFrmCadastro::estados() {
    const TnClientDataSet& ds = dm_.nClientDataSet;
    for (const auto& c : controles_) {
        const TnField& f = *c.campo;
        const bool editavel = dm_.CampoEditavel(f);
        c.linha->setVisible(f.Visible);
        c.rotulo->setVisible(f.Visible);
        for (QWidget* b : c.botoes) b->setEnabled(f.Enabled && (editavel || f.Definicao.BotaoEdicao));
        if (c.macros) c.macros->setEnabled(f.Enabled && editavel);
        if (auto* le = qobject_cast<QLineEdit*>(c.editor)) {
            le->setReadOnly(!editavel || f.ControleArquivo());
            le->setEnabled(f.Enabled);
        } else if (auto* ed = qobject_cast<kiv::ui::EditorData*>(c.editor)) {
            ed->editor()->setReadOnly(!editavel);
            ed->setEnabled(f.Enabled);
        } else {
            c.editor->setEnabled(f.Enabled && editavel);
        }
        if (!kiv::ui::CampoSimNao(f)) {
            QString t = f.DisplayLabel + QLatin1Char(':');
            c.rotulo->setText(f.Required ? QStringLiteral("<b>%1</b> <span style='color:#C00000'>*</span>").arg(t.toHtmlEscaped()) : t);
        }
    }
    const bool vazio = ds.IsEmpty();
    const bool editando = ds.State() == dsEdit || ds.State() == dsInsert;
    auto ligar = [&](const char* nome, bool pode) {
        QAction* a = Acao(QLatin1String(nome));
        if (!a) return;
        TnAcaoFormularioTabela* m = dm_.AcaoFormulario(QLatin1String(nome));
        a->setVisible(!m || m->Visible);
        a->setEnabled(pode && (!m || (m->Enabled && m->Visible)));
    };
    ligar("actDataSetFirst", !editando && !vazio && ds.RecNo() > 1);
    ligar("actDataSetPrior", !editando && !vazio && ds.RecNo() > 1);
    ligar("actDataSetNext", !editando && !vazio && ds.RecNo() < ds.RecordCount());
    ligar("actDataSetLast", !editando && !vazio && ds.RecNo() < ds.RecordCount());
    ligar("actDataSetInsert", !editando);
    ligar("actDataSetEdit", !editando && !vazio);
    ligar("actDataSetPost", editando);
    ligar("actDataSetCancel", editando);
    ligar("actDataSetDelete", !editando && !vazio);
    ligar("actDataSetRefresh", !editando);
    ligar("ActConsultar", !editando && !dm_.Declaracao().CadCons.isEmpty());
    QString e;
    if (ds.State() == dsInsert)
        e = QStringLiteral("Inserindo");
    else if (ds.State() == dsEdit)
        e = QStringLiteral("Alterando");
    else if (!vazio)
        e = QStringLiteral("Registro %1 de %2").arg(ds.RecNo()).arg(ds.RecordCount());
    else
        e = QStringLiteral("Nenhum registro");
    estado_->setText(e);
    if (TnFormulario* fm = dm_.Formulario()) estado_->setVisible(fm->BarraStatusVisivel);
}

bool TnFrmCadastro::enviar(const QString& campo) {
    const Controle* c = controle(campo);
    if (!c) return false;
    const QString texto = textoDoEditor(*c);
    TnField& f = *c->campo;
    // The same value as stored: no edit is started for it.
    bool igual = false;
    try {
        igual = ValoresIguais(f.Normalizar(texto.isEmpty() ? QVariant() : QVariant(texto)), f.Value());
    } catch (...) {
    }
    if (igual) return true;
    const bool ok = ExecutarComando([&] { dm_.Digitar(f.FieldName(), texto); });
    ExecutarComando([&] { dm_.Sair(f.FieldName()); });
    // What the module made of it (a refused value: the field keeps what it had) and the
    // field rules it applied.
    Carregar();
    return ok;
}

bool TnFrmCadastro::enviarEditorComFoco() {
    QWidget* w = focusWidget();
    for (const auto& c : controles_)
        if (w && (w == c.editor || c.editor->isAncestorOf(w))) return enviar(c.campo->FieldName());
    return true;
}

bool TnFrmCadastro::Navegar(int para) {
    TnClientDataSet& ds = dm_.nClientDataSet;
    if (!enviarEditorComFoco()) return false;
    return ExecutarComando([&] {
        switch (para) {
        case 0: ds.First(); break;
        case 1: ds.Prior(); break;
        case 2: ds.Next(); break;
        default: ds.Last(); break;
        }
    });
}

bool TnFrmCadastro::Inserir() {
    if (!enviarEditorComFoco()) return false;
    const bool ok = ExecutarComando([&] { dm_.nClientDataSet.Append(); });
    // The first field the user can type into takes the focus.
    if (ok)
        for (const auto& c : controles_)
            if (c.campo->Visible && c.editor->isEnabled() && dm_.CampoEditavel(*c.campo)) {
                c.editor->setFocus();
                break;
            }
    return ok;
}

bool TnFrmCadastro::Editar() {
    return ExecutarComando([&] { dm_.nClientDataSet.Edit(); });
}

bool TnFrmCadastro::Gravar() {
    // What is in the editor with the focus counts, although the user did not leave it.
    if (!enviarEditorComFoco()) return false;
    return ExecutarComando([&] { dm_.nClientDataSet.CheckBrowseMode(); });
}

bool TnFrmCadastro::Cancelar() {
    if (dm_.nClientDataSet.State() == dsBrowse) return false;
    return ExecutarComando([&] { dm_.nClientDataSet.Cancel(); });
}

bool TnFrmCadastro::Excluir() {
    if (dm_.nClientDataSet.IsEmpty()) return false;
    if (!Ndialogs::nConfirmar(QStringLiteral("Confirma a exclusão do registro?"))) return false;
    return ExecutarComando([&] { dm_.nClientDataSet.Delete(); });
}

bool TnFrmCadastro::Atualizar() {
    return ExecutarComando([&] { dm_.Refresh(); });
}

bool TnFrmCadastro::Consultar() {
    const QString par = dm_.Declaracao().CadCons;
    if (par.isEmpty()) return false;
    return ExecutarComando([&] {
        TnDM* lista = Nutilform::CriarDM(par);
        if (auto* menu = TnFrmMenuCorvane::Atual(); menu && lista) menu->MostrarModulo(*lista);
    });
}

bool TnFrmCadastro::PesquisarCampo(const QString& campo) {
    const Controle* c = controle(campo);
    if (!c || c->campo->Definicao.Consulta.isEmpty()) return false;
    TnField& f = *c->campo;
    if (!dm_.CampoEditavel(f)) return false;
    QString escolhido;
    const bool ok = ExecutarComando([&] {
        TnDMPtr lista = Nutilform::CriarDMNovo(f.Definicao.Consulta);
        auto* tab = dynamic_cast<TnDMClientDataSet*>(lista.get());
        if (!tab) throw kiv::Erro(QStringLiteral("A consulta %1 não é um módulo de lista.").arg(f.Definicao.Consulta));
        // The code answered: the list's key column that corresponds to this field in the
        // link; the other link fields (the company) narrow the list to the current row's.
        const QStringList meus = separar(f.Definicao.LinkKeyFields.isEmpty() ? f.FieldName() : f.Definicao.LinkKeyFields);
        const QStringList deles = separar(f.Definicao.LinkLookupKeyFields.isEmpty() ? meus.join(u';') : f.Definicao.LinkLookupKeyFields);
        QString coluna = f.FieldName();
        QStringList condicoes;
        for (int i = 0; i < meus.size() && i < deles.size(); ++i) {
            const QString meu = meus[i].trimmed(), deles_ = deles[i].trimmed();
            if (meu.compare(f.FieldName(), Qt::CaseInsensitive) == 0) {
                coluna = deles_;
                continue;
            }
            const TnField* outro = dm_.nClientDataSet.FindField(meu);
            if (!outro || outro->IsNull() || !Nutil::EhIdentificadorSQL(deles_)) continue;
            condicoes << QStringLiteral("t_t.%1 = %2").arg(deles_, Nutil::ValorParaSQL(outro->Value()));
        }
        if (const QString extra = dm_.FiltroLookup(f.FieldName()); !extra.trimmed().isEmpty())
            condicoes << QStringLiteral("(%1)").arg(extra);
        // The list's own condition stays: the link only narrows what the list would show.
        if (const QString propria = tab->CondicaoExtra.trimmed(); !propria.isEmpty())
            condicoes.prepend(QStringLiteral("(%1)").arg(propria));
        tab->CondicaoExtra = condicoes.join(QStringLiteral(" and "));
        tab->Abrir();
        if (!f.IsNull()) tab->nClientDataSet.Locate(coluna, {f.Value()});
        TnFrmGrade escolha(*tab, this, true);
        if (escolha.ExecutarEscolha()) escolhido = tab->Campo(coluna).AsString();
    });
    if (!ok || escolhido.isEmpty()) return false;
    const bool gravou = ExecutarComando([&] { dm_.Digitar(f.FieldName(), escolhido); });
    c->editor->setFocus();
    return gravou;
}

void TnFrmCadastro::closeEvent(QCloseEvent* e) {
    // Pending changes are asked about before the form goes.
    TnClientDataSet& ds = dm_.nClientDataSet;
    if (ds.State() == dsEdit || ds.State() == dsInsert) {
        const int r = Ndialogs::nMessageDlg(QStringLiteral("Deseja gravar as alterações?"), TnTipoDialogo::Confirmacao,
                                            {Ndialogs::Sim, Ndialogs::Nao, QStringLiteral("Cancelar")});
        if (r == 2 || (r == 0 && !Gravar())) {
            e->ignore();
            return;
        }
        if (r == 1) Cancelar();
    }
    QWidget::closeEvent(e);
}

#include "DialogosQt.h"

#include "FrmMenuCorvane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kiv::ui {
QString TituloDialogo(TnTipoDialogo tipo) {
    switch (tipo) {
    case TnTipoDialogo::Confirmacao: return QStringLiteral("Confirmação");
    case TnTipoDialogo::Aviso: return QStringLiteral("Aviso");
    case TnTipoDialogo::Informacao: return QStringLiteral("Informação");
    case TnTipoDialogo::Erro:
    case TnTipoDialogo::ErroCampo:
    case TnTipoDialogo::ErroParametro: return QStringLiteral("Erro");
    case TnTipoDialogo::Lista: return QStringLiteral("Escolha");
    case TnTipoDialogo::Pasta: return QStringLiteral("Escolha a pasta");
    case TnTipoDialogo::Arquivo: return QStringLiteral("Escolha o arquivo");
    case TnTipoDialogo::Mensagem: break;
    }
    return QApplication::applicationDisplayName();
}
void InstalarDialogosQt() { DefinirDialogos(std::make_shared<TnDialogosQt>()); }
}  // namespace kiv::ui

namespace {
QMessageBox::Icon icone(TnTipoDialogo tipo) {
    switch (tipo) {
    case TnTipoDialogo::Confirmacao: return QMessageBox::Question;
    case TnTipoDialogo::Aviso: return QMessageBox::Warning;
    case TnTipoDialogo::Informacao: return QMessageBox::Information;
    case TnTipoDialogo::Erro:
    case TnTipoDialogo::ErroCampo:
    case TnTipoDialogo::ErroParametro: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
    }
}
}  // namespace

QWidget* TnDialogosQt::JanelaAtiva() {
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    if (QWidget* a = QApplication::activeWindow()) return a;
    return TnFrmMenuCorvane::Atual();
}

int TnDialogosQt::Pergunta(const QString& texto, TnTipoDialogo tipo, const QStringList& botoes) {
    const QStringList bs = botoes.isEmpty() ? QStringList{Ndialogs::Ok} : botoes;
    QMessageBox box(icone(tipo), kiv::ui::TituloDialogo(tipo), texto, QMessageBox::NoButton, JanelaAtiva());
    box.setObjectName(QStringLiteral("nMessageDlg"));
    std::vector<QPushButton*> bt;
    for (const QString& b : bs) bt.push_back(box.addButton(b, QMessageBox::ActionRole));
    box.setDefaultButton(bt.front());
    box.setEscapeButton(bt.back());
    box.exec();
    for (size_t i = 0; i < bt.size(); ++i)
        if (box.clickedButton() == bt[i]) return int(i);
    return int(bt.size()) - 1;  // closed: the last button
}

void TnDialogosQt::Mensagem(const QString& texto, TnTipoDialogo tipo) { Pergunta(texto, tipo, {Ndialogs::Ok}); }

std::optional<int> TnDialogosQt::Escolher(const QString& titulo, const QStringList& linhas) {
    QDialog d(JanelaAtiva());
    d.setObjectName(QStringLiteral("nInputQueryListBox"));
    d.setWindowTitle(titulo);
    auto* l = new QVBoxLayout(&d);
    auto* rotulo = new QLabel(titulo, &d);
    auto* lista = new QListWidget(&d);
    lista->setObjectName(QStringLiteral("nListBox"));
    lista->addItems(linhas);
    if (!linhas.isEmpty()) lista->setCurrentRow(0);
    auto* bb = new QDialogButtonBox(&d);
    bb->addButton(Ndialogs::Ok, QDialogButtonBox::AcceptRole);
    bb->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(lista, &QListWidget::itemActivated, &d, &QDialog::accept);
    l->addWidget(rotulo);
    l->addWidget(lista);
    l->addWidget(bb);
    d.resize(360, 300);
    if (d.exec() != QDialog::Accepted || lista->currentRow() < 0) return std::nullopt;
    return lista->currentRow();
}

QWidget* TnDialogosQt::ControleDoCampo(QWidget* form, const QString& nome) {
    if (!form || nome.isEmpty()) return nullptr;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const QVariant v = w->property("kivCampo");
        if (v.isValid() && v.toString().compare(nome, Qt::CaseInsensitive) == 0) return w;
    }
    return nullptr;
}

bool TnDialogosQt::FocarCampo(QWidget* form, const QString& nome) {
    QWidget* c = ControleDoCampo(form, nome);
    if (!c) return false;
    // Bring every tab and page that holds the control to front.
    for (QWidget* p = c->parentWidget(); p && p != form; p = p->parentWidget()) {
        if (auto* pilha = qobject_cast<QStackedWidget*>(p->parentWidget())) {
            pilha->setCurrentWidget(p);
            if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget())) abas->setCurrentWidget(p);
        }
    }
    QWidget* alvo = c->focusProxy() ? c->focusProxy() : c;
    alvo->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(alvo)) e->selectAll();
    return true;
}

void TnDialogosQt::ErroDeFoco(const QString& foco, const QString& texto, TnTipoDialogo tipo) {
    // The form of the field: the active module form of the main window, else the active window.
    QWidget* form = QApplication::activeWindow();
    if (auto* menu = qobject_cast<TnFrmMenuCorvane*>(form); menu || !form) {
        menu = menu ? menu : TnFrmMenuCorvane::Atual();
        if (menu && menu->Workspace()->activeSubWindow()) form = menu->Workspace()->activeSubWindow()->widget();
    }
    if (!FocarCampo(form, foco)) {
        // A form shown outside the workspace (dialog-like process forms).
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && FocarCampo(top, foco)) break;
    }
    Pergunta(texto, tipo, {Ndialogs::Ok});
}

QString TnDialogosQt::EscolherCaminho(const QString& titulo, TnTipoDialogo tipo) {
    const auto opcoes = QFileDialog::DontUseNativeDialog;
    if (tipo == TnTipoDialogo::Pasta)
        return QFileDialog::getExistingDirectory(JanelaAtiva(), titulo, {}, opcoes | QFileDialog::ShowDirsOnly);
    return QFileDialog::getOpenFileName(JanelaAtiva(), titulo, {}, {}, nullptr, opcoes);
}

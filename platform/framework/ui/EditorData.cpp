#include "EditorData.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace kiv::ui {

EditorData::EditorData(QWidget* parent) : QWidget(parent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    editor_ = new QLineEdit(this);
    editor_->setInputMask(QStringLiteral("00/00/0000;_"));
    editor_->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    editor_->installEventFilter(this);
    botao_ = new QToolButton(this);
    botao_->setText(QStringLiteral("…"));
    botao_->setToolTip(QStringLiteral("Calendário (F4)"));
    botao_->setFocusPolicy(Qt::NoFocus);
    l->addWidget(editor_);
    l->addWidget(botao_);
    setFocusProxy(editor_);
    connect(botao_, &QToolButton::clicked, this, &EditorData::abrirCalendario);
    connect(editor_, &QLineEdit::textEdited, this, &EditorData::dataAlterada);
}

bool EditorData::vazio() const {
    QString t = editor_->text();
    t.remove(u'/');
    return t.trimmed().isEmpty();
}

QDate EditorData::data() const {
    if (vazio()) return {};
    return QDate::fromString(editor_->text(), QStringLiteral("dd/MM/yyyy"));
}

void EditorData::setData(const QDate& d) {
    if (!d.isValid())
        editor_->clear();
    else
        editor_->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
}

void EditorData::abrirCalendario() {
    QMenu menu(this);
    auto* cal = new QCalendarWidget(&menu);
    cal->setSelectedDate(data().isValid() ? data() : QDate::currentDate());
    auto* acao = new QWidgetAction(&menu);
    acao->setDefaultWidget(cal);
    menu.addAction(acao);
    connect(cal, &QCalendarWidget::activated, &menu, [&](const QDate& d) {
        setData(d);
        emit dataAlterada();
        menu.close();
    });
    connect(cal, &QCalendarWidget::clicked, &menu, [&](const QDate& d) {
        setData(d);
        emit dataAlterada();
        menu.close();
    });
    menu.exec(mapToGlobal(QPoint(0, height())));
}

bool EditorData::eventFilter(QObject* o, QEvent* e) {
    if (o == editor_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
            abrirCalendario();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace kiv::ui

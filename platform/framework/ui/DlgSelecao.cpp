#include "DlgSelecao.h"

#include "DialogosQt.h"
#include "EditorData.h"
#include "Selecao.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TnDlgSelecao::TnDlgSelecao(TnDMSelecao& selecao, TnDialogoSelecao& dlg, QWidget* parent) : QDialog(parent), dlg_(dlg) {
    setObjectName(QStringLiteral("nDlgSelecao"));
    setWindowTitle(QStringLiteral("Seleção"));
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QWidget* primeiro = nullptr;
    for (const QString& c : dlg.campos) {
        const TnParamSelecao* p = selecao.nSelecao.Param(c);
        QWidget* ed = nullptr;
        if (p && (p->tipo == TnTipoCampo::Data || p->tipo == TnTipoCampo::DataHora)) {
            auto* d = new kiv::ui::EditorData(this);
            d->setData(QDate::fromString(dlg.Texto(c), QStringLiteral("dd/MM/yyyy")));
            ed = d;
        } else {
            auto* e = new QLineEdit(dlg.Texto(c), this);
            if (p && (p->tipo == TnTipoCampo::Inteiro || p->tipo == TnTipoCampo::SmallInt)) {
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?[0-9]*$")), e));
                e->setMaximumWidth(120);
                e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            ed = e;
        }
        ed->setProperty("kivCampo", c);
        ed->setObjectName(QStringLiteral("ed") + c);
        form->addRow(new QLabel((p && !p->caption.isEmpty() ? p->caption : c) + QLatin1Char(':'), this), ed);
        editores_[c.toUpper()] = ed;
        if (!primeiro || c.compare(dlg.foco, Qt::CaseInsensitive) == 0) primeiro = ed;
    }
    l->addLayout(form);
    auto* bb = new QDialogButtonBox(this);
    bb->addButton(Ndialogs::Ok, QDialogButtonBox::AcceptRole);
    bb->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    connect(bb, &QDialogButtonBox::accepted, this, [this] {
        Recolher();
        accept();
    });
    connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(bb);
    if (primeiro) {
        QWidget* alvo = primeiro->focusProxy() ? primeiro->focusProxy() : primeiro;
        if (auto* d = qobject_cast<kiv::ui::EditorData*>(primeiro)) alvo = d->editor();
        alvo->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(alvo)) e->selectAll();
    }
}

QWidget* TnDlgSelecao::Editor(const QString& campo) const {
    auto it = editores_.find(campo.toUpper());
    return it == editores_.end() ? nullptr : it->second;
}

void TnDlgSelecao::Recolher() {
    for (const auto& [c, w] : editores_) {
        const QString nome = dlg_.campos
                                 .filter(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(c)),
                                                            QRegularExpression::CaseInsensitiveOption))
                                 .value(0, c);
        if (auto* d = qobject_cast<kiv::ui::EditorData*>(w))
            dlg_.SetTexto(nome, d->vazio() ? QString() : d->editor()->text());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            dlg_.SetTexto(nome, e->text().trimmed());
    }
}

namespace kiv::ui {
void InstalarDialogoSelecao() {
    TnDMSelecao::Preencher() = [](TnDialogoSelecao& dlg) {
        TnDMSelecao* s = TnDMSelecao::Atual();
        if (!s) return false;
        TnDlgSelecao d(*s, dlg, TnDialogosQt::JanelaAtiva());
        return d.exec() == QDialog::Accepted;
    };
}
}  // namespace kiv::ui

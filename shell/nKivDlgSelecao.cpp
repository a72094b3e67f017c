#include "nKivDlgSelecao.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include "nKivSMenuLogica.h"
#include <map>

namespace nKivDlgSelecao {

bool Mostrar(TnDialogoSelecao& dlg, const TnSelecao& selecao, QWidget* pai) {
    QDialog d(pai);
    d.setObjectName(QStringLiteral("nFrmSelecao"));
    d.setWindowTitle(QStringLiteral("Seleção"));
    auto* form = new QFormLayout(&d);
    std::map<QString, QLineEdit*> caixas;
    for (const QString& campo : dlg.campos) {
        const TnParamSelecao* p = selecao.Param(campo);
        auto* e = new QLineEdit(dlg.Texto(campo), &d);
        e->setObjectName(campo);
        e->setProperty("kivCampo", campo);
        if (p && p->tipo == TnTipoCampo::Data) {
            e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
            e->setMaxLength(10);
        }
        form->addRow((p ? p->caption : campo) + QStringLiteral(":"), e);
        caixas[campo.toUpper()] = e;
    }
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    // A text the selection could not use keeps the dialog open on its box.
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, [&] {
        for (const QString& campo : dlg.campos) {
            const TnParamSelecao* p = selecao.Param(campo);
            QLineEdit* e = caixas.at(campo.toUpper());
            const QString motivo = nKivSMenu::ConferirTextoSelecao(p ? p->caption : campo, p && p->tipo == TnTipoCampo::Data, e->text());
            if (!motivo.isEmpty()) {
                QMessageBox::warning(&d, d.windowTitle(), motivo);
                e->setFocus();
                return;
            }
        }
        d.accept();
    });
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(botoes);
    if (auto it = caixas.find(dlg.foco.toUpper()); it != caixas.end())
        it->second->setFocus();
    else if (!caixas.empty())
        caixas.at(dlg.campos.first().toUpper())->setFocus();
    if (d.exec() != QDialog::Accepted) return false;
    for (const auto& [campo, caixa] : caixas) dlg.SetTexto(campo, caixa->text().trimmed());
    dlg.foco.clear();
    return true;
}

}  // namespace nKivDlgSelecao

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

namespace {
// What the box holds as typed; a date box with nothing typed in it (only its slashes) is empty.
QString TextoDigitado(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    if (!e->inputMask().isEmpty() && QString(t).remove(u'/').trimmed().isEmpty()) return {};
    return t;
}
}  // namespace

bool Mostrar(TnDialogoSelecao& dlg, const TnSelecao& selecao, QWidget* pai) {
    QDialog d(pai);
    d.setObjectName(QStringLiteral("nFrmSelecao"));
    d.setWindowTitle(QStringLiteral("Seleção"));
    auto* form = new QFormLayout(&d);
    std::map<QString, QLineEdit*> caixas;
    for (const QString& campo : dlg.campos) {
        const TnParamSelecao* p = selecao.Param(campo);
        auto* e = new QLineEdit(&d);
        e->setObjectName(campo);
        e->setProperty("kivCampo", campo);
        if (p && p->tipo == TnTipoCampo::Data) {
            // The slashes stand in place, so "01122026" typed as the office types it reads
            // 01/12/2026, as in every date box of the forms.
            e->setInputMask(QStringLiteral("00/00/0000;_"));
            e->setCursorPosition(0);
        }
        e->setText(dlg.Texto(campo));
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
            const QString motivo = nKivSMenu::ConferirTextoSelecao(p ? p->caption : campo, p && p->tipo == TnTipoCampo::Data, TextoDigitado(e));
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
    for (const auto& [campo, caixa] : caixas) dlg.SetTexto(campo, TextoDigitado(caixa));
    dlg.foco.clear();
    return true;
}

}  // namespace nKivDlgSelecao

#include "PainelMensagens.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

TnPainelMensagens::TnPainelMensagens(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("nPainelMensagens"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Mensagem")});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    setAlternatingRowColors(true);
    setUniformRowHeights(true);
    setWordWrap(true);
}

QString TnPainelMensagens::NomeTipo(TnTipoMensagem tipo) {
    switch (tipo) {
    case ntMsgErro: return QStringLiteral("Erro");
    case ntMsgAviso: return QStringLiteral("Aviso");
    case ntMsgIncosistencia: return QStringLiteral("Inconsistência");
    case ntMsgSQL: return QStringLiteral("SQL");
    case ntMsgInformacao: return QStringLiteral("Informação");
    case ntMsgConfirmacao: return QStringLiteral("Confirmação");
    case ntMsgExclusao: return QStringLiteral("Exclusão");
    case ntMsgRobo: return QStringLiteral("Robô");
    case ntMsgRoboAlerta: return QStringLiteral("Alerta do robô");
    }
    return QStringLiteral("Mensagem");
}

QColor TnPainelMensagens::CorTipo(TnTipoMensagem tipo) {
    switch (tipo) {
    case ntMsgErro: return QColor(0xC0, 0x00, 0x00);
    case ntMsgAviso:
    case ntMsgRoboAlerta: return QColor(0xB3, 0x6B, 0x00);
    case ntMsgIncosistencia: return QColor(0x80, 0x00, 0x80);
    case ntMsgSQL: return QColor(0x40, 0x40, 0x40);
    case ntMsgExclusao: return QColor(0x99, 0x33, 0x00);
    case ntMsgConfirmacao: return QColor(0x00, 0x80, 0x00);
    default: return QColor(0x1F, 0x4E, 0x79);
    }
}

QTreeWidgetItem* TnPainelMensagens::item(TnTipoMensagem tipo, const QString& texto) {
    auto* i = new QTreeWidgetItem({NomeTipo(tipo), texto});
    QStyle::StandardPixmap px = QStyle::SP_MessageBoxInformation;
    if (tipo == ntMsgErro)
        px = QStyle::SP_MessageBoxCritical;
    else if (tipo == ntMsgAviso || tipo == ntMsgIncosistencia || tipo == ntMsgRoboAlerta || tipo == ntMsgExclusao)
        px = QStyle::SP_MessageBoxWarning;
    else if (tipo == ntMsgConfirmacao)
        px = QStyle::SP_MessageBoxQuestion;
    i->setIcon(0, style()->standardIcon(px));
    i->setForeground(0, CorTipo(tipo));
    i->setData(0, Qt::UserRole, int(tipo));
    i->setToolTip(1, texto);
    return i;
}

void TnPainelMensagens::Mostrar(const TnListaMensagens& lista) {
    clear();
    setRootIsDecorated(false);
    for (const auto& m : lista.Itens()) addTopLevelItem(item(m.tipo, m.texto));
}

void TnPainelMensagens::acrescentar(QTreeWidgetItem* pai, const TnNoMensagem& no) {
    QTreeWidgetItem* i = item(no.tipo, no.texto);
    if (pai)
        pai->addChild(i);
    else
        addTopLevelItem(i);
    for (const auto& f : no.filhos) acrescentar(i, *f);
}

void TnPainelMensagens::Mostrar(const TnArvoreMensagens& arvore) {
    clear();
    setRootIsDecorated(true);
    for (const auto& r : arvore.Raizes()) acrescentar(nullptr, *r);
    expandAll();
}

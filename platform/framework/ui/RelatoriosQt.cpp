#include "RelatoriosQt.h"

#include "CodigoBarrasQt.h"
#include "DialogosQt.h"
#include "PreenchimentoRelatorio.h"
#include "Erro.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QPointer<TnFrmPreviaRelatorio>& ultima() {
    static QPointer<TnFrmPreviaRelatorio> p;
    return p;
}
}  // namespace

namespace kiv::ui {
void InstalarRelatoriosQt() { DefinirRelatorios(std::make_shared<TnRelatoriosQt>()); }
}  // namespace kiv::ui

QString TnRelatoriosQt::Preencher(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos) {
    return PreencherRelatorio(modelo, variaveis, blocos);
}

void TnRelatoriosQt::Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes) {
    Iniciar(modelo, variaveis, {}, opcoes);
}

void TnRelatoriosQt::Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos,
                             const TnOpcoesRelatorio& opcoes) {
    const QString caminho = LocalizarRelatorio(modelo);
    if (caminho.isEmpty()) throw kiv::Erro(QStringLiteral("Relatório %1 não encontrado nas pastas de relatórios.").arg(modelo));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw kiv::Erro(QStringLiteral("Não foi possível ler o relatório %1: %2.").arg(modelo, f.errorString()));
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8(bytes);
    if (utf8.hasError()) texto = QString::fromLatin1(bytes);  // templates saved in the old single-byte code page
    // One block mechanism: the values and row lists of the template's filler (when its library
    // registered one) with the caller's variables and row lists.
    const QString html = Npqutil::PreencherModelo(texto, Npqutil::DadosRelatorio(modelo, variaveis, blocos));
    auto* previa = new TnFrmPreviaRelatorio(modelo, html, TnDialogosQt::JanelaAtiva());
    previa->setAttribute(Qt::WA_DeleteOnClose);
    ultima() = previa;
    if (opcoes.imprimir) {
        previa->ImprimirComDialogo();
        previa->close();
        return;
    }
    previa->show();
    previa->raise();
}

TnFrmPreviaRelatorio* TnRelatoriosQt::UltimaPrevia() { return ultima(); }

TnFrmPreviaRelatorio::TnFrmPreviaRelatorio(const QString& modelo, const QString& html, QWidget* parent)
    : QWidget(parent, Qt::Window), modelo_(modelo) {
    setObjectName(QStringLiteral("nFrmPreviaRelatorio"));
    setWindowTitle(QStringLiteral("Visualização - %1").arg(modelo));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* imprimir = barra->addAction(QStringLiteral("Imprimir"), this, &TnFrmPreviaRelatorio::ImprimirComDialogo);
    imprimir->setObjectName(QStringLiteral("actImprimir"));
    imprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* pdf = barra->addAction(QStringLiteral("Salvar PDF"), this, &TnFrmPreviaRelatorio::SalvarPdfComDialogo);
    pdf->setObjectName(QStringLiteral("actSalvarPdf"));
    QAction* fechar = barra->addAction(QStringLiteral("Fechar"), this, &QWidget::close);
    fechar->setShortcut(QKeySequence(Qt::Key_Escape));
    visor_ = new QTextBrowser(this);
    visor_->setObjectName(QStringLiteral("nVisor"));
    visor_->setOpenLinks(false);
    visor_->setHtml(html);
    kiv::ui::PrepararCodigosDeBarras(visor_->document());
    l->addWidget(barra);
    l->addWidget(visor_);
    resize(820, 900);
}

QTextDocument* TnFrmPreviaRelatorio::Documento() const { return visor_->document(); }
QString TnFrmPreviaRelatorio::Texto() const { return visor_->toPlainText(); }

bool TnFrmPreviaRelatorio::SalvarPdf(const QString& arquivo) {
    QPdfWriter pdf(arquivo);
    if (!pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter)))
        return false;
    pdf.setTitle(modelo_);
    pdf.setCreator(QStringLiteral("nKiv"));
    std::unique_ptr<QTextDocument> copia(Documento()->clone());
    kiv::ui::PrepararCodigosDeBarras(copia.get());
    copia->print(&pdf);
    return QFileInfo(arquivo).exists() && QFileInfo(arquivo).size() > 0;
}

void TnFrmPreviaRelatorio::Imprimir(QPrinter& impressora) {
    std::unique_ptr<QTextDocument> copia(Documento()->clone());
    kiv::ui::PrepararCodigosDeBarras(copia.get());
    copia->print(&impressora);
}

void TnFrmPreviaRelatorio::ImprimirComDialogo() {
    QPrinter impressora(QPrinter::HighResolution);
    QPrintDialog d(&impressora, this);
    d.setWindowTitle(QStringLiteral("Imprimir"));
    if (d.exec() == QDialog::Accepted) Imprimir(impressora);
}

void TnFrmPreviaRelatorio::SalvarPdfComDialogo() {
    QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), modelo_ + QStringLiteral(".pdf"),
                                                   QStringLiteral("Documento PDF (*.pdf)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (arquivo.isEmpty()) return;
    if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".pdf");
    if (!SalvarPdf(arquivo)) Dialogos().Mensagem(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo), TnTipoDialogo::Erro);
}

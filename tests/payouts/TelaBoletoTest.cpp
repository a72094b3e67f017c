// The slip on paper: the report "nKivRRBoletoGrafico" drawn by the desktop's report port, its
// bar code read back by a real bar-code reader from a 300 dpi rendering, the PDF written; and
// the pictures of the screens for the documentation.
#include "AmbientePagamentos.h"
#include "Captura.h"
#include "CodigoBarrasQt.h"
#include "Desktop.h"
#include "Direitos.h"
#include "FrmMenuCorvane.h"
#include "FrmPowerParam.h"
#include "Pacotes.h"
#include "RelatoriosQt.h"
#include "nKivDPGravarBoleto_U.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

using kiv::teste::AmbientePagamentos;

namespace {

class TelaBoletoTest : public AmbientePagamentos {
protected:
    void SetUp() override { kiv::ui::InstalarRelatoriosQt(); }
    void TearDown() override { DefinirRelatorios(nullptr); }
    // Issues the slip of receipt 10 (1.500,00 due 10/12/2025, demo Itaú configuration 2).
    void emitir() {
        recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
        nDMDBXDataModel().SetExternalVar(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        auto* dp = Nutilform::CriarDM<TnKivDPEmissaoBoleto>(QStringLiteral("TnKivDPEmissaoBoleto"));
        ASSERT_NE(dp, nullptr);
        dp->FCodigoEscrit = 1;
        dp->FCompetInicial = dp->FCompetFinal = QDateTime(QDate(2025, 12, 1), QTime(0, 0));
        auto& ds = dp->nClientDataSet;
        ds.Append();
        ds.FieldByName("CodigoEscrit").SetAsInteger(1);
        ds.FieldByName("CODIGORECIBO").SetAsInteger(10);
        ds.FieldByName("CODIGOIMOVEL").SetAsInteger(2);
        ds.FieldByName("CODIGOPESSOAFIN").SetAsInteger(121);
        ds.FieldByName("CODIGOEMPRESACFGBOLETO").SetAsInteger(2);
        ds.FieldByName("GERABOLETO").SetAsString("1");
        ds.Post();
        dp->SetTemAlteracao(true);
        dialogos->Responder(0);  // "Sim": the report opens
        ASSERT_TRUE(dp->Gravar());
    }
    QTemporaryDir pasta;
};

QString pastaTelas() { return QStringLiteral(KIV_PASTA_TELAS); }

TEST_F(TelaBoletoTest, TheSlipPageDecodesBackToItsBarCodeAndIsWrittenAsPdf) {
    emitir();
    auto* previa = TnRelatoriosQt::UltimaPrevia();
    ASSERT_NE(previa, nullptr);
    EXPECT_EQ(previa->Modelo(), TnKivDPGravarBoleto::kRelatorio);
    const QString codigo = texto("SELECT CODIGODEBARRA FROM BOLETO WHERE CODIGOBOLETO = 1");
    ASSERT_EQ(codigo, "34191129100001500001090000000270379284110000");
    EXPECT_TRUE(previa->Texto().contains(texto("SELECT LINHADIGITAVEL FROM BOLETO WHERE CODIGOBOLETO = 1")));
    EXPECT_TRUE(previa->Texto().contains("1.500,00"));

    // The page at 300 dpi, as a printer draws it.
    std::unique_ptr<QTextDocument> doc(previa->Documento()->clone());
    kiv::ui::PrepararCodigosDeBarras(doc.get());
    const double escala = 300.0 / 96.0;
    doc->setTextWidth(180.0 * 96.0 / 25.4);
    QImage pagina(int(210 / 25.4 * 300), int(297 / 25.4 * 300), QImage::Format_RGB32);
    pagina.fill(Qt::white);
    {
        QPainter p(&pagina);
        p.scale(escala, escala);
        p.translate(15 * 96.0 / 25.4, 15 * 96.0 / 25.4);
        doc->drawContents(&p);
    }
    const QString png = pasta.filePath("boleto-300dpi.png");
    ASSERT_TRUE(pagina.save(png));
    const QString leitor = QStandardPaths::findExecutable("zbarimg");
    ASSERT_FALSE(leitor.isEmpty()) << "zbarimg (zbar-tools) não instalado: rode scripts/setup.sh";
    QProcess zbar;
    zbar.start(leitor, {"--raw", "-q", png});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), codigo);

    const QString pdf = pasta.filePath("boleto.pdf");
    ASSERT_TRUE(previa->SalvarPdf(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // The picture of the slip for the documentation (the printed part of the page).
    const int altura = std::min(pagina.height(), int((doc->size().height() + 30 * 96.0 / 25.4) * escala));
    ASSERT_TRUE(pagina.copy(0, 0, pagina.width(), altura).scaledToWidth(1240, Qt::SmoothTransformation).save(
        QDir(pastaTelas()).filePath("boleto.png")));
    previa->close();
}

TEST_F(TelaBoletoTest, TheSymbolHasItsSizeInMillimetres) {
    const QSizeF s = kiv::ui::TamanhoCodigoBarrasMm("34191129100001500001090000000270379284110000");
    EXPECT_NEAR(s.width(), 405 * 0.254 + 10, 1e-9);
    EXPECT_NEAR(s.height(), 23, 1e-9);
}

}  // namespace

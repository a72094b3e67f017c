// The slip on paper: the report "nKivRRBoletoGrafico" drawn by the desktop's report port, its
// bar code read back by a real bar-code reader from a 300 dpi rendering, the PDF written; and
// the pictures of the screens for the documentation.
#include "AmbientePagamentos.h"
#include "Captura.h"
#include "CodigoBarrasQt.h"
#include "Desktop.h"
#include "Direitos.h"
#include "FrmCadastro.h"
#include "FrmMenuCorvane.h"
#include "FrmPowerParam.h"
#include "Pacotes.h"
#include "RelatoriosQt.h"
#include "nKivDPGravarBoleto_U.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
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

// Takes a slip from issuing to paper and opens two screens from the main menu. The fixture
// installs the Qt report port, which emitir() relies on: saving the module opens the preview that
// the first test renders, hands to a bar-code reader and writes as PDF. The screen tests insert
// their rows first, then build the menu with abrirMenu and reach the form through the active
// subwindow. Pictures for the documentation go to a fixed folder, working files to a temporary
// one.
class TelaBoletoTest : public AmbientePagamentos {
protected:
    void SetUp() override { kiv::ui::InstalarRelatoriosQt(); }
    // Takes the port away again, so that it does not outlive the test that installed it.
    void TearDown() override { DefinirRelatorios(nullptr); }
    // Issues the slip of receipt 10 (1.500,00 due 10/12/2025, demo Itaú configuration 2).
    void emitir() {
        recibo(10, 2, 2, "2025-12-01", "2025-12-10", "1500.00");
        nDMDBXDataModel().SetExternalVar(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        auto* dp = Nutilform::CriarDM<TnKivDPEmissaoBoleto>(QStringLiteral("TnKivDPEmissaoBoleto"));
        // A failed ASSERT in this helper leaves the helper only; the calling test goes on to its
        // own checks.
        ASSERT_NE(dp, nullptr);
        dp->FCodigoEscrit = 1;
        // Both ends are the first day of the same month, which limits the period to December 2025.
        dp->FCompetInicial = dp->FCompetFinal = QDateTime(QDate(2025, 12, 1), QTime(0, 0));
        auto& ds = dp->nClientDataSet;
        // The row is entered by hand instead of being searched for, so it must carry the receipt,
        // property, payer and configuration itself.
        ds.Append();
        ds.FieldByName("CodigoEscrit").SetAsInteger(1);
        ds.FieldByName("CODIGORECIBO").SetAsInteger(10);
        ds.FieldByName("CODIGOIMOVEL").SetAsInteger(2);
        ds.FieldByName("CODIGOPESSOAFIN").SetAsInteger(121);
        ds.FieldByName("CODIGOEMPRESACFGBOLETO").SetAsInteger(2);
        ds.FieldByName("GERABOLETO").SetAsString("1");
        ds.Post();
        dp->SetTemAlteracao(true);
        // The answer is queued before Gravar, because the question comes up during that call.
        dialogos->Responder(0);  // "Sim": the report opens
        ASSERT_TRUE(dp->Gravar());
    }
    // The folder and its files are deleted together with the fixture.
    QTemporaryDir pasta;
};

QString pastaTelas() { return QStringLiteral(KIV_PASTA_TELAS); }

TEST_F(TelaBoletoTest, TheSlipPageDecodesBackToItsBarCodeAndIsWrittenAsPdf) {
    emitir();
    auto* previa = TnRelatoriosQt::UltimaPrevia();
    ASSERT_NE(previa, nullptr);
    EXPECT_EQ(previa->Modelo(), TnKivDPGravarBoleto::kRelatorio);
    const QString codigo = texto("SELECT CODIGODEBARRA FROM BOLETO WHERE CODIGOBOLETO = 1");
    // Pinned to a known value first, so that the reader's answer below is compared with something
    // other than the program's own output.
    ASSERT_EQ(codigo, "34191129100001500001090000000270379284110000");
    EXPECT_TRUE(previa->Texto().contains(texto("SELECT LINHADIGITAVEL FROM BOLETO WHERE CODIGOBOLETO = 1")));
    EXPECT_TRUE(previa->Texto().contains("1.500,00"));

    // The page at 300 dpi, as a printer draws it.
    std::unique_ptr<QTextDocument> doc(previa->Documento()->clone());
    kiv::ui::PrepararCodigosDeBarras(doc.get());
    // The document is measured in units of 1/96 inch, so one unit becomes 3.125 pixels at 300 dpi.
    const double escala = 300.0 / 96.0;
    // The A4 width of 210 mm less two margins of 15 mm leaves 180 mm, about 680.3 units.
    doc->setTextWidth(180.0 * 96.0 / 25.4);
    // 210 mm by 297 mm give 2480 by 3507 pixels, fractions cut off.
    QImage pagina(int(210 / 25.4 * 300), int(297 / 25.4 * 300), QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the reader needs a clean white ground around the
    // bars.
    pagina.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&pagina);
        // Scaling comes first, so the margin below is given in document units: 15 mm are about
        // 56.7 units, or 177 pixels. In the other order the margin would not be scaled.
        p.scale(escala, escala);
        p.translate(15 * 96.0 / 25.4, 15 * 96.0 / 25.4);
        doc->drawContents(&p);
    }
    const QString png = pasta.filePath("boleto-300dpi.png");
    ASSERT_TRUE(pagina.save(png));
    const QString leitor = QStandardPaths::findExecutable("zbarimg");
    // findExecutable gives an empty string when the program is not on the path.
    ASSERT_FALSE(leitor.isEmpty()) << "zbarimg (zbar-tools) não instalado: rode scripts/setup.sh";
    QProcess zbar;
    // With --raw the reader prints the data without the name of the symbol type; trimmed() below
    // drops the line end.
    zbar.start(leitor, {"--raw", "-q", png});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), codigo);

    const QString pdf = pasta.filePath("boleto.pdf");
    ASSERT_TRUE(previa->SalvarPdf(pdf));
    // A rough lower limit that catches an empty or broken-off file; it says nothing about the
    // PDF's content.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // The picture of the slip for the documentation (the printed part of the page).
    const int altura = std::min(pagina.height(), int((doc->size().height() + 30 * 96.0 / 25.4) * escala));
    ASSERT_TRUE(pagina.copy(0, 0, pagina.width(), altura)
                    .scaledToWidth(1240, Qt::SmoothTransformation)
                    .save(QDir(pastaTelas()).filePath("boleto.png")));
    previa->close();
}

// The main window as a user starts it, signed in as an administrator, company 1 selected.
std::unique_ptr<TnFrmMenuCorvane> abrirMenu(kiv::db::TnDMConexao& con) {
    // Forms and package are made ready before the menu is built and initialised.
    kiv::ui::RegistrarFormularios();
    TnFrmMenu::AbrirPacote("BriskdicVestar.dll");
    // The user is created in the database first, then set as the signed-in one on the same
    // connection.
    Ndireitos::CriarUsuario(con, 1, "ADMINISTRADOR", "s3nh4-de-teste", true);
    con.DefinirUsuario(1, "ADMINISTRADOR");
    // Reached through a static accessor, so the change is not confined to the menu built here.
    TnListaAcoes::VerificadorSelecao() = nullptr;
    nDMDBXDataModel().SetExternalVar(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
    // The caller owns the menu and must keep it while it uses the subwindows and forms inside.
    auto menu = std::make_unique<TnFrmMenuCorvane>();
    menu->setWindowTitle("KIV - Vestar");
    menu->Inicializar();
    menu->resize(1280, 820);
    menu->show();
    return menu;
}

TEST_F(TelaBoletoTest, TheIssuingScreenOpensFromItsMenuListsAndMarks) {
    executar("UPDATE CONTRATOLOCACAO SET DTVIGINI = DATE '2026-03-05' WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 2");
    recibo(1, 2, 2, "2026-03-01", "2026-03-10", "3050.00");
    recibo(2, 2, 2, "2026-04-01", "2026-04-10", "3050.00");
    auto menu = abrirMenu(banco.con());
    QAction* acao = menu->ItemDoMenu("actTnKivDPEmissaoBoleto");
    ASSERT_NE(acao, nullptr);
    // The ampersand marks the shortcut letter and is not part of the visible caption.
    EXPECT_EQ(acao->text().remove(u'&'), "Gerar Boletos");
    acao->trigger();
    ASSERT_NE(menu->Workspace()->activeSubWindow(), nullptr);
    // qobject_cast gives null when the action opened another kind of form, which the next check
    // catches.
    auto* f = qobject_cast<TnFrmPowerParam*>(menu->Workspace()->activeSubWindow()->widget());
    ASSERT_NE(f, nullptr);
    // A cast to a reference throws std::bad_cast if the form holds a different module.
    auto& dp = dynamic_cast<TnKivDPEmissaoBoleto&>(f->Modulo());
    dp.Digitar("pCompetInicial", "03/2026");
    dp.Digitar("pCompetFinal", "04/2026");
    dp.Digitar("pCodigoImovel", "2");
    // The parameters were typed into the module and not into the form's fields, so the form is
    // brought up to date before it runs.
    f->Sincronizar();
    ASSERT_TRUE(f->Executar());
    // The receipts of March and April both fall within the typed period.
    ASSERT_EQ(dp.nClientDataSet.RecordCount(), 2);
    // Fixes the row on which the Return key acts.
    dp.nClientDataSet.First();
    dp.Tecla(VK_RETURN);
    f->Sincronizar();
    menu->Workspace()->activeSubWindow()->showMaximized();
    // Lets the event loop run, so that the maximised layout is in place before the picture is
    // taken.
    QTest::qWait(50);
    EXPECT_TRUE(kiv::ui::CapturarPng(menu.get(), QDir(pastaTelas()).filePath("emissao-boletos.png")));
}

TEST_F(TelaBoletoTest, TheInvoiceScreenOpensFromItsMenuWithItsTotals) {
    // The invoice agrees with its items: 5 % of 330.00 is 16.50 of tax, which leaves the net
    // 313.50 expected in the total below.
    executar(
        "INSERT INTO NOTASERVICO (CODIGOESCRIT, SERIENOTASERV, NUMERONOTASERV, CODIGOPESSOAFIN, PERIODONOTA, DATAEMISSAONOTA, OBSERVNOTA, "
        "CANCELADANOTA, VALORBRUTO, VALORIMPOSTO, VALORLIQUIDO) VALUES (1, 'A', 120, 101, 'Fevereiro/2024', DATE '2024-02-29', "
        "'Taxa de administração de fevereiro', '0', 330.00, 16.50, 313.50)");
    executar(
        "INSERT INTO NOTASERVICOITEM (CODIGOESCRIT, SERIENOTASERV, NUMERONOTASERV, ITEMNOTASERV, CODIGOSERVICONOTA, OBSERVNOTAITEM, "
        "VALORSERVICONOTA) VALUES (1, 'A', 120, 1, 104, 'Recibo 1', 330.00)");
    executar(
        "INSERT INTO NOTASERVICOIMPOSTO (CODIGOESCRIT, SERIENOTASERV, NUMERONOTASERV, TIPOIMPOSTO, BASEIMPOSTO, ALIQUOTAIMPOSTO, "
        "VALORIMPOSTO) VALUES (1, 'A', 120, 4, 330.00, 5.00, 16.50)");
    nDMDBXDataModel().SetExternalVar(QStringLiteral("pCODIGOESCRIT"), QStringLiteral("1"));
    auto menu = abrirMenu(banco.con());
    QAction* acao = menu->ItemDoMenu("actTnKivDMNOTASERVICO");
    ASSERT_NE(acao, nullptr);
    acao->trigger();
    ASSERT_NE(menu->Workspace()->activeSubWindow(), nullptr);
    auto* f = qobject_cast<TnFrmCadastro*>(menu->Workspace()->activeSubWindow()->widget());
    ASSERT_NE(f, nullptr);
    // Services fill the left, taxes keep 400 pixels on the right; no tabs, no record line.
    EXPECT_EQ(f->Detalhes(), nullptr);
    ASSERT_NE(f->PaineisDetalhe(), nullptr);
    ASSERT_EQ(f->PaineisDetalhe()->count(), 2);
    EXPECT_EQ(qobject_cast<QGroupBox*>(f->PaineisDetalhe()->widget(0))->title(), "Serviços");
    EXPECT_EQ(qobject_cast<QGroupBox*>(f->PaineisDetalhe()->widget(1))->title(), "Impostos");
    menu->Workspace()->activeSubWindow()->showMaximized();
    QTest::qWait(50);
    // Measured only after the window is maximised and events have run, when the panel has its
    // final width.
    EXPECT_GE(f->PaineisDetalhe()->widget(1)->width(), 400);
    auto* estado = f->findChild<QLabel*>("nLabelEstado");
    // The label must exist for the next check, which expects it to be hidden, not missing.
    ASSERT_NE(estado, nullptr);
    EXPECT_FALSE(estado->isVisible());
    EXPECT_EQ(f->Total("FPanelTotal", "EditTotal")->text(), "313,50");
    EXPECT_TRUE(kiv::ui::CapturarPng(menu.get(), QDir(pastaTelas()).filePath("nota-fiscal.png")));
}

TEST_F(TelaBoletoTest, TheSymbolHasItsSizeInMillimetres) {
    const QSizeF s = kiv::ui::TamanhoCodigoBarrasMm("34191129100001500001090000000270379284110000");
    // 405 × 0.254 + 10 gives 112.87 mm. The tolerance of 1e-9 allows for floating-point rounding
    // and nothing more.
    EXPECT_NEAR(s.width(), 405 * 0.254 + 10, 1e-9);
    EXPECT_NEAR(s.height(), 23, 1e-9);
}

}  // namespace

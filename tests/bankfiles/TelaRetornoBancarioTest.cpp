// The bank return on the desktop (offscreen platform): it opens from its menu action, reads
// an Itaú return of the demo office's configuration 2 (account 28411-7, agency 0379) with
// two rent payments, and the grid with its marks and totals is pictured for the
// documentation.
#include "AmbienteLocacao.h"
#include "Captura.h"
#include "Desktop.h"
#include "Direitos.h"
#include "FrmMenuCorvane.h"
#include "FrmPowerParam.h"
#include "Pacotes.h"
#include "Relatorios.h"
#include "RetornoItauTeste.h"
#include "nKivDPRetornoBancario_U.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

using kiv::teste::AmbienteLocacao;
using kiv::teste::ItemItau;

namespace {

// Takes a bank return from file to screen: seeded receipts and slips on one side, a generated
// return on the other, joined by the our-number. recibo writes what the office expects to be paid,
// and retornoItau builds what the bank reports. The form then reads that file for one slip
// configuration, and the test checks the rows found and the totals after marking them. Dates and
// amounts are chosen together, so changing one in the receipts means reworking the return items
// and the expected totals.
class TelaRetornoBancarioTest : public AmbienteLocacao {
protected:
    // User, office and package are settled before the menu is built and initialized, so a new
    // session setting belongs above make_unique.
    void SetUp() override {
        kiv::ui::RegistrarFormularios();
        TnFrmMenu::AbrirPacote("BriskdicVestar.dll");
        Ndireitos::CriarUsuario(banco.con(), 1, "ADMINISTRADOR", "s3nh4-de-teste", true);
        banco.con().DefinirUsuario(1, "ADMINISTRADOR");
        TnListaAcoes::VerificadorSelecao() = nullptr;
        nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "1");
        menu = std::make_unique<TnFrmMenuCorvane>();
        menu->setWindowTitle("KIV - Vestar");
        menu->Inicializar();
        menu->resize(1280, 760);
        menu->show();
    }
    // Destroys the menu before the open forms and the package are closed, then empties the office
    // variable that SetUp filled.
    void TearDown() override {
        menu.reset();
        TnRegistro::Atual().FecharTodos();
        TnFrmMenu::FecharPacote("BriskdicVestar.dll");
        nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "");
    }
    // March's receipt of a demo contract charged by a slip of configuration 2.
    void recibo(int codigo, int contrato, const char* aluguel, const char* bonificado, const char* multa) {
        // The property is taken from the contract by INSERT ... SELECT, so a contract that does
        // not exist in office 1 inserts no row and raises no SQL error. The dates set three
        // stages: the reduced rent up to March 5, the plain rent due on March 10, and the fine
        // from March 11.
        executar(QStringLiteral(
                     "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTREFERENCIA, "
                     "DTVENCIMENTO, DTVENCBONIF, DTVENCMULT, VLRALUGUEL, VLRBONIFICADO, VLRMULTA) SELECT 1, %1, C.CODIGOIMOVEL, %2, 1, "
                     "'2026-03-01', '2026-03-10', '2026-03-05', '2026-03-11', %3, %4, %5 FROM CONTRATO C WHERE C.CODIGOESCRIT = 1 AND "
                     "C.CODIGOCONTRATO = %2")
                     .arg(codigo)
                     .arg(contrato)
                     .arg(QLatin1String(aluguel), QLatin1String(bonificado), QLatin1String(multa)));
        // The title is left open with SITUACAO 0 and no settlement row, for the full rent and not
        // the reduced one.
        executar(QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO) "
                                "SELECT 1, %1, C.CODIGOPESSOAFIN, '2026-03-10', %3, 1, 0 FROM CONTRATO C WHERE C.CODIGOESCRIT = 1 AND "
                                "C.CODIGOCONTRATO = %2")
                     .arg(codigo)
                     .arg(contrato)
                     .arg(QLatin1String(aluguel)));
        executar(QStringLiteral("INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, "
                                "TIPOPESSOA) SELECT 1, %1, %1, C.CODIGOIMOVEL, C.CODIGOPESSOAFIN, 2 FROM CONTRATO C WHERE "
                                "C.CODIGOESCRIT = 1 AND C.CODIGOCONTRATO = %2")
                     .arg(codigo)
                     .arg(contrato));
        // The slip belongs to configuration 2, the one chosen in the form later. Its NOSSONUMERO
        // is the bare code, 7001, while the return file carries it padded to eight digits as
        // 00007001.
        executar(QStringLiteral("INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, "
                                "DATADOCUMENTO, DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) "
                                "SELECT 1, %1, 2, C.CODIGOPESSOAFIN, %3, '2026-03-01', '2026-03-10', 'D%1', 'S%1', '%1', 'L', 'C' "
                                "FROM CONTRATO C WHERE C.CODIGOESCRIT = 1 AND C.CODIGOCONTRATO = %2")
                     .arg(codigo)
                     .arg(contrato)
                     .arg(QLatin1String(aluguel)));
        // Ties the receipt to its slip, which has the same code; this runs last because the slip
        // is inserted after the receipt.
        executar(QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = %1 WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %1").arg(codigo));
    }
    std::unique_ptr<TnFrmMenuCorvane> menu;
};

TEST_F(TelaRetornoBancarioTest, TheReturnOpensFromItsMenuReadsADemoReturnAndIsPictured) {
    recibo(7001, 2, "1800.00", "1700.00", "1980.00");
    recibo(7002, 5, "2400.00", "2300.00", "2640.00");
    using kiv::Money;
    // The parse result is dereferenced unchecked, so the amounts given here must be valid numbers
    // with a decimal point.
    const auto m = [](const char* t) { return *Money::parse(QString::fromLatin1(t)); };
    // Item 7001 is paid on March 4 at the reduced 1700.00, and 7002 on March 16 at 50.00 above its
    // rent. 7003 has no receipt or slip behind it. The builder writes the paid amount less the
    // fee: 1700.00 - 2.10 goes into the file as 0000000169790.
    const QByteArray conteudo =
        kiv::teste::retornoItau({ItemItau{"7001", "06", QDate(2026, 3, 4), QDate(2026, 3, 5), QDate(2026, 3, 10), m("1800.00"), m("2.10"),
                                          m("1700.00")},
                                 ItemItau{"7002", "06", QDate(2026, 3, 16), QDate(2026, 3, 17), QDate(2026, 3, 10), m("2400.00"),
                                          m("2.10"), m("2450.00")},
                                 ItemItau{"7003", "06", QDate(2026, 3, 16), QDate(2026, 3, 17), QDate(2026, 3, 10), m("950.00"),
                                          m("2.10"), m("950.00")}},
                                QStringLiteral("0379002841177"));
    // The folder is deleted when this object goes out of scope, so it has to live until the form
    // has read the file.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("CN160300.RET");
    QFile f(arquivo);
    // Opened without the Text flag, so the CRLF line ends made by the builder reach the disk
    // unchanged.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    // Closing flushes the buffered bytes; the form opens the file by its path and would otherwise
    // risk reading it short.
    f.close();

    QAction* a = menu->ItemDoMenu(QStringLiteral("actTnKivDPRetornoBancario"));
    ASSERT_NE(a, nullptr);
    a->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(menu->Workspace()->activeSubWindow(), nullptr);
    auto* form = qobject_cast<TnFrmPowerParam*>(menu->Workspace()->activeSubWindow()->widget());
    ASSERT_NE(form, nullptr);
    auto& dm = dynamic_cast<TnKivDPRetornoBancario&>(form->Modulo());
    dm.Item("pCaminhoArquivo").SetAsString(arquivo);
    // Must match the CODIGOEMPRESACFGBOLETO that recibo gives its slips.
    dm.Item("pConfiguracaoBoleto").SetAsString("2");
    form->Sincronizar();
    ASSERT_TRUE(form->Executar()) << dialogos->Textos().join(" | ").toStdString();
    // Three detail records go in and two rows come out, those of 7001 and 7002.
    ASSERT_EQ(dm.nClientDataSet.RecordCount(), 2);
    ASSERT_TRUE(dm.Clicar("Selecionar todos recibos"));
    // 1700.00 + 2450.00 paid make 4.150,00. The bonus is 1800.00 - 1700.00 on the first receipt,
    // and the 50,00 of interest and fine is 2450.00 - 2400.00 on the second.
    EXPECT_EQ(dm.PainelTotais()->Item("edTotalValorPago").Texto(), "4.150,00");
    EXPECT_EQ(dm.PainelTotais()->Item("edTotalBonificacao").Texto(), "100,00");
    EXPECT_EQ(dm.PainelTotais()->Item("edTotalJurosMulta").Texto(), "50,00");
    // The marks were set through the module, so the form is synchronized again before its picture
    // is taken.
    form->Sincronizar();
    menu->Workspace()->activeSubWindow()->showMaximized();
    QCoreApplication::processEvents();
    QTest::qWait(50);
    EXPECT_TRUE(kiv::ui::CapturarPng(menu.get(), QStringLiteral(KIV_PASTA_TELAS "/retorno-bancario.png")));
}

}  // namespace

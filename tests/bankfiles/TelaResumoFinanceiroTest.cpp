// The financial summaries and the slip configuration on the desktop (offscreen platform):
// they open from their menu actions without a message; the pictures of the per-person
// summary with a settled month and of a demo slip configuration for the documentation.
#include "AmbienteLocacao.h"
#include "Captura.h"
#include "Desktop.h"
#include "Direitos.h"
#include "FrmCadastro.h"
#include "FrmMenuCorvane.h"
#include "FrmPowerParam.h"
#include "Pacotes.h"
#include "Relatorios.h"
#include "nKivDMEMPRESACFGBOLETO_U.h"
#include "nKivDPResumoFinanceiroPessoa_U.h"

#include <QAction>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using kiv::teste::AmbienteLocacao;

namespace {

// Drives the desktop as a user would, from menu action to form to result, over rows the tests
// write by SQL. A test seeds its data first, then goes through abrir, which triggers the action
// and hands back the form inside the active MDI window. Figures are checked on the module behind
// the form, while the picture is taken of the whole menu window. Both tests end by requiring that
// no dialog was recorded on the way, so an unexpected message fails them even when the form
// opened.
class TelaResumoFinanceiroTest : public AmbienteLocacao {
protected:
    // The menu is created last, when the forms are registered, the package is open and both the
    // user and office 1 are set. Keep new session settings above its creation, so that they are in
    // place when Inicializar runs.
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
        menu->resize(1180, 760);
        menu->show();
    }
    // The menu window goes first, while the package its actions belong to is still open. The
    // office variable is emptied so that office 1 does not carry over into a later test of the
    // same process.
    void TearDown() override {
        menu.reset();
        TnRegistro::Atual().FecharTodos();
        TnFrmMenu::FecharPacote("BriskdicVestar.dll");
        nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "");
    }
    // Returns null when the action is missing, which also records a failure, or when no MDI window
    // is active after the trigger. Callers cast the result with qobject_cast, which passes null
    // through, so their ASSERT_NE covers both a missing window and one of another form class.
    QWidget* abrir(const char* acao) {
        QAction* a = menu->ItemDoMenu(QLatin1String(acao));
        EXPECT_NE(a, nullptr) << acao;
        if (!a) return nullptr;
        a->trigger();
        QCoreApplication::processEvents();
        return menu->Workspace()->activeSubWindow() ? menu->Workspace()->activeSubWindow()->widget() : nullptr;
    }
    std::unique_ptr<TnFrmMenuCorvane> menu;
};

TEST_F(TelaResumoFinanceiroTest, BothSummariesOpenAndThePersonsSummaryIsPictured) {
    // owner 113 of property 8: three months settled, one with a discount and a fine
    for (int m = 1; m <= 3; ++m) {
        // One number serves as both receipt and title code, 9301 to 9303, which is why the
        // RECIBOTITULOS insert below can use %1 twice.
        const int c = 9300 + m;
        // The month is padded to two digits to give an ISO date: m = 2 yields 2025-02-07, paid on
        // 2025-02-10.
        const QString venc = QStringLiteral("2025-%1-07").arg(m, 2, 10, QChar(u'0'));
        const QString pago = QStringLiteral("2025-%1-10").arg(m, 2, 10, QChar(u'0'));
        executar(QStringLiteral(
                     "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTREFERENCIA, "
                     "DTVENCIMENTO, VLRALUGUEL) VALUES (1, %1, 8, 8, 1, '%2', '%2', 2200.00)")
                     .arg(c)
                     .arg(venc));
        executar(QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO) "
                                "VALUES (1, %1, 113, '%2', 2200.00, -1, 1)")
                     .arg(c)
                     .arg(venc));
        executar(QStringLiteral(
                     "INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOPESSOA) "
                     "VALUES (1, %1, %1, 8, 113, 1)")
                     .arg(c));
        // Month 1 is settled plainly, month 2 carries 5.00 interest and a 44.00 fine, and month 3
        // a 20.00 discount. VLRNOMINAL and VLRPAGO stay at 2200.00 in all three rows.
        executar(
            QStringLiteral(
                "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRJUROS, VLRMULTA, VLRDESCONTO, "
                "VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, %1, 1, 2200.00, %2, %3, %4, 2200.00, '%5', '%5', 1)")
                .arg(c)
                .arg(m == 2 ? "5.00" : "0")
                .arg(m == 2 ? "44.00" : "0")
                .arg(m == 3 ? "20.00" : "0")
                .arg(pago));
    }
    auto* f = qobject_cast<TnFrmPowerParam*>(abrir("actTnKivDPResumoFinanceiroPessoa"));
    ASSERT_NE(f, nullptr);
    // The person is set on the module and not typed into the form, so Sincronizar follows before
    // the form is executed.
    f->Modulo().Item("pCodigoPessoaFIN").SetAsString("113");
    f->Sincronizar();
    ASSERT_TRUE(f->Executar()) << dialogos->Textos().join(" | ").toStdString();
    auto& dm = dynamic_cast<TnKivDPResumoFinanceiroPessoa&>(f->Modulo());
    // The same run fills two datasets with different record counts, so a change to the seeded
    // months has to be checked against both.
    EXPECT_EQ(dm.nClientDataSet.RecordCount(), 2);
    EXPECT_EQ(dm.nCDSResumo.RecordCount(), 3);
    // Three rents of 2200.00 give 6600.00, shown with a dot for thousands and a comma for
    // decimals.
    EXPECT_EQ(dm.TextoTotal("VlrAluguel"), "6.600,00");
    menu->Workspace()->activeSubWindow()->showMaximized();
    QCoreApplication::processEvents();
    // Gives the maximized window time to lay out and paint before it is captured.
    QTest::qWait(50);
    EXPECT_TRUE(kiv::ui::CapturarPng(menu.get(), QStringLiteral(KIV_PASTA_TELAS "/resumo-financeiro.png")));
    // The first summary has to be gone before the next action: abrir returns whatever window is
    // active, so a leftover one would satisfy the null check below. f and dm belong to the closed
    // window and are not used after this.
    menu->Workspace()->closeAllSubWindows();
    QCoreApplication::processEvents();
    // the other summary opens from its action too
    EXPECT_NE(abrir("actTnKivDPResumoFinanceiroImovel"), nullptr);
    EXPECT_TRUE(dialogos->Registros().empty()) << dialogos->Textos().join(" | ").toStdString();
}

// The slip configuration form from its menu item on a demo configuration: the picture for
// the documentation, and the instruction field's context menu, whose "Tipo Juro" item
// appends its own tag.
TEST_F(TelaResumoFinanceiroTest, TheSlipConfigurationFormOpensFromItsMenuAndIsPictured) {
    // Gives the field a known text before the form loads the row; the check after the menu choice
    // expects exactly this text plus the tag.
    executar("UPDATE EMPRESACFGBOLETO SET INSTRUCOES = 'Não receber após 30 dias do vencimento.' WHERE CODIGOESCRIT = 1 AND "
             "CODIGOEMPRESACFGBOLETO = 1");
    auto* f = qobject_cast<TnFrmCadastro*>(abrir("actTnKivDMEMPRESACFGBOLETO"));
    ASSERT_NE(f, nullptr);
    auto& dm = dynamic_cast<TnKivDMEMPRESACFGBOLETO&>(f->Modulo());
    // The form must open on office 1, configuration 1, the row updated above, or the later
    // comparison would read another text.
    EXPECT_EQ(dm.Campo("CODIGOESCRIT").AsInteger(), 1);
    EXPECT_EQ(dm.Campo("CODIGOEMPRESACFGBOLETO").AsInteger(), 1);
    ASSERT_NE(f->Editor("INSTRUCOES"), nullptr);
    QMenu* m = f->AbrirMenuContexto("INSTRUCOES", {4, 4});
    ASSERT_NE(m, nullptr);
    QStringList itens;
    // The menu may hold other entries, so only the module's own texts are collected. Comparing the
    // lists then catches a missing, repeated or reordered item.
    for (QAction* a : m->actions())
        if (TnKivDMEMPRESACFGBOLETO::MenuInstrucoes().contains(a->text())) itens << a->text();
    m->close();
    EXPECT_EQ(itens, TnKivDMEMPRESACFGBOLETO::MenuInstrucoes());
    // The item is chosen by its position in MenuInstrucoes, looked up by its full text; if that
    // text changes, indexOf gives -1.
    ASSERT_TRUE(f->EscolherMenuContexto("INSTRUCOES", int(TnKivDMEMPRESACFGBOLETO::MenuInstrucoes().indexOf("Tipo Juro [TipoJuro]"))));
    EXPECT_EQ(dm.Campo("INSTRUCOES").AsString(), "Não receber após 30 dias do vencimento.[TipoJuro]");
    // Drops the appended tag and reloads the editors, so the picture shows the instruction as
    // stored and nothing is left in edit.
    dm.nClientDataSet.Cancel();
    f->Carregar();
    menu->Workspace()->activeSubWindow()->showMaximized();
    QCoreApplication::processEvents();
    QTest::qWait(50);
    EXPECT_TRUE(kiv::ui::CapturarPng(menu.get(), QStringLiteral(KIV_PASTA_TELAS "/configuracao-boleto.png")));
    EXPECT_TRUE(dialogos->Registros().empty()) << dialogos->Textos().join(" | ").toStdString();
}

}  // namespace

// The process form's pages against a real database: a grid of its own per tab, a further
// parameter set typed on a tab and read by the save, a totals panel on a tab; the close
// query of the module; the shape of a value dialog (fixed size, centred, focus with the
// text selected, a further shortcut of the run, the parameter area fitted to its
// controls); the hourglass during a run.
#include "AmbienteUi.h"
#include "BancoTeste.h"
#include "Desktop.h"
#include "EditorData.h"
#include "ElementosQt.h"
#include "FrmMenuCorvane.h"
#include "FrmPowerParam.h"
#include "GradeDataSet.h"
#include "Nutildb.h"
#include "TnDMPowerParam.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using kiv::teste::AmbienteUi;
using kiv::teste::BancoTeste;
using kiv::teste::Botao;
using kiv::teste::QuandoModal;
using kiv::ui::TnGradeDataSet;

namespace {

// Receipts of a company on one tab (the module's grid, the account of the posting above
// it, the total below it), its properties on another (a grid of its own).
class TnTesteUiDPRecebimentos : public TnDMPowerParamTab {
    KIV_CLASSE(TnTesteUiDPRecebimentos)
public:
    TnClientDataSet cdsImoveis;
    TnGrade* gradeImoveis = nullptr;
    TnpqPowerParam* yst = nullptr;
    TnPainelTotais* totais = nullptr;
    // Picks what ConfirmaAlteracoesOnCloseQuery() does: the inherited query, a silent refusal or
    // an exception.
    enum class Fechar { Herdado, Recusa, Erro } fechar = Fechar::Herdado;
    // Makes the next runs throw before they touch the data sets.
    bool falhar = false;
    // One entry per run: the shape of the override cursor at that moment, or -1 when there was
    // none.
    std::vector<int> cursorNoExecutar;

    // Builds everything the form will show. The data sets get their fields before the grids are
    // placed, and the tabs are created in the order the tests index them: 0 for the receipts, 1
    // for the properties.
    void DataModuleCreate() override {
        Caption = "Recebimentos";
        npqPowerParam.Adicionar(
            {.alias = "pCodigoEscrit", .caption = "Empresa", .posicao = 1, .tipo = TnTipoCampo::Inteiro, .obrigatorio = true});
        // Hidden, and with the same alias as the parameter of the second set below, so that a
        // lookup by alias alone could mix the two up.
        npqPowerParam.Adicionar({.alias = "pCodigoDaConta", .caption = "Conta Caixa", .posicao = 2, .visivel = false});
        yst = &AdicionarConjuntoParametros("Integração Financeiro");
        yst->Adicionar(
            {.alias = "pCodigoDaConta", .caption = "Conta Caixa", .hint = "Informe a conta de contrapartida para geração da transação."});
        // The receipts are marked in "ALTERADO", the properties in the default "MARCA". With two
        // names, a key handler that assumed one fixed field would fail on one of the grids.
        nClientDataSet.AdicionarMarca("ALTERADO");
        nClientDataSet.AdicionarInteiro("CODIGORECIBO").DisplayLabel = "Recibo";
        nClientDataSet.AdicionarDecimal("VALORNOMINAL", 18, 2).DisplayLabel = "Valor";
        nClientDataSet.CreateDataSet();
        nDBGrid.CampoMarca = "ALTERADO";
        TnTabSheet* recibos = CriarTab("Recibos");
        TnTabSheet* imoveis = CriarTab("Imóveis");
        // The module's own grid is tied to this tab, so it does not move along when the other tab
        // becomes active.
        ColocarGrade(recibos);
        ColocarParametros(recibos, *yst);
        totais = recibos->CriarPainelTotais("pnlTotais");
        totais->Adicionar("edTotal", "Total dos recibos");
        cdsImoveis.AdicionarMarca();
        cdsImoveis.AdicionarInteiro("CODIGOIMOVEL").DisplayLabel = "Imóvel";
        cdsImoveis.AdicionarTexto("ENDERECO", 60).DisplayLabel = "Endereço";
        cdsImoveis.CreateDataSet();
        gradeImoveis = &CriarGrade(imoveis, cdsImoveis, "gradeImoveis");
    }
    // Reads both tables for the company typed, copies the rows unmarked into the two data sets and
    // adds up the receipts for the total on the tab.
    void Executar() override {
        // Recorded before the simulated failure, so a run that throws leaves its entry too.
        cursorNoExecutar.push_back(QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1);
        if (falhar) throw kiv::Erro("Falha na leitura dos recibos.");
        const qint64 escrit = Item("pCodigoEscrit").GetAsInteger();
        // Both are emptied first, otherwise a second run would append the same rows again.
        nClientDataSet.EmptyDataSet();
        cdsImoveis.EmptyDataSet();
        kiv::Money soma;
        auto q = Nutildb::AbrirCDS("SELECT CODIGORECIBO, VALORNOMINAL FROM TESTE_RECIBO WHERE CODIGOESCRIT = :e ORDER BY CODIGORECIBO",
                                   {{"e", escrit}});
        for (q->First(); !q->Eof(); q->Next()) {
            nClientDataSet.Append();
            nClientDataSet.FieldByName("ALTERADO").SetAsString("0");
            nClientDataSet.FieldByName("CODIGORECIBO").SetValue(q->FieldByName("CODIGORECIBO").Value());
            nClientDataSet.FieldByName("VALORNOMINAL").SetValue(q->FieldByName("VALORNOMINAL").Value());
            soma += q->FieldByName("VALORNOMINAL").AsMoney();
            nClientDataSet.Post();
        }
        auto i = Nutildb::AbrirCDS("SELECT CODIGOIMOVEL, ENDERECO FROM TESTE_IMOVEL_AB WHERE CODIGOESCRIT = :e ORDER BY CODIGOIMOVEL",
                                   {{"e", escrit}});
        for (i->First(); !i->Eof(); i->Next()) {
            cdsImoveis.Append();
            cdsImoveis.FieldByName("MARCA").SetAsString("0");
            cdsImoveis.FieldByName("CODIGOIMOVEL").SetValue(i->FieldByName("CODIGOIMOVEL").Value());
            cdsImoveis.FieldByName("ENDERECO").SetValue(i->FieldByName("ENDERECO").Value());
            cdsImoveis.Post();
        }
        // Back to the first rows, so that one Down in a grid reaches the second row; the tests
        // count their key presses from here.
        nClientDataSet.First();
        cdsImoveis.First();
        totais->Definir("edTotal", soma);
        // Rows filled in by a run are not a user's change; with the flag left on, closing the form
        // would ask about saving them.
        SetTemAlteracao(false);
    }
    void nDBGridKeyDown(int tecla, int) override {
        // The mark field is taken from the grid that received the key, which lets one handler
        // serve both tabs.
        if (tecla == VK_RETURN) InverterMarca(GradeDoEvento().CampoMarca);
    }
    // The save posts the marked receipts with the account typed on the tab.
    void actGravarExecute() override {
        TnDMPowerParamTab::actGravarExecute();
        const QString conta = yst->FindParam("pCodigoDaConta")->Value();
        // Comes before the loop, so without an account no receipt is updated.
        if (conta.isEmpty()) throw kiv::Erro("Informe a conta caixa.");
        // The loop walks a clone, apart from the data set the grid is showing.
        auto c = nClientDataSet.CloneCDS();
        for (c->First(); !c->Eof(); c->Next())
            if (c->FieldByName("ALTERADO").AsString() == "1")
                Nutildb::ExecuteCommand(
                    "UPDATE TESTE_RECIBO SET CONTA = :c WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r",
                    {{"c", conta}, {"e", Item("pCodigoEscrit").GetAsInteger()}, {"r", c->FieldByName("CODIGORECIBO").AsInteger()}});
    }
    // The refusal returns false without any dialog, while the exception is expected to reach the
    // user as a message; both must keep the form open.
    bool ConfirmaAlteracoesOnCloseQuery() override {
        if (fechar == Fechar::Erro) throw kiv::Erro("Valores não conferem");
        if (fechar == Fechar::Recusa) return false;
        return TnDMPowerParamTab::ConfirmaAlteracoesOnCloseQuery();
    }
};

// A value dialog: fixed size, centred on the main form, the run also on Ctrl+G, the focus
// on the payment date with its text selected.
class TnTesteUiDPValores : public TnDMPowerParam {
    KIV_CLASSE(TnTesteUiDPValores)
public:
    int execucoes = 0;
    void DataModuleCreate() override {
        Caption = "Valores à Lançar";
        npqPowerParam.Adicionar({.alias = "pValorNominal", .caption = "Recebimento", .posicao = 1, .tipo = TnTipoCampo::Decimal});
        npqPowerParam.Adicionar({.alias = "pDataPagamento", .caption = "Data Pagamento", .posicao = 2, .tipo = TnTipoCampo::Data});
        npqPowerParam.Adicionar({.alias = "pObservacao", .caption = "Observação", .posicao = 3});
        npqPowerParam.Adicionar({.alias = "pExtra1", .caption = "Extra 1", .posicao = 4});
        npqPowerParam.Adicionar({.alias = "pExtra2", .caption = "Extra 2", .posicao = 5});
        // Given as text, day first; the test expects exactly this text to be selected when the
        // dialog opens.
        Item("pDataPagamento").SetAsString("05/03/2025");
        // Size, position, border and focus are all asked for here, before any form exists, and the
        // form has to apply them when it is built.
        SetTamanhoForm(300, 450);
        SetPosicaoForm(TnPosicaoForm::CentroFormPrincipal);
        SetBordaDialogo(true);
        SetAtalhoExecutar("Ctrl+G");
        SetAutoSizeScrollParam(false);
        FocarParametro("pDataPagamento", true);
    }
    // Only counts, so the test can tell how many of the keys it pressed led to a run.
    void Executar() override { ++execucoes; }
};

// A process that builds its tab and its month-step buttons when its form is configured, and a
// further button after its first run.
class TnTesteUiDPConfiguraNoForm : public TnDMPowerParamTab {
    KIV_CLASSE(TnTesteUiDPConfiguraNoForm)
public:
    // `configuracoes` counts the calls of DepoisConfigurar(), `passos` adds up what the buttons
    // did: -1, +1 and +10.
    int configuracoes = 0, passos = 0;
    void DataModuleCreate() override {
        Caption = "Competências";
        npqPowerParam.Adicionar({.alias = "pReferencia", .caption = "Competência", .posicao = 1});
        nClientDataSet.AdicionarInteiro("MES").DisplayLabel = "Mês";
        nClientDataSet.CreateDataSet();
    }
    // Adds the tab and buttons without checking for existing ones, so a second call on the same
    // module would double them; the last test holds the form to one call. The grid placed here
    // shows the data set already created in DataModuleCreate().
    void DepoisConfigurar(TnFormPowerParam& form) override {
        TnDMPowerParamTab::DepoisConfigurar(form);
        ++configuracoes;
        ColocarGrade(CriarTab("Lançamentos"));
        CriarToolButton(
            "Anterior", "Anterior", 2, [this] { --passos; }, "PgUp");
        CriarToolButton(
            "Próximo", "Próximo", 3, [this] { ++passos; }, "PgDn");
    }
    void Executar() override {
        // A second run finds the button and adds none. Its step of 10 cannot be confused with the
        // single steps of the other two buttons.
        if (!ToolButton("Resumo"))
            CriarToolButton(
                "Resumo", "Resumo do mês", 4, [this] { passos += 10; }, "Ctrl+R");
    }
};

}  // namespace

// The tests open these modules by class name, through AbrirModulo() and CriarDMNovo().
KIV_REGISTRAR_MODULO(TnTesteUiDPRecebimentos)
KIV_REGISTRAR_MODULO(TnTesteUiDPConfiguraNoForm)
KIV_REGISTRAR_MODULO(TnTesteUiDPValores)

namespace {

class AbasFormaTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::ui::InstalarDesktop();
        Nutildb::ExecutarSQLDireto(banco.con(),
                                   "CREATE TABLE TESTE_RECIBO (CODIGOESCRIT INTEGER NOT NULL, CODIGORECIBO INTEGER NOT NULL, "
                                   "VALORNOMINAL NUMERIC(18,2), CONTA VARCHAR(20), PRIMARY KEY (CODIGOESCRIT, CODIGORECIBO))");
        Nutildb::ExecutarSQLDireto(banco.con(),
                                   "CREATE TABLE TESTE_IMOVEL_AB (CODIGOESCRIT INTEGER NOT NULL, CODIGOIMOVEL INTEGER NOT NULL, "
                                   "ENDERECO VARCHAR(60), PRIMARY KEY (CODIGOESCRIT, CODIGOIMOVEL))");
        // Company 2 repeats receipt number 10 on purpose: a query that forgot the company would
        // return four receipts and a total of 8150.34 instead of three and 8050.35.
        for (const char* sql :
             {"INSERT INTO TESTE_RECIBO VALUES (1, 10, 1850.10, NULL)", "INSERT INTO TESTE_RECIBO VALUES (1, 11, 0.20, NULL)",
              "INSERT INTO TESTE_RECIBO VALUES (1, 12, 6200.05, NULL)", "INSERT INTO TESTE_RECIBO VALUES (2, 10, 99.99, NULL)",
              "INSERT INTO TESTE_IMOVEL_AB VALUES (1, 1, 'Rua das Acácias, 120')",
              "INSERT INTO TESTE_IMOVEL_AB VALUES (1, 2, 'Av. Brasil, 4500')"})
            Nutildb::ExecuteCommand(banco.con(), sql);
        banco.con().DefinirUsuario(1, "ADMINISTRADOR");
        menu = new TnFrmMenuCorvane;
        menu->Inicializar();
        menu->resize(1000, 640);
        menu->move(40, 30);
        menu->show();
        menu->activateWindow();
        // Key presses and shortcuts need an active window, so a test does not go on without one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
    }
    void TearDown() override {
        // The window goes first, then whatever modules are still registered, all while the
        // database member is alive.
        delete menu;
        TnRegistro::Atual().FecharTodos();
    }
    // The first column of the first row, read with a query of its own, so it shows what reached
    // the database and not what a data set holds.
    QVariant noBanco(const QString& sql) { return Nutildb::ExecutarSQL(banco.con(), sql)->Fields(0).Value(); }
    // Opens the receipts form and runs it for company 1.
    TnFrmPowerParam* abrirERodar() {
        // Uses EXPECT and a null result because gtest's ASSERT macros work only in functions
        // returning void; the callers assert on the pointer.
        auto* f = qobject_cast<TnFrmPowerParam*>(menu->AbrirModulo("TnTesteUiDPRecebimentos"));
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        auto* empresa = qobject_cast<QLineEdit*>(f->ControleParametro("pCodigoEscrit"));
        empresa->setFocus();
        empresa->clear();  // the company remembered from the last run goes
        QTest::keyClicks(empresa, "1");
        // F9 is sent to the field itself while it still has the focus, so the run must pick up
        // text that is still being edited.
        QTest::keyClick(empresa, Qt::Key_F9);
        return f;
    }
    // The colour the model gives the text in column 1 of the row; the tests take QColor(0, 128, 0)
    // as the sign of a marked row.
    static QColor corTexto(TnGradeDataSet* g, int linha) {
        return g->Modelo()->index(linha, 1).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    // Members are destroyed in reverse order, so the database goes before the UI environment.
    AmbienteUi amb;
    BancoTeste banco;
    TnFrmMenuCorvane* menu = nullptr;
};

TEST_F(AbasFormaTest, EachTabHasItsGridItsParametersAndItsTotalAndTheSaveReadsTheTab) {
    TnFrmPowerParam* f = abrirERodar();
    ASSERT_NE(f, nullptr);
    auto& dm = static_cast<TnTesteUiDPRecebimentos&>(f->Modulo());
    ASSERT_EQ(dm.nClientDataSet.RecordCount(), 3);
    ASSERT_EQ(dm.cdsImoveis.RecordCount(), 2);
    TnGradeDataSet* recibos = f->Grade();
    // Finds the widget that shows this grid of the module; Grade() answers with the one of the
    // module's main grid.
    TnGradeDataSet* imoveis = f->GradeDe(*dm.gradeImoveis);
    ASSERT_NE(imoveis, nullptr);
    ASSERT_NE(imoveis, recibos);
    EXPECT_EQ(imoveis->objectName(), "gradeImoveis");
    EXPECT_TRUE(f->Pagina(0)->isAncestorOf(recibos));
    EXPECT_TRUE(f->Pagina(1)->isAncestorOf(imoveis));
    // The tab's total: the exact sum, on the tab's page.
    QLineEdit* total = f->TotaisDaAba(0)->Valor("pnlTotais", "edTotal");
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(f->Pagina(0)->isAncestorOf(total));
    // 1850.10 + 0.20 + 6200.05 = 8050.35, written with a point for thousands and a comma for
    // decimals.
    EXPECT_EQ(total->text(), "8.050,35");
    // The second set's control is on the tab, apart from the hidden one of the same alias.
    QWidget* contaAba = f->ControleParametro(*dm.yst->FindParam("pCodigoDaConta"));
    ASSERT_NE(contaAba, nullptr);
    EXPECT_NE(contaAba, f->ControleParametro("pCodigoDaConta"));
    EXPECT_TRUE(f->Pagina(0)->isAncestorOf(contaAba));
    EXPECT_FALSE(f->AreaParametros()->isAncestorOf(contaAba));

    // Enter on the second tab's grid marks that grid's row, not the other's.
    QTabBar* abas = f->Abas();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    ASSERT_EQ(dm.TabAtiva(), 1);
    ASSERT_TRUE(imoveis->isVisible());
    EXPECT_FALSE(recibos->isVisible());
    imoveis->setFocus();
    // The run left the property grid on row 0, so Down reaches row 1 and Enter marks it through
    // nDBGridKeyDown().
    QTest::keyClick(imoveis, Qt::Key_Down);
    QTest::keyClick(imoveis, Qt::Key_Return);
    EXPECT_EQ(dm.ContarMarcados(dm.cdsImoveis), 1);
    EXPECT_EQ(dm.cdsImoveis.ValorEm(1, "MARCA").toString(), "1");
    // The receipts' marks live in another data set and field, and must not have changed.
    EXPECT_EQ(dm.ContarMarcados(dm.nClientDataSet, "ALTERADO"), 0);
    EXPECT_EQ(corTexto(imoveis, 1), QColor(0, 128, 0));
    EXPECT_NE(corTexto(imoveis, 0), QColor(0, 128, 0));
    for (int l = 0; l < 3; ++l) EXPECT_NE(corTexto(recibos, l), QColor(0, 128, 0)) << l;

    // Back on the receipts: mark the third, type the account on the tab, save with F10.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(0).center());
    ASSERT_EQ(dm.TabAtiva(), 0);
    recibos->setFocus();
    // Two steps from row 0 lead to row 2, which is receipt 12 in the query's order.
    QTest::keyClick(recibos, Qt::Key_Down);
    QTest::keyClick(recibos, Qt::Key_Down);
    QTest::keyClick(recibos, Qt::Key_Return);
    EXPECT_EQ(corTexto(recibos, 2), QColor(0, 128, 0));
    auto* conta = qobject_cast<QLineEdit*>(contaAba);
    ASSERT_NE(conta, nullptr);
    conta->setFocus();
    QTest::keyClicks(conta, "1.1.02");
    // The field keeps the focus, so the save has to take over its text before actGravarExecute()
    // reads the parameter.
    QTest::keyClick(conta, Qt::Key_F10);  // saved while the account is still being typed
    EXPECT_FALSE(dm.TemAlteracao());
    EXPECT_EQ(noBanco("SELECT CONTA FROM TESTE_RECIBO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = 12").toString(), "1.1.02");
    // Counted over both companies, so an update that reached an unmarked receipt or company 2
    // would show.
    EXPECT_EQ(noBanco("SELECT COUNT(*) FROM TESTE_RECIBO WHERE CONTA IS NOT NULL").toInt(), 1);
    EXPECT_EQ(dm.Item("pCodigoDaConta").Value(), "");  // the hidden one of the main set
}

TEST_F(AbasFormaTest, WithNothingPlacedTheModulesGridFollowsTheActiveTab) {
    auto* f = qobject_cast<TnFrmPowerParam*>(menu->AbrirModulo("TnTesteUiDPDuasAbas"));
    ASSERT_NE(f, nullptr);
    QTabBar* abas = f->Abas();
    ASSERT_EQ(abas->count(), 2);
    // The return to tab 0 checks that the grid also comes back, not just that it moves away once.
    for (int aba : {0, 1, 0}) {
        SCOPED_TRACE(aba);
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(aba).center());
        ASSERT_EQ(f->Modulo().ClassName(), "TnTesteUiDPDuasAbas");
        EXPECT_EQ(abas->currentIndex(), aba);
        // Grade() is asked again on every pass, because the page that holds the grid is what
        // should change.
        EXPECT_TRUE(f->Pagina(aba)->isAncestorOf(f->Grade()));
        EXPECT_TRUE(f->Grade()->isVisible());
    }
}

// Each case opens the form, runs it, sets the module's answer and closes the window as a user
// would, then compares the dialog's text and whether the form is gone. Only "Não" and the case
// with nothing pending may close it.
TEST_F(AbasFormaTest, TheModulesCloseQueryMayKeepTheFormOpen) {
    using Fechar = TnTesteUiDPRecebimentos::Fechar;
    struct Caso {
        const char* nome;
        Fechar fechar;
        bool marcar;    // leave a pending change
        QString botao;  // the answer to the dialog shown, empty: none shown
        bool fecha;
        QString texto;
    };
    const QString pergunta = "Existem alterações não gravadas. Deseja gravá-las?";
    for (const Caso& c : std::vector<Caso>{{"the module refuses", Fechar::Recusa, false, "", false, ""},
                                           {"the module raises", Fechar::Erro, false, "Ok", false, "Valores não conferem"},
                                           {"pending changes, Cancelar", Fechar::Herdado, true, "Cancelar", false, pergunta},
                                           {"pending changes, Não", Fechar::Herdado, true, "Não", true, pergunta},
                                           {"nothing pending", Fechar::Herdado, false, "", true, ""}}) {
        SCOPED_TRACE(c.nome);
        TnFrmPowerParam* f = abrirERodar();
        ASSERT_NE(f, nullptr);
        // Closing may destroy the form; the QPointer then turns null, where a plain pointer would
        // dangle.
        QPointer<TnFrmPowerParam> vivo(f);
        auto& dm = static_cast<TnTesteUiDPRecebimentos&>(f->Modulo());
        dm.fechar = c.fechar;
        // Marking the second receipt through the keyboard is what leaves the change pending.
        if (c.marcar) {
            f->Grade()->setFocus();
            QTest::keyClick(f->Grade(), Qt::Key_Down);
            QTest::keyClick(f->Grade(), Qt::Key_Return);
            ASSERT_TRUE(dm.TemAlteracao());
        }
        QString texto;
        // Armed before close(), because the dialog appears during that call. With no button
        // expected nothing is armed and `texto` stays empty, which is what the case compares with.
        if (!c.botao.isEmpty())
            QuandoModal([&](QWidget* m) {
                texto = qobject_cast<QMessageBox*>(m)->text();
                QTest::mouseClick(Botao(m, c.botao), Qt::LeftButton);
            });
        // A form hosted in another widget is closed through that host, otherwise directly.
        QWidget* janela = f->parentWidget() ? f->parentWidget() : f;
        janela->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(texto, c.texto);
        // A closed form may be destroyed or merely hidden; either counts as closed.
        EXPECT_EQ(vivo.isNull() || !vivo->isVisible(), c.fecha);
        // A form that stayed open must go before the next case. The module's answer returns to the
        // inherited one and the pending flag is dropped, so this second close has nothing to ask.
        // The module is touched only while its form lives.
        if (vivo) {
            dm.fechar = Fechar::Herdado;
            dm.SetTemAlteracao(false);
            QWidget* j = vivo->parentWidget() ? vivo->parentWidget() : vivo.data();
            j->close();
        }
        QCoreApplication::processEvents();
        // Leaves no module of this case registered when the next one opens its own.
        TnRegistro::Atual().FecharTodos();
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
    }
}

TEST_F(AbasFormaTest, ValueDialogIsFixedCentredFocusedAndRunsOnItsShortcut) {
    // `dono` owns the module and is declared before the form, which works on that same object and
    // so has to be destroyed first.
    TnDMPtr dono = Nutilform::CriarDMNovo("TnTesteUiDPValores");
    auto* pp = dynamic_cast<TnTesteUiDPValores*>(dono.get());
    ASSERT_NE(pp, nullptr);
    auto f = std::make_unique<TnFrmPowerParam>(*pp);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    EXPECT_EQ(f->size(), QSize(300, 450));
    // Equal limits are what make the size fixed.
    EXPECT_EQ(f->minimumSize(), f->maximumSize());
    EXPECT_TRUE(f->windowFlags() & Qt::Dialog);
    EXPECT_FALSE(f->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QPoint centro = menu->frameGeometry().center(), meu = f->frameGeometry().center();
    // Halving odd widths and heights rounds, so a distance of up to 2 pixels, both axes added,
    // still counts as centred.
    EXPECT_LE((centro - meu).manhattanLength(), 2) << meu.x() << "," << meu.y();
    // The focus on the payment date, its text selected, though it was asked before the show.
    auto* data = qobject_cast<kiv::ui::EditorData*>(f->ControleParametro("pDataPagamento"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), data->editor());
    EXPECT_EQ(data->editor()->selectedText(), "05/03/2025");
    // Typing replaces the selected text.
    QTest::keyClicks(data->editor(), "10042025");
    QTest::keyClick(data->editor(), Qt::Key_Tab);
    // Its shortcuts: F9, the framework's Ctrl+Enter and its own Ctrl+G.
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        int execucoes;
    };
    // The expected total grows by each case's own count: 1, 2, 3, and still 3 after Ctrl+H, which
    // is no shortcut and must not run anything.
    int esperadas = 0;
    for (const Caso& c : std::vector<Caso>{{Qt::Key_G, Qt::ControlModifier, 1},
                                           {Qt::Key_F9, Qt::NoModifier, 1},
                                           {Qt::Key_Return, Qt::ControlModifier, 1},
                                           {Qt::Key_H, Qt::ControlModifier, 0}}) {
        SCOPED_TRACE(QKeySequence(c.tecla | c.mod).toString().toStdString());
        esperadas += c.execucoes;
        // Sent to a text field and not to the form, so the shortcuts must also work while the user
        // is typing.
        QTest::keyClick(f->ControleParametro("pObservacao"), c.tecla, c.mod);
        EXPECT_EQ(pp->execucoes, esperadas);
    }
    EXPECT_EQ(pp->Item("pDataPagamento").GetAsDate(), QDate(2025, 4, 10));
    // The parameter area, not sized by itself, fitted on request after a control was hidden.
    QWidget* painel = f->AreaParametros()->widget();
    // The height the panel needs now: computed from its current width when its layout depends on
    // the width, otherwise its size hint.
    auto necessaria = [&] { return painel->hasHeightForWidth() ? painel->heightForWidth(painel->width()) : painel->sizeHint().height(); };
    // Changing Visible alone is not enough here; ConfigurarAlturaScroll() makes the area fit, and
    // the events are processed so that the layout settles before it is measured.
    pp->Item("pExtra1").Visible = false;
    pp->Item("pExtra2").Visible = false;
    pp->ConfigurarAlturaScroll();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->AreaParametros()->height(), necessaria());
    // The height with three parameters visible, kept as the reference for the checks below.
    const int encolhida = f->AreaParametros()->height();
    pp->Item("pExtra1").Visible = true;
    pp->ConfigurarAlturaScroll();
    QCoreApplication::processEvents();
    EXPECT_GT(f->AreaParametros()->height(), encolhida);
    EXPECT_EQ(f->AreaParametros()->height(), necessaria());
    // Not sized by itself: a control shown later leaves the height as it was.
    const int antes = f->AreaParametros()->height();
    // Sincronizar() brings the control onto the form but, with automatic sizing off, must not
    // touch the height.
    pp->Item("pExtra2").Visible = true;
    f->Sincronizar();
    EXPECT_EQ(f->AreaParametros()->height(), antes);
    // Sized by itself: it follows its controls without being asked.
    pp->SetAutoSizeScrollParam(true);
    // The same three parameters are visible as when `encolhida` was measured, so the height must
    // return to that value, this time without ConfigurarAlturaScroll().
    pp->Item("pExtra1").Visible = false;
    pp->Item("pExtra2").Visible = false;
    f->Sincronizar();
    EXPECT_EQ(f->AreaParametros()->height(), encolhida);
    f.reset();
}

TEST_F(AbasFormaTest, HourglassDuringARunRestoredAfterAnErrorToo) {
    TnFrmPowerParam* f = abrirERodar();
    ASSERT_NE(f, nullptr);
    auto& dm = static_cast<TnTesteUiDPRecebimentos&>(f->Modulo());
    // One entry only: the run started by F9 in abrirERodar(), made under the hourglass.
    ASSERT_EQ(dm.cursorNoExecutar, std::vector<int>{int(Qt::WaitCursor)});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dm.falhar = true;
    QString texto;
    // Starts as true, so the test also fails if the message does not appear and the handler does
    // not run.
    bool ocupadoNaMensagem = true;
    QuandoModal([&](QWidget* m) {
        texto = qobject_cast<QMessageBox*>(m)->text();
        ocupadoNaMensagem = QApplication::overrideCursor() != nullptr;  // the message is read with the normal cursor
        QTest::mouseClick(Botao(m, "Ok"), Qt::LeftButton);
    });
    // The exception does not reach the caller: the form shows it in a message and answers false.
    EXPECT_FALSE(f->Executar());
    EXPECT_EQ(texto, "Falha na leitura dos recibos.");
    EXPECT_FALSE(ocupadoNaMensagem);
    // The second entry comes from the failed run, which had the hourglass as well.
    EXPECT_EQ(dm.cursorNoExecutar, (std::vector<int>{int(Qt::WaitCursor), int(Qt::WaitCursor)}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// What the module builds while its form is configured is on the form when it first shows (its
// tab, its buttons with their shortcuts); a button created by a run joins the toolbar after it;
// a second form on the same module builds nothing twice.
TEST_F(AbasFormaTest, TabsAndButtonsTheModuleCreatesWhileConfiguringShowAndNothingIsBuiltTwice) {
    auto* f = qobject_cast<TnFrmPowerParam*>(menu->AbrirModulo("TnTesteUiDPConfiguraNoForm"));
    ASSERT_NE(f, nullptr);
    auto& dm = static_cast<TnTesteUiDPConfiguraNoForm&>(f->Modulo());
    // Opening the form configured the module exactly once.
    EXPECT_EQ(dm.configuracoes, 1);
    ASSERT_NE(f->Abas(), nullptr);
    ASSERT_EQ(f->Abas()->count(), 1);
    EXPECT_EQ(f->Abas()->tabText(0), "Lançamentos");
    for (const char* b : {"Anterior", "Próximo"}) {
        ASSERT_NE(f->BotaoModulo(b), nullptr) << b;
        EXPECT_TRUE(f->BotaoModulo(b)->isVisible()) << b;
    }
    // The module gave the shortcut as the text "PgUp"; it must arrive as the real key.
    EXPECT_EQ(f->BotaoModulo("Anterior")->shortcut(), QKeySequence(Qt::Key_PageUp));
    EXPECT_EQ(f->BotaoModulo("Resumo"), nullptr);
    QWidget* referencia = f->ControleParametro("pReferencia");
    ASSERT_NE(referencia, nullptr);
    referencia->setFocus();
    // +1 +1 -1 = 1. The keys go to the parameter's field, so the buttons' shortcuts must work from
    // there.
    QTest::keyClick(referencia, Qt::Key_PageDown);
    QTest::keyClick(referencia, Qt::Key_PageDown);
    QTest::keyClick(referencia, Qt::Key_PageUp);
    EXPECT_EQ(dm.passos, 1);

    ASSERT_TRUE(f->Executar());
    QAction* resumo = f->BotaoModulo("Resumo");
    ASSERT_NE(resumo, nullptr);
    EXPECT_EQ(resumo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    resumo->trigger();
    // The 1 left by the page keys plus the 10 of this button.
    EXPECT_EQ(dm.passos, 11);
    // The second run goes through Executar() again, and the guard there keeps the count at three:
    // Anterior, Próximo and Resumo.
    ASSERT_TRUE(f->Executar());
    EXPECT_EQ(dm.ToolButtons().size(), 3u);

    // Another form on the same module shows what the first configuration built.
    {
        // Built while the first form is still open. It must take over the tab and buttons already
        // in the module without calling DepoisConfigurar() again, and that includes the button a
        // run added later.
        TnFrmPowerParam outro(dm);
        EXPECT_EQ(dm.configuracoes, 1);
        EXPECT_EQ(dm.Tabs().size(), 1u);
        ASSERT_NE(outro.Abas(), nullptr);
        EXPECT_EQ(outro.Abas()->count(), 1);
        EXPECT_NE(outro.BotaoModulo("Resumo"), nullptr);
    }
}

}  // namespace

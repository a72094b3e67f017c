// The module's panels on the process form, with a preview module of the tests' own: a
// summary panel of field controls under column and row titles, two sides each with a
// header of data edits and a grid, a splitter between them (each move inverts the
// automatic column sizing of both grids) and the divider between the parameters and the
// panel. The form class is a headless class of its own, created by name.
#include "AmbienteUi.h"
#include "Captura.h"
#include "Desktop.h"
#include "FrmPowerParam.h"
#include "GradeDataSet.h"
#include "Janelas.h"
#include "Paineis.h"
#include "PaineisQt.h"
#include "TnDMPowerParam.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

using kiv::teste::AmbienteUi;
using kiv::ui::TnGradeDataSet;
using kiv::ui::TnPaineisQt;

namespace {

// The preview form: the summary on top, the tenant side on the left, the owner side in
// the rest, a splitter between them. Hidden until the module places it.
class TnTesteUiFPPrevia : public TnFormPowerParam {
    KIV_CLASSE_FORM(TnTesteUiFPPrevia)
public:
    // Creation order matters among panels with the same alignment. The summary takes the top,
    // nPanel1 the left, the splitter comes next to it because it is also aligned left, and nPanel4
    // takes what remains. The module later finds these parts by the names given here, so a renamed
    // panel, label or grid must be renamed in DepoisConfigurar too.
    void CriarPaineis() override {
        TnPainel& previa = AreaCliente().CriarPainel("pnlPrevia");
        previa.Visible = false;
        TnPainel& recibo = previa.CriarPainel("nPanelRecibo", alTop);
        recibo.Height = 65;
        recibo.Bevel = bvTiled;
        // Builds one side: a panel holding a header of fixed height with two labels, and a grid
        // that fills the rest. The labels stay without text and the header without edits, because
        // captions and datasets belong to the module, which adds them in DepoisConfigurar.
        auto lado = [&](const QString& painel, TnAlinhamento align, const QString& cab, const QString& rotulo, const QString& rotuloNome,
                        const QString& grade) {
            TnPainel& p = previa.CriarPainel(painel, align);
            TnPainel& c = p.CriarPainel(cab, alTop);
            c.Height = 49;
            c.Bevel = bvTiled;
            TnRotuloPainel& r1 = c.CriarRotulo(rotulo, {});
            // The labels start at 8 and 100, the same left positions the module gives the two
            // edits, so each label stands above its edit.
            r1.Left = 8;
            r1.Top = 4;
            TnRotuloPainel& r2 = c.CriarRotulo(rotuloNome, {});
            r2.Left = 100;
            r2.Top = 4;
            p.CriarGrade(grade).Align = alClient;
            return &p;
        };
        lado("nPanel1", alLeft, "nPanel3", "nLabelInq", "nLabelInqNome", "nDBGridInq");
        previa.CriarSplitter("JvNetscapeSplitter1", alLeft);
        lado("nPanel4", alClient, "nPanel5", "nLabelProp", "nLabelPropNome", "nDBGridProp");
    }
};
KIV_REGISTRAR_FORM(TnTesteUiFPPrevia)

void eventos(TnClientDataSet& ds) {
    ds.AdicionarInteiro("CodigoEscrit").DisplayLabel = "Empresa";
    // The person's code and name are hidden from the grid but remain in the dataset: the header
    // edits read them, and the code leads the index.
    ds.AdicionarInteiro("CODIGOPESSOAFIN").Visible = false;
    ds.AdicionarTexto("NOMEPESSOA", 100).Visible = false;
    ds.AdicionarInteiro("CODIGOEVENTO").DisplayLabel = "Evento";
    ds.AddField("OPERACAO", TnTipoCampo::SmallInt).DisplayLabel = "Operação";
    ds.AdicionarDecimal("VALOR", 18, 2).DisplayLabel = "Valor";
    ds.AdicionarTexto("OBSERVACAO", 50).DisplayLabel = "Observação";
    // Rows are sorted by person and then by event, whatever order they are appended in. The
    // expected rows of the header test depend on it.
    ds.SetIndexFieldNames("CODIGOPESSOAFIN;CODIGOEVENTO");
    ds.CreateDataSet();
    // Set once the dataset exists. Executar lifts the flag to write its rows and puts it back
    // afterwards.
    ds.ReadOnly = true;
}

class TnTesteUiDPPrevia : public TnDMPowerParam {
    KIV_CLASSE(TnTesteUiDPPrevia)
public:
    // A plain member, so a test can name an unregistered class before the form is created and
    // watch the fallback.
    QString formClass = "TnTesteUiFPPrevia";
    QString GetFormClass() override { return formClass; }
    TnClientDataSet cdsRecibo, cdsInq, cdsProp;
    std::unique_ptr<TnGerenteDBGrid> gerenteInq, gerenteProp;
    // Counts the moves reported by the divider below the parameters, so that the test can tell one
    // report per drag from one per mouse event.
    int movimentosParametros = 0;

    void DataModuleCreate() override {
        Caption = "Prévia Recibo";
        npqPowerParam.Caption = "Prévia Recibo";
        // Never shown to the user, so its default of 1 is the company Executar writes into the
        // summary.
        npqPowerParam.Adicionar(
            {.alias = "pCodigoEscrit", .caption = "Empresa", .posicao = 0, .tipo = TnTipoCampo::Inteiro, .visivel = false, .padrao = "1"});
        // The two visible parameters are mandatory. The tests have to fill both before the form's
        // Executar can succeed.
        npqPowerParam.Adicionar(
            {.alias = "pReferencia", .caption = "Competência", .posicao = 5, .tipo = TnTipoCampo::Data, .obrigatorio = true});
        npqPowerParam.Adicionar(
            {.alias = "pCodigoImovel", .caption = "Imóvel", .posicao = 10, .tipo = TnTipoCampo::Inteiro, .obrigatorio = true});
        // Three hidden fields and eight visible ones. The visible ones get controls in the
        // summary; for two of the hidden ones the test checks that no control exists.
        for (const char* c : {"CodigoEscrit", "CODIGOIMOVEL"}) cdsRecibo.AdicionarInteiro(c).Visible = false;
        cdsRecibo.AdicionarData("DTREFERENCIA").Visible = false;
        for (const char* c : {"DTVENCIMENTO", "DTVENCMULT", "DTVENCBONIF", "DTREPASSE"}) cdsRecibo.AdicionarData(c);
        for (const char* c : {"VLRALUGUEL", "VLRBONIFICADO", "VLRMULTA", "VLREPASSE"}) cdsRecibo.AdicionarDecimal(c, 18, 2);
        cdsRecibo.CreateDataSet();
        cdsRecibo.ReadOnly = true;
        eventos(cdsInq);
        eventos(cdsProp);
    }

    // Connects the panels the form created empty with this module's datasets. It needs the
    // components of CriarPaineis to exist, since it looks them up by name, and it works in steps
    // that build on each other: sides first, then the summary, then the splitter that drives both
    // grid managers.
    void DepoisConfigurar(TnFormPowerParam& form) override {
        TnDMPowerParam::DepoisConfigurar(form);
        // Without this return the lookups below would search the framework's form for panels it
        // does not have. On that path both grid managers stay null, which does no harm because
        // Executar touches only the datasets.
        if (form.ClassName() != TnTesteUiFPPrevia::NomeClasse()) return;  // the framework's form: no preview
        TnPainel& previa = form.Componente<TnPainel>("pnlPrevia");
        // Placing the panel yields the divider between parameters and panel, and its move callback
        // is attached in the same statement.
        form.ColocarAbaixoDosParametros(previa).OnMover = [this](TnSplitter&) { ++movimentosParametros; };
        // Five of the seven event fields are visible; hiding the company here leaves four for the
        // tenant grid while the owner grid keeps five. The sizing test thus covers two different
        // column counts.
        cdsInq.FieldByName("CodigoEscrit").Visible = false;  // the owner side shows the company
        // Data sources, headers and grids of both sides.
        struct Lado {
            // One record per side lets a single loop set up both. It points to the module's own
            // dataset and manager, so what the loop creates stays in the module after the loop
            // ends.
            const char *cab, *rotulo, *rotuloNome, *edit, *editNome, *grade, *caption;
            TnClientDataSet* ds;
            std::unique_ptr<TnGerenteDBGrid>* gerente;
        };
        for (const Lado& l :
             {Lado{"nPanel3", "nLabelInq", "nLabelInqNome", "dbedtInq", "dbedtInqNome", "nDBGridInq", "Inquilino", &cdsInq, &gerenteInq},
              Lado{"nPanel5", "nLabelProp", "nLabelPropNome", "dbedtProp", "dbedtPropNome", "nDBGridProp", "Proprietário", &cdsProp,
                   &gerenteProp}}) {
            TnPainel& cab = form.Componente<TnPainel>(l.cab);
            form.Componente<TnRotuloPainel>(l.rotulo).Caption = l.caption;
            form.Componente<TnRotuloPainel>(l.rotuloNome).Caption = "Nome / Razão Social";
            // The edit is bound to the same dataset as the grid below it. That shared current row
            // is the whole link between them: moving in the grid changes the edit without further
            // code.
            TnEditDados& e = cab.CriarEditDados(l.edit, *l.ds, "CODIGOPESSOAFIN");
            e.Left = 8;
            e.Top = 20;
            e.Width = 85;
            TnEditDados& n = cab.CriarEditDados(l.editNome, *l.ds, "NOMEPESSOA");
            n.Left = 100;
            n.Top = 20;
            // No width is given for the name; it is anchored to the right and stretches with the
            // header, unlike the code edit with its fixed 85.
            n.AncorarDireita = true;
            TnGradePainel& g = form.Componente<TnGradePainel>(l.grade);
            // The grid gets its dataset before a manager is created for it.
            g.Ligar(*l.ds);
            *l.gerente = std::make_unique<TnGerenteDBGrid>(g);
        }
        // The summary: field controls in four columns and two rows.
        TnPainel& recibo = form.Componente<TnPainel>("nPanelRecibo");
        // Creates the edits for the visible summary fields, named "dbedt" plus the field name. The
        // column layout that follows only arranges controls, so they have to exist first.
        Nutilframe::CriarControlsFraFields(recibo, cdsRecibo);
        TnControleColuna& cc = recibo.CriarControleColuna(cdsRecibo);
        cc.DistanciaColunas = 100;
        cc.AlturaControle = 150;
        cc.DistanciaLinhas = 140;
        cc.TabOrderInicial = 0;
        // The titles follow the screen, not the dataset: "Bonificação" stands first although
        // DTVENCIMENTO is the first date field. The table of cells below uses the same column
        // order, so the two must be changed together.
        for (const char* t : {"Bonificação", "Normal", "Multa", "Repasse"}) cc.AdicionarColuna(t);
        // The second argument asks for a bold title, as the summary test checks.
        cc.AdicionarLinha("Data", true);
        cc.AdicionarLinha("Valor", true);
        const char* celulas[2][4] = {{"DTVENCBONIF", "DTVENCIMENTO", "DTVENCMULT", "DTREPASSE"},
                                     {"VLRBONIFICADO", "VLRALUGUEL", "VLRMULTA", "VLREPASSE"}};
        for (int l = 0; l < 2; ++l)
            for (int c = 0; c < 4; ++c) cc.Celula(l, c, celulas[l][c]);
        // Applied last, when columns, rows and cells are all known.
        cc.Aplicar();
        // Each move of the splitter inverts the automatic sizing of both event grids.
        TnSplitter& s = form.Componente<TnSplitter>("JvNetscapeSplitter1");
        // The managers were created in the loop above, so they are there when the first move is
        // reported. Each call switches the mode instead of setting it: after an odd number of
        // moves the automatic sizing is on, after an even number it is off.
        s.OnMover = [this](TnSplitter&) {
            gerenteInq->actDistribuirLarguraColunas();
            gerenteProp->actDistribuirLarguraColunas();
        };
        // Left panel and splitter together take half the screen width, rounded up. For a width of
        // 1001 and a splitter of 6 the panel gets 1002 / 2 - 6 = 495.
        form.Componente<TnPainel>("nPanel1").Width = (form.LarguraTela + 1) / 2 - s.Espessura;
    }

    // Replaces the content of the three datasets: write protection off, old rows out, new rows in,
    // protection back on. Because the rows are emptied first, running it again does not double
    // them.
    void Executar() override {
        for (TnClientDataSet* ds : {&cdsRecibo, &cdsInq, &cdsProp}) {
            ds->ReadOnly = false;
            ds->EmptyDataSet();
        }
        // Only year and month are used for the four dates; the days are fixed. The competence
        // 01/01/2025 gives 05/01, 10/01, 15/01 and 20/01/2025.
        const QDate ref = Item("pReferencia").GetAsDate();
        cdsRecibo.Append();
        cdsRecibo.FieldByName("CodigoEscrit").SetAsInteger(Item("pCodigoEscrit").GetAsInteger());
        cdsRecibo.FieldByName("CODIGOIMOVEL").SetAsInteger(Item("pCodigoImovel").GetAsInteger());
        cdsRecibo.FieldByName("DTREFERENCIA").SetAsDate(ref);
        for (const auto& [c, dia] :
             std::vector<std::pair<const char*, int>>{{"DTVENCIMENTO", 10}, {"DTVENCMULT", 15}, {"DTVENCBONIF", 5}, {"DTREPASSE", 20}})
            cdsRecibo.FieldByName(c).SetAsDate(QDate(ref.year(), ref.month(), dia));
        // Amounts are passed as text with a decimal point, which keeps them exact; the controls
        // show them in local form, so "1757.50" appears as "1.757,50".
        for (const auto& [c, v] : std::vector<std::pair<const char*, const char*>>{
                 {"VLRALUGUEL", "1850.00"}, {"VLRBONIFICADO", "1757.50"}, {"VLRMULTA", "1887.00"}, {"VLREPASSE", "1665.00"}})
            cdsRecibo.FieldByName(c).SetAsString(v);
        cdsRecibo.Post();
        // Writes one event row. Company 1 is fixed, and the person's name is repeated in each row
        // because the header reads it from the current row.
        auto evento = [](TnClientDataSet& ds, int pessoa, const char* nome, int ev, int op, const char* valor, const char* obs) {
            ds.Append();
            ds.FieldByName("CodigoEscrit").SetAsInteger(1);
            ds.FieldByName("CODIGOPESSOAFIN").SetAsInteger(pessoa);
            ds.FieldByName("NOMEPESSOA").SetAsString(nome);
            ds.FieldByName("CODIGOEVENTO").SetAsInteger(ev);
            ds.FieldByName("OPERACAO").SetAsInteger(op);
            ds.FieldByName("VALOR").SetAsString(valor);
            ds.FieldByName("OBSERVACAO").SetAsString(obs);
            ds.Post();
        };
        // Two rows for person 501 and then one for 502: the first step down the grid must leave
        // the header unchanged and the second must change it.
        evento(cdsInq, 501, "Marina Albuquerque", 1, 1, "1850.00", "Aluguel do mês");
        evento(cdsInq, 501, "Marina Albuquerque", 7, 1, "96.40", "Água e esgoto");
        evento(cdsInq, 502, "Roberto Tavares", 12, -1, "92.50", "Bonificação pontualidade");
        evento(cdsProp, 301, "Helena Prado Imóveis Ltda", 1, 1, "1850.00", "Aluguel recebido");
        evento(cdsProp, 301, "Helena Prado Imóveis Ltda", 30, -1, "185.00", "Taxa de administração");
        for (TnClientDataSet* ds : {&cdsRecibo, &cdsInq, &cdsProp}) {
            // After the appends the cursor stands on the last row posted. Going back to the first
            // makes the header start with person 501 instead of 502.
            ds->First();
            // The protection is also what makes the bound edits read-only on the screen.
            ds->ReadOnly = true;
        }
    }
};
KIV_REGISTRAR_MODULO(TnTesteUiDPPrevia)

class PreviaPaineisTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::ui::InstalarDesktop();
        dm = Nutilform::CriarDMNovo("TnTesteUiDPPrevia");
        // The name passed to CriarDMNovo is this class, so the cast is exact. dm owns the module;
        // modulo is only a typed view of it.
        modulo = static_cast<TnTesteUiDPPrevia*>(dm.get());
    }
    void TearDown() override {
        // The form goes first, because its edits and grids are bound to datasets that live inside
        // the module. When a test has already deleted the form and cleared the pointer, this does
        // nothing.
        delete form;
        dm.reset();
    }
    // Opens the module's form the way the desktop does and runs it with a competence.
    void abrir(int largura = 1000, int altura = 660) {
        // An ASSERT inside a helper leaves only the helper, not the test. The tests therefore
        // check paineis again after calling this.
        form = qobject_cast<TnFrmPowerParam*>(TnFabricaFormularios::Criar(*dm));
        ASSERT_NE(form, nullptr);
        form->resize(largura, altura);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // Finds nothing on the framework's form, which is how the fallback is recognised. The
        // object belongs to the form and must not be used after the form is deleted.
        paineis = form->findChild<TnPaineisQt*>();
    }
    // Fills the parameters by keyboard, as a user would, and then runs the process through the
    // form.
    void executar() {
        // The date is typed as digits only; the dates expected by the summary test show that it is
        // read as 1 January 2025.
        for (const auto& [alias, texto] : std::vector<std::pair<QString, QString>>{{"pReferencia", "01012025"}, {"pCodigoImovel", "44"}}) {
            QWidget* c = form->ControleParametro(alias);
            ASSERT_NE(c, nullptr) << alias.toStdString();
            QLineEdit* e = qobject_cast<QLineEdit*>(c);
            // The control for a parameter may be the line edit itself or a widget that contains
            // one.
            if (!e) e = c->findChild<QLineEdit*>();
            ASSERT_NE(e, nullptr);
            e->setFocus();
            // Selecting first makes the typed text replace what is there, a default for instance,
            // instead of being added to it.
            e->selectAll();
            QTest::keyClicks(e, texto);
        }
        ASSERT_TRUE(form->Executar());
        // Lets pending events through, so that layouts and views are up to date before a test
        // reads them.
        QApplication::processEvents();
    }
    // A missing control gives a text that names it, so the comparison fails with a readable
    // message instead of using a null pointer.
    QString texto(const QString& nome) const {
        auto* e = paineis->WidgetComo<QLineEdit>(nome);
        return e ? e->text() : QStringLiteral("<sem controle %1>").arg(nome);
    }
    AmbienteUi amb;
    TnDMPtr dm;
    TnTesteUiDPPrevia* modulo = nullptr;
    TnFrmPowerParam* form = nullptr;
    TnPaineisQt* paineis = nullptr;
};

TEST_F(PreviaPaineisTest, FormClassByNameAndAnUnknownNameFallsBackToTheFrameworkForm) {
    EXPECT_EQ(TnFabricaFormularios::ClasseFormulario(*dm), "TnTesteUiFPPrevia");
    abrir();
    ASSERT_NE(paineis, nullptr);
    EXPECT_EQ(paineis->Formulario().ClassName(), "TnTesteUiFPPrevia");
    EXPECT_EQ(paineis->Formulario().Modulo(), modulo);
    // The panel sits below the parameter area, in the form's divider.
    auto* divisor = form->findChild<QSplitter*>("nSplitter");
    ASSERT_NE(divisor, nullptr);
    QWidget* previa = paineis->Widget("pnlPrevia");
    ASSERT_NE(previa, nullptr);
    EXPECT_TRUE(previa->isVisible());
    EXPECT_TRUE(divisor->widget(1)->isAncestorOf(previa));
    // The model's name for the divider leads to the same Qt splitter that the form holds under its
    // own name.
    EXPECT_EQ(paineis->Splitter("nSplitterParametros"), divisor);
    EXPECT_GT(previa->height(), divisor->widget(0)->height());  // the panel takes the room
    delete form;
    // Cleared so that TearDown cannot delete the form twice if the next one fails to open. The
    // form also has to go before dm is replaced below, since that destroys the module it shows.
    form = nullptr;

    // A module naming a form class no library registered gets the framework's form.
    dm = Nutilform::CriarDMNovo("TnTesteUiDPPrevia");
    modulo = static_cast<TnTesteUiDPPrevia*>(dm.get());
    // Set before the factory is asked, because the class name is read from the module at that
    // moment.
    modulo->formClass = "TnKivFPNaoRegistrado";
    EXPECT_EQ(TnFabricaFormularios::ClasseFormulario(*dm), "TnFrmPowerParam");
    abrir();
    EXPECT_EQ(paineis, nullptr);  // the framework form, without the preview
    EXPECT_EQ(form->findChild<QWidget*>("pnlPrevia"), nullptr);
    // The parameter area does not depend on the preview and still works on the framework's form.
    EXPECT_NE(form->ControleParametro("pReferencia"), nullptr);
}

TEST_F(PreviaPaineisTest, SummaryControlsSitUnderTheirTitlesInTheirCells) {
    abrir();
    ASSERT_NE(paineis, nullptr);
    executar();
    QWidget* recibo = paineis->Widget("nPanelRecibo");
    ASSERT_NE(recibo, nullptr);
    auto* grade = recibo->findChild<QGridLayout*>("nControleColuna");
    ASSERT_NE(grade, nullptr);
    // Gives nullptr both for an empty cell and for one holding something other than a label, so
    // the callers' assertions cover the two cases.
    auto rotulo = [&](int l, int c) -> QLabel* {
        QLayoutItem* i = grade->itemAtPosition(l, c);
        return i ? qobject_cast<QLabel*>(i->widget()) : nullptr;
    };
    const QStringList colunas = {"Bonificação", "Normal", "Multa", "Repasse"};
    // Row 0 and column 0 of the layout hold the titles, so everything is shifted by one: Celula(0,
    // 0) of the module lies at position 1, 1 here.
    for (int c = 0; c < 4; ++c) {
        ASSERT_NE(rotulo(0, c + 1), nullptr);
        EXPECT_EQ(rotulo(0, c + 1)->text(), colunas[c]);
    }
    for (const auto& [l, t] : std::vector<std::pair<int, QString>>{{1, "Data"}, {2, "Valor"}}) {
        ASSERT_NE(rotulo(l, 0), nullptr);
        EXPECT_EQ(rotulo(l, 0)->text(), t);
        EXPECT_TRUE(rotulo(l, 0)->font().bold());
    }
    struct Celula {
        int linha, coluna;
        const char* campo;
        const char* texto;
    };
    // Listed row by row from left to right, which is also the expected tab order. DTREPASSE at the
    // end of the first row must lead to VLRBONIFICADO at the start of the second.
    const std::vector<Celula> celulas = {
        {1, 1, "DTVENCBONIF", "05/01/2025"}, {1, 2, "DTVENCIMENTO", "10/01/2025"}, {1, 3, "DTVENCMULT", "15/01/2025"},
        {1, 4, "DTREPASSE", "20/01/2025"},   {2, 1, "VLRBONIFICADO", "1.757,50"},  {2, 2, "VLRALUGUEL", "1.850,00"},
        {2, 3, "VLRMULTA", "1.887,00"},      {2, 4, "VLREPASSE", "1.665,00"},
    };
    QWidget* anterior = nullptr;
    for (const Celula& c : celulas) {
        SCOPED_TRACE(c.campo);
        QLayoutItem* i = grade->itemAtPosition(c.linha, c.coluna);
        ASSERT_NE(i, nullptr);
        auto* e = qobject_cast<QLineEdit*>(i->widget());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->objectName(), QStringLiteral("dbedt") + c.campo);
        EXPECT_EQ(e->text(), c.texto);
        EXPECT_TRUE(e->isReadOnly());  // the summary dataset is read-only
        // The first control has no predecessor to check. For the others, being next in the focus
        // chain also means that no other widget takes the focus in between.
        if (anterior) {
            EXPECT_EQ(anterior->nextInFocusChain(), e);
        }
        anterior = e;
    }
    // Hidden fields have no control.
    EXPECT_EQ(paineis->Widget("dbedtCODIGOIMOVEL"), nullptr);
    EXPECT_EQ(paineis->Widget("dbedtDTREFERENCIA"), nullptr);
}

TEST_F(PreviaPaineisTest, HeaderEditsFollowTheGridsCurrentRow) {
    abrir();
    ASSERT_NE(paineis, nullptr);
    // Before the process has run the dataset is empty, and the edit must show nothing.
    EXPECT_EQ(texto("dbedtInq"), "");
    executar();
    struct Lado {
        const char *grade, *codigo, *nome;
        std::vector<std::pair<QString, QString>> linhas;
    };
    for (const Lado& l :
         {Lado{"nDBGridInq",
               "dbedtInq",
               "dbedtInqNome",
               {{"501", "Marina Albuquerque"}, {"501", "Marina Albuquerque"}, {"502", "Roberto Tavares"}}},
          Lado{
              "nDBGridProp", "dbedtProp", "dbedtPropNome", {{"301", "Helena Prado Imóveis Ltda"}, {"301", "Helena Prado Imóveis Ltda"}}}}) {
        SCOPED_TRACE(l.grade);
        TnGradeDataSet* g = paineis->Grade(l.grade);
        ASSERT_NE(g, nullptr);
        // The row count comes first, so a missing row is reported as such and not only through
        // wrong header texts.
        EXPECT_EQ(g->model()->rowCount(), int(l.linhas.size()));
        g->setFocus();
        for (size_t r = 0; r < l.linhas.size(); ++r) {
            // Row 0 is already current after the process has run, so the key is pressed only from
            // the second row on.
            if (r > 0) QTest::keyClick(g, Qt::Key_Down);
            EXPECT_EQ(g->currentIndex().row(), int(r));
            EXPECT_EQ(texto(l.codigo), l.linhas[r].first);
            EXPECT_EQ(texto(l.nome), l.linhas[r].second);
        }
    }
    // The header labels and the code edit's width as the module gave them.
    EXPECT_EQ(paineis->WidgetComo<QLabel>("nLabelInq")->text(), "Inquilino");
    EXPECT_EQ(paineis->WidgetComo<QLabel>("nLabelPropNome")->text(), "Nome / Razão Social");
    EXPECT_EQ(paineis->Widget("dbedtInq")->width(), 85);
    QWidget* nome = paineis->Widget("dbedtInqNome");
    // The module set no width for this edit, so only a range can be checked: wider than 150 and
    // not beyond the header panel.
    EXPECT_GT(nome->width(), 150);  // stretches to the header's right edge
    EXPECT_LE(nome->geometry().right(), paineis->Widget("nPanel3")->width());
}

// Moves the splitter three times, which switches the sizing on, off and on again, and checks both
// grids after each move. Then the other divider is dragged to check how drags are counted.
TEST_F(PreviaPaineisTest, EachSplitterMoveInvertsTheSizingOfBothGrids) {
    abrir();
    ASSERT_NE(paineis, nullptr);
    executar();
    auto* s = qobject_cast<kiv::ui::TnSplitterQt*>(paineis->Splitter("JvNetscapeSplitter1"));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isAncestorOf(paineis->Widget("nPanel1")));
    EXPECT_TRUE(s->isAncestorOf(paineis->Widget("nPanel4")));
    TnGradeDataSet* grades[] = {paineis->Grade("nDBGridInq"), paineis->Grade("nDBGridProp")};
    TnGerenteDBGrid* gerentes[] = {modulo->gerenteInq.get(), modulo->gerenteProp.get()};
    // The user's widths.
    for (TnGradeDataSet* g : grades) {
        ASSERT_NE(g, nullptr);
        // Widths 61 and 73 are easy to recognise later: they must disappear while the columns are
        // stretched and come back exactly when stretching ends.
        g->horizontalHeader()->resizeSection(0, 61);
        g->horizontalHeader()->resizeSection(1, 73);
    }
    // Skips hidden sections, so the sum can be compared with the width of the visible area.
    auto somaLarguras = [](TnGradeDataSet* g) {
        int t = 0;
        for (int c = 0; c < g->horizontalHeader()->count(); ++c)
            if (!g->horizontalHeader()->isSectionHidden(c)) t += g->horizontalHeader()->sectionSize(c);
        return t;
    };
    const int largura0 = s->sizes().front();
    for (int movimento = 1; movimento <= 3; ++movimento) {
        SCOPED_TRACE(movimento);
        // The sizing starts off, so moves 1 and 3 leave it on and move 2 leaves it off.
        const bool ligado = movimento % 2 == 1;
        // Counted from the starting width, so the targets are 40, 80 and 120 pixels less. Each
        // differs from the one before, and every call is a real move.
        s->MoverPara(largura0 - 40 * movimento);
        // Handling one layout event can post further ones, so a single pass might read sizes that
        // are not final.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        EXPECT_EQ(s->sizes().front(), largura0 - 40 * movimento);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(gerentes[i]->DistribuirLarguraColunas(), ligado);
            TnGradeDataSet* g = grades[i];
            QHeaderView* cab = g->horizontalHeader();
            if (ligado) {
                EXPECT_EQ(cab->sectionResizeMode(0), QHeaderView::Stretch);
                // Whole-pixel widths rarely divide evenly, so a difference of up to one pixel per
                // column is accepted.
                EXPECT_NEAR(somaLarguras(g), g->viewport()->width(), cab->count());  // the columns share the width
                EXPECT_NE(cab->sectionSize(0), 61);
            } else {
                EXPECT_EQ(cab->sectionResizeMode(0), QHeaderView::Interactive);
                EXPECT_EQ(cab->sectionSize(0), 61);  // the user's widths come back
                EXPECT_EQ(cab->sectionSize(1), 73);
            }
        }
    }
    // The divider between the parameters and the panel reaches the model too, once per drag.
    auto* divisor = paineis->Splitter("nSplitterParametros");
    ASSERT_NE(divisor, nullptr);
    // QSplitter counts a hidden handle 0 before its first widget; the one that can be dragged
    // between the two areas is handle 1.
    QSplitterHandle* alca = divisor->handle(1);
    const QPoint meio = alca->rect().center();
    const int antes = modulo->movimentosParametros;
    QTest::mousePress(alca, Qt::LeftButton, {}, meio);
    for (int d = 5; d <= 30; d += 5) {
        // Built by hand because the handle follows a move only while the left button is held. That
        // state is the second button argument; the first is NoButton, since a move presses
        // nothing.
        QMouseEvent mover(QEvent::MouseMove, QPointF(meio + QPoint(0, d)), alca->mapToGlobal(QPointF(meio + QPoint(0, d))), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(alca, &mover);
    }
    QTest::mouseRelease(alca, Qt::LeftButton, {}, meio + QPoint(0, 30));
    // The drag consists of six mouse moves, from 5 to 30 pixels, but reports only one.
    EXPECT_EQ(modulo->movimentosParametros, antes + 1);
    EXPECT_EQ(paineis->Formulario().SplitterParametros()->Movimentos(), 1);
}

TEST_F(PreviaPaineisTest, ScreenshotForTheDocumentation) {
    abrir(1000, 640);
    ASSERT_NE(paineis, nullptr);
    executar();
    paineis->Grade("nDBGridInq")->setFocus();
    // Puts the tenant grid on its second row, so the picture shows a current row other than the
    // first.
    QTest::keyClick(paineis->Grade("nDBGridInq"), Qt::Key_Down);
    QApplication::processEvents();
    const QString arquivo = QStringLiteral(KIV_PASTA_TELAS) + QStringLiteral("/previa.png");
    ASSERT_TRUE(kiv::ui::CapturarPng(form, arquivo));
    // An image that cannot be read has width 0, so this also proves that the file was written. The
    // limit stays below the 1000 pixels asked for the window to leave some room.
    EXPECT_GT(QImage(arquivo).width(), 900);
}

}  // namespace

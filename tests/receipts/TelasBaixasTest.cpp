// The settlement screens on the desktop (offscreen platform): opened by class name as
// the toolbar does, marked, the value dialog shown modally on F6; their pictures for the documentation.
#include "AmbienteBaixas.h"

#include "nKivDPBaixasRecibos_U.h"
#include "nKivDPExtornoTitulos_U.h"

#include "Captura.h"
#include "Desktop.h"
#include "EscopoTransacao.h"
#include "FrmMenuCorvane.h"
#include "FrmPowerParam.h"
#include "GerenteDBGrid.h"
#include "GradeDataSet.h"
#include "Janelas.h"
#include "Pacotes.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

using kiv::teste::AmbienteBaixas;
using kiv::ui::TnGradeDataSet;

namespace {

class TelasBaixasTest : public AmbienteBaixas {
protected:
    void SetUp() override {
        marco = gerar(D(1, 3, 2026));
        abril = gerar(D(1, 4, 2026));
        kiv::ui::RegistrarFormularios();
        kiv::ui::InstalarJanelasQt();
        TnFrmMenu::AbrirPacote("BriskdicVestar.dll");
        TnListaAcoes::VerificadorSelecao() = nullptr;
        menu = std::make_unique<TnFrmMenuCorvane>();
        menu->setWindowTitle("KIV - Vestar");
        menu->Inicializar();
        menu->resize(1280, 760);
        menu->show();
    }
    void TearDown() override {
        menu.reset();
        TnRegistro::Atual().FecharTodos();
        TnFrmMenu::FecharPacote("BriskdicVestar.dll");
    }
    // As the toolbar shortcut opens a module: by class name on the main window.
    TnFrmPowerParam* abrir(const QString& classe) { return qobject_cast<TnFrmPowerParam*>(menu->AbrirModulo(classe)); }
    void capturar(QWidget* w, const char* nome) {
        QTest::qWait(50);
        EXPECT_TRUE(kiv::ui::CapturarPng(w, QStringLiteral(KIV_PASTA_TELAS) + "/" + nome));
    }
    // "Recebimentos" opened as the toolbar opens it, maximized (form and grid are null when it did not open).
    struct Recebimentos {
        TnFrmPowerParam* form = nullptr;
        TnKivDPBaixasRecibos* dm = nullptr;
        TnGradeDataSet* grade = nullptr;
    };
    Recebimentos recebimentos() {
        Recebimentos r;
        r.form = abrir("TnKivDPBaixasRecibosInquilino");
        if (!r.form) return r;
        r.dm = static_cast<TnKivDPBaixasRecibos*>(&r.form->Modulo());
        menu->Workspace()->activeSubWindow()->showMaximized();
        r.grade = r.form->Grade();
        return r;
    }
    // A search over the due dates typed on the form.
    bool buscar(const Recebimentos& r, const char* de, const char* ate) {
        r.dm->Digitar("pDataIni", de);
        r.dm->Digitar("pDataFim", ate);
        r.form->Sincronizar();
        const bool ok = r.form->Executar();
        QCoreApplication::processEvents();
        return ok;
    }
    std::unique_ptr<TnFrmMenuCorvane> menu;
    int marco = 0, abril = 0;
};

TEST_F(TelasBaixasTest, ReceiptsMarkedGreenAndTheValueDialogShownModallyOnF6) {
    TnFrmPowerParam* f = abrir("TnKivDPBaixasRecibosInquilino");
    ASSERT_NE(f, nullptr) << dialogos->Textos().join(" / ").toStdString();
    auto& dm = static_cast<TnKivDPBaixasRecibos&>(f->Modulo());
    EXPECT_EQ(dm.Caption, "Recebimentos de Aluguéis");
    dm.Digitar("pDataIni", "01/03/2026");
    dm.Digitar("pDataFim", "30/04/2026");
    dm.Digitar("pDataPagamento", "20/03/2026");
    f->Sincronizar();
    ASSERT_TRUE(f->Executar()) << dialogos->Textos().join(" / ").toStdString();
    ASSERT_EQ(dm.nClientDataSet.RecordCount(), 2);
    dm.nClientDataSet.First();
    EXPECT_EQ(dm.getDataPagamento(), D(20, 3, 2026));
    ASSERT_TRUE(dm.Tecla(VK_RETURN));
    f->Sincronizar();
    EXPECT_EQ(dm.nDBGrid.TextoRodape("INFORMACAOTOTALPAGO"), "1.655,00");
    EXPECT_EQ(dm.nDBGrid.Coluna("INFORMACAONOMINAL")->TituloGrupo(), "Valores à lançar");
    menu->Workspace()->activeSubWindow()->showMaximized();
    capturar(menu.get(), "recebimentos.png");

    // F6 on April: the dialog comes up modally; confirming with Ctrl+Enter writes the row.
    dm.nClientDataSet.Last();
    bool mostrado = false;
    QString erroDialogo;
    QTimer::singleShot(100, [&] {
        QWidget* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowModality() == Qt::ApplicationModal) d = w;
        if (!d) return;
        mostrado = true;
        capturar(d, "valores-baixa.png");
        auto* pf = qobject_cast<TnFrmPowerParam*>(d);
        if (pf) pf->Executar();
        erroDialogo = dialogos->Textos().join(" / ");
        if (d->isVisible()) d->close();  // never leave the test waiting on the dialog
    });
    ASSERT_TRUE(dm.Atalho("F6")) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_TRUE(mostrado);
    EXPECT_TRUE(erroDialogo.isEmpty()) << erroDialogo.toStdString();
    EXPECT_EQ(dm.nClientDataSet.FieldByName("ALTERADO").AsString(), "1");
    EXPECT_EQ(dm.nClientDataSet.FieldByName("INFORMACAOTOTALPAGO").AsString(), "1400.00");  // April on 20/03: the bonus
}

// A search that finds nothing (the reload after every row was saved) and then one with rows:
// the property's description is as wide as on the first search, not squeezed to its header.
TEST_F(TelasBaixasTest, AnEmptySearchDoesNotSqueezeTheDescriptionOfTheNextOne) {
    const Recebimentos r = recebimentos();
    ASSERT_NE(r.grade, nullptr) << dialogos->Textos().join(" / ").toStdString();
    TnGradeDataSet* g = r.grade;
    const int descricao = g->Modelo()->ColunaDoCampo("DSCIMOVEL");
    ASSERT_GE(descricao, 0);
    auto largura = [&](const char* de, const char* ate) {
        EXPECT_TRUE(buscar(r, de, ate)) << dialogos->Textos().join(" / ").toStdString();
        return g->columnWidth(descricao);
    };
    const int primeira = largura("01/03/2026", "30/04/2026");
    ASSERT_EQ(r.dm->nClientDataSet.RecordCount(), 2);
    // the text fits (up to the widest a column is given)
    const int texto = g->fontMetrics().horizontalAdvance(g->Modelo()->index(0, descricao).data().toString());
    EXPECT_GE(primeira, std::min(texto, 348));
    largura("01/01/2027", "31/01/2027");
    EXPECT_TRUE(r.dm->nClientDataSet.IsEmpty());
    EXPECT_EQ(largura("01/03/2026", "30/04/2026"), primeira);
}

// A column's sum in the footer is wider than any of its values (one digit more, in bold): the
// column is widened to show it whole, when the grid sizes its columns and when the sum changes.
TEST_F(TelasBaixasTest, AColumnIsAsWideAsItsFooterSum) {
    const Recebimentos r = recebimentos();
    ASSERT_NE(r.grade, nullptr) << dialogos->Textos().join(" / ").toStdString();
    TnGradeDataSet* g = r.grade;
    ASSERT_TRUE(buscar(r, "01/03/2026", "30/04/2026")) << dialogos->Textos().join(" / ").toStdString();
    auto& ds = r.dm->nClientDataSet;
    ASSERT_EQ(ds.RecordCount(), 2);
    for (int64_t v : {9999999, 1}) {
        ds.Edit();
        ds.FieldByName("VALORNOMINAL").SetAsMoney(kiv::Money::fromCents(v));
        ds.Post();
        ds.Next();
    }
    QCoreApplication::processEvents();
    const int c = g->Modelo()->ColunaDoCampo("VALORNOMINAL");
    auto* soma = g->findChild<QLabel*>("somaVALORNOMINAL");
    ASSERT_NE(soma, nullptr);
    EXPECT_EQ(soma->text(), "100.000,00");
    const int largura = soma->fontMetrics().horizontalAdvance(soma->text());
    EXPECT_GE(g->columnWidth(c) - 4, largura);  // the changed sum
    g->AjustarColunas();
    QCoreApplication::processEvents();
    EXPECT_GE(g->columnWidth(c) - 4, largura);  // sized again to the values, and to the sum
    EXPECT_GE(soma->width(), largura);
}

// In a window wide enough the description stretches over the room left; narrowed below what the
// other columns need, it keeps its text's width (the grid scrolls) and none of that is taken for a
// layout of the user's.
TEST_F(TelasBaixasTest, TheDescriptionStretchesOnlyWhileThereIsRoomAndTheGridsSizingIsNotTheUsers) {
    menu->resize(2600, 900);
    const Recebimentos r = recebimentos();
    ASSERT_NE(r.grade, nullptr) << dialogos->Textos().join(" / ").toStdString();
    TnGradeDataSet* g = r.grade;
    auto* gerente = g->findChild<kiv::ui::TnGerenteDBGrid*>();
    ASSERT_NE(gerente, nullptr);
    const QStringList layout = gerente->Layout();
    ASSERT_TRUE(buscar(r, "01/03/2026", "30/04/2026")) << dialogos->Textos().join(" / ").toStdString();
    const int descricao = g->Modelo()->ColunaDoCampo("DSCIMOVEL");
    QHeaderView* h = g->horizontalHeader();
    EXPECT_EQ(h->sectionResizeMode(descricao), QHeaderView::Stretch);
    const int texto = std::min(g->fontMetrics().horizontalAdvance(g->Modelo()->index(0, descricao).data().toString()), 348);
    EXPECT_GE(g->columnWidth(descricao), texto);
    menu->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(h->sectionResizeMode(descricao), QHeaderView::Interactive);
    EXPECT_GE(g->columnWidth(descricao), texto);
    EXPECT_EQ(gerente->Layout(), layout);
    menu->resize(2600, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(h->sectionResizeMode(descricao), QHeaderView::Stretch);
    EXPECT_EQ(gerente->Layout(), layout);
}

// Before its first search the grid already has every title readable: the columns are sized to
// their titles when the window first shows, not left at one default width beside a stretched last one.
TEST_F(TelasBaixasTest, BeforeTheFirstSearchEveryColumnTitleIsReadable) {
    TnFrmPowerParam* f = abrir("TnKivDPExtornoTitulosInquilino");
    ASSERT_NE(f, nullptr) << dialogos->Textos().join(" / ").toStdString();
    menu->Workspace()->activeSubWindow()->showMaximized();
    QCoreApplication::processEvents();
    TnGradeDataSet* g = f->Grade();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Modelo()->rowCount(), 0);
    const QFontMetrics fm = g->horizontalHeader()->fontMetrics();
    int colunas = 0;
    for (int c = 0; c < g->Modelo()->columnCount(); ++c) {
        if (g->isColumnHidden(c)) continue;
        ++colunas;
        const QString titulo = g->Modelo()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().section(u'|', -1);
        EXPECT_GE(g->columnWidth(c), std::min(fm.horizontalAdvance(titulo), 348)) << titulo.toStdString();
    }
    EXPECT_GE(colunas, 10);
}

TEST_F(TelasBaixasTest, TheReversalListsTheSettledTitlesByProperty) {
    TServicoBaixaRecibo s(con());
    for (int r : {marco, abril}) {
        TRecibo c = s.CarregarRecibo(1, r, TTipoPessoa::Inquilino, 500);
        TServicoCalcularRecibo().CalcularRecibo(c, r == marco ? D(20, 3, 2026) : D(5, 4, 2026));
        kiv::db::EscopoTransacao tr(con());
        s.BaixarRecibo(c, 2);
        tr.Confirmar();
    }
    TnFrmPowerParam* f = abrir("TnKivDPExtornoTitulosInquilino");
    ASSERT_NE(f, nullptr) << dialogos->Textos().join(" / ").toStdString();
    auto& dm = static_cast<TnKivDPExtornoTitulos&>(f->Modulo());
    ASSERT_TRUE(f->Executar()) << dialogos->Textos().join(" / ").toStdString();
    ASSERT_EQ(dm.nClientDataSet.RecordCount(), 3);
    dm.nClientDataSet.SetRecNo(2);
    dialogos->Responder(0);
    ASSERT_TRUE(dm.Tecla(VK_RETURN));
    f->Sincronizar();
    EXPECT_EQ(dm.nDBGrid.EstiloCelula(0, "NOME").CorFundo, "#E2E2E2");
    menu->Workspace()->activeSubWindow()->showMaximized();
    capturar(menu.get(), "estorno.png");
}

}  // namespace

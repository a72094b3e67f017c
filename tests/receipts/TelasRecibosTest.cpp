// The receipt screens on the desktop (offscreen platform), opened from their menu actions as a
// user does, and their pictures for the documentation: the registry with its tabs, receipt
// generation after a run, the preview of a month.
#include "AmbienteRecibos.h"
#include "Captura.h"
#include "Desktop.h"
#include "Direitos.h"
#include "FrmCadastro.h"
#include "FrmMenuCorvane.h"
#include "FrmPowerParam.h"
#include "GradeDataSet.h"
#include "Pacotes.h"
#include "TnDMPowerParam.h"
#include "nKivDMRECIBO_U.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>

using kiv::teste::AmbienteRecibos;

namespace {

class TelasRecibos : public AmbienteRecibos {
protected:
    void SetUp() override {
        kiv::ui::RegistrarFormularios();
        TnFrmMenu::AbrirPacote("BriskdicVestar.dll");
        Ndireitos::CriarUsuario(banco.con(), 1, "ADMINISTRADOR", "s3nh4-de-teste", true);
        banco.con().DefinirUsuario(1, "ADMINISTRADOR");
        TnListaAcoes::VerificadorSelecao() = nullptr;
        menu = std::make_unique<TnFrmMenuCorvane>();
        menu->setWindowTitle("KIV - Vestar");
        menu->Inicializar();
        menu->resize(1180, 820);
        menu->show();
    }
    void TearDown() override {
        menu.reset();
        TnRegistro::Atual().FecharTodos();
        TnFrmMenu::FecharPacote("BriskdicVestar.dll");
    }
    QWidget* abrir(const char* acao) {
        QAction* a = menu->ItemDoMenu(acao);
        EXPECT_NE(a, nullptr) << acao;
        if (!a) return nullptr;
        a->trigger();
        QMdiSubWindow* w = menu->Workspace()->activeSubWindow();
        EXPECT_NE(w, nullptr) << acao;
        return w ? w->widget() : nullptr;
    }
    void fotografar(const char* arquivo) {
        menu->Workspace()->activeSubWindow()->showMaximized();
        QTest::qWait(50);
        EXPECT_TRUE(kiv::ui::CapturarPng(menu.get(), QStringLiteral(KIV_PASTA_TELAS "/") + QString::fromLatin1(arquivo)));
    }
    std::unique_ptr<TnFrmMenuCorvane> menu;
};

TEST_F(TelasRecibos, TheRegistryOpensFromItsMenuWithItsFourTabs) {
    ASSERT_GT(Gerar(2, QDate(2025, 11, 1)), 0);
    ASSERT_GT(Gerar(2, QDate(2025, 12, 1)), 0);
    auto* f = qobject_cast<TnFrmCadastro*>(abrir("actTnKivDMRECIBO"));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Detalhes(), nullptr);
    QStringList abas;
    for (int i = 0; i < f->Detalhes()->count(); ++i) abas << f->Detalhes()->tabText(i).remove(u'&');
    EXPECT_EQ(abas, (QStringList{"Lançamentos Inquilino", "Lançamentos Proprietários", "Pagamentos", "Recebimentos"}));
    EXPECT_EQ(f->Modulo().nClientDataSet.RecordCount(), 1);  // December, the selected competence
    EXPECT_TRUE(dialogos->Textos().isEmpty()) << dialogos->Textos().join(" / ").toStdString();
    fotografar("recibo.png");
}

// On the tenant tab of the registry a person typed into the person column is checked when the
// user moves to the next column: another person than the contract's tenant is refused, cleared,
// and the cursor stays in the person column.
TEST_F(TelasRecibos, TheTenantTabChecksThePersonWhenTheUserLeavesItsColumn) {
    ASSERT_GT(Gerar(2, QDate(2025, 12, 1)), 0);
    auto* f = qobject_cast<TnFrmCadastro*>(abrir("actTnKivDMRECIBO"));
    ASSERT_NE(f, nullptr);
    kiv::ui::TnGradeDataSet* g = f->GradeDetalhe(TnKivDMRECIBO::kAbaInquilino);
    ASSERT_NE(g, nullptr);
    TnDMClientDataSet* aba = f->Modulo().Detalhe(TnKivDMRECIBO::kAbaInquilino);
    const int cPessoa = g->Modelo()->ColunaDoCampo("CODIGOPESSOAFIN");
    const int cEvento = g->Modelo()->ColunaDoCampo("CODIGOEVENTO");
    ASSERT_GE(cPessoa, 0);
    ASSERT_GE(cEvento, 0);
    f->Detalhes()->setCurrentIndex(TnKivDMRECIBO::kAbaInquilino);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    ASSERT_EQ(aba->nClientDataSet.State(), dsInsert);
    EXPECT_EQ(aba->Campo("CODIGOPESSOAFIN").AsInteger(), 121);  // the contract's tenant filled in
    const int linha = g->Modelo()->rowCount() - 1;
    g->setCurrentIndex(g->Modelo()->index(linha, cPessoa));
    // what the cell's editor hands over when the user types 101 and confirms
    ASSERT_TRUE(g->Modelo()->setData(g->Modelo()->index(linha, cPessoa), QStringLiteral("101"), Qt::EditRole));
    EXPECT_EQ(aba->Campo("CODIGOPESSOAFIN").AsInteger(), 101);
    dialogos->Limpar();
    g->setCurrentIndex(g->Modelo()->index(linha, cEvento));
    EXPECT_EQ(dialogos->Textos(), QStringList{"Inquilino não lançado ou baixado no imóvel"});
    EXPECT_TRUE(aba->Campo("CODIGOPESSOAFIN").IsNull());
    EXPECT_EQ(g->currentIndex().column(), cPessoa);
    aba->nClientDataSet.Cancel();
}

TEST_F(TelasRecibos, GenerationShowsTheReceiptsOfItsRun) {
    auto* f = qobject_cast<TnFrmPowerParam*>(abrir("actTnKivDPGeracaoRecibo"));
    ASSERT_NE(f, nullptr);
    f->Modulo().Item("pCompetInicial").SetAsString("11/2025");
    f->Modulo().Item("pCompetFinal").SetAsString("12/2025");
    f->Sincronizar();
    EXPECT_TRUE(f->Executar()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_GT(dynamic_cast<TnDMPowerParamGrid&>(f->Modulo()).nClientDataSet.RecordCount(), 1);
    fotografar("gerar-recibos.png");
}

TEST_F(TelasRecibos, ThePreviewShowsAMonthOfAProperty) {
    auto* f = qobject_cast<TnFrmPowerParam*>(abrir("actTnKivDPPreviaRecibo"));
    ASSERT_NE(f, nullptr);
    f->Modulo().Item("pReferencia").SetAsString("12/2025");
    f->Modulo().Item("pCodigoImovel").SetAsString("2");
    f->Sincronizar();
    EXPECT_TRUE(f->Executar()) << dialogos->Textos().join(" / ").toStdString();
    fotografar("previa-recibo.png");
}

}  // namespace

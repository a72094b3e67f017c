// The contract screen on the desktop (offscreen platform): opened from its menu action
// with its seven tabs and the status label; its picture for the documentation.
#include "AmbienteLocacao.h"
#include "Captura.h"
#include "Desktop.h"
#include "Direitos.h"
#include "FrmCadastro.h"
#include "FrmMenuCorvane.h"
#include "nKivDMCONTRATOINQUILINO_U.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>

using kiv::teste::AmbienteLocacao;

namespace {

class TelaContratoTest : public AmbienteLocacao {};

TEST_F(TelaContratoTest, TheContractScreenOpensFromItsMenuActionWithItsSevenTabs) {
    kiv::ui::RegistrarFormularios();
    // The screen's action is rights-controlled: an administrator holds every right.
    Ndireitos::CriarUsuario(banco.con(), 1, "ADMINISTRADOR", "s3nh4-de-teste", true);
    banco.con().DefinirUsuario(1, "ADMINISTRADOR");
    TnListaAcoes::VerificadorSelecao() = nullptr;
    auto menu = std::make_unique<TnFrmMenuCorvane>();
    menu->setWindowTitle("KIV - Vestar");
    menu->Inicializar();
    menu->resize(1180, 820);
    menu->show();
    QAction* acao = menu->ItemDoMenu("actTnKivDMCONTRATOINQUILINO");
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->text().remove(u'&'), "Locações");
    acao->trigger();
    ASSERT_NE(menu->Workspace()->activeSubWindow(), nullptr);
    auto* f = qobject_cast<TnFrmCadastro*>(menu->Workspace()->activeSubWindow()->widget());
    ASSERT_NE(f, nullptr);
    auto* dm = dynamic_cast<TnKivDMCONTRATOINQUILINO*>(&f->Modulo());
    ASSERT_NE(dm, nullptr);
    ASSERT_NE(f->Detalhes(), nullptr);
    QStringList abas;
    for (int i = 0; i < f->Detalhes()->count(); ++i) abas << f->Detalhes()->tabText(i).remove(u'&');
    EXPECT_EQ(abas, (QStringList{"Locação", "Fiador", "Garantia", "Configurações", "Documentos Diversos", "Eventos Calculados", "Inquilinos"}));
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 3}));
    f->Carregar();
    EXPECT_EQ(dm->FLblBaixa()->Texto, "Ativo");
    menu->Workspace()->activeSubWindow()->showMaximized();
    QTest::qWait(50);
    const QString arquivo = QStringLiteral(KIV_PASTA_TELAS) + QStringLiteral("/contrato.png");
    EXPECT_TRUE(kiv::ui::CapturarPng(menu.get(), arquivo));
    menu.reset();
}

}  // namespace

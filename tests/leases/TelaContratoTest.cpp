// The contract screen on the desktop (offscreen platform): opened from its menu action
// with its seven tabs and the status label; its picture for the documentation.
#include "AmbienteLocacao.h"
#include "Captura.h"
#include "Desktop.h"
#include "Direitos.h"
#include "FrmCadastro.h"
#include "FrmMenuCorvane.h"
#include "Pacotes.h"
#include "nKivDMCONTRATOINQUILINO_U.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>

using kiv::teste::AmbienteLocacao;

namespace {

class TelaContratoTest : public AmbienteLocacao {};

TEST_F(TelaContratoTest, TheContractScreenOpensFromItsMenuActionWithItsSevenTabs) {
    kiv::ui::RegistrarFormularios();
    TnFrmMenu::AbrirPacote("BriskdicVestar.dll");  // the data dictionary, opened first as the program does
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
    EXPECT_EQ(abas,
              (QStringList{"Locação", "Fiador", "Garantia", "Configurações", "Documentos Diversos", "Eventos Calculados", "Inquilinos"}));
    // Every column the screen shows has a caption, none its raw name (the income tax's
    // acronym is its caption).
    const QStringList siglas{"IRRF"};
    QStringList semCaption;
    std::vector<TnDMClientDataSet*> modulos{dm};
    for (int i = 0; i < dm->DetalheCount(); ++i) modulos.push_back(dm->Detalhe(i));
    for (TnDMClientDataSet* m : modulos)
        for (const auto& c : m->nClientDataSet.Campos())
            if (c->Visible && c->DisplayLabel.trimmed() == c->FieldName() && !siglas.contains(c->FieldName()))
                semCaption << m->ClassName() + "." + c->FieldName();
    EXPECT_TRUE(semCaption.isEmpty()) << semCaption.join(", ").toStdString();
    ASSERT_NE(f->Rotulo("CODIGOCONTRATO"), nullptr);
    EXPECT_TRUE(f->Rotulo("CODIGOCONTRATO")->text().contains("Contrato")) << f->Rotulo("CODIGOCONTRATO")->text().toStdString();
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 3}));
    f->Carregar();
    EXPECT_EQ(dm->FLblBaixa()->Texto, "Ativo");
    // The status label is drawn on the screen beside the contract number.
    QLabel* status = f->RotuloModulo("FLblBaixa");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "Ativo");
    EXPECT_TRUE(status->isVisibleTo(f));
    ASSERT_NE(f->Editor("CODIGOCONTRATO"), nullptr);
    EXPECT_TRUE(status->parentWidget()->isAncestorOf(f->Editor("CODIGOCONTRATO")));
    menu->Workspace()->activeSubWindow()->showMaximized();
    QTest::qWait(50);
    const QString arquivo = QStringLiteral(KIV_PASTA_TELAS) + QStringLiteral("/contrato.png");
    EXPECT_TRUE(kiv::ui::CapturarPng(menu.get(), arquivo));
    menu.reset();
    TnRegistro::Atual().FecharTodos();
    TnFrmMenu::FecharPacote("BriskdicVestar.dll");
}

}  // namespace

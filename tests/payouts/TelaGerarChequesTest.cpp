// The cheque run on the desktop: searched, some rows marked, drawn for docs/telas.
#include "AmbienteRepasse.h"

#include "Captura.h"
#include "Desktop.h"
#include "FrmPowerParam.h"
#include "Janelas.h"
#include "Pacotes.h"
#include "nKivDPGerarCheques_U.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace teste;

namespace {

// Runs the cheque search in its real form and saves a picture of the result. SetUp installs the
// desktop and opens the dictionary package before the base fixture, and TearDown undoes this in
// reverse. The test creates titles and shares, fills the module's parameters, lets the factory
// build the form for that module, and then checks the rows, marks one and captures the window.
class TelaGerarCheques : public AmbienteRepasse {
protected:
    void SetUp() override {
        kiv::ui::InstalarDesktop();
        TnFrmMenu::AbrirPacote("BriskdicVestar.dll");  // the data dictionary, opened first as the program does
        AmbienteRepasse::SetUp();
    }
    void TearDown() override {
        AmbienteRepasse::TearDown();
        TnFrmMenu::FecharPacote("BriskdicVestar.dll");
    }
};

TEST_F(TelaGerarCheques, ChequesMarcadosParaADocumentacao) {
    Dono(10, 78, 4);
    // The two shares, 60 and 40, make up the whole of owner 10's part in property 78.
    Rateio(10, 78, 5, "60");
    Rateio(10, 78, 7, "40");
    TituloDono(2000, 10, 78, "2500.00");
    Dono(20, 79, 1);
    TituloDono(2001, 20, 79, "980.00");
    auto* dp = Nutilform::CriarDM<TnKivDPGerarCheques>(QStringLiteral("TnKivDPGerarCheques"));
    dp->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
    dp->Item("pDataInicial").SetAsString(QStringLiteral("01/04/2026"));
    dp->Item("pDataFinal").SetAsString(QStringLiteral("30/04/2026"));
    dp->Item("pDataEmissao").SetAsString(QStringLiteral("20/04/2026"));
    dp->Item("pCodigoContaBanc").SetAsString(QStringLiteral("1"));
    // The highest amount of one cheque; the rest goes on another, so 1360.00 leaves 360.00 and
    // 980.00 needs no split.
    dp->Item("pChequeValor").SetAsString(QStringLiteral("1000,00"));
    auto* form = qobject_cast<TnFrmPowerParam*>(TnFabricaFormularios::Criar(*dp));
    ASSERT_NE(form, nullptr);
    form->resize(1000, 640);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // On failure the collected error messages are printed with the check.
    ASSERT_TRUE(form->Executar()) << Erros().join(" / ").toStdString();
    // Owner A: 1360.00 as 1000.00 + 360.00; the split title, 60 % as 1000.00 + 500.00 and 40 % as 1000.00; owner B: 980.00.
    EXPECT_EQ(Valores(dp->nClientDataSet, QStringLiteral("VALORREPASSE")),
              (QStringList{QStringLiteral("1000.00"), QStringLiteral("360.00"), QStringLiteral("1000.00"), QStringLiteral("500.00"),
                           QStringLiteral("1000.00"), QStringLiteral("980.00")}));
    Marcar(dp, {1});
    // The mark was set in the module, so the form is refreshed and its events handled before the
    // capture.
    form->Sincronizar();
    QApplication::processEvents();
    EXPECT_TRUE(form->BotaoModulo(QStringLiteral("Selecionar todos."))->isEnabled());
    const QString arquivo = QStringLiteral(KIV_PASTA_TELAS) + QStringLiteral("/gerar-cheques.png");
    ASSERT_TRUE(kiv::ui::CapturarPng(form, arquivo));
    // Reads the file back: an unreadable picture has width 0, while the form was sized to 1000.
    EXPECT_GT(QImage(arquivo).width(), 900);
    // Deleted here, before TearDown closes the package opened for it.
    delete form;
}

}  // namespace

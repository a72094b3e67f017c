// The demo office as a new user finds it after the first start: payouts by cheque and in cash
// in its history, shown by the cheque register and by both cancellations.
#include "AmbienteRepasse.h"

#include "EscopoTransacao.h"
#include "HistoricoRepasses.h"
#include "nKivDCCHEQUE_U.h"
#include "nKivDPCancelarCheques_U.h"
#include "nKivDPCancelarRepasseCarteira_U.h"

using namespace teste;

namespace {

// Generates the demo office's payout history and checks that the screens show it. The first case
// compares the cheque register and the two cancellation forms with counts taken from the tables;
// the second generates receipts and payouts together and compares the result with a database that
// got the payouts alone. GerarHistoricoRepasses returns the number of payouts made, cheques and
// cash together, and the checks rest on that figure.
class HistoricoDemonstracao : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration path points into a temporary folder before nConfig() is first called
        // here, which keeps the run away from the user's own settings.
        qputenv("KIV_CONFIG", pasta_.filePath(QStringLiteral("nKiv.ini")).toLocal8Bit());
        dialogos = std::make_shared<TnDialogosRoteirizados>();
        DefinirDialogos(dialogos);
        Nutilconfig::nConfig().DefinirModoTeste(true);
    }
    void TearDown() override {
        // The open modules are closed while banco_ still exists, since the fixture's members are
        // destroyed only after TearDown.
        TnRegistro::Atual().FecharTodos();
        DefinirDialogos(nullptr);
    }
    QTemporaryDir pasta_;
    kiv::teste::BancoTeste banco_{true};
    std::shared_ptr<TnDialogosRoteirizados> dialogos;
};

TEST_F(HistoricoDemonstracao, RegistroECancelamentosMostramLinhasReais) {
    auto& con = banco_.con();
    EXPECT_EQ(Contar(con, QStringLiteral("YSTCHEQUE")), 0);  // the template keeps no history
    EXPECT_EQ(Contar(con, QStringLiteral("PESSOAGRUPO WHERE TIPOGRUPOPESSOA = 1 AND CODIGOCONTA IS NULL")), 0);
    const int feitos = GerarHistoricoRepasses(con);
    EXPECT_GT(feitos, 4);
    const int cheques = Contar(con, QStringLiteral("YSTCHEQUE WHERE TIPOCHEQUE = 0"));
    EXPECT_GT(cheques, 1);
    // Each cheque payout has one LOTECHEQUE row, so the two counts must agree.
    EXPECT_EQ(Contar(con, QStringLiteral("LOTECHEQUE")), cheques);
    EXPECT_GT(Contar(con, QStringLiteral("TITULOSCARTEIRA")), 1);
    EXPECT_GT(Contar(con, QStringLiteral("YSTACERTOCH")), 0);  // the cheques were posted
    EXPECT_GT(Contar(con, QStringLiteral("YSTACERTOCXTT")), 0);

    auto* lista = Nutilform::CriarDM<TnKivDCCHEQUE>(QStringLiteral("TnKivDCCHEQUE"));
    lista->Abrir();
    EXPECT_EQ(lista->nClientDataSet.RecordCount(), cheques);

    auto* cc = Nutilform::CriarDM<TnKivDPCancelarCheques>(QStringLiteral("TnKivDPCancelarCheques"));
    // The cheques are looked up in December 2025 and the cash payouts below in January 2026; each
    // period must take in every generated payout of its kind for the counts to match.
    cc->FormularioProcesso();
    cc->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
    cc->Item("pDataInicial").SetAsString(QStringLiteral("01/12/2025"));
    cc->Item("pDataFinal").SetAsString(QStringLiteral("31/12/2025"));
    cc->Item("pCodigoContaBanc").SetAsString(QStringLiteral("1"));
    ASSERT_TRUE(cc->ExecutarExterno()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(cc->nClientDataSet.RecordCount(), cheques);

    auto* cr = Nutilform::CriarDM<TnKivDPCancelarRepasseCarteira>(QStringLiteral("TnKivDPCancelarRepasseCarteira"));
    cr->FormularioProcesso();
    cr->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
    cr->Item("pDataInicial").SetAsString(QStringLiteral("01/01/2026"));
    cr->Item("pDataFinal").SetAsString(QStringLiteral("31/01/2026"));
    ASSERT_TRUE(cr->ExecutarExterno()) << dialogos->Textos().join(" / ").toStdString();
    // The total less the cheques leaves the cash payouts: with 7 payouts and 3 cheques, for
    // example, this form would list 4.
    EXPECT_EQ(cr->nClientDataSet.RecordCount(), feitos - cheques);
}

// The first start's history as one step: the receipts of every month before the current one,
// then the payouts of 11/2025 and 12/2025, the same payouts as on the demo without the longer
// history; the months it does not pay stay open.
TEST_F(HistoricoDemonstracao, HistoricoDeRecibosEDeRepassesNumSoPasso) {
    // The reference database gets no receipt history, only the payouts, and supplies the count and
    // the cheques to compare with.
    kiv::teste::BancoTeste semHistorico{true};
    const int feitosSem = GerarHistoricoRepasses(semHistorico.con());
    // Sorting by cheque number gives both lists the same order, so they can be compared whole:
    // number, amount and payee.
    auto cheques = [](kiv::db::TnDMConexao& con) {
        return Linhas(con, QStringLiteral("SELECT NUMEROCHEQUE, VALOR, NOMINAL FROM YSTCHEQUE ORDER BY NUMEROCHEQUE"));
    };
    auto& con = banco_.con();
    {
        // Both generators run inside one transaction, confirmed once at the end. The receipts come
        // first, so the payouts have to pick their months out of the longer history.
        kiv::db::EscopoTransacao tr(con);
        // Seen from 27/12/2026, the last month before the current one is November 2026. That is
        // why receipts are expected for 2026-11 and none for 2026-12.
        EXPECT_GT(GerarHistoricoRecibos(con, QDate(2026, 12, 27)), 200);
        EXPECT_EQ(GerarHistoricoRepasses(con), feitosSem);
        tr.Confirmar();
    }
    EXPECT_EQ(cheques(con), cheques(semHistorico.con()));
    EXPECT_FALSE(cheques(con).isEmpty());
    // Walks from each settlement through its title to the receipt, to find which reference months
    // were settled at all.
    const QString baixados = QStringLiteral(
        "SELECT DISTINCT R.DTREFERENCIA FROM TITULOSBAIXA B JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = B.CODIGOESCRIT AND "
        "RT.CODIGOTITULO = B.CODIGOTITULO JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT AND R.CODIGORECIBO = RT.CODIGORECIBO "
        "ORDER BY 1");
    EXPECT_EQ(Linhas(con, baixados), (QStringList{QStringLiteral("2025-11-01"), QStringLiteral("2025-12-01")}));
    // Equal counts show that the longer history adds open receipts but no further settlements.
    EXPECT_EQ(Contar(con, QStringLiteral("TITULOSBAIXA")), Contar(semHistorico.con(), QStringLiteral("TITULOSBAIXA")));
    EXPECT_GT(Contar(con, QStringLiteral("RECIBO WHERE DTREFERENCIA = '2026-11-01'")), 0);
    EXPECT_EQ(Contar(con, QStringLiteral("RECIBO WHERE DTREFERENCIA = '2026-12-01'")), 0);
}

}  // namespace

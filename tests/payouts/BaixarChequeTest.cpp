// Settlement of owner titles by cheque: open titles paid in advance by a cheque of the chosen
// account are listed and settled once, marked for that cheque.
#include "AmbienteRepasse.h"

#include "nKivDPBaixarCheque_U.h"

using namespace teste;

namespace {

class BaixarCheque : public AmbienteRepasse {
protected:
    void SetUp() override {
        // Must come first: it builds the office and settles the March title whose code,
        // tituloDono_, gets a cheque below.
        AmbienteRepasse::SetUp();
        Sql(con(), QStringLiteral("INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOAGENCIABANC, NRCONTABANC) VALUES "
                                  "(1, 2, 1, '222')"));
        // Both titles are created before any cheque, because Adiantar needs the code of an
        // existing title.
        abril_ = TituloAberto(D(1, 4, 2026));
        maio_ = TituloAberto(D(1, 5, 2026));
        // April paid in advance from account 1, May from account 2; the settled March title by account 1.
        chequeAbril_ = Adiantar(abril_, 1, 301);
        Adiantar(maio_, 2, 302);
        Adiantar(tituloDono_, 1, 303);
    }
    // Generates and saves the month's first receipt, then reloads it from the side of owner 10,
    // which is where the owner title's code is found. Nothing is settled here, so the title stays
    // open, unlike the March one.
    int TituloAberto(QDate competencia) {
        TnKivDPGerarRecibo g(false, con());
        g.CodigoEscrit = 1;
        g.Competencia = competencia;
        g.GerarRecibo();
        g.GravarRecibo({g.Recibos()[0].get()});
        TRecibo dono = TServicoBaixaRecibo(con()).CarregarRecibo(1, g.Recibos()[0]->codigoRecibo, TTipoPessoa::Proprietario, 10);
        return dono.codigoTitulo;
    }
    // Writes a cheque for a title without settling it. The cheque is copied into cs, so the code
    // given by the writer has to be read from cs[0]; c never receives it.
    int Adiantar(int titulo, int conta, int numero) {
        TTitulo t;
        t.codigoEscrit = 1;
        t.codigoTitulo = titulo;
        t.codigoPessoa = 10;
        std::vector<TTitulo> ts{t};
        TCheque c(1, 1, 1);
        c.CodigoContaBanc = conta;
        c.NumeroCheque = numero;
        c.Valor = M("1360.00");
        c.DataEmissao = D(20, 4, 2026);
        std::vector<TCheque> cs{c};
        kiv::db::EscopoTransacao tr(con());
        TServicoBaixaRecibo(con()).GravarTitulo(ts, cs);
        tr.Confirmar();
        return cs[0].CodigoCheque;
    }
    // The period is the single day on which Adiantar issues its cheques; only the settlement date
    // varies between tests.
    TnKivDPBaixarCheque* Abrir(const char* dataBaixa) {
        auto* dp = Nutilform::CriarDM<TnKivDPBaixarCheque>(QStringLiteral("TnKivDPBaixarCheque"));
        dp->FormularioProcesso();
        dp->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
        dp->Item("pDataInicial").SetAsString(QStringLiteral("20/04/2026"));
        dp->Item("pDataFinal").SetAsString(QStringLiteral("20/04/2026"));
        dp->Item("pCodigoContaBanc").SetAsString(QStringLiteral("1"));
        dp->Item("pDataBaixa").SetAsString(QString::fromLatin1(dataBaixa));
        return dp;
    }
    int abril_ = 0, maio_ = 0, chequeAbril_ = 0;
};

TEST_F(BaixarCheque, SoOAdiantadoDaContaEhListadoEBaixadoUmaVez) {
    auto* dp = Abrir("10/05/2026");
    ASSERT_TRUE(dp->ExecutarExterno()) << Erros().join(" / ").toStdString();
    ASSERT_EQ(dp->nClientDataSet.RecordCount(), 1);
    EXPECT_EQ(dp->nClientDataSet.FieldByName(QStringLiteral("CODIGOTITULO")).AsInteger(), abril_);
    EXPECT_EQ(dp->nClientDataSet.FieldByName(QStringLiteral("Valor")).AsMoney(), M("1360.00"));
    dp->Tecla(VK_RETURN);
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    // The inner joins give a row only when the settlement and its payout link both exist, and one
    // expected row also rules out a second settlement. The link holds the cheque's code, not its
    // number 301, and the date is the typed 10/05/2026 instead of the issue date.
    EXPECT_EQ(
        Linhas(con(), QStringLiteral("SELECT B.VLRPAGO, B.PAGADORTITULO, R.CODIGOREPASSE, B.DTPAGAMENTO FROM TITULOSBAIXA B JOIN "
                                     "TITULOSBAIXAREPASSE R ON R.CODIGOESCRIT = B.CODIGOESCRIT AND R.CODIGOTITULO = B.CODIGOTITULO AND "
                                     "R.CODIGOTITULOBAIXA = B.CODIGOTITULOBAIXA WHERE B.CODIGOTITULO = %1")
                          .arg(abril_)),
        QStringList{QStringLiteral("1360.00|2|%1|2026-05-10").arg(chequeAbril_)});
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(maio_)), 0);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
    // A second run with the same parameters must find nothing, since April now has its settlement.
    ASSERT_TRUE(dp->ExecutarExterno());
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
    ASSERT_EQ(dp->MsgLista.Count(), 1);
    EXPECT_EQ(dp->MsgLista[0].texto, QStringLiteral("Nenhum título em aberto pago por cheque no período."));
}

// The date is one day before the April receipt's month begins. The run still lists the title; the
// refusal comes at the save, which leaves the row in the grid.
TEST_F(BaixarCheque, DataDeBaixaAntesDaCompetenciaNaoGravaNada) {
    auto* dp = Abrir("31/03/2026");
    ASSERT_TRUE(dp->ExecutarExterno());
    dp->Tecla(VK_RETURN);
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(Erros(), QStringList{QStringLiteral("A data de pagamento (31/03/2026) é anterior à competência do recibo (04/2026).")});
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(abril_)), 0);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 1);
}

}  // namespace

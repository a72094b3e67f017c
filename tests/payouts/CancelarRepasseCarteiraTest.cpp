// Cash-payout cancellation: batches listed by their settlement dates and valued by their own
// rows, cancelled together in one transaction with the reversal of their postings.
#include "AmbienteRepasse.h"

#include "nKivDPCancelarRepasseCarteira_U.h"
#include "nKivDPGerarRepasseCarteira_U.h"

using namespace teste;

namespace {

// Pays two owners in cash through the real payout run, then lists and cancels those batches with
// the cancellation module. The fixture holds three settlements: 1360.00 and 200.00 paid in cash,
// and 100.00 on the March title marked as paid by another payout. That third one must never be
// freed or counted in a batch value. Estado takes a snapshot that the tests compare, either with
// the expected result or with itself after a refused save.
class CancelarRepasseCarteira : public AmbienteRepasse {
protected:
    void SetUp() override {
        AmbienteRepasse::SetUp();
        // Has to precede the cash run, which is what creates the posting counted at the end of
        // SetUp.
        InicioIntegracao(D(1, 4, 2026));
        // A later settlement of the March title already paid out by another payout (a remittance).
        const int segunda = Baixa(tituloDono_, 2, "100.00", D(16, 4, 2026));
        // The mark must be set before the cash run, or this settlement would be offered as well
        // and the March batch would be worth 1460.00 instead of 1360.00.
        Sql(con(), QStringLiteral("UPDATE TITULOSBAIXA SET PAGADORTITULO = 3 WHERE CODIGOTITULO = %1 AND CODIGOTITULOBAIXA = %2")
                       .arg(tituloDono_)
                       .arg(segunda));
        Dono(20, 79, 0);
        TituloDono(2001, 20, 79, "200.00", D(30, 4, 2026));
        // Both owners paid in cash on 30/04, posted against the cash account.
        auto* g = Nutilform::CriarDM<TnKivDPGerarRepasseCarteira>(QStringLiteral("TnKivDPGerarRepasseCarteira"));
        g->FormularioProcesso();
        g->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
        g->Item("pDataInicial").SetAsString(QStringLiteral("01/04/2026"));
        g->Item("pDataFinal").SetAsString(QStringLiteral("30/04/2026"));
        g->Item("pDataPagamento").SetAsString(QStringLiteral("30/04/2026"));
        g->Item("pCodigoContaCaixa").SetAsString(QStringLiteral("1101"));
        ASSERT_TRUE(g->ExecutarExterno()) << Erros().join(" / ").toStdString();
        g->actSelTodosRecibos();
        ASSERT_TRUE(g->Gravar()) << Erros().join(" / ").toStdString();
        TnRegistro::Atual().FecharTodos();
        // The two batches share one posting, so cancelling both has to bring the count of
        // YSTACERTO from 1 to 0.
        ASSERT_EQ(Contar(con(), QStringLiteral("YSTACERTO")), 1);
        ASSERT_EQ(Valor(con(), QStringLiteral("SELECT COUNT(DISTINCT SEQ) FROM TITULOSCARTEIRA")), QStringLiteral("2"));
    }
    TnKivDPCancelarRepasseCarteira* Abrir(const char* de, const char* ate) {
        auto* dp = Nutilform::CriarDM<TnKivDPCancelarRepasseCarteira>(QStringLiteral("TnKivDPCancelarRepasseCarteira"));
        dp->FormularioProcesso();
        dp->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
        dp->Item("pDataInicial").SetAsString(QString::fromLatin1(de));
        dp->Item("pDataFinal").SetAsString(QString::fromLatin1(ate));
        return dp;
    }
    // Returns the settlement rows followed by the counts of cash rows and postings. Passing column
    // 0 to ComOrdem restarts the places at each title, so the March title gets 1 and 2 and title
    // 2001 gets 1.
    QStringList Estado() {
        QStringList r = ComOrdem(Linhas(con(), QStringLiteral("SELECT CODIGOTITULO, CODIGOTITULOBAIXA, PAGADORTITULO FROM TITULOSBAIXA "
                                                              "WHERE CODIGOTITULO IN (%1, 2001) ORDER BY 1, 2")
                                                   .arg(tituloDono_)),
                                 0);
        r << Valor(con(), QStringLiteral("SELECT COUNT(*) FROM TITULOSCARTEIRA"))
          << Valor(con(), QStringLiteral("SELECT COUNT(*) FROM YSTACERTO"));
        return r;
    }
};

TEST_F(CancelarRepasseCarteira, ListaPelasDatasDaBaixaComOValorDoLote) {
    struct Caso {
        const char* de;
        const char* ate;
        QStringList valores;
    };
    // Both batches were paid on 30/04, so the second and third cases tell settlement date from
    // payment date: 15/04 alone finds 1360.00, and 30/04 alone finds only 200.00. The last range
    // falls between the settlements and finds nothing, yet the run still succeeds.
    for (const Caso& c : {Caso{"15/04/2026", "30/04/2026", {QStringLiteral("1360.00"), QStringLiteral("200.00")}},
                          Caso{"15/04/2026", "15/04/2026", {QStringLiteral("1360.00")}},
                          Caso{"30/04/2026", "30/04/2026", {QStringLiteral("200.00")}}, Caso{"17/04/2026", "29/04/2026", {}}}) {
        SCOPED_TRACE(c.de);
        auto* dp = Abrir(c.de, c.ate);
        ASSERT_TRUE(dp->ExecutarExterno()) << Erros().join(" / ").toStdString();
        EXPECT_EQ(Valores(dp->nClientDataSet, QStringLiteral("Valor")), c.valores);
        TnRegistro::Atual().FecharTodos();
    }
}

TEST_F(CancelarRepasseCarteira, DoisLotesCanceladosComAReversaoESoAsSuasBaixasLiberadas) {
    auto* dp = Abrir("15/04/2026", "30/04/2026");
    ASSERT_TRUE(dp->ExecutarExterno());
    dp->actSelTodosRecibos();
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    // The March title's second settlement keeps its mark 3, because it belongs to no cash batch,
    // while the other two return to null.
    EXPECT_EQ(Estado(), (QStringList{QStringLiteral("%1|1|null").arg(tituloDono_), QStringLiteral("%1|2|3").arg(tituloDono_),
                                     QStringLiteral("2001|1|null"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
}

TEST_F(CancelarRepasseCarteira, VerificacaoRecusadaOuNadaMarcadoNaoMudaNada) {
    const QStringList antes = Estado();
    auto* dp = Abrir("15/04/2026", "30/04/2026");
    ASSERT_TRUE(dp->ExecutarExterno());
    dp->Tecla(VK_RETURN);
    dp->Tecla(VK_RETURN);  // marked and unmarked again
    // Nothing is marked at this point, so the save must leave both the database and the grid as
    // they were.
    dp->Gravar();
    EXPECT_EQ(Estado(), antes);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 2);

    // Removing the integration configuration makes the save fail. Both marks must survive the
    // refusal, and so must the batches and their posting.
    Sql(con(), QStringLiteral("DELETE FROM YSTCFGLOCACAO"));
    dp->actSelTodosRecibos();
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(Estado(), antes);
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 2);
    EXPECT_EQ(dp->ContarMarcados(QStringLiteral("Cancelar")), 2);
}

}  // namespace

// The settlement reversal "Cancelar Recebimentos" / "Cancelar Pagamentos": marks, the
// refusal of titles paid on to the owner, and the save in one transaction that reverts
// the postings and undoes each settlement through the settlement service.
#include "AmbienteBaixas.h"

#include "nKivDPExtornoTitulos_U.h"

#include "EscopoTransacao.h"
#include "IntegracaoKivYst.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"

using kiv::teste::AmbienteBaixas;

namespace {

// Each test starts from one March 2026 receipt, settles it with baixar, reverses it through the
// screen that tela opens, and compares retrato from before and after. The snapshots are plain text
// lists, so a title, link or settlement row that is left over, missing or changed shows up as a
// difference.
class EstornoTest : public AmbienteBaixas {
protected:
    void SetUp() override { marco = gerar(D(1, 3, 2026)); }
    // Every row the settlement side writes.
    QStringList retrato() {
        QStringList r;
        // The title tables are compared row by row in a fixed key order; the two YSTACERTO tables
        // only by their number of rows.
        for (const char* s : {"SELECT * FROM TITULOS ORDER BY CODIGOTITULO", "SELECT * FROM RECIBOTITULOS ORDER BY CODIGOTITULO",
                              "SELECT * FROM TITULOSBAIXA ORDER BY CODIGOTITULO, CODIGOTITULOBAIXA", "SELECT * FROM TITULOSBAIXAEVENTOS",
                              "SELECT COUNT(*) FROM YSTACERTO", "SELECT COUNT(*) FROM YSTACERTOCXTT"})
            r << linhas(QString::fromLatin1(s));
        return r;
    }
    // Settles a receipt's side on a date (whole balance unless a nominal is given), posting the tenant side.
    void baixar(int recibo, QDate data, TTipoPessoa lado = TTipoPessoa::Inquilino, const char* nominal = nullptr) {
        TServicoBaixaRecibo s(con());
        TRecibo r = s.CarregarRecibo(1, recibo, lado, lado == TTipoPessoa::Inquilino ? 500 : 10);
        // An empty Money stands for the whole balance, so a nominal is passed on only for a
        // partial payment.
        TServicoCalcularRecibo().CalcularRecibo(r, data, nominal ? M(nominal) : kiv::Money());
        // The settlement and its posting share one transaction, confirmed only after both have
        // run, so a test does not start from a settlement with half its rows.
        kiv::db::EscopoTransacao tr(con());
        s.BaixarRecibo(r, int(lado));
        if (lado == TTipoPessoa::Inquilino) {
            TnIntegracaoKivYst y(con());
            y.CodigoEscrit = 1;
            y.CodigoContaContraP = 1101;
            y.DataOperacao = data;
            // The posting names the attached title when the receipt has one, and the receipt's own
            // title otherwise.
            y.Titulos = {r.tituloAnexado ? r.tituloAnexado->codigoTitulo : r.codigoTitulo};
            y.ModuloIntegracao = 52;
            y.GerarIntegracao();
        }
        tr.Confirmar();
    }
    TnKivDPExtornoTitulos* tela(bool inquilino = true) {
        auto* dm = abrir<TnKivDPExtornoTitulos>(inquilino ? "TnKivDPExtornoTitulosInquilino" : "TnKivDPExtornoTitulosProprietario");
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a pointer.
        EXPECT_TRUE(dm->ExecutarExterno()) << dialogos->Textos().join(" / ").toStdString();
        return dm;
    }
    // The marks of the grid, property rows as "-".
    static QStringList marcas(TnKivDPExtornoTitulos& dm) {
        QStringList r;
        for (int i = 0; i < dm.nClientDataSet.RecordCount(); ++i) {
            const QString m = dm.nClientDataSet.ValorEm(i, "EXTORNAR").toString();
            r << (m.isEmpty() ? QStringLiteral("-") : m);
        }
        return r;
    }
    // Enter on a grid row, answering its question with Sim.
    bool enter(TnKivDPExtornoTitulos& dm, int linha, bool pergunta = true) {
        // linha counts from 0 like the list from marcas, while the record number counts from 1:
        // row 1, the first title under the property row, is record 2.
        dm.nClientDataSet.SetRecNo(linha + 1);
        // The answer has to be waiting before the key is sent. Callers that expect no question
        // pass false, so that no unused answer is queued.
        if (pergunta) dialogos->Responder(0);
        return dm.Tecla(VK_RETURN);
    }
    int marco = 0;
};

TEST_F(EstornoTest, PostedSettlementIsRevertedAndUndoneAndTheRowCannotBeMarkedAgain) {
    // Taken before the settlement, so that equality after the save means the titles, the
    // settlement rows and the posting counts are all back.
    const QStringList antes = retrato();
    inicioIntegracao("2026-03-01");
    baixar(marco, D(20, 3, 2026));
    // Makes sure there is a posting to revert; without it the final comparison could pass with
    // nothing posted at all.
    ASSERT_EQ(valor("SELECT COUNT(*) FROM YSTACERTOCXTT"), "1");
    auto* dm = tela();
    EXPECT_EQ(marcas(*dm), (QStringList{"-", "Não"}));
    ASSERT_TRUE(enter(*dm, 1));
    EXPECT_EQ(marcas(*dm), (QStringList{"-", "Sim"}));
    ASSERT_TRUE(dm->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    ::teste::Sql(con(), "DELETE FROM YSTCFGFINANCEIRO");
    EXPECT_EQ(retrato(), antes);
    // The reversed row stays in the grid with its own mark instead of disappearing.
    EXPECT_EQ(marcas(*dm), (QStringList{"-", "Ext"}));
    EXPECT_EQ(dm->nDBGrid.EstiloCelula(1, "NOME").CorFonte, "#FF0000");
    // A reversed row stays as it is: Enter, Ctrl+Ins.
    ASSERT_TRUE(enter(*dm, 1, false));
    ASSERT_TRUE(dm->Clicar("Selecionar todos."));
    EXPECT_EQ(marcas(*dm), (QStringList{"-", "Ext"}));
    // Neither Enter nor the select-all button may leave a pending change, or a second save would
    // have work to do on a title already reversed.
    EXPECT_FALSE(dm->TemAlteracao());
}

TEST_F(EstornoTest, APartialPaymentGoesBackIntoOneOpenTitle) {
    const QStringList antes = retrato();
    // Paying 1000.00 of the 1500.00 title splits it into a settled part of 1000.00 and an open
    // balance of 500.00.
    baixar(marco, D(20, 3, 2026), TTipoPessoa::Inquilino, "1000.00");
    auto* dm = tela();
    ASSERT_EQ(dm->nClientDataSet.RecordCount(), 2);  // the split part; the balance title is still open
    ASSERT_TRUE(enter(*dm, 1));
    ASSERT_TRUE(dm->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(retrato(), antes);
    // The three values are joined into one text: a single tenant title, worth 1500.00 again, with
    // situation 0 (open). Two titles left over would give a count of 2.
    EXPECT_EQ(valor("SELECT COUNT(*) || '|' || MAX(VLR) || '|' || MAX(SITUACAO) FROM TITULOS T JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = "
                    "T.CODIGOESCRIT AND RT.CODIGOTITULO = T.CODIGOTITULO WHERE RT.TIPOPESSOA = 2"),
              "1|1500.00|0");
}

TEST_F(EstornoTest, BalanceAndSplitPartMarkedTogetherAreUndoneInTheirOrder) {
    const QStringList antes = retrato();
    baixar(marco, D(20, 3, 2026), TTipoPessoa::Inquilino, "1000.00");
    // Without a nominal this pays what the first payment left, 500.00, so both parts are now
    // settled and the grid holds the property row and two titles.
    baixar(marco, D(31, 3, 2026));
    auto* dm = tela();
    ASSERT_EQ(dm->nClientDataSet.RecordCount(), 3);
    // One Enter on the property row marks both titles, so the save itself has to find the order in
    // which to undo them.
    ASSERT_TRUE(enter(*dm, 0));  // the property row: every title of the property
    EXPECT_EQ(marcas(*dm), (QStringList{"-", "Sim", "Sim"}));
    ASSERT_TRUE(dm->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(retrato(), antes);
}

TEST_F(EstornoTest, TitlesPaidOnToTheOwnerAreNeverMarked) {
    baixar(marco, D(20, 3, 2026));
    baixar(marco, D(15, 4, 2026), TTipoPessoa::Proprietario);
    struct Caso {
        const char* nome;
        const char* marcador;
        QString texto;
    };
    // Each case pairs a PAGADORTITULO value with the refusal it must give: 2 the cheque text, 3
    // the remittance text.
    for (const Caso& c : {Caso{"cheque", "2", "Esse título tem um cheque emitido."},
                          Caso{"remittance", "3", "Esse título ja foi incluido em uma remessa."}}) {
        // Adds the case name to a failure message, since both cases run through the same lines.
        SCOPED_TRACE(c.nome);
        ::teste::Sql(con(), QString("UPDATE TITULOSBAIXA SET PAGADORTITULO = %1 WHERE CODIGOTITULO IN (SELECT CODIGOTITULO FROM "
                                    "RECIBOTITULOS WHERE TIPOPESSOA = 1)")
                                .arg(c.marcador));
        // The screen is opened again for each case so that its list is loaded after the UPDATE.
        auto* dm = tela(false);
        ASSERT_EQ(marcas(*dm), (QStringList{"-", "Não"}));
        EXPECT_FALSE(enter(*dm, 1, false));  // refused before any question
        EXPECT_EQ(dialogos->Textos().last(), c.texto);
        // Unlike Enter on the title row, which returns false, Enter on the property row succeeds
        // even though it leaves the title unmarked.
        ASSERT_TRUE(enter(*dm, 0));  // the property row marks nothing and says why
        EXPECT_EQ(dialogos->Textos().last(), "Existem títulos selecionados que possuem movimentação financeira e não serão cancelados!");
        ASSERT_TRUE(dm->Clicar("Selecionar todos."));
        EXPECT_EQ(marcas(*dm), (QStringList{"-", "Não"}));
        EXPECT_FALSE(dm->TemAlteracao());
        // Closes this case's screen before the next one changes the marker and opens its own.
        TnRegistro::Atual().FecharTodos();
    }
}

TEST_F(EstornoTest, APaidOutSettlementOfAMarkedTitleRefusesTheWholeSave) {
    baixar(marco, D(15, 4, 2026), TTipoPessoa::Proprietario);
    auto* dm = tela(false);
    // The title is marked while it can still be reversed; the marker changes only afterwards, so
    // the refusal has to come from the check made by the save.
    ASSERT_TRUE(enter(*dm, 1));
    // Paid out meanwhile by a cheque.
    ::teste::Sql(con(), "UPDATE TITULOSBAIXA SET PAGADORTITULO = 2");
    // Taken after the UPDATE, because the changed marker is itself part of the snapshot.
    const QStringList antes = retrato();
    EXPECT_FALSE(dm->Gravar());
    EXPECT_EQ(dialogos->Textos().last(), "Esse título tem um cheque emitido.");
    EXPECT_EQ(retrato(), antes);
    // A refused save keeps the user's mark.
    EXPECT_EQ(marcas(*dm), (QStringList{"-", "Sim"}));
}

TEST_F(EstornoTest, WithoutAStartDateTheTenantSideReversesWithoutPosting) {
    const QStringList antes = retrato();
    // baixar asks for a posting here as well, but inicioIntegracao was not called, so the reversal
    // finds none and must still succeed.
    baixar(marco, D(20, 3, 2026));  // nothing posts without a start date
    auto* dm = tela();
    ASSERT_TRUE(enter(*dm, 1));
    ASSERT_TRUE(dm->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(retrato(), antes);
}

TEST_F(EstornoTest, OnlySettlementsFromTheStartDateOnAreReverted) {
    const int abril = gerar(D(1, 4, 2026));
    baixar(marco, D(20, 3, 2026));  // before the start date: not posted
    inicioIntegracao("2026-04-01");
    baixar(abril, D(10, 4, 2026));
    // With a start date of 1 April, the settlement of 10 April is posted and the one of 20 March
    // is not, hence one row for two settlements.
    ASSERT_EQ(valor("SELECT COUNT(*) FROM YSTACERTO"), "1");
    auto* dm = tela();
    ASSERT_TRUE(dm->Clicar("Selecionar todos."));
    ASSERT_TRUE(dm->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    // Both settlements are undone, although only one of them had a posting to revert.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TITULOSBAIXA"), "0");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM YSTACERTO"), "0");
    // Marked by Ctrl+Ins: the list is loaded again and holds nothing settled.
    EXPECT_TRUE(dm->nClientDataSet.IsEmpty());
}

TEST_F(EstornoTest, CtrlInsTwiceUnmarksAndASettledTitleWithoutSettlementIsOnlySetOpen) {
    // The lowest title number on the tenant side of the March receipt. Its situation is then set
    // to 1 directly, which leaves it settled with no row in TITULOSBAIXA.
    const int titulo =
        valor(QString("SELECT MIN(CODIGOTITULO) FROM RECIBOTITULOS WHERE CODIGORECIBO = %1 AND TIPOPESSOA = 2").arg(marco)).toInt();
    ::teste::Sql(con(), QString("UPDATE TITULOS SET SITUACAO = 1 WHERE CODIGOTITULO = %1").arg(titulo));
    auto* dm = tela();
    ASSERT_EQ(marcas(*dm), (QStringList{"-", "Não"}));
    // A sequence of 0 shows that the listed title has no settlement behind it.
    EXPECT_EQ(dm->nClientDataSet.ValorEm(1, "SEQTITULO").toInt(), 0);
    ASSERT_TRUE(dm->Clicar("Selecionar todos."));
    // The second click takes back the marks of the first, and the pending change goes with them.
    ASSERT_TRUE(dm->Clicar("Selecionar todos."));
    EXPECT_EQ(marcas(*dm), (QStringList{"-", "Não"}));
    EXPECT_FALSE(dm->TemAlteracao());
    ASSERT_TRUE(enter(*dm, 1));
    ASSERT_TRUE(dm->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    // With no settlement to undo, the save only has to bring the situation from 1 back to 0.
    EXPECT_EQ(valor(QString("SELECT SITUACAO FROM TITULOS WHERE CODIGOTITULO = %1").arg(titulo)), "0");
}

}  // namespace

// A stored receipt changed by hand: its amounts and titles recomputed from the stored events,
// the titles hand-entered events need, and the checks and dependants of its deletion.
#include "EscritorioTeste.h"

#include "GerarRecibo.h"
#include "ReciboArmazenado.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"
#include "EscopoTransacao.h"

using namespace teste;
using kiv::db::EscopoTransacao;

namespace {

// The office of EscritorioTeste.h with its March 2026 receipt generated: tenant 500 (title +1),
// owner 10 (title -1); company events 2 rent, 3 bonus, 4 fee, 1 payout.
class ReciboArmazenado : public ::testing::Test {
protected:
    void SetUp() override {
        MontarEscritorio(con());
        recibo_ = Gerar(D(1, 3, 2026));
    }
    int Gerar(QDate competencia) {
        TnKivDPGerarRecibo g(false, con());
        g.CodigoEscrit = 1;
        g.Competencia = competencia;
        g.GerarRecibo();
        EXPECT_EQ(g.Recibos().size(), 1u);
        if (g.Recibos().empty()) return 0;
        g.GravarRecibo({g.Recibos()[0].get()});
        return g.Recibos()[0]->codigoRecibo;
    }
    kiv::db::TnDMConexao& con() { return banco_.con(); }

    // Replaces the receipt's events: "pessoa|lado|evento|operacao|valor".
    void Eventos(const QStringList& eventos) {
        Sql(con(), QStringLiteral("DELETE FROM RECIBOEVENTO WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %1").arg(recibo_));
        int seq = 0;
        for (const QString& e : eventos) {
            const QStringList c = e.split(u'|');
            Nutildb::ExecutarSQLDireto(
                con(), QStringLiteral("INSERT INTO RECIBOEVENTO (CODIGOESCRIT, CODIGORECIBO, CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, OPERACAO, "
                                      "VLRLANC, TIPOPESSOA, DATAHORAALTER) VALUES (1, %1, %2, %3, %4, %5, %6, %7, CURRENT_TIMESTAMP)")
                           .arg(recibo_)
                           .arg(c[0])
                           .arg(++seq)
                           .arg(c[2], c[3], c[4], c[1]));
        }
    }
    QString Totais() {
        return Valor(con(), QStringLiteral("SELECT VLRALUGUEL || '|' || VLRBONIFICADO || '|' || VLRMULTA || '|' || VLREPASSE FROM RECIBO "
                                           "WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %1")
                                .arg(recibo_));
    }
    // VLR|OPERACAO of the balance title of a person and side.
    QString Titulo(int pessoa, int lado) {
        return Valor(con(), QStringLiteral("SELECT T.VLR || '|' || T.OPERACAO FROM RECIBOTITULOS RT JOIN TITULOS T ON T.CODIGOESCRIT = "
                                           "RT.CODIGOESCRIT AND T.CODIGOTITULO = RT.CODIGOTITULO WHERE RT.CODIGORECIBO = %1 AND "
                                           "RT.CODIGOPESSOAFIN = %2 AND RT.TIPOPESSOA = %3 AND T.CODIGOTITULOORIGEM IS NULL")
                                .arg(recibo_)
                                .arg(pessoa)
                                .arg(lado));
    }
    void Recalcular() {
        EscopoTransacao tr(con());
        TServicoReciboGravado(con()).RecalcularRecibo(1, recibo_);
        tr.Confirmar();
    }

    kiv::teste::BancoTeste banco_;
    int recibo_ = 0;
};

struct CasoRecalculo {
    const char* nome;
    QStringList eventos;   // pessoa|lado|evento|operacao|valor
    const char* ajuste;    // SQL run before (the lease terms or the receipt changed), or nullptr
    QString totais;        // VLRALUGUEL|VLRBONIFICADO|VLRMULTA|VLREPASSE
    QString inquilino;     // VLR|OPERACAO of the tenant title
    QString proprietario;  // VLR|OPERACAO of the owner title
};
void PrintTo(const CasoRecalculo& c, std::ostream* os) { *os << c.nome; }

class Recalculo : public ReciboArmazenado, public ::testing::WithParamInterface<CasoRecalculo> {};

TEST_P(Recalculo, AmountsAndBalanceTitlesFromTheStoredEventsExactly) {
    const auto& c = GetParam();
    Eventos(c.eventos);
    if (c.ajuste) Sql(con(), QString::fromUtf8(c.ajuste).arg(recibo_));
    Recalcular();
    EXPECT_EQ(Totais(), c.totais);
    EXPECT_EQ(Titulo(500, 2), c.inquilino);
    EXPECT_EQ(Titulo(10, 1), c.proprietario);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Recalculo,
    ::testing::Values(
        // The bonus is added back without its sign; the tenant title holds the nominal.
        CasoRecalculo{"BonificacaoDeduzida",
                      {"500|2|2|1|1000.00", "500|2|3|-1|50.00"},
                      nullptr,
                      "1000.00|950.00|1100.00|0.00",
                      "1000.00|1",
                      "0.00|-1"},
        CasoRecalculo{
            "BonificacaoSomada", {"500|2|2|1|1000.00", "500|2|3|1|50.00"}, nullptr, "1100.00|1050.00|1210.00|0.00", "1000.00|1", "0.00|-1"},
        CasoRecalculo{"SemContratoMultaZero",
                      {"500|2|2|1|1000.00"},
                      "UPDATE RECIBO SET CODIGOCONTRATO = NULL, CODIGOCONTRATOLOCACAO = NULL WHERE CODIGORECIBO = %1",
                      "1000.00|1000.00|1000.00|0.00",
                      "1000.00|1",
                      "0.00|-1"},
        // An amendment without a fine percentage takes the company's (2 %).
        CasoRecalculo{"MultaVaziaUsaPadraoDaEmpresa",
                      {"500|2|2|1|1000.00"},
                      "UPDATE CONTRATOLOCACAO SET PERCMULTA = NULL WHERE CODIGOCONTRATO = 100 AND 0 * %1 = 0",
                      "1000.00|1000.00|1020.00|0.00",
                      "1000.00|1",
                      "0.00|-1"},
        CasoRecalculo{"RepasseLiquido", {"10|1|1|1|1000.00", "10|1|4|-1|100.00"}, nullptr, "0.00|0.00|0.00|900.00", "0.00|1", "900.00|-1"},
        CasoRecalculo{"ProprietarioDevendo", {"10|1|4|-1|30.00"}, nullptr, "0.00|0.00|0.00|-30.00", "0.00|1", "30.00|1"},
        CasoRecalculo{"InquilinoCredor", {"500|2|2|-1|30.00"}, nullptr, "-30.00|-30.00|-33.00|0.00", "30.00|-1", "0.00|-1"},
        CasoRecalculo{"ZeroNosDoisLados", {"500|2|2|1|0.00", "10|1|1|1|0.00"}, nullptr, "0.00|0.00|0.00|0.00", "0.00|1", "0.00|-1"},
        CasoRecalculo{"SemEventos", {}, nullptr, "0.00|0.00|0.00|0.00", "0.00|1", "0.00|-1"},
        // Cents summed exactly: 0.10 + 0.20 is 0.30, and the fine rounds half away from zero.
        CasoRecalculo{"CentavosExatos",
                      {"500|2|2|1|0.10", "500|2|20|1|0.20", "500|2|20|1|1000.05"},
                      nullptr,
                      "1000.35|1000.35|1100.39|0.00",
                      "1000.35|1",
                      "0.00|-1"}),
    [](const auto& i) { return std::string(i.param.nome); });

// After a partial payment of the tenant the split part is settled and the balance title holds
// what is left: an owner event recomputes both sides and leaves both tenant titles as they were.
TEST_F(ReciboArmazenado, APartialPaymentKeepsTheBalanceAndTheSplitPartThroughARecalculation) {
    TServicoBaixaRecibo s(con());
    TRecibo r = s.CarregarRecibo(1, recibo_, TTipoPessoa::Inquilino, 500);
    TServicoCalcularRecibo().CalcularRecibo(r, D(10, 3, 2026), M("1000.00"));
    {
        EscopoTransacao tr(con());
        s.BaixarRecibo(r, int(TTipoPessoa::Inquilino));
        tr.Confirmar();
    }
    const QStringList antes = Linhas(con(), QStringLiteral("SELECT CODIGOTITULO, VLR, OPERACAO, SITUACAO, CODIGOTITULOORIGEM FROM TITULOS "
                                                           "WHERE CODIGOPESSOAFIN = 500 ORDER BY CODIGOTITULO"));
    ASSERT_EQ(antes.size(), 2);
    EXPECT_TRUE(antes[0].contains("|500.00|1|0|null")) << antes[0].toStdString();
    Nutildb::ExecutarSQLDireto(con(),
                               QStringLiteral("INSERT INTO RECIBOEVENTO (CODIGOESCRIT, CODIGORECIBO, CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, "
                                              "OPERACAO, VLRLANC, TIPOPESSOA, DATAHORAALTER) VALUES (1, %1, 10, 99, 4, -1, 10.00, 1, "
                                              "CURRENT_TIMESTAMP)")
                                   .arg(recibo_));
    const QString repasseAntes = Titulo(10, 1);
    Recalcular();
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOTITULO, VLR, OPERACAO, SITUACAO, CODIGOTITULOORIGEM FROM TITULOS "
                                           "WHERE CODIGOPESSOAFIN = 500 ORDER BY CODIGOTITULO")),
              antes);
    // The owner's title went down by the new 10.00 fee.
    EXPECT_EQ(
        (M(repasseAntes.section(u'|', 0, 0).toUtf8().constData()) - M(Titulo(10, 1).section(u'|', 0, 0).toUtf8().constData())).toString(),
        "10.00");
}

// A settled title is never rewritten, even when the events would give it another amount.
TEST_F(ReciboArmazenado, ASettledTitleIsNotTouched) {
    Sql(con(), QStringLiteral("UPDATE TITULOS SET SITUACAO = 1 WHERE CODIGOPESSOAFIN = 500"));
    const QString antes = Titulo(500, 2);
    Eventos({"500|2|2|1|10.00"});
    Recalcular();
    EXPECT_EQ(Titulo(500, 2), antes);
    EXPECT_EQ(Totais(), "10.00|10.00|11.00|0.00");
}

// A title a hand-entered event needs: an owner's due on the payout date in the month after the
// competence, the tenant's on the due date in the competence; a second call creates nothing.
TEST_F(ReciboArmazenado, GarantirTituloCreatesTheMissingTitleOfAPersonAndSideOnce) {
    Sql(con(), QStringLiteral("DELETE FROM TITULOS"));
    TServicoReciboGravado s(con());
    const int dono = s.GarantirTitulo(1, recibo_, 10, TTipoPessoa::Proprietario);
    const int inquilino = s.GarantirTitulo(1, recibo_, 500, TTipoPessoa::Inquilino);
    EXPECT_GT(dono, 0);
    EXPECT_GT(inquilino, dono);
    EXPECT_EQ(s.GarantirTitulo(1, recibo_, 10, TTipoPessoa::Proprietario), 0);
    EXPECT_EQ(s.GarantirTitulo(1, recibo_, 500, TTipoPessoa::Inquilino), 0);
    EXPECT_EQ(
        Linhas(con(), QStringLiteral("SELECT T.CODIGOPESSOAFIN, T.DTVENCTO, T.DATAREFERENCIA, T.SITUACAO, RT.TIPOPESSOA, RT.CODIGOIMOVEL "
                                     "FROM TITULOS T JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = T.CODIGOESCRIT AND RT.CODIGOTITULO = "
                                     "T.CODIGOTITULO ORDER BY T.CODIGOTITULO")),
        (QStringList{"10|2026-04-15|2026-04-01|0|1|77", "500|2026-03-10|2026-03-01|0|2|77"}));
    Recalcular();
    EXPECT_EQ(Titulo(500, 2), "1500.00|1");
}

// Deletion: the entries are freed and the titles deleted; a failure of the row's deletion
// takes all of it back (the slip refusal is shown on the registry, with the demo office's slips).
TEST_F(ReciboArmazenado, DeletionFreesEntriesAndDeletesTitlesAsOneUnitWithTheRow) {
    Sql(con(), QStringLiteral("INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, CODIGORECIBO, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, "
                              "VLREVENTO, DATAHORAALTER) VALUES (1, 77, 1, %1, '1', 20, '2026-03-01', 280, CURRENT_TIMESTAMP)")
                   .arg(recibo_));
    TServicoReciboGravado s(con());
    // The row's own deletion fails after the dependants went: nothing stays changed.
    const QStringList antes = Linhas(con(), QStringLiteral("SELECT CODIGOTITULO FROM TITULOS")) +
                              Linhas(con(), QStringLiteral("SELECT SEQ, CODIGORECIBO FROM LCTOFIXO"));
    try {
        EscopoTransacao tr(con());
        s.ExcluirDependentes(1, recibo_);
        throw kiv::Erro(QStringLiteral("falha da exclusão da linha"));
    } catch (const kiv::Erro&) {
    }
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOTITULO FROM TITULOS")) +
                  Linhas(con(), QStringLiteral("SELECT SEQ, CODIGORECIBO FROM LCTOFIXO")),
              antes);
    // Succeeds: the entry is free again, the titles and their links are gone.
    {
        EscopoTransacao tr(con());
        s.ExcluirDependentes(1, recibo_);
        Sql(con(), QStringLiteral("DELETE FROM RECIBO WHERE CODIGORECIBO = %1").arg(recibo_));
        tr.Confirmar();
    }
    EXPECT_EQ(Valor(con(), "SELECT CODIGORECIBO FROM LCTOFIXO"), "null");
    EXPECT_EQ(Contar(con(), "TITULOS"), 0);
    EXPECT_EQ(Contar(con(), "RECIBOTITULOS"), 0);
}

TEST_F(ReciboArmazenado, ASettlementOfEitherSideRefusesTheDeletion) {
    for (int lado : {2, 1}) {
        SCOPED_TRACE(lado);
        if (lado == 1) recibo_ = Gerar(D(1, 4, 2026));  // a receipt of its own for each side
        const int pessoa = lado == 2 ? 500 : 10;
        TServicoBaixaRecibo s(con());
        TRecibo r = s.CarregarRecibo(1, recibo_, TTipoPessoa(lado), pessoa);
        TServicoCalcularRecibo().CalcularRecibo(r, D(10, lado == 2 ? 3 : 5, 2026), kiv::Money());
        {
            EscopoTransacao tr(con());
            s.BaixarRecibo(r, lado);
            tr.Confirmar();
        }
        QString erro;
        try {
            TServicoReciboGravado(con()).ExcluirDependentes(1, recibo_);
        } catch (const kiv::Erro& e) {
            erro = e.mensagem();
        }
        EXPECT_EQ(erro, TServicoReciboGravado::kExclusaoComBaixa);
    }
}

}  // namespace

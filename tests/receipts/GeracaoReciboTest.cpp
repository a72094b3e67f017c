// Receipt generation on the demo office: the figures of property 2 (contract from 05/11/2025),
// the range checks, what is left out with its warning, the marking order and a save that
// writes all marked receipts or none and keeps the rows until it succeeded.
#include "AmbienteRecibos.h"
#include "nKivDPGeracaoRecibo_U.h"

#include "HistoricoRepasses.h"

using kiv::teste::AmbienteRecibos;

namespace {

class Geracao : public AmbienteRecibos {
protected:
    void SetUp() override {
        dp = Nutilform::CriarDM<TnKivDPGeracaoRecibo>("TnKivDPGeracaoRecibo");
        ASSERT_NE(dp, nullptr);
        dp->FormularioProcesso();
        EXPECT_EQ(dp->Param("pCodigoEscrit"), "1");  // the selected company
        EXPECT_FALSE(dp->Item("pCodigoEscrit").Visible);
    }
    bool gerar(const QString& inicio, const QString& fim, const QString& imoveis = "2") {
        dp->Item("pCompetInicial").SetAsString(inicio);
        dp->Item("pCompetFinal").SetAsString(fim);
        dp->Item("pCodigoImovel").SetAsString(imoveis);
        return dp->ExecutarExterno();
    }
    // property|competence|bonus date|due|fine date|payout|VLRALUGUEL|VLRBONIFICADO|VLRMULTA|VLREPASSE|GERAR
    QStringList grade() {
        QStringList r;
        TnClientDataSet& ds = dp->nClientDataSet;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList c{ds.FieldByName("CODIGOIMOVEL").AsString(), ds.FieldByName("DTREFERENCIA").AsString()};
            for (const char* d : {"DTVENCBONIF", "DTVENCIMENTO", "DTVENCMULT", "DTREPASSE"})
                c << ds.FieldByName(d).AsDate().toString("dd/MM/yyyy");
            for (const char* v : {"VLRALUGUEL", "VLRBONIFICADO", "VLRMULTA", "VLREPASSE"}) c << ds.FieldByName(v).AsMoney().toString(2);
            c << ds.FieldByName("GERAR").AsString();
            r << c.join(u'|');
        }
        ds.First();
        return r;
    }
    QStringList avisos() const {
        QStringList r;
        for (const auto& m : dp->MsgLista.Itens()) r << m.texto;
        return r;
    }
    bool marcar(int linha) {
        dp->nClientDataSet.SetRecNo(linha);
        dialogos->Limpar();
        dp->Tecla(VK_RETURN);
        return dialogos->Textos().isEmpty();
    }
    int recibos() { return inteiro("SELECT COUNT(*) FROM RECIBO WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = 2"); }
    TnKivDPGeracaoRecibo* dp = nullptr;
};

TEST_F(Geracao, NovemberAndDecemberOfProperty2WithTheirFiguresAndDates) {
    ASSERT_TRUE(gerar("11/2025", "12/2025")) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(grade(), (QStringList{"2|11/2025|07/11/2025|10/11/2025|11/11/2025|10/11/2025|2643.33|2643.33|2907.66|2379.00|0",
                                    "2|12/2025|07/12/2025|10/12/2025|11/12/2025|10/12/2025|3050.00|3050.00|3355.00|2745.00|0"}));
    EXPECT_TRUE(dp->ToolButton(TnKivDPGeracaoRecibo::kSelecionarTodos)->Enabled);
    EXPECT_FALSE(dp->TemAlteracao());
}

TEST_F(Geracao, DecemberAloneOnAFreshOfficeGivesNoRowAndSaysWhy) {
    ASSERT_TRUE(gerar("12/2025", "12/2025"));
    EXPECT_TRUE(grade().isEmpty());
    EXPECT_TRUE(
        avisos().contains("Imóvel 2, Contrato Nº 2: Contrato ativo, iniciando em 05/11/2025 porém sem recibos gerados antes da "
                          "competência inicial informada."))
        << avisos().join("\n").toStdString();
}

TEST_F(Geracao, TheRangeIsCheckedBeforeAnythingRuns) {
    EXPECT_FALSE(gerar("01/2025", "01/2026"));
    EXPECT_EQ(dialogos->Textos().value(0), TnKivDPGeracaoRecibo::kIntervaloLongo);
    dialogos->Limpar();
    EXPECT_FALSE(gerar("12/2025", "11/2025"));
    EXPECT_EQ(dialogos->Textos().value(0), TnKivDPGeracaoRecibo::kIntervaloInvertido);
    dialogos->Limpar();
    EXPECT_FALSE(gerar("11/2025", "11/2025", "20"));  // property 20 is not for rent
    EXPECT_EQ(dialogos->Textos().value(0), TnKivDPGeracaoRecibo::kRegime + "20");
    dialogos->Limpar();
    executar("UPDATE EMPRESACONFIGURACAO SET CODIGOEVENTOMULTALOC = NULL WHERE CODIGOESCRIT = 1");
    EXPECT_FALSE(gerar("11/2025", "11/2025"));
    EXPECT_EQ(dialogos->Textos().value(0), TnKivDPGeracaoRecibo::kEventos);
    EXPECT_TRUE(grade().isEmpty());
}

// A property the generator cannot build is not silently missing: its reason is a warning.
TEST_F(Geracao, APropertyTheGeneratorLeavesOutIsAWarning) {
    executar("DELETE FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 2");
    ASSERT_TRUE(gerar("11/2025", "11/2025"));
    EXPECT_TRUE(grade().isEmpty());
    const QStringList a = avisos();
    EXPECT_TRUE(a.contains("11/2025 - Imóvel 2: O contrato 2 não possui configuração cadastrada.")) << a.join("\n").toStdString();
}

TEST_F(Geracao, MonthsAreMarkedInOrderAndSavedTogether) {
    ASSERT_TRUE(gerar("11/2025", "12/2025"));
    EXPECT_FALSE(marcar(2));
    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPGeracaoRecibo::kAnteriorNaoSelecionado});
    EXPECT_TRUE(marcar(1));
    EXPECT_TRUE(marcar(2));
    EXPECT_FALSE(marcar(1));
    EXPECT_EQ(dialogos->Textos(), QStringList{TnKivDPGeracaoRecibo::kPosteriorSelecionado});
    EXPECT_TRUE(dp->TemAlteracao());
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_TRUE(grade().isEmpty());
    EXPECT_EQ(
        linhas("SELECT DTREFERENCIA, VLRALUGUEL, VLREPASSE, LCTSYS FROM RECIBO WHERE CODIGOIMOVEL = 2 AND CODIGOESCRIT = 1 ORDER BY 1"),
        (QStringList{"2025-11-01|2643.33|2379.00|1", "2025-12-01|3050.00|2745.00|1"}));
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM RECIBOTITULOS RT JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT AND R.CODIGORECIBO = "
                      "RT.CODIGORECIBO WHERE R.CODIGOIMOVEL = 2 AND R.CODIGOESCRIT = 1"),
              4);  // tenant and owner titles of both months
}

// An isolated expense of the month comes as a second receipt of the property and month; the
// two are twins and are marked and saved together.
TEST_F(Geracao, TheIsolatedExpensesReceiptIsATwinMarkedWithTheMainOne) {
    executar(
        "INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, VLREVENTO, GERARRECIBOISOLADO, "
        "DATAHORAALTER) VALUES (1, 2, 900, '1', 202, '2025-11-01', 280, '1', CURRENT_TIMESTAMP)");
    ASSERT_TRUE(gerar("11/2025", "11/2025"));
    QStringList g = grade();
    std::sort(g.begin(), g.end());
    EXPECT_EQ(g, (QStringList{"2|11/2025|07/11/2025|10/11/2025|11/11/2025|10/11/2025|2643.33|2643.33|2907.66|2379.00|0",
                              "2|11/2025|07/11/2025|10/11/2025|11/11/2025|10/11/2025|280.00|280.00|308.00|0.00|0"}));
    EXPECT_TRUE(marcar(1));
    EXPECT_EQ(grade().filter("|1").size(), 2);  // both marked
    ASSERT_TRUE(dp->Gravar());
    EXPECT_EQ(linhas("SELECT RECIBOISOLADO, VLRALUGUEL FROM RECIBO WHERE CODIGOIMOVEL = 2 ORDER BY RECIBOISOLADO"),
              (QStringList{"0|2643.33", "1|280.00"}));
}

// The save fails (November was saved meanwhile by another way): nothing of the run is written,
// both rows stay marked and the changes stay pending, so the user can act and save again.
TEST_F(Geracao, AFailedSaveKeepsEveryRowMarkedAndWritesNothing) {
    ASSERT_TRUE(gerar("11/2025", "12/2025"));
    dp->actSelTodosRecibos();
    const QStringList antes = grade();
    ASSERT_EQ(antes.size(), 2);
    ASSERT_TRUE(Gerar(2, QDate(2025, 11, 1)) > 0);
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(dialogos->Textos().value(0), "O imóvel 2 já possui recibo na competência 11/2025.");
    EXPECT_EQ(grade(), antes);
    EXPECT_TRUE(dp->TemAlteracao());
    EXPECT_EQ(recibos(), 1);
    // Once the receipt made the other way is gone, the same marks save.
    executar("DELETE FROM TITULOS WHERE CODIGOTITULO IN (SELECT CODIGOTITULO FROM RECIBOTITULOS)");
    executar("DELETE FROM RECIBO WHERE CODIGOIMOVEL = 2");
    dialogos->Limpar();
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(recibos(), 2);
    EXPECT_TRUE(grade().isEmpty());
}

// The demo office as the program's first start leaves it: every month from 01/2025 to the month
// before the current one generated by the generator (the same figures a user generates month by
// month), so the current month follows without a warning about missing months; a second run
// writes nothing.
TEST_F(Geracao, TheFirstStartsHistoryHoldsEveryMonthBeforeTheCurrentOne) {
    const int gravados = GerarHistoricoRecibos(banco.con(), QDate(2026, 12, 27));
    QStringList meses;
    for (QDate m(2025, 1, 1); m < QDate(2026, 12, 1); m = m.addMonths(1)) meses << m.toString("yyyy-MM-dd");
    EXPECT_EQ(linhas("SELECT DISTINCT DTREFERENCIA FROM RECIBO WHERE CODIGOESCRIT = 1 ORDER BY DTREFERENCIA"), meses);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM RECIBO"), gravados);
    EXPECT_GT(inteiro("SELECT COUNT(*) FROM RECIBO WHERE CODIGOESCRIT = 2"), 0);  // every company of the demo
    EXPECT_EQ(linhas("SELECT DTREFERENCIA, VLRALUGUEL, VLRBONIFICADO, VLRMULTA, VLREPASSE FROM RECIBO WHERE CODIGOESCRIT = 1 AND "
                     "CODIGOIMOVEL = 2 ORDER BY DTREFERENCIA"
                     " ROWS 2"),
              (QStringList{"2025-11-01|2643.33|2643.33|2907.66|2379.00", "2025-12-01|3050.00|3050.00|3355.00|2745.00"}));
    // every receipt has its tenant or owner titles, none settled
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM RECIBO R WHERE NOT EXISTS (SELECT 1 FROM RECIBOTITULOS T WHERE T.CODIGOESCRIT = "
                      "R.CODIGOESCRIT AND T.CODIGORECIBO = R.CODIGORECIBO)"),
              0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM TITULOSBAIXA"), 0);
    EXPECT_EQ(GerarHistoricoRecibos(banco.con(), QDate(2026, 12, 27)), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM RECIBO"), gravados);

    ASSERT_TRUE(gerar("12/2026", "12/2026", "")) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_GT(dp->nClientDataSet.RecordCount(), 5);
    for (const QString& a : avisos()) {
        EXPECT_FALSE(a.contains("sem recibos gerados antes")) << a.toStdString();
        EXPECT_FALSE(a.contains("faltam recibos")) << a.toStdString();
    }
    EXPECT_FALSE(grade().join("\n").contains("|11/2026|"));  // the months before are not listed again
}

}  // namespace

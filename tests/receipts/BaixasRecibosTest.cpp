// The settlement screens "Recebimentos" and "Pagamentos": marks priced for a payment date,
// the value dialog, the save in one transaction with the financial posting, and the
// printing of what the save settled.
#include "AmbienteBaixas.h"
#include "EmpresaSelecionada.h"

#include "nKivDPBaixasRecibos_U.h"
#include "nKivDPCalculaValoresBaixas_U.h"

#include "Configuracao.h"
#include "EscopoTransacao.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"

using kiv::teste::AmbienteBaixas;

namespace {

const QString kInquilino = QStringLiteral("TnKivDPBaixasRecibosInquilino");
const QString kProprietario = QStringLiteral("TnKivDPBaixasRecibosProprietario");

class BaixasTest : public AmbienteBaixas {
protected:
    void SetUp() override { marco = gerar(D(1, 3, 2026)); }

    TnKivDPBaixasRecibos* tela(const QString& classe, const QString& dataPagamento = {}, const QString& ini = "01/03/2026",
                               const QString& fim = "31/03/2026") {
        auto* dm = abrir<TnKivDPBaixasRecibos>(classe);
        dm->Digitar("pDataIni", ini);
        dm->Digitar("pDataFim", fim);
        dm->Digitar("pDataPagamento", dataPagamento);
        EXPECT_TRUE(dm->ExecutarExterno()) << dialogos->Textos().join(" / ").toStdString();
        return dm;
    }
    // The settlement part of the current row: nominal|bonus|fine|interest|total|date.
    static QString informacao(TnKivDPBaixasRecibos& dm) {
        const auto& ds = dm.nClientDataSet;
        QStringList c;
        for (const char* f : {"INFORMACAONOMINAL", "INFORMACAOBONIFICACAO", "INFORMACAOMULTA", "INFORMACAOJUROS", "INFORMACAOTOTALPAGO"})
            c << ds.FieldByName(f).AsString();
        c << ds.FieldByName("INFORMACAODATAPAGAMENTO").AsDate().toString("dd/MM/yyyy");
        return c.join('|');
    }
    void conta(TnKivDPBaixasRecibos& dm, const QString& c) { dm.ConjuntosExtras().at(0)->Param("pCodigoDaConta").SetAsString(c); }
    // "Gravar", answering the print question with `imprimir` when it is asked.
    bool gravar(TnKivDPBaixasRecibos& dm, std::optional<bool> imprimir = false) {
        if (imprimir) dialogos->Responder(*imprimir ? 0 : 1);
        return dm.Gravar();
    }
    QString baixas() {
        return linhas(
                   "SELECT CODIGOTITULO || '|' || VLRNOMINAL || '|' || VLRBONIFICADO || '|' || VLRMULTA || '|' || VLRJUROS || '|' || "
                   "VLRPAGO || '|' || DTPAGAMENTO FROM TITULOSBAIXA ORDER BY CODIGOTITULO, CODIGOTITULOBAIXA")
            .join(" ; ");
    }
    QStringList lancamentos() {
        return linhas(
            "SELECT A.DATAACERTO || ' ' || L.CODIGOCONTA || ' ' || L.NATUREZA || ' ' || L.VALOR FROM YSTACERTOLANC L JOIN "
            "YSTACERTO A ON A.CODIGOESCRIT = L.CODIGOESCRIT AND A.CODIGOACERTO = L.CODIGOACERTO ORDER BY A.DATAACERTO, "
            "L.CODIGOACERTO, L.SEQ");
    }
    int tituloInquilino(int recibo) {
        return valor(QStringLiteral("SELECT MIN(CODIGOTITULO) FROM RECIBOTITULOS WHERE CODIGORECIBO = %1 AND TIPOPESSOA = 2").arg(recibo))
            .toInt();
    }
    int marco = 0;
};

TEST_F(BaixasTest, EveryRegisteredClassCanBeCreatedAndTheBaseNamesNoSide) {
    for (const char* c : {"TnKivDPBaixasRecibos", "TnKivDPBaixasRecibosInquilino", "TnKivDPBaixasRecibosProprietario",
                          "TnKivDPCalculaValoresBaixas", "TnKivDPProcessoBaixaRecibo"}) {
        TnDMPtr dm = Nutilform::CriarDMNovo(QString::fromLatin1(c));
        EXPECT_NE(dm, nullptr) << c;
    }
    TnDMPtr base = Nutilform::CriarDMNovo("TnKivDPBaixasRecibos");
    EXPECT_EQ(erro([&] { static_cast<TnKivDPBaixasRecibos&>(*base).getTipoPessoa(); }),
              "TnKivDPBaixasRecibos não define o lado da baixa: use Recebimentos ou Pagamentos.");
    TnDMPtr processo = Nutilform::CriarDMNovo("TnKivDPProcessoBaixaRecibo");
    EXPECT_EQ(erro([&] { static_cast<TnDMPowerParam&>(*processo).Executar(); }), "Usar TServicoBaixaRecibo");
}

TEST_F(BaixasTest, EnterPricesTheRowForThePaymentDateAndTogglesByTheMark) {
    struct Caso {
        const char* nome;
        QString data;
        QString esperado;
        QString rodape;  // the footer under the total paid
    };
    for (const Caso& c : {Caso{"bonus date", "05/03/2026", "1500.00|100.00|0.00|0.00|1400.00|05/03/2026", "1.400,00"},
                          Caso{"empty: the row's due date", "", "1500.00|0.00|0.00|0.00|1500.00|10/03/2026", "1.500,00"},
                          Caso{"late", "20/03/2026", "1500.00|0.00|150.00|5.00|1655.00|20/03/2026", "1.655,00"}}) {
        SCOPED_TRACE(c.nome);
        auto* dm = tela(kInquilino, c.data);
        ASSERT_EQ(dm->nClientDataSet.RecordCount(), 1);
        EXPECT_EQ(dm->nClientDataSet.FieldByName("VALORNOMINAL").AsString(), "1500.00");
        EXPECT_FALSE(dm->TemAlteracao());
        ASSERT_TRUE(dm->Tecla(VK_RETURN));
        EXPECT_EQ(informacao(*dm), c.esperado);
        EXPECT_TRUE(dm->TemAlteracao());
        EXPECT_EQ(dm->nDBGrid.EstiloCelula(0, "NOME").CorFonte, "#008000");
        EXPECT_EQ(dm->nDBGrid.TextoRodape("INFORMACAOTOTALPAGO"), c.rodape);
        ASSERT_TRUE(dm->DuploClique());  // double click acts as Enter: unmarks
        EXPECT_EQ(dm->nClientDataSet.FieldByName("ALTERADO").AsString(), "0");
        EXPECT_FALSE(dm->TemAlteracao());
        TnRegistro::Atual().FecharTodos();
    }
}

TEST_F(BaixasTest, SaveSettlesAndPostsInOneTransactionPerPaymentDate) {
    inicioIntegracao("2026-03-01");
    auto* dm = tela(kInquilino, "20/03/2026");
    conta(*dm, "1101");
    ASSERT_TRUE(dm->Tecla(VK_RETURN));
    ASSERT_TRUE(gravar(*dm)) << dialogos->Textos().join(" / ").toStdString();
    const int t = tituloInquilino(marco);
    EXPECT_EQ(baixas(), QString("%1|1500.00|0.00|150.00|5.00|1655.00|2026-03-20").arg(t));
    EXPECT_EQ(lancamentos(), (QStringList{"2026-03-20 1101 D 1655.00", "2026-03-20 1201 C 1500.00", "2026-03-20 3102 C 150.00",
                                          "2026-03-20 3103 C 5.00"}));
    EXPECT_EQ(dm->RecibosImprimir(), QString::number(t));
    EXPECT_TRUE(dialogos->Textos().contains("Deseja imprimir os recibos?"));
    // Reloaded: the settled receipt is no longer open.
    EXPECT_TRUE(dm->nClientDataSet.IsEmpty());
    EXPECT_FALSE(dm->TemAlteracao());
}

// The company comes from the selection every time a screen opens: a run before any company
// was selected does not leave its empty company behind for the next opening.
TEST_F(BaixasTest, TheCompanyIsTheSelectedOneNotTheOneRememberedFromTheLastRun) {
    auto selecionar = [](const char* empresa) { nDMDBXDataModel().SetExternalVar(QStringLiteral("pCodigoEscrit"), empresa); };
    // No company chosen yet: the run stops with the message, nothing is listed.
    selecionar("");
    auto* dm = abrir<TnKivDPBaixasRecibos>(kInquilino);
    dm->Digitar("pDataIni", "01/03/2026");
    dm->Digitar("pDataFim", "31/03/2026");
    const auto antes = dialogos->Textos().size();
    EXPECT_FALSE(dm->ExecutarExterno());
    EXPECT_EQ(dialogos->Textos().mid(antes), QStringList{kEmpresaNaoSelecionada});
    EXPECT_TRUE(dm->nClientDataSet.IsEmpty());
    // The company chosen while the screen is open counts from the next run.
    selecionar("1");
    ASSERT_TRUE(dm->ExecutarExterno()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(dm->nClientDataSet.RecordCount(), 1);
    selecionar("2");
    ASSERT_TRUE(dm->ExecutarExterno()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(dm->Item("pCodigoEscrit").GetAsInteger(), 2);
    EXPECT_TRUE(dm->nClientDataSet.IsEmpty());
    TnRegistro::Atual().FecharTodos();
    // Opened again on company 1: the dates of the last run come back, its company does not.
    selecionar("1");
    dm = abrir<TnKivDPBaixasRecibos>(kInquilino);
    dm->CarregarValoresLembrados();  // as its window does when it opens
    EXPECT_EQ(dm->Item("pCodigoEscrit").GetAsInteger(), 1);
    EXPECT_EQ(dm->Item("pDataIni").Value(), "01/03/2026");
    ASSERT_TRUE(dm->ExecutarExterno()) << dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(dm->nClientDataSet.RecordCount(), 1);
}

TEST_F(BaixasTest, ThreePaymentDatesGiveThreePostingsAndNoStartDatePostsNothing) {
    gerar(D(1, 4, 2026));
    gerar(D(1, 5, 2026));
    for (bool integra : {true, false}) {
        SCOPED_TRACE(integra ? "start date 01/03/2026" : "no start date");
        if (integra) inicioIntegracao("2026-03-01");
        auto* dm = tela(kInquilino, "", "01/03/2026", "31/05/2026");
        ASSERT_EQ(dm->nClientDataSet.RecordCount(), 3);
        ASSERT_TRUE(dm->Clicar("Selecionar todos recibos"));
        EXPECT_EQ(dm->ContarMarcados("ALTERADO"), 3);
        if (integra) conta(*dm, "1101");  // without a start date no account is asked
        ASSERT_TRUE(gravar(*dm)) << dialogos->Textos().join(" / ").toStdString();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM TITULOSBAIXA"), "3");
        EXPECT_EQ(valor("SELECT COUNT(*) FROM YSTACERTO"), integra ? "3" : "0");
        if (integra) {
            EXPECT_EQ(linhas("SELECT DATAACERTO || ' ' || VALORACERTO FROM YSTACERTO ORDER BY DATAACERTO"),
                      (QStringList{"2026-03-10 1500.00", "2026-04-10 1500.00", "2026-05-10 1500.00"}));
        }
        TnRegistro::Atual().FecharTodos();
        ::teste::Sql(con(),
                     "DELETE FROM YSTACERTOCXTT;\nDELETE FROM YSTACERTOLANC;\nDELETE FROM YSTACERTO;\nDELETE FROM TITULOSBAIXAEVENTOS;\n"
                     "DELETE FROM TITULOSBAIXA;\nUPDATE TITULOS SET SITUACAO = 0;\nDELETE FROM YSTCFGFINANCEIRO");
    }
}

// "Selecionar todos recibos" reads the carriers of all rows at once: each row gets what Enter
// gives it, the balance of a partial payment included.
TEST_F(BaixasTest, SelectAllPricesEveryRowAsEnterDoes) {
    gerar(D(1, 4, 2026));
    gerar(D(1, 5, 2026));
    {
        TServicoBaixaRecibo s(con());
        TRecibo r = s.CarregarRecibo(1, marco, TTipoPessoa::Inquilino, 500);
        TServicoCalcularRecibo().CalcularRecibo(r, D(20, 3, 2026), M("1000.00"));
        kiv::db::EscopoTransacao tr(con());
        s.BaixarRecibo(r, 2);
        tr.Confirmar();
    }
    for (const QString& data : {QString("25/04/2026"), QString()}) {
        SCOPED_TRACE(data.isEmpty() ? "each row's due date" : data.toStdString());
        auto* dm = tela(kInquilino, data, "01/03/2026", "31/05/2026");
        auto& ds = dm->nClientDataSet;
        ASSERT_EQ(ds.RecordCount(), 3);
        QStringList porEnter, porTodos;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ASSERT_TRUE(dm->Tecla(VK_RETURN));
            porEnter << informacao(*dm);
            ASSERT_TRUE(dm->Tecla(VK_RETURN));  // unmarked again
        }
        EXPECT_EQ(dm->ContarMarcados("ALTERADO"), 0);
        ASSERT_TRUE(dm->Clicar("Selecionar todos recibos"));
        for (ds.First(); !ds.Eof(); ds.Next()) porTodos << informacao(*dm);
        EXPECT_EQ(porTodos, porEnter);
        EXPECT_EQ(ds.FieldByName("ALTERADO").AsString(), "1");
        EXPECT_TRUE(porEnter.first().startsWith("500.00|"));  // March's balance
        TnRegistro::Atual().FecharTodos();
    }
}

TEST_F(BaixasTest, MissingAccountRefusesBeforeAnythingIsWritten) {
    inicioIntegracao("2026-03-01");
    auto* dm = tela(kInquilino, "20/03/2026");
    ASSERT_TRUE(dm->Tecla(VK_RETURN));
    EXPECT_FALSE(gravar(*dm, std::nullopt));
    EXPECT_EQ(dialogos->Textos().last(), "Não é possível prosseguir sem a informação da conta.");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TITULOSBAIXA"), "0");
    EXPECT_EQ(dm->ContarMarcados("ALTERADO"), 1);
    EXPECT_TRUE(dm->TemAlteracao());
}

TEST_F(BaixasTest, AFailingRowRollsTheWholeSaveBackAndKeepsTheMarks) {
    const int abril = gerar(D(1, 4, 2026));
    auto* dm = tela(kInquilino, "", "01/03/2026", "30/04/2026");
    ASSERT_TRUE(dm->Clicar("Selecionar todos recibos"));
    // Another workstation settles April meanwhile.
    {
        TServicoBaixaRecibo s(con());
        TRecibo r = s.CarregarRecibo(1, abril, TTipoPessoa::Inquilino, 500);
        TServicoCalcularRecibo().CalcularRecibo(r, D(10, 4, 2026));
        kiv::db::EscopoTransacao tr(con());
        s.BaixarRecibo(r, 2);
        tr.Confirmar();
    }
    const QString antes = baixas();
    EXPECT_FALSE(gravar(*dm, std::nullopt));
    EXPECT_EQ(dialogos->Textos().last(), QString("O título %1 já está quitado.").arg(tituloInquilino(abril)));
    EXPECT_EQ(baixas(), antes);  // March was not settled either
    EXPECT_EQ(dm->ContarMarcados("ALTERADO"), 2);
    EXPECT_TRUE(dm->TemAlteracao());
    EXPECT_TRUE(dm->RecibosImprimir().isEmpty());
    EXPECT_FALSE(dialogos->Textos().contains("Deseja imprimir os recibos?"));
}

TEST_F(BaixasTest, OwnerSideSettlesWithoutPostingOrAccount) {
    inicioIntegracao("2026-03-01");
    auto* dm = tela(kProprietario, "15/04/2026", "01/03/2026", "30/04/2026");
    ASSERT_EQ(dm->nClientDataSet.RecordCount(), 1);
    EXPECT_EQ(dm->nClientDataSet.FieldByName("VALORNOMINAL").AsString(), "1360.00");
    EXPECT_FALSE(dm->npqPowerParam.Param("pCodigoDaConta").Visible);
    ASSERT_TRUE(dm->Tecla(VK_RETURN));
    EXPECT_EQ(informacao(*dm), "1360.00|0.00|0.00|0.00|1360.00|15/04/2026");
    // Neither received nor guaranteed: a warning, the row is marked all the same.
    ASSERT_EQ(dm->MsgLista.Count(), 1);
    EXPECT_EQ(dm->MsgLista[0].texto, "O Imóvel 77 não possui aluguel garantido e não tem o recebimento!");
    ASSERT_TRUE(gravar(*dm));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TITULOSBAIXA"), "1");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM YSTACERTO"), "0");
}

// The value dialog opened on F6: what the test types while it is up, and whether it confirms.
struct Dialogo {
    std::function<void(TnKivDPCalculaValoresBaixas&)> digitar;
    bool confirmar = true;
};

class ValoresBaixaTest : public BaixasTest {
protected:
    QStringList f6(TnKivDPBaixasRecibos& dm, const Dialogo& d) {
        QStringList erros;
        janelas->AoMostrarModal = [&](TnDM& m) {
            auto& dlg = static_cast<TnKivDPCalculaValoresBaixas&>(m);
            if (d.digitar) d.digitar(dlg);
            if (d.confirmar) {
                const auto antes = dialogos->Textos().size();
                dlg.ExecutarExterno();
                erros = dialogos->Textos().mid(antes);
            }
        };
        EXPECT_TRUE(dm.Atalho("F6")) << dialogos->Textos().join(" / ").toStdString();
        janelas->AoMostrarModal = nullptr;
        return erros;
    }
    static void digitar(TnKivDPCalculaValoresBaixas& d, const QString& alias, const QString& texto) {
        auto& i = d.Item(alias);
        d.ParamEnter(i);
        d.Digitar(alias, texto);
        d.ParamExit(i);
    }
    // Settles the tenant side of March on 20/03/2026 (fine 150.00, interest 5.00).
    void inquilinoPagou() {
        TServicoBaixaRecibo s(con());
        TRecibo r = s.CarregarRecibo(1, marco, TTipoPessoa::Inquilino, 500);
        TServicoCalcularRecibo().CalcularRecibo(r, D(20, 3, 2026));
        kiv::db::EscopoTransacao tr(con());
        s.BaixarRecibo(r, 2);
        tr.Confirmar();
    }
    void opcao(int o) {
        ::teste::Sql(con(), QString("DELETE FROM OPCAOSISTEMA;\nINSERT INTO OPCAOSISTEMA (CODIGOOPCAOSISTEMA, SUGESTAOVALORESPAGAMENTO) "
                                    "VALUES (1, %1)")
                                .arg(o));
    }
};

TEST_F(ValoresBaixaTest, PartialPaymentIsPostedAndPrintedByItsSplitTitleAndTheBalanceFollows) {
    inicioIntegracao("2026-03-01");
    auto* dm = tela(kInquilino, "20/03/2026");
    conta(*dm, "1101");
    EXPECT_TRUE(f6(*dm, {[](auto& d) { digitar(d, "pValorNominal", "1000,00"); }}).isEmpty());
    EXPECT_EQ(informacao(*dm), "1000.00|0.00|100.00|3.33|1103.33|20/03/2026");
    ASSERT_TRUE(gravar(*dm, true)) << dialogos->Textos().join(" / ").toStdString();
    const int original = tituloInquilino(marco);
    const int parte = valor(QString("SELECT CODIGOTITULO FROM TITULOS WHERE CODIGOTITULOORIGEM = %1").arg(original)).toInt();
    ASSERT_GT(parte, 0);
    EXPECT_EQ(valor(QString("SELECT VLR || '|' || SITUACAO FROM TITULOS WHERE CODIGOTITULO = %1").arg(original)), "500.00|0");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM YSTACERTOCXTT WHERE CODIGOTITULO = " + QString::number(parte)), "1");
    // Printed by the split title too: the shipped tenant template is the only one listed.
    ASSERT_EQ(relatorios->chamadas.size(), 1u);
    EXPECT_EQ(relatorios->chamadas[0].Variavel("pCodTitulos"), QString::number(parte));
    // The balance on 31/03: fine 50.00, interest 3.50 (21 days).
    auto* dm2 = tela(kInquilino, "31/03/2026");
    ASSERT_EQ(dm2->nClientDataSet.RecordCount(), 1);
    EXPECT_EQ(dm2->nClientDataSet.FieldByName("VALORNOMINAL").AsString(), "500.00");
    ASSERT_TRUE(dm2->Tecla(VK_RETURN));
    EXPECT_EQ(informacao(*dm2), "500.00|0.00|50.00|3.50|553.50|31/03/2026");
}

TEST_F(ValoresBaixaTest, PartialOnTimeThenTheBalanceGetNoBonus) {
    auto* dm = tela(kInquilino, "02/03/2026");
    EXPECT_TRUE(f6(*dm, {[](auto& d) { digitar(d, "pValorNominal", "1000,00"); }}).isEmpty());
    EXPECT_EQ(informacao(*dm), "1000.00|0.00|0.00|0.00|1000.00|02/03/2026");
    ASSERT_TRUE(gravar(*dm));
    auto* dm2 = tela(kInquilino, "04/03/2026");
    ASSERT_TRUE(dm2->Tecla(VK_RETURN));
    EXPECT_EQ(informacao(*dm2), "500.00|0.00|0.00|0.00|500.00|04/03/2026");
}

TEST_F(ValoresBaixaTest, ACancelledDialogLeavesTheRowAndTheMarksAsTheyWere) {
    gerar(D(1, 4, 2026));
    auto* dm = tela(kInquilino, "20/03/2026", "01/03/2026", "30/04/2026");
    dm->nClientDataSet.First();
    ASSERT_TRUE(dm->Tecla(VK_RETURN));  // March marked
    dm->nClientDataSet.Next();
    f6(*dm, {[](auto& d) { digitar(d, "pValorNominal", "700,00"); }, false});
    EXPECT_EQ(dm->nClientDataSet.FieldByName("ALTERADO").AsString(), "0");
    EXPECT_TRUE(dm->nClientDataSet.FieldByName("INFORMACAONOMINAL").AsString().isEmpty());
    EXPECT_TRUE(dm->TemAlteracao());  // March is still marked and still saved
    ASSERT_TRUE(gravar(*dm));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TITULOSBAIXA"), "1");
}

TEST_F(ValoresBaixaTest, TheDialogRefusesBlanksAndOwnerPartialsAndForcesNoBonusOnTenantPartials) {
    auto* dm = tela(kInquilino, "05/03/2026");
    bool bonusHabilitado = true;
    QString bonus;
    f6(*dm, {[&](auto& d) {
        digitar(d, "pValorNominal", "1000,00");
        bonusHabilitado = d.Item("pValorBonificacao").Enabled;
        bonus = d.Param("pValorBonificacao");
    }});
    EXPECT_FALSE(bonusHabilitado);
    EXPECT_EQ(bonus, "0.00");
    EXPECT_EQ(informacao(*dm), "1000.00|0.00|0.00|0.00|1000.00|05/03/2026");
    EXPECT_EQ(f6(*dm, {[](auto& d) { d.Digitar("pValorJuros", ""); }}), QStringList{"O campo ValorJuros está em branco. Verifique!"});

    inquilinoPagou();
    Nutilconfig::nConfig().DefinirModoTeste(false);
    auto* dono = tela(kProprietario, "15/04/2026", "01/03/2026", "30/04/2026");
    EXPECT_EQ(f6(*dono, {[](auto& d) { digitar(d, "pValorNominal", "100,00"); }}), QStringList{"Este processo não aceita baixa parcial!"});
    EXPECT_EQ(dono->nClientDataSet.FieldByName("ALTERADO").AsString(), "0");
    Nutilconfig::nConfig().DefinirModoTeste(true);
}

TEST_F(ValoresBaixaTest, OwnerSuggestionFollowsTheOptionAndKeepsItsAdditionsPastTheNominal) {
    inquilinoPagou();
    struct Caso {
        const char* nome;
        int opcao;  // 0: no option row
        QString esperado;
    };
    for (const Caso& c : {Caso{"no option row", 0, "1360.00|0.00|0.00|0.00|1360.00|15/04/2026"},
                          Caso{"option 1", 1, "1360.00|0.00|0.00|0.00|1360.00|15/04/2026"},
                          Caso{"option 3: the share alone", 3, "1360.00|0.00|150.00|5.00|1515.00|15/04/2026"},
                          Caso{"option 2: less the fee of 10 %", 2, "1360.00|0.00|135.00|4.50|1499.50|15/04/2026"}}) {
        SCOPED_TRACE(c.nome);
        if (c.opcao)
            opcao(c.opcao);
        else
            ::teste::Sql(con(), "DELETE FROM OPCAOSISTEMA");
        auto* dm = tela(kProprietario, "15/04/2026", "01/03/2026", "30/04/2026");
        // Tabbing past the unchanged nominal keeps the suggestion.
        EXPECT_TRUE(f6(*dm, {[](auto& d) {
                        auto& n = d.Item("pValorNominal");
                        d.ParamEnter(n);
                        d.ParamExit(n);
                    }}).isEmpty());
        EXPECT_EQ(informacao(*dm), c.esperado);
        TnRegistro::Atual().FecharTodos();
    }
}

TEST_F(ValoresBaixaTest, ADiscountAlreadyOnTheRowLeavesNoSuggestion) {
    inquilinoPagou();
    opcao(3);
    auto* dm = tela(kProprietario, "15/04/2026", "01/03/2026", "30/04/2026");
    EXPECT_TRUE(f6(*dm, {[](auto& d) { digitar(d, "pValorDescontos", "10,00"); }}).isEmpty());
    EXPECT_EQ(informacao(*dm), "1360.00|0.00|150.00|5.00|1505.00|15/04/2026");
    EXPECT_TRUE(f6(*dm, {}).isEmpty());
    EXPECT_EQ(informacao(*dm), "1360.00|0.00|0.00|0.00|1350.00|15/04/2026");
}

TEST_F(BaixasTest, TheRunChecksTheCashAccountOfTheMainParameters) {
    auto* dm = abrir<TnKivDPBaixasRecibos>(kInquilino);
    dm->Digitar("pDataIni", "01/03/2026");
    dm->Digitar("pDataFim", "31/03/2026");
    dm->Digitar("pCodigoDaConta", "9999");
    EXPECT_FALSE(dm->ExecutarExterno());
    EXPECT_EQ(dialogos->Textos().last(), "A conta 9999 não está cadastrada no plano de contas.");
    EXPECT_TRUE(dm->nClientDataSet.IsEmpty());
    dm->Digitar("pCodigoDaConta", "1101");
    ASSERT_TRUE(dm->ExecutarExterno());
    EXPECT_EQ(dm->ConjuntosExtras().at(0)->Param("pCodigoDaConta").Value(), "1101");  // copied to "Integração Financeiro"
}

TEST(ValoresBaixaSugestao, SharesAreRoundedToCentsAndAZeroTotalSuggestsNothing) {
    using S = TnKivDPCalculaValoresBaixas;
    struct Caso {
        const char* nome;
        const char *multa, *juros, *parte, *todos;
        int opcao;
        const char* taxa;
        QString esperado;  // fine|interest, or "-" for none
    };
    for (const Caso& c : {Caso{"half", "10.00", "0.00", "680.00", "1360.00", 3, "0", "5.00|0.00"},
                          Caso{"half less 10 %", "10.00", "0.00", "680.00", "1360.00", 2, "10", "4.50|0.00"},
                          Caso{"a third", "150.00", "5.00", "453.33", "1360.00", 3, "0", "50.00|1.67"},
                          Caso{"owner side total 0", "150.00", "5.00", "0.00", "0.00", 3, "0", "-"}}) {
        SCOPED_TRACE(c.nome);
        const auto s = S::CalcularSugestao(M(c.multa), M(c.juros), {}, {}, M(c.parte), M(c.todos), c.opcao, P(c.taxa));
        EXPECT_EQ(s ? s->multa.toString(2) + "|" + s->juros.toString(2) : QString("-"), c.esperado);
    }
    // 453.33 + 50.00 + 1.67: the stored parts add up to what is paid.
    EXPECT_EQ((M("453.33") + M("50.00") + M("1.67")).toString(2), "505.00");
}

TEST_F(ValoresBaixaTest, OwnerSideWithoutOwnerTotalOpensWithoutSuggestion) {
    inquilinoPagou();
    opcao(3);
    ::teste::Sql(con(), QString("UPDATE RECIBOEVENTO SET VLRLANC = 0 WHERE CODIGORECIBO = %1 AND TIPOPESSOA = 1").arg(marco));
    auto* dm = tela(kProprietario, "15/04/2026", "01/03/2026", "30/04/2026");
    QString multa = "não abriu";
    f6(*dm, {[&](auto& d) { multa = d.Param("pValorMultas"); }, false});
    EXPECT_EQ(multa, "0.00");
}

}  // namespace

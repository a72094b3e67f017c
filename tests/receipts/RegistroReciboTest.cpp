// The receipt registry on the demo office: the form with its four tabs, the event tabs with their
// checks, titles and recalculation written as one unit, the guards, deletion and the receipt made
// by hand. Property 2 (tenant 121, owner 101) with its December 2025 receipt: 3050.00 / 3050.00 /
// 3355.00 / 2745.00.
#include "AmbienteRecibos.h"
#include "ReciboArmazenado.h"
#include "nKivDMRECIBOEVENTOInqu_U.h"
#include "nKivDMRECIBOEVENTOProp_U.h"
#include "nKivDMRECIBO_U.h"

using kiv::teste::AmbienteRecibos;

namespace {

class RegistroRecibo : public AmbienteRecibos {
protected:
    void SetUp() override {
        recibo = Gerar(2, QDate(2025, 12, 1));
        ASSERT_GT(recibo, 0);
        dm = abrir<TnKivDMRECIBO>("TnKivDMRECIBO", QStringLiteral("t_t.CODIGORECIBO = %1").arg(recibo));
        ASSERT_EQ(dm->nClientDataSet.RecordCount(), 1);
    }
    TnDMClientDataSet* inquilino() { return dm->Detalhe(TnKivDMRECIBO::kAbaInquilino); }
    TnDMClientDataSet* proprietario() { return dm->Detalhe(TnKivDMRECIBO::kAbaProprietario); }
    QString totais() {
        return texto(QStringLiteral("SELECT VLRALUGUEL || '|' || VLRBONIFICADO || '|' || VLRMULTA || '|' || VLREPASSE FROM RECIBO WHERE "
                                    "CODIGORECIBO = %1")
                         .arg(recibo));
    }
    QString totaisNaTela() {
        QStringList r;
        for (const char* c : {"VLRALUGUEL", "VLRBONIFICADO", "VLRMULTA", "VLREPASSE"}) r << dm->Campo(c).AsString();
        return r.join(u'|');
    }
    // VLR|OPERACAO|SITUACAO|DTVENCTO|DATAREFERENCIA of the receipt's titles of a side.
    QStringList titulos(int lado) {
        return linhas(
            QStringLiteral("SELECT T.VLR, T.OPERACAO, T.SITUACAO, T.DTVENCTO, T.DATAREFERENCIA FROM RECIBOTITULOS RT JOIN TITULOS T "
                           "ON T.CODIGOESCRIT = RT.CODIGOESCRIT AND T.CODIGOTITULO = RT.CODIGOTITULO WHERE RT.CODIGORECIBO = %1 "
                           "AND RT.TIPOPESSOA = %2 ORDER BY T.CODIGOTITULO")
                .arg(recibo)
                .arg(lado));
    }
    int tituloDoLado(int lado) {
        return inteiro(QStringLiteral("SELECT MIN(CODIGOTITULO) FROM RECIBOTITULOS WHERE CODIGORECIBO = %1 AND TIPOPESSOA = %2")
                           .arg(recibo)
                           .arg(lado));
    }
    void baixar(int lado) {
        executar(
            QStringLiteral("INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, "
                           "DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, %1, 1, 10, 10, '2025-12-10', '2025-12-10', 1)")
                .arg(tituloDoLado(lado)));
    }
    void boleto() {
        executar(
            QStringLiteral("INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, "
                           "DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES (1, 900, 1, "
                           "121, 3050, '2025-12-10', "
                           "'1', '1', '1', '1', '1')"));
        executar(QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = 900 WHERE CODIGORECIBO = %1").arg(recibo));
    }
    // A new event row typed on a tab: event and value; answers what the post raised.
    QString lancar(TnDMClientDataSet* aba, const QString& evento, const QString& valor) {
        aba->nClientDataSet.Append();
        QString e = erro([&] { aba->Digitar("CODIGOEVENTO", evento); });
        if (e.isEmpty()) e = erro([&] { aba->Digitar("VLRLANC", valor); });
        if (e.isEmpty()) e = erro([&] { aba->nClientDataSet.Post(); });
        if (!e.isEmpty() && aba->nClientDataSet.State() != dsBrowse) aba->nClientDataSet.Cancel();
        return e;
    }
    int recibo = 0;
    TnKivDMRECIBO* dm = nullptr;
};

TEST_F(RegistroRecibo, TheFormHasItsFourTabsAndShowsTheGeneratedReceipt) {
    QStringList abas, classes;
    for (const auto& t : dm->Paginas()->Tabs()) {
        abas << t->Caption;
        classes << (t->detalhe ? t->detalhe->ClassName() : QString());
    }
    EXPECT_EQ(abas, (QStringList{"Lançamentos Inquilino", "Lançamentos Proprietários", "Pagamentos", "Recebimentos"}));
    EXPECT_EQ(classes, (QStringList{"TnKivDMRECIBOEVENTOInqu", "TnKivDMRECIBOEVENTOProp", "TnKivDMPAGAMENTO", "TnKivDMRECEBIMENTO"}));
    EXPECT_EQ(totaisNaTela(), "3050.00|3050.00|3355.00|2745.00");
    EXPECT_FALSE(dm->Campo("VLRALUGUEL").Enabled);
    EXPECT_GT(inquilino()->nClientDataSet.RecordCount(), 0);
    EXPECT_GT(proprietario()->nClientDataSet.RecordCount(), 0);
    EXPECT_EQ(inquilino()->Campo("CODIGOPESSOAFIN").DisplayLabel, "Inquilino");
    EXPECT_EQ(proprietario()->Campo("CODIGOPESSOAFIN").DisplayLabel, "Proprietário");
    EXPECT_TRUE(dm->TextoStatus().isEmpty());
}

// The column checks of each side as the user leaves a column of the tab's grid: the person
// fill, persons (cleared) and events refused, the user kept in the column, the sign from the
// event's incidence; a row posted without leaving the column gets the same checks; each post
// recalculates amounts and balance titles, shown at once.
TEST_F(RegistroRecibo, EventTabsCheckTheirColumnsAndEachPostRecalculatesTheReceipt) {
    TnDMClientDataSet* inq = inquilino();
    TnGrade& gi = inq->nDBGrid;
    inq->nClientDataSet.Append();
    EXPECT_EQ(inq->Campo("CODIGOPESSOAFIN").AsInteger(), 121);
    EXPECT_EQ(inq->Campo("TIPOPESSOA").AsInteger(), 2);
    gi.SelecionarColuna("CODIGOPESSOAFIN");
    inq->Digitar("CODIGOPESSOAFIN", "101");
    EXPECT_EQ(erro([&] { gi.SelecionarColuna("CODIGOEVENTO"); }), TnKivDMRECIBOEVENTOInqu::kInquilinoInvalido);
    EXPECT_TRUE(inq->Campo("CODIGOPESSOAFIN").IsNull());
    EXPECT_EQ(gi.ColunaSelecionada, "CODIGOPESSOAFIN");
    inq->Digitar("CODIGOPESSOAFIN", "121");
    gi.SelecionarColuna("CODIGOEVENTO");
    inq->Digitar("CODIGOEVENTO", "104");
    EXPECT_EQ(erro([&] { gi.SelecionarColuna("VLRLANC"); }), TnKivDMRECIBOEVENTOInqu::kSemIncidencia);
    EXPECT_EQ(gi.ColunaSelecionada, "CODIGOEVENTO");
    inq->Digitar("VLRLANC", "50,00");
    EXPECT_EQ(erro([&] { inq->nClientDataSet.Post(); }), TnKivDMRECIBOEVENTOInqu::kSemIncidencia);
    EXPECT_EQ(inq->nClientDataSet.State(), dsInsert);
    inq->Digitar("CODIGOEVENTO", "303");
    gi.SelecionarColuna("VLRLANC");
    EXPECT_EQ(inq->Campo("OPERACAO").AsInteger(), -1);
    EXPECT_FALSE(inq->CampoEditavel(inq->Campo("OPERACAO")));
    inq->nClientDataSet.Post();
    EXPECT_EQ(totais(), "3000.00|3000.00|3300.00|2745.00");
    EXPECT_EQ(totaisNaTela(), totais());
    EXPECT_EQ(titulos(2), (QStringList{"3000.00|1|0|2025-12-10|2025-12-01"}));

    TnDMClientDataSet* prop = proprietario();
    prop->nClientDataSet.Append();
    EXPECT_EQ(prop->Campo("CODIGOPESSOAFIN").AsInteger(), 101);
    TnGrade& gp = prop->nDBGrid;
    gp.SelecionarColuna("CODIGOPESSOAFIN");
    prop->Digitar("CODIGOPESSOAFIN", "121");
    EXPECT_EQ(erro([&] { gp.SelecionarColuna("CODIGOEVENTO"); }), TnKivDMRECIBOEVENTOProp::kProprietarioInvalido);
    EXPECT_TRUE(prop->Campo("CODIGOPESSOAFIN").IsNull());
    // typed and posted without leaving the column: refused all the same, nothing written
    prop->Digitar("CODIGOPESSOAFIN", "121");
    prop->Digitar("CODIGOEVENTO", "302");
    prop->Digitar("VLRLANC", "5,00");
    EXPECT_EQ(erro([&] { prop->nClientDataSet.Post(); }), TnKivDMRECIBOEVENTOProp::kProprietarioInvalido);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RECIBOEVENTO WHERE CODIGORECIBO = %1 AND CODIGOPESSOAFIN = 121 AND "
                                     "TIPOPESSOA = 1")
                          .arg(recibo)),
              0);
    prop->Digitar("CODIGOPESSOAFIN", "101");
    gp.SelecionarColuna("CODIGOEVENTO");
    prop->Digitar("CODIGOEVENTO", "101");
    EXPECT_EQ(erro([&] { gp.SelecionarColuna("VLRLANC"); }), TnKivDMRECIBOEVENTOProp::kSemIncidencia);
    prop->nClientDataSet.Cancel();
    const int titulosAntes = inteiro(QStringLiteral("SELECT COUNT(*) FROM RECIBOTITULOS WHERE CODIGORECIBO = %1").arg(recibo));
    EXPECT_EQ(lancar(prop, "302", "45,00"), "");
    EXPECT_EQ(totais(), "3000.00|3000.00|3300.00|2700.00");
    EXPECT_EQ(totaisNaTela(), totais());
    EXPECT_EQ(titulos(1).value(0).section(u'|', 0, 1), "2700.00|-1");
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RECIBOTITULOS WHERE CODIGORECIBO = %1").arg(recibo)), titulosAntes);

    // Deleting the event puts the amounts back.
    ASSERT_TRUE(prop->nClientDataSet.Locate("CODIGOEVENTO", {302}));
    prop->nClientDataSet.Delete();
    EXPECT_EQ(totais(), "3000.00|3000.00|3300.00|2745.00");
    EXPECT_EQ(totaisNaTela(), totais());
}

// An owner without a title on the receipt gets one with his first event (open, due on the payout
// date, the month after the competence), and no second one with his next event.
TEST_F(RegistroRecibo, TheFirstOwnerEventOfAPersonWithoutTitleCreatesOneTitleOnly) {
    executar(QStringLiteral("DELETE FROM TITULOS WHERE CODIGOTITULO IN (SELECT CODIGOTITULO FROM RECIBOTITULOS WHERE CODIGORECIBO = %1 "
                            "AND TIPOPESSOA = 1)")
                 .arg(recibo));
    const QString repasse = dm->Campo("DTREPASSE").AsDate().toString(Qt::ISODate);
    EXPECT_EQ(lancar(proprietario(), "302", "45,00"), "");
    EXPECT_EQ(titulos(1), (QStringList{QStringLiteral("2700.00|-1|0|%1|2026-01-01").arg(repasse)}));
    EXPECT_EQ(lancar(proprietario(), "302", "5,00"), "");
    EXPECT_EQ(titulos(1), (QStringList{QStringLiteral("2695.00|-1|0|%1|2026-01-01").arg(repasse)}));
}

// Settlements and the slip: the tenant's posts say "teve", its deletions "houve"; the owner side
// stops only at its own settlements, never at the slip.
TEST_F(RegistroRecibo, SettlementsAndTheSlipGuardTheEventsOfTheirSide) {
    baixar(2);
    // The receivings tab lists the tenant's settlement, the payments tab nothing yet.
    for (int aba : {TnKivDMRECIBO::kAbaPagamentos, TnKivDMRECIBO::kAbaRecebimentos}) dm->Detalhe(aba)->Refresh();
    EXPECT_EQ(dm->Detalhe(TnKivDMRECIBO::kAbaRecebimentos)->nClientDataSet.RecordCount(), 1);
    EXPECT_EQ(dm->Detalhe(TnKivDMRECIBO::kAbaPagamentos)->nClientDataSet.RecordCount(), 0);
    EXPECT_EQ(lancar(inquilino(), "202", "10,00"), TnKivDMRECIBOEVENTO::kMovimentacaoPost);
    inquilino()->nClientDataSet.First();
    EXPECT_EQ(erro([&] { inquilino()->nClientDataSet.Delete(); }), TnKivDMRECIBOEVENTO::kMovimentacaoExclusao);
    EXPECT_EQ(lancar(proprietario(), "302", "10,00"), "");
    executar("DELETE FROM TITULOSBAIXA");
    boleto();
    EXPECT_EQ(lancar(inquilino(), "202", "10,00"), TnKivDMRECIBOEVENTO::kComBoleto);
    EXPECT_EQ(erro([&] { inquilino()->nClientDataSet.Delete(); }), TnKivDMRECIBOEVENTO::kComBoleto);
    EXPECT_EQ(lancar(proprietario(), "302", "10,00"), "");
    baixar(1);
    EXPECT_EQ(lancar(proprietario(), "302", "10,00"), TnKivDMRECIBOEVENTO::kMovimentacaoPost);
    proprietario()->nClientDataSet.First();
    EXPECT_EQ(erro([&] { proprietario()->nClientDataSet.Delete(); }), TnKivDMRECIBOEVENTO::kMovimentacaoPost);
    EXPECT_EQ(totais(), "3050.00|3050.00|3355.00|2725.00");
}

// A failure after the event row was written (here: the balance title would fall below the part
// split off it) takes the row back with everything else: event, amounts and titles as before.
TEST_F(RegistroRecibo, AFailureAfterTheEventWriteChangesNothing) {
    const int titulo = tituloDoLado(1);
    executar(
        QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO, CODIGOTITULOORIGEM) "
                       "VALUES (1, 9000, 101, 2740, -1, 1, %1)")
            .arg(titulo));
    const QStringList antes = linhas("SELECT * FROM RECIBOEVENTO ORDER BY CODIGORECIBO, CODIGOPESSOAFIN, SEQ") +
                              linhas("SELECT * FROM TITULOS") + QStringList{totais()};
    EXPECT_TRUE(lancar(proprietario(), "302", "45,00").startsWith("O valor do título"));
    EXPECT_EQ(linhas("SELECT * FROM RECIBOEVENTO ORDER BY CODIGORECIBO, CODIGOPESSOAFIN, SEQ") + linhas("SELECT * FROM TITULOS") +
                  QStringList{totais()},
              antes);
    EXPECT_EQ(totaisNaTela(), "3050.00|3050.00|3355.00|2745.00");
}

// The dates of a receipt with a settlement of the side, or with a slip, stay.
TEST_F(RegistroRecibo, DatesOfASettledOrSlipReceiptStay) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const char* campo;
        QString recusa;
    };
    const Caso casos[] = {
        {"vencimento com recebimento", [&] { baixar(2); }, "DTVENCIMENTO", TnKivDMRECIBO::kAlteracaoComRecebimento},
        {"vencimento com boleto", [&] { boleto(); }, "DTVENCMULT", TnKivDMRECIBO::kAlteracaoComBoleto},
        {"repasse com boleto", [&] { boleto(); }, "DTREPASSE", {}},
        {"repasse com pagamento", [&] { baixar(1); }, "DTREPASSE", TnKivDMRECIBO::kAlteracaoComPagamento},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executar("DELETE FROM TITULOSBAIXA");
        executar(QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = NULL WHERE CODIGORECIBO = %1").arg(recibo));
        executar("DELETE FROM BOLETO WHERE CODIGOBOLETO = 900");
        c.preparar();
        dm->Digitar(c.campo, dm->Campo(c.campo).AsDate().addDays(1).toString("dd/MM/yyyy"));
        EXPECT_EQ(erro([&] { dm->nClientDataSet.Post(); }), c.recusa);
        if (dm->nClientDataSet.State() != dsBrowse) dm->nClientDataSet.Cancel();
    }
}

// Deletion: refused with a settlement of either side, with a slip, or for a termination receipt,
// leaving everything; otherwise the row goes with its titles and frees its variable entries.
TEST_F(RegistroRecibo, DeletionIsRefusedWithSettlementSlipOrTerminationAndOtherwiseGoesAsOneUnit) {
    executar(QStringLiteral("INSERT INTO LCTOFIXO (CODIGOESCRIT, CODIGOIMOVEL, SEQ, CODIGORECIBO, LCTOINQUI, CODIGOEVENTO, DTREFERENCIA, "
                            "VLREVENTO, DATAHORAALTER) VALUES (1, 2, 900, %1, '1', 202, '2025-12-01', 280, CURRENT_TIMESTAMP)")
                 .arg(recibo));
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        QString recusa;
    };
    const Caso casos[] = {
        {"recebimento", [&] { baixar(2); }, TServicoReciboGravado::kExclusaoComBaixa},
        {"pagamento", [&] { baixar(1); }, TServicoReciboGravado::kExclusaoComBaixa},
        {"boleto", [&] { boleto(); }, TServicoReciboGravado::kExclusaoComBoleto},
        {"rescisão", [&] { executar(QStringLiteral("UPDATE RECIBO SET RESCISAO = '1' WHERE CODIGORECIBO = %1").arg(recibo)); },
         TnKivDMRECIBO::kExclusaoRescisao},
    };
    auto retrato = [&] {
        return linhas("SELECT CODIGOTITULO FROM TITULOS ORDER BY 1") + linhas("SELECT SEQ, CODIGORECIBO FROM LCTOFIXO WHERE SEQ = 900") +
               linhas("SELECT CODIGORECIBO FROM RECIBO ORDER BY 1");
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executar("DELETE FROM TITULOSBAIXA");
        executar(QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = NULL, RESCISAO = '0' WHERE CODIGORECIBO = %1").arg(recibo));
        executar("DELETE FROM BOLETO WHERE CODIGOBOLETO = 900");
        c.preparar();
        dm->Refresh();
        const QStringList antes = retrato();
        EXPECT_EQ(erro([&] { dm->nClientDataSet.Delete(); }), c.recusa);
        EXPECT_EQ(retrato(), antes);
    }
    executar("DELETE FROM TITULOSBAIXA");
    executar(QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = NULL, RESCISAO = '0' WHERE CODIGORECIBO = %1").arg(recibo));
    dm->Refresh();
    dm->nClientDataSet.Delete();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RECIBO WHERE CODIGORECIBO = %1").arg(recibo)), 0);
    EXPECT_EQ(texto("SELECT CODIGORECIBO FROM LCTOFIXO WHERE SEQ = 900"), "null");
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RECIBOTITULOS WHERE CODIGORECIBO = %1").arg(recibo)), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM TITULOS"), 0);  // the demo office has no other receipt
}

// A receipt made by hand: company and competence from the selection, a property not for rent
// refused, contract and dates from the month's receipt as the generation builds it; its first
// tenant event gives it a tenant title, so its tenant can be settled.
TEST_F(RegistroRecibo, AReceiptMadeByHandTakesTheSelectionTheContractAndGetsATenantTitle) {
    const QStringList datas =
        linhas(QStringLiteral("SELECT DTVENCIMENTO, DTVENCMULT, DTVENCBONIF, DTREPASSE FROM RECIBO WHERE CODIGORECIBO = %1").arg(recibo));
    Selecionar(0, {});
    EXPECT_EQ(erro([&] { dm->nClientDataSet.Append(); }), TnKivDMRECIBO::kSemSelecao);
    EXPECT_EQ(dm->nClientDataSet.State(), dsBrowse);
    Selecionar(1, QDate(2025, 12, 1));
    dm->nClientDataSet.Append();
    EXPECT_EQ(dm->Campo("CODIGOESCRIT").AsInteger(), 1);
    EXPECT_EQ(dm->Campo("DTREFERENCIA").AsDate(), QDate(2025, 12, 1));
    EXPECT_EQ(dm->Campo("LCTSYS").AsString(), "0");
    EXPECT_EQ(erro([&] { dm->Digitar("CODIGOIMOVEL", "20"); }), TnKivDMRECIBO::kImovelInvalido);
    dm->Digitar("CODIGOIMOVEL", "2");
    dm->Sair("CODIGOIMOVEL");
    EXPECT_EQ(dm->Campo("CODIGOCONTRATO").AsInteger(), 2);
    EXPECT_GT(dm->Campo("CODIGOCONTRATOLOCACAO").AsInteger(), 0);
    QStringList d;
    for (const char* c : {"DTVENCIMENTO", "DTVENCMULT", "DTVENCBONIF", "DTREPASSE"}) d << dm->Campo(c).AsDate().toString(Qt::ISODate);
    EXPECT_EQ(QStringList{d.join(u'|')}, datas);
    EXPECT_EQ(dm->Paginas()->TabAtiva, TnKivDMRECIBO::kAbaInquilino);
    dm->nClientDataSet.Post();
    recibo = dm->Campo("CODIGORECIBO").AsInteger();
    EXPECT_EQ(titulos(2), QStringList{});
    EXPECT_EQ(lancar(inquilino(), "101", "1.000,00"), "");
    EXPECT_EQ(totais(), "1000.00|1000.00|1100.00|0.00");
    EXPECT_EQ(titulos(2), (QStringList{QStringLiteral("1000.00|1|0|%1|2025-12-01").arg(d[0])}));
}

}  // namespace

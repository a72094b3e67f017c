// The lease terms: the administration fee both ways, proposed dates and rates, the
// checks of an amendment, the chaining of validity periods in one transaction, the
// readjustment record, deletion of the last amendment only and the receipt lock, also
// with the module opened on its own.
#include "AmbienteLocacao.h"
#include "Direitos.h"
#include "nKivDMCONTRATOINQUILINO_U.h"
#include "nKivDMCONTRATOLOCACAO_U.h"

using kiv::Money;
using kiv::teste::AmbienteLocacao;

namespace {

Money m(const char* t) { return *Money::parse(QString::fromLatin1(t)); }
kiv::Decimal6 d6(const char* t) { return *kiv::Decimal6::parse(QString::fromLatin1(t)); }

// Tests work on two linked modules: dm is the contract screen and loc its detail with the
// amendments. The rows in loc follow the contract that dm is positioned on, so moving dm changes
// what ds() shows.
class LocacaoTest : public AmbienteLocacao {
protected:
    // The rows are inserted before the module opens so that its query finds them. Amendment 1 is
    // the yardstick of most tests: rent 1000, fee 10 % = 100, no bonus, period code 5, valid for
    // 2025 within a contract that runs to the end of 2026.
    void SetUp() override {
        // Contract 95 of company 1 on property 17: one amendment for 2025, contract to the end of 2026.
        executar("INSERT INTO CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOIMOVEL, CODIGOPESSOAFIN) VALUES (1, 95, 17, 130)");
        executar(
            "INSERT INTO CONTRATOLOCACAO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTCONTRATOINI, DTCONTRATOFIM, DTVIGINI, "
            "DTVIGFIM, CODIGOINDICEREAJUST, PERIODOREAJUST, VLRALUGUEL, VLRBONIFICACAO, TIPOLOCACAO, TIPOGARANTIA, PERTAXADMIN, "
            "INCIDTAXADMIN, VLRTAXADMIN, DATAHORAALTER) VALUES (1, 95, 1, DATE '2025-01-01', DATE '2026-12-31', DATE '2025-01-01', "
            "DATE '2025-12-31', 1, 5, 1000, 0, 1, 3, 10, 2, 100, CURRENT_TIMESTAMP)");
        dm = abrir<TnKivDMCONTRATOINQUILINO>("TnKivDMCONTRATOINQUILINO", "t_t.CODIGOESCRIT = 1");
        // Positions the master on contract 95; without it ds() would show the amendments of
        // whichever contract comes first.
        ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 95}));
        loc = dynamic_cast<TnKivDMCONTRATOLOCACAO*>(dm->getCDSLocacao());
        ASSERT_NE(loc, nullptr);
    }
    TnClientDataSet& ds() { return loc->nClientDataSet; }
    // A new amendment of contract 95 as the user types it.
    void novoAditivo(const QString& inicio, const QString& fim, const QString& aluguel = "1100,00") {
        // Leaves the dataset inserting: the caller has to Post or Cancel. PERTAXADMIN is not
        // typed, so the rate the module proposes stays in place unless the test types one.
        ds().Append();
        loc->Digitar("DTCONTRATOINI", "01/01/2025");
        loc->Digitar("DTCONTRATOFIM", "31/12/2026");
        loc->Digitar("DTVIGINI", inicio);
        // Leaving the field, not typing in it, runs the module's exit handling, which among other
        // things fills DTREAJUST.
        loc->Sair("DTVIGINI");
        // Typed after the start because the start proposes an end of its own, which this value
        // replaces.
        loc->Digitar("DTVIGFIM", fim);
        loc->Digitar("CODIGOINDICEREAJUST", "1");
        loc->Digitar("TIPOLOCACAO", "1");
        loc->Digitar("TIPOGARANTIA", "3");
        loc->Digitar("VLRBONIFICACAO", "0");
        loc->Digitar("VLRALUGUEL", aluguel);
    }
    QVariant doAditivo(int n, const char* coluna) {
        // The value comes from the table, so it shows what was committed to storage and not what
        // the dataset holds. The column name is pasted into the SQL text and must be a plain
        // column name.
        return valor(
            QStringLiteral("SELECT %1 FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 95 AND CODIGOCONTRATOLOCACAO = %2")
                .arg(QLatin1String(coluna))
                .arg(n));
    }
    TnKivDMCONTRATOINQUILINO* dm = nullptr;
    TnKivDMCONTRATOLOCACAO* loc = nullptr;
};

TEST_F(LocacaoTest, TheFeeIsComputedBothWaysWhicheverFieldChangedLast) {
    struct Caso {
        QString incidencia;
        QStringList ordem;
        Money taxa;
    };
    // Incidence 2 takes the fee on the rent less the bonus, (1000 - 100) * 10 % = 90; incidence 1
    // takes it on the full rent, 1000 * 10 % = 100. Both orders give the bonus before the
    // incidence, because the incidence field is disabled while there is no bonus.
    const Caso casos[] = {
        {"2", {"VLRBONIFICACAO", "INCIDTAXADMIN", "PERTAXADMIN"}, m("90")},
        {"1", {"VLRBONIFICACAO", "INCIDTAXADMIN", "PERTAXADMIN"}, m("100")},
        {"2", {"PERTAXADMIN", "VLRBONIFICACAO", "INCIDTAXADMIN"}, m("90")},
        {"1", {"PERTAXADMIN", "VLRBONIFICACAO", "INCIDTAXADMIN"}, m("100")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ordem.join(",").toStdString() + " incidência " + c.incidencia.toStdString());
        novoAditivo("01/01/2026", "31/12/2026", "1000,00");
        for (const QString& campo : c.ordem) {
            const QString texto = campo == "VLRBONIFICACAO" ? "100,00" : campo == "PERTAXADMIN" ? "10" : c.incidencia;
            loc->Digitar(campo, texto);
            // Each field is left before the next one is typed, as on the screen; the fee is read
            // only after the last exit, so it must be right whichever field that was.
            loc->Sair(campo);
        }
        EXPECT_EQ(loc->Campo("VLRTAXADMIN").AsMoney(), c.taxa);
        ds().Cancel();
    }
    // Without a bonus the incidence cannot be chosen and is not required.
    novoAditivo("01/01/2026", "31/12/2026", "1000,00");
    EXPECT_FALSE(loc->Campo("INCIDTAXADMIN").Enabled);
    EXPECT_FALSE(loc->Campo("INCIDTAXADMIN").Required);
    EXPECT_EQ(loc->Campo("INCIDTAXADMIN").AsInteger(), 2);  // the declared default
    ds().Cancel();
}

TEST_F(LocacaoTest, ThePercentageIsWorkedBackFromAnEnteredFee) {
    struct Caso {
        const char* percentual;
        const char* taxa;
        kiv::Decimal6 esperado;
    };
    // In the second case 1000 * 10.123456 % is 101.23456, so the computed fee is 101.23. Typing
    // that same amount must not work the rate back, or 10.123456 would shrink to 10.123.
    const Caso casos[] = {
        {"10", "80,00", d6("8")},                  // 80 of 1000 is 8.0000 %
        {"10,123456", "101,23", d6("10.123456")},  // the computed fee: the percentage stays as typed
        {"0", "50,00", d6("5")},                   // no percentage: any fee works it back
        {"7", "33,33", d6("3.333")},               // rounded to four places
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.taxa);
        novoAditivo("01/01/2026", "31/12/2026", "1000,00");
        // The rate is typed and left first so that a computed fee exists to compare with the one
        // typed next.
        loc->Digitar("PERTAXADMIN", c.percentual);
        loc->Sair("PERTAXADMIN");
        loc->Digitar("VLRTAXADMIN", c.taxa);
        loc->Sair("VLRTAXADMIN");
        EXPECT_EQ(loc->Campo("PERTAXADMIN").AsDecimal6(), c.esperado);
        ds().Cancel();
    }
}

TEST_F(LocacaoTest, TheFeeFollowsTheReceiptRulesAndRefusesWhatTheReceiptsWouldRefuse) {
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensagem;
    };
    // The second message quotes the base: with no bonus it is the whole rent, 1000.00, and a fee
    // of 1200.00 exceeds it.
    const Caso casos[] = {
        {"PERTAXADMIN", "150", "O percentual da taxa de administração deve estar entre 0 e 100."},
        {"VLRTAXADMIN", "1200,00", "A taxa de administração (R$ 1.200,00) não pode ser maior que a base de cálculo (R$ 1.000,00)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        novoAditivo("01/01/2026", "31/12/2026", "1000,00");
        loc->Digitar("PERTAXADMIN", "10");
        loc->Sair("PERTAXADMIN");
        // Confirms a valid fee of 100 before the bad entry, so the refusal can only come from the
        // field under test.
        const Money antes = loc->Campo("VLRTAXADMIN").AsMoney();
        EXPECT_EQ(antes, m("100"));
        loc->Digitar(c.campo, c.texto);
        // Only the exit is wrapped in erro: typing the bad value has to be accepted, and the
        // refusal comes when the field is left.
        EXPECT_EQ(erro([&] { loc->Sair(c.campo); }), QString::fromUtf8(c.mensagem));
        ds().Cancel();
    }
}

TEST_F(LocacaoTest, AZeroBaseGivesAClearMessageNotADivisionByZero) {
    struct Caso {
        const char* aluguel;
        const char* bonificacao;
    };
    // The base reaches zero in two ways: a rent of zero, or a bonus as large as the rent (1000 -
    // 1000) under the default incidence on the net rent.
    for (const Caso& c : {Caso{"0", "0"}, Caso{"1000,00", "1000,00"}}) {
        SCOPED_TRACE(c.aluguel);
        novoAditivo("01/01/2026", "31/12/2026", c.aluguel);
        loc->Digitar("VLRBONIFICACAO", c.bonificacao);
        // With a rate of zero there is no computed fee that could match the 10,00 typed below, so
        // the module has to work the rate back and meets the zero base.
        loc->Digitar("PERTAXADMIN", "0");
        loc->Sair("PERTAXADMIN");
        loc->Digitar("VLRTAXADMIN", "10,00");
        // Caught by hand instead of through erro, because the field named by the exception is
        // checked as well as its text.
        try {
            loc->Sair("VLRTAXADMIN");
            ADD_FAILURE() << "aceitou base zero";
        } catch (const EnFieldErro& e) {
            EXPECT_EQ(e.mensagem(), TnKivDMCONTRATOLOCACAO::kBaseZero);
            EXPECT_EQ(e.Campo(), "VLRTAXADMIN");
        }
        // The refused fee must leave the rate as it was typed, at zero.
        EXPECT_EQ(loc->Campo("PERTAXADMIN").AsDecimal6(), kiv::Decimal6());
        ds().Cancel();
    }
}

TEST_F(LocacaoTest, APercentageBelowTheMinimumNeedsTheRight) {
    // The right is looked up for the connection's user, so the test creates user 7 without rights
    // and makes it the current one.
    Ndireitos::CriarUsuario(banco.con(), 7, "FULANO", "s3nh4-de-teste");
    banco.con().DefinirUsuario(7, "FULANO");
    struct Caso {
        const char* percentual;
        bool direito;
        QString recusa;
    };
    // The minimum itself is allowed: 5,9999 is refused and 6 passes. The case with the right must
    // stay last, because the right is granted once and not taken back, and a later refusal case
    // would then be accepted.
    const Caso casos[] = {
        {"5,9999", false, TnKivDMCONTRATOLOCACAO::kTaxaMinima},
        {"6", false, {}},  // the company minimum
        {"5", true, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.percentual);
        if (c.direito) Ndireitos::Conceder(banco.con(), 7, "nKivDireitoTaxaADM");
        novoAditivo("01/01/2026", "31/12/2026");
        // The minimum and the standard rate are available as soon as the amendment is begun,
        // before a rate is typed.
        EXPECT_EQ(loc->TaxaADMMinima(), d6("6"));
        EXPECT_EQ(loc->TaxaADMPadrao(), d6("10"));
        EXPECT_EQ(loc->Campo("PERCMULTA").AsDecimal6(), d6("10"));  // the company's standard fine
        loc->Digitar("PERTAXADMIN", c.percentual);
        EXPECT_EQ(erro([&] { ds().Post(); }), c.recusa);
        if (!c.recusa.isEmpty())
            ds().Cancel();
        else {
            // Only the last amendment may be deleted, hence the move to the end first.
            ds().Last();
            ds().Delete();  // the next case starts again from one amendment
        }
    }
}

TEST_F(LocacaoTest, DatesProposedForANewAmendmentAndTheNextReadjustment) {
    ds().Append();
    loc->Digitar("DTCONTRATOINI", "01/03/2024");
    // Twelve months less a day: a start on 01/03/2024 ends on 28/02/2025.
    EXPECT_EQ(loc->Campo("DTCONTRATOFIM").AsDate(), QDate(2025, 2, 28));
    loc->Digitar("DTCONTRATOINI", "01/04/2024");
    EXPECT_EQ(loc->Campo("DTCONTRATOFIM").AsDate(), QDate(2025, 2, 28));  // a filled end is not touched
    loc->Digitar("DTVIGINI", "15/01/2025");
    // The end is proposed while the start is typed, by the same rule as the contract's: 15/01/2025
    // gives 14/01/2026. The readjustment date is checked only after the field is left.
    EXPECT_EQ(loc->Campo("DTVIGFIM").AsDate(), QDate(2026, 1, 14));
    loc->Sair("DTVIGINI");
    EXPECT_EQ(loc->Campo("DTREAJUST").AsDate(), QDate(2025, 1, 15));
    struct Caso {
        const char* codigo;
        QDate proximo;
    };
    // Codes 0 to 5 stand for 1, 2, 3, 4, 6 and 12 months, counted from the readjustment date
    // 15/01/2025. The code is not the number of months: code 4 means six.
    const Caso casos[] = {{"0", {2025, 2, 15}}, {"1", {2025, 3, 15}}, {"2", {2025, 4, 15}},
                          {"3", {2025, 5, 15}}, {"4", {2025, 7, 15}}, {"5", {2026, 1, 15}}};
    for (const auto& c : casos) {
        loc->Digitar("PERIODOREAJUST", c.codigo);
        EXPECT_EQ(loc->Campo("DTPROXREAJUST").AsDate(), c.proximo) << c.codigo;
    }
    // Codes outside 0 to 5 fall back to a year here.
    EXPECT_EQ(TnKivDMCONTRATOLOCACAO::MesesDoPeriodo(9), 12);
    EXPECT_EQ(TnKivDMCONTRATOLOCACAO::MesesDoPeriodo(-1), 12);
    ds().Cancel();
    // The signing date of a stored amendment proposes the next readjustment by its period (5: a year).
    ds().First();
    loc->Digitar("DTASSINATURA", "10/02/2025");
    EXPECT_EQ(loc->Campo("DTPROXREAJUST").AsDate(), QDate(2026, 2, 10));
    ds().Cancel();
}

TEST_F(LocacaoTest, TheReadjustmentIsMeasuredAgainstThePreviousAmendmentAlsoWhenEditedAgain) {
    novoAditivo("01/01/2026", "31/12/2026", "1100,00");
    ds().Post();
    // Decimal(10000, 2) is 100.00: the rent went from 1000 to 1100, a raise of 100 or 10 %.
    EXPECT_EQ(doAditivo(2, "VALORREAJUST").value<kiv::Decimal>(), kiv::Decimal(10000, 2));
    EXPECT_EQ(kiv::Decimal6::fromDecimal(doAditivo(2, "REAJUST").value<kiv::Decimal>()), d6("10"));
    // Editing the current amendment keeps the record against amendment 1.
    ds().Last();
    loc->Digitar("OUTRASGARANTIA", "Título de capitalização");
    ds().Post();
    EXPECT_EQ(doAditivo(2, "VALORREAJUST").value<kiv::Decimal>(), kiv::Decimal(10000, 2));
    EXPECT_EQ(kiv::Decimal6::fromDecimal(doAditivo(2, "REAJUST").value<kiv::Decimal>()), d6("10"));
    // Typing puts the stored record into edit by itself. The raise is again taken from amendment
    // 1: 1050 - 1000 = 50, or 5 %. Measured against the amendment's own former rent of 1100 it
    // would come out as -50.
    loc->Digitar("VLRALUGUEL", "1050,00");
    ds().Post();
    EXPECT_EQ(doAditivo(2, "VALORREAJUST").value<kiv::Decimal>(), kiv::Decimal(5000, 2));
    EXPECT_EQ(kiv::Decimal6::fromDecimal(doAditivo(2, "REAJUST").value<kiv::Decimal>()), d6("5"));
    // The first amendment has nothing before it: its record stays as it was.
    EXPECT_TRUE(doAditivo(1, "VALORREAJUST").isNull());
    // The tenant pays 1050 as there is no bonus; the owner gets 1050 less the 10 % fee of 105,
    // which is 945.
    EXPECT_EQ(loc->Campo("LiquidoInquilino").AsMoney(), m("1050"));
    EXPECT_EQ(loc->Campo("LiquidoProprietario").AsMoney(), m("945"));
}

TEST_F(LocacaoTest, ANewAmendmentInsideThePreviousOneMovesItsEndInTheSameTransaction) {
    // The former amendment's new end is the day before the new start: 01/06/2025 gives 31/05/2025.
    // The text is compared as a whole, including the missing space after "anterior.".
    const QString mensagem =
        "A data de início do novo aditamento está entre o período de vigência do aditamento anterior.Será modificada a "
        "data final do aditamento anterior para 31/05/2025";
    // A later check refuses: nothing moved.
    executar("CREATE TABLE IMOVELRESERVA (CODIGOESCRIT INTEGER, CODIGOIMOVEL INTEGER, DTINICIO DATE, DTFIM DATE, CANCELADA CHAR(1))");
    // The reservation of property 17 in July 2025 falls inside the new amendment's validity, so
    // the save is refused although the overlap with amendment 1 could be resolved.
    executar("INSERT INTO IMOVELRESERVA VALUES (1, 17, DATE '2025-07-01', DATE '2025-07-31', '0')");
    novoAditivo("01/06/2025", "31/12/2026");
    // The refused record is not cancelled: the same pending insert is posted again twice further
    // down.
    EXPECT_EQ(erro([&] { ds().Post(); }), TnKivDMCONTRATOLOCACAO::kImovelReservado);
    EXPECT_EQ(doAditivo(1, "DTVIGFIM").toDate(), QDate(2025, 12, 31));
    EXPECT_TRUE(doAditivo(1, "DTVIGFIMANTERIOR").isNull());
    // The write itself fails: nothing moved either.
    executar("UPDATE IMOVELRESERVA SET CANCELADA = '1'");
    executar("CREATE EXCEPTION E_TESTE_LOC 'aditivo recusado'");
    // The trigger makes the database refuse the insert itself, after the module's own checks have
    // passed. Amendment 1 can then only be unchanged if its new end and the insert share one
    // transaction.
    executar("CREATE TRIGGER T_TESTE_LOC FOR CONTRATOLOCACAO BEFORE INSERT AS BEGIN EXCEPTION E_TESTE_LOC; END");
    EXPECT_FALSE(erro([&] { ds().Post(); }).isEmpty());
    // The record must still be inserting, otherwise the user's entries would be lost and the retry
    // below could not work.
    EXPECT_EQ(ds().State(), dsInsert);
    EXPECT_EQ(doAditivo(1, "DTVIGFIM").toDate(), QDate(2025, 12, 31));
    EXPECT_TRUE(doAditivo(1, "DTVIGFIMANTERIOR").isNull());
    // The retry moves it once and keeps the former end.
    executar("DROP TRIGGER T_TESTE_LOC");
    // Drops the dialogs of the failed attempts, so the message found below must come from the save
    // that succeeded.
    dialogos->Limpar();
    ds().Post();
    EXPECT_EQ(doAditivo(1, "DTVIGFIM").toDate(), QDate(2025, 5, 31));
    EXPECT_EQ(doAditivo(1, "DTVIGFIMANTERIOR").toDate(), QDate(2025, 12, 31));
    EXPECT_TRUE(dialogos->Textos().contains(mensagem)) << dialogos->Textos().join(" | ").toStdString();
    ASSERT_TRUE(ds().Locate("CODIGOCONTRATOLOCACAO", {1}));
    EXPECT_EQ(loc->Campo("DTVIGFIM").AsDate(), QDate(2025, 5, 31));  // the module shows the new end
    // Saving the new amendment again never overwrites the kept end.
    ds().Last();
    // Amendment 1 now ends on 31/05/2025. If this second save kept the end again, that date would
    // replace 31/12/2025 and the original end could no longer be restored.
    loc->Digitar("OUTRASGARANTIA", "outra");
    ds().Post();
    EXPECT_EQ(doAditivo(1, "DTVIGFIMANTERIOR").toDate(), QDate(2025, 12, 31));
    // Deleting it gives the previous amendment its former end back.
    ds().Last();
    ds().Delete();
    EXPECT_EQ(doAditivo(1, "DTVIGFIM").toDate(), QDate(2025, 12, 31));
    // The kept end is cleared once it is given back, so a later amendment starts with no old value
    // to restore.
    EXPECT_TRUE(doAditivo(1, "DTVIGFIMANTERIOR").isNull());
    ASSERT_TRUE(ds().Locate("CODIGOCONTRATOLOCACAO", {1}));
    EXPECT_EQ(loc->Campo("DTVIGFIM").AsDate(), QDate(2025, 12, 31));
    // An amendment after the previous one's end moves nothing.
    novoAditivo("01/01/2026", "31/12/2026");
    ds().Post();
    EXPECT_EQ(doAditivo(1, "DTVIGFIM").toDate(), QDate(2025, 12, 31));
    EXPECT_TRUE(doAditivo(1, "DTVIGFIMANTERIOR").isNull());
}

TEST_F(LocacaoTest, TheAuditRowOfANewAmendmentIsWrittenWithTheAmendmentOnly) {
    const char* logs = "SELECT COUNT(*) FROM LOGALTERACAO WHERE TABELA = 'CONTRATOLOCACAO'";
    // Log rows may already exist, so the later counts are compared with this one and not with
    // zero.
    const int antes = inteiro(logs);
    // Cancelled: no trace.
    novoAditivo("01/01/2026", "31/12/2026");
    ds().Cancel();
    EXPECT_EQ(inteiro(logs), antes);
    // The write fails: the audit row goes with it.
    executar("CREATE EXCEPTION E_TESTE_LOG 'aditivo recusado'");
    executar("CREATE TRIGGER T_TESTE_LOG FOR CONTRATOLOCACAO BEFORE INSERT AS BEGIN EXCEPTION E_TESTE_LOG; END");
    novoAditivo("01/01/2026", "31/12/2026");
    // The insert stays pending and is the one posted after the trigger is dropped.
    EXPECT_FALSE(erro([&] { ds().Post(); }).isEmpty());
    EXPECT_EQ(inteiro(logs), antes);
    // Saved: one insert row with the amendment's key.
    executar("DROP TRIGGER T_TESTE_LOG");
    ds().Post();
    EXPECT_EQ(inteiro(logs), antes + 1);
    EXPECT_EQ(valor("SELECT FIRST 1 CHAVE || '|' || OPERACAO FROM LOGALTERACAO WHERE TABELA = 'CONTRATOLOCACAO' ORDER BY CODIGOLOG DESC")
                  .toString(),
              "1;95;2|I");
}

TEST_F(LocacaoTest, TheChecksOfAnAmendmentRefuseWithTheirTextsOnTheirFields) {
    struct Caso {
        QString campo, texto, campoErro, mensagem;
    };
    // The field blamed is not always the one typed: an end set before its start is reported on the
    // start, both for the contract (31/12/2024 before 01/01/2025) and for the validity (31/12/2025
    // before 01/01/2026). The last two cases differ from amendment 1's contract dates.
    const Caso casos[] = {
        {"DTCONTRATOFIM", "31/12/2024", "DTCONTRATOINI", TnKivDMCONTRATOLOCACAO::kDatasContrato},
        {"DTVIGINI", "01/01/2027", "DTVIGINI", TnKivDMCONTRATOLOCACAO::kInicioForaContrato},
        {"DTVIGFIM", "31/01/2027", "DTVIGFIM", TnKivDMCONTRATOLOCACAO::kFimForaContrato},
        {"DTVIGFIM", "31/12/2025", "DTVIGINI", TnKivDMCONTRATOLOCACAO::kDatasAditivo},
        {"DTCONTRATOFIM", "30/06/2027", "DTCONTRATOFIM", TnKivDMCONTRATOLOCACAO::kContratoFimDiferente},
        {"DTCONTRATOINI", "02/01/2025", "DTCONTRATOINI", TnKivDMCONTRATOLOCACAO::kContratoIniDiferente},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        novoAditivo("01/01/2026", "31/12/2026");
        // This case moves the validity's end along with the contract's, so that both run to
        // 30/06/2027 and only the difference from the stored contract end remains.
        if (c.campo == "DTCONTRATOFIM" && c.texto == "30/06/2027") loc->Digitar("DTVIGFIM", "30/06/2027");
        loc->Digitar(c.campo, c.texto);
        try {
            ds().Post();
            ADD_FAILURE() << "aceitou";
        } catch (const EnFieldErro& e) {
            EXPECT_EQ(e.mensagem(), c.mensagem);
            EXPECT_EQ(e.Campo(), c.campoErro);
        }
        ds().Cancel();
    }
    novoAditivo("01/12/2024", "31/12/2026");
    // The contract start is moved back too; otherwise the validity would begin before the contract
    // and be refused for that reason instead.
    loc->Digitar("DTCONTRATOINI", "01/12/2024");
    EXPECT_EQ(erro([&] { ds().Post(); }), TnKivDMCONTRATOLOCACAO::kInicioAnterior + "1");
    ds().Cancel();
    // None of the refused amendments above left a row.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 95"), 1);
    // A renewal starting on or after the previous contract end may carry new contract dates.
    novoAditivo("01/01/2027", "31/12/2027");
    // The end is typed before the start, so at no moment does the contract end before it begins.
    loc->Digitar("DTCONTRATOFIM", "31/12/2027");
    loc->Digitar("DTCONTRATOINI", "01/01/2027");
    EXPECT_EQ(erro([&] { ds().Post(); }), QString());
    EXPECT_EQ(doAditivo(2, "DTCONTRATOFIM").toDate(), QDate(2027, 12, 31));
}

TEST_F(LocacaoTest, OnlyTheLastAmendmentWithoutReceiptsCanBeDeleted) {
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 6}));
    ASSERT_EQ(ds().RecordCount(), 3);
    // Record 2 of 3 is the middle one. It is tried before the receipt exists, so the refusal can
    // only come from its position.
    ds().SetRecNo(2);
    EXPECT_EQ(erro([&] { ds().Delete(); }), TnKivDMCONTRATOLOCACAO::kExcluirIntermediario);
    // The receipt belongs to amendment 3, the last one, which its position alone would allow to be
    // deleted.
    executar(
        "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO) VALUES (1, 9002, 6, 6, 3)");
    ds().Last();
    EXPECT_EQ(erro([&] { ds().Delete(); }), TnKivDMCONTRATOLOCACAO::kExcluirComRecibo);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 6"), 3);
    // The only amendment of a contract may go.
    ASSERT_TRUE(dm->nClientDataSet.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 95}));
    EXPECT_EQ(erro([&] { ds().Delete(); }), QString());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 95"), 0);
}

TEST_F(LocacaoTest, OpenedOnItsOwnTheModuleKeepsItsReceiptLock) {
    // Closes the modules opened by SetUp, so that the one opened next has no contract screen as
    // master. dm and loc are not used after this.
    TnRegistro::Atual().FecharTodos();
    auto* so = abrir<TnKivDMCONTRATOLOCACAO>("TnKivDMCONTRATOLOCACAO", "t_t.CODIGOESCRIT = 1 AND t_t.CODIGOCONTRATO = 1");
    ASSERT_EQ(so->DmMaster(), nullptr);
    TnClientDataSet& d = so->nClientDataSet;
    d.Last();
    EXPECT_TRUE(so->Campo("VLRALUGUEL").Enabled);
    d.First();
    EXPECT_FALSE(so->Campo("VLRALUGUEL").Enabled);  // not the latest amendment
    // The receipt for amendment 2 arrives while the module is open; moving from the first to the
    // last record makes the module evaluate the lock again.
    executar(
        "INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO) VALUES (1, 9003, 1, 1, 2)");
    d.Last();
    EXPECT_TRUE(so->BloqueadoPorRecibos());
    EXPECT_FALSE(so->Campo("VLRALUGUEL").Enabled);
    EXPECT_EQ(erro([&] { so->Digitar("VLRALUGUEL", "1,00"); }), "O campo Valor Aluguel não pode ser alterado.");
    EXPECT_EQ(erro([&] { d.Delete(); }), TnKivDMCONTRATOLOCACAO::kExcluirComRecibo);
    // A new amendment without the contract screen gets the property's rent from the contract.
    d.Append();
    // With no master to supply the key, company and contract are set by hand. This has to happen
    // before ConfigurarAutoValor, which needs the contract to find the property's rent.
    so->Campo("CODIGOESCRIT").SetAsInteger(1);
    so->Campo("CODIGOCONTRATO").SetAsInteger(1);
    so->ConfigurarAutoValor();
    EXPECT_EQ(so->Campo("VLRALUGUEL").AsMoney(), m("3300"));
    d.Cancel();
}

}  // namespace

namespace {

TEST_F(LocacaoTest, TheGuaranteeTypeShowsItsTabAndTheDepositField) {
    struct Caso {
        const char* tipo;
        bool garantia, fiador, caucao;
    };
    // Each code opens at most one place: 0 the guarantee tab, 1 the guarantors' tab, 2 the deposit
    // field, and 3 none of them.
    const Caso casos[] = {{"2", false, false, true}, {"1", false, true, false}, {"0", true, false, false}, {"3", false, false, false}};
    ds().First();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Typing edits the stored amendment; the Cancel after the loop discards it. The tabs
        // belong to other details of the contract, so the change has to reach beyond this module.
        loc->Digitar("TIPOGARANTIA", c.tipo);
        EXPECT_EQ(dm->getCDSGarantia()->Aba->Visible, c.garantia);
        EXPECT_EQ(dm->getCDSFiadores()->Aba->Visible, c.fiador);
        EXPECT_EQ(loc->Campo("VLRCAUCAO").Enabled, c.caucao);
    }
    ds().Cancel();
}

TEST_F(LocacaoTest, WithTheBypassFlagTheModulesSkipTheirOwnRules) {
    // Set before the Append, because the proposals for a new record are made at that point.
    TnAcessoBypass::SetBypass(*loc, true);
    ds().Append();
    EXPECT_TRUE(loc->Campo("PERTAXADMIN").IsNull());  // no standard rate proposed
    loc->Digitar("DTCONTRATOINI", "01/01/2025");
    loc->Digitar("DTCONTRATOFIM", "31/12/2026");
    loc->Digitar("DTVIGINI", "01/06/2025");  // inside amendment 1: not moved with the flag set
    loc->Digitar("DTVIGFIM", "31/12/2026");
    // The fields are typed without being left, and the fee is given outright: 1 % of 1000,00 is
    // 10,00.
    for (auto [campo, texto] : {std::pair{"CODIGOINDICEREAJUST", "1"},
                                {"TIPOLOCACAO", "1"},
                                {"TIPOGARANTIA", "3"},
                                {"VLRBONIFICACAO", "0"},
                                {"VLRALUGUEL", "1000,00"},
                                {"PERTAXADMIN", "1"},
                                {"VLRTAXADMIN", "10,00"}})
        loc->Digitar(campo, texto);
    EXPECT_EQ(erro([&] { ds().Post(); }), QString());  // 1 % is below the minimum: not checked
    EXPECT_EQ(doAditivo(1, "DTVIGFIM").toDate(), QDate(2025, 12, 31));
    TnAcessoBypass::SetBypass(*loc, false);

    // The flag belongs to one module at a time, so the contract module needs its own after the
    // amendments' flag is cleared.
    TnAcessoBypass::SetBypass(*dm, true);
    dm->nClientDataSet.Append();
    dm->Digitar("CODIGOESCRIT", "1");
    dm->Digitar("CODIGOIMOVEL", "1");  // let: not checked with the flag set
    dm->Digitar("CODIGOPESSOAFIN", "101");
    EXPECT_EQ(erro([&] { dm->nClientDataSet.Post(); }), QString());
    // With the flag set, saving the contract also leaves its person without a row of group type 2.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = 101 AND TIPOGRUPOPESSOA = 2"), 0);
    TnAcessoBypass::SetBypass(*dm, false);
}

}  // namespace

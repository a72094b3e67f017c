// The apportionment of a settled amount over a person's events and the ABC curve of movement.
#include "AmbienteBaixas.h"

#include "nKivDPCurvaAbcMovimento_U.h"
#include "nKivDPGerarCurvaAbcMovimento_U.h"
#include "nKivDPRateioValoresBaixa_U.h"

#include "EscopoTransacao.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"

using kiv::teste::AmbienteBaixas;

namespace {

// Each test starts from a freshly generated March 2026 receipt, gives person 501 events on it with
// eventos(), runs the apportionment with ratear() and reads the resulting rows with partes(). The
// events have to exist before the run, because they are what the amount is shared by.
class RateioTest : public AmbienteBaixas {
protected:
    void SetUp() override { marco = gerar(D(1, 3, 2026)); }
    // Events of person 501 on the March receipt.
    void eventos(std::initializer_list<std::pair<const char*, int>> valores) {
        // Numbering restarts at 101 on each call, so a second call for the same receipt repeats
        // the SEQ values unless the earlier rows are deleted first, as the case loop below does.
        int seq = 100;
        for (const auto& [v, op] : valores)
            ::teste::Sql(con(),
                         QString("INSERT INTO RECIBOEVENTO (CODIGOESCRIT, CODIGORECIBO, CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, OPERACAO, "
                                 "VLRLANC, TIPOPESSOA, DATAHORAALTER) VALUES (1, %1, 501, %2, 20, %3, %4, 2, CURRENT_TIMESTAMP)")
                             .arg(marco)
                             .arg(++seq)
                             .arg(op)
                             .arg(QString::fromLatin1(v)));
    }
    // The amount goes in both as the value to share and as the receipt's value. The outcome of the
    // run is not checked here, so a test can also use this for a run that ends in a message.
    TnKivDPRateioValoresBaixa* ratear(const char* valor) {
        auto* dm = abrir<TnKivDPRateioValoresBaixa>("TnKivDPRateioValoresBaixa");
        dm->Item("pCodigoEscrit").SetAsString("1");
        dm->Item("pCodigoRecibo").SetAsInteger(marco);
        dm->Item("pCodigoPessoaFin").SetAsString("501");
        dm->Item("pValoraRatear").SetAsString(valor);
        dm->Item("pValorRecibo").SetAsString(valor);
        dm->ExecutarExterno();
        return dm;
    }
    static QStringList partes(TnKivDPRateioValoresBaixa& dm) {
        QStringList r;
        // Rows are read by index, and the decimals become text with two places, so the comparison
        // is to the cent and in row order.
        for (int i = 0; i < dm.nClientDataSet.RecordCount(); ++i)
            r << kiv::Money::fromDecimal(dm.nClientDataSet.ValorEm(i, "VLRLANC").value<kiv::Decimal>()).toString(2);
        return r;
    }
    int marco = 0;
};

TEST_F(RateioTest, SharesFollowTheEventsAndTheRemainderShows) {
    struct Caso {
        const char* nome;
        std::initializer_list<std::pair<const char*, int>> eventos;
        QStringList partes;
        const char* restante;
    };
    // A share is amount × event ÷ sum of the events. Three events of 10 give 100 × 10 ÷ 30 = 33.33
    // each, 99.99 together, which leaves 0,01. In the deduction case the weights are 10 and 30
    // without their sign: 100 × 10 ÷ 40 = 25.00 and 75.00. Had the sign counted, the sum would be
    // 20 and the shares -50 and 150.
    for (const Caso& c : {Caso{"50/30/20", {{"50.00", 1}, {"30.00", 1}, {"20.00", 1}}, {"50.00", "30.00", "20.00"}, "0,00"},
                          Caso{"three of 10", {{"10.00", 1}, {"10.00", 1}, {"10.00", 1}}, {"33.33", "33.33", "33.33"}, "0,01"},
                          Caso{"a deduction: the sign is only copied", {{"10.00", -1}, {"30.00", 1}}, {"25.00", "75.00"}, "0,00"}}) {
        SCOPED_TRACE(c.nome);
        ::teste::Sql(con(), "DELETE FROM RECIBOEVENTO WHERE CODIGOPESSOAFIN = 501");
        eventos(c.eventos);
        auto* dm = ratear("100.00");
        EXPECT_EQ(partes(*dm), c.partes);
        EXPECT_EQ(dm->ElementosForm.PainelTotais("pnlTotais")->Item("edValorRestante").Texto(), c.restante);
        EXPECT_TRUE(dm->PodeFechar());  // right after a run nothing is asked
        // Closes this case's module so that the next one opens its own and starts without these
        // rows and totals.
        TnRegistro::Atual().FecharTodos();
    }
}

TEST_F(RateioTest, ClosingWithSharesThatDoNotAddUpIsRefused) {
    eventos({{"10.00", 1}, {"10.00", 1}, {"10.00", 1}});
    auto* dm = ratear("100.00");
    auto& ds = dm->nClientDataSet;
    ds.First();
    ds.Edit();
    // The value is the one already there. The edit itself matters: an untouched run closes without
    // a question, while after an edit the missing 0,01 stops the closing.
    ds.FieldByName("VLRLANC").SetAsMoney(M("33.33"));
    ds.Post();
    dialogos->Responder(0);
    EXPECT_FALSE(dm->PodeFechar());
    EXPECT_EQ(dialogos->Textos().last(), "Valores não conferem");
    // There is no new First(): the second edit relies on the cursor still being on the first row.
    // 33.34 + 33.33 + 33.33 makes exactly 100.00.
    ds.Edit();
    ds.FieldByName("VLRLANC").SetAsMoney(M("33.34"));
    ds.Post();
    EXPECT_EQ(dm->ElementosForm.PainelTotais("pnlTotais")->Item("edValorRestante").Texto(), "0,00");
    dialogos->Responder(0);
    EXPECT_TRUE(dm->PodeFechar());
}

// With a sum of zero there is nothing to divide by, so the run must end in a message and leave no
// rows.
TEST_F(RateioTest, EventsSummingToZeroGiveAClearMessageAndAnEmptyGrid) {
    eventos({{"0.00", 1}, {"0.00", -1}});
    auto* dm = ratear("100.00");
    EXPECT_EQ(dialogos->Textos().last(),
              QString("Os eventos da pessoa 501 no recibo %1 somam 0,00: não há proporção para ratear o valor.").arg(marco));
    EXPECT_TRUE(dm->nClientDataSet.IsEmpty());
}

class CurvaAbcTest : public AmbienteBaixas {
protected:
    // Settles the March receipt once for tenant 500 and once for owner 10, then overwrites date
    // and amount of the settlements. The curve's expected figures therefore do not depend on what
    // the generator calculated.
    void SetUp() override {
        marco = gerar(D(1, 3, 2026));
        for (auto [lado, pessoa] : {std::pair{TTipoPessoa::Inquilino, 500}, std::pair{TTipoPessoa::Proprietario, 10}}) {
            TServicoBaixaRecibo s(con());
            TRecibo r = s.CarregarRecibo(1, marco, lado, pessoa);
            // Calculation comes before settlement, since BaixarRecibo receives the same receipt
            // object. Only the settlement runs inside the transaction.
            TServicoCalcularRecibo().CalcularRecibo(r, D(20, 3, 2026));
            kiv::db::EscopoTransacao tr(con());
            s.BaixarRecibo(r, int(lado));
            tr.Confirmar();
        }
        // Both paid in January 2021: the tenant 300.00, the owner 200.00.
        ::teste::Sql(con(),
                     "UPDATE TITULOSBAIXA SET DTPAGAMENTO = '2021-01-15', VLRPAGO = CASE WHEN CODIGOTITULO IN (SELECT "
                     "CODIGOTITULO FROM RECIBOTITULOS WHERE TIPOPESSOA = 2) THEN 300 ELSE 200 END");
    }
    TnKivDPCurvaAbcMovimento* curva(const QString& ini, const QString& fim, int tipo, const QString& somentePagos = "0",
                                    const QString& empresa = "1") {
        // The screen is opened once per test and reused, so later runs keep whatever a test set on
        // it before.
        if (!tela) tela = abrir<TnKivDPCurvaAbcMovimento>("TnKivDPCurvaAbcMovimento");
        nDMDBXDataModel().SetExternalVar(QStringLiteral("pCodigoEscrit"), empresa);  // the company chosen in "Seleção"
        tela->Digitar("pDataInicio", ini);
        tela->Digitar("pDataFim", fim);
        tela->Item("pTipo").SetAsInteger(tipo);
        tela->Item("pMostraMesSemPgto").SetAsString(somentePagos);
        tela->ExecutarExterno();
        return tela;
    }
    // The result: the column names, then each row's values joined by "|".
    QStringList resultado() {
        // Needs an earlier curva() call, which sets tela. The header counts as an entry: size 1
        // means a result without rows, and size 0 no result at all.
        QStringList r;
        auto* ds = tela->Gerador()->getResumoCurvaAbc();
        if (!ds) return r;
        QStringList nomes;
        for (const auto& f : ds->Campos()) nomes << f->FieldName();
        r << nomes.join('|');
        for (int i = 0; i < ds->RecordCount(); ++i) {
            QStringList v;
            for (int c = 0; c < ds->FieldCount(); ++c) {
                const QVariant x = ds->ValorEm(i, c);
                // Column 0 is the description and stays plain text; decimals in the other columns
                // are shown with two places.
                v << (x.canConvert<kiv::Decimal>() && c > 0 ? kiv::Money::fromDecimal(x.value<kiv::Decimal>()).toString(2) : x.toString());
            }
            r << v.join('|');
        }
        return r;
    }
    TnKivDPCurvaAbcMovimento* tela = nullptr;
    int marco = 0;
};

// The average divides by all months of the period, paid or not: 300 ÷ 3 = 100.00 and 200 ÷ 3 =
// 66.67.
TEST_F(CurvaAbcTest, MonthsAverageTotalAndShareByTheSideOfTheLink) {
    curva("01/2021", "03/2021", 4);
    EXPECT_EQ(resultado(), (QStringList{"Descricao|Jan/2021|Fev/2021|Mar/2021|ValorMedio|ValorTotal|TotalPercentual",
                                        "Inquilino Pessoa|300.00|0.00|0.00|100.00|300.00|100.00"}));
    // An owner title whose total turned negative (+1) still counts as the owner's.
    ::teste::Sql(con(), "UPDATE TITULOS SET OPERACAO = 1");
    curva("01/2021", "03/2021", 0);
    EXPECT_EQ(resultado(), (QStringList{"Descricao|Jan/2021|Fev/2021|Mar/2021|ValorMedio|ValorTotal|TotalPercentual",
                                        "Dono A|200.00|0.00|0.00|66.67|200.00|100.00"}));
    // With "1" the months without payment disappear, and so does the average column.
    curva("01/2021", "03/2021", 4, "1");
    EXPECT_EQ(resultado(), (QStringList{"Descricao|Jan/2021|ValorTotal|TotalPercentual", "Inquilino Pessoa|300.00|300.00|100.00"}));
}

TEST_F(CurvaAbcTest, NamesakesStayApartAndAZeroGrandTotalGivesShareZero) {
    ::teste::Sql(con(),
                 "UPDATE PESSOAFINANCEIRO SET NOME = 'Dono A' WHERE CODIGOPESSOAFIN = 500;\n"
                 "INSERT INTO PESSOAGRUPO (CODIGOPESSOAFIN, TIPOGRUPOPESSOA, LCTOSYS) VALUES (500, 0, '0');\n"
                 "INSERT INTO PESSOAGRUPO (CODIGOPESSOAFIN, TIPOGRUPOPESSOA, LCTOSYS) VALUES (10, 0, '0')");
    // Opened here because curva() does not set the order, which has to be in place before the
    // first run.
    tela = abrir<TnKivDPCurvaAbcMovimento>("TnKivDPCurvaAbcMovimento");
    tela->Item("pOrdemCurva").SetAsString("1");
    curva("01/2021", "01/2021", 3);
    // The two people share a name but keep separate rows: 200 and 300 of 500 are 40% and 60%.
    EXPECT_EQ(resultado(), (QStringList{"Descricao|Jan/2021|ValorMedio|ValorTotal|TotalPercentual", "Dono A|200.00|200.00|200.00|40.00",
                                        "Dono A|300.00|300.00|300.00|60.00"}));
    ::teste::Sql(con(), "UPDATE TITULOSBAIXA SET VLRPAGO = 0");
    curva("01/2021", "01/2021", 3);
    EXPECT_EQ(resultado().mid(1), (QStringList{"Dono A|0.00|0.00|0.00|0.00", "Dono A|0.00|0.00|0.00|0.00"}));
}

TEST_F(CurvaAbcTest, PeriodChecksAndTheCompanyOfEachRun) {
    // Both end months count, so January to January is thirteen columns and still accepted; one
    // month more is refused.
    curva("01/2021", "01/2022", 4);
    EXPECT_EQ(resultado().size(), 2);
    EXPECT_EQ(resultado()[0].count('/'), 13);  // thirteen month columns
    const auto antes = dialogos->Textos().size();
    curva("01/2021", "02/2022", 4);
    curva("03/2021", "01/2021", 4);
    EXPECT_EQ(dialogos->Textos().mid(antes),
              (QStringList{"O período não pode ser superior a um ano", "A Data inicial não pode ser superior a data final."}));
    EXPECT_EQ(resultado().size(), 2);  // the previous result stays
    // The company selected at every run, not the one the screen or its worker was set up with.
    curva("01/2021", "03/2021", 4, "0", "2");
    // Only the header: company 2 has no movement here.
    EXPECT_EQ(resultado().size(), 1);
    curva("01/2021", "03/2021", 4, "0", "1");
    EXPECT_EQ(resultado().size(), 2);
}

}  // namespace

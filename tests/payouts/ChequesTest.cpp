// The cheque register and the renumbering of a company account's cheques.
#include "AmbienteRepasse.h"

#include "nKivDMCHEQUE_U.h"
#include "nKivDPRenumeracaoCheques_U.h"

using namespace teste;

namespace {

// Runs the renumbering module and the cheque register against the test database behind con(). A
// case inserts cheques by SQL, drives a module the way a user would, and compares the stored rows
// with literals. Renumeracao fills in the parameters, ExecutarExterno then builds the grid of
// proposed numbers, and the new numbers reach YSTCHEQUE when Gravar succeeds. That order matters
// because the grid depends on the parameters and the save depends on the grid and its change
// marks.
class Cheques : public AmbienteRepasse {
protected:
    // The keys other than the cheque code are fixed at 1, so the inserted cheques share the office
    // and account that Renumeracao selects and differ in code, number and status.
    void Cheque(int codigo, int numero, int situacao = 0) {
        Sql(con(),
            QStringLiteral("INSERT INTO YSTCHEQUE (CODIGOESCRIT, CODIGOCHEQUE, CODIGOBANCO, CODIGOCONTABANC, NUMEROCHEQUE, TIPOCHEQUE, "
                           "CODIGOPESSOAFIN, SITUACAO) VALUES (1, %1, 1, 1, %2, 1, 1, %3)")
                .arg(codigo)
                .arg(numero)
                .arg(situacao));
    }
    // Rows come back as "code|number|status" sorted by code rather than number, so a cheque keeps
    // its place in the list after it gets a new number.
    QStringList Numeros() {
        return Linhas(con(), QStringLiteral("SELECT CODIGOCHEQUE, NUMEROCHEQUE, SITUACAO FROM YSTCHEQUE ORDER BY CODIGOCHEQUE"));
    }
    // de is the first number of the range to change and para the first number to hand out. The
    // module is only prepared here; the caller still has to run ExecutarExterno before there is a
    // grid.
    TnKivDPRenumeracaoCheques* Renumeracao(const char* de, const char* para) {
        auto* dp = Nutilform::CriarDM<TnKivDPRenumeracaoCheques>(QStringLiteral("TnKivDPRenumeracaoCheques"));
        dp->FormularioProcesso();
        dp->Item("pCodigoEscrit").SetAsString(QStringLiteral("1"));
        dp->Item("pCompetencia").SetAsString(QStringLiteral("04/2026"));
        dp->Item("pNumeroChequeInicial").SetAsString(QString::fromLatin1(de));
        dp->Item("pNovoNumeroInicial").SetAsString(QString::fromLatin1(para));
        dp->Item("pCodigoContaBanc").SetAsString(QStringLiteral("1"));
        return dp;
    }
};

// Cheque 99 lies below the start of 100 and stays out. The others are taken as 100, 101, 105,
// which are codes 3, 2, 4, and receive 200, 201, 202, so the gap before 105 closes. Code 2 is
// given the higher number on purpose: numbering by code would swap the results of codes 2 and 3.
TEST_F(Cheques, RenumeraSoOsChequesDaFaixaEmOrdemDeNumero) {
    Cheque(1, 99, 1);
    Cheque(2, 101, 1);
    Cheque(3, 100, 1);
    Cheque(4, 105, 1);
    auto* dp = Renumeracao("100", "200");
    ASSERT_TRUE(dp->ExecutarExterno()) << Erros().join(" / ").toStdString();
    EXPECT_TRUE(dp->TemAlteracao());
    EXPECT_EQ(Valores(dp->nClientDataSet, QStringLiteral("NOVONUMEROCHEQUE")),
              (QStringList{QStringLiteral("200.00"), QStringLiteral("201.00"), QStringLiteral("202.00")}));
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    // Renumbering also takes the status from 1 back to 0, while the cheque outside the range keeps
    // its 1.
    EXPECT_EQ(Numeros(),
              (QStringList{QStringLiteral("1|99|1"), QStringLiteral("2|201|0"), QStringLiteral("3|200|0"), QStringLiteral("4|202|0")}));
    // A successful save empties the grid, so the same proposals cannot be saved twice.
    EXPECT_EQ(dp->nClientDataSet.RecordCount(), 0);
}

TEST_F(Cheques, NumerosRecusadosNaoMudamNada) {
    Cheque(1, 99);
    Cheque(2, 100);
    Cheque(3, 101);
    struct Caso {
        const char* nome;
        int linha;        // the row whose new number is typed (-1: none)
        QVariant numero;  // what is typed there
        const char* mensagem;
    };
    // The listing proposes 200 and 201 for cheques 100 and 101. Typing 99 hits a cheque outside
    // the range, typing 200 in the second row repeats the first row's proposal, and a null
    // QVariant clears the field.
    for (const Caso& c : {Caso{"número de outro cheque da conta", 0, 99, "O cheque número 99 já foi emitido na conta 1."},
                          Caso{"repetido", 1, 200, "O número 200 foi informado para mais de um cheque."},
                          Caso{"vazio", 0, QVariant(), "Informe o novo número do cheque 100."}}) {
        SCOPED_TRACE(c.nome);
        dialogos->Limpar();
        auto* dp = Renumeracao("100", "200");
        ASSERT_TRUE(dp->ExecutarExterno());
        // SetRecNo counts from 1 while linha counts from 0.
        dp->nClientDataSet.SetRecNo(c.linha + 1);
        dp->nClientDataSet.Edit();
        dp->nClientDataSet.FieldByName(QStringLiteral("NOVONUMEROCHEQUE")).SetValue(c.numero);
        dp->nClientDataSet.Post();
        EXPECT_FALSE(dp->Gravar());
        EXPECT_EQ(Erros(), QStringList{QString::fromUtf8(c.mensagem)});
        // The other row still had an acceptable proposal, yet it is not written either: one bad
        // number stops the whole save. The next pass relies on this, since it lists the same
        // cheques again.
        EXPECT_EQ(Numeros(), (QStringList{QStringLiteral("1|99|0"), QStringLiteral("2|100|0"), QStringLiteral("3|101|0")}));
        TnRegistro::Atual().FecharTodos();
    }
}

TEST_F(Cheques, DigitarUmNumeroMarcaALinhaDepoisDoCancelar) {
    Cheque(2, 100);
    Cheque(3, 101);
    auto* dp = Renumeracao("100", "200");
    ASSERT_TRUE(dp->ExecutarExterno());
    // Cancelling keeps the rows in the grid but clears their TEMALTERACAO marks, so nothing would
    // be saved until a number is typed again.
    ASSERT_TRUE(dp->Cancelar());
    EXPECT_FALSE(dp->TemAlteracao());
    EXPECT_EQ(dp->ContarMarcados(QStringLiteral("TEMALTERACAO")), 0);
    dp->nClientDataSet.SetRecNo(2);
    dp->nClientDataSet.Edit();
    dp->nClientDataSet.FieldByName(QStringLiteral("NOVONUMEROCHEQUE")).SetAsInteger(300);
    dp->nClientDataSet.Post();
    EXPECT_TRUE(dp->TemAlteracao());
    ASSERT_TRUE(dp->Gravar()) << Erros().join(" / ").toStdString();
    // Posting 300 marked the second row alone. The first row stayed unmarked, so its cheque keeps
    // 100 instead of moving to 200.
    EXPECT_EQ(Numeros(), (QStringList{QStringLiteral("2|100|0"), QStringLiteral("3|300|0")}));
}

TEST_F(Cheques, ChequeDigitadoNoCadastroEChequeQuePagaTitulos) {
    auto* dm = Nutilform::CriarDM<TnKivDMCHEQUE>(QStringLiteral("TnKivDMCHEQUE"));
    dm->Abrir();
    auto& ds = dm->nClientDataSet;
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOESCRIT")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CODIGOBANCO")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("CODIGOCONTABANC")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("NUMEROCHEQUE")).SetAsInteger(7);
    ds.FieldByName(QStringLiteral("TIPOCHEQUE")).SetAsInteger(1);
    ds.Post();
    // Neither the cheque code nor CODIGOPESSOAFIN was typed, so the register has to fill in both.
    // The code is compared with zero because its exact value is not fixed by the test.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT NUMEROCHEQUE, CODIGOPESSOAFIN, CODIGOCHEQUE > 0 FROM YSTCHEQUE")),
              QStringList{QStringLiteral("7|1|1")});
    // A cheque paying titles: the register refuses to delete it.
    const int codigo = ds.FieldByName(QStringLiteral("CODIGOCHEQUE")).AsInteger();
    Sql(con(), QStringLiteral("INSERT INTO TITULOSCHEQUE (CODIGOESCRIT, CODIGOCHEQUE, CODIGOTITULO) VALUES (1, %1, %2)")
                   .arg(codigo)
                   .arg(tituloDono_));
    // Both counts are checked afterwards because a refused delete must leave the cheque and its
    // link to the title in place.
    EsperarRecusa([&] { ds.Delete(); }, "cancele-o em \"Cancelar Cheques\"");
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTCHEQUE")), 1);
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSCHEQUE")), 1);
}

}  // namespace

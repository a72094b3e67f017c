// The payment-remittance registry: keys, list columns, and no deletion from its modules.
#include "AmbientePagamentos.h"
#include "TnDMClientDataSet.h"
#include "nKivRemessaComum.h"

using kiv::teste::AmbientePagamentos;

namespace {

// Checks the registered remittance classes against the registry and against real rows. The first
// test compares keys and kinds by class name; the others create modules by that same name, open
// them on rows inserted by SQL, and look at their columns or try to delete. Rows must be inserted
// before Abrir, since the counts are taken from the opened data set.
class RegistroRemessaTest : public AmbientePagamentos {};

TEST_F(RegistroRemessaTest, ClassesAnswerTheirKeysAndKinds) {
    struct Caso {
        const char* classe;
        const char* chave;
        int tipo;
    };
    // Kind 1 goes with the DM classes and kind 2 with the DC ones, and both of a pair share one
    // key. Each level extends its parent's key: the detail adds SEQREMESSADETALHE, and its titles
    // add CODIGOTITULO after that.
    const Caso casos[] = {
        {"TnKivDMREMESSA", "CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA", 1},
        {"TnKivDCREMESSA", "CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA", 2},
        {"TnKivDMREMESSADET", "CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA;SEQREMESSADETALHE", 1},
        {"TnKivDCREMESSADET", "CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA;SEQREMESSADETALHE", 2},
        {"TnKivDMRemDetTitulos", "CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA;SEQREMESSADETALHE;CODIGOTITULO", 1},
        {"TnKivDCRemDetTitulos", "CODIGOESCRIT;CODIGOCONTABANC;CODIGOREMESSA;SEQREMESSADETALHE;CODIGOTITULO", 2},
    };
    for (const auto& c : casos) {
        const auto& k = TnRegistro::Atual().Classe(c.classe);
        EXPECT_EQ(k.chavePrimaria(), c.chave) << c.classe;
        EXPECT_EQ(k.tipoObjeto(), c.tipo) << c.classe;
    }
}

TEST_F(RegistroRemessaTest, TheListShowsNoConfigurationAndTwoAccountsHoldARemittance1Each) {
    // Both rows have CODIGOREMESSA 1 and differ by account, 2 and 3. That is accepted because the
    // account is part of the key.
    executar(
        "INSERT INTO REMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOCFGEMPRESAREM, DESCRREMESSA) VALUES (1, 2, 1, 1, 'A')");
    executar(
        "INSERT INTO REMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOCFGEMPRESAREM, DESCRREMESSA) VALUES (1, 3, 1, 2, 'B')");
    auto* lista = Nutilform::CriarDM<TnDMClientDataSet>("TnKivDCREMESSA");
    ASSERT_NE(lista, nullptr);
    lista->Abrir();
    EXPECT_EQ(lista->nClientDataSet.RecordCount(), 2);
    // FindField answers null for an absent column. The configuration is left out of the list but
    // is present in the editing module opened below.
    EXPECT_EQ(lista->nClientDataSet.FindField("CODIGOCFGEMPRESAREM"), nullptr);
    auto* dm = Nutilform::CriarDM<TnDMClientDataSet>("TnKivDMREMESSA");
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    EXPECT_NE(dm->nClientDataSet.FindField("CODIGOCFGEMPRESAREM"), nullptr);
}

TEST_F(RegistroRemessaTest, TheEditingModulesDeleteNothing) {
    // One row at each of the three levels, so that every module in the loop has something to
    // delete.
    executar("INSERT INTO REMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOCFGEMPRESAREM) VALUES (1, 2, 1, 1)");
    executar(
        "INSERT INTO REMESSADET (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, SEQREMESSADETALHE, CODIGOPESSOAFIN, VALORPAGAMENTO, STATUS) "
        "VALUES (1, 2, 1, 1, 101, 100, 0)");
    executar("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO) VALUES (1, 5, 101, 100, -1)");
    executar(
        "INSERT INTO REMDETTITULOS (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, SEQREMESSADETALHE, CODIGOTITULO) VALUES (1, 2, 1, 1, 5)");
    for (const char* classe : {"TnKivDMREMESSA", "TnKivDMREMESSADET", "TnKivDMRemDetTitulos"}) {
        auto* dm = Nutilform::CriarDM<TnDMClientDataSet>(classe);
        ASSERT_NE(dm, nullptr) << classe;
        dm->Abrir();
        // Stops here when there is no current row, so that the message checked next comes from a
        // delete on a real record.
        ASSERT_EQ(dm->nClientDataSet.RecordCount(), 1) << classe;
        EXPECT_EQ(erro([&] { dm->nClientDataSet.Delete(); }), kiv::remessa::kSemExclusao) << classe;
    }
    // Counted in the tables themselves, as a refusal in the data set alone would not prove that
    // the rows stayed.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM REMESSA"), 1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM REMESSADET"), 1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM REMDETTITULOS"), 1);
}

}  // namespace

// The demo office tried as a new user would: a tenant receipt settled on "Recebimentos"
// posts to the financial module (every tenant has its receivables account).
#include "AmbienteFramework.h"
#include "BancoTeste.h"

#include "nKivDPBaixasRecibos_U.h"

#include "GerarRecibo.h"
#include "Nutildb.h"
#include "PortaJanelas.h"
#include "Relatorios.h"

#include <gtest/gtest.h>

namespace {

// Receipts are generated and saved, the settlement screen loads them by date range, one row is
// marked and saved, and the check reads the resulting rows straight from the posting tables.
TEST(EscritorioDemonstracao, ATenantSettlementPostsWithTheTenantsReceivablesAccount) {
    kiv::teste::AmbienteFramework amb;
    kiv::teste::BancoTeste banco(true);
    auto valor = [&](const QString& sql) {
        auto q = Nutildb::ExecutarSQL(banco.con(), sql);
        return q->Fields(0).AsString();
    };
    // The LEFT JOIN keeps groups without an account, whose TIPOCONTA comes back NULL, so a count
    // of 0 proves that each group of type 2 has an account of type 2.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PESSOAGRUPO G LEFT JOIN YSTCONTA C ON C.CODIGOCONTA = G.CODIGOCONTA WHERE G.TIPOGRUPOPESSOA = 2 "
                    "AND (C.TIPOCONTA IS NULL OR C.TIPOCONTA <> 2)"),
              "0");
    nDMDBXDataModel().SetExternalVar("pCodigoEscrit", "1");
    TnKivDPGerarRecibo g(false, banco.con());
    g.CodigoEscrit = 1;
    g.Competencia = QDate(2026, 3, 1);
    g.GerarRecibo();
    ASSERT_FALSE(g.Recibos().empty());
    // These are plain pointers into the receipts that g still owns, so they are only good while g
    // keeps its list.
    std::vector<TRecibo*> todos;
    for (const auto& r : g.Recibos()) todos.push_back(r.get());
    g.GravarRecibo(todos);

    auto* dm = dynamic_cast<TnKivDPBaixasRecibos*>(Nutilform::CriarDM("TnKivDPBaixasRecibosInquilino"));
    ASSERT_NE(dm, nullptr);
    dm->FormularioProcesso();
    dm->Digitar("pDataIni", "01/03/2026");
    dm->Digitar("pDataFim", "31/03/2026");
    ASSERT_TRUE(dm->ExecutarExterno()) << amb.dialogos->Textos().join(" / ").toStdString();
    ASSERT_FALSE(dm->nClientDataSet.IsEmpty());
    dm->ConjuntosExtras().at(0)->Param("pCodigoDaConta").SetAsString("1101");
    ASSERT_TRUE(dm->Tecla(VK_RETURN));
    // The answer is queued before Gravar because the question comes up during the save.
    amb.dialogos->Responder(1);  // no printing
    ASSERT_TRUE(dm->Gravar()) << amb.dialogos->Textos().join(" / ").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM YSTACERTOCXTT"), "1");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM YSTACERTOLANC WHERE CODIGOCONTA = 1201 AND NATUREZA = 'C'"), "1");
    // The open forms and the variables are shared by the process, so pCodigoEscrit would otherwise
    // carry over into the next test.
    TnRegistro::Atual().FecharTodos();
    nDMDBXDataModel().variaveis.Limpar();
}

}  // namespace

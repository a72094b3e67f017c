// The demo office's receivables of the financial and sales modules (schema/demo_modulos), as a
// bank return of configuration 2 (Itaú) would settle them.
#include "EscritorioTeste.h"

#include "Migracoes.h"
#include "ReceberFinanceiro.h"
#include "SchemaKiv.h"
#include "TitulosVendas.h"
#include "ValidacoesIntegracao.h"

using namespace teste;

namespace {

// gtest builds a new fixture for each test, so the demo migrations run on banco_ before each body;
// con() hands out the connection of that same banco_.
class DemonstracaoModulos : public ::testing::Test {
protected:
    void SetUp() override { kiv::db::Migracoes::Executar(con(), kiv::schema::DemonstracaoModulosIrmaos()); }
    kiv::db::TnDMConexao& con() { return banco_.con(); }
    kiv::teste::BancoTeste banco_{true};
};

TEST_F(DemonstracaoModulos, CadaTituloTemSeuBoletoEnviadoDaConfiguracao2) {
    // Every receivable of the demo is open and charged by a sent slip of configuration 2 with its own our-number.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT R.CODIGORECEBERCAB || '/' || R.CODIGORECEBER, B.NOSSONUMERO, B.VALORDOCUMENTO, "
                                           "C.CODIGOEMPRESACFGBOLETO FROM YSTCONTARECEBER R JOIN YSTCONTARECEBERCAB C ON "
                                           "C.CODIGOESCRIT = R.CODIGOESCRIT AND C.CODIGORECEBERCAB = R.CODIGORECEBERCAB JOIN BOLETO B "
                                           "ON B.CODIGOESCRIT = R.CODIGOESCRIT AND B.CODIGOBOLETO = R.CODIGOBOLETO WHERE "
                                           "R.SITUACAOREC = 1 AND B.DATAREMESSA IS NOT NULL ORDER BY 1")),
              (QStringList{"8001/1|8001|180.00|2", "8001/2|8002|180.00|2", "8002/1|8003|450.00|2"}));
    EXPECT_EQ(Valor(con(),
                    "SELECT LIST(B.NOSSONUMERO, ';') FROM VENDAPARCELARECEBER P JOIN BOLETO B ON B.CODIGOESCRIT = "
                    "P.CODIGOESCRIT AND B.CODIGOBOLETO = P.CODIGOBOLETO WHERE P.SITUACAO = 1"),
              "8005;8006");
    // RDB$DATABASE has a single row in Firebird, so the function is evaluated once and gives one
    // value.
    EXPECT_EQ(Valor(con(), "SELECT IMOVEISVENDA(1, 8001) FROM RDB$DATABASE"), "6");
    EXPECT_TRUE(ValidarPodeIntegrarFinanceiro(1, con()));
}

// Settles one title of each module. The financial one takes a single object, which settles and
// posts in GerarIntegracao; the sales one takes two, TnBokListaTitulos to settle and
// TnIntegracaoBokYst to post.
TEST_F(DemonstracaoModulos, OsTitulosSaoBaixadosEPostadosComAsContasDaDemonstracao) {
    TnItensIntegracao i;
    i.CodigoEscrit = 1;
    i.CodigoReceberCab = 8002;
    i.CodigoReceber = 1;
    i.ValorDocumento = i.ValorNominal = i.ValorOriginal = M("450.00");
    i.ValorPago = M("450.00");
    // The fee stays out of the amount: the entry of origin 51 below is expected at 450.00, not at
    // 446.10.
    i.ValorTarifa = M("3.90");
    TnBaixaReceberFinanceiro f(con());
    f.CodigoEscrit = 1;
    f.CodigoContaContraP = 1112;  // Itaú ledger account of bank account 2
    f.DataOperacao = D(10, 3, 2026);
    f.Itens = {i};
    EXPECT_GT(f.GerarIntegracao(), 0) << (f.ListaMensagens.empty() ? QString() : f.ListaMensagens.front().Mensagem).toStdString();

    TnBokListaTitulos l(con(), 1, TTipoParcelaVenda::Parcela);
    l.CodigoVenda = 8001;
    TnTitulosVendas t;
    t.CodigoEscrit = 1;
    t.CodigoReceber = 1;
    t.CodigoPessoaFin = 138;
    t.TipoBaixa = TipoBaixaVendaPorPagamento(M("2500.00"), M("2500.00"), M("2500.00"));
    t.DataPagamento = D(20, 3, 2026);
    t.ValorPago = M("2500.00");
    l.Titulos = {t};
    l.BaixarTitulos();
    // Takes l.Titulos and not t: the list holds its own copy, and that copy is what BaixarTitulos
    // has just worked on.
    TnIntegracaoBokYst p(con(), 1, {1101}, l.Titulos);
    EXPECT_GT(p.GerarIntegracao(), 0) << (p.ListaMensagens.empty() ? QString() : p.ListaMensagens.front().Mensagem).toStdString();
    EXPECT_EQ(Valor(con(), "SELECT SITUACAO || '|' || SALDO FROM VENDAPARCELARECEBER WHERE CODIGOVENDA = 8001 AND CODIGOPARCELA = 1"),
              "2|0.00");
    // One entry for each module: 51 from the financial receivable, 53 from the sales installment.
    EXPECT_EQ(Linhas(con(), "SELECT MODULOINTEGRACAO, VALORACERTO FROM YSTACERTO WHERE MODULOINTEGRACAO IN (51, 53) ORDER BY 1"),
              (QStringList{"51|450.00", "53|2500.00"}));
}

}  // namespace

// The gates of the financial integration, the removal of financial transactions and the
// formula evaluator over the family's engine, against a real database.
#include "EscritorioTeste.h"

#include "AcertoFinanceiro.h"
#include "AvaliadorFormulaKIV.h"
#include "GerarRecibo.h"
#include "ValidacoesIntegracao.h"
#include "nDMRegraBaseCalculo_U.h"

#include "Erro.h"
#include "EscopoTransacao.h"

#include <functional>

using namespace teste;

using kiv::db::EscopoTransacao;

namespace {

// Company 2 with its own person and bank account 2, besides the office of MontarEscritorio.
void MontarSegundaEmpresa(kiv::db::TnDMConexao& con) {
    // Reuses bank branch 1, which is not inserted here, so this has to run after MontarEscritorio.
    // No YSTCFGFINANCEIRO row is added: company 2 starts without integration, and the cases that
    // need one insert it themselves.
    Sql(con, QStringLiteral(R"(
INSERT INTO ESCRITORIO (CODIGOESCRIT) VALUES (2);
INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, TIPOINSCFEDERAL) VALUES (2, 'Filial Teste', 2);
INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOAGENCIABANC, NRCONTABANC) VALUES (2, 2, 1, '99001')
)"));
}

// The message a gate raises; empty when it accepts.
QString Recusa(const std::function<void()>& gate) {
    // Only kiv::Erro counts as a refusal. Any other exception leaves this helper and fails the
    // test, so a database error of another type is not mistaken for a gate's answer.
    try {
        gate();
    } catch (const kiv::Erro& e) {
        // A refusal without text gets a placeholder, because the empty string is what stands for
        // acceptance. Otherwise a gate throwing an empty message would pass every case that
        // expects "".
        return e.mensagem().isEmpty() ? QStringLiteral("(recusa sem mensagem)") : e.mensagem();
    }
    return {};
}

using Gate = std::function<void(kiv::db::TnDMConexao&)>;

// One row of the gate tables. The gate is stored as a function still waiting for its connection,
// since the parameter lists are built before any fixture has a database to offer.
struct CasoGate {
    const char* nome;
    const char* preparo;  // SQL run on top of the two companies (";\n"-separated), may be empty
    Gate gate;
    const char* mensagem;  // "" = accepts
};

// Found by GoogleTest through the argument's namespace. Failures then show the case name instead
// of a dump of the struct's bytes, most of which would be the std::function.
void PrintTo(const CasoGate& c, std::ostream* os) { *os << c.nome; }

// Gives company 1 a start date and nothing else. The cases accept it for company 1 while the equal
// row for company 2 is refused, so the difference lies in the accounts set up for each company and
// not in this row.
const char* const ComInicio = "INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (1, '2026-03-01')";
const char* const InicioSemConfiguracao = "INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (2, '2026-03-01')";
// Carries the company number and the start date of InicioSemConfiguracao, 2026-03-01 written as
// 01/03/2026. Changing that date or company means changing this text too, as the comparison is
// exact.
const char* const MsgSemConfiguracao =
    "A integração financeira da empresa 2 começa em 01/03/2026, mas a empresa não possui a configuração da integração da "
    "locação (contas e históricos). Configure-a antes de prosseguir.";

// Company 0 asks for all companies: a faulty company 2 is then reported, while Depois(1) passes
// over it. The number is captured by value because the lambda outlives this call.
Gate Depois(int e) {
    return [e](kiv::db::TnDMConexao& c) { ValidarIntegracaoDepoisConfigurar(e, c); };
}
// e is the company and b the bank account, 0 meaning not given. Both 0 is the general check; an
// account without a company is refused, since its owner could not be verified.
Gate Executar(int e, int b) {
    return [e, b](kiv::db::TnDMConexao& c) { ValidarIntegracaoExecutar(e, b, c); };
}
Gate Analitica(int conta) {
    return [conta](kiv::db::TnDMConexao& c) { ValidarContaAnalitica(conta, c); };
}
// Differs from Analitica in also asking whose chart of accounts the account belongs to, so it
// needs the company as well.
Gate Plano(int e, int conta) {
    return [e, conta](kiv::db::TnDMConexao& c) { ValidarContaPlanoEspec(e, conta, c); };
}

// Shared by the four gate tables below. GoogleTest builds a new fixture for each case, so each one
// has its own BancoTeste and a preparation such as moving account 3103 to company 2 does not reach
// the next case.
class Gates : public ::testing::TestWithParam<CasoGate> {
protected:
    void SetUp() override {
        // The office comes first: the second company's bank account refers to a branch that
        // MontarSegundaEmpresa does not create.
        MontarEscritorio(banco_.con());
        MontarSegundaEmpresa(banco_.con());
    }
    kiv::teste::BancoTeste banco_;
};

TEST_P(Gates, AceitaOuRecusaComSuaMensagem) {
    const auto& c = GetParam();
    auto& con = banco_.con();
    // The preparation changes the two companies already in place and has to finish before the gate
    // reads them. An empty text is skipped, so no blank statement is sent.
    if (*c.preparo) Sql(con, QString::fromUtf8(c.preparo));
    // Compares the whole message, so the test also fails when a gate refuses for a different
    // reason than the one the case is about. Both sides go through UTF-8 because of the accented
    // letters.
    EXPECT_EQ(Recusa([&] { c.gate(con); }), QString::fromUtf8(c.mensagem));
}

// The same company 2 row is tried with three arguments: 0 and 2 refuse, 1 accepts. A NULL start
// date counts as no integration. In the last case the configuration exists, but account 3103 has
// been moved to company 2, so company 1 is refused and the message is prefixed with the role of
// the account, the interest received. Case names become test names and must be unique within the
// suite, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    DepoisConfigurar, Gates,
    ::testing::Values(CasoGate{"SemIntegracaoAceita", "", Depois(0), ""}, CasoGate{"ConfiguradaAceita", ComInicio, Depois(0), ""},
                      CasoGate{"InicioSemConfiguracaoRecusa", InicioSemConfiguracao, Depois(0), MsgSemConfiguracao},
                      CasoGate{"OutraEmpresaNaoPesaNaEmpresaPedida", InicioSemConfiguracao, Depois(1), ""},
                      CasoGate{"EmpresaPedidaSemConfiguracaoRecusa", InicioSemConfiguracao, Depois(2), MsgSemConfiguracao},
                      CasoGate{"LinhaSemDataNaoIntegra", "INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (2, NULL)",
                               Depois(0), ""},
                      CasoGate{
                          "ContaDaConfiguracaoDeOutraEmpresaRecusa",
                          "INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (1, '2026-03-01');\n"
                          "UPDATE YSTCONTA SET CODIGOESCRIT = 2 WHERE CODIGOCONTA = 3103",
                          Depois(0),
                          "Configuração da integração da locação, conta de juros recebidos: A conta 3103 - Juros não pertence ao plano de "
                          "contas da empresa 1."}),
    [](const auto& i) { return std::string(i.param.nome); });

// The refusals separate an invalid company (-1), an unregistered one (3), an unregistered account
// (9), another company's account (2) and an inactive one. ATIVO '0' is inactive while NULL still
// counts as active. The chart of accounts matters only once the company integrates: Executar(1, 1)
// passes without a start date, but with ComInicio's row account 3 fails for having no ledger
// account, and account 1 fails when its ledger account 1111 is made synthetic.
INSTANTIATE_TEST_SUITE_P(
    Executar, Gates,
    ::testing::Values(
        CasoGate{"GeralAceita", "", Executar(0, 0), ""},
        CasoGate{"GeralVerificaAConfiguracao", InicioSemConfiguracao, Executar(0, 0), MsgSemConfiguracao},
        CasoGate{"ContaSemEmpresaRecusa", "", Executar(0, 5), "Informe a empresa da conta bancária 5."},
        CasoGate{"EmpresaNegativaRecusa", "", Executar(-1, 0), "Empresa inválida: -1."},
        CasoGate{"EmpresaInexistenteRecusa", "", Executar(3, 0), "A empresa 3 não está cadastrada."},
        CasoGate{"EmpresaSemIntegracaoAceitaSuaConta", "", Executar(1, 1), ""},
        CasoGate{"ContaInexistenteRecusa", "", Executar(1, 9), "A conta bancária 9 não está cadastrada."},
        CasoGate{"ContaDeOutraEmpresaRecusa", "", Executar(1, 2), "A conta bancária 2 não pertence à empresa 1."},
        CasoGate{"ContaInativaRecusa", "UPDATE PESSOACONTABANC SET ATIVO = '0' WHERE CODIGOCONTABANC = 1", Executar(1, 1),
                 "A conta bancária 1 da empresa 1 está inativa."},
        CasoGate{"ContaAtivaSemValorAceita", "UPDATE PESSOACONTABANC SET ATIVO = NULL WHERE CODIGOCONTABANC = 1", Executar(1, 1), ""},
        CasoGate{"IntegraComContaNoPlanoAceita", ComInicio, Executar(1, 1), ""},
        CasoGate{"IntegraSemContaNoPlanoRecusa",
                 "INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (1, '2026-03-01');\n"
                 "INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOAGENCIABANC, NRCONTABANC) VALUES (1, 3, 1, '777')",
                 Executar(1, 3),
                 "A conta bancária 3 não possui conta no plano de contas da empresa 1 para a integração financeira. Cadastre-a antes "
                 "de prosseguir."},
        CasoGate{"IntegraComContaSinteticaRecusa",
                 "INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (1, '2026-03-01');\n"
                 "UPDATE YSTCONTA SET TIPOCONTA = 1 WHERE CODIGOCONTA = 1111",
                 Executar(1, 1), "A conta 1111 - Banco c/c é sintética e não aceita lançamentos. Informe uma conta analítica."}),
    [](const auto& i) { return std::string(i.param.nome); });

// An account with NULL type is treated as synthetic, so it is refused rather than let through.
// Account 50 also has no description, and its message drops the " - " part instead of leaving it
// dangling. Code 0 means not informed and has a different message from 9999, which is informed but
// not registered.
INSTANTIATE_TEST_SUITE_P(
    ContaAnalitica, Gates,
    ::testing::Values(CasoGate{"AnaliticaAceita", "", Analitica(1101), ""},
                      CasoGate{"SinteticaRecusa", "", Analitica(1),
                               "A conta 1 - ATIVO é sintética e não aceita lançamentos. Informe uma conta analítica."},
                      CasoGate{"SemTipoRecusa", "INSERT INTO YSTCONTA (CODIGOCONTA, DESCRCONTA, TIPOCONTA) VALUES (50, NULL, NULL)",
                               Analitica(50), "A conta 50 é sintética e não aceita lançamentos. Informe uma conta analítica."},
                      CasoGate{"InexistenteRecusa", "", Analitica(9999), "A conta 9999 não está cadastrada no plano de contas."},
                      CasoGate{"NaoInformadaRecusa", "", Analitica(0), "Informe a conta do plano de contas."}),
    [](const auto& i) { return std::string(i.param.nome); });

// Account 1101 serves company 1 both as it comes and when marked as company 1's own, and is
// refused once marked as company 2's. Account 1111 is tied to a company through its bank account:
// company 1 may use it and company 2 may not, with no preparation at all. The missing company and
// the missing account each have their own message.
INSTANTIATE_TEST_SUITE_P(
    ContaPlanoEspec, Gates,
    ::testing::Values(CasoGate{"PlanoComumAceita", "", Plano(1, 1101), ""},
                      CasoGate{"PlanoDaEmpresaAceita", "UPDATE YSTCONTA SET CODIGOESCRIT = 1 WHERE CODIGOCONTA = 1101", Plano(1, 1101), ""},
                      CasoGate{"PlanoDeOutraEmpresaRecusa", "UPDATE YSTCONTA SET CODIGOESCRIT = 2 WHERE CODIGOCONTA = 1101", Plano(1, 1101),
                               "A conta 1101 - Caixa não pertence ao plano de contas da empresa 1."},
                      CasoGate{"ContaDoBancoDeOutraEmpresaRecusa", "", Plano(2, 1111),
                               "A conta 1111 - Banco c/c não pertence ao plano de contas da empresa 2."},
                      CasoGate{"ContaDoProprioBancoAceita", "", Plano(1, 1111), ""},
                      CasoGate{"SemEmpresaRecusa", "", Plano(0, 1101), "Informe a empresa do plano de contas."},
                      CasoGate{"SemContaRecusa", "", Plano(1, 0), "Informe a conta do plano de contas."},
                      CasoGate{"InexistenteRecusa", "", Plano(1, 9999), "A conta 9999 não está cadastrada no plano de contas."}),
    [](const auto& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------
// Removal of financial transactions.

// Company 1: transaction 1 posts two settlements (600.00 of title 900, 400.00 of title 901),
// transaction 2 a cheque of 300.00, transaction 3 a remittance of 250.00. Company 2 has a
// transaction 1 of its own, which no removal of company 1 may touch.
class RemocaoAcerto : public ::testing::Test {
protected:
    void SetUp() override {
        MontarEscritorio(con());
        MontarSegundaEmpresa(con());
        // Company 1 ends with eight posting lines: four in transaction 1 (SEQ 1 and 2 for title
        // 900, 3 and 4 for title 901) and two in each of the others. Company 2 repeats transaction
        // number 1 and title 900 on purpose, so a delete that forgets the company filter shows up
        // as missing rows. The remittance's lines name neither title nor cheque; its only link is
        // the YSTACERTOREMESSA row.
        Sql(con(), QStringLiteral(R"(
INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO) VALUES (1, 1, '2026-03-20', 1000);
INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (1, 1, 1, 1101, 'D', 600, 900, 1);
INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (1, 1, 2, 1201, 'C', 600, 900, 1);
INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (1, 1, 3, 1101, 'D', 400, 901, 1);
INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (1, 1, 4, 1201, 'C', 400, 901, 1);
INSERT INTO YSTACERTOCXTT (CODIGOESCRIT, CODIGOACERTO, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (1, 1, 900, 1);
INSERT INTO YSTACERTOCXTT (CODIGOESCRIT, CODIGOACERTO, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (1, 1, 901, 1);
INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO) VALUES (1, 2, '2026-04-15', 300);
INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR, CODIGOCHEQUE) VALUES (1, 2, 1, 2101, 'D', 300, 7);
INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR, CODIGOCHEQUE) VALUES (1, 2, 2, 1111, 'C', 300, 7);
INSERT INTO YSTACERTOCH (CODIGOESCRIT, CODIGOACERTO, CODIGOCHEQUE) VALUES (1, 2, 7);
INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO) VALUES (1, 3, '2026-04-15', 250);
INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR) VALUES (1, 3, 1, 2101, 'D', 250);
INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR) VALUES (1, 3, 2, 1111, 'C', 250);
INSERT INTO YSTACERTOREMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOACERTO) VALUES (1, 1, 5, 3);
INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO) VALUES (2, 1, '2026-03-20', 600);
INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (2, 1, 1, 1101, 'D', 600, 900, 1);
INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (2, 1, 2, 1201, 'C', 600, 900, 1);
INSERT INTO YSTACERTOCXTT (CODIGOESCRIT, CODIGOACERTO, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES (2, 1, 900, 1)
)"));
    }
    kiv::db::TnDMConexao& con() { return banco_.con(); }

    // Every row of the transaction tables, per company and transaction.
    QStringList Retrato() {
        // The leading letter tells which table a row came from, so rows with equal numbers in two
        // tables stay distinct after sorting. The fixed ORDER BY lets two snapshots be compared
        // directly, without sorting.
        QStringList r;
        // The only query that reads an amount. A partial removal is therefore seen here as a lower
        // VALORACERTO, while the other tables only show which rows are left.
        r << Linhas(con(), QStringLiteral("SELECT 'A', CODIGOESCRIT, CODIGOACERTO, VALORACERTO FROM YSTACERTO ORDER BY 2, 3"));
        r << Linhas(con(), QStringLiteral("SELECT 'L', CODIGOESCRIT, CODIGOACERTO, SEQ FROM YSTACERTOLANC ORDER BY 2, 3, 4"));
        r << Linhas(con(), QStringLiteral("SELECT 'X', CODIGOESCRIT, CODIGOACERTO, CODIGOTITULO FROM YSTACERTOCXTT ORDER BY 2, 3, 4"));
        r << Linhas(con(), QStringLiteral("SELECT 'H', CODIGOESCRIT, CODIGOACERTO, CODIGOCHEQUE FROM YSTACERTOCH ORDER BY 2, 3"));
        r << Linhas(con(), QStringLiteral("SELECT 'R', CODIGOESCRIT, CODIGOACERTO, CODIGOREMESSA FROM YSTACERTOREMESSA ORDER BY 2, 3"));
        return r;
    }
    kiv::teste::BancoTeste banco_;
};

// What Retrato gives for company 2 in the untouched fixture. It has to follow any change to that
// company's inserts in RemocaoAcerto::SetUp.
const QStringList Empresa2 = {QStringLiteral("A|2|1|600.00"), QStringLiteral("L|2|1|1"), QStringLiteral("L|2|1|2"),
                              QStringLiteral("X|2|1|900")};

// Adds the rows that must survive in any case and sorts as text. The actual snapshot must be
// sorted the same way before comparing, since table order and text order differ. Com({}) means
// that only company 2 is left.
QStringList Com(QStringList l) {
    l << Empresa2;
    l.sort();
    return l;
}

// Each item is written as title, settlement and cheque, with 0 where a part does not apply: {900,
// 1, 0} is settlement 1 of title 900 and {0, 0, 7} is cheque 7. The reduction stays as text and M
// turns it into Money inside the test.
struct CasoRemocao {
    const char* nome;
    int acerto;
    std::vector<TItemAcerto> itens;
    const char* reducao;
    bool inteira;       // what ExcluirLancamentosAcerto answers
    QStringList resta;  // company 1's rows left (company 2's always stay)
};

void PrintTo(const CasoRemocao& c, std::ostream* os) { *os << c.nome; }

// Adds parameters to the same database that the plain TEST_F cases use. WithParamInterface is the
// way to do it, since RemocaoAcerto already derives from ::testing::Test.
class RemocaoLancamentos : public RemocaoAcerto, public ::testing::WithParamInterface<CasoRemocao> {};

TEST_P(RemocaoLancamentos, TiraSoOQueFoiPedido) {
    const auto& c = GetParam();
    // The removal runs inside a transaction owned by the caller, who also decides to confirm it.
    // The counterpart test below does the same and undoes it.
    EscopoTransacao tr(con());
    // The amount to take off is given by the caller next to the items, so each case has to keep
    // the two in agreement: 600.00 for title 900, 1000.00 for both titles.
    EXPECT_EQ(ExcluirLancamentosAcerto(1, c.acerto, c.itens, M(c.reducao), con()), c.inteira);
    tr.Confirmar();
    QStringList r = Retrato();
    r.sort();
    EXPECT_EQ(r, Com(c.resta));
}

// Everything that transactions 2 and 3 own in the fixture, for the cases that act on transaction 1
// or on one that does not exist.
const QStringList Acerto2e3 = {QStringLiteral("A|1|2|300.00"), QStringLiteral("L|1|2|1"),      QStringLiteral("L|1|2|2"),
                               QStringLiteral("H|1|2|7"),      QStringLiteral("A|1|3|250.00"), QStringLiteral("L|1|3|1"),
                               QStringLiteral("L|1|3|2"),      QStringLiteral("R|1|3|5")};
// Joins two expected lists inside an initializer. The first list is taken by value, so the shared
// constants stay unchanged; order does not matter because Com sorts the result.
QStringList Mais(QStringList a, const QStringList& b) {
    a << b;
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RemocaoLancamentos,
    ::testing::Values(
        CasoRemocao{
            "UmaBaixaDeDuas", 1, {{900, 1, 0}}, "600.00", false, Mais({"A|1|1|400.00", "L|1|1|3", "L|1|1|4", "X|1|1|901"}, Acerto2e3)},
        CasoRemocao{"AsDuasBaixasLevamATransacao", 1, {{900, 1, 0}, {901, 1, 0}}, "1000.00", true, Acerto2e3},
        CasoRemocao{"BaixaQueATransacaoNaoTemNadaMuda",
                    1,
                    {{902, 1, 0}},
                    "0.00",
                    false,
                    Mais({"A|1|1|1000.00", "L|1|1|1", "L|1|1|2", "L|1|1|3", "L|1|1|4", "X|1|1|900", "X|1|1|901"}, Acerto2e3)},
        CasoRemocao{"OChequeLevaSuaTransacao",
                    2,
                    {{0, 0, 7}},
                    "300.00",
                    true,
                    {"A|1|1|1000.00", "L|1|1|1", "L|1|1|2", "L|1|1|3", "L|1|1|4", "X|1|1|900", "X|1|1|901", "A|1|3|250.00", "L|1|3|1",
                     "L|1|3|2", "R|1|3|5"}},
        CasoRemocao{"TransacaoInexistente",
                    99,
                    {{900, 1, 0}},
                    "600.00",
                    false,
                    Mais({"A|1|1|1000.00", "L|1|1|1", "L|1|1|2", "L|1|1|3", "L|1|1|4", "X|1|1|900", "X|1|1|901"}, Acerto2e3)}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(RemocaoAcerto, ExcluirAcertoLevaLinhasEVinculosSoDaEmpresa) {
    struct Caso {
        int acerto;
        bool existe;
        int linhas, cxtt, ch, remessa;  // company 1's rows left
    };
    // The steps run in sequence on one database, so each count depends on the removals before it.
    // Of 8 lines, removing transaction 3 leaves 6, transaction 1 leaves 2 and transaction 2 leaves
    // none. The second removal of 1 must answer false and change no count, although company 2
    // still has a transaction 1.
    const std::vector<Caso> casos = {{3, true, 6, 2, 1, 0}, {1, true, 2, 0, 1, 0}, {1, false, 2, 0, 1, 0}, {2, true, 0, 0, 0, 0}};
    for (const auto& c : casos) {
        // Names the transaction in a failure message, as the expectations below are the same lines
        // for every step.
        SCOPED_TRACE(c.acerto);
        EXPECT_EQ(ExcluirAcerto(1, c.acerto, con()), c.existe);
        // Counts company 1 only; company 2's rows are checked once, after the loop.
        auto conta = [&](const char* t) {
            return Valor(con(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGOESCRIT = 1").arg(QString::fromLatin1(t))).toInt();
        };
        EXPECT_EQ(conta("YSTACERTOLANC"), c.linhas);
        EXPECT_EQ(conta("YSTACERTOCXTT"), c.cxtt);
        EXPECT_EQ(conta("YSTACERTOCH"), c.ch);
        EXPECT_EQ(conta("YSTACERTOREMESSA"), c.remessa);
    }
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTACERTO WHERE CODIGOESCRIT = 1")), 0);
    QStringList r = Retrato();
    r.sort();
    // With company 1 emptied, the snapshot must be exactly company 2's four rows.
    EXPECT_EQ(r, Com({}));
}

TEST_F(RemocaoAcerto, DesfazComATransacaoDoChamador) {
    QStringList antes = Retrato();
    EscopoTransacao tr(con());
    // Both removals have to work within the scope opened above. If either confirmed on its own,
    // Desfazer could not bring the rows back and the final comparison would fail.
    EXPECT_TRUE(ExcluirAcerto(1, 1, con()));
    EXPECT_TRUE(ExcluirLancamentosAcerto(1, 2, {{0, 0, 7}}, M("300.00"), con()));
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTACERTO")), 2);  // 1/3 and company 2's
    tr.Desfazer();
    // Compared without sorting, since both snapshots come from the same ordered queries. The
    // header amounts are part of it, so a reduction that survived the undo would show too.
    EXPECT_EQ(Retrato(), antes);
}

TEST_F(RemocaoAcerto, ReducaoNegativaERecusadaSemTocarEmNada) {
    const QStringList antes = Retrato();
    // The item is a real settlement of transaction 1, so the sign of the amount is the only reason
    // to refuse. The test opens no transaction scope, so the unchanged snapshot does not come from
    // an undo made here.
    EXPECT_EQ(Recusa([&] {
                  ExcluirLancamentosAcerto(1, 1, {{900, 1, 0}}, M("-600.00"), con());
              }),
              QStringLiteral("O valor a retirar da transação financeira 1 não pode ser negativo."));
    EXPECT_EQ(Retrato(), antes);
}

// ---------------------------------------------------------------------------------------
// The formula evaluator over the family's engine.

struct CasoFormula {
    const char* nome;
    const char* formula;
    const char* valor;  // nullptr: refused
};

// Shows the formula beside the name, since the formula is what one needs to reproduce a failure.
void PrintTo(const CasoFormula& c, std::ostream* os) { *os << c.nome << " (" << c.formula << ")"; }

class AvaliadorKIV : public ::testing::TestWithParam<CasoFormula> {
protected:
    // Amounts and rates travel in separate maps: amounts as Money, rates as Decimal6 with six
    // places. Putting a rate among the amounts would lose the precision that two of the cases
    // depend on.
    static TValoresFormula Valores() {
        TValoresFormula v;
        v.valores[QStringLiteral("VLRALUGUEL")] = M("1500.00");
        v.valores[QStringLiteral("VLRBONIFICACAO")] = M("100.00");
        // Equal to the 1400 of the DivisaoPorZero case, which makes that divisor exactly zero.
        // Changing this amount would turn the refusal into a result.
        v.valores[QStringLiteral("VLRLIQUIDO")] = M("1400.00");
        v.valores[QStringLiteral("VLRCONDOMINIO")] = M("0.125");  // a name of the receipt outside the module's list
        v.taxas[QStringLiteral("PERTAXADMIN")] = *kiv::Decimal6::parse(QStringLiteral("8.333333"));
        v.taxas[QStringLiteral("PERCMULTA")] = *kiv::Decimal6::parse(QStringLiteral("0.00005"));
        return v;
    }
};

TEST_P(AvaliadorKIV, ValorAoCentavoOuRecusaDoMotor) {
    const auto& c = GetParam();
    const TValoresFormula v = Valores();
    // The evaluator hands failures back in its result instead of throwing, so a refused formula is
    // read through Ok and Motivo.
    const TResultadoFormula r = TAvaliadorFormulaKIV().Avaliar(QString::fromUtf8(c.formula), v);
    if (c.valor) {
        // An assertion, not an expectation: on an unexpected refusal the test stops here and
        // prints the reason, without going on to compare an amount that was not calculated.
        ASSERT_TRUE(r.Ok()) << r.Motivo().toStdString();
        EXPECT_EQ(r.ValorCalculado(), M(c.valor));
        return;
    }
    EXPECT_FALSE(r.Ok());
    // A refused formula must leave the default amount, so that no partial calculation can be read
    // as a value.
    EXPECT_EQ(r.ValorCalculado(), kiv::Money());
    // the refusal is the engine's own text
    TnDMRegraBaseCalculo regra;
    // Runs the same formula directly on the engine to obtain the expected text, so the test does
    // not have to copy the engine's messages. The names are registered before evaluating.
    regra.RegistrarKIV();
    // Registered by hand because RegistrarKIV does not cover it, while the values passed below
    // include it.
    regra.Registrar(QStringLiteral("VLRCONDOMINIO"));
    QString doMotor;
    try {
        regra.AvaliarKIV(QString::fromUtf8(c.formula), v.valores, v.taxas);
    } catch (const kiv::Erro& e) {
        doMotor = e.mensagem();
    }
    // A blank formula is the one refusal with the evaluator's own wording, so it is not compared
    // with the engine. Trimming makes "  " count as blank.
    if (QString::fromUtf8(c.formula).trimmed().isEmpty())
        EXPECT_EQ(r.Motivo(), QStringLiteral("A fórmula do evento calculado está vazia."));
    else
        EXPECT_EQ(r.Motivo(), doMotor);
    // Also covers the case where the engine accepted the formula: doMotor would stay empty, and an
    // empty reason would otherwise match it.
    EXPECT_FALSE(r.Motivo().isEmpty());
}

// The comma is the decimal mark, so function arguments are separated by semicolons. In Funcoes,
// 1500.00 > 1000 selects MIN(100.00;50), which gives 50.00. Half a cent rounds away from zero on
// both sides: 0.125 becomes 0.13 and -0.125 becomes -0.13. The refused formulas cover a name that
// is not registered, 1400.00 - 1400 as divisor, an unclosed parenthesis and a blank text.
INSTANTIATE_TEST_SUITE_P(
    Casos, AvaliadorKIV,
    ::testing::Values(CasoFormula{"Percentual", "VLRALUGUEL*2/100", "30.00"}, CasoFormula{"VirgulaDecimal", "VLRLIQUIDO*0,5/100", "7.00"},
                      // 1500.00 * 8.333333 % = 124.999995: the rate keeps its six places and the result is rounded once
                      CasoFormula{"TaxaComSeisCasas", "VLRALUGUEL*PERTAXADMIN/100", "125.00"},
                      // 100000 * 0.00005 = 5.00; a rate cut to four places would give 10.00
                      CasoFormula{"TaxaPequenaNaoArredondadaAntes", "100000*PERCMULTA", "5.00"},
                      CasoFormula{"MeioCentavoPositivoSobe", "VLRCONDOMINIO", "0.13"},
                      CasoFormula{"MeioCentavoNegativoDesce", "0-VLRCONDOMINIO", "-0.13"},
                      CasoFormula{"Funcoes", "SE(VLRALUGUEL>1000;MIN(VLRBONIFICACAO;50);0)", "50.00"},
                      CasoFormula{"NomeDesconhecido", "VLRALUGUEL*TAXA", nullptr},
                      CasoFormula{"DivisaoPorZero", "VLRALUGUEL/(VLRLIQUIDO-1400)", nullptr},
                      CasoFormula{"ParenteseAberto", "(VLRALUGUEL*2", nullptr}, CasoFormula{"Vazia", "  ", nullptr}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace

// Codes handed out by generators: unique over the table, never the same twice, and never
// below a code a writer stored by itself.
#include "EscritorioTeste.h"

#include "GeradorCodigo.h"
#include "Migracoes.h"
#include "SchemaKiv.h"
#include "SqlLocacao.h"
#include "TnDMSQLDataSet.h"

#include <QDir>
#include <set>

using namespace teste;

namespace {

struct CodigoListado {
    const char* tabela;
    const char* campo;
    const char* gerador;
};

// The codes the base package and the framework's automatic keys hand out.
const CodigoListado kCodigos[] = {
    {"TITULOS", "CODIGOTITULO", "G_TITULOS"},
    {"TITULOSBAIXA", "CODIGOTITULOBAIXA", "G_TITULOSBAIXA"},
    {"REMESSA", "CODIGOREMESSA", "G_REMESSA"},
    {"REMESSADET", "SEQREMESSADETALHE", "G_REMESSADET"},
    {"REMESSADET", "IDPAGAMENTO", "G_IDPAGAMENTO"},
    {"CONTRATO", "CODIGOCONTRATO", "G_CONTRATO"},
    {"PESSOAFINANCEIRO", "CODIGOPESSOAFIN", "G_PESSOAFINANCEIRO"},
    {"IMOVEL", "CODIGOIMOVEL", "G_IMOVEL"},
    {"ENDERECO", "CODIGOENDERECO", "G_ENDERECO"},
    {"PESSOACONTABANC", "CODIGOCONTABANC", "G_PESSOACONTABANC"},
    {"CONTRATOEVENTOCALC", "CODIGOEVENTOCALC", "G_CONTRATOEVENTOCALC"},
};

class CodigosGeradores : public ::testing::Test {
protected:
    kiv::db::TnDMConexao& con() { return banco_.con(); }
    int proximoTitulo(int empresa) {
        return LocacaoSql::ProximoCodigo(con(), QStringLiteral("TITULOS"), QStringLiteral("CODIGOTITULO"),
                                         QStringLiteral("CODIGOESCRIT = :e"), {{"e", empresa}});
    }
    kiv::teste::BancoTeste banco_;
};

TEST_F(CodigosGeradores, CadaCodigoTemSeuGeradorEOsGeradoresExistem) {
    for (const auto& c : kCodigos)
        EXPECT_EQ(kiv::db::GeradorDoCodigo(con(), QString::fromLatin1(c.tabela).toLower(), QString::fromLatin1(c.campo)),
                  QString::fromLatin1(c.gerador))
            << c.tabela << "." << c.campo;
    // every listed generator, table and column exists (the service would fail at the first save otherwise)
    auto q = Nutildb::ExecutarSQL(con(), QStringLiteral("SELECT TRIM(TABELA), TRIM(CAMPO), TRIM(GERADOR) FROM GERADORCODIGO"));
    ASSERT_GE(q->RecordCount(), int(std::size(kCodigos)));
    for (; !q->Eof(); q->Next()) {
        const QString t = q->Fields(0).AsString(), c = q->Fields(1).AsString(), g = q->Fields(2).AsString();
        EXPECT_EQ(Valor(con(), QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = '%1'").arg(g)), "1")
            << g.toStdString();
        EXPECT_EQ(Valor(con(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' AND "
                                              "RDB$FIELD_NAME = '%2'")
                                   .arg(t, c)),
                  "1")
            << t.toStdString() << "." << c.toStdString();
    }
    // numbers counted per parent row keep the highest plus one
    EXPECT_TRUE(kiv::db::GeradorDoCodigo(con(), QStringLiteral("CONTRATOLOCACAO"), QStringLiteral("CODIGOCONTRATOLOCACAO")).isEmpty());
}

TEST_F(CodigosGeradores, DuasTomadasNaMesmaTransacaoNuncaRepetemENemORollbackDevolve) {
    MontarEscritorio(con());
    con().StartTransaction();
    const int a = proximoTitulo(1);
    const int b = proximoTitulo(1);  // nothing written in between: the highest stored value is still the same
    con().RollBack();
    EXPECT_NE(a, b);
    const int c = proximoTitulo(1);
    EXPECT_GT(c, b) << "um código desfeito não volta a ser entregue";
    // the framework's next code of a listed key follows the generator too, whatever the condition
    kiv::db::TnDMSQLDataSet ds(&con());
    const qlonglong k1 =
        ds.PegarProximoCodigoInt(QStringLiteral("CONTRATO"), QStringLiteral("CODIGOCONTRATO"), QStringLiteral("CODIGOESCRIT = 1"));
    const qlonglong k2 =
        ds.PegarProximoCodigoInt(QStringLiteral("CONTRATO"), QStringLiteral("CODIGOCONTRATO"), QStringLiteral("CODIGOESCRIT = 2"));
    EXPECT_GT(k1, 100);  // contract 100 is stored
    EXPECT_EQ(k2, k1 + 1);
    EXPECT_THROW(ds.PegarProximoCodigoInt(QStringLiteral("CONTRATO"), QStringLiteral("CODIGOCONTRATO"), QString(), k2), kiv::db::ErroBanco);
    // the refused number is spent; a step of 10 goes on from it
    EXPECT_EQ(ds.PegarProximoCodigoInt(QStringLiteral("CONTRATO"), QStringLiteral("CODIGOCONTRATO"), QString(), 0, 10), k2 + 11);
}

TEST_F(CodigosGeradores, CodigoGravadoPorOutroEscritorEmpurraOGerador) {
    MontarEscritorio(con());
    const int antes = proximoTitulo(1);
    Sql(con(), QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO) VALUES "
                              "(1, %1, 10, 1, -1, 1)")
                   .arg(antes + 500));
    // over the whole table: a code of one company is never handed to another
    EXPECT_EQ(proximoTitulo(2), antes + 501);
    // a payment id written by hand (import) is passed over too
    Sql(con(), QStringLiteral(
                   "INSERT INTO CFGEMPRESAREM (CODIGOESCRIT, CODIGOCONTABANC, CODIGOCFGEMPRESAREM, CODIGOLEIAUTE) VALUES (1, 1, 1, 240);\n"
                   "INSERT INTO REMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOCFGEMPRESAREM) VALUES (1, 1, 40, 1);\n"
                   "INSERT INTO REMESSADET (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, SEQREMESSADETALHE, CODIGOPESSOAFIN, "
                   "IDPAGAMENTO, VALORPAGAMENTO) VALUES (1, 1, 40, 7, 10, 3000, 1)"));
    EXPECT_EQ(LocacaoSql::ProximoCodigo(con(), QStringLiteral("REMESSADET"), QStringLiteral("IDPAGAMENTO"), QString(), {}), 3001);
    EXPECT_EQ(LocacaoSql::ProximoCodigo(con(), QStringLiteral("REMESSA"), QStringLiteral("CODIGOREMESSA"),
                                        QStringLiteral("CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb"), {{"e", 1}, {"cb", 1}}),
              41);
    // a code not listed is still the highest of its rows plus one
    EXPECT_EQ(
        kiv::db::TnDMSQLDataSet(&con()).PegarProximoCodigoInt(QStringLiteral("CONTRATOLOCACAO"), QStringLiteral("CODIGOCONTRATOLOCACAO"),
                                                              QStringLiteral("CODIGOESCRIT = 1 AND CODIGOCONTRATO = 100")),
        2);
}

// The demo office is written with codes of its own: every generator stands above them.
TEST(CodigosGeradoresDemonstracao, GeradoresAcimaDosCodigosDoEscritorioDeDemonstracao) {
    kiv::teste::BancoTeste demo(true);
    auto q = Nutildb::ExecutarSQL(demo.con(), QStringLiteral("SELECT TRIM(TABELA), TRIM(CAMPO), TRIM(GERADOR) FROM GERADORCODIGO"));
    int comLinhas = 0;
    for (; !q->Eof(); q->Next()) {
        const QString t = q->Fields(0).AsString(), c = q->Fields(1).AsString(), g = q->Fields(2).AsString();
        const qlonglong maior = Valor(demo.con(), QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(c, t)).toLongLong();
        const qlonglong gerador = Valor(demo.con(), QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g)).toLongLong();
        EXPECT_GE(gerador, maior) << g.toStdString();
        comLinhas += maior > 0 ? 1 : 0;
    }
    EXPECT_GE(comLinhas, 5);  // the demo office does store codes of these tables
}

// A database made before the generators existed goes on from the codes it holds.
TEST(CodigosGeradoresAtualizacao, BancoExistenteContinuaDosMaioresCodigos) {
    kiv::teste::BancoTeste vazio;
    const QString caminho = vazio.caminhoNovo(QStringLiteral("antigo.fdb"));
    kiv::db::ConfiguracaoConexao cfg;
    cfg.banco = caminho;
    auto con = std::make_unique<kiv::db::TnDMConexao>(kiv::db::Anexo::criar(cfg));
    std::vector<kiv::db::Script> antes, depois;
    for (const auto& s : kiv::schema::Migracoes()) (s.versao < 190 ? antes : depois).push_back(s);
    ASSERT_FALSE(depois.empty());
    kiv::db::Migracoes::Aplicar(*con, antes);
    MontarEscritorio(*con);
    Sql(*con,
        QStringLiteral(
            "INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO) VALUES (1, 812, 10, 1, -1, 1);\n"
            "INSERT INTO BAIRRO (CODIGOBAIRRO, NOMEBAIRRO) VALUES (45, 'Centro')"));
    const int contratoAntes = Valor(*con, QStringLiteral("SELECT MAX(CODIGOCONTRATO) FROM CONTRATO")).toInt();
    EXPECT_EQ(kiv::db::Migracoes::Aplicar(*con, depois), int(depois.size()));
    EXPECT_EQ(LocacaoSql::ProximoCodigo(*con, QStringLiteral("TITULOS"), QStringLiteral("CODIGOTITULO"),
                                        QStringLiteral("CODIGOESCRIT = :e"), {{"e", 2}}),
              813);
    kiv::db::TnDMSQLDataSet ds(con.get());
    EXPECT_EQ(ds.PegarProximoCodigoInt(QStringLiteral("BAIRRO"), QStringLiteral("CODIGOBAIRRO"), QString()), 46);
    EXPECT_EQ(ds.PegarProximoCodigoInt(QStringLiteral("CONTRATO"), QStringLiteral("CODIGOCONTRATO"), QString()), contratoAntes + 1);
    // every listed generator stands at or above its table's highest code
    auto q = Nutildb::ExecutarSQL(*con, QStringLiteral("SELECT TRIM(TABELA), TRIM(CAMPO), TRIM(GERADOR) FROM GERADORCODIGO"));
    for (; !q->Eof(); q->Next()) {
        const QString t = q->Fields(0).AsString(), c = q->Fields(1).AsString(), g = q->Fields(2).AsString();
        const qlonglong maior = Valor(*con, QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(c, t)).toLongLong();
        const qlonglong gerador = Valor(*con, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g)).toLongLong();
        EXPECT_GE(gerador, maior) << g.toStdString();
    }
}

}  // namespace

// The database services against a real embedded Firebird database.
#include "BancoDeDados.h"
#include "BancoTeste.h"
#include "EscopoTransacao.h"
#include "Nutildb.h"
#include "NutilSQL.h"
#include "TnDMSQLDataSet.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace kiv::db;
using kiv::Decimal;
using kiv::Money;

namespace {

class Banco : public ::testing::Test {
protected:
    void SetUp() override {
        Nutildb::ExecutarSQLDireto(QStringLiteral(
            "CREATE TABLE T_VALORES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), VALOR NUMERIC(18,2), "
            "TAXA NUMERIC(18,6), DIA DATE, MOMENTO TIMESTAMP, ATIVO CHAR(1), TEXTO BLOB SUB_TYPE TEXT, DADOS BLOB SUB_TYPE 0)"));
    }
    int contar(const QString& condicao = {}) {
        return nDMSQLDataSet().PegarQtdRegistro(QStringLiteral("T_VALORES"), QStringLiteral("ID"), condicao);
    }
    kiv::teste::BancoTeste banco;
};

TEST_F(Banco, ParametrosNomeadosRepetidosEPosicionais) {
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID, NOME) VALUES (:id, :nome)"),
                            {{"id", 1}, {"nome", QStringLiteral("Ana")}});
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID, NOME) VALUES (?, ?)"), {{"", 2}, {"", QStringLiteral("Bia")}});
    // one name used twice, names matched without regard to case, ':x' inside quotes left alone
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT ID, NOME, ':naoeparametro' AS LITERAL FROM T_VALORES "
                                                 "WHERE ID = :ID OR ID = :id + 1 -- :comentario\n ORDER BY ID"),
                                  {{"Id", 1}});
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("nome").AsString(), QStringLiteral("Ana"));
    EXPECT_EQ(q->FieldByName("LITERAL").AsString(), QStringLiteral(":naoeparametro"));
    q->Next();
    EXPECT_EQ(q->FieldByName("NOME").AsString(), QStringLiteral("Bia"));
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_THROW(Nutildb::ExecutarSQL(QStringLiteral("SELECT ID FROM T_VALORES WHERE ID = :falta")), ErroBanco);
    EXPECT_THROW(q->FieldByName("NAOEXISTE"), ErroBanco);
}

TEST_F(Banco, NuloEntraESaiComoNulo) {
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID, NOME, VALOR, DIA) VALUES (1, :n, :v, :d)"),
                            {{"n", QVariant()}, {"v", QVariant()}, {"d", QVariant()}});
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT NOME, VALOR, DIA, ATIVO FROM T_VALORES"));
    for (int i = 0; i < q->FieldCount(); ++i) EXPECT_TRUE(q->Fields(i).IsNull()) << i;
    EXPECT_EQ(q->FieldByName("VALOR").AsMoney(), Money());
    EXPECT_EQ(q->FieldByName("NOME").AsString(), QString());
    EXPECT_EQ(Nutildb::ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM T_VALORES WHERE NOME IS NULL AND :p IS NULL"), {{"p", QVariant()}})
                  ->Fields(0)
                  .AsInteger(),
              1);
}

TEST_F(Banco, NumericIdaEVoltaExatoAteOUltimoDigito) {
    const struct {
        const char* valor;
        const char* taxa;
    } casos[] = {{"1.15", "1.000001"},
                 {"0.29", "0.333333"},
                 {"-4.35", "-0.000001"},
                 {"9999999999999999.99", "999999999999.999999"},
                 {"-9999999999999999.99", "-999999999999.999999"},
                 {"0.01", "0.5"},
                 {"12345678901234.57", "123456789012.123456"}};
    int id = 0;
    for (const auto& c : casos) {
        Nutildb::ExecuteCommand(
            QStringLiteral("INSERT INTO T_VALORES (ID, VALOR, TAXA) VALUES (:id, :v, :t)"),
            {{"id", ++id}, {"v", QVariant::fromValue(*Decimal::parse(QString::fromUtf8(c.valor)))}, {"t", QString::fromUtf8(c.taxa)}});
    }
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT VALOR, TAXA FROM T_VALORES ORDER BY ID"));
    for (const auto& c : casos) {
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->FieldByName("VALOR").AsDecimal(), *Decimal::parse(QString::fromUtf8(c.valor))) << c.valor;
        EXPECT_EQ(q->FieldByName("VALOR").AsDecimal().escala(), 2);
        EXPECT_EQ(q->FieldByName("TAXA").AsDecimal(), *Decimal::parse(QString::fromUtf8(c.taxa))) << c.taxa;
        EXPECT_EQ(q->FieldByName("TAXA").AsDecimal().escala(), 6);
        q->Next();
    }
    q->First();
    q->Seek(5);
    EXPECT_EQ(q->FieldByName("VALOR").AsString(), QStringLiteral("0.01"));
    EXPECT_EQ(q->FieldByName("TAXA").AsString(), QStringLiteral("0.500000"));
    // Money binds at its own scale and the engine rounds to the column's two places
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID, VALOR) VALUES (100, :v)"), {{"v", *Money::parse(u"10.005")}});
    EXPECT_EQ(nDMSQLDataSet().PegarValorCampo("T_VALORES", "VALOR", "ID = 100").value<Decimal>(), Decimal(1001, 2));
    // a floating-point value is refused rather than silently rounded
    EXPECT_THROW(Nutildb::ExecuteCommand(QStringLiteral("UPDATE T_VALORES SET VALOR = :v"), {{"v", 1.15}}), ErroBanco);
    EXPECT_THROW(Nutildb::ExecuteCommand(QStringLiteral("UPDATE T_VALORES SET VALOR = :v"), {{"v", QStringLiteral("1,2,3")}}), ErroBanco);
}

TEST_F(Banco, DatasTextosLongosEBlobs) {
    const QString texto = QString(70000, u'ç');
    QByteArray dados(100000, '\0');
    for (int i = 0; i < dados.size(); ++i) dados[i] = char(i * 7);
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID, NOME, DIA, MOMENTO, TEXTO, DADOS) VALUES (1, :n, :d, :m, :t, :b)"),
                            {{"n", QStringLiteral("São João d'Ávila")},
                             {"d", QDate(2025, 2, 28)},
                             {"m", QDateTime(QDate(2025, 3, 1), QTime(13, 45, 30, 250))},
                             {"t", texto},
                             {"b", dados}});
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT NOME, DIA, MOMENTO, TEXTO, DADOS FROM T_VALORES"));
    EXPECT_EQ(q->FieldByName("NOME").AsString(), QStringLiteral("São João d'Ávila"));
    EXPECT_EQ(q->FieldByName("DIA").AsDate(), QDate(2025, 2, 28));
    EXPECT_EQ(q->FieldByName("MOMENTO").AsDateTime(), QDateTime(QDate(2025, 3, 1), QTime(13, 45, 30, 250)));
    EXPECT_EQ(q->FieldByName("TEXTO").AsString(), texto);
    EXPECT_EQ(q->FieldByName("DADOS").AsBytes(), dados);
    // a text longer than its column is refused with a clear message, nothing written
    try {
        Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID, NOME) VALUES (2, :n)"), {{"n", QString(21, u'x')}});
        FAIL() << "texto longo aceito";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("tamanho"))) << e.mensagem().toStdString();
    }
    EXPECT_EQ(contar(), 1);
}

TEST_F(Banco, ComandoAnswersRowsAffectedAndConstraintMessages) {
    for (int i = 1; i <= 5; ++i)
        Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID, ATIVO) VALUES (:i, :a)"), {{"i", i}, {"a", i % 2 ? "1" : "0"}});
    EXPECT_EQ(Nutildb::ExecuteCommand(QStringLiteral("UPDATE T_VALORES SET NOME = 'x' WHERE ATIVO = :a"), {{"a", "1"}}), 3);
    EXPECT_EQ(Nutildb::ExecutarSQLDireto(QStringLiteral("DELETE FROM T_VALORES WHERE ID > 3")), 2);
    EXPECT_EQ(Nutildb::ExecutarSQLDireto(QStringLiteral("DELETE FROM T_VALORES WHERE ID > 100")), 0);
    try {
        Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (1)"));
        FAIL() << "chave repetida aceita";
    } catch (const ErroBanco& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Registro já existe: a chave informada está em uso."));
    }
}

TEST_F(Banco, ValoresLidosPorTabelaCampoECondicao) {
    EXPECT_TRUE(nDMSQLDataSet().PegarValorCampo("T_VALORES", "NOME", "ID = 1").isNull());
    EXPECT_EQ(nDMSQLDataSet().PegarProximoCodigoInt("T_VALORES", "ID", "ATIVO = '1'", 0, 1), 1);
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID, NOME, ATIVO) VALUES (7, 'sete', '1')"));
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID, NOME, ATIVO) VALUES (20, NULL, '0')"));
    EXPECT_EQ(nDMSQLDataSet().PegarValorCampo("T_VALORES", "NOME", "ID = " + Nutil::ValorParaSQL(7)).toString(), "sete");
    EXPECT_EQ(nDMSQLDataSet().PegarValorCampo("T_VALORES", "COUNT(ID)", "ATIVO = '1'").toLongLong(), 1);
    EXPECT_EQ(nDMSQLDataSet().PegarProximoCodigoInt("T_VALORES", "ID", "ATIVO = '1'", 0, 1), 8);
    EXPECT_EQ(nDMSQLDataSet().PegarProximoCodigo("T_VALORES", "ID"), 21);
    EXPECT_EQ(nDMSQLDataSet().PegarProximoCodigoInt("T_VALORES", "ID", "", 0, 10), 30);
    EXPECT_THROW(nDMSQLDataSet().PegarProximoCodigoInt("T_VALORES", "ID", "", 20, 1), ErroBanco);
    EXPECT_EQ(nDMSQLDataSet().PegarQtdRegistro("T_VALORES", "NOME", ""), 1);
    EXPECT_EQ(nDMSQLDataSet().PegarQtdRegistro("T_VALORES", "ID", ""), 2);
    EXPECT_THROW(nDMSQLDataSet().PegarValorCampo("T_VALORES; DROP TABLE T_VALORES", "ID", ""), ErroBanco);
}

TEST_F(Banco, TransacoesAninhadasDesfazemTudo) {
    TnDMConexao& con = banco.con();
    con.StartTransaction(1, true, false);
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (1)"));
    con.StartTransaction(1, true, false);  // an inner start joins the outer one
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (2)"));
    con.Commit(1);  // inner commit: nothing committed yet
    EXPECT_TRUE(con.InTransaction());
    con.StartTransaction(1, true, false);
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (3)"));
    con.RollBack(1);  // rolls back all three at once
    EXPECT_THROW(Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (4)")), ErroBanco);
    EXPECT_THROW(con.Commit(1), ErroBanco);  // the outer commit of that nest fails loudly
    EXPECT_FALSE(con.InTransaction());
    banco.reabrir();
    EXPECT_EQ(contar(), 0);

    // the next nest starts clean and commits
    banco.con().StartTransaction(1, true, false);
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (5)"));
    banco.con().StartTransaction(1, true, false);
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (6)"));
    banco.con().Commit(1);
    banco.con().Commit(1);
    banco.reabrir();
    EXPECT_EQ(contar(), 2);
    EXPECT_THROW(banco.con().Commit(1), ErroBanco);
    EXPECT_NO_THROW(banco.con().RollBack(1));  // rollback without a transaction is harmless
}

// The program ends by a signal while a save is half-way: the work is undone at once, and
// the owners of the nest, still running, can neither write nor commit what is left.
TEST_F(Banco, TransacaoAbortadaRecusaORestoAteOsDonosFecharem) {
    TnDMConexao& con = banco.con();
    con.StartTransaction();
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (1)"));
    con.StartTransaction();
    con.AbortarTransacao();
    EXPECT_TRUE(con.InTransaction());  // its owners still hold it
    EXPECT_THROW(Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (2)")), ErroBanco);
    EXPECT_THROW(con.Commit(), ErroBanco);
    EXPECT_THROW(con.Commit(), ErroBanco);
    EXPECT_FALSE(con.InTransaction());
    con.AbortarTransacao();  // nothing open: nothing to do
    banco.reabrir();
    EXPECT_EQ(contar(), 0);
}

// An error the layer has no words of its own for carries the engine's.
TEST_F(Banco, ErroSemTraducaoTrazOTextoDoMotor) {
    try {
        Nutildb::ExecutarSQL(banco.con(), QStringLiteral("SELECT X FROM TABELA_QUE_NAO_HA"));
        FAIL();
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Erro no banco de dados: "))) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("TABELA_QUE_NAO_HA"))) << e.mensagem().toStdString();
    }
}

TEST_F(Banco, EscopoConfirmadoGravaEEscopoAbandonadoDesfaz) {
    auto inserir = [](int id) { Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (:id)"), {{"id", id}}); };
    {
        EscopoTransacao tr(banco.con());
        EXPECT_TRUE(tr.Proprio());
        inserir(1);
        inserir(2);
        tr.Confirmar();
        EXPECT_FALSE(banco.con().InTransaction());
        EXPECT_THROW(tr.Confirmar(), ErroBanco);  // a scope ends once
    }
    {
        EscopoTransacao tr(banco.con());
        inserir(3);
    }  // left without Confirmar: rolled back
    EXPECT_FALSE(banco.con().InTransaction());
    // An exception passing through the scope rolls its rows back.
    EXPECT_THROW(kiv::db::NaTransacao(banco.con(),
                                      [&] {
                                          inserir(4);
                                          inserir(1);  // the key is taken
                                      }),
                 ErroBanco);
    EXPECT_FALSE(banco.con().InTransaction());
    EXPECT_EQ(kiv::db::NaTransacao(banco.con(),
                                   [&] {
                                       inserir(5);
                                       return 7;
                                   }),
              7);
    banco.reabrir();
    EXPECT_EQ(contar(), 3);
    EXPECT_EQ(contar(QStringLiteral("ID IN (3, 4)")), 0);
}

TEST_F(Banco, EscopoInternoJuntaSeAoExternoEOFracassoDesfazTudo) {
    auto inserir = [](int id) { Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (:id)"), {{"id", id}}); };
    {
        EscopoTransacao externo(banco.con());
        inserir(1);
        {
            EscopoTransacao interno(banco.con());
            EXPECT_FALSE(interno.Proprio());
            inserir(2);
            interno.Confirmar();  // ends its level only
        }
        EXPECT_TRUE(banco.con().InTransaction());
        EXPECT_EQ(contar(), 2);
        externo.Confirmar();
    }
    banco.reabrir();
    EXPECT_EQ(contar(), 2);
    {
        EscopoTransacao externo(banco.con());
        inserir(3);
        try {
            EscopoTransacao interno(banco.con());
            inserir(4);
            throw kiv::Erro(QStringLiteral("recusa"));
        } catch (const kiv::Erro&) {
        }
        // The inner failure undid the whole nest: the caller cannot commit half of it.
        EXPECT_THROW(externo.Confirmar(), ErroBanco);
    }
    EXPECT_FALSE(banco.con().InTransaction());
    banco.reabrir();
    EXPECT_EQ(contar(), 2);
}

// A long run reads in one read-only transaction: one start for all its reads, a write inside
// it refused by the engine, and a caller's open transaction joined and left as it was.
TEST_F(Banco, EscopoDeLeituraUmaTransacaoSemEscritaEJuntaSeAoChamador) {
    auto& con = banco.con();
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (1)"));
    const auto antes = Contadores();
    {
        EscopoLeitura leitura(con);
        EXPECT_TRUE(leitura.Proprio());
        for (int i = 0; i < 5; ++i) EXPECT_EQ(contar(), 1);
        EXPECT_THROW(Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (2)")), ErroBanco);
        EXPECT_EQ(contar(), 1);  // the refusal undoes nothing of the reads' transaction
    }
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(Contadores().transacoes - antes.transacoes, 1);
    {
        EscopoTransacao tr(con);
        Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (3)"));
        {
            EscopoLeitura leitura(con);
            EXPECT_FALSE(leitura.Proprio());
            EXPECT_EQ(contar(), 2);  // sees the caller's row
        }
        EXPECT_TRUE(con.InTransaction());
        Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (4)"));
        tr.Confirmar();
    }
    banco.reabrir();
    EXPECT_EQ(contar(), 3);
}

// Inside EscopoComandos a statement is prepared once per text and runs again with each call's
// own parameters; outside a transaction, or once the scope or the transaction ended, nothing is
// kept (a change of the table's schema is then possible).
TEST_F(Banco, ComandosReutilizadosComParametrosDeCadaChamada) {
    auto& con = banco.con();
    const QString inserir = QStringLiteral("INSERT INTO T_VALORES (ID, NOME, VALOR) VALUES (:id, :n, :v)");
    const QString ler = QStringLiteral("SELECT NOME, VALOR FROM T_VALORES WHERE ID = :id");
    auto preparos = [] { return Contadores().preparos; };
    {
        EscopoTransacao tr(con);
        EscopoComandos comandos(con);
        const auto p0 = preparos();
        Nutildb::ExecuteCommand(con, inserir, {{"id", 1}, {"n", QStringLiteral("Ana")}, {"v", Money::fromCents(1050)}});
        Nutildb::ExecuteCommand(con, inserir, {{"id", 2}, {"n", QVariant()}, {"v", Money::fromCents(-1)}});
        Nutildb::ExecuteCommand(con, inserir, {{"id", 3}, {"n", QStringLiteral("Bia")}, {"v", QVariant()}});
        EXPECT_EQ(preparos() - p0, 1);
        const struct {
            int id;
            QString nome;
            bool valorNulo;
            Money valor;
        } casos[] = {{1, QStringLiteral("Ana"), false, Money::fromCents(1050)},
                     {2, QString(), false, Money::fromCents(-1)},
                     {3, QStringLiteral("Bia"), true, Money()},
                     {1, QStringLiteral("Ana"), false, Money::fromCents(1050)}};
        for (const auto& c : casos) {
            auto q = Nutildb::ExecutarSQL(con, ler, {{"id", c.id}});
            ASSERT_EQ(q->RecordCount(), 1) << c.id;
            EXPECT_EQ(q->Fields(0).IsNull(), c.nome.isNull()) << c.id;  // a null set after a text stays null
            EXPECT_EQ(q->Fields(0).AsString(), c.nome) << c.id;
            EXPECT_EQ(q->Fields(1).IsNull(), c.valorNulo) << c.id;
            EXPECT_EQ(q->Fields(1).AsMoney(), c.valor) << c.id;
        }
        EXPECT_EQ(Nutildb::ExecutarSQL(con, ler, {{"id", 9}})->RecordCount(), 0);
        EXPECT_EQ(preparos() - p0, 2);
        // A failing run leaves the statement usable.
        EXPECT_THROW(Nutildb::ExecuteCommand(con, inserir, {{"id", 1}, {"n", QVariant()}, {"v", QVariant()}}), ErroBanco);
        Nutildb::ExecuteCommand(con, inserir, {{"id", 4}, {"n", QVariant()}, {"v", QVariant()}});
        EXPECT_EQ(Nutildb::ExecutarSQL(con, ler, {{"id", 4}})->RecordCount(), 1);
        EXPECT_EQ(preparos() - p0, 2);
    }
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(contar(), 0);  // the failure rolled the nest back
    {
        EscopoTransacao tr(con);
        EscopoComandos comandos(con);
        const auto p0 = preparos();
        Nutildb::ExecuteCommand(con, inserir, {{"id", 1}, {"n", QStringLiteral("Ana")}, {"v", QVariant()}});
        Nutildb::ExecuteCommand(con, inserir, {{"id", 2}, {"n", QStringLiteral("Bia")}, {"v", QVariant()}});
        EXPECT_EQ(preparos() - p0, 1);  // prepared again in the new transaction, once
        tr.Confirmar();
    }
    // Without the scope, or outside a transaction, every run prepares its own.
    const auto p0 = preparos();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Nutildb::ExecutarSQL(con, ler, {{"id", 2}})->RecordCount(), 1);
    {
        EscopoComandos comandos(con);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(Nutildb::ExecutarSQL(con, ler, {{"id", 1}})->RecordCount(), 1);
    }
    EXPECT_EQ(preparos() - p0, 5);
    {
        EscopoTransacao tr(con);
        {
            EscopoComandos comandos(con);
            Nutildb::ExecutarSQL(con, ler, {{"id", 1}});
        }
        tr.Confirmar();
    }
    // Nothing keeps the table in use.
    EXPECT_NO_THROW(Nutildb::ExecutarSQLDireto(con, QStringLiteral("ALTER TABLE T_VALORES ADD EXTRA INTEGER")));
    banco.reabrir();
    EXPECT_EQ(contar(), 2);
}

TEST_F(Banco, ComandoForaDeTransacaoEConfirmadoNaHora) {
    Nutildb::ExecuteCommand(QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (1)"));
    banco.reabrir();
    EXPECT_EQ(contar(), 1);
    EXPECT_EQ(banco.con().DataAtual(), QDate::currentDate());
}

// A loop's statements prepared once: while an EscopoComandos lives, each statement run inside the
// transaction stays prepared (one entry of the attachment in MON$STATEMENTS, however often it
// ran) and takes the values of every run; without a retention, and once the transaction ended,
// none is left.
TEST_F(Banco, ComandosRetidosPreparadosUmaVezPorTransacao) {
    TnDMConexao& con = banco.con();
    const QString inserir = QStringLiteral("INSERT INTO T_VALORES (ID, NOME, VALOR) VALUES (:id, :nome, :valor) -- RETIDO_MARCA");
    const QString ler = QStringLiteral("SELECT NOME, VALOR FROM T_VALORES WHERE ID = :id -- RETIDO_MARCA");
    // the monitoring snapshot is taken once per transaction: asked once in each
    auto retidos = [&] {
        return Nutildb::ExecutarSQL(con, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                                                        "AND MON$SQL_TEXT CONTAINING 'RETIDO_' || 'MARCA'"))
            ->Fields(0)
            .AsInteger();
    };
    auto linha = [&](int id) {
        auto q = Nutildb::ExecutarSQL(con, ler, {{"id", id}});
        return q->IsEmpty() ? QStringLiteral("-") : q->Fields(0).AsString() + u'|' + q->Fields(1).AsString();
    };
    {
        EscopoTransacao tr(con);
        for (int id : {1, 2}) Nutildb::ExecuteCommand(con, inserir, {{"id", id}, {"nome", "a"}, {"valor", Money::fromCents(100)}});
        EXPECT_EQ(retidos(), 0);  // no retention: each statement went after its run
        tr.Confirmar();
    }
    {
        EscopoComandos preparados(con);
        EscopoTransacao tr(con);
        Nutildb::ExecuteCommand(con, inserir, {{"id", 11}, {"nome", "um"}, {"valor", Money::fromCents(150)}});
        Nutildb::ExecuteCommand(con, inserir, {{"id", 12}, {"nome", QVariant()}, {"valor", QVariant()}});  // nulls after values
        Nutildb::ExecuteCommand(con, inserir, {{"id", 13}, {"nome", "tres"}, {"valor", Money::fromCents(-5)}});
        EXPECT_EQ((QStringList{linha(11), linha(12), linha(13), linha(14)}), (QStringList{"um|1.50", "|", "tres|-0.05", "-"}));
        EXPECT_EQ(retidos(), 2);
        // a refused run leaves the statement usable
        EXPECT_THROW(Nutildb::ExecuteCommand(con, inserir, {{"id", 11}, {"nome", "de novo"}, {"valor", QVariant()}}), ErroBanco);
        Nutildb::ExecuteCommand(con, inserir, {{"id", 14}, {"nome", "quatro"}, {"valor", QVariant()}});
        tr.Confirmar();
        EXPECT_EQ(retidos(), 0);  // the transaction ended: released
        // a rolled back transaction releases them too; the next one prepares them again
        {
            EscopoTransacao desfeita(con);
            EXPECT_EQ(linha(14), "quatro|");
        }
        EscopoTransacao outra(con);
        EXPECT_EQ(linha(13), "tres|-0.05");
        EXPECT_EQ(retidos(), 1);
        outra.Confirmar();
    }
    banco.reabrir();
    EXPECT_EQ(contar(), 6);
}

// Rows inserted in blocks: whole blocks and the rows left over alike, each value of its own
// type (null, text, money, date), one unit with the caller's transaction; a wrong name or a
// row of the wrong size is refused before anything is written.
TEST_F(Banco, InserirLinhasEmBlocosComOResto) {
    TnDMConexao& con = banco.con();
    const QStringList colunas{"ID", "NOME", "VALOR", "DIA"};
    std::vector<std::vector<QVariant>> linhas;
    for (int id = 1; id <= 19; ++id)  // two blocks of 8 and 3 rows alone
        linhas.push_back({id, id % 5 == 0 ? QVariant() : QVariant(QStringLiteral("n%1").arg(id)),
                          QVariant::fromValue(Money::fromCents(id * 101 - 1000)), QDate(2026, 3, id)});
    {
        EscopoComandos preparados(con);
        EscopoTransacao tr(con);
        EXPECT_EQ(Nutildb::InserirLinhas(con, "T_VALORES", colunas, linhas), 19);
        tr.Confirmar();
    }
    EXPECT_EQ(contar(), 19);
    auto linha = [&](int id) {
        auto q = Nutildb::ExecutarSQL(con, "SELECT NOME, VALOR, DIA FROM T_VALORES WHERE ID = :id", {{"id", id}});
        return QStringLiteral("%1|%2|%3").arg(q->Fields(0).IsNull() ? "null" : q->Fields(0).AsString(), q->Fields(1).AsString(),
                                              q->Fields(2).AsDate().toString("dd/MM/yyyy"));
    };
    EXPECT_EQ((QStringList{linha(1), linha(5), linha(16), linha(17), linha(19)}),
              (QStringList{"n1|-8.99|01/03/2026", "null|-4.95|05/03/2026", "n16|6.16|16/03/2026", "n17|7.17|17/03/2026",
                           "n19|9.19|19/03/2026"}));
    // a refused row (duplicate key) takes the whole call back with the caller's transaction
    {
        EscopoTransacao tr(con);
        EXPECT_THROW(Nutildb::InserirLinhas(con, "T_VALORES", colunas, {{30, "a", QVariant(), QVariant()}, {1, "b", QVariant(), QVariant()}}),
                     ErroBanco);
    }
    EXPECT_EQ(contar(), 19);
    EXPECT_THROW(Nutildb::InserirLinhas(con, "T_VALORES; DROP TABLE X", colunas, {}), ErroBanco);
    EXPECT_THROW(Nutildb::InserirLinhas(con, "T_VALORES", {"ID", "NOME) --"}, {}), ErroBanco);
    EXPECT_THROW(Nutildb::InserirLinhas(con, "T_VALORES", colunas, {{40, "curta"}}), ErroBanco);
    EXPECT_EQ(contar(), 19);
}

// A read scope opens a transaction that writes nothing, and joined to a writer's transaction a
// read that fails leaves the writer's work standing (a transaction scope would undo it).
TEST_F(Banco, EscopoDeLeituraNaoGravaENaoDesfazOChamador) {
    TnDMConexao& con = banco.con();
    auto inserir = [&](int id) { Nutildb::ExecuteCommand(con, QStringLiteral("INSERT INTO T_VALORES (ID) VALUES (:id)"), {{"id", id}}); };
    {
        EscopoLeitura leitura(con);
        EXPECT_TRUE(con.SomenteLeitura());
        EXPECT_THROW(inserir(1), ErroBanco);  // refused by the engine
        try {
            EscopoTransacao tr(con);
            ADD_FAILURE() << "a write scope opened inside a read-only one";
        } catch (const ErroBanco& e) {
            EXPECT_EQ(e.mensagem(), "Não é possível gravar dentro de uma transação somente de leitura.");
        }
        EXPECT_EQ(contar(), 0);
    }
    EXPECT_FALSE(con.InTransaction());
    {
        EscopoTransacao tr(con);
        inserir(1);
        try {
            EscopoLeitura leitura(con);
            EXPECT_FALSE(con.SomenteLeitura());  // joined the writer's
            Nutildb::ExecutarSQL(con, QStringLiteral("SELECT X FROM TABELA_QUE_NAO_HA"));
        } catch (const ErroBanco&) {
        }
        inserir(2);
        tr.Confirmar();
    }
    banco.reabrir();
    EXPECT_EQ(contar(), 2);
}

TEST(Conexao, ErrosClarosENadaCriadoPorEngano) {
    kiv::teste::BancoTeste banco;
    ConfiguracaoConexao cfg;
    cfg.banco = banco.caminhoNovo("naoexiste/nada.fdb");
    try {
        TnDMConexao::Conectar(cfg);
        FAIL();
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("não existe"))) << e.mensagem().toStdString();
    }
    EXPECT_FALSE(QFile::exists(cfg.banco));
    EXPECT_THROW(AbrirBanco(cfg, {}, false), ErroBanco);
    EXPECT_FALSE(QFile::exists(cfg.banco));

    // a file that is not a database
    cfg.banco = banco.caminhoNovo("lixo.fdb");
    {
        QFile f(cfg.banco);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    EXPECT_THROW(TnDMConexao::Conectar(cfg), ErroBanco);
    // creating over an existing file is refused and leaves it as it was
    EXPECT_THROW(Anexo::criar(cfg), ErroBanco);
    EXPECT_EQ(QFileInfo(cfg.banco).size(), 8192);

    // a server that is not there: a message that names the database, never the password
    cfg.banco = QStringLiteral("127.0.0.1/1:/srv/kiv.fdb");
    cfg.usuario = QStringLiteral("SYSDBA");
    cfg.senha = QStringLiteral("segredo-nao-mostrar");
    EXPECT_FALSE(cfg.embarcado());
    try {
        TnDMConexao::Conectar(cfg);
        FAIL();
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("servidor"))) << e.mensagem().toStdString();
        EXPECT_FALSE(QString::fromStdString(e.what()).contains(QStringLiteral("segredo")));
    }
}

TEST(Conexao, FormasDoNomeDoBanco) {
    const struct {
        const char* banco;
        bool embarcado;
    } casos[] = {{"/home/ana/kiv.fdb", true},
                 {"kiv.fdb", true},
                 {"C:\\dados\\kiv.fdb", true},
                 {"servidor:/dados/kiv.fdb", false},
                 {"servidor/3050:/dados/kiv.fdb", false},
                 {"10.0.0.5:C:\\kiv.fdb", false}};
    for (const auto& c : casos) {
        ConfiguracaoConexao cfg;
        cfg.banco = QString::fromUtf8(c.banco);
        EXPECT_EQ(cfg.embarcado(), c.embarcado) << c.banco;
    }
}

TEST(Conexao, BancoNovoNascidoComOSchemaEReaproveitado) {
    kiv::teste::BancoTeste banco;
    ConfiguracaoConexao cfg;
    cfg.banco = banco.caminhoNovo("novo/kiv.fdb");
    const std::vector<Script> scripts = {
        {1, "0001_a.sql", "CREATE TABLE A1 (X INTEGER);"},
        {2, "0002_b.sql", "SET TERM ^ ;\nCREATE PROCEDURE P1 RETURNS (R INTEGER) AS BEGIN R = 1; SUSPEND; END^\nSET TERM ; ^\n"}};
    {
        auto r = AbrirBanco(cfg, scripts, true);
        EXPECT_TRUE(r.criado);
        EXPECT_EQ(Migracoes::VersaoAtual(*r.conexao), 2);
    }
    EXPECT_TRUE(QFile::exists(cfg.banco));
    auto r = AbrirBanco(cfg, scripts, true);
    EXPECT_FALSE(r.criado);
    EXPECT_EQ(r.scriptsAplicados, 0);
    EXPECT_EQ(Nutildb::ExecutarSQL(*r.conexao, "SELECT R FROM P1")->Fields(0).AsInteger(), 1);
}

}  // namespace

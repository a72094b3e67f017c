// The schema holds every table and column the modules use, its keys refuse orphans,
// and the demo office is consistent.
#include "BancoTeste.h"
#include "Nutildb.h"

#include <QFile>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace kiv::db;

namespace {

// Gives one "TABLE.COLUMN" key for each column outside the system relations. Firebird pads the
// names in its catalogue with blanks, so both are trimmed; without that no key built from the file
// would match. A NULL system flag is read as 0, a user relation.
QSet<QString> colunasDoCatalogo(TnDMConexao& con) {
    auto q = Nutildb::ExecutarSQL(
        con, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                            "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"));
    QSet<QString> r;
    for (q->First(); !q->Eof(); q->Next()) r.insert(q->Fields(0).AsString());
    return r;
}

TEST(Schema, TodaTabelaEColunaUsadaExiste) {
    QFile f(QStringLiteral(KIV_TESTS_DATA_DIR "/schema_columns.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << "faltam os dados de teste schema_columns.tsv";
    kiv::teste::BancoTeste banco;
    const QSet<QString> catalogo = colunasDoCatalogo(banco.con());
    QTextStream in(&f);
    QStringList faltando;
    int lidas = 0;
    bool cabecalho = true;
    while (!in.atEnd()) {
        // Trimming also removes a tab at the end, so a row with an empty column name splits into
        // one part and fails the size check below.
        const QString linha = in.readLine().trimmed();
        if (linha.isEmpty()) continue;
        // The first line that is not blank holds the titles and is skipped without being counted.
        if (cabecalho) {
            cabecalho = false;
            continue;
        }
        const QStringList p = linha.split(u'\t');
        ASSERT_EQ(p.size(), 2) << linha.toStdString();
        ++lidas;
        // Unquoted names are stored in upper case by Firebird, so the file may use any case.
        const QString chave = p[0].trimmed().toUpper() + u'.' + p[1].trimmed().toUpper();
        // Missing columns are collected and not asserted one by one, so a single run reports them
        // all.
        if (!catalogo.contains(chave)) faltando << chave;
    }
    // An empty or truncated file would leave nothing missing and pass; the minimum count prevents
    // that.
    EXPECT_GT(lidas, 500);
    EXPECT_TRUE(faltando.isEmpty()) << faltando.size() << " colunas faltando: " << faltando.join(", ").toStdString();
}

TEST(Schema, DemonstracaoConsistente) {
    kiv::teste::BancoTeste banco(true);
    // Reads the first field of the first row, so each query must answer a single number, as
    // COUNT(*) does even over no rows.
    auto contar = [&](const char* sql) { return Nutildb::ExecutarSQL(QString::fromUtf8(sql))->Fields(0).AsInteger(); };
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ESCRITORIO"), 2);
    // These are lower bounds, so the demo data can grow without breaking the test, while the
    // number of offices above is exact.
    EXPECT_GE(contar("SELECT COUNT(*) FROM PESSOAFINANCEIRO"), 40);
    EXPECT_GE(contar("SELECT COUNT(*) FROM IMOVEL"), 30);
    EXPECT_GE(contar("SELECT COUNT(*) FROM CONTRATO"), 20);
    // every contract has its lease terms and its configuration
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTRATO C WHERE NOT EXISTS (SELECT 1 FROM CONTRATOLOCACAO L "
                     "WHERE L.CODIGOESCRIT = C.CODIGOESCRIT AND L.CODIGOCONTRATO = C.CODIGOCONTRATO)"),
              0);
    // The join uses office and contract together, since a contract is identified by both; matching
    // the contract code alone could accept another office's row.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTRATO C WHERE NOT EXISTS (SELECT 1 FROM CONTRATOCONFIGURACAO K "
                     "WHERE K.CODIGOESCRIT = C.CODIGOESCRIT AND K.CODIGOCONTRATO = C.CODIGOCONTRATO)"),
              0);
    // at most one active contract per property
    EXPECT_EQ(contar("SELECT COUNT(*) FROM (SELECT CODIGOESCRIT, CODIGOIMOVEL FROM CONTRATO WHERE BAIXADO = '0' "
                     "GROUP BY CODIGOESCRIT, CODIGOIMOVEL HAVING COUNT(*) > 1)"),
              0);
    // one property split 60/40
    EXPECT_GE(contar("SELECT COUNT(*) FROM (SELECT CODIGOESCRIT, CODIGOIMOVEL FROM IMOVELPESSOA "
                     "GROUP BY CODIGOESCRIT, CODIGOIMOVEL HAVING COUNT(*) = 2 AND MAX(PORCENTAGEM) = 60 AND MIN(PORCENTAGEM) = 40)"),
              1);
}

}  // namespace

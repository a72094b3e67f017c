/*
 * Lists the active user indexes from the system table and has Firebird recompute the selectivity
 * of each, in one transaction that rolls back whole when a statement fails.
 */
#include "Estatisticas.h"

#include "EscopoTransacao.h"
#include "Nutildb.h"

namespace kiv::db {

int RecalcularEstatisticas(TnDMConexao& con) {
    EscopoTransacao tr(con);
    auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) AS NOME FROM RDB$INDICES "
                                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$INDEX_INACTIVE IS DISTINCT FROM 1 "
                                                      "ORDER BY RDB$INDEX_NAME"));
    int n = 0;
    for (; !q->Eof(); q->Next()) {
        // The names come from the system table, quoted as identifiers.
        QString nome = q->FieldByName(QStringLiteral("NOME")).AsString();
        // Doubling inner quotes keeps the name one identifier: a"b is sent as "a""b".
        nome.replace(u'"', QStringLiteral("\"\""));
        Nutildb::ExecutarSQLDireto(con, QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(nome));
        ++n;
    }
    tr.Confirmar();
    return n;
}

}  // namespace kiv::db

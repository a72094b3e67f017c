#include "SqlLocacao.h"

#include "Erro.h"

namespace LocacaoSql {

std::unique_ptr<kiv::db::TnSQLQuery> Consultar(TnDMConexao& con, const QString& sql, const Parametros& p) {
    return Nutildb::ExecutarSQL(con, sql, p);
}

long long Executar(TnDMConexao& con, const QString& sql, const Parametros& p) {
    return Nutildb::ExecuteCommand(con, sql, p);
}

qlonglong ProximoGerador(TnDMConexao& con, const QString& gerador) {
    auto q = Consultar(con, QStringLiteral("SELECT NEXT VALUE FOR %1 FROM RDB$DATABASE").arg(gerador));
    return q->Fields(0).AsLargeInt();
}

int ProximoCodigo(TnDMConexao& con, const QString& tabela, const QString& campo, const QString& condicao,
                  const Parametros& p) {
    QString sql = QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(campo, tabela);
    if (!condicao.isEmpty()) sql += QStringLiteral(" WHERE ") + condicao;
    auto q = Consultar(con, sql, p);
    return q->Fields(0).AsInteger();
}

QVariant NuloSeZero(int v) { return v == 0 ? QVariant() : QVariant(v); }
QVariant NuloSeInvalida(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant Usuario(TnDMConexao& con) { return NuloSeZero(con.CodigoUsuario()); }

void EmTransacao(TnDMConexao& con, const std::function<void()>& trabalho) {
    if (con.InTransaction()) {
        trabalho();
        return;
    }
    con.StartTransaction();
    try {
        trabalho();
    } catch (...) {
        con.RollBack();
        throw;
    }
    con.Commit();
}

}  // namespace LocacaoSql

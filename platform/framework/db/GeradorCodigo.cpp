#include "GeradorCodigo.h"

#include "Nutildb.h"

namespace kiv::db {

QString GeradorDoCodigo(TnDMConexao& con, const QString& tabela, const QString& campo) {
    auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT TRIM(GERADOR) FROM GERADORCODIGO WHERE TABELA = :t AND CAMPO = :c"),
                                  {{QStringLiteral("t"), tabela.trimmed().toUpper()}, {QStringLiteral("c"), campo.trimmed().toUpper()}});
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

std::optional<qlonglong> ProximoCodigoGerado(TnDMConexao& con, const QString& tabela, const QString& campo, qlonglong incremento) {
    auto q = Nutildb::ExecutarSQL(
        con, QStringLiteral("SELECT GERADOR, VALOR FROM P_PROXIMOCODIGO(:t, :c, :i)"),
        {{QStringLiteral("t"), tabela}, {QStringLiteral("c"), campo}, {QStringLiteral("i"), incremento < 1 ? 1 : incremento}});
    if (q->IsEmpty() || q->Fields(0).IsNull()) return std::nullopt;
    return q->Fields(1).AsLargeInt();
}

}  // namespace kiv::db

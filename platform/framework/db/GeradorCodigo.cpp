#include "GeradorCodigo.h"

#include "NutilSQL.h"
#include "Nutildb.h"

namespace kiv::db {

QString GeradorDoCodigo(TnDMConexao& con, const QString& tabela, const QString& campo) {
    auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT TRIM(GERADOR) FROM GERADORCODIGO WHERE TABELA = :t AND CAMPO = :c"),
                                  {{QStringLiteral("t"), tabela.trimmed().toUpper()}, {QStringLiteral("c"), campo.trimmed().toUpper()}});
    if (q->IsEmpty()) return {};
    const QString gerador = q->Fields(0).AsString();
    // the name goes into the statement text: only a plain identifier is taken
    if (!Nutil::EhIdentificadorSQL(gerador))
        throw ErroBanco(QStringLiteral("Gerador inválido para %1.%2: \"%3\".").arg(tabela, campo, gerador));
    return gerador;
}

qlonglong ProximoValorGerador(TnDMConexao& con, const QString& gerador, qlonglong incremento) {
    if (!Nutil::EhIdentificadorSQL(gerador)) throw ErroBanco(QStringLiteral("Nome de gerador inválido: \"%1\".").arg(gerador));
    if (incremento < 1) incremento = 1;
    auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(gerador).arg(incremento));
    return q->Fields(0).AsLargeInt();
}

}  // namespace kiv::db

#include "GeradorCodigo.h"

#include "Nutildb.h"

#include <QRegularExpression>

namespace kiv::db {

QString GeradorDoCodigo(TnDMConexao& con, const QString& tabela, const QString& campo) {
    auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT TRIM(GERADOR) FROM GERADORCODIGO WHERE TABELA = :t AND CAMPO = :c"),
                                  {{QStringLiteral("t"), tabela.trimmed().toUpper()}, {QStringLiteral("c"), campo.trimmed().toUpper()}});
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

std::optional<qlonglong> ProximoCodigoGerado(TnDMConexao& con, const QString& tabela, const QString& campo, qlonglong incremento) {
    const QString chave = QStringLiteral("GERADORCODIGO:%1.%2").arg(tabela.trimmed().toUpper(), campo.trimmed().toUpper());
    QString gerador;
    if (const QVariant* lembrado = con.Lembrado(chave)) {
        gerador = lembrado->toString();
    } else {
        gerador = GeradorDoCodigo(con, tabela, campo).toUpper();
        con.Lembrar(chave, gerador);
    }
    if (gerador.isEmpty()) return std::nullopt;
    // The name goes into the statement's text: only a plain identifier is taken.
    static const QRegularExpression kIdentificador(QStringLiteral("^[A-Z][A-Z0-9_$]{0,62}$"));
    if (!kIdentificador.match(gerador).hasMatch())
        throw ErroBanco(QStringLiteral("O gerador \"%1\" indicado para %2 (%3) não é um nome válido.").arg(gerador, campo, tabela));
    auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT GEN_ID(%1, CAST(:i AS BIGINT)) FROM RDB$DATABASE").arg(gerador),
                                  {{QStringLiteral("i"), incremento < 1 ? 1 : incremento}});
    return q->Fields(0).AsLargeInt();
}

}  // namespace kiv::db

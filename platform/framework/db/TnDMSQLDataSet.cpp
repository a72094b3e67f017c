#include "TnDMSQLDataSet.h"

#include "GeradorCodigo.h"
#include "NutilSQL.h"

namespace kiv::db {

namespace {
void exigirTabela(const QString& tabela) {
    if (!Nutil::EhIdentificadorSQL(tabela) || tabela.contains(u'.'))
        throw ErroBanco(QStringLiteral("Nome de tabela inválido: \"%1\".").arg(tabela));
}
QString onde(const QString& condicao) { return condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicao; }
}  // namespace

QVariant TnDMSQLDataSet::PegarValorCampo(const QString& tabela, const QString& campo, const QString& condicao) const {
    exigirTabela(tabela);
    auto q = Nutildb::ExecutarSQL(conexao(), QStringLiteral("SELECT FIRST 1 %1 FROM %2%3").arg(campo, tabela, onde(condicao)));
    if (q->IsEmpty()) return {};
    return q->Fields(0).Value();
}

int TnDMSQLDataSet::PegarQtdRegistro(const QString& tabela, const QString& campo, const QString& condicao) const {
    exigirTabela(tabela);
    const QString contar = campo.trimmed().isEmpty() ? QStringLiteral("*") : campo;
    auto q = Nutildb::ExecutarSQL(conexao(), QStringLiteral("SELECT COUNT(%1) FROM %2%3").arg(contar, tabela, onde(condicao)));
    return q->Fields(0).AsInteger();
}

qlonglong TnDMSQLDataSet::PegarProximoCodigoInt(const QString& tabela, const QString& campo, const QString& condicao, qlonglong maximo,
                                                qlonglong incremento) const {
    exigirTabela(tabela);
    if (incremento <= 0) incremento = 1;
    qlonglong proximo;
    if (const auto gerado = ProximoCodigoGerado(conexao(), tabela, campo, incremento)) {
        // unique over the table whatever the condition: two workstations never get one number
        proximo = *gerado;
    } else {
        auto q = Nutildb::ExecutarSQL(conexao(), QStringLiteral("SELECT MAX(%1) FROM %2%3").arg(campo, tabela, onde(condicao)));
        proximo = q->Fields(0).IsNull() ? incremento : q->Fields(0).AsLargeInt() + incremento;
    }
    if (maximo > 0 && proximo > maximo)
        throw ErroBanco(QStringLiteral("O limite de numeração de %1 (%2) foi atingido.").arg(campo).arg(maximo));
    return proximo;
}

TnDMSQLDataSet& nDMSQLDataSet() {
    static TnDMSQLDataSet compartilhado;
    return compartilhado;
}

QString TBlockCommand::BlockList() const {
    QString s;
    for (const QString& c : comandos_) {
        if (c.trimmed().isEmpty()) continue;
        s += c.trimmed();
        s += QStringLiteral(";\n");
    }
    return s;
}

void TBlockCommand::Executar(TnDMConexao& con) const {
    for (const QString& c : comandos_)
        if (!c.trimmed().isEmpty()) Nutildb::ExecutarSQLDireto(con, c);
}

}  // namespace kiv::db

#pragma once
// The framework's SQL services: queries, commands, single values and next codes.
//
// Parameters are named (":pCodigoEscrit") and a name may stand several times in a
// statement; a statement with '?' takes its parameters in order. Every value is bound,
// never pasted into the text. Each call without a connection uses the current one.

#include "TnDMConexao.h"

#include <QHash>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <vector>

namespace kiv::db {

struct Parametro {
    QString nome;  // empty for '?' parameters, taken in order
    QVariant valor;
    Parametro(QString n, QVariant v) : nome(std::move(n)), valor(std::move(v)) {}
    template <int E>
    Parametro(QString n, kiv::Fixo<E> v) : nome(std::move(n)), valor(QVariant::fromValue(v.toDecimal())) {}
};
using Parametros = std::vector<Parametro>;

// One field of the current row of a query result.
class TnCampoSQL {
public:
    TnCampoSQL(const Coluna* coluna, const QVariant* valor) : coluna_(coluna), valor_(valor) {}
    const QString& FieldName() const { return coluna_->nome; }
    TipoColuna Tipo() const { return coluna_->tipo; }
    bool IsNull() const { return valor_->isNull(); }
    const QVariant& Value() const { return *valor_; }
    int AsInteger() const;         // 0 for null
    qlonglong AsLargeInt() const;  // 0 for null
    QString AsString() const;      // "" for null; decimals with a point
    kiv::Money AsMoney() const;    // 0 for null; more than four decimals round half away from zero
    kiv::Decimal6 AsDecimal6() const;
    kiv::Decimal AsDecimal() const;
    QDate AsDate() const;  // invalid for null
    QDateTime AsDateTime() const;
    bool AsBoolean() const;  // "1", "S", "T" and non-zero numbers are true
    QByteArray AsBytes() const;

private:
    const Coluna* coluna_;
    const QVariant* valor_;
};

// The rows a query answered, read to the end and kept in memory: the statement and
// its transaction are gone by the time the caller looks at it.
class TnSQLQuery {
public:
    TnSQLQuery(std::vector<Coluna> colunas, std::vector<std::vector<QVariant>> linhas);

    bool Eof() const { return pos_ >= linhas_.size(); }
    bool IsEmpty() const { return linhas_.empty(); }
    void First() { pos_ = 0; }
    void Next() {
        if (pos_ < linhas_.size()) ++pos_;
    }
    int RecordCount() const { return int(linhas_.size()); }
    int RecNo() const { return int(pos_); }
    void Seek(int linha) { pos_ = size_t(linha); }

    int FieldCount() const { return int(colunas_.size()); }
    const std::vector<Coluna>& Colunas() const { return colunas_; }
    int IndiceCampo(const QString& nome) const;         // -1 when absent; names without regard to case
    TnCampoSQL FieldByName(const QString& nome) const;  // throws for an unknown field
    TnCampoSQL Fields(int indice) const;
    const std::vector<std::vector<QVariant>>& Linhas() const { return linhas_; }

private:
    std::vector<Coluna> colunas_;
    std::vector<std::vector<QVariant>> linhas_;
    size_t pos_ = 0;
    // The index each name asked for was found at (-1: absent): a row loop asks the same names
    // for every row.
    mutable QHash<QString, int> indicePorNome_;
};

// A statement with named parameters turned into positional ones.
struct SQLPosicional {
    QString sql;
    QStringList nomes;  // one per '?', in order (empty names for '?' written as such)
};
SQLPosicional ConverterParametros(const QString& sql);

}  // namespace kiv::db

namespace Nutildb {

using kiv::db::Parametros;
using kiv::db::TnDMConexao;
using kiv::db::TnSQLQuery;

// Runs a query and answers its rows; the caller owns the result.
std::unique_ptr<TnSQLQuery> ExecutarSQL(TnDMConexao& con, const QString& sql, const Parametros& params = {});
std::unique_ptr<TnSQLQuery> ExecutarSQL(const QString& sql, const Parametros& params = {});

// Runs one command; answers the rows it inserted, changed or deleted.
long long ExecuteCommand(TnDMConexao& con, const QString& sql, const Parametros& params = {});
long long ExecuteCommand(const QString& sql, const Parametros& params = {});

// Inserts `linhas` into `tabela`, each row's values in the order of `colunas`, `bloco` rows per
// statement (an EXECUTE BLOCK with one INSERT per row, each parameter typed as its column), the
// rows left over one INSERT each: a long list of rows costs a fraction of the calls into the
// engine. Inside kiv::db::EscopoComandos each text is prepared once. Table and column names
// are the code's own (letters, digits and "_"; anything else is refused). Answers the rows.
long long InserirLinhas(TnDMConexao& con, const QString& tabela, const QStringList& colunas,
                        const std::vector<std::vector<QVariant>>& linhas, int bloco = 8);

// Runs one command as written (no parameters): DDL, PSQL blocks, literal-only statements.
long long ExecutarSQLDireto(TnDMConexao& con, const QString& sql);
long long ExecutarSQLDireto(const QString& sql);

}  // namespace Nutildb

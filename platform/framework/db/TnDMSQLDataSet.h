#pragma once
// Single values, counts and next codes read by table, field and condition.
//
// `tabela` must be a table name; `campo` is a column or an aggregate written by the
// module's own code ("COUNT(CODIGORECIBO)"); `condicao` is SQL text the module built
// with Nutil::ValorParaSQL and Nutilinclusao::FilterInterval (empty for all rows).

#include "Nutildb.h"

namespace kiv::db {

class TnDMSQLDataSet {
public:
    explicit TnDMSQLDataSet(TnDMConexao* conexao = nullptr) : conexao_(conexao) {}

    // The field of the first row that meets the condition; a null QVariant without a row.
    QVariant PegarValorCampo(const QString& tabela, const QString& campo, const QString& condicao) const;

    // How many rows meet the condition (counting the rows where `campo` is not null).
    int PegarQtdRegistro(const QString& tabela, const QString& campo, const QString& condicao) const;

    // The next number of `campo`. A code with a generator listed in GERADORCODIGO takes
    // the generator's next value (`incremento` on), unique over the whole table whatever
    // the condition, so that workstations saving at once never share one (see
    // GeradorCodigo.h). Any other code is the highest among the rows that meet the
    // condition plus `incremento`, or `incremento` when there is none. With `maximo` > 0 a
    // number above it is refused ("limite" reached); 0 means no limit.
    qlonglong PegarProximoCodigoInt(const QString& tabela, const QString& campo, const QString& condicao, qlonglong maximo = 0,
                                    qlonglong incremento = 1) const;
    qlonglong PegarProximoCodigo(const QString& tabela, const QString& campo, const QString& condicao = {}, qlonglong maximo = 0,
                                 qlonglong incremento = 1) const {
        return PegarProximoCodigoInt(tabela, campo, condicao, maximo, incremento);
    }

private:
    TnDMConexao& conexao() const { return conexao_ ? *conexao_ : TnDMConexao::Atual(); }
    TnDMConexao* conexao_;
};

// The shared instance on the current connection.
TnDMSQLDataSet& nDMSQLDataSet();

// A batch of statements collected first and run in order later.
class TBlockCommand {
public:
    void LimparCommands() { comandos_.clear(); }
    void AddCommand(const QString& sql) { comandos_ << sql; }
    int Count() const { return int(comandos_.size()); }
    // The statements as one script, each ending with ";" on its own line.
    QString BlockList() const;
    QStringList ToCommandList() const { return comandos_; }
    // Runs every non-empty statement in order through ExecutarSQLDireto.
    void Executar(TnDMConexao& con) const;

private:
    QStringList comandos_;
};

}  // namespace kiv::db

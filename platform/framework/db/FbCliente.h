#pragma once
// Thin, exact access to a Firebird 3 database through the client library.
//
// Values travel as QVariant: integers as qint64, NUMERIC/DECIMAL with decimals as
// kiv::Decimal (mantissa and scale, never floating point), texts as QString (the
// attachment speaks UTF8), DATE as QDate, TIME as QTime, TIMESTAMP as QDateTime,
// BOOLEAN as bool, text blobs as QString and binary blobs as QByteArray.

#include "Erro.h"
#include "Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kiv::db {

// What identifies a database: a local file (embedded engine), or "host:path" /
// "host/port:path" on a Firebird server. User and password are only sent, never kept
// in logs or messages.
struct ConfiguracaoConexao {
    QString banco;
    QString usuario;
    QString senha;
    QString papel;

    // A path without a host part opens the file with the embedded engine.
    bool embarcado() const;
};

// A refusal of the engine or of this layer, with a message for the user in Portuguese.
class ErroBanco : public kiv::Erro {
public:
    ErroBanco(const QString& mensagem, long gdscode = 0, int sqlcode = 0, const QString& detalhe = {});
    QString detalhe() const { return detalhe_; }  // the engine's own text
    long gdscode() const { return gdscode_; }
    int sqlcode() const { return sqlcode_; }

private:
    QString detalhe_;
    long gdscode_;
    int sqlcode_;
};

enum class TipoColuna { Inteiro, Decimal, Texto, Data, Hora, DataHora, BlobTexto, BlobBinario, Booleano, Flutuante, Nulo };

struct Coluna {
    QString nome;     // alias as the statement names it (upper case unless quoted)
    QString relacao;  // table the column comes from, when the engine says
    TipoColuna tipo = TipoColuna::Texto;
    int escala = 0;   // decimals of a NUMERIC/DECIMAL column
    int tamanho = 0;  // characters of a text column
};

class Transacao;

// How long a statement waits for a row another transaction holds before it is refused.
inline constexpr int kEsperaBloqueioSegundos = 15;

// One attachment to a database.
// The page size and the number of pages in use, as the database's page inventory gives them.
struct InfoPaginas {
    long long tamanhoPagina = 0;
    long long usadas = 0;
};

class Anexo {
public:
    ~Anexo();
    Anexo(const Anexo&) = delete;
    Anexo& operator=(const Anexo&) = delete;

    static std::unique_ptr<Anexo> conectar(const ConfiguracaoConexao& cfg);
    // Creates a new database (UTF8, dialect 3) and returns it attached. A local file
    // that already exists is never touched.
    static std::unique_ptr<Anexo> criar(const ConfiguracaoConexao& cfg);

    unsigned int* handle() { return &h_; }
    const ConfiguracaoConexao& configuracao() const { return cfg_; }
    InfoPaginas paginas();
    // The rows this attachment read since it opened, per table id (RDB$RELATION_ID): read in
    // order (a scan) and found through an index. What a statement costs in rows, whatever the
    // machine: the difference around a call shows whether it looked rows up or walked a table.
    struct Leituras {
        std::map<int, long long> sequenciais, porIndice;
    };
    Leituras leituras();

private:
    Anexo() = default;
    // Refuses a local file shorter than the pages the database says it uses.
    void conferirTamanho();
    unsigned int h_ = 0;
    ConfiguracaoConexao cfg_;
};

enum class Isolamento { LeituraConfirmada, Instantaneo };

// How often the engine was asked to start a transaction and to prepare a statement, since the
// process started (every attachment together): what a long run costs besides its rows.
struct ContadoresMotor {
    long long transacoes = 0;
    long long preparos = 0;
};
ContadoresMotor Contadores();

class Transacao {
public:
    // `somenteLeitura`: the engine refuses every write in it, and starting and ending it costs
    // no write to the database file.
    explicit Transacao(Anexo& anexo, Isolamento iso = Isolamento::LeituraConfirmada, bool somenteLeitura = false);
    ~Transacao();  // rolls back when still open
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    void commit();
    void rollback();
    bool ativa() const { return h_ != 0; }
    bool somenteLeitura() const { return somenteLeitura_; }
    unsigned int* handle() { return &h_; }
    Anexo& anexo() { return anexo_; }

private:
    Anexo& anexo_;
    unsigned int h_ = 0;
    bool somenteLeitura_ = false;
};

// A prepared statement. Parameters are positional ('?'); see Nutildb for names. It may run any
// number of times in its transaction: each run takes the parameters as set at that moment
// (every one is set again by Nutildb) and closes the rows still open from the run before.
class Comando {
public:
    Comando(Transacao& tr, const QString& sql);
    ~Comando();
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    int quantidadeParametros() const;
    void definirParametro(int indice, const QVariant& valor);
    void executar();
    bool ehConsulta() const;  // returns rows to fetch
    bool proximo();           // fetches the next row; false at the end
    const std::vector<Coluna>& colunas() const { return colunas_; }
    QVariant valor(int coluna) const;
    long long linhasAfetadas() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    std::vector<Coluna> colunas_;
};

// Ends the embedded engine's threads; called once when the program ends.
void encerrarMotor();

// The client library answers SIGINT and SIGTERM by shutting its attachments down, and
// leaves the program running without its database. With this, such a shutdown is refused
// and `aviso` is called instead (from the library's own thread: it must only do what is
// safe there, such as writing to a pipe), so the program ends by its own normal path.
void RecusarDesligamentoPorSinal(void (*aviso)());

}  // namespace kiv::db

Q_DECLARE_METATYPE(kiv::Money)
Q_DECLARE_METATYPE(kiv::Decimal6)

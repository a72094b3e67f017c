#pragma once
// The framework's database connection: one attachment, the user working on it, and
// the transaction the modules start and end.
//
// Transactions nest: StartTransaction on a connection already in a transaction joins
// it; only the outermost Commit commits. RollBack anywhere in the nest rolls the whole
// work back at once; from then on every statement and every Commit of that nest is
// refused until the outermost level has ended, so that nothing the caller believes
// saved is left half-written. Statements run outside a transaction are committed one
// by one.
//
// Code outside this layer does not call StartTransaction/Commit/RollBack itself: it opens
// a kiv::db::EscopoTransacao (EscopoTransacao.h), which pairs them on every way out.

#include "FbCliente.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <memory>

namespace kiv::db {

class TnDMConexao {
public:
    explicit TnDMConexao(std::unique_ptr<Anexo> anexo);
    ~TnDMConexao();
    TnDMConexao(const TnDMConexao&) = delete;
    TnDMConexao& operator=(const TnDMConexao&) = delete;

    static std::unique_ptr<TnDMConexao> Conectar(const ConfiguracaoConexao& cfg);

    // The connection every module works on (set by the program or a test).
    static TnDMConexao& Atual();
    static bool TemAtual();
    static void DefinirAtual(TnDMConexao* conexao);

    // `id` labels the caller's transaction; nested starts join the outermost one,
    // whatever their id. The two flags (read-committed, wait) are accepted as the
    // modules pass them; this connection always reads committed data and waits a
    // bounded time for a locked row.
    void StartTransaction(int id = 1, bool leituraConfirmada = true, bool aguardar = false);
    // Opens a read-only transaction when none is open (the engine refuses any write in it),
    // or joins the open one, as StartTransaction does; ended by Commit or RollBack. A
    // StartTransaction inside a read-only nest is refused: that nest can write nothing.
    void StartTransactionLeitura();
    bool SomenteLeitura() const { return nivel_ > 0 && transacao_ && transacao_->somenteLeitura(); }
    void Commit(int id = 1);
    void RollBack(int id = 1);
    bool InTransaction() const { return nivel_ > 0; }
    int NivelTransacao() const { return nivel_; }
    // Rolls the open work back at once, whoever opened it (the program ends by a signal
    // of the system while a save waits on the screen). The nest stays open and refuses
    // every later statement and Commit until its owners close it, so nothing of that
    // save is ever committed.
    void AbortarTransacao();

    // The current user's code (0 before anyone signed in) and the time on the connection.
    int CodigoUsuario() const { return codigoUsuario_; }
    void DefinirUsuario(int codigo, const QString& nome);
    QString NomeUsuario() const { return nomeUsuario_; }
    QDateTime DataHoraAtual();
    QDate DataAtual() { return DataHoraAtual().date(); }

    Anexo& anexo() { return *anexo_; }
    QString Banco() const { return anexo_->configuracao().banco; }

    // Runs `trabalho` inside the current transaction, or inside one of its own
    // committed at the end when none is open.
    void Executar(const std::function<void(Transacao&)>& trabalho);

    // Reuse of prepared statements (kiv::db::EscopoComandos): while at least one reuse is on and a
    // transaction is open, ComandoPreparado answers the statement of that text prepared the
    // first time it ran in this transaction; without reuse, outside a transaction or for a
    // transaction other than the connection's, null (the caller prepares its own). Statements
    // are dropped when the transaction ends and when the last reuse goes off, so they never
    // outlive it nor keep tables in use for a change of the schema.
    void LigarReutilizacao() { ++reutilizar_; }
    void DesligarReutilizacao();
    Comando* ComandoPreparado(Transacao& tr, const QString& sql);
    // Values read once under the same reuse (such as the generator of a code), kept and dropped
    // with its statements: Lembrado answers null when nothing is kept, and Lembrar keeps nothing
    // without reuse or outside a transaction.
    const QVariant* Lembrado(const QString& chave) const;
    void Lembrar(const QString& chave, const QVariant& valor);

private:
    bool reutilizando() const { return reutilizar_ > 0 && nivel_ > 0 && !desfeita_ && transacao_; }
    void descartarComandos() {
        comandos_.clear();
        lembrados_.clear();
    }
    std::unique_ptr<Anexo> anexo_;
    std::unique_ptr<Transacao> transacao_;
    int nivel_ = 0;
    bool desfeita_ = false;
    int codigoUsuario_ = 0;
    QString nomeUsuario_;
    int reutilizar_ = 0;
    QHash<QString, std::shared_ptr<Comando>> comandos_;
    QHash<QString, QVariant> lembrados_;
};

}  // namespace kiv::db

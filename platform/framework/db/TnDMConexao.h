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
#include <functional>
#include <memory>
#include <unordered_map>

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
    // A transaction that only reads (read committed, read-only), for bulk reads that must see
    // one state of the database without taking a write lock. Inside an open transaction it
    // joins it like StartTransaction. A StartTransaction inside a read-only nest is refused:
    // that nest can write nothing. Ended by Commit or RollBack like any other level.
    void StartTransactionLeitura();
    bool SomenteLeitura() const { return nivel_ > 0 && somenteLeitura_; }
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

    // Statements prepared once (see EscopoComandosPreparados): while at least one retention is
    // open, a statement run inside the open transaction is prepared the first time its text
    // is seen and reused after. Every retained statement is released when the outermost
    // transaction ends and when the last retention closes, so none outlives its transaction.
    void ReterComandos() { ++retencoes_; }
    void LiberarComandos();
    // The retained statement for `sql` (positional parameters) in `tr`, prepared now when new;
    // null when nothing is retained (no retention open, or `tr` is not the open transaction).
    Comando* ComandoRetido(Transacao& tr, const QString& sql);

private:
    void esquecerComandos() { comandos_.clear(); }
    std::unique_ptr<Anexo> anexo_;
    std::unique_ptr<Transacao> transacao_;
    int nivel_ = 0;
    bool desfeita_ = false;
    bool somenteLeitura_ = false;
    int retencoes_ = 0;
    std::unordered_map<QString, std::unique_ptr<Comando>> comandos_;
    int codigoUsuario_ = 0;
    QString nomeUsuario_;
};

}  // namespace kiv::db

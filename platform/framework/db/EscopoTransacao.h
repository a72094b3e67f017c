#pragma once
// The one way to write several rows as one unit of work.
//
//     EscopoTransacao tr(con);   // opens a transaction, or joins the one already open
//     ... statements on con ...
//     tr.Confirmar();            // the outermost scope commits; a joined one only ends its level
//
// A scope that ends without Confirmar (an exception passing, an early return) rolls back.
// Rolling back a joined scope rolls back the whole work of the connection, as the nesting of
// TnDMConexao does: the caller's own Confirmar is then refused, so nothing the caller believes
// saved is left half-written. A writer that needs "all or nothing" opens a scope even when its
// contract says it runs inside the caller's transaction: outside one it then still writes as a
// unit instead of committing statement by statement.
#include "TnDMConexao.h"

#include <type_traits>

namespace kiv::db {

class EscopoTransacao {
public:
    explicit EscopoTransacao(TnDMConexao& con);
    ~EscopoTransacao();
    EscopoTransacao(const EscopoTransacao&) = delete;
    EscopoTransacao& operator=(const EscopoTransacao&) = delete;

    // Ends the scope's level: the outermost scope commits (and throws ErroBanco when the
    // commit or an earlier rollback of the nest refuses it). Calling it twice is an error.
    void Confirmar();
    // Rolls back now (the whole nest, see above); the destructor then has nothing to do.
    void Desfazer();

    // Whether this scope opened the transaction (false: it joined the caller's).
    bool Proprio() const { return proprio_; }
    TnDMConexao& Conexao() const { return con_; }

private:
    TnDMConexao& con_;
    bool proprio_;
    bool terminado_ = false;
};

// A unit of reading: opens a read-only transaction when none is open (one start for every read
// of a long run instead of one per statement; the engine refuses a write in it), or joins the
// open one. It ends its level on every way out and never undoes the caller's work: reads have
// nothing to undo.
class EscopoLeitura {
public:
    explicit EscopoLeitura(TnDMConexao& con);
    ~EscopoLeitura();
    EscopoLeitura(const EscopoLeitura&) = delete;
    EscopoLeitura& operator=(const EscopoLeitura&) = delete;
    bool Proprio() const { return proprio_; }

private:
    TnDMConexao& con_;
    bool proprio_;
};

// While it lives, the statements run through Nutildb inside the connection's transaction are
// prepared once per text and reused with new parameters (TnDMConexao::ComandoPreparado).
// Scopes nest; statements are dropped when the transaction or the outermost scope ends.
class EscopoComandos {
public:
    explicit EscopoComandos(TnDMConexao& con) : con_(con) { con_.LigarReutilizacao(); }
    ~EscopoComandos() { con_.DesligarReutilizacao(); }
    EscopoComandos(const EscopoComandos&) = delete;
    EscopoComandos& operator=(const EscopoComandos&) = delete;

private:
    TnDMConexao& con_;
};

// Runs `trabalho` in a scope of its own and confirms it when the work returns.
template <class F>
decltype(auto) NaTransacao(TnDMConexao& con, F&& trabalho) {
    EscopoTransacao tr(con);
    if constexpr (std::is_void_v<decltype(trabalho())>) {
        trabalho();
        tr.Confirmar();
    } else {
        decltype(auto) r = trabalho();
        tr.Confirmar();
        return r;
    }
}

}  // namespace kiv::db

#pragma once
// A private Firebird server for the tests of several workstations on one database.
//
// The server runs from a folder of its own (configuration, security database with a
// SYSDBA password made up for the run, lock files, databases), listens on 127.0.0.1 only,
// on a free port, and accepts databases only inside its folder. Tests reach it with
// "127.0.0.1/PORTA:caminho" exactly as the workstations of an office reach theirs. The
// server ends with the test process (also when the process dies); it is started by the
// process's main thread, before the test's workstation threads.
//
// A server that cannot be started is no reason to skip: every test that asks for it
// fails with the reason (`erro()`).

#include "FbCliente.h"

#include <QString>
#include <sys/types.h>

namespace kiv::teste {

class ServidorFirebird {
public:
    // The server of this test process, started on first use.
    static ServidorFirebird& DoProcesso();

    ServidorFirebird();
    ~ServidorFirebird();
    ServidorFirebird(const ServidorFirebird&) = delete;
    ServidorFirebird& operator=(const ServidorFirebird&) = delete;

    // Starts the server (once); false with `erro()` telling why.
    bool iniciar();
    void parar();

    bool ativo() const { return pid_ > 0; }
    const QString& erro() const { return erro_; }
    int porta() const { return porta_; }
    QString pastaBancos() const;

    // The connection to `arquivo` (a name inside the server's database folder).
    kiv::db::ConfiguracaoConexao configuracao(const QString& arquivo) const;

    // A new database with the schema (and the demo office): a copy of the test template
    // placed in the server's folder, answered as its connection.
    kiv::db::ConfiguracaoConexao novoBanco(bool comDemonstracao = false);

private:
    bool prepararPasta();
    bool iniciarNaPorta(int porta);

    QString pasta_;
    QString senha_;
    QString erro_;
    int porta_ = 0;
    pid_t pid_ = 0;
    bool tentou_ = false;
};

}  // namespace kiv::teste

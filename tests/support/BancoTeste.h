#pragma once
// A fresh database for each test, quickly: the schema is built once into a template
// file (shared by every test process of the run, keyed by the scripts' hash) and the
// template is copied for each test.
//
// With KIV_TESTE_SERVIDOR=1 in the environment the copy is placed on the test process's
// Firebird server (ServidorFirebirdTeste.h) and reached through it, so a suite runs once
// more as a workstation of an office would; a server that cannot be started fails the
// test with the reason.

#include "TnDMConexao.h"

#include <QString>
#include <memory>

namespace kiv::teste {

class BancoTeste {
public:
    // With `comDemonstracao` the copy also holds the demo office.
    explicit BancoTeste(bool comDemonstracao = false);
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    kiv::db::TnDMConexao& con() { return *con_; }
    // The file, or "127.0.0.1/PORTA:arquivo" on the test server.
    const QString& caminho() const { return cfg_.banco; }
    const kiv::db::ConfiguracaoConexao& configuracao() const { return cfg_; }
    // Closes and opens the database again (to prove something reached the file).
    void reabrir();

    // A path for a database file that does not exist yet, removed with the test.
    QString caminhoNovo(const QString& nome);

private:
    QString pasta_;
    kiv::db::ConfiguracaoConexao cfg_;
    std::unique_ptr<kiv::db::TnDMConexao> con_;
};

// The rows of `tabela` the connection's attachment has read so far (scanned and found through
// an index): the difference around a call says how many rows it touched.
long long LinhasLidas(kiv::db::TnDMConexao& con, const QString& tabela);

// Whether the tests' databases live on the test server (KIV_TESTE_SERVIDOR=1).
bool BancosNoServidor();

// The template databases' folder (created on demand).
QString PastaTemporariaTestes();

// The template database (schema, and the demo office when asked), built on first use;
// tests copy it and never open it.
QString ModeloBanco(bool comDemonstracao);

}  // namespace kiv::teste

#pragma once
// A fresh database for each test, quickly: the schema is built once into a template
// file (shared by every test process of the run, keyed by the scripts' hash) and the
// template is copied for each test.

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
    const QString& caminho() const { return caminho_; }
    // Closes and opens the database again (to prove something reached the file).
    void reabrir();

    // A path for a database file that does not exist yet, removed with the test.
    QString caminhoNovo(const QString& nome);

private:
    QString pasta_;
    QString caminho_;
    std::unique_ptr<kiv::db::TnDMConexao> con_;
};

// The template databases' folder (created on demand).
QString PastaTemporariaTestes();

// The template database (schema, and the demo office when asked), built on first use;
// tests copy it and never open it.
QString ModeloBanco(bool comDemonstracao);

}  // namespace kiv::teste

#pragma once
// A financial-module transaction as the callers of other modules see it: they clear it, give
// the company and the transaction code, and delete it with its lines and links
// (ExcluirAcerto). The success flag tells whether the transaction existed and went; a database
// error is raised, so inside the caller's transaction nothing is left half-removed.
#include "TnDMConexao.h"

class TTransacao {
public:
    explicit TTransacao(kiv::db::TnDMConexao& con) : con_(con) {}

    void Clear() {
        CodigoEscrit = 0;
        CodigoAcerto = 0;
        sucesso_ = false;
    }
    int CodigoEscrit = 0;
    int CodigoAcerto = 0;

    // Removes the transaction CodigoAcerto of CodigoEscrit; afterwards Sucesso() says whether
    // it was there. A code of 0 or below is refused.
    void Deletar();
    bool Sucesso() const { return sucesso_; }

private:
    kiv::db::TnDMConexao& con_;
    bool sucesso_ = false;
};

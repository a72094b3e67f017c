#include "EscopoTransacao.h"

#include "Erro.h"

namespace kiv::db {

EscopoTransacao::EscopoTransacao(TnDMConexao& con) : con_(con), proprio_(!con.InTransaction()) { con_.StartTransaction(); }

EscopoTransacao::~EscopoTransacao() {
    if (!terminado_) con_.RollBack();  // never throws: a cleanup path
}

void EscopoTransacao::Confirmar() {
    if (terminado_) throw ErroBanco(QStringLiteral("A transação desta operação já foi encerrada."));
    terminado_ = true;  // Commit ends the level even when it throws
    con_.Commit();
}

void EscopoTransacao::Desfazer() {
    if (terminado_) return;
    terminado_ = true;
    con_.RollBack();
}

EscopoLeitura::EscopoLeitura(TnDMConexao& con) : con_(con) { con_.StartTransactionLeitura(); }

EscopoLeitura::~EscopoLeitura() {
    // Only reads were made: ending the level commits nothing of the caller's. A nest rolled
    // back meanwhile refuses the commit; that refusal belongs to the one who rolled it back.
    try {
        con_.Commit();
    } catch (...) {
    }
}

}  // namespace kiv::db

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

EscopoLeitura::EscopoLeitura(TnDMConexao& con) : con_(con), proprio_(!con.InTransaction()) { con_.StartTransactionLeitura(); }

EscopoLeitura::~EscopoLeitura() {
    // Ends this level only: a joined scope leaves the caller's work as it is (a nest already
    // undone refuses the commit; nothing of it is kept either way).
    try {
        con_.Commit();  // ends the level even when it throws
    } catch (...) {
    }
}

}  // namespace kiv::db

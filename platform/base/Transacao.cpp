#include "Transacao.h"

#include "AcertoFinanceiro.h"
#include "Erro.h"

void TTransacao::Deletar() {
    sucesso_ = false;
    if (CodigoAcerto <= 0) throw kiv::Erro(QStringLiteral("Informe a transação financeira a excluir."));
    sucesso_ = ExcluirAcerto(CodigoEscrit, CodigoAcerto, con_);
}

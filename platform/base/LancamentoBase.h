#pragma once
// The financial transaction the receivable postings build (ReceberFinanceiro.h,
// TitulosVendas.h): balanced lines on accounts, written as one YSTACERTO with its
// YSTACERTOLANC lines.
#include "MensagemIntegracao.h"
#include "RepositorioBaixasBase.h"

#include <vector>

struct TLancamentoBase {
    std::vector<TLinhaAcertoBase> linhas;
    kiv::Money total;  // VALORACERTO: what the payers paid

    // A line of the amount on the account; a zero amount is left out, a negative one goes on
    // the other side.
    void Linha(int conta, char natureza, kiv::Money valor, int historico, const QString& complemento);
    // The lines of one payment received (docs/base.md): the money in on `contaEntrada`, the
    // discount, the nominal part on `contaTitulo`, fine and interest; the bank's fee as the
    // office's cost, out of `contaEntrada`. `total` grows by what was paid.
    struct TRecebimento {
        kiv::Money pago, nominal, juros, multa, desconto, tarifa;
    };
    void Recebimento(int contaEntrada, int contaTitulo, const TCfgRecebimentoBase& cfg, const TRecebimento& r, const QString& complemento);
    // Whether debits equal credits.
    bool Balanceado() const;
    // Writes the transaction `acerto` (a code of G_YSTACERTO; module, receipt side) with its lines.
    void Gravar(TBaixasBaseRepBanco& rep, int codigoEscrit, int acerto, QDate data, int modulo) const;
};

// Whether the account accepts the company's postings (exists, analytic, of the company's
// chart); a problem is appended naming the account's role. An account of 0 is a problem too.
bool ConferirContaLancamento(kiv::db::TnDMConexao& con, int codigoEscrit, int conta, const QString& papel,
                             std::vector<TMensagem>& mensagens);

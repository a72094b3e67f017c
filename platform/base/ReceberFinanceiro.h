#pragma once
// Settlement of receivables of the financial module (origin 51): a receivable
// (YSTCONTARECEBER, under its header YSTCONTARECEBERCAB) paid through a bank slip.
//
// Each item lowers the receivable's balance SALDOREC by the nominal part of what was paid
// (paid - interest - fine + discount; the bank's fee never changes it), keeps the receivable
// open (SITUACAOREC 2, partially settled) while a balance is left and closes it at 0
// (SITUACAOREC 3, settled), adds the settlement's interest, fine, discount and fee to
// JUROREC, MULTAREC, DESCONTOREC and TARIFAREC, and records the settlement
// (YSTCONTARECEBERBAIXA, one row per settlement, numbered per receivable). When the operation
// date is on or after the company's integration start date the settlements are posted as one
// financial transaction (YSTACERTO of module 51, receipt side) whose code each settlement row
// keeps. docs/base.md, "Receivables of the financial module", gives the posting lines.
//
// Everything is written inside the caller's transaction (kiv::db::EscopoTransacao: joined
// when one is open, else one of its own), all or nothing.
#include "MensagemIntegracao.h"

#include "Money.h"
#include "TnDMConexao.h"

#include <QDate>
#include <map>
#include <vector>

// One receivable to settle, with what its payer paid.
struct TnItensIntegracao {
    int CodigoEscrit = 0;
    int CodigoReceberCab = 0;
    int CodigoReceber = 0;
    // The ledger account credited with the nominal part; 0: the receivable's own CODIGOCONTA.
    int CodigoConta = 0;

    // The three face-value members (callers put the slip's face value in each).
    // ValorDocumento and ValorOriginal are recorded with the settlement; ValorNominal is the
    // nominal part settled when ValorPago is left at 0.
    kiv::Money ValorDocumento;
    kiv::Money ValorNominal;
    kiv::Money ValorOriginal;

    // This receivable's part of the payment, as the bank reported it. None may be negative.
    kiv::Money ValorJuros;
    kiv::Money ValorMulta;
    kiv::Money ValorDesconto;
    kiv::Money ValorTarifa;  // the bank's fee: the office's cost, recorded and posted apart
    // What the payer paid; 0: ValorNominal + ValorJuros + ValorMulta - ValorDesconto.
    kiv::Money ValorPago;
    // Payment date recorded on the settlement; invalid: the operation date.
    QDate DataPagamento;

    // Filled by the settlement: the settlement's number and the balance left.
    int SeqBaixa = 0;
    kiv::Money SaldoRestante;

    // The nominal part this item settles (see above).
    kiv::Money NominalBaixado() const;
    // What the payer paid (ValorPago, or its default above).
    kiv::Money Pago() const;
};

class TnBaixaReceberFinanceiro {
public:
    explicit TnBaixaReceberFinanceiro(kiv::db::TnDMConexao& con) : con_(con) {}

    int CodigoEscrit = 0;
    int CodigoContaContraP = 0;  // the ledger account of the bank account the money came into
    QDate DataOperacao;          // the posting date (the return's credit date)
    std::vector<TnItensIntegracao> Itens;
    std::vector<TMensagem> ListaMensagens;

    // Checks everything before anything is written and appends each problem to ListaMensagens:
    // the company, the items (of the company, amounts not negative, something to settle, no
    // receivable twice), each receivable (exists, open: SITUACAOREC 1 or 2, balance at least
    // the nominal part) and, when the date posts, the bank ledger account and the accounts the
    // lines use (analytic, of the company's chart) and the company's YSTCFGLOCACAO. True
    // without any problem.
    bool ValidarIntegracao();

    // Validates (ValidarIntegracao); with any problem writes nothing and answers -1. Otherwise
    // settles every item (filling SeqBaixa and SaldoRestante) and, when the date posts, posts
    // them, all as one unit. Answers the transaction's code, 0 when the settlements were not
    // posted (date before the start date, or a company without one). A receivable that another
    // workstation closed or lowered meanwhile is refused by the update itself (it takes only an
    // open row with enough balance): kiv::Erro, and nothing of the unit stays.
    int GerarIntegracao();

    // How many receivables the last GerarIntegracao settled.
    int Baixados() const { return baixados_; }

private:
    // A receivable as the validation read it: the settlement writes against that balance.
    struct TLido {
        kiv::Money saldo;
        int conta = 0;
        QString documento;
    };
    void mensagem(const QString& m, TTipoMensagem t = TTipoMensagem::Erro) { ListaMensagens.push_back({m, t}); }
    bool posta();
    kiv::db::TnDMConexao& con_;
    int baixados_ = 0;
    std::map<std::pair<int, int>, TLido> lidos_;
};

#pragma once
// Financial posting of the rental module: tenant receipt settlements and owner
// payouts (cheque, cash, payment remittance) become transactions of the financial
// module (YSTACERTO with its lines YSTACERTOLANC) linked to what they post
// (YSTACERTOCXTT settlements, YSTACERTOCH cheques, YSTACERTOREMESSA remittances).
//
// Only operation dates on or after the company's integration start date
// (YSTCFGFINANCEIRO.DATAINICIOUTILYST) post; a company without a start date posts
// nothing. Problems come back as messages, never as exceptions of their own; a
// database error is raised.
#include "ServicoBaixaRecibo.h"

#include "MensagemIntegracao.h"
#include "ReceberFinanceiro.h"

#include "TnDMConexao.h"

#include <QString>
#include <map>
#include <vector>

class TCfgLocacao;

enum TFinalidade : int { fnRecebimento = 1, fnPagamento = 2 };

class TnIntegracaoKivYst {
public:
    explicit TnIntegracaoKivYst(kiv::db::TnDMConexao& con) : con_(con) {}

    int CodigoEscrit = 0;
    int CodigoEscritorio = 0;    // kept for the callers; not used
    int CodigoContaBanc = 0;     // the company's bank account (cheques, remittances)
    int CodigoContaContraP = 0;  // the cash or bank ledger account money goes in or out of
    int CodigoRemessa = 0;
    QDate DataOperacao;
    std::vector<int> Titulos;       // title codes (a code may repeat)
    std::vector<int> TitulosBaixa;  // title codes of a cancelled cash payout
    std::vector<TCheque> ListaCheque;
    std::vector<TPagamento> ListaPagamento;
    int ModuloIntegracao = 0;  // 52 rental (the default), 51 receivables of the financial module
    // Origin 51: the receivables of the financial module to settle and post
    // (TnBaixaReceberFinanceiro, with CodigoEscrit, CodigoContaContraP and DataOperacao).
    std::vector<TnItensIntegracao> ListaItens;
    TFinalidade Finalidade = fnRecebimento;
    std::vector<TMensagem> ListaMensagens;

    // Whether the posting can be made: the company's rental integration configuration, the
    // analytic (TIPOCONTA 2) accounts it names for the side, and the account given.
    // Appends the problems to ListaMensagens; true without any. Origin 51 with ListaItens: also
    // every check of TnBaixaReceberFinanceiro::ValidarIntegracao on them (nothing is written).
    bool ValidarIntegracao();
    // Posts one transaction for the company, date and side (nothing before the start date).
    // Receipts: the settlements of Titulos paid on DataOperacao not posted yet. Cheques: each cheque
    // of ListaCheque. Remittance: the items of CodigoRemessa. Cash: each title of Titulos paid out by a
    // cash batch and not posted yet, at the batch's amount (ListaPagamento is not needed).
    // Returns the transaction code (0: nothing posted).
    // Origin 51 (ModuloIntegracao 51): settles and posts ListaItens instead
    // (TnBaixaReceberFinanceiro::GerarIntegracao: its problems come back as messages and
    // nothing is written; a receivable closed meanwhile raises kiv::Erro); 0 when nothing was posted.
    int GerarIntegracao();
    // Removes the transactions linked to the cheques of ListaCheque, to CodigoRemessa, and to
    // the settlements of Titulos/TitulosBaixa (on the payout side only those whose payout
    // marker is gone, so another payout's posting of the same title stays), with their links and lines.
    // Returns how many transactions were removed.
    int ReverterIntegracao();

    // DATAINICIOUTILYST of the company; invalid when there is none.
    QDate DataInicio();

private:
    struct TLancamento;
    struct TEstorno;
    void mensagem(const QString& m, TTipoMensagem t = TTipoMensagem::Erro) { ListaMensagens.push_back({m, t}); }
    int contaPessoa(int codigoPessoa, int grupo);
    // A message naming the person without a ledger account in the group.
    void semConta(int codigoPessoa, const QString& nome, int grupo);
    // The history complement with its macros replaced; the owners' names are read once per property.
    QString macros(QString texto, int codigoRecibo, int codigoImovel, const QString& nomeInquilino, const QString& referenciaImovel);
    std::map<int, QString> nomesProprietarios_;
    // The lines of each side; false when a person has no ledger account (the message says which).
    bool lancarRecebimentos(TLancamento& l, const TCfgLocacao& cfg);
    bool lancarCheques(TLancamento& l, const TCfgLocacao& cfg);
    bool lancarRemessa(TLancamento& l, const TCfgLocacao& cfg);
    bool lancarCarteira(TLancamento& l, const TCfgLocacao& cfg);
    int gravarAcerto(TLancamento& l);
    TEstorno aEstornar();
    kiv::db::TnDMConexao& con_;
};

#pragma once
// The title writer and the settlement service of the receipts, and the payout
// cancellations. Every operation checks first and then writes all its rows as one unit
// (an EscopoTransacao): inside the caller's transaction when one is open, else in one of
// its own. A refusal before the first write leaves the caller's transaction as it was; a
// failure after it rolls back the whole nest and is raised. The SQL is TTituloRepBanco's.
//
// Payout markers: a payout marks the owner title settlements it pays in
// PAGADORTITULO (1 cash, 2 cheque, 3 payment remittance) and records in
// TITULOSBAIXAREPASSE which payout marked which settlement; a cancellation takes the
// marker off exactly those settlements. A settlement already marked is never taken
// again, so an owner's share is paid out once.
#include "Calendario.h"
#include "EventosBaixa.h"
#include "Recibo.h"
#include "RepositorioTitulos.h"

#include "TnDMConexao.h"

#include <map>
#include <vector>

// A cheque of a payout (YSTCHEQUE). The writer assigns CodigoCheque.
class TCheque {
public:
    TCheque(int codigoEscrit = 0, int codigoBanco = 0, int codigoAgenciaBancaria = 0)
        : CodigoEscrit(codigoEscrit), CodigoBanco(codigoBanco), CodigoAgenciaBancaria(codigoAgenciaBancaria) {}
    int CodigoEscrit;
    int CodigoBanco;
    int CodigoAgenciaBancaria;
    int CodigoCheque = 0;
    int CodigoContaBanc = 0;  // the company's account the cheque is drawn on
    int CodigoPessoaFin = 0;  // holder of the account (the company)
    QDate DataEmissao;
    QString Nominal;
    int NumeroCheque = 0;
    kiv::Money Valor;
    int TipoCheque = 1;        // 0 "Repasse" (owner payouts), 1 "Avulso"
    std::vector<int> Titulos;  // the titles this cheque pays; empty: every title of the payout
};

// One payment of a payment remittance (REMESSADET).
struct TPagamento {
    int CodigoEscrit = 0;
    int CodigoContaBanc = 0;
    int CodigoRemessa = 0;
    int SeqRemessaDetalhe = 0;  // 0: the next of the remittance
    QString CodigoRetorno;
    int CodigoPessoaFin = 0;  // the owner paid
    int IdPagamento = 0;      // 0: the next over the whole table
    kiv::Money ValorPagamento;
    kiv::Money ValorJuro, ValorMulta, ValorTarifa;
    QDate DataPagamento;
    int TipoRepasse = 2;
    int CodigoBanco = 0;
    int CodigoContaBancPes = 0;
    int TipoTransferencia = 0;
    int CodigoPessoaTitular = 0;
};

// The header of a payment remittance (REMESSA).
struct TRemessa {
    int CodigoEscrit = 0;
    int CodigoContaBanc = 0;
    int CodigoRemessa = 0;  // 0: the next of the company and account
    int CodigoCfgEmpresaRem = 0;
    QString Descricao;
    QDate DataRemessa;
};

// One carrier to load: a stored receipt, a side and a person of that side.
struct TChaveRecibo {
    int codigoEscrit = 0;
    int codigoRecibo = 0;
    TTipoPessoa lado = TTipoPessoa::Inquilino;
    int codigoPessoa = 0;
};

class TServicoBaixaRecibo {
public:
    explicit TServicoBaixaRecibo(kiv::db::TnDMConexao& con, TCalendario calendario = TCalendario::Nacional())
        : con_(con), cal_(std::move(calendario)) {}

    // ---- title writer ----
    // Titles of saved receipts (CODIGORECIBO assigned): each new title takes the company's
    // next CODIGOTITULO and gets its RECIBOTITULOS link; a title already written has its
    // amount, sign and due date brought up to date while still open. The carrier's
    // codigoTitulo becomes the title of its person and side.
    void GravarTitulo(const std::vector<TRecibo*>& recibos);
    // Cheque payout: one or several cheques (pieces above a break value, cheques of split
    // accounts) paying the titles together. Writes each YSTCHEQUE (code from G_YSTCHEQUE, the
    // payout's first cheque in CODIGOCHEQUEREPASSE), links each cheque to its titles
    // (TITULOSCHEQUE) and marks "2" once on the free settlements of the titles, for the payout.
    // A title without any settlement yet is paid in advance: linked only, its settlement is
    // marked when the cheque is cashed (BaixarCheque). A title whose settlements are all paid
    // out, or one already linked to another standing cheque, is refused; so is a number already
    // used on the account.
    void GravarTitulo(std::vector<TTitulo>& titulos, std::vector<TCheque>& cheques);
    // Cash payout: one batch (SEQ from G_TITULOSCARTEIRA) of TITULOSCARTEIRA rows and marks "1"
    // on the free settlements. Returns the batch.
    int GravarTitulo(std::vector<TTitulo>& titulos);
    // Payment remittance header; assigns the code when 0.
    void GravarRemessa(TRemessa& remessa);
    // One payment of the remittance with the titles it pays: REMESSADET, REMDETTITULOS and marks "3".
    void GravarTitulo(std::vector<TTitulo>& titulos, std::vector<TPagamento>& pagamentos);

    // ---- settlement ----
    // Settles the title of the carrier's person and side (the carrier's own side by default)
    // from its settlement part: TITULOSBAIXA, TITULOSBAIXAEVENTOS and the title's situation.
    // A partial payment (nominal below the title's open amount) splits the part paid into a
    // title of its own (CODIGOTITULOORIGEM = the title), settled and linked to the receipt and
    // attached to the carrier (tituloAnexado); the title keeps the balance, still open.
    void BaixarRecibo(TRecibo& recibo);
    void BaixarRecibo(TRecibo& recibo, int lado);
    // Reads the titles of many settlements about to be made, in a few set reads: the next
    // settlement of each of them takes its title from here instead of reading it alone. Call it
    // inside the transaction of the settlements. A title changed meanwhile by another
    // workstation is refused by the settlement's guarded update, as if read alone.
    void LerTitulos(int codigoEscrit, const std::vector<int>& titulos);
    // The settlement of an owner title paid by a cheque that is cashed: settles it as above and
    // marks the settlement "2" for the standing cheque linked to the title.
    void BaixarCheque(TRecibo& recibo);
    // Removes one settlement with its events; a split title goes back into its origin. Refused
    // while the settlement is paid out or posted to the financial module.
    void ExtornarBaixa(int codigoEscrit, int codigoTitulo, int codigoTituloBaixa);

    // A carrier of a stored receipt for a person and side: reference, dates, events, rates,
    // the open title and what its person already settled.
    TRecibo CarregarRecibo(int codigoEscrit, int codigoRecibo, TTipoPessoa lado, int codigoPessoa);
    // The carriers of many (receipt, side, person) at once, one per key in the order given,
    // each exactly what CarregarRecibo gives for it. A few set reads per company (headers,
    // events, titles with what was settled on them, the company's events), each statement
    // prepared once, in one read-only transaction (or the caller's, when one is open). A
    // receipt not stored is refused as CarregarRecibo refuses it, before any carrier is made.
    std::vector<TRecibo> CarregarRecibos(const std::vector<TChaveRecibo>& chaves);

    // Codes of the last settlement written.
    int UltimoTitulo() const { return ultimoTitulo_; }
    int UltimaBaixa() const { return ultimaBaixa_; }

private:
    struct TBaixaPreparada {
        TTipoPessoa lado = TTipoPessoa::Inquilino;
        int pessoa = 0;
        int titulo = 0;
        TTituloGravado gravado;
        bool parcial = false;
        std::vector<TEventoBaixa> linhas;
    };
    void baixar(TRecibo& r, TTipoPessoa lado);
    TBaixaPreparada prepararBaixa(TRecibo& r, TTipoPessoa lado);
    void gravarBaixa(TRecibo& r, const TBaixaPreparada& p);
    int tituloABaixar(TRecibo& r, int pessoa, TTipoPessoa lado);
    static TTitulo tituloDividido(const TRecibo& r, const TBaixaPreparada& p, int codigo);
    // The company's standard events, read once per service object: the settlements of one
    // save all take the configuration as it was when the first was prepared.
    const TEventosEmpresa& eventosEmpresa(int codigoEscrit);
    kiv::db::TnDMConexao& con_;
    TCalendario cal_;
    std::map<int, TEventosEmpresa> eventosEmpresa_;
    std::map<std::pair<int, int>, TTituloGravado> titulosLidos_;  // by company and title, see LerTitulos
    int ultimoTitulo_ = 0;
    int ultimaBaixa_ = 0;
};

// The payout state of title settlements.
class TTiulosBaixa {
public:
    explicit TTiulosBaixa(kiv::db::TnDMConexao& con) : con_(con) {}
    // Takes a remittance payout off the title (operation 1): the links of the title to remittance
    // items that were rejected (STATUS 2) or no longer exist; without such, the link of the only
    // remittance item that paid it. A title paid by several standing remittance items is refused
    // (use the form with the remittance). Cash and cheque payouts of the title are kept.
    // Returns how many settlements were freed.
    int ExtornarSituacaoTitulosBaixa(int operacao, int codigoEscrit, int codigoTitulo);
    // Exactly the settlements of the title that one remittance item paid.
    int ExtornarSituacaoTitulosBaixa(int operacao, int codigoEscrit, int codigoTitulo, int codigoContaBanc, int codigoRemessa,
                                     int seqRemessaDetalhe);
    // Cheque cancellation: the whole payout the cheque belongs to (every cheque of it, see
    // TChequeRepBanco::ChequesDoRepasse): frees the settlements the payout marked, deletes the
    // cheques with their TITULOSCHEQUE links (batch rows of LOTECHEQUE stay).
    int CancelarCheque(int codigoEscrit, int codigoCheque);
    // Cash-payout cancellation: frees the settlements the batch marked and deletes the batch.
    int CancelarRepasseCarteira(int codigoEscrit, int seq);
    // Remittance cancellation: frees the settlements of all its items and deletes it.
    int CancelarRemessa(int codigoEscrit, int codigoContaBanc, int codigoRemessa);

private:
    kiv::db::TnDMConexao& con_;
};

// The company's standard events (EMPRESACONFIGURACAO), read.
TEventosEmpresa CarregarEventosEmpresa(kiv::db::TnDMConexao& con, int codigoEscrit);

#pragma once
// The SQL of titles, settlements and payouts: the named operations the title writer and
// the settlement service (ServicoBaixaRecibo.h) are written with. Each operation is one
// statement or one read; the rules (what may be settled, split or cancelled) stay in the
// service. Columns are read by name. Writers run inside the caller's transaction: the
// service opens the EscopoTransacao of its unit of work.
#include "EventosBaixa.h"
#include "Recibo.h"

#include "TnDMConexao.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class TCheque;
struct TPagamento;
struct TRemessa;

// A stored title (TITULOS).
struct TTituloGravado {
    int codigoPessoa = 0;
    QDate dtVencto;
    kiv::Money valor;  // VLR: the open amount
    int operacao = 1;
    int situacao = 0;  // SITUACAO as stored: 0 open, 1 settled
    QDate dataReferencia;
    int codigoTituloOrigem = 0;  // 0: not split from another title
};

// A title linked to a receipt for a person and side, with what was settled on it.
struct TTituloDoRecibo {
    int codigoTitulo = 0;
    TSituacaoTitulo situacao = TSituacaoTitulo::Aberta;
    bool dividido = false;  // split from another title (CODIGOTITULOORIGEM set)
    kiv::Money baixado;     // sum of the nominals settled
};

// The stored header of a receipt with the rates its pricing needs.
struct TCabecalhoRecibo {
    int codigoImovel = 0;
    QDate dtReferencia;
    int codigoContrato = 0;
    int codigoContratoLocacao = 0;
    QDate dtVencimento, dtVencMulta, dtVencBonif, dtRepasse;
    bool rescisao = false;
    kiv::Decimal6 percMulta;  // the amendment's, else the company's standard fine
    kiv::Decimal6 taxaJuros;  // the company's standard interest
};

// A title of a receipt as the set read of many receipts gives it: the receipt, the person
// and side of its link, and the title.
struct TTituloDoReciboLado {
    int codigoRecibo = 0;
    int codigoPessoa = 0;
    TTipoPessoa lado = TTipoPessoa::Inquilino;
    TTituloDoRecibo titulo;
};

// The cheque of a title (TITULOSCHEQUE joined to YSTCHEQUE).
struct TChequeDoTitulo {
    int codigoCheque = 0;
    QDate dataEmissao;
    int codigoContaBanc = 0;
};

// A remittance item that paid a title, as TITULOSBAIXAREPASSE records it.
struct TRemessaDoTitulo {
    int codigoContaBanc = 0;
    int codigoRemessa = 0;
    int seqRemessaDetalhe = 0;
    bool livre = false;  // rejected by the bank (STATUS 2) or no longer stored
};

class TTituloRepBanco {
public:
    explicit TTituloRepBanco(kiv::db::TnDMConexao& con) : con_(con) {}

    // ---- titles ----
    bool ExisteTitulo(int codigoEscrit, int codigoTitulo);
    std::optional<TTituloGravado> CarregarTitulo(int codigoEscrit, int codigoTitulo);
    // The titles found of many codes at once, by code (read as the receipts below are).
    std::map<int, TTituloGravado> CarregarTitulos(int codigoEscrit, const std::vector<int>& titulos);
    // The company's next CODIGOTITULO.
    int ProximoTitulo(int codigoEscrit);
    void InserirTitulo(int codigoEscrit, const TTitulo& titulo);
    // Amount, sign and due date of a title still open (nothing when it is settled).
    void AtualizarTituloAberto(int codigoEscrit, const TTitulo& titulo);
    void DefinirSituacao(int codigoEscrit, int codigoTitulo, TSituacaoTitulo situacao);
    // Links the title to the receipt (RECIBOTITULOS) unless it is linked already (a title this
    // object inserted has no link yet: nothing to look up).
    void VincularAoRecibo(int codigoEscrit, int codigoRecibo, int codigoImovel, const TTitulo& titulo);
    // The first open title of the receipt for the person and side.
    std::optional<int> TituloAbertoDoRecibo(int codigoEscrit, int codigoRecibo, int codigoPessoa, TTipoPessoa lado);
    // The titles of the receipt for the person and side, in code order.
    std::vector<TTituloDoRecibo> TitulosDoRecibo(int codigoEscrit, int codigoRecibo, int codigoPessoa, TTipoPessoa lado);
    // Splits `valor` off the title into the new settled title `novo` (CODIGOTITULOORIGEM = the
    // title, same person, due date, sign and receipt links); the title keeps the balance.
    // Only an open title still holding `aberto` (the open amount the payment was priced on, at
    // least `valor`) is split; false, nothing written, otherwise.
    bool DividirTitulo(int codigoEscrit, int codigoTitulo, int novo, kiv::Money valor, kiv::Money aberto);
    // Settles the title when it is still open with `valor` (false, nothing written, otherwise).
    bool QuitarTituloAberto(int codigoEscrit, int codigoTitulo, kiv::Money valor);
    // Gives a split title's amount back to its origin and removes the split title with its links.
    void DevolverAoTituloOrigem(int codigoEscrit, int codigoTitulo, int origem, kiv::Money valor);

    // ---- receipts ----
    std::optional<TCabecalhoRecibo> CabecalhoRecibo(int codigoEscrit, int codigoRecibo);
    // The receipt's events (RECIBOEVENTO) by person and sequence.
    std::vector<TReciboEvento> EventosDoRecibo(int codigoEscrit, int codigoRecibo);
    // The company's standard events (EMPRESACONFIGURACAO); refuses a company without configuration.
    TEventosEmpresa EventosEmpresa(int codigoEscrit);

    // ---- many receipts of a company at once ----
    // Each read takes the codes (distinct) that lie close together as ranges of codes (see
    // LocacaoSql::FaixasDeCodigos) and the others in parts of kParteRecibos bound codes, the last
    // part filled up with its last code, so every read of a kind runs one statement text: inside
    // a kiv::db::EscopoComandos it is prepared once. Rows come as the reads of one receipt above
    // give them, grouped by receipt, and only for the codes asked for.
    static constexpr int kParteRecibos = 200;
    // The headers found (a code not stored has none).
    std::map<int, TCabecalhoRecibo> CabecalhosRecibos(int codigoEscrit, const std::vector<int>& recibos);
    // The events of each receipt, as EventosDoRecibo orders them.
    std::map<int, std::vector<TReciboEvento>> EventosDosRecibos(int codigoEscrit, const std::vector<int>& recibos);
    // The titles of the receipts for every person and side, by receipt and title code (links
    // without person or side left out: no read of one receipt matches them); of one side only
    // when `lado` is given.
    std::vector<TTituloDoReciboLado> TitulosDosRecibos(int codigoEscrit, const std::vector<int>& recibos,
                                                       std::optional<TTipoPessoa> lado = std::nullopt);

    // ---- settlements ----
    // TITULOSBAIXA with the next CODIGOTITULOBAIXA of the title and its events
    // (TITULOSBAIXAEVENTOS, numbered from 1); answers the settlement's code.
    int InserirBaixa(int codigoEscrit, int codigoTitulo, const TBaixa& baixa, const std::vector<TEventoBaixa>& eventos);
    // PAGADORTITULO of the settlement (0 when free); none when the settlement is not stored.
    std::optional<int> PagadorDaBaixa(int codigoEscrit, int codigoTitulo, int codigoTituloBaixa);
    bool BaixaRepassada(int codigoEscrit, int codigoTitulo, int codigoTituloBaixa);
    bool BaixaIntegrada(int codigoEscrit, int codigoTitulo, int codigoTituloBaixa);
    int QuantidadeBaixas(int codigoEscrit, int codigoTitulo);
    // The settlement with its events.
    void ExcluirBaixa(int codigoEscrit, int codigoTitulo, int codigoTituloBaixa);

    // ---- payouts ----
    // The payout cheque linked to the title, or, with `outro`, to either title (the latest): a
    // cheque of a payout of several cheques answers the payout's first cheque. The cheques
    // themselves are written by TChequeRepBanco.
    std::optional<TChequeDoTitulo> ChequeDoTitulo(int codigoEscrit, int codigoTitulo, int outro = 0);
    // The next SEQ of G_TITULOSCARTEIRA.
    int ProximoLoteCarteira();
    void InserirCarteira(int codigoEscrit, int seq, const TTitulo& titulo, QDate data);
    void ExcluirCarteira(int codigoEscrit, int seq);
    int ProximaRemessa(int codigoEscrit, int codigoContaBanc);
    void InserirRemessa(const TRemessa& remessa);
    void ExcluirRemessa(int codigoEscrit, int codigoContaBanc, int codigoRemessa);
    int ProximoItemRemessa(int codigoEscrit, int codigoContaBanc, int codigoRemessa);
    int ProximoIdPagamento();
    void InserirPagamento(const TPagamento& pagamento);
    void VincularPagamento(const TPagamento& pagamento, const TTitulo& titulo);
    // The remittance items that paid the title (payout kind 3).
    std::vector<TRemessaDoTitulo> RemessasDoTitulo(int codigoEscrit, int codigoTitulo);

private:
    kiv::db::TnDMConexao& con_;
    std::set<std::pair<int, int>> inseridos_;  // (company, title) inserted by InserirTitulo and not linked yet
};

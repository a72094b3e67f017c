#pragma once
// Settlement of the sales module's receivables and its financial posting.
//
// A sale's receivables are its commissions (VENDACOMISSAORECEBER, open while SITUACAODOC is 1)
// and its instalments (VENDAPARCELARECEBER, open while SITUACAO is 1). A settlement
// (TnBokListaTitulos::BaixarTitulos) records what was paid (VENDATITULOBAIXA), numbers its
// receipt, lowers the receivable's balance (SALDO; a receivable never settled has its VALOR as
// balance) by the nominal part (paid - interest - fine + discount; the bank's fee never changes
// it) and closes the receivable (situation 2, settled) by the settlement kind:
//   1 SemValor  nothing was received: the receivable closes, balance 0, nothing to post;
//   2 Parcial   the balance drops by the nominal part; the receivable closes only at 0;
//               a nominal part above the balance is refused;
//   3 Total     the receivable closes and its balance goes to 0 whatever is left.
// The posting (TnIntegracaoBokYst::GerarIntegracao) turns the settlements of a list into one
// financial transaction (YSTACERTO of module 53, receipt side) whose code each settlement row
// keeps. docs/base.md, "Sales receivables", gives the posting lines.
//
// Both write inside the caller's transaction (kiv::db::EscopoTransacao), all or nothing.
#include "MensagemIntegracao.h"

#include "Money.h"
#include "TnDMConexao.h"

#include <QDate>
#include <QString>
#include <vector>

// The kind of a sales receivable, as TIPOPARCELAVENDA stores it.
enum class TTipoParcelaVenda : int { Parcela = 0, Comissao = 1 };

// The settlement kind of a sales title (VENDATITULOBAIXA.TIPOBAIXA).
enum class TTipoBaixaVenda : int { SemValor = 1, Parcial = 2, Total = 3 };

// The settlement kind a bank payment gives: 1 when nothing was paid; else 2 when the
// instalment value is above 0 and the payment below it; else 3 when the instalment value is not
// 0; else 2 when the payment is below the face value, 3 otherwise.
TTipoBaixaVenda TipoBaixaVendaPorPagamento(kiv::Money pago, kiv::Money valorParcela, kiv::Money valorDocumento);

// One sales receivable to settle, with what its payer paid.
class TnTitulosVendas {
public:
    int CodigoEscrit = 0;
    int CodigoVenda = 0;
    int CodigoReceber = 0;  // CODIGOCOMISSAOREC of a commission, CODIGOPARCELA of an instalment
    // The two flags: the settlement gets a receipt number; the settlement is to be posted
    // (TnIntegracaoBokYst leaves out a title whose flag is off).
    bool GerarRecibo = true;
    bool Integrar = true;
    TTipoBaixaVenda TipoBaixa = TTipoBaixaVenda::Total;
    int CodigoPessoaFin = 0;
    // The ledger account credited with the nominal part; 0: the person's account of the sales
    // group (PESSOAGRUPO group 14).
    int CodigoConta = 0;
    QString Nome;
    QDate DataPagamento;
    kiv::Money ValorPago;  // what the payer paid
    kiv::Money ValorJuros;
    kiv::Money ValorMulta;
    kiv::Money ValorDesconto;
    kiv::Money ValorTarifa;  // the bank's fee: the office's cost, recorded and posted apart

    // Filled by the settlement.
    TTipoParcelaVenda TipoParcela = TTipoParcelaVenda::Parcela;  // the kind of the list that settled it
    int SeqBaixa = 0;                                            // the settlement's number under the receivable
    int NumeroRecibo = 0;                                        // the receipt number (0 when GerarRecibo is off)
    kiv::Money SaldoRestante;

    // paid - interest - fine + discount.
    kiv::Money NominalBaixado() const;
};

// The titles of one sale and one kind to settle together.
class TnBokListaTitulos {
public:
    TnBokListaTitulos(kiv::db::TnDMConexao& con, int codigoEscrit, TTipoParcelaVenda tipo)
        : CodigoEscrit(codigoEscrit), Tipo(tipo), con_(con) {}

    int CodigoEscrit;
    TTipoParcelaVenda Tipo;
    int CodigoVenda = 0;  // the sale; 0: each title's own CodigoVenda
    std::vector<TnTitulosVendas> Titulos;

    // Settles every title as one unit: checks each (company, sale, kind, amounts not negative,
    // payment date, the receivable open and, for a partial settlement, its balance), writes its
    // settlement row with the next receipt number (generator G_VENDARECIBO, unique over every
    // company), lowers or closes the receivable, and fills SeqBaixa, NumeroRecibo and
    // SaldoRestante of each title. Refuses with kiv::Erro (a Portuguese message naming the
    // title); then nothing of the unit stays. The update takes only an open row, so a title
    // another workstation settled meanwhile is refused too.
    void BaixarTitulos();
    // The refusals BaixarTitulos would raise, found without writing anything (each title read
    // as it stands now), so that a caller can check every list before it settles any.
    void ConferirTitulos();
    void Clear() {
        Titulos.clear();
        CodigoVenda = 0;
    }

private:
    struct TConferido;
    std::vector<TConferido> conferir();
    kiv::db::TnDMConexao& con_;
};

// The financial posting of settled sales titles.
class TnIntegracaoBokYst {
public:
    TnIntegracaoBokYst(kiv::db::TnDMConexao& con, int codigoEscrit, std::vector<int> contas, std::vector<TnTitulosVendas> titulos)
        : CodigoEscrit(codigoEscrit), ListaContas(std::move(contas)), ListaTitulos(std::move(titulos)), con_(con) {}

    int CodigoEscrit;
    // The cash or bank ledger account the money came into is the first; the posting uses no other.
    std::vector<int> ListaContas;
    // Titles settled by TnBokListaTitulos (they name their settlement by SeqBaixa).
    std::vector<TnTitulosVendas> ListaTitulos;
    std::vector<TMensagem> ListaMensagens;

    // Checks before writing and appends each problem: the company and its configuration, the
    // cash account (given, analytic, of the company's chart), each title's settlement (exists,
    // not posted yet) and the accounts its lines use. True without any problem. A title not
    // settled yet (SeqBaixa 0) is checked by its own members, as its settlement will record
    // them, so a caller can validate the posting before it settles anything.
    bool ValidarIntegracao();

    // Posts, as one transaction, the settlements of ListaTitulos that are to be posted
    // (Integrar), dated on or after the company's integration start date, not posted yet and
    // with something received. Validates first; with any problem (a title not settled yet among
    // them) writes nothing and answers -1.
    // Answers the transaction's code, 0 when nothing was to be posted.
    int GerarIntegracao();

private:
    void mensagem(const QString& m, TTipoMensagem t = TTipoMensagem::Erro) { ListaMensagens.push_back({m, t}); }
    struct TAPostar;
    std::vector<TAPostar> aPostar(bool exigirBaixa);
    bool validar(bool exigirBaixa);
    kiv::db::TnDMConexao& con_;
};

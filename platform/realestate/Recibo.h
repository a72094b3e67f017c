#pragma once
// The receipt entities: reference, termination parameter, events, titles, the
// settlement part and the receipt itself. Plain values; the pure rules that
// belong to one receipt (the four amounts, the titles from the events, the
// balance) live here, everything else in the calculators.
#include "CalculosLocacao.h"
#include "TiposImobiliaria.h"

#include "Money.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TImovel;

// A property and competence of a company. The competence is the first day of the month of the given date.
class TReferencia {
public:
    TReferencia(int codigoEscrit, int codigoImovel, QDate data);
    TReferencia(int codigoEscrit, const TImovel& imovel, QDate data);
    int CodigoEscrit() const { return codigoEscrit_; }
    int CodigoImovel() const { return codigoImovel_; }
    QDate Competencia() const { return competencia_; }
    QDate UltimoDia() const { return competencia_.addDays(competencia_.daysInMonth() - 1); }

private:
    int codigoEscrit_;
    int codigoImovel_;
    QDate competencia_;
};

// What a termination receipt is built on: the month's reference, the termination
// date (inside that month), whether the contractual fine is charged and whether
// it is reduced in proportion to the contract time still to run.
class TParamentroRecisao {
public:
    TParamentroRecisao(const TReferencia& referencia, QDate dataRescisao, bool lancarMulta, bool ratearMulta);
    const TReferencia& Referencia() const { return referencia_; }
    QDate DataRescisao() const { return dataRescisao_; }
    bool LancarMulta() const { return lancarMulta_; }
    bool RatearMulta() const { return ratearMulta_; }

private:
    TReferencia referencia_;
    QDate dataRescisao_;
    bool lancarMulta_;
    bool ratearMulta_;
};

// One event line of a receipt (RECIBOEVENTO): the amount is kept without sign, its direction in the operation.
class TReciboEvento {
public:
    TReciboEvento(int codigoPessoa, int codigoEvento, TTipoPessoa lado, int operacao, kiv::Money valor, QString observacao = {});
    int CodigoPessoa() const { return codigoPessoa_; }
    int CodigoEvento() const { return codigoEvento_; }
    TTipoPessoa Lado() const { return lado_; }
    int Operacao() const { return operacao_; }
    kiv::Money Valor() const { return valor_; }
    kiv::Money ValorComSinal() const { return operacao_ < 0 ? -valor_ : valor_; }
    QString Observacao() const { return observacao_; }
    void setValor(kiv::Money v);
    void setObservacao(const QString& o) { observacao_ = o; }

private:
    int codigoPessoa_;
    int codigoEvento_;
    TTipoPessoa lado_;
    int operacao_;
    kiv::Money valor_;
    QString observacao_;
};

// A title (TITULOS) of one person and side of a receipt.
struct TTitulo {
    int codigoTitulo = 0;
    int codigoPessoa = 0;
    TTipoPessoa lado = TTipoPessoa::Inquilino;
    QDate dtVencto;
    kiv::Money valor;  // VLR, without sign
    int operacao = 1;  // OPERACAO
    TSituacaoTitulo situacao = TSituacaoTitulo::Aberta;
    QDate dataReferencia;

    // Carried for the payouts and the title writer.
    int codigoEscrit = 0;
    int codigoImovel = 0;
    int codigoRecibo = 0;
    QDate dtEmissao;           // the payout's issue or payment date
    kiv::Decimal6 percentual;  // owner's share of a remittance link (two places stored)
    kiv::Money valorJuros;     // interest share of a remittance link
    kiv::Money valorMulta;     // fine share of a remittance link
    kiv::Money valorTarifa;    // fee share of a remittance link
    QString observacao;        // the payout's note (cash payouts: TITULOSCARTEIRA.OBSERVACAO)

    // The title of a person and side from the receipt's events (see TRecibo::TotalTitulo).
    static TTitulo GerarTitulo(const class TRecibo& recibo, int codigoPessoa, TTipoPessoa lado);
    // The title of an owner of the property. Refuses a person who is not an owner of it.
    static TTitulo GerarTitulo(const TImovel& imovel, const class TRecibo& recibo, int codigoProprietario);
};

// The settlement part of a receipt: what is paid on a date.
class TBaixa {
public:
    QDate dataPagamento;
    kiv::Money valorNominal;     // part of the nominal being settled
    kiv::Money valorBonificado;  // bonus granted (deducted)
    kiv::Money valorDesconto;    // discount (deducted)
    kiv::Money valorJuros;       // interest (added)
    kiv::Money valorMulta;       // fine (added)
    kiv::Money valorTarifas;     // fees (added)
    // The bank's collection fee of a payment by slip: the office's cost. It is kept on the
    // settlement (VLRTARIFAS, with valorTarifas) and is never part of what the payer paid.
    kiv::Money valorTarifaBanco;
    QString observacao;

    // nominal - bonus - discount + interest + fine + fees. Refuses a negative part
    // and a total below zero (the deductions larger than what is paid).
    kiv::Money getTotalPago() const;
    void Limpar() { *this = TBaixa(); }
};

// The four amounts of a receipt (VLRALUGUEL, VLRBONIFICADO, VLRMULTA, VLREPASSE).
struct TTotaisRecibo {
    kiv::Money aluguel;
    kiv::Money bonificado;
    kiv::Money multa;
    kiv::Money repasse;
    friend bool operator==(const TTotaisRecibo&, const TTotaisRecibo&) = default;
};

class TRecibo {
public:
    explicit TRecibo(TTipoPessoa lado = TTipoPessoa::Inquilino);
    TRecibo(const TReferencia& referencia, TTipoPessoa lado);

    // identity
    TTipoPessoa Lado() const { return lado_; }
    const std::optional<TReferencia>& Referencia() const { return referencia_; }
    void DefinirReferencia(const TReferencia& r) { referencia_ = r; }
    int codigoRecibo = 0;
    int codigoTitulo = 0;  // the title of this carrier's person and side
    int codigoPessoa = 0;  // the person of this carrier (settlement rows)
    int codigoContrato = 0;
    int codigoContratoLocacao = 0;
    bool rescisao = false;
    // The secondary receipt of the isolated expenses of its property and month (RECIBOISOLADO).
    bool despesasIsoladas = false;
    // Variable entries (LCTOFIXO.SEQ) the receipt consumed: saved with it.
    std::vector<int> seqVariaveis;

    // The property the receipt is of, with its owners and current contract (set by the generator).
    std::shared_ptr<const TImovel> imovel;
    const TImovel* getImovel() const { return imovel.get(); }

    // what the settlement lists show of the carrier
    QString descricaoImovel;                             // property description
    QString nomePessoa;                                  // name of the carrier's person
    TSituacaoTitulo situacao = TSituacaoTitulo::Aberta;  // of the carrier's title
    bool recebido = false;                               // owner side: the tenant has already paid
    bool garantido = false;                              // the lease guarantees the rent (ALUGARANTIDO)

    // dates
    QDate dtVencimento, dtVencBonif, dtVencMulta, dtRepasse;
    QDate getDataVencimento() const { return dtVencimento; }
    QDate getDataVencimentoMulta() const { return dtVencMulta; }
    QDate getDataVencimentoBonificado() const { return dtVencBonif; }
    QDate getDataRepasse() const { return dtRepasse; }

    // pricing inputs
    kiv::Decimal6 percMulta;    // PERCMULTA of the amendment (company default when empty)
    kiv::Decimal6 taxaJuros;    // TAXAJUROPADRAO of the company, % per month
    int eventoBonificacao = 0;  // the company's bonus event: excluded from the tenant title
    int eventoMultaRescisao = 0;

    // the settlement carrier of one person and side
    kiv::Money valorNominal;      // the nominal of the side: VLRALUGUEL (tenant) or the owner's title VLR
    kiv::Money valorJaBaixado;    // nominal already settled on earlier settlements
    kiv::Money valorBonificacao;  // bonus amount on offer: VLRALUGUEL - VLRBONIFICADO

    std::vector<TReciboEvento>& Eventos() { return eventos_; }
    const std::vector<TReciboEvento>& Eventos() const { return eventos_; }
    std::vector<TTitulo>& Titulos() { return titulos_; }
    const std::vector<TTitulo>& Titulos() const { return titulos_; }
    TBaixa& Baixa() { return baixa_; }
    const TBaixa& Baixa() const { return baixa_; }

    // The four amounts as last computed.
    kiv::Money getValorAluguel() const { return totais_.aluguel; }
    kiv::Money getValorBonificado() const { return totais_.bonificado; }
    kiv::Money getValorMulta() const { return totais_.multa; }
    kiv::Money getValorRepasse() const { return totais_.repasse; }
    const TTotaisRecibo& Totais() const { return totais_; }

    // The receipt recalculation: net = Σ signed tenant events; bonus = Σ |bonus events|;
    // VLRALUGUEL = net + bonus; VLRBONIFICADO = net; VLRMULTA = RoundValor(VLRALUGUEL × (1 + p/100), 2);
    // VLREPASSE = Σ signed owner events. Also sets the tenant carrier (nominal, bonus on offer).
    void AtualizarValores();
    static TTotaisRecibo CalcularTotais(const std::vector<TReciboEvento>& eventos, int eventoBonificacao, kiv::Decimal6 percMulta);

    // Σ signed events of a person and side; for the tenant without the bonus events, which are
    // granted only at settlement, so the tenant title holds the nominal (VLRALUGUEL).
    kiv::Money TotalTitulo(int codigoPessoa, TTipoPessoa lado) const;
    // One title per person and side present in the events (and per person in `proprietarios`,
    // even without events): the titles are replaced, keeping the codes of titles already known.
    void GerarTitulos(const std::vector<int>& proprietarios = {});

    // Balance still due on this carrier: nominal - already settled (never below 0).
    kiv::Money getSaldoDevedor() const;
    // The settlement part pays part of the balance only (nominal above 0 and below the balance).
    bool EhBaixaParcial() const;
    // For a partial settlement: the title that carries the balance (same person, side, dates,
    // reference; VLR = balance - nominal paid). Nothing for a full settlement.
    std::optional<TTitulo> GerarTituloSaldo() const;
    // The title the settlement service attached after a partial settlement.
    std::optional<TTitulo> tituloAnexado;

    int PegarCodigoInquilino() const;  // the person of the first tenant event; 0 without one
    const TReciboEvento* PegarEventoMultaRescisao() const;
    kiv::Money PegarValorEventoMultaRescisao() const;

private:
    TTipoPessoa lado_;
    std::optional<TReferencia> referencia_;
    std::vector<TReciboEvento> eventos_;
    std::vector<TTitulo> titulos_;
    TBaixa baixa_;
    TTotaisRecibo totais_;
};

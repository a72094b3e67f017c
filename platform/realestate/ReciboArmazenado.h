#pragma once
// A receipt already stored, as the receipt registry changes it by hand: the recalculation of
// its four amounts and of its titles from the stored events, the titles that hand-entered
// events need, and the checks and dependants of its deletion.
//
// Every writer works inside the caller's transaction when one is open (the registry writes
// the event row, the title and the recalculation as one unit) and in one of its own
// otherwise; none leaves part of its work written when it fails.
//
// Titles of a receipt and what the recalculation touches (per person and side, each event
// counted once):
// - the balance title: the title of the person and side that is still open and was not split
//   off another (CODIGOTITULOORIGEM empty). It gets VLR = |total| less the parts split off it
//   by partial payments, and OPERACAO from the sign of the total (TituloDoTotal);
// - settled titles and the parts split off by partial payments are never touched.
// The tenant's total leaves the bonus events out (the bonus is granted at settlement), so
// the tenant title holds VLRALUGUEL.
#include "Recibo.h"

#include "Money.h"
#include "TnDMConexao.h"

#include <QDate>
#include <optional>
#include <vector>

// The receipt row as the registry's rules need it.
struct TReciboGravado {
    int codigoEscrit = 0;
    int codigoRecibo = 0;
    int codigoImovel = 0;
    int codigoContrato = 0;         // 0: none
    int codigoContratoLocacao = 0;  // 0: none
    QDate dtReferencia, dtVencimento, dtRepasse;
    bool temBoleto = false;
    bool rescisao = false;
};

// A title linked to a receipt (RECIBOTITULOS joined to TITULOS).
struct TTituloLigadoAoRecibo {
    int codigoTitulo = 0;
    int codigoPessoa = 0;
    TTipoPessoa lado = TTipoPessoa::Inquilino;
    TSituacaoTitulo situacao = TSituacaoTitulo::Aberta;
    int codigoTituloOrigem = 0;  // 0: not split off another title
    kiv::Money valor;
    int operacao = 1;
};

// The SQL of a stored receipt, one named operation each; columns are read by name.
class TReciboGravadoRep {
public:
    explicit TReciboGravadoRep(kiv::db::TnDMConexao& con) : con_(con) {}

    // Raises when the receipt is not stored.
    TReciboGravado Ler(int codigoEscrit, int codigoRecibo);
    std::vector<TReciboEvento> Eventos(int codigoEscrit, int codigoRecibo);
    // PERCMULTA of the receipt's amendment; empty (or no amendment row) gives the company's
    // TAXAMULTAPADRAO; a receipt without contract or amendment 0.
    kiv::Decimal6 PercentualMulta(const TReciboGravado& r);
    // The company's bonus event (CODIGOEVENTOBONIF; 0 without configuration).
    int EventoBonificacao(int codigoEscrit);
    void GravarTotais(int codigoEscrit, int codigoRecibo, const TTotaisRecibo& t);
    std::vector<TTituloLigadoAoRecibo> Titulos(int codigoEscrit, int codigoRecibo);
    // Σ VLR of the titles split off a title by partial payments.
    kiv::Money ValorSeparado(int codigoEscrit, int codigoTitulo);
    void AtualizarTitulo(int codigoEscrit, int codigoTitulo, kiv::Money valor, int operacao);
    // A new open title and its link to the receipt; the code is taken inside the caller's work.
    int InserirTitulo(const TReciboGravado& r, int codigoPessoa, TTipoPessoa lado, QDate vencimento, QDate referencia, int operacao);
    // Settlements (TITULOSBAIXA) of the receipt's titles of one side; both sides with `lado` empty.
    int Baixas(int codigoEscrit, int codigoRecibo, std::optional<TTipoPessoa> lado = std::nullopt);
    // The variable entries the receipt consumed become free again.
    long long LiberarLancamentos(int codigoEscrit, int codigoRecibo);
    // The receipt's titles (their links go with them).
    long long ExcluirTitulos(int codigoEscrit, int codigoRecibo);
    // The receipt row (its events and links go with it).
    long long ExcluirLinha(int codigoEscrit, int codigoRecibo);
    // An active (not terminated) contract of the property; 0 when none.
    int ContratoAtivo(int codigoEscrit, int codigoImovel);
    // Undoes a contract's termination (BAIXADO "0", DTBAIXA empty).
    long long ReativarContrato(int codigoEscrit, int codigoContrato);

private:
    kiv::db::TnDMConexao& con_;
};

class TServicoReciboGravado {
public:
    explicit TServicoReciboGravado(kiv::db::TnDMConexao& con) : con_(con), rep_(con) {}

    // The four amounts from the stored events (TRecibo::CalcularTotais, fine percentage as
    // PercentualMulta) and the balance titles (see above). Answers the amounts written.
    // A balance that would fall below the parts already split off is refused.
    TTotaisRecibo RecalcularRecibo(int codigoEscrit, int codigoRecibo);

    // The title of a person and side the receipt lacks, created open with VLR 0 (the
    // recalculation then gives it value and sign): an owner's due on DTREPASSE with the
    // month after the competence, the tenant's due on DTVENCIMENTO with the competence.
    // Answers the new title's code, 0 when the person already has a title on that side.
    int GarantirTitulo(int codigoEscrit, int codigoRecibo, int codigoPessoa, TTipoPessoa lado);

    // The receipt may be deleted: refused with a settlement on any of its titles or with a slip.
    void ValidarExclusao(int codigoEscrit, int codigoRecibo);
    // What goes before the row of a deleted receipt: its variable entries freed and its titles
    // deleted, after ValidarExclusao, in one unit with the caller's deletion of the row.
    void ExcluirDependentes(int codigoEscrit, int codigoRecibo);

    // The whole deletion of a receipt: checks, dependants and the row, as one unit. A termination
    // receipt reactivates its contract when the property has no other active contract; with one,
    // nothing is written and the answer is false (the receipt stays).
    bool ExcluirRecibo(int codigoEscrit, int codigoRecibo);

    static const QString kExclusaoComBaixa, kExclusaoComBoleto, kSaldoAbaixoDoBaixado;

private:
    kiv::db::TnDMConexao& con_;
    TReciboGravadoRep rep_;
};

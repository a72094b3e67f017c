#pragma once
// Building the monthly receipt of a property and competence, and the
// termination receipt, from data already read (the repositories fill TDadosRecibo).
#include "AvaliadorFormula.h"
#include "Calendario.h"
#include "CalculosLocacao.h"
#include "Recibo.h"

#include <map>
#include <optional>

// The lease terms (amendment) in force for the competence.
struct TTermosLocacao {
    int codigoContrato = 0;
    int codigoContratoLocacao = 0;
    QDate contratoIni, contratoFim;  // DTCONTRATOINI, DTCONTRATOFIM
    QDate vigIni, vigFim;            // DTVIGINI, DTVIGFIM
    kiv::Money aluguel;              // VLRALUGUEL
    kiv::Money bonificacao;          // VLRBONIFICACAO
    kiv::Decimal6 perTaxaAdmin;      // PERTAXADMIN
    kiv::Money vlrTaxaAdmin;         // VLRTAXADMIN (the fee agreed for a whole month)
    TIncidenciaTaxaAdmin incidTaxaAdmin = TIncidenciaTaxaAdmin::AluguelMenosBonificacao;
    std::optional<kiv::Decimal6> percMulta;  // PERCMULTA; empty -> the company's TAXAMULTAPADRAO
    kiv::Money multaContratual;              // VLRMULTACONTRATUAL
    kiv::Money caucao;                       // VLRCAUCAO
};

// Incidence of an event (EVENTO.INQUILINO / PROPRIETARIO): 0 none, above 0 adds, below 0 deducts.
struct TIncidenciaEvento {
    int inquilino = 0;
    int proprietario = 0;
};

// A variable entry (LCTOFIXO) of the property and month, not consumed yet.
struct TLancamentoVariavel {
    int seq = 0;
    bool inquilino = false;  // LCTOINQUI = "1"
    int codigoEvento = 0;
    kiv::Money valor;  // VLREVENTO (> 0)
    QString observacao;
};

// A programmed entry (LCTOPROGRAMADO).
struct TLancamentoProgramado {
    int seq = 0;
    bool lctoInquilino = false;  // LCTOINQUILINO
    int evInquilino = 0, evRepasse = 0, evImovelVago = 0, evDiferenca = 0;
    bool calcProporcional = false;  // CALCPORP
    bool lctoProprietario = false;  // LCTOPROP
    int evProprietario = 0;
    bool lctoVago = false;  // LCTOVAGO
    QDate inicio, fim;      // DTINICIO, DTFIM
    int periodicidade = 0;  // 0..5
    kiv::Money valor;       // VLREVENTO
    QString observacao;
};

struct TDadosRecibo {
    TReferencia referencia{1, 1, QDate(2000, 1, 1)};
    std::optional<TTermosLocacao> termos;  // empty: the property has no lease in force (vacant)
    int codigoInquilino = 0;
    TTipoInscricao inscricaoInquilino = TTipoInscricao::Fisica;
    bool contratoRetemIrrf = false;  // IRRF = "1" of CONTRATOCONFIGURACAO
    std::vector<Locacao::TParticipacao> proprietarios;
    TEventosEmpresa eventos;
    kiv::Decimal6 taxaMultaPadrao;  // TAXAMULTAPADRAO
    kiv::Decimal6 taxaJurosPadrao;  // TAXAJUROPADRAO, % per month
    TConfiguracaoDatas datas;
    std::vector<TLancamentoVariavel> variaveis;
    std::vector<TLancamentoProgramado> programados;
    std::map<int, TIncidenciaEvento> incidencias;     // of every event the entries name
    std::vector<TEventoCalculado> eventosCalculados;  // of the contract in force (CONTRATOEVENTOCALC)
};

class TBuildRecibo {
public:
    // Without an evaluator a contract with calculated events is refused (its receipt is not
    // built): a calculated event is never left out or given a guessed amount.
    explicit TBuildRecibo(TCalendario calendario = TCalendario::Nacional(), const IAvaliadorFormulaEvento* avaliador = nullptr)
        : cal_(std::move(calendario)), avaliador_(avaliador) {}
    void setAvaliador(const IAvaliadorFormulaEvento* a) { avaliador_ = a; }

    // The monthly receipt (tenant carrier): events, four amounts, dates and one title per person and side.
    TRecibo Gerar(const TDadosRecibo& dados) const;
    // The termination receipt: rent pro rata to the termination date, no bonus, the
    // contractual fine when asked for (whole or in proportion to the time still to run).
    TRecibo Gerar(const TDadosRecibo& dados, const TParamentroRecisao& recisao) const;

private:
    TRecibo montar(const TDadosRecibo& dados, const TParamentroRecisao* recisao) const;
    TCalendario cal_;
    const IAvaliadorFormulaEvento* avaliador_ = nullptr;
};

// The named values of a receipt's formulas: the amounts charged on that receipt (rent and bonus
// proportional in a partial month, the fee charged) and the amendment's stored fine, deposit and rates.
TValoresFormula ValoresFormulaRecibo(const TTermosLocacao& termos, kiv::Money aluguel, kiv::Money bonificacao, kiv::Money taxaAdmin,
                                     kiv::Decimal6 percMulta);

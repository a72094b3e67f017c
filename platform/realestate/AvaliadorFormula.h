#pragma once
// Calculated events of a contract (CONTRATOEVENTOCALC): an event whose amount on
// each receipt is given by a formula (REGRACALCULO). The formula language belongs
// to the family's formula engine; the receipt domain only asks an evaluator for
// the amount, through this interface, and never guesses one itself.
#include "Money.h"

#include <QString>
#include <map>
#include <optional>

// The named values a formula can use on one receipt (see docs/receipts.md, "Calculated events").
struct TValoresFormula {
    std::map<QString, kiv::Money> valores;   // amounts: VLRALUGUEL, VLRBONIFICACAO, VLRLIQUIDO, ...
    std::map<QString, kiv::Decimal6> taxas;  // percentages: PERTAXADMIN, PERCMULTA
};

// What an evaluation gives: the amount, or the reason (in Portuguese) it was refused.
class TResultadoFormula {
public:
    static TResultadoFormula Valor(kiv::Money v) { return TResultadoFormula(v, {}); }
    static TResultadoFormula Recusa(const QString& motivo) { return TResultadoFormula(std::nullopt, motivo); }
    bool Ok() const { return valor_.has_value(); }
    kiv::Money ValorCalculado() const { return valor_.value_or(kiv::Money()); }
    const QString& Motivo() const { return motivo_; }

private:
    TResultadoFormula(std::optional<kiv::Money> v, QString m) : valor_(v), motivo_(std::move(m)) {}
    std::optional<kiv::Money> valor_;
    QString motivo_;
};

class IAvaliadorFormulaEvento {
public:
    virtual ~IAvaliadorFormulaEvento() = default;
    // The amount of `formula` with the receipt's named values, rounded to the cent by the
    // evaluator, or a refusal. An evaluator may also raise kiv::Erro: it is taken as a refusal.
    virtual TResultadoFormula Avaliar(const QString& formula, const TValoresFormula& valores) const = 0;
};

// A calculated event of the contract.
struct TEventoCalculado {
    int codigoEventoCalc = 0;  // CODIGOEVENTOCALC
    int codigoEvento = 0;      // CODIGOEVENTO
    QString regraCalculo;      // REGRACALCULO
    QString descricao;         // DSEVENTOCALC
};

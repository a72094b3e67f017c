#pragma once
// The evaluator of calculated events over the family's formula engine
// (TnDMRegraBaseCalculo::AvaliarKIV): the receipt's amounts and rates by name, the result
// rounded to the cent half away from zero; a formula the engine refuses (does not read, names
// what the receipt does not have, divides by zero, overflows) comes back as a refusal with the
// engine's own text.
#include "AvaliadorFormula.h"

class TAvaliadorFormulaKIV : public IAvaliadorFormulaEvento {
public:
    TResultadoFormula Avaliar(const QString& formula, const TValoresFormula& valores) const override;

    // The evaluator the receipt generator uses when none is given.
    static const TAvaliadorFormulaKIV& Padrao();
};

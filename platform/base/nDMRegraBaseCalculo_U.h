#pragma once
// The formula engine of calculated events as the modules use it: register the names a
// module's formulas may use, check a formula, evaluate it with the names' values.
//
//   TnDMRegraBaseCalculo regra;
//   regra.RegistrarKIV();
//   if (!regra.ValidarFormulaKIV(texto)) ... regra.UltimoErro() says why and where.
//   kiv::Money v = regra.AvaliarKIV(texto, {{"VLRALUGUEL", aluguel}, ...});
#include "Formula.h"

#include <QString>
#include <map>
#include <set>

class TnDMRegraBaseCalculo {
public:
    // The amounts of a lease amendment that the rental module's formulas may name.
    static const QStringList& NomesKIV();

    // Registers the rental module's names (NomesKIV) for the following checks.
    void RegistrarKIV();
    // Registers one more name (another module's amount).
    void Registrar(const QString& nome);
    const std::set<QString>& Nomes() const { return nomes_; }

    // True when the formula reads and names only registered names; otherwise false and
    // UltimoErro() holds the refusal (with its position).
    bool ValidarFormulaKIV(const QString& formula);
    const QString& UltimoErro() const { return ultimoErro_; }

    // The value of a formula rounded to two places (half away from zero). Raises
    // kiv::formula::ErroFormula for a formula that does not read, a name without a value
    // or a division by zero.
    kiv::Money AvaliarKIV(const QString& formula, const std::map<QString, kiv::Money>& valores) const;
    // The same with rates and percentages as well (six decimals, never rounded to the cent before
    // the formula uses them); a name in both maps takes the amount.
    kiv::Money AvaliarKIV(const QString& formula, const std::map<QString, kiv::Money>& valores,
                          const std::map<QString, kiv::formula::Valor>& taxas) const;
    // The exact value (six decimals).
    kiv::formula::Valor Avaliar(const QString& formula, const std::map<QString, kiv::formula::Valor>& valores) const;

private:
    std::set<QString> nomes_;
    QString ultimoErro_;
};

#include "AvaliadorFormulaKIV.h"

#include "nDMRegraBaseCalculo_U.h"

#include <stdexcept>

TResultadoFormula TAvaliadorFormulaKIV::Avaliar(const QString& formula, const TValoresFormula& valores) const {
    if (formula.trimmed().isEmpty()) return TResultadoFormula::Recusa(QStringLiteral("A fórmula do evento calculado está vazia."));
    TnDMRegraBaseCalculo regra;
    regra.RegistrarKIV();
    // Every amount and rate the receipt offers may be named, besides the module's own names.
    for (const auto& [nome, v] : valores.valores) regra.Registrar(nome);
    for (const auto& [nome, v] : valores.taxas) regra.Registrar(nome);
    try {
        return TResultadoFormula::Valor(regra.AvaliarKIV(formula, valores.valores, valores.taxas));
    } catch (const kiv::Erro& e) {
        return TResultadoFormula::Recusa(e.mensagem());
    } catch (const std::overflow_error&) {
        return TResultadoFormula::Recusa(QStringLiteral("O valor da fórmula é grande demais."));
    } catch (const std::domain_error&) {
        return TResultadoFormula::Recusa(QStringLiteral("Divisão por zero na fórmula."));
    }
}

const TAvaliadorFormulaKIV& TAvaliadorFormulaKIV::Padrao() {
    static const TAvaliadorFormulaKIV padrao;
    return padrao;
}

#pragma once
// The formula language of calculated events: exact decimal arithmetic over numbers and
// the contract's amounts by name.
//
//   formula   := comparacao
//   comparacao:= soma [ ("=" | "<>" | "<" | ">" | "<=" | ">=") soma ]   (true is 1, false 0)
//   soma      := produto { ("+" | "-") produto }
//   produto   := unario { ("*" | "/") unario }
//   unario    := [ "+" | "-" ] primario
//   primario  := numero | NOME | FUNCAO "(" [ formula { ";" formula } ] ")" | "(" formula ")"
//   numero    := digits [ ("," | ".") digits ]        (1000  10,5  0.25)
//
// Names and functions ignore case. Functions: ARRED(x;casas) rounds half away from zero,
// TRUNC(x;casas) drops decimals, MIN(a;b;...), MAX(a;b;...), ABS(x), SE(condição;a;b).
// Values are kept with six decimals (kiv::Decimal6); nothing goes through floating point.
// A formula that cannot be read is refused with a Portuguese text naming the position
// (1 = the first character).
#include "Erro.h"
#include "Money.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <set>

namespace kiv::formula {

using Valor = kiv::Decimal6;

// A refusal: the text already names the position.
class ErroFormula : public kiv::Erro {
public:
    ErroFormula(const QString& texto, int posicao) : kiv::Erro(texto), posicao_(posicao) {}
    int posicao() const { return posicao_; }

private:
    int posicao_;
};

struct No;

// A formula read once and evaluated many times.
class Formula {
public:
    // Reads the text; with `nomes` not empty, a name outside it is refused.
    static Formula Analisar(const QString& texto, const std::set<QString>& nomes = {});
    // The value with the names' values; a name without a value, a division by zero or a
    // value too large is refused.
    Valor Avaliar(const std::map<QString, Valor>& valores) const;
    // The names the formula uses (upper case).
    const std::set<QString>& Nomes() const { return nomes_; }
    const QString& Texto() const { return texto_; }

    Formula(Formula&&) noexcept;
    Formula& operator=(Formula&&) noexcept;
    ~Formula();

private:
    Formula();
    std::unique_ptr<No> raiz_;
    std::set<QString> nomes_;
    QString texto_;
};

}  // namespace kiv::formula

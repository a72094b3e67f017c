#include "nDMRegraBaseCalculo_U.h"

#include "Arredondamento.h"

using kiv::formula::Formula;
using kiv::formula::Valor;

const QStringList& TnDMRegraBaseCalculo::NomesKIV() {
    static const QStringList n = {
        QStringLiteral("VLRALUGUEL"),      // rent
        QStringLiteral("VLRBONIFICACAO"),  // bonus (discount)
        QStringLiteral("VLRLIQUIDO"),      // rent less bonus
        QStringLiteral("VLRTAXADMIN"),     // administration fee amount
        QStringLiteral("PERTAXADMIN"),     // administration fee percentage
        QStringLiteral("PERCMULTA"),       // late-payment fine percentage
        QStringLiteral("VLRMULTACONTRATUAL"),
        QStringLiteral("VLRCAUCAO"),  // deposit
    };
    return n;
}

void TnDMRegraBaseCalculo::RegistrarKIV() {
    for (const QString& n : NomesKIV()) nomes_.insert(n);
}

void TnDMRegraBaseCalculo::Registrar(const QString& nome) { nomes_.insert(nome.trimmed().toUpper()); }

bool TnDMRegraBaseCalculo::ValidarFormulaKIV(const QString& formula) {
    ultimoErro_.clear();
    if (nomes_.empty()) {
        ultimoErro_ = QStringLiteral("Nenhum nome foi registrado para as fórmulas.");
        return false;
    }
    try {
        Formula::Analisar(formula, nomes_);
        return true;
    } catch (const kiv::formula::ErroFormula& e) {
        ultimoErro_ = e.mensagem();
        return false;
    }
}

Valor TnDMRegraBaseCalculo::Avaliar(const QString& formula, const std::map<QString, Valor>& valores) const {
    return Formula::Analisar(formula, nomes_).Avaliar(valores);
}

kiv::Money TnDMRegraBaseCalculo::AvaliarKIV(const QString& formula, const std::map<QString, kiv::Money>& valores) const {
    return AvaliarKIV(formula, valores, {});
}

kiv::Money TnDMRegraBaseCalculo::AvaliarKIV(const QString& formula, const std::map<QString, kiv::Money>& valores,
                                            const std::map<QString, Valor>& taxas) const {
    std::map<QString, Valor> v(taxas);
    for (const auto& [k, m] : valores) v[k] = Valor::fromRaw(m.raw() * 100);  // scale 4 -> 6, exact
    const Valor r = Nutil::RoundValor(Avaliar(formula, v), 2);
    return kiv::Money::fromRaw(r.raw() / 100);  // exact after rounding to two places
}

#pragma once
// Income-tax withholding (IRRF) on rent that a legal-entity tenant pays to an
// individual owner: the progressive monthly table applied to each owner's share.
#include "Recibo.h"

#include <vector>

struct TFaixaIrrf {
    kiv::Money valorInicial;  // VALORINICIAL
    kiv::Money valorFinal;    // VALORFINAL
    kiv::Decimal6 aliquota;   // ALIQUOTA, percent
    kiv::Money desconto;      // DESCONTO, amount to deduct
};

// One IRRF table (IRRF with its IRRFFAIXA rows).
class TIrrf {
public:
    kiv::Money valorIgnorado;  // VALORIGNORADO: a tax below it is not withheld
    std::vector<TFaixaIrrf> faixas;
    int codigoEvento = 0;  // event that carries the withholding on both sides

    // Brackets with lower limit above the upper, negative rates or overlapping brackets are refused.
    void Validar() const;
    // The bracket of a base: the one whose closed interval holds it; a base above
    // every bracket takes the highest one; nothing below the first.
    const TFaixaIrrf* FaixaDe(kiv::Money base) const;
};

// Who is involved: withholding happens only when the contract asks for it, the
// tenant is a legal entity and the owner an individual.
struct TCondicaoIrrf {
    bool contratoRetem = false;  // IRRF = "1" of CONTRATOCONFIGURACAO
    TTipoInscricao inscricaoInquilino = TTipoInscricao::Nenhuma;
};

class TServicoCalcularIrrfRecibo {
public:
    explicit TServicoCalcularIrrfRecibo(TIrrf tabela);

    // Tax of a base: RoundValor(base × aliquota / 100 - desconto, 2); 0 when that is
    // not positive or is below the ignored value.
    kiv::Money CalcularImposto(kiv::Money base) const;
    // The base of an owner: the owner's rent credit less the owner's administration fee
    // (the fee paid to collect the rent is not taxable income of the owner).
    static kiv::Money BaseProprietario(const TRecibo& recibo, int codigoPessoa, const TEventosEmpresa& ev);

    // Applies the withholding to the receipt: removes earlier IRRF events, then for each
    // individual owner with tax adds an owner event (-1) and a tenant event (-1) of the same
    // amount (the tenant withholds it and pays it to the tax office). Amounts and titles of the
    // receipt are recomputed. Returns the total withheld.
    kiv::Money Calcular(TRecibo& recibo, const TCondicaoIrrf& condicao, const std::vector<Locacao::TParticipacao>& proprietarios,
                        const TEventosEmpresa& ev) const;

private:
    TIrrf tabela_;
};

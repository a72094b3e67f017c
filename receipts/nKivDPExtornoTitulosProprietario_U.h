/*
 * Answers the owner side to the shared reversal screen, which would raise in getTipoPessoa without
 * it, and supplies the look-up and label for the person parameter and grid column.
 */
#pragma once
// "Cancelar Pagamentos": the settlement reversal of the Proprietario side.
#include "nKivDPExtornoTitulos_U.h"

class TnKivDPExtornoTitulosProprietario : public TnKivDPExtornoTitulos {
    KIV_CLASSE(TnKivDPExtornoTitulosProprietario)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    std::optional<TTipoPessoa> LadoDaTela() const override { return TTipoPessoa::Proprietario; }

protected:
    QString ConsultaPessoa() const override { return QStringLiteral("nDuzDCPESSOAPROPRIETARIO"); }
    QString RotuloPessoa() const override { return QStringLiteral("Proprietário"); }
};

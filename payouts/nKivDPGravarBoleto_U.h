#pragma once
// The slip writer: issues a slip for every receipt marked in the open "Gerar Boletos"
// module, in one transaction. It locks the company's slip configurations first (so a
// second run of the same company waits and is refused instead of taking the same
// our-numbers), builds every slip with the bank's rules, stores it, links its receipt only
// while the receipt still has no slip, writes back the our-number counters and commits.
// After the commit it offers to print the slips; a print failure never undoes the save.

#include "TnDMPowerParam.h"

#include <vector>

class TnKivDPEmissaoBoleto;

struct TnNossoNumero {
    int CodigoConfiguracao = 0;
    int NossoNumero = 0;
};

class TnKivDPGravarBoleto : public TnDMPowerParam {
    KIV_CLASSE(TnKivDPGravarBoleto)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    void DataModuleCreate() override;
    void Executar() override;

    static inline const QString kErroGerar = QStringLiteral("Erro ao tentar gerar boleto!");
    static inline const QString kPerguntaImprimir = QStringLiteral("Deseja imprimir os boletos ?");
    static inline const QString kRelatorio = QStringLiteral("nKivRRBoletoGrafico");
};

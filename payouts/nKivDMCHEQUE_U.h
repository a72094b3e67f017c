#pragma once
// The cheque register (YSTCHEQUE): a cheque keyed in here is drawn on the company's own
// account (CODIGOPESSOAFIN = the company) and takes its code from the cheque generator. A
// cheque that pays owner titles is not deleted here: its payout is cancelled by "Cancelar
// Cheques", which frees the settlements it marked.
#include "TnDMClientDataSet.h"

class TnKivDMCHEQUE : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMCHEQUE)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCHEQUE"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CodigoEscrit"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

protected:
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
};

namespace nKivCheque {
// Refuses deleting a cheque that pays titles.
void RecusarExclusaoComTitulos(int codigoEscrit, int codigoCheque);
}  // namespace nKivCheque

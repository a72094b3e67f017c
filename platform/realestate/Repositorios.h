#pragma once
// What the database side provides to the receipt domain. Implemented over the
// framework connection; every writer works inside the caller's transaction.
#include "BuildRecibo.h"
#include "Irrf.h"
#include "Repasse.h"

#include <vector>

class IDadosReciboRep {
public:
    virtual ~IDadosReciboRep() = default;
    // Everything a receipt of the reference is built from: the amendment whose validity holds the
    // competence, tenant, owners with shares, company events and rates, the contract's date
    // configuration, the pending variable entries and the programmed entries of the property.
    virtual TDadosRecibo Carregar(const TReferencia& referencia) = 0;
};

class IReciboRep {
public:
    virtual ~IReciboRep() = default;
    // Whether the property already has a receipt for the amendment and competence.
    virtual bool ExisteRecibo(const TReferencia& referencia, int codigoContrato, int codigoContratoLocacao) = 0;
    // Writes the receipt with its events (assigning CODIGORECIBO), and the consumed variable entries' links.
    virtual void Salvar(TRecibo& recibo, const std::vector<int>& seqVariaveisConsumidos) = 0;
};

class IIrrfRep {
public:
    virtual ~IIrrfRep() = default;
    virtual TIrrf UltimaTabela() = 0;  // the table of the highest CODIGOIRRF; empty without one
};

class IRepasseRep {
public:
    virtual ~IRepasseRep() = default;
    virtual std::vector<TBaixaTitulo> BaixasDosTitulos(int codigoEscrit, const std::vector<int>& titulos) = 0;
    virtual void GravarVinculos(int codigoEscrit, const std::vector<TVinculoRepasse>& vinculos) = 0;
    // Clears PAGADORTITULO of the settlements linked to the payout and deletes its links.
    virtual int DesfazerRepasse(int codigoEscrit, TMarcadorRepasse tipo, int codigoRepasse) = 0;
};

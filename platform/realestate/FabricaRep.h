#pragma once
// The repositories of the property, the contract and the receipts over the
// database, and the factory the callers obtain them from. Every writer works
// inside the caller's transaction when one is open.
#include "Imovel.h"
#include "RepositoriosBanco.h"

#include <memory>

class TContratoRepBanco : public IContratoRep {
public:
    explicit TContratoRepBanco(kiv::db::TnDMConexao& con) : con_(con) {}
    // CONTRATO with the tenant's name and kind, CONTRATOLOCACAO rows in code order,
    // CONTRATOEVENTOCALC rows in code order, the company's termination-fine event.
    TContrato Carregar(int codigoEscrit, int codigoContrato) override;
    // Updates CODIGOIMOVEL, CODIGOPESSOAFIN, BAIXADO and DTBAIXA of the contract row; inserts it
    // when it does not exist (code 0: the company's next). Refuses a contract without property or tenant.
    void Salvar(TContrato& contrato) override;
    // The calculated events of `leituras`'s company taken from it (null: read per contract).
    void UsarLeituras(const TLeiturasDaEmpresa* leituras) { leituras_ = leituras; }

private:
    kiv::db::TnDMConexao& con_;
    const TLeiturasDaEmpresa* leituras_ = nullptr;
};

class TImovelRepBanco : public IImovelRep {
public:
    explicit TImovelRepBanco(kiv::db::TnDMConexao& con) : con_(con) {}
    // IMOVEL, its open owner links of kind 1 with names (person order) and its current contract.
    std::shared_ptr<TImovel> Carregar(int codigoImovel, int codigoEscrit) override;
    // The company's properties that admit rental (NEGOCIACAO 1 or 2) and have an owner link in
    // force, in code order: the ones the monthly generator looks at.
    std::vector<int> ImoveisDeLocacao(int codigoEscrit);
    // Owners and the contract's calculated events of `leituras`'s company taken from it (null:
    // read per property).
    void UsarLeituras(const TLeiturasDaEmpresa* leituras) { leituras_ = leituras; }

private:
    kiv::db::TnDMConexao& con_;
    const TLeiturasDaEmpresa* leituras_ = nullptr;
};

// The factory of the receipt domain's repositories, all on the connection it is given.
class TFabricaRepCds {
public:
    explicit TFabricaRepCds(kiv::db::TnDMConexao& con) : con_(con) {}
    std::unique_ptr<IImovelRep> CriarImovelRep() const { return std::make_unique<TImovelRepBanco>(con_); }
    std::unique_ptr<IContratoRep> CriarContratoRep() const { return std::make_unique<TContratoRepBanco>(con_); }
    std::unique_ptr<IReciboRep> CriarReciboRep() const { return std::make_unique<TReciboRepBanco>(con_); }
    std::unique_ptr<IDadosReciboRep> CriarDadosReciboRep() const { return std::make_unique<TDadosReciboRepBanco>(con_); }
    std::unique_ptr<IIrrfRep> CriarIrrfRep(int codigoEscrit) const { return std::make_unique<TIrrfRepBanco>(codigoEscrit, con_); }

private:
    kiv::db::TnDMConexao& con_;
};

#pragma once
// The property and its lease contract as the callers load them: a property
// (IMOVEL) with its owners and its current contract; a contract (CONTRATO) with
// its tenant, its amendments (CONTRATOLOCACAO), its calculated events and its
// termination state. Plain values; the repositories read and write them.
#include "BuildRecibo.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// An owner of the property (open owner link of IMOVELPESSOA, kind 1).
struct TProprietarioImovel {
    int codigoPessoa = 0;
    QString nome;
    kiv::Decimal6 percentual;  // PORCENTAGEM
    bool responsavel = false;  // RESPONSAVEL "1"
    TTipoInscricao inscricao = TTipoInscricao::Fisica;
};

class TContrato {
public:
    int codigoEscrit = 0;
    int codigoContrato = 0;  // 0: the property has no current contract
    int codigoImovel = 0;
    int codigoInquilino = 0;  // CODIGOPESSOAFIN, the responsible tenant
    QString nomeInquilino;
    TTipoInscricao inscricaoInquilino = TTipoInscricao::Nenhuma;
    bool baixado = false;                             // BAIXADO "1": terminated
    QDate dtBaixa;                                    // DTBAIXA: the termination date
    int eventoMultaRescisao = 0;                      // the company's termination-fine event (CODIGOEVENTORESCCONT)
    std::vector<TTermosLocacao> aditivos;             // in amendment-code order
    std::vector<TEventoCalculado> eventosCalculados;  // CONTRATOEVENTOCALC, in code order

    int getCodigo() const { return codigoContrato; }
    bool Rescindido() const { return baixado; }

    // The amendment in force on the date (DTVIGINI <= date <= DTVIGFIM); when none is, the one
    // whose validity touches the date's month (a first or last month covered in part). Among
    // several, the latest start, then the highest code. Nothing when no amendment touches the month.
    const TTermosLocacao* BuscaAditivo(QDate data) const;
    // The current amendment (the highest CODIGOCONTRATOLOCACAO) as a new object, or nothing
    // when the contract has none.
    std::optional<TTermosLocacao> CriarAditamento() const;

    // Terminates the contract on the date. Refused: no date, a contract already terminated, a
    // date before the contract's start.
    void Rescindir(QDate data);
    // Undoes the termination (when the termination receipt is deleted).
    void Reativar();
};

class TImovel {
public:
    int codigoEscrit = 0;
    int codigoImovel = 0;
    int negociacao = 0;                              // NEGOCIACAO: 1 and 2 admit rental
    QString referencia;                              // REF
    std::vector<TProprietarioImovel> proprietarios;  // open owner links, in person order

    // The current contract: of the property's contracts not terminated, the highest code; an
    // empty contract (code 0) when every contract is terminated or there is none.
    const TContrato& getContrato() const { return contrato_; }
    TContrato& getContrato() { return contrato_; }
    void setContrato(TContrato c) { contrato_ = std::move(c); }

    std::vector<int> CodigosProprietarios() const;
    const TProprietarioImovel* Proprietario(int codigoPessoa) const;
    // "Imóvel 77 - Casa 77" (without the reference: "Imóvel 77").
    QString Descricao() const;

private:
    TContrato contrato_;
};

// ---- repositories ------------------------------------------------------------

class IImovelRep {
public:
    virtual ~IImovelRep() = default;
    // The property of the company with its owners and current contract. Refuses an unknown property.
    virtual std::shared_ptr<TImovel> Carregar(int codigoImovel, int codigoEscrit) = 0;
};

class IContratoRep {
public:
    virtual ~IContratoRep() = default;
    // The contract with its tenant, amendments and calculated events. Refuses an unknown contract.
    virtual TContrato Carregar(int codigoEscrit, int codigoContrato) = 0;
    // Writes the contract row (tenant, termination flag and date) inside the caller's transaction;
    // a new contract (code 0) takes the company's next code. The amendments are not written here.
    virtual void Salvar(TContrato& contrato) = 0;
};

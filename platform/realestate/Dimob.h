#pragma once
// The data of a company's yearly DIMOB (the real-estate activity declaration of the
// federal revenue): the declarant and one rental sheet per contract and owner that had
// owner-side settlements in the year, with that owner's rent, commission and withheld
// tax per month of the settlement date. The schema holds no sale data: the two sale
// lists stay empty.
//
//   declarant  the company's person: name, CNPJ (digits), default address (street line,
//              number, complement), state, the municipality's revenue code
//              (MUNICIPIO.CODIGOSIAFI), and the CPF of the person responsible
//              (EMPRESACONFIGURACAO.CPFRESPONSAVELDIMOB)
//   sheet      lessor = the owner of the settled owner title; lessee = the contract's tenant;
//              contract number and date (signature of its first lease terms, else their
//              start); property type "U" (urban); the property's address, CEP, municipality
//              and state
//   months     rent, commission and tax = the sums of the owner's settlement events of the
//              company's payout (CODIGOEVENTOPROP), administration-fee (CODIGOEVENTOADMIN)
//              and IRRF (CODIGOEVENTOIRRF) events, by the month of DTPAGAMENTO
//
// A declarant without CNPJ, without the responsible's CPF or without municipality code,
// or a negative month amount, is an EValidacaoDadosDimob naming what is missing.
#include "Erro.h"
#include "Money.h"
#include "Nutildb.h"
#include "TnDMConexao.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace Ndimob {

class EValidacaoDadosDimob : public kiv::Erro {
public:
    using kiv::Erro::Erro;
};

struct TDeclarante {
    QString Nome, Cnpj, Endereco, Uf, CpfResponsavel;
    int Municipio = 0;
};

struct TRendimento {
    kiv::Money Aluguel, Comissao, Imposto;
};

struct TFichaRendimento {
    int Sequencia = 0;
    QString CpfCnpjLocador, NomeLocador, CpfCnpjLocatario, NomeLocatario;
    int Contrato = 0;
    QDate DataContrato;
    QString TipoImovel = QStringLiteral("U");
    QString EnderecoImovel, Cep, Uf;
    int Municipio = 0;
    std::array<TRendimento, 12> Meses{};
    // The month's figures, 1 (January) to 12.
    const TRendimento& getRentimento(int mes) const { return Meses.at(size_t(mes - 1)); }
};

struct TFichaVendaIncorp {
    QString CnpjDeclarante;
    int Sequencia = 0;
    QString CpfCnpjComprador, NomeComprador, Contrato;
    QDate DataContrato;
    kiv::Money ValorOperacao, ValorPagoAno;
    QString TipoImovel, Endereco, Cep, Uf;
    int Municipio = 0;
};

struct TFichaVendaInterm {
    QString CnpjDeclarante;
    int Sequencia = 0;
    QString CpfCnpjVendedor, NomeVendedor, CpfCnpjComprador, NomeComprador, Contrato;
    QDate DataContrato;
    kiv::Money ValorOperacao, Comissao;
    QString TipoImovel, Endereco, Cep, Uf;
    int Municipio = 0;
};

// A list walked as the file writer walks it: Rewind, then Current and Next.
template <class T>
class TFichas {
public:
    void Add(T f) { itens_.push_back(std::move(f)); }
    int GetCountItems() const { return int(itens_.size()); }
    void Rewind() { pos_ = 0; }
    bool Next() { return ++pos_ < itens_.size(); }
    const T& Current() const { return itens_.at(pos_); }
    bool Fim() const { return pos_ >= itens_.size(); }
    const std::vector<T>& Itens() const { return itens_; }
    void Clear() {
        itens_.clear();
        pos_ = 0;
    }

private:
    std::vector<T> itens_;
    size_t pos_ = 0;
};
using TFichasRendimentos = TFichas<TFichaRendimento>;
using TFichasVendasIncorp = TFichas<TFichaVendaIncorp>;
using TFichasVendasInterm = TFichas<TFichaVendaInterm>;

class TnDimob {
public:
    explicit TnDimob(kiv::db::TnDMConexao& con) : con_(con) {}

    int Ano = 0;
    int CodigoEscrit = 0;
    QString CodigoImovel;        // code list of properties ("1;3;5-9"), empty: all
    QString CodigoProprietario;  // code list of owners, empty: all
    bool GerarVendaInterm = false, GerarVendaIncorp = false, GerarLocacao = true;

    // Gathers the year's data; true when there is something to declare. Raises
    // EValidacaoDadosDimob for declarant data the file cannot do without.
    bool Executar();
    // The two steps of the rental sheets, apart for measuring: the one query of the year's
    // owner settlement events, and the sheets built from its rows (replacing any built).
    std::unique_ptr<kiv::db::TnSQLQuery> ConsultarRendimentos();
    void MontarRendimentos(const kiv::db::TnSQLQuery& q);

    const TDeclarante& Declarante() const { return declarante_; }
    TFichasRendimentos& FichasRendimentos() { return rendimentos_; }
    TFichasVendasIncorp& FichasVendasIncorp() { return incorp_; }
    TFichasVendasInterm& FichasVendasInterm() { return interm_; }

private:
    void lerDeclarante();
    void lerRendimentos();
    kiv::db::TnDMConexao& con_;
    TDeclarante declarante_;
    TFichasRendimentos rendimentos_;
    TFichasVendasIncorp incorp_;
    TFichasVendasInterm interm_;
};

}  // namespace Ndimob

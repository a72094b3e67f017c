#pragma once
// The rows of service invoices: the company's invoice settings, the receipts to invoice, the
// invoices of a series and the receipt links. Works on the given connection, inside the
// caller's transaction; columns are read by name.
#include "NotaFiscal.h"
#include "TnDMConexao.h"

#include <optional>

namespace kiv::notas {

struct ConfiguracaoNotaEmpresa {
    bool emite = false;
    std::optional<kiv::Money> aliquotaIss;  // empty: no ISS
    int eventoTaxa = 0;                     // CODIGOEVENTOADMIN: the fee event and service code
};

class RepositorioNotaFiscal {
public:
    explicit RepositorioNotaFiscal(kiv::db::TnDMConexao& con) : con_(con) {}

    ConfiguracaoNotaEmpresa Configuracao(int empresa);
    // Receipts without invoice whose tenant title was settled in the period, with their fee
    // (`filtroServico` on the fee event, `filtroCliente` on the client, as typed; empty: all).
    std::vector<ReciboParaNota> RecibosParaNota(int empresa, const QDate& inicio, const QDate& fim, int eventoTaxa,
                                                const QString& filtroServico, const QString& filtroCliente);
    // The first number of [primeiro, ultimo] already stored in the series (0 when none).
    int PrimeiraExistente(int empresa, const QString& serie, int primeiro, int ultimo);
    void Inserir(int empresa, const QString& serie, const NotaFiscal& n, const QDate& emissao, const QString& periodo,
                 const QString& observacao);
    // Points the receipt to the invoice while it has none; false when it already has one.
    bool VincularRecibo(int empresa, int recibo, const QString& serie, int numero);

private:
    kiv::db::TnDMConexao& con_;
};

}  // namespace kiv::notas

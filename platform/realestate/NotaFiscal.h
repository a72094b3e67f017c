#pragma once
// Service invoices: the tax kinds, the ISS of an invoice and how the receipts of a run are
// grouped into invoices. No SQL here (RepositorioNotaFiscal.h reads and writes them).
//
// Rules (the office's): a receipt is invoiced for its administration fee (the company's fee
// event, which is also the invoice line's service code). "Detalhar Cliente" gives one invoice
// per client (the property's responsible owner, else its first open owner), one line per
// receipt; "Nota Única" gives one invoice to the company's own person with a line per receipt.
// ISS (kind 4) is charged on the gross at the company's rate, rounded half away from zero to
// the cent; no rate, no ISS. Net = gross - taxes.
#include "Money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace kiv::notas {

enum TnTipoImposto { ipIrrf = 0, ipPis = 1, ipCofins = 2, ipCsll = 3, ipIss = 4, ipInss = 5, ipIssRetido = 6 };
enum TnTipoEmissaNota { miDetalharCli = 0, miNotaUnica = 1 };

}  // namespace kiv::notas

// The name=value list of the tax kinds ("0=IRRF;...;6=ISS Retido").
QString NomesValoresTipoImposto();

namespace kiv::notas {

// ISS of a gross amount at a rate in percent (two places), half away from zero to the cent.
kiv::Money CalcularIss(kiv::Money bruto, kiv::Money aliquota);

struct ReciboParaNota {
    int recibo = 0;
    int imovel = 0;
    QDate competencia;
    kiv::Money taxa;  // the administration fee invoiced
    int cliente = 0;  // the property's responsible owner (0: none)
};

struct ItemNota {
    int item = 0;
    int servico = 0;
    QString observacao;
    kiv::Money valor;
    int recibo = 0;
};

struct ImpostoNota {
    TnTipoImposto tipo = ipIss;
    kiv::Money base, aliquota, valor;
};

struct NotaFiscal {
    int numero = 0;
    int cliente = 0;
    std::vector<ItemNota> itens;
    std::vector<ImpostoNota> impostos;
    kiv::Money bruto, imposto, liquido;
};

// Groups the receipts into invoices numbered from `primeiro` (receipts without fee or without
// client are left out; the caller warns about them). `pessoaEmpresa`: the client of "Nota
// Única". `aliquotaIss`: empty for no ISS.
std::vector<NotaFiscal> MontarNotas(const std::vector<ReciboParaNota>& recibos, TnTipoEmissaNota modo, int pessoaEmpresa, int servico,
                                    int primeiro, std::optional<kiv::Money> aliquotaIss);

}  // namespace kiv::notas

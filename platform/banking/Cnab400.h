#pragma once
// Pieces shared by the CNAB 400 layouts of the banks.
#include "Leiaute.h"
#include "Boleto.h"

namespace kiv::banco {

// Return header: "02RETORNO01COBRANCA", bank at 77-79, date at 95-100.
TRegistro Header400Retorno(QList<TCampo> proprios = {});
// Remittance header: "01REMESSA01COBRANCA", bank at 77-79, date at 95-100;
// `proprios` are the bank's own fields between them (27-46, 101-394).
TRegistro Header400Remessa(const char *nomeBanco, QList<TCampo> proprios);
TRegistro Trailer400();

// Registration kind of a person as the 400 layouts write it: 01 CPF, 02 CNPJ.
int TipoInscricao400(const TPessoa &p);
// "street, number complement" of a payer.
QString EnderecoCompleto(const TEndereco &e);

} // namespace kiv::banco

#pragma once
// Pieces shared by the CNAB 400 layouts of the banks.
#include "Leiaute.h"
#include "Boleto.h"
#include <QHash>
#include <functional>

namespace kiv::banco {

// Return header: "02RETORNO01COBRANCA", bank at 77-79, date at 95-100;
// `proprios` are the bank's own fields (27-46, 101-394).
TRegistro Header400Retorno(QList<TCampo> proprios = {});
// Remittance header: "01REMESSA01COBRANCA", bank at 77-79, date at 95-100;
// `proprios` are the bank's own fields between them (27-46, 101-394).
TRegistro Header400Remessa(const char* nomeBanco, QList<TCampo> proprios);
TRegistro Trailer400();

// Positions 107-332 and 395-400 of the return detail Banco do Brasil
// publishes as CBR643, which Sicoob's CNAB 400 return repeats: wallet,
// occurrence and its date, document, due date, value, paying bank, kind,
// credit date, fee and the amounts up to the adjustment value.
QList<TCampo> CamposRetornoCbr643();

// Occurrence texts the CNAB 400 collection returns of Santander and Sicoob
// share with Banco do Brasil's.
const QHash<QString, QString>& Ocorrencias400();

class TBanco;
struct TContextoRemessa;

// Writes a CNAB 400 collection remittance: the header, one detail per slip
// and the trailer, each with its line number at 395-400. The details get the
// fields most banks share (see PreencherDetalhe400) before the bank's own
// step; `depois` may add records after a detail (Itaú's fine record).
struct TEscrita400 {
    std::function<void(TLinha& header, const TBoleto& primeiro)> header;
    std::function<void(TLinha& detalhe, const TBoleto& b)> detalhe;
    std::function<void(QStringList& linhas, const TBoleto& b)> depois;
    std::function<void(TLinha& trailer, const TBoleto& primeiro)> trailer;
};
QStringList GerarRemessa400(const TBanco& banco, const TLeiaute& leiaute, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx,
                            const TEscrita400& escrita);

// The fields most CNAB 400 details share, written where the record has
// them: document number, due date, value, kind, acceptance, issue date,
// interest per day, IOF, rebate, discount up to a date, the payer and the
// payer's address.
void PreencherDetalhe400(TLinha& d, const TBanco& banco, const TBoleto& b, const TContextoRemessa& ctx);

// Registration kind of a person as the 400 layouts write it: 01 CPF, 02 CNPJ.
int TipoInscricao400(const TPessoa& p);
// The fine as a percentage of the face value with two decimals (200 = 2,00%),
// rounded half up, as Bradesco and Sicredi take it.
std::int64_t PercentualMulta(const TBoleto& b);
// "street, number complement" of a payer.
QString EnderecoCompleto(const TEndereco& e);

}  // namespace kiv::banco

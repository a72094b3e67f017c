#pragma once
// The reads of the settlement screens (tenant receipts and owner payments), of their
// reversal, of the settlement value dialog, of the apportionment, of the ABC curve and of
// the receipt printing. Every operation is a named read on the connection it is given;
// typed values reach SQL only as bound parameters, multi-select texts only through the
// interval filter (which refuses anything but codes and dates).
#include "Money.h"
#include "TiposImobiliaria.h"
#include "TnDMConexao.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ConsultasBaixa {

using kiv::db::TnDMConexao;

// What the settlement screen lists.
struct FiltroBaixas {
    int codigoEscrit = 0;
    TTipoPessoa lado = TTipoPessoa::Inquilino;
    QDate dataIni, dataFim;  // due date (tenant) or payout date (owner); each end only when both are given
    QDate competencia;       // invalid: any
    QString pessoas;         // interval-filter text of persons
    QString imoveis;         // interval-filter text of properties
    QStringList situacoes;   // ticked situations ("0" open, "1" settled); empty: open only
    QString nossoNumero;     // tenant side: the bank slip's NUMEROBANCARIO
};

// One row of the settlement screen: a receipt, a person of the side and that person's title.
struct LinhaBaixa {
    int codigoEscrit = 0;
    int codigoRecibo = 0;
    int codigoPessoa = 0;
    QString nome;
    int codigoImovel = 0;
    QString descricaoImovel;
    int codigoTitulo = 0;  // 0: the receipt has no title of the person yet
    int situacao = 0;      // 0 open, 1 settled
    QDate competencia;
    QDate vencimento;  // tenant: due date; owner: payout date
    QDate vencBonif, vencMulta;
    kiv::Money valorNominal;     // tenant: the title's value (the receipt's VLRALUGUEL without one); owner: the net payout
    kiv::Money valorBonificado;  // the receipt's VLRBONIFICADO
    kiv::Money valorMulta;       // the receipt's VLRMULTA
    kiv::Money valorPago;        // settled so far on the title: VLRPAGO (tenant) or VLRNOMINAL (owner)
    bool recebido = false;       // owner side: the tenant's title has a settlement
    bool garantido = false;      // the lease guarantees the rent
};
std::vector<LinhaBaixa> ListarBaixas(TnDMConexao& con, const FiltroBaixas& f);

// The tenant's latest settlement of a receipt (the owner-side suggestion's source).
struct BaixaInquilino {
    kiv::Money desconto, multa, juros, bonificado;
};
std::optional<BaixaInquilino> UltimaBaixaInquilino(TnDMConexao& con, int codigoEscrit, int codigoRecibo);
// The owner's part of the receipt's owner side: this owner's signed amounts and those of
// every owner (the share is parte / todos; todos 0 means no share).
struct ParteProprietario {
    kiv::Money parte, todos;
};
ParteProprietario ParteDoProprietario(TnDMConexao& con, int codigoEscrit, int codigoRecibo, int codigoPessoa);
// OPCAOSISTEMA.SUGESTAOVALORESPAGAMENTO (1 when there is no row or no value).
int OpcaoSugestaoValores(TnDMConexao& con);
// PERTAXADMIN of the lease terms the receipt refers to (0 when none).
kiv::Decimal6 PercentualTaxaAdmin(TnDMConexao& con, int codigoEscrit, int codigoRecibo);

// What the reversal screen lists: settled titles of one side.
struct FiltroEstorno {
    int codigoEscrit = 0;
    TTipoPessoa lado = TTipoPessoa::Inquilino;
    QDate vencIni, vencFim;  // each range only when both ends are given
    QDate pagtoIni, pagtoFim;
    QDate competencia;
    QString pessoas, imoveis;
};
// One settlement of a settled title (a settled title without any settlement gives one row
// with baixa 0).
struct LinhaEstorno {
    int codigoEscrit = 0;
    int codigoTitulo = 0;
    int codigoBaixa = 0;
    int codigoImovel = 0;
    QString descricaoImovel;
    int codigoRecibo = 0;
    int codigoPessoa = 0;
    QString nome;
    QDate vencimento;
    kiv::Money valor;
    kiv::Money desconto, multa, juros, tarifas, pago;
    QDate pagamento, lancamento;
    int codigoCheque = 0;
    int pagador = 0;         // the payout marker (0 none, 2 cheque, other: remittance or cash)
    bool repassada = false;  // a payout recorded the settlement (TITULOSBAIXAREPASSE)
};
std::vector<LinhaEstorno> ListarEstornos(TnDMConexao& con, const FiltroEstorno& f);
// The settlements of a title, with the payout state and whether the title was split off
// another (CODIGOTITULOORIGEM).
struct BaixaDoTitulo {
    int codigoBaixa = 0;
    QDate pagamento;
    int pagador = 0;
    bool repassada = false;
    kiv::Money pago;
};
struct TituloBaixado {
    int codigoTitulo = 0;
    int origem = 0;  // 0: not split off another title
    int situacao = 0;
    std::vector<BaixaDoTitulo> baixas;
};
std::optional<TituloBaixado> LerTituloBaixado(TnDMConexao& con, int codigoEscrit, int codigoTitulo);
// Sets a settled title open again when it has no settlement left (a settled title without
// settlements). Answers the rows changed.
int ReabrirTitulo(TnDMConexao& con, int codigoEscrit, int codigoTitulo);

// A person's events of a receipt (apportionment).
struct EventoPessoa {
    int codigoEvento = 0;
    int operacao = 1;
    kiv::Money valor;  // unsigned, as stored
};
std::vector<EventoPessoa> EventosDaPessoa(TnDMConexao& con, int codigoEscrit, int codigoRecibo, int codigoPessoa);

// The ABC curve: amounts paid per group, year and month of payment.
enum class TipoCurvaAbc { Proprietario = 0, Imovel = 1, TipoImovel = 2, Angariador = 3, Inquilino = 4 };
struct LinhaCurvaAbc {
    qlonglong grupo = 0;  // the group's code (person, property, property type)
    QString descricao;
    int ano = 0, mes = 0;
    kiv::Money valor;
};
// Settlements of the company paid from the first day of `inicio`'s month to the last day
// of `fim`'s month, ordered by year and month. Owner and tenant reports go by the side of
// the receipt link (RECIBOTITULOS.TIPOPESSOA), not by the title's sign.
std::vector<LinhaCurvaAbc> ConsultarCurvaAbc(TnDMConexao& con, int codigoEscrit, TipoCurvaAbc tipo, QDate inicio, QDate fim);

// The print data of settled titles: one entry per title code, in the order given.
struct LinhaEventoImpressao {
    int codigoEvento = 0;
    QString descricao;
    int operacao = 1;
    kiv::Money valor;
};
struct DadosImpressaoRecibo {
    int codigoTitulo = 0;
    int codigoBaixa = 0;
    int codigoRecibo = 0;
    QDate competencia;
    int codigoImovel = 0;
    QString descricaoImovel;
    int codigoPessoa = 0;
    QString nomePessoa;
    QDate vencimento, pagamento;
    kiv::Money nominal, bonificado, desconto, multa, juros, tarifas, pago;
    std::vector<LinhaEventoImpressao> eventos;
};
// Each code's latest settlement with its event lines; a code without a settlement is
// refused ("O título 9 não possui baixa para impressão.").
std::vector<DadosImpressaoRecibo> LerDadosImpressao(TnDMConexao& con, int codigoEscrit, const std::vector<int>& titulos);

}  // namespace ConsultasBaixa

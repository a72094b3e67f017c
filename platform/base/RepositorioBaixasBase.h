#pragma once
// Where the SQL of the receivable settlements of the financial and sales modules and of their
// postings lives (ReceberFinanceiro.h, TitulosVendas.h). One operation is one statement or one
// read; values go as bound parameters, table and column names are the code's own.
#include "Money.h"
#include "TnDMConexao.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The receipt-side accounts and histories of the company's YSTCFGLOCACAO row, which the
// postings of receivables use.
struct TCfgRecebimentoBase {
    int contaJuros = 0, histJuros = 0;
    int contaMulta = 0, histMulta = 0;
    int contaDesconto = 0, histDesconto = 0;
    int contaTarifa = 0, histTarifa = 0;
    int histBoleto = 0;  // the history of the money received through a slip
};

// A line of a financial transaction (YSTACERTOLANC).
struct TLinhaAcertoBase {
    int conta = 0;
    char natureza = 'D';
    kiv::Money valor;
    int historico = 0;
    QString complemento;
};

// A financial-module receivable as a settlement reads it.
struct TReceberFinanceiroLido {
    int situacao = 0;
    kiv::Money saldo;
    int conta = 0;
    QString documento;
};

// A sales receivable as a settlement reads it.
struct TTituloVendaLido {
    int situacao = 0;
    kiv::Money valor;
    kiv::Money saldo;  // SALDO, or VALOR when never settled
};

// A recorded sales settlement.
struct TBaixaVendaLida {
    QDate data;
    kiv::Money nominal, juros, multa, desconto, tarifa, pago;
    int conta = 0, pessoa = 0, acerto = 0, recibo = 0;
    bool integrar = true;
};

class TBaixasBaseRepBanco {
public:
    explicit TBaixasBaseRepBanco(kiv::db::TnDMConexao& con) : con_(con) {}

    // ---- configuration and chart ----
    bool EmpresaExiste(int codigoEscrit);
    QDate DataInicio(int codigoEscrit);  // invalid when none
    std::optional<TCfgRecebimentoBase> ConfiguracaoRecebimento(int codigoEscrit);
    int ContaDaPessoa(int codigoPessoa, int grupo);  // 0 when none

    // ---- financial transactions ----
    int ProximoAcerto();
    void InserirAcerto(int codigoEscrit, int acerto, QDate data, kiv::Money valor, int modulo, int finalidade);
    void InserirLinha(int codigoEscrit, int acerto, int seq, const TLinhaAcertoBase& linha);

    // ---- financial-module receivables ----
    std::optional<TReceberFinanceiroLido> ReceberFinanceiro(int codigoEscrit, int cab, int receber);
    int ProximaBaixaReceber(int codigoEscrit, int cab, int receber);
    // Lowers the balance by the nominal part and adds the amounts, only on an open row whose
    // balance is still `saldoLido` and at least the nominal part; answers whether the row was taken.
    bool BaixarSaldoReceber(int codigoEscrit, int cab, int receber, kiv::Money saldoLido, kiv::Money nominal, kiv::Money juros,
                            kiv::Money multa, kiv::Money desconto, kiv::Money tarifa);
    struct TBaixaReceberNova {
        int cab = 0, receber = 0, seq = 0;
        QDate data;
        kiv::Money nominal, juros, multa, desconto, tarifa, pago, saldoAnterior, saldoRestante, documento, original;
        int conta = 0, acerto = 0;  // acerto 0: not posted
    };
    void InserirBaixaReceber(int codigoEscrit, const TBaixaReceberNova& b);

    // ---- sales receivables (tipo: 1 commission, 0 instalment) ----
    bool VendaExiste(int codigoEscrit, int venda);
    std::optional<TTituloVendaLido> TituloVenda(int codigoEscrit, int tipo, int venda, int receber);
    int ProximaBaixaVenda(int codigoEscrit, int tipo, int venda, int receber);
    int ProximoReciboVenda();
    // Sets the balance and, with `fecha`, the settled situation, only while the row is open
    // with the balance the settlement read; answers whether the row was taken.
    bool BaixarTituloVenda(int codigoEscrit, int tipo, int venda, int receber, kiv::Money saldoLido, kiv::Money novoSaldo, bool fecha);
    struct TBaixaVendaNova {
        int tipo = 0, venda = 0, receber = 0, seq = 0, tipoBaixa = 0, recibo = 0, pessoa = 0, conta = 0;
        QDate data;
        kiv::Money nominal, juros, multa, desconto, tarifa, pago, saldoAnterior, saldoRestante;
        bool integrar = true;
    };
    void InserirBaixaVenda(int codigoEscrit, const TBaixaVendaNova& b);
    std::optional<TBaixaVendaLida> BaixaVenda(int codigoEscrit, int tipo, int venda, int receber, int seq);
    // Only a settlement not posted yet takes the code; answers whether it did.
    bool MarcarAcertoVenda(int codigoEscrit, int tipo, int venda, int receber, int seq, int acerto);

private:
    kiv::db::TnDMConexao& con_;
};

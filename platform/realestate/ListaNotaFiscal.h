#pragma once
// The service-invoice generator: given company, series, first number, period, issue date,
// period text, issue mode, client and service filters and a note, it invoices the receipts
// of the period (NotaFiscal.h), writes the invoices with their lines and taxes and points
// the receipts to them, all in one transaction: a failure or a first number hitting a stored
// invoice ("A nota fiscal A nº 121 já existe.") writes nothing and leaves the list empty.
#include "NotaFiscal.h"
#include "TnDMConexao.h"

#include <QStringList>
#include <memory>

// Refuses a company that does not issue service invoices:
// "A empresa N não está habilitada a emitir notas fiscais de serviço.". Answers true otherwise.
bool ValidarEscritorioPodeGerarNotaFiscal(int codigoEscrit, kiv::db::TnDMConexao& con);

enum TnOperacaoNotaFiscal { onGerar = 0 };

class TnKivListaNotaFiscal {
public:
    explicit TnKivListaNotaFiscal(kiv::db::TnDMConexao& con) : con_(con) {}

    int CodigoEscrit = 0;
    QString SerieNotaServ;
    int NumeroInicialNotaServ = 0;
    QDate DataInicial, DataFinal, DataEmissao;
    QString PeriodoNota;
    kiv::notas::TnTipoEmissaNota TipoNotaEmitir = kiv::notas::miDetalharCli;
    QString CodigoCliente;
    QString CodigoServicoNota;
    QString ObservacaoNota;
    // Warnings of the last run (receipts left out and why).
    QStringList Avisos;
    // The invoices written by the last run (empty after a failure).
    const std::vector<kiv::notas::NotaFiscal>& ListaNotaFiscal() const { return notas_; }

    void GerarDadosNotaFiscal();

private:
    kiv::db::TnDMConexao& con_;
    std::vector<kiv::notas::NotaFiscal> notas_;
};

struct TnFactoryNotaFiscal {
    static std::unique_ptr<TnKivListaNotaFiscal> NovaListaNotaFiscal(TnOperacaoNotaFiscal operacao, kiv::db::TnDMConexao& con);
};

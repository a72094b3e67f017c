#pragma once
// "Cancelar/Excluir Nota Fiscal": takes back invoices of one series from the top down. The
// number expected next starts at the highest invoice of the series not cancelled; the selected
// invoices are taken in descending order until one lies below the expected number, which is
// lowered only when the invoice taken is that number (a cancelled invoice above it leaves it).
// For each invoice its receipts are unlinked and its taxes and lines deleted, then the header
// is marked cancelled or deleted; all invoices of a run in one transaction, the summary after
// the commit.
#include "TnDMPowerParam.h"

#include <QDate>
#include <vector>

enum TnOperacao { opCancelar = 1, opExcluir = 2 };

class TnKivDPCancelarExcluirNotaFiscal : public TnDMPowerParam {
    KIV_CLASSE(TnKivDPCancelarExcluirNotaFiscal)
public:
    static QString PegarVerificaSelecao() { return QStringLiteral("CodigoEscrit"); }
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void ValidarDado() override;
    void AntesExecutareAbrirTransacao() override;
    void Executar() override;

    // The numbers a walk takes: `selecionadas` in descending order, `maior` the highest number
    // of the series not cancelled (0 when none).
    static std::vector<int> NotasDaVez(const std::vector<int>& selecionadas, int maior);

private:
    QDate FDataIni, FDataFim;
    QString FCodigoPessoaFin, FNumeroNotaServ, FSerieNotaServ;
    int FCodigoEscrit = 0;
    TnOperacao FOperacao = opCancelar;
};

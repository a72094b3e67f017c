#pragma once
// "Resumo Financeiro por Pessoa": the properties of the company linked to one person (as
// owner or as a contract's tenant) and, for the selected property, the person's settled
// titles (owner view: tenant, admin fee and net; tenant view: owner, rent, interest and
// fine) or the person's receipt events. Writes nothing.
#include "nKivDPResumoFinanceiro.h"

class TnKivDPResumoFinanceiroPessoa : public TnKivDPResumoFinanceiro {
    KIV_CLASSE(TnKivDPResumoFinanceiroPessoa)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    // The lookup of "Imóvel": the company's properties with an owner link and a contract
    // where the person is that owner or that contract's tenant.
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override;
    QString FiltroImoveis(int codigoPessoa) const;

protected:
    QString Titulo() const override { return QStringLiteral("Resumo Financeiro por Pessoa"); }
    void DeclararParametros() override;
    void DeclararMestre(TnClientDataSet& ds) override;
    std::vector<TnColunaResumo> ColunasResumo() const override;
    QString CampoMestre() const override { return QStringLiteral("CodigoImovel"); }
    QString CampoDetalhe() const override { return QStringLiteral("CODIGOIMOVEL"); }
    QStringList ColunasEmVermelho() const override {
        return {QStringLiteral("VLRDESC"), QStringLiteral("VLRTAXAADM"), QStringLiteral("VLRMULTA")};
    }
    void CarregarParametros() override;
    void CarregarMestre() override;
    bool LinhaProprietario(int linha) const override;
    std::unique_ptr<kiv::db::TnSQLQuery> ConsultarDetalhe(int linha, TnVisao visao) override;

private:
    int FCodigoPessoa = 0;
    QString FFiltro;  // the interval filter on the property code (empty: none)
};

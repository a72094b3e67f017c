#pragma once
// "Resumo Financeiro por Imóvel": the persons linked to one property of the company (its
// owners and its contracts' tenants) and, for the selected person, that person's settled
// titles of the property (nominal, tariffs, interest, discount, paid and difference) or
// receipt events. Writes nothing.
#include "nKivDPResumoFinanceiro.h"

class TnKivDPResumoFinanceiroImovel : public TnKivDPResumoFinanceiro {
    KIV_CLASSE(TnKivDPResumoFinanceiroImovel)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    // The lookup of "Pessoa": the owners and tenants of the property in the company.
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override;
    QString FiltroPessoas(int codigoImovel) const;

protected:
    QString Titulo() const override { return QStringLiteral("Resumo Financeiro por Imóvel"); }
    void DeclararParametros() override;
    void DeclararMestre(TnClientDataSet& ds) override;
    std::vector<TnColunaResumo> ColunasResumo() const override;
    QString CampoMestre() const override { return QStringLiteral("CodigoPessoaFIN"); }
    QString CampoDetalhe() const override { return QStringLiteral("CODIGOPESSOAFIN"); }
    QStringList ColunasEmVermelho() const override {
        return {QStringLiteral("VLRMULTA"), QStringLiteral("VLRJUROS"), QStringLiteral("VLRTARIFAS"), QStringLiteral("VLRDESCONTO")};
    }
    void CarregarParametros() override;
    void CarregarMestre() override;
    bool LinhaProprietario(int linha) const override;
    std::unique_ptr<kiv::db::TnSQLQuery> ConsultarDetalhe(int linha, TnVisao visao) override;

private:
    int FCodigoImovel = 0;
    QString FFiltro;  // the interval filter on the person code (empty: none)
};

#pragma once
// What the two financial summaries share (per person and per property): the company from
// the selection, the period and "Títulos Baixados" parameters, a master list in the work
// grid, one detail dataset linked to it by key, and a totals line below the detail grid.
//
// Rules both follow:
// - Everything read belongs to the company of the run (masters, receipts, settled titles).
// - The detail is read per master row, each row with its own kind (owner or tenant), and
//   stays on screen until the next run; the totals follow the master row.
// - The detail dataset holds the columns of every view; a view shows only its own columns,
//   and its captions, for the current master row.
// - The period is bound as date parameters: both dates, only the initial (from it), only
//   the final (up to it) or neither (no condition). A typed text that is no date is refused.
// - A total is empty when the current master row has no detail or its column's sum is null.
// Writes nothing.
#include "Nutildb.h"
#include "Paineis.h"
#include "TnDMPowerParam.h"

#include <QDate>
#include <optional>

class TnKivDPResumoFinanceiro : public TnDMPowerParamTab {
public:
    // The views of the detail (a column may belong to several).
    enum TnVisao : unsigned { vsRecibos = 1, vsBaixadoProprietario = 2, vsBaixadoInquilino = 4, vsTodas = 7 };
    struct TnColunaResumo {
        QString nome;
        TnTipoCampo tipo;
        int tamanho = 0;  // texts: size; decimals: scale
        unsigned visoes = vsTodas;
        // caption per view: receipts, settled owner view, settled tenant view
        QString rotulos[3];
        bool somar = true;  // an amount column gets a total (a percentage does not)
        bool valor() const { return tipo == TnTipoCampo::Decimal && somar; }
    };

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;

    // The detail dataset (all rows of the last run; the master link shows those of the
    // current master row).
    TnClientDataSet nCDSResumo;
    // The one-row dataset of the totals line under the detail grid: the detail's columns,
    // the amount columns holding their totals (null: empty total), the others empty.
    TnClientDataSet nCDSTotais;
    TnGrade nDBGridResumo{&nCDSResumo};
    TnGrade nDBGridTotais{&nCDSTotais};

    int CodigoEscrit() const { return FCodigoEscrit; }
    bool Recibos() const { return FRecibos; }
    // The view of the current master row.
    TnVisao VisaoAtual() const;
    // The total of an amount column for the current master row; nothing when empty.
    std::optional<kiv::Decimal> Total(const QString& coluna) const;
    // The text the total edit of a column shows ("" when empty).
    QString TextoTotal(const QString& coluna) const;
    // Whether the total edit of a column is shown in the current view.
    bool TotalVisivel(const QString& coluna) const;
    // Columns drawn in red, in the detail grid and in the totals line (without regard to case).
    bool ColunaVermelha(const QString& coluna) const;
    static constexpr const char* kCorVermelha = "#FF0000";

    // The period condition on a date column, its dates bound as parameters.
    static QString CondicaoPeriodo(const QString& coluna, const QDate& inicial, const QDate& final, kiv::db::Parametros& p);

protected:
    // What each module gives.
    virtual QString Titulo() const = 0;
    virtual void DeclararParametros() = 0;
    virtual void DeclararMestre(TnClientDataSet& ds) = 0;
    virtual std::vector<TnColunaResumo> ColunasResumo() const = 0;
    virtual QString CampoMestre() const = 0;   // key of a master row
    virtual QString CampoDetalhe() const = 0;  // its column in the detail
    virtual QStringList ColunasEmVermelho() const = 0;
    // Reads the parameters of the module (after the common ones).
    virtual void CarregarParametros() = 0;
    virtual void CarregarMestre() = 0;
    // Whether a master row (0-based) is an owner row.
    virtual bool LinhaProprietario(int linha) const = 0;
    // The detail rows of one master row in its view.
    virtual std::unique_ptr<kiv::db::TnSQLQuery> ConsultarDetalhe(int linha, TnVisao visao) = 0;

    // Helpers for the modules.
    // The company of the selection (report variable "pCodigoEscrit"), else the hidden parameter.
    int LerEmpresa() const;
    void PeriodoEmpresa(const QString& colunaData, kiv::db::Parametros& p, QString& sql) const;
    QDate FDataIni, FDataFim;
    int FCodigoEscrit = 0;
    bool FRecibos = false;
    // The view of the last load's last master row (kept for the owner of the class).
    TnVisao FTipoVinculo = vsRecibos;

private:
    QDate lerData(const QString& alias, const QString& legenda) const;
    void CarregarDetalhe();
    void AjustarVisao();
    void AtualizarTotais();
    std::vector<TnColunaResumo> colunas_;
    std::vector<QString> FListCampo;  // the amount columns, in column order
};

#pragma once
// Settlement of receipts: the receipts of one company whose tenant side (what tenants
// paid) or owner side (what is paid on to owners) is still to be settled. The user marks
// rows with the amounts computed for a payment date (Enter, double click, Ctrl+Ins) or
// typed in the value dialog (F6); "Gravar" settles every marked row through the
// settlement service in one transaction and, on the tenant side, posts each payment date
// to the financial module; the settled receipts can then be printed.
//
// The rules the screen keeps:
// - a row's carrier is the stored receipt of its side and person (rates, dates, events,
//   what the person already settled over all its titles) with the row's settlement part;
// - there are pending changes exactly while some row is marked (ALTERADO "1");
// - the save checks everything (account, posting gates, posting validation) before it
//   writes; any error rolls the whole save back and keeps the marks, so a second "Gravar"
//   never settles a row twice.
#include "Recibo.h"
#include "ServicoBaixaRecibo.h"
#include "TnDMPowerParam.h"
#include "TnDMConexao.h"

#include <map>
#include <optional>
#include <tuple>

class TnKivDPBaixasRecibos : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPBaixasRecibos)
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void ConfigurarDBGrid() override;
    void ValidarDado() override;
    void Executar() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;
    QStringList PegarRelatorios() override;
    void DoExecuteReport(const QString& relatorio) override;

    // "Valores à Lançar" (F6) and "Selecionar todos recibos" (Ctrl+Ins).
    void actInfValoresExecute();
    void actTodosRecibos();
    // The save of the marked rows (see the header).
    void SalvarRecibo();
    // Opens the report for the titles of the last save.
    void ImprimirRecibos(const QString& relatorio);
    // Codes of the titles the last save settled, joined by ";" (the printing's list).
    const QString& RecibosImprimir() const { return FRecibosImprimir; }

    // The side. The base answers none and its side operations raise: only the side
    // classes are opened, though the base can be created like every registered class.
    virtual std::optional<TTipoPessoa> LadoDaTela() const { return std::nullopt; }
    virtual TTipoPessoa getTipoPessoa() const;
    virtual int getOperacao() const;
    // The file mask of the side's receipt reports.
    virtual QString MascaraRelatorios() const;
    bool Inquilino() const { return getTipoPessoa() == TTipoPessoa::Inquilino; }
    // The carrier of the current row: the stored receipt with the row's settlement part.
    TRecibo CarregarPortador();
    // What the current row's carrier is loaded by.
    TChaveRecibo ChaveRecibo() const;
    // The payment date of a marking: pDataPagamento, else the row's due date.
    QDate getDataPagamento() const;

    TnTabSheet* FTabGrid = nullptr;
    TnToolButton* FToolBtn = nullptr;
    TnToolButton* FBtnSelTodos = nullptr;

protected:
    kiv::db::TnDMConexao& con() const { return kiv::db::TnDMConexao::Atual(); }
    // The person parameter's look-up and labels of the side (called by the side classes).
    virtual QString ConsultaPessoa() const { return {}; }
    virtual QString RotuloPessoa() const { return {}; }
    virtual QString RotuloPago() const { return QStringLiteral("Total Pago"); }
    virtual QString RotuloDataPagamento() const { return QStringLiteral("Data Pagamento"); }
    virtual QString CaptionForm() const { return {}; }

private:
    void CarregaRecibos();
    // Marks the current row priced for its payment date, on `carregado` (the row's stored
    // receipt, read in bulk) or on the receipt read now.
    void GravarBaixaSemAcresimo(std::optional<TRecibo> carregado = std::nullopt);
    // The row's own values on a carrier of its stored receipt.
    void CompletarPortador(TRecibo& recibo) const;
    void LimparCamposInformacao();
    // Writes the carrier's settlement part into the current row and marks it.
    void ObjToCds(const TRecibo& recibo);
    void AvisarSemRecebimento();
    void AtualizarPendencia();
    bool RowQuitada() const;

    // The carrier of the current row: the one its marking loaded, else loaded now.
    TRecibo PortadorDaLinha();
    static std::tuple<int, int, int> ChaveLinha(const TnClientDataSet& ds);

    QString FRecibosImprimir;
    QDate FDataInicioYst;
    // Carriers loaded by the markings since the last load, by receipt, person and title:
    // the save reuses them instead of reading every receipt again.
    std::map<std::tuple<int, int, int>, TRecibo> portadores_;
};

#pragma once
// Slip remittance file ("Gerar Arquivo Remessa Bancária"): for one company and one slip
// configuration, lists the slips not yet sent (DATAREMESSA empty) that charge a rent
// receipt, a sales receivable or a financial receivable, fills one slip object per row,
// lets the user mark rows and on "Gravar" writes the marked slips into the bank's file.
//
// The save is one unit (docs/remessa-boletos.md): the file sequence is taken at the save
// (SEQULTARQREM + 1, the configuration row locked), every written slip gets DATAREMESSA
// and the sequence advances in one transaction; the file is written whole before the
// commit, never over an existing file, and removed when anything after it fails. The
// written rows leave the grid only after the commit; on any failure nothing is written
// and the grid keeps its rows and marks.
#include "Boleto.h"
#include "Erros.h"
#include "Money.h"
#include "TnDMPowerParam.h"

#include <QDateTime>
#include <functional>

// A slip or the company's data cannot go into a remittance (message only).
class EValidacaoBoleto : public kiv::Erro {
public:
    using kiv::Erro::Erro;
};

class TnKivDPGerarRemessa : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPGerarRemessa)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    static const QString kSemRegistros, kSucesso, kCompetencias;

    // The fine value handed to a slip. "Locação": the receipt's fine total minus its rent
    // total. Other origins by the fine kind: 0 none, 1 the configuration's fixed value,
    // 2 ("Percentual") and 3 the company's fine rate of the face value, in money rounded
    // to the cent (2 % of 1.50 is 0.03); other kinds give none.
    static kiv::Money ValorMulta(const QString& modulo, int tipoMulta, kiv::Money taxaMulta, kiv::Decimal6 taxaMultaPadrao, kiv::Money face,
                                 kiv::Money multaRecibo, kiv::Money aluguelRecibo);
    // The folder typed in "Pasta Destino": the folder itself, with or without a final
    // separator.
    static QString Pasta(const QString& digitado);
    // The month of a date as the one character Sicredi's file names use (1-9, O, N, D):
    // PegarCodigoMesSicredi of the family's base package.
    static QChar CodigoMesSicredi(const QDate& d);
    // The file name of a remittance in `pasta` (with its path). Bank 237: "CB" + DDMM +
    // the day's first sequence (01 to 99) whose file does not exist yet + ".REM"; 748: the
    // beneficiary code (5) + the month code + DD + ".CRM"; any other bank: the account
    // label + "_" + ddMMyyhhmmss + ".txt". `existe` answers whether a path is taken.
    static QString NomeArquivo(const QString& banco, const QString& rotuloConta, const QString& cedente748, const QString& pasta,
                               const QDateTime& agora, const std::function<bool(const QString&)>& existe);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void ValidarDado() override;
    void Executar() override;
    void actGravarExecute() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;

    void actSelTodos();
    // Enter: a row not marked is checked (payer) and marked, a marked one unmarked.
    void MarcarItem();
    void CarregarBoletos();

    // The company check on the first row and the payer check on a slip (raise EValidacaoBoleto).
    static void ValidarEmpresa(bool semAgencia, bool semEndereco, int configuracao, int empresa);
    static void ValidarSacado(const kiv::banco::TBoleto& b);

    // The slip object of a listed slip (null when none).
    kiv::banco::TBoleto* Boleto(int codigoBoleto) const;
    bool ExistemErrosDadosEmpresa() const { return FExistemErrosDadosEmpresa; }
    // The full path of the last file written.
    QString ArquivoRemessa() const { return FArquivoRemessa; }

private:
    void marcar(bool silencioso);
    void atualizarPendencia();

    int FCodigoEscrit = 0;
    int FConfiguracaoBoleto = 0;
    QString FModulos, FDataInicialVcto, FDataFinalVcto, FCodigoPessoa, FVariacaoCarteira, FArquivoRemessa;
    QDate FDataInicialEmissao, FDataFinalEmissao;
    bool FExistemErrosDadosEmpresa = false;
    TnToolButton* FBtnSelTodos = nullptr;
    kiv::banco::TBoletoList FBoletos{true};
    bool removendo_ = false;
};

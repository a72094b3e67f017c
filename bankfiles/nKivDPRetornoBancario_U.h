#pragma once
// Bank return ("Gerar Recebimento pelo Arquivo de Retorno Bancário"): reads a collection
// return of one slip configuration, matches each paid item by its our-number to an open
// rent receipt, financial receivable or sales receivable of that configuration, splits
// what the payer paid into bonus, discount, interest and fine, lists what matched nothing
// and the payments that differ from what was due, and on "Gravar" settles and posts the
// marked rows (docs/retorno-bancario.md).
//
// The rules the screen keeps:
// - only items the bank reports as settling their title (TBoleto::Liquidacao) become
//   rows; the others are listed with their occurrence code and description;
// - a file is read only under the configuration of its account: the bank, the account
//   or the beneficiary code of the file's header must be the configuration's;
// - one row per open title: a further item for a title already in the grid is listed as
//   a duplicate, never settled twice;
// - the paid amount is what the payer paid (`ValorPago`); the bank's fee is the office's
//   cost, kept on the settlement apart from what was paid;
// - the save checks everything first and settles each origin in one transaction with its
//   postings; a failure leaves nothing of that origin settled and keeps its rows and marks.
#include "Boleto.h"
#include "FieldMapper.h"
#include "MensagemIntegracao.h"
#include "Money.h"
#include "ReceberFinanceiro.h"
#include "Relatorios.h"
#include "TnDMPowerParam.h"

#include <QDate>
#include <QSet>
#include <optional>
#include <vector>

// The ledger account of a query row.
struct TMapConta {
    int CODIGOCONTA = 0;
    void Ler(const TnClientDataSet& ds) {
        TnFieldMapper m;
        m.Mapear(QStringLiteral("CODIGOCONTA"), CODIGOCONTA);
        m.Ler(ds);
    }
};

// A receivable of the financial module charged by a slip, as its search reads it.
struct TMapFinanceiro {
    int CODIGORECEBERCAB = 0, CodigoEscrit = 0, CODIGORECEBER = 0, CODIGOCONTA = 0, CODIGOPESSOAFIN = 0, SITUACAOREC = 0;
    QString DOCUMENTOREC, HISTORICOREC;
    QDate DATALANCAMENTOREC, DATAVENCIMENTOREC;
    kiv::Money VALORREC, SALDOREC, NOMINALREC, JUROREC, MULTAREC, DESCONTOREC, TARIFAREC;
    int ORIGEMREC = 0, PARCELAREC = 0, CODIGOBOLETO = 0;
    kiv::Money VALORDOCUMENTO;
    QString NOSSONUMERO, NOME;
    void Ler(const TnClientDataSet& ds);
};

class TnKivDPRetornoBancario : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPRetornoBancario)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    static const QString kCaption, kSemConta, kSemContaCaixa, kSemArquivo, kNaoEncontrados, kNaoLiquidam, kDuplicados, kSemConfiguracao,
        kNadaABaixar;

    // The split of a rental payment. D face value, B bonified value, M value with fine,
    // P what the payer paid, X rebate + discount the bank reported.
    struct TDivisao {
        kiv::Money bonificacao, desconto, multa, juros;
        kiv::Money jurosMulta() const { return juros + multa; }
    };
    static TDivisao Dividir(kiv::Money D, kiv::Money B, kiv::Money M, kiv::Money P, kiv::Money X);
    // "C<contract>P<yymm>" of banks 341, 237 and 748: the contract and competence, or none
    // when the text does not carry both.
    struct TControle {
        int contrato = 0;
        QDate competencia;
    };
    static std::optional<TControle> LerControle(const QString& texto);
    // Whether a return's first line belongs to the account: the digits of the header's
    // company block (CNAB 400 positions 27-46, CNAB 240 33-72) hold the account number or
    // the beneficiary code (leading zeros and check digits aside).
    static bool CabecalhoDaConta(const QString& primeiraLinha, int leiaute, const QString& conta, const QString& cedente);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;

    // "Selecionar todos recibos": every row toggles, from the first.
    void actSelTodos();
    // Enter / double click: the current row toggles.
    void MarcarItem();

    // The five totals of the marked rows.
    struct TTotais {
        kiv::Money desconto, bonificacao, jurosMulta, tarifas, valorPago;
        friend bool operator==(const TTotais&, const TTotais&) = default;
    };
    const TTotais& Totais() const { return FTotais; }
    int ItensMarcados() const { return FItensMarcados; }
    int ItensMarcadosVendas() const { return FItensMarcadosVendas; }
    QDate DataIntegracao() const { return FDataIntegracao; }
    QDate DataInicioYst() const { return FDataInicioYst; }
    const kiv::banco::TBoletoList& Itens() const { return FItens; }
    // The receipts the last save settled (rental receipt codes joined by ";").
    const QString& ListaReciboLocacao() const { return FListaReciboLocacao; }
    TnPainelTotais* PainelTotais() const { return FPainelTotais; }

private:
    struct TConfiguracao {
        QString banco;  // three digits
        int carteira = 0;
        int contaBanc = 0;
        QString conta, cedente;
    };
    TConfiguracao lerConfiguracao(int empresa, int configuracao);
    void lerArquivo(const TConfiguracao& cfg);
    void buscarLocacao(int empresa, int configuracao, const QString& banco, QSet<int>& achados);
    void buscarFinanceiro(int empresa, int configuracao, const QString& banco, QSet<int>& achados);
    void buscarVendas(int empresa, int configuracao, const QString& banco, QSet<int>& achados);
    void listarNaoEncontrados(const QSet<int>& achados);
    void configurarMensagens();
    void limpar();
    void alternar();
    void somar(int sinal);
    void mostrarTotais();
    void removerLinhas(const QSet<int>& itens);
    int contaContabil(int empresa, int contaBanc);
    // A marked row as the save takes it.
    struct TLinhaMarcada {
        int item = 0, empresa = 0, pessoa = 0, recibo = 0, titulo = 0, receberCab = 0, receber = 0, conta = 0, tipoParcela = 0;
        QString modulo, imovel, nome;
        QDate referencia, vencimento, vencBonif, vencMulta, pagamento;
        kiv::Money face, bonificacao, desconto, juros, multa, tarifas, pago, valorParcela;
    };
    std::vector<TLinhaMarcada> marcadas(const QString& modulo) const;
    static std::vector<TnItensIntegracao> itensFinanceiro(const std::vector<TLinhaMarcada>& linhas);
    void mensagensNaArvore(const std::vector<TMensagem>& l);
    void baixadas(const std::vector<TLinhaMarcada>& linhas);
    void salvarLocacao(const std::vector<TLinhaMarcada>& linhas, int conta, int contaBanc, TnLinhaRelatorio::Lista& impressao);
    void salvarFinanceiro(const std::vector<TLinhaMarcada>& linhas, int conta);
    void salvarVendas(const std::vector<TLinhaMarcada>& linhas, int contaCaixa, TnLinhaRelatorio::Lista& impressao);

    kiv::banco::TBoletoList FItens{true};
    QString FListaNossoNro;
    QDate FDataIntegracao, FDataInicioYst;
    bool FMostrarMsg = true;
    TnNoMensagem *FNoMsgTitNaoEncontrado = nullptr, *FNoMsgMaiorVencimento = nullptr, *FNoMsgMaiorBonificacao = nullptr,
                 *FNoMsgBonifData = nullptr, *FNoMsgMenorBonifc = nullptr, *FNoMsgMenorMulta = nullptr, *FNoMsgMenorVencimento = nullptr,
                 *FNoMsgTransacao = nullptr;
    TTotais FTotais;
    int FItensMarcados = 0, FItensMarcadosVendas = 0;
    QString FImprimirRecibo, FListaReciboLocacao, FListaReciboParcela, FListaReciboComissao;
    TnTabSheet* FTabPrincipal = nullptr;
    TnToolButton* FBtnSelTodos = nullptr;
    TnPainelTotais* FPainelTotais = nullptr;
    TConfiguracao FCfg;
    int FEmpresa = 0, FConfiguracao = 0;
    bool removendo_ = false;
};

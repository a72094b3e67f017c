#pragma once
// The SQL of the financial posting (IntegracaoKivYst.h): what a posting reads (the
// company's rental integration configuration, ledger accounts, what is still to be
// posted) and the transaction rows it writes or removes. Each operation is one statement
// or one read; the posting rules stay in TnIntegracaoKivYst. Columns are read by name.
// Writers run inside the caller's transaction: the posting opens the EscopoTransacao.
#include "Money.h"
#include "TnDMConexao.h"

#include <QDate>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kiv::db {
class TnSQLQuery;
}

// The company's rental integration configuration (YSTCFGLOCACAO), its columns by name.
class TCfgLocacao {
public:
    explicit TCfgLocacao(std::shared_ptr<const kiv::db::TnSQLQuery> linha) : linha_(std::move(linha)) {}
    int Inteiro(const QString& coluna) const;
    QString Texto(const QString& coluna) const;

private:
    std::shared_ptr<const kiv::db::TnSQLQuery> linha_;
};

// A tenant settlement to post (TITULOSBAIXA with its title and receipt).
struct TBaixaARecolher {
    int codigoTitulo = 0, codigoTituloBaixa = 0;
    kiv::Money nominal, bonificado, desconto, juros, multa, tarifas, pago;
    int codigoPessoa = 0;  // the title's person
    int codigoRecibo = 0, codigoImovel = 0;
    int contaInquilino = 0;    // the person's ledger account in the tenant group (0: none)
    QString nomePessoa;        // PESSOAFINANCEIRO.NOME
    QString referenciaImovel;  // IMOVEL.REF
};

// An owner settlement paid by a cash batch (TITULOSBAIXAREPASSE joined to TITULOSCARTEIRA).
struct TBaixaDeCarteira {
    int codigoTitulo = 0, codigoTituloBaixa = 0;
    kiv::Money valor;  // the batch's amount for the title
    int codigoPessoa = 0;
    int seq = 0;  // the batch
};

// One payment of a remittance (REMESSADET).
struct TPagamentoDaRemessa {
    int codigoPessoa = 0;
    kiv::Money valor;
};

// One line of a financial transaction (YSTACERTOLANC).
struct TLinhaAcerto {
    int conta = 0;
    char natureza = 'D';
    kiv::Money valor;
    int historico = 0;
    QString complemento;
    int titulo = 0, baixa = 0, cheque = 0;  // what the line posts
};

using TBaixaRef = std::pair<int, int>;  // (title, settlement)

class TIntegracaoRepBanco {
public:
    explicit TIntegracaoRepBanco(kiv::db::TnDMConexao& con) : con_(con) {}

    // ---- configuration and ledger ----
    QDate DataInicio(int codigoEscrit);  // DATAINICIOUTILYST; invalid when there is none
    std::optional<TCfgLocacao> ConfiguracaoLocacao(int codigoEscrit);
    std::optional<int> TipoConta(int codigoConta);   // TIPOCONTA of the ledger account (2 analytic)
    int ContaDaPessoa(int codigoPessoa, int grupo);  // CODIGOCONTA of the person's group (0: none)
    QString NomePessoa(int codigoPessoa);
    QStringList NomesProprietarios(int codigoEscrit, int codigoImovel);  // the owners in force, person order

    // ---- what a posting takes ----
    // The settlements of the titles paid on the date and not in a receipts transaction yet, with
    // what their lines name (the tenant's account and name, the property's reference).
    std::vector<TBaixaARecolher> BaixasARecolher(int codigoEscrit, const std::vector<int>& titulos, QDate pagamento);
    // The person of the first title linked to the cheque (none: the cheque has no titles).
    std::optional<int> PessoaDoCheque(int codigoEscrit, int codigoCheque);
    // The settlements a payout marked (TITULOSBAIXAREPASSE of the kind and code; a remittance also by account).
    std::vector<TBaixaRef> BaixasDoRepasse(int codigoEscrit, int tipoRepasse, int codigoRepasse,
                                           std::optional<int> codigoContaBanc = std::nullopt);
    // The payments of a remittance the bank did not reject (STATUS below 2), in item order.
    std::vector<TPagamentoDaRemessa> PagamentosDaRemessa(int codigoEscrit, int codigoContaBanc, int codigoRemessa);
    // The cash-batch settlements of the titles not in a payout transaction yet, by batch and title.
    std::vector<TBaixaDeCarteira> BaixasDeCarteira(int codigoEscrit, const std::vector<int>& titulos);

    // ---- writing a transaction ----
    int ProximoAcerto();  // NEXT VALUE FOR G_YSTACERTO
    void InserirAcerto(int codigoEscrit, int codigoAcerto, QDate data, kiv::Money valor, int modulo, int finalidade);
    // The lines numbered from `primeiraSeq`, and the links of the settlements, written in blocks.
    void InserirLinhas(int codigoEscrit, int codigoAcerto, int primeiraSeq, const std::vector<TLinhaAcerto>& linhas);
    void VincularBaixas(int codigoEscrit, int codigoAcerto, const std::vector<TBaixaRef>& baixas);
    void VincularCheque(int codigoEscrit, int codigoAcerto, int codigoCheque);
    void VincularRemessa(int codigoEscrit, int codigoAcerto, int codigoContaBanc, int codigoRemessa);

    // ---- what a reversal takes ----
    std::vector<int> AcertosDoCheque(int codigoEscrit, int codigoCheque);
    std::vector<int> AcertosDaRemessa(int codigoEscrit, int codigoContaBanc, int codigoRemessa);
    // Cheques posted whose cheque was cancelled (removed) before the reversal.
    std::vector<int> ChequesCancelados(int codigoEscrit);
    // The posted settlements of the titles by transaction, of the side (or without one); on the
    // payout side only those whose payout marker is gone.
    std::map<int, std::set<TBaixaRef>> BaixasIntegradas(int codigoEscrit, const std::vector<int>& titulos, int finalidade,
                                                        bool soSemRepasse);
    bool AcertoDeRemessa(int codigoEscrit, int codigoAcerto);
    std::optional<kiv::Money> ValorPagoDaBaixa(int codigoEscrit, TBaixaRef baixa);
    // The debit lines of the transaction for the settlement, or for the cheque.
    kiv::Money DebitosDaBaixa(int codigoEscrit, int codigoAcerto, TBaixaRef baixa);
    kiv::Money DebitosDoCheque(int codigoEscrit, int codigoAcerto, int codigoCheque);
    // Takes off the transaction's settlement links whose payout marker is gone with its cheques.
    void DesvincularBaixasSemRepasse(int codigoEscrit, int codigoAcerto);

private:
    kiv::db::TnDMConexao& con_;
};

#pragma once
// Payment remittance (FEBRABAN CNAB 240 "pagamento a fornecedores",
// segments A and B) with the variations of banks 001, 033, 104, 237 and
// 341, and its return.
#include "Money.h"
#include "Leiaute.h"
#include "Opcoes.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace kiv::banco {

// Transfer kinds of the payment configuration.
enum TTipoTransferencia {
    ttDOC = 1,            // DOC (clearing house 700)
    ttTED = 2,            // TED (clearing house 018)
    ttCreditoConta = 3,   // credit into a current account of the paying bank
    ttConformeConta = 4,  // the writer chooses: same bank -> credit (current or savings), other bank -> TED
};

struct TContaPagamento {
    int CodigoConta = 0;
    int Banco = 0;
    std::int64_t Agencia = 0;
    QString DigitoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString NomeTitular;
    int TipoConta = 1;      // 1 current account, 2 savings
    int TipoInscricao = 2;  // 1 CPF, 2 CNPJ
};

struct TPessoaPagamento {
    QString Nome;
    std::int64_t Inscricao = 0;
    int TipoInscricao = 2;  // 1 CPF, 2 CNPJ (the stored 1/2/9 pass through; 9 is written as 2)
    QString Logradouro;
    std::int64_t Numero = 0;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString Estado;
    int CEP = 0;             // first five digits
    int ComplementoCEP = 0;  // last three digits
    TContaPagamento Conta;
};

struct TCabecalhoPagamento {
    std::int64_t Convenio = 0;
    QString CodigoCompromisso;
    QString ParametroTransmissao;
    QString MensagemPadrao;
    QString Ambiente;  // "T" test, "P" production
    int NumeroRemessa = 0;
    QDate DataEmissao;
    QDateTime DataGeracao;
    int TipoServico = 20;    // 20 = payment to suppliers
    int FormaPagamento = 1;  // 01 = debit in current account
};

class TRemessaPagamento {
public:
    // Completes the payment: checks what the file needs and works out the
    // entry form and clearing house of the transfer kind. Raises EBancario.
    void Gerar();

    QString Segmentos = QStringLiteral("AB");
    int TipoTransferencia = ttConformeConta;
    int Opcao = 0;  // reserved, 0
    TCabecalhoPagamento Cabecalho;
    TPessoaPagamento Pagador;
    TPessoaPagamento Favorecido;
    int IdPagamento = 0;
    QString Moeda = QStringLiteral("BRL");
    kiv::Money Valor;
    kiv::Money Abatimento, Desconto, Mora, Multa;
    QDate DataPagamento;
    QDate DataVencimento;
    QString Informacao;
    QString Finalidade;

    // Completed by Gerar.
    QString FormaLancamento;  // "01", "03", "05", "41"
    QString Camara;           // "000", "700", "018"

    // Filled by the return.
    QString CodigoRetorno;
    QString DescricaoRetorno;
    bool Sucesso = false;
    QDate DataEfetivacao;
    kiv::Money ValorEfetivado;
};

class TRemessaPagamentoList {
public:
    TRemessaPagamentoList() = default;
    ~TRemessaPagamentoList() { Clear(); }
    TRemessaPagamentoList(const TRemessaPagamentoList&) = delete;
    TRemessaPagamentoList& operator=(const TRemessaPagamentoList&) = delete;
    TRemessaPagamento* FactoryRemessaPagamento();
    int GetCountItems() const { return static_cast<int>(m_itens.size()); }
    TRemessaPagamento* GetItem(int i) const;
    void Clear();
    void Assumir(TRemessaPagamentoList& outra);

private:
    QList<TRemessaPagamento*> m_itens;
};

class TArquivoPagamento {
public:
    TRemessaPagamentoList* Itens = nullptr;
    QString NomeArquivo;
    QString CodigoBanco;
    int Direcao = 0;  // 0 remittance, 1 return
    int Leiaute = 0;  // 0: the bank's CNAB 240; 1 (bank 104): Caixa's layout code 400, the same records
    void GerarRemessa();
    void LerRetorno();
    QStringList LinhasRemessa() const;
    void LerRetornoDe(const QByteArray& conteudo);
};

class TFactoryRemessaPagamento {
public:
    // Layout options of a bank's payment configuration ("label=value").
    static std::unique_ptr<TOpcoes> Leiaute(const QString& banco);
};

// Record tables of a bank's payment file (for the checker).
const TLeiaute* LeiautePagamento(const QString& banco);

// Description of a FEBRABAN payment occurrence code.
QString DescricaoOcorrenciaPagamento(const QString& codigo);

}  // namespace kiv::banco

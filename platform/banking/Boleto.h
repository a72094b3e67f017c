#pragma once
// Bank slip (boleto) model: the members callers fill, the part completed by
// Gerar, and the list that carries slips into and out of the bank files.
#include "Money.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kiv::banco {

// Registration kind of a person on a slip (the stored 1, 2, 9 become 0, 1, 2).
enum TTipoInscricao { tiPessoaFisica = 0, tiPessoaJuridica = 1, tiOutro = 2 };

// Acceptance flag; the ordinal is what the slip register stores ("0"/"1").
enum TTipoAceiteDocumento { adNao = 0, adSim = 1 };

// Document kinds offered by every bank (each bank writes its own code for them).
enum TEspecieTitulo {
    etDuplicataMercantil = 0,
    etDuplicataServico = 1,
    etRecibo = 2,
    etNotaPromissoria = 3,
    etOutros = 4,
};

// Who prints the slip.
enum TTipoEmissaoBoleto { ebBeneficiarioEmite = 0, ebBancoEmite = 1 };

// Collection types (FEBRABAN codes 1..5).
enum TTipoCobranca { tcSimples = 1, tcVinculada = 2, tcCaucionada = 3, tcDescontada = 4, tcVendor = 5 };

// Protest instructions; the values are those stored in the slip configuration.
enum TTipoProtesto {
    tpDiasCorridos = 0,
    tpDiasUteis = 1,
    tpNaoProtestar = 2,
    tpProtestarAposNDias = 3,
    tpDevolverAposNDias = 4,
    tpProtestar = 5,
    tpProtestoFalimentar = 6,
    tpDecursoPrazo = 7,
};

// Interest and fine kinds of the slip configuration.
enum TTipoJuro { tjValorDia = 0, tjTaxaMensal = 1, tjIsento = 2 };
enum TTipoMulta { tmSemMulta = 0, tmValorFixo = 1, tmPercentual = 2, tmContratoLocacao = 3 };

// Posting of the slip to the payer (asked by bank 748).
enum TPostagem { ptNaoPostar = 0, ptPostar = 1 };

struct TEndereco {
    QString Rua;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString Estado;
    QString CEP;
};

struct TContaBancaria {
    QString Banco;  // three digits, "001"
    QString Agencia;
    QString DigitoAgencia;
    QString Conta;
    QString DigitoConta;
    QString NomeCliente;
};

struct TPessoa {
    int TipoInscricao = tiPessoaJuridica;
    QString InscricaoFederal;
    QString Nome;
    int CodigoPessoa = 0;
    int CodigoCfgBoleto = 0;
    QString CodigoCedente;
    QString DigitoCodigoCedente;
    bool TemEndereco = true;
    TEndereco Endereco;
    TContaBancaria ContaBancaria;
};

// What Gerar completes.
struct TDadosGerados {
    QString AgenciaCodigoCedente;  // as printed in the "Agência/Código do Beneficiário" box
    QString CodigoBancoComDigito;  // "001-9"
    QString CodigoDeBarras;        // 44 digits
    QString LinhaDigitavel;        // 47 digits with dots and blanks, as printed
    QString NomeDoBanco;
    QString NumeroBancario;  // the our-number as printed (with wallet and check digit)
    QString DigitoNossoNumero;
    QString CampoLivre;  // positions 20-44 of the bar code
};

class TBoleto {
public:
    // Completes the our-number check digit, the bar code and the typeable
    // line by the rules of the bank in Cedente.ContaBancaria.Banco. Raises
    // EBoleto with the reason when the members do not allow a slip.
    void Gerar();

    int CodigoBoleto = 0;
    TPessoa Cedente;
    TPessoa Sacado;

    int Carteira = 0;                       // the wallet number as the bank publishes it (109, 17, 101...)
    QString VariacaoCarteira;               // bank 001
    QString Convenio;                       // agreement with the bank
    QString Posto;                          // bank 748: the cooperative's unit (2 digits)
    QString ByteIdt = QStringLiteral("2");  // bank 748: 2-9 when the beneficiary numbers the slip
    QStringList Instrucoes;
    QStringList LinhasInstrucao;
    QString LocalPagamento;
    int EspecieTitulo = etRecibo;
    int TipoCobranca = tcSimples;
    int EmissaoBoleto = ebBeneficiarioEmite;
    int PostagemTitulo = ptNaoPostar;
    int AceiteDocumento = adNao;
    int TipoProtesto = tpNaoProtestar;
    int DiasProtestar = 0;
    int TipoJuro = tjIsento;
    int TipoMulta = tmSemMulta;
    bool BaixaDevolucao = false;
    int DiasBaixaDevolucao = 0;

    QString NossoNumero;  // the sequence the configuration gave (no check digit)
    QString NumeroDocumento;
    QString SeuNumero;
    QString Referencia;

    kiv::Money ValorDocumento;
    kiv::Money ValorAbatimento;
    kiv::Money ValorDesconto;
    kiv::Money ValorDespesaCobranca;  // on a return: the bank's fee
    kiv::Money ValorIOF;
    kiv::Money ValorMoraJuros;  // interest: per day on a remittance, charged on a return
    kiv::Money ValorMulta;      // fine
    kiv::Money ValorOutrasDespesas;
    kiv::Money ValorOutrosCreditos;
    kiv::Money ValorRecebido;     // on a return: the amount field as the bank reports it
    kiv::Money ValorPago;         // on a return: what the payer paid, by the bank's rule (zero
                                  // when the occurrence settles nothing); see docs/banking.md
    kiv::Money ValorBonificacao;  // discount granted up to DataDesconto

    QDate DataVencimento;
    QDate DataMoraJuros;
    QDate DataDesconto;
    QDate DataDocumento;
    QDateTime DataProcessamento;
    QDate DataAbatimento;
    QDate DataBaixa;
    QDate DataCredito;
    QDate DataOcorrencia;
    QDate DataProtesto;

    // Occurrence data of a return.
    QString OcorrenciaOriginal;
    QString DescricaoOcorrenciaOriginal;
    QString MotivoRejeicaoComando;
    QString DescricaoMotivoRejeicaoComando;
    bool Liquidacao = false;  // the occurrence settles the title
    QString BancoRecebedor;   // the bank where the payer paid

    // Remittance context handed by the callers.
    QString Modulo;
    QString HistoricoFinanceiro;
    int SequencialArquivo = 1;
    bool DetalharEventos = false;
    int CodigoRecibo = 0;
    int CodigoImovel = 0;
    int CodigoEscrit = 0;
    int CodigoContrato = 0;
    QDate Competencia;

    TDadosGerados DadosGerados;
};

// The texts "C<contract>P<yymm>" that banks 341, 237 and 748 carry in the
// company's control field; empty when contract or competence is missing.
QString ControleContratoCompetencia(int contrato, const QDate& competencia);

// A list of slips; an owning list deletes its slips.
class TBoletoList {
public:
    explicit TBoletoList(bool dono = true) : m_dono(dono) {}
    ~TBoletoList() { Clear(); }
    TBoletoList(const TBoletoList&) = delete;
    TBoletoList& operator=(const TBoletoList&) = delete;

    TBoleto* FactoryBoleto();  // appends and returns a new slip
    void Add(TBoleto* boleto);
    void Clear();
    int GetCountItems() const { return static_cast<int>(m_itens.size()); }
    TBoleto* GetItem(int indice) const;
    bool Dono() const { return m_dono; }

    // Walking: rewind puts the cursor before the first slip; next moves on
    // and answers whether a slip is there; current is that slip.
    void rewind() { m_cursor = -1; }
    bool next() { return ++m_cursor < m_itens.size(); }
    TBoleto* current() const;

    // Takes over the slips of another owning list (used to publish a fully
    // read return at once).
    void Assumir(TBoletoList& outra);

private:
    bool m_dono;
    QList<TBoleto*> m_itens;
    qsizetype m_cursor = -1;
};

}  // namespace kiv::banco

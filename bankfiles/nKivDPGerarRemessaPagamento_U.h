#pragma once
// Payment remittance file ("Gerar Arquivo Remessa Bancária - Pagamentos"): pays owners by
// bank transfer. The settled owner titles of owners paid by deposit (payout type 2) or by
// split deposit (3) are grouped into one payment per owner and payee account; the marked
// payments are written as one remittance (REMESSA, REMESSADET, REMDETTITULOS and the payout
// marker of the settlements, through the title writer), posted to the financial module and
// written into the bank's payment file.
//
// The save is one unit (docs/remessa-pagamentos.md): the remittance number is taken from its
// counter row inside the saving transaction, so it runs without gaps and is never shared by
// two companies; the file is written whole before the commit, never over an existing file,
// and removed when anything after it fails; a posting that cannot be made rolls everything
// back. The written rows leave the grid only after the commit.
#include "Money.h"
#include "TnDMConexao.h"
#include "TnDMPowerParam.h"

#include <QDate>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A payee account of an owner (PESSOACONTABANC with its bank and holder).
struct TContaFavorecido {
    int CodigoContaBanc = 0;
    int CodigoPessoaTitular = 0;  // 0: the account has no holder
    int TipoConta = 0;            // 0: not informed
    bool Padrao = false;
    int CodigoBanco = 0;
    QString NomeBanco;
    QString NomeTitular;
    int TipoInscTitular = 0;
    int CodigoEndereco = 0;  // the holder's default address, 0 when none
};

struct TPagamentoTemp;
struct TTituloTemp;

// One title (or one split row of a title) of a payment.
struct TDadosRecibo {
    TPagamentoTemp* Pagamento = nullptr;
    TTituloTemp* TituloTemp = nullptr;
    int CodigoTitulo = 0;
    kiv::Decimal6 Porcentagem;  // the owner's share of the title, in percent
    int TipoRepasse = 0;
    int TipoTransferencia = 0;
    kiv::Money ValorTitulo;   // VLR of the title
    kiv::Money ValorRepasse;  // this row's share of what the free settlements paid
    kiv::Money ValorMulta, ValorJuros;
    int CODIGOPESSOAFIN = 0;
    int ContaBancaria = 0;  // payee account
    int CodigoPessoaTitular = 0;
    int CodigoEndereco = 0;
    int TipoConta = 0;
    QString Favorecido;
    int IdEmpresa = 0;
    QDate DataVencimento;
};

// One payment: what one owner receives in one payee account.
struct TPagamentoTemp {
    int NumeroPagamento = 0;
    int Identidade = 0;  // HASHCODE of the grid row
    kiv::Money ValorRepasse, ValorMulta, ValorJuros;
};

// The titles of one owner and payee account.
struct TTituloTemp {
    std::vector<std::unique_ptr<TDadosRecibo>> Dados;
    int CodigoEscrit = 0;
    int CODIGOPESSOAFIN = 0;
    QString NomePessoa;
    int TipoInsc = 0;
    int CodigoBanco = 0;
    QString NomeBanco;
    int ContaBancaria = 0;  // the payee account of the group (0: none found)
    QDate DataEmissao, DataVencimento;
    bool RegistroValido = false;
    QStringList Problemas;  // why it is not valid (title mode)
    std::unique_ptr<TPagamentoTemp> Pagamento;
    // Points every item to the group's payment and sums it.
    void ProcessarPagamentos(int identidade);
};

// The payment-remittance configuration with the company's account and person (FCdsEmpresa).
struct TConfigRemessaPagamento {
    int CodigoEscrit = 0;
    int CodigoContaBanc = 0;
    int CodigoCfgEmpresaRem = 0;
    int CodigoLeiaute = 0;
    int CodigoBanco = 0;  // bank of the configuration's account
    qint64 Convenio = 0;
    QString ParametroTrans, CodigoCompromisso, Ambiente, MsgPadrao;
    int TipoTransferencia = 1;  // 1 "DOC e TED", 2 "Somente TED"
    kiv::Money LimiteDoc;
    QString NrConta, DgConta, NrAgencia, DgAgencia, Titular;
    QString NomeEmpresa, InscEmpresa;
    int TipoInscEmpresa = 2;
    QString TipoLogradouro, Logradouro, NrEndereco, Complemento, Bairro, Municipio, Estado, Cep;
};

class TnKivDPGerarRemessaPagamento : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPGerarRemessaPagamento)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    static QString PegarVerificaSelecao() { return QStringLiteral("CodigoEscrit"); }

    static const QString kSemConfiguracao, kArquivoGerado;

    // The transfer code 1..4 of a payment: configuration bank other than 104: 4; 104 paying
    // into 104: 3 for a current account (type 1), else 4; 104 paying into another bank: 2 with
    // "Somente TED" (configuration kind 2), else 1 (DOC) up to the DOC limit and 2 above it.
    static int CodigoTransferencia(int bancoConfiguracao, int bancoFavorecido, int tipoConta, int tipoTransferencia, kiv::Money limiteDoc,
                                   kiv::Money valor);
    // "Remessa_" + bank + "_" + layout + "_" + the remittance number in 9 digits + ".rem".
    static QString NomeArquivo(int banco, int leiaute, int remessa);
    // The layout byte of the payment file: 1 for bank 104 with layout 400, else 0.
    static int ByteLeiaute(int banco, int leiaute);
    // The next remittance number, taken by updating the counter row in the caller's
    // transaction: the row stays locked until that transaction ends (two saves take their
    // numbers in turn) and a rollback gives the number back. Never below the highest
    // remittance stored, so no number and no file name repeats.
    static int TomarNumeroRemessa(kiv::db::TnDMConexao& con);
    // Whether `codigo` is in a code list typed as "1;3;5-9" (empty list: every code).
    static bool NaLista(const QString& lista, int codigo);
    // The configuration of a code with its company account and company person; nothing when
    // there is no such configuration.
    static std::optional<TConfigRemessaPagamento> CarregarConfiguracao(kiv::db::TnDMConexao& con, int codigo);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    bool ExecutarExterno() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;
    void actSelTodos();

    const std::vector<std::unique_ptr<TTituloTemp>>& ListaTitulos() const { return FListaTitulos; }
    // The group of a grid row's payment (null when none).
    TTituloTemp* Grupo(int hashCode) const;
    int ItensMarcados() const { return FItensMarcados; }
    int Remessa() const { return FRemessa; }
    QString ArquivoRemessa() const { return FArquivoRemessa; }

private:
    void carregarTitulos(kiv::db::TnDMConexao& con);
    // The row-mode checks of a payee (messages without the title-mode suffix).
    QStringList problemasLinha(const TTituloTemp& g) const;
    void marcarLinha(bool silencioso);
    void removerLinhas(const std::vector<int>& hashes);
    QStringList linhasArquivo(kiv::db::TnDMConexao& con, const TConfigRemessaPagamento& cfg, int remessa, QDate emissao, QDate pagamento);

    std::vector<std::unique_ptr<TTituloTemp>> FListaTitulos;
    std::map<int, std::vector<TContaFavorecido>> FContas;  // per owner
    TConfigRemessaPagamento FConfig;
    int FRemessa = 0;
    int FItensMarcados = 0;
    QDate FDataInicioYst;
    QString FArquivoRemessa;
    TnToolButton* FBtnSelTodos = nullptr;
    bool removendo_ = false;
};

#pragma once
// The rows the slip writer reads and writes: receipts of a competence range, the
// company's slip configurations with their account and the company's default address,
// the payers with their default address, the slip table and the our-number counters.
//
// Every operation works on the connection the repository was made with, inside the
// caller's transaction. Columns are read by name.

#include "Boleto.h"
#include "Money.h"
#include "TnDMConexao.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

namespace kiv::boletos {

// The text a concurrent run of slip issuing meets (the counters or a slip code taken).
inline const QString kOutroUsuarioEmitindo = QStringLiteral("Outro usuário está emitindo boletos desta empresa. Tente novamente.");

struct EnderecoBoleto {
    QString tipoLogradouro, logradouro, numero, complemento, bairro, municipio, estado, cep;
    // The street line: street type and street name with one blank between them (either
    // may be missing).
    QString Rua() const;
};

struct PessoaBoleto {
    int codigo = 0;
    QString nome;
    int tipoInscricao = 0;  // as stored: 1, 2, 9 (0 when empty)
    QString inscricao;
    EnderecoBoleto endereco;
};

struct ReciboBoleto {
    int codigo = 0;
    QDate vencimento, referencia, lancamento, vencMulta, vencBonif;
    kiv::Money aluguel, repasse;
};

struct ConfiguracaoBoleto {
    int codigo = 0;
    int banco = 0;
    int carteira = 0;
    QString localPagamento, instrucoes, convenio, codigoCedente, digitoCedente;
    int tipoCobranca = 0, emissao = 0, especie = 0;
    QString titular, agencia, digitoAgencia, conta, digitoConta;
    PessoaBoleto empresa;  // the company's person and its default address
};

struct ContadorNossoNumero {
    int configuracao = 0;
    int nossoNumero = 0;
};

// Maps a stored registration kind (1, 2, 9) to the slip's; other values leave `atual`.
int TipoInscricaoBoleto(int armazenado, int atual);

class RepositorioBoleto {
public:
    explicit RepositorioBoleto(kiv::db::TnDMConexao& con) : con_(con) {}

    // Locks the company's slip configurations for the caller's transaction and answers
    // their our-number counters in configuration order. A run of another user holding
    // them raises kOutroUsuarioEmitindo.
    std::vector<ContadorNossoNumero> TravarNossosNumeros(int empresa);
    // The receipts of the range that have tenant-side events, by receipt code.
    QHash<int, ReciboBoleto> RecibosDoPeriodo(int empresa, const QDate& inicio, const QDate& fim);
    // The company's configurations with account, bank, holder and company address.
    QHash<int, ConfiguracaoBoleto> Configuracoes(int empresa);
    // Every person with its default address.
    QHash<int, PessoaBoleto> Pagadores();
    // The highest slip code of the whole table plus one.
    int ProximoCodigoBoleto();
    // Inserts the slip row (40 columns). A slip code another run took raises
    // kOutroUsuarioEmitindo.
    void InserirBoleto(int empresa, const kiv::banco::TBoleto& b, const QString& especieDocumento);
    // Links the receipt to the slip when it has none yet; false when it already has one.
    bool VincularRecibo(int empresa, int recibo, int boleto);
    void GravarNossoNumero(int empresa, int configuracao, int nossoNumero);

private:
    kiv::db::TnDMConexao& con_;
};

}  // namespace kiv::boletos

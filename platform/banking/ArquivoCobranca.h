#pragma once
// Collection remittance writer and return reader.
#include "Boleto.h"
#include "Leiaute.h"

namespace kiv::banco {

class TArquivoCobranca {
public:
    enum { dirRemessa = 0, dirRetorno = 1 };

    TBoletoList* Boletos = nullptr;  // slips to write / list the return fills (not owned)
    QString NomeArquivo;
    QString CodigoBanco;  // "001", "1", "341 - Itaú"...
    int Direcao = dirRemessa;
    // Remittance: 0 = CNAB 240, 1 and 2 = CNAB 400; a bank that publishes
    // one layout only writes that one. Return: the layout comes from the
    // file itself; the selector is not used.
    int Leiaute = 0;
    QString VariacaoCarteira;
    int Carteira = 0;
    int SequencialArquivo = 0;  // 0: taken from the first slip
    QDateTime DataGeracao;      // empty: now
    // A return larger than this is refused before it is read.
    qint64 TamanhoMaximo = TamanhoMaximoArquivo;

    // Writes every slip of the list; slips not yet completed are completed
    // first. Raises on failure; a file is written whole or not at all.
    void GerarRemessa();
    // Fills the list with one slip per title. A file that is not a return of
    // the bank or is cut short is refused (EArquivoBancario with line and
    // reason) and the list is left untouched.
    void LerRetorno();

    int LeiauteLido() const { return m_leiauteLido; }  // 240 or 400 after LerRetorno
    QString BancoLido() const { return m_bancoLido; }

    // Reads a return from memory or from a device, line by line: the first
    // line (layout, bank) is checked before the rest is read.
    void LerRetornoDe(const QByteArray& conteudo);
    void LerRetornoDe(QIODevice& dispositivo);
    // Lines of the remittance without writing them.
    QStringList LinhasRemessa() const;

private:
    int m_leiauteLido = 0;
    QString m_bancoLido;
};

// Result of checking a remittance against its layout.
struct TVerificacao {
    QString leiaute;  // name of the layout recognised ("" when none)
    QList<TProblema> problemas;
    int linhas = 0;
};

// Checks a collection remittance or a payment file: the layout is recognised
// from its header; each line is checked for width, known record kind,
// digits in numeric fields and constants, and the file for its header and
// trailers.
TVerificacao VerificarArquivo(const QByteArray& conteudo);

// The slips of a collection remittance (our-number, document, due date,
// value, control field), read back by the layout's record tables.
void LerRemessaCobranca(const QByteArray& conteudo, const QString& banco, TBoletoList& saida);

}  // namespace kiv::banco

#pragma once
// Record layouts of fixed-width bank files. One table per record kind serves
// the writer (a line is built field by field), the checker (a line is
// verified against the table) and the readers (fields are taken by name).
#include "Money.h"
#include "Erros.h"
#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

namespace kiv::banco {

enum class TTipoCampo { Numerico, Alfa };

struct TCampo {
    QString nome;  // "nosso_numero", "valor_titulo"...
    int inicio;    // 1-based
    int tamanho;
    TTipoCampo tipo;
    QString fixo;  // constant content (empty = free)
};

struct TRegistro {
    QString nome;                                 // "Header de arquivo", "Detalhe segmento P"...
    QList<TCampo> campos;                         // in position order, covering the whole width
    const TCampo* campo(QStringView nome) const;  // nullptr when absent
    // A line is of this record when every field whose name begins with
    // "#" (identifying constants) holds its constant.
    bool identifica(QStringView linha) const;
    // Where the last numeric field ends. Numeric fields are zero-filled and
    // never blank, so a line whose trailing blanks were cut still reaches
    // it; a shorter line was cut inside its data.
    int fimSignificativo() const;
};

struct TLeiaute {
    QString nome;     // "CNAB 400 Itaú cobrança"
    int largura = 0;  // 240 or 400
    QList<TRegistro> registros;
    const TRegistro* registro(QStringView nome) const;
    const TRegistro* identificar(QStringView linha) const;
};

// Builds one line of a record: constants pre-filled, alphanumeric fields blank,
// numeric fields zero.
class TLinha {
public:
    explicit TLinha(const TRegistro& registro, int largura);
    TLinha& texto(QStringView campo, QStringView valor);    // cleaned, left-aligned, cut
    TLinha& numero(QStringView campo, std::int64_t valor);  // right-aligned, zero-filled
    TLinha& digitos(QStringView campo, QStringView valor);  // digits only, right-aligned
    TLinha& valor(QStringView campo, const kiv::Money& v, int decimais = 2);
    TLinha& data(QStringView campo, const QDate& d);  // ddMMyy or ddMMyyyy by width; zeros when null
    QString str() const { return m_linha; }
    bool tem(QStringView campo) const { return m_registro.campo(campo) != nullptr; }

private:
    const TCampo& achar(QStringView campo) const;
    void colocar(const TCampo& c, const QString& conteudo);
    const TRegistro& m_registro;
    QString m_linha;
};

// Reads fields of one line of a known record. Errors name the line and the
// field's position.
class TLeitorLinha {
public:
    TLeitorLinha(const TRegistro& registro, QStringView linha, int numeroLinha);
    bool tem(QStringView campo) const { return m_registro.campo(campo) != nullptr; }
    QString texto(QStringView campo) const;        // trimmed, control characters as blanks
    QString bruto(QStringView campo) const;        // as in the file
    std::int64_t numero(QStringView campo) const;  // blanks read as 0
    kiv::Money valor(QStringView campo, int decimais = 2) const;
    QDate data(QStringView campo) const;  // zeros or blanks give a null date
    int numeroLinha() const { return m_numeroLinha; }

private:
    const TCampo& achar(QStringView campo) const;
    const TRegistro& m_registro;
    QStringView m_linha;
    int m_numeroLinha;
};

struct TProblema {
    int linha;
    int posicao;  // 0 when it concerns the whole line
    QString texto;
};

// Checks a line against its record: width, digits in numeric fields,
// constants. Appends what is wrong.
void VerificarLinha(const TRegistro& registro, int largura, QStringView linha, int numeroLinha, QList<TProblema>& problemas);

// Splits the content of a bank file into lines, accepting CRLF or LF, a last
// line without line end and one trailing end-of-file mark (0x1A).
QStringList DividirLinhas(const QByteArray& conteudo);

// The largest bank file read (64 MiB: some 130,000 titles of a CNAB 240
// return); a larger one is refused before it is read.
inline constexpr qint64 TamanhoMaximoArquivo = 64LL * 1024 * 1024;

// Reads a whole file; raises EArquivoBancario when it cannot be read or is
// larger than `limite` bytes.
QByteArray LerArquivo(const QString& caminho, qint64 limite = TamanhoMaximoArquivo);

// Reads a bank file line by line: CRLF or LF, a last line without line end.
// A line longer than `larguraMaxima` is refused as soon as it is met, and so
// is a file larger than `limite` bytes, without reading it into memory. The
// device reads blocking (a file, also a pipe opened as a file, or a buffer).
class TLeitorLinhas {
public:
    TLeitorLinhas(QIODevice& dispositivo, qint64 limite, int larguraMaxima = 1024);
    // The next line without its end; false after the last one.
    bool proxima(QString& linha);
    int numero() const { return m_numero; }  // of the line read last
private:
    QIODevice& m_dispositivo;
    qint64 m_limite;
    int m_larguraMaxima;
    qint64 m_lidos = 0;
    int m_numero = 0;
};

// Writes lines with CRLF line ends (what the banks' systems expect).
void GravarArquivo(const QString& caminho, const QStringList& linhas);
// The same into a new file only: written whole through a temporary file beside it and renamed,
// never over an existing file ("O arquivo de remessa ... já existe e não será substituído.", also
// when another workstation wrote it meanwhile); nothing is left behind when it fails.
void GravarArquivoNovo(const QString& caminho, const QStringList& linhas);

// Helper to write record tables compactly.
inline TCampo N(const char* nome, int ini, int fim, const char* fixo = "") {
    return TCampo{QString::fromLatin1(nome), ini, fim - ini + 1, TTipoCampo::Numerico, QString::fromLatin1(fixo)};
}
inline TCampo A(const char* nome, int ini, int fim, const char* fixo = "") {
    return TCampo{QString::fromLatin1(nome), ini, fim - ini + 1, TTipoCampo::Alfa, QString::fromLatin1(fixo)};
}

// Fills gaps between declared fields with blank fillers and checks that the
// fields do not overlap and end at the record width (a table error is a
// programming error and aborts).
TRegistro Registro(const char* nome, int largura, QList<TCampo> campos);

}  // namespace kiv::banco

/*
 * Describes fixed-width bank records as tables of fields and uses those tables to write,
 * recognise, read and check lines, and to move them to and from disk. Registro completes and
 * validates a table once; TLinha then fills a line by field name, and TLeitorLinha takes values
 * out of a received one. Tables count columns from 1 and strings from 0, hence the `inicio - 1`
 * throughout. A wrong table or field name is a programming error and ends the program through
 * qFatal, while bad data or a failed file operation throws an exception. VerificarLinha instead
 * collects problems so that one pass can report many.
 */
#include "Leiaute.h"
#include "Texto.h"
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QFileInfo>
#include <QDir>
#include <cstdlib>

namespace kiv::banco {

namespace {

// Zero or a negative exponent gives 1; the result fits in 64 bits up to n = 18.
std::int64_t potencia10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The leading "#" marks the constants that tell one record type from another.
bool identificador(const TCampo& c) { return c.nome.startsWith(QLatin1Char('#')); }

}  // namespace

const TCampo* TRegistro::campo(QStringView n) const {
    for (const TCampo& c : campos)
        if (c.nome == n) return &c;
    return nullptr;
}

// All "#" fields must match their constant exactly. A 400 return header needs "0" in column 1 and
// "2" in column 2, so a line starting with "01" is not one. A record without "#" fields never
// matches, otherwise it would claim every line.
bool TRegistro::identifica(QStringView linha) const {
    bool algum = false;
    for (const TCampo& c : campos) {
        if (!identificador(c)) continue;
        algum = true;
        if (linha.mid(c.inicio - 1, c.tamanho) != c.fixo) return false;
    }
    return algum;
}

// Gives the last column of the last numeric field, or 0 if there is none; text and filler after it
// do not count. It relies on the column order that Registro enforces.
int TRegistro::fimSignificativo() const {
    int fim = 0;
    for (const TCampo& c : campos)
        if (c.tipo == TTipoCampo::Numerico) fim = c.inicio + c.tamanho - 1;
    return fim;
}

// Returns nullptr for an unknown name. The pointer refers into `registros`, so it is valid only
// while that list stays unchanged.
const TRegistro* TLeiaute::registro(QStringView n) const {
    for (const TRegistro& r : registros)
        if (r.nome == n) return &r;
    return nullptr;
}

// The first match wins, so a record with more specific "#" fields must be listed before one whose
// fewer constants would accept the same lines.
const TRegistro* TLeiaute::identificar(QStringView linha) const {
    for (const TRegistro& r : registros)
        if (r.identifica(linha)) return &r;
    return nullptr;
}

// Makes the fields cover every column from 1 to `largura`. For a 400 trailer, "#tipo" moves `pos`
// to 2, and `sequencial` at 395 then brings in a filler of 393 columns before it. Fillers are text
// without a constant, so they are written as spaces and their content is not checked.
TRegistro Registro(const char* nome, int largura, QList<TCampo> campos) {
    TRegistro r;
    r.nome = QString::fromUtf8(nome);
    int pos = 1;
    for (const TCampo& c : campos) {
        // Refuses fields that overlap or are out of order, and constants shorter or longer than
        // their field, which would shift all later columns when TLinha inserts them.
        if (c.inicio < pos || c.tamanho <= 0 || (!c.fixo.isEmpty() && c.fixo.size() != c.tamanho)) {
            qFatal("Tabela de leiaute inconsistente: registro %s, campo %s na posição %d", nome, qPrintable(c.nome), c.inicio);
        }
        if (c.inicio > pos) r.campos.append(TCampo{QStringLiteral("brancos"), pos, c.inicio - pos, TTipoCampo::Alfa, {}});
        r.campos.append(c);
        pos = c.inicio + c.tamanho;
    }
    // `pos` is the next free column, so `largura` + 1 means the record is exactly full.
    if (pos > largura + 1) qFatal("Tabela de leiaute inconsistente: registro %s passa de %d posições", nome, largura);
    if (pos <= largura) r.campos.append(TCampo{QStringLiteral("brancos"), pos, largura - pos + 1, TTipoCampo::Alfa, {}});
    return r;
}

// ---------------------------------------------------------------- TLinha

TLinha::TLinha(const TRegistro& registro, int largura) : m_registro(registro), m_linha(largura, QLatin1Char(' ')) {
    // Constants and zeros are set up front, so a field nobody writes still has valid content:
    // zeros if numeric, spaces if text.
    for (const TCampo& c : registro.campos) {
        if (!c.fixo.isEmpty())
            m_linha.replace(c.inicio - 1, c.tamanho, c.fixo);
        else if (c.tipo == TTipoCampo::Numerico)
            m_linha.replace(c.inicio - 1, c.tamanho, QString(c.tamanho, QLatin1Char('0')));
    }
}

// Test optional fields with `tem` before writing them, because an unknown name ends the program
// here.
const TCampo& TLinha::achar(QStringView campo) const {
    const TCampo* c = m_registro.campo(campo);
    if (!c) qFatal("Campo %s não existe no registro %s", qPrintable(campo.toString()), qPrintable(m_registro.nome));
    return *c;
}

// `conteudo` must be exactly as long as the field; any other length would move every column after
// it.
void TLinha::colocar(const TCampo& c, const QString& conteudo) { m_linha.replace(c.inicio - 1, c.tamanho, conteudo); }

// The text is cleaned before it is aligned, so the width applies to the characters that really go
// into the file.
TLinha& TLinha::texto(QStringView campo, QStringView valor) {
    const TCampo& c = achar(campo);
    colocar(c, AlinharEsquerda(LimparTextoArquivo(valor), c.tamanho));
    return *this;
}

// Pads with zeros on the left: 2 in a six-column field becomes "000002". A number that is too long
// is refused, never cut, since losing digits would silently change an amount.
TLinha& TLinha::numero(QStringView campo, std::int64_t valor) {
    const TCampo& c = achar(campo);
    if (valor < 0) throw EBancario(QStringLiteral("%1: valor negativo no campo %2.").arg(m_registro.nome, c.nome));
    const QString s = QString::number(valor);
    if (s.size() > c.tamanho)
        throw EBancario(QStringLiteral("%1: o valor %2 não cabe nas %3 posições do campo %4 (posição %5).")
                            .arg(m_registro.nome, s)
                            .arg(c.tamanho)
                            .arg(c.nome)
                            .arg(c.inicio));
    colocar(c, s.rightJustified(c.tamanho, QLatin1Char('0')));
    return *this;
}

// Works on text throughout, so account or document numbers too long for a 64-bit integer can pass.
// Punctuation is dropped, and a value without digits fills the field with zeros.
TLinha& TLinha::digitos(QStringView campo, QStringView valor) {
    const TCampo& c = achar(campo);
    QString s = SomenteDigitos(valor);
    // leading zeros never carry information in a numeric field
    while (s.size() > c.tamanho && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
    if (s.size() > c.tamanho)
        throw EBancario(QStringLiteral("%1: \"%2\" não cabe nas %3 posições do campo %4 (posição %5).")
                            .arg(m_registro.nome, valor.toString())
                            .arg(c.tamanho)
                            .arg(c.nome)
                            .arg(c.inicio));
    colocar(c, s.rightJustified(c.tamanho, QLatin1Char('0')));
    return *this;
}

TLinha& TLinha::valor(QStringView campo, const kiv::Money& v, int decimais) {
    std::int64_t n;
    if (decimais == 2) {
        n = v.toCents();
    } else {
        // The raw amount has four decimals. With `decimais` 3, 1,2345 is raw 12345, and (12345 +
        // 5) / 10 gives 1235; with 5 it is multiplied by 10 and nothing is lost. Half the divisor
        // takes the sign of the amount so that halves round away from zero.
        const std::int64_t raw = v.raw();
        if (decimais >= 4) {
            n = raw * potencia10(decimais - 4);
        } else {
            const std::int64_t div = potencia10(4 - decimais);
            n = (raw >= 0 ? raw + div / 2 : raw - div / 2) / div;
        }
    }
    if (n < 0) throw EBancario(QStringLiteral("%1: valor negativo no campo %2.").arg(m_registro.nome, campo.toString()));
    return numero(campo, n);
}

// An invalid date is written as zeros, which TLeitorLinha::data reads back as no date. The field
// must have 6 or 8 columns: 5 March 2024 becomes "050324", "05032024", or "20240305" for an "_amd"
// name.
TLinha& TLinha::data(QStringView campo, const QDate& d) {
    const TCampo& c = achar(campo);
    if (!d.isValid()) {
        colocar(c, QString(c.tamanho, QLatin1Char('0')));
        return *this;
    }
    // fields whose name ends in "_amd" hold year, month, day (yyyyMMdd)
    const QString s = d.toString(c.tamanho == 6                           ? QStringLiteral("ddMMyy")
                                 : c.nome.endsWith(QLatin1String("_amd")) ? QStringLiteral("yyyyMMdd")
                                                                          : QStringLiteral("ddMMyyyy"));
    colocar(c, s);
    return *this;
}

// ---------------------------------------------------------------- TLeitorLinha

TLeitorLinha::TLeitorLinha(const TRegistro& registro, QStringView linha, int numeroLinha)
    : m_registro(registro), m_linha(linha), m_numeroLinha(numeroLinha) {}

const TCampo& TLeitorLinha::achar(QStringView campo) const {
    const TCampo* c = m_registro.campo(campo);
    if (!c) qFatal("Campo %s não existe no registro %s", qPrintable(campo.toString()), qPrintable(m_registro.nome));
    return *c;
}

// Returns the columns as they came, spaces included. A line that ends early gives a shorter or
// empty text.
QString TLeitorLinha::bruto(QStringView campo) const {
    const TCampo& c = achar(campo);
    return m_linha.mid(c.inicio - 1, c.tamanho).toString();
}

QString TLeitorLinha::texto(QStringView campo) const {
    QString s = bruto(campo);
    // Control characters become spaces before trimming, so they vanish at the ends and keep words
    // apart in the middle.
    for (QChar& c : s)
        if (Controle(c)) c = QLatin1Char(' ');
    return s.trimmed();
}

// Spaces are skipped wherever they are, so a blank field reads as 0. The error names the exact
// column: a letter at index 2 of a field starting at 153 is reported at 155. Up to 18 digits
// always fit in the result; read longer fields as text.
std::int64_t TLeitorLinha::numero(QStringView campo) const {
    const TCampo& c = achar(campo);
    const QStringView s = m_linha.mid(c.inicio - 1, c.tamanho);
    std::int64_t n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch == QLatin1Char(' ')) continue;
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            throw EArquivoBancario(m_numeroLinha, c.inicio + static_cast<int>(i),
                                   QStringLiteral("campo numérico %1 (posições %2 a %3) contém \"%4\".")
                                       .arg(c.nome)
                                       .arg(c.inicio)
                                       .arg(c.inicio + c.tamanho - 1)
                                       .arg(s.toString()));
        n = n * 10 + (ch.unicode() - '0');
    }
    return n;
}

// Scales to the four decimals of the raw amount: 12345 with two decimals becomes raw 1234500, or
// 123,45. Beyond four decimals it rounds half up, which needs no sign handling because `numero`
// never returns a negative.
kiv::Money TLeitorLinha::valor(QStringView campo, int decimais) const {
    const std::int64_t n = numero(campo);
    if (decimais <= 4) return kiv::Money::fromRaw(n * potencia10(4 - decimais));
    const std::int64_t div = potencia10(decimais - 4);
    return kiv::Money::fromRaw((n + div / 2) / div);
}

// Blanks or zeros mean no date and return an invalid QDate, so callers must test `isValid` before
// using the result.
QDate TLeitorLinha::data(QStringView campo) const {
    const TCampo& c = achar(campo);
    const QString s = bruto(campo);
    if (s.trimmed().isEmpty() || s == QString(s.size(), QLatin1Char('0'))) return {};
    numero(campo);  // letters are refused with their position
    QDate d;
    if (c.tamanho == 6) {
        // Two-digit years are taken as 2000 to 2099.
        const int dia = s.left(2).toInt(), mes = s.mid(2, 2).toInt(), ano = s.mid(4, 2).toInt();
        d = QDate(2000 + ano, mes, dia);
    } else if (c.tamanho == 8 && c.nome.endsWith(QLatin1String("_amd"))) {
        d = QDate(s.left(4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt());
    } else if (c.tamanho == 8) {
        d = QDate(s.mid(4, 4).toInt(), s.mid(2, 2).toInt(), s.left(2).toInt());
    }
    // Catches impossible days such as 31 February, and also any field width other than 6 or 8, for
    // which `d` was never set.
    if (!d.isValid()) throw EArquivoBancario(m_numeroLinha, c.inicio, QStringLiteral("data inválida \"%1\" no campo %2.").arg(s, c.nome));
    return d;
}

// ---------------------------------------------------------------- checks and files

void VerificarLinha(const TRegistro& registro, int largura, QStringView linha, int numeroLinha, QList<TProblema>& problemas) {
    // A longer line is still checked field by field, since its columns are in place. A shorter one
    // stops after this problem, because the missing columns would only add misleading ones.
    if (linha.size() != largura) {
        problemas.append(
            {numeroLinha, 0, QStringLiteral("%1 com %2 posições; o leiaute pede %3.").arg(registro.nome).arg(linha.size()).arg(largura)});
        if (linha.size() < largura) return;
    }
    for (const TCampo& c : registro.campos) {
        const QStringView s = linha.mid(c.inicio - 1, c.tamanho);
        if (!c.fixo.isEmpty() && s != c.fixo) {
            problemas.append(
                {numeroLinha, c.inicio,
                 QStringLiteral("%1: campo %2 deve conter \"%3\", contém \"%4\".").arg(registro.nome, c.nome, c.fixo, s.toString())});
            // A wrong constant is reported once, without a second problem for its non-digits.
            continue;
        }
        // Stricter than TLeitorLinha::numero: a space in a numeric field is a problem here. Only
        // the first bad character of each field is reported.
        if (c.tipo == TTipoCampo::Numerico) {
            for (qsizetype i = 0; i < s.size(); ++i) {
                if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9')) {
                    problemas.append({numeroLinha, c.inicio + static_cast<int>(i),
                                      QStringLiteral("%1: campo numérico %2 (posições %3 a %4) contém \"%5\".")
                                          .arg(registro.nome, c.nome)
                                          .arg(c.inicio)
                                          .arg(c.inicio + c.tamanho - 1)
                                          .arg(s.toString())});
                    break;
                }
            }
        }
    }
}

// Removes end-of-file marks (0x1A) from the end, then splits on LF and drops one CR per line.
// Latin-1 maps each byte to one character, so columns equal byte positions. Blank lines between
// records stay, which keeps line numbers true to the file; empty content gives an empty list.
QStringList DividirLinhas(const QByteArray& conteudo) {
    QByteArray dados = conteudo;
    while (!dados.isEmpty() && (dados.endsWith('\x1A'))) dados.chop(1);
    QStringList linhas = QString::fromLatin1(dados).split(QLatin1Char('\n'));
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // blank lines after the last record are not records
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty()) linhas.removeLast();
    return linhas;
}

namespace {

// Whole mebibytes are shown as such, so 52428800 gives "50 MiB"; any other size is given in bytes.
QString Tamanho(qint64 bytes) {
    if (bytes % (1024 * 1024) == 0) return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 bytes").arg(bytes);
}

EArquivoBancario Grande(qint64 limite) {
    return EArquivoBancario(
        0, 0,
        QStringLiteral("Arquivo com mais de %1: maior que qualquer arquivo de cobrança ou pagamento; nada foi lido.").arg(Tamanho(limite)));
}

}  // namespace

QByteArray LerArquivo(const QString& caminho, qint64 limite) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EArquivoBancario(0, 0, QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(caminho, f.errorString()));
    // The size is tested before reading, so an oversized file is never loaded into memory. A file
    // of exactly `limite` bytes is accepted.
    if (f.size() > limite) throw Grande(limite);
    return f.readAll();
}

// The device is held by reference and must outlive the reader. A pipe has no known size, so there
// the limit is enforced by the running count in `proxima`.
TLeitorLinhas::TLeitorLinhas(QIODevice& dispositivo, qint64 limite, int larguraMaxima)
    : m_dispositivo(dispositivo), m_limite(limite), m_larguraMaxima(larguraMaxima) {
    if (!m_dispositivo.isSequential() && m_dispositivo.size() > m_limite) throw Grande(m_limite);
}

bool TLeitorLinhas::proxima(QString& linha) {
    // the line end (CR LF) may follow the widest line allowed; an empty
    // answer is the end of the file (a blank line still brings its "\n"),
    // also on a pipe, where no data may be waiting yet
    const qint64 maximo = m_larguraMaxima + 3;
    // With a maximum of 240, `maximo` is 243, which leaves room for 240 characters plus CR LF.
    QByteArray b = m_dispositivo.readLine(maximo);
    if (b.isEmpty()) return false;
    ++m_numero;
    m_lidos += b.size();
    if (m_lidos > m_limite) throw Grande(m_limite);
    // Without a final LF, a piece of at least `maximo` - 1 bytes is a line that goes on too long;
    // a smaller one is the last line of the file, which may lack its line end.
    if (b.endsWith('\n'))
        b.chop(1);
    else if (b.size() >= maximo - 1)
        throw EArquivoBancario(m_numero, m_larguraMaxima + 1,
                               QStringLiteral("linha com mais de %1 posições: não é um arquivo bancário.").arg(m_larguraMaxima));
    if (b.endsWith('\r')) b.chop(1);
    // Catches lines just over the limit, such as 241 characters plus LF, which still fit in one
    // read. `linha` is assigned only after every check has passed.
    if (b.size() > m_larguraMaxima)
        throw EArquivoBancario(m_numero, m_larguraMaxima + 1,
                               QStringLiteral("linha com mais de %1 posições: não é um arquivo bancário.").arg(m_larguraMaxima));
    linha = QString::fromLatin1(b);
    return true;
}

// QSaveFile writes to a temporary file and replaces the target only in `commit`, so a failure
// keeps the previous file. `commit` also fails if an earlier write did, which is why the writes
// are not tested one by one.
void GravarArquivo(const QString& caminho, const QStringList& linhas) {
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw EArquivoBancario(0, 0, QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
    for (const QString& l : linhas) {
        f.write(l.toLatin1());
        f.write("\r\n");
    }
    if (!f.commit())
        throw EArquivoBancario(0, 0, QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
}

void GravarArquivoNovo(const QString& caminho, const QStringList& linhas) {
    const QFileInfo alvo(caminho);
    const QString nome = QDir::toNativeSeparators(caminho);
    const QString existe = QStringLiteral("O arquivo de remessa \"%1\" já existe e não será substituído.").arg(nome);
    // An early answer before any writing; the file may still appear later, so the rename below is
    // what decides.
    if (alvo.exists()) throw EBancario(existe);
    // The temporary file is created in the target's folder so that the rename stays on one file
    // system. Until the end it removes itself, so every throw below leaves nothing behind.
    QTemporaryFile tmp(alvo.absoluteDir().filePath(QStringLiteral(".remessa_XXXXXX")));
    if (!tmp.open()) throw EBancario(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(nome, tmp.errorString()));
    for (const QString& l : linhas) {
        tmp.write(l.toLatin1());
        tmp.write("\r\n");
    }
    // Buffered writes may fail only when flushed, so both the flush and the recorded error are
    // tested before the file gets its final name.
    if (!tmp.flush() || tmp.error() != QFileDevice::NoError)
        throw EBancario(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(nome, tmp.errorString()));
    tmp.close();
    // rename never replaces an existing file
    if (!tmp.rename(caminho)) {
        // Tells a file created in the meantime from other causes, such as missing permission.
        if (QFileInfo::exists(caminho)) throw EBancario(existe);
        throw EBancario(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(nome, tmp.errorString()));
    }
    // After the rename the object refers to the final file, and its destructor would delete the
    // finished remittance without this.
    tmp.setAutoRemove(false);
}

}  // namespace kiv::banco

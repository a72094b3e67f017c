// kiv-bank: support tool for bank files and slips.
//   kiv-bank read FILE [--banco CODE]     items of a collection return, tab-separated
//   kiv-bank slip --banco CODE ...         our-number, bar code and typeable line of a slip
//   kiv-bank check FILE                    a remittance or payment file against its layout
#include "ArquivoCobranca.h"
#include "Banco.h"
#include "Boleto.h"
#include "Erros.h"
#include "Leiaute.h"
#include "Texto.h"
#include <QCoreApplication>
#include <QRegularExpression>
#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <exception>
#include <new>

using namespace kiv::banco;

namespace {

// Runs one of three commands on bank data and reports through the exit code. The entry point picks
// the command from the first argument; reading lists the items of a return file, the slip command
// builds one slip from options and the check lists layout problems. Helpers validate options and
// throw on bad input, and the entry point turns every exception into a message on the error
// stream. Results go to standard output, which is buffered and must be flushed before the program
// returns. Exit code 0 means success, 1 a refusal or problems found, and 2 wrong usage.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

int uso() {
    err() << "uso:\n"
             "  kiv-bank read ARQUIVO [--banco CODIGO]\n"
             "  kiv-bank slip --banco CODIGO --agencia N --conta N --carteira N --nosso-numero N\n"
             "                --vencimento dd/mm/aaaa --valor 123.45 [--convenio N] [--variacao N]\n"
             "                [--posto N] [--digito-conta N] [--digito-agencia N] [--codigo-cedente N]\n"
             "                [--digito-cedente N] [--seu-numero N] [--byte-idt N] [--data-processamento dd/mm/aaaa]\n"
             "  kiv-bank check ARQUIVO\n";
    err().flush();
    return 2;
}

// "--name value" pairs; raises on a flag without value or an unknown flag.
QHash<QString, QString> opcoes(const QStringList& args, int inicio, const QStringList& conhecidas, QStringList& posicionais) {
    QHash<QString, QString> o;
    for (int i = inicio; i < args.size(); ++i) {
        const QString a = args[i];
        // Anything without two leading dashes counts as positional, and each command decides how
        // many of those it accepts.
        if (!a.startsWith(QLatin1String("--"))) {
            posicionais << a;
            continue;
        }
        const QString nome = a.mid(2);
        if (!conhecidas.contains(nome)) throw EBancario(QStringLiteral("Opção desconhecida: %1").arg(a));
        if (i + 1 >= args.size()) throw EBancario(QStringLiteral("Opção %1 sem valor.").arg(a));
        // The increment consumes the value, so the loop does not see it as an argument of its own.
        // A repeated option keeps its last value, because insert replaces the earlier one.
        o.insert(nome, args[++i]);
    }
    return o;
}

// An invalid date prints as an empty text, so the columns of the row after it keep their places.
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// A text from a file or an argument as printed: control characters never
// reach the terminal as they are.
QString limpo(const QString& s) { return Visivel(s); }

// Number options hold digits only: "1.5" or "12a" is refused, never reduced
// to its digits.
QString digitos(const QHash<QString, QString>& o, const char* opcao) {
    const QString nome = QString::fromLatin1(opcao);
    const QString v = o.value(nome);
    // Only an option that was given is checked; an absent one comes back empty, which lets callers
    // use this for optional fields too.
    if (o.contains(nome) && !SoDigitos(v)) throw EBancario(QStringLiteral("--%1 aceita somente dígitos: \"%2\".").arg(nome, v));
    return v;
}

// Check digits of agency and account are one digit or "X" (Banco do Brasil).
QString digitoVerificador(const QHash<QString, QString>& o, const char* opcao) {
    const QString nome = QString::fromLatin1(opcao);
    const QString v = o.value(nome);
    static const QRegularExpression re(QStringLiteral("^[0-9Xx]$"));
    if (o.contains(nome) && !re.match(v).hasMatch()) throw EBancario(QStringLiteral("--%1 aceita um dígito ou X: \"%2\".").arg(nome, v));
    // A lower-case "x" is accepted on the command line but reaches the slip as "X".
    return v.toUpper();
}

// An amount in reais with at most two decimals ("123", "123.4", "123.45"):
// "12.345" is refused, never rounded.
kiv::Money valorEmReais(const QString& texto) {
    // One to twelve digits, then an optional comma or point with one or two decimals. Signs and
    // thousands separators do not match: "1.234,56" is refused, because after "1.23" nothing more
    // may follow.
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,12}([.,][0-9]{1,2})?$"));
    if (!re.match(texto).hasMatch())
        throw EBancario(QStringLiteral("Valor inválido em --valor: \"%1\" (use reais com até duas casas, por exemplo 123.45).").arg(texto));
    QString t = texto;
    // Both decimal signs are brought to the point before parsing, so "123,4" is parsed as "123.4".
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto v = kiv::Money::parse(t);
    if (!v) throw EBancario(QStringLiteral("Valor inválido em --valor: \"%1\".").arg(texto));
    return *v;
}

QDate lerData(const QString& texto, const QString& opcao) {
    // Impossible dates such as 31/02/2025 give an invalid QDate and are refused; the option name
    // serves only the message.
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) throw EBancario(QStringLiteral("Data inválida em --%1: \"%2\" (use dd/mm/aaaa).").arg(opcao, texto));
    return d;
}

int ler(const QStringList& args) {
    QStringList pos;
    // Options start at index 2, after the program name and the command.
    const auto o = opcoes(args, 2, {QStringLiteral("banco")}, pos);
    if (pos.size() != 1) return uso();
    TBoletoList lista(true);
    TArquivoCobranca a;
    // The reader only points at the list, which is declared first and therefore outlives it.
    a.Boletos = &lista;
    a.NomeArquivo = pos.first();
    a.CodigoBanco = o.value(QStringLiteral("banco"));
    if (o.contains(QStringLiteral("banco"))) BancoPorCodigo(a.CodigoBanco);  // an invalid code is refused, never ignored
    a.Direcao = TArquivoCobranca::dirRetorno;
    a.LerRetorno();
    // The header is written after the file has been read, so a refused file leaves standard output
    // empty. Its thirteen names must stay in the order of the fields written in the loop below; a
    // file without items prints the header alone.
    out() << "nosso_numero\tdocumento\tocorrencia\tdata_ocorrencia\tdata_credito\tvalor_titulo\tabatimento\t"
             "desconto\ttarifa\tjuros\tmulta\tvalor_recebido\tvalor_pago\n";
    for (int i = 0; i < lista.GetCountItems(); ++i) {
        const TBoleto& b = *lista.GetItem(i);
        // the our-number as the bank wrote it in the file
        out() << limpo(b.DadosGerados.NumeroBancario) << '\t' << limpo(b.NumeroDocumento) << '\t' << limpo(b.OcorrenciaOriginal) << '\t'
              << data(b.DataOcorrencia) << '\t' << data(b.DataCredito) << '\t' << b.ValorDocumento.toString(2) << '\t'
              << b.ValorAbatimento.toString(2) << '\t' << b.ValorDesconto.toString(2) << '\t' << b.ValorDespesaCobranca.toString(2) << '\t'
              << b.ValorMoraJuros.toString(2) << '\t' << b.ValorMulta.toString(2) << '\t' << b.ValorRecebido.toString(2) << '\t'
              << b.ValorPago.toString(2) << '\n';
    }
    return 0;
}

int boleto(const QStringList& args) {
    QStringList pos;
    const QStringList conhecidas = {"banco",          "agencia",        "conta",      "carteira", "nosso-numero",      "vencimento",
                                    "valor",          "convenio",       "variacao",   "posto",    "digito-conta",      "digito-agencia",
                                    "codigo-cedente", "digito-cedente", "seu-numero", "byte-idt", "data-processamento"};
    const auto o = opcoes(args, 2, conhecidas, pos);
    if (!pos.isEmpty()) return uso();
    // Required options are checked before any value is parsed, so a missing one is named first.
    // Agency and account are not in this list and stay empty when absent.
    for (const char* obrig : {"banco", "carteira", "nosso-numero", "vencimento", "valor"})
        if (!o.contains(QString::fromLatin1(obrig)))
            throw EBancario(QStringLiteral("Opção obrigatória ausente: --%1").arg(QString::fromLatin1(obrig)));
    TBoleto b;
    b.Cedente.ContaBancaria.Banco = NormalizarCodigoBanco(o.value("banco"));
    // The digits test looks at the option as typed, not at the normalised code, so the message and
    // the check refer to the same text.
    if (b.Cedente.ContaBancaria.Banco.isEmpty() || !SoDigitos(o.value("banco")))
        throw EBancario(QStringLiteral("Banco inválido: \"%1\" (informe os três dígitos, por exemplo 341).").arg(o.value("banco")));
    BancoPorCodigo(b.Cedente.ContaBancaria.Banco);
    b.Cedente.ContaBancaria.Agencia = digitos(o, "agencia");
    b.Cedente.ContaBancaria.DigitoAgencia = digitoVerificador(o, "digito-agencia");
    b.Cedente.ContaBancaria.Conta = digitos(o, "conta");
    b.Cedente.ContaBancaria.DigitoConta = digitoVerificador(o, "digito-conta");
    b.Cedente.CodigoCedente = digitos(o, "codigo-cedente");
    b.Cedente.DigitoCodigoCedente = digitos(o, "digito-cedente");
    b.Carteira = digitos(o, "carteira").toInt();
    b.NossoNumero = digitos(o, "nosso-numero");
    b.DataVencimento = lerData(o.value("vencimento"), QStringLiteral("vencimento"));
    b.ValorDocumento = valorEmReais(o.value("valor"));
    b.Convenio = digitos(o, "convenio");
    b.VariacaoCarteira = digitos(o, "variacao");
    b.Posto = digitos(o, "posto");
    // Set only when given; otherwise the slip keeps the value it was constructed with.
    if (o.contains("byte-idt")) b.ByteIdt = digitos(o, "byte-idt");
    b.SeuNumero = digitos(o, "seu-numero");
    // A given date counts from midnight. Without the option the current time is used, so pass it
    // when two runs must work from the same input.
    if (o.contains("data-processamento"))
        b.DataProcessamento = QDateTime(lerData(o.value("data-processamento"), QStringLiteral("data-processamento")), QTime(0, 0));
    else
        b.DataProcessamento = QDateTime::currentDateTime();
    // Must come after all the fields are set: the three generated values printed below are read
    // from DadosGerados.
    b.Gerar();
    out() << "nosso_numero: " << limpo(b.DadosGerados.NumeroBancario) << '\n'
          << "codigo_barras: " << b.DadosGerados.CodigoDeBarras << '\n'
          << "linha_digitavel: " << b.DadosGerados.LinhaDigitavel << '\n';
    return 0;
}

int verificar(const QStringList& args) {
    // Exactly the program name, the command and the file; this command takes no options.
    if (args.size() != 3) return uso();
    const TVerificacao v = VerificarArquivo(LerArquivo(args[2]));
    if (!v.leiaute.isEmpty()) out() << "leiaute: " << v.leiaute << " (" << v.linhas << " linhas)\n";
    for (const TProblema& p : v.problemas) {
        out() << "linha " << p.linha;
        // The position is printed only when positive, so a problem that concerns a whole line
        // shows just its line number, as in "linha 3: ...".
        if (p.posicao > 0) out() << ", posição " << p.posicao;
        out() << ": " << p.texto << '\n';
    }
    if (v.problemas.isEmpty()) {
        out() << "arquivo conforme o leiaute.\n";
        return 0;
    }
    out() << v.problemas.size() << " problema(s) encontrado(s).\n";
    // Problems in the file give exit code 1, so a script can tell them from a conforming file
    // without reading the text.
    return 1;
}

int falha(const QString& mensagem) {
    // Results already buffered are written first, so on a shared terminal they appear before the
    // error message.
    out().flush();
    err() << mensagem << '\n';
    err().flush();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) return uso();
    try {
        // The code is kept in a variable so that the output can be flushed before returning.
        int rc;
        if (args[1] == QLatin1String("read"))
            rc = ler(args);
        else if (args[1] == QLatin1String("slip"))
            rc = boleto(args);
        else if (args[1] == QLatin1String("check"))
            rc = verificar(args);
        else
            return uso();
        out().flush();
        return rc;
    } catch (const kiv::Erro& e) {
        // every refusal of the bank services (and of this tool's arguments)
        return falha(Visivel(e.mensagem()));
    } catch (const std::bad_alloc&) {
        // Has to stand before the std::exception handler, which would otherwise catch bad_alloc as
        // well.
        return falha(QStringLiteral("Memória insuficiente para ler o arquivo."));
    } catch (const std::exception& e) {
        return falha(QStringLiteral("Erro inesperado: %1").arg(Visivel(QString::fromLocal8Bit(e.what()))));
    } catch (...) {
        return falha(QStringLiteral("Erro inesperado."));
    }
}

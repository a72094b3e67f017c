// kiv-bank: support tool for bank files and slips.
//   kiv-bank read FILE [--banco CODE]     items of a collection return, tab-separated
//   kiv-bank slip --banco CODE ...         our-number, bar code and typeable line of a slip
//   kiv-bank check FILE                    a remittance or payment file against its layout
#include "ArquivoCobranca.h"
#include "Banco.h"
#include "Boleto.h"
#include "Erros.h"
#include "Leiaute.h"
#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

using namespace kiv::banco;

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

int uso()
{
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
QHash<QString, QString> opcoes(const QStringList &args, int inicio, const QStringList &conhecidas, QStringList &posicionais)
{
    QHash<QString, QString> o;
    for (int i = inicio; i < args.size(); ++i) {
        const QString a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            posicionais << a;
            continue;
        }
        const QString nome = a.mid(2);
        if (!conhecidas.contains(nome))
            throw EBancario(QStringLiteral("Opção desconhecida: %1").arg(a));
        if (i + 1 >= args.size())
            throw EBancario(QStringLiteral("Opção %1 sem valor.").arg(a));
        o.insert(nome, args[++i]);
    }
    return o;
}

QString data(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QDate lerData(const QString &texto, const QString &opcao)
{
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw EBancario(QStringLiteral("Data inválida em --%1: \"%2\" (use dd/mm/aaaa).").arg(opcao, texto));
    return d;
}

int ler(const QStringList &args)
{
    QStringList pos;
    const auto o = opcoes(args, 2, {QStringLiteral("banco")}, pos);
    if (pos.size() != 1)
        return uso();
    TBoletoList lista(true);
    TArquivoCobranca a;
    a.Boletos = &lista;
    a.NomeArquivo = pos.first();
    a.CodigoBanco = o.value(QStringLiteral("banco"));
    a.Direcao = TArquivoCobranca::dirRetorno;
    a.LerRetorno();
    out() << "nosso_numero\tdocumento\tocorrencia\tdata_ocorrencia\tdata_credito\tvalor_titulo\tabatimento\t"
             "desconto\ttarifa\tjuros\tmulta\tvalor_recebido\n";
    for (int i = 0; i < lista.GetCountItems(); ++i) {
        const TBoleto &b = *lista.GetItem(i);
        // the our-number as the bank wrote it in the file
        out() << b.DadosGerados.NumeroBancario << '\t' << b.NumeroDocumento << '\t' << b.OcorrenciaOriginal << '\t'
              << data(b.DataOcorrencia) << '\t' << data(b.DataCredito) << '\t' << b.ValorDocumento.toString(2) << '\t'
              << b.ValorAbatimento.toString(2) << '\t' << b.ValorDesconto.toString(2) << '\t'
              << b.ValorDespesaCobranca.toString(2) << '\t' << b.ValorMoraJuros.toString(2) << '\t'
              << b.ValorMulta.toString(2) << '\t' << b.ValorRecebido.toString(2) << '\n';
    }
    return 0;
}

int boleto(const QStringList &args)
{
    QStringList pos;
    const QStringList conhecidas = {"banco", "agencia", "conta", "carteira", "nosso-numero", "vencimento", "valor",
                                    "convenio", "variacao", "posto", "digito-conta", "digito-agencia", "codigo-cedente",
                                    "digito-cedente", "seu-numero", "byte-idt", "data-processamento"};
    const auto o = opcoes(args, 2, conhecidas, pos);
    if (!pos.isEmpty())
        return uso();
    for (const char *obrig : {"banco", "carteira", "nosso-numero", "vencimento", "valor"})
        if (!o.contains(QString::fromLatin1(obrig)))
            throw EBancario(QStringLiteral("Opção obrigatória ausente: --%1").arg(QString::fromLatin1(obrig)));
    TBoleto b;
    b.Cedente.ContaBancaria.Banco = NormalizarCodigoBanco(o.value("banco"));
    if (b.Cedente.ContaBancaria.Banco.isEmpty())
        throw EBancario(QStringLiteral("Banco inválido: \"%1\".").arg(o.value("banco")));
    b.Cedente.ContaBancaria.Agencia = o.value("agencia");
    b.Cedente.ContaBancaria.DigitoAgencia = o.value("digito-agencia");
    b.Cedente.ContaBancaria.Conta = o.value("conta");
    b.Cedente.ContaBancaria.DigitoConta = o.value("digito-conta");
    b.Cedente.CodigoCedente = o.value("codigo-cedente");
    b.Cedente.DigitoCodigoCedente = o.value("digito-cedente");
    bool ok = false;
    b.Carteira = o.value("carteira").toInt(&ok);
    if (!ok)
        throw EBancario(QStringLiteral("Carteira inválida: \"%1\".").arg(o.value("carteira")));
    b.NossoNumero = o.value("nosso-numero");
    b.DataVencimento = lerData(o.value("vencimento"), QStringLiteral("vencimento"));
    const auto valor = kiv::Money::parse(o.value("valor"));
    if (!valor)
        throw EBancario(QStringLiteral("Valor inválido: \"%1\".").arg(o.value("valor")));
    b.ValorDocumento = *valor;
    b.Convenio = o.value("convenio");
    b.VariacaoCarteira = o.value("variacao");
    b.Posto = o.value("posto");
    if (o.contains("byte-idt"))
        b.ByteIdt = o.value("byte-idt");
    b.SeuNumero = o.value("seu-numero");
    if (o.contains("data-processamento"))
        b.DataProcessamento = QDateTime(lerData(o.value("data-processamento"), QStringLiteral("data-processamento")), QTime(0, 0));
    else
        b.DataProcessamento = QDateTime::currentDateTime();
    b.Gerar();
    out() << "nosso_numero: " << b.DadosGerados.NumeroBancario << '\n'
          << "codigo_barras: " << b.DadosGerados.CodigoDeBarras << '\n'
          << "linha_digitavel: " << b.DadosGerados.LinhaDigitavel << '\n';
    return 0;
}

int verificar(const QStringList &args)
{
    if (args.size() != 3)
        return uso();
    const TVerificacao v = VerificarArquivo(LerArquivo(args[2]));
    if (!v.leiaute.isEmpty())
        out() << "leiaute: " << v.leiaute << " (" << v.linhas << " linhas)\n";
    for (const TProblema &p : v.problemas) {
        out() << "linha " << p.linha;
        if (p.posicao > 0)
            out() << ", posição " << p.posicao;
        out() << ": " << p.texto << '\n';
    }
    if (v.problemas.isEmpty()) {
        out() << "arquivo conforme o leiaute.\n";
        return 0;
    }
    out() << v.problemas.size() << " problema(s) encontrado(s).\n";
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return uso();
    try {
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
    } catch (const EBancario &e) {
        out().flush();
        err() << e.mensagem() << '\n';
        err().flush();
        return 1;
    }
}

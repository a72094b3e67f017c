#include "Apoio.h"
#include "ArquivoCobranca.h"
#include "Erros.h"

using namespace kiv::banco;

namespace {

// Reads a return from memory; the list is owned by the caller.
void Ler(const QByteArray &conteudo, const char *banco, TBoletoList &lista, TArquivoCobranca *arq = nullptr)
{
    TArquivoCobranca local;
    TArquivoCobranca &a = arq ? *arq : local;
    a.Boletos = &lista;
    a.CodigoBanco = QString::fromLatin1(banco);
    a.Direcao = TArquivoCobranca::dirRetorno;
    a.LerRetornoDe(conteudo);
}

QByteArray ComCrlf(QByteArray s) { return s.replace("\r\n", "\n").replace("\n", "\r\n"); }
QByteArray SemBrancosFinais(const QByteArray &s)
{
    QList<QByteArray> linhas = s.split('\n');
    for (QByteArray &l : linhas) {
        while (l.endsWith(' ')) l.chop(1);
    }
    return linhas.join('\n');
}
QByteArray SemFimDeLinhaFinal(QByteArray s)
{
    while (s.endsWith('\n') || s.endsWith('\r')) s.chop(1);
    return s;
}

} // namespace

TEST(RetornoFixtures, Itau400PrimeiroTitulo)
{
    TBoletoList l;
    TArquivoCobranca a;
    Ler(LerFixture("CNAB400ITAU.RET"), "341", l, &a);
    EXPECT_EQ(a.LeiauteLido(), 400);
    ASSERT_EQ(l.GetCountItems(), 52);
    const TBoleto &b = *l.GetItem(0);
    EXPECT_EQ(b.Cedente.ContaBancaria.Agencia, QStringLiteral("0730"));
    EXPECT_EQ(b.Cedente.ContaBancaria.Conta + b.Cedente.ContaBancaria.DigitoConta, QStringLiteral("035110"));
    EXPECT_EQ(b.DadosGerados.NumeroBancario, QStringLiteral("00000011"));
    EXPECT_EQ(b.NossoNumero, QStringLiteral("11"));
    EXPECT_EQ(b.DadosGerados.DigitoNossoNumero, QStringLiteral("4"));
    EXPECT_EQ(b.Carteira, 109);
    EXPECT_EQ(b.ValorDocumento, M("40.00"));
    EXPECT_EQ(b.ValorDespesaCobranca, M("2.10"));
    EXPECT_EQ(b.ValorRecebido, M("37.90"));
    EXPECT_EQ(b.OcorrenciaOriginal, QStringLiteral("06"));
    EXPECT_EQ(b.DescricaoOcorrenciaOriginal, QStringLiteral("Liquidação normal"));
    EXPECT_TRUE(b.Liquidacao);
    EXPECT_EQ(b.DataOcorrencia, QDate(2013, 5, 20));
    EXPECT_EQ(b.DataCredito, QDate(2013, 5, 21));
    EXPECT_EQ(b.BancoRecebedor, QStringLiteral("104"));
}

TEST(RetornoFixtures, BancoDoBrasil400PrimeiroTitulo)
{
    TBoletoList l;
    Ler(LerFixture("CBR64310.RET"), "1", l);   // the return module passes "1" for bank 001
    ASSERT_EQ(l.GetCountItems(), 26);
    const TBoleto &b = *l.GetItem(0);
    EXPECT_EQ(b.Convenio, QStringLiteral("1622420"));
    EXPECT_EQ(b.DadosGerados.NumeroBancario, QStringLiteral("16224200000000003"));
    EXPECT_EQ(b.NossoNumero, QStringLiteral("3"));
    EXPECT_EQ(b.DataOcorrencia, QDate(2009, 1, 20));
    EXPECT_EQ(b.DataCredito, QDate(2009, 1, 22));
    EXPECT_EQ(b.ValorRecebido, M("90.64"));
    EXPECT_EQ(b.ValorDocumento, M("90.64"));
    EXPECT_EQ(b.ValorDespesaCobranca, M("5.00"));
    EXPECT_EQ(b.Carteira, 18);
    EXPECT_TRUE(b.Liquidacao);
}

TEST(RetornoFixtures, BancoDoBrasil240SegmentosTeU)
{
    TBoletoList l;
    TArquivoCobranca a;
    Ler(LerFixture("CNAB240.RET"), "001", l, &a);
    EXPECT_EQ(a.LeiauteLido(), 240);
    ASSERT_EQ(l.GetCountItems(), 35);
    const TBoleto &b = *l.GetItem(0);
    EXPECT_EQ(b.DadosGerados.NumeroBancario, QStringLiteral("14499570000020673"));
    EXPECT_EQ(b.NossoNumero, QStringLiteral("20673"));
    EXPECT_EQ(b.OcorrenciaOriginal, QStringLiteral("17"));
    EXPECT_EQ(b.ValorDocumento, M("344.00"));
    EXPECT_EQ(b.ValorMoraJuros, M("0.09"));
    EXPECT_EQ(b.ValorDesconto, M("0.01"));
    EXPECT_EQ(b.ValorAbatimento, M("0.02"));
    EXPECT_EQ(b.ValorIOF, M("0.03"));
    EXPECT_EQ(b.ValorRecebido, M("344.00"));
    EXPECT_EQ(b.ValorOutrasDespesas, M("0.04"));
    EXPECT_EQ(b.ValorOutrosCreditos, M("0.05"));
    EXPECT_EQ(b.DataOcorrencia, QDate(2011, 12, 29));
    EXPECT_EQ(b.DataCredito, QDate(2012, 1, 2));
    EXPECT_EQ(l.GetItem(34)->DadosGerados.NumeroBancario, QStringLiteral("14499570007451702"));
}

TEST(RetornoFixtures, Santander240CrlfETrimado)
{
    TBoletoList l;
    Ler(LerFixture("CNAB240SANTANDER.RET"), "033", l);
    ASSERT_EQ(l.GetCountItems(), 2);
    const TBoleto &b = *l.GetItem(0);
    EXPECT_EQ(b.DadosGerados.NumeroBancario, QStringLiteral("0000000001406"));
    EXPECT_EQ(b.NossoNumero, QStringLiteral("140"));
    EXPECT_EQ(b.DadosGerados.DigitoNossoNumero, QStringLiteral("6"));
    EXPECT_EQ(b.NumeroDocumento, QStringLiteral("0000001406"));
    EXPECT_EQ(b.OcorrenciaOriginal, QStringLiteral("02"));
    EXPECT_FALSE(b.Liquidacao);
    EXPECT_EQ(b.ValorDocumento, M("10.00"));
    EXPECT_EQ(b.ValorDespesaCobranca, M("3.92"));
    EXPECT_EQ(b.DataVencimento, QDate(2016, 4, 1));
    EXPECT_EQ(b.Sacado.Nome, QStringLiteral("FULANO SANTOS"));
    EXPECT_EQ(l.GetItem(1)->OcorrenciaOriginal, QStringLiteral("06"));
    EXPECT_TRUE(l.GetItem(1)->Liquidacao);
    EXPECT_EQ(l.GetItem(1)->ValorRecebido, M("10.00"));
    // the former code 353 reads the same file
    TBoletoList l353;
    Ler(LerFixture("CNAB240SANTANDER.RET"), "353", l353);
    EXPECT_EQ(l353.GetCountItems(), 2);
}

TEST(RetornoFixtures, FinaisDeLinhaComoOsBancosEntregam)
{
    struct { const char *arquivo; const char *banco; } fixtures[] = {
        {"CNAB400ITAU.RET", "341"}, {"CBR64310.RET", "001"}, {"CNAB240.RET", "001"}, {"CNAB240SANTANDER.RET", "033"}};
    for (const auto &f : fixtures) {
        const QByteArray original = LerFixture(f.arquivo);
        TBoletoList base;
        Ler(original, f.banco, base);
        for (const QByteArray &variante : {ComCrlf(original), SemBrancosFinais(original), SemFimDeLinhaFinal(original),
                                            SemFimDeLinhaFinal(ComCrlf(SemBrancosFinais(original)))}) {
            TBoletoList l;
            Ler(variante, f.banco, l);
            ASSERT_EQ(l.GetCountItems(), base.GetCountItems()) << f.arquivo;
            for (int i = 0; i < l.GetCountItems(); ++i) {
                EXPECT_EQ(l.GetItem(i)->DadosGerados.NumeroBancario, base.GetItem(i)->DadosGerados.NumeroBancario) << f.arquivo;
                EXPECT_EQ(l.GetItem(i)->ValorRecebido, base.GetItem(i)->ValorRecebido) << f.arquivo;
            }
        }
    }
}

TEST(RetornoFixtures, BancoErradoRecusado)
{
    TBoletoList l;
    try {
        Ler(LerFixture("CNAB400ITAU.RET"), "237", l);
        FAIL() << "deveria recusar";
    } catch (const EArquivoBancario &e) {
        EXPECT_EQ(e.linha(), 1);
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("banco 341, não do banco 237"))) << e.mensagem();
    }
    // bank 104 has no CNAB 400 layout
    EXPECT_THROW(Ler(LerFixture("CNAB400ITAU.RET"), "104", l), EArquivoBancario);
    EXPECT_EQ(l.GetCountItems(), 0);
}

namespace {

struct CasoDefeito {
    const char *nome;
    const char *fixture;
    const char *banco;
    QByteArray (*estragar)(QByteArray);
    int linha;
    const char *trecho;
};

QList<QByteArray> linhasDe(const QByteArray &s)
{
    QList<QByteArray> l = s.split('\n');
    for (QByteArray &x : l) if (x.endsWith('\r')) x.chop(1);
    while (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}
QByteArray juntar(const QList<QByteArray> &l) { return l.join('\n') + '\n'; }

const CasoDefeito defeitos[] = {
    {"linha larga demais", "CNAB400ITAU.RET", "341",
     [](QByteArray s) { auto l = linhasDe(s); l[3] += "X"; return juntar(l); }, 4, "401 posições"},
    {"tipo de registro desconhecido", "CNAB400ITAU.RET", "341",
     [](QByteArray s) { auto l = linhasDe(s); l[5][0] = '5'; return juntar(l); }, 6, "tipo de registro \"5\""},
    {"letra em campo numérico", "CNAB400ITAU.RET", "341",
     [](QByteArray s) { auto l = linhasDe(s); l[2][160] = 'A'; return juntar(l); }, 3, "valor_titulo"},
    {"arquivo truncado sem trailer", "CNAB400ITAU.RET", "341",
     [](QByteArray s) { auto l = linhasDe(s); l.removeLast(); return juntar(l); }, 53, "sem o trailer"},
    {"arquivo vazio", "CNAB400ITAU.RET", "341", [](QByteArray) { return QByteArray(); }, 1, "vazio"},
    {"só fins de linha", "CNAB400ITAU.RET", "341", [](QByteArray) { return QByteArray("\r\n\r\n"); }, 1, "vazio"},
    {"linha vazia no meio", "CBR64310.RET", "001",
     [](QByteArray s) { auto l = linhasDe(s); l[4].clear(); return juntar(l); }, 5, "linha vazia"},
    {"data inválida", "CBR64310.RET", "001",
     [](QByteArray s) { auto l = linhasDe(s); l[1].replace(110, 6, "320109"); return juntar(l); }, 2, "data inválida"},
    {"remessa no lugar do retorno", "CBR64310.RET", "001",
     [](QByteArray s) { auto l = linhasDe(s); l[0].replace(0, 9, "01REMESSA"); return juntar(l); }, 1, "remessa"},
    {"cabeçalho estranho", "CBR64310.RET", "001", [](QByteArray) { return QByteArray("qualquer coisa\n"); }, 1, "não é um arquivo de retorno"},
    {"segmento T sem U", "CNAB240.RET", "001",
     [](QByteArray s) { auto l = linhasDe(s); l.removeAt(3); return juntar(l); }, 4, "segmento U"},
    {"240 truncado no meio do título", "CNAB240.RET", "001",
     [](QByteArray s) { auto l = linhasDe(s); return juntar(l.mid(0, 3)); }, 3, "segmento U"},
    {"240 sem trailer de arquivo", "CNAB240.RET", "001",
     [](QByteArray s) { auto l = linhasDe(s); l.removeLast(); return juntar(l); }, 73, "trailer de arquivo"},
    {"240 segmento desconhecido", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) { auto l = linhasDe(s); l[2][13] = 'X'; return juntar(l); }, 3, "segmento \"X\""},
    {"240 letra no valor pago", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) { auto l = linhasDe(s); l[3][80] = 'Z'; return juntar(l); }, 4, "valor_pago"},
    {"240 retorno de outro banco no meio", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) { auto l = linhasDe(s); l[2].replace(0, 3, "341"); return juntar(l); }, 3, "difere do header"},
    {"240 header de remessa", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) { auto l = linhasDe(s); l[0][142] = '1'; return juntar(l); }, 1, "não é de arquivo de retorno"},
};

class RetornoDefeituoso : public ::testing::TestWithParam<CasoDefeito> {};

} // namespace

TEST_P(RetornoDefeituoso, RecusadoComLinhaEMotivoSemLerPelaMetade)
{
    const CasoDefeito &c = GetParam();
    TBoletoList l;
    TBoleto *antes = l.FactoryBoleto();
    antes->NossoNumero = QStringLiteral("anterior");
    try {
        Ler(c.estragar(LerFixture(c.fixture)), c.banco, l);
        FAIL() << c.nome << ": deveria recusar";
    } catch (const EArquivoBancario &e) {
        EXPECT_EQ(e.linha(), c.linha) << c.nome << ": " << e.mensagem();
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << c.nome << ": " << e.mensagem();
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Linha %1").arg(c.linha))) << e.mensagem();
    }
    // nothing half-read: the list is as it was
    ASSERT_EQ(l.GetCountItems(), 1);
    EXPECT_EQ(l.GetItem(0)->NossoNumero, QStringLiteral("anterior"));
}

INSTANTIATE_TEST_SUITE_P(Defeitos, RetornoDefeituoso, ::testing::ValuesIn(defeitos),
                         [](const auto &info) { return "caso" + std::to_string(info.index); });

TEST(Retorno, ArquivoInexistente)
{
    TBoletoList l;
    TArquivoCobranca a;
    a.Boletos = &l;
    a.CodigoBanco = "341";
    a.Direcao = TArquivoCobranca::dirRetorno;
    a.NomeArquivo = "/nao/existe/arquivo.ret";
    EXPECT_THROW(a.LerRetorno(), EArquivoBancario);
    a.Direcao = TArquivoCobranca::dirRemessa;
    EXPECT_THROW(a.LerRetorno(), EBoleto);
}

/*
 * Writes collection remittance files for each supported bank and layout, verifies them, and reads
 * them back to compare with the slips that went in. A table of cases pairs a bank, a layout
 * selector and a wallet with a function that fills in what that bank requires; MontarLista turns a
 * case into three slips. The later tests reuse that list to check single columns, refusals before
 * a file is written, and the line and column that the verifier reports for a damaged file.
 */
#include "Apoio.h"
#include "ArquivoCobranca.h"
#include "Banco.h"
#include "Erros.h"
#include <QTemporaryDir>
#include <tuple>

using namespace kiv::banco;

namespace {

// One bank and layout. The table below is also used by index further down, 0 for bank 001 and 6
// for bank 341, both CNAB 400, so new cases belong at its end.
struct CasoRemessa {
    const char* nome;
    const char* banco;
    int seletor;  // remittance layout selector
    int largura;
    int carteira;
    void (*ajustar)(TBoleto&);
    bool controleContrato;  // the control field carries "C<contract>P<yymm>"
};

// The functions from here to sicoob set what their bank needs besides the basic data: agreement,
// beneficiary code, account, wallet variation or branch unit. They match the pointer type in
// CasoRemessa::ajustar.
void bb(TBoleto& b) {
    b.Convenio = "1622420";
    b.Cedente.ContaBancaria.Agencia = "3325";
    b.Cedente.ContaBancaria.DigitoAgencia = "1";
    b.Cedente.ContaBancaria.Conta = "28935";
    b.Cedente.ContaBancaria.DigitoConta = "3";
    b.VariacaoCarteira = "019";
}
void santander(TBoleto& b) {
    b.Cedente.CodigoCedente = "0740194";
    b.Cedente.ContaBancaria.Agencia = "3163";
    b.Cedente.ContaBancaria.DigitoAgencia = "8";
    b.Cedente.ContaBancaria.Conta = "013002862";
    b.Cedente.ContaBancaria.DigitoConta = "5";
}
void caixa(TBoleto& b) {
    b.Cedente.CodigoCedente = "123456";
    b.Cedente.ContaBancaria.Agencia = "1234";
}
void bradesco(TBoleto& b) {
    b.Cedente.CodigoCedente = "4567";
    b.Cedente.ContaBancaria.Agencia = "1234";
    b.Cedente.ContaBancaria.Conta = "12345";
    b.Cedente.ContaBancaria.DigitoConta = "6";
}
void itau(TBoleto& b) {
    b.Cedente.ContaBancaria.Agencia = "0730";
    b.Cedente.ContaBancaria.Conta = "03511";
}
void sicredi(TBoleto& b) {
    b.Cedente.CodigoCedente = "12345";
    b.Cedente.ContaBancaria.Agencia = "0165";
    b.Posto = "02";
}
void sicoob(TBoleto& b) {
    b.Cedente.CodigoCedente = "001234";
    b.Cedente.DigitoCodigoCedente = "5";
    b.Cedente.ContaBancaria.Agencia = "4327";
    b.VariacaoCarteira = "01";
    b.Cedente.ContaBancaria.Conta = "12345";
}

// Selector values as the remittance module passes them: 0 for 104, 033,
// 756; 1 for 353; 2 for the others.
const CasoRemessa casos[] = {
    {"001_400", "001", 2, 400, 18, bb, false},
    {"001_240", "001", 0, 240, 17, bb, false},
    {"033_240", "033", 0, 240, 101, santander, false},
    {"353_240", "353", 1, 240, 101, santander, false},
    {"104_240", "104", 0, 240, 1, caixa, false},
    {"237_400", "237", 2, 400, 9, bradesco, true},
    {"341_400", "341", 2, 400, 109, itau, true},
    {"748_400", "748", 2, 400, 1, sicredi, true},
    {"756_240", "756", 0, 240, 1, sicoob, false},
    // the layouts a bank offers besides its main one, asked by the selector
    {"033_400", "033", 2, 400, 101, santander, false},
    {"756_400", "756", 2, 400, 1, sicoob, false},
    {"748_240", "748", 0, 240, 1, sicredi, true},
    {"237_240", "237", 0, 240, 9, bradesco, true},
    {"341_240", "341", 0, 240, 109, itau, true},
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of CasoRemessa.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const CasoRemessa& c, std::ostream* os) {
    *os << c.nome << " (banco " << c.banco << ", seletor " << c.seletor << ", CNAB " << c.largura << ", carteira " << c.carteira << ")";
}

class RemessaPorBanco : public ::testing::TestWithParam<CasoRemessa> {};

// Makes three slips that differ on purpose: numbers 41 to 43, due on 10 to 12 March, worth 1.50,
// 2.50 and 3.50. Slips swapped or mixed up in a file then show in the comparison. The second also
// has a discount and the third has no address.
void MontarLista(const CasoRemessa& c, TBoletoList& lista) {
    for (int i = 0; i < 3; ++i) {
        TBoleto* b = lista.FactoryBoleto();
        // The text made by QByteArray::number lives until this call ends, so constData() is valid
        // for the call and must not be kept.
        PreencherBasico(*b, c.banco, c.carteira, QByteArray::number(41 + i).constData(), QDate(2025, 3, 10 + i));
        // Runs after the basic data, so the bank's own values have the last word.
        c.ajustar(*b);
        b->CodigoBoleto = 100 + i;
        b->SeuNumero = QString::number(100 + i);
        b->NumeroDocumento = QString::number(5000 + i);
        b->ValorDocumento = M("1.50") + kiv::Money::fromCents(100 * i);  // 1.50, 2.50, 3.50
        b->CodigoContrato = 12;
        b->Competencia = QDate(2026, 1 + i, 1);
        b->TipoMulta = tmValorFixo;
        // Amounts of a few cents show at once if a field is written in the wrong unit: 0.03 must
        // come out as 3.
        b->ValorMulta = M("0.03");
        b->TipoJuro = tjValorDia;
        b->ValorMoraJuros = M("0.01");
        b->DataMoraJuros = b->DataVencimento.addDays(1);
        b->SequencialArquivo = 7;
        if (i == 1) {
            // Only this slip has a discount, due five days before the slip itself, so a reader
            // that hands it to a neighbour would be noticed.
            b->ValorBonificacao = M("0.25");
            b->DataDesconto = b->DataVencimento.addDays(-5);
        }
        // A payer without an address must not stop the file from being written.
        if (i == 2) b->Sacado.TemEndereco = false;
    }
}

}  // namespace

TEST_P(RemessaPorBanco, GravadaConferidaELidaDeVolta) {
    const CasoRemessa& c = GetParam();
    TBoletoList lista;
    MontarLista(c, lista);
    QTemporaryDir dir;
    TArquivoCobranca a;
    a.Boletos = &lista;
    a.CodigoBanco = QString::fromLatin1(c.banco);
    a.Direcao = TArquivoCobranca::dirRemessa;
    a.Leiaute = c.seletor;
    a.DataGeracao = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 15));
    a.NomeArquivo = dir.filePath("remessa.txt");
    a.GerarRemessa();

    QFile f(a.NomeArquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    const QStringList linhas = DividirLinhas(conteudo);
    // A file header, three slips and a trailer are the least a file can have; layouts with batches
    // or extra records have more.
    ASSERT_GE(linhas.size(), 5);
    EXPECT_TRUE(conteudo.endsWith("\r\n"));
    // Each line must have the exact width of the layout, which also shows that the selector led to
    // the layout named in the case.
    for (int i = 0; i < linhas.size(); ++i) EXPECT_EQ(linhas[i].size(), c.largura) << "linha " << i + 1;

    const TVerificacao v = VerificarArquivo(conteudo);
    EXPECT_FALSE(v.leiaute.isEmpty());
    for (const TProblema& p : v.problemas) ADD_FAILURE() << c.nome << " linha " << p.linha << " posição " << p.posicao << ": " << p.texto;

    TBoletoList lidos;
    LerRemessaCobranca(conteudo, QString::fromLatin1(c.banco), lidos);
    // ASSERT, because GetItem(i) below needs the three slips to exist.
    ASSERT_EQ(lidos.GetCountItems(), 3);
    for (int i = 0; i < 3; ++i) {
        const TBoleto& o = *lista.GetItem(i);
        const TBoleto& r = *lidos.GetItem(i);
        EXPECT_EQ(r.DataVencimento, o.DataVencimento) << c.nome << " " << i;
        EXPECT_EQ(r.ValorDocumento, o.ValorDocumento) << c.nome << " " << i;  // whole cents: 150, 250, 350
        // contains and not equality, as banks add zeros, prefixes or check digits around the
        // number 41 + i.
        EXPECT_TRUE(r.DadosGerados.NumeroBancario.contains(QString::number(41 + i))) << r.DadosGerados.NumeroBancario;
        // Contract 12 and the slip's month make up the control text. Layouts differ in the field
        // that carries it, so either of the two fields may return it.
        const QString controle = ControleContratoCompetencia(12, o.Competencia);
        if (c.controleContrato)
            EXPECT_TRUE(r.SeuNumero == controle || r.NumeroDocumento == controle)
                << c.nome << ": " << r.SeuNumero << " / " << r.NumeroDocumento;
        else
            EXPECT_TRUE(r.NumeroDocumento == o.NumeroDocumento || r.SeuNumero == o.SeuNumero) << c.nome;
    }
    // The discount must come back on the second slip, the one that had it.
    EXPECT_EQ(lidos.GetItem(1)->ValorBonificacao, M("0.25"));
}

INSTANTIATE_TEST_SUITE_P(Bancos, RemessaPorBanco, ::testing::ValuesIn(casos), NomeDoCaso());

// Santander's wallet code in its files: CNAB 400 detail position 108 (1
// electronic with registration, 3 pledge, 4 without registration, 5 rapid with
// registration), CNAB 240 segment P position 58 (1 simple, without
// registration or electronic with registration; 3 pledge; 5 rapid).
TEST(Remessa, CarteirasDoSantanderNosArquivos) {
    const struct {
        int carteira;
        char cnab400;
        char cnab240;
    } casos[] = {{101, '5', '5'}, {102, '4', '1'}, {104, '1', '1'}, {201, '3', '3'}};
    // Wallet 102 shows why both widths are tested: it is code 4 in CNAB 400 but code 1 in CNAB
    // 240, where it shares the code with 104.
    for (const auto& k : casos) {
        for (const int largura : {400, 240}) {
            // Selector 2 asks for CNAB 400 and 0 for CNAB 240.
            const CasoRemessa c{"033", "033", largura == 400 ? 2 : 0, largura, k.carteira, santander, false};
            TBoletoList lista;
            MontarLista(c, lista);
            QTemporaryDir dir;
            TArquivoCobranca a;
            a.Boletos = &lista;
            a.CodigoBanco = QStringLiteral("033");
            a.Direcao = TArquivoCobranca::dirRemessa;
            a.Leiaute = c.seletor;
            a.DataGeracao = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 15));
            a.NomeArquivo = dir.filePath("remessa.txt");
            a.GerarRemessa();
            QFile f(a.NomeArquivo);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            int detalhes = 0;
            for (const QString& l : DividirLinhas(f.readAll())) {
                // Detail lines of CNAB 400 start with 1. Index 107 is position 108, as at() counts
                // from 0.
                if (largura == 400 && l.startsWith(QLatin1Char('1'))) {
                    ++detalhes;
                    EXPECT_EQ(l.at(107), QLatin1Char(k.cnab400)) << "carteira " << k.carteira << ", CNAB 400";
                } else if (largura == 240 && l.size() > 57 && l.at(7) == QLatin1Char('3') && l.at(13) == QLatin1Char('P')) {
                    ++detalhes;
                    EXPECT_EQ(l.at(57), QLatin1Char(k.cnab240)) << "carteira " << k.carteira << ", CNAB 240";
                }
            }
            // Without this count the test would pass if no line matched the conditions above and
            // no code had been compared.
            EXPECT_EQ(detalhes, 3) << "carteira " << k.carteira << ", CNAB " << largura;
        }
    }
}

TEST(Remessa, ValorEmCentavosNoCampo) {
    // 1.50 goes into the Itaú detail as 13 digits of whole cents
    TBoletoList lista;
    MontarLista(casos[6], lista);
    TArquivoCobranca a;
    a.Boletos = &lista;
    a.CodigoBanco = "341";
    a.Leiaute = 2;
    const QStringList l = a.LinhasRemessa();
    EXPECT_EQ(l[1].mid(126, 13), QStringLiteral("0000000000150"));
    EXPECT_EQ(l[1].mid(0, 1), QStringLiteral("1"));
    EXPECT_EQ(l[2].mid(0, 1), QStringLiteral("2"));  // fine record after the detail
    // The fine of 0.03, as 13 digits of whole cents.
    EXPECT_EQ(l[2].mid(10, 13), QStringLiteral("0000000000003"));
    // Columns 395 to 400 number the lines from 1, so the trailer carries the count of lines in the
    // file.
    EXPECT_EQ(l.last().mid(394, 6), QString::number(l.size()).rightJustified(6, QLatin1Char('0')));
}

TEST(Remessa, RecusasAntesDeGravar) {
    QTemporaryDir dir;
    TBoletoList vazia;
    TArquivoCobranca a;
    a.Boletos = &vazia;
    a.CodigoBanco = "341";
    a.NomeArquivo = dir.filePath("x.txt");
    // An empty list is an error and not a file with just header and trailer.
    EXPECT_THROW(a.GerarRemessa(), EBoleto);
    EXPECT_FALSE(QFile::exists(a.NomeArquivo));

    // a slip that cannot be completed leaves no file
    TBoletoList lista;
    MontarLista(casos[6], lista);
    // Nine digits, while Itaú's number has eight. One bad slip in the middle refuses the whole
    // remittance; the slips before it are not written on their own.
    lista.GetItem(1)->NossoNumero = "123456789";
    a.Boletos = &lista;
    EXPECT_THROW(a.GerarRemessa(), EBoleto);
    EXPECT_FALSE(QFile::exists(a.NomeArquivo));

    // slips of another bank
    TBoletoList mista;
    MontarLista(casos[6], mista);
    // One slip of bank 237 among those of 341 is enough to refuse the list.
    mista.GetItem(0)->Cedente.ContaBancaria.Banco = "237";
    a.Boletos = &mista;
    EXPECT_THROW(a.GerarRemessa(), EBoleto);

    // BB CNAB 400 asks for a 7-digit agreement
    TBoletoList bb6;
    MontarLista(casos[0], bb6);
    // Six digits in each slip, where the case had the seven of 1622420.
    for (int i = 0; i < 3; ++i) bb6.GetItem(i)->Convenio = "123456";
    a.Boletos = &bb6;
    a.CodigoBanco = "001";
    a.Leiaute = 2;
    EXPECT_THROW(a.GerarRemessa(), EBoleto);
}

namespace {

struct CasoVerificacao {
    const char* nome;
    QByteArray (*estragar)(QByteArray);
    int linha;
    int posicao;
    const char* trecho;
};

// Makes the intact file in memory, afresh on each call, so the damage of one case does not reach
// the next. join puts no line end after the last line, hence the one added.
QByteArray RemessaItau() {
    TBoletoList lista;
    MontarLista(casos[6], lista);
    TArquivoCobranca a;
    a.Boletos = &lista;
    a.CodigoBanco = "341";
    a.Leiaute = 2;
    return a.LinhasRemessa().join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// The text ends in a line feed, so split leaves an empty last piece, which is removed; chop then
// takes the carriage return off each line. Both steps count on CR LF after each line, the last one
// included, which unir restores.
QList<QByteArray> partes(const QByteArray& s) {
    QList<QByteArray> l = s.split('\n');
    l.removeLast();
    for (auto& x : l) x.chop(1);
    return l;
}
QByteArray unir(const QList<QByteArray>& l) { return l.join("\r\n") + "\r\n"; }

const CasoVerificacao verificacoes[] = {
    {"largura errada",
     [](QByteArray s) {
         auto l = partes(s);
         // Leaves 399 of the 400 columns, a fault of the line and not of a field, hence position
         // 0.
         l[1].chop(1);
         return unir(l);
     },
     2, 0, "399 posições"},
    {"tipo desconhecido",
     [](QByteArray s) {
         auto l = partes(s);
         l[1][0] = '4';
         return unir(l);
     },
     2, 1, "tipo de registro \"4\""},
    {"letra no valor",
     [](QByteArray s) {
         auto l = partes(s);
         // Index 130 falls inside the 13 digits of the amount, which start at index 126. The
         // report points at the offending character, not at the start of the field.
         l[1][130] = 'K';
         return unir(l);
     },
     2, 131, "valor_titulo"},
    {"constante trocada",
     [](QByteArray s) {
         auto l = partes(s);
         l[1][107] = 'X';
         return unir(l);
     },
     2, 108, "codigo_carteira"},
    {"sequencial fora de ordem",
     [](QByteArray s) {
         auto l = partes(s);
         // The six digits keep the line at 400 columns, so the wrong number is the one thing
         // changed.
         l[1].replace(394, 6, "000009");
         return unir(l);
     },
     2, 395, "sequencial"},
    {"truncado",
     [](QByteArray s) {
         auto l = partes(s);
         // The last line is the trailer, so the file ends in the middle of its records.
         l.removeLast();
         return unir(l);
     },
     7, 0, "trailer"},
    {"vazio", [](QByteArray) { return QByteArray(); }, 1, 0, "vazio"},
};

}  // namespace

TEST(Verificacao, RemessaDefeituosaPorLinhaEPosicao) {
    // The intact file must give no problem at all; otherwise the ones found below might not come
    // from the damage.
    ASSERT_TRUE(VerificarArquivo(RemessaItau()).problemas.isEmpty());
    for (const CasoVerificacao& c : verificacoes) {
        const TVerificacao v = VerificarArquivo(c.estragar(RemessaItau()));
        // ASSERT also guards the calls to first() in the message further down.
        ASSERT_FALSE(v.problemas.isEmpty()) << c.nome;
        // One fault may lead to several reports, so the expected one is searched for among them
        // all; line, position and text must match in the same report.
        bool achou = false;
        for (const TProblema& p : v.problemas)
            achou = achou || (p.linha == c.linha && p.posicao == c.posicao && p.texto.contains(QString::fromUtf8(c.trecho)));
        EXPECT_TRUE(achou) << c.nome << ": " << v.problemas.first().linha << "/" << v.problemas.first().posicao << " "
                           << v.problemas.first().texto;
    }
}

TEST(Verificacao, RetornoNaoEhRemessa) {
    const TVerificacao v = VerificarArquivo(LerFixture("CNAB400ITAU.RET"));
    // A return file gives a single problem that says what it is, and not one problem for each line
    // that fails to match a remittance.
    ASSERT_EQ(v.problemas.size(), 1);
    EXPECT_TRUE(v.problemas.first().texto.contains(QStringLiteral("retorno")));
}

TEST(Remessa, SeletorDeLeiaute) {
    // 0 = CNAB 240, 2 = CNAB 400, 1 = the bank's main layout; a bank with one
    // layout writes that one. Itaú offers both now: 0 writes its CNAB 240
    // (it wrote CNAB 400 while that was its only layout); the remittance
    // module passes 2 for Itaú, which still writes CNAB 400.
    EXPECT_EQ(BancoPorCodigo(u"001").LeiauteRemessa(0), 240);
    EXPECT_EQ(BancoPorCodigo(u"001").LeiauteRemessa(1), 400);
    EXPECT_EQ(BancoPorCodigo(u"001").LeiauteRemessa(2), 400);
    EXPECT_EQ(BancoPorCodigo(u"341").LeiauteRemessa(0), 240);
    EXPECT_EQ(BancoPorCodigo(u"341").LeiauteRemessa(2), 400);
    // Selector 2 asks for a width that bank 104 does not offer, and the answer is the one it has.
    // A caller must go by the result and not by the selector.
    EXPECT_EQ(BancoPorCodigo(u"104").LeiauteRemessa(2), 240);
    EXPECT_EQ(BancoPorCodigo(u"353").LeiauteRemessa(1), 240);
    EXPECT_EQ(BancoPorCodigo(u"033").LeiauteRemessa(0), 240);
    EXPECT_EQ(BancoPorCodigo(u"033").LeiauteRemessa(2), 400);
    // what the remittance module passes keeps every bank's file as it was
    for (const auto& [banco, seletor, leiaute] : {std::tuple{"104", 0, 240},
                                                  {"033", 0, 240},
                                                  {"756", 0, 240},
                                                  {"353", 1, 240},
                                                  {"001", 2, 400},
                                                  {"237", 2, 400},
                                                  {"341", 2, 400},
                                                  {"748", 2, 400}})
        EXPECT_EQ(BancoPorCodigo(QString::fromLatin1(banco)).LeiauteRemessa(seletor), leiaute) << banco;
    EXPECT_EQ(BancoPorCodigo(u"104").LeiauteRemessa(0), 240);
    // A selector outside 0 to 2 is refused even for a bank with one layout, where it would make no
    // difference to the answer.
    EXPECT_THROW(BancoPorCodigo(u"104").LeiauteRemessa(7), EBoleto);
}

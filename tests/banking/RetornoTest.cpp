#include "Apoio.h"
#include "ArquivoCobranca.h"
#include "Banco.h"
#include "Erros.h"
#include "Texto.h"
#include <QTemporaryDir>
#include <random>

using namespace kiv::banco;

namespace {

// Reads a return from memory; the list is owned by the caller.
void Ler(const QByteArray& conteudo, const char* banco, TBoletoList& lista, TArquivoCobranca* arq = nullptr) {
    // Serves callers that need just the list. A test that asks the reader something afterwards,
    // such as LeiauteLido, passes its own object in arq.
    TArquivoCobranca local;
    TArquivoCobranca& a = arq ? *arq : local;
    a.Boletos = &lista;
    a.CodigoBanco = QString::fromLatin1(banco);
    a.Direcao = TArquivoCobranca::dirRetorno;
    a.LerRetornoDe(conteudo);
}

// Existing CRLF pairs are folded to LF first; otherwise a fixture that already has CRLF would end
// its lines in CR CR LF.
QByteArray ComCrlf(QByteArray s) { return s.replace("\r\n", "\n").replace("\n", "\r\n"); }
// Splits at LF only, so in CRLF content each line ends in CR and its blanks are not reached.
// Blanks are therefore cut before ComCrlf is applied, not after.
QByteArray SemBrancosFinais(const QByteArray& s) {
    QList<QByteArray> linhas = s.split('\n');
    for (QByteArray& l : linhas) {
        while (l.endsWith(' ')) l.chop(1);
    }
    return linhas.join('\n');
}
// Takes off every line end at the close of the content, so the last record is followed directly by
// the end of the data.
QByteArray SemFimDeLinhaFinal(QByteArray s) {
    while (s.endsWith('\n') || s.endsWith('\r')) s.chop(1);
    return s;
}

}  // namespace

// The 52 titles with header and trailer make the 54 lines that the damaged cases below count on.
TEST(RetornoFixtures, Itau400PrimeiroTitulo) {
    TBoletoList l;
    TArquivoCobranca a;
    Ler(LerFixture("CNAB400ITAU.RET"), "341", l, &a);
    EXPECT_EQ(a.LeiauteLido(), 400);
    ASSERT_EQ(l.GetCountItems(), 52);
    const TBoleto& b = *l.GetItem(0);
    EXPECT_EQ(b.Cedente.ContaBancaria.Agencia, QStringLiteral("0730"));
    // Account and digit are compared joined, so this checks the six characters but not where the
    // reader splits them.
    EXPECT_EQ(b.Cedente.ContaBancaria.Conta + b.Cedente.ContaBancaria.DigitoConta, QStringLiteral("035110"));
    EXPECT_EQ(b.DadosGerados.NumeroBancario, QStringLiteral("00000011"));
    EXPECT_EQ(b.NossoNumero, QStringLiteral("11"));
    EXPECT_EQ(b.DadosGerados.DigitoNossoNumero, QStringLiteral("4"));
    EXPECT_EQ(b.Carteira, 109);
    EXPECT_EQ(b.ValorDocumento, M("40.00"));
    EXPECT_EQ(b.ValorDespesaCobranca, M("2.10"));
    // This layout reports the amount net of the fee: 40.00 - 2.10 = 37.90. RetornoValorPago checks
    // the gross amount worked back from it.
    EXPECT_EQ(b.ValorRecebido, M("37.90"));
    EXPECT_EQ(b.OcorrenciaOriginal, QStringLiteral("06"));
    EXPECT_EQ(b.DescricaoOcorrenciaOriginal, QStringLiteral("Liquidação normal"));
    EXPECT_TRUE(b.Liquidacao);
    EXPECT_EQ(b.DataOcorrencia, QDate(2013, 5, 20));
    EXPECT_EQ(b.DataCredito, QDate(2013, 5, 21));
    EXPECT_EQ(b.BancoRecebedor, QStringLiteral("104"));
}

// The 17-digit number of the file holds the agreement and the sequence: 1622420 followed by
// 0000000003, which gives Convenio 1622420 and NossoNumero 3 without its leading zeros.
TEST(RetornoFixtures, BancoDoBrasil400PrimeiroTitulo) {
    TBoletoList l;
    Ler(LerFixture("CBR64310.RET"), "1", l);  // the return module passes "1" for bank 001
    ASSERT_EQ(l.GetCountItems(), 26);
    const TBoleto& b = *l.GetItem(0);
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

// A title here is a T line and its U line read together, so 35 titles come from 70 segment lines.
// The number splits as 1449957 and 0000020673, which leaves 20673.
TEST(RetornoFixtures, BancoDoBrasil240SegmentosTeU) {
    TBoletoList l;
    TArquivoCobranca a;
    Ler(LerFixture("CNAB240.RET"), "001", l, &a);
    EXPECT_EQ(a.LeiauteLido(), 240);
    ASSERT_EQ(l.GetCountItems(), 35);
    const TBoleto& b = *l.GetItem(0);
    EXPECT_EQ(b.DadosGerados.NumeroBancario, QStringLiteral("14499570000020673"));
    EXPECT_EQ(b.NossoNumero, QStringLiteral("20673"));
    EXPECT_EQ(b.OcorrenciaOriginal, QStringLiteral("17"));
    EXPECT_EQ(b.ValorDocumento, M("344.00"));
    // The small amounts differ from one another (0.09, 0.01, 0.02, 0.03, 0.04, 0.05), so two
    // fields read from swapped positions would fail here.
    EXPECT_EQ(b.ValorMoraJuros, M("0.09"));
    EXPECT_EQ(b.ValorDesconto, M("0.01"));
    EXPECT_EQ(b.ValorAbatimento, M("0.02"));
    EXPECT_EQ(b.ValorIOF, M("0.03"));
    EXPECT_EQ(b.ValorRecebido, M("344.00"));
    EXPECT_EQ(b.ValorOutrasDespesas, M("0.04"));
    EXPECT_EQ(b.ValorOutrosCreditos, M("0.05"));
    EXPECT_EQ(b.DataOcorrencia, QDate(2011, 12, 29));
    EXPECT_EQ(b.DataCredito, QDate(2012, 1, 2));
    // The last title is checked as well, which shows that the pairing of segments has not slipped
    // along the file.
    EXPECT_EQ(l.GetItem(34)->DadosGerados.NumeroBancario, QStringLiteral("14499570007451702"));
}

// The number in the file ends in its check digit: 0000000001406 gives the sequence 140 and the
// digit 6.
TEST(RetornoFixtures, Santander240CrlfETrimado) {
    TBoletoList l;
    Ler(LerFixture("CNAB240SANTANDER.RET"), "033", l);
    ASSERT_EQ(l.GetCountItems(), 2);
    const TBoleto& b = *l.GetItem(0);
    EXPECT_EQ(b.DadosGerados.NumeroBancario, QStringLiteral("0000000001406"));
    EXPECT_EQ(b.NossoNumero, QStringLiteral("140"));
    EXPECT_EQ(b.DadosGerados.DigitoNossoNumero, QStringLiteral("6"));
    EXPECT_EQ(b.NumeroDocumento, QStringLiteral("0000001406"));
    EXPECT_EQ(b.OcorrenciaOriginal, QStringLiteral("02"));
    EXPECT_FALSE(b.Liquidacao);
    EXPECT_EQ(b.ValorDocumento, M("10.00"));
    // A confirmed entry can carry a fee although nothing was settled, so a fee above zero must not
    // be taken as a sign of payment.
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

// Line ends and trailing blanks carry no data, so each variant must give the same titles as the
// untouched fixture. The last variant combines the three changes, cutting blanks while the lines
// still end in LF.
TEST(RetornoFixtures, FinaisDeLinhaComoOsBancosEntregam) {
    struct {
        const char* arquivo;
        const char* banco;
    } fixtures[] = {{"CNAB400ITAU.RET", "341"}, {"CBR64310.RET", "001"}, {"CNAB240.RET", "001"}, {"CNAB240SANTANDER.RET", "033"}};
    for (const auto& f : fixtures) {
        const QByteArray original = LerFixture(f.arquivo);
        TBoletoList base;
        Ler(original, f.banco, base);
        for (const QByteArray& variante : {ComCrlf(original), SemBrancosFinais(original), SemFimDeLinhaFinal(original),
                                           SemFimDeLinhaFinal(ComCrlf(SemBrancosFinais(original)))}) {
            TBoletoList l;
            Ler(variante, f.banco, l);
            // Stops the test on a different count, since the loop below uses one index for both
            // lists.
            ASSERT_EQ(l.GetCountItems(), base.GetCountItems()) << f.arquivo;
            for (int i = 0; i < l.GetCountItems(); ++i) {
                EXPECT_EQ(l.GetItem(i)->DadosGerados.NumeroBancario, base.GetItem(i)->DadosGerados.NumeroBancario) << f.arquivo;
                EXPECT_EQ(l.GetItem(i)->ValorRecebido, base.GetItem(i)->ValorRecebido) << f.arquivo;
            }
        }
    }
}

TEST(RetornoFixtures, BancoErradoRecusado) {
    TBoletoList l;
    try {
        Ler(LerFixture("CNAB400ITAU.RET"), "237", l);
        FAIL() << "deveria recusar";
    } catch (const EArquivoBancario& e) {
        EXPECT_EQ(e.linha(), 1);
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("banco 341, não do banco 237"))) << e.mensagem();
    }
    // bank 104 has no CNAB 400 layout
    EXPECT_THROW(Ler(LerFixture("CNAB400ITAU.RET"), "104", l), EArquivoBancario);
    EXPECT_EQ(l.GetCountItems(), 0);
}

// Caixa publishes a CNAB 400 layout for SIGCB, but its record positions could
// not be confirmed against the manual: a Caixa CNAB 400 return is refused at its
// header, naming the reason, and nothing of it is read.
TEST(RetornoFixtures, Caixa400RecusadoNoHeader) {
    // The bank code must fall at 77-79, the name at 80-94 and the date at 95-100: 76 characters of
    // padded text, then 3, 15 and 6. Filling to 394 puts the record sequence at 395-400.
    QByteArray header = QByteArray("02RETORNO01COBRANCA").leftJustified(76, ' ') + "104" + QByteArray("C ECON FEDERAL").leftJustified(15, ' ') +
                        "210225";
    header = header.leftJustified(394, ' ') + "000001";
    // Detail and trailer have the full 400 positions and the sequences 2 and 3, so width and
    // numbering give no other reason to refuse the file.
    const QByteArray detalhe = QByteArray("1").leftJustified(394, '0') + "000002";
    const QByteArray trailer = QByteArray("9").leftJustified(394, ' ') + "000003";
    for (const char* pedido : {"", "104"}) {
        TBoletoList l;
        try {
            Ler(header + "\r\n" + detalhe + "\r\n" + trailer, pedido, l);
            FAIL() << "deveria recusar (banco pedido \"" << pedido << "\")";
        } catch (const EArquivoBancario& e) {
            EXPECT_EQ(e.linha(), 1);
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("o banco 104 não tem leiaute CNAB 400 de retorno de cobrança")))
                << e.mensagem();
        }
        EXPECT_EQ(l.GetCountItems(), 0);
    }
}

namespace {

// One way of damaging a fixture and the refusal it must cause. RetornoDefeituoso runs once for
// each row of the table.
struct CasoDefeito {
    const char* nome;
    const char* fixture;
    const char* banco;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It receives
    // the whole fixture and returns the content to be read.
    QByteArray (*estragar)(QByteArray);
    // Counted in the damaged content, not in the fixture: once a line is removed, the following
    // ones move up by one.
    int linha;
    // Part of the expected message, in UTF-8. The numbers inside it tie the case to one particular
    // check rather than to any refusal on that line.
    const char* trecho;
};

// Drops the CR of each line and the empty pieces at the end, so index i is line i + 1 and the last
// element is the file trailer. Empty lines in the middle are kept.
QList<QByteArray> linhasDe(const QByteArray& s) {
    QList<QByteArray> l = s.split('\n');
    for (QByteArray& x : l)
        if (x.endsWith('\r')) x.chop(1);
    while (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}
// Joins with LF and ends the last line too, whatever line ends the fixture had.
QByteArray juntar(const QList<QByteArray>& l) { return l.join('\n') + '\n'; }

// Damaged returns, each refused with its line and reason. Line numbers are
// 1-based; in CNAB240.RET line 3 is the first T segment (sequence 1), line 4
// its U, lines 71-72 the last title, 73 the batch trailer, 74 the file trailer.
const CasoDefeito defeitos[] = {
    {"LinhaLargaDemais", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         // One character past the 400 positions. It is not a blank: blanks past the width are
         // accepted, as BrancosAlemDaLarguraCortados checks.
         auto l = linhasDe(s);
         l[3] += "X";
         return juntar(l);
     },
     4, "401 posições"},
    {"TipoDeRegistroDesconhecido", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l[5][0] = '5';
         return juntar(l);
     },
     6, "tipo de registro \"5\""},
    {"LetraEmCampoNumerico", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l[2][160] = 'A';
         return juntar(l);
     },
     3, "valor_titulo"},
    {"ArquivoTruncadoSemTrailer", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l.removeLast();
         return juntar(l);
     },
     53, "sem o trailer"},
    {"ArquivoVazio", "CNAB400ITAU.RET", "341", [](QByteArray) { return QByteArray(); }, 1, "vazio"},
    {"SoFinsDeLinha", "CNAB400ITAU.RET", "341", [](QByteArray) { return QByteArray("\r\n\r\n"); }, 1, "vazio"},
    {"LinhaVaziaNoMeio", "CBR64310.RET", "001",
     [](QByteArray s) {
         // The line stays in place as an empty one, and linhasDe has already dropped the empty
         // pieces at the end, so this one has records after it.
         auto l = linhasDe(s);
         l[4].clear();
         return juntar(l);
     },
     5, "linha vazia"},
    {"DataInvalida", "CBR64310.RET", "001",
     [](QByteArray s) {
         // Index 110 is position 111, where the date is written as day, month and year: 320109
         // asks for day 32.
         auto l = linhasDe(s);
         l[1].replace(110, 6, "320109");
         return juntar(l);
     },
     2, "data inválida"},
    {"RemessaNoLugarDoRetorno", "CBR64310.RET", "001",
     [](QByteArray s) {
         // Old and new text both take nine characters, so the rest of the header keeps its
         // positions.
         auto l = linhasDe(s);
         l[0].replace(0, 9, "01REMESSA");
         return juntar(l);
     },
     1, "remessa"},
    {"CabecalhoEstranho", "CBR64310.RET", "001", [](QByteArray) { return QByteArray("qualquer coisa\n"); }, 1,
     "não é um arquivo de retorno"},
    {"Cnab240SegmentoTSemU", "CNAB240.RET", "001",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l.removeAt(3);
         return juntar(l);
     },
     4, "segmento U"},
    {"Cnab240TruncadoNoMeioDoTitulo", "CNAB240.RET", "001",
     [](QByteArray s) {
         auto l = linhasDe(s);
         return juntar(l.mid(0, 3));
     },
     3, "segmento U"},
    {"Cnab240SemTrailerDeArquivo", "CNAB240.RET", "001",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l.removeLast();
         return juntar(l);
     },
     73, "trailer de arquivo"},
    {"Cnab240SegmentoDesconhecido", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l[2][13] = 'X';
         return juntar(l);
     },
     3, "segmento \"X\""},
    {"Cnab240LetraNoValorPago", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) {
         // Index 80 is position 81, inside the amount paid at 78-92 of segment U.
         auto l = linhasDe(s);
         l[3][80] = 'Z';
         return juntar(l);
     },
     4, "valor_pago"},
    {"Cnab240OutroBancoNoMeio", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l[2].replace(0, 3, "341");
         return juntar(l);
     },
     3, "difere do header"},
    {"Cnab240HeaderDeRemessa", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) {
         // Position 143 of the header tells the direction. The 1 is refused at once, while
         // RetornoDirecao shows that a 0 or a blank leaves the decision to the segments.
         auto l = linhasDe(s);
         l[0][142] = '1';
         return juntar(l);
     },
     1, "não é de arquivo de retorno"},
    // a cut line reads no title with an empty our-number or zero value
    {"Cnab240SegmentoTCortadoEm40", "CNAB240.RET", "001",
     [](QByteArray s) {
         // The our-number starts at 38, so a line of 40 positions still holds its first three
         // characters. They must not be read as a short number.
         auto l = linhasDe(s);
         l[2] = l[2].left(40);
         return juntar(l);
     },
     3, "Segmento T cortado: a linha tem 40 posições"},
    {"Cnab240SegmentoUCortadoAntesDasDatas", "CNAB240.RET", "001",
     [](QByteArray s) {
         // The occurrence date takes 138-145, so this cut leaves three of its characters. The
         // amount paid, at 78-92, is still whole, and the title must be refused all the same.
         auto l = linhasDe(s);
         l[3] = l[3].left(140);
         return juntar(l);
     },
     4, "campo data_ocorrencia"},
    {"Cnab240TituloRemovido", "CNAB240.RET", "001",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l.removeAt(4);
         l.removeAt(4);
         return juntar(l);
     },
     5, "\"00005\" do registro no lote; esperado 3"},
    {"Cnab240TituloRepetido", "CNAB240.RET", "001",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l.insert(4, l[3]);
         l.insert(4, l[2]);
         return juntar(l);
     },
     5, "\"00001\" do registro no lote; esperado 3"},
    {"Cnab240UltimoTituloRemovido", "CNAB240.RET", "001",
     [](QByteArray s) {
         // The records left are still numbered without a gap, so only the count shows the loss.
         // The batch trailer states 72: 35 titles of two lines each, plus the batch's header and
         // trailer.
         auto l = linhasDe(s);
         l.removeAt(70);
         l.removeAt(70);
         return juntar(l);
     },
     71, "trailer de lote informa 72 registros"},
    {"Cnab240ContagemDoArquivoErrada", "CNAB240.RET", "001",
     [](QByteArray s) {
         // Positions 24-29 of the file trailer count the lines of the whole file, itself included:
         // 74 here, changed to 75.
         auto l = linhasDe(s);
         l[73].replace(23, 6, "000075");
         return juntar(l);
     },
     74, "trailer de arquivo informa 75 registros"},
    {"Cnab240LotesDoArquivoErrados", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l[7].replace(17, 6, "000002");
         return juntar(l);
     },
     8, "informa 2 lotes"},
    {"Cnab240TrailerDeLoteErrado", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) {
         // The batch has six records: its header, two titles of T and U, and its trailer. The
         // trailer is made to say 5.
         auto l = linhasDe(s);
         l[6].replace(17, 6, "000005");
         return juntar(l);
     },
     7, "trailer de lote informa 5"},
    {"Cnab400TituloRemovido", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l.removeAt(2);
         return juntar(l);
     },
     3, "sequencial do registro 4; esperado 3"},
    {"Cnab400TituloRepetido", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l.insert(2, l[1]);
         return juntar(l);
     },
     3, "sequencial do registro 2; esperado 3"},
    {"Cnab400DetalheCortado", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l[1] = l[1].left(200);
         return juntar(l);
     },
     2, "Detalhe cortado"},
    {"Cnab400TrailerComContagemErrada", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l[53].replace(212, 8, "00000051");
         return juntar(l);
     },
     54, "trailer informa 51 títulos; o arquivo tem 52"},
    {"Cnab400TrailerComTotalErrado", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         // Fourteen digits with two decimals: 268897 is 2688.97, one cent above the sum of the
         // titles. The comparison must therefore be exact.
         auto l = linhasDe(s);
         l[53].replace(220, 14, "00000000268897");
         return juntar(l);
     },
     54, "valor total 2688.97; os títulos somam 2688.96"},
    {"Cnab400BancoInvalidoNoHeader", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         auto l = linhasDe(s);
         l[0].replace(76, 3, "3X1");
         return juntar(l);
     },
     1, "código do banco \"3X1\" inválido"},
    {"LinhaEnorme", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         // The message expected here names the 1024 limit, not the 400 positions of the layout as
         // LinhaLargaDemais does.
         auto l = linhasDe(s);
         l[5] += QByteArray(5000, 'X');
         return juntar(l);
     },
     6, "mais de 1024 posições"},
    // control characters of the file are named, never echoed
    {"EscNoValor", "CNAB400ITAU.RET", "341",
     [](QByteArray s) {
         // The same position as in LetraEmCampoNumerico, but with an escape character, which the
         // message must show as its hexadecimal code.
         auto l = linhasDe(s);
         l[1][160] = '\x1b';
         return juntar(l);
     },
     2, "<1B>"},
    {"NulNoValor", "CNAB240SANTANDER.RET", "033",
     [](QByteArray s) {
         // QByteArray keeps its length apart from its content, so the zero byte does not shorten
         // the line and reaches the reader.
         auto l = linhasDe(s);
         l[3][80] = '\0';
         return juntar(l);
     },
     4, "<00>"},
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// CasoDefeito. A failure then shows the case instead of raw bytes.
void PrintTo(const CasoDefeito& c, std::ostream* os) {
    *os << c.nome << " (" << c.fixture << ", banco " << c.banco << ": linha " << c.linha << ", \"" << c.trecho << "\")";
}

class RetornoDefeituoso : public ::testing::TestWithParam<CasoDefeito> {};

bool TemControle(const QString& s) {
    for (QChar c : s)
        if (Controle(c)) return true;
    return false;
}

}  // namespace

TEST_P(RetornoDefeituoso, RecusadoComLinhaEMotivoSemLerPelaMetade) {
    const CasoDefeito& c = GetParam();
    TBoletoList l;
    // A title from before the read makes the check at the end stronger: the refused read must
    // neither add titles nor empty the list it was given.
    TBoleto* antes = l.FactoryBoleto();
    antes->NossoNumero = QStringLiteral("anterior");
    try {
        Ler(c.estragar(LerFixture(c.fixture)), c.banco, l);
        FAIL() << c.nome << ": deveria recusar";
    } catch (const EArquivoBancario& e) {
        EXPECT_EQ(e.linha(), c.linha) << c.nome << ": " << e.mensagem();
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << c.nome << ": " << e.mensagem();
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Linha %1").arg(c.linha))) << e.mensagem();
        EXPECT_FALSE(TemControle(e.mensagem())) << c.nome;
        // The text of what() is checked apart from mensagem(), since an error may be logged or
        // shown through either of them.
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QChar(0x1b))) << c.nome;
    }
    // nothing half-read: the list is as it was
    ASSERT_EQ(l.GetCountItems(), 1);
    EXPECT_EQ(l.GetItem(0)->NossoNumero, QStringLiteral("anterior"));
}

INSTANTIATE_TEST_SUITE_P(Defeitos, RetornoDefeituoso, ::testing::ValuesIn(defeitos), NomeDoCaso());

// The direction alone is changed for the second call, and LerRetorno must then refuse to run on an
// object set up for a remittance.
TEST(Retorno, ArquivoInexistente) {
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

namespace {

// CNAB240.RET made into a return of another bank: the bank code of every
// line replaced, position 143 of the header set to `codigo`.
QByteArray OutroBanco240(const char* banco, char codigo) {
    // Every line gets the new code because a line whose bank differs from the header is refused,
    // as in Cnab240OutroBancoNoMeio. The other data remain those of the fixture.
    QList<QByteArray> l = linhasDe(LerFixture("CNAB240.RET"));
    for (QByteArray& x : l) x.replace(0, 3, banco);
    l[0][142] = codigo;
    return juntar(l);
}

}  // namespace

TEST(RetornoDirecao, Sicoob240ComZeroNoHeaderLidoPelosSegmentos) {
    // Sicoob writes "0" where FEBRABAN puts 2 (return): the T and U
    // segments make it a return, read title by title as the bank wrote it
    TBoletoList base, l;
    Ler(LerFixture("CNAB240.RET"), "001", base);
    Ler(OutroBanco240("756", '0'), "756", l);
    ASSERT_EQ(l.GetCountItems(), 35);
    for (int i = 0; i < l.GetCountItems(); ++i) {
        // The number is compared as written in the file. NossoNumero is left out, since the digits
        // are still those of another bank's title.
        EXPECT_EQ(l.GetItem(i)->DadosGerados.NumeroBancario, base.GetItem(i)->DadosGerados.NumeroBancario);
        EXPECT_EQ(l.GetItem(i)->ValorRecebido, base.GetItem(i)->ValorRecebido);
    }
    // a blank there reads the same
    TBoletoList b;
    Ler(OutroBanco240("756", ' '), "756", b);
    EXPECT_EQ(b.GetCountItems(), 35);
}

TEST(RetornoDirecao, RemessaCnab240RecusadaPelosSegmentos) {
    // header "0" (or even "2") but remittance segments: refused at the first P
    for (char codigo : {'0', '2'}) {
        QList<QByteArray> l = linhasDe(OutroBanco240("756", codigo));
        l[2][13] = 'P';
        TBoletoList lista;
        try {
            Ler(juntar(l), "756", lista);
            ADD_FAILURE() << "remessa lida como retorno";
        } catch (const EArquivoBancario& e) {
            EXPECT_EQ(e.linha(), 3);
            EXPECT_EQ(e.posicao(), 14);
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("segmento P é de remessa"))) << e.mensagem();
        }
        EXPECT_EQ(lista.GetCountItems(), 0);
    }
}

// A code that cannot be understood must stop the read. Falling back to the bank of the file would
// hide a wrong setting, since this fixture is itself a valid return of bank 341.
TEST(RetornoBanco, CodigoInvalidoRecusadoNuncaIgnorado) {
    // "3411" is no bank: it was once read as 341 (and an unknown text as
    // "take the file's bank")
    for (const char* codigo : {"3411", "1.5", "abc", "34a"}) {
        TBoletoList l;
        try {
            Ler(LerFixture("CNAB400ITAU.RET"), codigo, l);
            ADD_FAILURE() << codigo << ": aceito";
        } catch (const EBoleto& e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("inválido"))) << e.mensagem();
        }
        EXPECT_EQ(l.GetCountItems(), 0) << codigo;
    }
    // The code comes out as three digits: a name after the number is dropped, 1 is filled up to
    // 001 and 0341 loses its extra zero. Text that is no bank code gives an empty string, which
    // compares equal to QString().
    EXPECT_EQ(NormalizarCodigoBanco(u"341 - Itaú"), QStringLiteral("341"));
    EXPECT_EQ(NormalizarCodigoBanco(u"1"), QStringLiteral("001"));
    EXPECT_EQ(NormalizarCodigoBanco(u"0341"), QStringLiteral("341"));
    EXPECT_EQ(NormalizarCodigoBanco(u"3411"), QString());
}

TEST(RetornoTamanho, ArquivoGrandeRecusadoAntesDeLer) {
    // a file beyond the cap is refused from its size, before any line is read
    QTemporaryDir dir;
    const QString caminho = dir.filePath("grande.ret");
    {
        // The inner block closes the file before it is read, so that what was written and its size
        // are on disk by then.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content starts as a valid return, and the resize then takes it one byte past the
        // cap.
        f.write(LerFixture("CNAB400ITAU.RET"));
        ASSERT_TRUE(f.resize(TamanhoMaximoArquivo + 1));  // sparse: no disk, no memory
    }
    TBoletoList l;
    TArquivoCobranca a;
    a.Boletos = &l;
    a.CodigoBanco = "341";
    a.Direcao = TArquivoCobranca::dirRetorno;
    a.NomeArquivo = caminho;
    try {
        a.LerRetorno();
        FAIL() << "arquivo grande aceito";
    } catch (const EArquivoBancario& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("mais de 64 MiB"))) << e.mensagem();
    }
    EXPECT_EQ(l.GetCountItems(), 0);
    // the cap applies to memory content too
    a.TamanhoMaximo = 1000;
    // The same fixture is read without trouble under the default cap, so here the limit of 1000
    // bytes is what refuses it.
    EXPECT_THROW(a.LerRetornoDe(LerFixture("CNAB400ITAU.RET")), EArquivoBancario);
}

// ValorRecebido keeps what the bank reports, while ValorPago must be what the payer paid, before
// the fee. The fee is added back only where the layout reports a net amount.
TEST(RetornoValorPago, CadaBancoPelaSuaRegra) {
    // Itaú CNAB 400 reports the principal net of its fee: 37.90 + 2.10
    TBoletoList itau;
    Ler(LerFixture("CNAB400ITAU.RET"), "341", itau);
    EXPECT_EQ(itau.GetItem(0)->ValorRecebido, M("37.90"));
    EXPECT_EQ(itau.GetItem(0)->ValorPago, M("40.00"));
    // a title paid with interest: principal 47.67 (48.75 - 2.10 fee + 1.02 interest)
    EXPECT_EQ(itau.GetItem(40)->ValorMoraJuros, M("1.02"));
    // 47.67 + 2.10 = 49.77, the same as 48.75 + 1.02. The interest is already within the principal
    // reported, so adding it again would give 50.79.
    EXPECT_EQ(itau.GetItem(40)->ValorPago, M("49.77"));
    // occurrence 09 (write-off) settles nothing: nothing was paid
    EXPECT_FALSE(itau.GetItem(51)->Liquidacao);
    EXPECT_EQ(itau.GetItem(51)->ValorPago, kiv::Money());
    // Banco do Brasil CBR643 reports the gross amount: 90.64 with a fee of 5.00
    TBoletoList bb;
    Ler(LerFixture("CBR64310.RET"), "001", bb);
    // Adding the fee here as for Itaú would give 95.64.
    EXPECT_EQ(bb.GetItem(0)->ValorPago, M("90.64"));
    // CNAB 240: segment U "valor pago" (78-92), gross
    TBoletoList bb240;
    Ler(LerFixture("CNAB240.RET"), "001", bb240);
    EXPECT_EQ(bb240.GetItem(0)->ValorPago, M("344.00"));
    TBoletoList st;
    Ler(LerFixture("CNAB240SANTANDER.RET"), "033", st);
    EXPECT_EQ(st.GetItem(0)->ValorPago, kiv::Money());  // 02 entry confirmed
    EXPECT_EQ(st.GetItem(1)->ValorPago, M("10.00"));
}

TEST(RetornoMutado, NuncaLidoPelaMetadeNemComTitulosAMaisOuAMenos) {
    // Damaged copies of the real files (a byte changed, a line removed,
    // repeated, cut or moved): each is refused with a bank error, or read
    // with exactly the titles of the original, never with one more or less.
    std::mt19937 sorte(20260101);
    const struct {
        const char* arquivo;
        const char* banco;
    } fixtures[] = {{"CNAB400ITAU.RET", "341"}, {"CBR64310.RET", "001"}, {"CNAB240.RET", "001"}, {"CNAB240SANTANDER.RET", "033"}};
    int recusados = 0, lidos = 0;
    for (const auto& f : fixtures) {
        const QByteArray original = LerFixture(f.arquivo);
        TBoletoList base;
        Ler(original, f.banco, base);
        for (int vez = 0; vez < 400; ++vez) {
            QList<QByteArray> l = linhasDe(original);
            // The generator has a fixed seed and is used through remainders rather than library
            // distributions, whose results may differ between implementations. A failure therefore
            // comes back with the same mutation number.
            const int i = static_cast<int>(sorte() % l.size());
            switch (sorte() % 5) {
            case 0: {  // one byte, printable or a control character
                if (l[i].isEmpty()) break;
                const int pos = static_cast<int>(sorte() % l[i].size());
                // Gives a character from 0x20 to 0x7E or a control character from 0 to 31. It may
                // equal the old byte, and the copy is then unchanged and must be read.
                l[i][pos] = static_cast<char>(sorte() % 2 ? 0x20 + sorte() % 95 : sorte() % 32);
                break;
            }
            case 1: l.removeAt(i); break;
            case 2: l.insert(i, l[i]); break;
            // The length drawn runs from 0, which empties the line, to its full size, which cuts
            // nothing.
            case 3: l[i] = l[i].left(static_cast<int>(sorte() % (l[i].size() + 1))); break;
            default: l.move(i, static_cast<int>(sorte() % l.size())); break;
            }
            TBoletoList lista;
            try {
                Ler(juntar(l), f.banco, lista);
            } catch (const EBancario& e) {
                // Only a bank error counts as a refusal; an exception of another kind leaves the
                // loop and fails the test.
                ++recusados;
                EXPECT_FALSE(e.mensagem().isEmpty());
                EXPECT_EQ(lista.GetCountItems(), 0);
                continue;
            }
            ++lidos;
            // The number of titles is compared, not their values: a changed digit in an amount or
            // a name can still make a valid record.
            EXPECT_EQ(lista.GetCountItems(), base.GetCountItems()) << f.arquivo << " mutação " << vez;
        }
    }
    // both outcomes occur: the mutations reach data fields and structure
    EXPECT_GT(recusados, 100);
    // Of 4 x 400 = 1600 copies, more than 100 must end each way. Otherwise a reader that refused
    // nearly everything would pass the checks in the loop.
    EXPECT_GT(lidos, 100);
}

TEST(RetornoFixtures, BrancosAlemDaLarguraCortados) {
    // every line padded with blanks past the layout's width reads as the file
    // itself; a character past the width is still refused (LinhaLargaDemais)
    for (const char* arquivo : {"CNAB400ITAU.RET", "CNAB240.RET"}) {
        QList<QByteArray> l = linhasDe(LerFixture(arquivo));
        TBoletoList base, largo;
        // The fifth character of the name tells the layouts apart: 4 in CNAB400ITAU.RET, 2 in
        // CNAB240.RET.
        Ler(juntar(l), arquivo[4] == '4' ? "341" : "001", base);
        // 410 is beyond both widths, by 10 positions for CNAB 400 and by 170 for CNAB 240.
        for (QByteArray& x : l) x = x.leftJustified(410, ' ');
        Ler(juntar(l), arquivo[4] == '4' ? "341" : "001", largo);
        ASSERT_EQ(largo.GetCountItems(), base.GetCountItems()) << arquivo;
        EXPECT_EQ(largo.GetItem(0)->ValorRecebido, base.GetItem(0)->ValorRecebido);
    }
}

TEST(RetornoFixtures, MarcaDeFimDeArquivo) {
    // 0x1A after the last line, with or without a line end before it
    for (const char* arquivo : {"CNAB400ITAU.RET", "CNAB240SANTANDER.RET"}) {
        const char* banco = arquivo[4] == '4' ? "341" : "033";
        // The fixture's own line ends are taken off after the base read, so each variant alone
        // decides what stands before the mark. The last one has two marks in a row.
        QByteArray s = LerFixture(arquivo);
        TBoletoList base;
        Ler(s, banco, base);
        while (s.endsWith('\n') || s.endsWith('\r')) s.chop(1);
        for (const QByteArray& v : {s + "\x1A", s + "\r\n\x1A", s + "\n\x1A\x1A"}) {
            TBoletoList l;
            Ler(v, banco, l);
            EXPECT_EQ(l.GetCountItems(), base.GetCountItems()) << arquivo;
        }
    }
}

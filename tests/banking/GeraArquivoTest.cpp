/*
 * Builds small trees of records and columns and checks the fixed-width text they produce. OnValue
 * fills the columns of a record before its line is formed, child records follow their parent, and
 * OnHasMore decides whether the same record is written once more. Lines() gives the text in
 * memory, while Execute() writes it to the path and name set on the generator. The cases also pin
 * down what becomes of an unfilled column and of a value wider than its column.
 */
#include "Apoio.h"
#include "Erros.h"
#include "Texto.h"
#include "uGeraArquivo.h"
#include <QTemporaryDir>

using namespace kiv::banco;

namespace {

TColuna* Alfa(TRecord* r, int largura, int alinhamento = taLeftJustify) {
    TColuna* c = r->CreateField();
    c->SetWidth(largura).SetFill(QLatin1Char(' ')).SetAlignment(alinhamento);
    return c;
}
// Sets the width and nothing else, so the tests rest on the defaults of a new column: digits to
// the right, zeros on the left.
TColuna* Num(TRecord* r, int largura) {
    TColuna* c = r->CreateField();
    c->SetWidth(largura);
    return c;
}

}  // namespace

TEST(GeraArquivo, RegistrosAninhadosEmOrdem) {
    // header -> R01 -> (R02 x n, R04 x m) ; trailer
    TGeneratorFile g;
    TRecord* header = g.GetRecords()->CreateRecord();
    header->SetName("Header");
    Alfa(header, 5);
    Alfa(header, 5);
    header->OnValue = [](TRecord& r) { r.GetFields()->GetItem(0)->SetValue(QStringLiteral("DIMOB")); };

    TRecord* r01 = header->GetRecords()->CreateRecord();
    r01->SetName("R01");
    Alfa(r01, 3);
    Num(r01, 4);
    r01->OnValue = [](TRecord& r) {
        r.GetFields()->GetItem(0)->SetValue(QStringLiteral("R01"));
        r.GetFields()->GetItem(1)->SetValue(2024);
    };

    // The callbacks hold nomes, i and j by reference and run during Lines(), so these variables
    // must live until that call is done.
    QStringList nomes = {QStringLiteral("José Ávila"), QStringLiteral("Ana")};
    int i = 0;
    TRecord* r02 = r01->GetRecords()->CreateRecord();
    r02->SetName("R02");
    Alfa(r02, 3);
    Alfa(r02, 8);
    Num(r02, 6);
    r02->OnValue = [&](TRecord& r) {
        r.GetFields()->GetItem(0)->SetValue(QStringLiteral("R02"));
        r.GetFields()->GetItem(1)->SetValue(RemoverAcentos(nomes[i]));
        r.GetFields()->GetItem(2)->SetValue(QString::number(123 * (i + 1)));
    };
    // Asked after a line is written: the first call makes i 1, and 1 < 2 brings Ana; the second
    // makes it 2 and ends the repetition. OnValue reads nomes[i], so i must not advance anywhere
    // else.
    r02->OnHasMore = [&](TRecord&) { return ++i < nomes.size(); };

    int j = 0;
    TRecord* r04 = r01->GetRecords()->CreateRecord();
    r04->SetName("R04");
    Alfa(r04, 3);
    Alfa(r04, 4, taRightJustify);
    r04->OnValue = [&](TRecord& r) {
        r.GetFields()->GetItem(0)->SetValue(QStringLiteral("R04"));
        r.GetFields()->GetItem(1)->SetValue(QStringLiteral("x"));
    };
    r04->OnHasMore = [&](TRecord&) { return ++j < 1; };

    TRecord* t9 = g.GetRecords()->CreateRecord();
    t9->SetName("T9");
    Alfa(t9, 2);
    Alfa(t9, 3);
    t9->OnValue = [](TRecord& r) { r.GetFields()->GetItem(0)->SetValue(QStringLiteral("T9")); };

    const QStringList linhas = g.GetFiler()->Lines();
    EXPECT_EQ(linhas, (QStringList{
                          QStringLiteral("DIMOB     "),
                          QStringLiteral("R012024"),
                          QStringLiteral("R02Jose Avi000123"),
                          QStringLiteral("R02Ana     000246"),
                          QStringLiteral("R04   x"),
                          QStringLiteral("T9   "),
                      }));
    // 3 + 8 + 6, the sum of the column widths.
    EXPECT_EQ(r02->Width(), 17);
}

TEST(GeraArquivo, ColunaNaoDefinidaUsaPreenchimento) {
    TGeneratorFile g;
    TRecord* r = g.GetRecords()->CreateRecord();
    Num(r, 4);
    Alfa(r, 3);
    TColuna* centro = Alfa(r, 5, taCenter);
    r->OnValue = [centro](TRecord&) { centro->SetValue(QStringLiteral("ab")); };
    // The text ab leaves three blanks in a centred column of 5: one goes left and two go right.
    EXPECT_EQ(g.GetFiler()->Lines(), QStringList{QStringLiteral("0000    ab  ")});
}

TEST(GeraArquivo, ValorNumericoQueNaoCabeNaoCorrompe) {
    QTemporaryDir dir;
    TGeneratorFile g;
    g.SetPath(dir.path());
    g.SetFileName("dimob.txt");
    TRecord* r = g.GetRecords()->CreateRecord();
    r->SetName("R02");
    TColuna* c = Num(r, 4);
    c->SetName("ano");
    // Five digits in a column of 4. Cutting one off would leave another believable number in the
    // file, so the generator throws and names record and column.
    r->OnValue = [c](TRecord&) { c->SetValue(20245); };
    try {
        g.Execute();
        FAIL() << "deveria recusar";
    } catch (const EBancario& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("R02, ano"))) << e.mensagem();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("dimob.txt")));
    r->OnValue = [c](TRecord&) { c->SetValue(QStringLiteral("12a")); };
    EXPECT_THROW(g.Execute(), EBancario);
    // The same generator works again after two refusals; nothing of the failed runs may show up in
    // the file.
    r->OnValue = [c](TRecord&) { c->SetValue(2024); };
    g.Execute();
    QFile f(dir.filePath("dimob.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("2024\r\n"));
}

TEST(GeraArquivo, TextoLongoCortadoADireita) {
    TGeneratorFile g;
    TRecord* r = g.GetRecords()->CreateRecord();
    TColuna* c = Alfa(r, 4);
    // Text, unlike a number, may lose its right end without an error.
    r->OnValue = [c](TRecord&) { c->SetValue(QStringLiteral("ABCDEFG")); };
    EXPECT_EQ(g.GetFiler()->Lines(), QStringList{QStringLiteral("ABCD")});
}

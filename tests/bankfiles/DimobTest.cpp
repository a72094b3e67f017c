// The DIMOB declaration: the record layout (widths, left-aligned texts, zero-filled
// numbers, amounts in cents), the rentals of the year from the owners' settlements, the
// file name, and one file per company with the invalid ones named in the message tree.
#include "AmbienteLocacao.h"
#include "Dimob.h"
#include "Texto.h"
#include "nKivDPGerarDimob_U.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kiv::teste::AmbienteLocacao;

namespace {

kiv::Money M(const char* s) { return *kiv::Money::parse(QString::fromLatin1(s)); }

class DimobTest : public AmbienteLocacao {
protected:
    // An owner's settled title of a receipt of the company, paid on `pago`, with its events.
    void baixaProprietario(int escrit, int codigo, int imovel, int contrato, int pessoa, const char* pago,
                           std::initializer_list<std::pair<int, const char*>> eventos) {
        executar(QStringLiteral("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, DTREFERENCIA) "
                                "VALUES (%1, %2, %3, %4, '%5')")
                     .arg(escrit)
                     .arg(codigo)
                     .arg(imovel)
                     .arg(contrato)
                     .arg(QLatin1String(pago)));
        executar(QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO) "
                                "VALUES (%1, %2, %3, '%4', 1, -1, 1)")
                     .arg(escrit)
                     .arg(codigo)
                     .arg(pessoa)
                     .arg(QLatin1String(pago)));
        executar(QStringLiteral(
                     "INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOPESSOA) "
                     "VALUES (%1, %2, %2, %3, %4, 1)")
                     .arg(escrit)
                     .arg(codigo)
                     .arg(imovel)
                     .arg(pessoa));
        executar(
            QStringLiteral("INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, "
                           "DTLANCAMENTO, CODIGOUSUARIO) VALUES (%1, %2, 1, 1, 1, '%3', '%3', 1)")
                .arg(escrit)
                .arg(codigo)
                .arg(QLatin1String(pago)));
        int n = 0;
        for (const auto& [evento, valor] : eventos)
            executar(
                QStringLiteral("INSERT INTO TITULOSBAIXAEVENTOS (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, CODIGOTITULOBAIXAEVENTO, "
                               "CODIGOEVENTO, VLRLANC, OPERACAO) VALUES (%1, %2, 1, %3, %4, %5, 1)")
                    .arg(escrit)
                    .arg(codigo)
                    .arg(++n)
                    .arg(evento)
                    .arg(QLatin1String(valor)));
    }
    Ndimob::TnDimob dimob(int escrit, int ano) {
        Ndimob::TnDimob d(banco.con());
        d.CodigoEscrit = escrit;
        d.Ano = ano;
        return d;
    }
};

TEST(DimobFormato, AmountsAndFileNames) {
    EXPECT_EQ(TnKivDPGerarDimob::Valor(M("1234.50")), "00000000123450");
    EXPECT_EQ(TnKivDPGerarDimob::Valor(M("0")), "00000000000000");
    EXPECT_EQ(TnKivDPGerarDimob::NomeArquivo("Dimob_[InscrFederal]_[Compet]", 1, "40.875.602/0001-07", "Vestar", "", 2025),
              "Dimob_40875602000107_2025.txt");
    EXPECT_EQ(TnKivDPGerarDimob::NomeArquivo("", 7, "", "ALFA", "", 2015), "ALFA72015.txt");
    EXPECT_EQ(TnKivDPGerarDimob::NomeArquivo("dimob_[compet]_[apelidoempresa]", 7, "", "ALFA", "A/B", 2015), "dimob_2015_A_B.txt");
    // a name from the data never leaves the chosen folder
    EXPECT_EQ(TnKivDPGerarDimob::NomeArquivo("[NomeEmpresa]", 3, "", "../../etc/x", "", 2015), ".._.._etc_x.txt");
}

TEST_F(DimobTest, ARentInMarchFillsItsColumnsAndEveryRecordHasItsWidth) {
    // owner 102 of property 1 (contract 1): rent 1,234.50 and fee 123.45 paid in March 2025
    baixaProprietario(1, 9001, 1, 1, 102, "2025-03-15", {{102, "1234.50"}, {104, "123.45"}});
    baixaProprietario(1, 9002, 1, 1, 102, "2024-12-20", {{102, "999.99"}});  // another year
    auto d = dimob(1, 2025);
    ASSERT_TRUE(d.Executar());
    ASSERT_EQ(d.FichasRendimentos().GetCountItems(), 1);
    const QStringList l = TnKivDPGerarDimob::Linhas(d, 2025, false, false, true);
    ASSERT_EQ(l.size(), 4);  // header, R01, one R02, trailer
    struct Largura {
        int linha, largura;
        const char* inicio;
    };
    for (const Largura& w : {Largura{0, 374, "DIMOB"}, Largura{1, 270, "R01"}, Largura{2, 797, "R02"}, Largura{3, 102, "T9"}}) {
        SCOPED_TRACE(w.inicio);
        EXPECT_EQ(l[w.linha].size(), w.largura);
        EXPECT_TRUE(l[w.linha].startsWith(QLatin1String(w.inicio)));
    }
    const QString r01 = l[1], r02 = l[2];
    EXPECT_EQ(r01.mid(3, 14), "40875602000107");
    EXPECT_EQ(r01.mid(17, 4), "2025");
    EXPECT_EQ(r01.mid(21, 22), QString(22, u'0'));                      // rectifying, receipt, special situation: not set
    EXPECT_TRUE(r01.mid(43, 60).startsWith("Vestar Imoveis Ltda   "));  // left-aligned, accents removed
    EXPECT_EQ(r01.mid(103, 11), "52998224725");
    EXPECT_EQ(r01.mid(236, 4), "6291");
    // positions are 1-based in the layout: March's rent is 273-286
    EXPECT_EQ(r02.mid(272, 14), "00000000123450");
    EXPECT_EQ(r02.mid(286, 14), "00000000012345");
    EXPECT_EQ(r02.mid(300, 14), "00000000000000");
    EXPECT_EQ(r02.mid(188, 84), QString(84, u'0'));  // January and February
    EXPECT_EQ(r02.mid(21, 5), "00001");
    EXPECT_EQ(r02.mid(174, 6).trimmed(), "1");
    // the lessor's name, accents removed, left-aligned and blank-filled
    const QString dono = kiv::banco::RemoverAcentos(valor("SELECT NOME FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = 102").toString());
    EXPECT_EQ(r02.mid(40, 60), dono.leftJustified(60, u' '));
    EXPECT_EQ(r02.mid(692, 1), "U");
    EXPECT_EQ(r02.mid(761, 4), "6291");
    EXPECT_EQ(r02.mid(785, 2), "SP");
}

TEST_F(DimobTest, MissingDeclarantDataOrANegativeAmountRefusesTheCompany) {
    baixaProprietario(1, 9001, 1, 1, 102, "2025-03-15", {{102, "100.00"}});
    struct Caso {
        const char* nome;
        const char* sql;
        const char* trecho;
    };
    const Caso casos[] = {
        {"sem CPF do responsavel", "UPDATE EMPRESACONFIGURACAO SET CPFRESPONSAVELDIMOB = NULL WHERE CODIGOESCRIT = 1",
         "CPF do responsável"},
        {"sem CNPJ", "UPDATE PESSOAFINANCEIRO SET INSCFEDERAL = NULL WHERE CODIGOPESSOAFIN = 1", "CNPJ"},
        {"sem codigo do municipio", "UPDATE MUNICIPIO SET CODIGOSIAFI = NULL", "município"},
        {"valor negativo", "UPDATE TITULOSBAIXAEVENTOS SET VLRLANC = -100 WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = 9001", "negativo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        banco.con().StartTransaction();
        executar(QLatin1String(c.sql));
        auto d = dimob(1, 2025);
        try {
            d.Executar();
            ADD_FAILURE() << "aceitou";
        } catch (const Ndimob::EValidacaoDadosDimob& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << e.mensagem().toStdString();
        }
        banco.con().RollBack();
    }
}

TEST_F(DimobTest, OneFilePerCompanyAndTheInvalidOneNamedInTheTree) {
    QTemporaryDir pasta;
    baixaProprietario(1, 9001, 1, 1, 102, "2025-03-15", {{102, "1234.50"}});
    const int imovel2 = inteiro("SELECT FIRST 1 CODIGOIMOVEL FROM CONTRATO WHERE CODIGOESCRIT = 2 ORDER BY CODIGOCONTRATO");
    const int contrato2 = inteiro("SELECT FIRST 1 CODIGOCONTRATO FROM CONTRATO WHERE CODIGOESCRIT = 2 ORDER BY CODIGOCONTRATO");
    const int dono2 = inteiro(
        QStringLiteral("SELECT FIRST 1 CODIGOPESSOAFIN FROM IMOVELPESSOA WHERE CODIGOESCRIT = 2 AND CODIGOIMOVEL = %1").arg(imovel2));
    ASSERT_GT(contrato2, 0);
    baixaProprietario(2, 9101, imovel2, contrato2, dono2, "2025-07-10", {{102, "800.00"}});
    executar("UPDATE EMPRESACONFIGURACAO SET CPFRESPONSAVELDIMOB = NULL WHERE CODIGOESCRIT = 1");
    executar("UPDATE OPCAOSISTEMA SET NOMEARQDIMOB = 'Dimob_[InscrFederal]_[Compet]'");
    auto* dm = Nutilform::CriarDM<TnKivDPGerarDimob>("TnKivDPGerarDimob");
    ASSERT_NE(dm, nullptr);
    dm->Digitar("pCompetencia", "2025");
    dm->Item("pGerar").SetAsString("1");
    dm->Digitar("pCodigoEscrit", "1;2");
    dm->Digitar("pPastaDestino", pasta.path());
    ASSERT_TRUE(dm->ExecutarExterno());
    ASSERT_EQ(dm->Arquivos.size(), 1);
    EXPECT_EQ(QFileInfo(dm->Arquivos[0]).fileName(), "Dimob_26257008000121_2025.txt");
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
    const auto& raizes = dm->MsgArvore.Raizes();
    ASSERT_EQ(raizes.size(), 2u);
    EXPECT_EQ(raizes[0]->texto, "0001 Vestar Imóveis Ltda");
    ASSERT_EQ(raizes[0]->filhos.size(), 1u);
    EXPECT_TRUE(raizes[0]->filhos[0]->texto.contains("CPF do responsável"));
    EXPECT_TRUE(raizes[1]->filhos[0]->texto.startsWith("Arquivo gerado: "));
    QFile f(dm->Arquivos[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    ASSERT_GE(linhas.size(), 4);
    EXPECT_TRUE(linhas[2].startsWith("R02"));
    EXPECT_EQ(linhas[2].trimmed().size() <= 797, true);
}

TEST_F(DimobTest, AMissingFolderIsCreatedOnlyWhenTheUserSaysSo) {
    QTemporaryDir base;
    const QString pasta = base.filePath("dimob/2025");
    auto* dm = Nutilform::CriarDM<TnKivDPGerarDimob>("TnKivDPGerarDimob");
    dm->Digitar("pCompetencia", "2025");
    dm->Item("pGerar").SetAsString("1");
    dm->Digitar("pPastaDestino", pasta);
    dialogos->Responder(1);  // "Não"
    EXPECT_FALSE(dm->ExecutarExterno());
    EXPECT_FALSE(QDir(pasta).exists());
    ASSERT_FALSE(dialogos->Registros().empty());
    bool cancelado = false;
    for (const auto& r : dialogos->Registros()) cancelado = cancelado || r.texto == TnKivDPGerarDimob::kCancelado;
    EXPECT_TRUE(cancelado);
    dialogos->Responder(0);  // "Sim"
    EXPECT_TRUE(dm->ExecutarExterno());
    EXPECT_TRUE(QDir(pasta).exists());
}

}  // namespace

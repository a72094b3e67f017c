// The status bar's company and competence texts.
#include "AmbienteShell.h"
#include "nKivSMenuLogica.h"

using namespace nKivSMenu;

namespace {

struct CasoStatus {
    const char* nome;
    QString codigo;
    QString referencia;
    QString empresa;
    QString competencia;
    friend void PrintTo(const CasoStatus& c, std::ostream* os) { *os << c.nome; }
};

class BarraStatusTest : public kiv::teste::AmbienteShell, public ::testing::WithParamInterface<CasoStatus> {
protected:
    void SetUp() override {
        AmbienteShell::SetUp();
        sql("INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) VALUES (7, 'Alfa')");
        sql("INSERT INTO ESCRITORIO (CODIGOESCRIT) VALUES (7)");
        sql("INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) VALUES (12345, 'Alfa')");
        sql("INSERT INTO ESCRITORIO (CODIGOESCRIT) VALUES (12345)");
        // A company without its person, and a person that is no company.
        sql("INSERT INTO ESCRITORIO (CODIGOESCRIT) VALUES (9)");
        sql("INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) VALUES (8, 'Beta')");
    }
};

TEST_P(BarraStatusTest, ShowsCompanyAndCompetence) {
    const CasoStatus& c = GetParam();
    const TnTextosStatus t = TextosStatus(c.codigo, c.referencia);
    EXPECT_EQ(t.empresa, c.empresa);
    EXPECT_EQ(t.competencia, c.competencia);
}

const QString kNaoSel = QStringLiteral("Empresa não selecionada");
const QString kNaoDef = QStringLiteral("Competência: Não Definido");

INSTANTIATE_TEST_SUITE_P(Casos, BarraStatusTest,
                         ::testing::Values(CasoStatus{"CodigoVazio", "", "", kNaoSel, kNaoDef},
                                           CasoStatus{"CodigoEmBranco", "   ", "", kNaoSel, kNaoDef},
                                           CasoStatus{"CodigoNaoNumerico", "abc", "", kNaoSel, kNaoDef},
                                           CasoStatus{"CodigoZero", "0", "", kNaoSel, kNaoDef},
                                           CasoStatus{"EmpresaSemPessoa", "9", "", kNaoSel, kNaoDef},
                                           CasoStatus{"PessoaQueNaoEEmpresa", "8", "", kNaoSel, kNaoDef},
                                           CasoStatus{"EmpresaInexistente", "55", "", kNaoSel, kNaoDef},
                                           CasoStatus{"QuatroDigitos", "7", "", "0007 - Alfa", kNaoDef},
                                           CasoStatus{"CincoDigitos", "12345", "", "12345 - Alfa", kNaoDef},
                                           CasoStatus{"CodigoComEspacos", " 7 ", "", "0007 - Alfa", kNaoDef},
                                           CasoStatus{"MarcoDe2021", "7", "01/03/2021", "0007 - Alfa", "Competência: 03/2021"},
                                           CasoStatus{"DezembroSemEmpresa", "", "31/12/2020", kNaoSel, "Competência: 12/2020"},
                                           CasoStatus{"ReferenciaEmBranco", "7", "  ", "0007 - Alfa", kNaoDef}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BarraStatusTest, ReadsTheReportVariablesWithoutRegardToCase) {
    nDMDBXDataModel().SetExternalVar("PCODIGOESCRIT", "7");
    nDMDBXDataModel().SetExternalVar("preferencia", "01/03/2021");
    const TnTextosStatus t = TextosStatus();
    EXPECT_EQ(t.empresa, "0007 - Alfa");
    EXPECT_EQ(t.competencia, "Competência: 03/2021");
}

TEST_F(BarraStatusTest, AReferenceThatIsNoDateIsRefusedWithItsText) {
    try {
        TextosStatus("7", "março");
        FAIL() << "a reference that is no date was taken";
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Data de referência inválida: março.");
    }
}

TEST(FormatoCodigoEmpresa, PadsToFourDigitsAndKeepsLongerCodes) {
    EXPECT_EQ(FormatarCodigoEmpresa(1), "0001");
    EXPECT_EQ(FormatarCodigoEmpresa(999), "0999");
    EXPECT_EQ(FormatarCodigoEmpresa(1000), "1000");
    EXPECT_EQ(FormatarCodigoEmpresa(123456), "123456");
    EXPECT_EQ(FormatarCodigoEmpresa(-5), "-0005");
}

struct CasoLargura {
    int barra;
    int esperado;
    friend void PrintTo(const CasoLargura& c, std::ostream* os) { *os << c.barra << " -> " << c.esperado; }
};
class LarguraPainelTest : public ::testing::TestWithParam<CasoLargura> {};
TEST_P(LarguraPainelTest, CompanyPanelTakesWhatTheOthersLeaveLessTwo) {
    EXPECT_EQ(LarguraPainelEmpresa(GetParam().barra, LargurasPaineis), GetParam().esperado);
}
INSTANTIATE_TEST_SUITE_P(Larguras, LarguraPainelTest,
                         ::testing::Values(CasoLargura{952, 952 - 70 - 100 - 190 - 2}, CasoLargura{1920, 1558}, CasoLargura{362, 0},
                                           CasoLargura{300, 0}));

TEST(LarguraPainel, PanelTwoOwnWidthDoesNotCount) {
    // The current width of panel 2 itself never enters the sum.
    EXPECT_EQ(LarguraPainelEmpresa(1000, {70, 100, 5000, 190}), 638);
    EXPECT_EQ(LarguraPainelEmpresa(1000, {70, 100, 1, 190}), 638);
}

}  // namespace

namespace {

struct CasoTextoSelecao {
    const char* nome;
    bool data;
    QString texto;
    QString esperado;
    friend void PrintTo(const CasoTextoSelecao& c, std::ostream* os) { *os << c.nome; }
};
class TextoSelecaoTest : public ::testing::TestWithParam<CasoTextoSelecao> {};
TEST_P(TextoSelecaoTest, RefusesWhatTheSelectionCouldNotUse) {
    const auto& c = GetParam();
    EXPECT_EQ(nKivSMenu::ConferirTextoSelecao("Campo", c.data, c.texto), c.esperado);
}
INSTANTIATE_TEST_SUITE_P(
    Casos, TextoSelecaoTest,
    ::testing::Values(CasoTextoSelecao{"EmpresaVazia", false, "", ""}, CasoTextoSelecao{"EmpresaNumero", false, " 12 ", ""},
                      CasoTextoSelecao{"EmpresaTexto", false, "doze", "Campo: informe um número inteiro (\"doze\" não é)."},
                      CasoTextoSelecao{"EmpresaDecimal", false, "1.5", "Campo: informe um número inteiro (\"1.5\" não é)."},
                      CasoTextoSelecao{"DataVazia", true, "  ", ""}, CasoTextoSelecao{"DataCompleta", true, "01/03/2021", ""},
                      CasoTextoSelecao{"DataCurta", true, "1/3/2021", ""},
                      CasoTextoSelecao{"DiaInexistente", true, "31/02/2021", "Campo: \"31/02/2021\" não é uma data válida (dd/mm/aaaa)."},
                      CasoTextoSelecao{"DataTexto", true, "março", "Campo: \"março\" não é uma data válida (dd/mm/aaaa)."}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

// The property query (header bands, names per property, filters bound as values) and the
// active-contracts query of a month.
#include "AmbienteLocacao.h"
#include "nKivDPConsultaImovel_U.h"
#include "nKivDPContratosAtivos_U.h"

using kiv::teste::AmbienteLocacao;

namespace {

// The grid mixes two kinds of rows: a band that opens each property and, below it, rows with the
// names. The helpers here keep the two apart.
class ConsultaImovelTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        dp = Nutilform::CriarDM<TnKivDPConsultaImovel>(QStringLiteral("TnKivDPConsultaImovel"));
        ASSERT_NE(dp, nullptr);
    }
    // Arguments left out arrive as empty strings and clear their items, so each run starts without
    // the filters of the one before.
    void rodar(const QString& pessoa, const QString& contrato = {}, const QString& logradouro = {}) {
        dp->Item("pCodigoEscrit").SetAsString("1");
        dp->Item("pPessoa").SetAsString(pessoa);
        dp->Item("pSemContrato").SetAsString(contrato);
        dp->Item("pLogradouro").SetAsString(logradouro);
        ASSERT_TRUE(dp->ExecutarExterno()) << dialogos->Textos().join(" | ").toStdString();
    }
    // The properties of the header bands, in order.
    QList<int> imoveis() {
        // A row is a band when its IMOVEL text is not empty. Only bands are collected, so a
        // property with several name rows is listed once.
        QList<int> r;
        for (int i = 0; i < ds().RecordCount(); ++i)
            if (!ds().ValorEm(i, "IMOVEL").toString().isEmpty()) r << ds().ValorEm(i, "CodigoImovel").toInt();
        return r;
    }
    TnClientDataSet& ds() { return dp->nClientDataSet; }
    TnKivDPConsultaImovel* dp = nullptr;
};

TEST_F(ConsultaImovelTest, APersonsPropertiesEachShowTheirOwnerAfterTheirBand) {
    rodar("117");
    ASSERT_EQ(imoveis(), (QList<int>{5, 9, 13, 17}));
    const QString dono = valor("SELECT NOME FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = 117").toString();
    // The row after every band names the owner, also when the owner is the same as the property before.
    for (int i = 0; i < ds().RecordCount(); ++i) {
        if (ds().ValorEm(i, "IMOVEL").toString().isEmpty()) continue;
        SCOPED_TRACE(ds().ValorEm(i, "IMOVEL").toString().toStdString());
        // Stops the test if a band is the last row, before the checks below read a row that does
        // not exist.
        ASSERT_LT(i + 1, ds().RecordCount());
        EXPECT_EQ(ds().ValorEm(i + 1, "CodigoProprietario").toInt(), 117);
        EXPECT_EQ(ds().ValorEm(i + 1, "NomeProprietario").toString(), dono);
        TnEstiloCelulaGrade estilo;
        // Called without a real grid: the module fills in the style for the cell of row i, and the
        // band's grey background is read from it.
        dp->nDBGridDrawColumnCell(i, *dp->nDBGrid.Coluna("NomeProprietario"), estilo);
        EXPECT_EQ(estilo.CorFundo, "#E2E2E2");
        // The band's text begins with the property's own text and a separator.
        EXPECT_TRUE(dp->TextoFaixa(i).startsWith(ds().ValorEm(i, "IMOVEL").toString() + " - "));
    }
    EXPECT_TRUE(dp->ToolButton("Imovel")->Enabled);
}

TEST_F(ConsultaImovelTest, ContractStateAndAddressFiltersAreValues) {
    struct Caso {
        const char* nome;
        QString contrato;
        QList<int> esperados;
    };
    // For pSemContrato, "1" keeps the properties with a contract and "0" those without. Both
    // together give the same four as an empty filter: 5, 9 and 13 plus 17.
    const Caso casos[] = {
        {"com contrato", "1", {5, 9, 13}}, {"sem contrato", "0", {17}}, {"ambos", "0;1", {5, 9, 13, 17}}, {"nenhum", "", {5, 9, 13, 17}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        rodar("117", c.contrato);
        EXPECT_EQ(imoveis(), c.esperados);
    }
    // A street picked from its list is the address's street code; typed text is matched as text.
    const int rua = inteiro(
        "SELECT EN.CODIGOLOGRADORO FROM IMOVEL I JOIN ENDERECO EN ON EN.CODIGOENDERECO = I.CODIGOENDERECO "
        "WHERE I.CODIGOESCRIT = 1 AND I.CODIGOIMOVEL = 9");
    // The street code is passed as digits in the same item that also takes typed text.
    rodar("117", {}, QString::number(rua));
    EXPECT_TRUE(imoveis().contains(9));
    // Containing property 9 is not enough: each property returned must lie in that street,
    // otherwise the filter would be too wide.
    for (int i : imoveis())
        EXPECT_EQ(inteiro(QStringLiteral("SELECT EN.CODIGOLOGRADORO FROM IMOVEL I JOIN ENDERECO EN ON EN.CODIGOENDERECO = I.CODIGOENDERECO "
                                         "WHERE I.CODIGOESCRIT = 1 AND I.CODIGOIMOVEL = %1")
                              .arg(i)),
                  rua);
    // Bound as a value, the text is just a street name that nobody has, so no property matches.
    // Placed into the SQL itself, its OR would have let properties through.
    rodar("117", {}, "x' OR '1'='1");
    EXPECT_TRUE(imoveis().isEmpty());
}

class ContratosAtivosTest : public AmbienteLocacao {};

TEST_F(ContratosAtivosTest, TheActiveContractsOfAMonthOrderedByTenantWithTheirCount) {
    auto* dp = Nutilform::CriarDM<TnKivDPContratosAtivos>(QStringLiteral("TnKivDPContratosAtivos"));
    ASSERT_NE(dp, nullptr);
    struct Caso {
        const char* competencia;
        int total;
    };
    // The same module runs for both months, so the total must be computed again: 11 in January, 10
    // in February.
    for (const Caso& c : {Caso{"01/2026", 11}, Caso{"02/2026", 10}}) {
        SCOPED_TRACE(c.competencia);
        dp->Item("pCodigoEscrit").SetAsString("1");
        dp->Digitar("pCompetencia", QString::fromLatin1(c.competencia));
        ASSERT_TRUE(dp->ExecutarExterno()) << dialogos->Textos().join(" | ").toStdString();
        // The total shown and the rows listed are compared with the same number, so they cannot
        // drift apart.
        EXPECT_EQ(dp->Total(), c.total);
        EXPECT_EQ(dp->nClientDataSet.RecordCount(), c.total);
        QStringList nomes;
        for (int i = 0; i < dp->nClientDataSet.RecordCount(); ++i) nomes << dp->nClientDataSet.ValorEm(i, "NomeInquilino").toString();
        // Sorting a copy and comparing it checks the order without writing the names down. The
        // sort compares character codes, not the rules of a language.
        QStringList ordenados = nomes;
        std::sort(ordenados.begin(), ordenados.end());
        EXPECT_EQ(nomes, ordenados);  // by tenant name
        EXPECT_TRUE(dp->nClientDataSet.ValorEm(0, "DescricaoImovel").toString().endsWith(" - "));
        if (QLatin1String(c.competencia) == "01/2026") {
            EXPECT_EQ(nomes.value(0), "Ana Moreira Azevedo");
        }
    }
    dp->Digitar("pCompetencia", "02/2024");
    ASSERT_TRUE(dp->ExecutarExterno());
    // The period ends on the real last day of the month: February of the leap year 2024 gives the
    // 29th.
    EXPECT_EQ(dp->DataFinal(), QDate(2024, 2, 29));
}

}  // namespace

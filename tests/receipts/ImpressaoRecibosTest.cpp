// Printing the receipts a save settled: the report list from the shipped templates' file
// names, the variables of each side, and the receipts themselves as repeating sections.
#include "AmbienteBaixas.h"

#include "nKivDPBaixasRecibos_U.h"

#include <QFile>

using kiv::teste::AmbienteBaixas;

namespace {

class ImpressaoTest : public AmbienteBaixas {
protected:
    void SetUp() override {
        marco = gerar(D(1, 3, 2026));
        abril = gerar(D(1, 4, 2026));
    }
    TnKivDPBaixasRecibos* tela(const QString& classe, const QString& ini, const QString& fim, const QString& data = {}) {
        auto* dm = abrir<TnKivDPBaixasRecibos>(classe);
        dm->Digitar("pDataIni", ini);
        dm->Digitar("pDataFim", fim);
        dm->Digitar("pDataPagamento", data);
        EXPECT_TRUE(dm->ExecutarExterno()) << dialogos->Textos().join(" / ").toStdString();
        return dm;
    }
    static QStringList nomes(const TnListaVariaveis& v) {
        QStringList r;
        for (const auto& [n, x] : v) r << n;
        return r;
    }
    int marco = 0, abril = 0;
};

TEST_F(ImpressaoTest, EachSideListsItsShippedTemplateByTheNameInTheFileName) {
    auto* inq = tela("TnKivDPBaixasRecibosInquilino", "01/03/2026", "30/04/2026");
    EXPECT_EQ(inq->PegarRelatorios(), QStringList{"nKivRRReciboRescisaoContrato"});
    auto* pro = tela("TnKivDPBaixasRecibosProprietario", "01/03/2026", "31/05/2026");
    EXPECT_EQ(pro->PegarRelatorios(), QStringList{"nKivRRReciboPag"});
    EXPECT_FALSE(LocalizarRelatorio("nKivRRReciboPag").isEmpty());
}

TEST_F(ImpressaoTest, TwoSettledReceiptsArePrintedTogetherAndOnlyOnce) {
    auto* dm = tela("TnKivDPBaixasRecibosInquilino", "01/03/2026", "30/04/2026", "05/04/2026");
    ASSERT_TRUE(dm->Clicar("Selecionar todos recibos"));
    dialogos->Responder(0);  // "Deseja imprimir os recibos?" Sim
    ASSERT_TRUE(dm->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    const QStringList titulos = linhas("SELECT CODIGOTITULO FROM TITULOSBAIXA ORDER BY CODIGOTITULO");
    ASSERT_EQ(titulos.size(), 2);
    ASSERT_EQ(relatorios->chamadas.size(), 1u);
    const auto& c = relatorios->chamadas[0];
    EXPECT_EQ(c.modelo, "nKivRRReciboRescisaoContrato");
    EXPECT_EQ(c.Variavel("pCodTitulos"), titulos.join(';'));
    // In the side's order; the empty filters (competences, property, tenant, receipt) are
    // no variables at all for the report port.
    EXPECT_EQ(nomes(c.variaveis).mid(0, 10),
              (QStringList{"ReportReciboReceb", "pCodigoEscrit", "pImprimirSomenteReceb", "pDataCompRequirida", "pCodTitulos",
                           "pExibirProprietario", "pQntCopia", "pExibirInquilino", "pOrdenar", "pDemObsDescBonif"}));
    // Both receipts in the document, each with its event lines (late: rent, fine, interest).
    QFile f(LocalizarRelatorio(c.modelo));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = PreencherRelatorio(QString::fromUtf8(f.readAll()), c.variaveis, c.blocos);
    EXPECT_TRUE(html.contains(QString("Recibo de recebimento nº %1 - Competência 03/2026").arg(marco)));
    EXPECT_TRUE(html.contains(QString("Recibo de recebimento nº %1 - Competência 04/2026").arg(abril)));
    EXPECT_EQ(html.count("1.500,00"), 4);           // nominal and the rent line of each
    EXPECT_TRUE(html.contains("<b>1.663,00</b>"));  // March, 26 days late: fine 150.00, interest 13.00
    EXPECT_TRUE(html.contains("<b>1.400,00</b>"));  // April, on the bonus date
    EXPECT_TRUE(html.contains("Aluguel"));
    // The list is emptied by the print.
    EXPECT_TRUE(dm->RecibosImprimir().isEmpty());
    EXPECT_TRUE(dm->ExecutarRelatorio("nKivRRReciboRescisaoContrato"));
    EXPECT_EQ(dialogos->Textos().last(), "Não existem recibos a serem impressos.");
    EXPECT_EQ(relatorios->chamadas.size(), 1u);
}

TEST_F(ImpressaoTest, OwnerSidePassesItsOwnVariables) {
    auto* dm = tela("TnKivDPBaixasRecibosProprietario", "01/03/2026", "30/04/2026", "15/04/2026");
    ASSERT_TRUE(dm->Tecla(VK_RETURN));
    dialogos->Responder(0);
    ASSERT_TRUE(dm->Gravar()) << dialogos->Textos().join(" / ").toStdString();
    ASSERT_EQ(relatorios->chamadas.size(), 1u);
    const auto& c = relatorios->chamadas[0];
    EXPECT_EQ(c.modelo, "nKivRRReciboPag");
    EXPECT_EQ(nomes(c.variaveis).mid(0, 7), (QStringList{"ReportReciboPagto", "pCodigoEscrit", "pImprimirSomentePagos",
                                                         "pDataCompRequirida", "pCodTitulos", "pDemObsDescBonif", "pExibirInquilino"}));
    ASSERT_EQ(c.blocos.size(), 1u);
    ASSERT_EQ(c.blocos[0].second.size(), 1u);
}

}  // namespace

// Bulk change of contract configuration: the listing by collection type, updates of the
// grid's columns only (empty cells and hidden columns keep their values), and a check of
// every changed row before one transaction writes them.
#include "AmbienteLocacao.h"
#include "nKivDMCONTRATOCONFIGURACAO_U.h"
#include "nKivDPAlterarConfiguracaoContrato_U.h"

using kiv::teste::AmbienteLocacao;

namespace {

// Tests load the grid with rodar, edit it with mudar and compare the stored row through cfg, so
// what the grid holds and what the table holds can be told apart.
class ConfiguracaoEmMassaTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        dp = Nutilform::CriarDM<TnKivDPAlterarConfiguracaoContrato>(QStringLiteral("TnKivDPAlterarConfiguracaoContrato"));
        ASSERT_NE(dp, nullptr);
    }
    // All four items are set on each run, so a contract filter from an earlier call does not leak
    // into the next. An empty contratos means no filter. The ASSERT ends only this helper, not the
    // test that called it.
    void rodar(const char* tipo, const char* contratos = "") {
        dp->Item("pCodigoEscrit").SetAsString("1");
        dp->Item("pMostraCadastradas").SetAsString("1");
        dp->Item("pTipoCobranca").SetAsString(QString::fromLatin1(tipo));
        dp->Item("pCodigoContrato").SetAsString(QString::fromLatin1(contratos));
        ASSERT_TRUE(dp->ExecutarExterno()) << dialogos->Textos().join(" | ").toStdString();
    }
    // Keeps the row order of the grid, so comparing with a list checks the order as well as the
    // content.
    QList<int> contratos() {
        QList<int> r;
        for (int i = 0; i < ds().RecordCount(); ++i) r << ds().ValorEm(i, "CODIGOCONTRATO").toInt();
        return r;
    }
    TnClientDataSet& ds() { return dp->nClientDataSet; }
    // The Post here ends the edit in the grid only; the table keeps its old value until Gravar.
    void mudar(int contrato, const char* campo, const QVariant& v) {
        ASSERT_TRUE(ds().Locate("CODIGOCONTRATO", {contrato}));
        ds().Edit();
        ds().FieldByName(QLatin1String(campo)).SetValue(v);
        ds().Post();
    }
    // Reads the table itself, for company 1. A missing row gives "<sem linha>", while a null
    // column gives an empty string, so the two cases cannot be confused.
    QString cfg(int contrato, const char* coluna) {
        auto q = Nutildb::ExecutarSQL(banco.con(),
                                      QStringLiteral("SELECT %1 FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = %2")
                                          .arg(QLatin1String(coluna))
                                          .arg(contrato));
        return q->IsEmpty() ? QStringLiteral("<sem linha>") : q->Fields(0).AsString();
    }
    // Not deleted by the fixture: the base class closes the registry's modules in its destructor.
    TnKivDPAlterarConfiguracaoContrato* dp = nullptr;
};

TEST_F(ConfiguracaoEmMassaTest, ActiveContractsAreListedByCollectionType) {
    struct Caso {
        const char* tipo;
        QList<int> esperados;
    };
    // The lists for "2" (ten contracts) and "1" (three) do not overlap and together give the
    // thirteen of "-1", which therefore means any type.
    const Caso casos[] = {{"-1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}, {"2", {1, 2, 3, 5, 6, 7, 9, 10, 11, 13}}, {"1", {4, 8, 12}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        rodar(c.tipo);
        EXPECT_EQ(contratos(), c.esperados);
    }
    // The semicolon separates entries and the hyphen makes a range: "2;5-6" gives 2, 5 and 6.
    rodar("-1", "2;5-6");
    EXPECT_EQ(contratos(), (QList<int>{2, 5, 6}));
    // With this item at "0" the collection type is locked and reads "-1", so it cannot narrow the
    // listing.
    dp->Item("pMostraCadastradas").SetAsString("0");
    EXPECT_EQ(dp->Param("pTipoCobranca"), "-1");
    EXPECT_FALSE(dp->Item("pTipoCobranca").Enabled);
}

TEST_F(ConfiguracaoEmMassaTest, AChangedDueDayKeepsEveryColumnTheGridDoesNotChange) {
    // Read before the save, as the reference for two columns that the test never touches.
    const QString irrf = cfg(6, "IRRF"), endereco = cfg(6, "ENDERECO");
    rodar("-1");
    mudar(6, "DTVENCIMENTO", 12);
    mudar(6, "DTREPASSE", QVariant());  // an emptied cell keeps its value
    ASSERT_TRUE(dp->TemAlteracao());
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_EQ(cfg(6, "DTVENCIMENTO"), "12");
    EXPECT_EQ(cfg(6, "DTREPASSE"), "10");
    EXPECT_EQ(cfg(6, "LOTERICA"), "141");
    EXPECT_EQ(cfg(6, "CORRESPINQUILINO"), "4");
    EXPECT_EQ(cfg(6, "IRRF"), irrf);
    EXPECT_EQ(cfg(6, "ENDERECO"), endereco);
    EXPECT_EQ(cfg(6, "CODIGOEMPRESACFGBOLETO"), "3");
    EXPECT_EQ(cfg(7, "DTVENCIMENTO"), "8");  // unchanged rows are not written
    // A successful save makes the written values the new starting point, so nothing counts as
    // changed.
    EXPECT_FALSE(dp->TemAlteracao());
}

TEST_F(ConfiguracaoEmMassaTest, OwnCollectionClearsTheSlipConfigurationAndABadRowStopsTheWholeSave) {
    rodar("-1");
    mudar(4, "TIPOCOBRANCA", 2);  // bank slip without a slip configuration
    // Contract 5 is valid by itself. Its slip configuration is emptied in the grid as soon as the
    // type changes, before any save.
    mudar(5, "TIPOCOBRANCA", 1);
    ASSERT_TRUE(ds().Locate("CODIGOCONTRATO", {5}));
    EXPECT_TRUE(ds().FieldByName("CODIGOEMPRESACFGBOLETO").IsNull());
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(dialogos->Registros().back().texto, "Contrato 4: " + TnKivDPAlterarConfiguracaoContrato::kBoletoInvalido);
    EXPECT_EQ(cfg(5, "TIPOCOBRANCA"), "2");  // nothing written
    // The refused save keeps the pending edits, so the following steps correct single cells
    // instead of typing everything again.
    EXPECT_TRUE(dp->TemAlteracao());
    mudar(4, "CODIGOEMPRESACFGBOLETO", 99);  // not a slip configuration of the company
    EXPECT_FALSE(dp->Gravar());
    mudar(4, "CODIGOEMPRESACFGBOLETO", 2);
    // Contract 4 is now valid, so the refusal moves on to contract 7, whose day 40 lies outside 1
    // to 31.
    mudar(7, "DTVENCIMENTO", 40);
    EXPECT_FALSE(dp->Gravar());
    EXPECT_EQ(dialogos->Registros().back().texto, "Contrato 7: o Dia de Vencimento deve estar entre 1 e 31.");
    mudar(7, "DTVENCIMENTO", 8);
    // E-Doc needs an e-mail of the tenant marked for it.
    mudar(7, "ENVIARCORRESPONDENCIA", "1");
    // The e-mail is demanded for sending "1" together with way 3. The message is compared by its
    // beginning because more text may follow the constant.
    mudar(7, "RETIRARCORRESPONDENCIA", 3);
    EXPECT_FALSE(dp->Gravar());
    EXPECT_TRUE(dialogos->Registros().back().texto.startsWith("Contrato 7: " + TnKivDMCONTRATOCONFIGURACAO::kSemEmail))
        << dialogos->Registros().back().texto.toStdString();
    // Way 1 needs no e-mail, so the last bad row is gone and contracts 4 and 5 are written
    // together.
    mudar(7, "RETIRARCORRESPONDENCIA", 1);
    ASSERT_TRUE(dp->Gravar()) << dialogos->Textos().join(" | ").toStdString();
    EXPECT_EQ(cfg(4, "TIPOCOBRANCA"), "2");
    EXPECT_EQ(cfg(4, "CODIGOEMPRESACFGBOLETO"), "2");
    EXPECT_EQ(cfg(5, "TIPOCOBRANCA"), "1");
    EXPECT_EQ(cfg(5, "CODIGOEMPRESACFGBOLETO"), "");
}

}  // namespace

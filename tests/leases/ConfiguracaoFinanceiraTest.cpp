// The financial-integration configuration (analytic accounts, known histories, history
// controls) and the payment-remittance settings of a bank account (layouts of the
// account's bank, a code unique over the table, refused values).
#include "AmbienteLocacao.h"
#include "Dialogos.h"
#include "nKivDMCFGEMPRESAREM_U.h"
#include "nKivDMYstCfgLocacao_U.h"

using kiv::teste::AmbienteLocacao;

namespace {

// What a post refused: the field and the text (empty when stored).
struct Recusa {
    QString campo, texto;
};
// The field error has its own handler so that the field name is kept; another framework error
// gives its text with an empty field. Both members are empty after a successful post.
Recusa postar(TnClientDataSet& ds) {
    try {
        ds.Post();
    } catch (const EnFieldErro& e) {
        return {e.Campo(), e.mensagem()};
    } catch (const kiv::Erro& e) {
        return {QString(), e.mensagem()};
    }
    return {};
}

class ConfiguracaoFinanceiraTest : public AmbienteLocacao {};

TEST_F(ConfiguracaoFinanceiraTest, AccountsMustBeAnalyticAndHistoriesKnownTheFirstFailingFieldIsNamed) {
    auto* dm = abrir<TnKivDMYstCfgLocacao>("TnKivDMYstCfgLocacao", "t_t.CODIGOESCRIT = 1");
    TnClientDataSet& ds = dm->nClientDataSet;
    ASSERT_EQ(ds.RecordCount(), 1);
    const int antes = inteiro("SELECT CONTAMULTACRED FROM YSTCFGLOCACAO WHERE CODIGOESCRIT = 1");
    // The first case tries to store account 1. If that were already the stored value, the later
    // check that nothing was written would prove nothing.
    ASSERT_NE(antes, 1);
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, int>> valores;
        const char* campo;
        const char* trecho;
    };
    // The first case breaks two accounts at once, 1 and 11, and expects CONTAMULTACRED to be the
    // one named. The other two cases break a single field.
    const Caso casos[] = {
        {"duas sintéticas", {{"CONTAMULTACRED", 1}, {"CONTAJUROSDEB", 11}}, "CONTAMULTACRED", "sintética"},
        {"inexistente", {{"CONTATARIFADEB", 999999}}, "CONTATARIFADEB", "não está cadastrada"},
        {"histórico desconhecido", {{"CODIGOHISTBOLETO", 9999}}, "CODIGOHISTBOLETO", "O histórico 9999 não está cadastrado."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ds.Edit();
        for (const auto& [campo, v] : c.valores) ds.FieldByName(QLatin1String(campo)).SetAsInteger(v);
        // A refused post leaves the row in edit with its bad values. The Cancel at the end of the
        // loop drops them, so they cannot cause the refusal of the next case.
        const Recusa r = postar(ds);
        EXPECT_EQ(r.campo, QLatin1String(c.campo));
        EXPECT_TRUE(r.texto.contains(QString::fromUtf8(c.trecho))) << r.texto.toStdString();
        ds.Cancel();
    }
    EXPECT_EQ(inteiro("SELECT CONTAMULTACRED FROM YSTCFGLOCACAO WHERE CODIGOESCRIT = 1"), antes);  // nothing written
    // A valid change is stored; the tenants' complement offers its macros and shows its history.
    ds.Edit();
    // Account 1101 is accepted where account 1 was refused as "sintética", so the difference lies
    // in the kind of account, not in the field.
    ds.FieldByName("CONTAMULTACRED").SetAsInteger(1101);
    EXPECT_EQ(postar(ds).texto, QString());
    EXPECT_EQ(inteiro("SELECT CONTAMULTACRED FROM YSTCFGLOCACAO WHERE CODIGOESCRIT = 1"), 1101);
    // The macros and the callback hang on the field's definition, so any editor showing the field
    // can use them.
    const TnField& deb = ds.FieldByName("COMPLHISTDEB");
    EXPECT_EQ(deb.Definicao.Historico.Macros.size(), 4);
    ASSERT_TRUE(bool(deb.Definicao.Historico.OnGetHistorico));
    // The expected text is built apart from the module: the description of the history in
    // CODIGOHISTDEB, passed through the same macro substitution.
    EXPECT_EQ(dm->GetHistorico("CODIGOHISTDEB"),
              Tzqsfuncoes_u::SubstituirDic(valor("SELECT H.DESCRHISTHUL FROM YSTHISTORICO H JOIN YSTCFGLOCACAO C ON C.CODIGOHISTDEB = "
                                                 "H.CODIGOHISTHUL WHERE C.CODIGOESCRIT = 1")
                                               .toString()));
}

TEST_F(ConfiguracaoFinanceiraTest, NewRemittanceSettingsTakeTheLayoutsOfTheAccountsBankAndAUniqueCode) {
    auto* dm = abrir<TnKivDMCFGEMPRESAREM>("TnKivDMCFGEMPRESAREM", "t_t.CODIGOESCRIT = 1");
    TnClientDataSet& ds = dm->nClientDataSet;
    ds.Append();
    ds.FieldByName("CODIGOESCRIT").SetAsInteger(1);
    // The account decides the bank and the bank decides the layouts: account 2 leads to bank 341,
    // which leads to layout 240.
    ds.FieldByName("CODIGOCONTABANC").SetAsInteger(2);  // Itaú
    EXPECT_EQ(dm->BancoDaConta(), "341");
    EXPECT_EQ(dm->ConfigurarLeiauteNomesValores(), QStringList{"CNAB 240 - Itaú SISPAG=240"});
    // The two lists are written in opposite order: the returned one is name=code, while the
    // field's definition is code=name.
    EXPECT_EQ(ds.FieldByName("CODIGOLEIAUTE").Definicao.NomesValores, "240=CNAB 240 - Itaú SISPAG");
    ds.FieldByName("TIPOTRANSFERENCIA").SetAsInteger(1);
    struct Caso {
        const char* nome;
        int leiaute;
        const char* limite;
        const char* campo;
    };
    // Each case breaks one field and keeps the other valid: layout 400 with limit 1000.00, then
    // layout 240 with limit -0.01. The field named in the refusal therefore shows which check
    // fired.
    const Caso casos[] = {{"leiaute que o banco não tem", 400, "1000.00", "CODIGOLEIAUTE"}, {"limite negativo", 240, "-0.01", "LIMITEDOC"}};
    // There is no Cancel in this loop. The same inserted row stays open and is corrected from case
    // to case until the post below accepts it.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ds.FieldByName("CODIGOLEIAUTE").SetAsInteger(c.leiaute);
        // The result of parse is dereferenced unchecked, so the limits in the table must be
        // readable amounts.
        ds.FieldByName("LIMITEDOC").SetAsMoney(*kiv::Money::parse(QString::fromLatin1(c.limite)));
        EXPECT_EQ(postar(ds).campo, QLatin1String(c.campo));
    }
    ds.FieldByName("CODIGOLEIAUTE").SetAsInteger(240);
    ds.FieldByName("LIMITEDOC").SetAsMoney(*kiv::Money::parse(u"4999.99"));
    EXPECT_EQ(postar(ds).texto, QString());
    // The code comes from the table-wide sequence: the demo's 1, 2 and 3 are taken.
    EXPECT_EQ(ds.FieldByName("CODIGOCFGEMPRESAREM").AsInteger(), 4);
    // Reading the maximum for account 2 confirms that code 4 reached the table and not only the
    // grid.
    EXPECT_EQ(inteiro("SELECT MAX(CODIGOCFGEMPRESAREM) FROM CFGEMPRESAREM WHERE CODIGOESCRIT = 1 AND CODIGOCONTABANC = 2"), 4);
    // A bank without payment layout, and an account the company does not have.
    executar("UPDATE AGENCIABANC SET CODIGOBANCO = 260 WHERE CODIGOAGENCIABANC = 3");
    ds.Append();
    ds.FieldByName("CODIGOESCRIT").SetAsInteger(1);
    ds.FieldByName("CODIGOCONTABANC").SetAsInteger(3);
    EXPECT_TRUE(dm->ConfigurarLeiauteNomesValores().isEmpty());
    // Layout 240 is a code that exists for another bank. The refusal still names the account
    // field, because bank 260 has no layout to choose from.
    ds.FieldByName("CODIGOLEIAUTE").SetAsInteger(240);
    const Recusa semLeiaute = postar(ds);
    EXPECT_EQ(semLeiaute.campo, "CODIGOCONTABANC");
    EXPECT_EQ(semLeiaute.texto, "O banco 260 não possui leiaute de remessa de pagamento.");
    // The same unsaved row is reused. With account 77 the check that the account belongs to the
    // company answers, not the layout check.
    ds.FieldByName("CODIGOCONTABANC").SetAsInteger(77);
    EXPECT_EQ(postar(ds).texto, "A conta bancária 77 não é uma conta da empresa.");
    ds.Cancel();
    // Three rows of the demo plus the one stored above; the refused second row added none.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CFGEMPRESAREM"), 4);
}

}  // namespace

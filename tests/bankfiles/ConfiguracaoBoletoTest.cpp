// A company's slip configurations: the lists that follow the bank of the chosen account,
// the rates each kind needs, protest days, the our-number that never goes down, the
// write-off days, the instruction placeholders, the wallet's collection type and the
// beneficiary-code check.
#include "AmbienteLocacao.h"
#include "Opcoes.h"
#include "nKivDCEMPRESACFGBOLETO_U.h"
#include "nKivDMEMPRESACFGBOLETO_U.h"

using kiv::banco::TFactoryBoleto;
using kiv::teste::AmbienteLocacao;

namespace {

// "label=value" lines of a bank list as the field keeps them ("value=label").
QString comoCampo(const QStringList& linhas) {
    QStringList l;
    for (const QString& s : linhas) {
        const qsizetype i = s.lastIndexOf(u'=');
        l << s.mid(i + 1) + u'=' + s.left(i);
    }
    return l.join(u';');
}

class ConfiguracaoBoletoTest : public AmbienteLocacao {
protected:
    void SetUp() override {
        // an account of company 1 at Sicredi (748) and one at a bank without slip rules (260)
        executar("INSERT INTO AGENCIABANC (CODIGOAGENCIABANC, CODIGOBANCO, NRAGENCIA, NOMEAGENCIA) VALUES (90, 748, '0710', 'Sicredi')");
        executar(
            "INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOPESSOATITULAR, CODIGOAGENCIABANC, NRCONTABANC, "
            "DGCONTABANC, PADRAO, TIPOCONTA) VALUES (1, 9, 1, 90, '12345', '6', '0', 1)");
        executar(
            "INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOPESSOATITULAR, CODIGOAGENCIABANC, NRCONTABANC, "
            "DGCONTABANC, PADRAO, TIPOCONTA) VALUES (1, 8, 1, 7, '777', '1', '0', 1)");
        dm = abrir<TnKivDMEMPRESACFGBOLETO>("TnKivDMEMPRESACFGBOLETO", "t_t.CODIGOESCRIT = 1");
        ASSERT_TRUE(ds().Locate("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO", {1, 1}));  // Banco do Brasil, wallet 17
        dm->ConfigurarCampo(nullptr);
    }
    TnClientDataSet& ds() { return dm->nClientDataSet; }
    TnField& f(const char* nome) { return dm->Campo(QLatin1String(nome)); }
    TnKivDMEMPRESACFGBOLETO* dm = nullptr;
};

TEST_F(ConfiguracaoBoletoTest, ListsFollowTheBankOfTheAccountAndPostingIsRequiredOnlyAtSicredi) {
    struct Caso {
        const char* nome;
        int conta;
        QString banco;  // empty: no slip rules for that bank
        bool postagem, variacao;
    };
    const Caso casos[] = {{"Banco do Brasil", 1, "001", false, true},
                          {"Itau", 2, "341", false, false},
                          {"Sicredi", 9, "748", true, false},
                          {"Bradesco", 3, "237", false, false},
                          {"banco sem boleto", 8, "", false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dm->Digitar("CODIGOCONTABANC", QString::number(c.conta));
        EXPECT_EQ(dm->Banco(), c.banco.isEmpty() ? QStringLiteral("260") : c.banco);
        if (c.banco.isEmpty()) {
            for (const char* campo : {"CARTEIRA", "ESPECIETITULO", "EMISSAOBOLETO", "TIPOCOBRANCA"})
                EXPECT_TRUE(f(campo).Definicao.NomesValores.isEmpty()) << campo;
            EXPECT_EQ(f("TIPOPROTESTO").Definicao.NomesValores, TnKivDMEMPRESACFGBOLETO::kProtestoPadrao);
        } else {
            EXPECT_EQ(f("CARTEIRA").Definicao.NomesValores, comoCampo(TFactoryBoleto::Carteira(c.banco)->NomesValores()));
            EXPECT_EQ(f("ESPECIETITULO").Definicao.NomesValores, comoCampo(TFactoryBoleto::Especie(c.banco)->NomesValores()));
            EXPECT_EQ(f("TIPOPROTESTO").Definicao.NomesValores, comoCampo(TFactoryBoleto::Protesto(c.banco)->NomesValores()));
            EXPECT_FALSE(f("CARTEIRA").Definicao.NomesValores.isEmpty());
        }
        EXPECT_FALSE(f("POSTAGEMTITULO").Definicao.NomesValores.isEmpty());
        EXPECT_EQ(f("POSTAGEMTITULO").Required, c.postagem);
        EXPECT_EQ(f("VARIACAOCARTEIRA").Enabled, c.variacao);
        if (!c.variacao) {  // "019" of wallet 17 went
            EXPECT_TRUE(f("VARIACAOCARTEIRA").AsString().isEmpty());
        }
    }
    ds().Cancel();
}

TEST_F(ConfiguracaoBoletoTest, EachKindTakesItsRateAndProtestDaysGoWithNoProtest) {
    // interest "Valor por Dia" (0) needs its rate; "Isento" (2) clears it
    dm->Digitar("TIPOJURO", "0");
    EXPECT_TRUE(f("TAXAJURO").Enabled);
    EXPECT_TRUE(f("TAXAJURO").Required);
    dm->Digitar("TAXAJURO", "0,33");
    dm->Digitar("TIPOJURO", "2");
    EXPECT_TRUE(f("TAXAJURO").IsNull());
    EXPECT_FALSE(f("TAXAJURO").Enabled);
    EXPECT_FALSE(f("TAXAJURO").Required);
    dm->Digitar("TIPOJURO", "0");
    EXPECT_TRUE(f("TAXAJURO").IsNull());
    EXPECT_TRUE(f("TAXAJURO").Required);
    // the fine "Valor Fixo" (1) the same way
    dm->Digitar("TIPOMULTA", "1");
    dm->Digitar("TAXAMULTA", "15,00");
    dm->Digitar("TIPOMULTA", "0");
    EXPECT_TRUE(f("TAXAMULTA").IsNull());
    EXPECT_FALSE(f("TAXAMULTA").Enabled);
    // "Não Protestar" (2) clears positive days; 0 stays as it is
    dm->Digitar("TIPOPROTESTO", "1");
    dm->Digitar("DIASPROTESTAR", "5");
    dm->Digitar("TIPOPROTESTO", "2");
    EXPECT_TRUE(f("DIASPROTESTAR").IsNull());
    EXPECT_FALSE(f("DIASPROTESTAR").Required);
    dm->Digitar("TIPOPROTESTO", "1");
    EXPECT_TRUE(f("DIASPROTESTAR").Required);
    dm->Digitar("DIASPROTESTAR", "0");
    dm->Digitar("TIPOPROTESTO", "2");
    EXPECT_EQ(f("DIASPROTESTAR").AsInteger(), 0);
    EXPECT_FALSE(f("DIASPROTESTAR").IsNull());
    ds().Cancel();
    // showing a stored row never edits it
    dm->ConfigurarCampo(nullptr);
    EXPECT_EQ(ds().State(), dsBrowse);
}

TEST_F(ConfiguracaoBoletoTest, TheOurNumberNeverGoesDownOnAStoredConfiguration) {
    executar("UPDATE EMPRESACFGBOLETO SET NOSSONUMERO = 120 WHERE CODIGOESCRIT = 1 AND CODIGOEMPRESACFGBOLETO = 1");
    dm->Refresh();
    ASSERT_TRUE(ds().Locate("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO", {1, 1}));
    ds().Edit();
    EXPECT_EQ(erro([&] { dm->Digitar("NOSSONUMERO", "119"); }), TnKivDMEMPRESACFGBOLETO::kNossoNumeroMenor);
    EXPECT_EQ(f("NOSSONUMERO").AsInteger(), 120);
    EXPECT_EQ(erro([&] { dm->Digitar("NOSSONUMERO", "121"); }), QString());
    ds().Cancel();
    // a new configuration takes any number, and 0 becomes 1
    ds().Insert();
    EXPECT_EQ(f("NOSSONUMERO").AsInteger(), 1);
    EXPECT_EQ(erro([&] { dm->Digitar("NOSSONUMERO", "7"); }), QString());
    EXPECT_EQ(f("TIPOMULTA").AsInteger(), 1);
    EXPECT_EQ(f("TIPOJURO").AsInteger(), 0);
    EXPECT_EQ(f("ACEITE").AsString(), "1");
    EXPECT_EQ(f("BAIXADEVOLUCAO").AsString(), "1");
    ds().Cancel();
}

TEST_F(ConfiguracaoBoletoTest, WriteOffDaysAreFiveToOneHundredTwenty) {
    struct Caso {
        const char* dias;
        bool aceito;
    };
    for (const Caso& c : {Caso{"4", false}, Caso{"5", true}, Caso{"120", true}, Caso{"121", false}, Caso{"", false}}) {
        SCOPED_TRACE(c.dias);
        dm->Digitar("DIASBAIXADEVOLUCAO", "60");
        EXPECT_EQ(erro([&] { dm->Digitar("DIASBAIXADEVOLUCAO", QString::fromLatin1(c.dias)); }),
                  c.aceito ? QString() : TnKivDMEMPRESACFGBOLETO::kDiasBaixa);
        EXPECT_EQ(f("DIASBAIXADEVOLUCAO").AsInteger(), c.aceito ? QString::fromLatin1(c.dias).toInt() : 60);
    }
    ds().Cancel();
    // the days go with the write-off flag
    dm->Digitar("BAIXADEVOLUCAO", "0");
    EXPECT_FALSE(f("DIASBAIXADEVOLUCAO").Enabled);
    dm->Digitar("BAIXADEVOLUCAO", "1");
    EXPECT_TRUE(f("DIASBAIXADEVOLUCAO").Enabled);
    ds().Cancel();
}

TEST_F(ConfiguracaoBoletoTest, APlaceholderAppendsExactlyItsTag) {
    const QStringList macros = TnKivDMEMPRESACFGBOLETO::MacrosInstrucoes();
    ASSERT_EQ(macros.size(), 7);
    EXPECT_TRUE(std::is_sorted(macros.begin(), macros.end(),
                               [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; }));
    const QString antes = f("INSTRUCOES").AsString();
    // the user presses the field's button and picks "Tipo Juro [TipoJuro]"
    const int indice = int(macros.indexOf(QStringLiteral("Tipo Juro [TipoJuro]")));
    ASSERT_GE(indice, 0);
    dialogos->Responder(indice);
    ASSERT_TRUE(f("INSTRUCOES").ClicarBotaoEdicao());
    EXPECT_EQ(ds().State(), dsEdit);
    EXPECT_EQ(f("INSTRUCOES").AsString(), antes + "[TipoJuro]");
    ASSERT_FALSE(dialogos->Registros().empty());
    EXPECT_EQ(dialogos->Registros().back().texto, "Dicionários");
    // the bonus field has its own three
    dialogos->Responder(0);
    ASSERT_TRUE(f("INSTRUCOESBONIFLOC").ClicarBotaoEdicao());
    EXPECT_TRUE(f("INSTRUCOESBONIFLOC").AsString().endsWith("[DataVctoBonificacao]"));
    ds().Cancel();
}

// The context menus of the two instruction fields: the captions in the form's order, and
// every item appends its own tag (none another item's, none a fixed one).
TEST_F(ConfiguracaoBoletoTest, EveryContextMenuItemAppendsItsOwnTag) {
    struct Caso {
        const char* campo;
        const char* item;
        const char* tag;
    };
    const Caso casos[] = {{"INSTRUCOES", "Dias para Protesto [DiasProtesto]", "[DiasProtesto]"},
                          {"INSTRUCOES", "Data Vencimento [DataVencimento]", "[DataVencimento]"},
                          {"INSTRUCOES", "Data Vencimento Multa [DataVctoMulta]", "[DataVctoMulta]"},
                          {"INSTRUCOES", "Valor Multa [ValorMulta]", "[ValorMulta]"},
                          {"INSTRUCOES", "Valor Juros Dia [ValorJurosDia]", "[ValorJurosDia]"},
                          {"INSTRUCOES", "Tipo Multa [TipoMulta]", "[TipoMulta]"},
                          {"INSTRUCOES", "Tipo Juro [TipoJuro]", "[TipoJuro]"},
                          {"INSTRUCOESBONIFLOC", "Data Vencimento Bonificação [DataVctoBonificacao]", "[DataVctoBonificacao]"},
                          {"INSTRUCOESBONIFLOC", "Valor Bonificação [ValorBonificacao]", "[ValorBonificacao]"},
                          {"INSTRUCOESBONIFLOC", "Valor Desconto Bonificação [ValorDescontoBonif]", "[ValorDescontoBonif]"}};
    // the menus list the items in the form's order, seven and three
    QStringList instrucoes, bonificacao;
    for (const Caso& c : casos) (QLatin1String(c.campo) == QLatin1String("INSTRUCOES") ? instrucoes : bonificacao) << QString::fromUtf8(c.item);
    EXPECT_EQ(f("INSTRUCOES").Definicao.MenuContexto, instrucoes);
    EXPECT_EQ(f("INSTRUCOESBONIFLOC").Definicao.MenuContexto, bonificacao);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.item);
        TnField& campo = f(c.campo);
        const int item = int(campo.Definicao.MenuContexto.indexOf(QString::fromUtf8(c.item)));
        ASSERT_GE(item, 0);
        dm->Digitar(c.campo, "Pagar até ");
        ASSERT_TRUE(campo.EscolherMenuContexto(item));
        EXPECT_EQ(campo.AsString(), QStringLiteral("Pagar até ") + QLatin1String(c.tag));
        ds().Cancel();
    }
    // from a stored row the item puts it into edit first
    ASSERT_EQ(ds().State(), dsBrowse);
    const QString antes = f("INSTRUCOES").AsString();
    ASSERT_TRUE(f("INSTRUCOES").EscolherMenuContexto(6));
    EXPECT_EQ(ds().State(), dsEdit);
    EXPECT_EQ(f("INSTRUCOES").AsString(), antes + "[TipoJuro]");
    ds().Cancel();
}

TEST_F(ConfiguracaoBoletoTest, TheWalletSetsItsCollectionTypeAndTheBeneficiaryCodeIsChecked) {
    auto carteira = TFactoryBoleto::Carteira(QStringLiteral("001"));
    carteira->Setar(31);
    ASSERT_TRUE(carteira->TipoCobranca().has_value());
    dm->Digitar("CARTEIRA", "31");  // "Cobrança Caucionada"
    EXPECT_EQ(f("TIPOCOBRANCA").AsInteger(), *carteira->TipoCobranca());
    EXPECT_NE(f("TIPOCOBRANCA").AsInteger(), 1);
    // Banco do Brasil's beneficiary code has at most nine digits: refused on the save
    dm->Digitar("CODIGOCEDENTE", "1234567890");
    try {
        ds().Post();
        ADD_FAILURE() << "aceitou o cedente";
    } catch (const EnFieldErro& e) {
        EXPECT_EQ(e.Campo(), "CODIGOCEDENTE");
        EXPECT_TRUE(e.mensagem().contains("1234567890")) << e.mensagem().toStdString();
    }
    EXPECT_EQ(ds().State(), dsEdit);
    dm->Digitar("CODIGOCEDENTE", "45872");
    ds().Post();
    EXPECT_EQ(inteiro("SELECT CARTEIRA FROM EMPRESACFGBOLETO WHERE CODIGOESCRIT = 1 AND CODIGOEMPRESACFGBOLETO = 1"), 31);
}

TEST_F(ConfiguracaoBoletoTest, TheHiddenEventsTabFollowsTheDetailFlag) {
    // opening the module built its form: the tab is there
    ASSERT_EQ(dm->DetalheCount(), 1);
    TnDMClientDataSet* eventos = dm->Detalhe(0);
    EXPECT_EQ(eventos->ClassName(), "TnKivDMEMPRESACFGBOLETOEVENTO");
    EXPECT_TRUE(eventos->DetalheVisivel);  // the demo configuration details its events
    dm->Digitar("DETALHAREVENTOSBOLETOREMESSA", "0");
    EXPECT_FALSE(eventos->DetalheVisivel);
    dm->Digitar("DETALHAREVENTOSBOLETOREMESSA", "1");
    EXPECT_TRUE(eventos->DetalheVisivel);
    ds().Cancel();
}

TEST_F(ConfiguracaoBoletoTest, TheListShowsAccountWalletBeneficiaryAndCollectionType) {
    auto* lista = abrir<TnKivDCEMPRESACFGBOLETO>("TnKivDCEMPRESACFGBOLETO", "t_t.CODIGOESCRIT = 1");
    QStringList visiveis;
    for (int i = 0; i < lista->nClientDataSet.FieldCount(); ++i)
        if (lista->nClientDataSet.Fields(i).Visible) visiveis << lista->nClientDataSet.Fields(i).FieldName();
    for (const char* c : {"CODIGOCONTABANC", "CARTEIRA", "CODIGOCEDENTE", "TIPOCOBRANCA"}) EXPECT_TRUE(visiveis.contains(c)) << c;
    EXPECT_FALSE(visiveis.contains("NOSSONUMERO"));
    EXPECT_FALSE(visiveis.contains("CODIGOEMPRESACFGBOLETO"));
    EXPECT_EQ(lista->nClientDataSet.RecordCount(), 3);
}

}  // namespace

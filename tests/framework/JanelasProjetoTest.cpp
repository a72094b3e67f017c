// The windows port (headless), the project runner with its shell forms, closing a library
// while its modules live, the parameter definitions before their controls and the
// dictionary rules of the second slice (DicListaProperty, SubstituirDic).
#include "FormulariosBase.h"
#include "FrameworkTeste.h"
#include "PortaJanelas.h"
#include "Pacotes.h"
#include "TnDMPowerParam.h"

using kiv::teste::AmbienteFramework;

namespace {

QStringList passos;

class TnTesteDMJANELA : public TnDM {
    KIV_CLASSE(TnTesteDMJANELA)
public:
    static void GerarPrincAction(TnListaAcoes& l, const TnExecutar& e, const TnConjuntoModulos& h) {
        CriarAcao<TnTesteDMJANELA>(
            l, e, h, {.categoria = "10 Configurações", .caption = "Janela de teste", .modulos = {52}, .controlaDireito = false});
    }
};

class TnTesteSplash : public TnSplashShell {
    KIV_CLASSE(TnTesteSplash)
public:
    QStringList GetListaSplashItens() override { return {"Carregando módulos"}; }
};

class TnTesteMenu : public TnMenuShell {
    KIV_CLASSE(TnTesteMenu)
public:
    void FormCreate() override {
        TnMenuShell::FormCreate();
        passos << "FormCreate";
        CriarToolButtonMain("TnTesteDMJANELA", "Janela", true);
    }
    void FormActivate() override { passos << "FormActivate"; }
    void FormClose() override { passos << "FormClose"; }
    QString PegarNomeEmpresa() override { return "Imobiliária Teste"; }
};

// Dictionary of the tests.
class DicionarioTeste : public IDicionario {
public:
    const TnEntradaDicionario* Entrada(const QString& nome) const override {
        for (const auto& e : entradas)
            if (e.nome == nome) return &e;
        return nullptr;
    }
    std::vector<TnEntradaDicionario> entradas{
        {.nome = "NRRECIBO", .rotulo = "Número do recibo"},
        {.nome = "CODIGOPESSOA",
         .tamanho = 8,
         .precisao = 9,
         .escala = 0,
         .rotulo = "Pessoa",
         .nomesValores = "1=Física;2=Jurídica",
         .consulta = "nDuzDCPESSOA",
         .linkKeyFields = "CODIGOPESSOA",
         .hint = "Pessoa do título",
         .linkLookupKeyFields = "CODIGO",
         .obrigatorio = true},
    };
};

class TnTesteDPDEFINICOES : public TnDMPowerParam {
    KIV_CLASSE(TnTesteDPDEFINICOES)
public:
    QStringList vistos;
    void DataModuleCreate() override {
        npqPowerParam.Adicionar({.alias = "pPessoa", .dicionario = "CODIGOPESSOA"});
        TnPowerParamItem& p = npqPowerParam.Adicionar({.alias = "pPagador", .caption = "Pagador", .dicionario = "CODIGOPESSOA"});
        p.Definicao.DicListaProperty << "NomesValores"
                                     << "LinkLookupKeyFields";
        p.CtrlNameValues = p.Definicao.NomesValores = "9=Outro";
        npqPowerParam.OnConfigurarFieldDef.Ligar(
            [this](TnpqPowerParam&, TnPowerParamItem& i, TnFieldDef&) { vistos << "evento:" + i.Alias; });
    }

protected:
    void npqPowerParamConfigurarFieldDef(TnpqPowerParam&, TnPowerParamItem& item, TnFieldDef& def) override {
        vistos << item.Alias + ":" + item.Caption;
        if (item.Alias == "pPessoa") def.Hint = "Escolha a pessoa";
    }
};

}  // namespace
KIV_REGISTRAR_MODULO(TnTesteDMJANELA)
KIV_REGISTRAR_MODULO(TnTesteDPDEFINICOES)
KIV_REGISTRAR_SHELL(TnTesteSplash)
KIV_REGISTRAR_SHELL(TnTesteMenu)

class JanelasProjetoTest : public ::testing::Test {
protected:
    void SetUp() override {
        passos.clear();
        janelas = std::make_shared<TnJanelasSemTela>();
        DefinirJanelas(janelas);
    }
    void TearDown() override {
        TnRegistro::Atual().FecharTodos();
        DefinirJanelas(nullptr);
        DefinirDicionario(nullptr);
        if (TnFrmMenu::PacoteAberto("nKivPkTeste")) TnFrmMenu::FecharPacote("nKivPkTeste.dll");
    }
    AmbienteFramework amb;
    std::shared_ptr<TnJanelasSemTela> janelas;
};

TEST_F(JanelasProjetoTest, ShownModulesStayOpenModalAnswersAndFreedModulesLeaveTheList) {
    EXPECT_EQ(Janelas().FormAtivo(), nullptr);
    EXPECT_EQ(Nutilform::MostrarDM("nTesteDMJanela"), mrNone);
    TnDM* dm = Nutilform::CriarDM("TnTesteDMJANELA");
    EXPECT_TRUE(Janelas().Mostrado(*dm));
    EXPECT_EQ(Janelas().FormAtivo(), dm);

    // A modal form ends with the scripted result; the test acts while it is up.
    TnDMPtr dialogo = Nutilform::CriarDMNovo("TnTesteDMJANELA");
    janelas->ResponderModal(mrOk);
    TnDM* ativoDurante = nullptr;
    janelas->AoMostrarModal = [&](TnDM&) { ativoDurante = Janelas().FormAtivo(); };
    EXPECT_EQ(Janelas().Mostrar(*dialogo, true), mrOk);
    EXPECT_EQ(ativoDurante, dialogo.get());
    EXPECT_EQ(Janelas().FormAtivo(), dm) << "the modal form is gone";
    EXPECT_EQ(Janelas().Mostrar(*dialogo, true), mrCancel) << "no scripted answer: cancelled";

    // Closing a framework-owned module frees it.
    Janelas().Fechar(*dm);
    EXPECT_TRUE(TnRegistro::Atual().Abertos().empty());
    EXPECT_EQ(Janelas().FormAtivo(), nullptr);
    // A shown module freed elsewhere leaves the list by itself.
    Nutilform::MostrarDM("TnTesteDMJANELA");
    TnRegistro::Atual().FecharTodos();
    EXPECT_EQ(Janelas().FormAtivo(), nullptr);
    EXPECT_TRUE(janelas->Abertos().empty());
    EXPECT_EQ(janelas->Historico, (QStringList{"form:TnTesteDMJANELA", "modal:TnTesteDMJANELA", "modal:TnTesteDMJANELA",
                                               "fechar:TnTesteDMJANELA", "form:TnTesteDMJANELA"}));
}

TEST_F(JanelasProjetoTest, RunnerShowsSplashThenMainFormAndClosesEverythingAtTheEnd) {
    TnMenuShell* menu = nullptr;
    TnMenuShell* durante = nullptr;
    janelas->AoExecutar = [&](TnMenuShell& m) {
        durante = menu;
        EXPECT_EQ(menu, &m) << "the variable holds the main form while the application runs";
        passos << "Executar";
        EXPECT_NE(m.nActionList.Find("actTnTesteDMJANELA"), nullptr);
        EXPECT_TRUE(m.ExecutarAcao("actTnTesteDMJANELA"));
        EXPECT_NE(Janelas().FormAtivo(), nullptr);
        m.ClicarBotaoMain("TnTesteDMJANELA");  // same module: still one open
        EXPECT_EQ(TnRegistro::Atual().Abertos().size(), 1u);
        Janelas().ConfigurarVisualMenu();
        EXPECT_EQ(m.nStatusBar.value(0), "Imobiliária Teste");
        return 3;
    };
    EXPECT_EQ(Nutilprojeto::ExecutarProjeto({"Kiv Locação", "nTesteSplash", "TNTESTEMENU"}, &menu), 3);
    EXPECT_NE(durante, nullptr);
    EXPECT_EQ(janelas->Principal(), nullptr) << "the run is over";
    EXPECT_EQ(menu, nullptr) << "the variable is cleared when the application ends";
    EXPECT_EQ(passos, (QStringList{"FormCreate", "FormActivate", "Executar", "FormClose"}));
    EXPECT_EQ(janelas->Historico.mid(0, 3), (QStringList{"splash:Kiv Locação", "fechar splash", "principal:Kiv Locação"}));
    EXPECT_TRUE(TnRegistro::Atual().Abertos().empty()) << "modules close with the main window";
}

TEST_F(JanelasProjetoTest, RunnerRefusesUnknownOrWrongFormClasses) {
    struct Caso {
        const char* splash;
        const char* menu;
        const char* texto;
    };
    const Caso casos[] = {
        {"", "TnMenuInexistente", "Formulário TnMenuInexistente não encontrado. Verifique se a biblioteca que o contém foi carregada."},
        {"TnTesteMenu", "TnTesteMenu", "A classe TnTesteMenu não é uma tela de abertura."},
        {"TnTesteSplash", "TnTesteSplash", "A classe TnTesteSplash não é um menu principal."},
    };
    for (const auto& c : casos) {
        janelas->Historico.clear();
        try {
            Nutilprojeto::ExecutarProjeto(TnProjeto{"Kiv", c.splash, c.menu});
            ADD_FAILURE() << c.menu;
        } catch (const kiv::Erro& e) {
            EXPECT_EQ(e.mensagem(), c.texto);
        }
        EXPECT_EQ(janelas->Principal(), nullptr);
        if (!QString(c.splash).isEmpty() && QString(c.splash) != "TnTesteMenu") {
            EXPECT_TRUE(janelas->Historico.contains("fechar splash")) << c.splash;
        }
    }
}

TEST_F(JanelasProjetoTest, LibraryStaysOpenWhileACallerHoldsOneOfItsModules) {
    TnFrmMenu::AbrirPacote("nKivPkTeste.dll");
    TnDM* doFramework = Nutilform::CriarDM("TnKivDMTestePacote");
    Janelas().Mostrar(*doFramework, false);
    TnDMPtr doChamador = Nutilform::CriarDMNovo("TnKivDMTestePacote");
    try {
        TnFrmMenu::FecharPacote("nKivPkTeste.dll");
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "A biblioteca nKivPkTeste.dll não pode ser fechada: há módulos dela em uso (TnKivDMTestePacote).");
    }
    EXPECT_TRUE(TnFrmMenu::PacoteAberto("nKivPkTeste"));
    EXPECT_NE(TnRegistro::Atual().Procurar("TnKivDMTestePacote"), nullptr);
    EXPECT_TRUE(TnRegistro::Atual().Abertos().empty()) << "the framework's own instance was closed";
    EXPECT_EQ(Janelas().FormAtivo(), nullptr);
    // Freeing the caller's instance runs its code, which is still loaded.
    doChamador.reset();
    TnFrmMenu::FecharPacote("nKivPkTeste.dll");
    EXPECT_FALSE(TnFrmMenu::PacoteAberto("nKivPkTeste"));
    EXPECT_EQ(TnRegistro::Atual().Procurar("TnKivDMTestePacote"), nullptr);
}

TEST_F(JanelasProjetoTest, ParameterDefinitionsTakeTheDictionaryExceptWhatTheModuleSetThenItsHook) {
    DefinirDicionario(std::make_shared<DicionarioTeste>());
    auto* dp = Nutilform::CriarDM<TnTesteDPDEFINICOES>("TnTesteDPDEFINICOES");
    EXPECT_EQ(dp->vistos, (QStringList{"pPessoa:Pessoa", "evento:pPessoa", "pPagador:Pagador", "evento:pPagador"}));
    const TnPowerParamItem& p = dp->Item("pPessoa");
    EXPECT_EQ(p.MaxLength, 8);
    EXPECT_EQ(p.CtrlNameValues, "1=Física;2=Jurídica");
    EXPECT_EQ(p.Consult, "nDuzDCPESSOA");
    EXPECT_EQ(p.Definicao.LinkLookupKeyFields, "CODIGO");
    EXPECT_EQ(p.Definicao.Hint, "Escolha a pessoa") << "the hook runs after the dictionary";
    const TnPowerParamItem& q = dp->Item("pPagador");
    EXPECT_EQ(q.Caption, "Pagador");
    EXPECT_EQ(q.CtrlNameValues, "9=Outro");
    EXPECT_EQ(q.Definicao.LinkLookupKeyFields, "");
    EXPECT_EQ(q.Consult, "nDuzDCPESSOA");

    // Fields: the same rule for the remaining properties.
    TnClientDataSet ds;
    TnField& f = ds.AdicionarInteiro("CODIGOPESSOA");
    f.Definicao.DicListaProperty << "Required"
                                 << "DadoPrecisao";
    f.Definicao.DadoPrecisao = 4;
    f.AplicarDicionario(*DicionarioTeste().Entrada("CODIGOPESSOA"));
    EXPECT_FALSE(f.Required);
    EXPECT_EQ(f.Definicao.DadoPrecisao, 4);
    EXPECT_EQ(f.Definicao.LinkLookupKeyFields, "CODIGO");
    TnField& g = ds.AdicionarInteiro("OUTRA");
    g.AplicarDicionario(*DicionarioTeste().Entrada("CODIGOPESSOA"));
    EXPECT_TRUE(g.Required);
    EXPECT_EQ(g.Definicao.DadoPrecisao, 9);
}

TEST_F(JanelasProjetoTest, SubstituirDicReplacesKnownTagsOnly) {
    DefinirDicionario(std::make_shared<DicionarioTeste>());
    struct Caso {
        const char* texto;
        const char* esperado;
    };
    const Caso casos[] = {
        {"Nº Recibo [NRRECIBO]", "Nº Recibo Número do recibo"},
        {"[nrrecibo] de [CODIGOPESSOA]", "Número do recibo de Pessoa"},
        {"Aluguel [DESCONHECIDA] pago", "Aluguel [DESCONHECIDA] pago"},
        {"Sem marcas", "Sem marcas"},
        {"[ NRRECIBO ] e [", "[ NRRECIBO ] e ["},
        {"", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(Tzqsfuncoes_u::SubstituirDic(c.texto), c.esperado) << c.texto;
}

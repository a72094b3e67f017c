// Registry, creation by name, class answers and module libraries.
#include "FrameworkTeste.h"
#include "Pacotes.h"
#include "TnDM.h"
#include "TnDMClientDataSet.h"

#include <QFile>
#include <functional>

using kiv::teste::AmbienteFramework;

namespace {

// Counts creations of the base and, through the inherited DataModuleCreate, of the derived class.
// A value of 0 proves that a question about a class was answered without building one.
int criados = 0;
int refrescados = 0;
// Creation and destruction log, kept outside the modules so it can still be read after they are
// gone.
QStringList eventos;

class TnKivDMRegistroBase : public TnDM {
    KIV_CLASSE(TnKivDMRegistroBase)
public:
    // These answers are static so that the registry can give them for a class with no instance
    // open.
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    void DataModuleCreate() override {
        ++criados;
        // ClassName() gives the concrete class, so a derived module logs its own name from this
        // inherited code.
        eventos << "create:" + ClassName();
    }
    void DataModuleDestroy() override { eventos << "destroy:" + ClassName(); }
    // Only counts the call, which lets AtualizarDM be checked without any data.
    void Refresh() override { ++refrescados; }
};

// Redeclares nothing but the key: keeps the base's selection requirement.
class TnKivDMRegistroDerivado : public TnKivDMRegistroBase {
    KIV_CLASSE(TnKivDMRegistroDerivado)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;SEQ"); }
    // Static functions are hidden, not overridden, so this answer is found only when
    // TnClasseModulo::De is given the derived class itself.
    static int PegarTipoObjeto() { return 2; }
};

// Table classes answering their kind and key from their declarations, or by themselves.
template <TnTipoForm Tipo>
class TnKivDMRegistroTabela : public TnDMClientDataSet {
public:
    // Both answers come from here: the key is taken from the order columns, "CODIGOESCRIT,
    // CODIGOCONTRATO" becoming "CODIGOESCRIT;CODIGOCONTRATO", and the kind from TipoForm, where
    // ntfConGrid gives 2 and ntfCadastro or ntfCadGrid gives 1.
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE t_t";
        d.DefAdic.Ordem = "CODIGOESCRIT, CODIGOCONTRATO";
        d.TipoForm = Tipo;
    }
};
class TnKivDCRegistroLista : public TnKivDMRegistroTabela<ntfConGrid> {
    KIV_CLASSE(TnKivDCRegistroLista)
};
class TnKivDMRegistroCadastro : public TnKivDMRegistroTabela<ntfCadastro> {
    KIV_CLASSE(TnKivDMRegistroCadastro)
};
class TnKivDMRegistroCadGrid : public TnKivDMRegistroTabela<ntfCadGrid> {
    KIV_CLASSE(TnKivDMRegistroCadGrid)
};
// Declared like the list class, which would give kind 2 and the two-column key; its own functions
// must win over both.
class TnKivDCRegistroProprio : public TnKivDMRegistroTabela<ntfConGrid> {
    KIV_CLASSE(TnKivDCRegistroProprio)
public:
    static QString ChavePrimaria() { return "CODIGOPESSOAFIN"; }
    static int PegarTipoObjeto() { return 1; }
};

}  // namespace
// The registry outlives each test, so a test that removes one of these classes has to register it
// again.
KIV_REGISTRAR_MODULO(TnKivDMRegistroBase)
KIV_REGISTRAR_MODULO(TnKivDMRegistroDerivado)
KIV_REGISTRAR_MODULO(TnKivDCRegistroLista)
KIV_REGISTRAR_MODULO(TnKivDMRegistroCadastro)
KIV_REGISTRAR_MODULO(TnKivDMRegistroCadGrid)
KIV_REGISTRAR_MODULO(TnKivDCRegistroProprio)

class RegistroTest : public ::testing::Test {
protected:
    // The counters are shared by the whole file, so each test starts them from zero.
    void SetUp() override {
        criados = refrescados = 0;
        eventos.clear();
    }
    void TearDown() override { TnRegistro::Atual().FecharTodos(); }
    AmbienteFramework amb;
};

TEST_F(RegistroTest, NameLookupIgnoresCaseAndLeadingT) {
    struct Caso {
        const char* nome;
        const char* classe;
    };
    // Case, surrounding spaces and a missing leading T make no difference, and the entry found
    // keeps the name it was registered with.
    const Caso casos[] = {
        {"TnKivDMRegistroBase", "TnKivDMRegistroBase"},           {"nKivDMRegistroBase", "TnKivDMRegistroBase"},
        {"tnkivdmregistrobase", "TnKivDMRegistroBase"},           {"TNKIVDMREGISTRODERIVADO", "TnKivDMRegistroDerivado"},
        {"  nKivDmRegistroDerivado ", "TnKivDMRegistroDerivado"},
    };
    for (const auto& c : casos) {
        const TnClasseModulo* k = TnRegistro::Atual().Procurar(c.nome);
        ASSERT_NE(k, nullptr) << c.nome;
        EXPECT_EQ(k->nome, c.classe) << c.nome;
    }
    // A mere beginning of a name does not match, and only one leading T is optional, so a doubled
    // one is not found either.
    EXPECT_EQ(TnRegistro::Atual().Procurar("nKivDMRegistro"), nullptr);
    EXPECT_EQ(TnRegistro::Atual().Procurar("TTnKivDMRegistroBase"), nullptr);
}

TEST_F(RegistroTest, CriarDMAnswersTheOpenInstanceCriarDMNovoAlwaysANewOne) {
    TnDM* a = Nutilform::CriarDM("nKivDMRegistroBase", nullptr, "Contrato 12");
    // Finds the instance opened above, so no second creation is counted, and the text given to the
    // first call remains.
    TnDM* b = Nutilform::CriarDM("TNKIVDMREGISTROBASE");
    EXPECT_EQ(a, b);
    EXPECT_EQ(criados, 1);
    EXPECT_TRUE(a->PertenceAoFramework());
    EXPECT_EQ(a->TextoExtra, "Contrato 12");
    EXPECT_EQ(a->ClassName(), "TnKivDMRegistroBase");
    EXPECT_TRUE(a->GetSufixo().isEmpty());
    {
        // A second live instance of the class gets the suffix "_2", while the first has none.
        // TnDMPtr owns it, so it is destroyed at the end of this block.
        TnDMPtr novo = Nutilform::CriarDMNovo("TnKivDMRegistroBase");
        EXPECT_NE(novo.get(), a);
        EXPECT_FALSE(novo->PertenceAoFramework());
        EXPECT_EQ(novo->GetSufixo(), "_2");
        EXPECT_EQ(criados, 2);
    }
    EXPECT_EQ(eventos.last(), "destroy:TnKivDMRegistroBase");  // the caller's instance went with its owner
    // Only the framework's own instance is listed as open; the caller's never joins that list.
    EXPECT_EQ(TnRegistro::Atual().Abertos().size(), 1u);
}

TEST_F(RegistroTest, UnknownClassRaisesOrAnswersNullWhenSilent) {
    try {
        Nutilform::CriarDM("TnKivDMNaoExiste");
        // Reached only if no exception came. FAIL returns from the test and throws nothing, so the
        // catch below cannot hide it.
        FAIL() << "deveria recusar";
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Módulo TnKivDMNaoExiste não encontrado. Verifique se a biblioteca que o contém foi carregada.");
    }
    // The silent variant is for callers that can do without the module, and they must check for
    // null.
    EXPECT_EQ(Nutilform::CriarDMSilencioso("TnKivDMNaoExiste"), nullptr);
    EXPECT_THROW(Nutilform::CriarDMNovo("nKivDMNaoExiste"), kiv::Erro);
}

TEST_F(RegistroTest, ClassAnswersWithoutAnInstanceFollowTheConcreteClass) {
    const auto& base = TnRegistro::Atual().Classe("nKivDMRegistroBase");
    const auto& der = TnRegistro::Atual().Classe("nKivDMRegistroDerivado");
    EXPECT_EQ(base.chavePrimaria(), "CODIGOESCRIT;CODIGOCONTRATO");
    EXPECT_EQ(der.chavePrimaria(), "CODIGOESCRIT;CODIGOCONTRATO;SEQ");
    EXPECT_EQ(der.verificaSelecao(), "CODIGOESCRIT");  // inherited
    EXPECT_EQ(base.tipoObjeto(), 1);
    EXPECT_EQ(der.tipoObjeto(), 2);
    // Neither class declares this answer, so the default, an empty text, comes back.
    EXPECT_EQ(der.masterVerificaSelecao(), "");
    EXPECT_EQ(criados, 0);
}

TEST_F(RegistroTest, TableClassesAnswerKindAndKeyFromTheirDeclarationUnlessTheyAnswerThemselves) {
    struct Caso {
        const char* classe;
        int tipo;
        const char* chave;
    };
    for (const Caso& c : std::vector<Caso>{{"TnKivDCRegistroLista", 2, "CODIGOESCRIT;CODIGOCONTRATO"},
                                           {"TnKivDMRegistroCadastro", 1, "CODIGOESCRIT;CODIGOCONTRATO"},
                                           {"TnKivDMRegistroCadGrid", 1, "CODIGOESCRIT;CODIGOCONTRATO"},
                                           {"TnKivDCRegistroProprio", 1, "CODIGOPESSOAFIN"},
                                           {"TnKivDMRegistroBase", 1, "CODIGOESCRIT;CODIGOCONTRATO"}}) {
        SCOPED_TRACE(c.classe);
        const TnClasseModulo& k = TnRegistro::Atual().Classe(c.classe);
        EXPECT_EQ(k.tipoObjeto(), c.tipo);
        EXPECT_EQ(k.chavePrimaria(), c.chave);
    }
    EXPECT_EQ(criados, 0);  // answered without an instance
}

// Covers both ends of a registration: a name can be taken once, and giving it up closes what was
// open under it.
TEST_F(RegistroTest, DuplicateRegistrationIsRefusedAndUnregisterClosesInstances) {
    try {
        TnRegistro::Atual().Registrar(TnClasseModulo::De<TnKivDMRegistroBase>());
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Classe já registrada: TnKivDMRegistroBase.");
    }
    // A second registration under another spelling is the same class.
    auto c = TnClasseModulo::De<TnKivDMRegistroBase>();
    c.nome = "nKivDMRegistroBase";
    EXPECT_THROW(TnRegistro::Atual().Registrar(c), kiv::Erro);

    // Opened so that there is an instance to close: unregistering must destroy it, not just forget
    // the class.
    Nutilform::CriarDM("TnKivDMRegistroDerivado");
    Nutilform::nUnRegisterClass("nkivdmregistroderivado");
    EXPECT_EQ(TnRegistro::Atual().Procurar("TnKivDMRegistroDerivado"), nullptr);
    EXPECT_TRUE(TnRegistro::Atual().Abertos().empty());
    EXPECT_EQ(eventos.last(), "destroy:TnKivDMRegistroDerivado");
    EXPECT_THROW(Nutilform::CriarDM("TnKivDMRegistroDerivado"), kiv::Erro);
    // Registers the class again, both to show that the name is free and because later tests create
    // it.
    Nutilform::nRegisterClass(TnClasseModulo::De<TnKivDMRegistroDerivado>());
    EXPECT_NE(Nutilform::CriarDM("TnKivDMRegistroDerivado"), nullptr);
}

TEST_F(RegistroTest, AtualizarDMRefreshesEveryOpenInstanceOfTheClassOnly) {
    // With nothing open there is nothing to refresh, and the call must not create a module just to
    // refresh it.
    Nutildb::AtualizarDM("TnKivDMRegistroBase");
    EXPECT_EQ(refrescados, 0);
    Nutilform::CriarDM("TnKivDMRegistroBase");
    TnDMPtr outro = Nutilform::CriarDMNovo("TnKivDMRegistroBase");
    TnDMPtr derivado = Nutilform::CriarDMNovo("TnKivDMRegistroDerivado");
    Nutildb::AtualizarDM("nkivdmregistrobase", "", 0);
    // Two: the framework's instance and the caller's. The derived module inherits the same Refresh
    // but is another class, so it is left out.
    EXPECT_EQ(refrescados, 2);
}

// Every way the registry frees a framework-owned module tells the listeners first, with the
// module still alive and already out of the open ones; a module a caller owns is not its to tell.
TEST_F(RegistroTest, ClosingNoticeComesBeforeTheModuleIsFreedWhateverClosesIt) {
    struct Caso {
        const char* nome;
        // Receives the open module, though only Fechar needs it; the other ways close by a wider
        // criterion.
        std::function<void(TnDM*)> fechar;
    };
    const std::vector<Caso> casos{
        {"Fechar", [](TnDM* dm) { TnRegistro::Atual().Fechar(dm); }},
        {"FecharTodos", [](TnDM*) { TnRegistro::Atual().FecharTodos(); }},
        {"class removed",
         [](TnDM*) {
             // Removed and registered again at once, since the next case creates the same class.
             Nutilform::nUnRegisterClass("TnKivDMRegistroDerivado");
             Nutilform::nRegisterClass(TnClasseModulo::De<TnKivDMRegistroDerivado>());
         }},
        {"library closed", [](TnDM*) { TnRegistro::Atual().FecharDaBiblioteca(QString()); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        eventos.clear();
        TnDM* dm = Nutilform::CriarDM("TnKivDMRegistroDerivado");
        // The caller's instance of the same class must be neither announced nor freed. It lives
        // until the end of the iteration, after the checks, and its own "destroy" entry is wiped
        // by the clear that starts the next case.
        TnDMPtr doChamador = Nutilform::CriarDMNovo("TnKivDMRegistroDerivado");
        std::vector<TnDM*> avisados;
        // The listener holds references to locals of this iteration, so it is removed by its id
        // before they go out of scope.
        const int id = TnRegistro::Atual().OuvirFechamento([&](TnDM* m) {
            avisados.push_back(m);
            const auto& vivos = TnDM::Instancias();
            EXPECT_NE(std::find(vivos.begin(), vivos.end(), m), vivos.end());  // still alive
            EXPECT_FALSE(eventos.contains("destroy:TnKivDMRegistroDerivado"));
            for (const auto& a : TnRegistro::Atual().Abertos()) EXPECT_NE(a.get(), m);
            // Closing it again from the notice is harmless.
            TnRegistro::Atual().Fechar(m);
        });
        c.fechar(dm);
        TnRegistro::Atual().PararDeOuvirFechamento(id);
        EXPECT_EQ(avisados, std::vector<TnDM*>{dm});
        EXPECT_EQ(eventos.count("destroy:TnKivDMRegistroDerivado"), 1);  // the framework's only
        EXPECT_TRUE(TnRegistro::Atual().Abertos().empty());
    }
    // No longer listening: not told.
    int avisos = 0;
    const int id = TnRegistro::Atual().OuvirFechamento([&](TnDM*) { ++avisos; });
    TnRegistro::Atual().PararDeOuvirFechamento(id);
    Nutilform::CriarDM("TnKivDMRegistroBase");
    TnRegistro::Atual().FecharTodos();
    EXPECT_EQ(avisos, 0);
}

// ---- module libraries

class PacotesTest : public RegistroTest {
protected:
    // The library is closed before the base closes the remaining modules. This also runs after the
    // test that never opens nKivPkTeste, so closing a library that is not open has to be accepted.
    void TearDown() override {
        TnFrmMenu::FecharPacote("nKivPkTeste.dll");
        RegistroTest::TearDown();
    }
};

TEST_F(PacotesTest, OpensByWindowsNameRegistersAndCloseUnregisters) {
    // Callers keep the Windows name; the extension is optional and the result is the Linux file
    // name.
    EXPECT_EQ(TnFrmMenu::NomeArquivoPacote("nKivPk.dll"), "libnKivPk.so");
    EXPECT_EQ(TnFrmMenu::NomeArquivoPacote("nKivPk"), "libnKivPk.so");
    // The class must be unknown beforehand, otherwise finding it later would not prove that the
    // library registered it.
    ASSERT_EQ(TnRegistro::Atual().Procurar("TnKivDMTestePacote"), nullptr);

    TnFrmMenu::AbrirPacote("nKivPkTeste.dll");
    ASSERT_NE(TnRegistro::Atual().Procurar("nKivDMTestePacote"), nullptr);
    // Each class remembers the library it came from, under the lower-case name without extension.
    EXPECT_EQ(TnRegistro::Atual().Classe("nKivDMTestePacote").biblioteca, "nkivpkteste");
    // Opening also fills tables outside the registry, here the entries under 52. Pegar answers
    // null when there is none, so the pointer is checked before it is read.
    ASSERT_NE(Ndmselecao_u::FnDMSelecaoClass().Pegar(52), nullptr);
    EXPECT_EQ(*Ndmselecao_u::FnDMSelecaoClass().Pegar(52), "TnKivDMTestePacote");
    EXPECT_NE(Ndmdireitousuario_u::FOnGerarPrincActionMods().Pegar(52), nullptr);
    TnDM* dm = Nutilform::CriarDM("TnKivDMTestePacote");
    ASSERT_NE(dm, nullptr);

    TnFrmMenu::AbrirPacote("NKIVPKTESTE.DLL");  // already open: nothing happens
    EXPECT_EQ(TnFrmMenu::PacotesAbertos(), QStringList{"nkivpkteste"});
    // Opening twice neither reloads the library nor disturbs its modules: the same instance is
    // still open.
    EXPECT_EQ(Nutilform::CriarDM("TnKivDMTestePacote"), dm);

    // Closing undoes everything opening did: the class, its open modules and both entries under
    // 52. It destroys the module behind dm, so the pointer is not used from here on.
    TnFrmMenu::FecharPacote("nKivPkTeste.dll");
    EXPECT_FALSE(TnFrmMenu::PacoteAberto("nKivPkTeste"));
    EXPECT_EQ(TnRegistro::Atual().Procurar("TnKivDMTestePacote"), nullptr);
    EXPECT_TRUE(TnRegistro::Atual().Abertos().empty());
    EXPECT_EQ(Ndmselecao_u::FnDMSelecaoClass().Pegar(52), nullptr);
    EXPECT_EQ(Ndmdireitousuario_u::FOnGerarPrincActionMods().Pegar(52), nullptr);

    TnFrmMenu::AbrirPacote("nKivPkTeste.dll");  // opens again after a close
    EXPECT_NE(TnRegistro::Atual().Procurar("TnKivDMTestePacote"), nullptr);
}

TEST_F(PacotesTest, MissingOrBrokenLibraryRaisesAClearMessage) {
    try {
        TnFrmMenu::AbrirPacote("nKivPkNaoExiste.dll");
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Biblioteca nKivPkNaoExiste.dll não encontrada na pasta do programa.");
    }
    // A file that is not a library.
    Nutilconfig::nConfig().DefinirPastaPrograma(amb.pasta());
    QFile f(amb.pasta() + "/libnKivPkQuebrado.so");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é uma biblioteca");
    f.close();
    try {
        TnFrmMenu::AbrirPacote("nKivPkQuebrado.dll");
        FAIL();
    } catch (const kiv::Erro& e) {
        // Only the beginning is compared; what follows the colon is the detail of the failure and
        // is not fixed by the test.
        EXPECT_TRUE(e.mensagem().startsWith("Não foi possível carregar a biblioteca nKivPkQuebrado.dll: ")) << e.mensagem().toStdString();
    }
    // A failed load must not leave the library listed as open, or a later attempt would be taken
    // for a repeat and do nothing.
    EXPECT_FALSE(TnFrmMenu::PacoteAberto("nKivPkQuebrado"));
    // The setting is global, so it is put back for the tests that come after.
    Nutilconfig::nConfig().DefinirPastaPrograma({});
}

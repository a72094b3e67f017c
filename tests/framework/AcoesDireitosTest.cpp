// Menu actions, the menu tree, users, sign-in and rights.
#include "BancoTeste.h"
#include "Direitos.h"
#include "FrameworkTeste.h"
#include "Nutildb.h"
#include "TnDM.h"

using kiv::teste::AmbienteFramework;
using kiv::teste::BancoTeste;

namespace {

// A module class that offers two menu actions for different sets of host modules. GerarPrincAction
// is handed the list, the function that opens a module and the host's set; what ends up in the
// list depends on that set.
class TnKivDMAcaoContrato : public TnDM {
    KIV_CLASSE(TnKivDMAcaoContrato)
public:
    // CriarAcao copies this requirement into the actions of the class as VerificaSelecao; it is
    // checked before the module opens.
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    // One action for this system and the base, another for financial and sales.
    static void GerarPrincAction(TnListaAcoes& l, const TnExecutar& e, const TnConjuntoModulos& h) {
        CriarAcao<TnKivDMAcaoContrato>(l, e, h,
                                       {.categoria = "02 Movimentos\\15 Recibos",
                                        .caption = "Contratos",
                                        .index = 2,
                                        .modulos = TnConjuntoModulos::DeTexto("nKiv;nDuz")});
        // The second action needs a name of its own: without one it would be named after the class
        // like the first, and a list refuses a repeated name.
        CriarAcao<TnKivDMAcaoContrato>(l, e, h,
                                       {.categoria = "10 Configurações",
                                        .caption = "Contratos (financeiro)",
                                        .modulos = {51, 53},
                                        .nome = "actTnKivDMAcaoContratoFin"});
    }
};

}  // namespace

// Module names map to numbers (nKiv 52, nDuz 50, nYst 51, nBok 53) in whatever case they are
// written, and plain numbers are accepted as well. Blank text gives the empty set, while an
// unknown name raises.
TEST(ConjuntoModulosTest, TextAndNumbers) {
    struct Caso {
        QString texto;
        TnConjuntoModulos esperado;
    };
    const Caso casos[] = {
        {"nKiv;nDuz", {52, 50}}, {"nYst", {51}}, {"NBOK;nkiv", {53, 52}}, {"52;53", {52, 53}}, {"", {}},
    };
    for (const auto& c : casos) EXPECT_EQ(TnConjuntoModulos::DeTexto(c.texto), c.esperado) << c.texto.toStdString();
    EXPECT_THROW(TnConjuntoModulos::DeTexto("nXyz"), kiv::Erro);
    EXPECT_TRUE(TnConjuntoModulos({52, 50}).Intersecta({50}));
    EXPECT_FALSE(TnConjuntoModulos({52, 50}).Intersecta({51, 53}));
}

// An action enters the list when its modules and the host's share at least one number. Host {52,
// 53} meets {52, 50} through 52 and {51, 53} through 53 and so gets both; host {99} gets none.
TEST(AcoesTest, ActionIsBuiltOnlyForASharedModule) {
    struct Caso {
        TnConjuntoModulos host;
        QStringList nomes;
    };
    const Caso casos[] = {
        {{52}, {"actTnKivDMAcaoContrato"}},
        {{50}, {"actTnKivDMAcaoContrato"}},
        {{51}, {"actTnKivDMAcaoContratoFin"}},
        {{52, 53}, {"actTnKivDMAcaoContrato", "actTnKivDMAcaoContratoFin"}},
        {{99}, {}},
    };
    for (const auto& c : casos) {
        // A new list for each host, since adding the same action names to one list would raise.
        TnListaAcoes l;
        TnKivDMAcaoContrato::GerarPrincAction(l, {}, c.host);
        QStringList nomes;
        for (const auto& a : l.Acoes()) nomes << a->Name;
        EXPECT_EQ(nomes, c.nomes);
    }
    TnListaAcoes l;
    TnKivDMAcaoContrato::GerarPrincAction(l, {}, {52});
    const TnAction& a = l[0];
    EXPECT_EQ(a.VerificaSelecao, "CODIGOESCRIT");  // the class's requirement
    EXPECT_TRUE(a.ControlaDireito);                // default with a menu item
    EXPECT_EQ(a.Owner, &l);
    EXPECT_EQ(a.Index, 2);
    // Without a menu item the right is not controlled unless said.
    auto* oculto = l.Adicionar("TnX", {}, {}, {52}, {.caption = "Oculto", .modulos = {52}, .criarMenu = false});
    EXPECT_FALSE(oculto->ControlaDireito);
    // Both calls leave the name to be derived from TnX, so the second collides with the first even
    // though its options differ.
    EXPECT_THROW(l.Adicionar("TnX", {}, {}, {52}, {.modulos = {52}}), kiv::Erro);  // same name twice
}

// Builds the menu from category paths. A backslash separates the levels, and a leading number sets
// the order and is kept out of the caption.
TEST(AcoesTest, MenuTreeOrdersNumberedGroupsAndItems) {
    TnListaAcoes l;
    // The class name is made from the caption so that action names stay unique. The right is not
    // controlled, because nobody is signed in here and the menu leaves out actions the user may
    // not run.
    auto add = [&](QString cat, QString cap, int idx, bool menu = true, bool sep = false) {
        l.Adicionar("Tn" + cap, {}, {}, {52},
                    {.categoria = cat,
                     .caption = cap,
                     .index = idx,
                     .modulos = {52},
                     .separador = sep,
                     .criarMenu = menu,
                     .controlaDireito = false});
    };
    // The dash after the number is dropped as well: the group is called Interessados.
    add("20 -Interessados", "Interessado", 0);
    // The trailing backslash opens no further level; this item lands in the same group as the two
    // added next.
    add("02 Movimentos\\15 Recibos\\", "Recibos", 1);
    add("02 Movimentos\\15 Recibos", "Baixas", 1, true, true);
    add("02 Movimentos\\15 Recibos", "Geração", 0);
    add("02 Movimentos\\03 Contratos", "Contratos", 0);
    add("Utilitários", "Sobre", 0);
    add("Apoio", "Ajuda", 0);
    add("10 Configurações", "Escondido", 0, false);
    add("", "SemMenu", 0);

    TnNoMenu m = MontarMenu(l);
    ASSERT_EQ(m.grupos.size(), 4u);  // "Configurações" holds only a hidden item
    // Numbers are compared as numbers, 2 before 20, and the groups without a number follow by
    // name.
    EXPECT_EQ(m.grupos[0].caption, "Movimentos");
    EXPECT_EQ(m.grupos[0].numero, 2);
    EXPECT_EQ(m.grupos[1].caption, "Interessados");
    EXPECT_EQ(m.grupos[2].caption, "Apoio");  // unnumbered groups after, by name
    EXPECT_EQ(m.grupos[3].caption, "Utilitários");
    const TnNoMenu& mov = m.grupos[0];
    ASSERT_EQ(mov.grupos.size(), 2u);
    EXPECT_EQ(mov.grupos[0].caption, "Contratos");
    const TnNoMenu& rec = mov.grupos[1];
    EXPECT_EQ(rec.caption, "Recibos");
    // Index 0 puts Geração first; Baixas and Recibos share index 1 and fall back to caption order,
    // although Recibos was added earlier.
    ASSERT_EQ(rec.itens.size(), 3u);
    EXPECT_EQ(rec.itens[0]->Caption, "Geração");
    EXPECT_EQ(rec.itens[1]->Caption, "Baixas");  // equal index: by caption
    EXPECT_TRUE(rec.itens[1]->Separador);
    EXPECT_EQ(rec.itens[2]->Caption, "Recibos");
}

// ---- users and rights (real database)

class DireitosTest : public ::testing::Test {
protected:
    AmbienteFramework amb;
    BancoTeste banco;
};

// Compares the derivation with known results, so a change to it that would make stored hashes
// unusable is noticed. Lengths are in bytes, two hex digits each. The 64-byte case needs two
// SHA-256 blocks of 32 bytes and so also covers how blocks are joined.
TEST(SenhaTest, Pbkdf2KnownAnswers) {
    struct Caso {
        const char* senha;
        const char* sal;
        int it;
        int tam;
        const char* hex;
    };
    const Caso casos[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a1978"
         "3"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Ndireitos::Pbkdf2Sha256(c.senha, c.sal, c.it, c.tam).toHex(), QByteArray(c.hex)) << c.senha << " " << c.it;
}

TEST(SenhaTest, HashIsSaltedSlowAndChecked) {
    const QString h1 = Ndireitos::GerarHashSenha("segredo-1");
    const QString h2 = Ndireitos::GerarHashSenha("segredo-1");
    EXPECT_NE(h1, h2);  // per-hash salt
    EXPECT_FALSE(h1.contains("segredo"));
    // The stored text has four parts divided by a dollar sign, starting with the scheme and the
    // iteration count, so a hash carries what is needed to check it later.
    const QStringList p = h1.split('$');
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0], "pbkdf2-sha256");
    EXPECT_GE(p[1].toInt(), 100000);
    EXPECT_TRUE(Ndireitos::ConferirSenha("segredo-1", h1));
    EXPECT_FALSE(Ndireitos::ConferirSenha("segredo-2", h1));
    // Text that is not in the stored format answers false instead of raising, and so does a hash
    // that claims zero iterations.
    EXPECT_FALSE(Ndireitos::ConferirSenha("segredo-1", "texto qualquer"));
    EXPECT_FALSE(Ndireitos::ConferirSenha("segredo-1", "pbkdf2-sha256$0$AA==$AA=="));
    EXPECT_THROW(Ndireitos::GerarHashSenha(""), kiv::Erro);
}

TEST_F(DireitosTest, FirstAdministratorNeedsAnInitialPasswordFromTheSetUp) {
    // Keeps a value set in the environment of the test run from supplying the password, as this
    // part expects the refusal.
    qunsetenv("KIV_SENHA_ADMIN");
    try {
        Ndireitos::GarantirAdministrador(banco.con());
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Defina a senha inicial do administrador na configuração.");
    }
    Nutilconfig::nConfig().Gravar("Usuarios", "SenhaInicialAdministrador", "Inicial#2024");
    Ndireitos::GarantirAdministrador(banco.con());
    // The clear text left the settings file; the administrator signs in with it.
    EXPECT_FALSE(Nutilconfig::nConfig().Ler("Usuarios", "SenhaInicialAdministrador").isValid());
    Ndireitos::Entrar(banco.con(), "administrador", "Inicial#2024");
    EXPECT_EQ(banco.con().CodigoUsuario(), 1);
    // No right was granted here; the administrator gets "8", the value for a right held, for a
    // name that no action uses.
    EXPECT_EQ(PegarDireito("actQualquerCoisa"), "8");
    auto q = Nutildb::ExecutarSQL(banco.con(), "SELECT SENHAHASH FROM USUARIOSENHA WHERE CODIGOUSUARIO = 1");
    EXPECT_TRUE(q->Fields(0).AsString().startsWith("pbkdf2-sha256$"));
    Ndireitos::GarantirAdministrador(banco.con());  // already there: nothing asked
}

TEST_F(DireitosTest, SignInRefusesWrongPasswordOrUnknownUserWithOneText) {
    Ndireitos::CriarUsuario(banco.con(), 7, "MARIA", "m4ria!");
    struct Caso {
        QString nome, senha;
        bool ok;
    };
    // In order: a wrong password, an unknown user with a password that exists, and the right
    // password in the wrong case. The last entry succeeds with the name in lower case, so case
    // counts in the password but not in the name.
    const Caso casos[] = {{"MARIA", "errada", false}, {"JOAO", "m4ria!", false}, {"maria", "M4RIA!", false}, {"maria", "m4ria!", true}};
    for (const auto& c : casos) {
        // Signs out before each attempt, so that code 0 after a refusal comes from that attempt
        // and not from an earlier user.
        banco.con().DefinirUsuario(0, {});
        try {
            Ndireitos::Entrar(banco.con(), c.nome, c.senha);
            EXPECT_TRUE(c.ok) << c.nome.toStdString();
            EXPECT_EQ(banco.con().CodigoUsuario(), 7);
            // The connection gets the name as it was registered, not as it was typed.
            EXPECT_EQ(banco.con().NomeUsuario(), "MARIA");
        } catch (const kiv::Erro& e) {
            EXPECT_FALSE(c.ok) << c.nome.toStdString();
            EXPECT_EQ(e.mensagem(), "Usuário ou senha inválidos.");
            EXPECT_EQ(banco.con().CodigoUsuario(), 0);
        }
    }
}

TEST_F(DireitosTest, ActionWithControlledRightRunsOnlyForAHolder) {
    Ndireitos::CriarUsuario(banco.con(), 7, "MARIA", "m4ria!");
    Ndireitos::Entrar(banco.con(), "MARIA", "m4ria!");
    int abertos = 0;
    TnListaAcoes l;
    TnKivDMAcaoContrato::GerarPrincAction(l, [&](TnAction&) { ++abertos; }, {52});
    // The action also carries the CODIGOESCRIT requirement; with no verifier set it does not hold
    // the action back, and the right alone decides.
    TnListaAcoes::VerificadorSelecao() = nullptr;

    EXPECT_EQ(PegarDireito("actTnKivDMAcaoContrato"), "0");
    // A refusal returns false and shows a message with the action's caption; the opening function
    // is not called.
    EXPECT_FALSE(l.Executar("actTnKivDMAcaoContrato"));
    EXPECT_EQ(abertos, 0);
    ASSERT_EQ(amb.dialogos->Registros().size(), 1u);
    EXPECT_EQ(amb.dialogos->Registros()[0].texto, "Você não tem permissão para acessar Contratos.");
    EXPECT_TRUE(MontarMenu(l).grupos.empty());  // the menu does not offer it

    // Granting and revoking through Ndireitos take effect at once, without a new sign-in, on the
    // right, the execution and the menu alike.
    Ndireitos::Conceder(banco.con(), 7, "actTnKivDMAcaoContrato");
    EXPECT_EQ(PegarDireito("ACTTNKIVDMACAOCONTRATO"), "8");
    EXPECT_TRUE(l.Executar("actTnKivDMAcaoContrato"));
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(MontarMenu(l).grupos.size(), 1u);

    Ndireitos::Revogar(banco.con(), 7, "actTnKivDMAcaoContrato");
    EXPECT_FALSE(l.Executar("actTnKivDMAcaoContrato"));
    EXPECT_EQ(abertos, 1);

    // A grant written by another session is seen at the next sign-in.
    Nutildb::ExecuteCommand(banco.con(), "INSERT INTO USUARIODIREITO (CODIGOUSUARIO, DIREITO) VALUES (7, 'ACTTNKIVDMACAOCONTRATO')");
    // The row is in the table, yet the answer is still "0", because rights are held from the
    // sign-in and not read again for each question.
    EXPECT_EQ(PegarDireito("actTnKivDMAcaoContrato"), "0");
    Ndireitos::Entrar(banco.con(), "MARIA", "m4ria!");
    EXPECT_EQ(PegarDireito("actTnKivDMAcaoContrato"), "8");

    banco.con().DefinirUsuario(0, {});
    EXPECT_EQ(PegarDireito("actTnKivDMAcaoContrato"), "0");  // nobody signed in
}

TEST_F(DireitosTest, UnmetSelectionRequirementKeepsTheModuleClosed) {
    // Created as administrator, so no missing right can stop the action and the selection check is
    // the one thing tested.
    Ndireitos::CriarUsuario(banco.con(), 1, "ADMINISTRADOR", "adm!", true);
    Ndireitos::Entrar(banco.con(), "ADMINISTRADOR", "adm!");
    int abertos = 0;
    QStringList pedidos;
    bool confirma = false;
    TnListaAcoes::VerificadorSelecao() = [&](const QString& req) {
        pedidos << req;
        return confirma;
    };
    TnListaAcoes l;
    TnKivDMAcaoContrato::GerarPrincAction(l, [&](TnAction&) { ++abertos; }, {52});
    EXPECT_FALSE(l.Executar("actTnKivDMAcaoContrato"));
    EXPECT_EQ(abertos, 0);
    EXPECT_TRUE(amb.dialogos->Registros().empty());  // cancelled silently
    confirma = true;
    EXPECT_TRUE(l.Executar("actTnKivDMAcaoContrato"));
    EXPECT_EQ(abertos, 1);
    // The requirement is asked again at each execution; an earlier answer is not remembered.
    EXPECT_EQ(pedidos, (QStringList{"CODIGOESCRIT", "CODIGOESCRIT"}));
    // The verifier is shared by later tests and refers to locals of this one, so it must not stay
    // set.
    TnListaAcoes::VerificadorSelecao() = nullptr;
}

TEST_F(DireitosTest, ExtraRightsHookRunsForTheHostModuleOnly) {
    int chamadas = 0;
    Ndmdireitousuario_u::FOnGerarPrincActionMods().Definir(52, [&](TnListaAcoes& l, const TnExecutar& e, const TnConjuntoModulos& h) {
        ++chamadas;
        l.Adicionar("x", {}, e, h, {.modulos = {52}, .criarMenu = false, .controlaDireito = true, .nome = "nKivDireitoTaxaADM", .tag = 3});
    });
    // Adding 100 makes a wrong call visible: the total would be 101 if both hooks ran and 100 if
    // this one ran alone.
    Ndmdireitousuario_u::FOnGerarPrincActionMods().Definir(
        51, [&](TnListaAcoes&, const TnExecutar&, const TnConjuntoModulos&) { chamadas += 100; });
    TnListaAcoes l;
    Ndmdireitousuario_u::GerarAcoesDireito(l, {});
    EXPECT_EQ(chamadas, 1);
    ASSERT_NE(l.Find("nkivdireitotaxaadm"), nullptr);
    EXPECT_EQ(l.Find("nKivDireitoTaxaADM")->Tag, 3);
    // The hooks sit in a shared registry and refer to the local chamadas, so they are removed
    // before the test returns.
    Ndmdireitousuario_u::FOnGerarPrincActionMods().Remover(52);
    Ndmdireitousuario_u::FOnGerarPrincActionMods().Remover(51);
}

// The libraries the menu opens on every activation.
#include "AmbienteShell.h"
#include "Erro.h"
#include "Pacotes.h"
#include "TnDM.h"
#include "nKivSMenuLogica.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace nKivSMenu;

namespace {

const QStringList kQuinze{"BriskdicVestar.dll", "nKivPk.dll",      "nKivPkPb.dll",    "nZraPkPb.dll",    "nDuzPkPb.dll",
                          "nDuzPkPbPes.dll",    "nDuzPkPbEnd.dll", "nPaxPkPb.dll",    "nPaxPkPbAge.dll", "nWerPkPb.dll",
                          "nHulPkPbHis.dll",    "nYstPkPb.dll",    "nWerPkPbMoe.dll", "nBokPkPb.dll",    "nMipPkPb.dll"};

TEST(ListaPacotes, FixedOrderAndTheLastOnlyWithoutTheSetting) {
    EXPECT_EQ(PacotesDoMenu(true), kQuinze);
    EXPECT_EQ(PacotesDoMenu(false), kQuinze + QStringList{"nKivPkDevExpress.dll"});
}

// A library opener that fails at chosen files and records every call.
struct AbridorFalso {
    QStringList pedidos;
    QStringList falhar;
    void operator()(const QString& arquivo) {
        pedidos << arquivo;
        if (falhar.contains(arquivo)) throw kiv::Erro(QStringLiteral("Biblioteca %1 não encontrada na pasta do programa.").arg(arquivo));
    }
};

class AbridorPacotesTest : public ::testing::Test {
protected:
    TnAbridorPacotes abridor;
    AbridorFalso falso;
    QStringList mensagens;
    int perguntasConfig = 0;
    bool semDevExpress = true;
    TnAbridorPacotes::Resultado ativar() {
        return abridor.AbrirTodos([this](const QString& a) { falso(a); }, [this](const QString& t) { mensagens << t; },
                                  [this] {
                                      ++perguntasConfig;
                                      return semDevExpress;
                                  });
    }
};

TEST_F(AbridorPacotesTest, AllFifteenWithTheSettingOnAndSixteenWithItOff) {
    auto r = ativar();
    EXPECT_EQ(falso.pedidos, kQuinze);
    EXPECT_EQ(r.abertos, kQuinze);
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(perguntasConfig, 1);

    semDevExpress = false;
    falso.pedidos.clear();
    r = ativar();
    EXPECT_EQ(falso.pedidos.size(), 16);
    EXPECT_EQ(falso.pedidos.last(), "nKivPkDevExpress.dll");
    EXPECT_TRUE(r.falhou.isEmpty());
}

TEST_F(AbridorPacotesTest, FifthLibraryMissingStopsTheListWithOneMessageAndTheNextActivationStartsAgain) {
    falso.falhar = {"nDuzPkPb.dll"};
    auto r = ativar();
    EXPECT_EQ(falso.pedidos, kQuinze.mid(0, 5));
    EXPECT_EQ(r.abertos, kQuinze.mid(0, 4));
    EXPECT_EQ(r.falhou, "nDuzPkPb.dll");
    EXPECT_EQ(mensagens, QStringList{"Biblioteca nDuzPkPb.dll não encontrada na pasta do programa."});
    // The configuration is asked only before the last library; this list never got there.
    EXPECT_EQ(perguntasConfig, 0);

    // The library is back: the next activation starts from the first one again.
    falso.falhar.clear();
    falso.pedidos.clear();
    mensagens.clear();
    r = ativar();
    EXPECT_EQ(falso.pedidos, kQuinze);
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(AbridorPacotesTest, TheLastLibraryFailingAlsoShowsItsMessage) {
    semDevExpress = false;
    falso.falhar = {"nKivPkDevExpress.dll"};
    auto r = ativar();
    EXPECT_EQ(r.abertos, kQuinze);
    EXPECT_EQ(r.falhou, "nKivPkDevExpress.dll");
    EXPECT_EQ(mensagens.size(), 1);
}

TEST_F(AbridorPacotesTest, TheMessageBoxActivatingTheMenuAgainDoesNotRestartTheList) {
    // Showing the message box deactivates and reactivates the menu; that activation must
    // not run the list again (it would show the message again, for ever).
    falso.falhar = {"nDuzPkPb.dll"};
    int reativacoes = 0;
    TnAbridorPacotes::Resultado interna;
    auto r = abridor.AbrirTodos([this](const QString& a) { falso(a); },
                                [&](const QString& t) {
                                    mensagens << t;
                                    ++reativacoes;
                                    interna = ativar();
                                },
                                [] { return true; });
    EXPECT_EQ(reativacoes, 1);
    EXPECT_TRUE(interna.ignorado);
    EXPECT_TRUE(interna.abertos.isEmpty());
    EXPECT_EQ(mensagens.size(), 1);
    EXPECT_EQ(falso.pedidos.size(), 5);
    EXPECT_FALSE(r.ignorado);
    EXPECT_FALSE(abridor.EmAndamento());
    // Afterwards an activation runs the list again.
    falso.pedidos.clear();
    ativar();
    EXPECT_EQ(falso.pedidos.size(), 5);
}

TEST_F(AbridorPacotesTest, AnOpenerThatThrowsSomethingElseStillEndsTheListCleanly) {
    auto r = abridor.AbrirTodos(
        [](const QString& a) {
            if (a == "nKivPkPb.dll") throw std::runtime_error("falha de carga");
        },
        [this](const QString& t) { mensagens << t; }, [] { return true; });
    EXPECT_EQ(r.falhou, "nKivPkPb.dll");
    EXPECT_EQ(mensagens, QStringList{"falha de carga"});
    EXPECT_FALSE(abridor.EmAndamento());
}

// The real libraries of the build, opened from the program's folder.
TEST(PacotesReais, EveryLibraryOfTheListOpensAndRegistersItsModules) {
    TnAbridorPacotes abridor;
    QStringList mensagens;
    auto r = abridor.AbrirTodos([](const QString& a) { TnFrmMenu::AbrirPacote(a); }, [&](const QString& t) { mensagens << t; },
                                [] { return false; });
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join("\n").toStdString();
    EXPECT_EQ(r.abertos.size(), 16);
    for (const char* classe : {"TnKivDMSelecao", "TnDuzDCEmpresa", "TnPaxDMAgendaUsuario", "TnDuzDMIMOVEL", "nDuzDCPESSOAINQUILINO",
                               "nDuzDCPESSOAPROPRIETARIO", "nDuzDMEvento", "nDuzDCEvento"})
        EXPECT_NE(TnRegistro::Atual().Procurar(classe), nullptr) << classe;
    // A second activation asks for all of them again and finds them open.
    r = abridor.AbrirTodos([](const QString& a) { TnFrmMenu::AbrirPacote(a); }, [&](const QString& t) { mensagens << t; },
                           [] { return false; });
    EXPECT_EQ(r.abertos.size(), 16);
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST(PacotesReais, FifthLibraryMissingFromTheProgramFolderStopsTheList) {
    // A program folder holding every library of the build but the fifth of the list.
    const QString pasta = Nutilconfig::nConfig().PastaPrograma();
    QTemporaryDir outra;
    const QString quinta = TnFrmMenu::NomeArquivoPacote("nDuzPkPb.dll");
    for (const QString& arquivo : QDir(pasta).entryList({"*.so*"}, QDir::Files)) {
        if (arquivo == quinta) continue;
        ASSERT_TRUE(QFile::link(QDir(pasta).filePath(arquivo), QDir(outra.path()).filePath(arquivo))) << arquivo.toStdString();
    }
    for (const QString& depois : kQuinze.mid(4)) TnFrmMenu::FecharPacote(depois);
    Nutilconfig::nConfig().DefinirPastaPrograma(outra.path());
    TnAbridorPacotes abridor;
    QStringList mensagens;
    auto r = abridor.AbrirTodos([](const QString& a) { TnFrmMenu::AbrirPacote(a); }, [&](const QString& t) { mensagens << t; },
                                [] { return true; });
    Nutilconfig::nConfig().DefinirPastaPrograma(pasta);
    EXPECT_EQ(r.abertos, kQuinze.mid(0, 4));
    EXPECT_EQ(r.falhou, "nDuzPkPb.dll");
    EXPECT_EQ(mensagens, QStringList{"Biblioteca nDuzPkPb.dll não encontrada na pasta do programa."});
    for (const char* nome : {"nDuzPkPbPes.dll", "nMipPkPb.dll"}) EXPECT_FALSE(TnFrmMenu::PacoteAberto(nome)) << nome;
    EXPECT_NE(TnRegistro::Atual().Procurar("TnKivDMSelecao"), nullptr);
    EXPECT_EQ(TnRegistro::Atual().Procurar("TnDuzDCEmpresa"), nullptr);
}

}  // namespace

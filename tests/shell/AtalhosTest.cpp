// The eight toolbar shortcuts and the modules they create by class name.
#include "AmbienteShell.h"
#include "Pacotes.h"
#include "TnDM.h"
#include "nKivSMenuLogica.h"

using namespace nKivSMenu;

namespace {

TEST(Atalhos, EightShortcutsInOrder) {
    const auto& a = AtalhosToolBar();
    ASSERT_EQ(a.size(), 8u);
    struct Esperado {
        const char* classe;
        const char* caption;
        bool flag;
        const char* extra;
    };
    const Esperado esperados[] = {
        {"TnPaxDMAgendaUsuario", "Agenda de Compromissos", false, "Agenda"},
        {"TnKivDMCONTRATOINQUILINO", "Locações", true, ""},
        {"TnKivDPPreviaRecibo", "Prévia", true, ""},
        {"TnKivDMRECIBO", "Recibos", false, ""},
        {"TnKivDMLCTOPROGRAMADO", "Lançamentos Programados", true, ""},
        {"TnKivDMLCTOFIXO", "Lançamentos Variáveis", false, ""},
        {"TnKivDPBaixasRecibosInquilino", "Recebimentos", true, ""},
        {"TnKivDPBaixasRecibosProprietario", "Pagamentos", false, ""},
    };
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].classe, QString::fromUtf8(esperados[i].classe));
        EXPECT_EQ(a[i].caption, QString::fromUtf8(esperados[i].caption));
        EXPECT_EQ(a[i].flag, esperados[i].flag);
        EXPECT_EQ(a[i].textoExtra, QString::fromUtf8(esperados[i].extra));
    }
}

// Stands for a module of the rental libraries that is not built yet.
template <int N>
class TnModuloDeAtalho : public TnDM {
public:
    static inline QString nome;
    static QString NomeClasse() { return nome; }
    QString ClassName() const override { return nome; }
};

class AtalhosCriacaoTest : public kiv::teste::AmbienteShell {
protected:
    void TearDown() override {
        TnRegistro::Atual().FecharTodos();
        for (const QString& n : registrados_) TnRegistro::Atual().Remover(n);
        AmbienteShell::TearDown();
    }
    template <int N>
    void registrarSeFalta(const QString& nome) {
        if (TnRegistro::Atual().Procurar(nome)) return;
        TnModuloDeAtalho<N>::nome = nome;
        TnRegistro::Atual().Registrar(TnClasseModulo::De<TnModuloDeAtalho<N>>());
        registrados_ << nome;
    }
    QStringList registrados_;
};

TEST_F(AtalhosCriacaoTest, EachShortcutCreatesItsModuleOnceTheClassIsRegistered) {
    TnFrmMenu::AbrirPacote("nKivPk.dll");
    TnFrmMenu::AbrirPacote("nPaxPkPb.dll");
    const auto& a = AtalhosToolBar();
    // Before anything registers the receipt registry, asking for it names the module.
    if (!TnRegistro::Atual().Procurar(a[3].classe)) {
        try {
            Nutilform::CriarDM(a[3].classe);
            FAIL() << "an unregistered module was created";
        } catch (const kiv::Erro& e) {
            EXPECT_EQ(e.mensagem(), "Módulo TnKivDMRECIBO não encontrado. Verifique se a biblioteca que o contém foi carregada.");
        }
    }
    registrarSeFalta<1>(a[1].classe);
    registrarSeFalta<2>(a[2].classe);
    registrarSeFalta<3>(a[3].classe);
    registrarSeFalta<4>(a[4].classe);
    registrarSeFalta<5>(a[5].classe);
    registrarSeFalta<6>(a[6].classe);
    registrarSeFalta<7>(a[7].classe);
    for (const TnAtalho& atalho : a) {
        SCOPED_TRACE(atalho.classe.toStdString());
        TnDM* dm = Nutilform::CriarDM(atalho.classe);
        ASSERT_NE(dm, nullptr);
        EXPECT_EQ(dm->ClassName().compare(atalho.classe, Qt::CaseInsensitive), 0);
        // A second click brings the same module back.
        EXPECT_EQ(Nutilform::CriarDM(atalho.classe), dm);
    }
}

}  // namespace

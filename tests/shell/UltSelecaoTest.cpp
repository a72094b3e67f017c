// The check that the last selected company still exists.
#include "AmbienteShell.h"
#include "Pacotes.h"
#include "TnDM.h"
#include "nKivSMenuLogica.h"

#include <map>

using namespace nKivSMenu;

namespace {

// A live selection of the test: its parameters and whether it was cleared.
struct SelecaoFalsa {
    std::map<QString, QString> params;
    int limpezas = 0;
    TnSelecaoViva viva() {
        return {[this](const QString& n) -> std::optional<QString> {
                    for (const auto& [k, v] : params)
                        if (k.compare(n, Qt::CaseInsensitive) == 0) return v;
                    return std::nullopt;
                },
                [this] {
                    ++limpezas;
                    params.clear();
                }};
    }
};

class UltSelecaoTest : public kiv::teste::AmbienteShell {
protected:
    void SetUp() override {
        AmbienteShell::SetUp();
        TnFrmMenu::AbrirPacote("nDuzPkPb.dll");
        sql("INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) VALUES (12, 'Imobiliária Doze')");
        sql("INSERT INTO ESCRITORIO (CODIGOESCRIT) VALUES (12)");
    }
    void TearDown() override {
        TnRegistro::Atual().FecharTodos();
        AmbienteShell::TearDown();
    }
    bool listaAberta() const {
        for (const auto& dm : TnRegistro::Atual().Abertos())
            if (dm->ClassName() == "TnDuzDCEmpresa") return true;
        return false;
    }
    SelecaoFalsa sel;
};

TEST_F(UltSelecaoTest, NoLiveSelectionAnswersTrueWithoutCreatingTheCompanyList) {
    EXPECT_TRUE(ValidarUltSelecao(nullptr));
    EXPECT_FALSE(listaAberta());
}

TEST_F(UltSelecaoTest, ExistingCompanyAnswersTrueAndKeepsTheSelection) {
    sel.params = {{"CODIGOESCRIT", "12"}};
    const auto v = sel.viva();
    EXPECT_TRUE(ValidarUltSelecao(&v));
    EXPECT_EQ(sel.limpezas, 0);
    EXPECT_TRUE(listaAberta());
}

struct CasoRecusa {
    const char* nome;
    std::map<QString, QString> params;
    friend void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }
};
class UltSelecaoRecusaTest : public UltSelecaoTest, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(UltSelecaoRecusaTest, ClearsTheSelectionAndAnswersFalse) {
    sel.params = GetParam().params;
    const auto v = sel.viva();
    EXPECT_FALSE(ValidarUltSelecao(&v));
    EXPECT_EQ(sel.limpezas, 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, UltSelecaoRecusaTest,
                         ::testing::Values(CasoRecusa{"SemParametroEmpresa", {{"DTREFERENCIA_MAIORIGUAL", "01/03/2021"}}},
                                           CasoRecusa{"CodigoVazio", {{"CodigoEscrit", ""}}},
                                           CasoRecusa{"CodigoNaoNumerico", {{"CodigoEscrit", "doze"}}},
                                           CasoRecusa{"EmpresaInexistente", {{"CodigoEscrit", "13"}}}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(UltSelecaoTest, ACompanyRemovedAfterTheListWasOpenedIsGone) {
    sel.params = {{"CodigoEscrit", "12"}};
    auto v = sel.viva();
    ASSERT_TRUE(ValidarUltSelecao(&v));
    sql("DELETE FROM ESCRITORIO WHERE CODIGOESCRIT = 12");
    sel.params = {{"CodigoEscrit", "12"}};
    v = sel.viva();
    EXPECT_FALSE(ValidarUltSelecao(&v));
    EXPECT_EQ(sel.limpezas, 1);
}

TEST_F(UltSelecaoTest, WithoutTheCompanyListModuleTheSelectionIsCleared) {
    TnRegistro::Atual().FecharTodos();
    TnFrmMenu::FecharPacote("nDuzPkPb.dll");
    ASSERT_EQ(TnRegistro::Atual().Procurar("TnDuzDCEmpresa"), nullptr);
    sel.params = {{"CodigoEscrit", "12"}};
    const auto v = sel.viva();
    EXPECT_FALSE(ValidarUltSelecao(&v));
    EXPECT_EQ(sel.limpezas, 1);
}

}  // namespace

// The selection module of module 52: its parameters, the temporaries, the period check,
// the report variables, the company's header variables and the main form's refresh.
#include "AmbienteShell.h"
#include "Pacotes.h"
#include "Selecao.h"
#include "nKivDMSelecao_U.h"
#include "nKivSMenuLogica.h"

#include <QCoreApplication>
#include <QObject>
#include <deque>

namespace {

// Stands for the main form: counts the refreshes and reads the status bar as it would.
class FormPrincipalFalso : public INFormPrincipal {
public:
    int refrescos = 0;
    nKivSMenu::TnTextosStatus status;
    void ConfigurarVisualMenu() override {
        // The count goes up before the texts are read, so a refresh whose TextosStatus throws
        // kiv::Erro still counts, and status then keeps what the last successful read gave it.
        ++refrescos;
        try {
            status = nKivSMenu::TextosStatus();
        } catch (const kiv::Erro&) {
            // The panels keep their texts.
        }
    }
};

// One answer of the user to the selection dialog: the texts typed, then OK or Cancel.
struct Resposta {
    // Keyed by field name. A field left out is not passed to SetTexto, so a second answer can
    // correct one date and leave the rest of the dialog as it was.
    std::map<QString, QString> textos;
    bool ok = true;
};

// Runs the selection without a user: Preencher is replaced by a function that takes the next
// Resposta from a queue each time the dialog is shown. A test queues its answers first, then calls
// the module and looks at the stored parameters, the published variables, the recorded messages
// and the refresh count.
class SelecaoTest : public kiv::teste::AmbienteShell {
protected:
    void SetUp() override {
        AmbienteShell::SetUp();
        // The package has to be open before CriarDaConfiguracao, because the class asked for is
        // registered by that library and is found by name.
        TnFrmMenu::AbrirPacote("nKivPk.dll");
        sel = TnDMSelecao::CriarDaConfiguracao();
        ASSERT_NE(sel, nullptr);
        ASSERT_EQ(sel->ClassName(), "TnKivDMSelecao");
        TnDMSelecao::Preencher() = [this](TnDialogoSelecao& dlg) {
            pedidos.push_back(dlg.campos);
            // Worked out afresh at each showing: it becomes true if any one of the four
            // temporaries is still among the parameters while the dialog is up.
            temporariosNoDialogo = false;
            for (const char* t : {"CODIGORECIBO", "CODIGOEMPREEND", "CODIGOESCRITORIO", "CODIGOESCRITORIO_ISNULL"})
                temporariosNoDialogo = temporariosNoDialogo || sel->nSelecao.Contem(t);
            // An empty queue acts as Cancel. This also ends the loop of a refused dialog, which
            // would otherwise be shown again with nobody to answer it.
            if (respostas.empty()) return false;
            Resposta r = respostas.front();
            respostas.pop_front();
            for (const auto& [c, t] : r.textos) dlg.SetTexto(c, t);
            return r.ok;
        };
        // The form is registered by address and is a member of the fixture, so TearDown must
        // withdraw it before the fixture is destroyed. The same goes for the Preencher function,
        // which captures this.
        Nutilform::DefinirFormPrincipal(&form);
        // Company 12 takes two rows with the same code: the name comes from PESSOAFINANCEIRO,
        // while ESCRITORIO makes that person a company.
        sql("INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) VALUES (12, 'Imobiliária Doze')");
        sql("INSERT INTO ESCRITORIO (CODIGOESCRIT) VALUES (12)");
    }
    void TearDown() override {
        Nutilform::RetirarFormPrincipal(&form);
        TnDMSelecao::Preencher() = nullptr;
        TnRegistro::Atual().FecharTodos();
        AmbienteShell::TearDown();
    }
    // Queues exactly one OK and opens the dialog for the company and both dates. If the period is
    // refused, the second showing finds the queue empty, so the result is false.
    bool confirmar(const QString& empresa, const QString& inicio, const QString& fim) {
        respostas.push_back({{{"CODIGOESCRIT", empresa}, {"DTREFERENCIA_MAIORIGUAL", inicio}, {"DTREFERENCIA_MENORIGUAL", fim}}, true});
        return sel->ShowSelecionar({"CODIGOESCRIT", "DTREFERENCIA_MAIORIGUAL", "DTREFERENCIA_MENORIGUAL"});
    }
    QStringList nomes() const {
        QStringList l;
        for (const auto& p : sel->nSelecao.GetParams()) l << p.nome;
        return l;
    }
    QString var(const QString& n) const { return nDMDBXDataModel().ExternalVar(n); }

    TnDMSelecao* sel = nullptr;
    FormPrincipalFalso form;
    std::deque<Resposta> respostas;
    // One entry per showing, holding the fields the dialog was asked for; its size therefore tells
    // how often the dialog was shown.
    std::vector<QStringList> pedidos;
    // Starts true so that a test expecting false fails when the dialog was never shown.
    bool temporariosNoDialogo = true;
};

TEST_F(SelecaoTest, DeclaresItsParametersInOrder) {
    // CODIGOEMPREEND is absent from the declared list. It is a temporary that appears only once
    // the temporaries have been put back, as after Atualizar or a cancelled dialog.
    EXPECT_EQ(nomes(), (QStringList{"CODIGOESCRIT", "DTREFERENCIA_MAIORIGUAL", "DTREFERENCIA_MENORIGUAL", "CODIGORECIBO",
                                    "CODIGOESCRITORIO", "CODIGOESCRITORIO_ISNULL"}));
    const auto& p = sel->nSelecao.GetParams();
    EXPECT_EQ(p[0].tipo, TnTipoCampo::Inteiro);
    EXPECT_EQ(p[1].tipo, TnTipoCampo::Data);
    EXPECT_EQ(p[2].tipo, TnTipoCampo::Data);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p[size_t(i)].ptipo, ptInput) << i;
    // The type separates the two groups: the three fields the user fills in are ptInput, the
    // temporaries ptUnknown.
    for (int i = 3; i < 6; ++i) EXPECT_EQ(p[size_t(i)].ptipo, ptUnknown) << i;
}

TEST_F(SelecaoTest, TheDialogAsksNeitherTemporariesNorShowsThem) {
    respostas.push_back({{{"CODIGOESCRIT", "12"}}, true});
    // CODIGORECIBO is asked for on purpose: it must be filtered out before the dialog receives its
    // field list.
    ASSERT_TRUE(sel->ShowSelecionar({"CODIGOESCRIT", "CODIGORECIBO"}));
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0], QStringList{"CODIGOESCRIT"});
    EXPECT_FALSE(temporariosNoDialogo);
}

struct CasoAtualizar {
    const char* nome;
    QStringList campos, esperados;
    // Found by GoogleTest through argument-dependent lookup, so a failure shows the case name
    // instead of the raw bytes of the struct.
    friend void PrintTo(const CasoAtualizar& c, std::ostream* os) { *os << c.nome; }
};
// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class AtualizarTest : public SelecaoTest, public ::testing::WithParamInterface<CasoAtualizar> {};

TEST_P(AtualizarTest, WidensACompanyListWithTheTwoMirrorsOnly) {
    // The class lives in the library: the registry answered it by name above.
    auto* kiv = static_cast<TnKivDMSelecao*>(sel);
    TnDialogoSelecao dlg;
    // One mirror is taken away first, so finding it below proves that Atualizar put it back. The
    // company is then set under a differently cased name, and both mirrors must still pick up its
    // 12.
    sel->nSelecao.Remover("CODIGOESCRITORIO");
    sel->nSelecao.Definir("CodigoEscrit", "12");
    kiv->Atualizar(dlg, GetParam().campos);
    // The requested names keep their order and spelling, and the mirrors are appended after them.
    EXPECT_EQ(kiv->UltimosCamposAtualizados(), GetParam().esperados);
    // The temporaries are back before the open modules are updated.
    EXPECT_EQ(sel->nSelecao.Valor("CODIGOESCRITORIO"), "12");
    EXPECT_EQ(sel->nSelecao.Valor("CODIGOESCRITORIO_ISNULL"), "12");
    EXPECT_TRUE(sel->nSelecao.Contem("CODIGOEMPREEND"));
}

// The company is recognised by its whole name without regard to case: codigoEscrit gains the two
// mirrors, while CODIGOESCRITORIO, which merely begins with the same letters, gains none. An empty
// list stays empty.
INSTANTIATE_TEST_SUITE_P(
    Casos, AtualizarTest,
    ::testing::Values(CasoAtualizar{"ComEmpresa",
                                    {"CODIGOESCRIT", "CODIGORECIBO"},
                                    {"CODIGOESCRIT", "CODIGORECIBO", "CODIGOESCRITORIO", "CODIGOESCRITORIO_ISNULL"}},
                      CasoAtualizar{
                          "EmpresaEmMinusculas", {"codigoEscrit"}, {"codigoEscrit", "CODIGOESCRITORIO", "CODIGOESCRITORIO_ISNULL"}},
                      CasoAtualizar{"SemEmpresa", {"CODIGORECIBO", "DTREFERENCIA_MAIORIGUAL"}, {"CODIGORECIBO", "DTREFERENCIA_MAIORIGUAL"}},
                      CasoAtualizar{"NomeParecido", {"CODIGOESCRITORIO"}, {"CODIGOESCRITORIO"}}, CasoAtualizar{"Vazia", {}, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(SelecaoTest, ConfirmedSelectionPublishesFourVariablesPerParameterAndRefreshesTheMainForm) {
    ASSERT_TRUE(confirmar("12", "01/03/2021", "31/03/2021"));
    // The variable names are built from the parameter's own spelling. CodigoEscrit with 12 gives
    // gCodigoEscrit, pCodigoEscrit, pCodigoEscrit_Pad and gCodigoEscritAtiva, each holding 12. A
    // parameter without a value, such as CODIGORECIBO, reads as empty text.
    for (const auto& [nome, valor] : std::vector<std::pair<QString, QString>>{{"CodigoEscrit", "12"},
                                                                              {"DTREFERENCIA_MAIORIGUAL", "01/03/2021"},
                                                                              {"DTREFERENCIA_MENORIGUAL", "31/03/2021"},
                                                                              {"CODIGORECIBO", ""},
                                                                              {"CODIGOESCRITORIO", "12"},
                                                                              {"CODIGOESCRITORIO_ISNULL", "12"}}) {
        SCOPED_TRACE(nome.toStdString());
        EXPECT_EQ(var("g" + nome), valor);
        EXPECT_EQ(var("p" + nome), valor);
        EXPECT_EQ(var("p" + nome + "_Pad"), valor);
        EXPECT_EQ(var("g" + nome + "Ativa"), valor);
    }
    // The reference date is the first day of the period, not the last.
    EXPECT_EQ(var("pREFERENCIA"), "01/03/2021");
    // One refresh for the whole confirmation, however many parameters it publishes. The form reads
    // the status texts during that call, so the selection must already be in place: code 12 is
    // padded to 0012 and 01/03/2021 gives 03/2021.
    EXPECT_EQ(form.refrescos, 1);
    EXPECT_EQ(form.status.empresa, "0012 - Imobiliária Doze");
    EXPECT_EQ(form.status.competencia, "Competência: 03/2021");
    EXPECT_TRUE(dialogos->Registros().empty());
}

TEST_F(SelecaoTest, ALastDayBeforeTheFirstKeepsTheDialogOpenWithThePeriodMessage) {
    respostas.push_back(
        {{{"CODIGOESCRIT", "12"}, {"DTREFERENCIA_MAIORIGUAL", "10/03/2021"}, {"DTREFERENCIA_MENORIGUAL", "09/03/2021"}}, true});
    // Only the last day is typed again. The dialog still holds 12 and 10/03/2021 from the refused
    // answer, so the period becomes 10/03 to 31/03 and passes.
    respostas.push_back({{{"DTREFERENCIA_MENORIGUAL", "31/03/2021"}}, true});
    ASSERT_TRUE(sel->ShowSelecionar({"CODIGOESCRIT", "DTREFERENCIA_MAIORIGUAL", "DTREFERENCIA_MENORIGUAL"}));
    EXPECT_EQ(pedidos.size(), 2u);  // shown again after the refusal
    ASSERT_EQ(dialogos->Registros().size(), 1u);
    EXPECT_EQ(dialogos->Registros()[0].texto, "A data final do período não pode ser anterior à data inicial.");
    // The focus goes to the first date, although the message is about the last one.
    EXPECT_EQ(dialogos->Registros()[0].foco, "DTREFERENCIA_MAIORIGUAL");
    EXPECT_EQ(sel->nSelecao.Valor("DTREFERENCIA_MENORIGUAL"), "31/03/2021");
    // The refused attempt must not refresh the form; only the accepted one does.
    EXPECT_EQ(form.refrescos, 1);
}

struct CasoPeriodo {
    const char* nome;
    QString inicio, fim;
    bool recusado;
    // Values expected after acceptance. Refused cases leave them empty, and the test returns
    // before comparing them.
    QString inicioGuardado, fimGuardado;
    friend void PrintTo(const CasoPeriodo& c, std::ostream* os) { *os << c.nome; }
};
class PeriodoTest : public SelecaoTest, public ::testing::WithParamInterface<CasoPeriodo> {};

TEST_P(PeriodoTest, ChecksThePeriodOnConfirmation) {
    const CasoPeriodo& c = GetParam();
    respostas.push_back({{{"CODIGOESCRIT", "12"}, {"DTREFERENCIA_MAIORIGUAL", c.inicio}, {"DTREFERENCIA_MENORIGUAL", c.fim}}, true});
    const bool ok = sel->ShowSelecionar({"CODIGOESCRIT", "DTREFERENCIA_MAIORIGUAL", "DTREFERENCIA_MENORIGUAL"});
    if (c.recusado) {
        // Refused, shown again, then the user gave up (no further answer).
        EXPECT_FALSE(ok);
        ASSERT_EQ(dialogos->Registros().size(), 1u);
        EXPECT_EQ(dialogos->Registros()[0].tipo, TnTipoDialogo::ErroCampo);
        return;
    }
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dialogos->Registros().empty());
    EXPECT_EQ(sel->nSelecao.Valor("DTREFERENCIA_MAIORIGUAL"), c.inicioGuardado);
    EXPECT_EQ(sel->nSelecao.Valor("DTREFERENCIA_MENORIGUAL"), c.fimGuardado);
    // The reference follows the stored first day, so it is empty when the period was cleared and
    // stays "abc" when that text was accepted.
    EXPECT_EQ(var("pREFERENCIA"), c.inicioGuardado);
}

// A period with one end missing is accepted but both ends are stored empty: 01/03/2021 with no
// last day keeps neither. The order check lets equal days through. With "abc" as first day, 1899
// comes before 2020 and passes; with "xyz" as last day, 1899 comes before 01/01/2020 and is
// refused.
INSTANTIATE_TEST_SUITE_P(Casos, PeriodoTest,
                         ::testing::Values(CasoPeriodo{"MesInteiro", "01/03/2021", "31/03/2021", false, "01/03/2021", "31/03/2021"},
                                           CasoPeriodo{"UmDia", "15/03/2021", "15/03/2021", false, "15/03/2021", "15/03/2021"},
                                           CasoPeriodo{"FimAntesDoInicio", "10/03/2021", "09/03/2021", true, "", ""},
                                           CasoPeriodo{"SoOPrimeiroDia", "01/03/2021", "", false, "", ""},
                                           CasoPeriodo{"SoOUltimoDia", "", "31/03/2021", false, "", ""},
                                           CasoPeriodo{"PeriodoVazio", "", "", false, "", ""},
                                           // A text that is not a date counts as the zero date (1899).
                                           CasoPeriodo{"InicioQueNaoEData", "abc", "01/01/2020", false, "abc", "01/01/2020"},
                                           CasoPeriodo{"FimQueNaoEData", "01/01/2020", "xyz", true, "", ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(SelecaoTest, CancellingRestoresTheTemporariesWithTheCompanyMirrors) {
    // Confirming first gives the company its 12, the value from which the mirrors are filled again
    // after the cancelled dialog. The other two temporaries come back empty.
    ASSERT_TRUE(confirmar("12", "01/03/2021", "31/03/2021"));
    respostas.push_back({{}, false});
    EXPECT_FALSE(sel->ShowSelecionar({"CODIGOESCRIT", "CODIGORECIBO"}));
    EXPECT_FALSE(temporariosNoDialogo);
    for (const char* t : {"CODIGORECIBO", "CODIGOEMPREEND", "CODIGOESCRITORIO", "CODIGOESCRITORIO_ISNULL"})
        EXPECT_TRUE(sel->nSelecao.Contem(t)) << t;
    EXPECT_EQ(sel->nSelecao.Valor("CODIGOESCRITORIO"), "12");
    EXPECT_EQ(sel->nSelecao.Valor("CODIGOESCRITORIO_ISNULL"), "12");
    EXPECT_EQ(sel->nSelecao.Valor("CODIGORECIBO"), "");
    EXPECT_EQ(sel->nSelecao.Valor("CODIGOEMPREEND"), "");
    EXPECT_EQ(form.refrescos, 1);  // only the confirmation refreshed
}

// A module that needs a selection asks for what is missing as it opens; that confirmation
// refreshes the main form too, and no main form (or one gone) is simply not refreshed.
TEST_F(SelecaoTest, SelectionConfirmedWhenAModuleOpensRefreshesTheMainForm) {
    respostas.push_back({{{"CODIGOESCRIT", "12"}}, true});
    EXPECT_TRUE(sel->Verificar("CODIGOESCRIT"));
    EXPECT_EQ(form.refrescos, 1);
    EXPECT_EQ(form.status.empresa, "0012 - Imobiliária Doze");
    // The queue is empty here, so a dialog opened by mistake would count as cancelled and make
    // this false.
    EXPECT_TRUE(sel->Verificar("CODIGOESCRIT"));  // nothing missing: no dialog, no refresh
    EXPECT_EQ(form.refrescos, 1);
    // A local form, gone when the test ends, so it has to be withdrawn before then. Withdrawing
    // compares addresses: passing form while outro is registered leaves outro in place.
    FormPrincipalFalso outro;
    Nutilform::DefinirFormPrincipal(&outro);
    Nutilform::RetirarFormPrincipal(&form);  // not the main form any more: changes nothing
    EXPECT_EQ(Nutilform::FormPrincipal(), &outro);
    Nutilform::RetirarFormPrincipal(&outro);
    EXPECT_EQ(Nutilform::FormPrincipal(), nullptr);
    ASSERT_TRUE(confirmar("12", "01/03/2021", "31/03/2021"));
    // The sum is still the single refresh from the first Verificar: the last confirmation
    // succeeded with no form registered, and neither form was called.
    EXPECT_EQ(form.refrescos + outro.refrescos, 1);
}

class CabecalhoTest : public SelecaoTest {
protected:
    void SetUp() override {
        // The base goes first, since it opens the environment and inserts company 12, to which the
        // address below is linked. Company 13 gets no PESSOAENDERECO row, which makes it the one
        // without an address.
        SelecaoTest::SetUp();
        sql("INSERT INTO LOGRADORO (CODIGOLOGRADORO, NOMELOGRADORO) VALUES (1, 'Rua das Flores')");
        sql("INSERT INTO BAIRRO (CODIGOBAIRRO, NOMEBAIRRO) VALUES (1, 'Centro')");
        sql("INSERT INTO ENDERECO (CODIGOENDERECO, CODIGOLOGRADORO, CODIGOBAIRRO) VALUES (1, 1, 1)");
        sql("INSERT INTO PESSOAENDERECO (CODIGOPESSOAFIN, CODIGOENDERECO) VALUES (12, 1)");
        sql("INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) VALUES (13, 'Treze Imóveis')");
        sql("INSERT INTO ESCRITORIO (CODIGOESCRIT) VALUES (13)");
    }
    // Reads the header store directly, whereas var() goes through the data model.
    QString cab(const QString& n) const { return Nutildb::FExternalVar().Valor(n); }
};

TEST_F(CabecalhoTest, LoadsTheCompanyNameStreetAndDistrict) {
    ASSERT_TRUE(confirmar("12", "", ""));
    EXPECT_EQ(cab("pNOMEEMPRESA_Pad"), "Imobiliária Doze");
    EXPECT_EQ(cab("pLOGRADEMPRE_Pad"), "Rua das Flores");
    EXPECT_EQ(cab("pBAIRROEMPRE_Pad"), "Centro");
}

TEST_F(CabecalhoTest, ACompanyWithoutAddressRemovesTheAddressVariablesOfThePreviousOne) {
    ASSERT_TRUE(confirmar("12", "", ""));
    // The second company has a name but no address, so the name is replaced while the street and
    // district must be removed. Left in place, they would put company 12's address under company
    // 13's name.
    ASSERT_TRUE(confirmar("13", "", ""));
    EXPECT_EQ(cab("pNOMEEMPRESA_Pad"), "Treze Imóveis");
    EXPECT_FALSE(Nutildb::FExternalVar().Contem("pLOGRADEMPRE_Pad"));
    EXPECT_FALSE(Nutildb::FExternalVar().Contem("pBAIRROEMPRE_Pad"));
}

TEST_F(CabecalhoTest, NoCompanyOrAnUnknownOneLoadsNothing) {
    // Three ways to have no company: nothing typed, a text that is not a number, and a code with
    // no row. The selection is still confirmed in each.
    for (const char* codigo : {"", "abc", "99"}) {
        SCOPED_TRACE(codigo);
        // Cleared in each round so that whatever is found afterwards was loaded by that round's
        // confirmation.
        Nutildb::FExternalVar().Limpar();
        respostas.push_back({{{"CODIGOESCRIT", codigo}}, true});
        ASSERT_TRUE(sel->ShowSelecionar({"CODIGOESCRIT"}));
        // The whole store is checked, not just the header names, so the parameter variables of the
        // confirmed selection must not land in it either.
        EXPECT_TRUE(Nutildb::FExternalVar().Itens().empty());
    }
}

}  // namespace

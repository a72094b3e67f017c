// The sibling modules: an office enters its company, persons, a property with its
// owner, a bank account and an event through them, and the lists the rental modules
// look up show what was entered.
#include "AmbienteShell.h"
#include "Pacotes.h"
#include "Selecao.h"
#include "TnDMClientDataSet.h"

namespace {

class ModulosIrmaosTest : public kiv::teste::AmbienteShell {
protected:
    void SetUp() override {
        AmbienteShell::SetUp();
        // The dictionary library is opened along with the modules, whose fields take captions and
        // types from it.
        for (const char* lib : {"BriskdicVestar.dll", "nDuzPkPb.dll", "nDuzPkPbPes.dll", "nDuzPkPbEnd.dll", "nPaxPkPb.dll"})
            TnFrmMenu::AbrirPacote(lib);
    }
    void TearDown() override {
        // The modules opened by abrir() are not owned by the tests, so they are closed here,
        // before the base class takes down the environment they work in.
        TnRegistro::Atual().FecharTodos();
        AmbienteShell::TearDown();
    }
    // Creates the module by class name, opens its table and returns a reference. The caller must
    // not delete it; TearDown closes it.
    TnDMClientDataSet& abrir(const QString& classe) {
        auto* dm = dynamic_cast<TnDMClientDataSet*>(Nutilform::CriarDM(classe));
        // The cast gives null both when no module came back and when it is not a table module, so
        // either case ends here instead of in a null dereference.
        if (!dm) throw std::runtime_error("não é um módulo de tabela");
        dm->Abrir();
        return *dm;
    }
    // Types a new row and posts it.
    void inserir(TnDMClientDataSet& dm, const std::vector<std::pair<QString, QString>>& valores) {
        dm.nClientDataSet.Append();
        // Values go in as text in the order given, the way a user would type them, so the module's
        // own conversions and rules take part.
        for (const auto& [c, v] : valores) dm.Digitar(c, v);
        dm.nClientDataSet.Post();
    }
    QVariant valor(const QString& sqlTexto) {
        auto q = Nutildb::ExecutarSQL(banco.con(), sqlTexto);
        // An invalid QVariant stands for no row at all. A caller testing isNull() therefore cannot
        // tell a missing row from a NULL column.
        return q->IsEmpty() ? QVariant() : q->Fields(0).Value();
    }
};

TEST_F(ModulosIrmaosTest, AnOfficeEntersWhatTheRentalModulesNeed) {
    // The order matters from here on, because later records refer to earlier ones: persons before
    // the company and the groups, the property before its owner, and bank, agency and account in
    // that order.
    auto& pessoas = abrir("TnDuzDMPESSOAFINANCEIRO");
    inserir(pessoas, {{"CODIGOPESSOAFIN", "12"}, {"NOME", "Imobiliária Doze"}, {"TIPOINSCFEDERAL", "2"}});
    inserir(pessoas, {{"CODIGOPESSOAFIN", "100"}, {"NOME", "Ana Proprietária"}});
    inserir(pessoas, {{"CODIGOPESSOAFIN", "200"}, {"NOME", "Bruno Inquilino"}});
    // The company is entered by code alone. Its name comes from the person with the same code, 12,
    // as the company list shows further down.
    inserir(abrir("TnDuzDMEmpresa"), {{"CODIGOESCRIT", "12"}});
    auto& grupos = abrir("TnDuzDMPESSOAGRUPO");
    // Group 1 makes a person an owner and group 2 a tenant; the two filtered lists at the end
    // depend on these rows.
    inserir(grupos, {{"CODIGOPESSOAFIN", "100"}, {"TIPOGRUPOPESSOA", "1"}});
    inserir(grupos, {{"CODIGOPESSOAFIN", "200"}, {"TIPOGRUPOPESSOA", "2"}});
    inserir(abrir("TnDuzDMIMOVEL"), {{"CODIGOESCRIT", "12"}, {"CODIGOIMOVEL", "1"}, {"REF", "Apto 101"}, {"NEGOCIACAO", "1"}});
    inserir(abrir("TnDuzDMIMOVELPESSOA"),
            {{"CODIGOESCRIT", "12"}, {"CODIGOIMOVEL", "1"}, {"CODIGOPESSOAFIN", "100"}, {"PORCENTAGEM", "100"}, {"TIPOREPASSE", "2"}});
    inserir(abrir("TnDuzDMBANCO"), {{"CODIGOBANCO", "999"}, {"NOMEBANCO", "Banco da Praça"}});
    inserir(abrir("TnDuzDMAGENCIABANC"), {{"CODIGOAGENCIABANC", "1"}, {"CODIGOBANCO", "999"}, {"NRAGENCIA", "0001"}});
    inserir(abrir("TnDuzDMPESSOACONTABANC"),
            {{"CODIGOPESSOAFIN", "12"}, {"CODIGOCONTABANC", "1"}, {"CODIGOAGENCIABANC", "1"}, {"NRCONTABANC", "12345"}});
    inserir(abrir("nDuzDMEvento"), {{"CODIGOEVENTO", "1"}, {"DSEVENTO", "Aluguel"}, {"INQUILINO", "1"}, {"PROPRIETARIO", "1"}});

    // From here the tables are read with plain SQL, so the checks do not rely on the modules that
    // wrote the rows.
    EXPECT_EQ(valor("SELECT NOME FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = 12").toString(), "Imobiliária Doze");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ESCRITORIO WHERE CODIGOESCRIT = 12").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM IMOVELPESSOA WHERE CODIGOESCRIT = 12 AND CODIGOIMOVEL = 1 AND PORCENTAGEM = 100 "
                    "AND TIPOREPASSE = 2")
                  .toInt(),
              1);
    EXPECT_EQ(valor("SELECT RESPONSAVEL FROM IMOVELPESSOA WHERE CODIGOPESSOAFIN = 100").toString(), "0");  // its default
    EXPECT_EQ(valor("SELECT NRCONTABANC FROM PESSOACONTABANC WHERE CODIGOPESSOAFIN = 12").toString(), "12345");
    EXPECT_EQ(valor("SELECT DSEVENTO FROM EVENTO WHERE CODIGOEVENTO = 1").toString(), "Aluguel");

    // The company list answers the company by its CodigoEscrit column, with its name.
    auto& empresas = abrir("TnDuzDCEmpresa");
    ASSERT_TRUE(empresas.nClientDataSet.Locate("CodigoEscrit", {12}));
    EXPECT_EQ(empresas.Campo("NOME").AsString(), "Imobiliária Doze");
    // The tenant and owner lists hold only the persons of their group.
    auto& inquilinos = abrir("nDuzDCPESSOAINQUILINO");
    // Three persons were entered and just one is in group 2. The count is asserted first because
    // the next line reads the current record.
    ASSERT_EQ(inquilinos.nClientDataSet.RecordCount(), 1);
    EXPECT_EQ(inquilinos.Campo("CODIGOPESSOAFIN").AsInteger(), 200);
    auto& proprietarios = abrir("nDuzDCPESSOAPROPRIETARIO");
    ASSERT_EQ(proprietarios.nClientDataSet.RecordCount(), 1);
    EXPECT_EQ(proprietarios.Campo("CODIGOPESSOAFIN").AsInteger(), 100);
    auto& eventos = abrir("nDuzDCEvento");
    EXPECT_TRUE(eventos.nClientDataSet.Locate("CODIGOEVENTO", {1}));
}

TEST_F(ModulosIrmaosTest, RequiredFieldsAreRefusedInPortuguese) {
    auto& eventos = abrir("TnDuzDMEvento");
    eventos.nClientDataSet.Append();
    // The code is filled in and the description left out, so the description is the field to be
    // refused.
    eventos.Digitar("CODIGOEVENTO", "5");
    try {
        eventos.nClientDataSet.Post();
        FAIL() << "an event without description was stored";
    } catch (const EnFieldErro& e) {
        // The exception carries the column name for the program, while the message uses the
        // caption the user knows from the screen.
        EXPECT_EQ(e.Campo().toUpper(), "DSEVENTO");
        EXPECT_EQ(e.mensagem(), "O campo Descrição é obrigatório.");
    }
    // The refused row must not have reached the table.
    EXPECT_TRUE(valor("SELECT DSEVENTO FROM EVENTO WHERE CODIGOEVENTO = 5").isNull());
}

TEST_F(ModulosIrmaosTest, PropertiesFollowTheSelectedCompany) {
    // Rows are inserted parents first: person, company, property. Property code 1 exists in both
    // companies, so a list filtered by property alone would mix them up.
    sql("INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) VALUES (1, 'Um')");
    sql("INSERT INTO PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) VALUES (2, 'Dois')");
    sql("INSERT INTO ESCRITORIO (CODIGOESCRIT) VALUES (1)");
    sql("INSERT INTO ESCRITORIO (CODIGOESCRIT) VALUES (2)");
    sql("INSERT INTO IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, REF) VALUES (1, 1, 'A')");
    sql("INSERT INTO IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, REF) VALUES (2, 1, 'B')");
    sql("INSERT INTO IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, REF) VALUES (2, 2, 'C')");
    // The list is never handed this object; it finds the selection by itself. The object therefore
    // has to be alive, with its value set, when the list is opened.
    TnDMSelecao selecao;
    // The field is added with its type before it is given a value.
    selecao.nSelecao.Adicionar("CodigoEscrit", TnTipoCampo::Inteiro);
    selecao.nSelecao.Definir("CodigoEscrit", "2");
    auto& lista = abrir("TnDuzDCIMOVEL");
    // Company 2 has B and C. Finding A, which belongs to company 1, would mean that the selection
    // was ignored.
    EXPECT_EQ(lista.nClientDataSet.RecordCount(), 2);
    EXPECT_FALSE(lista.nClientDataSet.Locate("REF", {"A"}));
}

// Lists answer kind 2 and editing modules 1, each with its key, as the lookups and the
// rights screen ask the classes.
TEST_F(ModulosIrmaosTest, ClassesAnswerTheirKindAndKey) {
    // The kind tells lists from editing modules, and the key is a semicolon-separated column list
    // in which the order counts.
    struct Caso {
        const char* classe;
        int tipo;
        const char* chave;
    };
    for (const Caso& c : std::vector<Caso>{{"TnDuzDCPESSOAINQUILINO", 2, "CODIGOPESSOAFIN"},
                                           {"TnDuzDCPESSOAFINANCEIRO", 2, "CODIGOPESSOAFIN"},
                                           {"TnDuzDMPESSOAFINANCEIRO", 1, "CODIGOPESSOAFIN"},
                                           {"TnDuzDMIMOVEL", 1, "CODIGOESCRIT;CODIGOIMOVEL"}}) {
        SCOPED_TRACE(c.classe);
        // The class entry answers by itself; no module is created and no table opened for these
        // questions.
        const TnClasseModulo& k = TnRegistro::Atual().Classe(c.classe);
        EXPECT_EQ(k.tipoObjeto(), c.tipo);
        EXPECT_EQ(k.chavePrimaria(), c.chave);
    }
}

TEST_F(ModulosIrmaosTest, TheAgendaShortcutFindsItsModule) {
    // The class comes from nPaxPkPb.dll, opened in SetUp; the caption confirms that the name leads
    // to the agenda module.
    TnDM* dm = Nutilform::CriarDM("TnPaxDMAgendaUsuario");
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->Caption, "Agenda de Compromissos");
}

}  // namespace

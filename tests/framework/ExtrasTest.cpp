// Lookups of link fields with their filter hook, storing a row by key (GravarCDS), the
// field mapper, query results as datasets, the process launcher, choosers, form actions.
#include "BancoTeste.h"
#include "FieldMapper.h"
#include "FrameworkTeste.h"
#include "Nutildb.h"
#include "TnDMClientDataSet.h"
#include "TnDMPowerParam.h"
#include "Textos.h"

using kiv::teste::AmbienteFramework;
using kiv::teste::BancoTeste;

namespace {

// The list half of a pair over one table. CadCons names the partner that AbrirCadCons opens; the
// names drop the leading T of the class, and module lookups accept both forms, "nTesteDCIMOVEL"
// and "TnTesteDCIMOVEL".
class TnTesteDCIMOVEL : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteDCIMOVEL)
public:
    static QString ChavePrimaria() { return "CODIGOESCRIT;CODIGOIMOVEL"; }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_IMOVEL t_t";
        d.TipoForm = ntfConGrid;
        d.CadCons = "nTesteDMIMOVEL";
    }
};

class TnTesteDMIMOVEL : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteDMIMOVEL)
public:
    static QString ChavePrimaria() { return "CODIGOESCRIT;CODIGOIMOVEL"; }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_IMOVEL t_t";
        // Only the fields listed here are visible. The rent is still loaded, so ConfigurarCampo
        // can switch it and a test can read it, but its Visible flag is false.
        d.DefAdic.Atributos = "CODIGOESCRIT,CODIGOIMOVEL,DESCRICAO";
        d.CadCons = "nTesteDCIMOVEL";
    }
    void DataModuleCreate() override { CondicaoExtra = "t_t.ATIVO = '1'"; }  // the editing screen shows active properties
    // Whichever field is being configured, the rent is enabled only while the current row is
    // active, so its state follows the cursor.
    void ConfigurarCampo(TnField*) override { EdEnabledField("VALORALUGUEL", Campo("ATIVO").AsString() == "1"); }
};

class TnTesteDMLOCACAO : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteDMLOCACAO)
public:
    static QString ChavePrimaria() { return "CODIGOESCRIT;CODIGOLOCACAO"; }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_LOCACAO t_t";
        d.DefAdic.Ordem = "CODIGOESCRIT;CODIGOLOCACAO";
        // The link needs both columns because property codes repeat between companies: property 10
        // exists in company 1 and in company 2. With the property alone a lease could show the
        // wrong description.
        d.Campo("CODIGOIMOVEL").LinkKeyFields("CODIGOESCRIT;CODIGOIMOVEL").Rotulo("Imóvel");
    }
    // DESCRICAO and VALORALUGUEL are not columns of the lease table; they are display fields read
    // from the list module through the link declared above.
    void DataModuleCreate() override { AddFieldLookup("CODIGOIMOVEL", "nTesteDCIMOVEL", {"DESCRICAO", "VALORALUGUEL"}); }
    // Narrows what the lookup offers to active properties of the company in the current lease. The
    // text is built from that row, so for a lease of company 2 it reads "t_t.CodigoEscrit = 2 and
    // t_t.ATIVO = '1'".
    void DepoisCriarFiltro(TnField& campo, QString& filtro) override {
        if (campo.FieldName() == "CODIGOIMOVEL") filtro = "t_t.CodigoEscrit = " + Campo("CODIGOESCRIT").AsString() + " and t_t.ATIVO = '1'";
    }
};

class TnTesteDPConsulta : public TnDMPowerParam {
    KIV_CLASSE(TnTesteDPConsulta)
public:
    void DataModuleCreate() override {
        npqPowerParam.Adicionar({.alias = "pCodigoEscrit", .caption = "Empresa"});
        npqPowerParam.Adicionar({.alias = "pCodigoImovel", .caption = "Imóvel"});
        npqPowerParam.Adicionar({.alias = "pPasta", .caption = "Pasta", .dicionario = "DICPASTA", .ctrl = ntcPasta});
        // Two lookups on the same list module: this one holds a single choice, while the next
        // collects several, joined by semicolons.
        npqPowerParam.Adicionar({.alias = "pImovel", .caption = "Imóvel", .consulta = "nTesteDCIMOVEL", .consultaCampos = "CODIGOIMOVEL"});
        npqPowerParam.Adicionar({.alias = "pImoveis", .caption = "Imóveis", .consulta = "nTesteDCIMOVEL", .multiSelecao = true});
    }
    // Applies to every lookup parameter of this process, without looking at which one asks. The
    // company is read when the lookup opens, and the condition is added to what the filter already
    // holds.
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override {
        filtro = Nutil::Add(filtro, "t_t.CodigoEscrit = " + QString::number(Item("pCodigoEscrit").GetAsInteger()), " and ");
    }
};

}  // namespace
// Registration makes the classes reachable by name; CadCons, AddFieldLookup, consulta and the
// calls by text in the tests all rely on it.
KIV_REGISTRAR_MODULO(TnTesteDCIMOVEL)
KIV_REGISTRAR_MODULO(TnTesteDMIMOVEL)
KIV_REGISTRAR_MODULO(TnTesteDMLOCACAO)
KIV_REGISTRAR_MODULO(TnTesteDPConsulta)

class ExtrasTest : public ::testing::Test {
protected:
    // Property 10 exists in both companies with a different description and rent, so a link on
    // half of the key gives a wrong answer instead of none. Lease 2 of company 2 points to
    // property 99, which does not exist; the table has no foreign key, so the insert is accepted.
    void SetUp() override {
        Nutildb::ExecutarSQLDireto(
            banco.con(),
            "CREATE TABLE TESTE_IMOVEL (CODIGOESCRIT INTEGER NOT NULL, CODIGOIMOVEL INTEGER NOT NULL, "
            "DESCRICAO VARCHAR(60), VALORALUGUEL NUMERIC(18,2), ATIVO CHAR(1), PRIMARY KEY (CODIGOESCRIT, CODIGOIMOVEL))");
        Nutildb::ExecutarSQLDireto(banco.con(),
                                   "CREATE TABLE TESTE_LOCACAO (CODIGOESCRIT INTEGER NOT NULL, CODIGOLOCACAO INTEGER NOT NULL, "
                                   "CODIGOIMOVEL INTEGER, PRIMARY KEY (CODIGOESCRIT, CODIGOLOCACAO))");
        Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_IMOVEL VALUES (1, 10, 'Casa da praia', 1500.50, '1')");
        Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_IMOVEL VALUES (2, 10, 'Sala comercial', 900, '1')");
        Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_LOCACAO VALUES (1, 1, 10)");
        Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_LOCACAO VALUES (2, 1, 10)");
        Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_LOCACAO VALUES (2, 2, 99)");
    }
    // Tests never close the modules they open. This runs before the fixture's members are
    // destroyed, so the modules are closed while the database and the environment still exist.
    void TearDown() override { TnRegistro::Atual().FecharTodos(); }
    AmbienteFramework amb;
    BancoTeste banco;
};

TEST_F(ExtrasTest, LookupFieldsFollowTheRowAndTheLinkKeys) {
    auto* dm = Nutilform::CriarDM<TnTesteDMLOCACAO>("TnTesteDMLOCACAO");
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    TnClientDataSet& ds = dm->nClientDataSet;
    EXPECT_EQ(ds.FieldByName("DESCRICAO").FieldKind, TnFieldKind::fkLookup);
    EXPECT_TRUE(ds.FieldByName("DESCRICAO").ReadOnly);
    // The display fields belong to their link by the lookup, whatever their names.
    EXPECT_EQ(dm->CamposExibidos("codigoimovel"), (QStringList{"DESCRICAO", "VALORALUGUEL"}));
    EXPECT_TRUE(dm->CamposExibidos("CODIGOLOCACAO").isEmpty());
    EXPECT_TRUE(dm->CamposExibidos("NAOEXISTE").isEmpty());
    struct Caso {
        int escrit, locacao;
        QString descricao;
        QString aluguel;
    };
    const Caso casos[] = {{1, 1, "Casa da praia", "1500.50"}, {2, 1, "Sala comercial", "900.00"}, {2, 2, "", ""}};  // 99 does not resolve
    for (const auto& c : casos) {
        // Moving to a lease is enough for its display fields to change. For property 99 the link
        // finds nothing, and both the lookup value and the fields come back empty, without an
        // error.
        ASSERT_TRUE(ds.Locate("CODIGOESCRIT;CODIGOLOCACAO", {c.escrit, c.locacao}));
        EXPECT_EQ(ds.FieldByName("DESCRICAO").AsString(), c.descricao);
        EXPECT_EQ(dm->EdFindValueDataSetLookup("CODIGOIMOVEL", "VALORALUGUEL").isNull(), c.aluguel.isEmpty());
        EXPECT_EQ(ds.FieldByName("VALORALUGUEL").AsString(), c.aluguel);
    }
    // The loop ended on lease 2 of company 2, the one with property 99. Typing 10 resolves
    // together with the row's company 2, hence "Sala comercial" and not the house of company 1. No
    // Edit is called before: Digitar leaves the row ready to be posted.
    dm->Digitar("CODIGOIMOVEL", "10");  // typed: the description follows at once
    EXPECT_EQ(ds.FieldByName("DESCRICAO").AsString(), "Sala comercial");
    ds.Post();
    EXPECT_EQ(Nutildb::ExecutarSQL(banco.con(), "SELECT CODIGOIMOVEL FROM TESTE_LOCACAO WHERE CODIGOESCRIT = 2 AND CODIGOLOCACAO = 2")
                  ->Fields(0)
                  .AsInteger(),
              10);
    EXPECT_FALSE(dm->UltimoSQL().contains("DESCRICAO"));  // display fields are never written
    EXPECT_EQ(dm->FiltroLookup("CODIGOIMOVEL"), "t_t.CodigoEscrit = 2 and t_t.ATIVO = '1'");
    // A row that does not resolve gives null, as above, but asking for a lookup or a display field
    // that does not exist is a caller's mistake and throws.
    EXPECT_THROW(dm->EdFindValueDataSetLookup("CODIGOLOCACAO", "X"), kiv::Erro);  // no lookup on that field
    EXPECT_THROW(dm->EdFindValueDataSetLookup("CODIGOIMOVEL", "1; DROP TABLE X"), kiv::Erro);
}

TEST_F(ExtrasTest, ListModuleIsReadOnlyAndFormActionsSwitch) {
    auto* lista = Nutilform::CriarDM<TnTesteDCIMOVEL>("TnTesteDCIMOVEL");
    lista->Abrir();
    EXPECT_FALSE(lista->CampoEditavel(lista->Campo("DESCRICAO")));
    // The actions named are hidden and the others stay as they are. Actions are found by name in
    // any case, and an unknown name gives null, so callers must test the result.
    lista->ConfigurarActionForm({TnDMClientDataSet::nActFInserir, TnDMClientDataSet::nActFExcluir}, false);
    EXPECT_FALSE(lista->AcaoFormulario("actDataSetInsert")->Visible);
    EXPECT_FALSE(lista->AcaoFormulario("ACTDATASETDELETE")->Visible);
    EXPECT_TRUE(lista->AcaoFormulario("actDataSetPost")->Visible);
    EXPECT_EQ(lista->AcaoFormulario("actNada"), nullptr);
    auto* loc = Nutilform::CriarDM<TnTesteDMLOCACAO>("TnTesteDMLOCACAO");
    loc->Abrir();
    // The detail is tied to the current lease by company and property. The leases are ordered by
    // company and code, so the current one is lease 1 of company 1, and exactly one property
    // matches.
    auto* det = loc->CriarDetalhe("TnTesteDCIMOVEL", "CODIGOESCRIT;CODIGOIMOVEL");
    EXPECT_EQ(det->nClientDataSet.RecordCount(), 1);
    loc->EdVisibleDetalhe("nTesteDCIMOVEL", false);
    EXPECT_FALSE(det->DetalheVisivel);
}

TEST_F(ExtrasTest, GravarCDSUpdatesOrInsertsByKeyOnlyTableColumns) {
    TnClientDataSet ds;
    ds.AdicionarInteiro("CODIGOESCRIT");
    ds.AdicionarInteiro("CODIGOIMOVEL");
    ds.AdicionarTexto("DESCRICAO", 60);
    ds.AdicionarMarca();  // not a column of the table
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("CODIGOESCRIT").SetAsInteger(1);
    ds.FieldByName("CODIGOIMOVEL").SetAsInteger(10);
    ds.FieldByName("DESCRICAO").SetAsString("Casa reformada");
    ds.Post();
    // Key 1/10 is already in the table, so that row is updated. The mark column is in the dataset
    // but not in the table, and is left out of the command.
    Nutildb::GravarCDS("TESTE_IMOVEL", ds, "CODIGOESCRIT;CODIGOIMOVEL");
    ds.Edit();
    // Changing the key in memory does not rename the stored row: no row has key 1/11, so the
    // second call inserts one and property 10 stays, which gives two rows for company 1.
    ds.FieldByName("CODIGOIMOVEL").SetAsInteger(11);
    ds.Post();
    Nutildb::GravarCDS("TESTE_IMOVEL", ds, "CODIGOESCRIT;CODIGOIMOVEL");
    auto q = Nutildb::ExecutarSQL(banco.con(),
                                  "SELECT CODIGOIMOVEL, DESCRICAO, VALORALUGUEL FROM TESTE_IMOVEL WHERE CODIGOESCRIT = 1 ORDER BY 1");
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("DESCRICAO").AsString(), "Casa reformada");
    EXPECT_EQ(q->FieldByName("VALORALUGUEL").AsMoney(), kiv::Money::fromCents(150050));  // untouched column kept
    q->Next();
    EXPECT_EQ(q->FieldByName("CODIGOIMOVEL").AsInteger(), 11);
    // The table name goes into the command as text, so anything other than a plain name is
    // refused.
    EXPECT_THROW(Nutildb::GravarCDS("TESTE_IMOVEL; DELETE", ds, "CODIGOESCRIT"), kiv::Erro);
}

TEST_F(ExtrasTest, QueryAsDatasetAndFieldMapper) {
    auto ds =
        Nutildb::AbrirCDS("SELECT CODIGOESCRIT, CODIGOIMOVEL, DESCRICAO, VALORALUGUEL FROM TESTE_IMOVEL WHERE ATIVO = :a", {{"a", "1"}});
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->Sum("VALORALUGUEL").value<kiv::Decimal>(), kiv::Decimal(240050, 2));
    // The mapper works on the current row, and the filter leaves only the property of company 2 to
    // be that row.
    ds->SetFilter("CODIGOESCRIT = 2");
    ds->SetFiltered(true);
    struct Imovel {
        int CODIGOIMOVEL = 0;
        QString DESCRICAO;
        kiv::Money VALORALUGUEL;
    } im;
    TnFieldMapper m;
    // The mapper keeps references to these variables, not their values: reading fills them, and
    // Gravar later picks up the rent changed to 950.00. The variables must therefore live as long
    // as the mapper is used.
    m.Mapear("CODIGOIMOVEL", im.CODIGOIMOVEL).Mapear("DESCRICAO", im.DESCRICAO).Mapear("VALORALUGUEL", im.VALORALUGUEL);
    m.MapearFields(*ds);
    EXPECT_EQ(im.CODIGOIMOVEL, 10);
    EXPECT_EQ(im.DESCRICAO, "Sala comercial");
    EXPECT_EQ(im.VALORALUGUEL, kiv::Money::fromCents(90000));
    im.VALORALUGUEL = kiv::Money::fromCents(95000);
    // Gravar only assigns fields, so the caller has to open the edit before it and post after it.
    ds->Edit();
    m.Gravar(*ds);
    ds->Post();
    EXPECT_EQ(ds->FieldByName("VALORALUGUEL").AsString(), "950.00");
    bool b = false;
    TnFieldMapper ruim;
    // Mapping a name checks nothing, since no dataset is known yet; the missing field is reported
    // when the mapper reads one.
    ruim.Mapear("NAOEXISTE", b);
    EXPECT_THROW(ruim.Ler(*ds), kiv::Erro);
    EXPECT_THROW(Nutildb::AbrirCDS("SELECT CAST(1.5 AS DOUBLE PRECISION) AS X FROM RDB$DATABASE"), kiv::Erro);  // no floating point
}

TEST_F(ExtrasTest, ProcessLauncherPresetsParametersAndChoosersAnswerPaths) {
    // Presets are matched to the declared aliases in any case. A name the process does not declare
    // throws instead of being ignored, so a misspelt preset cannot go unnoticed.
    TnDMPowerParam* dp = Nutilform::ExecutarDP("nTesteDPConsulta", {{"pCodigoEscrit", "12"}, {"PCODIGOIMOVEL", "30"}});
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp->Param("pCodigoEscrit"), "12");
    EXPECT_EQ(dp->Param("pCodigoImovel"), "30");
    EXPECT_THROW(Nutilform::ExecutarDP("nTesteDPConsulta", {{"pNada", "1"}}), kiv::Erro);
    EXPECT_THROW(Nutilform::ExecutarDP("TnTesteDCIMOVEL", {}), kiv::Erro);  // not a process
    // The answer must be set before the chooser is called. An empty path stands for a cancelled
    // choice and is returned as empty text, with no error.
    amb.dialogos->ResponderCaminho("/tmp/remessas");
    EXPECT_EQ(Ndialogs::nEscolherPasta("Pasta"), "/tmp/remessas");
    amb.dialogos->ResponderCaminho("");
    EXPECT_EQ(Ndialogs::nEscolherArquivo("Arquivo de retorno"), "");
    EXPECT_EQ(amb.dialogos->Registros().back().tipo, TnTipoDialogo::Arquivo);
}

TEST_F(ExtrasTest, RegistryBuildsEveryClassActionsForTheHost) {
    TnListaAcoes l;
    TnRegistro::Atual().GerarAcoes(l, {}, {52});
    // Action names are "act" followed by the class name.
    EXPECT_NE(l.Find("actTnTesteDMCONTRATO"), nullptr);  // declared menu item of another test unit's module
    EXPECT_EQ(l.Find("actTnTesteDMLOCACAO"), nullptr);   // no menu item declared
}

TEST_F(ExtrasTest, ListRowOpensThePairedModuleFetchingARowOutsideItsFilter) {
    // An inactive property: the list shows it, but the editing module's own condition leaves it
    // out, so opening it from the list needs a fetch.
    Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_IMOVEL VALUES (1, 20, 'Terreno inativo', 0, '0')");
    auto* lista = Nutilform::CriarDM<TnTesteDCIMOVEL>("TnTesteDCIMOVEL");
    lista->Abrir();
    ASSERT_TRUE(lista->nClientDataSet.Locate("CODIGOESCRIT;CODIGOIMOVEL", {1, 20}));
    auto* cad = static_cast<TnTesteDMIMOVEL*>(lista->AbrirCadCons());
    ASSERT_NE(cad, nullptr);
    EXPECT_EQ(cad->ClassName(), "TnTesteDMIMOVEL");
    EXPECT_EQ(cad->Campo("DESCRICAO").AsString(), "Terreno inativo");  // fetched: outside the module's own filter
    // The two active properties met by the module's condition plus the inactive one fetched for
    // this opening.
    EXPECT_EQ(cad->nClientDataSet.RecordCount(), 3);
    // FetchRegistros answers how many rows it added. Both properties of company 1 are already
    // loaded, and a row already present is not added twice.
    EXPECT_EQ(cad->FetchRegistros("t_t.CODIGOESCRIT = 1"), 0);  // nothing new
    lista->nClientDataSet.First();
    EXPECT_EQ(lista->AbrirCadCons(), cad);  // the open instance, positioned on the row
    EXPECT_EQ(cad->Campo("CODIGOIMOVEL").AsInteger(), 10);
    EXPECT_THROW(Nutilform::CriarDM<TnTesteDMLOCACAO>("TnTesteDMLOCACAO")->AbrirCadCons(), kiv::Erro);  // no pair
    // Attributes limit the fields shown.
    EXPECT_TRUE(cad->Campo("DESCRICAO").Visible);
    EXPECT_FALSE(cad->Campo("VALORALUGUEL").Visible);
}

TEST_F(ExtrasTest, RendererIsToldOfFieldStatesAndFormChanges) {
    Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_IMOVEL VALUES (1, 20, 'Terreno inativo', 0, '0')");
    auto* cad = Nutilform::CriarDM<TnTesteDMIMOVEL>("TnTesteDMIMOVEL");
    QStringList avisos;
    // Attached before Abrir, so a notice sent while opening would be recorded too. None is
    // expected, because the first row is active and the rent starts enabled.
    cad->OnEstadoCampo = [&](TnField& f) { avisos << f.FieldName() + (f.Enabled ? ":on" : ":off"); };
    cad->Abrir();
    cad->FetchRegistros("t_t.CODIGOIMOVEL = 20");
    // The fetched inactive property is the last row: going there turns the rent off, and returning
    // to the first, active row turns it on again.
    cad->nClientDataSet.Last();
    cad->nClientDataSet.First();
    EXPECT_EQ(avisos, (QStringList{"VALORALUGUEL:off", "VALORALUGUEL:on"}));  // only real changes

    TnDMPowerParam* dp = Nutilform::ExecutarDP("nTesteDPConsulta", {});
    int mudancas = 0;
    dp->OnFormularioMudou = [&](TnDMPowerParam&) { ++mudancas; };
    EXPECT_TRUE(dp->ExecutarExterno());
    EXPECT_EQ(mudancas, 1);
    // The choices are joined by semicolons exactly as given; a range such as 5-9 stays a range and
    // is not expanded.
    dp->Item("pCodigoImovel").DefinirEscolhas({"1", "3", "5-9"});
    EXPECT_EQ(dp->Param("pCodigoImovel"), "1;3;5-9");
}

TEST_F(ExtrasTest, ParameterLookupChoosesFromTheListWithTheModuleFilter) {
    Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_IMOVEL VALUES (2, 30, 'Galpão', 3000, '1')");
    TnDMPowerParam* dp = Nutilform::ExecutarDP("nTesteDPConsulta", {{"pCodigoEscrit", "2"}});
    QList<int> vistos;
    int escolher = 30;
    // Stands in for the user. The hook leaves the list's cursor on the chosen row and answers
    // true, or answers false for a cancelled choice. It is reached through a static function, so
    // it is shared by all processes, not owned by dp.
    TnDMPowerParam::EscolherDaLista() = [&](TnDMClientDataSet& lista) {
        for (lista.nClientDataSet.First(); !lista.nClientDataSet.Eof(); lista.nClientDataSet.Next())
            vistos << lista.Campo("CODIGOIMOVEL").AsInteger();
        return escolher > 0 && lista.nClientDataSet.Locate("CODIGOIMOVEL", {escolher});
    };
    EXPECT_TRUE(dp->ConsultarParametro("pImovel"));
    EXPECT_EQ(dp->Param("pImovel"), "30");
    // Checked before the next lookups, as each call appends to vistos. Without the module's
    // filter, property 10 of company 1 would appear here as well.
    EXPECT_EQ(vistos, (QList<int>{10, 30}));  // only the company's properties
    EXPECT_TRUE(dp->ConsultarParametro("pImoveis"));
    escolher = 10;
    EXPECT_TRUE(dp->ConsultarParametro("pImoveis"));
    EXPECT_TRUE(dp->ConsultarParametro("pImoveis"));  // chosen twice: kept once
    // The choices keep the order in which they were made: 30, then 10, with the repeated 10
    // ignored.
    EXPECT_EQ(dp->Param("pImoveis"), "30;10");
    escolher = 0;  // cancelled
    EXPECT_FALSE(dp->ConsultarParametro("pImovel"));
    // A cancelled lookup leaves the earlier choice in place.
    EXPECT_EQ(dp->Param("pImovel"), "30");
    EXPECT_THROW(dp->ConsultarParametro("pPasta"), kiv::Erro);  // no lookup
    // The hook refers to local variables of this test and would outlive them, so it has to be
    // cleared before the test ends.
    TnDMPowerParam::EscolherDaLista() = nullptr;
}

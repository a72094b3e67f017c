// A small table module of the tests' own over tables of its own: post reaching the
// database at once with the event order, field rules, key lock, audit columns,
// master/detail with auto-increment within the master.
#include "BancoTeste.h"
#include "FrameworkTeste.h"
#include "Nutildb.h"
#include "TnDMClientDataSet.h"

using kiv::teste::AmbienteFramework;
using kiv::teste::BancoTeste;

namespace {

// The contract module's hooks append to this list, and the insert test compares it whole. A hook
// that logs before calling the inherited method shows up ahead of what that method triggers; one
// that logs after shows up behind it.
QStringList eventos;

class TnTesteDMCONTRATO : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteDMCONTRATO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO"); }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.DefAdic.Ordem = "CODIGOESCRIT,CODIGOCONTRATO";
        // The tests here set no company, and the rows of both companies from SetUp are loaded.
        d.DefAdic.VerificaSelecao = "CODIGOESCRIT";
        d.DefAdic.Menus = {{.Caption = "Contratos de teste", .Category = "02 Movimentos", .Index = 3, .Modulo = "nKiv;nDuz"}};
        d.CommandText = "SELECT t_t.* FROM TESTE_CONTRATO t_t";
        d.Caption = "Contrato";
        // Locks the key of a stored record, for typing and again at post; while inserting, the key
        // stays writable.
        d.PodeAlterarChave = false;
        // The number counts within the key columns before it, here the company. Since the company
        // is typed after Append, the number is still blank then; the bypass insert leaves it blank
        // and it is filled by the post. A number typed by hand, such as 8, is kept.
        d.Campo("CODIGOCONTRATO").AutoIncrementar().Rotulo("Contrato");
        // The label is also the name used in messages: "O campo Descrição é obrigatório."
        d.Campo("DESCRICAO").Obrigatorio().Rotulo("Descrição");
        d.Campo("VALOR").Rotulo("Valor");
    }
    int configuracoes = 0;

protected:
    void nClientDataSetBeforeInsert(TnClientDataSet& ds) override { eventos << "BeforeInsert"; }
    void nClientDataSetNewRecord(TnClientDataSet& ds) override {
        eventos << "NewRecord:" + ds.FieldByName("CODIGOCONTRATO").AsString();
        // A default set here is in place before the user types. It reads back as 10.00 because the
        // column has two decimals.
        ds.FieldByName("VALOR").SetAsString("10");
    }
    // The inherited part goes first, so the steps it triggers are logged ahead of AfterInsert.
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override {
        TnDMClientDataSet::nClientDataSetAfterInsert(ds);
        eventos << "AfterInsert";
    }
    // Replaces the inherited step without calling it; the insert test just needs to see when it
    // happens.
    void ConfigurarAutoValor() override { eventos << "ConfigurarAutoValor"; }
    // Logged before the inherited call, so ValidarDado appears after it in the list.
    void nClientDataSetBeforePost(TnClientDataSet& ds) override {
        eventos << "BeforePost";
        TnDMClientDataSet::nClientDataSetBeforePost(ds);
    }
    // If the inherited check throws, the rule on the value is not reached. With the bypass set,
    // this rule alone is skipped: an import may store -1.00, while typing -5 is refused with VALOR
    // as the field at fault.
    void ValidarDado() override {
        eventos << "ValidarDado";
        TnDMClientDataSet::ValidarDado();
        if (!Bypass() && Campo("VALOR").AsMoney().isNegative()) EnField(Campo("VALOR"), "O valor não pode ser negativo.");
    }
    void nClientDataSetAfterPost(TnClientDataSet& ds) override {
        // Asks the database, not the dataset, so the number proves the row was written before this
        // event. In the insert test it is 3: two rows from SetUp plus the new one.
        auto q = Nutildb::ExecutarSQL("SELECT COUNT(*) FROM TESTE_CONTRATO");
        eventos << "AfterPost:" + q->Fields(0).AsString();  // the row is already in the database
        TnDMClientDataSet::nClientDataSetAfterPost(ds);
    }
    // Ignores which field it was called for and works out the state of VALOR again from the
    // current record, so moving between an open and a closed contract updates it. A null SITUACAO
    // reads as empty text and leaves the field enabled.
    void ConfigurarCampo(TnField* campo) override {
        ++configuracoes;
        // Nothing may change on a closed contract.
        EdEnabledField("VALOR", Campo("SITUACAO").AsString() != "F");
    }
};

// The contract with its amendments on a tab of its form.
class TnTesteDMCONTRATOFORM : public TnTesteDMCONTRATO {
    KIV_CLASSE(TnTesteDMCONTRATOFORM)
public:
    // Null until DepoisConfigurar has run.
    TnDMClientDataSet* aditivos = nullptr;

protected:
    // Runs before the controls are built, so a label or group changed here reaches them.
    void AntesConfigurar(TnFormulario& form) override {
        Campo("DESCRICAO").DisplayLabel = "Objeto do contrato";
        Campo("VALOR").Definicao.Grupo = "Valores";
    }
    // Needs the controls to exist already. The page control is created before the detail because
    // the detail gets its tab there, titled with its own caption.
    void DepoisConfigurar(TnFormulario& form) override {
        EdVisibleField("OBS", false);
        TnPageControl* pc = form.CriarPageControl("pcDetalhes", 200);
        aditivos = CriarDetalhe("TnTesteDMADITIVO", "CODIGOESCRIT;CODIGOCONTRATO", GetSufixo(), pc);
        form.CriarRotulo("lblSituacao", "Contrato encerrado", "SITUACAO")->Cor = "#FF0000";
    }
};

class TnTesteDMADITIVO : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteDMADITIVO)
public:
    // The first two columns are the contract's key and serve as the link to the master; the last
    // one numbers the amendments within that contract.
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;NUMEROADITIVO"); }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_ADITIVO t_t";
        d.DefAdic.Ordem = "CODIGOESCRIT;CODIGOCONTRATO;NUMEROADITIVO";
        d.Caption = "Aditivos";
        d.Campo("NUMEROADITIVO").AutoIncrementar();
    }
};

}  // namespace
KIV_REGISTRAR_MODULO(TnTesteDMCONTRATO)
KIV_REGISTRAR_MODULO(TnTesteDMADITIVO)
KIV_REGISTRAR_MODULO(TnTesteDMCONTRATOFORM)

class TabelaTest : public ::testing::Test {
protected:
    void SetUp() override {
        eventos.clear();
        // The last two columns before the key are the audit columns, which the framework fills at
        // post. This table must come first, as the amendments refer to it.
        Nutildb::ExecutarSQLDireto(banco.con(),
                                   "CREATE TABLE TESTE_CONTRATO (CODIGOESCRIT INTEGER NOT NULL, CODIGOCONTRATO INTEGER NOT NULL, "
                                   "DESCRICAO VARCHAR(40) NOT NULL, VALOR NUMERIC(18,2), SITUACAO CHAR(1), OBS BLOB SUB_TYPE TEXT, "
                                   "CODIGOUSUARIO SMALLINT, DATAHORAALTER TIMESTAMP, PRIMARY KEY (CODIGOESCRIT, CODIGOCONTRATO))");
        // Deleting a contract takes its amendments along, so they can never be what blocks the
        // delete.
        Nutildb::ExecutarSQLDireto(
            banco.con(),
            "CREATE TABLE TESTE_ADITIVO (CODIGOESCRIT INTEGER NOT NULL, CODIGOCONTRATO INTEGER NOT NULL, "
            "NUMEROADITIVO INTEGER NOT NULL, VALOR NUMERIC(18,2), PRIMARY KEY (CODIGOESCRIT, CODIGOCONTRATO, NUMEROADITIVO), "
            "FOREIGN KEY (CODIGOESCRIT, CODIGOCONTRATO) REFERENCES TESTE_CONTRATO ON DELETE CASCADE)");
        // The open contract: no SITUACAO, and a blob whose survival the update test checks.
        Nutildb::ExecuteCommand(banco.con(),
                                "INSERT INTO TESTE_CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, DESCRICAO, VALOR, OBS) "
                                "VALUES (1, 1, 'Primeiro', 100, 'observação longa')");
        // The closed contract, in another company; its F is what disables VALOR.
        Nutildb::ExecuteCommand(banco.con(),
                                "INSERT INTO TESTE_CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, DESCRICAO, VALOR, SITUACAO) "
                                "VALUES (2, 7, 'Outra empresa', 50, 'F')");
        // Set before anything is posted, since the audit column of a new row must receive user 1.
        banco.con().DefinirUsuario(1, "ADMINISTRADOR");
        // The name differs from the registered class in its first letter and in case, and still
        // has to find it.
        dm = Nutilform::CriarDM<TnTesteDMCONTRATO>("nTesteDMContrato");
        ASSERT_NE(dm, nullptr);
        dm->Abrir();
    }
    // Closes the modules while the database member still exists; the members are destroyed after
    // this.
    void TearDown() override { TnRegistro::Atual().FecharTodos(); }
    // Reads the first column of the first row straight from the database, bypassing the dataset
    // under test. The query must return a row.
    QVariant noBanco(const QString& sql) { return Nutildb::ExecutarSQL(banco.con(), sql)->Fields(0).Value(); }

    AmbienteFramework amb;
    BancoTeste banco;
    TnTesteDMCONTRATO* dm = nullptr;
};

TEST_F(TabelaTest, DeclarationMakesTypedFieldsAndClassAnswers) {
    TnClientDataSet& ds = dm->nClientDataSet;
    // Table and alias are both taken from the text of the SELECT; the declaration states neither
    // on its own.
    EXPECT_EQ(dm->Tabela(), "TESTE_CONTRATO");
    EXPECT_EQ(dm->Alias(), "t_t");
    EXPECT_EQ(ds.RecordCount(), 2);
    // Type, scale and size come from the table's columns, NUMERIC(18,2) and VARCHAR(40); the
    // declaration adds labels and rules.
    EXPECT_EQ(ds.FieldByName("VALOR").Tipo(), TnTipoCampo::Decimal);
    EXPECT_EQ(ds.FieldByName("VALOR").Escala(), 2);
    EXPECT_EQ(ds.FieldByName("DESCRICAO").Size(), 40);
    EXPECT_EQ(ds.FieldByName("OBS").Tipo(), TnTipoCampo::Blob);
    EXPECT_EQ(ds.FieldByName("DESCRICAO").DisplayLabel, "Descrição");
    EXPECT_TRUE(ds.FieldByName("DESCRICAO").Required);
    EXPECT_TRUE(ds.FieldByName("CODIGOCONTRATO").EhChave);
    EXPECT_EQ(dm->Chave(), "CODIGOESCRIT;CODIGOCONTRATO");
    const auto& c = TnRegistro::Atual().Classe("TnTesteDMCONTRATO");
    EXPECT_EQ(c.verificaSelecao(), "CODIGOESCRIT");  // from the declaration
    EXPECT_EQ(c.tipoObjeto(), 1);
    TnListaAcoes l;
    // The same menu declaration gives one action for 50 and none for 51, so the number decides
    // whether the entry appears.
    c.gerarPrincAction(l, {}, {50});
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l[0].Name, "actTnTesteDMCONTRATO");
    EXPECT_EQ(l[0].Category, "02 Movimentos");
    EXPECT_EQ(l[0].VerificaSelecao, "CODIGOESCRIT");
    TnListaAcoes nenhuma;
    c.gerarPrincAction(nenhuma, {}, {51});
    EXPECT_EQ(nenhuma.Count(), 0);
}

TEST_F(TabelaTest, InsertPostsAtOnceWithTheEventOrderAndAuditColumns) {
    TnClientDataSet& ds = dm->nClientDataSet;
    ds.Append();
    ds.FieldByName("CODIGOESCRIT").SetAsInteger(1);  // the automatic key counts within the company
    // Setting the company does not fill the number yet; the blank field reads as 0.
    EXPECT_EQ(ds.FieldByName("CODIGOCONTRATO").AsInteger(), 0);
    ds.Cancel();
    // The cancelled Append above logged its own events, which would spoil the comparison below.
    eventos.clear();
    ds.Append();
    EXPECT_EQ(ds.FieldByName("VALOR").AsString(), "10.00");
    ds.FieldByName("CODIGOESCRIT").SetAsInteger(2);
    ds.FieldByName("CODIGOCONTRATO").SetAsInteger(8);
    ds.FieldByName("DESCRICAO").SetAsString("Novo");
    ds.Post();
    // Nothing follows "NewRecord:" because the contract number is still blank at that point.
    EXPECT_EQ(eventos, (QStringList{"BeforeInsert", "NewRecord:", "ConfigurarAutoValor", "AfterInsert", "BeforePost", "ValidarDado",
                                    "AfterPost:3"}));
    EXPECT_EQ(noBanco("SELECT DESCRICAO FROM TESTE_CONTRATO WHERE CODIGOESCRIT = 2 AND CODIGOCONTRATO = 8").toString(), "Novo");
    EXPECT_EQ(noBanco("SELECT CODIGOUSUARIO FROM TESTE_CONTRATO WHERE CODIGOCONTRATO = 8").toInt(), 1);
    EXPECT_FALSE(noBanco("SELECT DATAHORAALTER FROM TESTE_CONTRATO WHERE CODIGOCONTRATO = 8").isNull());
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldByName("CODIGOCONTRATO").AsInteger(), 8);
    // Survives a reopen of the database: it was committed.
    banco.reabrir();
    EXPECT_EQ(Nutildb::ExecutarSQL(banco.con(), "SELECT COUNT(*) FROM TESTE_CONTRATO")->Fields(0).AsInteger(), 3);
}

TEST_F(TabelaTest, UpdateWritesOnlyChangedColumnsAndDeleteByKey) {
    TnClientDataSet& ds = dm->nClientDataSet;
    ASSERT_TRUE(ds.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 1}));
    ds.Edit();
    ds.FieldByName("VALOR").SetAsString("123,45");
    ds.Post();
    // Columns the user did not touch must stay out of the statement; otherwise the post would
    // write their old values over a change made elsewhere.
    const QString sql = dm->UltimoSQL();
    EXPECT_TRUE(sql.startsWith("UPDATE TESTE_CONTRATO SET ")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("VALOR = ")) << sql.toStdString();
    EXPECT_FALSE(sql.contains("DESCRICAO")) << sql.toStdString();
    EXPECT_FALSE(sql.contains("OBS")) << sql.toStdString();  // the blob did not change
    EXPECT_TRUE(sql.endsWith("WHERE CODIGOESCRIT = :k4 AND CODIGOCONTRATO = :k5") || sql.contains("WHERE CODIGOESCRIT = :k"))
        << sql.toStdString();
    // The pair is the digits and the number of decimals: 12345 with 2 is 123.45, the value typed
    // with a comma.
    EXPECT_EQ(noBanco("SELECT VALOR FROM TESTE_CONTRATO WHERE CODIGOCONTRATO = 1").value<kiv::Decimal>(), kiv::Decimal(12345, 2));
    EXPECT_EQ(noBanco("SELECT OBS FROM TESTE_CONTRATO WHERE CODIGOCONTRATO = 1").toString(), "observação longa");

    ds.Edit();
    ds.FieldByName("OBS").SetAsString("nova observação");
    ds.Post();
    EXPECT_TRUE(dm->UltimoSQL().contains("OBS = "));
    EXPECT_EQ(noBanco("SELECT OBS FROM TESTE_CONTRATO WHERE CODIGOCONTRATO = 1").toString(), "nova observação");

    // Removes contract 1 from the dataset and the database in one step, leaving contract 7.
    ds.Delete();
    EXPECT_EQ(noBanco("SELECT COUNT(*) FROM TESTE_CONTRATO").toInt(), 1);
    EXPECT_EQ(ds.RecordCount(), 1);
    // A row another user deleted meanwhile.
    Nutildb::ExecuteCommand(banco.con(), "DELETE FROM TESTE_CONTRATO");
    // The dataset still holds contract 7, so editing works; the failure comes at post, when the
    // UPDATE by key finds no row.
    ds.Edit();
    // This contract is closed, yet a write by code goes in: the disabled state is enforced by
    // Digitar.
    ds.FieldByName("VALOR").SetAsString("1");
    try {
        ds.Post();
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "O registro foi alterado ou excluído por outro usuário. Atualize a tela e tente de novo.");
    }
    // The edit stays open, so what was typed is not lost.
    EXPECT_EQ(ds.State(), dsEdit);
}

TEST_F(TabelaTest, RefusedPostsLeaveTheRowAsTypedAndWriteNothing) {
    struct Caso {
        QString descricao, valor;
        int escrit, contrato;
        QString campo, texto;
    };
    // Spaces alone count as empty for a required field. The last value has 17 digits and the
    // column adds two decimals, which makes 19 and exceeds the limit of 18.
    const Caso casos[] = {
        {"", "1", 3, 1, "DESCRICAO", "O campo Descrição é obrigatório."},
        {"   ", "1", 3, 1, "DESCRICAO", "O campo Descrição é obrigatório."},
        {"x", "-5", 3, 1, "VALOR", "O valor não pode ser negativo."},
        {"x", "12345678901234567", 3, 1, "VALOR", "O campo Valor aceita no máximo 18 dígitos."},
    };
    TnClientDataSet& ds = dm->nClientDataSet;
    for (const auto& c : casos) {
        ds.Append();
        ds.FieldByName("CODIGOESCRIT").SetAsInteger(c.escrit);
        ds.FieldByName("CODIGOCONTRATO").SetAsInteger(c.contrato);
        ds.FieldByName("DESCRICAO").SetAsString(c.descricao);
        ds.FieldByName("VALOR").SetAsString(c.valor);
        try {
            ds.Post();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.texto.toStdString();
        } catch (const EnFieldErro& e) {
            EXPECT_EQ(e.Campo(), c.campo);
            EXPECT_EQ(e.mensagem(), c.texto);
        }
        // A refused post leaves the insert open with the text as typed, even the three spaces;
        // Cancel then clears the way for the next case.
        EXPECT_EQ(ds.State(), dsInsert);
        EXPECT_EQ(ds.FieldByName("DESCRICAO").AsString(), c.descricao);
        ds.Cancel();
    }
    EXPECT_EQ(noBanco("SELECT COUNT(*) FROM TESTE_CONTRATO").toInt(), 2);
    // A key already in use: the database refusal comes back in Portuguese.
    ds.Append();
    // Company 2 already has contract 7 from SetUp. The fields pass the checks, so it is the
    // primary key that refuses the row.
    ds.FieldByName("CODIGOESCRIT").SetAsInteger(2);
    ds.FieldByName("CODIGOCONTRATO").SetAsInteger(7);
    ds.FieldByName("DESCRICAO").SetAsString("Repetido");
    try {
        ds.Post();
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_TRUE(e.mensagem().startsWith("Não foi possível gravar o registro: ")) << e.mensagem().toStdString();
    }
    EXPECT_EQ(ds.State(), dsInsert);
    // The bypass flag skips the module's own checks, not the framework's.
    ds.Cancel();
    TnAcessoBypass::SetBypass(*dm, true);
    ds.Append();
    ds.FieldByName("CODIGOESCRIT").SetAsInteger(4);
    ds.FieldByName("DESCRICAO").SetAsString("Importado");
    ds.FieldByName("VALOR").SetAsString("-1");
    ds.Post();
    EXPECT_EQ(noBanco("SELECT VALOR FROM TESTE_CONTRATO WHERE CODIGOESCRIT = 4").value<kiv::Decimal>(), kiv::Decimal(-100, 2));
    TnAcessoBypass::SetBypass(*dm, false);
}

TEST_F(TabelaTest, FieldRulesAndKeyLockOnTheForm) {
    TnClientDataSet& ds = dm->nClientDataSet;
    // Moving to the record is enough to apply ConfigurarCampo; no edit is needed.
    ASSERT_TRUE(ds.Locate("CODIGOESCRIT;CODIGOCONTRATO", {2, 7}));  // closed contract
    EXPECT_FALSE(ds.FieldByName("VALOR").Enabled);
    try {
        dm->Digitar("VALOR", "1");
        FAIL();
    } catch (const EnFieldErro& e) {
        EXPECT_EQ(e.mensagem(), "O campo Valor não pode ser alterado.");
    }
    EXPECT_FALSE(dm->CampoEditavel(ds.FieldByName("CODIGOCONTRATO")));  // stored key is locked
    EXPECT_THROW(dm->Digitar("CODIGOCONTRATO", "9"), EnFieldErro);
    ds.First();  // open contract
    EXPECT_TRUE(ds.FieldByName("VALOR").Enabled);
    QStringList log;
    ds.FieldByName("VALOR").Definicao.OnChange.Ligar([&](TnField& f) { log << "DefIntChange:" + f.AsString(); });
    // Starts the edit by itself, as typing on the form would. The handler already sees the value
    // with two decimals, 7.50.
    dm->Digitar("VALOR", "7,5");
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(log, QStringList{"DefIntChange:7.50"});
    // Key changed by code while editing: refused by the check before the post.
    ds.FieldByName("CODIGOCONTRATO").SetAsInteger(99);
    EXPECT_THROW(ds.Post(), EnFieldErro);
    ds.Cancel();
    ds.Append();
    EXPECT_TRUE(dm->CampoEditavel(ds.FieldByName("CODIGOCONTRATO")));  // writable while inserting
    ds.Cancel();
}

TEST_F(TabelaTest, DetailFollowsMasterAndNumbersWithinIt) {
    // The link columns are matched without regard to case.
    TnDMClientDataSet* ad = dm->CriarDetalhe("TnTesteDMADITIVO", "CodigoEscrit;CODIGOCONTRATO");
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->DmMaster(), dm);
    EXPECT_EQ(dm->Detalhe(0), ad);
    EXPECT_EQ(dm->Detalhe(1), nullptr);
    TnClientDataSet& m = dm->nClientDataSet;
    TnClientDataSet& d = ad->nClientDataSet;
    // The detail takes its link values from the master's current record, so the master must be
    // placed before the Append.
    ASSERT_TRUE(m.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 1}));
    for (int i = 0; i < 2; ++i) {
        d.Append();
        EXPECT_EQ(d.FieldByName("CODIGOESCRIT").AsInteger(), 1);  // link values copied
        EXPECT_EQ(d.FieldByName("CODIGOCONTRATO").AsInteger(), 1);
        // Numbered at Append already, unlike the contract, because the columns it counts within
        // are copied from the master at once.
        EXPECT_EQ(d.FieldByName("NUMEROADITIVO").AsInteger(), i + 1);
        d.Post();
    }
    ASSERT_TRUE(m.Locate("CODIGOESCRIT;CODIGOCONTRATO", {2, 7}));
    EXPECT_TRUE(d.IsEmpty());
    d.Append();
    EXPECT_EQ(d.FieldByName("NUMEROADITIVO").AsInteger(), 1);  // counts within this contract
    d.Post();
    // Back on contract 1, the detail shows its own two amendments again; the table holds three in
    // all.
    m.First();
    EXPECT_EQ(d.RecordCount(), 2);
    EXPECT_EQ(noBanco("SELECT COUNT(*) FROM TESTE_ADITIVO").toInt(), 3);
    // Another user took the next number meanwhile: it is taken again at post.
    d.Append();
    EXPECT_EQ(d.FieldByName("NUMEROADITIVO").AsInteger(), 3);
    // Takes number 3 after the Append above had reserved it on screen. The post must not fail on
    // the duplicate key but move on to 4.
    Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_ADITIVO (CODIGOESCRIT, CODIGOCONTRATO, NUMEROADITIVO) VALUES (1, 1, 3)");
    d.Post();
    EXPECT_EQ(d.FieldByName("NUMEROADITIVO").AsInteger(), 4);
    // With the master inserting, the detail shows nothing; a detail insert stores the master first.
    m.Append();
    m.FieldByName("CODIGOESCRIT").SetAsInteger(1);
    m.FieldByName("CODIGOCONTRATO").SetAsInteger(50);
    m.FieldByName("DESCRICAO").SetAsString("Com aditivo");
    EXPECT_TRUE(d.IsEmpty());
    // The foreign key does not allow an amendment without its contract, so this Append posts the
    // master and leaves it in browse state.
    d.Append();
    EXPECT_EQ(m.State(), dsBrowse);
    EXPECT_EQ(d.FieldByName("CODIGOCONTRATO").AsInteger(), 50);
    d.Post();
    EXPECT_EQ(noBanco("SELECT COUNT(*) FROM TESTE_ADITIVO WHERE CODIGOCONTRATO = 50").toInt(), 1);
    // A master still used by a row the database protects: the delete is refused and the row stays.
    Nutildb::ExecutarSQLDireto(banco.con(),
                               "CREATE TABLE TESTE_USO (CODIGOESCRIT INTEGER NOT NULL, CODIGOCONTRATO INTEGER NOT NULL, "
                               "FOREIGN KEY (CODIGOESCRIT, CODIGOCONTRATO) REFERENCES TESTE_CONTRATO)");
    // This reference has no cascade, unlike that of the amendments, so the database refuses to
    // delete contract 50.
    Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_USO VALUES (1, 50)");
    ASSERT_TRUE(m.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 50}));
    try {
        m.Delete();
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_TRUE(e.mensagem().startsWith("Não foi possível excluir o registro: ")) << e.mensagem().toStdString();
    }
    // The refused delete must leave the record in the dataset as well as in the table.
    EXPECT_TRUE(m.Locate("CODIGOESCRIT;CODIGOCONTRATO", {1, 50}));
    EXPECT_EQ(noBanco("SELECT COUNT(*) FROM TESTE_CONTRATO WHERE CODIGOCONTRATO = 50").toInt(), 1);
}

TEST_F(TabelaTest, RefreshKeepsTheCurrentKeyAndAtualizarDMReachesOpenInstances) {
    TnClientDataSet& ds = dm->nClientDataSet;
    // Contract 7 is second of two here. The row for company 0 inserted below sorts first and
    // pushes it to third, so a refresh that kept the position instead of the key would land on
    // contract 1.
    ASSERT_TRUE(ds.Locate("CODIGOESCRIT;CODIGOCONTRATO", {2, 7}));
    Nutildb::ExecuteCommand(banco.con(), "UPDATE TESTE_CONTRATO SET DESCRICAO = 'Mudou fora' WHERE CODIGOCONTRATO = 7");
    Nutildb::ExecuteCommand(banco.con(),
                            "INSERT INTO TESTE_CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, DESCRICAO) VALUES (0, 1, 'Antes de todos')");
    // Reaches the open module by name; the test never refreshes the dataset itself.
    Nutildb::AtualizarDM("nTesteDMCONTRATO");
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName("CODIGOCONTRATO").AsInteger(), 7);
    EXPECT_EQ(ds.FieldByName("DESCRICAO").AsString(), "Mudou fora");
    ds.First();
    EXPECT_EQ(ds.FieldByName("DESCRICAO").AsString(), "Antes de todos");  // ordered by the declared key order
}

TEST_F(TabelaTest, FormModelHoldsControlsGroupsTabsAndLabels) {
    auto* f = Nutilform::CriarDM<TnTesteDMCONTRATOFORM>("TnTesteDMCONTRATOFORM");
    f->Abrir();
    TnFormulario* form = f->Formulario();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption, "Contrato");
    QStringList campos;
    // The controls follow the column order of the table, and a hidden field such as OBS still has
    // one.
    for (const auto& c : form->Controles()) campos << c.campo->FieldName();
    EXPECT_EQ(campos,
              (QStringList{"CODIGOESCRIT", "CODIGOCONTRATO", "DESCRICAO", "VALOR", "SITUACAO", "OBS", "CODIGOUSUARIO", "DATAHORAALTER"}));
    ASSERT_NE(form->EdFindFieldControl("descricao"), nullptr);
    EXPECT_EQ(form->EdFindFieldControl("DESCRICAO")->campo->DisplayLabel, "Objeto do contrato");  // changed before the form was built
    EXPECT_EQ(form->EdFindFieldControl("VALOR")->grupo, "Valores");
    EXPECT_FALSE(form->EdFindFieldControl("OBS")->campo->Visible);
    EXPECT_EQ(form->EdFindFieldControl("NAOEXISTE"), nullptr);
    ASSERT_EQ(form->PageControls().size(), 1u);
    const TnPageControl& pc = *form->PageControls()[0];
    ASSERT_EQ(pc.Tabs().size(), 1u);
    EXPECT_EQ(pc.Tabs()[0]->Caption, "Aditivos");  // the detail dataset's caption
    EXPECT_EQ(pc.Tabs()[0]->detalhe, f->aditivos);
    // Hides the whole tab, found by the class name of its detail.
    f->EdVisibleDetalhe("TnTesteDMADITIVO", false);
    EXPECT_FALSE(pc.Tabs()[0]->Visible);
    EXPECT_EQ(form->Rotulo("LBLSITUACAO")->Cor, "#FF0000");
    form->Focar("VALOR");
    EXPECT_EQ(form->Foco(), "");  // ignored while the form is not on screen
    form->Visivel = true;
    form->Focar("VALOR");
    EXPECT_EQ(form->Foco(), "VALOR");
}

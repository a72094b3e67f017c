// Special field controls in the core: edit buttons (fields, grid columns and the process
// module's nDBGridEditButtonClick), context menus, the history control's macros and source,
// and the file-name control that loads a file's name and content into the row.
#include "FrameworkTeste.h"
#include "TnDMPowerParam.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kiv::teste::AmbienteFramework;

namespace {

// A dataset of documents: a history complement with macros, its history code, a file name
// of the dictionary entry NOMEARQUIVOBLOB and the file's content.
class CamposEspeciaisTest : public ::testing::Test {
protected:
    // Leaves one posted row, so that tests start in browse state and can compare a refused change
    // with known values. The sizes matter: 20 characters for the complement and 12 for the file
    // name are the limits the refusals depend on.
    void SetUp() override {
        ds.AdicionarInteiro("CODIGOHIST").DisplayLabel = "Histórico";
        TnField& c = ds.AdicionarTexto("COMPLHIST", 20);
        c.DisplayLabel = "Complemento Histórico";
        // Choosing a macro inserts its bracketed tag, not the whole line. The third has no tag and
        // ends with a space, to show that such a line is inserted whole and trimmed.
        c.Definicao.Historico.Macros = {"Nº Recibo [NRRECIBO]", "Proprietário [NOMEPROPRIETARIO]", "Sem colchetes "};
        TnField& n = ds.AdicionarTexto("NOMEARQUIVOBLOB", 12);
        n.DisplayLabel = "Arquivo";
        // The dictionary entry, not the field's own name, is what turns the field into a file
        // control.
        n.Definicao.Dicionario = "NOMEARQUIVOBLOB";
        ds.AdicionarBlob("FOTOGRANDE");
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName("CODIGOHIST").SetAsInteger(7);
        ds.FieldByName("COMPLHIST").SetAsString("Ref");
        ds.FieldByName("NOMEARQUIVOBLOB").SetAsString("antigo.txt");
        ds.FieldByName("FOTOGRANDE").SetValue(QByteArray("velho"));
        ds.Post();
    }
    // Writes a file into the temporary folder and returns its full path. The QFile closes on
    // return, so the content is on disk before the caller reads it. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    QString escrever(const QString& nome, const QByteArray& bytes) {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    TnField& campo(const char* n) { return ds.FieldByName(n); }
    AmbienteFramework amb;
    QTemporaryDir pasta;
    TnClientDataSet ds;
};

TEST_F(CamposEspeciaisTest, MacroTagGoesAtTheCursorOrAtTheEndWithinTheFieldsSize) {
    struct Caso {
        QString texto;
        int cursor, macro;
        QString esperado;
        int cursorDepois;
    };
    // The tag [NRRECIBO] has 10 characters, so inserting it at 4 leaves the cursor at 14;
    // [NOMEPROPRIETARIO] has 18, and with the X the text is 19 long and still fits into 20.
    const std::vector<Caso> casos = {
        {"Ref ", 4, 0, "Ref [NRRECIBO]", 14}, {"X", 0, 1, "[NOMEPROPRIETARIO]X", 18},
        {"AB", 1, 0, "A[NRRECIBO]B", 11},     {"Ref", -1, 0, "Ref[NRRECIBO]", 13},  // no cursor: appended
        {"Ref", 99, 0, "Ref[NRRECIBO]", 13},                                        // a cursor past the text appends too
        {"", 0, 2, "Sem colchetes", 13},                                            // a line without a tag inserts itself, trimmed
    };
    for (const auto& c : casos) {
        int depois = -1;
        EXPECT_EQ(campo("COMPLHIST").TextoComMacro(c.texto, c.cursor, c.macro, &depois), c.esperado) << c.texto.toStdString();
        EXPECT_EQ(depois, c.cursorDepois) << c.texto.toStdString();
    }
    EXPECT_EQ(TnField::TagMacro("Imovel [DESCRIMOVEL]"), "[DESCRIMOVEL]");
    // With two tags in one line, the last one is taken.
    EXPECT_EQ(TnField::TagMacro("Dois [A] e [B]"), "[B]");
    // Refusals: past the field's 20 characters, a macro the field does not have.
    try {
        // 10 characters and the 18 of the tag would make 28, above the limit of 20.
        campo("COMPLHIST").TextoComMacro("1234567890", 10, 1);
        ADD_FAILURE() << "a text past the field's size was accepted";
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "O texto do campo Complemento Histórico passaria de 20 caracteres.");
    }
    EXPECT_THROW(campo("COMPLHIST").TextoComMacro("", 0, 3), kiv::Erro);
    EXPECT_THROW(campo("COMPLHIST").TextoComMacro("", 0, -1), kiv::Erro);
    // TextoComMacro works out the text and the new cursor without touching the row; storing the
    // result is up to the caller.
    EXPECT_EQ(ds.State(), dsBrowse);  // nothing was stored
    EXPECT_EQ(campo("COMPLHIST").AsString(), "Ref");
}

// Follows the history text through its sources: none, a fixed text, and a handler that reads the
// row. What the handler returns is kept and handed to it as the current text on the next call.
TEST_F(CamposEspeciaisTest, HistorySourceAnswersFromTheRowAndMayKeepTheText) {
    TnField& c = campo("COMPLHIST");
    EXPECT_EQ(c.AtualizarHistorico(), "");  // no source: the text stays as set
    c.Definicao.Historico.Historico = "Dado pelo módulo";
    EXPECT_EQ(c.AtualizarHistorico(), "Dado pelo módulo");
    QStringList vistos;
    c.Definicao.Historico.OnGetHistorico = [&](TnField& f, const QString& atual) {
        vistos << atual;
        const TnField& cod = f.DataSet()->FieldByName("CODIGOHIST");
        // Returning the current text is how a handler leaves the history as it is, here when the
        // row has no code.
        return cod.IsNull() ? atual : QStringLiteral("Histórico %1").arg(cod.AsInteger());
    };
    EXPECT_EQ(c.AtualizarHistorico(), "Histórico 7");
    ds.Edit();
    campo("CODIGOHIST").SetAsInteger(12);
    EXPECT_EQ(c.AtualizarHistorico(), "Histórico 12");
    campo("CODIGOHIST").Clear();
    EXPECT_EQ(c.AtualizarHistorico(), "Histórico 12");  // the handler left it unchanged
    // The handler saw the fixed text first and then its own two earlier answers, which shows that
    // each result was stored.
    EXPECT_EQ(vistos, (QStringList{"Dado pelo módulo", "Histórico 7", "Histórico 12"}));
    EXPECT_TRUE(c.Definicao.Historico.Ativo());
    EXPECT_FALSE(campo("NOMEARQUIVOBLOB").Definicao.Historico.Ativo());
}

TEST_F(CamposEspeciaisTest, ContextMenuHandlerGetsTheItemAndAppendsWithoutSeparator) {
    TnField& c = campo("COMPLHIST");
    std::vector<int> itens;
    c.Definicao.MenuContexto = {"Tipo Juro [TipoJuro]", "Dia Vencimento [DIAVCTO]"};
    // The handler is given the position of the item in MenuContexto, and positions outside the
    // list do not reach it.
    c.Definicao.OnMenuContexto = [&](TnField& f, int item) {
        itens.push_back(item);
        f.AcrescentarTexto("[DIAVCTO]");
    };
    EXPECT_TRUE(c.EscolherMenuContexto(0));
    EXPECT_EQ(ds.State(), dsEdit);  // the row went into edit
    EXPECT_EQ(c.AsString(), "Ref[DIAVCTO]");
    EXPECT_FALSE(c.EscolherMenuContexto(2));  // no such item: the handler is not called
    EXPECT_FALSE(c.EscolherMenuContexto(-1));
    EXPECT_EQ(itens, std::vector<int>{0});
    // Past the size: refused with its text, the value kept.
    EXPECT_FALSE(c.EscolherMenuContexto(1));
    EXPECT_EQ(c.AsString(), "Ref[DIAVCTO]");
    ASSERT_FALSE(amb.dialogos->Registros().empty());
    EXPECT_EQ(amb.dialogos->Registros().back().texto, "O texto do campo Complemento Histórico passaria de 20 caracteres.");
    EXPECT_EQ(amb.dialogos->Registros().back().foco, "COMPLHIST");
    c.ReadOnly = true;
    // Called directly, AcrescentarTexto raises; turning the error into a dialog is done by
    // EscolherMenuContexto.
    EXPECT_THROW(c.AcrescentarTexto("x"), EnFieldErro);
    EXPECT_EQ(c.AsString(), "Ref[DIAVCTO]");
}

TEST_F(CamposEspeciaisTest, EditButtonRunsOnlyWhenTheDefinitionEnablesIt) {
    TnField& c = campo("CODIGOHIST");
    int cliques = 0;
    c.Definicao.OnBotaoEdicao.Ligar([&](TnField& f) {
        ++cliques;
        EXPECT_EQ(&f, &c);
    });
    // A connected handler is not enough: while BotaoEdicao is off, the click answers false and the
    // handler stays uncalled.
    EXPECT_FALSE(c.ClicarBotaoEdicao());
    EXPECT_EQ(cliques, 0);
    c.Definicao.BotaoEdicao = true;
    EXPECT_TRUE(c.ClicarBotaoEdicao());
    EXPECT_EQ(cliques, 1);
    // An error raised by the handler ends as a dialog text and a false result, not as an exception
    // in the caller.
    c.Definicao.OnBotaoEdicao.Ligar([](TnField&) { throw kiv::Erro("Nenhuma configuração de boleto cadastrada."); });
    EXPECT_FALSE(c.ClicarBotaoEdicao());
    EXPECT_EQ(amb.dialogos->Textos().back(), "Nenhuma configuração de boleto cadastrada.");
    // The grid column built from the field carries the flag.
    TnGrade g(&ds);
    // Columns are built from the dataset's fields and take the flag from them, so it must be set
    // on the field before this call.
    g.ConstruirColunas();
    EXPECT_TRUE(g.ColunaPorNome("CODIGOHIST").BotaoEdicao);
    EXPECT_FALSE(g.ColunaPorNome("COMPLHIST").BotaoEdicao);
}

TEST_F(CamposEspeciaisTest, ChosenFileFillsTheNameWithoutFolderAndTheBlob) {
    const QByteArray bytes("%PDF-1.4\n\x00\x01\x02 contrato", 23);
    const QString caminho = escrever("contrato.pdf", bytes);
    // Queues the path that the file chooser will answer with.
    amb.dialogos->ResponderCaminho(caminho);
    TnField& n = campo("NOMEARQUIVOBLOB");
    EXPECT_TRUE(n.ControleArquivo());
    EXPECT_FALSE(campo("COMPLHIST").ControleArquivo());
    EXPECT_TRUE(n.EscolherArquivo());
    EXPECT_EQ(amb.dialogos->Registros().front().tipo, TnTipoDialogo::Arquivo);
    EXPECT_EQ(amb.dialogos->Registros().front().texto, "Selecione o arquivo");
    // The loaded file stays in the row as an unposted edit, so the user can still cancel it.
    EXPECT_EQ(ds.State(), dsEdit);
    // The name has exactly 12 characters, the full size of the field, so storing the path with its
    // folder would not have fitted.
    EXPECT_EQ(n.AsString(), "contrato.pdf");
    EXPECT_EQ(campo("FOTOGRANDE").AsBytes(), bytes);
    // A cancelled chooser changes nothing.
    ds.Post();
    // An empty path stands for a cancelled chooser. The Post above matters here: only from browse
    // state can the test see that no edit was started.
    amb.dialogos->ResponderCaminho("");
    EXPECT_FALSE(n.EscolherArquivo());
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(n.AsString(), "contrato.pdf");
    // The module's typing stores the name when given.
    QStringList digitados;
    // With a typing function given, storing the name is left to it, including putting the row into
    // edit; the blob is still filled by CarregarArquivo.
    n.CarregarArquivo(escrever("b.txt", "bb"), [&](TnField& f, const QString& t) {
        digitados << t;
        ds.Edit();
        f.SetAsString(t);
    });
    EXPECT_EQ(digitados, QStringList{"b.txt"});
    EXPECT_EQ(campo("FOTOGRANDE").AsBytes(), QByteArray("bb"));
}

// Each refusal must leave state, name and blob untouched and show one message with the focus on
// the file name field.
TEST_F(CamposEspeciaisTest, RefusedFileLeavesTheRowAsItWas) {
    const QString grande = pasta.filePath("grande.bin");
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte above the limit. Resizing sets the length without writing the content, and the
        // enclosing block closes the file before it is read.
        ASSERT_TRUE(f.resize(TamanhoMaximoArquivoBlob + 1));
    }
    const QString limite = pasta.filePath("limite.bin");
    {
        QFile f(limite);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(TamanhoMaximoArquivoBlob));
    }
    struct Caso {
        const char* nome;
        QString caminho;
        std::function<void()> preparar;
        QString texto;
    };
    // A folder counts as a file not found. nome-comprido.txt has 17 characters for a field of 12,
    // so a valid file can still be refused because of its name, and the blob must not be changed
    // either.
    const std::vector<Caso> casos = {
        {"ausente", pasta.filePath("nao-existe.pdf"), {}, "O arquivo " + pasta.filePath("nao-existe.pdf") + " não foi encontrado."},
        {"pasta", pasta.path(), {}, "O arquivo " + pasta.path() + " não foi encontrado."},
        {"vazio", escrever("vazio.txt", {}), {}, "O arquivo vazio.txt está vazio."},
        {"grande", grande, {}, "O arquivo grande.bin tem mais de 16 MB, o limite para anexar."},
        {"nome longo", escrever("nome-comprido.txt", "x"), {}, "O texto do campo Arquivo passaria de 12 caracteres."},
        {"blob que não é blob", escrever("a.txt", "x"), [&] { campo("NOMEARQUIVOBLOB").Definicao.CampoBlob = "COMPLHIST"; },
         "O campo COMPLHIST não é um campo de conteúdo de arquivo."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The last case names a field that is no blob; clearing the name lets the others find
        // FOTOGRANDE by themselves.
        campo("NOMEARQUIVOBLOB").Definicao.CampoBlob.clear();
        if (c.preparar) c.preparar();
        amb.dialogos->Limpar();
        amb.dialogos->ResponderCaminho(c.caminho);
        EXPECT_FALSE(campo("NOMEARQUIVOBLOB").EscolherArquivo());
        EXPECT_EQ(ds.State(), dsBrowse);
        EXPECT_EQ(campo("NOMEARQUIVOBLOB").AsString(), "antigo.txt");
        EXPECT_EQ(campo("FOTOGRANDE").AsBytes(), QByteArray("velho"));
        // Two entries: the file chooser first, then the message of the refusal.
        ASSERT_EQ(amb.dialogos->Registros().size(), 2u);
        EXPECT_EQ(amb.dialogos->Registros()[1].texto, c.texto);
        EXPECT_EQ(amb.dialogos->Registros()[1].foco, "NOMEARQUIVOBLOB");
    }
    // A file of exactly the limit is taken.
    campo("NOMEARQUIVOBLOB").Definicao.CampoBlob.clear();
    campo("NOMEARQUIVOBLOB").CarregarArquivo(limite);
    EXPECT_EQ(campo("FOTOGRANDE").AsBytes().size(), TamanhoMaximoArquivoBlob);
    // A typing that refuses the name puts the row back, the blob included.
    ds.Cancel();
    EXPECT_THROW(campo("NOMEARQUIVOBLOB")
                     .CarregarArquivo(escrever("c.txt", "novo"),
                                      [&](TnField& f, const QString& t) {
                                          // The name is already changed when the refusal is
                                          // raised, so CarregarArquivo has to undo an edit that
                                          // the typing function began. As the row was in browse
                                          // before, it must be there again afterwards.
                                          ds.Edit();
                                          f.SetAsString(t);
                                          throw EnFieldErro(f.FieldName(), "Recusado pelo módulo.");
                                      }),
                 EnFieldErro);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(campo("NOMEARQUIVOBLOB").AsString(), "antigo.txt");
    EXPECT_EQ(campo("FOTOGRANDE").AsBytes(), QByteArray("velho"));
}

// With no field named, the content goes to the dataset's single blob field; none or several is an
// error. A name in CampoBlob settles the choice and is found whatever its case, as b1 finds B1.
TEST(CamposEspeciaisBlobTest, TheBlobFieldMustBeFoundOrNamed) {
    AmbienteFramework amb;
    struct Caso {
        int blobs;
        QString nomeado;
        QString esperado;  // the blob field, or the refusal
    };
    const std::vector<Caso> casos = {
        {0, {}, "Não há onde guardar o conteúdo do arquivo de Arquivo."},
        {1, {}, "B0"},
        {2, {}, "Há mais de um campo de conteúdo para o arquivo de Arquivo: indique qual."},
        {2, "b1", "B1"},
    };
    for (const auto& c : casos) {
        TnClientDataSet ds;
        TnField& n = ds.AdicionarTexto("NOMEARQUIVO", 50);
        n.DisplayLabel = "Arquivo";
        n.Definicao.Dicionario = "nomearquivoblob";
        n.Definicao.CampoBlob = c.nomeado;
        for (int i = 0; i < c.blobs; ++i) ds.AdicionarBlob(QStringLiteral("B%1").arg(i));
        ds.CreateDataSet();
        try {
            // Success and refusal are both compared with esperado, so a field returned where a
            // refusal was expected fails here as well.
            EXPECT_EQ(n.CampoDoArquivo().FieldName(), c.esperado);
        } catch (const kiv::Erro& e) {
            EXPECT_EQ(e.mensagem(), c.esperado);
        }
    }
}

// A work grid whose configuration column has an edit button.
class TnTesteDPBOTAOEDICAO : public TnDMPowerParamGrid {
    KIV_CLASSE(TnTesteDPBOTAOEDICAO)
public:
    void DataModuleCreate() override {
        nClientDataSet.AdicionarInteiro("CODIGOCONTRATO");
        // Set on the field while the dataset is being defined; the grid's column shows it later.
        nClientDataSet.AdicionarInteiro("CODIGOEMPRESACFGBOLETO").Definicao.BotaoEdicao = true;
        nClientDataSet.CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            nClientDataSet.Append();
            nClientDataSet.FieldByName("CODIGOCONTRATO").SetAsInteger(100 + i);
            nClientDataSet.Post();
        }
    }
    void nDBGridEditButtonClick() override {
        // The event has no arguments: the column comes from the grid of the event and the row from
        // the dataset's current position.
        cliques.emplace_back(GradeDoEvento().ColunaSelecionada, nClientDataSet.FieldByName("CODIGOCONTRATO").AsInteger());
    }
    std::vector<std::pair<QString, int>> cliques;
};

}  // namespace
KIV_REGISTRAR_MODULO(TnTesteDPBOTAOEDICAO)

TEST(CamposEspeciaisProcessoTest, EditButtonOfAWorkGridCallsTheModuleWithColumnAndRow) {
    AmbienteFramework amb;
    // dm owns the module; p is a plain view of it and is valid as long as dm is.
    TnDMPtr dm = Nutilform::CriarDMNovo("TnTesteDPBOTAOEDICAO");
    auto* p = dynamic_cast<TnTesteDPBOTAOEDICAO*>(dm.get());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->nDBGrid.ColunaPorNome("CODIGOEMPRESACFGBOLETO").BotaoEdicao);
    // Row 2 holds contract 102, and after Last the current one is 103; these are the two rows
    // expected below.
    p->nClientDataSet.SetRecNo(2);
    EXPECT_TRUE(p->ClicarBotaoEdicao("codigoempresacfgboleto"));
    // A column without a button and an unknown column both answer false and leave no entry in
    // cliques.
    EXPECT_FALSE(p->ClicarBotaoEdicao("CODIGOCONTRATO"));  // no button on that column
    EXPECT_FALSE(p->ClicarBotaoEdicao("NAOEXISTE"));
    p->nClientDataSet.Last();
    EXPECT_TRUE(p->ClicarBotaoEdicao("CODIGOEMPRESACFGBOLETO"));
    // The first click was made with the column in lower case, yet the recorded name is the one the
    // column was defined with.
    const std::vector<std::pair<QString, int>> esperado = {{"CODIGOEMPRESACFGBOLETO", 102}, {"CODIGOEMPRESACFGBOLETO", 103}};
    EXPECT_EQ(p->cliques, esperado);
}

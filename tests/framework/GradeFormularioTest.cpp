// The grid model a renderer draws (columns with two-level titles, exact footer sums, marked
// and inactive rows, the colours a module asks for), totals panels and layout hints, and
// the table-module options of the second slice: blobs read on demand, InserirAposGravar,
// PodeCriarIndexs.
#include "BancoTeste.h"
#include "FrameworkTeste.h"
#include "Nutildb.h"
#include "TnDMClientDataSet.h"
#include "TnDMPowerParam.h"

using kiv::teste::AmbienteFramework;
using kiv::teste::BancoTeste;

namespace {

// A documents table: a blob per row, the status field BAIXADO, a declared index.
class TnTesteDMDOCUMENTO : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteDMDOCUMENTO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGODOC"); }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_DOCUMENTO t_t";
        d.DefAdic.Ordem = "CODIGODOC";
        d.DefAdic.Atributos = "CODIGODOC;NOME;VALOR";  // BAIXADO hidden from the list
        d.Caption = "Documentos";
        d.Indices = {{"Nome", "NOME"}};
        d.Campo("CODIGODOC").AutoIncrementar();
        d.Campo("NOME").Rotulo("Documento|Nome");
        d.Campo("VALOR").Rotulo("Documento|Valor");
    }
    QString PegarFieldAtivo() override { return QStringLiteral("BAIXADO"); }
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& e) override {
        // Negative amounts in red, only in their own column.
        if (coluna.FieldName == "VALOR" && nClientDataSet.ValorEm(linha, "VALOR").value<kiv::Decimal>().mantissa() < 0)
            e.CorFonte = "#FF0000";
    }
};

class TnTesteDMDOCUMENTOSEMINDICE : public TnTesteDMDOCUMENTO {
    KIV_CLASSE(TnTesteDMDOCUMENTOSEMINDICE)
public:
    static void Declarar(TnDeclaracaoTabela& d) {
        TnTesteDMDOCUMENTO::Declarar(d);
        d.PodeCriarIndexs = false;
    }
};

// A work grid with a mark column, two-level titles and a footer sum.
class TnTesteDPGRADE : public TnDMPowerParamGrid {
    KIV_CLASSE(TnTesteDPGRADE)
public:
    int mudancasRodape = 0;
    void DataModuleCreate() override {
        nClientDataSet.AdicionarMarca();
        nClientDataSet.AdicionarInteiro("CODIGO").DisplayLabel = "Código";
        nClientDataSet.AdicionarDecimal("ALUGUEL", 14, 2).DisplayLabel = "Valores|Aluguel";
        nClientDataSet.AdicionarDecimal("TAXA", 14, 2).DisplayLabel = "Valores|Taxa";
        nClientDataSet.AdicionarTexto("OCULTO", 5).Visible = false;
        nClientDataSet.CreateDataSet();
    }
    void ConfigurarDBGrid() override {
        TnDMPowerParamGrid::ConfigurarDBGrid();
        nDBGrid.SomarNoRodape("ALUGUEL");
        nDBGrid.OnTotalSumListChanged = [this](TnGrade&) { ++mudancasRodape; };
    }
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade&, TnEstiloCelulaGrade& e) override {
        if (nClientDataSet.ValorEm(linha, "CODIGO").toInt() == 2) e.CorFundo = "#808080";  // settled row
    }
    void Linha(int codigo, const char* aluguel, const char* marca = "0") {
        nClientDataSet.Append();
        nClientDataSet.FieldByName("CODIGO").SetAsInteger(codigo);
        nClientDataSet.FieldByName("ALUGUEL").SetAsString(aluguel);
        nClientDataSet.FieldByName("MARCA").SetAsString(marca);
        nClientDataSet.Post();
    }
};

}  // namespace
KIV_REGISTRAR_MODULO(TnTesteDMDOCUMENTO)
KIV_REGISTRAR_MODULO(TnTesteDMDOCUMENTOSEMINDICE)
KIV_REGISTRAR_MODULO(TnTesteDPGRADE)

class GradeFormularioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Nutildb::ExecutarSQLDireto(banco.con(),
                                   "CREATE TABLE TESTE_DOCUMENTO (CODIGODOC INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), "
                                   "VALOR NUMERIC(18,2), BAIXADO CHAR(1), CONTEUDO BLOB SUB_TYPE BINARY)");
        Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_DOCUMENTO VALUES (1, 'Contrato', 100.10, '0', 'PDF-1')");
        Nutildb::ExecuteCommand(banco.con(), "INSERT INTO TESTE_DOCUMENTO VALUES (2, 'Aditivo', -5.00, '1', 'PDF-2')");
    }
    void TearDown() override { TnRegistro::Atual().FecharTodos(); }
    TnTesteDMDOCUMENTO* abrir(const char* classe = "TnTesteDMDOCUMENTO") {
        auto* dm = dynamic_cast<TnTesteDMDOCUMENTO*>(Nutilform::CriarDM(classe));
        dm->Abrir();
        return dm;
    }
    AmbienteFramework amb;
    BancoTeste banco;
};

TEST_F(GradeFormularioTest, WorkGridHasTwoLevelTitlesExactFooterSumsAndRowStates) {
    TnDMPowerParamGrid* dm = Nutilform::CriarDM<TnTesteDPGRADE>("TnTesteDPGRADE");
    auto& dp = *static_cast<TnTesteDPGRADE*>(dm);
    TnGrade& g = dp.nDBGrid;
    // Columns follow the visible fields in order; hidden fields make no column.
    QStringList nomes;
    for (const auto& c : g.Colunas()) nomes << c.FieldName;
    EXPECT_EQ(nomes, (QStringList{"MARCA", "CODIGO", "ALUGUEL", "TAXA"}));
    EXPECT_TRUE(g.TemTituloDuplo());
    EXPECT_EQ(g.ColunaPorNome("ALUGUEL").TituloGrupo(), "Valores");
    EXPECT_EQ(g.ColunaPorNome("ALUGUEL").TituloSub(), "Aluguel");
    EXPECT_EQ(g.ColunaPorNome("CODIGO").TituloGrupo(), "");
    EXPECT_EQ(g.ColunaPorNome("CODIGO").TituloSub(), "Código");

    // Amounts that floating point would not add exactly.
    EXPECT_EQ(g.TextoRodape("ALUGUEL"), "");  // no row: empty footer
    dp.Linha(1, "0.10", "1");
    dp.Linha(2, "0.20");
    dp.Linha(3, "1234567.70", "1");
    EXPECT_EQ(g.ValorRodape("ALUGUEL").value<kiv::Decimal>(), kiv::Decimal(123456800, 2));
    EXPECT_EQ(g.TextoRodape("ALUGUEL"), "1.234.568,00");
    g.AtualizarRodape();
    const int antes = dp.mudancasRodape;
    g.AtualizarRodape();
    EXPECT_EQ(dp.mudancasRodape, antes) << "no change, no notification";
    dp.Linha(4, "0.01");
    g.AtualizarRodape();
    EXPECT_EQ(dp.mudancasRodape, antes + 1);
    // The sum follows the rows the dataset shows.
    dp.nClientDataSet.SetFilter("CODIGO < 3");
    dp.nClientDataSet.SetFiltered(true);
    EXPECT_EQ(g.TextoRodape("ALUGUEL"), "0,30");
    dp.nClientDataSet.SetFiltered(false);

    // Marked rows and the module's colour, read without moving the cursor.
    dp.nClientDataSet.SetRecNo(4);
    int scrolls = 0;
    dp.nClientDataSet.AfterScroll.Ligar([&](TnClientDataSet&) { ++scrolls; });
    EXPECT_TRUE(g.Marcada(0));
    EXPECT_FALSE(g.Marcada(1));
    EXPECT_TRUE(g.EstiloCelula(2, "TAXA").Marcada);
    EXPECT_EQ(g.EstiloCelula(1, "CODIGO").CorFundo, "#808080");
    EXPECT_EQ(g.EstiloCelula(0, "CODIGO").CorFundo, "");
    EXPECT_EQ(g.TextoCelula(2, "ALUGUEL"), "1.234.567,70");
    EXPECT_EQ(dp.nClientDataSet.RecNo(), 4);
    EXPECT_EQ(scrolls, 0);

    // Sums only numeric columns; unknown columns are named.
    EXPECT_THROW(g.SomarNoRodape("MARCA"), kiv::Erro);
    try {
        g.ColunaPorNome("NADA");
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Coluna NADA não encontrada na grade.");
    }
    dp.SetDBGridReadOnly(false);
    EXPECT_FALSE(g.ReadOnly);
}

// Leaving a column tells its exit with the column left, while the grid still selects it and
// with the typed value stored; a refusal keeps the user in that column. A first column, the
// same column again and a row change in one column are no exits.
TEST_F(GradeFormularioTest, LeavingAColumnTellsItsExitWithTheColumnLeftAndARefusalKeepsIt) {
    TnTesteDMDOCUMENTO* dm = abrir();
    TnGrade& g = dm->nDBGrid;
    struct Saida {
        QString deixada, selecionada, valor;
    };
    std::vector<Saida> saidas;
    QString recusar;
    const TnLigacao l = g.OnColExit.Ligar([&](TnGrade& grade, const QString& coluna) {
        saidas.push_back({coluna, grade.ColunaSelecionada, dm->Campo(coluna).AsString()});
        if (coluna == recusar) throw kiv::Erro(QStringLiteral("Nome recusado."));
    });
    g.SelecionarColuna("NOME");  // the first column the user enters
    EXPECT_TRUE(saidas.empty());
    dm->Digitar("NOME", "Distrato");
    g.SelecionarColuna("NOME");
    EXPECT_TRUE(saidas.empty());
    g.SelecionarColuna("VALOR");
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(saidas[0].deixada, "NOME");
    EXPECT_EQ(saidas[0].selecionada, "NOME");
    EXPECT_EQ(saidas[0].valor, "Distrato");
    EXPECT_EQ(g.ColunaSelecionada, "VALOR");
    dm->nClientDataSet.Next();  // another row, same column: nothing
    EXPECT_EQ(saidas.size(), 1u);
    // A refused exit: the error reaches the caller, the column stays selected.
    recusar = "VALOR";
    try {
        g.SelecionarColuna("NOME");
        ADD_FAILURE() << "a saída da coluna não recusou";
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Nome recusado.");
    }
    EXPECT_EQ(g.ColunaSelecionada, "VALOR");
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_EQ(saidas[1].deixada, "VALOR");
    recusar.clear();
    g.SelecionarColuna("NOME");
    EXPECT_EQ(g.ColunaSelecionada, "NOME");
    EXPECT_EQ(saidas.size(), 3u);
    dm->nClientDataSet.Cancel();
}

TEST_F(GradeFormularioTest, ListShowsTheStatusFieldAndTheModuleColours) {
    TnTesteDMDOCUMENTO* dm = abrir();
    TnGrade& g = dm->nDBGrid;
    EXPECT_FALSE(dm->Campo("BAIXADO").Visible);
    ASSERT_NE(g.Coluna("BAIXADO"), nullptr) << "the record-status field is shown in lists";
    EXPECT_EQ(g.Coluna("CONTEUDO"), nullptr);
    EXPECT_EQ(g.CampoAtivo, "BAIXADO");
    EXPECT_FALSE(g.Inativa(0));
    EXPECT_TRUE(g.Inativa(1));
    EXPECT_EQ(g.EstiloCelula(1, "VALOR").CorFonte, "#FF0000");
    EXPECT_EQ(g.EstiloCelula(1, "NOME").CorFonte, "");
    EXPECT_EQ(g.EstiloCelula(0, "VALOR").CorFonte, "");
    EXPECT_EQ(g.ColunaPorNome("NOME").TituloGrupo(), "Documento");
}

TEST_F(GradeFormularioTest, TotalsPanelsHoldExactValuesAndLayoutHintsAreKept) {
    TnTesteDMDOCUMENTO* dm = abrir();
    TnFormulario& f = *dm->Formulario();
    TnPainelTotais* p = f.CriarPainelTotais("pnlTotais");
    p->Adicionar("edtTotal", "Total");
    p->Adicionar("edtBaixado", "Baixado");
    EXPECT_THROW(p->Adicionar("EDTTOTAL", "Outro"), kiv::Erro);
    p->Definir("edtTotal", kiv::Money::fromCents(123456789));
    p->Definir("edtBaixado", kiv::Decimal(-50, 2));
    EXPECT_EQ(p->Item("edtTotal").Texto(), "1.234.567,89");
    EXPECT_EQ(p->Item("EDTBAIXADO").Texto(), "-0,50");
    EXPECT_EQ(f.PainelTotais("PNLTOTAIS"), p);
    EXPECT_EQ(f.PainelTotais("outro"), nullptr);
    try {
        p->Item("edtNada");
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Total edtNada não encontrado.");
    }
    f.AlinharFrame("VALOR", "NOME", 8);
    f.CreatePanel("VALOR", "DTVALOR");
    ASSERT_EQ(f.DicasLayout().size(), 2u);
    EXPECT_EQ(f.DicasLayout()[0].tipo, TnDicaLayout::AoLado);
    EXPECT_EQ(f.DicasLayout()[0].vizinho, "NOME");
    EXPECT_EQ(f.DicasLayout()[0].espaco, 8);
    EXPECT_EQ(f.DicasLayout()[1].tipo, TnDicaLayout::MesmaLinha);
}

TEST_F(GradeFormularioTest, BlobIsReadOnlyWhenReadAndWrittenOnlyWhenChanged) {
    TnTesteDMDOCUMENTO* dm = abrir();
    TnClientDataSet& ds = dm->nClientDataSet;
    EXPECT_EQ(ds.PendentesCarregados(), 0) << "opening reads no blob";
    // Changed behind the module's back: the first read fetches what the database holds now.
    Nutildb::ExecuteCommand(banco.con(), "UPDATE TESTE_DOCUMENTO SET CONTEUDO = 'PDF-1b' WHERE CODIGODOC = 1");
    EXPECT_EQ(dm->Campo("CONTEUDO").AsBytes(), QByteArray("PDF-1b"));
    EXPECT_EQ(ds.PendentesCarregados(), 1);
    EXPECT_EQ(dm->Campo("CONTEUDO").AsBytes(), QByteArray("PDF-1b"));
    EXPECT_EQ(ds.PendentesCarregados(), 1) << "read once";

    // An edit of another column does not write the blob, read or not.
    ds.Next();
    ds.Edit();
    dm->Campo("NOME").SetAsString("Aditivo 2");
    ds.Post();
    EXPECT_FALSE(dm->UltimoSQL().contains("CONTEUDO")) << dm->UltimoSQL().toStdString();
    EXPECT_EQ(ds.PendentesCarregados(), 1);
    // Changing it writes it.
    ds.Edit();
    EXPECT_EQ(dm->Campo("CONTEUDO").AsBytes(), QByteArray("PDF-2"));
    dm->Campo("CONTEUDO").SetValue(QByteArray("PDF-2 novo"));
    ds.Post();
    EXPECT_TRUE(dm->UltimoSQL().contains("CONTEUDO"));
    EXPECT_EQ(Nutildb::ExecutarSQL(banco.con(), "SELECT CONTEUDO FROM TESTE_DOCUMENTO WHERE CODIGODOC = 2")->Fields(0).AsBytes(),
              QByteArray("PDF-2 novo"));
    // A new row starts empty and inserts its blob.
    ds.Append();
    dm->Campo("NOME").SetAsString("Novo");
    EXPECT_TRUE(dm->Campo("CONTEUDO").IsNull());
    dm->Campo("CONTEUDO").SetValue(QByteArray("PDF-3"));
    ds.Post();
    EXPECT_EQ(Nutildb::ExecutarSQL(banco.con(), "SELECT CONTEUDO FROM TESTE_DOCUMENTO WHERE CODIGODOC = 3")->Fields(0).AsBytes(),
              QByteArray("PDF-3"));
    // A row whose key changed, its blob never read, is read by the key it has now.
    ds.First();
    ds.Edit();
    dm->Campo("NOME").SetAsString("Contrato renumerado");
    dm->Campo("CODIGODOC").SetAsInteger(10);
    ds.Post();
    dm->Refresh();
    ds.Edit();
    dm->Campo("CODIGODOC").SetAsInteger(11);
    ds.Post();
    ASSERT_TRUE(ds.Locate("CODIGODOC", {11}));
    EXPECT_EQ(dm->Campo("CONTEUDO").AsBytes(), QByteArray("PDF-1b"));
    // A copy of the rows carries the contents, not the pending marks.
    dm->Refresh();
    TnClientDataSet copia;
    CopyDataCDS(ds, copia);
    ASSERT_TRUE(copia.Locate("CODIGODOC", {11}));
    EXPECT_EQ(copia.FieldByName("CONTEUDO").AsBytes(), QByteArray("PDF-1b"));
    ASSERT_TRUE(copia.Locate("CODIGODOC", {2}));
    EXPECT_EQ(copia.FieldByName("CONTEUDO").AsBytes(), QByteArray("PDF-2 novo"));
}

TEST_F(GradeFormularioTest, InserirAposGravarStartsTheNextRowAndPodeCriarIndexsFalseBuildsNone) {
    TnTesteDMDOCUMENTO* dm = abrir();
    TnClientDataSet& ds = dm->nClientDataSet;
    ds.Append();
    dm->Campo("NOME").SetAsString("Sem opção");
    ds.Post();
    EXPECT_EQ(ds.State(), dsBrowse) << "off by default";

    dm->InserirAposGravar = true;
    ds.Append();
    dm->Campo("NOME").SetAsString("Primeiro lançamento");
    ds.Post();
    EXPECT_EQ(ds.State(), dsInsert) << "an entry form takes the next row";
    dm->Campo("NOME").SetAsString("Segundo lançamento");
    ds.Post();
    EXPECT_EQ(ds.State(), dsInsert);
    ds.Cancel();
    EXPECT_EQ(Nutildb::ExecutarSQL(banco.con(), "SELECT COUNT(*) FROM TESTE_DOCUMENTO")->Fields(0).AsInteger(), 5);
    // An edit posted stays on its row.
    ds.First();
    ds.Edit();
    dm->Campo("NOME").SetAsString("Contrato revisto");
    ds.Post();
    EXPECT_EQ(ds.State(), dsBrowse);

    // The declared index exists unless the module forbids extra indexes.
    ds.SetIndexName("Nome");
    ds.First();
    EXPECT_EQ(dm->Campo("NOME").AsString(), "Aditivo");
    TnTesteDMDOCUMENTO* sem = abrir("TnTesteDMDOCUMENTOSEMINDICE");
    EXPECT_THROW(sem->nClientDataSet.SetIndexName("Nome"), kiv::Erro);
}

// Generated forms against a real database: a record form opened from the menu, typed and
// posted; field errors focusing their editor; a list row opening its paired module; a
// process form taking parameters, running, marking a row and saving. The same modules
// give the documentation's pictures.
#include "AmbienteUi.h"
#include "BancoTeste.h"
#include "Captura.h"
#include "Desktop.h"
#include "DialogosQt.h"
#include "EditorData.h"
#include "EditorValor.h"
#include "FrmCadastro.h"
#include "FrmGrade.h"
#include "FrmMenuCorvane.h"
#include "FrmPowerParam.h"
#include "GerenteDBGrid.h"
#include "GradeDataSet.h"
#include "Nutildb.h"
#include "TnDMClientDataSet.h"
#include "TnDMPowerParam.h"
#include "Selecao.h"
#include "DlgSelecao.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabBar>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using kiv::teste::AmbienteUi;
using kiv::teste::BancoTeste;
using kiv::teste::Botao;
using kiv::teste::QuandoModal;
using kiv::ui::TnGradeDataSet;

namespace {

// The table's common declaration, shared by the record form, the list and the form with layout
// hints, so their fields and captions agree. The list calls it first and then replaces what
// differs, such as the caption, so those assignments must stay after the call.
void declararImovel(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = "CODIGOESCRIT,CODIGOIMOVEL";
    // The alias t_t is part of the contract: the conditions written further down, such as t_t.TIPO
    // = 'R', name it and would not fit a query with another alias.
    d.CommandText = "SELECT t_t.* FROM TESTE_IMOVEL t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOIMOVEL";
    d.Caption = "Imóveis";
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Rotulo("Empresa").Obrigatorio();
    d.Campo("CODIGOIMOVEL").AutoIncrementar().Rotulo("Código");
    d.Campo("ENDERECO").Obrigatorio().Rotulo("Endereço").Hint("Logradouro, número e complemento");
    // Each pair is the code stored in the column and the name shown to the user: the row holds C
    // while the editor and the list show Comercial.
    d.Campo("TIPO").Rotulo("Tipo").NomesValores("R=Residencial;C=Comercial;T=Terreno");
    // The default carries its own quotes, as a text literal. A new record therefore starts with
    // the check box ticked.
    d.Campo("ATIVO").Rotulo("Disponível para locação").Dicionario("DICSIMNAO").Padrao("'1'");
    // Opens the group Valores at this field; the form draws its heading as a label named
    // grupoValores, which the tests look up.
    d.Campo("VALORALUGUEL").Rotulo("Aluguel").Grupo("Valores");
    d.Campo("VALORCONDOMINIO").Rotulo("Condomínio");
    d.Campo("DTCADASTRO").Rotulo("Cadastrado em");
}

class TnTesteUiDMIMOVEL : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteUiDMIMOVEL)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOIMOVEL"); }
    static void Declarar(TnDeclaracaoTabela& d) {
        declararImovel(d);
        d.CadCons = "nTesteUiDCIMOVEL";
        // The category's leading number does not appear on the menu bar: the screenshot test finds
        // this menu under the text Locação.
        d.DefAdic.Menus = {{.Caption = "Imóveis", .Category = "84 Locação", .Index = 1, .Modulo = "nKiv", .ControlaDireito = false}};
    }
    void DataModuleCreate() override {
        TnDMClientDataSet::DataModuleCreate();
        // Asks for the field rules again as soon as TIPO changes. The first form test needs this:
        // it picks Terreno and expects the condominium fee to be disabled while the record is
        // still being edited.
        Campo("TIPO").OnChange.Ligar([this](TnField& f) { ChecarConfigurarCampo(&f); });
    }

protected:
    // The base checks run first and the rent rule after them. Raising with the field, not just a
    // text, lets the form focus the rent's editor. A rent of -10,00 is refused, while zero passes.
    void ValidarDado() override {
        TnDMClientDataSet::ValidarDado();
        if (Campo("VALORALUGUEL").AsMoney().isNegative()) EnField(Campo("VALORALUGUEL"), "O aluguel não pode ser negativo.");
    }
    // The state is worked out afresh from TIPO and set both ways. Code that merely disabled the
    // fee for T would leave it disabled after the user cancels the edit or moves to a house.
    void ConfigurarCampo(TnField*) override {
        // A plot of land has no condominium fee.
        EdEnabledField("VALORCONDOMINIO", Campo("TIPO").AsString() != "T");
    }
};

class TnTesteUiDCIMOVEL : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteUiDCIMOVEL)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOIMOVEL"); }
    static int PegarTipoObjeto() { return 2; }
    // Takes the common declaration and turns it into a list. CadCons names the record form that
    // Enter or a double click opens on the current row.
    static void Declarar(TnDeclaracaoTabela& d) {
        declararImovel(d);
        d.TipoForm = ntfConGrid;
        d.CadCons = "TnTesteUiDMIMOVEL";
        d.Caption = "Lista de imóveis";
        d.DefAdic.Menus = {{.Caption = "Lista de imóveis",
                            .Category = "84 Locação",
                            .Index = 2,
                            .Modulo = "nKiv",
                            .Separador = true,
                            .ControlaDireito = false}};
    }
};

// Marks properties and makes the marked ones available for rent.
class TnTesteUiDPDisponibilizar : public TnDMPowerParamTab {
    KIV_CLASSE(TnTesteUiDPDisponibilizar)
public:
    // Order counts here: the columns are defined first, CreateDataSet makes the in-memory table
    // out of them, and the grid's columns are built after that. The footer sum then refers to a
    // column that exists.
    void DataModuleCreate() override {
        Caption = "Disponibilizar imóveis";
        npqPowerParam.Caption = "Parâmetros";
        // Since it is required, a run without it stops with an error that quotes the caption: O
        // parâmetro Empresa é obrigatório.
        npqPowerParam.Adicionar(
            {.alias = "pCodigoEscrit", .caption = "Empresa", .posicao = 1, .tipo = TnTipoCampo::Inteiro, .obrigatorio = true});
        npqPowerParam.Adicionar({.alias = "pTipos",
                                 .caption = "Tipos",
                                 .posicao = 2,
                                 .ctrl = ntcCheckListBox,
                                 .nomesValores = "R=Residencial;C=Comercial;T=Terreno"});
        npqPowerParam.Adicionar(
            {.alias = "pDataBase", .caption = "Data base", .posicao = 3, .grupo = "Período", .tipo = TnTipoCampo::Data});
        // Adds the column MARCA, which holds 1 for a marked row and 0 otherwise. Added first, it
        // is column 0 of the grid, where the test reads the check state.
        nClientDataSet.AdicionarMarca();
        nClientDataSet.AdicionarInteiro("CODIGOIMOVEL").DisplayLabel = "Imóvel";
        nClientDataSet.AdicionarTexto("ENDERECO", 60).DisplayLabel = "Endereço";
        // The bar splits the title in two levels: Aluguel and Condomínio stand side by side under
        // the common heading Valores.
        nClientDataSet.AdicionarDecimal("VALORALUGUEL", 18, 2).DisplayLabel = "Valores|Aluguel";
        nClientDataSet.AdicionarDecimal("VALORCONDOMINIO", 18, 2).DisplayLabel = "Valores|Condomínio";
        nClientDataSet.CreateDataSet();
        nDBGrid.ConstruirColunas();
        nDBGrid.SomarNoRodape("VALORALUGUEL");
        CriarTab("Imóveis");
        selecionar = CriarToolButton(
            "Selecionar todos.", "Inverte a marca de todas as linhas", 196, [this] { InverterTodos(); }, "Ctrl+Ins");
        // There is nothing to mark before the first run; Executar sets this again from the number
        // of rows it loaded.
        selecionar->Enabled = false;
        SetMsgExibir(true);
    }
    // Loads the unavailable properties of the chosen company into the grid. Emptying the dataset
    // first makes a second run replace the rows instead of adding to them, which actGravarExecute
    // depends on when it reloads. Company 1 gives properties 2, 3 and 4.
    void Executar() override {
        nClientDataSet.EmptyDataSet();
        auto q = Nutildb::AbrirCDS(
            "SELECT CODIGOIMOVEL, ENDERECO, VALORALUGUEL, VALORCONDOMINIO FROM TESTE_IMOVEL WHERE CODIGOESCRIT = :e "
            "AND ATIVO = '0' ORDER BY CODIGOIMOVEL",
            {{"e", Item("pCodigoEscrit").GetAsInteger()}});
        // The total is the number of rows of the query, matched by one IncProgressoTotal for each
        // pass of the loop.
        ConfigurarProgressoTotal(q->RecordCount(), "Buscando imóveis...");
        SetProgressoVisivel(true);
        // Detaches the grid while the rows go in, so it does not follow each Append and Post. It
        // must be paired with the EnableControls below.
        nClientDataSet.DisableControls();
        for (q->First(); !q->Eof(); q->Next()) {
            nClientDataSet.Append();
            // The mark is written explicitly as 0, because the save compares this column with the
            // text 1.
            nClientDataSet.FieldByName("MARCA").SetAsString("0");
            // The query and the dataset use the same column names, so one loop copies them. A new
            // column has to be added to the SELECT, to the dataset's definitions and to this list.
            for (const char* c : {"CODIGOIMOVEL", "ENDERECO", "VALORALUGUEL", "VALORCONDOMINIO"})
                nClientDataSet.FieldByName(c).SetValue(q->FieldByName(c).Value());
            nClientDataSet.Post();
            IncProgressoTotal();
        }
        // Appending leaves the cursor on the last row; the user starts at the first one, and the
        // test counts its Down keys from there.
        nClientDataSet.First();
        nClientDataSet.EnableControls();
        SetProgressoVisivel(false);
        selecionar->Enabled = !nClientDataSet.IsEmpty();
        if (nClientDataSet.IsEmpty()) Msg(ntMsgAviso, "Nenhum imóvel indisponível nesta empresa.");
        // Loading rows is not an edit. Clearing the flag as the last step keeps the save action
        // disabled until the user marks something.
        SetTemAlteracao(false);
    }
    void nDBGridKeyDown(int tecla, int shift) override {
        if (tecla == VK_RETURN) InverterMarca();
    }
    // Writes each marked property as available and then reloads. The saved rows no longer meet
    // ATIVO = '0', so they leave the grid: marking property 3 out of 2, 3 and 4 leaves two rows,
    // and the footer falls from 8.420,00 to 7.100,00.
    void actGravarExecute() override {
        TnDMPowerParamTab::actGravarExecute();
        // Walks a clone, which has a cursor of its own, so looking for marked rows does not move
        // the one the grid displays.
        auto c = nClientDataSet.CloneCDS();
        for (c->First(); !c->Eof(); c->Next())
            if (c->FieldByName("MARCA").AsString() == "1")
                Nutildb::ExecuteCommand("UPDATE TESTE_IMOVEL SET ATIVO = '1' WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i",
                                        {{"e", Item("pCodigoEscrit").GetAsInteger()}, {"i", c->FieldByName("CODIGOIMOVEL").AsInteger()}});
        Executar();
    }
    // Null until DataModuleCreate runs. It is public because the two-tab test switches it on from
    // outside, and the derived class switches it off.
    TnToolButton* selecionar = nullptr;
};

// The same process with a second tab; changing tabs turns off "Selecionar todos." and the
// test decides whether the change is refused (by raising or by the flag).
// Parameters that name their group one by one, as the payment files declare them.
class TnTesteUiDPGrupos : public TnDMPowerParamTab {
    KIV_CLASSE(TnTesteUiDPGrupos)
public:
    // Sets up the cases of the heading rule: two groups of two items each, an item without a group
    // (pBanco) that falls under the group above it, and a group whose single item starts hidden,
    // so that its heading must not be shown at first.
    void DataModuleCreate() override {
        Caption = "Grupos";
        npqPowerParam.Adicionar({.alias = "pIni", .caption = "Data Inicial", .posicao = 1, .grupo = "Pagamento Entre", .tipo = TnTipoCampo::Data});
        npqPowerParam.Adicionar({.alias = "pFim", .caption = "Data Final", .posicao = 2, .grupo = "Pagamento Entre", .tipo = TnTipoCampo::Data});
        npqPowerParam.Adicionar({.alias = "pEmissao", .caption = "Data Emissão", .posicao = 3, .grupo = "Filtros", .tipo = TnTipoCampo::Data});
        npqPowerParam.Adicionar({.alias = "pPessoa", .caption = "Pessoa", .posicao = 4, .grupo = "Filtros", .tipo = TnTipoCampo::Inteiro});
        npqPowerParam.Adicionar({.alias = "pBanco", .caption = "Banco", .posicao = 5, .tipo = TnTipoCampo::Inteiro});
        npqPowerParam.Adicionar(
            {.alias = "pConta", .caption = "Conta", .posicao = 6, .grupo = "Transação", .tipo = TnTipoCampo::Inteiro, .visivel = false});
        // One column is enough, as the test of this module looks at the parameter headings and not
        // at the grid.
        nClientDataSet.AdicionarInteiro("CODIGO");
        nClientDataSet.CreateDataSet();
        nDBGrid.ConstruirColunas();
        CriarTab("Linhas");
    }
};

// Adds a second tab to the marking process and lets the test choose how a change of tab is
// answered through recusa. pedidos counts the questions, so a test can tell one click from several
// calls.
class TnTesteUiDPDuasAbas : public TnTesteUiDPDisponibilizar {
    KIV_CLASSE(TnTesteUiDPDuasAbas)
public:
    void DataModuleCreate() override {
        TnTesteUiDPDisponibilizar::DataModuleCreate();
        // Opens the cells for typing; the tab test writes a new address into one and changes tab
        // while its editor is still open.
        SetDBGridReadOnly(false);
        CriarTab("Resumo");
    }
    void nPageControlOnChanging(bool& permitir) override {
        ++pedidos;
        // Switched off before the refusal is decided. Placed after the throw it would be skipped
        // in the Erro case, and the test expects it off whether the change is refused or not.
        selecionar->Enabled = false;
        if (recusa == Recusa::Erro) throw kiv::Erro("Grave as marcações antes de trocar de aba.");
        // The quiet refusal: the flag goes back as false and the user sees no message, unlike the
        // raised error above.
        if (recusa == Recusa::Silencio) permitir = false;
    }
    enum class Recusa { Nenhuma, Erro, Silencio } recusa = Recusa::Nenhuma;
    int pedidos = 0;
};

// A process whose property parameter looks up the properties of the company typed.
class TnTesteUiDPConsultaImovel : public TnDMPowerParam {
    KIV_CLASSE(TnTesteUiDPConsultaImovel)
public:
    void DataModuleCreate() override {
        Caption = "Consulta de imóvel";
        npqPowerParam.Adicionar({.alias = "pCodigoEscrit", .caption = "Empresa", .posicao = 1, .tipo = TnTipoCampo::Inteiro});
        // consulta names the list to open on F2, and consultaCampos the column whose value comes
        // back into the parameter.
        npqPowerParam.Adicionar({.alias = "pImovel",
                                 .caption = "Imóvel",
                                 .posicao = 2,
                                 .tipo = TnTipoCampo::Inteiro,
                                 .consulta = "TnTesteUiDCIMOVEL",
                                 .consultaCampos = "CODIGOIMOVEL"});
    }
    // Narrows the property list to the company typed so far: 2 gives t_t.CODIGOESCRIT = 2. With no
    // company the filter is left as received, which the test sees as empty. Going through toInt
    // puts a number into the condition, whatever text was typed.
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override {
        if (item.Alias.compare("pImovel", Qt::CaseInsensitive) == 0 && !Param("pCodigoEscrit").isEmpty())
            filtro = "t_t.CODIGOESCRIT = " + QString::number(Param("pCodigoEscrit").toInt());
    }
};

class TnTesteUiDMPARCELA : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteUiDMPARCELA)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;NUMERO"); }
    // An instalment grid shown inside the contract. NUMERO is numbered within its contract:
    // contract 2 has instalment 1, so a row inserted there gets 2.
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_PARCELA t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.NUMERO";
        d.Caption = "Parcelas";
        d.TipoForm = ntfCadGrid;
        d.Campo("NUMERO").AutoIncrementar().Rotulo("Parcela");
        d.Campo("VALOR").Rotulo("Valor");
    }
};

// A contract: its property is a link field with a search on the property list and the
// address beside the code; its instalments on a detail tab.
class TnTesteUiDMCONTRATO : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteUiDMCONTRATO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO"); }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_CONTRATO t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO";
        d.Caption = "Contratos";
        d.Campo("CODIGOESCRIT").Rotulo("Empresa");
        d.Campo("CODIGOCONTRATO").Rotulo("Contrato");
        // The link goes through both columns. The company is the contract's own, so the search
        // offers that company's properties alone: four of the five rows.
        d.Campo("CODIGOIMOVEL").Rotulo("Imóvel").LinkKeyFields("CODIGOESCRIT;CODIGOIMOVEL");
        d.Campo("DESCRICAO").Rotulo("Descrição");
    }
    void DataModuleCreate() override {
        TnDMClientDataSet::DataModuleCreate();
        // Set on this instance's field once the module exists, so a derived module can name
        // another list in its own DataModuleCreate, as the residential contract does.
        Campo("CODIGOIMOVEL").Definicao.Consulta = "TnTesteUiDCIMOVEL";
        // Shows the property's address beside its code. The form names that read-only text
        // descCODIGOIMOVEL and gives ENDERECO no editor of its own.
        AddFieldLookup("CODIGOIMOVEL", "TnTesteUiDCIMOVEL", {"ENDERECO"});
    }

protected:
    // Runs once the form is there to receive extra controls. The instalments are tied to the
    // contract by the two key columns; the status label names a field and is drawn beside that
    // editor, while the notice names none and goes to the form's own place.
    void DepoisConfigurar(TnFormulario& form) override {
        TnDMClientDataSet::DepoisConfigurar(form);
        CriarDetalhe("TnTesteUiDMPARCELA", "CODIGOESCRIT;CODIGOCONTRATO", {}, form.CriarPageControl("pcDetalhes"));
        situacao_ = form.CriarRotulo("lblSituacao", {}, "CODIGOCONTRATO");
        situacao_->Negrito = true;
        aviso_ = form.CriarRotulo("lblAviso", {});
        totais_ = form.CriarPainelTotais("pnlTotais");
        totais_->Adicionar("TOTAL", "Total do contrato");
    }
    // The status label, the form's notice and the total follow the current contract.
    void ConfigurarCampo(TnField* campo) override {
        TnDMClientDataSet::ConfigurarCampo(campo);
        // A null campo stands for the whole record, and a change of one field needs no new texts.
        // The second test covers calls that come before DepoisConfigurar has created the labels.
        if (campo || !situacao_) return;
        const qint64 codigo = Campo("CODIGOCONTRATO").AsInteger();
        const bool ativo = codigo != 2;
        situacao_->Texto = ativo ? QStringLiteral("Ativo") : QStringLiteral("Baixado em 05/03/2025");
        situacao_->Cor = ativo ? QStringLiteral("#0000FF") : QStringLiteral("#FF0000");
        aviso_->Texto = ativo ? QString() : QStringLiteral("Contrato encerrado");
        // The total is made from the code so that each contract shows a different one: contract 2
        // gives 2 x 12345 = 24690 at two decimals, that is 246,90.
        totais_->Definir("TOTAL", kiv::Decimal(codigo * 12345, 2));
        // The texts above are set on the module's side; the form is told once, after the last of
        // them. There may be no form, hence the check.
        if (Formulario()) Formulario()->Avisar();
    }

private:
    // The three stay null until DepoisConfigurar fills them, and ConfigurarCampo takes this one as
    // the sign that they exist.
    TnRotulo* situacao_ = nullptr;
    TnRotulo* aviso_ = nullptr;
    TnPainelTotais* totais_ = nullptr;
};

// A list that only ever shows the residential properties: its own condition.
class TnTesteUiDCIMOVELRESID : public TnTesteUiDCIMOVEL {
    KIV_CLASSE(TnTesteUiDCIMOVELRESID)
public:
    // Keeps the parent's query and columns and adds a condition of its own. A filter that comes
    // from a link joins it and does not replace it.
    void DataModuleCreate() override {
        TnTesteUiDCIMOVEL::DataModuleCreate();
        CondicaoExtra = "t_t.TIPO = 'R'";
    }
};

// A contract whose property link searches the residential list.
class TnTesteUiDMCONTRATORESID : public TnTesteUiDMCONTRATO {
    KIV_CLASSE(TnTesteUiDMCONTRATORESID)
public:
    // The base call comes first because it sets the ordinary property list; the assignment after
    // it replaces that name. In the other order the residential list would be lost.
    void DataModuleCreate() override {
        TnTesteUiDMCONTRATO::DataModuleCreate();
        Campo("CODIGOIMOVEL").Definicao.Consulta = "TnTesteUiDCIMOVELRESID";
    }
};

class TnTesteUiDMSelecao : public TnDMSelecao {
    KIV_CLASSE(TnTesteUiDMSelecao)
public:
    void DataModuleCreate() override {
        nSelecao.Adicionar("CODIGOESCRIT", TnTipoCampo::Inteiro, ptInput, "Empresa");
        nSelecao.Adicionar("DTREFERENCIA", TnTipoCampo::Data, ptInput, "Competência");
        // Declared as ptUnknown, this parameter gets no editor in the dialog; the test checks that
        // it is not among those asked.
        nSelecao.Adicionar("CODIGORECIBO", TnTipoCampo::Inteiro, ptUnknown);
    }
    // Checks the company only when the user confirms, so cancelling can close the dialog with the
    // field empty. toInt gives 0 for an empty or non-numeric text, and that is refused too. foco
    // is set before the throw, since nothing after it would run.
    void FormCloseQuery(TnDialogoSelecao& dlg, bool& podeFechar) override {
        if (dlg.Confirmado() && dlg.Texto("CODIGOESCRIT").toInt() <= 0) {
            dlg.foco = "CODIGOESCRIT";
            throw kiv::Erro("Informe a empresa.");
        }
    }
};

}  // namespace
// The property form with the module's layout hints: the rent and its registration date on one
// line, the kind beside the address, the condominium fee after the rent's line, and a hint naming
// a field the form lacks.
class TnTesteUiDMIMOVELLINHAS : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteUiDMIMOVELLINHAS)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOIMOVEL"); }
    static void Declarar(TnDeclaracaoTabela& d) { declararImovel(d); }
    // The hints build on one another: the first puts the date after the rent, and the third puts
    // the fee after the date, giving rent, date, fee from left to right. The last one names an
    // unknown field and must pass without effect.
    void DepoisConfigurar(TnFormulario& form) override {
        form.CreatePanel("VALORALUGUEL", "DTCADASTRO");
        form.AlinharFrame("TIPO", "ENDERECO", 21);
        form.AlinharFrame("VALORCONDOMINIO", "DTCADASTRO");
        form.AlinharFrame("NAOEXISTE", "ENDERECO");
    }
};

// Registration is what lets a module be opened by its class name as text, as AbrirModulo, CriarDM,
// CadCons and Consulta do. A new test module needs its line here as well.
KIV_REGISTRAR_MODULO(TnTesteUiDMPARCELA)
KIV_REGISTRAR_MODULO(TnTesteUiDPConsultaImovel)
KIV_REGISTRAR_MODULO(TnTesteUiDMCONTRATO)
KIV_REGISTRAR_MODULO(TnTesteUiDMSelecao)
KIV_REGISTRAR_MODULO(TnTesteUiDMIMOVEL)
KIV_REGISTRAR_MODULO(TnTesteUiDCIMOVEL)
KIV_REGISTRAR_MODULO(TnTesteUiDPDisponibilizar)
KIV_REGISTRAR_MODULO(TnTesteUiDCIMOVELRESID)
KIV_REGISTRAR_MODULO(TnTesteUiDPDuasAbas)
KIV_REGISTRAR_MODULO(TnTesteUiDPGrupos)
KIV_REGISTRAR_MODULO(TnTesteUiDMCONTRATORESID)
KIV_REGISTRAR_MODULO(TnTesteUiDMIMOVELLINHAS)

namespace {

// Each test gets its own environment, database and main window, filled with the same few rows, so
// a test may change data without regard to the others. The counts and codes expected below rest on
// those rows.
class FormulariosTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::ui::InstalarDesktop();  // Qt dialogs: the test answers them as a user does
        Nutildb::ExecutarSQLDireto(banco.con(),
                                   "CREATE TABLE TESTE_IMOVEL (CODIGOESCRIT INTEGER NOT NULL, CODIGOIMOVEL INTEGER NOT NULL, "
                                   "ENDERECO VARCHAR(60) NOT NULL, TIPO CHAR(1), ATIVO CHAR(1), VALORALUGUEL NUMERIC(18,2), "
                                   "VALORCONDOMINIO NUMERIC(18,2), DTCADASTRO DATE, PRIMARY KEY (CODIGOESCRIT, CODIGOIMOVEL))");
        // Company 1 has one available property and three unavailable ones, covering the kinds R, C
        // and T. Company 2 has a single house with code 1, which reveals any query that forgets
        // the company. The rows are SQL value lists, so texts bring their quotes and a missing fee
        // is NULL.
        const char* linhas[] = {
            "1, 1, 'Rua das Acácias, 120 - apto 31', 'R', '1', 1850.00, 420.00, '2024-02-10'",
            "1, 2, 'Av. Brasil, 4500 - sala 1204', 'C', '0', 6200.00, 1310.50, '2024-05-02'",
            "1, 3, 'Rua Tiradentes, 88', 'R', '0', 1320.00, 0, '2024-07-19'",
            "1, 4, 'Estrada do Campo, lote 7', 'T', '0', 900.00, NULL, '2025-01-08'",
            "2, 1, 'Rua de outra empresa, 1', 'R', '0', 700.00, 0, '2023-03-01'",
        };
        for (const char* l : linhas)
            Nutildb::ExecuteCommand(banco.con(),
                                    QStringLiteral("INSERT INTO TESTE_IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, ENDERECO, TIPO, ATIVO, "
                                                   "VALORALUGUEL, VALORCONDOMINIO, DTCADASTRO) VALUES (%1)")
                                        .arg(QString::fromUtf8(l)));
        Nutildb::ExecutarSQLDireto(banco.con(),
                                   "CREATE TABLE TESTE_CONTRATO (CODIGOESCRIT INTEGER NOT NULL, CODIGOCONTRATO INTEGER NOT NULL, "
                                   "CODIGOIMOVEL INTEGER, DESCRICAO VARCHAR(40), PRIMARY KEY (CODIGOESCRIT, CODIGOCONTRATO))");
        Nutildb::ExecutarSQLDireto(banco.con(),
                                   "CREATE TABLE TESTE_PARCELA (CODIGOESCRIT INTEGER NOT NULL, CODIGOCONTRATO INTEGER NOT NULL, "
                                   "NUMERO INTEGER NOT NULL, VALOR NUMERIC(18,2), PRIMARY KEY (CODIGOESCRIT, CODIGOCONTRATO, NUMERO))");
        // Contract 1 has two instalments and contract 2 has one, so moving between them must
        // change the row count of the detail grid. Their properties differ too, which makes the
        // address beside the code change.
        for (const char* sql :
             {"INSERT INTO TESTE_CONTRATO VALUES (1, 1, 1, 'Contrato um')", "INSERT INTO TESTE_CONTRATO VALUES (1, 2, 2, 'Contrato dois')",
              "INSERT INTO TESTE_PARCELA VALUES (1, 1, 1, 100)", "INSERT INTO TESTE_PARCELA VALUES (1, 1, 2, 100)",
              "INSERT INTO TESTE_PARCELA VALUES (1, 2, 1, 250)"})
            Nutildb::ExecuteCommand(banco.con(), sql);
        // The user's number goes into the keys of the remembered layouts, such as Formularios/1/
        // followed by the class. The tests that read those keys count on this being 1.
        banco.con().DefinirUsuario(1, "ADMINISTRADOR");
        // The checker is reached through a static accessor and so outlives one fixture; resetting
        // it keeps an earlier setting out of this test.
        TnListaAcoes::VerificadorSelecao() = nullptr;
        QApplication::setApplicationDisplayName("KIV - Vestar");  // the logo panel's text
        menu = new TnFrmMenuCorvane;
        menu->setWindowTitle("Locação - Vestar");
        menu->Inicializar();
        menu->resize(1100, 680);
        menu->show();
        menu->activateWindow();
        // Key presses and focus checks need an active window. A failure here skips the test body,
        // but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
    }
    // The window goes first, with the forms it holds, and then the registry closes the modules
    // still open. The display name belongs to the whole application, so it is put back for the
    // tests that follow.
    void TearDown() override {
        delete menu;
        TnRegistro::Atual().FecharTodos();
        QApplication::setApplicationDisplayName({});
    }
    // Reads the first column of the first row straight from the database, past the modules'
    // datasets, so it shows what was really stored. Meant for queries that give a row, such as a
    // count.
    QVariant noBanco(const QString& sql) { return Nutildb::ExecutarSQL(banco.con(), sql)->Fields(0).Value(); }
    template <class T>
    T* editor(TnFrmCadastro* f, const QString& campo) {
        // A wrong editor type is recorded as a failure and gives null. It is EXPECT and not ASSERT
        // because GoogleTest's fatal checks cannot be used in a function that returns a value.
        auto* w = qobject_cast<T*>(f->Editor(campo));
        EXPECT_NE(w, nullptr) << campo.toStdString();
        return w;
    }
    // Opens the record form from its menu item.
    TnFrmCadastro* abrirCadastro() {
        // The action's name is act followed by the module's class name.
        QAction* item = menu->ItemDoMenu("actTnTesteUiDMIMOVEL");
        EXPECT_NE(item, nullptr);
        if (!item) return nullptr;
        item->trigger();
        // Triggering the item opens the form as a child window and brings it to the front, so the
        // active one holds the form just opened.
        auto* f = qobject_cast<TnFrmCadastro*>(menu->Workspace()->activeSubWindow()->widget());
        EXPECT_NE(f, nullptr);
        return f;
    }
    // Starts a new row and fills company, address, kind and rent by keyboard, as a user would. The
    // row is left unposted in insert state; the caller decides how to post or cancel it. Either
    // text may be empty or wrong, which the error cases use.
    void preencher(TnFrmCadastro* f, const QString& endereco, const QString& aluguel) {
        QTest::keyClick(f->Editor("ENDERECO"), Qt::Key_Insert);  // a new row from anywhere on the form
        EXPECT_EQ(f->Modulo().nClientDataSet.State(), dsInsert);
        QLineEdit* empresa = editor<QLineEdit>(f, "CODIGOESCRIT");
        empresa->setFocus();
        QTest::keyClicks(empresa, "1");
        QTest::keyClick(empresa, Qt::Key_Tab);
        auto* end = editor<QLineEdit>(f, "ENDERECO");
        end->setFocus();
        QTest::keyClicks(end, endereco);
        QTest::keyClick(end, Qt::Key_Tab);
        auto* tipo = editor<QComboBox>(f, "TIPO");
        tipo->setFocus();
        QTest::keyClick(tipo, Qt::Key_C);  // "Comercial"
        auto* valor = editor<kiv::ui::EditorValor>(f, "VALORALUGUEL");
        valor->setFocus();
        // No Tab follows, so the rent is still in its focused editor when the function returns. A
        // caller that posts at once depends on the form collecting that text.
        QTest::keyClicks(valor, aluguel);
    }
    AmbienteUi amb;
    BancoTeste banco;
    // Owned by the fixture and freed in TearDown, before the database member is destroyed.
    TnFrmMenuCorvane* menu = nullptr;
};

TEST_F(FormulariosTest, RecordFormFromTheMenuTypesAndPostsTheRowToTheDatabase) {
    TnFrmCadastro* f = abrirCadastro();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(menu->Workspace()->activeSubWindow()->windowTitle(), "Imóveis");
    // One editor per field, by type; labels from the captions; the group separator.
    EXPECT_EQ(editor<QLineEdit>(f, "ENDERECO")->maxLength(), 60);
    // The declaration states neither the decimals nor the 60 characters checked above; both come
    // from the table's columns, NUMERIC(18,2) and VARCHAR(60).
    EXPECT_EQ(editor<kiv::ui::EditorValor>(f, "VALORALUGUEL")->casas(), 2);
    EXPECT_NE(qobject_cast<kiv::ui::EditorData*>(f->Editor("DTCADASTRO")), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(f->Editor("ATIVO")), nullptr);
    // Comercial is the second of the declared values, yet stands at index 2 counting from zero, so
    // one entry precedes the declared ones.
    EXPECT_EQ(editor<QComboBox>(f, "TIPO")->itemText(2), "Comercial");
    EXPECT_TRUE(f->Rotulo("ENDERECO")->text().contains("Endereço:"));
    EXPECT_TRUE(f->Rotulo("ENDERECO")->text().contains("*"));  // required
    EXPECT_NE(f->findChild<QLabel*>("grupoValores"), nullptr);
    EXPECT_EQ(editor<QLineEdit>(f, "ENDERECO")->text(), "Rua das Acácias, 120 - apto 31");  // first row shown
    EXPECT_EQ(editor<kiv::ui::EditorValor>(f, "VALORALUGUEL")->text(), "1.850,00");
    EXPECT_TRUE(editor<QLineEdit>(f, "CODIGOIMOVEL")->isReadOnly());  // key locked on a stored row

    preencher(f, "Rua Nova, 10 - casa 2", "2.345,67");
    auto* data = editor<kiv::ui::EditorData>(f, "DTCADASTRO");
    data->editor()->setFocus();
    QTest::keyClicks(data->editor(), "15032025");
    auto* ativo = editor<QCheckBox>(f, "ATIVO");
    // Nothing has touched this box since Insert, so the tick comes from the declared default '1'.
    // The space key then clears it, and the column must be stored as 0.
    EXPECT_TRUE(ativo->isChecked());  // the field's default
    ativo->setFocus();
    QTest::keyClick(ativo, Qt::Key_Space);
    EXPECT_FALSE(ativo->isChecked());
    data->editor()->setFocus();
    QTest::keyClick(data->editor(), Qt::Key_F10);  // posts what the focused editor holds too
    EXPECT_EQ(f->Modulo().nClientDataSet.State(), dsBrowse);

    // Asks the database again instead of the form's dataset, which would show the typed values
    // even if the post had not reached the table.
    auto q = Nutildb::ExecutarSQL(banco.con(),
                                  "SELECT CODIGOIMOVEL, ENDERECO, TIPO, ATIVO, VALORALUGUEL, DTCADASTRO FROM TESTE_IMOVEL "
                                  "WHERE CODIGOESCRIT = 1 AND ENDERECO = 'Rua Nova, 10 - casa 2'");
    ASSERT_FALSE(q->Eof());
    // Company 1 already holds codes 1 to 4. The single row of company 2 plays no part in the
    // numbering.
    EXPECT_EQ(q->Fields(0).AsInteger(), 5);  // the automatic key within the company
    EXPECT_EQ(q->Fields(2).AsString(), "C");
    EXPECT_EQ(q->Fields(3).AsString(), "0");
    // Compared as text, so that no binary floating-point rounding can hide a lost cent.
    EXPECT_EQ(q->Fields(4).AsString(), "2345.67");  // exact
    EXPECT_EQ(q->Fields(5).AsDate(), QDate(2025, 3, 15));
    EXPECT_EQ(editor<QLineEdit>(f, "CODIGOIMOVEL")->text(), "5");

    // The field rules follow the record: a plot of land has no condominium fee.
    auto* tipo = editor<QComboBox>(f, "TIPO");
    tipo->setFocus();
    QTest::keyClick(tipo, Qt::Key_Down);  // "Terreno"
    EXPECT_EQ(f->Modulo().nClientDataSet.State(), dsEdit);
    EXPECT_FALSE(f->Editor("VALORCONDOMINIO")->isEnabled());
    QTest::keyClick(tipo, Qt::Key_Escape);  // cancels the edit
    EXPECT_EQ(f->Modulo().nClientDataSet.State(), dsBrowse);
    // Cancelling restores the stored kind, and the fee's editor must follow it back to enabled:
    // the rules run for the restored record too.
    EXPECT_EQ(tipo->currentText(), "Comercial");
    EXPECT_TRUE(f->Editor("VALORCONDOMINIO")->isEnabled());
    // Navigation keys.
    auto* end = editor<QLineEdit>(f, "ENDERECO");
    end->setFocus();
    QTest::keyClick(end, Qt::Key_PageUp);  // company 2's property
    QTest::keyClick(end, Qt::Key_PageUp);
    // The new row stands last in the loaded data, after company 2's, not at its place in key
    // order. The first PageUp therefore reaches 2/1 and the second 1/4, which is the plot of land.
    EXPECT_EQ(editor<QLineEdit>(f, "CODIGOIMOVEL")->text(), "4");
    EXPECT_FALSE(f->Editor("VALORCONDOMINIO")->isEnabled());
}

// One wrong entry for each case: what to type, the message expected and the field that must end up
// with the focus.
struct CasoErroCampo {
    QString endereco, aluguel, texto, campoFocado;
};

TEST_F(FormulariosTest, FieldErrorFocusesItsEditorShowsTheTextAndKeepsTheRow) {
    const std::vector<CasoErroCampo> casos = {
        {"Rua Um, 1", "-10,00", "O aluguel não pode ser negativo.", "VALORALUGUEL"},
        {"", "100,00", "O campo Endereço é obrigatório.", "ENDERECO"},
    };
    // The two cases share one form, so each round has to end back in browse state for the next
    // Insert to start a fresh row.
    TnFrmCadastro* f = abrirCadastro();
    ASSERT_NE(f, nullptr);
    for (const auto& c : casos) {
        preencher(f, c.endereco, c.aluguel);
        // Besides proving that the error moves the focus, leaving the rent's editor hands its text
        // over to the record before the post is tried.
        editor<QComboBox>(f, "TIPO")->setFocus();  // the focus away from the wrong field
        QString texto;
        QWidget* focado = nullptr;
        QuandoModal([&](QWidget* m) {
            texto = qobject_cast<QMessageBox*>(m)->text();
            // Read while the box is still open, which shows that the focus moves before the
            // message appears. The check after the post shows that it stays there once the box is
            // closed.
            focado = f->focusWidget();
            QTest::mouseClick(Botao(m, "Ok"), Qt::LeftButton);
        });
        // Ctrl+Enter posts, as F10 does in the first test.
        QTest::keyClick(f->Editor("TIPO"), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(texto, c.texto);
        EXPECT_EQ(focado, f->Editor(c.campoFocado)) << c.campoFocado.toStdString();
        EXPECT_EQ(f->focusWidget(), f->Editor(c.campoFocado));
        EXPECT_EQ(f->Modulo().nClientDataSet.State(), dsInsert);  // what was typed stays
        // Still the five rows of the fixture: the refused record was not written.
        EXPECT_EQ(noBanco("SELECT COUNT(*) FROM TESTE_IMOVEL").toInt(), 5);
        // Under the offscreen platform the window is not activated again after a box closed.
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
        QTest::keyClick(f->Editor(c.campoFocado), Qt::Key_Escape);
        EXPECT_EQ(f->Modulo().nClientDataSet.State(), dsBrowse);
    }
}

TEST_F(FormulariosTest, ListRowOpensItsPairedModuleOnThatRow) {
    ASSERT_NE(menu->ItemDoMenu("actTnTesteUiDCIMOVEL"), nullptr);
    menu->ItemDoMenu("actTnTesteUiDCIMOVEL")->trigger();
    auto* lista = qobject_cast<TnFrmGrade*>(menu->Workspace()->activeSubWindow()->widget());
    ASSERT_NE(lista, nullptr);
    TnGradeDataSet* g = lista->Grade();
    // Both companies appear, since a list opened from the menu has no link to narrow it.
    ASSERT_EQ(g->Modelo()->rowCount(), 5);
    EXPECT_EQ(g->Modelo()->index(1, g->Modelo()->ColunaDoCampo("VALORALUGUEL")).data().toString(), "6.200,00");
    EXPECT_EQ(g->Modelo()->index(0, g->Modelo()->ColunaDoCampo("TIPO")).data().toString(), "Residencial");
    EXPECT_EQ(g->Modelo()->index(0, g->Modelo()->ColunaDoCampo("DTCADASTRO")).data().toString(), "10/02/2024");
    EXPECT_EQ(g->Modelo()->flags(g->Modelo()->index(0, 2)) & Qt::ItemIsEditable, Qt::NoItemFlags);  // read-only

    // The search bar moves to the row; Enter opens the paired editing module on it.
    lista->Pesquisa()->setFocus();
    QTest::keyClicks(lista->Pesquisa(), "av. bras");
    // The search text is in lower case and incomplete, yet it moves the cursor to Av. Brasil,
    // 4500: the match ignores case and takes the start of the text.
    EXPECT_EQ(lista->Modulo().nClientDataSet.FieldByName("CODIGOIMOVEL").AsInteger(), 2);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(lista->Modulo().nClientDataSet.FieldByName("CODIGOIMOVEL").AsInteger(), 3);
    QTest::keyClick(g, Qt::Key_Return);
    auto* cad = qobject_cast<TnFrmCadastro*>(menu->Workspace()->activeSubWindow()->widget());
    ASSERT_NE(cad, nullptr);
    EXPECT_EQ(cad->Modulo().ClassName(), "TnTesteUiDMIMOVEL");
    EXPECT_EQ(editor<QLineEdit>(cad, "ENDERECO")->text(), "Rua Tiradentes, 88");

    // Back on the list, a double click on another row opens the same module on it.
    menu->Workspace()->setActiveSubWindow(menu->Workspace()->subWindowList().first());
    // Row 3 is property 4. The rectangle is in the viewport's coordinates, so the click has to be
    // sent to the viewport and not to the grid.
    const QRect r = g->visualRect(g->Modelo()->index(3, 1));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    // The list and one record form make two windows. The second opening reused the form, which is
    // why cad is still valid below and now shows property 4.
    EXPECT_EQ(menu->Workspace()->subWindowList().size(), 2);  // one instance per class
    EXPECT_EQ(editor<QLineEdit>(cad, "ENDERECO")->text(), "Estrada do Campo, lote 7");

    // Sorting by a title.
    QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(g->horizontalHeader()->sectionViewportPosition(g->Modelo()->ColunaDoCampo("VALORALUGUEL")) + 5, 5));
    // The lowest rent comes first by amount. Sorted as text, 1.320,00 would stand before 700,00.
    EXPECT_EQ(g->Modelo()->index(0, g->Modelo()->ColunaDoCampo("VALORALUGUEL")).data().toString(), "700,00");
}

TEST_F(FormulariosTest, ParametersOfOneGroupInARowShareOneHeading) {
    auto* f = qobject_cast<TnFrmPowerParam*>(menu->AbrirModulo("TnTesteUiDPGrupos"));
    ASSERT_NE(f, nullptr);
    auto* caixa = f->findChild<QWidget*>("nGrupoParametros");
    ASSERT_NE(caixa, nullptr);
    // Tells headings from parameter captions by the buddy: a caption belongs to its control, a
    // heading to none. isVisibleTo asks whether the label would be visible inside the box,
    // whatever the state of the windows around it.
    auto titulos = [&] {
        QStringList t;
        for (QLabel* l : caixa->findChildren<QLabel*>())
            if (l->buddy() == nullptr && !l->text().isEmpty() && l->isVisibleTo(caixa)) t << l->text();
        return t;
    };
    // a heading over hidden items only is not shown, and follows them when they change
    EXPECT_EQ(titulos(), (QStringList{"Pagamento Entre", "Filtros"}));
    auto& dm = f->Modulo();
    dm.Item("pConta").Visible = true;
    dm.Item("pEmissao").Visible = false;
    // Changing Visible alters the module's item; the form shows it after this call. Filtros keeps
    // its heading without pEmissao because pPessoa and pBanco are still under it.
    f->Sincronizar();
    EXPECT_EQ(titulos(), (QStringList{"Pagamento Entre", "Filtros", "Transação"}));
    dm.Item("pPessoa").Visible = false;
    dm.Item("pBanco").Visible = false;  // under "Filtros" too: an item without a group stays in the one above it
    f->Sincronizar();
    EXPECT_EQ(titulos(), (QStringList{"Pagamento Entre", "Transação"}));
}

TEST_F(FormulariosTest, ProcessFormTakesParametersRunsMarksWithEnterShowsGreenAndSaves) {
    QWidget* w = menu->AbrirModulo("TnTesteUiDPDisponibilizar");
    auto* f = qobject_cast<TnFrmPowerParam*>(w);
    ASSERT_NE(f, nullptr);
    QAction* gravar = f->Acao("actGravar");
    QAction* selecionar = f->BotaoModulo("Selecionar todos.");
    ASSERT_NE(gravar, nullptr);
    ASSERT_NE(selecionar, nullptr);
    EXPECT_FALSE(gravar->isEnabled());
    EXPECT_FALSE(selecionar->isEnabled());
    EXPECT_EQ(selecionar->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(f->Abas()->tabText(0), "Imóveis");

    // Running without the required company: the parameter error focuses it.
    QString texto;
    QuandoModal([&](QWidget* m) {
        texto = qobject_cast<QMessageBox*>(m)->text();
        QTest::mouseClick(Botao(m, "Ok"), Qt::LeftButton);
    });
    // The run starts from another parameter, so the focus found on the company afterwards can only
    // have been moved by the error.
    QTest::keyClick(f->ControleParametro("pTipos"), Qt::Key_F9);
    EXPECT_EQ(texto, "O parâmetro Empresa é obrigatório.");
    EXPECT_EQ(f->focusWidget(), f->ControleParametro("pCodigoEscrit"));
    menu->activateWindow();  // offscreen: the window is not activated again after the box
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu));

    auto* empresa = qobject_cast<QLineEdit*>(f->ControleParametro("pCodigoEscrit"));
    ASSERT_NE(empresa, nullptr);
    QTest::keyClicks(empresa, "1");
    QTest::keyClick(empresa, Qt::Key_Return, Qt::ControlModifier);  // the second shortcut of the run
    EXPECT_EQ(f->Modulo().Param("pCodigoEscrit"), "1");
    TnGradeDataSet* g = f->Grade();
    ASSERT_EQ(g->Modelo()->rowCount(), 3);  // the unavailable properties of company 1
    EXPECT_TRUE(selecionar->isEnabled());
    EXPECT_FALSE(gravar->isEnabled());
    // The run hands the focus to the grid, so the user can mark rows at once with the arrows and
    // Enter.
    EXPECT_TRUE(g->hasFocus());
    auto* cab = static_cast<kiv::ui::TnCabecalhoDuplo*>(g->horizontalHeader());
    EXPECT_TRUE(cab->DoisNiveis());
    // Properties 2, 3 and 4 add up: 6.200,00 + 1.320,00 + 900,00.
    EXPECT_EQ(g->TextoSoma("VALORALUGUEL"), "8.420,00");  // footer sum, exact
    ASSERT_NE(g->Rodape(), nullptr);
    EXPECT_TRUE(g->Rodape()->isVisible());
    EXPECT_LE(g->Rodape()->geometry().bottom(), g->height());  // inside the grid, under the rows
    // The footer begins at or below the last line of the viewport, so it does not cover a row.
    EXPECT_GE(g->Rodape()->geometry().top(), g->viewport()->geometry().bottom());

    // Enter marks the current row; it is drawn green and the save is enabled.
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    QCoreApplication::processEvents();
    const int colEnd = g->Modelo()->ColunaDoCampo("ENDERECO");
    // Row 1 is property 3. This is the colour the model answers; the picture check below verifies
    // that it also reaches the screen.
    EXPECT_EQ(g->Modelo()->index(1, colEnd).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    EXPECT_EQ(g->Modelo()->index(0, colEnd).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    EXPECT_EQ(g->Modelo()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_TRUE(gravar->isEnabled());
    // On screen: green text on the marked row (away from the selection), none on the others.
    g->setCurrentIndex(g->Modelo()->index(2, 0));
    g->viewport()->repaint();
    // The grabbed image may have more pixels than the viewport has units, so positions are scaled
    // before a pixel is read.
    const QImage img = g->viewport()->grab().toImage();
    // Looks for a single pixel of green text in the address cell of a row. The marked colour (0,
    // 128, 0) meets the three limits; black fails on green, and a white background fails on red
    // and blue.
    auto temVerde = [&](int linha) {
        const QRect r = g->visualRect(g->Modelo()->index(linha, colEnd));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x * img.width() / g->viewport()->width(), y * img.height() / g->viewport()->height());
                if (c.green() > 90 && c.red() < 60 && c.blue() < 60) return true;
            }
        return false;
    };
    EXPECT_TRUE(temVerde(1));
    EXPECT_FALSE(temVerde(0));

    QTest::keyClick(g, Qt::Key_F10);  // Gravar
    EXPECT_EQ(noBanco("SELECT ATIVO FROM TESTE_IMOVEL WHERE CODIGOESCRIT = 1 AND CODIGOIMOVEL = 3").toString(), "1");
    // Property 1 was available from the start and property 3 joined it. A save that ignored the
    // mark would give more.
    EXPECT_EQ(noBanco("SELECT COUNT(*) FROM TESTE_IMOVEL WHERE ATIVO = '1'").toInt(), 2);  // only the marked one more
    EXPECT_FALSE(gravar->isEnabled());
    EXPECT_EQ(g->Modelo()->rowCount(), 2);  // reloaded without it
    // 8.420,00 less the 1.320,00 of the property just saved.
    EXPECT_EQ(g->TextoSoma("VALORALUGUEL"), "7.100,00");
}

}  // namespace

namespace {

// The documentation's pictures, taken from the tests' own modules under the offscreen
// platform: the main window, a record form, a list and a process form with marked rows.
TEST_F(FormulariosTest, DocumentationScreenshots) {
    // QStringLiteral works at compile time, so the folder must come from the build as a string
    // literal and not as a variable.
    const QString pasta = QStringLiteral(KIV_PASTA_TELAS);
    menu->DefinirPaineis({70, 100, 560, 190});
    menu->SetPainel(0, "MARIA");
    menu->SetPainel(1, "21/12/2026");
    menu->SetPainel(2, "0001 - Imobiliária Central");
    menu->SetPainel(3, "Competência: 12/2026");
    for (const auto& [classe, caption, grupo] :
         std::vector<std::tuple<QString, QString, bool>>{{"TnTesteUiDMIMOVEL", "Imóveis", true},
                                                         {"TnTesteUiDCIMOVEL", "Lista de imóveis", false},
                                                         {"TnTesteUiDPDisponibilizar", "Disponibilizar", true}})
        menu->CriarToolButtonMain(classe, caption, grupo);
    menu->resize(1100, 680);
    // A picture is a file name plus the step that brings the window to the state to show. The
    // steps run in list order on one window and their forms stay open, so the two pictures of the
    // empty main window must come first.
    struct Tela {
        QString arquivo;
        std::function<void()> preparar;
    };
    // Filled by the last step and read again after the loop, where its third row must still be
    // drawn as marked.
    TnFrmPowerParam* processo = nullptr;
    const std::vector<Tela> telas = {
        {"janela-principal.png", [] {}},
        {"menu-aberto.png", [] {}},
        {"cadastro.png",
         [&] {
             menu->ItemDoMenu("actTnTesteUiDMIMOVEL")->trigger();
             auto* f = qobject_cast<TnFrmCadastro*>(menu->Workspace()->activeSubWindow()->widget());
             f->Navegar(2);
         }},
        {"lista.png",
         [&] {
             menu->ItemDoMenu("actTnTesteUiDCIMOVEL")->trigger();
             auto* l = qobject_cast<TnFrmGrade*>(menu->Workspace()->activeSubWindow()->widget());
             l->Grade()->setFocus();
             QTest::keyClick(l->Grade(), Qt::Key_Down);
         }},
        {"processo.png",
         [&] {
             processo = qobject_cast<TnFrmPowerParam*>(menu->AbrirModulo("TnTesteUiDPDisponibilizar"));
             auto* e = qobject_cast<QLineEdit*>(processo->ControleParametro("pCodigoEscrit"));
             e->setFocus();
             QTest::keyClicks(e, "1");
             processo->Executar();
             TnGradeDataSet* g = processo->Grade();
             g->setFocus();
             QTest::keyClick(g, Qt::Key_Return);  // first row marked
             QTest::keyClick(g, Qt::Key_Down);
             QTest::keyClick(g, Qt::Key_Down);
             QTest::keyClick(g, Qt::Key_Return);  // third row marked, the cursor stays on it
             // Fits the columns after the rows are loaded and marked, so the widths suit the texts
             // in the picture.
             g->AjustarColunas();
         }},
    };
    for (const auto& t : telas) {
        t.preparar();
        // Lets pending layout and paint events run before the window is captured.
        QCoreApplication::processEvents();
        const QString arquivo = QDir(pasta).filePath(t.arquivo);
        if (t.arquivo == "menu-aberto.png") {
            // A menu of the bar, open: its popup drawn over the window where it drops.
            QAction* grupo = nullptr;
            for (QAction* a : menu->menuBar()->actions())
                if (a->text() == "Locação") grupo = a;
            ASSERT_NE(grupo, nullptr);
            // A popup menu is a window of its own and would not be part of a grab of the main
            // window. It is therefore drawn into the picture by hand, without being opened.
            QPixmap tela = menu->grab();
            QMenu* m = grupo->menu();
            // The menu has not been shown yet; polishing and sizing it first give the grab its
            // final style and dimensions.
            m->ensurePolished();
            m->adjustSize();
            // The action's rectangle is in the menu bar's coordinates, while the picture has those
            // of the main window.
            const QPoint onde = menu->menuBar()->mapTo(menu, menu->menuBar()->actionGeometry(grupo).bottomLeft());
            {
                // The painter lives in a block of its own so that it has finished with the pixmap
                // before the file is saved.
                QPainter p(&tela);
                p.drawPixmap(onde, m->grab());
                p.setPen(QColor(0x9D, 0xB3, 0xCC));
                // A one-pixel pen draws its right and bottom lines one pixel beyond the rectangle,
                // so the size is reduced by one to keep the frame on the popup's edge.
                p.drawRect(QRect(onde, m->size()).adjusted(0, 0, -1, -1));
            }
            ASSERT_TRUE(tela.save(arquivo, "PNG"));
            continue;
        }
        ASSERT_TRUE(kiv::ui::CapturarPng(menu, arquivo)) << t.arquivo.toStdString();
        const QImage img(arquivo);
        // The file is measured in device pixels: at ratio 2 a window of 1100 by 680 must give 2200
        // by 1360.
        EXPECT_EQ(img.size(), menu->size() * menu->devicePixelRatio());
    }
    ASSERT_NE(processo, nullptr);
    // Row 2 is the second one marked in the process step, and column 2 is the address, after the
    // mark and the code.
    EXPECT_EQ(processo->Grade()->Modelo()->index(2, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 128, 0));
}

}  // namespace

namespace {

TEST_F(FormulariosTest, LinkFieldSearchesItsListAndDetailTabFollowsTheMaster) {
    auto* f = qobject_cast<TnFrmCadastro*>(menu->AbrirModulo("TnTesteUiDMCONTRATO"));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Detalhes(), nullptr);
    EXPECT_EQ(f->Detalhes()->tabText(0), "Parcelas");
    TnGradeDataSet* parcelas = f->GradeDetalhe(0);
    ASSERT_NE(parcelas, nullptr);
    EXPECT_EQ(parcelas->Modelo()->rowCount(), 2);
    auto* desc = f->findChild<QLineEdit*>("descCODIGOIMOVEL");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->text(), "Rua das Acácias, 120 - apto 31");
    EXPECT_EQ(f->Editor("ENDERECO"), nullptr);  // the display field sits beside its code
    auto* imovel = editor<QLineEdit>(f, "CODIGOIMOVEL");
    imovel->setFocus();
    QTest::keyClick(imovel, Qt::Key_PageDown);
    EXPECT_EQ(parcelas->Modelo()->rowCount(), 1);  // the detail follows the master
    EXPECT_EQ(parcelas->Modelo()->index(0, parcelas->Modelo()->ColunaDoCampo("VALOR")).data().toString(), "250,00");
    EXPECT_EQ(desc->text(), "Av. Brasil, 4500 - sala 1204");

    // F2 on the link: the property list of the same company, the chosen row's code comes back.
    int linhas = -1;
    // The search opens the same kind of list form, but as a modal window. Enter in it chooses the
    // row for the link instead of opening the paired record form.
    QuandoModal([&](QWidget* m) {
        auto* escolha = qobject_cast<TnFrmGrade*>(m);
        ASSERT_NE(escolha, nullptr);
        linhas = escolha->Grade()->Modelo()->rowCount();
        escolha->Grade()->setFocus();
        QTest::keyClick(escolha->Grade(), Qt::Key_Down);  // from property 2 to 3
        QTest::keyClick(escolha->Grade(), Qt::Key_Return);
    });
    QTest::keyClick(imovel, Qt::Key_F2);
    EXPECT_EQ(linhas, 4);  // company 2's property is not offered
    EXPECT_EQ(imovel->text(), "3");
    EXPECT_EQ(desc->text(), "Rua Tiradentes, 88");
    // The choice puts the contract into edit but does not save it; F10 below does, and the
    // database is read after that.
    EXPECT_EQ(f->Modulo().nClientDataSet.State(), dsEdit);
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
    QTest::keyClick(imovel, Qt::Key_F10);
    EXPECT_EQ(noBanco("SELECT CODIGOIMOVEL FROM TESTE_CONTRATO WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 2").toInt(), 3);

    // The detail's editable grid: Insert, type the amount, Enter posts it under this contract.
    parcelas->setFocus();
    QTest::keyClick(parcelas, Qt::Key_Insert);
    ASSERT_EQ(parcelas->Modelo()->rowCount(), 2);
    // A QModelIndex is not meant to outlive changes to the model, so after the post only its
    // column number is used again.
    const QModelIndex valor = parcelas->Modelo()->index(1, parcelas->Modelo()->ColunaDoCampo("VALOR"));
    parcelas->setCurrentIndex(valor);
    QTest::keyClicks(parcelas, "3");  // any key opens the cell's editor with it
    // The cell's editor is created when typing starts, so it is found as the widget that now has
    // the focus. The check below confirms that the grid itself no longer has it.
    QWidget* celula = QApplication::focusWidget();
    ASSERT_NE(celula, parcelas);
    // Together with the key that opened the editor this makes 300,5, stored as 300.50.
    QTest::keyClicks(celula, "00,5");
    QTest::keyClick(celula, Qt::Key_Return);  // the cell's value (handed over by the next turn of the event loop)
    QCoreApplication::processEvents();
    QTest::keyClick(parcelas, Qt::Key_Return);  // the row
    EXPECT_EQ(parcelas->DataSet().State(), dsBrowse);
    // The row is looked up by the full key: the contract came from the master and the number 2
    // from the automatic numbering, as neither was typed.
    EXPECT_EQ(
        Nutildb::ExecutarSQL(banco.con(), "SELECT VALOR FROM TESTE_PARCELA WHERE CODIGOESCRIT = 1 AND CODIGOCONTRATO = 2 AND NUMERO = 2")
            ->Fields(0)
            .AsString(),
        "300.50");
    EXPECT_EQ(parcelas->Modelo()->index(1, valor.column()).data().toString(), "300,50");
}

// Moving the cell cursor of a detail's editable grid to another column tells the column
// exit with the column left (the typed value already stored); a refusal is shown and keeps
// the cursor in that cell.
TEST_F(FormulariosTest, LeavingAGridColumnTellsItsExitAndARefusalKeepsTheCursorThere) {
    auto* f = qobject_cast<TnFrmCadastro*>(menu->AbrirModulo("TnTesteUiDMCONTRATO"));
    ASSERT_NE(f, nullptr);
    TnGradeDataSet* parcelas = f->GradeDetalhe(0);
    ASSERT_NE(parcelas, nullptr);
    TnDMClientDataSet* det = f->Modulo().Detalhe(0);
    ASSERT_NE(det, nullptr);
    // Recorded in step, one entry for each exit. valores is read inside the event, so it tells
    // whether the typed amount had reached the record by then.
    QStringList deixadas, valores;
    const TnLigacao l = det->nDBGrid.OnColExit.Ligar([&](TnGrade& g, const QString& coluna) {
        EXPECT_EQ(g.ColunaSelecionada, coluna);
        deixadas << coluna;
        valores << det->Campo(coluna).AsString();
        // The limit is 100000 at two decimals, or 1.000,00, and only amounts above it are refused:
        // 2.000,00 raises, while 150,00 and exactly 1.000,00 pass.
        if (coluna == "VALOR" && det->Campo("VALOR").AsDecimal() > kiv::Decimal(100000, 2))
            throw kiv::Erro(QStringLiteral("Parcela acima de 1.000,00."));
    });
    const int cValor = parcelas->Modelo()->ColunaDoCampo("VALOR");
    const int cNumero = parcelas->Modelo()->ColunaDoCampo("NUMERO");
    ASSERT_GE(cValor, 0);
    ASSERT_GE(cNumero, 0);
    parcelas->setFocus();
    parcelas->setCurrentIndex(parcelas->Modelo()->index(0, cValor));
    // Placing the cursor may itself have left another column, so the lists are emptied to hold the
    // exits under test alone.
    deixadas.clear();
    valores.clear();
    // Type an amount into the cell, then leave it sideways: refused, the cursor stays.
    QTest::keyClicks(parcelas, "2");
    QWidget* celula = QApplication::focusWidget();
    ASSERT_NE(celula, parcelas);
    QTest::keyClicks(celula, "000");
    QTest::keyClick(celula, Qt::Key_Return);
    QCoreApplication::processEvents();
    QString texto;
    QuandoModal([&](QWidget* m) {
        texto = qobject_cast<QMessageBox*>(m)->text();
        QTest::mouseClick(Botao(m, "Ok"), Qt::LeftButton);
    });
    // This move triggers the exit event, and with it the message box, so the handler had to be in
    // place already.
    parcelas->setCurrentIndex(parcelas->Modelo()->index(0, cNumero));
    EXPECT_EQ(texto, "Parcela acima de 1.000,00.");
    // A single entry: putting the cursor back after the refusal must not count as another exit.
    EXPECT_EQ(deixadas, QStringList{"VALOR"});
    EXPECT_EQ(valores, QStringList{"2000.00"});
    EXPECT_EQ(parcelas->currentIndex().column(), cValor);
    // The module's idea of the selected column has to agree with the grid's cursor, after a
    // refusal as after a move that goes through.
    EXPECT_EQ(det->nDBGrid.ColunaSelecionada, "VALOR");
    // A value the exit accepts: the cursor moves on.
    det->Digitar("VALOR", "150,00");
    parcelas->setCurrentIndex(parcelas->Modelo()->index(0, cNumero));
    EXPECT_EQ(deixadas, (QStringList{"VALOR", "VALOR"}));
    EXPECT_EQ(parcelas->currentIndex().column(), cNumero);
    EXPECT_EQ(det->nDBGrid.ColunaSelecionada, "NUMERO");
    // Drops the amount typed into the instalment, so the test does not end with a row left in
    // edit.
    det->nClientDataSet.Cancel();
}

// The searched list keeps its own condition under the link's: only rows meeting both.
TEST_F(FormulariosTest, LinkSearchKeepsTheListsOwnConditionAndAddsTheLinks) {
    auto* f = qobject_cast<TnFrmCadastro*>(menu->AbrirModulo("TnTesteUiDMCONTRATORESID"));
    ASSERT_NE(f, nullptr);
    auto* imovel = editor<QLineEdit>(f, "CODIGOIMOVEL");
    QStringList oferecidos;
    QuandoModal([&](QWidget* m) {
        auto* escolha = qobject_cast<TnFrmGrade*>(m);
        ASSERT_NE(escolha, nullptr);
        const auto* modelo = escolha->Grade()->Modelo();
        // Both codes are recorded, since property 1 exists in both companies and its code alone
        // would not tell which row was offered.
        const int ce = modelo->ColunaDoCampo("CODIGOESCRIT"), ci = modelo->ColunaDoCampo("CODIGOIMOVEL");
        for (int r = 0; r < modelo->rowCount(); ++r)
            oferecidos << modelo->index(r, ce).data().toString() + "/" + modelo->index(r, ci).data().toString();
        escolha->Grade()->setFocus();
        QTest::keyClick(escolha->Grade(), Qt::Key_Down);  // from property 1 to 3
        QTest::keyClick(escolha->Grade(), Qt::Key_Return);
    });
    imovel->setFocus();
    QTest::keyClick(imovel, Qt::Key_F2);
    // Company 1's residential ones: not its commercial one nor its land, nor company 2's house.
    EXPECT_EQ(oferecidos, (QStringList{"1/1", "1/3"}));
    // Property 3 is the second row here because 2 fails the list's own condition; the chosen code,
    // not the row's position, goes into the link.
    EXPECT_EQ(imovel->text(), "3");
}

TEST_F(FormulariosTest, ModuleLabelsAndTotalsAreDrawnWhereTheModuleSaysAndFollowTheRow) {
    auto* f = qobject_cast<TnFrmCadastro*>(menu->AbrirModulo("TnTesteUiDMCONTRATO"));
    ASSERT_NE(f, nullptr);
    QLabel* situacao = f->RotuloModulo("lblSituacao");
    QLabel* aviso = f->RotuloModulo("lblAviso");
    QLineEdit* total = f->Total("pnlTotais", "TOTAL");
    ASSERT_NE(situacao, nullptr);
    ASSERT_NE(aviso, nullptr);
    ASSERT_NE(total, nullptr);
    // The field's label sits in its editor's container, the form's own one at the top.
    ASSERT_NE(f->Editor("CODIGOCONTRATO"), nullptr);
    // Sharing a parent with the contract's editor is the evidence that the label was drawn beside
    // that field.
    EXPECT_EQ(situacao->parentWidget(), f->Editor("CODIGOCONTRATO")->parentWidget());
    EXPECT_NE(aviso->parentWidget(), situacao->parentWidget());
    EXPECT_TRUE(total->isReadOnly());
    struct Caso {
        int recno;
        const char* situacao;
        const char* cor;
        const char* aviso;  // empty: not shown
        const char* total;
    };
    // The form opens on contract 1, so starting with contract 2 makes both rounds a real move.
    // Coming back to 1 also shows that the notice disappears again and does not merely start
    // hidden.
    for (const Caso& c : std::vector<Caso>{{2, "Baixado em 05/03/2025", "#FF0000", "Contrato encerrado", "246,90"},
                                           {1, "Ativo", "#0000FF", "", "123,45"}}) {
        SCOPED_TRACE(c.recno);
        // With two contracts, 0 goes to the first and 3 to the second.
        f->Navegar(c.recno == 1 ? 0 : 3);
        EXPECT_EQ(situacao->text(), c.situacao);
        EXPECT_TRUE(situacao->styleSheet().contains(c.cor)) << situacao->styleSheet().toStdString();
        EXPECT_TRUE(situacao->styleSheet().contains("bold"));
        EXPECT_TRUE(situacao->isVisibleTo(f));
        // An empty notice must be hidden, not drawn as a blank line. The first character tells
        // whether a text is expected.
        EXPECT_EQ(aviso->isVisibleTo(f), *c.aviso != 0);
        if (*c.aviso) {
            EXPECT_EQ(aviso->text(), c.aviso);
        }
        EXPECT_EQ(total->text(), c.total);
    }
}

// A module the registry closes takes its form with it before it is freed.
TEST_F(FormulariosTest, RegistryClosingAModuleClosesItsFormFirst) {
    // The registry can close one module or all of them, and both ways must take the form along.
    // The second ignores the module it is handed.
    struct Caso {
        const char* nome;
        std::function<void(TnDM*)> fechar;
    };
    for (const Caso& c : std::vector<Caso>{{"Fechar", [](TnDM* dm) { TnRegistro::Atual().Fechar(dm); }},
                                           {"FecharTodos", [](TnDM*) { TnRegistro::Atual().FecharTodos(); }}}) {
        SCOPED_TRACE(c.nome);
        // QPointer turns null when the widget is destroyed, so it can be asked afterwards without
        // touching freed memory.
        QPointer<QWidget> f = menu->AbrirModulo("TnTesteUiDMCONTRATO");
        ASSERT_NE(f, nullptr);
        // Taken while the form exists. After fechar the module is gone as well, so this pointer
        // must not be used again.
        TnDM* dm = &static_cast<TnFrmCadastro*>(f.data())->Modulo();
        ASSERT_EQ(menu->FormularioDe(dm), f.data());
        c.fechar(dm);
        EXPECT_TRUE(f.isNull());  // gone at once, not at the next turn of the event loop
        EXPECT_TRUE(menu->Workspace()->subWindowList().isEmpty());
        EXPECT_TRUE(TnRegistro::Atual().Abertos().empty());
    }
}

// F2 on a parameter with a lookup: the list shows what the module's filter lets through
// for the parameters typed so far; the chosen row's column comes back.
TEST_F(FormulariosTest, ParameterLookupOpensTheListWithTheModulesFilter) {
    auto* f = qobject_cast<TnFrmPowerParam*>(menu->AbrirModulo("TnTesteUiDPConsultaImovel"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Modulo().FiltroParametro("pImovel"), "");
    // linhas is the number of properties offered for the company typed, and escolhido the code
    // that Enter on the first row brings back.
    struct Caso {
        const char* empresa;
        int linhas;
        const char* escolhido;  // the first row of the list
    };
    for (const Caso& c : std::vector<Caso>{{"2", 1, "1"}, {"1", 4, "1"}}) {
        SCOPED_TRACE(c.empresa);
        auto* empresa = qobject_cast<QLineEdit*>(f->ControleParametro("pCodigoEscrit"));
        auto* imovel = qobject_cast<QLineEdit*>(f->ControleParametro("pImovel"));
        ASSERT_NE(empresa, nullptr);
        ASSERT_NE(imovel, nullptr);
        empresa->setFocus();
        empresa->selectAll();
        QTest::keyClicks(empresa, c.empresa);
        // Leaving the field hands the company over to the module, which builds the filter from its
        // parameters and not from the text on screen.
        QTest::keyClick(empresa, Qt::Key_Tab);
        EXPECT_EQ(f->Modulo().FiltroParametro("pImovel"), QStringLiteral("t_t.CODIGOESCRIT = %1").arg(c.empresa));
        // Starting from -1 tells a list that did not open from one that opened empty.
        int linhas = -1;
        QuandoModal([&](QWidget* m) {
            auto* escolha = qobject_cast<TnFrmGrade*>(m);
            ASSERT_NE(escolha, nullptr);
            linhas = escolha->Grade()->Modelo()->rowCount();
            escolha->Grade()->setFocus();
            QTest::keyClick(escolha->Grade(), Qt::Key_Return);
        });
        imovel->setFocus();
        QTest::keyClick(imovel, Qt::Key_F2);
        // The second round offers all four properties of company 1, which shows that the filter
        // follows the new company and is not kept from the first.
        EXPECT_EQ(linhas, c.linhas);
        EXPECT_EQ(f->Modulo().Param("pImovel"), c.escolhido);
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
    }
}

// Closes the form in front the way the user does; answers whether it is gone.
bool fecharFormulario(TnFrmMenuCorvane* menu, QWidget* f) {
    QPointer<QWidget> p = f;
    QMdiSubWindow* janela = menu->Workspace()->activeSubWindow();
    // Refuses when another window is in front, so a test does not close the wrong form and take
    // that for success.
    if (!janela || janela->widget() != f) return false;
    janela->close();
    // close() may leave the deletion as a posted event, and the test runs no event loop that would
    // handle it. Sending those events now means the pointer below tells whether the form has
    // really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return p.isNull();
}

// The column widths and order the user gave a list or a work grid come back the next time
// the form opens, for that user and that module class only, even after a run refits them.
TEST_F(FormulariosTest, GridColumnWidthsAndOrderAreRememberedPerUserAndModuleClass) {
    struct Caso {
        const char* classe;
        bool processo;  // a process form: the layout must also survive the run's fitting
    };
    for (const Caso& c : std::vector<Caso>{{"TnTesteUiDCIMOVEL", false}, {"TnTesteUiDPDisponibilizar", true}}) {
        SCOPED_TRACE(c.classe);
        // The previous round ended as user 2, so the first user is set again before the form
        // opens.
        banco.con().DefinirUsuario(1, "ADMINISTRADOR");
        // Finds the grid in either kind of form, so the list and the process go through the same
        // steps.
        auto grade = [&](QWidget* w) -> TnGradeDataSet* {
            if (auto* g = qobject_cast<TnFrmGrade*>(w)) return g->Grade();
            if (auto* p = qobject_cast<TnFrmPowerParam*>(w)) return p->Grade();
            return nullptr;
        };
        // Does nothing for a list. For a process it types the company and runs, which reloads the
        // rows and refits the columns, the moment at which the user's widths could be lost.
        auto executar = [&](QWidget* w) {
            if (!c.processo) return;
            auto* p = qobject_cast<TnFrmPowerParam*>(w);
            auto* empresa = qobject_cast<QLineEdit*>(p->ControleParametro("pCodigoEscrit"));
            empresa->setFocus();
            empresa->selectAll();
            QTest::keyClicks(empresa, "1");
            QTest::keyClick(empresa, Qt::Key_F9);
            ASSERT_GT(grade(w)->Modelo()->rowCount(), 0);
        };
        QWidget* f = menu->AbrirModulo(c.classe);
        TnGradeDataSet* g = grade(f);
        ASSERT_NE(g, nullptr);
        executar(f);
        QHeaderView* cab = g->horizontalHeader();
        // Logical column numbers, which do not change when a title is dragged; the position on
        // screen is visualIndex. They are reused after reopening because the same module class
        // builds the same columns.
        const int aluguel = g->Modelo()->ColunaDoCampo("VALORALUGUEL");
        const int imovel = g->Modelo()->ColunaDoCampo("CODIGOIMOVEL");
        ASSERT_GE(aluguel, 0);
        ASSERT_GE(imovel, 0);
        // The rent must not be in front already, or moving it there would prove nothing.
        ASSERT_NE(cab->visualIndex(aluguel), 0);
        const int padraoImovel = cab->sectionSize(imovel);
        // Taken from the default width plus a margin, so the new width differs from what fitting
        // gave.
        const int larguraNova = padraoImovel + 77;
        // What a drag on the border and on the title end in.
        cab->resizeSection(imovel, larguraNova);
        cab->moveSection(cab->visualIndex(aluguel), 0);
        executar(f);  // refitting keeps what the user gave
        EXPECT_EQ(cab->sectionSize(imovel), larguraNova);
        EXPECT_EQ(cab->visualIndex(aluguel), 0);
        const int larguraAluguel = cab->sectionSize(aluguel);
        ASSERT_TRUE(fecharFormulario(menu, f));
        const QStringList gravado =
            QSettings(amb.ini(), QSettings::IniFormat).value(QStringLiteral("Grades/1/%1/nDBGrid").arg(c.classe)).toStringList();
        ASSERT_FALSE(gravado.isEmpty());
        EXPECT_EQ(gravado.first(), QStringLiteral("VALORALUGUEL:%1").arg(larguraAluguel));
        EXPECT_TRUE(gravado.contains(QStringLiteral("CODIGOIMOVEL:%1").arg(larguraNova)));

        // The old form and its grid are destroyed, so the form, the grid and the header are all
        // fetched anew.
        f = menu->AbrirModulo(c.classe);
        g = grade(f);
        ASSERT_NE(g, nullptr);
        executar(f);
        cab = g->horizontalHeader();
        EXPECT_EQ(cab->sectionSize(imovel), larguraNova);
        EXPECT_EQ(cab->visualIndex(aluguel), 0);
        ASSERT_TRUE(fecharFormulario(menu, f));

        // Another user sees the grid as the module gives it.
        banco.con().DefinirUsuario(2, "CAIXA");
        f = menu->AbrirModulo(c.classe);
        g = grade(f);
        ASSERT_NE(g, nullptr);
        executar(f);
        cab = g->horizontalHeader();
        EXPECT_NE(cab->sectionSize(imovel), larguraNova);
        EXPECT_NE(cab->visualIndex(aluguel), 0);
        ASSERT_TRUE(fecharFormulario(menu, f));
    }
    // Another module class over the same columns keeps its own layout.
    banco.con().DefinirUsuario(1, "ADMINISTRADOR");
    // This list inherits its columns from the one the first user rearranged. Finding the rent in
    // its ordinary place shows that the layout belongs to the exact class, not to the parent.
    auto* outra = qobject_cast<TnFrmGrade*>(menu->AbrirModulo("TnTesteUiDCIMOVELRESID"));
    ASSERT_NE(outra, nullptr);
    TnGradeDataSet* g = outra->Grade();
    EXPECT_NE(g->horizontalHeader()->visualIndex(g->Modelo()->ColunaDoCampo("VALORALUGUEL")), 0);
}

// A process form in its own window opens where its user last left it; per user and module
// class; a tab of the main form (always maximized) leaves nothing behind.
TEST_F(FormulariosTest, ProcessFormSizeAndPositionAreRememberedPerUserAndModuleClass) {
    const QRect deixada(40, 50, 520, 360);
    // Creates the module and a form for it outside the main window, so the form is a window of its
    // own with a size and place to remember.
    auto abrir = [&](const QString& classe) {
        auto dm = Nutilform::CriarDMNovo(classe);
        auto* pp = dynamic_cast<TnDMPowerParam*>(dm.get());
        EXPECT_NE(pp, nullptr);
        auto f = std::make_unique<TnFrmPowerParam>(*pp);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        // The order in the pair matters: members are destroyed last to first, so the form goes
        // before the module it refers to.
        return std::pair{std::move(dm), std::move(f)};
    };
    {
        auto [dm, f] = abrir("TnTesteUiDPConsultaImovel");
        EXPECT_EQ(f->ChaveGeometria(), "Formularios/1/TnTesteUiDPConsultaImovel");
        // Confirms that the rectangle is not where the form opens anyway, which would make the
        // later comparison empty.
        EXPECT_NE(f->geometry(), deixada);
        f->setGeometry(deixada);
        ASSERT_TRUE(f->close());
    }
    EXPECT_EQ(QSettings(amb.ini(), QSettings::IniFormat).value("Formularios/1/TnTesteUiDPConsultaImovel").toRect(), deixada);
    // volta says whether the rectangle left by user 1 must come back: just when both the user and
    // the class are the same.
    struct Caso {
        const char* nome;
        int usuario;
        const char* classe;
        bool volta;
    };
    for (const Caso& c : std::vector<Caso>{{"same user and class", 1, "TnTesteUiDPConsultaImovel", true},
                                           {"another user", 2, "TnTesteUiDPConsultaImovel", false},
                                           {"another class", 1, "TnTesteUiDPDisponibilizar", false}}) {
        SCOPED_TRACE(c.nome);
        // The user is switched before the form is created, since the remembered place is looked up
        // for whoever is current then.
        banco.con().DefinirUsuario(c.usuario, "USUARIO");
        auto [dm, f] = abrir(c.classe);
        EXPECT_EQ(f->geometry() == deixada, c.volta) << f->geometry().x() << "," << f->geometry().y();
        f->hide();  // not closed: nothing is written
    }
    banco.con().DefinirUsuario(1, "ADMINISTRADOR");
    // A place out of every screen is not given back.
    Nutilconfig::nConfig().Gravar("Formularios", "1/TnTesteUiDPConsultaImovel", QRect(90000, 90000, 520, 360));
    {
        auto [dm, f] = abrir("TnTesteUiDPConsultaImovel");
        // The stored place lies far outside, as after a monitor is unplugged. The form must open
        // somewhere else, or the user could not reach it.
        EXPECT_LT(f->geometry().x(), 90000);
    }
    // The tab of the main form is maximized: closing it writes no size of its own.
    QWidget* aba = menu->AbrirModulo("TnTesteUiDPDisponibilizar");
    ASSERT_NE(aba, nullptr);
    ASSERT_TRUE(fecharFormulario(menu, aba));
    // User 1 opened this class above as well, but that form was hidden and not closed, so a key
    // found here could only come from the tab.
    EXPECT_FALSE(QSettings(amb.ini(), QSettings::IniFormat).contains("Formularios/1/TnTesteUiDPDisponibilizar"));
}

// Clicking another tab asks the module first: it may refuse (the tab stays, a raised text is
// shown) and what it turned off shows on the form either way.
TEST_F(FormulariosTest, TabChangeAsksTheModuleWhichMayRefuseIt) {
    using Recusa = TnTesteUiDPDuasAbas::Recusa;
    auto* f = qobject_cast<TnFrmPowerParam*>(menu->AbrirModulo("TnTesteUiDPDuasAbas"));
    ASSERT_NE(f, nullptr);
    // The module was opened by its class name, so the downcast is known to fit. It gives access to
    // the refusal setting and the counter.
    auto& dm = static_cast<TnTesteUiDPDuasAbas&>(f->Modulo());
    QTabBar* abas = f->Abas();
    ASSERT_NE(abas, nullptr);
    ASSERT_EQ(abas->count(), 2);
    auto* empresa = qobject_cast<QLineEdit*>(f->ControleParametro("pCodigoEscrit"));
    QTest::keyClicks(empresa, "1");
    QTest::keyClick(empresa, Qt::Key_F9);
    QAction* selecionar = f->BotaoModulo("Selecionar todos.");
    ASSERT_NE(selecionar, nullptr);
    struct Caso {
        const char* nome;
        Recusa recusa;
        int destino;
        int fica;           // the tab shown afterwards
        const char* texto;  // the message shown, empty for none
    };
    // The cases run in order on one form: two refusals leave the first tab in front, the allowed
    // change goes to the second, and the last goes back. Reordering them would break the expected
    // positions.
    for (const Caso& c : std::vector<Caso>{{"refused with a message", Recusa::Erro, 1, 0, "Grave as marcações antes de trocar de aba."},
                                           {"refused by the flag", Recusa::Silencio, 1, 0, ""},
                                           {"allowed", Recusa::Nenhuma, 1, 1, ""},
                                           {"allowed back", Recusa::Nenhuma, 0, 0, ""}}) {
        SCOPED_TRACE(c.nome);
        dm.recusa = c.recusa;
        // Switched on in the module and passed on to the form before each click, so that finding
        // it off afterwards is the doing of this tab change.
        dm.selecionar->Enabled = true;
        f->Sincronizar();
        ASSERT_TRUE(selecionar->isEnabled());
        const int pedidos = dm.pedidos;
        QString texto;
        // A handler is set up just for the case that shows a message; otherwise it would be left
        // waiting with no box to answer.
        if (*c.texto)
            QuandoModal([&](QWidget* m) {
                texto = qobject_cast<QMessageBox*>(m)->text();
                QTest::mouseClick(Botao(m, "Ok"), Qt::LeftButton);
            });
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(c.destino).center());
        // Exactly one question for a click, even when the refusal puts the tab back.
        EXPECT_EQ(dm.pedidos, pedidos + 1);
        EXPECT_EQ(texto, c.texto);
        EXPECT_EQ(abas->currentIndex(), c.fica);
        // The module's active tab must agree with the one displayed, so a refused change may not
        // be recorded there either.
        EXPECT_EQ(dm.TabAtiva(), c.fica);
        EXPECT_FALSE(selecionar->isEnabled());  // what the module turned off, refused or not
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
    }
    // A cell being typed when the tab changes keeps its value.
    dm.recusa = Recusa::Nenhuma;
    TnGradeDataSet* g = f->Grade();
    const int colEnd = g->Modelo()->ColunaDoCampo("ENDERECO");
    g->setFocus();
    g->setCurrentIndex(g->Modelo()->index(0, colEnd));
    QTest::keyClicks(g, "Z");
    QWidget* celula = QApplication::focusWidget();
    ASSERT_NE(celula, g);
    // The opening Z and these keys make Zona sul. No Enter follows, so the text is still in the
    // cell's editor when the tab is clicked.
    QTest::keyClicks(celula, "ona sul");
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(abas->currentIndex(), 1);
    // The change closed the cell's editor, and the next check shows that its text went into the
    // record instead of being dropped.
    EXPECT_FALSE(g->Editando());
    EXPECT_EQ(dm.nClientDataSet.FieldByName("ENDERECO").AsString(), "Zona sul");
}

TEST_F(FormulariosTest, SelectionDialogAsksTheParametersAndStaysOpenWhileRefused) {
    // Registers the test's dialog class under a number. The registration is shared by the whole
    // program, so it is removed at the end of the test.
    Ndmselecao_u::FnDMSelecaoClass().Definir(52, "TnTesteUiDMSelecao");
    QStringList pedidos;
    QString erro, dataMantida;
    bool focoNaEmpresa = false;
    // Three modal windows follow one another: the dialog, the error box and the dialog again. Each
    // handler installs the next one just before the click that brings up the window it is meant
    // for.
    QuandoModal([&](QWidget* m) {
        auto* d = qobject_cast<TnDlgSelecao*>(m);
        ASSERT_NE(d, nullptr);
        for (const char* c : {"CODIGOESCRIT", "DTREFERENCIA", "CODIGORECIBO"})
            if (d->Editor(c)) pedidos << c;
        auto* data = qobject_cast<kiv::ui::EditorData*>(d->Editor("DTREFERENCIA"));
        // Filled in before the refusal, so the test can see that an entry already made survives
        // it.
        data->setData(QDate(2025, 3, 1));
        QuandoModal([&](QWidget* caixa) {
            erro = qobject_cast<QMessageBox*>(caixa)->text();
            QuandoModal([&](QWidget* m2) {
                auto* d2 = qobject_cast<TnDlgSelecao*>(m2);
                dataMantida = qobject_cast<kiv::ui::EditorData*>(d2->Editor("DTREFERENCIA"))->editor()->text();
                // The refusal set foco to the company, so the dialog must come back with that
                // editor focused and not the first or last used.
                focoNaEmpresa = d2->focusWidget() == d2->Editor("CODIGOESCRIT");
                auto* e = qobject_cast<QLineEdit*>(d2->Editor("CODIGOESCRIT"));
                e->selectAll();
                QTest::keyClicks(e, "12");
                QTest::mouseClick(Botao(d2, "Ok"), Qt::LeftButton);
            });
            QTest::mouseClick(Botao(caixa, "Ok"), Qt::LeftButton);
        });
        QTest::mouseClick(Botao(d, "Ok"), Qt::LeftButton);  // no company: refused
    });
    // Returns once the whole exchange is over, so the checks below see the values collected by all
    // three handlers.
    menu->nToolBarPrinc->actions().first()->trigger();                  // the base form's selection button
    EXPECT_EQ(pedidos, (QStringList{"CODIGOESCRIT", "DTREFERENCIA"}));  // never the hidden one
    EXPECT_EQ(erro, "Informe a empresa.");
    EXPECT_EQ(dataMantida, "01/03/2025");
    EXPECT_TRUE(focoNaEmpresa);
    ASSERT_NE(TnDMSelecao::Atual(), nullptr);
    // The accepted answers are read from the current selection module, which holds them as text:
    // 12, and the date in day, month, year form.
    EXPECT_EQ(TnDMSelecao::Atual()->nSelecao.Valor("CODIGOESCRIT"), "12");
    EXPECT_EQ(TnDMSelecao::Atual()->nSelecao.Valor("DTREFERENCIA"), "01/03/2025");
    Ndmselecao_u::FnDMSelecaoClass().Remover(52);
}

}  // namespace

// Layout hints: the controls named share a line where the first of them stood (the group
// separator before the rent stays above it), in the order the hint gives, each with its label.
TEST_F(FormulariosTest, LayoutHintsPutControlsOnOneLineInTheirOrder) {
    // Built directly on the module, without the main window, so its size is the test's choice. It
    // has no parent, so the test deletes it.
    auto* f = new TnFrmCadastro(*static_cast<TnDMClientDataSet*>(Nutilform::CriarDM("TnTesteUiDMIMOVELLINHAS")));
    f->resize(900, 500);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // Gives the centre of an editor in the form's coordinates. Editors may sit in different
    // containers, and their own positions could not be compared.
    auto centro = [f](const char* campo) {
        QWidget* e = f->Editor(campo);
        EXPECT_NE(e, nullptr) << campo;
        return e ? e->mapTo(f, e->rect().center()) : QPoint();
    };
    struct Linha {
        std::vector<const char*> campos;  // left to right on one line
    };
    // Each control is compared with the first for its height and with the one before it for the
    // order. The first entry is ENDERECO, TIPO; in the second the fee comes after the date
    // although it is declared before it.
    for (const Linha& l : std::vector<Linha>{{{"ENDERECO", "TIPO"}}, {{"VALORALUGUEL", "DTCADASTRO", "VALORCONDOMINIO"}}}) {
        for (size_t i = 1; i < l.campos.size(); ++i) {
            SCOPED_TRACE(l.campos[i]);
            // Centres are compared with a few pixels of tolerance, since controls of different
            // types may differ in height.
            EXPECT_NEAR(centro(l.campos[i]).y(), centro(l.campos[0]).y(), 3) << "same line";
            EXPECT_GT(centro(l.campos[i]).x(), centro(l.campos[i - 1]).x()) << "after the previous one";
        }
    }
    // Each moved control keeps its label, just before it on the line.
    for (const char* campo : {"TIPO", "DTCADASTRO", "VALORCONDOMINIO"}) {
        SCOPED_TRACE(campo);
        QLabel* rotulo = nullptr;
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->buddy() && (l->buddy() == f->Editor(campo) || l->buddy()->isAncestorOf(f->Editor(campo)))) rotulo = l;
        ASSERT_NE(rotulo, nullptr);
        EXPECT_TRUE(rotulo->isVisible());
        EXPECT_NEAR(rotulo->mapTo(f, rotulo->rect().center()).y(), centro(campo).y(), 4);
        EXPECT_LT(rotulo->mapTo(f, rotulo->rect().center()).x(), centro(campo).x());
    }
    // The group separator of the rent stays above the rent's line; the fields in between keep
    // their own lines.
    auto* grupo = f->findChild<QLabel*>("grupoValores");
    ASSERT_NE(grupo, nullptr);
    EXPECT_LT(grupo->mapTo(f, QPoint()).y(), centro("VALORALUGUEL").y());
    // ATIVO is declared between the address and the rent and no hint names it, so it must keep a
    // line of its own between theirs.
    EXPECT_GT(centro("ATIVO").y(), centro("ENDERECO").y() + 3);
    EXPECT_LT(centro("ATIVO").y(), centro("VALORALUGUEL").y() - 3);
    // A hidden field leaves its neighbours on the line.
    f->Modulo().EdVisibleField("DTCADASTRO", false);
    // Hiding the field changes the module; loading the form again applies it. The fee was placed
    // after the date, so it must not vanish or leave the line along with it.
    f->Carregar();
    EXPECT_FALSE(f->Editor("DTCADASTRO")->isVisible());
    EXPECT_TRUE(f->Editor("VALORCONDOMINIO")->isVisible());
    EXPECT_NEAR(centro("VALORCONDOMINIO").y(), centro("VALORALUGUEL").y(), 3);
    // Deleted here, before TearDown closes the modules, because the form refers to its module.
    delete f;
}

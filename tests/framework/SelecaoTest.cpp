// The selection module: its dialog flow, the filter rules it puts on table modules, and
// actions that need a selection.
#include "BancoTeste.h"
#include "FrameworkTeste.h"
#include "Nutildb.h"
#include "Relatorios.h"
#include "Selecao.h"
#include "TnDMClientDataSet.h"

#include <utility>

using kiv::teste::AmbienteFramework;
using kiv::teste::BancoTeste;

namespace {

// The hooks of the module class below append to this list, so a test can compare the exact order
// of calls in one assertion. SetUp empties it, and a test that runs a second dialog flow empties
// it again first.
QStringList passosSel;

class TnTesteDMSelecao : public TnDMSelecao {
    KIV_CLASSE(TnTesteDMSelecao)
public:
    void DataModuleCreate() override {
        // The ending of a name carries the comparison the filter test relies on: _MAIORIGUAL keeps
        // rows on or after the date, _MENORIGUAL on or before it, _ISNULL rows equal to the value
        // or null. The names must match those in VerificaSelecao of TnTesteDMLANCAMENTO.
        nSelecao.Adicionar("CODIGOESCRIT", TnTipoCampo::Inteiro, ptInput, "Empresa");
        nSelecao.Adicionar("DTREFERENCIA_MAIORIGUAL", TnTipoCampo::Data, ptInput, "Início");
        nSelecao.Adicionar("DTREFERENCIA_MENORIGUAL", TnTipoCampo::Data, ptInput, "Fim");
        // ptUnknown keeps a parameter out of the dialog: the first test requests CODIGORECIBO and
        // it is missing from the fields asked.
        nSelecao.Adicionar("CODIGORECIBO", TnTipoCampo::Inteiro, ptUnknown);
        nSelecao.Adicionar("CODIGORECIBO_ISNULL", TnTipoCampo::Inteiro, ptUnknown);
    }
    bool recusarCancelamento = false;  // once: the dialog stays open on Cancel
    // Runs on confirm and on Cancel, and refuses each in its own way: a Cancel by clearing
    // podeFechar, a confirm by throwing, which the dialog shows as a message before it asks again.
    void FormCloseQuery(TnDialogoSelecao& dlg, bool& podeFechar) override {
        passosSel << (dlg.Confirmado() ? "FormCloseQuery" : "FormCloseQuery:Cancel");
        if (!dlg.Confirmado()) {
            // The flag is read and cleared in one step, so a second Cancel goes through and a
            // filler that keeps cancelling is not refused forever.
            if (std::exchange(recusarCancelamento, false)) podeFechar = false;
            return;
        }
        const QDate ini = QDate::fromString(dlg.Texto("DTREFERENCIA_MAIORIGUAL"), "dd/MM/yyyy");
        const QDate fim = QDate::fromString(dlg.Texto("DTREFERENCIA_MENORIGUAL"), "dd/MM/yyyy");
        // An empty or malformed text gives an invalid date and skips the check, so a period may be
        // left open at either end. Equal dates pass; 10/03/2024 to 01/03/2024 throws.
        if (ini.isValid() && fim.isValid() && fim < ini) throw kiv::Erro(nHulSPeriodoSelecaoInvalido);
    }
    void CarregarExternalVal(TnDialogoSelecao&) override { passosSel << "CarregarExternalVal"; }
    bool Atualizar(TnDialogoSelecao&, const QStringList& campos) override {
        passosSel << "Atualizar:" + campos.join(',');
        return true;
    }
    void DepoisConfirmacao(TnDialogoSelecao&) override {
        passosSel << "DepoisConfirmacao";
        // Copies the whole parameter list, including those the dialog did not ask, under the name
        // with a "p" in front: CODIGOESCRIT becomes pCODIGOESCRIT. The variables are shared state,
        // which is why TearDown clears them.
        for (const auto& p : nSelecao.GetParams()) nDMDBXDataModel().SetExternalVar("p" + p.nome, p.valor);
    }
};

class TnTesteDMLANCAMENTO : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteDMLANCAMENTO)
public:
    static QString ChavePrimaria() { return "CODIGOESCRIT;SEQ"; }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_LANCAMENTO t_t";
        d.DefAdic.Ordem = "CODIGOESCRIT;SEQ";
        // Each entry names a selection parameter, not a column: two of them restrict DTREFERENCIA,
        // and CODIGORECIBO_ISNULL restricts CODIGORECIBO.
        d.DefAdic.VerificaSelecao = "CODIGOESCRIT;DTREFERENCIA_MAIORIGUAL;DTREFERENCIA_MENORIGUAL;CODIGORECIBO_ISNULL";
    }
};

}  // namespace
// Registration is what lets the tests create these classes by name, through the configured class
// in SetUp and through CriarDM in the filter test.
KIV_REGISTRAR_MODULO(TnTesteDMSelecao)
KIV_REGISTRAR_MODULO(TnTesteDMLANCAMENTO)

class SelecaoTest : public ::testing::Test {
protected:
    // The class name has to be configured before CriarDaConfiguracao, so that sel is a
    // TnTesteDMSelecao; a test casts it to that type without checking.
    void SetUp() override {
        passosSel.clear();
        Ndmselecao_u::FnDMSelecaoClass().Definir(52, "TnTesteDMSelecao");
        sel = TnDMSelecao::CriarDaConfiguracao();
        ASSERT_NE(sel, nullptr);
        // Plays the user: notes the fields asked, then types the first step of the script and
        // confirms. A step is used up, so a reopened dialog gets the next one, and an empty script
        // means Cancel.
        TnDMSelecao::Preencher() = [this](TnDialogoSelecao& dlg) {
            perguntados << dlg.campos.join(',');
            if (roteiro.empty()) return false;
            for (const auto& [c, v] : roteiro.front()) dlg.SetTexto(c, v);
            roteiro.erase(roteiro.begin());
            return true;
        };
    }
    // Undoes what SetUp and the tests left in shared state. The filler captures this fixture, so
    // it must be dropped before the fixture is destroyed.
    void TearDown() override {
        TnRegistro::Atual().FecharTodos();
        TnDMSelecao::Preencher() = nullptr;
        Ndmselecao_u::FnDMSelecaoClass().Remover(52);
        nDMDBXDataModel().variaveis.Limpar();
    }
    AmbienteFramework amb;
    TnDMSelecao* sel = nullptr;
    // One map of field name to typed text for each time the dialog is to be confirmed.
    std::vector<std::map<QString, QString>> roteiro;
    QStringList perguntados;
};

TEST_F(SelecaoTest, DialogFlowKeepsTheDialogOpenOnARefusalAndWritesTheValues) {
    EXPECT_EQ(TnDMSelecao::Atual(), sel);
    // The first step ends the period before it starts and is refused. The second types just a new
    // end date, so it passes with company 12 only if the reopened dialog kept the earlier texts.
    roteiro = {{{"CODIGOESCRIT", "12"}, {"DTREFERENCIA_MAIORIGUAL", "10/03/2024"}, {"DTREFERENCIA_MENORIGUAL", "01/03/2024"}},
               {{"DTREFERENCIA_MENORIGUAL", "31/03/2024"}}};
    ASSERT_TRUE(sel->ShowSelecionar({"CODIGOESCRIT", "DTREFERENCIA_MAIORIGUAL", "DTREFERENCIA_MENORIGUAL", "CODIGORECIBO"}));
    EXPECT_EQ(perguntados.size(), 2);
    EXPECT_EQ(perguntados[0], "CODIGOESCRIT,DTREFERENCIA_MAIORIGUAL,DTREFERENCIA_MENORIGUAL");  // temporaries are never asked
    EXPECT_EQ(amb.dialogos->Textos(), QStringList{"A data final do período não pode ser anterior à data inicial."});
    // The first FormCloseQuery is the refused one. Nothing follows it but the second query, so a
    // refused confirm neither updates nor stores values.
    EXPECT_EQ(passosSel, (QStringList{"FormCloseQuery", "FormCloseQuery", "CarregarExternalVal",
                                      "Atualizar:CODIGOESCRIT,DTREFERENCIA_MAIORIGUAL,DTREFERENCIA_MENORIGUAL", "DepoisConfirmacao"}));
    EXPECT_EQ(sel->nSelecao.Valor("codigoescrit"), "12");
    EXPECT_EQ(sel->nSelecao.Valor("DTREFERENCIA_MENORIGUAL"), "31/03/2024");
    EXPECT_EQ(nDMDBXDataModel().ExternalVar("PCODIGOESCRIT"), "12");  // names without regard to case
    // An unknown variable reads as empty, whereas defining an unknown parameter throws, as the end
    // of this test checks.
    EXPECT_EQ(nDMDBXDataModel().ExternalVar("pNaoExiste"), "");
    // Cancel runs the close query (told it was a Cancel) and leaves the values as they were.
    passosSel.clear();
    // Both script steps are used up by now, so the filler answers Cancel.
    EXPECT_FALSE(sel->ShowSelecionar({"CODIGOESCRIT"}));
    EXPECT_EQ(passosSel, QStringList{"FormCloseQuery:Cancel"});
    EXPECT_EQ(sel->nSelecao.Valor("CODIGOESCRIT"), "12");
    sel->LimparSelecao();
    EXPECT_EQ(sel->nSelecao.Valor("CODIGOESCRIT"), "");
    EXPECT_THROW(sel->nSelecao.Definir("NAOEXISTE", "1"), kiv::Erro);
}

// The close query may keep the dialog open on Cancel too; the user then confirms it.
TEST_F(SelecaoTest, CloseQueryOnCancelMayKeepTheDialogOpen) {
    static_cast<TnTesteDMSelecao*>(sel)->recusarCancelamento = true;
    std::vector<TnModalResult> vistos;
    int vez = 0;
    // Holds the test's locals by reference, so it must not be called once the test body has ended.
    TnDMSelecao::Preencher() = [&](TnDialogoSelecao& dlg) {
        vistos.push_back(dlg.ModalResult);  // what the previous close was (none at first)
        if (vez++ == 0) return false;       // Cancel
        dlg.SetTexto("CODIGOESCRIT", "7");
        return true;
    };
    ASSERT_TRUE(sel->ShowSelecionar({"CODIGOESCRIT"}));
    EXPECT_EQ(vistos, (std::vector<TnModalResult>{mrNone, mrCancel}));
    EXPECT_EQ(passosSel, (QStringList{"FormCloseQuery:Cancel", "FormCloseQuery", "CarregarExternalVal", "Atualizar:CODIGOESCRIT",
                                      "DepoisConfirmacao"}));
    EXPECT_EQ(sel->nSelecao.Valor("CODIGOESCRIT"), "7");
    // Nobody to fill the dialog: a Cancel the close query refuses still ends as Cancel.
    static_cast<TnTesteDMSelecao*>(sel)->recusarCancelamento = true;
    TnDMSelecao::Preencher() = nullptr;
    EXPECT_FALSE(sel->ShowSelecionar({"CODIGOESCRIT"}));
    EXPECT_EQ(sel->nSelecao.Valor("CODIGOESCRIT"), "7");
}

TEST_F(SelecaoTest, ActionOpensOnlyWithItsRequirementMet) {
    int abertos = 0;
    TnListaAcoes l;
    TnAction* a = l.Adicionar("TnX", "CODIGOESCRIT", [&](TnAction&) { ++abertos; }, {52},
                              {.caption = "Lançamentos", .modulos = {52}, .controlaDireito = false});
    // CODIGOESCRIT has no value yet, so Executar opens the selection dialog; the empty script
    // cancels it and the handler does not run.
    EXPECT_FALSE(l.Executar(*a));  // asked, cancelled: not opened
    EXPECT_EQ(perguntados, QStringList{"CODIGOESCRIT"});
    roteiro = {{{"CODIGOESCRIT", "3"}}};
    EXPECT_TRUE(l.Executar(*a));
    EXPECT_EQ(abertos, 1);
    EXPECT_TRUE(l.Executar(*a));  // met: not asked again
    // One question was cancelled and one answered; the third run added none because the company
    // now has a value.
    EXPECT_EQ(perguntados.size(), 2);
}

TEST_F(SelecaoTest, FilterRulesRestrictATableModule) {
    BancoTeste banco;
    Nutildb::ExecutarSQLDireto(banco.con(),
                               "CREATE TABLE TESTE_LANCAMENTO (CODIGOESCRIT INTEGER NOT NULL, SEQ INTEGER NOT NULL, "
                               "DTREFERENCIA DATE, CODIGORECIBO INTEGER, PRIMARY KEY (CODIGOESCRIT, SEQ))");
    // The dates fall before, on, inside and after the March period used below, the receipts are
    // null, 7 or 8, and one row belongs to company 2.
    const char* linhas[] = {"1, 1, '2024-02-01', NULL", "1, 2, '2024-03-01', NULL", "1, 3, '2024-03-15', 7",
                            "1, 4, '2024-04-01', NULL", "2, 1, '2024-03-01', NULL", "1, 5, '2024-03-20', 8"};
    for (const char* l : linhas) Nutildb::ExecuteCommand(banco.con(), QString("INSERT INTO TESTE_LANCAMENTO VALUES (%1)").arg(l));
    auto* dm = Nutilform::CriarDM<TnTesteDMLANCAMENTO>("TnTesteDMLANCAMENTO");
    ASSERT_NE(dm, nullptr);
    struct Caso {
        QString escrit, ini, fim, recibo;
        QList<int> seqs;
    };
    // For company 1, March drops SEQ 1 (1 February) and SEQ 4 (1 April), leaving 2, 3 and 5.
    // Receipt 7 then drops SEQ 5, which has 8, and keeps SEQ 2, which has null. An empty text puts
    // no restriction.
    const Caso casos[] = {
        {"1", "", "", "", {1, 2, 3, 4, 5}},
        {"1", "01/03/2024", "31/03/2024", "", {2, 3, 5}},
        {"1", "01/03/2024", "31/03/2024", "7", {2, 3}},  // = 7 or null
        {"2", "", "", "", {1}},
        {"-1", "", "", "", {}},  // matches no row
    };
    // The four parameters are set in each round, empty ones too, so no rule carries over from the
    // case before. Abrir on the already open module applies the new values.
    for (const auto& c : casos) {
        sel->nSelecao.Definir("CODIGOESCRIT", c.escrit);
        sel->nSelecao.Definir("DTREFERENCIA_MAIORIGUAL", c.ini);
        sel->nSelecao.Definir("DTREFERENCIA_MENORIGUAL", c.fim);
        sel->nSelecao.Definir("CODIGORECIBO_ISNULL", c.recibo);
        dm->Abrir();
        QList<int> seqs;
        for (dm->nClientDataSet.First(); !dm->nClientDataSet.Eof(); dm->nClientDataSet.Next()) seqs << dm->Campo("SEQ").AsInteger();
        EXPECT_EQ(seqs, c.seqs) << c.escrit.toStdString() << " " << c.ini.toStdString() << " " << c.recibo.toStdString();
    }
    // A text that is no date makes the opening fail instead of silently dropping the rule and
    // showing too many rows.
    sel->nSelecao.Definir("DTREFERENCIA_MAIORIGUAL", "ontem");
    EXPECT_THROW(dm->Abrir(), kiv::Erro);
}

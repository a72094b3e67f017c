// Special field controls on the desktop, against a real database: the history control
// (macro list and menu, the history text the module answers following the history code),
// the file-name control (a chosen file's name and bytes posted; a missing file refused),
// context menus appending their text, and edit buttons in grid cells calling the module
// with the column and the row clicked.
#include "AmbienteUi.h"
#include "BancoTeste.h"
#include "Captura.h"
#include "FrmCadastro.h"
#include "FrmGrade.h"
#include "FrmPowerParam.h"
#include "GradeDataSet.h"
#include "Nutildb.h"
#include "TnDMClientDataSet.h"
#include "TnDMPowerParam.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using kiv::teste::AmbienteUi;
using kiv::teste::BancoTeste;
using kiv::ui::TnGradeDataSet;

namespace {

// The financial-integration configuration of a company: a history code and its complement,
// edited with the history control; the history text is the code's description.
class TnTesteUiDMCFGHIST : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteUiDMCFGHIST)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT"); }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_CFGHIST t_t ORDER BY t_t.CODIGOESCRIT";
        d.Caption = "Integração Financeira";
        d.Campo("CODIGOESCRIT").Rotulo("Empresa");
        d.Campo("CODIGOHISTCRED").Rotulo("Histórico").Grupo("Proprietários");
        d.Campo("COMPLHISTCRED").Rotulo("Complemento Histórico");
        d.Campo("INSTRUCOES").Rotulo("Instruções");
    }
    void DataModuleCreate() override {
        TnDMClientDataSet::DataModuleCreate();
        Campo("COMPLHISTCRED").Definicao.Historico.Macros = {"Nº Recibo [NRRECIBO]", "Proprietário [NOMEPROPRIETARIO]",
                                                             "Imovel [DESCRIMOVEL]"};
        TnFieldDef& i = Campo("INSTRUCOES").Definicao;
        i.MenuContexto = {"Tipo Juro [TipoJuro]", "Dia Vencimento [DIAVCTO]"};
        i.OnMenuContexto = [this](TnField& f, int item) {
            itens.push_back(item);
            f.AcrescentarTexto("[DIAVCTO]");
        };
    }
    std::vector<int> itens;

protected:
    void DepoisConfigurar(TnFormulario& form) override {
        TnDMClientDataSet::DepoisConfigurar(form);
        FCtrlHistoricoCred = form.ControleHistorico("COMPLHISTCRED");
        FCtrlHistoricoCred->OnGetHistorico = [this](TnField&, const QString& atual) { return DoGetHistoricoCred(atual); };
    }

private:
    QString DoGetHistoricoCred(const QString& atual) {
        const TnField& cod = Campo("CODIGOHISTCRED");
        if (cod.IsNull()) return atual;
        auto q = Nutildb::AbrirCDS("SELECT DESCRHISTHUL FROM TESTE_HISTORICO WHERE CODIGOHISTHUL = :c", {{"c", cod.AsInteger()}});
        return q->IsEmpty() ? QString() : q->FieldByName("DESCRHISTHUL").AsString();
    }
    TnControleHistorico* FCtrlHistoricoCred = nullptr;
};

// Documents of a contract: the file-name control fills NOMEARQUIVOBLOB and FOTOGRANDE.
class TnTesteUiDMDOC : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteUiDMDOC)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGODOC"); }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_DOC t_t ORDER BY t_t.CODIGODOC";
        d.Caption = "Documentos";
        d.Campo("CODIGODOC").AutoIncrementar().Rotulo("Documento");
        d.Campo("NOMEARQUIVOBLOB").Rotulo("Arquivo").Obrigatorio();
    }
    void DataModuleCreate() override {
        TnDMClientDataSet::DataModuleCreate();
        Campo("NOMEARQUIVOBLOB").Definicao.Dicionario = "NOMEARQUIVOBLOB";
        Campo("FOTOGRANDE").Visible = false;
    }
};

// An editable grid whose configuration column has an edit button.
class TnTesteUiDMCFGGRADE : public TnDMClientDataSet {
    KIV_CLASSE(TnTesteUiDMCFGGRADE)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOCONTRATO"); }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = "SELECT t_t.* FROM TESTE_CFGGRADE t_t ORDER BY t_t.CODIGOCONTRATO";
        d.Caption = "Configurações";
        d.TipoForm = ntfCadGrid;
    }
    void DataModuleCreate() override {
        TnDMClientDataSet::DataModuleCreate();
        TnFieldDef& d = Campo("CODIGOEMPRESACFGBOLETO").Definicao;
        d.BotaoEdicao = true;
        d.OnBotaoEdicao.Ligar([this](TnField& f) { cliques.emplace_back(f.FieldName(), Campo("CODIGOCONTRATO").AsInteger()); });
    }
    std::vector<std::pair<QString, int>> cliques;
};

// The same columns on a process module's work grid.
class TnTesteUiDPCFGGRADE : public TnDMPowerParamGrid {
    KIV_CLASSE(TnTesteUiDPCFGGRADE)
public:
    void DataModuleCreate() override {
        Caption = "Alterar configuração";
        nClientDataSet.AdicionarInteiro("CODIGOCONTRATO").DisplayLabel = "Contrato";
        nClientDataSet.AdicionarInteiro("CODIGOEMPRESACFGBOLETO").DisplayLabel = "Configuração";
        nClientDataSet.FieldByName("CODIGOEMPRESACFGBOLETO").Definicao.BotaoEdicao = true;
        nClientDataSet.CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            nClientDataSet.Append();
            nClientDataSet.FieldByName("CODIGOCONTRATO").SetAsInteger(200 + i);
            nClientDataSet.Post();
        }
        nClientDataSet.First();
    }
    void nDBGridEditButtonClick() override {
        cliques.emplace_back(GradeDoEvento().ColunaSelecionada, nClientDataSet.FieldByName("CODIGOCONTRATO").AsInteger());
    }
    std::vector<std::pair<QString, int>> cliques;
};

}  // namespace
KIV_REGISTRAR_MODULO(TnTesteUiDMCFGHIST)
KIV_REGISTRAR_MODULO(TnTesteUiDMDOC)
KIV_REGISTRAR_MODULO(TnTesteUiDMCFGGRADE)
KIV_REGISTRAR_MODULO(TnTesteUiDPCFGGRADE)

namespace {

class CamposEspeciaisUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sql : {
                 "CREATE TABLE TESTE_HISTORICO (CODIGOHISTHUL SMALLINT NOT NULL PRIMARY KEY, DESCRHISTHUL VARCHAR(60))",
                 "CREATE TABLE TESTE_CFGHIST (CODIGOESCRIT INTEGER NOT NULL PRIMARY KEY, CODIGOHISTCRED SMALLINT, COMPLHISTCRED "
                 "VARCHAR(100), "
                 "INSTRUCOES VARCHAR(40))",
                 "CREATE TABLE TESTE_DOC (CODIGODOC INTEGER NOT NULL PRIMARY KEY, NOMEARQUIVOBLOB VARCHAR(200) NOT NULL, FOTOGRANDE BLOB "
                 "SUB_TYPE 0)",
                 "CREATE TABLE TESTE_CFGGRADE (CODIGOCONTRATO INTEGER NOT NULL PRIMARY KEY, CODIGOEMPRESACFGBOLETO INTEGER)",
             })
            Nutildb::ExecutarSQLDireto(banco.con(), sql);
        for (const char* sql :
             {"INSERT INTO TESTE_HISTORICO VALUES (10, 'Repasse ao proprietário')",
              "INSERT INTO TESTE_HISTORICO VALUES (12, 'Aluguel recebido')", "INSERT INTO TESTE_CFGHIST VALUES (1, 10, 'Ref.', 'Juros de')",
              "INSERT INTO TESTE_DOC VALUES (1, 'antigo.txt', NULL)", "INSERT INTO TESTE_CFGGRADE VALUES (301, 1)",
              "INSERT INTO TESTE_CFGGRADE VALUES (302, NULL)", "INSERT INTO TESTE_CFGGRADE VALUES (303, 2)"})
            Nutildb::ExecuteCommand(banco.con(), sql);
        banco.con().DefinirUsuario(1, "ADMINISTRADOR");
    }
    void TearDown() override { TnRegistro::Atual().FecharTodos(); }
    template <class T>
    T* modulo(const QString& classe) {
        dm = Nutilform::CriarDMNovo(classe);
        auto* m = dynamic_cast<T*>(dm.get());
        EXPECT_NE(m, nullptr);
        return m;
    }
    void mostrar(QWidget* w) {
        w->resize(900, 560);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    QVariant noBanco(const QString& sql) { return Nutildb::ExecutarSQL(banco.con(), sql)->Fields(0).Value(); }
    // The popup menu now open (null when none).
    static QMenu* menuAberto() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static QAction* item(QMenu* m, const QString& texto) {
        for (QAction* a : m->findChildren<QAction*>())
            if (a->text() == texto) return a;
        return nullptr;
    }
    AmbienteUi amb;
    BancoTeste banco;
    TnDMPtr dm;
    QTemporaryDir pasta;
};

TEST_F(CamposEspeciaisUiTest, HistoryControlInsertsMacroTagsAndShowsTheTextTheModuleAnswers) {
    auto* m = modulo<TnTesteUiDMCFGHIST>("TnTesteUiDMCFGHIST");
    ASSERT_NE(m, nullptr);
    TnFrmCadastro f(*m);
    mostrar(&f);
    QLineEdit* hist = f.Historico("COMPLHISTCRED");
    QListWidget* macros = f.Macros("COMPLHISTCRED");
    auto* compl_ = qobject_cast<QLineEdit*>(f.Editor("COMPLHISTCRED"));
    ASSERT_TRUE(hist && macros && compl_);
    EXPECT_TRUE(hist->isReadOnly());
    EXPECT_EQ(hist->text(), "Repasse ao proprietário");  // the stored code's description
    ASSERT_EQ(macros->count(), 3);
    EXPECT_EQ(macros->item(1)->text(), "Proprietário [NOMEPROPRIETARIO]");
    EXPECT_EQ(f.Historico("CODIGOHISTCRED"), nullptr);  // no history control there

    // The history text follows the history code the user types.
    auto* codigo = qobject_cast<QLineEdit*>(f.Editor("CODIGOHISTCRED"));
    codigo->setFocus();
    codigo->selectAll();
    QTest::keyClicks(codigo, "12");
    QTest::keyClick(codigo, Qt::Key_Tab);
    EXPECT_EQ(hist->text(), "Aluguel recebido");

    // A macro chosen in the list goes where the cursor is (the end: the user did not move it).
    compl_->setFocus();
    compl_->end(false);
    macros->setFocus();
    macros->setCurrentRow(0);
    QTest::keyClick(macros, Qt::Key_Return);
    EXPECT_EQ(compl_->text(), "Ref.[NRRECIBO]");
    EXPECT_EQ(m->Campo("COMPLHISTCRED").AsString(), "Ref.[NRRECIBO]");
    EXPECT_EQ(compl_->cursorPosition(), 14);
    EXPECT_TRUE(compl_->hasFocus());
    // Moved to the start, the cursor takes the next macro there (from the context menu).
    compl_->home(false);
    QTest::keyClick(compl_, Qt::Key_Menu);
    QMenu* menu = menuAberto();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "menuCOMPLHISTCRED");
    QAction* imovel = item(menu, "Imovel [DESCRIMOVEL]");
    ASSERT_NE(imovel, nullptr);
    imovel->trigger();
    menu->close();
    EXPECT_EQ(compl_->text(), "[DESCRIMOVEL]Ref.[NRRECIBO]");
    EXPECT_EQ(compl_->cursorPosition(), 13);
    ASSERT_TRUE(f.Gravar());
    EXPECT_EQ(noBanco("SELECT COMPLHISTCRED FROM TESTE_CFGHIST WHERE CODIGOESCRIT = 1").toString(), "[DESCRIMOVEL]Ref.[NRRECIBO]");
    EXPECT_EQ(noBanco("SELECT CODIGOHISTCRED FROM TESTE_CFGHIST WHERE CODIGOESCRIT = 1").toInt(), 12);

    // A blank typed before going to the macro list stays between the text and the macro.
    ASSERT_TRUE(f.Editar());
    compl_->setFocus();
    compl_->selectAll();
    QTest::keyClicks(compl_, "Aluguel ");
    macros->setFocus();
    macros->setCurrentRow(2);
    QTest::keyClick(macros, Qt::Key_Return);
    EXPECT_EQ(compl_->text(), "Aluguel [DESCRIMOVEL]");
    ASSERT_TRUE(f.Gravar());
    EXPECT_EQ(noBanco("SELECT COMPLHISTCRED FROM TESTE_CFGHIST WHERE CODIGOESCRIT = 1").toString(), "Aluguel [DESCRIMOVEL]");

    // Past the field's 100 characters the macro is refused and the text kept.
    m->nClientDataSet.Edit();
    m->Campo("COMPLHISTCRED").SetAsString(QString(95, u'x'));
    f.Carregar();
    amb.dialogos->Limpar();
    EXPECT_FALSE(f.InserirMacro("COMPLHISTCRED", 0));
    EXPECT_EQ(compl_->text(), QString(95, u'x'));
    ASSERT_FALSE(amb.dialogos->Textos().isEmpty());
    EXPECT_EQ(amb.dialogos->Textos().back(), "O texto do campo Complemento Histórico passaria de 100 caracteres.");
}

TEST_F(CamposEspeciaisUiTest, ContextMenuItemAppendsItsTextToTheField) {
    auto* m = modulo<TnTesteUiDMCFGHIST>("TnTesteUiDMCFGHIST");
    ASSERT_NE(m, nullptr);
    TnFrmCadastro f(*m);
    mostrar(&f);
    auto* instr = qobject_cast<QLineEdit*>(f.Editor("INSTRUCOES"));
    ASSERT_NE(instr, nullptr);
    instr->setFocus();
    instr->end(false);
    QTest::keyClicks(instr, " 2%");  // typed but not yet left: counts before the item runs
    // The right click, as the window system hands it to the editor.
    QContextMenuEvent direito(QContextMenuEvent::Mouse, instr->rect().center(), instr->mapToGlobal(instr->rect().center()));
    QApplication::sendEvent(instr, &direito);
    QMenu* menu = menuAberto();
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(menu->actions().size(), 3) << "the editor's own items stay before the module's two";
    EXPECT_EQ(menu->actions().back()->text(), "Dia Vencimento [DIAVCTO]");
    QAction* juro = item(menu, "Tipo Juro [TipoJuro]");
    ASSERT_NE(juro, nullptr);
    EXPECT_TRUE(juro->isEnabled());
    juro->trigger();
    menu->close();
    EXPECT_EQ(m->itens, std::vector<int>{0});
    EXPECT_EQ(instr->text(), "Juros de 2%[DIAVCTO]");
    ASSERT_TRUE(f.Gravar());
    EXPECT_EQ(noBanco("SELECT INSTRUCOES FROM TESTE_CFGHIST WHERE CODIGOESCRIT = 1").toString(), "Juros de 2%[DIAVCTO]");
    // A disabled field offers its items disabled.
    m->EdEnabledField("INSTRUCOES", false);
    f.Carregar();
    QMenu* outro = f.AbrirMenuContexto("INSTRUCOES", {2, 2});
    ASSERT_NE(outro, nullptr);
    EXPECT_FALSE(item(outro, "Dia Vencimento [DIAVCTO]")->isEnabled());
    outro->close();
    EXPECT_FALSE(f.EscolherMenuContexto("INSTRUCOES", 1));
    EXPECT_EQ(m->itens, std::vector<int>{0});
}

TEST_F(CamposEspeciaisUiTest, ChosenFileFillsNameAndContentAndThePostStoresBoth) {
    auto* m = modulo<TnTesteUiDMDOC>("TnTesteUiDMDOC");
    ASSERT_NE(m, nullptr);
    TnFrmCadastro f(*m);
    mostrar(&f);
    auto* nome = qobject_cast<QLineEdit*>(f.Editor("NOMEARQUIVOBLOB"));
    ASSERT_NE(nome, nullptr);
    EXPECT_TRUE(nome->isReadOnly());
    EXPECT_EQ(f.Editor("FOTOGRANDE"), nullptr);
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 300; ++i) bytes.append(char(i % 256));
    const QString caminho = pasta.filePath("planta do imóvel.png");
    {
        QFile arq(caminho);
        ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
        arq.write(bytes);
    }
    QTest::keyClick(nome, Qt::Key_Insert);
    ASSERT_EQ(m->nClientDataSet.State(), dsInsert);
    nome->setFocus();
    amb.dialogos->ResponderCaminho(caminho);
    QTest::keyClick(nome, Qt::Key_F4);
    EXPECT_EQ(nome->text(), "planta do imóvel.png");
    QTest::keyClick(nome, Qt::Key_F10);
    EXPECT_EQ(m->nClientDataSet.State(), dsBrowse);
    auto q = Nutildb::ExecutarSQL(banco.con(), "SELECT NOMEARQUIVOBLOB, FOTOGRANDE FROM TESTE_DOC WHERE CODIGODOC = 2");
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->Fields(0).AsString(), "planta do imóvel.png");
    EXPECT_EQ(q->Fields(1).AsBytes(), bytes);

    // A file that is gone: refused with its text, the stored row unchanged.
    amb.dialogos->Limpar();
    const QString sumiu = pasta.filePath("sumiu.pdf");
    amb.dialogos->ResponderCaminho(sumiu);
    QToolButton* botao = f.findChild<QToolButton*>("btnArquivoNOMEARQUIVOBLOB");
    ASSERT_NE(botao, nullptr);
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(amb.dialogos->Textos().back(), "O arquivo " + sumiu + " não foi encontrado.");
    EXPECT_EQ(m->nClientDataSet.State(), dsBrowse);
    EXPECT_EQ(nome->text(), "planta do imóvel.png");
    EXPECT_EQ(m->Campo("FOTOGRANDE").AsBytes(), bytes);
}

TEST_F(CamposEspeciaisUiTest, EditButtonOfAGridCellCallsTheModuleWithColumnAndRow) {
    struct Caso {
        const char* nome;
        bool processo;
    };
    for (const Caso& c : std::vector<Caso>{{"editable grid of a table module", false}, {"work grid of a process module", true}}) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<QWidget> janela;
        TnGradeDataSet* g = nullptr;
        std::vector<std::pair<QString, int>>* cliques = nullptr;
        int base = 0;
        if (c.processo) {
            auto* p = modulo<TnTesteUiDPCFGGRADE>("TnTesteUiDPCFGGRADE");
            ASSERT_NE(p, nullptr);
            auto* fp = new TnFrmPowerParam(*p);
            janela.reset(fp);
            g = fp->Grade();
            cliques = &p->cliques;
            base = 200;
        } else {
            auto* t = modulo<TnTesteUiDMCFGGRADE>("TnTesteUiDMCFGGRADE");
            ASSERT_NE(t, nullptr);
            auto* fg = new TnFrmGrade(*t);
            janela.reset(fg);
            g = fg->Grade();
            cliques = &t->cliques;
            base = 300;
        }
        ASSERT_NE(g, nullptr);
        mostrar(janela.get());
        const int col = g->Modelo()->ColunaDoCampo("CODIGOEMPRESACFGBOLETO");
        ASSERT_GE(col, 0);
        EXPECT_TRUE(g->TemBotaoEdicao(col));
        EXPECT_FALSE(g->TemBotaoEdicao(g->Modelo()->ColunaDoCampo("CODIGOCONTRATO")));
        // A click on the button of row 2 moves there and calls the module.
        const QRect celula = g->visualRect(g->Modelo()->index(1, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, TnGradeDataSet::RetanguloBotao(celula).center());
        // F4 on row 3's cell; F4 on a column without a button does nothing.
        g->setFocus();
        g->setCurrentIndex(g->Modelo()->index(2, col));
        QTest::keyClick(g, Qt::Key_F4);
        g->setCurrentIndex(g->Modelo()->index(0, g->Modelo()->ColunaDoCampo("CODIGOCONTRATO")));
        QTest::keyClick(g, Qt::Key_F4);
        // A click elsewhere in the cell is no button click.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(celula.left() + 3, celula.center().y()));
        const std::vector<std::pair<QString, int>> esperado = {{"CODIGOEMPRESACFGBOLETO", base + 2}, {"CODIGOEMPRESACFGBOLETO", base + 3}};
        EXPECT_EQ(*cliques, esperado);
        janela.reset();
        dm.reset();
    }
}

}  // namespace

namespace {

// The documentation's picture of a record form with a history control.
TEST_F(CamposEspeciaisUiTest, DocumentationScreenshotOfAHistoryControl) {
    auto* m = modulo<TnTesteUiDMCFGHIST>("TnTesteUiDMCFGHIST");
    ASSERT_NE(m, nullptr);
    TnFrmCadastro f(*m);
    f.resize(760, 330);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* compl_ = qobject_cast<QLineEdit*>(f.Editor("COMPLHISTCRED"));
    compl_->setFocus();
    compl_->end(false);
    ASSERT_TRUE(f.InserirMacro("COMPLHISTCRED", 0));
    f.Macros("COMPLHISTCRED")->setCurrentRow(0);
    const QString arquivo = QStringLiteral(KIV_PASTA_TELAS) + "/cadastro-historico.png";
    ASSERT_TRUE(kiv::ui::CapturarPng(&f, arquivo));
    const QImage img(arquivo);
    EXPECT_EQ(img.size(), f.size() * f.devicePixelRatio());
}

}  // namespace

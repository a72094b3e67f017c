// Panels of process forms without widgets: the tree a module builds and finds by name,
// splitters and their move event, data edits following the current row, field controls
// and their column layout, the automatic column sizing switch, and form classes by name.
#include "FrameworkTeste.h"
#include "Paineis.h"
#include "PortaJanelas.h"
#include "TnDMPowerParam.h"

using kiv::teste::AmbienteFramework;

namespace {

QStringList ordem;

class TnTestePnForm : public TnFormPowerParam {
    KIV_CLASSE_FORM(TnTestePnForm)
public:
    void CriarPaineis() override {
        ordem << "form";
        auto& p = AreaCliente().CriarPainel("pnlPrincipal");
        p.Visible = false;
        p.CriarPainel("pnlEsquerda", alLeft).Width = 120;
    }
};
KIV_REGISTRAR_FORM(TnTestePnForm)

class TnTestePnDP : public TnDMPowerParam {
    KIV_CLASSE(TnTestePnDP)
public:
    QString formClass = "TnTestePnForm";
    QString GetFormClass() override { return formClass; }
    void DepoisConfigurar(TnFormPowerParam& form) override {
        ordem << "modulo:" + form.ClassName();
        if (form.ClassName() == TnTestePnForm::NomeClasse()) {
            auto& s = form.ColocarAbaixoDosParametros(form.Componente<TnPainel>("pnlPrincipal"));
            s.OnMover = [](TnSplitter& sp) { ordem << QStringLiteral("moveu:%1").arg(sp.Posicao); };
        }
    }
};
KIV_REGISTRAR_MODULO(TnTestePnDP)

// A dataset of people: code, name, amount and due date, three rows.
void encherPessoas(TnClientDataSet& ds) {
    ds.AdicionarInteiro("CODIGOPESSOAFIN").DisplayLabel = "Pessoa";
    ds.AdicionarTexto("NOMEPESSOA", 100).DisplayLabel = "Nome";
    ds.AdicionarDecimal("VALOR", 18, 2).DisplayLabel = "Valor";
    ds.AdicionarData("DTVENCIMENTO").DisplayLabel = "Vencimento";
    ds.CreateDataSet();
    const std::vector<std::tuple<int, const char*, const char*, QDate>> linhas = {{11, "Ana Souza", "1850.00", QDate(2025, 1, 10)},
                                                                                  {22, "Bruno Lima", "1234.56", QDate(2025, 1, 15)},
                                                                                  {33, "Carla Dias", "0.10", QDate(2025, 2, 5)}};
    for (const auto& [c, n, v, d] : linhas) {
        ds.Append();
        ds.FieldByName("CODIGOPESSOAFIN").SetAsInteger(c);
        ds.FieldByName("NOMEPESSOA").SetAsString(n);
        ds.FieldByName("VALOR").SetAsString(v);
        ds.FieldByName("DTVENCIMENTO").SetAsDate(d);
        ds.Post();
    }
    ds.First();
}

class PaineisTest : public ::testing::Test {
protected:
    void SetUp() override {
        ordem.clear();
        encherPessoas(ds);
    }
    AmbienteFramework amb;
    TnClientDataSet ds;
};

TEST_F(PaineisTest, TreeIsFoundByNameAndRefusesDuplicatesAndWrongKinds) {
    TnFormPowerParam form;
    TnPainel& raiz = form.AreaCliente();
    TnPainel& lado = raiz.CriarPainel("nPanel1", alLeft);
    TnPainel& cab = lado.CriarPainel("nPanel3", alTop);
    cab.Height = 49;
    cab.CriarRotulo("nLabelInq", "Inquilino", true);
    TnEditDados& ed = cab.CriarEditDados("dbedtInq", ds, "CODIGOPESSOAFIN");
    TnGradePainel& g = lado.CriarGrade("nDBGridInq");

    EXPECT_EQ(raiz.Procurar("DBEDTINQ"), &ed);  // names without regard to case, at any depth
    EXPECT_EQ(&form.Componente<TnGradePainel>("nDBGridInq"), &g);
    EXPECT_EQ(ed.Pai(), &cab);
    EXPECT_EQ(raiz.Componente<TnRotuloPainel>("nLabelInq").Caption, "Inquilino");
    EXPECT_TRUE(raiz.Componente<TnRotuloPainel>("nLabelInq").Negrito);
    EXPECT_EQ(raiz.Procurar("nada"), nullptr);

    struct Caso {
        std::function<void()> acao;
        const char* mensagem;
    };
    const std::vector<Caso> erros = {
        {[&] { cab.CriarRotulo("NPANEL1", "x"); }, "Já existe um componente chamado NPANEL1 neste formulário."},
        {[&] { raiz.CriarPainel(" "); }, "Informe o nome do componente do painel nAreaCliente."},
        {[&] { raiz.Componente<TnGradePainel>("nLabelInq"); }, "Componente nLabelInq não encontrado no painel nAreaCliente."},
        {[&] { raiz.Componente<TnPainel>("pnlOutro"); }, "Componente pnlOutro não encontrado no painel nAreaCliente."},
        {[&] { raiz.CriarSplitter("spl", alClient); }, "O divisor spl deve ser alinhado ao topo, à base, à esquerda ou à direita."},
    };
    for (const auto& c : erros) {
        SCOPED_TRACE(c.mensagem);
        try {
            c.acao();
            ADD_FAILURE() << "não recusou";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.mensagem));
        }
    }
    EXPECT_EQ(cab.Filhos().size(), 2u);  // the refused label was not added
}

TEST_F(PaineisTest, SplitterDividesItsNeighboursAndTellsEveryMove) {
    TnPainel p;
    p.Name = "pnlPrevia";
    TnPainel& esq = p.CriarPainel("nPanel1", alLeft);
    TnSplitter& s = p.CriarSplitter("JvNetscapeSplitter1", alLeft);
    TnPainel& dir = p.CriarPainel("nPanel4", alClient);
    const auto [antes, depois] = p.LadosDoSplitter(s);
    EXPECT_EQ(antes, &esq);
    EXPECT_EQ(depois, &dir);

    std::vector<int> vistos;
    s.OnMover = [&](TnSplitter& sp) { vistos.push_back(sp.Posicao); };
    s.Mover(300);
    s.Mover(250);
    EXPECT_EQ(vistos, (std::vector<int>{300, 250}));
    EXPECT_EQ(s.Movimentos(), 2);

    // Without a visible side there is nothing to divide.
    dir.Visible = false;
    EXPECT_THROW(p.LadosDoSplitter(s), std::exception);
    dir.Visible = true;
    TnPainel q;
    q.Name = "q";
    TnSplitter& sozinho = q.CriarSplitter("spl", alTop);
    q.CriarPainel("abaixo", alClient);
    try {
        q.LadosDoSplitter(sozinho);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "O divisor spl precisa de um componente visível de cada lado.");
    }
}

TEST_F(PaineisTest, DataEditsShowTheCurrentRowAndChangeItOnlyWhereAllowed) {
    TnPainel p;
    p.Name = "pnl";
    TnEditDados& nome = p.CriarEditDados("dbedtInqNome", ds, "NOMEPESSOA");
    TnEditDados& valor = p.CriarEditDados("dbedtValorExibido", ds, "VALOR");
    EXPECT_EQ(nome.Texto(), "Ana Souza");
    EXPECT_EQ(valor.Texto(), "1.850,00");
    ds.Next();
    EXPECT_EQ(nome.Texto(), "Bruno Lima");
    EXPECT_EQ(valor.Texto(), "1.234,56");
    // A display placed by the module never edits.
    EXPECT_FALSE(nome.Editavel());
    try {
        nome.Definir("Outro");
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "O campo Nome não pode ser alterado.");
    }
    EXPECT_EQ(ds.FieldByName("NOMEPESSOA").AsString(), "Bruno Lima");

    // Field controls edit unless the dataset or the field forbids it.
    auto controles = Nutilframe::CriarControlsFraFields(p, ds);
    TnEditDados* ctl = p.ControleDoCampo("VALOR");
    ASSERT_NE(ctl, nullptr);
    struct Caso {
        const char* nome;
        bool dsSomenteLeitura, campoSomenteLeitura, editavel;
    };
    for (const Caso& c :
         std::vector<Caso>{{"livre", false, false, true}, {"conjunto", true, false, false}, {"campo", false, true, false}}) {
        SCOPED_TRACE(c.nome);
        ds.ReadOnly = c.dsSomenteLeitura;
        ds.FieldByName("VALOR").ReadOnly = c.campoSomenteLeitura;
        EXPECT_EQ(ctl->Editavel(), c.editavel);
        const QString antes = ds.FieldByName("VALOR").AsString();
        try {
            ctl->Definir(QVariant::fromValue(*kiv::Decimal::parse(u"99.90")));
            EXPECT_TRUE(c.editavel);
            EXPECT_EQ(ds.FieldByName("VALOR").AsString(), "99.90");
            EXPECT_EQ(ds.State(), dsBrowse);  // posted at once
            ds.Edit();
            ds.FieldByName("VALOR").SetAsString(antes);
            ds.Post();
        } catch (const std::exception& e) {
            EXPECT_FALSE(c.editavel);
            EXPECT_EQ(QString::fromUtf8(e.what()), "O campo Valor não pode ser alterado.");
            EXPECT_EQ(ds.FieldByName("VALOR").AsString(), antes);
        }
    }
    // On no row there is nothing to show or change.
    ds.ReadOnly = false;
    ds.FieldByName("VALOR").ReadOnly = false;
    ds.EmptyDataSet();
    EXPECT_EQ(nome.Texto(), "");
    EXPECT_FALSE(ctl->Editavel());
}

TEST_F(PaineisTest, FieldControlsForVisibleFieldsLaidOutInColumnsWithTabOrder) {
    ds.FieldByName("CODIGOPESSOAFIN").Visible = false;
    TnPainel p;
    p.Name = "nPanelRecibo";
    const auto criados = Nutilframe::CriarControlsFraFields(p, ds);
    ASSERT_EQ(criados.size(), 3u);
    QStringList nomes, rotulos;
    for (auto* c : criados) {
        nomes << c->Name;
        rotulos << c->Caption;
        EXPECT_TRUE(c->ControleDeCampo);
        EXPECT_EQ(c->DataSet, &ds);
    }
    EXPECT_EQ(nomes, (QStringList{"dbedtNOMEPESSOA", "dbedtVALOR", "dbedtDTVENCIMENTO"}));
    EXPECT_EQ(rotulos, (QStringList{"Nome", "Valor", "Vencimento"}));
    EXPECT_EQ(p.ControleDoCampo("CODIGOPESSOAFIN"), nullptr);

    TnControleColuna& cc = p.CriarControleColuna(ds);
    cc.DistanciaColunas = 100;
    cc.AlturaControle = 150;
    cc.DistanciaLinhas = 140;
    cc.TabOrderInicial = 3;
    EXPECT_EQ(cc.AdicionarColuna("Normal"), 0);
    EXPECT_EQ(cc.AdicionarColuna("Multa"), 1);
    EXPECT_EQ(cc.AdicionarLinha("Data"), 0);
    EXPECT_EQ(cc.AdicionarLinha("Valor"), 1);
    cc.Celula(0, 1, "DTVENCIMENTO");
    cc.Celula(1, 0, "VALOR");
    cc.Aplicar();
    EXPECT_EQ(p.ControleColuna(), &cc);
    EXPECT_TRUE(cc.Linhas()[1].Negrito);
    EXPECT_EQ(cc.CampoDaCelula(0, 1), "DTVENCIMENTO");
    EXPECT_EQ(cc.CampoDaCelula(0, 0), "");
    EXPECT_EQ(cc.CampoDaCelula(5, 0), "");
    struct Esperado {
        const char* campo;
        int linha, coluna, tab;
        bool visivel;
    };
    for (const Esperado& e :
         std::vector<Esperado>{{"DTVENCIMENTO", 0, 1, 3, true}, {"VALOR", 1, 0, 4, true}, {"NOMEPESSOA", -1, -1, -1, false}}) {
        SCOPED_TRACE(e.campo);
        TnEditDados* c = p.ControleDoCampo(e.campo);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Linha, e.linha);
        EXPECT_EQ(c->Coluna, e.coluna);
        EXPECT_EQ(c->TabOrder, e.tab);
        EXPECT_EQ(c->Visible, e.visivel);
    }
    EXPECT_EQ(cc.DistanciaColunas, 100);  // the module's numbers stay as given
    EXPECT_EQ(cc.DistanciaLinhas, 140);

    // Errors leave the placed controls as they were.
    try {
        cc.Celula(2, 0, "VALOR");
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Célula (2, 0) fora do layout de colunas.");
    }
    cc.Celula(0, 0, "CODIGOPESSOAFIN");  // hidden field: no control
    try {
        cc.Aplicar();
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "O campo CODIGOPESSOAFIN não tem controle no painel nPanelRecibo.");
    }
    EXPECT_EQ(p.ControleDoCampo("VALOR")->TabOrder, 4);
}

TEST_F(PaineisTest, ColumnSizingSwitchInvertsTellsAndOutlivesTheForm) {
    std::unique_ptr<TnGerenteDBGrid> gerente;
    std::vector<bool> ouvidos;
    TnLigacao lig;
    {
        TnFormPowerParam form;
        TnGradePainel& g = form.AreaCliente().CriarGrade("nDBGridInq");
        g.Ligar(ds);
        EXPECT_EQ(g.Grade().Colunas().size(), 4u);
        gerente = std::make_unique<TnGerenteDBGrid>(g);
        lig = g.Grade().OnDistribuirLargura.Ligar([&](bool v) { ouvidos.push_back(v); });
        EXPECT_FALSE(gerente->DistribuirLarguraColunas());  // starts with the user's widths
        gerente->actDistribuirLarguraColunas();
        EXPECT_TRUE(gerente->DistribuirLarguraColunas());
        EXPECT_TRUE(g.Grade().DistribuirLargura());
        gerente->actDistribuirLarguraColunas();
        EXPECT_FALSE(g.Grade().DistribuirLargura());
        gerente->SetDistribuirLarguraColunas(false);  // no change, no notice
    }
    EXPECT_EQ(ouvidos, (std::vector<bool>{true, false}));
    // The grid's model lives as long as its manager.
    gerente->actDistribuirLarguraColunas();
    EXPECT_TRUE(gerente->DistribuirLarguraColunas());
    EXPECT_EQ(gerente->Grade().DataSet(), &ds);

    // Over the module's own grid model.
    TnGrade doModulo(&ds);
    TnGerenteDBGrid outro(doModulo);
    outro.actDistribuirLarguraColunas();
    EXPECT_TRUE(doModulo.DistribuirLargura());
}

TEST_F(PaineisTest, FormClassIsCreatedByNameAndTheModuleConfiguresAfterIt) {
    EXPECT_TRUE(TnFormPowerParam::Registrado("tnTESTEPNFORM"));
    EXPECT_TRUE(TnFormPowerParam::Registrado("nTestePnForm"));  // without the leading T
    EXPECT_EQ(TnFormPowerParam::Criar("TnNaoExiste"), nullptr);
    EXPECT_THROW(TnFormPowerParam::Registrar("TnTestePnForm", [] { return std::make_unique<TnFormPowerParam>(); }), std::exception);

    TnDMPtr dm = Nutilform::CriarDMNovo("TnTestePnDP");
    auto& m = static_cast<TnTestePnDP&>(*dm);
    struct Caso {
        const char* formClass;
        const char* classe;
        QStringList ordem;
        bool paineis;
    };
    for (const Caso& c : std::vector<Caso>{{"TnTestePnForm", "TnTestePnForm", {"form", "modulo:TnTestePnForm"}, true},
                                           {"TnKivFPNaoRegistrado", "TnFormPowerParam", {"modulo:TnFormPowerParam"}, false},
                                           {"TnFrmPowerParam", "TnFormPowerParam", {"modulo:TnFormPowerParam"}, false}}) {
        SCOPED_TRACE(c.formClass);
        ordem.clear();
        m.formClass = c.formClass;
        auto form = TnFormPowerParam::CriarPara(m);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ClassName(), c.classe);
        form->Configurar(m);
        EXPECT_EQ(form->Modulo(), &m);
        EXPECT_EQ(ordem, c.ordem);
        EXPECT_EQ(form->TemPaineis(), c.paineis);
        EXPECT_EQ(form->SplitterParametros() != nullptr, c.paineis);
        if (c.paineis) {
            TnPainel& p = form->Componente<TnPainel>("pnlPrincipal");
            EXPECT_TRUE(p.Visible);
            EXPECT_EQ(p.Align, alClient);
            EXPECT_EQ(form->SplitterParametros()->Align, alTop);
            form->SplitterParametros()->Mover(140);
            EXPECT_EQ(ordem.last(), "moveu:140");
            // A second client panel is refused; so is a panel outside the form's area.
            TnPainel& outro = form->AreaCliente().CriarPainel("pnlOutro");
            EXPECT_THROW(form->ColocarAbaixoDosParametros(outro), std::exception);
            TnPainel fora;
            fora.Name = "fora";
            EXPECT_THROW(form->ColocarAbaixoDosParametros(fora), std::exception);
        }
    }
}

// Shown through the windows port (here the headless one), a process module gets its form
// configured as on the desktop, once: a second showing builds nothing again.
TEST_F(PaineisTest, ShowingAProcessModuleConfiguresItsFormOnce) {
    auto janelas = std::make_shared<TnJanelasSemTela>();
    DefinirJanelas(janelas);
    TnDMPtr dm = Nutilform::CriarDMNovo("TnTestePnDP");
    auto& m = static_cast<TnTestePnDP&>(*dm);
    ordem.clear();
    EXPECT_FALSE(m.FormularioConfigurado());
    Janelas().Mostrar(m, false);
    EXPECT_TRUE(m.FormularioConfigurado());
    EXPECT_EQ(ordem, QStringList({"form", "modulo:TnTestePnForm"}));
    EXPECT_EQ(m.FormularioProcesso().ClassName(), "TnTestePnForm");
    Janelas().Fechar(m);
    Janelas().Mostrar(m, false);
    EXPECT_EQ(ordem, QStringList({"form", "modulo:TnTestePnForm"}));
    EXPECT_TRUE(m.FormularioProcesso().Componente<TnPainel>("pnlPrincipal").Visible);
    Janelas().Fechar(m);
    DefinirJanelas(nullptr);
}

}  // namespace

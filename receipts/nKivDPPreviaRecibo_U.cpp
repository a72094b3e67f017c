/*
 * Shows the receipts that a generator builds for one property and month as one summary row and two
 * event lists. A run empties the three data sets, reads the parameters, lets the generator work,
 * and copies its results into the data sets the form's controls are bound to. The data sets are
 * read-only except while a run empties or fills them. Stepping the month writes the new month into
 * its parameter first and then starts a run from it. DataModuleCreate has to come first, since it
 * makes the generator and the fields that the later steps look up by name.
 */
#include "nKivDPPreviaRecibo_U.h"

#include "Arredondamento.h"
#include "Dialogos.h"
#include "Imovel.h"
#include "TnDMConexao.h"
#include "nKivFPPreviaRecibo_U.h"
#include "nKivReciboComum.h"

namespace {
// The order matters: CarregarDadosPrevia pairs entry i with element i of its own array of amounts.
// Reordering one without the other would add amounts to the wrong field.
const QStringList kValores = {QStringLiteral("VLRALUGUEL"), QStringLiteral("VLRBONIFICADO"), QStringLiteral("VLRMULTA"),
                              QStringLiteral("VLREPASSE")};

// Both event lists get identical fields, which lets CarregarDadosPrevia fill either one through a
// single reference.
void ConfigurarCdsEventos(TnClientDataSet& ds) {
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).DisplayLabel = QStringLiteral("Empresa");
    ds.AdicionarInteiro(QStringLiteral("CODIGORECIBO")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGOPESSOAFIN")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("SEQ")).Visible = false;
    // Person code and name are hidden as grid columns because DepoisConfigurar binds them to two
    // edit boxes beside each grid, which follow the current row.
    ds.AdicionarTexto(QStringLiteral("NOMEPESSOA"), 100).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGOEVENTO")).DisplayLabel = QStringLiteral("Evento");
    ds.AddField(QStringLiteral("OPERACAO"), TnTipoCampo::SmallInt).DisplayLabel = QStringLiteral("Operação");
    TnField& v = ds.AdicionarDecimal(QStringLiteral("VALOR"), 18, 2);
    v.DisplayLabel = QStringLiteral("Valor");
    v.DisplayFormat = QStringLiteral("#,##0.00");
    ds.AdicionarTexto(QStringLiteral("OBSERVACAO"), 50).DisplayLabel = QStringLiteral("Observação");
    // Keeps one person's events together, ordered by event code, whatever order the generator
    // delivers them in.
    ds.SetIndexFieldNames(QStringLiteral("CODIGOPESSOAFIN;CODIGOEVENTO"));
    ds.CreateDataSet();
    ds.ReadOnly = true;
}
}  // namespace

const QString TnKivDPPreviaRecibo::kSemCompetencia = QStringLiteral("Informe a Competência para Prosseguir!");

void TnKivDPPreviaRecibo::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPPreviaRecibo>(lista, exec, host,
                                   {.categoria = QStringLiteral("02 Movimentos\\15 Recibos"),
                                    .caption = QStringLiteral("Prévia Recibo"),
                                    .index = 15,
                                    .imagem = 263,
                                    .atalho = QStringLiteral("Shift+Alt+P"),
                                    .modulos = TnConjuntoModulos{52},
                                    .separador = true,
                                    .criarMenu = true});
}

void TnKivDPPreviaRecibo::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    Caption = QStringLiteral("Prévia Recibo");
    npqPowerParam.Caption = QStringLiteral("Prévia Recibo");
    npqPowerParam.Adicionar(
        {.alias = "pCodigoEscrit", .caption = "Empresa", .posicao = 0, .dicionario = "CodigoEscrit", .tipo = TnTipoCampo::Inteiro});
    npqPowerParam.Adicionar({.alias = "pReferencia",
                             .caption = "Competência",
                             .posicao = 5,
                             .dicionario = "DICDATAMESANO",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pCodigoImovel",
                             .caption = "Imóvel",
                             .posicao = 10,
                             .dicionario = "CODIGOIMOVEL",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true});
    SetMsgExibir(true);
    // One generator serves each run of this module, so gerarRecibos has to clear it before using
    // it again.
    FDPGerarRecibo = std::make_unique<TnKivDPGerarRecibo>(true, kiv::db::TnDMConexao::Atual());
    TnClientDataSet& r = nClientDataSetRecibo;
    for (const char* c : {"CodigoEscrit", "CODIGOIMOVEL", "CODIGOTITULO", "CODIGORECIBO"})
        r.AdicionarInteiro(QString::fromLatin1(c)).Visible = false;
    r.AdicionarData(QStringLiteral("DTREFERENCIA")).Visible = false;
    // The date fields share one caption, and so do the amounts below: the column titles set in
    // DepoisConfigurar tell them apart.
    for (const char* c : {"DTVENCIMENTO", "DTVENCMULT", "DTVENCBONIF", "DTREPASSE"})
        r.AdicionarData(QString::fromLatin1(c)).DisplayLabel = QStringLiteral("Data");
    for (const QString& c : kValores) {
        TnField& f = r.AdicionarDecimal(c, 18, 2);
        f.DisplayLabel = QStringLiteral("Valor");
        f.DisplayFormat = QStringLiteral("#,##0.00");
    }
    r.CreateDataSet();
    r.ReadOnly = true;
    ConfigurarCdsEventos(nClientDataSetInq);
    ConfigurarCdsEventos(nClientDataSetProp);
    nClientDataSetInq.FieldByName(QStringLiteral("CodigoEscrit")).Visible = false;  // the owner side shows the company
}

// Adds the month buttons and binds the data sets to the form. The fields must exist by now,
// because edits, grids and cells are tied to them by name.
void TnKivDPPreviaRecibo::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParam::DepoisConfigurar(form);
    CriarToolButton(
        QStringLiteral("Anterior"), QStringLiteral("Anterior"), 2, [this] { ExecutarCompetAnterior(); }, QStringLiteral("PgUp"));
    CriarToolButton(
        QStringLiteral("Próximo"), QStringLiteral("Próximo"), 3, [this] { ExecutarCompetProximo(); }, QStringLiteral("PgDn"));
    Item(QStringLiteral("pCodigoEscrit")).Visible = false;
    // A company already filled in is kept; an empty one takes the selected company, provided that
    // is above 0. LerParamentos applies the same fallback again at each run.
    if (Item(QStringLiteral("pCodigoEscrit")).Vazio() && nKivRecibo::EmpresaSelecionada() > 0)
        Item(QStringLiteral("pCodigoEscrit")).SetAsInteger(nKivRecibo::EmpresaSelecionada());
    ConfigurarAlturaScroll();
    // The panels and grids looked up below belong to the preview form, so a form of another class
    // stops here with just the parameters and buttons.
    if (form.ClassName() != TnKivFPPreviaRecibo::NomeClasse()) return;
    TnPainel& previa = form.Componente<TnPainel>(QStringLiteral("pnlPrevia"));
    form.ColocarAbaixoDosParametros(previa);
    struct Lado {
        const char *cab, *rotulo, *rotuloNome, *edit, *editNome, *grade, *caption;
        TnClientDataSet* ds;
        std::unique_ptr<TnGerenteDBGrid>* gerente;
    };
    // The two sides differ only in component names, caption, data set and grid manager, so one
    // table drives the same steps for both. The managers are passed by address because the loop
    // creates them in the module's own members.
    for (const Lado& l : {Lado{"nPanel3", "nLabelInq", "nLabelInqNome", "dbedtInq", "dbedtInqNome", "nDBGridInq", "Inquilino",
                               &nClientDataSetInq, &FGerenteGridInq},
                          Lado{"nPanel5", "nLabelProp", "nLabelPropNome", "dbedtProp", "dbedtPropNome", "nDBGridProp", "Proprietário",
                               &nClientDataSetProp, &FGerenteGridProp}}) {
        TnPainel& cab = form.Componente<TnPainel>(QString::fromLatin1(l.cab));
        form.Componente<TnRotuloPainel>(QString::fromLatin1(l.rotulo)).Caption = QString::fromUtf8(l.caption);
        form.Componente<TnRotuloPainel>(QString::fromLatin1(l.rotuloNome)).Caption = QStringLiteral("Nome / Razão Social");
        TnEditDados& e = cab.CriarEditDados(QString::fromLatin1(l.edit), *l.ds, QStringLiteral("CODIGOPESSOAFIN"));
        e.Left = 8;
        e.Top = 20;
        e.Width = 85;
        TnEditDados& n = cab.CriarEditDados(QString::fromLatin1(l.editNome), *l.ds, QStringLiteral("NOMEPESSOA"));
        n.Left = 100;
        n.Top = 20;
        n.AncorarDireita = true;
        TnGradePainel& g = form.Componente<TnGradePainel>(QString::fromLatin1(l.grade));
        g.Ligar(*l.ds);
        if (!*l.gerente) *l.gerente = std::make_unique<TnGerenteDBGrid>(g);
    }
    TnPainel& recibo = form.Componente<TnPainel>(QStringLiteral("nPanelRecibo"));
    Nutilframe::CriarControlsFraFields(recibo, nClientDataSetRecibo);
    TnControleColuna& cc = recibo.CriarControleColuna(nClientDataSetRecibo);
    cc.DistanciaColunas = 100;
    cc.AlturaControle = 150;
    cc.DistanciaLinhas = 140;
    cc.TabOrderInicial = 0;
    for (const char* t : {"Bonificação", "Normal", "Multa", "Repasse"}) cc.AdicionarColuna(QString::fromUtf8(t));
    cc.AdicionarLinha(QStringLiteral("Data"), true);
    cc.AdicionarLinha(QStringLiteral("Valor"), true);
    // Row 0 holds the dates and row 1 the amounts; the columns must follow the order of the titles
    // added above. Cell (1, 2), for example, is VLRMULTA under "Multa".
    const char* celulas[2][4] = {{"DTVENCBONIF", "DTVENCIMENTO", "DTVENCMULT", "DTREPASSE"},
                                 {"VLRBONIFICADO", "VLRALUGUEL", "VLRMULTA", "VLREPASSE"}};
    for (int l = 0; l < 2; ++l)
        for (int c = 0; c < 4; ++c) cc.Celula(l, c, QString::fromLatin1(celulas[l][c]));
    cc.Aplicar();
    TnSplitter& s = form.Componente<TnSplitter>(QStringLiteral("JvNetscapeSplitter1"));
    // Moving the splitter changes the room of both grids, so both spread their columns again.
    s.OnMover = [this](TnSplitter&) {
        if (FGerenteGridInq) FGerenteGridInq->actDistribuirLarguraColunas();
        if (FGerenteGridProp) FGerenteGridProp->actDistribuirLarguraColunas();
    };
    // Gives the first panel half the screen, rounded up, less the splitter: a width of 1001 with a
    // splitter of 10 gives 501 - 10 = 491.
    form.Componente<TnPainel>(QStringLiteral("nPanel1")).Width = (form.LarguraTela + 1) / 2 - s.Espessura;
}

// Copies the parameters into the fields that the run works from. A property text that is not a
// number becomes 0, since toInt yields 0 on failure.
void TnKivDPPreviaRecibo::LerParamentos() {
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    if (FCodigoEscrit <= 0) FCodigoEscrit = nKivRecibo::EmpresaSelecionada();
    FCodigoImovel = Param(QStringLiteral("pCodigoImovel")).trimmed().toInt();
    FDataReferencia = Item(QStringLiteral("pReferencia")).GetAsDate();
}

// The data sets are emptied before anything is read or generated, so a run that fails later leaves
// an empty preview and not the figures of the month shown before.
void TnKivDPPreviaRecibo::Executar() {
    TnDMPowerParam::Executar();
    for (TnClientDataSet* ds : {&nClientDataSetRecibo, &nClientDataSetInq, &nClientDataSetProp}) {
        ds->ReadOnly = false;
        ds->EmptyDataSet();
        ds->ReadOnly = true;
    }
    LerParamentos();
    gerarRecibos();
    CarregarDadosPrevia();
    FocarParametro(QStringLiteral("pReferencia"));
}

// Hands the parameters to the generator and passes its messages on as warnings. LimparRecibos
// comes before GerarRecibo because the generator still holds the receipts of the previous run.
void TnKivDPPreviaRecibo::gerarRecibos() {
    TnKivDPGerarRecibo& g = *FDPGerarRecibo;
    g.CodigoEscrit = FCodigoEscrit;
    g.Competencia = FDataReferencia;
    g.CodigoImovel = QString::number(FCodigoImovel);
    g.LimparRecibos();
    g.GerarRecibo();
    for (const QString& m : g.Mensagens()) Msg(ntMsgAviso, m);
}

// The receipts of the month add up exactly in the summary (each sum to the cent); every event
// of each receipt is listed on its side with its person's name.
void TnKivDPPreviaRecibo::CarregarDadosPrevia() {
    TnClientDataSet& r = nClientDataSetRecibo;
    for (TnClientDataSet* ds : {&nClientDataSetRecibo, &nClientDataSetInq, &nClientDataSetProp}) ds->ReadOnly = false;
    // Its destructor puts the three data sets back on their first row and makes them read-only
    // again, also when an exception leaves the method halfway. Without it a failed load would
    // leave the preview open to editing.
    struct Somente {
        TnKivDPPreviaRecibo* dp;
        ~Somente() {
            for (TnClientDataSet* ds : {&dp->nClientDataSetRecibo, &dp->nClientDataSetInq, &dp->nClientDataSetProp}) {
                ds->First();
                ds->ReadOnly = true;
            }
        }
    } somente{this};
    for (const auto& rec : FDPGerarRecibo->Recibos()) {
        // Only the first receipt creates the summary row, so the codes and due dates shown are its
        // own. Later receipts add only to the amounts, which start at zero here so that the sum
        // below has a value to build on.
        if (r.IsEmpty()) {
            r.Append();
            r.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(rec->Referencia()->CodigoEscrit());
            r.FieldByName(QStringLiteral("CODIGOIMOVEL")).SetAsInteger(rec->Referencia()->CodigoImovel());
            r.FieldByName(QStringLiteral("DTREFERENCIA")).SetAsDate(FDataReferencia);
            r.FieldByName(QStringLiteral("DTVENCIMENTO")).SetAsDate(rec->getDataVencimento());
            r.FieldByName(QStringLiteral("DTVENCMULT")).SetAsDate(rec->getDataVencimentoMulta());
            r.FieldByName(QStringLiteral("DTVENCBONIF")).SetAsDate(rec->getDataVencimentoBonificado());
            r.FieldByName(QStringLiteral("DTREPASSE")).SetAsDate(rec->getDataRepasse());
            for (const QString& c : kValores) r.FieldByName(c).SetAsMoney(kiv::Money());
            r.Post();
        }
        r.First();
        r.Edit();
        // Same order as kValores, which the loop below relies on.
        const kiv::Money valores[] = {rec->getValorAluguel(), rec->getValorBonificado(), rec->getValorMulta(), rec->getValorRepasse()};
        for (int i = 0; i < 4; ++i) {
            TnField& f = r.FieldByName(kValores[i]);
            // Rounds after each addition, so the running sum stays at two places: receipts of
            // 850.00 and 120.50 give 970.50.
            f.SetAsMoney(Nutil::RoundValor(f.AsMoney() + valores[i], 2));
        }
        r.Post();
        const TImovel* im = rec->getImovel();
        for (const TReciboEvento& ev : rec->Eventos()) {
            // The tenant's events go to one list; an event of another side, whatever it is, goes
            // to the owner list.
            const bool inquilino = ev.Lado() == TTipoPessoa::Inquilino;
            TnClientDataSet& ds = inquilino ? nClientDataSetInq : nClientDataSetProp;
            // The name stays empty when the receipt has no property object or no owner carries the
            // event's person code. The tenant's name comes from the contract and is not matched by
            // code.
            QString nome;
            if (im && inquilino) nome = im->getContrato().nomeInquilino;
            if (im && !inquilino)
                for (const auto& p : im->proprietarios)
                    if (p.codigoPessoa == ev.CodigoPessoa()) nome = p.nome;
            ds.Append();
            ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(rec->Referencia()->CodigoEscrit());
            ds.FieldByName(QStringLiteral("CODIGOPESSOAFIN")).SetAsInteger(ev.CodigoPessoa());
            ds.FieldByName(QStringLiteral("NOMEPESSOA")).SetAsString(nome);
            ds.FieldByName(QStringLiteral("CODIGOEVENTO")).SetAsInteger(ev.CodigoEvento());
            ds.FieldByName(QStringLiteral("OPERACAO")).SetAsInteger(ev.Operacao());
            ds.FieldByName(QStringLiteral("VALOR")).SetAsMoney(ev.Valor());
            // Cut to the 50 characters that the OBSERVACAO field was declared with.
            ds.FieldByName(QStringLiteral("OBSERVACAO")).SetAsString(ev.Observacao().left(50));
            ds.Post();
        }
    }
}

// Moves the month parameter by the given number of months and then runs the preview again. The
// parameters are read afresh first, so the step starts from what the screen shows and not from the
// last run.
void TnKivDPPreviaRecibo::ExecutarCompetencia(int meses) {
    const bool ok = ExecutarComando([&] {
        LerParamentos();
        // 30 December 1899 is day zero of Delphi's date type, so it counts as a month not filled
        // in, like an invalid date.
        if (!FDataReferencia.isValid() || FDataReferencia == QDate(1899, 12, 30)) EnParam(QStringLiteral("pReferencia"), kSemCompetencia);
        // Steps from the first day of the month: 15 January 2024 with -1 gives 1 December 2023.
        Item(QStringLiteral("pReferencia")).SetAsDate(QDate(FDataReferencia.year(), FDataReferencia.month(), 1).addMonths(meses));
        AvisarFormulario();
    });
    // The run starts only after the command has reported success, so a missing month does not lead
    // to a run.
    if (ok) ExecutarExterno();
}

KIV_REGISTRAR_MODULO(TnKivDPPreviaRecibo)

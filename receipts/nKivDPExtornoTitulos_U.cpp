/*
 * Lists settled titles grouped by property, lets the user mark them and reverses the settlements
 * of the marked ones in one transaction. CarregarTitulos builds the rows; Enter, ExtornarVarios
 * and actTodosTitulos change only the mark in the EXTORNAR column; actGravarExecute reads the
 * marked titles again from the database, checks them, and reverses postings and settlements. The
 * mark drives everything: empty on a property's heading row, "Não" or "Sim" on a title, "Ext" once
 * reversed. AtualizarPendencia derives the pending state from it. The side comes from LadoDaTela,
 * so loading works only in a class that answers one.
 */
#include "nKivDPExtornoTitulos_U.h"
#include "EmpresaSelecionada.h"

#include "ConsultasBaixaRecibo.h"
#include "IntegracaoKivYst.h"
#include "ServicoBaixaRecibo.h"
#include "ValidacoesIntegracao.h"

#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "Relatorios.h"

#include <algorithm>
#include <map>
#include <set>

namespace {
const QString kExtornar = QStringLiteral("EXTORNAR");
const QString kSim = QStringLiteral("Sim");
const QString kNao = QStringLiteral("Não");
const QString kExt = QStringLiteral("Ext");
const QString kAvisoRepasse = QStringLiteral("Existem títulos selecionados que possuem movimentação financeira e não serão cancelados!");

// Anything that is neither an error nor a warning is shown as information.
TnTipoMensagem TipoMensagem(TTipoMensagem t) {
    return t == TTipoMensagem::Erro ? ntMsgErro : t == TTipoMensagem::Aviso ? ntMsgAviso : ntMsgInformacao;
}
}  // namespace

// Raises instead of assuming a side, because a wrong one would list, and then reverse, the
// settlements of the other kind of person.
TTipoPessoa TnKivDPExtornoTitulos::getTipoPessoa() const {
    if (const auto l = LadoDaTela()) return *l;
    throw kiv::Erro(
        QStringLiteral("TnKivDPExtornoTitulos não define o lado do estorno: use Cancelar Recebimentos ou Cancelar Pagamentos."));
}

// Declares the filters and the grid's columns in code. The fields must all be added before
// CreateDataSet, and CarregarTitulos and the marking methods find them by these names.
void TnKivDPExtornoTitulos::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    npqPowerParam.Caption = QStringLiteral("Estorno de Títulos");
    auto data = [](const char* alias, const char* caption, int pos, const char* grupo = "") {
        return TnItemDecl{
            .alias = alias, .caption = caption, .posicao = pos, .grupo = grupo, .dicionario = "DICDATA", .tipo = TnTipoCampo::Data};
    };
    npqPowerParam.Adicionar(ParametroEmpresaSelecionada({.posicao = 0, .visivel = false}));
    npqPowerParam.Adicionar(data("pDataInicial", "Data Inicial", 1, "Vencidas entre "));
    npqPowerParam.Adicionar(data("pDataFinal", "Data Final", 2));
    npqPowerParam.Adicionar(data("pDataPgtoInicial", "Data Inicial", 3, "Pagas/Recebidas entre "));
    npqPowerParam.Adicionar(data("pDataPgtoFinal", "Data Final", 4));
    npqPowerParam.Adicionar({.alias = "pCompetencia",
                             .caption = "Competência",
                             .posicao = 5,
                             .grupo = "Outros Filtros ",
                             .dicionario = "DICDATAMESANO",
                             .tipo = TnTipoCampo::Data});
    npqPowerParam.Adicionar({.alias = "pCodigoPessoaFin",
                             .caption = "Pessoa",
                             .posicao = 6,
                             .consulta = ConsultaPessoa(),
                             .consultaCampos = "CODIGOPESSOAFIN",
                             .multiSelecao = true});
    npqPowerParam.Adicionar({.alias = "pCodigoImovel",
                             .caption = "Imóvel",
                             .posicao = 7,
                             .dicionario = "CODIGOIMOVEL",
                             .consultaCampos = "CODIGOIMOVEL",
                             .multiSelecao = true});
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(true);
    SetAutoSizeScrollParam(false);
    SetPesquisa(false);
    SetMsgExibir(true);

    auto& ds = nClientDataSet;
    auto campo = [](TnField& f, const QString& rotulo, bool visivel = true) -> TnField& {
        f.DisplayLabel = rotulo;
        f.Visible = visivel;
        return f;
    };
    auto dinheiro = [&](const char* nome, const char* rotulo) {
        TnField& f = ds.AdicionarDecimal(nome, 14, 2);
        f.DisplayLabel = rotulo;
        f.DisplayFormat = QStringLiteral("#,##0.00");
    };
    campo(ds.AdicionarInteiro("CODIGOTITULO"), "Título", false);
    campo(ds.AdicionarInteiro("SEQTITULO"), "Baixa", false);
    campo(ds.AdicionarTexto("IMOVEL", 10), "Imóvel");
    campo(ds.AdicionarTexto("DSIMOVEL", 100), "Descrição", false);
    campo(ds.AdicionarInteiro("CODIGOIMOVEL"), "Imóvel", false);
    campo(ds.AdicionarInteiro("CODIGORECIBO"), "Recibo");
    campo(ds.AdicionarInteiro("CODIGOPESSOAFin"), RotuloPessoa());
    campo(ds.AdicionarTexto("NOME", 100), "Nome / Razão Social");
    campo(ds.AdicionarData("DATAVENCIMENTO"), "Data Vencimento");
    dinheiro("VALOR", "Valor");
    dinheiro("DESCONTO", "Desconto");
    dinheiro("MULTA", "Multa");
    dinheiro("JUROS", "Juros");
    dinheiro("TARIFAS", "Tarifas");
    dinheiro("VALORPAGO", "Valor Pgto.");
    campo(ds.AdicionarData("DTPAGTO"), "Data Pgto.");
    campo(ds.AdicionarData("DTLCTO"), "Data Lcto.");
    campo(ds.AdicionarInteiro("CODIGOCHEQUE"), "Cheque");
    // Three characters are enough for each mark: "Sim", "Não" and "Ext". Another mark would have
    // to fit this width.
    campo(ds.AdicionarTexto(kExtornar, 3), "Estornar");
    // 0 marks a property's heading row and 1 a title row; the save and ExtornarVarios take only
    // rows with 1.
    campo(ds.AdicionarInteiro("TIPOTITULO"), "Tipo", false);
    campo(ds.AdicionarTexto("PAGADORTITULO", 20), "Pagador", false);
    campo(ds.AdicionarBooleano("REPASSADO"), "Repassado", false);
    campo(ds.AdicionarInteiro("CodigoEscrit"), "Empresa", false);
    ds.CreateDataSet();
    nDBGrid.CampoMarca.clear();
    nDBGrid.LinhaInteira = true;
}

void TnKivDPExtornoTitulos::ConfigurarDBGrid() {
    TnDMPowerParamTab::ConfigurarDBGrid();
    if (auto* c = nDBGrid.Coluna(QStringLiteral("IMOVEL"))) c->Width = 8;
    if (auto* c = nDBGrid.Coluna(QStringLiteral("NOME"))) c->Width = 50;
    if (auto* c = nDBGrid.Coluna(QStringLiteral("CODIGOCHEQUE"))) c->Width = 5;
}

void TnKivDPExtornoTitulos::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    Caption = LadoDaTela() == TTipoPessoa::Inquilino ? QStringLiteral("Cancelar Recebimentos") : QStringLiteral("Cancelar Pagamentos");
    npqPowerParam.Caption = Caption;
    ColocarGrade(CriarTab(QStringLiteral("Títulos Pagos")));
    SetTemAlteracao(false);
    nClientDataSet.EmptyDataSet();
    // Without a form there is no button and FBtnSelTodos stays null, which is why the other
    // methods test it before use.
    if (TemFormulario()) {
        FBtnSelTodos = CriarToolButton(
            QStringLiteral("Selecionar todos."), QStringLiteral("Selecionar todos."), 196, [this] { actTodosTitulos(); },
            QStringLiteral("Ctrl+Ins"));
        // Nothing is loaded yet; Executar enables the button when rows were found.
        FBtnSelTodos->Enabled = false;
    }
    auto& pessoa = npqPowerParam.Param(QStringLiteral("pCODIGOPESSOAFIN"));
    pessoa.Caption = RotuloPessoa();
    pessoa.Consult = ConsultaPessoa();
    nClientDataSet.FieldByName(QStringLiteral("CODIGOPESSOAFin")).DisplayLabel = RotuloPessoa();
}

// The integration check comes before the grid is emptied, so if it raises, the rows and marks on
// screen are kept.
void TnKivDPExtornoTitulos::Executar() {
    TnDMPowerParamTab::Executar();
    ValidarIntegracaoExecutar(0, 0, con());
    nClientDataSet.EmptyDataSet();
    SetTemAlteracao(false);
    FSelTodos = false;
    // Runs on leaving the method, even after an exception in the load: the button then matches
    // whether there are rows, and the cursor stands on the first one.
    struct Fim {
        TnKivDPExtornoTitulos* m;
        ~Fim() {
            if (m->FBtnSelTodos) m->FBtnSelTodos->Enabled = !m->nClientDataSet.IsEmpty();
            m->nClientDataSet.First();
        }
    } fim{this};
    CarregarTitulos();
}

// Turns the settlement list into rows, with a heading row each time the property changes.
// Properties 10, 10, 12 give five rows: heading 10, two titles, heading 12, one title. The rows of
// one property must arrive together, because ExtornarVarios stops at the first row of another one.
void TnKivDPExtornoTitulos::CarregarTitulos() {
    ConsultasBaixa::FiltroEstorno f;
    f.codigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    f.lado = getTipoPessoa();
    f.vencIni = Item(QStringLiteral("pDataInicial")).GetAsDate();
    f.vencFim = Item(QStringLiteral("pDataFinal")).GetAsDate();
    f.pagtoIni = Item(QStringLiteral("pDataPgtoInicial")).GetAsDate();
    f.pagtoFim = Item(QStringLiteral("pDataPgtoFinal")).GetAsDate();
    f.competencia = Item(QStringLiteral("pCompetencia")).GetAsDate();
    f.pessoas = Item(QStringLiteral("pCODIGOPESSOAFIN")).Value().trimmed();
    f.imoveis = Item(QStringLiteral("pCodigoImovel")).Value().trimmed();
    TnCursorOcupado ocupado;
    const auto linhas = ConsultasBaixa::ListarEstornos(con(), f);
    ConfigurarProgressoTotal(int(linhas.size()), QStringLiteral("Buscando titulos..."));
    SetProgressoVisivel(true);
    auto& ds = nClientDataSet;
    ds.DisableControls();
    // Turns the controls back on and hides the progress bar even if filling a row raises.
    struct Fim {
        TnKivDPExtornoTitulos* m;
        ~Fim() {
            m->nClientDataSet.EnableControls();
            m->SetProgressoVisivel(false);
        }
    } fim{this};
    // Start value that makes the first line differ and so open a heading, as long as no property
    // has the code -1.
    int ultimo = -1;
    for (const auto& l : linhas) {
        IncProgressoTotal();
        // Appends a row with the fields shared by headings and titles and leaves it open; the
        // caller adds the rest and must call Post.
        auto comum = [&] {
            ds.Append();
            ds.FieldByName("CodigoEscrit").SetAsInteger(l.codigoEscrit);
            ds.FieldByName("CODIGOTITULO").SetAsInteger(l.codigoTitulo);
            ds.FieldByName("CODIGOCHEQUE").SetAsInteger(l.codigoCheque);
            ds.FieldByName("PAGADORTITULO").SetAsString(QString::number(l.pagador));
            ds.FieldByName("REPASSADO").SetAsBoolean(l.repassada);
            ds.FieldByName("CODIGOIMOVEL").SetAsInteger(l.codigoImovel);
            ds.FieldByName("DSIMOVEL").SetAsString(l.descricaoImovel);
        };
        // The heading gets IMOVEL and type 0 but no mark. The empty EXTORNAR is what makes Enter
        // act on the whole property, and the filled IMOVEL is what the drawing recognises.
        if (l.codigoImovel != ultimo) {
            comum();
            ds.FieldByName("IMOVEL").SetAsString(QString::number(l.codigoImovel));
            ds.FieldByName("TIPOTITULO").SetAsInteger(0);
            ds.Post();
            ultimo = l.codigoImovel;
        }
        comum();
        ds.FieldByName("CODIGORECIBO").SetAsInteger(l.codigoRecibo);
        ds.FieldByName("CODIGOPESSOAFin").SetAsInteger(l.codigoPessoa);
        ds.FieldByName("NOME").SetAsString(l.nome);
        ds.FieldByName("DATAVENCIMENTO").SetAsDate(l.vencimento);
        ds.FieldByName("VALOR").SetAsMoney(l.valor);
        ds.FieldByName("SEQTITULO").SetAsInteger(l.codigoBaixa);
        // A line without a settlement code keeps its payment columns empty instead of showing
        // zeros; such a title can still be marked.
        if (l.codigoBaixa > 0) {
            ds.FieldByName("VALORPAGO").SetAsMoney(l.pago);
            ds.FieldByName("DESCONTO").SetAsMoney(l.desconto);
            ds.FieldByName("MULTA").SetAsMoney(l.multa);
            ds.FieldByName("JUROS").SetAsMoney(l.juros);
            ds.FieldByName("TARIFAS").SetAsMoney(l.tarifas);
            ds.FieldByName("DTPAGTO").SetAsDate(l.pagamento);
            ds.FieldByName("DTLCTO").SetAsDate(l.lancamento);
        }
        ds.FieldByName(kExtornar).SetAsString(kNao);
        ds.FieldByName("TIPOTITULO").SetAsInteger(1);
        ds.Post();
    }
}

// Looks at the current row, so the cursor must already stand on the title in question. Either sign
// is enough: a non-zero payer marker or the passed-on flag.
bool TnKivDPExtornoTitulos::Repassado() const {
    const auto& ds = nClientDataSet;
    return ds.FieldByName("PAGADORTITULO").AsInteger() != 0 || ds.FieldByName("REPASSADO").AsBoolean();
}

// Raises for a title that may not be reversed, with a message that tells an issued cheque from
// inclusion in a remittance.
void TnKivDPExtornoTitulos::ExigirSemRepasse() const {
    if (!Repassado()) return;
    if (nClientDataSet.FieldByName("PAGADORTITULO").AsInteger() == int(TMarcadorRepasse::Cheque))
        throw kiv::Erro(QStringLiteral("Esse título tem um cheque emitido."));
    throw kiv::Erro(QStringLiteral("Esse título ja foi incluido em uma remessa."));
}

// Reads the rows by index and so leaves the cursor where it is; the scan ends at the first "Sim".
void TnKivDPExtornoTitulos::AtualizarPendencia() {
    bool algum = false;
    for (int i = 0; i < nClientDataSet.RecordCount() && !algum; ++i) algum = nClientDataSet.ValorEm(i, kExtornar).toString() == kSim;
    SetTemAlteracao(algum);
}

// Enter acts by the mark of the current row: "Sim" is withdrawn without a question, a heading
// offers the whole property, and "Não" is marked after the transfer check and a confirmation.
void TnKivDPExtornoTitulos::nDBGridKeyDown(int tecla, int shift) {
    if (tecla != VK_RETURN) return;
    auto& ds = nClientDataSet;
    if (!ds.Active() || ds.IsEmpty()) return;
    const QString marca = ds.FieldByName(kExtornar).AsString();
    if (marca == kSim) {
        ds.Edit();
        ds.FieldByName(kExtornar).SetAsString(kNao);
        ds.Post();
    } else if (marca == kExt) {
        return;  // reversed already; shown until the next load
    } else if (marca.isEmpty()) {
        if (Ndialogs::nConfirmar(QStringLiteral("Deseja cancelar todos os pagamentos deste imóvel?"))) ExtornarVarios();
    } else {
        ExigirSemRepasse();
        if (Ndialogs::nConfirmar(QStringLiteral("Deseja cancelar este título?"))) {
            ds.Edit();
            ds.FieldByName(kExtornar).SetAsString(kSim);
            ds.Post();
            // FSelTodos makes the save reload the list. A mark set by hand clears it, so the
            // reversed rows stay visible as "Ext" after saving.
            FSelTodos = false;
        }
    }
    AtualizarPendencia();
}

// Marks the titles below the heading the cursor stands on, up to the next property. Titles already
// passed on are skipped and reported once at the end, where a single title would raise; one
// blocked title therefore does not stop the others.
void TnKivDPExtornoTitulos::ExtornarVarios() {
    auto& ds = nClientDataSet;
    const int imovel = ds.FieldByName("CODIGOIMOVEL").AsInteger();
    const int inicio = ds.RecNo();
    bool pulou = false;
    ds.DisableControls();
    for (ds.Next(); !ds.Eof() && ds.FieldByName("CODIGOIMOVEL").AsInteger() == imovel; ds.Next()) {
        // Rows already "Sim" need no change, and "Ext" rows must not be marked again.
        if (ds.FieldByName("TIPOTITULO").AsInteger() != 1 || ds.FieldByName(kExtornar).AsString() != kNao) continue;
        if (Repassado()) {
            pulou = true;
            continue;
        }
        ds.Edit();
        ds.FieldByName(kExtornar).SetAsString(kSim);
        ds.Post();
    }
    // Returns to the heading, since the loop has moved the cursor past the property.
    ds.SetRecNo(inicio);
    ds.EnableControls();
    FSelTodos = false;
    if (pulou) Ndialogs::nInformacao(kAvisoRepasse);
}

// Inverts the marks instead of setting them all: rows with "Não", "Sim", "Ext" become "Sim",
// "Não", "Ext". Headings have an empty mark and fall through both branches. A title already passed
// on keeps "Não" and leads to one notice at the end.
void TnKivDPExtornoTitulos::actTodosTitulos() {
    auto& ds = nClientDataSet;
    if (!ds.Active()) return;
    ds.DisableControls();
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Marcando títulos..."));
    SetProgressoVisivel(true);
    bool pulou = false;
    FSelTodos = false;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        IncProgressoTotal();
        const QString marca = ds.FieldByName(kExtornar).AsString();
        if (marca == kNao) {
            if (Repassado()) {
                pulou = true;
                continue;
            }
            ds.Edit();
            ds.FieldByName(kExtornar).SetAsString(kSim);
            ds.Post();
            // Becomes true only if at least one row was newly marked, so a run that merely removes
            // marks does not ask for a reload after the save.
            FSelTodos = true;
        } else if (marca == kSim) {
            ds.Edit();
            ds.FieldByName(kExtornar).SetAsString(kNao);
            ds.Post();
        }
    }
    ds.First();
    ds.EnableControls();
    SetProgressoVisivel(false);
    AtualizarPendencia();
    if (pulou) Ndialogs::nInformacao(kAvisoRepasse);
}

// Takes back "Sim" only; "Ext" stays, because that reversal is already stored.
void TnKivDPExtornoTitulos::DesMarcarTitulos() {
    auto& ds = nClientDataSet;
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName(kExtornar).AsString() == kSim) {
            ds.Edit();
            ds.FieldByName(kExtornar).SetAsString(kNao);
            ds.Post();
        }
    ds.First();
    ds.EnableControls();
}

// The rows remain on screen after cancelling, but selecting all is locked until Executar runs
// again.
void TnKivDPExtornoTitulos::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    if (nClientDataSet.Active()) DesMarcarTitulos();
    SetTemAlteracao(false);
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
}

// Works in four stages: collect the marked titles, check them against the database, reverse within
// a transaction, then update the grid. A failed check or reversal leaves the marks as they were,
// so the user can save again.
void TnKivDPExtornoTitulos::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    auto& ds = nClientDataSet;
    if (!ds.Active() || !TemAlteracao()) return;
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();

    // The marked titles, each once, with all their settlements; checked before anything is written.
    std::vector<int> codigos;
    // The grid has a row per settlement, but the reversal works per title. If a title has three
    // settlements and one or two of its rows are marked, its code enters the list once and all
    // three are reversed.
    for (int i = 0; i < ds.RecordCount(); ++i)
        if (ds.ValorEm(i, kExtornar).toString() == kSim && ds.ValorEm(i, "TIPOTITULO").toInt() == 1) {
            const int t = ds.ValorEm(i, "CODIGOTITULO").toInt();
            if (std::find(codigos.begin(), codigos.end(), t) == codigos.end()) codigos.push_back(t);
        }
    std::vector<ConsultasBaixa::TituloBaixado> titulos;
    for (int t : codigos) {
        // Read again because the grid may be older than the database. Every settlement of the
        // title is tested, also those whose rows are not marked or were filtered out, since all of
        // them will be reversed.
        auto tb = ConsultasBaixa::LerTituloBaixado(con(), empresa, t);
        if (!tb) throw kiv::Erro(QStringLiteral("O título %1 não está cadastrado.").arg(t));
        for (const auto& b : tb->baixas)
            if (b.pagador != 0 || b.repassada) {
                if (b.pagador == int(TMarcadorRepasse::Cheque)) throw kiv::Erro(QStringLiteral("Esse título tem um cheque emitido."));
                throw kiv::Erro(QStringLiteral("Esse título ja foi incluido em uma remessa."));
            }
        titulos.push_back(std::move(*tb));
    }
    // A balance title before the split parts that name it as their origin.
    std::stable_sort(titulos.begin(), titulos.end(), [](const auto& a, const auto& b) { return (a.origem == 0) > (b.origem == 0); });

    // Postings: only on the tenant side and only for settlements paid on or after the start
    // date; a company without a start date posted nothing and reverses without posting.
    std::vector<int> integrados;
    // Collects the titles whose postings have to be reversed as well. One settlement on or after
    // the start date is enough: with a start of 1 March, a title settled on 20 February and 5
    // March is included as a whole.
    if (DeveIntegrarFinanceiro()) {
        TnIntegracaoKivYst y(con());
        y.CodigoEscrit = empresa;
        const QDate inicio = y.DataInicio();
        if (inicio.isValid())
            for (const auto& t : titulos)
                if (std::any_of(t.baixas.begin(), t.baixas.end(), [&](const auto& b) { return b.pagamento >= inicio; }))
                    integrados.push_back(t.codigoTitulo);
        // The posting rules are validated only if there is something to reverse in the financial
        // module, and before the transaction opens, so a refusal has written nothing. The messages
        // of the failed validation are put in the message list first, so the user sees the reason.
        if (!integrados.empty()) {
            ValidarIntegracaoDepoisConfigurar(empresa, con());
            TnIntegracaoKivYst v(con());
            v.CodigoEscrit = empresa;
            v.ModuloIntegracao = 52;
            v.Finalidade = fnRecebimento;
            if (!v.ValidarIntegracao()) {
                LimparMsgLista();
                for (const auto& m : v.ListaMensagens) Msg(TipoMensagem(m.Tipo), m.Mensagem);
                Abort();
            }
        }
    }

    // Declared outside the transaction block: the messages are gathered during the reversal but
    // shown only after it has been confirmed.
    std::vector<TMensagem> mensagens;
    {
        // Postings and settlements share this transaction, and Confirmar is its last step. An
        // exception before that leaves the block unconfirmed, so neither is reversed without the
        // other.
        kiv::db::EscopoTransacao tr(con());
        // One reversal for the titles; in parts when more than the database takes in one list of codes.
        constexpr size_t kParteIntegracao = 1000;
        // 2300 titles are sent as 1000, 1000 and 300; std::min cuts the last part to what is left.
        // Each part uses a new integration object, so titles and messages of one part do not carry
        // over into the next.
        for (size_t i = 0; i < integrados.size(); i += kParteIntegracao) {
            TnIntegracaoKivYst y(con());
            y.CodigoEscrit = empresa;
            y.Titulos.assign(integrados.begin() + qsizetype(i),
                             integrados.begin() + qsizetype(std::min(integrados.size(), i + kParteIntegracao)));
            y.ModuloIntegracao = 52;
            y.Finalidade = fnRecebimento;
            y.ReverterIntegracao();
            mensagens.insert(mensagens.end(), y.ListaMensagens.begin(), y.ListaMensagens.end());
        }
        TServicoBaixaRecibo servico(con());
        for (const auto& t : titulos) {
            // A title with no settlement stored has nothing for ExtornarBaixa to act on and is
            // reopened directly; otherwise each settlement is reversed by its own code.
            if (t.baixas.empty()) ConsultasBaixa::ReabrirTitulo(con(), empresa, t.codigoTitulo);
            for (const auto& b : t.baixas) servico.ExtornarBaixa(empresa, t.codigoTitulo, b.codigoBaixa);
        }
        tr.Confirmar();
    }
    if (!mensagens.empty()) {
        LimparMsgLista();
        for (const auto& m : mensagens) Msg(TipoMensagem(m.Tipo), m.Mensagem);
    }
    // Only after the confirmed transaction do the marks turn from "Sim" to "Ext", which keeps
    // Enter and a further save from taking these rows again.
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName(kExtornar).AsString() == kSim) {
            ds.Edit();
            ds.FieldByName(kExtornar).SetAsString(kExt);
            ds.Post();
        }
    ds.First();
    ds.EnableControls();
    SetTemAlteracao(false);
    // After a selection of all titles the list is loaded afresh, which replaces the "Ext" rows
    // with the current state and resets FSelTodos.
    if (FSelTodos) Executar();
}

// Uses the row being painted, not the current one, hence ValorEm with the line number. Marked
// titles are green and reversed ones red; the heading test comes last so that its grey background
// and black text win.
void TnKivDPExtornoTitulos::nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {
    const auto& ds = nClientDataSet;
    if (!ds.Active() || ds.IsEmpty()) return;
    const QString marca = ds.ValorEm(linha, kExtornar).toString();
    if (marca == kSim)
        estilo.CorFonte = QStringLiteral("#008000");
    else if (marca == kExt)
        estilo.CorFonte = QStringLiteral("#FF0000");
    if (!ds.ValorEm(linha, "IMOVEL").toString().isEmpty()) {
        estilo.CorFundo = QStringLiteral("#E2E2E2");
        estilo.CorFonte = QStringLiteral("#000000");
    }
}

// The base is registered too, although it answers no side: it can be created by name, but loading
// titles raises in getTipoPessoa.
KIV_REGISTRAR_MODULO(TnKivDPExtornoTitulos)

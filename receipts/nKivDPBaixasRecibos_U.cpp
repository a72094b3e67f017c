/*
 * Lists the receipt titles of one side, tenant or owner, lets the user mark rows and settles the
 * marked ones in one transaction. Executar fills the grid through CarregaRecibos. A row is marked
 * by Enter, by the select-all button or by the values dialog; each writes the INFORMACAO fields,
 * sets ALTERADO to 1 and keeps the full receipt in portadores_. actGravarExecute hands the marked
 * rows to SalvarRecibo, reloads the grid and offers to print the titles gathered in
 * FRecibosImprimir. The side comes from LadoDaTela, and the tenant side also creates financial
 * postings.
 */
#include "nKivDPBaixasRecibos_U.h"
#include "EmpresaSelecionada.h"

#include "nKivDPCalculaValoresBaixas_U.h"

#include "ConsultasBaixaRecibo.h"
#include "IntegracaoKivYst.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"
#include "ValidacoesIntegracao.h"

#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "Paineis.h"
#include "PortaJanelas.h"
#include "Relatorios.h"

#include <QFileInfo>
#include <algorithm>
#include <map>

using kiv::Money;

namespace {

// The mark column: 1 means the row is to be settled on saving, 0 that it is not. Marking, saving,
// cancelling and row colour all go by it.
const QString kAlterado = QStringLiteral("ALTERADO");
// The fields emptied when a row is unmarked. A new INFORMACAO column has to be added here as well,
// or its old value would stay on an unmarked row.
const QStringList kInformacao = {
    QStringLiteral("INFORMACAONOMINAL"),   QStringLiteral("INFORMACAOBONIFICACAO"),   QStringLiteral("INFORMACAODESCONTO"),
    QStringLiteral("INFORMACAOMULTA"),     QStringLiteral("INFORMACAOJUROS"),         QStringLiteral("INFORMACAOTARIFAS"),
    QStringLiteral("INFORMACAOTOTALPAGO"), QStringLiteral("INFORMACAODATAPAGAMENTO"), QStringLiteral("INFORMACAOOBSERVACAO")};

}  // namespace

// Raises an error when the screen has no side, so the shared class cannot list or settle anything
// by itself; only a derived screen can.
TTipoPessoa TnKivDPBaixasRecibos::getTipoPessoa() const {
    if (const auto lado = LadoDaTela()) return *lado;
    throw kiv::Erro(QStringLiteral("TnKivDPBaixasRecibos não define o lado da baixa: use Recebimentos ou Pagamentos."));
}
// The sign of the side: 1 for money coming in from tenants, -1 for money going out to owners.
int TnKivDPBaixasRecibos::getOperacao() const { return getTipoPessoa() == TTipoPessoa::Inquilino ? 1 : -1; }
// File mask for the reports of this side, used by PegarRelatorios in each report folder.
QString TnKivDPBaixasRecibos::MascaraRelatorios() const {
    return getTipoPessoa() == TTipoPessoa::Inquilino ? QStringLiteral("*nKivRRReciboRescisaoContrato*.nr*")
                                                     : QStringLiteral("*nKivRRReciboPag*.nr*");
}

// Creates the filter parameters and the in-memory columns of the grid. The rows do not come from a
// query bound to the dataset; CarregaRecibos fills them one by one, so each column it writes must
// be created here first.
void TnKivDPBaixasRecibos::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    npqPowerParam.Caption = QStringLiteral("Baixas de Recibos");
    npqPowerParam.Adicionar(ParametroEmpresaSelecionada({.posicao = 0, .visivel = false}));
    npqPowerParam.Adicionar({.alias = "pDataIni",
                             .caption = "Data Inicial",
                             .posicao = 1,
                             .grupo = "Vencidas entre ",
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true,
                             .hint = "Informe a data inicial dos recibos pela data de vencimento"});
    npqPowerParam.Adicionar({.alias = "pDataFim",
                             .caption = "Data Final",
                             .posicao = 2,
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true,
                             .hint = "Informe a data final para o filtro dos recibos pela data do vencimento"});
    npqPowerParam.Adicionar(
        {.alias = "pCompetencia", .caption = "Competência", .posicao = 4, .dicionario = "DICDATAMESANO", .tipo = TnTipoCampo::Data});
    npqPowerParam.Adicionar({.alias = "pCODIGOPESSOAFIN",
                             .caption = "Pessoa",
                             .posicao = 10,
                             .grupo = "Filtros ",
                             .consulta = ConsultaPessoa(),
                             .consultaCampos = "CODIGOPESSOAFIN",
                             .multiSelecao = true});
    npqPowerParam.Adicionar({.alias = "pCodigoImovel",
                             .caption = "Imóvel",
                             .posicao = 11,
                             .dicionario = "CODIGOIMOVEL",
                             .consultaCampos = "CODIGOIMOVEL",
                             .multiSelecao = true});
    npqPowerParam.Adicionar(
        {.alias = "pNossoNumero", .caption = "Nosso Número", .posicao = 13, .dicionario = "DICSTR30", .visivel = false});
    npqPowerParam.Adicionar(
        {.alias = "pSituacao_", .caption = "Situação", .posicao = 15, .ctrl = ntcCheckListBox, .nomesValores = "0=Aberta;1=Quitada"});
    // Optional. When it is left empty, getDataPagamento uses each row's own due date.
    npqPowerParam.Adicionar({.alias = "pDataPagamento",
                             .caption = RotuloDataPagamento(),
                             .posicao = 20,
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data,
                             .hint = "Informe a data de pagamento dos recibos."});
    // Compares the optional side directly instead of calling getTipoPessoa, which would raise an
    // error while a screen without a side is being created; here such a screen just counts as not
    // tenant.
    const bool inquilino = LadoDaTela() == TTipoPessoa::Inquilino;
    npqPowerParam.Adicionar({.alias = "pCodigoDaConta",
                             .caption = "Conta Caixa",
                             .posicao = 21,
                             .grupo = "Transação",
                             .dicionario = inquilino ? "CODIGOCONTA" : "",
                             .tipo = TnTipoCampo::Inteiro,
                             .visivel = inquilino,
                             .hint = "Informe a conta de contrapartida para geração da transação.",
                             .ctrl = inquilino ? ntcLink : ntcEdit,
                             .naoGravarValorIni = true});
    if (inquilino) {
        npqPowerParam.Param("pNossoNumero").Visible = true;
        // A second pCodigoDaConta in a parameter set of its own. Executar copies the first one
        // into it when it is empty, and SalvarRecibo reads the account from this one, so the user
        // can still change it after the list is loaded.
        AdicionarConjuntoParametros(QStringLiteral("Integração Financeiro"))
            .Adicionar({.alias = "pCodigoDaConta",
                        .caption = "Conta Caixa",
                        .posicao = 0,
                        .dicionario = "CodigoConta",
                        .tipo = TnTipoCampo::Inteiro,
                        .hint = "Informe a conta de contrapartida para geração da transação."});
    }

    SetDBGridOrdenar(true);
    SetDBGridReadOnly(true);
    SetAutoSizeScrollParam(false);
    SetPesquisa(false);
    SetMsgExibir(true);

    auto& ds = nClientDataSet;
    auto dinheiro = [&](const QString& nome, const QString& rotulo, bool visivel = true) -> TnField& {
        TnField& f = ds.AdicionarDecimal(nome, 14, 2);
        f.DisplayLabel = rotulo;
        f.DisplayFormat = QStringLiteral("#,##0.00");
        f.Visible = visivel;
        return f;
    };
    auto campo = [](TnField& f, const QString& rotulo, bool visivel = true) -> TnField& {
        f.DisplayLabel = rotulo;
        f.Visible = visivel;
        return f;
    };
    campo(ds.AdicionarInteiro("CODIGORECIBO"), "Recibo");
    campo(ds.AdicionarInteiro("CODIGOTITULO"), "Título", false);
    campo(ds.AdicionarInteiro("CODIGOIMOVEL"), "Imóvel");
    campo(ds.AdicionarTexto("DSCIMOVEL", 100), "Descrição");
    campo(ds.AdicionarInteiro("CODIGOPESSOAFIN"), RotuloPessoa());
    campo(ds.AdicionarTexto("NOME", 100), "Nome / Razão Social");
    campo(ds.AdicionarData("DATAREFERENCIA"), "Competencia");
    campo(ds.AdicionarData("DATAVENCIMENTO"), "Vencimento");
    dinheiro("VALORNOMINAL", "Valor");
    campo(ds.AdicionarData("DATABONIFICADO"), "Data Bonificação", false);
    dinheiro("VALORBONIFICADO", "Valor Bonificado", false);
    campo(ds.AdicionarData("DATAMULTA"), "Data Multa", false);
    dinheiro("VALORMULTA", "Valor Multa", false);
    // Despite its name this column carries the amount already paid, as its caption says;
    // CarregaRecibos fills it from valorPago.
    dinheiro("SALDODEVEDOR", RotuloPago());
    campo(ds.AdicionarTexto("SITUACAO", 10), "Situação", false);
    const QString g = QStringLiteral("Valores à lançar | ");
    dinheiro("INFORMACAONOMINAL", g + "Nominal");
    dinheiro("INFORMACAOBONIFICACAO", g + "Bonificação");
    dinheiro("INFORMACAODESCONTO", g + "Desconto");
    dinheiro("INFORMACAOMULTA", g + "Multa");
    dinheiro("INFORMACAOJUROS", g + "Juros");
    dinheiro("INFORMACAOTARIFAS", g + "Tarifas", false);
    dinheiro("INFORMACAOTOTALPAGO", g + RotuloPago());
    campo(ds.AdicionarData("INFORMACAODATAPAGAMENTO"), g + RotuloDataPagamento());
    campo(ds.AdicionarTexto("INFORMACAOOBSERVACAO", 100), "Observação", false);
    campo(ds.AdicionarTexto(kAlterado, 1), "Alterado", false);
    campo(ds.AdicionarBooleano("RECEBIDO"), "Recebido", false);
    campo(ds.AdicionarBooleano("GARANTIDO"), "Garantido", false);
    campo(ds.AdicionarInteiro("CodigoEscrit"), "Empresa", false);
    ds.CreateDataSet();
    // Ties the grid's row mark to the column that the save reads, so both always agree.
    nDBGrid.CampoMarca = kAlterado;
    nDBGrid.LinhaInteira = true;
}

void TnKivDPBaixasRecibos::ConfigurarDBGrid() {
    TnDMPowerParamTab::ConfigurarDBGrid();
    // Footer totals for the visible money columns, fees excluded because their column is hidden.
    for (const char* c : {"VALORNOMINAL", "SALDODEVEDOR", "INFORMACAONOMINAL", "INFORMACAOBONIFICACAO", "INFORMACAODESCONTO",
                          "INFORMACAOMULTA", "INFORMACAOJUROS", "INFORMACAOTOTALPAGO"})
        nDBGrid.SomarNoRodape(QString::fromLatin1(c));
    if (auto* c = nDBGrid.Coluna(QStringLiteral("CODIGORECIBO"))) c->Width = 7;
    if (auto* c = nDBGrid.Coluna(QStringLiteral("CODIGOIMOVEL"))) c->Width = 10;
    if (auto* c = nDBGrid.Coluna(QStringLiteral("CODIGOPESSOAFIN"))) c->Width = 10;
}

void TnKivDPBaixasRecibos::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    Caption = CaptionForm();
    npqPowerParam.Caption = CaptionForm();
    FTabGrid = CriarTab(QStringLiteral("Recibos"));
    for (const auto& extra : ConjuntosExtras()) ColocarParametros(FTabGrid, *extra);
    // The buttons exist only with a form, which is why the other methods test both pointers before
    // using them. They stay disabled until Executar has loaded a list.
    if (TemFormulario()) {
        FBtnSelTodos = CriarToolButton(
            QStringLiteral("Selecionar todos recibos"), QStringLiteral("Selecionar todos recibos"), 196, [this] { actTodosRecibos(); },
            QStringLiteral("Ctrl+Ins"));
        FBtnSelTodos->Enabled = false;
        FToolBtn = CriarToolButton(
            QStringLiteral("Valores à Lançar"), QStringLiteral("Valores à Lançar"), 100, [this] { actInfValoresExecute(); },
            QStringLiteral("F6"));
        FToolBtn->Enabled = false;
    }
    auto& pessoa = npqPowerParam.Param(QStringLiteral("pCODIGOPESSOAFIN"));
    pessoa.Caption = RotuloPessoa();
    pessoa.Consult = ConsultaPessoa();
    npqPowerParam.Param(QStringLiteral("pDataPagamento")).Caption = RotuloDataPagamento();
    nClientDataSet.FieldByName(QStringLiteral("CODIGOPESSOAFIN")).DisplayLabel = RotuloPessoa();
    // The screen opens with an empty grid and nothing pending; rows appear only after Executar.
    nClientDataSet.EmptyDataSet();
    SetTemAlteracao(false);
    ColocarGrade(FTabGrid);
}

void TnKivDPBaixasRecibos::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    auto& conta = npqPowerParam.Param(QStringLiteral("pCodigoDaConta"));
    // An account is checked only when it is shown and filled in. An empty one passes here, because
    // SalvarRecibo asks for it only if a settlement needs a posting.
    if (conta.Visible && !conta.Vazio()) {
        ValidarContaAnalitica(conta.GetAsInteger(), con());
        ValidarContaPlanoEspec(Item(QStringLiteral("pCodigoEscrit")).GetAsInteger(), conta.GetAsInteger(), con());
    }
}

// Reloads the list and starts again with nothing marked. It runs both when the user executes the
// filter and after each save.
void TnKivDPBaixasRecibos::Executar() {
    TnDMPowerParamTab::Executar();
    CarregaRecibos();
    if (FToolBtn) FToolBtn->Enabled = true;
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !nClientDataSet.IsEmpty();
    nDBGrid.AtualizarRodape();
    auto& conta = npqPowerParam.Param(QStringLiteral("pCodigoDaConta"));
    if (conta.Visible)
        for (const auto& extra : ConjuntosExtras())
            if (auto* c = extra->FindParam(QStringLiteral("pCodigoDaConta")); c && c->Vazio()) c->SetAsString(conta.Value());
    SetTemAlteracao(false);
}

// Turns the parameters into a filter, reads the titles in one go and appends them as unmarked rows
// with their INFORMACAO fields still empty.
void TnKivDPBaixasRecibos::CarregaRecibos() {
    ConsultasBaixa::FiltroBaixas f;
    f.codigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    f.lado = getTipoPessoa();
    f.dataIni = Item(QStringLiteral("pDataIni")).GetAsDate();
    f.dataFim = Item(QStringLiteral("pDataFim")).GetAsDate();
    f.competencia = Item(QStringLiteral("pCompetencia")).GetAsDate();
    f.pessoas = Item(QStringLiteral("pCODIGOPESSOAFIN")).Value().trimmed();
    f.imoveis = Item(QStringLiteral("pCodigoImovel")).Value().trimmed();
    f.situacoes = Item(QStringLiteral("pSituacao_")).GetMarcados();
    // The bank slip number is a tenant filter; its parameter is hidden on the owner side and not
    // read there.
    if (Inquilino()) f.nossoNumero = Item(QStringLiteral("pNossoNumero")).Value().trimmed();

    TnCursorOcupado ocupado;
    auto& ds = nClientDataSet;
    ds.EmptyDataSet();
    // The kept receipts belong to the rows just removed, so they go with them; one left behind
    // could be matched to a reloaded row with the same key.
    portadores_.clear();
    const auto linhas = ConsultasBaixa::ListarBaixas(con(), f);
    ConfigurarProgressoTotal(int(linhas.size()), QStringLiteral("Buscando títulos..."));
    SetProgressoVisivel(true);
    ds.DisableControls();
    // Runs on every way out, exceptions included, so a failed load cannot leave the grid frozen or
    // the progress bar on screen.
    struct Fim {
        TnKivDPBaixasRecibos* m;
        ~Fim() {
            m->nClientDataSet.First();
            m->nClientDataSet.EnableControls();
            m->SetProgressoVisivel(false);
        }
    } fim{this};
    for (const auto& l : linhas) {
        IncProgressoTotal();
        ds.Append();
        ds.FieldByName("CodigoEscrit").SetAsInteger(l.codigoEscrit);
        ds.FieldByName("CODIGORECIBO").SetAsInteger(l.codigoRecibo);
        ds.FieldByName("CODIGOTITULO").SetAsInteger(l.codigoTitulo);
        ds.FieldByName("CODIGOIMOVEL").SetAsInteger(l.codigoImovel);
        ds.FieldByName("DSCIMOVEL").SetAsString(l.descricaoImovel);
        ds.FieldByName("CODIGOPESSOAFIN").SetAsInteger(l.codigoPessoa);
        ds.FieldByName("NOME").SetAsString(l.nome);
        ds.FieldByName("DATAREFERENCIA").SetAsDate(l.competencia);
        ds.FieldByName("DATAVENCIMENTO").SetAsDate(l.vencimento);
        // The bonus and fine dates are optional; a missing one leaves the column null.
        if (l.vencBonif.isValid()) ds.FieldByName("DATABONIFICADO").SetAsDate(l.vencBonif);
        if (l.vencMulta.isValid()) ds.FieldByName("DATAMULTA").SetAsDate(l.vencMulta);
        ds.FieldByName("VALORNOMINAL").SetAsMoney(l.valorNominal);
        ds.FieldByName("VALORBONIFICADO").SetAsMoney(l.valorBonificado);
        ds.FieldByName("VALORMULTA").SetAsMoney(l.valorMulta);
        ds.FieldByName("SALDODEVEDOR").SetAsMoney(l.valorPago);
        ds.FieldByName("SITUACAO").SetAsString(QString::number(l.situacao));
        ds.FieldByName(kAlterado).SetAsString(QStringLiteral("0"));
        ds.FieldByName("RECEBIDO").SetAsBoolean(l.recebido);
        ds.FieldByName("GARANTIDO").SetAsBoolean(l.garantido);
        ds.Post();
    }
}

// The date typed in the filter applies to all rows; without it each row is settled on its own due
// date. The result therefore depends on the current row.
QDate TnKivDPBaixasRecibos::getDataPagamento() const {
    const auto& p = Item(QStringLiteral("pDataPagamento"));
    if (!p.Vazio()) return p.GetAsDate();
    return nClientDataSet.FieldByName(QStringLiteral("DATAVENCIMENTO")).AsDate();
}

// SITUACAO is 1 for a settled title, the same number the Quitada filter option uses. Such rows
// cannot be marked or changed.
bool TnKivDPBaixasRecibos::RowQuitada() const {
    return nClientDataSet.FieldByName(QStringLiteral("SITUACAO")).AsString().trimmed() == QLatin1String("1");
}

// The key for loading the current row's receipt from the database. The person is part of it
// because one receipt can be split among several persons.
TChaveRecibo TnKivDPBaixasRecibos::ChaveRecibo() const {
    const auto& ds = nClientDataSet;
    return {ds.FieldByName("CodigoEscrit").AsInteger(), ds.FieldByName("CODIGORECIBO").AsInteger(), getTipoPessoa(),
            ds.FieldByName("CODIGOPESSOAFIN").AsInteger()};
}

// Reads the current row's receipt from the database and completes it with what only the grid
// knows.
TRecibo TnKivDPBaixasRecibos::CarregarPortador() {
    const TChaveRecibo c = ChaveRecibo();
    TRecibo r = TServicoBaixaRecibo(con()).CarregarRecibo(c.codigoEscrit, c.codigoRecibo, c.lado, c.codigoPessoa);
    CompletarPortador(r);
    return r;
}

// Copies title, names and flags from the row into a loaded receipt. If the row is already marked,
// its INFORMACAO values go in as well, so the values dialog opens with what was entered before
// rather than with blanks.
void TnKivDPBaixasRecibos::CompletarPortador(TRecibo& r) const {
    const auto& ds = nClientDataSet;
    // A row without a title code keeps the one the service loaded.
    if (ds.FieldByName("CODIGOTITULO").AsInteger() > 0) r.codigoTitulo = ds.FieldByName("CODIGOTITULO").AsInteger();
    r.descricaoImovel = ds.FieldByName("DSCIMOVEL").AsString();
    r.nomePessoa = ds.FieldByName("NOME").AsString();
    r.recebido = ds.FieldByName("RECEBIDO").AsBoolean();
    r.garantido = ds.FieldByName("GARANTIDO").AsBoolean();
    if (ds.FieldByName(kAlterado).AsString() == QLatin1String("1")) {
        TBaixa& b = r.Baixa();
        b.dataPagamento = ds.FieldByName("INFORMACAODATAPAGAMENTO").AsDate();
        b.valorNominal = ds.FieldByName("INFORMACAONOMINAL").AsMoney();
        b.valorBonificado = ds.FieldByName("INFORMACAOBONIFICACAO").AsMoney();
        b.valorDesconto = ds.FieldByName("INFORMACAODESCONTO").AsMoney();
        b.valorMulta = ds.FieldByName("INFORMACAOMULTA").AsMoney();
        b.valorJuros = ds.FieldByName("INFORMACAOJUROS").AsMoney();
        b.valorTarifas = ds.FieldByName("INFORMACAOTARIFAS").AsMoney();
        b.observacao = ds.FieldByName("INFORMACAOOBSERVACAO").AsString();
    }
}

// Writes a settlement into the current row and marks it. The mark is set in the same Edit and Post
// as the values, so no row is marked without its amounts.
void TnKivDPBaixasRecibos::ObjToCds(const TRecibo& r) {
    auto& ds = nClientDataSet;
    const TBaixa& b = r.Baixa();
    // The total is worked out from the parts and stored for display only; it is not read back when
    // saving.
    const Money total = b.getTotalPago();
    ds.Edit();
    ds.FieldByName("INFORMACAONOMINAL").SetAsMoney(b.valorNominal);
    ds.FieldByName("INFORMACAOBONIFICACAO").SetAsMoney(b.valorBonificado);
    ds.FieldByName("INFORMACAODESCONTO").SetAsMoney(b.valorDesconto);
    ds.FieldByName("INFORMACAOMULTA").SetAsMoney(b.valorMulta);
    ds.FieldByName("INFORMACAOJUROS").SetAsMoney(b.valorJuros);
    ds.FieldByName("INFORMACAOTARIFAS").SetAsMoney(b.valorTarifas);
    ds.FieldByName("INFORMACAOTOTALPAGO").SetAsMoney(total);
    ds.FieldByName("INFORMACAODATAPAGAMENTO").SetAsDate(b.dataPagamento);
    ds.FieldByName("INFORMACAOOBSERVACAO").SetAsString(b.observacao);
    ds.FieldByName(kAlterado).SetAsString(QStringLiteral("1"));
    ds.Post();
}

// Identifies a row inside the loaded list, as the key of portadores_. The company is left out
// because one load covers a single company.
std::tuple<int, int, int> TnKivDPBaixasRecibos::ChaveLinha(const TnClientDataSet& ds) {
    return {ds.FieldByName("CODIGORECIBO").AsInteger(), ds.FieldByName("CODIGOPESSOAFIN").AsInteger(),
            ds.FieldByName("CODIGOTITULO").AsInteger()};
}

// Gives the receipt to be saved for a marked row: the kept one from portadores_, with its
// settlement rebuilt from the grid. Without a kept one it is read again from the database.
TRecibo TnKivDPBaixasRecibos::PortadorDaLinha() {
    const auto it = portadores_.find(ChaveLinha(nClientDataSet));
    if (it == portadores_.end()) return CarregarPortador();
    TRecibo r = it->second;
    const auto& ds = nClientDataSet;
    TBaixa& b = r.Baixa();
    // Emptied first so that nothing of the kept settlement survives beside the values taken from
    // the row.
    b.Limpar();
    b.dataPagamento = ds.FieldByName("INFORMACAODATAPAGAMENTO").AsDate();
    b.valorNominal = ds.FieldByName("INFORMACAONOMINAL").AsMoney();
    b.valorBonificado = ds.FieldByName("INFORMACAOBONIFICACAO").AsMoney();
    b.valorDesconto = ds.FieldByName("INFORMACAODESCONTO").AsMoney();
    b.valorMulta = ds.FieldByName("INFORMACAOMULTA").AsMoney();
    b.valorJuros = ds.FieldByName("INFORMACAOJUROS").AsMoney();
    b.valorTarifas = ds.FieldByName("INFORMACAOTARIFAS").AsMoney();
    b.observacao = ds.FieldByName("INFORMACAOOBSERVACAO").AsString();
    return r;
}

// Marks the current row with the amounts calculated for its payment date. The caller may pass a
// receipt it has already loaded, as the select-all button does, which spares one read per row.
void TnKivDPBaixasRecibos::GravarBaixaSemAcresimo(std::optional<TRecibo> carregado) {
    TRecibo r;
    if (carregado) {
        r = std::move(*carregado);
        CompletarPortador(r);
    } else {
        r = CarregarPortador();
    }
    // Has to come before the calculation: CompletarPortador may have brought in the values of an
    // earlier marking, and the amounts must be worked out afresh.
    r.Baixa().Limpar();
    TServicoCalcularRecibo().CalcularRecibo(r, getDataPagamento());
    ObjToCds(r);
    // Replaces any entry from an earlier marking of this row. Unmarking does not remove entries,
    // so this overwrite is what keeps the kept receipt in step with the row.
    portadores_.insert_or_assign(ChaveLinha(nClientDataSet), r);
    SetTemAlteracao(true);
}

// Unmarks the current row and sets its INFORMACAO fields to null. The caller decides whether
// anything is still pending.
void TnKivDPBaixasRecibos::LimparCamposInformacao() {
    auto& ds = nClientDataSet;
    ds.Edit();
    ds.FieldByName(kAlterado).SetAsString(QStringLiteral("0"));
    for (const QString& c : kInformacao) ds.FieldByName(c).Clear();
    ds.Post();
}

// Counts the marks again rather than clearing the flag, because unmarking one row may leave others
// still to be saved.
void TnKivDPBaixasRecibos::AtualizarPendencia() {
    SetTemAlteracao(ContarMarcados(kAlterado) > 0);
    nDBGrid.AtualizarRodape();
}

// Warns when a property has neither guaranteed rent nor a payment received from the tenant. It
// only informs; the row is marked all the same.
void TnKivDPBaixasRecibos::AvisarSemRecebimento() {
    const auto& ds = nClientDataSet;
    if (!ds.FieldByName("RECEBIDO").AsBoolean() && !ds.FieldByName("GARANTIDO").AsBoolean())
        Msg(ntMsgAviso, QStringLiteral("O Imóvel %1 não possui aluguel garantido e não tem o recebimento!")
                            .arg(ds.FieldByName("CODIGOIMOVEL").AsInteger()));
}

// Enter switches the current row between marked and unmarked. Other keys and an empty grid are
// ignored, and a settled title raises an error.
void TnKivDPBaixasRecibos::nDBGridKeyDown(int tecla, int shift) {
    if (tecla != VK_RETURN) return;
    auto& ds = nClientDataSet;
    if (!ds.Active() || ds.IsEmpty()) return;
    if (RowQuitada()) throw kiv::Erro(QStringLiteral("Título já quitado não pode ser alterado."));
    // The mark decides, not the total: a marked row whose total is 0 is unmarked too.
    if (ds.FieldByName(kAlterado).AsString() == QLatin1String("1")) {
        LimparCamposInformacao();
    } else {
        AvisarSemRecebimento();
        GravarBaixaSemAcresimo();
    }
    AtualizarPendencia();
}

// Switches every open row: unmarked ones are marked and marked ones are unmarked, while settled
// ones are skipped. With three open rows and one of them marked, the press leaves the other two
// marked.
void TnKivDPBaixasRecibos::actTodosRecibos() {
    auto& ds = nClientDataSet;
    if (!ds.Active()) return;
    ds.DisableControls();
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Marcando títulos..."));
    SetProgressoVisivel(true);
    struct Fim {
        TnKivDPBaixasRecibos* m;
        ~Fim() {
            m->nClientDataSet.EnableControls();
            m->SetProgressoVisivel(false);
            m->AtualizarPendencia();
        }
    } fim{this};
    // The carriers of every row this press marks, read at once before any row changes.
    std::vector<TChaveRecibo> chaves;
    // Runs parallel to chaves: linhas[i] is the grid key of the row whose receipt is loaded by
    // chaves[i]. Both are filled in the same pass and must stay the same length.
    std::vector<std::tuple<int, int, int>> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (!RowQuitada() && ds.FieldByName(kAlterado).AsString() != QLatin1String("1")) {
            chaves.push_back(ChaveRecibo());
            linhas.push_back(ChaveLinha(ds));
        }
    std::map<std::tuple<int, int, int>, TRecibo> carregados;
    {
        std::vector<TRecibo> lidos = TServicoBaixaRecibo(con()).CarregarRecibos(chaves);
        // Pairs each receipt read with its row by position, so the service has to return them in
        // the order of chaves.
        for (size_t i = 0; i < lidos.size(); ++i) carregados.insert_or_assign(linhas[i], std::move(lidos[i]));
    }
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Counted before the settled rows are skipped, because the progress total was set from the
        // count of all rows.
        IncProgressoTotal();
        if (RowQuitada()) continue;
        AvisarSemRecebimento();
        if (ds.FieldByName(kAlterado).AsString() == QLatin1String("1")) {
            LimparCamposInformacao();
        } else {
            const auto it = carregados.find(ChaveLinha(ds));
            // A row without a preloaded receipt passes nullopt and is then read on its own.
            GravarBaixaSemAcresimo(it == carregados.end() ? std::nullopt : std::optional<TRecibo>(it->second));
        }
    }
}

// Opens the values dialog for the current row so that the amounts can be typed by hand. The dialog
// works directly on the local receipt r, which goes back into the row only after confirmation.
void TnKivDPBaixasRecibos::actInfValoresExecute() {
    auto& ds = nClientDataSet;
    if (!ds.Active() || ds.IsEmpty()) return;
    if (RowQuitada()) throw kiv::Erro(QStringLiteral("Título já quitado não pode ser alterado."));
    TnDMPtr modulo = Nutilform::CriarDMNovo(QStringLiteral("TnKivDPCalculaValoresBaixas"));
    auto* dlg = dynamic_cast<TnKivDPCalculaValoresBaixas*>(modulo.get());
    if (!dlg) throw kiv::Erro(QStringLiteral("Módulo TnKivDPCalculaValoresBaixas não encontrado."));
    dlg->FormularioProcesso();
    const bool inquilino = Inquilino();
    dlg->Item(QStringLiteral("pDataPagamento")).Caption = inquilino ? QStringLiteral("Data Recebimento") : QStringLiteral("Data Pagamento");
    dlg->Item(QStringLiteral("pValorNominal")).Caption = inquilino ? QStringLiteral("Recebimento") : QStringLiteral("Pagamento");
    // The dialog has its own code for the side, 0 for tenant and 1 for owner, not the 1 and -1 of
    // getOperacao.
    dlg->Item(QStringLiteral("pOperacao")).SetAsInteger(inquilino ? 0 : 1);
    TRecibo r = CarregarPortador();
    r.Baixa().dataPagamento = getDataPagamento();
    // The dialog receives a pointer to a local variable, so the refresh, the modal display and the
    // reset to null below must all happen before this method ends.
    dlg->Item(QStringLiteral("pRecibo")).SetObjeto(&r);
    dlg->Refresh();
    Janelas().Mostrar(*dlg, true);
    dlg->Item(QStringLiteral("pRecibo")).SetObjeto<TRecibo>(nullptr);
    // Only a confirmed dialog changes the row; a cancelled one leaves it as it was.
    if (dlg->Param(QStringLiteral("pAlterado")) == QLatin1String("1")) {
        ObjToCds(r);
        // Keeps the edited receipt for the save, just as GravarBaixaSemAcresimo does for
        // calculated amounts.
        portadores_.insert_or_assign(ChaveLinha(nClientDataSet), r);
    }
    if (Janelas().Mostrado(*dlg)) Janelas().Fechar(*dlg);
    AtualizarPendencia();
}

// Throws away all marks without touching the database. The rows stay listed, but both buttons are
// disabled until Executar is run again.
void TnKivDPBaixasRecibos::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    auto& ds = nClientDataSet;
    if (ds.Active()) {
        ds.DisableControls();
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName(kAlterado).AsString() == QLatin1String("1")) LimparCamposInformacao();
        ds.First();
        ds.EnableControls();
    }
    SetTemAlteracao(false);
    if (FToolBtn) FToolBtn->Enabled = false;
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    nDBGrid.AtualizarRodape();
}

// Saves, then reloads so that the rows show their new status. The codes to print were gathered in
// FRecibosImprimir before the reload, which leaves that list alone.
void TnKivDPBaixasRecibos::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    if (!nClientDataSet.Active() || !TemAlteracao()) return;
    SalvarRecibo();
    SetTemAlteracao(false);
    Executar();
    if (!FRecibosImprimir.isEmpty() && Ndialogs::nConfirmar(QStringLiteral("Deseja imprimir os recibos?"))) {
        const QStringList relatorios = PegarRelatorios();
        QString escolhido;
        // A single report is used without asking, several are offered in a list, and with no
        // choice made nothing is printed.
        if (relatorios.size() == 1)
            escolhido = relatorios.first();
        else if (relatorios.size() > 1)
            Ndialogs::nInputQueryListBox(QStringLiteral("Relatórios"), relatorios, escolhido);
        if (!escolhido.isEmpty()) ImprimirRecibos(escolhido);
    }
}

// Settles the marked rows in three steps: collect and sort them, run every check, then write all
// settlements and postings in one transaction. If any row fails, no row is settled.
void TnKivDPBaixasRecibos::SalvarRecibo() {
    const bool inquilino = Inquilino();
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    // Cleared first, so that a failed save cannot offer the titles of the previous one for
    // printing.
    FRecibosImprimir.clear();
    int conta = 0;
    TnPowerParamItem* itemConta = nullptr;
    if (inquilino) {
        for (const auto& extra : ConjuntosExtras())
            if (auto* c = extra->FindParam(QStringLiteral("pCodigoDaConta"))) itemConta = c;
        if (itemConta) conta = itemConta->GetAsInteger();
        TnIntegracaoKivYst y(con());
        y.CodigoEscrit = empresa;
        // The first date covered by the financial integration. If it is not valid, the checks
        // below are skipped.
        FDataInicioYst = y.DataInicio();
    } else {
        FDataInicioYst = QDate();
    }

    // The marked rows with their carriers, in payment-date order (rows without a date first).
    struct Marcada {
        QDate data;
        TRecibo recibo;
    };
    std::vector<Marcada> marcadas;
    auto& ds = nClientDataSet;
    {
        // Walking through the rows moves the cursor, so the user's position is remembered and put
        // back; an empty list has no position to restore.
        const int rec = ds.RecNo();
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName(kAlterado).AsString() == QLatin1String("1"))
                marcadas.push_back({ds.FieldByName("INFORMACAODATAPAGAMENTO").AsDate(), PortadorDaLinha()});
        if (rec > 0) ds.SetRecNo(rec);
    }
    // The sort brings equal dates together, which the posting loop relies on. Rows paid on the
    // 10th, with no date and on the 5th become: no date, 5th, 10th. Being stable, it keeps the
    // grid order within a date.
    std::stable_sort(marcadas.begin(), marcadas.end(), [](const Marcada& a, const Marcada& b) {
        if (a.data.isValid() != b.data.isValid()) return !a.data.isValid();
        return a.data < b.data;
    });

    // Every check before anything is written.
    if (inquilino && FDataInicioYst.isValid()) {
        bool validado = false;
        for (const auto& m : marcadas) {
            // Only payments on or after the integration start need an account. With a start on the
            // 10th, a payment on the 5th passes unchecked and one on the 12th is checked.
            if (!m.data.isValid() || m.data < FDataInicioYst) continue;
            if (conta == 0 && npqPowerParam.Param(QStringLiteral("pCodigoDaConta")).Visible) {
                if (itemConta) EnParam(*itemConta, QStringLiteral("Não é possível prosseguir sem a informação da conta."));
                EnParam(QStringLiteral("pCodigoDaConta"), QStringLiteral("Não é possível prosseguir sem a informação da conta."));
            }
            // The full validation uses the first row that needs it and is not repeated, as company
            // and account are the same for all rows.
            if (validado) continue;
            ValidarIntegracaoDepoisConfigurar(empresa, con());
            TnIntegracaoKivYst y(con());
            y.CodigoEscrit = empresa;
            y.CodigoContaContraP = conta;
            y.DataOperacao = m.data;
            y.ModuloIntegracao = 52;
            y.Finalidade = fnRecebimento;
            if (!y.ValidarIntegracao()) {
                LimparMsgLista();
                // All messages of the validation are listed before Abort ends the save, so the
                // user sees every problem at once.
                for (const auto& msg : y.ListaMensagens)
                    Msg(msg.Tipo == TTipoMensagem::Erro    ? ntMsgErro
                        : msg.Tipo == TTipoMensagem::Aviso ? ntMsgAviso
                                                           : ntMsgInformacao,
                        msg.Mensagem);
                Abort();
            }
            ValidarContaAnalitica(conta, con());
            ValidarContaPlanoEspec(empresa, conta, con());
            validado = true;
        }
    }

    if (inquilino) LimparMsgLista();
    ConfigurarProgressoTotal(int(marcadas.size()), QStringLiteral("Gravando..."));
    SetProgressoVisivel(true);
    struct Fim {
        TnKivDPBaixasRecibos* m;
        ~Fim() { m->SetProgressoVisivel(false); }
    } fim{this};
    QStringList imprimir;
    std::vector<TMensagem> mensagens;
    try {
        // every row runs the same statements: each is prepared once for the whole save
        kiv::db::EscopoComandos preparados(con());
        kiv::db::EscopoTransacao tr(con());
        TServicoBaixaRecibo servico(con());
        {
            // the marked rows' titles in a few set reads instead of one read per settlement
            std::vector<int> titulos;
            for (const auto& m : marcadas)
                if (m.recibo.codigoTitulo > 0) titulos.push_back(m.recibo.codigoTitulo);
            // Without this the service would read each title separately. Rows with no title code
            // are left out of the list.
            servico.LerTitulos(empresa, titulos);
        }
        std::vector<int> grupo;
        QDate dataGrupo;
        // Posts the titles gathered for one payment date and empties the group. It does nothing
        // for owners or for an empty group, so the loop can call it without testing.
        auto postar = [&] {
            if (!inquilino || grupo.empty()) return;
            // One posting per payment date; a date with more settlements than the database
            // takes in one list of codes is posted in parts of kParteIntegracao.
            constexpr size_t kParteIntegracao = 1000;
            // A date with 2300 titles is posted in three parts, of 1000, 1000 and 300; std::min
            // keeps the last part from running past the end.
            for (size_t i = 0; i < grupo.size(); i += kParteIntegracao) {
                TnIntegracaoKivYst y(con());
                y.CodigoEscrit = empresa;
                y.CodigoEscritorio = 0;
                y.CodigoContaContraP = conta;
                y.DataOperacao = dataGrupo;
                y.Titulos.assign(grupo.begin() + qsizetype(i), grupo.begin() + qsizetype(std::min(grupo.size(), i + kParteIntegracao)));
                y.ModuloIntegracao = 52;
                y.Finalidade = fnRecebimento;
                y.GerarIntegracao();
                mensagens.insert(mensagens.end(), y.ListaMensagens.begin(), y.ListaMensagens.end());
            }
            grupo.clear();
        };
        for (auto& m : marcadas) {
            IncProgressoTotal();
            // A new date closes the previous group, which must be posted while dataGrupo still
            // holds the old date. This works only because the rows are sorted by date.
            if (m.data != dataGrupo) {
                postar();
                dataGrupo = m.data;
            }
            if (inquilino)
                servico.BaixarRecibo(m.recibo, int(TTipoPessoa::Inquilino));
            else
                servico.BaixarRecibo(m.recibo);
            // After a partial settlement with an attached title, that title's code is the one
            // posted and printed; in all other cases it is the row's own title.
            const int codigo =
                m.recibo.EhBaixaParcial() && m.recibo.tituloAnexado ? m.recibo.tituloAnexado->codigoTitulo : m.recibo.codigoTitulo;
            grupo.push_back(codigo);
            imprimir << QString::number(codigo);
        }
        // The last date has no following row to trigger its posting, so it is posted here, still
        // before the transaction is confirmed.
        postar();
        tr.Confirmar();
    } catch (...) {
        FRecibosImprimir.clear();
        throw;
    }
    // The integration's messages are held back until the transaction is confirmed, so none is
    // shown for postings that did not go through.
    for (const auto& msg : mensagens)
        Msg(msg.Tipo == TTipoMensagem::Erro ? ntMsgErro : msg.Tipo == TTipoMensagem::Aviso ? ntMsgAviso : ntMsgInformacao, msg.Mensagem);
    FRecibosImprimir = imprimir.join(u';');
}

// Lists the report names of this side from all report folders. The same name in two folders, even
// in different case, appears once, and the first one found is kept.
QStringList TnKivDPBaixasRecibos::PegarRelatorios() {
    QStringList nomes;
    for (const QString& pasta : PastasRelatorio())
        for (const QString& arquivo : ProcurarArquivos(pasta, MascaraRelatorios())) {
            // "01 nKivRRReciboPag Recibo de pagamento.nrh" is listed as nKivRRReciboPag; a file
            // name that gives no name is not offered (it could not be opened by it).
            const QString nome = NomeRelatorioDoArquivo(arquivo);
            if (!nome.isEmpty() && !nomes.contains(nome, Qt::CaseInsensitive)) nomes << nome;
        }
    return nomes;
}

void TnKivDPBaixasRecibos::DoExecuteReport(const QString& relatorio) { ImprimirRecibos(relatorio); }

// Prints the titles settled by the last save. The report gets both its variables and the ready
// rows: one per title, with the title's event lines as an inner block.
void TnKivDPBaixasRecibos::ImprimirRecibos(const QString& relatorio) {
    if (FRecibosImprimir.isEmpty()) {
        Ndialogs::nInformacao(QStringLiteral("Não existem recibos a serem impressos."));
        return;
    }
    const QString empresa = QString::number(Item(QStringLiteral("pCodigoEscrit")).GetAsInteger());
    TnListaVariaveis v;
    if (Inquilino()) {
        // The titles are chosen through pCodTitulos, the codes joined by semicolons as in 101;102;
        // the owner branch passes the same list.
        v = {{"ReportReciboReceb", "1"},
             {"pCodigoEscrit", empresa},
             {"pImprimirSomenteReceb", "1"},
             {"pDataCompRequirida", "0"},
             {"pCompetInicial", ""},
             {"pCompetFinal", ""},
             {"pImovel_", ""},
             {"pInquilino_", ""},
             {"pRecibo_", ""},
             {"pCodTitulos", FRecibosImprimir},
             {"pExibirProprietario", "1"},
             {"pQntCopia", "2"},
             {"pExibirInquilino", "1"},
             {"pOrdenar", "0"},
             {"pDemObsDescBonif", "1"}};
    } else {
        v = {{"ReportReciboPagto", "1"},
             {"pCodigoEscrit", empresa},
             {"pImprimirSomentePagos", "1"},
             {"pDataCompRequirida", "0"},
             {"pCompetencia", ""},
             {"pCodigoImovel", ""},
             {"pProprietario", ""},
             {"pRecibo", ""},
             {"pCodTitulos", FRecibosImprimir},
             {"pDemObsDescBonif", "1"},
             {"pExibirInquilino", "1"}};
    }
    // The receipts themselves: one row per settled title with its event lines.
    std::vector<int> codigos;
    for (const QString& c : FRecibosImprimir.split(u';', Qt::SkipEmptyParts)) codigos.push_back(c.toInt());
    TnLinhaRelatorio::Lista recibos;
    for (const auto& d : ConsultasBaixa::LerDadosImpressao(con(), empresa.toInt(), codigos)) {
        auto data = [](QDate x) { return x.toString(QStringLiteral("dd/MM/yyyy")); };
        TnLinhaRelatorio l;
        l.valores = {{"CODIGOTITULO", QString::number(d.codigoTitulo)},
                     {"CODIGORECIBO", QString::number(d.codigoRecibo)},
                     {"COMPETENCIA", d.competencia.toString(QStringLiteral("MM/yyyy"))},
                     {"CODIGOIMOVEL", QString::number(d.codigoImovel)},
                     {"DSIMOVEL", d.descricaoImovel},
                     {"CODIGOPESSOAFIN", QString::number(d.codigoPessoa)},
                     {"NOME", d.nomePessoa},
                     {"DTVENCIMENTO", data(d.vencimento)},
                     {"DTPAGAMENTO", data(d.pagamento)},
                     {"VLRNOMINAL", d.nominal.toStringBR(2)},
                     {"VLRBONIFICADO", d.bonificado.toStringBR(2)},
                     {"VLRDESCONTO", d.desconto.toStringBR(2)},
                     {"VLRMULTA", d.multa.toStringBR(2)},
                     {"VLRJUROS", d.juros.toStringBR(2)},
                     {"VLRTARIFAS", d.tarifas.toStringBR(2)},
                     {"VLRPAGO", d.pago.toStringBR(2)}};
        TnLinhaRelatorio::Lista eventos;
        // The direction of an event goes into SINAL, minus for a negative operacao and plus
        // otherwise, beside the amount in VLRLANC.
        for (const auto& e : d.eventos)
            eventos.push_back({{{"CODIGOEVENTO", QString::number(e.codigoEvento)},
                                {"DSEVENTO", e.descricao},
                                {"SINAL", e.operacao < 0 ? QStringLiteral("-") : QStringLiteral("+")},
                                {"VLRLANC", e.valor.toStringBR(2)}},
                               {}});
        l.blocos = {{QStringLiteral("EVENTOS"), std::move(eventos)}};
        recibos.push_back(std::move(l));
    }
    // Emptied once the codes have been read into the rows, so each save can be printed once; a
    // later request gets the message that there is nothing to print.
    FRecibosImprimir.clear();
    Npqutil::ShowReport(relatorio, v, {}, {{QStringLiteral("RECIBOS"), std::move(recibos)}});
}

// Colours a row by its state: grey when settled, green when marked. Values are read by row number,
// because the row being painted is usually not the dataset's current one. The settled test comes
// first and wins.
void TnKivDPBaixasRecibos::nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {
    const auto& ds = nClientDataSet;
    if (!ds.Active() || ds.IsEmpty()) return;
    if (ds.ValorEm(linha, QStringLiteral("SITUACAO")).toString().trimmed() == QLatin1String("1"))
        estilo.CorFonte = QStringLiteral("#808080");
    else if (ds.ValorEm(linha, kAlterado).toString() == QLatin1String("1"))
        estilo.CorFonte = QStringLiteral("#008000");
}

KIV_REGISTRAR_MODULO(TnKivDPBaixasRecibos)

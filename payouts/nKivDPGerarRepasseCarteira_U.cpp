/*
 * Builds a grid of owner payments from the payable titles of a period and saves the marked ones.
 * Executar reads the parameters into members, lets FSelecao group the titles into payments, and
 * writes one row per payment. Each row keeps only a hidden hashCode, which leads back to its
 * payment in FSelecao when saving, so grid and selection must come from the same run. Saving goes
 * through ProcessarRepasses, which writes titles and the financial posting in one transaction and
 * then drops the saved rows from the grid.
 */
#include "nKivDPGerarRepasseCarteira_U.h"

#include "Arredondamento.h"
#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "IntegracaoKivYst.h"
#include "MensagensIntegracao.h"
#include "ServicoBaixaRecibo.h"
#include "ValidacoesIntegracao.h"

#include <set>

using kiv::Money;
using namespace nKivRepasse;

namespace {
// Name of the mark column. It must stay equal to the name given to AdicionarMarcaGrade and to the
// base constructor, since loading and saving find the mark through it.
const QString kMarca = QStringLiteral("Gerar");
}

void TnKivDPGerarRepasseCarteira::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPGerarRepasseCarteira>(lista, exec, host,
                                           {.categoria = QStringLiteral("02 Movimentos\\15 -Cheques/Pagamentos Bancários"),
                                            .caption = QStringLiteral("Gerar Repasse Carteira"),
                                            .index = 120,
                                            .modulos = TnConjuntoModulos{52},
                                            .separador = true});
}

// Parameters come first, then the grid's fields. The fields must all be added before
// CreateDataSet, which builds the dataset from them.
void TnKivDPGerarRepasseCarteira::DataModuleCreate() {
    TnKivDPBaseRepasse::DataModuleCreate();
    auto& p = npqPowerParam;
    // Hidden from the user but still read by CarregarParametros and ValidarDado, so the company
    // always comes from here, starting with the selected one.
    p.Adicionar({.alias = "pCodigoEscrit",
                 .posicao = 0,
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .visivel = false,
                 .padrao = EmpresaSelecionada()});
    p.Adicionar({.alias = "pDataInicial",
                 .caption = "Data Inicial",
                 .posicao = 1,
                 .grupo = "Pagamento Entre",
                 .dicionario = "DICDATA",
                 .tipo = TnTipoCampo::Data,
                 .obrigatorio = true,
                 .hint = "Selecione a data inicial de pagamento"});
    p.Adicionar({.alias = "pDataFinal",
                 .caption = "Data Final",
                 .posicao = 2,
                 .dicionario = "DICDATA",
                 .tipo = TnTipoCampo::Data,
                 .obrigatorio = true,
                 .hint = "Selecione a data final de pagamento"});
    p.Adicionar({.alias = "pDataPagamento",
                 .caption = "Data Pagamento",
                 .posicao = 3,
                 .grupo = "Demais Informações",
                 .dicionario = "DICDATA",
                 .tipo = TnTipoCampo::Data,
                 .obrigatorio = true,
                 .hint = "Informe a data de pagamento"});
    // Not mandatory here: an account is demanded only at saving time, and only if the payment is
    // posted.
    p.Adicionar({.alias = "pCodigoContaCaixa",
                 .caption = "Conta Caixa",
                 .posicao = 4,
                 .dicionario = "CODIGOCONTA",
                 .tipo = TnTipoCampo::Inteiro,
                 .hint = "Informe a Conta Caixa"});
    p.Adicionar({.alias = "pCodigoProprietario",
                 .caption = "Proprietário",
                 .posicao = 5,
                 .dicionario = "CODIGOPROPRIETARIO",
                 .hint = "Informe o código do proprietário que deseja fazer o pagamento",
                 .multiSelecao = true});
    p.Adicionar({.alias = "pGerarTipoRepasse",
                 .caption = "Gerar",
                 .posicao = 6,
                 .ctrl = ntcCheckListBox,
                 .nomesValores = "0=Carteira;1=Cheque;2=Depósito;3=Rateio Depósito;4=Rateio Cheque"});
    // This second set repeats the alias pCodigoContaCaixa. Item() and Param() reach the one in the
    // main set, while ContaCaixaPainel() reaches this one, so the two values can differ.
    npqPowerParamYst = &AdicionarConjuntoParametros(QStringLiteral("Integração Financeiro"));
    npqPowerParamYst->Adicionar(
        {.alias = "pCodigoContaCaixa", .caption = "Conta Caixa", .posicao = 0, .dicionario = "CodigoConta", .tipo = TnTipoCampo::Inteiro});

    auto& ds = nClientDataSet;
    AplicarDic(ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")), QStringLiteral("CodigoEscrit"));
    ds.FieldByName(QStringLiteral("CodigoEscrit")).Visible = false;
    AplicarDic(ds.AdicionarInteiro(QStringLiteral("CODIGOPESSOAFIN")), QStringLiteral("CODIGOPESSOAFIN"));
    AplicarDic(ds.AdicionarInteiro(QStringLiteral("TipoRepasse")), QStringLiteral("TIPOREPASSE"));
    auto& ag = ds.AdicionarTexto(QStringLiteral("alugarantido"), 1);
    AplicarDic(ag, QStringLiteral("DICSIMNAO"));
    ag.DisplayLabel = QStringLiteral("Aluguel Garantido");
    auto& v = ds.AdicionarDecimal(QStringLiteral("VALORREPASSE"), 14, 2);
    v.DisplayLabel = QStringLiteral("Valor Repasse");
    v.DisplayFormat = QStringLiteral("#,##0.00");
    // Holds the payment's Identidade. ProcessarRepasses uses it to find the payment and
    // RemoverLinhas to delete its row, so it must remain in the dataset although it is hidden.
    ds.AdicionarInteiro(QStringLiteral("hashCode")).Visible = false;
    AdicionarMarcaGrade(QStringLiteral("Gerar"));
    // Display text only; saving and posting take the date from FDataPagamento, not from this
    // column.
    ds.AdicionarTexto(QStringLiteral("DATAPAGAMENTO"), 20).DisplayLabel = QStringLiteral("Data Pagamento");
    ds.AdicionarTexto(QStringLiteral("Observacao"), 100).DisplayLabel = QStringLiteral("Observação");
    ds.CreateDataSet();
    ConfigurarGrade(false);
    HabilitaColunas(false);
}

void TnKivDPGerarRepasseCarteira::DepoisConfigurar(TnFormPowerParam& form) {
    TnKivDPBaseRepasse::DepoisConfigurar(form);
    // The account panel is attached to the grid tab only when the account parameter is visible;
    // otherwise the tab gets no panel. npqPowerParamYst itself exists either way, so
    // ContaCaixaPainel() still works.
    CriarAbaDaGrade(QStringLiteral("Gerar Repasses"), Item("pCodigoContaCaixa").Visible ? npqPowerParamYst : nullptr);
    HabilitaColunas(false);
}

// With true every column becomes writable; with false every column is read-only except Observacao,
// which the user types per row.
void TnKivDPGerarRepasseCarteira::HabilitaColunas(bool habilitar) {
    for (const auto& f : nClientDataSet.Campos()) f->ReadOnly = !habilitar && f->FieldName() != QLatin1String("Observacao");
}

void TnKivDPGerarRepasseCarteira::CarregarParametros() {
    FDataPagamento = Item("pDataPagamento").GetAsDate();
    // An invalid payment date falls back to today. The values are kept in members, so a later save
    // uses those of the last run even if the parameters have been edited since.
    if (!FDataPagamento.isValid()) FDataPagamento = QDate::currentDate();
    FDataInicial = Item("pDataInicial").GetAsDate();
    FDataFinal = Item("pDataFinal").GetAsDate();
    FCodigoEscrit = Item("pCodigoEscrit").GetAsInteger();
    FCodigoContaCaixa = Item("pCodigoContaCaixa").GetAsInteger();
}

void TnKivDPGerarRepasseCarteira::ValidarDado() {
    TnKivDPBaseRepasse::ValidarDado();
    auto& conta = Item("pCodigoContaCaixa");
    // An empty account passes here because it is optional at this point; a filled one must satisfy
    // both checks for the company.
    if (conta.Visible && !conta.Vazio()) {
        auto& con = kiv::db::TnDMConexao::Atual();
        ValidarContaAnalitica(conta.GetAsInteger(), con);
        ValidarContaPlanoEspec(Item("pCodigoEscrit").GetAsInteger(), conta.GetAsInteger(), con);
    }
}

void TnKivDPGerarRepasseCarteira::Executar() {
    TnKivDPBaseRepasse::Executar();
    // The columns are unlocked so that loading can fill them, and locked again on both the normal
    // and the exception path; otherwise a failed load would leave the grid editable.
    HabilitaColunas(true);
    try {
        CarregarGrade([this] {
            // The order matters: the parameters feed CarregarContratos, and ProcessarRepasses must
            // have built the payments before GravarRepassesCds reads them.
            CarregarParametros();
            FSelecao.CarregarContratos(kiv::db::TnDMConexao::Atual(),
                                       {FCodigoEscrit, FDataInicial, FDataFinal, Param("pGerarTipoRepasse"), Param("pCodigoProprietario")});
            for (const auto& a : FSelecao.Avisos) Msg(ntMsgAviso, a);
            FSelecao.ProcessarRepasses();
            GravarRepassesCds();
        });
    } catch (...) {
        HabilitaColunas(false);
        throw;
    }
    HabilitaColunas(false);
    // Offers the account of the parameters as the initial value of the panel, where it can be
    // changed before saving.
    if (Item("pCodigoContaCaixa").Visible) ContaCaixaPainel().SetAsString(Param("pCodigoContaCaixa"));
}

void TnKivDPGerarRepasseCarteira::GravarRepassesCds() {
    auto& ds = nClientDataSet;
    for (const auto& r : FSelecao.Repasses) {
        const auto& g = FSelecao.Grupo(r);
        // Listed, with its full total, as soon as one of its titles has a positive amount.
        const bool algum =
            std::any_of(r.Itens.begin(), r.Itens.end(), [&](int i) { return g.FDados.at(size_t(i)).ValorRepasse > Money(); });
        if (!algum) continue;
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(g.CodigoEscrit);
        ds.FieldByName(QStringLiteral("CODIGOPESSOAFIN")).SetAsInteger(g.CODIGOPESSOAFIN);
        ds.FieldByName(QStringLiteral("DATAPAGAMENTO")).SetAsString(FDataPagamento.toString(QStringLiteral("dd/MM/yyyy")));
        ds.FieldByName(QStringLiteral("VALORREPASSE")).SetAsMoney(Nutil::RoundValor(r.Valor, 2));
        ds.FieldByName(QStringLiteral("TipoRepasse")).SetAsInteger(r.TipoRepasse);
        ds.FieldByName(QStringLiteral("hashCode")).SetAsInteger(r.Identidade);
        // Rows start unmarked; only those set to "1" are saved.
        ds.FieldByName(kMarca).SetAsString(QStringLiteral("0"));
        ds.Post();
    }
}

void TnKivDPGerarRepasseCarteira::actGravarExecute() {
    TnKivDPBaseRepasse::actGravarExecute();
    ProcessarRepasses();
}

void TnKivDPGerarRepasseCarteira::ProcessarRepasses() {
    auto& ds = nClientDataSet;
    // Nothing to do without an open grid, a pending change or loaded titles.
    // SetTemAlteracao(false) at the end makes a repeated save stop here until something changes.
    if (!ds.Active() || !TemAlteracao() || FSelecao.FListaTitulos.empty()) return;
    LimparMsgLista();
    auto& con = kiv::db::TnDMConexao::Atual();
    // From here on the panel's account replaces the one read from the parameters.
    FCodigoContaCaixa = ContaCaixaPainel().GetAsInteger();

    TnIntegracaoKivYst integ(con);
    integ.CodigoEscrit = FCodigoEscrit;
    const QDate inicio = integ.DataInicio();
    // The start date itself counts: with a start of 01/03, a payment on 01/03 is posted and one on
    // 28/02 is only saved. Without a valid start date nothing is posted.
    const bool posta = inicio.isValid() && FDataPagamento >= inicio;

    kiv::db::EscopoTransacao tr(con);
    bool validado = false;
    TServicoBaixaRecibo servico(con);
    std::set<int> gravados;
    std::vector<int> titulosPostar;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.FieldByName(kMarca).AsString() != QLatin1String("1")) continue;
        const int hash = ds.FieldByName(QStringLiteral("hashCode")).AsInteger();
        const TRepasseTemp* r = FSelecao.Repasse(hash);
        if (!r) continue;
        const auto& g = FSelecao.Grupo(*r);
        std::vector<TTitulo> titulos;
        FSelecao.AcrescentarTitulos(titulos, *r, FDataPagamento, ds.FieldByName(QStringLiteral("Observacao")).AsString());
        for (const auto& t : titulos) {
            if (!posta) continue;
            // The integration checks run once per save, at the first title to be posted, so a save
            // with no posting never depends on them.
            if (!validado) {
                ValidarIntegracaoDepoisConfigurar(FCodigoEscrit, con);
                integ.DataOperacao = FDataPagamento;
                integ.Finalidade = fnPagamento;
                integ.ModuloIntegracao = 52;
                integ.ValidarIntegracao();
                if (CopiarMensagens(integ.ListaMensagens, MsgLista)) {
                    // The transaction is undone explicitly before leaving; the messages have
                    // already been copied to MsgLista for the user.
                    tr.Desfazer();
                    Abort();
                }
                validado = true;
            }
            if (FCodigoContaCaixa == 0) EnParam(ContaCaixaPainel(), QStringLiteral("Não é possível prosseguir sem a informação da conta."));
            ValidarContaAnalitica(FCodigoContaCaixa, con);
            ValidarContaPlanoEspec(FCodigoEscrit, FCodigoContaCaixa, con);
            titulosPostar.push_back(t.codigoTitulo);
        }
        // One call per payment, so that titles of different payments are never handed over
        // together.
        servico.GravarTitulo(titulos);
        if (posta) {
            TPagamento pg;
            pg.CodigoEscrit = g.CodigoEscrit;
            // Rounded the same way as the grid's VALORREPASSE, so the posted amount matches the
            // one shown.
            pg.ValorPagamento = Nutil::RoundValor(r->Valor, 2);
            pg.CodigoPessoaFin = g.CODIGOPESSOAFIN;
            pg.DataPagamento = FDataPagamento;
            integ.ListaPagamento.push_back(pg);
        }
        gravados.insert(hash);
    }
    if (posta && !integ.ListaPagamento.empty()) {
        // Messages from the validation step were already copied to MsgLista; clearing them avoids
        // showing them twice.
        integ.ListaMensagens.clear();
        integ.CodigoContaContraP = FCodigoContaCaixa;
        integ.Titulos = titulosPostar;
        integ.GerarIntegracao();
        CopiarMensagens(integ.ListaMensagens, MsgLista);
    }
    tr.Confirmar();

    // Done only after the commit, so a failure leaves the rows in the grid. Unmarked rows stay and
    // can be saved later.
    RemoverLinhas(QStringLiteral("hashCode"), gravados);
    ContaCaixaPainel().SetAsString(Param("pCodigoContaCaixa"));
    SetTemAlteracao(false);
}

KIV_REGISTRAR_MODULO(TnKivDPGerarRepasseCarteira)

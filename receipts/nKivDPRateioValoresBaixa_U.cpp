/*
 * Splits an amount over one person's events on a receipt in proportion to each event's value, and
 * lets the user correct the shares in a grid. A run loads the events, posts one computed row for
 * each and refreshes the totals; later edits go through the same post handlers, which flag the
 * change and refresh the totals again. Closing the form consults that flag and, where needed,
 * compares the sum with the amount.
 */
#include "nKivDPRateioValoresBaixa_U.h"

#include "ConsultasBaixaRecibo.h"

#include "Arredondamento.h"
#include "Dialogos.h"
#include "TnDMConexao.h"

using kiv::Money;

void TnKivDPRateioValoresBaixa::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPRateioValoresBaixa>(lista, exec, host,
                                         {.categoria = QStringLiteral("10 Movimentação"),
                                          .caption = QStringLiteral("Rateio Valores Baixa"),
                                          .modulos = TnConjuntoModulos{52},
                                          .criarMenu = false,
                                          .controlaDireito = false});
}

void TnKivDPRateioValoresBaixa::DataModuleCreate() {
    TnDMPowerParamGrid::DataModuleCreate();
    npqPowerParam.Caption = QStringLiteral("Rateio Valores Baixa");
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit",
                             .posicao = 0,
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true,
                             .visivel = false,
                             .naoGravarValorIni = true});
    npqPowerParam.Adicionar({.alias = "pCodigoRecibo",
                             .posicao = 1,
                             .dicionario = "CODIGORECIBO",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true,
                             .naoGravarValorIni = true});
    npqPowerParam.Adicionar({.alias = "pCodigoPessoaFin",
                             .posicao = 2,
                             .dicionario = "CODIGOPESSOAFIN",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true,
                             .naoGravarValorIni = true});
    npqPowerParam.Adicionar({.alias = "pValoraRatear",
                             .posicao = 3,
                             .tipo = TnTipoCampo::Decimal,
                             .obrigatorio = true,
                             .visivel = false,
                             .naoGravarValorIni = true});
    npqPowerParam.Adicionar({.alias = "pValorRecibo",
                             .posicao = 4,
                             .tipo = TnTipoCampo::Decimal,
                             .obrigatorio = true,
                             .visivel = false,
                             .naoGravarValorIni = true});
    // The grid is opened for editing because rounding can leave a remainder that the user has to
    // place by hand.
    SetDBGridReadOnly(false);
    SetPesquisa(false);
    auto& ds = nClientDataSet;
    ds.AdicionarInteiro("CODIGOEVENTO").DisplayLabel = QStringLiteral("Evento");
    auto& v = ds.AdicionarDecimal("VLRLANC", 32, 4);
    v.DisplayLabel = QStringLiteral("Valor");
    v.DisplayFormat = QStringLiteral("#,##0.00");
    ds.AddField("OPERACAO", TnTipoCampo::Inteiro).DisplayLabel = QStringLiteral("Operação");
    ds.CreateDataSet();
    // Posts made while BuscarDados fills the grid must not count as user changes, or closing an
    // untouched grid would ask about them.
    ds.BeforePost.Ligar([this](TnClientDataSet&) {
        if (!carregando_) FTeveAlteracao = true;
    });
    ds.AfterPost.Ligar([this](TnClientDataSet&) { AtualizarRodape(); });
    FocarParametro(QStringLiteral("pCodigoRecibo"), false);
}

void TnKivDPRateioValoresBaixa::ConfigurarDBGrid() {
    TnDMPowerParamGrid::ConfigurarDBGrid();
    nDBGrid.SomarNoRodape(QStringLiteral("VLRLANC"));
    nDBGrid.OnTotalSumListChanged = [this](TnGrade&) { AtualizarRodape(); };
}

void TnKivDPRateioValoresBaixa::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    totais_ = ElementosForm.CriarPainelTotais(QStringLiteral("pnlTotais"));
    totais_->Adicionar(QStringLiteral("edTotalPago"), QStringLiteral("Total"));
    totais_->Adicionar(QStringLiteral("edValorRestante"), QStringLiteral("Valor Restante"));
    AtualizarRodape();
}

// Works in two rounded steps, so shares may miss the total. Three equal events get 33.33% each; of
// 1000.00 that is 333.30 apiece, 999.90 together, and 0.10 shows as remaining. The total must not
// be zero, as it is the divisor.
Money TnKivDPRateioValoresBaixa::CalcularValorRateio(Money valorRatear, Money valorEvento, Money total) {
    const Money cem = Money::fromInt(100);
    const Money percentual = Nutil::RoundValor(Money::fromRaw(kiv::mulDiv128(valorEvento.raw(), cem.raw(), total.raw())), 2);
    return Nutil::RoundValor(Money::fromRaw(kiv::mulDiv128(valorRatear.raw(), percentual.raw(), cem.raw())), 2);
}

// Reads the rows by index and so leaves the grid's current row alone, which matters because it
// also runs after each post.
Money TnKivDPRateioValoresBaixa::TotalRateado() const {
    Money soma;
    for (int i = 0; i < nClientDataSet.RecordCount(); ++i)
        soma += Money::fromDecimal(nClientDataSet.ValorEm(i, QStringLiteral("VLRLANC")).value<kiv::Decimal>());
    return soma;
}

void TnKivDPRateioValoresBaixa::AtualizarRodape() {
    // The totals panel exists only after DepoisConfigurar, while posts and grid events may call
    // this earlier.
    if (!totais_) return;
    totais_->Definir(QStringLiteral("edTotalPago"), TotalRateado());
    totais_->Definir(QStringLiteral("edValorRestante"), ValorRestante());
    totais_->Avisar();
}

// Keeps the amount in FValoraRatear, the value that the remainder and the closing check are
// measured against until the next run. The change flag is cleared before loading too, so a load
// that fails does not leave an old flag standing.
void TnKivDPRateioValoresBaixa::Executar() {
    TnDMPowerParamGrid::Executar();
    FValoraRatear = Item(QStringLiteral("pValoraRatear")).GetAsMoney();
    nClientDataSet.EmptyDataSet();
    FTeveAlteracao = false;
    BuscarDados();
    FTeveAlteracao = false;
    AtualizarRodape();
}

void TnKivDPRateioValoresBaixa::BuscarDados() {
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const int recibo = Item(QStringLiteral("pCodigoRecibo")).GetAsInteger();
    const int pessoa = Item(QStringLiteral("pCodigoPessoaFin")).GetAsInteger();
    const auto eventos = ConsultasBaixa::EventosDaPessoa(kiv::db::TnDMConexao::Atual(), empresa, recibo, pessoa);
    Money total;  // the amounts without their sign
    for (const auto& e : eventos) total += e.valor;
    // Refused before a row is appended, so the grid stays empty as Executar left it and
    // CalcularValorRateio never gets a zero divisor.
    if (total.isZero())
        throw kiv::Erro(QStringLiteral("Os eventos da pessoa %1 no recibo %2 somam 0,00: não há proporção para ratear o valor.")
                            .arg(pessoa)
                            .arg(recibo));
    carregando_ = true;
    // Clears the loading flag even when a post throws; if it stayed set, later edits would no
    // longer be noticed as changes.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{carregando_};
    auto& ds = nClientDataSet;
    for (const auto& e : eventos) {
        ds.Append();
        ds.FieldByName("CODIGOEVENTO").SetAsInteger(e.codigoEvento);
        ds.FieldByName("OPERACAO").SetAsInteger(e.operacao);
        ds.FieldByName("VLRLANC").SetAsMoney(CalcularValorRateio(FValoraRatear, e.valor, total));
        ds.Post();
    }
    ds.First();
}

// The comparison is exact: a difference of 0.01 is enough to refuse.
void TnKivDPRateioValoresBaixa::ValidaValorTotal() const {
    if (TotalRateado() != FValoraRatear) throw kiv::Erro(QStringLiteral("Valores não conferem"));
}

// The sum is compared only after an edit and a confirmed question; a failed comparison leaves by
// exception, so the method then returns nothing to the caller.
bool TnKivDPRateioValoresBaixa::ConfirmaAlteracoesOnCloseQuery() {
    if (!FTeveAlteracao) return true;
    if (!Ndialogs::nConfirmar(QStringLiteral("Existem alterações pendentes. Deseja gravar as mesmas?"))) return false;
    ValidaValorTotal();
    return true;
}

KIV_REGISTRAR_MODULO(TnKivDPRateioValoresBaixa)

/*
 * Prices one receipt for a payment date and lets the user adjust the parts of that settlement
 * before confirming. Refresh takes the carrier from pRecibo, prices it, adds the owner-side
 * suggestion and fills the parameters. From then on values travel both ways: ParamToObj copies
 * what was typed into the carrier, ParamExit prices again when the date or the nominal changed,
 * and ObjToParam shows the outcome. FDataPagamentoAnt and FNominalAnt hold the inputs of the last
 * pricing, so leaving an unchanged field does not overwrite typed amounts. Executar checks the
 * values and sets pAlterado last, which is how the caller learns of a confirmation.
 */
#include "nKivDPCalculaValoresBaixas_U.h"

#include "ConsultasBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"

#include "Arredondamento.h"
#include "Configuracao.h"
#include "Dialogos.h"
#include "PortaJanelas.h"
#include "TnDMConexao.h"

using kiv::Money;

void TnKivDPCalculaValoresBaixas::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    // No menu entry is requested: the dialog cannot work by itself, because Refresh raises unless
    // a caller has put a receipt into pRecibo.
    CriarAcao<TnKivDPCalculaValoresBaixas>(lista, exec, host,
                                           {.categoria = QString(),
                                            .caption = QStringLiteral("Calcula Valores Baixas"),
                                            .modulos = TnConjuntoModulos{52},
                                            .criarMenu = false,
                                            .controlaDireito = false});
}

void TnKivDPCalculaValoresBaixas::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    auto valor = [](const char* alias, const char* caption, int pos, const char* hint = "", const char* grupo = "") {
        return TnItemDecl{.alias = alias,
                          .caption = caption,
                          .posicao = pos,
                          .grupo = grupo,
                          .dicionario = "DICVALOR",
                          .tipo = TnTipoCampo::Decimal,
                          .hint = hint,
                          .naoGravarValorIni = true};
    };
    npqPowerParam.Caption = QStringLiteral("Calcula Valores Baixas");
    npqPowerParam.Adicionar({.alias = "pDataPagamento",
                             .caption = "Data Pagamento",
                             .posicao = 0,
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data,
                             .hint = "Informe a data do pagamento",
                             .naoGravarValorIni = true});
    // Balance and total are derived from the carrier, so both are disabled here and again in
    // DepoisConfigurar; ParamToObj never reads them back.
    auto saldo = valor("pSaldoDevedor", "Saldo Devedor", 1);
    saldo.habilitado = false;
    npqPowerParam.Adicionar(saldo);
    auto nominal = valor("pValorNominal", "Recebimento", 2);
    nominal.obrigatorio = true;
    npqPowerParam.Adicionar(nominal);
    npqPowerParam.Adicionar(valor("pValorBonificacao", "Bonificação", 3, "Informe o Valor de Bonificação", "( - )"));
    npqPowerParam.Adicionar(valor("pValorDescontos", "Desconto", 4, "Informe o Valor de Desconto"));
    npqPowerParam.Adicionar({.alias = "pObservacao",
                             .caption = "Observação",
                             .posicao = 5,
                             .hint = "Informe a Observação",
                             .tamanho = 100,
                             .ctrl = ntcMemo,
                             .naoGravarValorIni = true});
    npqPowerParam.Adicionar(valor("pValorMultas", "Multa(+)", 6, "Informe o Valor da Multa", "( + )"));
    npqPowerParam.Adicionar(valor("pValorJuros", "Juro(+)", 7, "Informe Valor do Juro"));
    auto tarifas = valor("pValorTarifas", "Tarifa(+)", 8, "Informe  Valor da Tarifa");
    tarifas.visivel = false;
    npqPowerParam.Adicionar(tarifas);
    auto total = valor("pValorTotal", "Valor Total", 9, "", "( = )");
    total.obrigatorio = true;
    total.habilitado = false;
    npqPowerParam.Adicionar(total);
    // Starts at "0" and is set to "1" only at the end of Executar, so a dialog closed in another
    // way still reads as unconfirmed.
    npqPowerParam.Adicionar({.alias = "pAlterado",
                             .caption = "Alterado",
                             .posicao = 10,
                             .dicionario = "DICSIMNAO",
                             .visivel = false,
                             .padrao = "0",
                             .naoGravarValorIni = true});
    npqPowerParam.Adicionar({.alias = "pRecibo", .posicao = 11, .visivel = false, .naoGravarValorIni = true});
    npqPowerParam.Adicionar(
        {.alias = "pOperacao", .posicao = 12, .tipo = TnTipoCampo::Inteiro, .visivel = false, .naoGravarValorIni = true});
    npqPowerParam.OnParamExit.Ligar([this](TnpqPowerParam&, TnPowerParamItem& i) { ParamExit(i); });
    npqPowerParam.OnParamEnter.Ligar([this](TnpqPowerParam&, TnPowerParamItem& i) { ParamEnter(i); });
    // Reacts while the nominal is being typed: a tenant who pays less than the balance gets no
    // bonus. Both sides are rounded to cents first, so with a balance of 1000.00 a nominal of
    // 999.99 clears and locks the bonus, while 1000.00 unlocks it. Unlocking does not bring the
    // cleared amount back. The owner side is exempt, and so is loading, when ObjToParam itself
    // writes the nominal.
    npqPowerParam.OnParamChange.Ligar([this](TnpqPowerParam&, TnPowerParamItem& i) {
        if (!FRecibo || carregando_ || i.Alias.compare(QLatin1String("pValorNominal"), Qt::CaseInsensitive) != 0) return;
        const Money n = Nutil::RoundValor(i.GetAsMoney(), 2);
        const Money saldo = Nutil::RoundValor(FRecibo->getSaldoDevedor(), 2);
        auto& bonus = Item(QStringLiteral("pValorBonificacao"));
        if (n < saldo && !Proprietario()) {
            bonus.SetAsMoney(Money());
            bonus.Enabled = false;
        } else {
            bonus.Enabled = true;
        }
    });
}

void TnKivDPCalculaValoresBaixas::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParam::DepoisConfigurar(form);
    SetTamanhoForm(300, 450);
    SetPosicaoForm(TnPosicaoForm::CentroFormPrincipal);
    SetBordaDialogo(true);
    SetAtalhoExecutar(QStringLiteral("Ctrl+Enter"));
    Item(QStringLiteral("pSaldoDevedor")).Enabled = false;
    Item(QStringLiteral("pValorTotal")).Enabled = false;
    Item(QStringLiteral("pObservacao")).MaxLength = 100;
    Item(QStringLiteral("pValorNominal")).Caption = QStringLiteral("Recebimento");
    FocarParametro(QStringLiteral("pDataPagamento"), true);
}

// The side is read from the pOperacao parameter, 1 being the owner side, and not from the carrier;
// the caller has to set it before Refresh.
bool TnKivDPCalculaValoresBaixas::Proprietario() const { return Item(QStringLiteral("pOperacao")).GetAsInteger() == 1; }

// The order matters: pricing comes first, the suggestion then fills additions that pricing left at
// zero, and the remembered date and nominal are taken last so that the first ParamExit does not
// price again without a change.
void TnKivDPCalculaValoresBaixas::Refresh() {
    TnDMPowerParam::Refresh();
    // A raw pointer to the caller's object, edited in place. The caller must keep the receipt
    // alive as long as the dialog is used.
    FRecibo = Item(QStringLiteral("pRecibo")).Objeto<TRecibo>();
    if (!FRecibo) throw kiv::Erro(QStringLiteral("Informe o recibo a calcular."));
    TServicoCalcularRecibo().CalcularRecibo(*FRecibo, FRecibo->Baixa().dataPagamento);
    SugerirValores();
    FDataPagamentoAnt = FRecibo->Baixa().dataPagamento;
    FNominalAnt = FRecibo->Baixa().valorNominal;
    ObjToParam();
}

// With a fine of 50.00, a share of 300.00 out of 1000.00, option 2 and a fee of 10 percent, the
// factor is 1 - 0.10 = 0.90 and the suggestion is 50.00 × 300 / 1000 × 0.90 = 13.50. With another
// option the factor stays 1 and the result is 15.00.
std::optional<TnKivDPCalculaValoresBaixas::Sugestao> TnKivDPCalculaValoresBaixas::CalcularSugestao(Money multa, Money juros, Money desconto,
                                                                                                   Money bonificado, Money parte,
                                                                                                   Money todos, int opcao,
                                                                                                   kiv::Decimal6 perTaxaAdmin) {
    if (todos.isZero()) return std::nullopt;
    const kiv::Decimal6 fator = opcao == 2 ? kiv::Decimal6::fromInt(1) - perTaxaAdmin.div(int64_t(100)) : kiv::Decimal6::fromInt(1);
    auto parcela = [&](Money v) {
        // v × parte / todos × fator, rounded once to cents.
        const Money bruto = Money::fromRaw(kiv::mulDiv128(v.raw(), parte.raw(), todos.raw()));
        return Nutil::RoundValor(bruto.mul(fator), 2);
    };
    return Sugestao{parcela(multa), parcela(juros), parcela(desconto), parcela(bonificado)};
}

// Changes the carrier only on the owner side and only when fine, interest, discount and bonus are
// all zero, so amounts already present are never replaced. Option 1 turns the suggestion off, and
// without a settlement on the tenant side there is nothing to derive it from.
void TnKivDPCalculaValoresBaixas::SugerirValores() {
    if (!Proprietario() || !FRecibo) return;
    TBaixa& b = FRecibo->Baixa();
    if (!b.valorMulta.isZero() || !b.valorJuros.isZero() || !b.valorDesconto.isZero() || !b.valorBonificado.isZero()) return;
    auto& con = kiv::db::TnDMConexao::Atual();
    const int opcao = ConsultasBaixa::OpcaoSugestaoValores(con);
    if (opcao == 1) return;
    const auto ref = FRecibo->Referencia();
    // A receipt without a reference is looked up under company 0.
    const int empresa = ref ? ref->CodigoEscrit() : 0;
    const auto inquilino = ConsultasBaixa::UltimaBaixaInquilino(con, empresa, FRecibo->codigoRecibo);
    if (!inquilino) return;
    const auto parte = ConsultasBaixa::ParteDoProprietario(con, empresa, FRecibo->codigoRecibo, FRecibo->codigoPessoa);
    // The fee is read only for option 2; for other options CalcularSugestao does not use it, so
    // zero is passed.
    const kiv::Decimal6 taxa = opcao == 2 ? ConsultasBaixa::PercentualTaxaAdmin(con, empresa, FRecibo->codigoRecibo) : kiv::Decimal6();
    const auto s = CalcularSugestao(inquilino->multa, inquilino->juros, inquilino->desconto, inquilino->bonificado, parte.parte,
                                    parte.todos, opcao, taxa);
    if (!s) return;
    b.valorMulta = s->multa;
    b.valorJuros = s->juros;
    b.valorDesconto = s->desconto;
    b.valorBonificado = s->bonificado;
}

// Shows the carrier in the parameters. The total comes from getTotalPago at this moment, so it
// follows each change of the parts once a field is left.
void TnKivDPCalculaValoresBaixas::ObjToParam() {
    if (!FRecibo) return;
    carregando_ = true;
    // Clears the flag in a destructor, so an exception from a setter or from getTotalPago cannot
    // leave the change handler switched off for good.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{carregando_};
    const TBaixa& b = FRecibo->Baixa();
    Item(QStringLiteral("pDataPagamento")).SetAsDate(b.dataPagamento);
    Item(QStringLiteral("pSaldoDevedor")).SetAsMoney(FRecibo->getSaldoDevedor());
    Item(QStringLiteral("pValorNominal")).SetAsMoney(b.valorNominal);
    Item(QStringLiteral("pValorBonificacao")).SetAsMoney(b.valorBonificado);
    Item(QStringLiteral("pValorDescontos")).SetAsMoney(b.valorDesconto);
    Item(QStringLiteral("pValorMultas")).SetAsMoney(b.valorMulta);
    Item(QStringLiteral("pValorJuros")).SetAsMoney(b.valorJuros);
    Item(QStringLiteral("pValorTotal")).SetAsMoney(b.getTotalPago());
    Item(QStringLiteral("pObservacao")).SetAsString(b.observacao);
}

// The reverse of ObjToParam for the fields a user can edit. It must run before the carrier is
// priced or checked, otherwise the service would work on older values than those on screen.
void TnKivDPCalculaValoresBaixas::ParamToObj() {
    if (!FRecibo) return;
    TBaixa& b = FRecibo->Baixa();
    b.dataPagamento = Item(QStringLiteral("pDataPagamento")).GetAsDate();
    b.valorNominal = Item(QStringLiteral("pValorNominal")).GetAsMoney();
    b.valorDesconto = Item(QStringLiteral("pValorDescontos")).GetAsMoney();
    b.valorBonificado = Item(QStringLiteral("pValorBonificacao")).GetAsMoney();
    b.valorJuros = Item(QStringLiteral("pValorJuros")).GetAsMoney();
    b.valorMulta = Item(QStringLiteral("pValorMultas")).GetAsMoney();
    b.observacao = Item(QStringLiteral("pObservacao")).Value();
}

void TnKivDPCalculaValoresBaixas::ParamEnter(TnPowerParamItem&) { ParamToObj(); }

// Typed values go to the carrier first, then the carrier is priced if needed, then everything is
// shown again. Leaving any other field only refreshes the total.
void TnKivDPCalculaValoresBaixas::ParamExit(TnPowerParamItem& item) {
    if (!FRecibo) return;
    ParamToObj();
    TBaixa& b = FRecibo->Baixa();
    if (item.Alias.compare(QLatin1String("pDataPagamento"), Qt::CaseInsensitive) == 0) {
        // An empty or invalid date is not priced. After pricing, the nominal is remembered too,
        // since the service may have changed it and that must not count as an edit by the user.
        if (b.dataPagamento.isValid() && b.dataPagamento != FDataPagamentoAnt) {
            TServicoCalcularRecibo().CalcularRecibo(*FRecibo, b.dataPagamento);
            FDataPagamentoAnt = b.dataPagamento;
            FNominalAnt = b.valorNominal;
        }
    } else if (item.Alias.compare(QLatin1String("pValorNominal"), Qt::CaseInsensitive) == 0) {
        // Priced again only when the nominal changed; the owner side keeps its additions
        // (the suggestion), which the pricing of the owner side would zero.
        if (b.valorNominal != FNominalAnt) {
            // A copy, not a reference: b refers to the carrier that CalcularBaixa is about to
            // change, so the earlier additions have to be saved by value.
            const TBaixa antes = b;
            TServicoCalcularRecibo().CalcularBaixa(*FRecibo);
            if (Proprietario()) {
                b.valorMulta = antes.valorMulta;
                b.valorJuros = antes.valorJuros;
                b.valorBonificado = antes.valorBonificado;
            }
            FNominalAnt = b.valorNominal;
        }
    }
    ObjToParam();
}

// Focuses the empty field before raising, so the user lands on it. The message drops the first
// letter of the alias: "pValorTotal" is reported as "ValorTotal".
void TnKivDPCalculaValoresBaixas::ValidarCampoEmBranco(const QString& alias) {
    auto& item = Item(alias);
    if (item.Vazio()) {
        FocarParametro(item);
        throw kiv::Erro(QStringLiteral("O campo %1 está em branco. Verifique!").arg(alias.mid(1)));
    }
}

void TnKivDPCalculaValoresBaixas::Executar() {
    TnDMPowerParam::Executar();
    ParamToObj();
    for (const char* a : {"pDataPagamento", "pValorTotal", "pValorNominal", "pValorJuros", "pValorMultas", "pValorDescontos"})
        ValidarCampoEmBranco(QString::fromLatin1(a));
    // Only the tenant side may pay less than the balance. On the owner side a balance of 500.00
    // with a nominal of 400.00 is refused, except in test mode.
    if (FRecibo && FRecibo->getSaldoDevedor() > FRecibo->Baixa().valorNominal && FRecibo->Lado() != TTipoPessoa::Inquilino &&
        !Nutilconfig::nConfig().ModoTeste())
        throw kiv::Erro(QStringLiteral("Este processo não aceita baixa parcial!"));
    if (FRecibo) FRecibo->Baixa().getTotalPago();  // refuses negative parts before the row takes them
    // Set after all checks that can raise, so the caller never sees "1" for values that were
    // refused.
    Item(QStringLiteral("pAlterado")).SetAsString(QStringLiteral("1"));
    if (Janelas().Mostrado(*this)) Janelas().Fechar(*this);
}

KIV_REGISTRAR_MODULO(TnKivDPCalculaValoresBaixas)

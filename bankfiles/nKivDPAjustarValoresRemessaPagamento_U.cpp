/*
 * Lets the fine, interest and fee of a payment be corrected from two sides that must stay in step.
 * A grid edit reaches antesDeGravar through BeforePost, which recomputes the row's payout and adds
 * the differences to the totals. A total edited in the panel goes through ParamEnter, which
 * remembers its old value, and ParamExit, which has repartir share the new one over the rows.
 * FAtualizacao keeps the two directions from feeding each other: it is false while code writes
 * rows. The opener must add its rows before a total can be changed.
 */
#include "nKivDPAjustarValoresRemessaPagamento_U.h"

#include "Arredondamento.h"
#include "Dialogos.h"
#include "PortaJanelas.h"

#include <QScopeGuard>

using kiv::Money;

const QString TnKivDPAjustarValoresRemessaPagamento::kNegativo = QStringLiteral("O valor deve ser maior ou igual a zero.");
const QString TnKivDPAjustarValoresRemessaPagamento::kSemTitulos = QStringLiteral("O pagamento não possui títulos para repartir o valor.");

namespace {

// The parameter of each total and the column it is shared into.
struct TTotal {
    const char* parametro;
    const char* coluna;
};
constexpr TTotal kTotais[] = {{"pValorMulta", "VALORMULTA"}, {"pValorJuro", "VALORJURO"}, {"pValorTarifa", "VALORTAXA"}};

// Gives nullptr for a parameter that is not one of the three shared totals, such as pValorRepasse;
// ParamEnter and ParamExit use that to ignore it.
const char* colunaDe(const QString& alias) {
    for (const TTotal& t : kTotais)
        if (alias.compare(QLatin1String(t.parametro), Qt::CaseInsensitive) == 0) return t.coluna;
    return nullptr;
}

// Reads the current row, so the four source columns must hold their new values before the call.
// REPASSE 100.00, interest 1.00, fine 2.00 and fee 0.50 give 102.50.
Money invariante(const TnClientDataSet& ds) {
    const auto v = [&](const char* c) { return ds.FieldByName(QLatin1String(c)).AsMoney(); };
    return Nutil::RoundValor(v("REPASSE") + v("VALORJURO") + v("VALORMULTA") - v("VALORTAXA"), 2);
}

}  // namespace

std::vector<Money> TnKivDPAjustarValoresRemessaPagamento::Repartir(Money total, int n) {
    // Refused before the division and before r.back(), which needs at least one element.
    if (n <= 0) throw kiv::Erro(kSemTitulos);
    std::vector<Money> r(size_t(n), total.isZero() ? Money() : Nutil::RoundValor(total.div(int64_t(n)), 2));
    Money soma;
    // The last part is left out of the sum, because it then becomes whatever is missing. For 20.00
    // over three, the quotient rounds to 6.67, the first two add up to 13.34 and the last becomes
    // 6.66. With one part the loop does not run and that part is the whole total.
    for (int i = 0; i + 1 < n; ++i) soma += r[size_t(i)];
    r.back() = Nutil::RoundValor(total, 2) - soma;
    return r;
}

void TnKivDPAjustarValoresRemessaPagamento::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPAjustarValoresRemessaPagamento>(lista, exec, host,
                                                     {.categoria = QString(),
                                                      .caption = QStringLiteral("Ajustar Multa/Juro/Tarifa"),
                                                      .modulos = TnConjuntoModulos{52},
                                                      .criarMenu = false,
                                                      .controlaDireito = false});
}

void TnKivDPAjustarValoresRemessaPagamento::DataModuleCreate() {
    TnDMPowerParamGrid::DataModuleCreate();
    Caption = QStringLiteral("Ajustar Multa/Juro/Tarifa");
    npqPowerParam.Caption = Caption;
    auto valor = [](const char* alias, const char* caption, int pos, const char* grupo) {
        return TnItemDecl{.alias = alias,
                          .caption = caption,
                          .posicao = pos,
                          .grupo = grupo,
                          .dicionario = "DICVALOR",
                          .tipo = TnTipoCampo::Decimal,
                          .obrigatorio = true,
                          .naoGravarValorIni = true};
    };
    // After the zero set below, nothing in this class writes this item, so it keeps showing the
    // payout the opener started with.
    auto inicial = valor("pValorInicial", "Valor Repasse", 0, "Valor Inicial ");
    inicial.habilitado = false;
    npqPowerParam.Adicionar(inicial);
    npqPowerParam.Adicionar(valor("pValorMulta", "Valor Multa (+)", 1, "Valores "));
    npqPowerParam.Adicionar(valor("pValorJuro", "Valor Juro (+)", 2, "Valores "));
    npqPowerParam.Adicionar(valor("pValorTarifa", "Valor Tarifa (-)", 3, "Valores "));
    auto final_ = valor("pValorRepasse", "Valor Repasse (=)", 4, "Valor Final");
    final_.habilitado = false;
    npqPowerParam.Adicionar(final_);
    // Hidden flag for the opener. Both directions of editing set it to "1" and nothing here sets
    // it back, so retyping the old amount still counts as a change.
    npqPowerParam.Adicionar({.alias = "pAlteracao",
                             .caption = "Tem alteracao",
                             .posicao = 5,
                             .grupo = "Valor de Repasse ",
                             .dicionario = "DICSIMNAO",
                             .visivel = false,
                             .padrao = "0",
                             .naoGravarValorIni = true});
    for (const char* a : {"pValorInicial", "pValorMulta", "pValorJuro", "pValorTarifa", "pValorRepasse"})
        Item(QString::fromLatin1(a)).SetAsMoney(Money());
    Item(QStringLiteral("pAlteracao")).SetAsString(QStringLiteral("0"));
    npqPowerParam.OnParamEnter.Ligar([this](TnpqPowerParam&, TnPowerParamItem& i) { ParamEnter(i); });
    npqPowerParam.OnParamExit.Ligar([this](TnpqPowerParam&, TnPowerParamItem& i) { ParamExit(i); });

    TnClientDataSet& ds = nClientDataSet;
    ds.AdicionarInteiro(QStringLiteral("CODIGOESCRIT")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGOTITULO")).DisplayLabel = QStringLiteral("Título");
    ds.AdicionarInteiro(QStringLiteral("CODIGORECIBO")).DisplayLabel = QStringLiteral("Recibo");
    // editavel is true for the fine, interest and fee alone; VALORREPASSE is computed from them
    // and the other amounts come from the opener.
    auto dinheiro = [&](const char* nome, const char* rotulo, bool editavel) {
        TnField& f = ds.AdicionarDecimal(QString::fromLatin1(nome), 15, 2);
        f.DisplayLabel = QString::fromUtf8(rotulo);
        f.DisplayFormat = QStringLiteral("#,##0.00");
        f.ReadOnly = !editavel;
    };
    dinheiro("VALORTITULO", "Valor Título", false);
    TnField& pct = ds.AdicionarDecimal(QStringLiteral("PERCENTUAL"), 15, 6);
    pct.DisplayLabel = QStringLiteral("Percentual");
    pct.DisplayFormat = QStringLiteral("#,##0.00 %");
    pct.ReadOnly = true;
    dinheiro("REPASSE", "Repasse", false);
    dinheiro("VALORMULTA", "Valor Multa", true);
    dinheiro("VALORJURO", "Valor Juro", true);
    dinheiro("VALORTAXA", "Valor Tarifa", true);
    dinheiro("VALORREPASSE", "Valor Repasse", false);
    ds.CreateDataSet();
    // None of the editable columns is in the index, so posting a row in repartir does not move it
    // while the loop walks the dataset. The order also decides which title is last and takes the
    // leftover cents.
    ds.SetIndexFieldNames(QStringLiteral("CODIGOESCRIT;CODIGOTITULO;CODIGORECIBO"));
    ds.BeforeDelete.Ligar([](TnClientDataSet&) { Abort(); });  // rows are never deleted
    ds.BeforeInsert.Ligar([this](TnClientDataSet&) {
        if (!adicionando_) Abort();  // rows come from the opener only
    });
    // This also fires for the rows that AdicionarTitulo and repartir post, which is why
    // antesDeGravar starts by testing FAtualizacao.
    ds.BeforePost.Ligar([this](TnClientDataSet&) { antesDeGravar(); });
    SetDBGridReadOnly(false);
}

void TnKivDPAjustarValoresRemessaPagamento::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    SetTamanhoForm(800, 400);
    SetPosicaoForm(TnPosicaoForm::CentroFormPrincipal);
    SetBordaDialogo(true);
    SetAtalhoExecutar(QStringLiteral("Ctrl+Enter"));
    Item(QStringLiteral("pValorInicial")).Enabled = false;
    Item(QStringLiteral("pValorRepasse")).Enabled = false;
    FAtualizacao = true;
}

void TnKivDPAjustarValoresRemessaPagamento::AdicionarTitulo(int codigoEscrit, int codigoTitulo, int codigoRecibo, Money valorTitulo,
                                                            kiv::Decimal6 percentual, Money repasse, Money multa, Money juro,
                                                            Money tarifa) {
    TnClientDataSet& ds = nClientDataSet;
    adicionando_ = true;
    const bool atualizacao = FAtualizacao;
    FAtualizacao = false;  // the opener's rows are already in its totals
    // Restores both flags on an exception too. Otherwise the user could insert rows, and later
    // grid edits would no longer reach the totals.
    auto fim = qScopeGuard([&] {
        adicionando_ = false;
        FAtualizacao = atualizacao;
    });
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOESCRIT")).SetAsInteger(codigoEscrit);
    ds.FieldByName(QStringLiteral("CODIGOTITULO")).SetAsInteger(codigoTitulo);
    ds.FieldByName(QStringLiteral("CODIGORECIBO")).SetAsInteger(codigoRecibo);
    ds.FieldByName(QStringLiteral("VALORTITULO")).SetAsMoney(valorTitulo);
    ds.FieldByName(QStringLiteral("PERCENTUAL")).SetAsDecimal6(percentual);
    ds.FieldByName(QStringLiteral("REPASSE")).SetAsMoney(repasse);
    ds.FieldByName(QStringLiteral("VALORMULTA")).SetAsMoney(multa);
    ds.FieldByName(QStringLiteral("VALORJURO")).SetAsMoney(juro);
    ds.FieldByName(QStringLiteral("VALORTAXA")).SetAsMoney(tarifa);
    // Must follow the amounts it is computed from. antesDeGravar returns at once during this post,
    // so it does not fill the column.
    ds.FieldByName(QStringLiteral("VALORREPASSE")).SetAsMoney(invariante(ds));
    ds.Post();
}

// A row edited in the grid: its payout follows the invariant and its change moves the totals.
void TnKivDPAjustarValoresRemessaPagamento::antesDeGravar() {
    TnClientDataSet& ds = nClientDataSet;
    if (!FAtualizacao) return;
    ds.FieldByName(QStringLiteral("VALORREPASSE")).SetAsMoney(invariante(ds));
    const auto mudanca = [&](const char* c) {
        const TnField& f = ds.FieldByName(QLatin1String(c));
        // OldValue is the field before this edit, so the totals move by the difference and not by
        // the full amount; a null counts as zero. A fine going from 2.00 to 5.00 adds 3.00 to
        // pValorMulta and to pValorRepasse.
        const QVariant antes = f.OldValue();
        const Money velho = antes.isNull() ? Money() : Money::fromDecimal(antes.value<kiv::Decimal>());
        return Nutil::RoundValor(f.AsMoney() - velho, 2);
    };
    const Money multa = mudanca("VALORMULTA"), juro = mudanca("VALORJURO"), tarifa = mudanca("VALORTAXA");
    if (multa.isZero() && juro.isZero() && tarifa.isZero()) return;
    Item(QStringLiteral("pAlteracao")).SetAsString(QStringLiteral("1"));
    const auto somar = [&](const char* alias, Money d) {
        Item(QLatin1String(alias)).SetAsMoney(Item(QLatin1String(alias)).GetAsMoney() + d);
    };
    somar("pValorMulta", multa);
    somar("pValorJuro", juro);
    somar("pValorTarifa", tarifa);
    Item(QStringLiteral("pValorRepasse"))
        .SetAsMoney(Nutil::RoundValor(Item(QStringLiteral("pValorRepasse")).GetAsMoney() + juro + multa - tarifa, 2));
}

void TnKivDPAjustarValoresRemessaPagamento::ParamEnter(TnPowerParamItem& item) {
    // This may run antesDeGravar and move the totals, so it has to come before the value is
    // remembered; otherwise ParamExit would compare with an outdated total.
    nClientDataSet.CheckBrowseMode();  // leaving the grid posts its edit
    if (colunaDe(item.Alias)) FValorParametro = item.GetAsMoney();
}

void TnKivDPAjustarValoresRemessaPagamento::ParamExit(TnPowerParamItem& item) {
    const char* coluna = colunaDe(item.Alias);
    if (!coluna) return;
    Money total = item.GetAsMoney();
    const bool negativo = total.isNegative();
    // A negative entry is handled as zero: the zero is shared like any other change, and the error
    // is raised at the very end, once item, rows and payout agree.
    if (negativo) {
        total = Money();
        item.SetAsMoney(total);
    }
    // Leaving a control without changing it must not share again, since that would overwrite
    // amounts typed title by title in the grid.
    if (total != FValorParametro) {
        if (nClientDataSet.IsEmpty()) {
            item.SetAsMoney(FValorParametro);  // nothing to share it over: the total stays as it was
            throw kiv::Erro(kSemTitulos);
        }
        Item(QStringLiteral("pAlteracao")).SetAsString(QStringLiteral("1"));
        repartir(QString::fromLatin1(coluna), total);
        FValorParametro = total;
    }
    if (negativo) throw kiv::Erro(kNegativo);
}

void TnKivDPAjustarValoresRemessaPagamento::repartir(const QString& campo, Money total) {
    TnClientDataSet& ds = nClientDataSet;
    // Computed before FAtualizacao is cleared, so an error for zero rows leaves the flag as it
    // was.
    const auto partes = Repartir(total, ds.RecordCount());
    FAtualizacao = false;
    ds.DisableControls();
    auto fim = qScopeGuard([&] {
        FAtualizacao = true;
        ds.EnableControls();
    });
    Money soma;
    size_t i = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++i) {
        ds.Edit();
        ds.FieldByName(campo).SetAsMoney(partes[i]);
        // antesDeGravar does nothing during this loop, so the row's payout is recomputed here.
        ds.FieldByName(QStringLiteral("VALORREPASSE")).SetAsMoney(invariante(ds));
        ds.Post();
        soma += ds.FieldByName(QStringLiteral("VALORREPASSE")).AsMoney();
    }
    ds.First();
    Item(QStringLiteral("pValorRepasse")).SetAsMoney(Nutil::RoundValor(soma, 2));
}

void TnKivDPAjustarValoresRemessaPagamento::Executar() {
    TnDMPowerParamGrid::Executar();
    // Posts a grid edit still open, so the last row typed also reaches the totals and pAlteracao
    // before the form closes.
    nClientDataSet.CheckBrowseMode();
    if (Janelas().Mostrado(*this)) Janelas().Fechar(*this);
}

KIV_REGISTRAR_MODULO(TnKivDPAjustarValoresRemessaPagamento)

/*
 * Settles open receivables from a bank's return file: it reads the file's items, matches them by
 * our-number with open titles of the rental, financial and sales modules, lists the matches in a
 * grid and settles the rows that are marked. Executar clears the previous run, loads the
 * configuration and the file and then calls the searches in turn; the set of found items they
 * share keeps an item taken by one search away from the next. Each row carries the index of its
 * item in IXREG, by which a save later finds the rows to remove. actGravarExecute does its checks
 * first, then saves module by module in separate transactions, and rows leave the grid after their
 * commit. The mark counters and FTotais follow the marks, so code that marks or removes rows has
 * to keep them in step.
 */
#include "nKivDPRetornoBancario_U.h"
#include "EmpresaSelecionada.h"

#include "ArquivoCobranca.h"
#include "ConsultasBaixaRecibo.h"
#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "IntegracaoKivYst.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "Relatorios.h"
#include "ReceberFinanceiro.h"
#include "ServicoBaixaRecibo.h"
#include "TitulosVendas.h"
#include "Textos.h"
#include "TnDMConexao.h"
#include "ValidacoesIntegracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>

using kiv::Money;
using kiv::banco::TBoleto;

const QString TnKivDPRetornoBancario::kCaption = QStringLiteral("Gerar Recebimento pelo Arquivo de Retorno Bancário");
const QString TnKivDPRetornoBancario::kSemConta = QStringLiteral(
    "Nenhuma conta do plano de contas encontrada para o banco em questão. Gentileza cadastrar para prosseguir com a operação.");
const QString TnKivDPRetornoBancario::kSemContaCaixa =
    QStringLiteral("Não é possível prosseguir sem a informação da conta para integração do módulo de Vendas.");
const QString TnKivDPRetornoBancario::kSemArquivo = QStringLiteral("O arquivo de retorno \"%1\" não foi encontrado.");
// Used as a heading in the message tree, and also quoted inside kNadaABaixar, which sends the user
// to that heading. Change both texts together.
const QString TnKivDPRetornoBancario::kNaoEncontrados = QStringLiteral("Títulos não encontrados ");
const QString TnKivDPRetornoBancario::kNaoLiquidam = QStringLiteral("Ocorrências que não liquidam títulos (nada a baixar)");
const QString TnKivDPRetornoBancario::kDuplicados = QStringLiteral("Itens repetidos no arquivo (o título já está na lista)");
// %1 takes the number of the slip configuration. Executar shows this when the file has payments
// but none of the searches produced a row.
const QString TnKivDPRetornoBancario::kNadaABaixar = QStringLiteral(
    "Nenhum pagamento do arquivo corresponde a um título em aberto da configuração de boleto nº %1: confira o arquivo e a "
    "configuração escolhidos (os pagamentos estão em \"Títulos não encontrados\").");
const QString TnKivDPRetornoBancario::kSemConfiguracao = QStringLiteral("A configuração de boleto nº %1 não existe na empresa %2.");

namespace {

// Name of the mark column. Its value is the text "1" for a marked row; other values count as
// unmarked.
const QString kBaixar = QStringLiteral("BAIXAR");
// These three texts are shown in the MODULO column and also serve as keys: alternar,
// configurarMensagens and marcadas compare the stored value with them. Changing one through its
// constant keeps the comparisons intact.
const QString kLocacao = QStringLiteral("Locação");
const QString kFinanceiro = QStringLiteral("Financeiro");
const QString kVendas = QStringLiteral("Vendas");
// The colon is part of the field name. marcadas reads the column through a literal of its own, so
// both places must change together. The value is 1 for a commission and 0 for an instalment, as
// the two halves of the sales query write it.
const QString kTipoParcela = QStringLiteral("TIPOPARCELAVENDA:");

// Above this many our-numbers a search reads every open slip of the configuration instead
// of listing them in the statement (a statement's text has a size limit).
constexpr int kMaxListaNossoNumero = 1000;

QString fmt(Money m) { return m.toStringBR(2); }
QString data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The key of an item: its our-number as an integer written by this code, "0" when it is
// not a positive number.
QString chave(const TBoleto& b) {
    // "000123" becomes "123", so leading zeros in the file do not prevent a match with the number
    // stored in the database. Blank text, letters, zero and a number too large for 64 bits end as
    // "0".
    bool ok = false;
    const qlonglong n = b.NossoNumero.trimmed().toLongLong(&ok);
    return ok && n > 0 ? QString::number(n) : QStringLiteral("0");
}

// The our-numbers of the liquidating items as an IN list of texts (integers this code
// wrote); empty when there are too many to list.
QString filtroNossoNumero(const kiv::banco::TBoletoList& itens, const QString& coluna) {
    // Repeated numbers are listed once. Liquidating items 101, 101, 0 and 205 give " AND
    // B.NOSSONUMERO IN ('101','205')" when the column is B.NOSSONUMERO. The values are quoted
    // because the column is compared as text.
    QSet<QString> vistos;
    QStringList l;
    for (int i = 0; i < itens.GetCountItems(); ++i) {
        const TBoleto& b = *itens.GetItem(i);
        const QString k = chave(b);
        if (!b.Liquidacao || k == u"0" || vistos.contains(k)) continue;
        vistos.insert(k);
        l << QLatin1Char('\'') + k + QLatin1Char('\'');
    }
    // With nothing to look for, the statement still runs and returns no rows. An empty text could
    // not stand for this case, since it means the opposite: no restriction on the our-number.
    if (l.isEmpty()) return QStringLiteral(" AND 1 = 0");
    // Dropping the condition only widens what is read. The searches look each item up again by its
    // key in memory, so the extra slips never become rows.
    if (l.size() > kMaxListaNossoNumero) return {};
    return QStringLiteral(" AND %1 IN (%2)").arg(coluna, l.join(u','));
}

// Digits of a text without leading zeros.
QString numero(const QString& t) {
    // "0012-3" gives "123". A text of zeros, or one without digits, gives an empty result, which
    // CabecalhoDaConta then rejects as too short to compare.
    QString d;
    for (QChar c : t)
        if (c.isDigit()) d += c;
    while (d.size() > 1 && d.startsWith(QLatin1Char('0'))) d.remove(0, 1);
    return d == u"0" ? QString() : d;
}

// The properties of a sale, as a column of the sales search.
const QString kImoveisVenda = QStringLiteral(
    "CAST((SELECT LIST(VI.CODIGOIMOVEL, ', ') FROM VENDAIMOVEL VI WHERE VI.CODIGOESCRIT = REC.CODIGOESCRIT AND "
    "VI.CODIGOVENDA = REC.CODIGOVENDA) AS VARCHAR(200)) IMOVEIS");

// For these bank codes buscarLocacao also tries to read a contract and a month from the item's own
// texts, and then requires the receipt to agree with both. For other codes the our-number alone
// decides.
bool controleDoBanco(const QString& banco) { return banco == u"341" || banco == u"237" || banco == u"748"; }

// What a receivable's row (financial or sales module) takes from its item: the amounts as the
// bank reported them, the payment date (the credit date, else `semData`), unmarked, the item.
void ValoresDoItem(TnClientDataSet& ds, const TBoleto& b, int item, QDate semData) {
    // Fills the fields that the financial and sales rows have in common; the caller must already
    // have called Append and posts the record afterwards. Interest, fine, discount and tariff are
    // written twice, once to the column of the bank's amount and once to the column that totals
    // and saves read.
    auto f = [&](const char* n) -> TnField& { return ds.FieldByName(QLatin1String(n)); };
    f("VALORJUROS").SetAsMoney(b.ValorMoraJuros);
    f("JUROS").SetAsMoney(b.ValorMoraJuros);
    f("VALORMULTA").SetAsMoney(b.ValorMulta);
    // MULTA is the amount that gets settled. In rental rows VALORMULTA has another meaning: there
    // it holds the receipt's full value with the fine included.
    f("MULTA").SetAsMoney(b.ValorMulta);
    f("VALORDESCONTO").SetAsMoney(b.ValorDesconto);
    f("DESCONTO").SetAsMoney(b.ValorDesconto);
    f("VALORTARIFA").SetAsMoney(b.ValorDespesaCobranca);
    f("TARIFAS").SetAsMoney(b.ValorDespesaCobranca);
    f("VALORPAGO").SetAsMoney(b.ValorPago);
    // Only rental receipts have a bonus to split off, so these rows carry zero and the bonus total
    // is not affected by them.
    f("BONIFICACAO").SetAsMoney(Money());
    f("JUROSMULTA").SetAsMoney(b.ValorMoraJuros + b.ValorMulta);
    // The occurrence date of the item is preferred. The searches pass FDataIntegracao as the
    // fallback, so a row gets a payment date even when the item brings no valid one.
    f("DATAPAGAMENTO").SetAsDate(b.DataOcorrencia.isValid() ? b.DataOcorrencia : semData);
    f("BAIXAR").SetAsString(QStringLiteral("0"));
    // Index of the item in FItens. Sorting the grid does not change it, which lets removerLinhas
    // recognise the row after a save.
    f("IXREG").SetAsInteger(item);
}

}  // namespace

// Binds the column names of the financial query to the members, then copies the current record
// into them. The dataset must already stand on the wanted row; buscarFinanceiro calls SetRecNo
// just before. A new member needs both its column in that query and its line here.
void TMapFinanceiro::Ler(const TnClientDataSet& ds) {
    TnFieldMapper m;
    m.Mapear(QStringLiteral("CODIGORECEBERCAB"), CODIGORECEBERCAB)
        .Mapear(QStringLiteral("CodigoEscrit"), CodigoEscrit)
        .Mapear(QStringLiteral("CODIGORECEBER"), CODIGORECEBER)
        .Mapear(QStringLiteral("CODIGOCONTA"), CODIGOCONTA)
        .Mapear(QStringLiteral("CODIGOPESSOAFIN"), CODIGOPESSOAFIN)
        .Mapear(QStringLiteral("SITUACAOREC"), SITUACAOREC)
        .Mapear(QStringLiteral("DOCUMENTOREC"), DOCUMENTOREC)
        .Mapear(QStringLiteral("HISTORICOREC"), HISTORICOREC)
        .Mapear(QStringLiteral("DATALANCAMENTOREC"), DATALANCAMENTOREC)
        .Mapear(QStringLiteral("DATAVENCIMENTOREC"), DATAVENCIMENTOREC)
        .Mapear(QStringLiteral("VALORREC"), VALORREC)
        .Mapear(QStringLiteral("SALDOREC"), SALDOREC)
        .Mapear(QStringLiteral("NOMINALREC"), NOMINALREC)
        .Mapear(QStringLiteral("JUROREC"), JUROREC)
        .Mapear(QStringLiteral("MULTAREC"), MULTAREC)
        .Mapear(QStringLiteral("DESCONTOREC"), DESCONTOREC)
        .Mapear(QStringLiteral("TARIFAREC"), TARIFAREC)
        .Mapear(QStringLiteral("ORIGEMREC"), ORIGEMREC)
        .Mapear(QStringLiteral("PARCELAREC"), PARCELAREC)
        .Mapear(QStringLiteral("CODIGOBOLETO"), CODIGOBOLETO)
        .Mapear(QStringLiteral("VALORDOCUMENTO"), VALORDOCUMENTO)
        .Mapear(QStringLiteral("NOSSONUMERO"), NOSSONUMERO)
        .Mapear(QStringLiteral("NOME"), NOME);
    // The members receive their values in this call; the chain above only registers where each
    // column goes.
    m.Ler(ds);
}

// ---- rules ------------------------------------------------------------------------------------

TnKivDPRetornoBancario::TDivisao TnKivDPRetornoBancario::Dividir(Money D, Money B, Money M, Money P, Money X) {
    // Splits a payment into fine, interest, bonus and discount. D is the face value, B the value
    // with the bonus deducted, M the value with the fine added, P what was paid and X the
    // reduction reported by the bank. Later lines may overwrite what earlier ones set, so their
    // order is part of the rule.
    TDivisao r;
    // What exceeds the face value is fine first, up to M - D, and the rest is interest. With D
    // 1000, M 1100 and P 1130 the excess is 130: fine 100 and interest 30. With P 1060 the whole
    // 60 is fine.
    if (P > D) {
        r.multa = P - D;
        if (r.multa > M - D) {
            r.juros = r.multa - (M - D);
            r.multa = M - D;
        }
    }
    // The full bonus is the starting point, and the lines below reduce or cancel it. With D 1000
    // and B 900 it is 100.
    const Money Q = D - B;
    r.bonificacao = Q;
    // A reduction reported by the bank that is larger than the bonus leaves its excess as
    // discount: X 120 against a bonus of 100 gives 20.
    if (X > Q) r.desconto = X - Q;
    // A payment below the bonus value sets the discount from the amounts themselves and replaces
    // what the bank's figure gave. With B 900 and P 880 the discount is 20 and the bonus stays
    // 100, which together explain the 120 not paid.
    if (B > P) r.desconto = B - P;
    // Between B and D just part of the bonus was used. With D 1000, B 900 and P 950 the bonus
    // drops from 100 to 50, so that face less bonus equals the payment.
    if (B < P && P < D) r.bonificacao = r.bonificacao - (P - B);
    // A payment of the full face value or more used no bonus. This comes last, so it prevails over
    // the amount set above.
    if (D <= P) r.bonificacao = Money();
    return r;
}

// Reads a control text made of an optional C, the contract number, a P and then year and month in
// two digits each. "C123P2405" gives contract 123 and 1 May 2024, and "123P2405" gives the same.
// Text after the four digits is ignored, and a text that does not fit gives nullopt instead of an
// error.
std::optional<TnKivDPRetornoBancario::TControle> TnKivDPRetornoBancario::LerControle(const QString& texto) {
    const QString t = texto.trimmed();
    const int c = t.indexOf(QLatin1Char('C'));
    // The P is searched from the C onwards, so a P that stands earlier in the text is not taken
    // for the separator.
    const int p = t.indexOf(QLatin1Char('P'), c < 0 ? 0 : c);
    if (p < 0) return std::nullopt;
    const QString digitos = t.mid(c < 0 ? 0 : c + 1, p - (c < 0 ? 0 : c + 1));
    bool ok = false;
    const int contrato = digitos.toInt(&ok);
    // An empty or non-numeric stretch between the letters, or a contract of zero, means that the
    // text is not a control.
    if (!ok || contrato <= 0) return std::nullopt;
    const QString aa = t.mid(p + 1, 2), mm = t.mid(p + 3, 2);
    bool okA = false, okM = false;
    const int ano = aa.toInt(&okA), mes = mm.toInt(&okM);
    // mid() returns fewer characters near the end of the text, so the sizes are checked too.
    // Otherwise "C12P245" would pass with month 5.
    if (aa.size() != 2 || mm.size() != 2 || !okA || !okM) return std::nullopt;
    // The two-digit year counts from 2000, and the day is set to the first. buscarLocacao compares
    // this date for equality with the receipt's reference date, so that one has to be the first of
    // the month as well. Month 0 or 13 gives an invalid date and is rejected on the next line.
    const QDate comp(2000 + ano, mes, 1);
    if (!comp.isValid()) return std::nullopt;
    return TControle{contrato, comp};
}

// Tells whether the file's first line mentions the configured account or beneficiary code. The
// digits of one block of the line are joined, without punctuation or spaces, and either number may
// occur anywhere among them. The block depends on the layout: characters 33 to 72 for layout 240,
// characters 27 to 46 otherwise.
bool TnKivDPRetornoBancario::CabecalhoDaConta(const QString& linha, int leiaute, const QString& conta, const QString& cedente) {
    const QString bloco = leiaute == 240 ? linha.mid(32, 40) : linha.mid(26, 20);
    QString digitos;
    for (QChar ch : bloco)
        if (ch.isDigit()) digitos += ch;
    // An account "0012-3" is searched as "123" and is found in a block reading "00012 3". Numbers
    // with fewer than three digits are left out, because they would occur by chance in nearly any
    // block. If neither number qualifies, the file is refused.
    for (const QString& alvo : {numero(conta), numero(cedente)})
        if (alvo.size() >= 3 && digitos.contains(alvo)) return true;
    return false;
}

// ---- set-up -----------------------------------------------------------------------------------

void TnKivDPRetornoBancario::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    // One action per host (every action carries the class's name): the rental and
    // financial modules under "Boletos", the sales module under its own group.
    if (CriarAcao<TnKivDPRetornoBancario>(
            lista, exec, host,
            {.categoria = QStringLiteral("02 Movimentos\\40 Boletos"), .caption = kCaption, .index = 45, .imagem = 189,
             .modulos = TnConjuntoModulos{51, 52}}))
        return;
    // Reached when the first registration did not apply to the host, so one host does not receive
    // both actions.
    CriarAcao<TnKivDPRetornoBancario>(lista, exec, host,
                                      {.categoria = QStringLiteral("02 Movimentos\\46 -Boletos"), .caption = kCaption, .index = 45,
                                       .imagem = 189, .modulos = TnConjuntoModulos{53}});
}

// Declares the parameters, the grid options and the fields of the row dataset. The inherited part
// runs first, and CreateDataSet comes after the last field, since the dataset is built from the
// definitions added up to that point.
void TnKivDPRetornoBancario::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = kCaption;
    npqPowerParam.Caption = kCaption;
    npqPowerParam.Adicionar(ParametroEmpresaSelecionada({.posicao = 0, .visivel = false}));
    npqPowerParam.Adicionar(
        {.alias = "pCaminhoArquivo", .caption = "Arquivo", .posicao = 5, .dicionario = "DICARQUIVOABRIR", .obrigatorio = true, .ctrl = ntcArquivo});
    npqPowerParam.Adicionar({.alias = "pConfiguracaoBoleto",
                             .caption = "Configuração Boleto",
                             .posicao = 10,
                             .dicionario = "CODIGOEMPRESACFGBOLETO",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true});
    // The codes are tested at save time: salvarLocacao looks for 0, salvarVendas for 1
    // (commissions) and 2 (instalments). With nothing chosen no report is opened.
    npqPowerParam.Adicionar({.alias = "pImprimirRecibo",
                             .caption = "Imprimir Recibo Recebimento",
                             .posicao = 15,
                             .hint = "Informe quais recibos deseja que sejam impressos após salvar os recebimentos",
                             .ctrl = ntcCheckListBox,
                             .nomesValores = "0=Locação;1=Vendas - Comissões;2=Vendas - Parcelas"});
    // Kept in a set of its own, which DepoisConfigurar places on the tab next to the grid. The
    // account is not mandatory here because it matters only when sales rows are marked, which
    // actGravarExecute checks.
    AdicionarConjuntoParametros(QStringLiteral("Integração Financeiro Vendas"))
        .Adicionar({.alias = "pContaCaixa",
                    .caption = "Conta Caixa",
                    .posicao = 0,
                    .grupo = "Vendas",
                    .dicionario = "CodigoConta",
                    .tipo = TnTipoCampo::Inteiro});
    SetDBGridOrdenar(true);
    // The cells cannot be edited by hand. Marks change through alternar, which adjusts the
    // counters and totals in the same step.
    SetDBGridReadOnly(true);
    SetPesquisa(false);
    SetMsgExibir(false);
    SetMsgTreeExibir(true);
    FMostrarMsg = true;

    TnClientDataSet& ds = nClientDataSet;
    auto campo = [](TnField& f, const QString& rotulo, bool visivel) -> TnField& {
        f.DisplayLabel = rotulo;
        f.Visible = visivel;
        return f;
    };
    // Money columns share precision and format here; a column with another format can pass it as
    // the last argument.
    auto valor = [&](const QString& nome, const QString& rotulo, bool visivel, const char* formato = "#,##0.00") -> TnField& {
        TnField& f = campo(ds.AdicionarDecimal(nome, 14, 2), rotulo, visivel);
        f.DisplayFormat = QString::fromLatin1(formato);
        return f;
    };
    campo(ds.AdicionarInteiro("CodigoEscrit"), "Empresa", false);
    campo(ds.AdicionarTexto("CODIGOIMOVEL", 200), "Imóvel", false);
    campo(ds.AdicionarTexto("CODIGOPESSOAFIN", 40), "Pessoa", true);
    campo(ds.AdicionarTexto("NOMECLIENTE", 100), "Nome / Razão Social", true);
    campo(ds.AdicionarInteiro("CODIGORECIBO"), "Recibo", false);
    campo(ds.AdicionarTexto("NOSSONUMERO", 20), "Nosso Número", true);
    campo(ds.AdicionarData("DATAREFERENCIA"), "Competência", false);
    campo(ds.AdicionarData("DATAVENCIMENTO"), "Data Vencimento", true);
    campo(ds.AdicionarData("DATAVENCBONIFC"), "Data Bonificação", false);
    campo(ds.AdicionarData("DATAVENCMULTA"), "Data Multa", false);
    campo(ds.AdicionarData("DATALANCAMENTO"), "Data Lançamento", false);
    valor("VALORDOCUMENTO", "Valor Documento", true);
    // This group of columns keeps the amounts as the bank reported them for financial and sales
    // rows. The columns with the caption prefix further down hold the amounts that are totalled
    // and settled.
    valor("VALORDESCONTO", "Desconto do banco", false);
    valor("VALORJUROS", "Juros do banco", false);
    valor("VALORTARIFA", "Tarifa do banco", false);
    valor("VALORBONIFICADO", "Valor Bonificado", false);
    valor("VALORMULTA", "Valor com Multa", false);
    campo(ds.AdicionarInteiro("OPERACAO"), "Operação", false);
    const QString g = QStringLiteral("Informação|");
    valor("BONIFICACAO", g + "Bonificação", true);
    valor("DESCONTO", g + "Desconto", true);
    valor("MULTA", g + "Multa", false);
    valor("JUROSMULTA", g + "Juros/Multa", true);
    valor("JUROS", g + "Juros", false);
    valor("TARIFAS", g + "Tarifas", true);
    valor("VALORPAGO", g + "Valor Pago", true);
    campo(ds.AdicionarData("DATAPAGAMENTO"), g + "Data Pagamento", true);
    TnField& marca = campo(ds.AdicionarTexto(kBaixar, 1), "Baixar", false);
    // Tied to a yes/no dictionary, which fits the "1" and "0" stored in the column.
    marca.Definicao.Dicionario = QStringLiteral("DICSIMNAO");
    campo(ds.AdicionarInteiro("CODIGOTITULO"), "Título", false);
    campo(ds.AdicionarTexto("MODULO", 20), "Módulo", true);
    campo(ds.AdicionarTexto("OBS", 200), "Observação", true);
    // In sales rows this column holds the sale code, not a header of the financial module. The
    // module of the row decides how the two code columns are read.
    campo(ds.AdicionarInteiro("CODIGORECEBERCAB"), "Cabeçalho", false);
    campo(ds.AdicionarInteiro("CODIGORECEBER"), "Parcela", false);
    campo(ds.AdicionarInteiro("CODIGOCONTA"), "Conta", false);
    campo(ds.AdicionarInteiro("SITUACAO"), "Situação", false);
    campo(ds.AddField(kTipoParcela, TnTipoCampo::Inteiro), "Tipo Parcela", false);
    valor("VALORPARCELA", "Valor Parcela", false);
    // Not meant for display. It links the row to its item in FItens and stays the same when the
    // grid is sorted.
    campo(ds.AdicionarInteiro("IXREG"), "Item", false);
    ds.CreateDataSet();
    nDBGrid.CampoMarca = kBaixar;
    nDBGrid.LinhaInteira = true;
    // Abort refuses the deletion, so a row cannot vanish while its mark still counts in the
    // totals. limpar and removerLinhas raise removendo_ around their own emptying of the dataset.
    ds.BeforeDelete.Ligar([this](TnClientDataSet&) {
        if (!removendo_) Abort();  // rows leave the grid only when a save settled them
    });
    SetTemAlteracao(false);
}

// Builds the tab once the form is configured: extra parameters, grid, button and totals panel.
// FBtnSelTodos and FPainelTotais do not exist before this, which is why other methods test them
// before use.
void TnKivDPRetornoBancario::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    FTabPrincipal = CriarTab(QStringLiteral("Recebimentos"));
    for (const auto& extra : ConjuntosExtras()) ColocarParametros(FTabPrincipal, *extra);
    ColocarGrade(FTabPrincipal);
    // Without a form the button is not created and its pointer stays null.
    if (TemFormulario()) {
        FBtnSelTodos = CriarToolButton(
            QStringLiteral("Selecionar todos recibos"), QStringLiteral("Selecionar todos recibos"), 196, [this] { actSelTodos(); },
            QStringLiteral("Ctrl+Ins"));
        FBtnSelTodos->Enabled = false;
    }
    // The control names given here are the keys mostrarTotais uses to set the values, so a total
    // renamed here must be renamed there.
    FPainelTotais = FTabPrincipal->CriarPainelTotais(QStringLiteral("pnlTotais"));
    FPainelTotais->Adicionar(QStringLiteral("edTotalValorPago"), QStringLiteral("Total Pago"));
    FPainelTotais->Adicionar(QStringLiteral("edTotalTarifas"), QStringLiteral("Total Tarifas"));
    FPainelTotais->Adicionar(QStringLiteral("edTotalJurosMulta"), QStringLiteral("Total Juros/Multa"));
    FPainelTotais->Adicionar(QStringLiteral("edTotalBonificacao"), QStringLiteral("Total Bonificação"));
    FPainelTotais->Adicionar(QStringLiteral("edTotalDesconto"), QStringLiteral("Total Desconto"));
    mostrarTotais();
    SetTemAlteracao(false);
    Item(QStringLiteral("pCodigoEscrit")).Visible = false;
}

// ---- the run ----------------------------------------------------------------------------------

void TnKivDPRetornoBancario::limpar() {
    // These nodes belong to the message tree of the previous run. Resetting them makes the next
    // run create its headings anew instead of hanging messages on old ones.
    FNoMsgTitNaoEncontrado = FNoMsgMaiorVencimento = FNoMsgMaiorBonificacao = FNoMsgBonifData = FNoMsgMenorBonifc = FNoMsgMenorMulta =
        FNoMsgMenorVencimento = FNoMsgTransacao = nullptr;
    FItensMarcados = FItensMarcadosVendas = 0;
    FTotais = {};
    FItens.Clear();
    FListaNossoNro.clear();
    {
        // The dataset is emptied with the flag raised so that the BeforeDelete handler lets it
        // happen. The guard lowers the flag even if the call throws; otherwise deletions would
        // stay allowed afterwards.
        removendo_ = true;
        auto fim = qScopeGuard([this] { removendo_ = false; });
        nClientDataSet.EmptyDataSet();
    }
    SetTemAlteracao(false);
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    mostrarTotais();
}

// Account and agency are joined with LEFT JOIN, so a configuration without them is still found and
// gets its own message instead of "does not exist". The company's code serves as the person code
// that owns the bank account.
TnKivDPRetornoBancario::TConfiguracao TnKivDPRetornoBancario::lerConfiguracao(int empresa, int configuracao) {
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT T2.CARTEIRA, T2.CODIGOCONTABANC, T2.CODIGOCEDENTE, T3.NRCONTABANC, T4.CODIGOBANCO FROM EMPRESACFGBOLETO T2 "
                       "LEFT JOIN PESSOACONTABANC T3 ON T3.CODIGOPESSOAFIN = T2.CODIGOESCRIT AND T3.CODIGOCONTABANC = T2.CODIGOCONTABANC "
                       "LEFT JOIN AGENCIABANC T4 ON T4.CODIGOAGENCIABANC = T3.CODIGOAGENCIABANC "
                       "WHERE T2.CODIGOESCRIT = :e AND T2.CODIGOEMPRESACFGBOLETO = :c"),
        {{QStringLiteral("e"), empresa}, {QStringLiteral("c"), configuracao}});
    if (q->IsEmpty()) EnParam(Item(QStringLiteral("pConfiguracaoBoleto")), kSemConfiguracao.arg(configuracao).arg(empresa));
    if (q->FieldByName(QStringLiteral("CODIGOBANCO")).IsNull())
        EnParam(Item(QStringLiteral("pConfiguracaoBoleto")),
                QStringLiteral("A configuração de boleto nº %1 não possui banco: informe a conta bancária e a agência.").arg(configuracao));
    TConfiguracao c;
    // The bank code becomes a text of three digits: 1 gives "001" and 341 stays "341". The
    // comparisons in this module are made on that text, so the padding matters.
    c.banco = QStringLiteral("%1").arg(q->FieldByName(QStringLiteral("CODIGOBANCO")).AsInteger(), 3, 10, QLatin1Char('0'));
    c.carteira = q->FieldByName(QStringLiteral("CARTEIRA")).AsInteger();
    c.contaBanc = q->FieldByName(QStringLiteral("CODIGOCONTABANC")).AsInteger();
    c.conta = q->FieldByName(QStringLiteral("NRCONTABANC")).AsString();
    c.cedente = q->FieldByName(QStringLiteral("CODIGOCEDENTE")).AsString();
    return c;
}

// Reads the return file into FItens and sets the posting date. The items go to a local list first
// and reach FItens only after the header check, so a file of another account leaves the module
// without items.
void TnKivDPRetornoBancario::lerArquivo(const TConfiguracao& cfg) {
    const QString caminho = Param(QStringLiteral("pCaminhoArquivo")).trimmed();
    // The file is opened here for its first line alone; the reader opens it again by name. A path
    // that is empty, names a folder or cannot be opened gets the same message.
    QFile f(caminho);
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile() || !f.open(QIODevice::ReadOnly))
        EnParam(Item(QStringLiteral("pCaminhoArquivo")), kSemArquivo.arg(QDir::toNativeSeparators(caminho)));
    // Latin-1 maps each byte to one character, so the fixed positions used by CabecalhoDaConta are
    // not shifted by accented letters.
    const QString primeira = QString::fromLatin1(f.readLine()).trimmed();
    f.close();
    kiv::banco::TBoletoList lidos(true);
    kiv::banco::TArquivoCobranca leitor;
    leitor.Boletos = &lidos;
    leitor.Direcao = kiv::banco::TArquivoCobranca::dirRetorno;
    leitor.CodigoBanco = cfg.banco;
    // Some banks ask for a fixed layout here. The layout really read is taken from LeiauteLido()
    // afterwards, because the header check needs to know where to look.
    leitor.Leiaute = (cfg.banco == u"341" || cfg.banco == u"001" || cfg.banco == u"353") ? 1 : 0;
    leitor.NomeArquivo = caminho;
    leitor.Carteira = cfg.carteira;
    leitor.LerRetorno();
    // A file of another account would settle titles this account never charged.
    if (!CabecalhoDaConta(primeira, leitor.LeiauteLido(), cfg.conta, cfg.cedente))
        throw kiv::Erro(QStringLiteral("O arquivo \"%1\" não é da conta da configuração de boleto nº %2 (conta %3, código do beneficiário "
                                       "%4): nada foi lido.")
                            .arg(QFileInfo(caminho).fileName())
                            .arg(FConfiguracao)
                            .arg(cfg.conta.isEmpty() ? QStringLiteral("-") : cfg.conta,
                                 cfg.cedente.isEmpty() ? QStringLiteral("-") : cfg.cedente));
    // From here on FItens holds the items that were read, and their indexes are what the rows
    // store in IXREG.
    FItens.Assumir(lidos);
    // The credit date of the first item stands for the whole file, and today's date is used when
    // the file has no items or that date is invalid. It decides whether the financial search runs,
    // fills in for invalid payment dates and dates the posting of financial titles.
    FDataIntegracao = QDate::currentDate();
    if (FItens.GetCountItems() > 0 && FItens.GetItem(0)->DataCredito.isValid()) FDataIntegracao = FItens.GetItem(0)->DataCredito;
}

// Runs the whole search. Results of the previous run are dropped before anything is read, so a
// failure along the way leaves an empty grid and not old rows with new parameters.
void TnKivDPRetornoBancario::Executar() {
    TnDMPowerParamTab::Executar();
    limpar();
    FEmpresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FConfiguracao = Item(QStringLiteral("pConfiguracaoBoleto")).GetAsInteger();
    FImprimirRecibo = Param(QStringLiteral("pImprimirRecibo")).trimmed();
    {
        TnIntegracaoKivYst y(kiv::db::TnDMConexao::Atual());
        y.CodigoEscrit = FEmpresa;
        // The first day from which settlements are posted to the financial module. When it is
        // invalid, the financial search is skipped and rental and sales settlements are not
        // posted.
        FDataInicioYst = y.DataInicio();
    }
    FCfg = lerConfiguracao(FEmpresa, FConfiguracao);

    TnClientDataSet& ds = nClientDataSet;
    // Runs on every way out, including the early return and exceptions, so the controls cannot
    // stay disabled. It also clears the cash account, which therefore has to be chosen again
    // before sales rows of the new run can be saved.
    auto fim = qScopeGuard([&] {
        SetProgressoVisivel(false);
        ds.EnableControls();
        if (FBtnSelTodos) FBtnSelTodos->Enabled = FItens.GetCountItems() > 0;
        FMostrarMsg = true;
        FTotais = {};
        mostrarTotais();
        if (auto* c = ConjuntosExtras().empty() ? nullptr : ConjuntosExtras().front()->FindParam(QStringLiteral("pContaCaixa")))
            c->SetAsString(QString());
    });
    ConfigurarProgressoTotal(1, QStringLiteral("Carregando arquivo de retorno bancário..."));
    SetProgressoVisivel(true);
    ds.DisableControls();
    lerArquivo(FCfg);
    // A file without items ends the run before the searches, and the guard still restores the
    // screen.
    if (FItens.GetCountItems() == 0) return;

    QStringList nossos;
    for (int i = 0; i < FItens.GetCountItems(); ++i)
        if (!FItens.GetItem(i)->NossoNumero.trimmed().isEmpty()) nossos << FItens.GetItem(i)->NossoNumero.trimmed();
    FListaNossoNro = nossos.join(u';');
    // Each of the three searches advances the bar once per item, hence three times the number of
    // items.
    ConfigurarProgressoTotal(3 * FItens.GetCountItems(), QStringLiteral("Buscando títulos do módulo de locação..."));

    // What does not settle a title is listed, never offered.
    const bool mostrar = FMostrarMsg;
    TnNoMensagem* noNaoLiquida = nullptr;
    for (int i = 0; i < FItens.GetCountItems(); ++i) {
        const TBoleto& b = *FItens.GetItem(i);
        if (b.Liquidacao || !mostrar) continue;
        // The heading is created with its first entry, so a file in which every item liquidates
        // shows no empty heading.
        if (!noNaoLiquida) noNaoLiquida = MsgTree(ntMsgInformacao, kNaoLiquidam);
        MsgTree(ntMsgInformacao,
                QStringLiteral("Nosso Número %1 - Ocorrência %2 %3").arg(b.NossoNumero, b.OcorrenciaOriginal, b.DescricaoOcorrenciaOriginal),
                noNaoLiquida);
    }

    QSet<int> achados;  // items (by index) that became rows or duplicates
    // The order of the searches is also their priority: an item that matches a rental title is not
    // looked for in the other modules.
    buscarLocacao(FEmpresa, FConfiguracao, FCfg.banco, achados);
    // Financial titles are offered only when the file's date is on or after the start of posting,
    // because their settlement is made through the posting itself.
    if (FDataInicioYst.isValid() && FDataIntegracao >= FDataInicioYst) buscarFinanceiro(FEmpresa, FConfiguracao, FCfg.banco, achados);
    buscarVendas(FEmpresa, FConfiguracao, FCfg.banco, achados);
    if (mostrar) {
        bool pagamentos = false;
        for (int i = 0; i < FItens.GetCountItems(); ++i) pagamentos = pagamentos || FItens.GetItem(i)->Liquidacao;
        // Warns only when the file does contain payments. A file made up of other occurrences has
        // already been explained by the list above.
        if (ds.IsEmpty() && pagamentos)
            MsgTree(ntMsgAviso, kNadaABaixar.arg(FConfiguracao));
        listarNaoEncontrados(achados);
        configurarMensagens();
    }
    ds.First();
}

// One grid row per open title; an item whose title is already a row is a duplicate.
namespace {
// One open rental title with the data of its receipt and slip. The face value comes from the slip,
// while the bonus value and the value with fine come from the receipt.
struct TLinhaLocacao {
    int empresa = 0, pessoa = 0, imovel = 0, recibo = 0, titulo = 0, operacao = 0, contrato = 0;
    QString nome, nosso, digito, descricaoImovel;
    Money face, bonificado, multa;
    QDate referencia, vencimento, bonif, vencMulta;
};
}  // namespace

// Reads the open tenant titles of the configuration's slips in one statement, groups them by
// our-number in memory and then walks through the file's items. A title counts as open when its
// state is 0 and it has no settlement record. Several receipts can share one our-number, so each
// key leads to a list of candidates.
void TnKivDPRetornoBancario::buscarLocacao(int empresa, int configuracao, const QString& banco, QSet<int>& achados) {
    SetProgressoVisivel(true);
    GetProgresso().SetCaption(QStringLiteral("Buscando títulos do módulo de locação..."));
    const QString sql =
        QStringLiteral(
            "SELECT B.CODIGOESCRIT, B.CODIGOPESSOAFIN, P.NOME NOMEINQUILINO, B.VALORDOCUMENTO, R.CODIGOIMOVEL, R.CODIGORECIBO, "
            "R.DTREFERENCIA, R.DTVENCIMENTO, R.DTVENCBONIF, R.DTVENCMULT, R.VLRBONIFICADO, R.VLRMULTA, RT.CODIGOTITULO, T.OPERACAO, "
            "B.NOSSONUMERO, B.DIGITONOSSONUMERO, R.CODIGOCONTRATO, I.REF "
            "FROM BOLETO B "
            "JOIN RECIBO R ON R.CODIGOESCRIT = B.CODIGOESCRIT AND R.CODIGOBOLETO = B.CODIGOBOLETO "
            "JOIN PESSOAFINANCEIRO P ON P.CODIGOPESSOAFIN = B.CODIGOPESSOAFIN "
            "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = R.CODIGOESCRIT AND RT.CODIGORECIBO = R.CODIGORECIBO "
            "AND RT.CODIGOPESSOAFIN = B.CODIGOPESSOAFIN AND RT.TIPOPESSOA = 2 "
            "JOIN TITULOS T ON T.CODIGOESCRIT = RT.CODIGOESCRIT AND T.CODIGOTITULO = RT.CODIGOTITULO AND T.SITUACAO = 0 "
            "LEFT JOIN IMOVEL I ON I.CODIGOESCRIT = R.CODIGOESCRIT AND I.CODIGOIMOVEL = R.CODIGOIMOVEL "
            "WHERE B.CODIGOESCRIT = :e AND B.CODIGOEMPRESACFGBOLETO = :c AND NOT EXISTS (SELECT 1 FROM TITULOSBAIXA TB "
            "WHERE TB.CODIGOESCRIT = T.CODIGOESCRIT AND TB.CODIGOTITULO = T.CODIGOTITULO)") +
        filtroNossoNumero(FItens, QStringLiteral("B.NOSSONUMERO")) +
        QStringLiteral(" ORDER BY B.NOSSONUMERO, R.CODIGOCONTRATO, R.DTREFERENCIA");
    auto q = Nutildb::ExecutarSQL(sql, {{QStringLiteral("e"), empresa}, {QStringLiteral("c"), configuracao}});
    TnCursorOcupado ocupado;
    QHash<QString, std::vector<TLinhaLocacao>> porNosso;
    // The column positions are looked up once before the loop instead of by name for each row.
    const auto idx = [&](const char* n) { return q->IndiceCampo(QLatin1String(n)); };
    const int iE = idx("CODIGOESCRIT"), iP = idx("CODIGOPESSOAFIN"), iN = idx("NOMEINQUILINO"), iF = idx("VALORDOCUMENTO"),
              iI = idx("CODIGOIMOVEL"), iR = idx("CODIGORECIBO"), iRef = idx("DTREFERENCIA"), iV = idx("DTVENCIMENTO"),
              iVB = idx("DTVENCBONIF"), iVM = idx("DTVENCMULT"), iB = idx("VLRBONIFICADO"), iM = idx("VLRMULTA"), iT = idx("CODIGOTITULO"),
              iO = idx("OPERACAO"), iNN = idx("NOSSONUMERO"), iD = idx("DIGITONOSSONUMERO"), iC = idx("CODIGOCONTRATO"), iDesc = idx("REF");
    for (; !q->Eof(); q->Next()) {
        TLinhaLocacao l;
        l.empresa = q->Fields(iE).AsInteger();
        l.pessoa = q->Fields(iP).AsInteger();
        l.nome = q->Fields(iN).AsString();
        l.face = q->Fields(iF).AsMoney();
        l.imovel = q->Fields(iI).AsInteger();
        l.recibo = q->Fields(iR).AsInteger();
        l.referencia = q->Fields(iRef).AsDate();
        l.vencimento = q->Fields(iV).AsDate();
        l.bonif = q->Fields(iVB).AsDate();
        l.vencMulta = q->Fields(iVM).AsDate();
        l.bonificado = q->Fields(iB).AsMoney();
        l.multa = q->Fields(iM).AsMoney();
        l.titulo = q->Fields(iT).AsInteger();
        l.operacao = q->Fields(iO).AsInteger();
        l.nosso = q->Fields(iNN).AsString().trimmed();
        l.digito = q->Fields(iD).AsString();
        l.contrato = q->Fields(iC).AsInteger();
        l.descricaoImovel = q->Fields(iDesc).AsString();
        // The rows arrive sorted by contract and reference date within an our-number, and the list
        // keeps that order. Taking the first candidate therefore means the lowest contract code
        // and its earliest month.
        porNosso[l.nosso].push_back(std::move(l));
    }

    TnClientDataSet& ds = nClientDataSet;
    QSet<int> titulos;
    TnNoMensagem* noDuplicados = nullptr;
    for (int i = 0; i < FItens.GetCountItems(); ++i) {
        IncProgressoTotal();
        const TBoleto& b = *FItens.GetItem(i);
        if (!b.Liquidacao) continue;
        const QString k = chave(b);
        const auto it = porNosso.constFind(k);
        if (it == porNosso.constEnd()) continue;
        std::optional<TControle> ctl;
        // A control that was read must agree in both contract and month. With candidates for
        // contracts 10 and 12, the control "C12P2405" picks contract 12 with reference May 2024.
        // If no control can be read, the first candidate is taken.
        if (controleDoBanco(banco)) {
            ctl = LerControle(b.SeuNumero);
            // For this bank code the document number is tried as a second source when the first
            // text holds no control.
            if (!ctl && banco == u"748") ctl = LerControle(b.NumeroDocumento);
        }
        const TLinhaLocacao* l = nullptr;
        for (const auto& c : *it)
            if (!ctl || (c.contrato == ctl->contrato && c.referencia == ctl->competencia)) {
                l = &c;
                break;
            }
        // A control that fits no candidate leaves the item unclaimed, so the other searches may
        // still take it, and otherwise it is listed as not found.
        if (!l) continue;
        // The item is recorded before the test for duplicates. A repeated item then counts as
        // found, and it is neither tried in the other modules nor reported as not found.
        achados.insert(i);
        // The first item for a title makes the row. Later ones are only mentioned in the messages,
        // since settling the same title twice must not be offered.
        if (titulos.contains(l->titulo)) {
            if (FMostrarMsg) {
                if (!noDuplicados) noDuplicados = MsgTree(ntMsgAviso, kDuplicados);
                MsgTree(ntMsgAviso,
                        QStringLiteral("Nosso Número %1 - Recibo %2 - Valor Pago: %3 (não será baixado)").arg(b.NossoNumero).arg(l->recibo).arg(fmt(b.ValorPago)),
                        noDuplicados);
            }
            continue;
        }
        titulos.insert(l->titulo);
        const Money D = l->face, B = l->bonificado, M = l->multa, P = b.ValorPago;
        // The bank's rebate and discount are added together, since either one reduces the amount
        // due.
        const TDivisao s = Dividir(D, B, M, P, b.ValorAbatimento + b.ValorDesconto);
        ds.Append();
        auto f = [&](const char* n) -> TnField& { return ds.FieldByName(QLatin1String(n)); };
        f("MODULO").SetAsString(kLocacao);
        f("CodigoEscrit").SetAsInteger(l->empresa);
        f("CODIGOIMOVEL").SetAsString(QString::number(l->imovel));
        f("CODIGOTITULO").SetAsInteger(l->titulo);
        f("CODIGOPESSOAFIN").SetAsString(QString::number(l->pessoa));
        f("CODIGORECIBO").SetAsInteger(l->recibo);
        f("DATAREFERENCIA").SetAsDate(l->referencia);
        f("DATAVENCIMENTO").SetAsDate(l->vencimento);
        f("DATAVENCBONIFC").SetAsDate(l->bonif);
        f("DATAVENCMULTA").SetAsDate(l->vencMulta);
        f("VALORDOCUMENTO").SetAsMoney(D);
        f("VALORBONIFICADO").SetAsMoney(B);
        // Holds the receipt's value with the fine included, for the comparison in
        // configurarMensagens. The fine that was actually paid is in MULTA, from the split.
        f("VALORMULTA").SetAsMoney(M);
        f("NOMECLIENTE").SetAsString(l->nome);
        // For this bank code the check digit stored with the slip is appended for display. The
        // match above was made on the number without it.
        f("NOSSONUMERO").SetAsString(banco == u"748" ? b.NossoNumero + l->digito : b.NossoNumero);
        f("TARIFAS").SetAsMoney(b.ValorDespesaCobranca);
        f("VALORTARIFA").SetAsMoney(b.ValorDespesaCobranca);
        f("VALORPAGO").SetAsMoney(P);
        f("DATAPAGAMENTO").SetAsDate(b.DataOcorrencia.isValid() ? b.DataOcorrencia : FDataIntegracao);
        f("OPERACAO").SetAsInteger(l->operacao);
        f("BAIXAR").SetAsString(QStringLiteral("0"));
        f("OBS").SetAsString(QStringLiteral("Imóvel: %1 - %2").arg(l->imovel).arg(l->descricaoImovel));
        f("VALORPARCELA").SetAsMoney(Money());
        f("BONIFICACAO").SetAsMoney(s.bonificacao);
        f("DESCONTO").SetAsMoney(s.desconto);
        f("MULTA").SetAsMoney(s.multa);
        f("JUROS").SetAsMoney(s.juros);
        f("JUROSMULTA").SetAsMoney(s.jurosMulta());
        // The position in the file's list, not the row number: skipped and repeated items leave
        // gaps between the rows.
        f("IXREG").SetAsInteger(i);
        ds.Post();
    }
}

// Looks among the receivables of the financial module that still have a balance and are in state 1
// or 2. Both the receivable's header and the slip must belong to the chosen configuration.
void TnKivDPRetornoBancario::buscarFinanceiro(int empresa, int configuracao, const QString& banco, QSet<int>& achados) {
    GetProgresso().SetCaption(QStringLiteral("Buscando títulos do módulo financeiro..."));
    const QString sql =
        QStringLiteral(
            "SELECT REC.CODIGORECEBERCAB, REC.CODIGOESCRIT, REC.CODIGORECEBER, REC.CODIGOCONTA, REC.CODIGOPESSOAFIN, REC.SITUACAOREC, "
            "REC.DOCUMENTOREC, REC.HISTORICOREC, REC.DATALANCAMENTOREC, REC.DATAVENCIMENTOREC, REC.VALORREC, REC.SALDOREC, REC.NOMINALREC, "
            "REC.JUROREC, REC.MULTAREC, REC.DESCONTOREC, REC.TARIFAREC, REC.ORIGEMREC, REC.PARCELAREC, REC.CODIGOBOLETO, "
            "BOL.VALORDOCUMENTO, BOL.NOSSONUMERO, BOL.DIGITONOSSONUMERO, PES.NOME "
            "FROM YSTCONTARECEBER REC "
            "JOIN YSTCONTARECEBERCAB CAB ON CAB.CODIGOESCRIT = REC.CODIGOESCRIT AND CAB.CODIGORECEBERCAB = REC.CODIGORECEBERCAB "
            "JOIN BOLETO BOL ON BOL.CODIGOESCRIT = REC.CODIGOESCRIT AND BOL.CODIGOBOLETO = REC.CODIGOBOLETO "
            "LEFT JOIN PESSOAFINANCEIRO PES ON PES.CODIGOPESSOAFIN = REC.CODIGOPESSOAFIN "
            "WHERE CAB.CODIGOESCRIT = :pCodigoEscrit AND CAB.CODIGOEMPRESACFGBOLETO = :pConfigBoleto "
            "AND BOL.CODIGOEMPRESACFGBOLETO = :pConfigBoleto AND REC.SALDOREC > 0 AND REC.SITUACAOREC IN (1, 2)") +
        filtroNossoNumero(FItens, QStringLiteral("BOL.NOSSONUMERO")) + QStringLiteral(" ORDER BY BOL.NOSSONUMERO");
    auto cds = Nutildb::AbrirCDS(sql, {{QStringLiteral("pCodigoEscrit"), empresa}, {QStringLiteral("pConfigBoleto"), configuracao}});
    QHash<QString, int> porNosso;  // our-number -> row of cds
    for (int r = 0; r < cds->RecordCount(); ++r) {
        const QString k = cds->ValorEm(r, QStringLiteral("NOSSONUMERO")).toString().trimmed();
        // If two receivables share an our-number, the first row read is kept and the other is not
        // offered.
        if (!porNosso.contains(k)) porNosso.insert(k, r);
    }
    TnClientDataSet& ds = nClientDataSet;
    QSet<QString> usados;
    for (int i = 0; i < FItens.GetCountItems(); ++i) {
        IncProgressoTotal();
        const TBoleto& b = *FItens.GetItem(i);
        // Items that became rental rows or rental duplicates are passed over here.
        if (!b.Liquidacao || achados.contains(i)) continue;
        const auto it = porNosso.constFind(chave(b));
        if (it == porNosso.constEnd()) continue;
        achados.insert(i);
        // Record numbers start at 1 while the map holds indexes from 0, hence the added one.
        cds->SetRecNo(*it + 1);
        TMapFinanceiro m;
        m.Ler(*cds);
        // Header and receivable together identify the title; the second number alone would not.
        // Two items that lead to the same pair are a repetition, and only the first becomes a row.
        const QString id = QStringLiteral("%1/%2").arg(m.CODIGORECEBERCAB).arg(m.CODIGORECEBER);
        if (usados.contains(id)) {
            if (FMostrarMsg) MsgTree(ntMsgAviso, kDuplicados + QStringLiteral(": Nosso Número ") + b.NossoNumero);
            continue;
        }
        usados.insert(id);
        ds.Append();
        auto f = [&](const char* n) -> TnField& { return ds.FieldByName(QLatin1String(n)); };
        f("MODULO").SetAsString(kFinanceiro);
        f("CodigoEscrit").SetAsInteger(m.CodigoEscrit);
        f("CODIGORECEBERCAB").SetAsInteger(m.CODIGORECEBERCAB);
        f("CODIGORECEBER").SetAsInteger(m.CODIGORECEBER);
        f("CODIGOPESSOAFIN").SetAsString(QString::number(m.CODIGOPESSOAFIN));
        f("CODIGOCONTA").SetAsInteger(m.CODIGOCONTA);
        f("VALORDOCUMENTO").SetAsMoney(m.VALORDOCUMENTO);
        // Called after Append and before Post, because it writes to the record being inserted.
        ValoresDoItem(ds, b, i, FDataIntegracao);
        f("NOMECLIENTE").SetAsString(m.NOME);
        f("DATAVENCIMENTO").SetAsDate(m.DATAVENCIMENTOREC);
        f("NOSSONUMERO").SetAsString(banco == u"748" ? b.NossoNumero + cds->FieldByName(QStringLiteral("DIGITONOSSONUMERO")).AsString()
                                                     : b.NossoNumero);
        f("OBS").SetAsString(QStringLiteral("Título: %1 / Documento: %2").arg(m.CODIGORECEBERCAB).arg(m.DOCUMENTOREC));
        f("VALORPARCELA").SetAsMoney(Money());
        ds.Post();
    }
}

// Commissions and instalments come from different tables and are read by one UNION ALL. The
// columns correspond by position and take their names from the first half, so a column added to
// one half must be added at the same place in the other.
void TnKivDPRetornoBancario::buscarVendas(int empresa, int configuracao, const QString& banco, QSet<int>& achados) {
    GetProgresso().SetCaption(QStringLiteral("Buscando títulos do módulo de vendas..."));
    // Built once and appended to both halves, because each SELECT of the union has a WHERE clause
    // of its own.
    const QString filtro = filtroNossoNumero(FItens, QStringLiteral("BOL.NOSSONUMERO"));
    const QString sql =
        QStringLiteral(
            "SELECT REC.CODIGOVENDA, REC.CODIGOESCRIT, REC.CODIGOCOMISSAOREC CODIGORECEBER, CAB.CODIGOPESSOAFIN, CAB.DOCUMENTO, "
            "REC.DATAEMISSAO, REC.DATAVENCIMENTO, BOL.VALORDOCUMENTO, REC.SITUACAODOC, REC.VALOR VALORPARCELA, BOL.NOSSONUMERO, "
            "BOL.DIGITONOSSONUMERO, PES.NOME, 0 CODIGOCONTA, 1 TIPOPARCELA, %1 "
            "FROM VENDACOMISSAORECEBER REC "
            "JOIN VENDACOMISSAORECEBERCAB CAB ON CAB.CODIGOESCRIT = REC.CODIGOESCRIT AND CAB.CODIGOVENDA = REC.CODIGOVENDA "
            "JOIN BOLETO BOL ON BOL.CODIGOESCRIT = REC.CODIGOESCRIT AND BOL.CODIGOBOLETO = REC.CODIGOBOLETO "
            "LEFT JOIN PESSOAFINANCEIRO PES ON PES.CODIGOPESSOAFIN = CAB.CODIGOPESSOAFIN "
            "WHERE CAB.CODIGOESCRIT = :pCodigoEscrit AND CAB.CODIGOEMPRESACFGBOLETO = :pConfigBoleto AND REC.SITUACAODOC = 1 "
            "AND BOL.CODIGOEMPRESACFGBOLETO = :pConfigBoleto")
            .arg(kImoveisVenda) +
        filtro +
        QStringLiteral(
            " UNION ALL "
            "SELECT REC.CODIGOVENDA, REC.CODIGOESCRIT, REC.CODIGOPARCELA, CAB.CODIGOPESSOAFIN, GER.DOCUMENTO, REC.DATAEMISSAO, "
            "REC.DATAVENCIMENTO, BOL.VALORDOCUMENTO, REC.SITUACAO, REC.VALOR, BOL.NOSSONUMERO, BOL.DIGITONOSSONUMERO, PES.NOME, "
            "PPG.CODIGOCONTA, 0, %1 "
            "FROM VENDAPARCELARECEBER REC "
            "JOIN VENDAPARCELARECEBERCAB CAB ON CAB.CODIGOESCRIT = REC.CODIGOESCRIT AND CAB.CODIGOVENDA = REC.CODIGOVENDA "
            "JOIN VENDAPARCELARECEBERCABGERAR GER ON GER.CODIGOESCRIT = REC.CODIGOESCRIT AND GER.CODIGOVENDA = REC.CODIGOVENDA "
            "AND GER.TIPOPARCELA = REC.TIPOPROCESSO AND GER.SEQPARCELA = REC.SEQPARCELA "
            "JOIN BOLETO BOL ON BOL.CODIGOESCRIT = REC.CODIGOESCRIT AND BOL.CODIGOBOLETO = REC.CODIGOBOLETO "
            "LEFT JOIN PESSOAFINANCEIRO PES ON PES.CODIGOPESSOAFIN = CAB.CODIGOPESSOAFIN "
            "LEFT JOIN PESSOAGRUPO PPG ON PPG.CODIGOPESSOAFIN = CAB.CODIGOPESSOAFIN AND PPG.TIPOGRUPOPESSOA = 14 "
            "WHERE CAB.CODIGOESCRIT = :pCodigoEscrit AND GER.CODIGOEMPRESACFGBOLETO = :pConfigBoleto AND REC.SITUACAO = 1 "
            "AND BOL.CODIGOEMPRESACFGBOLETO = :pConfigBoleto")
            .arg(kImoveisVenda) +
        filtro;
    auto q = Nutildb::ExecutarSQL(sql, {{QStringLiteral("pCodigoEscrit"), empresa}, {QStringLiteral("pConfigBoleto"), configuracao}});
    QHash<QString, int> porNosso;
    for (int r = 0; r < q->RecordCount(); ++r) {
        q->Seek(r);
        const QString k = q->FieldByName(QStringLiteral("NOSSONUMERO")).AsString().trimmed();
        // The first row read for an our-number wins, also when a commission and an instalment
        // share it.
        if (!porNosso.contains(k)) porNosso.insert(k, r);
    }
    TnClientDataSet& ds = nClientDataSet;
    QSet<QString> usados;
    for (int i = 0; i < FItens.GetCountItems(); ++i) {
        IncProgressoTotal();
        const TBoleto& b = *FItens.GetItem(i);
        if (!b.Liquidacao || achados.contains(i)) continue;
        const auto it = porNosso.constFind(chave(b));
        if (it == porNosso.constEnd()) continue;
        achados.insert(i);
        q->Seek(*it);
        // Reads from the row on which Seek left the query, so it must not be called before the
        // Seek above.
        const auto c = [&](const char* n) { return q->FieldByName(QLatin1String(n)); };
        // The kind is part of the key, since commission 2 and instalment 2 of sale 50 are
        // different titles: "1/50/2" and "0/50/2".
        const QString id = QStringLiteral("%1/%2/%3").arg(c("TIPOPARCELA").AsInteger()).arg(c("CODIGOVENDA").AsInteger()).arg(c("CODIGORECEBER").AsInteger());
        if (usados.contains(id)) {
            if (FMostrarMsg) MsgTree(ntMsgAviso, kDuplicados + QStringLiteral(": Nosso Número ") + b.NossoNumero);
            continue;
        }
        usados.insert(id);
        const int venda = c("CODIGOVENDA").AsInteger();
        const QString imoveis = c("IMOVEIS").AsString();
        ds.Append();
        auto f = [&](const char* n) -> TnField& { return ds.FieldByName(QLatin1String(n)); };
        f("MODULO").SetAsString(kVendas);
        f("CodigoEscrit").SetAsInteger(c("CODIGOESCRIT").AsInteger());
        // For sales the header column carries the sale code. salvarVendas reads it back from
        // there.
        f("CODIGORECEBERCAB").SetAsInteger(venda);
        f("CODIGORECEBER").SetAsInteger(c("CODIGORECEBER").AsInteger());
        f("CODIGOPESSOAFIN").SetAsString(c("CODIGOPESSOAFIN").AsString());
        // Zero for commissions. For instalments it is the account of the person's group selected
        // by the query, if that group exists.
        f("CODIGOCONTA").SetAsInteger(c("CODIGOCONTA").AsInteger());
        f("VALORDOCUMENTO").SetAsMoney(c("VALORDOCUMENTO").AsMoney());
        f("CODIGOIMOVEL").SetAsString(imoveis);
        ValoresDoItem(ds, b, i, FDataIntegracao);
        f("NOMECLIENTE").SetAsString(c("NOME").AsString());
        f("DATAVENCIMENTO").SetAsDate(c("DATAVENCIMENTO").AsDate());
        f("DATALANCAMENTO").SetAsDate(c("DATAEMISSAO").AsDate());
        f("SITUACAO").SetAsInteger(c("SITUACAODOC").AsInteger());
        f("NOSSONUMERO").SetAsString(banco == u"748" ? b.NossoNumero + c("DIGITONOSSONUMERO").AsString() : b.NossoNumero);
        f("OBS").SetAsString(QStringLiteral("Imóvel: %1").arg(imoveis));
        ds.FieldByName(kTipoParcela).SetAsInteger(c("TIPOPARCELA").AsInteger());
        // The instalment's own value, kept beside the slip's value. The save compares both with
        // the payment to choose the kind of settlement.
        f("VALORPARCELA").SetAsMoney(c("VALORPARCELA").AsMoney());
        ds.Post();
    }
}

// Every paid item no search matched (whatever searches ran).
void TnKivDPRetornoBancario::listarNaoEncontrados(const QSet<int>& achados) {
    // Uses the shared set of found items, so it must run after the last search; called earlier, it
    // would list items that a later search still matches.
    ConfigurarProgressoTotal(FItens.GetCountItems(), QStringLiteral("Exibindo títulos não encontrados..."));
    for (int i = 0; i < FItens.GetCountItems(); ++i) {
        IncProgressoTotal();
        const TBoleto& b = *FItens.GetItem(i);
        if (!b.Liquidacao || achados.contains(i)) continue;
        if (!FNoMsgTitNaoEncontrado) FNoMsgTitNaoEncontrado = MsgTree(ntMsgInformacao, kNaoEncontrados);
        TnNoMensagem* no = MsgTree(ntMsgInformacao, QStringLiteral("Nosso Número ") + b.NossoNumero, FNoMsgTitNaoEncontrado);
        MsgTree(ntMsgInformacao, QStringLiteral("Número Documento: ") + b.NumeroDocumento, no);
        MsgTree(ntMsgInformacao, QStringLiteral("Data Vencimento: ") + data(b.DataVencimento), no);
        MsgTree(ntMsgInformacao, QStringLiteral("Valor Documento: ") + fmt(b.ValorDocumento), no);
        MsgTree(ntMsgInformacao, QStringLiteral("Valor Pago: ") + fmt(b.ValorPago), no);
    }
}

// Sorts the rows whose payment differs from what was due into headings, and explains each with its
// amounts. It changes no row. A row gets at most one heading, that of the first condition it
// meets, and the heading for overpayment before the due date is shared by the modules.
void TnKivDPRetornoBancario::configurarMensagens() {
    TnClientDataSet& ds = nClientDataSet;
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Configurando mensagens..."));
    // Takes the pointer by reference, so the heading created for the first row is kept in the
    // member and reused by the next ones.
    const auto grupo = [this](TnNoMensagem*& no, const char* texto) {
        if (!no) no = MsgTree(ntMsgInformacao, QString::fromUtf8(texto));
        return no;
    };
    for (ds.First(); !ds.Eof(); ds.Next()) {
        IncProgressoTotal();
        auto f = [&](const char* n) -> const TnField& { return ds.FieldByName(QLatin1String(n)); };
        // P is the amount paid, D the face value, B the value with bonus and M the value with
        // fine. On the next line T is the payment date, V the due date and W the last day of the
        // bonus.
        const Money P = f("VALORPAGO").AsMoney(), D = f("VALORDOCUMENTO").AsMoney(), B = f("VALORBONIFICADO").AsMoney(),
                    M = f("VALORMULTA").AsMoney();
        const QDate T = f("DATAPAGAMENTO").AsDate(), V = f("DATAVENCIMENTO").AsDate(), W = f("DATAVENCBONIFC").AsDate();
        const QString modulo = f("MODULO").AsString();
        TnNoMensagem* pai = nullptr;
        // Take D 1000, B 900, the bonus until day 5 and the due date on day 10. Paying 900 on day
        // 5 meets no condition and gives no message. Paying 900 on day 8 is reported as a bonus
        // taken after its date, and 950 on day 8 as less than the due value. The test P == B
        // stands before the one for P < D, which would otherwise also catch the first of these
        // two.
        if (modulo == kLocacao) {
            if (W >= T && P > B)
                pai = grupo(FNoMsgMaiorBonificacao, "Título(s) pago(s) dentro do prazo da bonificação e com valor maior que o devido");
            else if (W < T && V >= T && P > D)
                pai = grupo(FNoMsgMaiorVencimento, "Título(s) pago(s) antes da data de vencimento e com valor maior que o devido");
            else if (W < T && P == B)
                pai = grupo(FNoMsgBonifData, "Título(s) pago(s) com valor bonificado após data de bonificação");
            else if (P < B)
                pai = grupo(FNoMsgMenorBonifc, "Título(s) pago(s) com valor menor que o bonificado");
            else if (V >= T && W < T && P < D)
                pai = grupo(FNoMsgMenorVencimento, "Título(s) pago(s) com valor menor que o de vencimento");
            else if (V < T && P < M)
                pai = grupo(FNoMsgMenorMulta, "Título(s) pago(s) após a data de vencimento e com valor menor que o da multa");
            // The payment agrees with the terms, so the row needs no explanation.
            if (!pai) continue;
            TnNoMensagem* no = MsgTree(ntMsgInformacao,
                                       QStringLiteral("Imóvel: %1 - Inquilino: %2 %3")
                                           .arg(f("CODIGOIMOVEL").AsString(), f("CODIGOPESSOAFIN").AsString(), f("NOMECLIENTE").AsString()),
                                       pai);
            MsgTree(ntMsgInformacao, QStringLiteral("Recibo: ") + f("CODIGORECIBO").AsString(), no);
            MsgTree(ntMsgInformacao, QStringLiteral("Valor Bonificado: ") + fmt(B), no);
            MsgTree(ntMsgInformacao, QStringLiteral("Valor Aluguel: ") + fmt(D), no);
            MsgTree(ntMsgInformacao, QStringLiteral("Valor com Multa: ") + fmt(M), no);
            MsgTree(ntMsgInformacao, QStringLiteral("Valor Pago: ") + fmt(P), no);
        } else if (modulo == kFinanceiro || modulo == kVendas) {
            if (V >= T && P > D)
                pai = grupo(FNoMsgMaiorVencimento, "Título(s) pago(s) antes da data de vencimento e com valor maior que o devido");
            else if (V >= T && P < D)
                pai = grupo(FNoMsgMenorVencimento, "Título(s) pago(s) com valor menor que o de vencimento");
            else if (V < T && P < M)
                pai = grupo(FNoMsgMenorMulta, "Título(s) pago(s) após a data de vencimento e com valor menor que o da multa");
            if (!pai) continue;
            const QString pessoa = f("CODIGOPESSOAFIN").AsString() + QLatin1Char(' ') + f("NOMECLIENTE").AsString();
            // A financial row is introduced by its title and document text, a sales row by its
            // properties.
            TnNoMensagem* no = MsgTree(ntMsgInformacao,
                                       modulo == kFinanceiro ? f("OBS").AsString() + QStringLiteral(" - Pessoa: ") + pessoa
                                                             : QStringLiteral("Imóvel: %1 - Pessoa: %2").arg(f("CODIGOIMOVEL").AsString(), pessoa),
                                       pai);
            MsgTree(ntMsgInformacao, QStringLiteral("Parcela: ") + f("CODIGORECEBER").AsString(), no);
            MsgTree(ntMsgInformacao, QStringLiteral("Valor Documento: ") + fmt(D), no);
            MsgTree(ntMsgInformacao, QStringLiteral("Valor com Multa: ") + fmt(M), no);
            MsgTree(ntMsgInformacao, QStringLiteral("Valor Pago: ") + fmt(P), no);
        }
    }
}

// ---- marks and totals -------------------------------------------------------------------------

void TnKivDPRetornoBancario::somar(int sinal) {
    // Adds the current record to the totals, or takes it away when the sign is not positive. The
    // record must not change between marking and unmarking, or the totals would keep a difference.
    const TnClientDataSet& ds = nClientDataSet;
    auto v = [&](const char* n) { return ds.FieldByName(QLatin1String(n)).AsMoney(); };
    const auto aplicar = [sinal](Money& total, Money valor) { total = sinal > 0 ? total + valor : total - valor; };
    aplicar(FTotais.desconto, v("DESCONTO"));
    aplicar(FTotais.bonificacao, v("BONIFICACAO"));
    // Adds the two parts instead of reading the combined column. baixadas subtracts the same two
    // fields after a save, so both sides stay equal.
    aplicar(FTotais.jurosMulta, v("JUROS") + v("MULTA"));
    aplicar(FTotais.tarifas, v("TARIFAS"));
    aplicar(FTotais.valorPago, v("VALORPAGO"));
}

void TnKivDPRetornoBancario::mostrarTotais() {
    // limpar can run before the tab is built, when there is no panel yet.
    if (!FPainelTotais) return;
    FPainelTotais->Definir(QStringLiteral("edTotalValorPago"), FTotais.valorPago);
    FPainelTotais->Definir(QStringLiteral("edTotalTarifas"), FTotais.tarifas);
    FPainelTotais->Definir(QStringLiteral("edTotalJurosMulta"), FTotais.jurosMulta);
    FPainelTotais->Definir(QStringLiteral("edTotalBonificacao"), FTotais.bonificacao);
    FPainelTotais->Definir(QStringLiteral("edTotalDesconto"), FTotais.desconto);
    FPainelTotais->Avisar();
}

// Flips the mark of the current record and moves the counters and totals with it. It expects an
// active dataset that is not empty, which both callers test, and leaves the refresh of the panel
// to them.
void TnKivDPRetornoBancario::alternar() {
    TnClientDataSet& ds = nClientDataSet;
    const bool vendas = ds.FieldByName(QStringLiteral("MODULO")).AsString() == kVendas;
    const bool marcar = ds.FieldByName(kBaixar).AsString() != u"1";
    ds.Edit();
    ds.FieldByName(kBaixar).SetAsString(marcar ? QStringLiteral("1") : QStringLiteral("0"));
    ds.Post();
    FItensMarcados += marcar ? 1 : -1;
    // Sales rows are counted a second time, so this counter is a part of FItensMarcados and not an
    // addition to it.
    if (vendas) FItensMarcadosVendas += marcar ? 1 : -1;
    somar(marcar ? 1 : -1);
}

void TnKivDPRetornoBancario::MarcarItem() {
    TnClientDataSet& ds = nClientDataSet;
    if (!ds.Active() || ds.IsEmpty()) return;
    alternar();
    mostrarTotais();
    // The screen counts as changed as long as at least one row is marked, so unmarking the last
    // one clears the state.
    SetTemAlteracao(FItensMarcados > 0);
}

// Flips each row instead of setting it: with 2 of 5 rows marked, the other 3 end up marked. The
// panel and the form are refreshed once at the end, by the guard, and not for each row.
void TnKivDPRetornoBancario::actSelTodos() {
    TnClientDataSet& ds = nClientDataSet;
    if (!ds.Active() || ds.IsEmpty()) return;
    ds.DisableControls();
    auto fim = qScopeGuard([&] {
        ds.First();
        ds.EnableControls();
        mostrarTotais();
        SetTemAlteracao(FItensMarcados > 0);
        AvisarFormulario();
    });
    for (ds.First(); !ds.Eof(); ds.Next()) alternar();
}

void TnKivDPRetornoBancario::nDBGridKeyDown(int tecla, int) {
    if (tecla == VK_RETURN) MarcarItem();
}

void TnKivDPRetornoBancario::nDBGridDrawColumnCell(int linha, const TnColunaGrade&, TnEstiloCelulaGrade& estilo) {
    // Marked rows are drawn in green. The value is read by row number, so drawing does not move
    // the current record.
    if (nClientDataSet.ValorEm(linha, kBaixar).toString() == u"1") estilo.CorFonte = QStringLiteral("#008000");
}

void TnKivDPRetornoBancario::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    SetTemAlteracao(false);
    // Cancelling repeats the search from the file, which rebuilds the rows without marks.
    Executar();
}

// ---- the save ---------------------------------------------------------------------------------

int TnKivDPRetornoBancario::contaContabil(int empresa, int contaBanc) {
    // Finds the chart account linked to the company's bank account. If several are linked, the
    // lowest code is taken, so that repeated calls agree.
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT FIRST 1 C.CODIGOCONTA FROM YSTCONTA C JOIN PESSOACONTABANC PC ON PC.CODIGOPESSOAFIN = C.CODIGOPESSOACONTA "
                       "AND PC.CODIGOCONTABANC = C.CODIGOCONTABANC WHERE C.CODIGOPESSOACONTA = :e AND C.CODIGOCONTABANC = :c "
                       "ORDER BY C.CODIGOCONTA"),
        {{QStringLiteral("e"), empresa}, {QStringLiteral("c"), contaBanc}});
    // Zero stands for "no account". actGravarExecute turns it into an error before anything is
    // written.
    if (q->IsEmpty()) return 0;
    TnClientDataSet linha;
    linha.CarregarDe(*q);
    linha.First();
    TMapConta m;
    m.Ler(linha);
    return m.CODIGOCONTA;
}

// The rows of the items leave the grid. The others are kept in their order; the grid is
// rebuilt once instead of deleting row by row (each delete rebuilds the grid's view).
void TnKivDPRetornoBancario::removerLinhas(const QSet<int>& itens) {
    TnClientDataSet& ds = nClientDataSet;
    // Emptying the dataset needs the flag, as in limpar. The guards run in reverse order of their
    // declaration, so the controls are enabled first and the flag is lowered afterwards.
    removendo_ = true;
    auto fim = qScopeGuard([this] { removendo_ = false; });
    ds.DisableControls();
    auto reativar = qScopeGuard([&] {
        ds.First();
        ds.EnableControls();
    });
    const int ix = ds.FieldByName(QStringLiteral("IXREG")).Index();
    // The remaining rows are copied out completely before the dataset is emptied. They keep their
    // marks and their IXREG values, so a failed or later save can still use them.
    std::vector<std::vector<QVariant>> ficam;
    for (int i = 0; i < ds.RecordCount(); ++i) {
        if (itens.contains(ds.ValorEm(i, ix).toInt())) continue;
        std::vector<QVariant> linha;
        for (int c = 0; c < ds.FieldCount(); ++c) linha.push_back(ds.ValorEm(i, c));
        ficam.push_back(std::move(linha));
    }
    ds.EmptyDataSet();
    for (const auto& linha : ficam) {
        ds.Append();
        for (int c = 0; c < ds.FieldCount(); ++c) ds.Fields(c).SetValue(linha[size_t(c)]);
        ds.Post();
    }
}

namespace {

TnTipoMensagem tipoArvore(TTipoMensagem t) {
    return t == TTipoMensagem::Erro ? ntMsgErro : t == TTipoMensagem::Aviso ? ntMsgAviso : ntMsgInformacao;
}
bool temErro(const std::vector<TMensagem>& l) {
    return std::any_of(l.begin(), l.end(), [](const TMensagem& m) { return m.Tipo == TTipoMensagem::Erro; });
}

}  // namespace

// Copies the marked rows of one module into plain records, reading by row number without moving
// the current record. The save works on these copies, which stay valid while baixadas rebuilds the
// grid.
std::vector<TnKivDPRetornoBancario::TLinhaMarcada> TnKivDPRetornoBancario::marcadas(const QString& modulo) const {
    const TnClientDataSet& ds = nClientDataSet;
    std::vector<TLinhaMarcada> r;
    for (int i = 0; i < ds.RecordCount(); ++i) {
        if (ds.ValorEm(i, kBaixar).toString() != u"1" || ds.ValorEm(i, QStringLiteral("MODULO")).toString() != modulo) continue;
        const auto v = [&](const char* n) { return ds.ValorEm(i, QLatin1String(n)); };
        const auto dinheiro = [&](const char* n) { return Money::fromDecimal(v(n).value<kiv::Decimal>()); };
        TLinhaMarcada l;
        l.item = v("IXREG").toInt();
        l.modulo = modulo;
        l.empresa = v("CodigoEscrit").toInt();
        l.imovel = v("CODIGOIMOVEL").toString();
        // The column is text, because the sales search writes the code as text; here it becomes a
        // number again.
        l.pessoa = v("CODIGOPESSOAFIN").toString().toInt();
        l.nome = v("NOMECLIENTE").toString();
        l.recibo = v("CODIGORECIBO").toInt();
        l.titulo = v("CODIGOTITULO").toInt();
        l.receberCab = v("CODIGORECEBERCAB").toInt();
        l.receber = v("CODIGORECEBER").toInt();
        l.conta = v("CODIGOCONTA").toInt();
        // Must spell the field name exactly as kTipoParcela does, colon included.
        l.tipoParcela = v("TIPOPARCELAVENDA:").toInt();
        l.referencia = v("DATAREFERENCIA").toDate();
        l.vencimento = v("DATAVENCIMENTO").toDate();
        l.vencBonif = v("DATAVENCBONIFC").toDate();
        l.vencMulta = v("DATAVENCMULTA").toDate();
        l.pagamento = v("DATAPAGAMENTO").toDate();
        l.face = dinheiro("VALORDOCUMENTO");
        l.bonificacao = dinheiro("BONIFICACAO");
        l.desconto = dinheiro("DESCONTO");
        l.juros = dinheiro("JUROS");
        l.multa = dinheiro("MULTA");
        l.tarifas = dinheiro("TARIFAS");
        l.pago = dinheiro("VALORPAGO");
        l.valorParcela = dinheiro("VALORPARCELA");
        r.push_back(std::move(l));
    }
    return r;
}

// The financial receivables of the rows, as the settlement of origin 51 takes them.
std::vector<TnItensIntegracao> TnKivDPRetornoBancario::itensFinanceiro(const std::vector<TLinhaMarcada>& linhas) {
    // Used for the check in actGravarExecute and again for the posting in salvarFinanceiro, so
    // both see the same items.
    std::vector<TnItensIntegracao> itens;
    for (const auto& l : linhas) {
        TnItensIntegracao it;
        it.CodigoEscrit = l.empresa;
        it.CodigoReceberCab = l.receberCab;
        it.CodigoReceber = l.receber;
        it.CodigoConta = l.conta;
        // Document, nominal and original value all start from the slip's face value. Interest,
        // fine, discount and tariff are handed over separately.
        it.ValorDocumento = it.ValorNominal = it.ValorOriginal = l.face;
        it.ValorJuros = l.juros;
        it.ValorMulta = l.multa;
        it.ValorDesconto = l.desconto;
        it.ValorTarifa = l.tarifas;
        it.ValorPago = l.pago;
        it.DataPagamento = l.pagamento;
        itens.push_back(it);
    }
    return itens;
}

void TnKivDPRetornoBancario::mensagensNaArvore(const std::vector<TMensagem>& l) {
    for (const auto& m : l) MsgTree(tipoArvore(m.Tipo), m.Mensagem);
}

// Checks and then saves the marked rows. Every check stands before the first write, so a refusal
// leaves the database untouched. After that each module commits by itself: if a later one aborts,
// the earlier ones remain settled and their rows are already gone from the grid.
void TnKivDPRetornoBancario::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    TnClientDataSet& ds = nClientDataSet;
    if (!ds.Active() || FItensMarcados <= 0) return;
    ds.CheckBrowseMode();
    kiv::db::TnDMConexao& con = kiv::db::TnDMConexao::Atual();
    // The rows are taken as copies before any save, since each save rebuilds the grid.
    const auto locacao = marcadas(kLocacao), financeiro = marcadas(kFinanceiro), vendas = marcadas(kVendas);

    // Every check before anything is written.
    const bool postar = std::any_of(locacao.begin(), locacao.end(), [this](const TLinhaMarcada& l) {
        return FDataInicioYst.isValid() && l.pagamento >= FDataInicioYst;
    });
    // The chart account is needed when a rental row is to be posted or a financial row is settled.
    // Rental rows paid before the start of posting are settled without it, and sales rows use the
    // cash account instead.
    int conta = 0;
    if (postar || !financeiro.empty()) {
        conta = contaContabil(FEmpresa, FCfg.contaBanc);
        if (conta == 0) throw kiv::Erro(kSemConta);
    }
    // Three checks for the posting of rental settlements. The settlements do not exist yet, so no
    // titles are handed over at this point.
    if (postar) {
        ValidarIntegracaoDepoisConfigurar(FEmpresa, con);
        TnIntegracaoKivYst y(con);
        y.CodigoEscrit = FEmpresa;
        y.CodigoContaContraP = conta;
        y.DataOperacao = FDataIntegracao;
        y.ModuloIntegracao = 52;
        y.Finalidade = fnRecebimento;
        if (!y.ValidarIntegracao()) {
            // Earlier messages are cleared so that only the reasons for the refusal are shown, and
            // Abort ends the action without a further error message.
            LimparMsgLista();
            mensagensNaArvore(y.ListaMensagens);
            Abort();
        }
        ValidarIntegracaoExecutar(FEmpresa, FCfg.contaBanc, con);
    }
    if (!financeiro.empty()) {
        TnBaixaReceberFinanceiro f(con);
        f.CodigoEscrit = FEmpresa;
        f.CodigoContaContraP = conta;
        f.DataOperacao = FDataIntegracao;
        // The same conversion is made again at save time, so what is checked here is what gets
        // posted.
        f.Itens = itensFinanceiro(financeiro);
        if (!f.ValidarIntegracao()) {
            LimparMsgLista();
            mensagensNaArvore(f.ListaMensagens);
            Abort();
        }
    }
    int contaCaixa = 0;
    if (!vendas.empty()) {
        TnPowerParamItem& caixa = Item(QStringLiteral("pContaCaixa"));
        contaCaixa = caixa.GetAsInteger();
        // The account is demanded here and not at the start of the search, because only sales rows
        // need it.
        if (contaCaixa == 0) EnParam(caixa, kSemContaCaixa);
        ValidarContaAnalitica(contaCaixa, con);
        ValidarPodeIntegrarFinanceiro(FEmpresa, con);
    }

    // The receipt lists feed the report at the end. They are emptied first so that receipts of a
    // previous save are not printed again.
    FListaReciboLocacao.clear();
    FListaReciboParcela.clear();
    FListaReciboComissao.clear();
    LimparMsgLista();
    TnLinhaRelatorio::Lista recibosLocacao, recibosVendas;
    if (!locacao.empty()) salvarLocacao(locacao, conta, FCfg.contaBanc, recibosLocacao);
    if (!financeiro.empty()) salvarFinanceiro(financeiro, conta);
    if (!vendas.empty()) salvarVendas(vendas, contaCaixa, recibosVendas);
    // Rows may still be marked at this point, for instance a kind of sales title that was rolled
    // back, so the state comes from the counter and is not simply cleared.
    SetTemAlteracao(FItensMarcados > 0);
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !ds.IsEmpty();
    mostrarTotais();

    // The report opens only if something was chosen for printing and at least one save supplied
    // rows for it.
    if (FImprimirRecibo.isEmpty() || (recibosLocacao.empty() && recibosVendas.empty())) return;
    Npqutil::ShowReport(QStringLiteral("nKivRRReciboRetornoBancario"),
                        {{"ReportFor", "1"},
                         {"pCodigoEscrit", QString::number(FEmpresa)},
                         {"pImprimirRecibo", FImprimirRecibo},
                         {"pListaReciboLocacao", FListaReciboLocacao},
                         {"pListaReciboVendaParcela", FListaReciboParcela},
                         {"pListaReciboVendaComissao", FListaReciboComissao}},
                        {}, {{QStringLiteral("RECIBOS"), std::move(recibosLocacao)}, {QStringLiteral("VENDAS"), std::move(recibosVendas)}});
}

// Committed: the rows leave the grid, their marks and totals with them.
void TnKivDPRetornoBancario::baixadas(const std::vector<TLinhaMarcada>& linhas) {
    // Takes the amounts from the copied records and not from the grid, and removes the rows in a
    // single call after the loop. It must run after the commit; before it, a rollback would leave
    // open titles without rows.
    QSet<int> itens;
    for (const auto& l : linhas) {  // every row a save takes is marked
        itens.insert(l.item);
        --FItensMarcados;
        if (l.modulo == kVendas) --FItensMarcadosVendas;
        FTotais.desconto = FTotais.desconto - l.desconto;
        FTotais.bonificacao = FTotais.bonificacao - l.bonificacao;
        FTotais.jurosMulta = FTotais.jurosMulta - (l.juros + l.multa);
        FTotais.tarifas = FTotais.tarifas - l.tarifas;
        FTotais.valorPago = FTotais.valorPago - l.pago;
    }
    removerLinhas(itens);
}

// Settles the rental rows and posts them in one transaction: if the posting of any part reports an
// error, none of the settlements remains. Grid, messages and print data are handled after the
// commit.
void TnKivDPRetornoBancario::salvarLocacao(const std::vector<TLinhaMarcada>& linhas, int conta, int contaBanc,
                                           TnLinhaRelatorio::Lista& impressao) {
    kiv::db::TnDMConexao& con = kiv::db::TnDMConexao::Atual();
    ConfigurarProgressoTotal(int(linhas.size()), QStringLiteral("Gravando recebimentos de locação..."));
    SetProgressoVisivel(true);
    auto esconder = qScopeGuard([this] { SetProgressoVisivel(false); });
    std::vector<TMensagem> mensagens;
    std::vector<int> titulos;
    QStringList recibos;
    {
        // every row runs the same statements: each is prepared once for the settlements and
        // their posting (and the generator of the settlement code looked up once)
        kiv::db::EscopoComandos preparados(con);
        // Leaving this block without Confirmar undoes the work, which covers exceptions thrown by
        // a settlement.
        kiv::db::EscopoTransacao tr(con);
        TServicoBaixaRecibo servico(con);
        {
            // the items' titles in a few set reads instead of one read per settlement
            std::vector<int> lidos;
            for (const auto& l : linhas)
                if (l.titulo > 0) lidos.push_back(l.titulo);
            servico.LerTitulos(FEmpresa, lidos);
        }
        // Only settlements paid on or after the start of posting are collected here. One save can
        // therefore contain rows that are settled and posted and others that are only settled.
        std::map<QDate, std::vector<int>> aPostar;  // payment date -> titles (a posting takes the settlements of its date)
        for (const auto& l : linhas) {
            IncProgressoTotal();
            // a carrier of its own for every row: nothing of one receipt reaches another
            TRecibo r(TTipoPessoa::Inquilino);
            r.DefinirReferencia(TReferencia(FEmpresa, l.imovel.toInt(), l.referencia));
            r.codigoRecibo = l.recibo;
            r.codigoTitulo = l.titulo;
            r.codigoPessoa = l.pessoa;
            r.dtVencimento = l.vencimento;
            r.dtVencBonif = l.vencBonif;
            r.dtVencMulta = l.vencMulta;
            // A reference into the carrier of this row, so the amounts set through it are what
            // BaixarRecibo receives.
            TBaixa& b = r.Baixa();
            b.dataPagamento = l.pagamento;
            b.valorNominal = l.face;
            b.valorBonificado = l.bonificacao;
            b.valorDesconto = l.desconto;
            b.valorJuros = l.juros;
            b.valorMulta = l.multa;
            b.valorTarifaBanco = l.tarifas;
            servico.BaixarRecibo(r, int(TTipoPessoa::Inquilino));
            // In a partial settlement the settled part may be held by an attached title. In that
            // case its code is the one to post and print, not that of the original title.
            const int titulo = r.EhBaixaParcial() && r.tituloAnexado ? r.tituloAnexado->codigoTitulo : r.codigoTitulo;
            titulos.push_back(titulo);
            recibos << QString::number(r.codigoRecibo);
            if (FDataInicioYst.isValid() && b.dataPagamento >= FDataInicioYst) aPostar[b.dataPagamento].push_back(titulo);
        }
        // A date with more settlements than the database takes in one list of codes is posted
        // in parts of kParteIntegracao.
        constexpr size_t kParteIntegracao = 1000;
        // With 2300 settlements on one day the loop makes three parts of 1000, 1000 and 300. The
        // dates come out in ascending order because the map is sorted by key.
        std::vector<std::pair<QDate, std::vector<int>>> partes;
        for (const auto& [dia, lista] : aPostar)
            for (size_t i = 0; i < lista.size(); i += kParteIntegracao)
                partes.emplace_back(dia, std::vector<int>(lista.begin() + qsizetype(i),
                                                          lista.begin() + qsizetype(std::min(lista.size(), i + kParteIntegracao))));
        for (const auto& [dia, lista] : partes) {
            TnIntegracaoKivYst y(con);
            y.CodigoEscrit = FEmpresa;
            y.CodigoContaContraP = conta;
            // The payment date of the part, not the date of the file, since the titles are grouped
            // by it.
            y.DataOperacao = dia;
            y.Titulos = lista;
            y.ModuloIntegracao = 52;
            y.Finalidade = fnRecebimento;
            y.GerarIntegracao();
            // The messages of all parts are collected and shown after the outcome is known, so an
            // error also shows what the earlier parts reported.
            mensagens.insert(mensagens.end(), y.ListaMensagens.begin(), y.ListaMensagens.end());
            if (temErro(y.ListaMensagens)) {  // a settlement that cannot be posted is not settled either
                tr.Desfazer();
                mensagensNaArvore(mensagens);
                Abort();
            }
        }
        tr.Confirmar();
    }
    // Reached only after the commit, so the rows that disappear are really settled.
    baixadas(linhas);
    mensagensNaArvore(mensagens);
    MsgTree(ntMsgConfirmacao, QStringLiteral("%1 recebimento(s) de locação baixado(s).").arg(linhas.size()));
    // Keeps the next search from repeating its messages; Executar restores the setting at the end
    // of that run.
    FMostrarMsg = false;

    // Without the rental option the settlement is finished here and nothing is read for printing.
    if (!Nutil::CheckInInclusion(FImprimirRecibo, QStringLiteral("0"))) return;
    FListaReciboLocacao = recibos.join(u';');
    // The print data is read back from the database after the commit, by the title codes collected
    // above, so the receipt shows the values as they were stored.
    std::vector<ConsultasBaixa::DadosImpressaoRecibo> dados;
    for (size_t i = 0; i < titulos.size(); i += 1000) {  // in parts the database takes in one list of codes
        auto parte = ConsultasBaixa::LerDadosImpressao(
            con, FEmpresa, std::vector<int>(titulos.begin() + qsizetype(i), titulos.begin() + qsizetype(std::min(titulos.size(), i + 1000))));
        dados.insert(dados.end(), std::make_move_iterator(parte.begin()), std::make_move_iterator(parte.end()));
    }
    for (const auto& d : dados) {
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
                     {"VLRNOMINAL", fmt(d.nominal)},
                     {"VLRBONIFICADO", fmt(d.bonificado)},
                     {"VLRDESCONTO", fmt(d.desconto)},
                     {"VLRMULTA", fmt(d.multa)},
                     {"VLRJUROS", fmt(d.juros)},
                     {"VLRPAGO", fmt(d.pago)}};
        // The events of a receipt become a nested block of its line. Their sign is printed as a
        // text of its own, "-" for a negative operation and "+" for the others.
        TnLinhaRelatorio::Lista eventos;
        for (const auto& e : d.eventos)
            eventos.push_back({{{"CODIGOEVENTO", QString::number(e.codigoEvento)},
                                {"DSEVENTO", e.descricao},
                                {"SINAL", e.operacao < 0 ? QStringLiteral("-") : QStringLiteral("+")},
                                {"VLRLANC", fmt(e.valor)}},
                               {}});
        l.blocos = {{QStringLiteral("EVENTOS"), std::move(eventos)}};
        impressao.push_back(std::move(l));
    }
}

// The financial receivables: settled (SALDOREC lowered, closed at 0) and posted as one unit.
void TnKivDPRetornoBancario::salvarFinanceiro(const std::vector<TLinhaMarcada>& linhas, int conta) {
    // Unlike rental rows, these are not settled one by one first: GerarIntegracao settles and
    // posts the whole list in one call. All items share the file's date as the operation date,
    // while each keeps its own payment date.
    kiv::db::TnDMConexao& con = kiv::db::TnDMConexao::Atual();
    std::vector<TMensagem> mensagens;
    {
        kiv::db::EscopoTransacao tr(con);
        TnIntegracaoKivYst y(con);
        y.CodigoEscrit = FEmpresa;
        y.CodigoContaContraP = conta;
        y.DataOperacao = FDataIntegracao;
        y.ModuloIntegracao = 51;
        y.Finalidade = fnRecebimento;
        y.ListaItens = itensFinanceiro(linhas);
        y.GerarIntegracao();
        // Copied because the object that owns the list ends with the block, and the messages are
        // shown after the commit.
        mensagens = y.ListaMensagens;
        if (temErro(mensagens)) {
            // Undone before the messages are shown and the action is aborted. The rows stay in the
            // grid with their marks, so the save can be tried again.
            tr.Desfazer();
            mensagensNaArvore(mensagens);
            Abort();
        }
        tr.Confirmar();
    }
    baixadas(linhas);
    mensagensNaArvore(mensagens);
    MsgTree(ntMsgConfirmacao, QStringLiteral("%1 título(s) do módulo Financeiro baixado(s).").arg(linhas.size()));
}

// The sales receivables: commissions, then instalments, each kind as one unit. A kind that
// fails is rolled back and shown; the other kind and the print go on.
void TnKivDPRetornoBancario::salvarVendas(const std::vector<TLinhaMarcada>& linhas, int contaCaixa, TnLinhaRelatorio::Lista& impressao) {
    // Handles each kind of sales title in its own transaction and catches its errors, so a failed
    // kind stops neither the other one nor the rows already settled by the previous modules.
    kiv::db::TnDMConexao& con = kiv::db::TnDMConexao::Atual();
    TnIntegracaoKivYst inicio(con);
    inicio.CodigoEscrit = FEmpresa;
    const QDate S = inicio.DataInicio();
    for (const TTipoParcelaVenda tipo : {TTipoParcelaVenda::Comissao, TTipoParcelaVenda::Parcela}) {
        std::vector<TLinhaMarcada> doTipo;
        for (const auto& l : linhas)
            if (l.tipoParcela == int(tipo)) doTipo.push_back(l);
        if (doTipo.empty()) continue;
        const bool imprimir = Nutil::CheckInInclusion(FImprimirRecibo, tipo == TTipoParcelaVenda::Comissao ? QStringLiteral("1") : QStringLiteral("2"));
        // Receipt numbers, print blocks and messages are gathered in locals of this pass. They
        // reach the members and the report only after the commit, so a rolled-back kind prints
        // nothing.
        QStringList numeros;
        TnLinhaRelatorio::Lista blocos;
        std::vector<TMensagem> mensagens;
        try {
            kiv::db::EscopoTransacao tr(con);
            for (const auto& l : doTipo) {
                // One list per title, because the list carries the sale code and each title may
                // belong to another sale.
                TnBokListaTitulos lista(con, FEmpresa, tipo);
                lista.CodigoVenda = l.receberCab;
                TnTitulosVendas t;
                t.CodigoEscrit = FEmpresa;
                t.CodigoVenda = l.receberCab;
                t.CodigoReceber = l.receber;
                t.GerarRecibo = true;
                t.Integrar = true;
                // The kind of settlement follows from comparing the payment with the instalment's
                // value and the slip's value.
                t.TipoBaixa = TipoBaixaVendaPorPagamento(l.pago, l.valorParcela, l.face);
                t.CodigoPessoaFin = l.pessoa;
                t.CodigoConta = l.conta;
                t.Nome = l.nome;
                t.DataPagamento = l.pagamento;
                t.ValorPago = l.pago;
                t.ValorJuros = l.juros;
                t.ValorMulta = l.multa;
                t.ValorDesconto = l.desconto;
                t.ValorTarifa = l.tarifas;
                lista.Titulos = {t};
                lista.BaixarTitulos();
                // Read from the list and not from t, which was copied into it: the receipt number
                // given by the settlement is in the list's own element.
                const TnTitulosVendas& baixado = lista.Titulos.front();
                if (imprimir) {
                    numeros << QString::number(baixado.NumeroRecibo);
                    blocos.push_back({{{"NUMERORECIBO", QString::number(baixado.NumeroRecibo)},
                                       {"TIPO", tipo == TTipoParcelaVenda::Comissao ? QStringLiteral("Comissão") : QStringLiteral("Parcela")},
                                       {"CODIGOVENDA", QString::number(l.receberCab)},
                                       {"CODIGORECEBER", QString::number(l.receber)},
                                       {"CODIGOIMOVEL", l.imovel},
                                       {"CODIGOPESSOAFIN", QString::number(l.pessoa)},
                                       {"NOME", l.nome},
                                       {"DTPAGAMENTO", data(l.pagamento)},
                                       {"VLRPAGO", fmt(l.pago)}},
                                      {}});
                }
                // Payments before the start of posting, or with no start date at all, are settled
                // without being posted.
                if (S.isValid() && l.pagamento >= S) {
                    TnIntegracaoBokYst y(con, FEmpresa, {contaCaixa}, {baixado});
                    const int acerto = y.GerarIntegracao();
                    mensagens.insert(mensagens.end(), y.ListaMensagens.begin(), y.ListaMensagens.end());
                    // Either a negative result or an error message counts as failure. The
                    // exception leaves the transaction's block without a commit, which undoes
                    // every title of this kind, including those already posted in this pass.
                    if (acerto < 0 || temErro(y.ListaMensagens)) {
                        QStringList textos;
                        for (const auto& m : y.ListaMensagens) textos << m.Mensagem;
                        throw kiv::Erro(textos.join(u'\n'));
                    }
                }
            }
            tr.Confirmar();
        } catch (const kiv::Erro& e) {
            // The error is shown and the pass ends here, before baixadas, so the rows of this kind
            // remain marked in the grid. Only kiv::Erro is handled; other exceptions leave the
            // method.
            Ndialogs::nShowMessage(e.mensagem());
            continue;
        }
        baixadas(doTipo);
        mensagensNaArvore(mensagens);
        MsgTree(ntMsgConfirmacao, QStringLiteral("%1 título(s) do módulo de Vendas (%2) baixado(s).")
                                      .arg(doTipo.size())
                                      .arg(tipo == TTipoParcelaVenda::Comissao ? QStringLiteral("comissões") : QStringLiteral("parcelas")));
        // Each kind has its own receipt list, because the report takes them as separate
        // parameters. The list stays empty when printing was not chosen for the kind.
        QString& destino = tipo == TTipoParcelaVenda::Comissao ? FListaReciboComissao : FListaReciboParcela;
        destino = numeros.join(u';');
        for (auto& b : blocos) impressao.push_back(std::move(b));
    }
}

KIV_REGISTRAR_MODULO(TnKivDPRetornoBancario)

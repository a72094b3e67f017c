/*
 * Collects the parameters for issuing service invoices, hands them to a generator object and
 * offers to print the result. While the user types, the change and exit handlers fill in dependent
 * values: the final date, the period text and the next number of the series. A run copies the
 * parameters into fields and then into FGerarNotaFiscal, which is kept afterwards because the
 * print question takes the number of invoices from it. FNumeroNotaIni links the parts: it holds
 * the number last suggested or accepted, then the first number of the run. The flag sugerindo_
 * silences the change handler while the code itself writes the number.
 */
#include "nKivDPGerarNotaFiscal_U.h"

#include "Dialogos.h"
#include "NutilSQL.h"
#include "Relatorios.h"
#include "TnDMSQLDataSet.h"

#include <QLocale>
#include <QScopeGuard>

KIV_REGISTRAR_MODULO(TnKivDPGerarNotaFiscal)

namespace {
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
// Aliases are compared without regard to case, like the alias test in the cheque module.
bool eh(const TnPowerParamItem& i, const char* alias) { return i.Alias.compare(QString::fromLatin1(alias), Qt::CaseInsensitive) == 0; }
}  // namespace

void TnKivDPGerarNotaFiscal::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPGerarNotaFiscal>(lista, exec, host,
                                      {.categoria = QStringLiteral("02 Movimentos\\45 -Faturamento"),
                                       .caption = QStringLiteral("Gerar Nota Fiscal"),
                                       .index = 5,
                                       .modulos = TnConjuntoModulos{52}});
}

void TnKivDPGerarNotaFiscal::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    Caption = QStringLiteral("Gerar Nota Fiscal");
    npqPowerParam.Caption = Caption;
    using T = TnTipoCampo;
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit",
                             .caption = "Escritório",
                             .posicao = 0,
                             .dicionario = "CODIGOESCRIT",
                             .tipo = T::Inteiro,
                             .padrao = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit"))});
    npqPowerParam.Adicionar({.alias = "pDataInicial",
                             .caption = "Data Inicial",
                             .posicao = 1,
                             .dicionario = "DICDATA",
                             .tipo = T::Data,
                             .obrigatorio = true,
                             .hint = "Data inicial para geração da nota fiscal"});
    npqPowerParam.Adicionar({.alias = "pDataFinal",
                             .caption = "Data Final",
                             .posicao = 2,
                             .dicionario = "DICDATA",
                             .tipo = T::Data,
                             .obrigatorio = true,
                             .hint = "Data final para geração da nota fiscal"});
    npqPowerParam.Adicionar({.alias = "pDataBase",
                             .caption = "Data Base",
                             .posicao = 3,
                             .dicionario = "DICDATA",
                             .tipo = T::Data,
                             .obrigatorio = true,
                             .hint = "Data base para geração da nota fiscal"});
    npqPowerParam.Adicionar({.alias = "pPeriodoBase",
                             .caption = "Período Base",
                             .posicao = 4,
                             .hint = "Período base para geração da nota fiscal",
                             .tamanho = 20});
    // The two values matter beyond the caption: 0 leaves the client filter open, and another value
    // clears and locks it. PegarValorParametros also treats 0 as detailed and anything else as a
    // single invoice.
    npqPowerParam.Adicionar({.alias = "pTipoEmissaoNota",
                             .caption = "Tipo Nota Emitir",
                             .posicao = 5,
                             .obrigatorio = true,
                             .padrao = "0",
                             .ctrl = ntcComboBox,
                             .nomesValores = "0=Detalhar Cliente;1=Nota Única"});
    npqPowerParam.Adicionar(
        {.alias = "pCodigoPessoaFin", .caption = "Cliente", .posicao = 6, .hint = "Código do Cliente", .multiSelecao = true});
    npqPowerParam.Adicionar({.alias = "pCodigoServicoNota", .caption = "Serviço", .posicao = 7, .multiSelecao = true});
    // At most four letters, with no digits. The series and the office together select the sequence
    // from which the next number is taken.
    npqPowerParam.Adicionar({.alias = "pSerieNotaServ",
                             .caption = "Série",
                             .posicao = 8,
                             .obrigatorio = true,
                             .hint = "Série da nota fiscal",
                             .tamanho = 4,
                             .filtroCaracteres = "A-Za-z",
                             .consulta = "nKivDCNotaServicoSerie",
                             .consultaCampos = "SERIENOTASERV"});
    npqPowerParam.Adicionar({.alias = "pNumeroInicialNota",
                             .caption = "Número Inicial Nota",
                             .posicao = 9,
                             .dicionario = "NUMERONotaServ",
                             .tipo = T::Inteiro,
                             .obrigatorio = true,
                             .hint = "Número da primeira nota fiscal gerada (as próximas seguirão a seqüência)"});
    npqPowerParam.Adicionar({.alias = "pObservacao",
                             .caption = "Observações",
                             .posicao = 10,
                             .hint = "Observações referentes as notas fiscais que serão geradas",
                             .tamanho = 200});
    npqPowerParam.OnParamChange.Ligar([this](TnpqPowerParam&, TnPowerParamItem& i) { npqPowerParamParamChange(i); });
    npqPowerParam.OnParamExit.Ligar([this](TnpqPowerParam&, TnPowerParamItem& i) { npqPowerParamParamExit(i); });
    SetMsgExibir(true);
}

// The generator is released before the base class takes the module down.
void TnKivDPGerarNotaFiscal::DataModuleDestroy() {
    FGerarNotaFiscal.reset();
    TnDMPowerParam::DataModuleDestroy();
}

// Refuses an office that may not issue invoices, then makes the user choose series and number
// anew. The number is cleared last because the change handler for the series puts "1" into it.
void TnKivDPGerarNotaFiscal::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParam::DepoisConfigurar(form);
    ValidarEscritorioPodeGerarNotaFiscal(Item(QStringLiteral("pCodigoEscrit")).GetAsInteger(), con());
    Item(QStringLiteral("pSerieNotaServ")).SetAsString({});
    Item(QStringLiteral("pNumeroInicialNota")).SetAsString({});
}

// Reacts to edits as they happen, while npqPowerParamParamExit covers leaving a parameter. A start
// date or base date that has become valid is passed on to the exit handler, so both paths give the
// same result.
void TnKivDPGerarNotaFiscal::npqPowerParamParamChange(TnPowerParamItem& item) {
    // Skips changes made while SugerirProximoNumero or ExecutarExterno is writing to the number.
    if (sugerindo_) return;
    if (eh(item, "pSerieNotaServ")) {
        // The number is reset before the suggestion so that one typed for the former series is not
        // offered for the new one. If the series was emptied, the suggestion returns early and 1
        // remains.
        FNumeroNotaIni = 1;
        Item(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("1"));
        SugerirProximoNumero();
    } else if (eh(item, "pCodigoEscrit")) {
        // Numbers run per office, so the old one no longer applies. It stays empty until a series
        // is chosen.
        Item(QStringLiteral("pNumeroInicialNota")).SetAsString({});
        SugerirProximoNumero();
    } else if (eh(item, "pTipoEmissaoNota")) {
        bool ok = false;
        int modo = item.Value().toInt(&ok);
        // Text that is not a number counts as mode 1, which locks the client filter.
        if (!ok) modo = 1;
        auto& cliente = Item(QStringLiteral("pCodigoPessoaFin"));
        // The filter is emptied as well as disabled; otherwise a client chosen earlier would still
        // reach the generator unseen.
        if (modo != 0) cliente.SetAsString({});
        cliente.Enabled = modo == 0;
    } else if (eh(item, "pDataInicial") || eh(item, "pDataBase")) {
        // A complete date fills its companion at once (the same as leaving the parameter).
        if (item.GetAsDate().isValid()) npqPowerParamParamExit(item);
    }
}

// Fills the values that follow from the parameter just left: base date to period text, start date
// to final date, series to invoice number.
void TnKivDPGerarNotaFiscal::npqPowerParamParamExit(TnPowerParamItem& item) {
    if (eh(item, "pDataBase")) {
        const QDate d = item.GetAsDate();
        // An empty base date clears the period, but an incomplete or invalid one leaves the last
        // text alone.
        if (item.Vazio() || !d.isValid()) {
            if (item.Vazio()) Item(QStringLiteral("pPeriodoBase")).SetAsString({});
            return;
        }
        // Month names are lower case in Brazilian Portuguese, so the first letter is raised
        // afterwards: 15 March 2024 becomes "Março/2024". The user may still edit the text, and
        // the run takes what the parameter holds.
        QString t = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(d, QStringLiteral("MMMM/yyyy"));
        if (!t.isEmpty()) t[0] = t[0].toUpper();
        Item(QStringLiteral("pPeriodoBase")).SetAsString(t);
    } else if (eh(item, "pDataInicial")) {
        const QDate d = item.GetAsDate();
        // The final date becomes the last day of the same month: 10 February 2024 gives 29
        // February 2024. This replaces a final date entered before, so a range over several months
        // needs the final date set after the start date.
        if (d.isValid()) Item(QStringLiteral("pDataFinal")).SetAsDate(QDate(d.year(), d.month(), d.daysInMonth()));
    } else if (eh(item, "pSerieNotaServ")) {
        const int n = Item(QStringLiteral("pNumeroInicialNota")).GetAsInteger();
        // Asks again when the number is 0 or no longer the one last suggested or accepted, as
        // after the user typed over it. If they agree, leaving the series does not repeat the
        // question.
        if (n != FNumeroNotaIni || n == 0) {
            FNumeroNotaIni = n > 0 ? n : 1;
            SugerirProximoNumero();
        }
    }
}

// Puts the next number of the office's series into the parameter and lets the user keep a higher
// one. With 121 as the next number, a typed 100 is replaced by 121, while a typed 130 raises a
// question: yes keeps 130, no returns to 121. Without a series it changes nothing.
void TnKivDPGerarNotaFiscal::SugerirProximoNumero() {
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const QString serie = Param(QStringLiteral("pSerieNotaServ")).trimmed();
    if (serie.isEmpty()) return;
    auto& numero = Item(QStringLiteral("pNumeroInicialNota"));
    // Read before the parameter is overwritten, since it is needed for the comparison further
    // down.
    const QString anterior = numero.Value();
    sugerindo_ = true;
    // Lowers the flag on each way out, an exception included. If it stayed up, the change handler
    // would ignore further edits.
    auto fim = qScopeGuard([this] { sugerindo_ = false; });
    // The condition is passed as SQL text, so office and series are turned into literals first.
    const auto proximo =
        kiv::db::TnDMSQLDataSet(&con()).PegarProximoCodigo(QStringLiteral("NotaServico"), QStringLiteral("NumeroNotaServ"),
                                                           QStringLiteral("CodigoEscrit = ") + Nutil::ValorParaSQL(empresa) +
                                                               QStringLiteral(" AND SerieNotaServ = ") + Nutil::ValorParaSQL(serie),
                                                           999999, 1);
    FNumeroNotaIni = int(proximo);
    numero.SetAsInteger(FNumeroNotaIni);
    bool ok = false;
    const int digitado = anterior.trimmed().toInt(&ok);
    if (!anterior.trimmed().isEmpty() && ok && digitado > FNumeroNotaIni) {
        // The typed number is put back before the question so that the user sees the value being
        // asked about. The dialog's answer 0 is the first button, yes.
        numero.SetAsInteger(digitado);
        if (Ndialogs::nMessageDlg(kPerguntaNumero, TnTipoDialogo::Aviso, {Ndialogs::Sim, Ndialogs::Nao}) == 0)
            FNumeroNotaIni = digitado;
        else
            numero.SetAsInteger(FNumeroNotaIni);
    }
}

// Copies the parameters into fields and refuses a date that is missing or out of order. Start and
// final date may be the same day. The number comes from the parameter, so one typed after the last
// suggestion is the one used.
void TnKivDPGerarNotaFiscal::PegarValorParametros() {
    FDataInicial = Item(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Item(QStringLiteral("pDataFinal")).GetAsDate();
    if (!FDataInicial.isValid()) EnParam(QStringLiteral("pDataInicial"), QStringLiteral("Data inicial inválida, verifique!"));
    if (!FDataFinal.isValid()) EnParam(QStringLiteral("pDataFinal"), QStringLiteral("Data final inválida, verifique!"));
    if (FDataFinal < FDataInicial)
        EnParam(QStringLiteral("pDataFinal"), QStringLiteral("Data final não pode anteceder a data inicial, verifique!"));
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FDataBase = Item(QStringLiteral("pDataBase")).GetAsDate();
    if (!FDataBase.isValid()) EnParam(QStringLiteral("pDataBase"), QStringLiteral("Data base inválida, verifique!"));
    FPeriodoBase = Param(QStringLiteral("pPeriodoBase")).trimmed();
    FTipoEmissaoNota = Item(QStringLiteral("pTipoEmissaoNota")).GetAsInteger() == 0 ? kiv::notas::miDetalharCli : kiv::notas::miNotaUnica;
    FCodigoPessoaFin = Param(QStringLiteral("pCodigoPessoaFin")).trimmed();
    FCodigoServicoNota = Param(QStringLiteral("pCodigoServicoNota")).trimmed();
    FSerieNotaServ = Param(QStringLiteral("pSerieNotaServ")).trimmed();
    FNumeroNotaIni = Item(QStringLiteral("pNumeroInicialNota")).GetAsInteger();
    FObservacao = Param(QStringLiteral("pObservacao")).trimmed();
}

// Runs the generator with the checked parameters and reports its warnings and the number of
// invoices made.
void TnKivDPGerarNotaFiscal::Executar() {
    TnDMPowerParam::Executar();
    PegarValorParametros();
    // Created at the first run and reused later. Each input is assigned again below, so a new
    // parameter needs its own line there or an old value would carry over.
    if (!FGerarNotaFiscal) FGerarNotaFiscal = TnFactoryNotaFiscal::NovaListaNotaFiscal(onGerar, con());
    auto& g = *FGerarNotaFiscal;
    g.CodigoEscrit = FCodigoEscrit;
    g.SerieNotaServ = FSerieNotaServ;
    g.NumeroInicialNotaServ = FNumeroNotaIni;
    g.DataInicial = FDataInicial;
    g.DataFinal = FDataFinal;
    g.DataEmissao = FDataBase;
    g.PeriodoNota = FPeriodoBase;
    g.TipoNotaEmitir = FTipoEmissaoNota;
    g.CodigoCliente = FCodigoPessoaFin;
    g.CodigoServicoNota = FCodigoServicoNota;
    g.ObservacaoNota = FObservacao;
    // The generator writes everything or nothing; the count is told only after it succeeded.
    g.GerarDadosNotaFiscal();
    for (const auto& a : g.Avisos) Msg(ntMsgAviso, a);
    const auto n = g.ListaNotaFiscal().size();
    if (n == 0)
        Msg(ntMsgInformacao, QStringLiteral("Nenhuma nota fiscal gerada."));
    else
        Msg(ntMsgConfirmacao, QStringLiteral("%1 foram geradas").arg(n));
    // The modules to update are named as text, so the compiler will not notice if one of these
    // classes is renamed.
    for (const char* c : {"TnKivDMNOTASERVICO", "TnKivDMNOTASERVICOITEM", "TnKivDMNOTASERVICOIMPOSTO"})
        Nutildb::AtualizarDM(QString::fromLatin1(c), {}, 0);
}

// Offers to print what the run has just created, once the base class has finished its own closing
// step. Without a generator or without invoices there is nothing to ask.
void TnKivDPGerarNotaFiscal::DepoisExecutareFecharTransacao() {
    TnDMPowerParam::DepoisExecutareFecharTransacao();
    if (!FGerarNotaFiscal || FGerarNotaFiscal->ListaNotaFiscal().empty()) return;
    if (Ndialogs::nMessageDlg(kPerguntaVisualizar, TnTipoDialogo::Confirmacao, {Ndialogs::Sim, Ndialogs::Nao}) != 0) return;
    const int n = int(FGerarNotaFiscal->ListaNotaFiscal().size());
    // The range is worked out from the first number and the count: starting at 121 with 3 invoices
    // it prints 121 to 123. It relies on the generator numbering without gaps from
    // NumeroInicialNotaServ.
    Npqutil::ShowReport(QStringLiteral("nKivRRImpressaoNotaFiscal"),
                        {{QStringLiteral("pFiltro"), QStringLiteral("1")},
                         {QStringLiteral("pCodigoEscrit"), QString::number(FCodigoEscrit)},
                         {QStringLiteral("pSerieNota"), FSerieNotaServ},
                         {QStringLiteral("pNotaInicial"), QString::number(FNumeroNotaIni)},
                         {QStringLiteral("pNotaFinal"), QString::number(FNumeroNotaIni + n - 1)},
                         {QStringLiteral("pQuantItensNota"), QStringLiteral("11")},
                         {QStringLiteral("pNaturezaOperacao"), QString()}});
}

// Empties the number after the base class has run, so that the number just used does not stay in
// the form. The flag keeps the change handler out while this is written, and the result of the
// base class is passed on unchanged.
bool TnKivDPGerarNotaFiscal::ExecutarExterno() {
    const bool ok = TnDMPowerParam::ExecutarExterno();
    sugerindo_ = true;
    Item(QStringLiteral("pNumeroInicialNota")).SetAsString({});
    sugerindo_ = false;
    return ok;
}

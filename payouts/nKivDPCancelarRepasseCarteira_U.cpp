/*
 * Lists owner payout batches with settlements paid in a date range and cancels the ones the user
 * ticks. Executar fills the grid from the parameters, and actGravarExecute later works from the
 * ticked rows and the company kept in FCodigoEscrit. The save collects each batch's posted titles,
 * cancels the batch, and then reverts the postings of all collected titles in one call. Both steps
 * share one transaction, and the grid rows are removed after it is confirmed. The hidden Seq
 * column is the key that ties grid, cancellation and row removal together.
 */
#include "nKivDPCancelarRepasseCarteira_U.h"

#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "IntegracaoKivYst.h"
#include "MensagensIntegracao.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "ServicoBaixaRecibo.h"
#include "ValidacoesIntegracao.h"
#include "nKivRepasseComum.h"

#include <set>

using namespace nKivRepasse;

namespace {
// Name of the tick column in the grid. DataModuleCreate creates that column with the same text
// written out, so the two must be changed together or CarregarDados will look for a missing field.
const QString kMarca = QStringLiteral("Cancelar");
}

void TnKivDPCancelarRepasseCarteira::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPCancelarRepasseCarteira>(lista, exec, host,
                                              {.categoria = QStringLiteral("02 Movimentos\\15 -Cheques/Pagamentos Bancários"),
                                               .caption = QStringLiteral("Cancelar Repasse Carteira"),
                                               .index = 130,
                                               .modulos = TnConjuntoModulos{52}});
}

void TnKivDPCancelarRepasseCarteira::DataModuleCreate() {
    TnKivDPBaseRepasse::DataModuleCreate();
    auto& p = npqPowerParam;
    p.Adicionar(
        {.alias = "pCodigoEscrit", .posicao = 0, .tipo = TnTipoCampo::Inteiro, .obrigatorio = true, .padrao = EmpresaSelecionada()});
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
    // Optional and open to several owners; a blank value leaves the owner condition out of the
    // query in CarregarDados.
    p.Adicionar({.alias = "pCodigoProprietario",
                 .caption = "Proprietário",
                 .posicao = 5,
                 .dicionario = "CODIGOPROPRIETARIO",
                 .hint = "Informe o código do proprietário do pagamento",
                 .multiSelecao = true});

    auto& ds = nClientDataSet;
    // Hidden from the user but indispensable: the save reads the ticked batches from this column
    // and later removes grid rows by it.
    ds.AdicionarInteiro(QStringLiteral("Seq")).Visible = false;
    AplicarDic(ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")), QStringLiteral("CodigoEscrit"));
    AplicarDic(ds.AdicionarInteiro(QStringLiteral("CodigoPessoaFin")), QStringLiteral("CODIGOPESSOAFIN"));
    ds.AdicionarDataHora(QStringLiteral("DataAcerto")).DisplayLabel = QStringLiteral("Data Pagamento");
    auto& v = ds.AdicionarDecimal(QStringLiteral("Valor"), 18, 2);
    v.DisplayLabel = QStringLiteral("Valor");
    v.DisplayFormat = QStringLiteral("##,#0.00");
    // The tick column has to be added before CreateDataSet, which builds the dataset from the
    // fields defined up to that point.
    AdicionarMarcaGrade(QStringLiteral("Cancelar"));
    ds.CreateDataSet();
    ConfigurarGrade(true);
}

void TnKivDPCancelarRepasseCarteira::DepoisConfigurar(TnFormPowerParam& form) {
    TnKivDPBaseRepasse::DepoisConfigurar(form);
    CriarAbaDaGrade(QStringLiteral("Cancelar Repasses"));
}

// Copies the parameters into fields so that the save acts on the company the grid was loaded for,
// without reading the form item again.
void TnKivDPCancelarRepasseCarteira::CarregarParametros() {
    FCodigoEscrit = Item("pCodigoEscrit").GetAsInteger();
    FDataInicial = Item("pDataInicial").GetAsDate();
    FDataFinal = Item("pDataFinal").GetAsDate();
}

void TnKivDPCancelarRepasseCarteira::Executar() {
    TnKivDPBaseRepasse::Executar();
    // Inside the callback the parameters must be read first, because CarregarDados binds the
    // fields they fill.
    CarregarGrade([this] {
        CarregarParametros();
        CarregarDados();
    });
}

void TnKivDPCancelarRepasseCarteira::CarregarDados() {
    // The join to TITULOSBAIXA applies the date range and can repeat a batch once per settlement,
    // which DISTINCT folds together. The subquery sums the whole batch, not just the titles in
    // range: if batch 7 has titles of 100.00 and 50.00 and only the first was paid in range, the
    // row shows 150.00. That fits the save, which cancels by batch. A batch whose rows differ in
    // owner or payment date still yields several grid rows with the same SEQ.
    QString sql = QStringLiteral(
        "SELECT DISTINCT TC.SEQ, TC.CODIGOESCRIT, TC.CODIGOPESSOAFIN, TC.DATAPAGAMENTO, (SELECT SUM(T2.VALOR) FROM TITULOSCARTEIRA T2 "
        "WHERE T2.CODIGOESCRIT = TC.CODIGOESCRIT AND T2.SEQ = TC.SEQ) AS VALOR FROM TITULOSCARTEIRA TC "
        "JOIN TITULOSBAIXA TB ON TB.CODIGOESCRIT = TC.CODIGOESCRIT AND TB.CODIGOTITULO = TC.CODIGOTITULO "
        "WHERE TB.CODIGOESCRIT = :e AND TB.DTPAGAMENTO BETWEEN :d1 AND :d2");
    if (!Param("pCodigoProprietario").trimmed().isEmpty())
        sql += Nutilinclusao::FilterInterval(Param("pCodigoProprietario"), QStringLiteral("TC.CODIGOPESSOAFIN"));
    sql += QStringLiteral(" ORDER BY TC.SEQ");
    auto q = Nutildb::ExecutarSQL(kiv::db::TnDMConexao::Atual(), sql, {{"e", FCodigoEscrit}, {"d1", FDataInicial}, {"d2", FDataFinal}});
    auto& ds = nClientDataSet;
    // The total equals the number of rows, and the loop advances the progress once for each row it
    // posts.
    ConfigurarProgressoTotal(q->RecordCount(), QString());
    for (; !q->Eof(); q->Next()) {
        ds.Append();
        ds.FieldByName(QStringLiteral("Seq")).SetValue(q->FieldByName(QStringLiteral("SEQ")).Value());
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetValue(q->FieldByName(QStringLiteral("CODIGOESCRIT")).Value());
        ds.FieldByName(QStringLiteral("CodigoPessoaFin")).SetValue(q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).Value());
        ds.FieldByName(QStringLiteral("DataAcerto")).SetValue(q->FieldByName(QStringLiteral("DATAPAGAMENTO")).Value());
        ds.FieldByName(QStringLiteral("Valor")).SetAsMoney(q->FieldByName(QStringLiteral("VALOR")).AsMoney());
        // Every row starts unticked, so a batch is cancelled only after the user marks it.
        ds.FieldByName(kMarca).SetAsString(QStringLiteral("0"));
        ds.Post();
        IncProgressoTotal();
    }
}

void TnKivDPCancelarRepasseCarteira::actGravarExecute() {
    TnKivDPBaseRepasse::actGravarExecute();
    auto& con = kiv::db::TnDMConexao::Atual();
    LimparMsgLista();
    TnIntegracaoKivYst integ(con);
    // Decides whether postings will be reverted. When it is false the batches are still cancelled
    // and only the ReverterIntegracao step is left out.
    const bool integra = VerificarReversao(integ, FCodigoEscrit);
    const std::vector<int> marcados = ValoresMarcados(QStringLiteral("Seq"));  // batches of the run's company
    // With nothing ticked the save ends before a transaction is opened.
    if (marcados.empty()) return;

    // The scope covers both the cancellations and the reversal, and Confirmar at the end makes
    // them permanent together. integ and estorno were given this same connection, so their work
    // falls inside it.
    kiv::db::EscopoTransacao tr(con);
    TTiulosBaixa estorno(con);
    std::set<int> cancelados;
    std::vector<int> titulos;
    const int e = FCodigoEscrit;
    for (int seq : marcados) {
        // Guards against a batch that occupies more than one grid row: if marcados holds 7 twice,
        // the second insert reports false and batch 7 is not cancelled again. The set also serves
        // as the list of rows to remove at the end.
        if (!cancelados.insert(seq).second) continue;
        // Titles of the batch whose settlements were posted to the financial module.
        auto q =
            Nutildb::ExecutarSQL(con,
                                 QStringLiteral("SELECT DISTINCT TC.CODIGOTITULO FROM TITULOSCARTEIRA TC JOIN YSTACERTOCXTT X ON "
                                                "X.CODIGOESCRIT = TC.CODIGOESCRIT AND X.CODIGOTITULO = TC.CODIGOTITULO JOIN YSTACERTO A "
                                                "ON A.CODIGOESCRIT = X.CODIGOESCRIT AND A.CODIGOACERTO = X.CODIGOACERTO WHERE "
                                                "TC.CODIGOESCRIT = :e AND TC.SEQ = :s"),
                                 {{"e", e}, {"s", seq}});
        // The titles are collected before CancelarRepasseCarteira runs, because the query depends
        // on the batch's rows in TITULOSCARTEIRA. They add up over all batches in one list.
        for (; !q->Eof(); q->Next()) titulos.push_back(q->FieldByName(QStringLiteral("CODIGOTITULO")).AsInteger());
        estorno.CancelarRepasseCarteira(e, seq);
    }
    // Batches without posted titles leave the list empty, and then there is nothing to revert.
    if (integra && !titulos.empty()) {
        // Cleared so that the messages copied to the screen afterwards come from this reversal and
        // not from the earlier check.
        integ.ListaMensagens.clear();
        integ.TitulosBaixa = titulos;
        integ.Finalidade = fnPagamento;
        integ.ReverterIntegracao();
        // The messages are only passed on for display. They are not examined here, so the
        // confirmation below follows whatever they say.
        CopiarMensagens(integ.ListaMensagens, MsgLista);
    }
    tr.Confirmar();

    // Rows leave the grid only once the transaction is confirmed. Removal goes by Seq, so after
    // cancelling batches 7 and 9 every row of either one disappears, including a second row of
    // batch 7 that was not ticked. The change flag is then reset, as the ticks have been dealt
    // with.
    RemoverLinhas(QStringLiteral("Seq"), cancelados);
    SetTemAlteracao(false);
}

KIV_REGISTRAR_MODULO(TnKivDPCancelarRepasseCarteira)

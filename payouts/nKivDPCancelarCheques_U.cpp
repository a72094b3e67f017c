/*
 * Lists the cheques of a bank account whose titles were paid in a date range, cancels the payouts
 * of the marked ones and, where it applies, reverses their integration. ValidarDado copies the
 * parameters into the F fields, so it has to run before the grid is loaded. On save, a marked
 * cheque is widened to the cheques of its payout, and cancellation and reversal share one
 * transaction. A grid row stands for a cheque, not for a single title.
 */
#include "nKivDPCancelarCheques_U.h"

#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "IntegracaoKivYst.h"
#include "MensagensIntegracao.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "RepositorioCheques.h"
#include "ServicoBaixaRecibo.h"
#include "ValidacoesIntegracao.h"
#include "nKivRepasseComum.h"

#include <set>

using namespace nKivRepasse;

namespace {
// Has to be the name of the column that AdicionarMarcaGrade creates, because the loader writes the
// initial mark through it.
const QString kMarca = QStringLiteral("CancelarCheque");
}

void TnKivDPCancelarCheques::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPCancelarCheques>(lista, exec, host,
                                      {.categoria = QStringLiteral("02 Movimentos\\15 -Cheques/Pagamentos Bancários"),
                                       .caption = QStringLiteral("Cancelar Cheques"),
                                       .index = 40,
                                       .modulos = TnConjuntoModulos{52}});
}

void TnKivDPCancelarCheques::DataModuleCreate() {
    TnKivDPBaseRepasse::DataModuleCreate();
    auto& p = npqPowerParam;
    p.Adicionar(
        {.alias = "pCodigoEscrit", .posicao = 0, .tipo = TnTipoCampo::Inteiro, .obrigatorio = true, .padrao = EmpresaSelecionada()});
    // The range applies to the payment date of the settlement, not to the cheque's issue date: a
    // cheque issued in one month and settled in the next is found under the second month.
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
    p.Adicionar({.alias = "pCodigoContaBanc",
                 .caption = "Conta Bancária",
                 .posicao = 3,
                 .grupo = "Parâmetros",
                 .dicionario = "CODIGOCONTABANC",
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .hint = "Informe o banco/conta dos cheques"});
    // Cheque and owner are optional and accept several values; left blank, they do not narrow the
    // list.
    p.Adicionar({.alias = "pCodigoCheque",
                 .caption = "Cheque",
                 .posicao = 4,
                 .dicionario = "CODIGOCHEQUE",
                 .hint = "Informe o código do Cheque",
                 .multiSelecao = true});
    p.Adicionar({.alias = "pCodigoProprietario",
                 .caption = "Proprietário",
                 .posicao = 5,
                 .dicionario = "CODIGOPROPRIETARIO",
                 .hint = "Informe o código do proprietário que deseja fazer o pagamento",
                 .multiSelecao = true});

    // CarregarDados fills these columns by name, and the save reads CodigoCheque back by name, so
    // a renamed column must be changed in those places too.
    auto& ds = nClientDataSet;
    AplicarDic(ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")), QStringLiteral("CodigoEscrit"));
    ds.AdicionarInteiro(QStringLiteral("CodigoLote")).DisplayLabel = QStringLiteral("Código Lote");
    auto& c = ds.AdicionarInteiro(QStringLiteral("CodigoCheque"));
    AplicarDic(c, QStringLiteral("CODIGOCHEQUE"));
    c.DisplayLabel = QStringLiteral("Código Cheque");
    ds.AdicionarData(QStringLiteral("DataEmissao")).DisplayLabel = QStringLiteral("Data Emissão");
    auto& b = ds.AdicionarInteiro(QStringLiteral("CodigoBanco"));
    AplicarDic(b, QStringLiteral("CODIGOBANCO"));
    b.DisplayLabel = QStringLiteral("Banco");
    b.Visible = false;
    auto& cb = ds.AdicionarInteiro(QStringLiteral("CodigoContaBanc"));
    cb.DisplayLabel = QStringLiteral("Conta");
    cb.Visible = false;
    ds.AdicionarTexto(QStringLiteral("Nome"), 20);
    ds.AdicionarTexto(QStringLiteral("Nominal"), 20);
    ds.AdicionarTexto(QStringLiteral("NumeroCheque"), 20).DisplayLabel = QStringLiteral("Numero Cheque");
    ds.AdicionarDecimal(QStringLiteral("Valor"), 18, 2).DisplayFormat = QStringLiteral("##,#0.00");
    AdicionarMarcaGrade(QStringLiteral("Cancelar"));
    ds.CreateDataSet();
    ConfigurarGrade(true);
}

void TnKivDPCancelarCheques::DepoisConfigurar(TnFormPowerParam& form) {
    TnKivDPBaseRepasse::DepoisConfigurar(form);
    CriarAbaDaGrade(QStringLiteral("Cancelar Cheques"));
}

// The dates are taken as entered, with no fallback to today; both are mandatory parameters.
void TnKivDPCancelarCheques::CarregarParametros() {
    FCodigoEscrit = Item("pCodigoEscrit").GetAsInteger();
    FDataInicial = Item("pDataInicial").GetAsDate();
    FDataFinal = Item("pDataFinal").GetAsDate();
    FCodigoContaBanc = Item("pCodigoContaBanc").GetAsInteger();
}

// The fields are loaded between the base validation and the account check, because that check
// works on the loaded company and account. Executar relies on the same values and does not read
// the parameters itself.
void TnKivDPCancelarCheques::ValidarDado() {
    TnKivDPBaseRepasse::ValidarDado();
    CarregarParametros();
    ValidarContaEmpresa(FCodigoEscrit, FCodigoContaBanc);
}

void TnKivDPCancelarCheques::Executar() {
    TnKivDPBaseRepasse::Executar();
    CarregarGrade([this] {
        // Runs ahead of CarregarDados, so an exception from this check leaves no rows loaded.
        ValidarIntegracaoExecutar(FCodigoEscrit, FCodigoContaBanc, kiv::db::TnDMConexao::Atual());
        CarregarDados();
    });
}

void TnKivDPCancelarCheques::CarregarDados() {
    // The inner join on TITULOSBAIXA leaves out a cheque whose titles are all still open. DISTINCT
    // folds the titles together: a cheque of 1,000.00 paying three titles of one owner is one row.
    // The owner's name is selected too, so the same cheque paying two owners with different names
    // gives two rows, each showing the full 1,000.00. The save copes with such repeats through its
    // set of cancelled codes.
    QString sql = QStringLiteral(
        "SELECT DISTINCT Y.CODIGOESCRIT, Y.CODIGOCHEQUE, Y.CODIGOBANCO, Y.CODIGOAGENCIABANC, Y.CODIGOCONTABANC, Y.NUMEROCHEQUE, "
        "L.CODIGOLOTE, PF.NOME, Y.DATAEMISSAO, Y.NOMINAL, Y.VALOR FROM YSTCHEQUE Y "
        "LEFT JOIN LOTECHEQUE L ON L.CODIGOESCRIT = Y.CODIGOESCRIT AND L.CODIGOCHEQUE = Y.CODIGOCHEQUE "
        "JOIN TITULOSCHEQUE TC ON TC.CODIGOESCRIT = Y.CODIGOESCRIT AND TC.CODIGOCHEQUE = Y.CODIGOCHEQUE "
        "JOIN TITULOS T ON T.CODIGOESCRIT = TC.CODIGOESCRIT AND T.CODIGOTITULO = TC.CODIGOTITULO "
        "JOIN TITULOSBAIXA TB ON TB.CODIGOESCRIT = T.CODIGOESCRIT AND TB.CODIGOTITULO = T.CODIGOTITULO "
        "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = T.CODIGOESCRIT AND RT.CODIGOTITULO = T.CODIGOTITULO "
        "JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT AND R.CODIGORECIBO = RT.CODIGORECIBO "
        "JOIN IMOVEL I ON I.CODIGOESCRIT = R.CODIGOESCRIT AND I.CODIGOIMOVEL = R.CODIGOIMOVEL "
        "JOIN IMOVELPESSOA IP ON IP.CODIGOESCRIT = I.CODIGOESCRIT AND IP.CODIGOIMOVEL = I.CODIGOIMOVEL AND IP.CODIGOPESSOAFIN = "
        "RT.CODIGOPESSOAFIN "
        "JOIN PESSOAFINANCEIRO PF ON PF.CODIGOPESSOAFIN = IP.CODIGOPESSOAFIN "
        "WHERE Y.CODIGOESCRIT = :e AND Y.CODIGOCONTABANC = :cb AND TB.DTPAGAMENTO BETWEEN :d1 AND :d2");
    // Appended as text, so the query has to keep ending in its WHERE conditions.
    if (!Param("pCodigoCheque").trimmed().isEmpty())
        sql += Nutilinclusao::FilterInterval(Param("pCodigoCheque"), QStringLiteral("Y.CODIGOCHEQUE"));
    if (!Param("pCodigoProprietario").trimmed().isEmpty())
        sql += Nutilinclusao::FilterInterval(Param("pCodigoProprietario"), QStringLiteral("PF.CODIGOPESSOAFIN"));
    auto q = Nutildb::ExecutarSQL(kiv::db::TnDMConexao::Atual(), sql,
                                  {{"e", FCodigoEscrit}, {"cb", FCodigoContaBanc}, {"d1", FDataInicial}, {"d2", FDataFinal}});
    auto& ds = nClientDataSet;
    ConfigurarProgressoTotal(q->RecordCount(), QString());
    for (; !q->Eof(); q->Next()) {
        auto v = [&](const char* n) { return q->FieldByName(QString::fromLatin1(n)).Value(); };
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetValue(v("CODIGOESCRIT"));
        ds.FieldByName(QStringLiteral("CodigoLote")).SetValue(v("CODIGOLOTE"));
        ds.FieldByName(QStringLiteral("CodigoCheque")).SetValue(v("CODIGOCHEQUE"));
        ds.FieldByName(QStringLiteral("DataEmissao")).SetValue(v("DATAEMISSAO"));
        ds.FieldByName(QStringLiteral("CodigoBanco")).SetValue(v("CODIGOBANCO"));
        ds.FieldByName(QStringLiteral("CodigoContaBanc")).SetValue(v("CODIGOCONTABANC"));
        // Cut to 20 characters, the width declared for the column; Nominal is cut in the same way.
        ds.FieldByName(QStringLiteral("Nome")).SetAsString(q->FieldByName(QStringLiteral("NOME")).AsString().left(20));
        ds.FieldByName(QStringLiteral("Nominal")).SetAsString(q->FieldByName(QStringLiteral("NOMINAL")).AsString().left(20));
        ds.FieldByName(QStringLiteral("NumeroCheque")).SetAsString(q->FieldByName(QStringLiteral("NUMEROCHEQUE")).AsString());
        ds.FieldByName(QStringLiteral("Valor")).SetAsMoney(q->FieldByName(QStringLiteral("VALOR")).AsMoney());
        ds.FieldByName(kMarca).SetAsString(QStringLiteral("0"));
        ds.Post();
        IncProgressoTotal();
    }
}

// Cancels whole payouts, not single cheques, so more cheques may be cancelled than were marked.
// The reversal is collected over the loop and sent once, after the last cancellation.
void TnKivDPCancelarCheques::actGravarExecute() {
    TnKivDPBaseRepasse::actGravarExecute();
    auto& con = kiv::db::TnDMConexao::Atual();
    // Clears what an earlier save left, so the list shows the messages of this one.
    LimparMsgLista();
    TnIntegracaoKivYst integ(con);
    const bool integra = VerificarReversao(integ, FCodigoEscrit);
    const std::vector<int> marcados = ValoresMarcados(QStringLiteral("CodigoCheque"));
    // With nothing marked, the method ends before a transaction is opened.
    if (marcados.empty()) return;

    kiv::db::EscopoTransacao tr(con);
    TChequeRepBanco cheques(con);
    TTiulosBaixa estorno(con);
    std::set<int> cancelados;
    std::vector<TCheque> postados;
    std::vector<int> titulos;
    for (int c : marcados) {
        // A cheque already covered by an earlier payout is skipped. With 10 and 11 marked and both
        // in one payout, the pass for 10 puts both in the set, and 11 is not cancelled a second
        // time.
        if (cancelados.count(c)) continue;
        for (int ch : cheques.ChequesDoRepasse(FCodigoEscrit, c)) {
            // Recorded before the YSTACERTOCH test, so a cheque without a row there still counts
            // as cancelled and leaves the grid.
            cancelados.insert(ch);
            auto q =
                Nutildb::ExecutarSQL(con, QStringLiteral("SELECT COUNT(*) AS QTDE FROM YSTACERTOCH WHERE CODIGOCHEQUE = :c"), {{"c", ch}});
            // A cheque with no row in YSTACERTOCH is left out of the reversal, along with its
            // titles, but its payout is still cancelled below.
            if (q->FieldByName(QStringLiteral("QTDE")).AsInteger() == 0) continue;
            TCheque p(FCodigoEscrit);
            p.CodigoCheque = ch;
            p.CodigoContaBanc = FCodigoContaBanc;
            postados.push_back(p);
            // The titles are read before CancelarCheque runs, so the list holds the links as they
            // stood before the cancellation.
            auto t = Nutildb::ExecutarSQL(
                con, QStringLiteral("SELECT CODIGOTITULO FROM TITULOSCHEQUE WHERE CODIGOESCRIT = :e AND CODIGOCHEQUE = :c"),
                {{"e", FCodigoEscrit}, {"c", ch}});
            for (; !t->Eof(); t->Next()) titulos.push_back(t->FieldByName(QStringLiteral("CODIGOTITULO")).AsInteger());
        }
        // Called once for the payout, with the marked cheque, and not for each cheque found in the
        // inner loop.
        estorno.CancelarCheque(FCodigoEscrit, c);
    }
    // Skipped when VerificarReversao said no, or when none of the cancelled cheques had a row in
    // YSTACERTOCH.
    if (integra && !postados.empty()) {
        // The object was already used by VerificarReversao, so its messages are emptied first and
        // only those of the reversal are copied to the screen. The fields set next are the input
        // of ReverterIntegracao and must be filled before it is called.
        integ.ListaMensagens.clear();
        integ.CodigoContaBanc = FCodigoContaBanc;
        integ.ListaCheque = postados;
        integ.Titulos = titulos;
        integ.Finalidade = fnPagamento;
        integ.ReverterIntegracao();
        CopiarMensagens(integ.ListaMensagens, MsgLista);
    }
    // Confirmed after the reversal, so an exception there also leaves the cancellations
    // unconfirmed and the grid untouched.
    tr.Confirmar();

    // Uses the cancelled set and not the marked list: if 10 was marked and its payout also held
    // 11, the rows of both go.
    RemoverLinhas(QStringLiteral("CodigoCheque"), cancelados);
    SetTemAlteracao(false);
}

KIV_REGISTRAR_MODULO(TnKivDPCancelarCheques)

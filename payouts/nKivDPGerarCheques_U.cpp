/*
 * Turns payable owner titles into cheques in two stages that share the FSelecao selection and the
 * F... fields. A search checks the parameters, fills FSelecao and writes one unmarked grid row per
 * cheque. A save then reads the marks back from the grid, finds each row's payout in FSelecao
 * again through its hashCode, and writes cheques, batches and postings. The save does not read the
 * parameters again, so it depends on a search having run first. The number suggested to the user
 * is refreshed at opening, when the bank account changes and after a save.
 */
#include "nKivDPGerarCheques_U.h"

#include "Arredondamento.h"
#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "IntegracaoKivYst.h"
#include "MensagensIntegracao.h"
#include "Nutildb.h"
#include "RepositorioCheques.h"
#include "ServicoBaixaRecibo.h"
#include "ValidacoesIntegracao.h"

#include <set>

using kiv::Money;
using namespace nKivRepasse;

namespace {
// Name of the mark column. It must equal the first argument the constructor gives to
// TnKivDPBaseRepasse, and the save reads the value "1" in it as marked.
const QString kMarca = QStringLiteral("GerarCheque");
// Stands in for an empty break value, so a payout up to this amount stays in one cheque. A larger
// one would still be split.
const Money kSemQuebra = Money::fromCents(999999999);  // 9999999.99
}  // namespace

void TnKivDPGerarCheques::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPGerarCheques>(lista, exec, host,
                                   {.categoria = QStringLiteral("02 Movimentos\\15 -Cheques/Pagamentos Bancários"),
                                    .caption = QStringLiteral("Gerar Cheques"),
                                    .index = 20,
                                    .modulos = TnConjuntoModulos{52}});
}

void TnKivDPGerarCheques::DataModuleCreate() {
    TnKivDPBaseRepasse::DataModuleCreate();
    auto& p = npqPowerParam;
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
    p.Adicionar({.alias = "pDataEmissao",
                 .caption = "Data Emissão",
                 .posicao = 3,
                 .grupo = "Parâmetros Emissão",
                 .dicionario = "DICDATA",
                 .tipo = TnTipoCampo::Data,
                 .obrigatorio = true,
                 .hint = "Informe a data de emissão dos cheques"});
    p.Adicionar({.alias = "pCodigoContaBanc",
                 .caption = "Conta Bancária",
                 .posicao = 4,
                 .dicionario = "CODIGOCONTABANC",
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .hint = "Informe o banco/conta dos cheques"});
    p.Adicionar({.alias = "pNrChequeInicial",
                 .caption = "Número Cheque Inicial",
                 .posicao = 5,
                 .dicionario = "DICINTERGER",
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .hint = "Informe o número inicial dos cheques."});
    // Optional: ValidarDado turns an empty or zero value into kSemQuebra, while a negative one is
    // refused.
    p.Adicionar({.alias = "pChequeValor",
                 .caption = "Valor Cheque",
                 .posicao = 6,
                 .dicionario = "DICVALOR",
                 .tipo = TnTipoCampo::Decimal,
                 .hint = "Informe o valor de quebra dos cheques."});
    p.Adicionar({.alias = "pCodigoProprietario",
                 .caption = "Proprietário",
                 .posicao = 7,
                 .dicionario = "CODIGOPROPRIETARIO",
                 .hint = "Informe o código do proprietário que deseja fazer o pagamento",
                 .multiSelecao = true});
    p.Adicionar({.alias = "pGerarTipoRepasse",
                 .caption = "Gerar",
                 .posicao = 8,
                 .ctrl = ntcCheckListBox,
                 .nomesValores = "0=Carteira;1=Cheque;2=Depósito;3=Rateio Depósito;4=Rateio Cheque"});
    // The next cheque number depends on the bank account, so a new account needs a new suggestion.
    // getMaxNrCheque writes to another parameter, pNrChequeInicial, so its own write does not
    // start this branch again.
    p.OnParamChange.Ligar([this](TnpqPowerParam&, TnPowerParamItem& i) {
        if (i.Alias.compare(QLatin1String("pCodigoContaBanc"), Qt::CaseInsensitive) == 0) getMaxNrCheque();
    });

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
    // hashCode and Repasse are hidden but the save cannot work without them: hashCode leads from a
    // row back to its entry in FSelecao, and Repasse ties together the rows that have to be saved
    // as one.
    ds.AdicionarInteiro(QStringLiteral("hashCode")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("Repasse")).Visible = false;
    AdicionarMarcaGrade(QStringLiteral("Gera Cheque"));
    ds.AdicionarData(QStringLiteral("DATAEMISSAO")).DisplayLabel = QStringLiteral("Data Emissão");
    auto& b = ds.AdicionarInteiro(QStringLiteral("CODIGOBANCO"));
    AplicarDic(b, QStringLiteral("CODIGOBANCO"));
    b.Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGOCONTABANC")).Visible = false;
    ds.AdicionarTexto(QStringLiteral("NomePessoa"), 20).Visible = false;
    auto& n = ds.AdicionarTexto(QStringLiteral("NUMEROCHEQUE"), 30);
    n.DisplayLabel = QStringLiteral("Nº Cheque");
    n.Visible = false;
    // The columns are declared before the dataset is created, and the grid is set up after it. A
    // new column belongs above this call.
    ds.CreateDataSet();
    ConfigurarGrade(true);
}

void TnKivDPGerarCheques::DepoisConfigurar(TnFormPowerParam& form) {
    TnKivDPBaseRepasse::DepoisConfigurar(form);
    CriarAbaDaGrade(QStringLiteral("Gerar Cheques"));
    getMaxNrCheque();
}

// Suggests the highest number already used for this company and account plus one: after 1041 it
// proposes 1042, and with no row found it proposes 1. It changes the parameter alone;
// FNrChequeInicial, which the save uses, takes it over at the next ValidarDado.
void TnKivDPGerarCheques::getMaxNrCheque() {
    if (!kiv::db::TnDMConexao::TemAtual()) return;
    // A blank account reads as 0, so the query still runs before the user has chosen one.
    const int e = Param("pCodigoEscrit").trimmed().toInt(), conta = Param("pCodigoContaBanc").trimmed().toInt();
    auto q = Nutildb::ExecutarSQL(kiv::db::TnDMConexao::Atual(),
                                  QStringLiteral("SELECT MAX(NUMEROCHEQUE) AS ULTIMO FROM YSTCHEQUE WHERE CODIGOPESSOAFIN = :e AND "
                                                 "CODIGOCONTABANC = :cb"),
                                  {{"e", e}, {"cb", conta}});
    const int ultimo = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("ULTIMO")).AsInteger();
    Item("pNrChequeInicial").SetAsInteger(ultimo + 1);
}

// Copies the parameters into the fields that the search and the later save work from. Editing a
// parameter after the search therefore has no effect on the save until the next run.
void TnKivDPGerarCheques::CarregarParametros() {
    FDataEmissao = Item("pDataEmissao").GetAsDate();
    // An issue date that is missing or invalid becomes today's date.
    if (!FDataEmissao.isValid()) FDataEmissao = QDate::currentDate();
    FCodigoContaBanc = Item("pCodigoContaBanc").GetAsInteger();
    FDataInicial = Item("pDataInicial").GetAsDate();
    FDataFinal = Item("pDataFinal").GetAsDate();
    FCodigoEscrit = Item("pCodigoEscrit").GetAsInteger();
    FNrChequeInicial = Item("pNrChequeInicial").GetAsInteger();
    FChequeValor = Item("pChequeValor").GetAsMoney();
}

void TnKivDPGerarCheques::ValidarDado() {
    TnKivDPBaseRepasse::ValidarDado();
    CarregarParametros();
    // The sign is tested before zero is replaced. GravarChequesCds subtracts the break value until
    // the rest is small enough, which would never end with a negative step.
    if (FChequeValor.isNegative()) EnParam(Item("pChequeValor"), QStringLiteral("O valor de quebra dos cheques não pode ser negativo."));
    // Zero has to be replaced for the same reason: subtracting 0.00 would keep the split loop
    // running forever.
    if (FChequeValor.isZero()) FChequeValor = kSemQuebra;
    if (FNrChequeInicial <= 0) EnParam(Item("pNrChequeInicial"), QStringLiteral("O número do cheque inicial deve ser maior que zero."));
    // The account must be one of the company's own; bank and agency come from the account register.
    const auto conta = ValidarContaEmpresa(FCodigoEscrit, FCodigoContaBanc);
    FCodigoBanco = conta.banco;
    FCodigoAgencia = conta.agencia;
}

// Fills the selection and then the grid. The order inside the callback matters: CarregarContratos
// reads the titles, the selection's own ProcessarCheques (not the method of this class) prepares
// the payouts, and GravarChequesCds turns these into rows. Warnings from the reading are shown but
// do not stop the search.
void TnKivDPGerarCheques::Executar() {
    TnKivDPBaseRepasse::Executar();
    CarregarGrade([this] {
        FSelecao.CarregarContratos(kiv::db::TnDMConexao::Atual(),
                                   {FCodigoEscrit, FDataInicial, FDataFinal, Param("pGerarTipoRepasse"), Param("pCodigoProprietario")});
        for (const auto& a : FSelecao.Avisos) Msg(ntMsgAviso, a);
        FSelecao.ProcessarCheques();
        GravarChequesCds();
    });
}

// Writes the rows of each payout, cutting its value by FChequeValor. With a break of 1000.00, a
// payout of 2500.00 gives 1000.00, 1000.00 and 500.00, and one of 800.00 gives a single row. A
// payout of zero or less gives no row.
void TnKivDPGerarCheques::GravarChequesCds() {
    auto& ds = nClientDataSet;
    for (const auto& r : FSelecao.Repasses) {
        const auto& g = FSelecao.Grupo(r);
        std::vector<Money> pecas;
        Money v = r.Valor;
        if (v < FChequeValor) {
            if (v > Money()) pecas.push_back(v);
        } else {
            // The strict comparison leaves the last full piece for the test after the loop:
            // 2000.00 with a break of 1000.00 gives two rows of 1000.00 and no empty third one.
            while (v > FChequeValor) {
                pecas.push_back(FChequeValor);
                v -= FChequeValor;
            }
            if (v > Money()) pecas.push_back(v);
        }
        for (Money p : pecas) {
            ds.Append();
            ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(g.CodigoEscrit);
            ds.FieldByName(QStringLiteral("CODIGOPESSOAFIN")).SetAsInteger(g.CODIGOPESSOAFIN);
            // Cut to the 20 characters of the grid column. The cheque itself takes the full name
            // from the selection when it is saved.
            ds.FieldByName(QStringLiteral("NomePessoa")).SetAsString(r.Nominal.left(20));
            ds.FieldByName(QStringLiteral("CODIGOBANCO")).SetAsInteger(FCodigoBanco);
            ds.FieldByName(QStringLiteral("CODIGOCONTABANC")).SetAsInteger(FCodigoContaBanc);
            ds.FieldByName(QStringLiteral("DATAEMISSAO")).SetAsDate(FDataEmissao);
            ds.FieldByName(QStringLiteral("VALORREPASSE")).SetAsMoney(Nutil::RoundValor(p, 2));
            ds.FieldByName(QStringLiteral("TipoRepasse")).SetAsInteger(r.TipoRepasse);
            // Placeholder: the real numbers are given out during the save, to marked rows only.
            ds.FieldByName(QStringLiteral("NUMEROCHEQUE")).SetAsString(QStringLiteral("0"));
            // Pieces cut from the same payout entry carry the same hashCode, so it does not
            // identify a single row.
            ds.FieldByName(QStringLiteral("hashCode")).SetAsInteger(r.Identidade);
            ds.FieldByName(QStringLiteral("Repasse")).SetAsInteger(r.Pagamento);
            ds.FieldByName(kMarca).SetAsString(QStringLiteral("0"));
            ds.Post();
        }
    }
}

// The suggestion is refreshed after the save so that it counts the new cheques. If the save
// throws, this step is skipped and the parameter keeps its number.
void TnKivDPGerarCheques::actGravarExecute() {
    TnKivDPBaseRepasse::actGravarExecute();
    ProcessarCheques();
    getMaxNrCheque();
}

// Saves the marked rows. It first checks the marks, then validates the posting if one is due,
// writes each payout with its cheques and batch rows, posts once for the whole run and commits.
// Fields and grid are touched after the commit, so a failure on the way leaves the numbering and
// the rows as they were.
void TnKivDPGerarCheques::ProcessarCheques() {
    auto& ds = nClientDataSet;
    if (!ds.Active() || !TemAlteracao()) return;
    LimparMsgLista();
    auto& con = kiv::db::TnDMConexao::Atual();

    struct Linha {
        int hash, repasse, dono;
        bool marcada;
        Money valor;
    };
    std::vector<Linha> linhas;
    {
        auto c = ds.CloneCDS();
        for (c->First(); !c->Eof(); c->Next())
            linhas.push_back({c->FieldByName(QStringLiteral("hashCode")).AsInteger(), c->FieldByName(QStringLiteral("Repasse")).AsInteger(),
                              c->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger(),
                              c->FieldByName(kMarca).AsString() == QLatin1String("1"),
                              c->FieldByName(QStringLiteral("VALORREPASSE")).AsMoney()});
    }
    // Rows follow the grid's order (the user may have sorted it).
    std::vector<Linha> ordem;
    for (ds.First(); !ds.Eof(); ds.Next())
        ordem.push_back({ds.FieldByName(QStringLiteral("hashCode")).AsInteger(), ds.FieldByName(QStringLiteral("Repasse")).AsInteger(),
                         ds.FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger(),
                         ds.FieldByName(kMarca).AsString() == QLatin1String("1"),
                         ds.FieldByName(QStringLiteral("VALORREPASSE")).AsMoney()});
    ds.First();
    // Compares each pair of rows so that a payout is either fully marked or not marked at all. If
    // a payout shows three rows and two are marked, the save stops here, before the transaction
    // begins.
    for (const auto& l : ordem)
        for (const auto& o : ordem)
            if (l.repasse == o.repasse && l.marcada != o.marcada)
                throw kiv::Erro(QStringLiteral("Os cheques de um mesmo repasse devem ser gravados juntos: marque todas as linhas do "
                                               "proprietário %1 que pagam os mesmos títulos.")
                                    .arg(l.dono));

    TnIntegracaoKivYst integ(con);
    integ.CodigoEscrit = FCodigoEscrit;
    const QDate inicio = integ.DataInicio();
    // Without a valid start date nothing is posted; an issue date equal to the start date is
    // posted.
    const bool posta = inicio.isValid() && FDataEmissao >= inicio;

    kiv::db::EscopoTransacao tr(con);
    if (posta) {
        ValidarIntegracaoDepoisConfigurar(FCodigoEscrit, con);
        ValidarIntegracaoExecutar(FCodigoEscrit, FCodigoContaBanc, con);
        auto q = Nutildb::ExecutarSQL(
            con, QStringLiteral("SELECT CODIGOCONTA FROM YSTCONTA WHERE CODIGOCONTABANC = :cb AND CODIGOPESSOACONTA = :e"),
            {{"cb", FCodigoContaBanc}, {"e", FCodigoEscrit}});
        integ.CodigoContaBanc = FCodigoContaBanc;
        // 0 when the company has no account row tied to this bank account; ValidarIntegracao runs
        // after this value is set.
        integ.CodigoContaContraP = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("CODIGOCONTA")).AsInteger();
        integ.DataOperacao = FDataEmissao;
        integ.Finalidade = fnPagamento;
        integ.ModuloIntegracao = 52;
        integ.ValidarIntegracao();
        // The posting is validated before the first cheque is written. Messages from it are copied
        // to the user's list, the transaction is undone and the save is aborted.
        if (CopiarMensagens(integ.ListaMensagens, MsgLista)) {
            tr.Desfazer();
            Abort();
        }
    }

    TServicoBaixaRecibo servico(con);
    TChequeRepBanco cheques(con);
    int numero = FNrChequeInicial, donoAnterior = 0, lote = 0;
    std::set<int> feitos, hashesGravados;
    std::vector<TCheque> postar;
    std::vector<int> titulosPostar;
    for (const auto& l : ordem) {
        // The first marked row of a payout handles all of its rows, so later rows of the same
        // payout are skipped.
        if (!l.marcada || feitos.count(l.repasse)) continue;
        feitos.insert(l.repasse);
        // A new batch starts whenever the owner differs from that of the payout handled before. In
        // grid order, owners A, A, B use two batches, while A, B, A use three.
        if (l.dono != donoAnterior) {
            lote = cheques.ProximoLote();
            donoAnterior = l.dono;
        }
        std::vector<TTitulo> titulos;
        std::vector<TCheque> chs;
        // Collects the payout's rows wherever they stand in the grid, so numbers follow the payout
        // rather than the row. Rows of payouts P1, P2, P1 starting at 100 give P1 the numbers 100
        // and 101, and P2 102.
        for (const auto& o : ordem) {
            if (o.repasse != l.repasse) continue;
            const TRepasseTemp* r = FSelecao.Repasse(o.hash);
            // The grid holds just the hashCode, so a row unknown to the current selection has no
            // titles to pay and ends the save.
            if (!r) throw kiv::Erro(QStringLiteral("Refaça a pesquisa: a linha do proprietário %1 não pertence a ela.").arg(o.dono));
            const auto& g = FSelecao.Grupo(*r);
            FSelecao.AcrescentarTitulos(titulos, *r, FDataEmissao);
            TCheque ch(g.CodigoEscrit, FCodigoBanco, FCodigoAgencia);
            // The company's code, not the owner's. getMaxNrCheque filters CODIGOPESSOAFIN by the
            // company code as well, so both have to stay alike for the numbering to continue.
            ch.CodigoPessoaFin = g.CodigoEscrit;
            ch.CodigoContaBanc = FCodigoContaBanc;
            ch.DataEmissao = FDataEmissao;
            ch.Nominal = r->Nominal;
            // Counts in a local variable; FNrChequeInicial moves on after the commit.
            ch.NumeroCheque = numero++;
            ch.Valor = o.valor;
            ch.TipoCheque = 0;  // "Repasse"
            ch.Titulos = FSelecao.Titulos(*r);
            chs.push_back(ch);
            hashesGravados.insert(o.hash);
        }
        // Titles and cheques of the payout go in together. CodigoCheque is first read after this
        // call, by InserirLote and by the copies kept for posting, so those steps cannot move
        // above it.
        servico.GravarTitulo(titulos, chs);
        for (const auto& ch : chs) {
            cheques.InserirLote(ch.CodigoEscrit, lote, ch.CodigoCheque);
            if (posta) postar.push_back(ch);
        }
        if (posta)
            for (const auto& t : titulos) titulosPostar.push_back(t.codigoTitulo);
    }
    if (posta && !postar.empty()) {
        // The validation messages were already copied, so they are cleared to keep them from
        // appearing twice.
        integ.ListaMensagens.clear();
        integ.ListaCheque = postar;
        integ.Titulos = titulosPostar;
        integ.GerarIntegracao();
        CopiarMensagens(integ.ListaMensagens, MsgLista);
    }
    tr.Confirmar();

    // Only what was committed leaves the grid and moves the numbering on.
    FNrChequeInicial = numero;
    // Removing by hashCode takes out each piece of a split payout. This matches what was saved,
    // because the check on the marks allows no partly marked payout.
    RemoverLinhas(QStringLiteral("hashCode"), hashesGravados);
    // With the flag down, another save returns at once until something in the grid changes.
    SetTemAlteracao(false);
}

KIV_REGISTRAR_MODULO(TnKivDPGerarCheques)

/*
 * Lists the open owner titles linked to the cheques of one bank account and settles the rows the
 * user marks. Executar copies the parameters into the F fields and fills an in-memory grid from
 * one query; actGravarExecute walks that grid, settles the marked titles in one transaction and
 * then takes their rows out. The save uses the company and settlement date kept by the last
 * Executar, not what the parameters hold by then. Hidden grid columns carry the keys the save
 * needs to load each receipt again.
 */
#include "nKivDPBaixarCheque_U.h"

#include "EscopoTransacao.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "ServicoBaixaRecibo.h"
#include "nKivRepasseComum.h"

using namespace nKivRepasse;

namespace {
// Has to equal the name the constructor passes to the base class, because rows are marked and
// tested through this column.
const QString kMarca = QStringLiteral("BaixarTitulo");
}

void TnKivDPBaixarCheque::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    // A menu item under the user's rights: the module writes settlements.
    CriarAcao<TnKivDPBaixarCheque>(lista, exec, host,
                                   {.categoria = QStringLiteral("02 Movimentos\\15 -Cheques/Pagamentos Bancários"),
                                    .caption = QStringLiteral("Baixar Cheques"),
                                    .index = 30,
                                    .modulos = TnConjuntoModulos{52}});
}

void TnKivDPBaixarCheque::DataModuleCreate() {
    TnKivDPBaseRepasse::DataModuleCreate();
    npqPowerParam.Caption = QStringLiteral("Baixa Titulos pelos Cheques");
    auto& p = npqPowerParam;
    p.Adicionar({.alias = "pCodigoEscrit",
                 .posicao = 1,
                 .dicionario = "CodigoEscrit",
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .padrao = EmpresaSelecionada()});
    // Optional, like the cheque, owner and payout type below: CarregarDados adds a filter for
    // these when their text is not blank.
    p.Adicionar({.alias = "pCompetencia",
                 .caption = "Competência",
                 .posicao = 2,
                 .dicionario = "DICDATAMESANO",
                 .hint = "Selecione a competência dos títulos a baixar"});
    p.Adicionar({.alias = "pDataInicial",
                 .caption = "Data Inicial",
                 .posicao = 3,
                 .dicionario = "DICDATA",
                 .tipo = TnTipoCampo::Data,
                 .obrigatorio = true,
                 .hint = "Selecione a data inicial da Emissão dos cheques"});
    p.Adicionar({.alias = "pDataFinal",
                 .caption = "Data Final",
                 .posicao = 4,
                 .dicionario = "DICDATA",
                 .tipo = TnTipoCampo::Data,
                 .obrigatorio = true,
                 .hint = "Selecione a data final de emissão dos cheques"});
    p.Adicionar({.alias = "pCodigoContaBanc",
                 .caption = "Conta Bancária",
                 .posicao = 5,
                 .dicionario = "CODIGOCONTABANC",
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .hint = "Informe o banco/conta dos cheques"});
    p.Adicionar({.alias = "pCodigoCheque",
                 .caption = "Cheque",
                 .posicao = 6,
                 .dicionario = "CODIGOCHEQUE",
                 .hint = "Informe o código do Cheque",
                 .multiSelecao = true});
    p.Adicionar({.alias = "pCodigoProprietario",
                 .caption = "Proprietário",
                 .posicao = 7,
                 .dicionario = "CODIGOPROPRIETARIO",
                 .hint = "Informe o código do proprietário",
                 .multiSelecao = true});
    p.Adicionar({.alias = "pDataBaixa",
                 .caption = "Data Baixa",
                 .posicao = 8,
                 .dicionario = "DICDATA",
                 .tipo = TnTipoCampo::Data,
                 .obrigatorio = true,
                 .hint = "Informe a data da baixa dos cheques"});
    // The numbers before the equals signs are the values compared with IP.TIPOREPASSE. With
    // nothing ticked, titles of every type are listed.
    p.Adicionar({.alias = "pTipRepasse",
                 .caption = "Tipo Repasse",
                 .posicao = 9,
                 .ctrl = ntcCheckListBox,
                 .nomesValores = "0=Carteira;1=Cheque;2=Depósito;3=Rateio Depósito;4=Rateio Cheque"});

    // The column names must match those that CarregarDados fills and actGravarExecute reads, since
    // both look them up by text.
    auto& ds = nClientDataSet;
    AplicarDic(ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")), QStringLiteral("CodigoEscrit"));
    ds.AdicionarInteiro(QStringLiteral("CODIGOLOTE")).DisplayLabel = QStringLiteral("Lote");
    auto& c = ds.AdicionarInteiro(QStringLiteral("CODIGOCHEQUE"));
    AplicarDic(c, QStringLiteral("CODIGOCHEQUE"));
    c.DisplayLabel = QStringLiteral("Cheque");
    ds.AdicionarInteiro(QStringLiteral("CODIGOTITULO")).DisplayLabel = QStringLiteral("Título");
    auto& b = ds.AdicionarInteiro(QStringLiteral("CODIGOBANCO"));
    AplicarDic(b, QStringLiteral("CODIGOBANCO"));
    b.Visible = false;
    auto& cb = ds.AdicionarInteiro(QStringLiteral("CODIGOCONTABANC"));
    AplicarDic(cb, QStringLiteral("CODIGOCONTABANC"));
    cb.Visible = false;
    ds.AdicionarTexto(QStringLiteral("Nome"), 50).DisplayLabel = QStringLiteral("Nome");
    ds.AdicionarData(QStringLiteral("DataEmissao")).DisplayLabel = QStringLiteral("Data Emissão");
    ds.AdicionarTexto(QStringLiteral("Nominal"), 50).DisplayLabel = QStringLiteral("Nominal");
    ds.AdicionarTexto(QStringLiteral("NumeroCheque"), 10).DisplayLabel = QStringLiteral("Numero Cheque");
    auto& v = ds.AdicionarDecimal(QStringLiteral("Valor"), 18, 2);
    v.DisplayLabel = QStringLiteral("Valor");
    v.DisplayFormat = QStringLiteral("#,##0.00");
    ds.AdicionarInteiro(QStringLiteral("TipoRepasse")).DisplayLabel = QStringLiteral("Tipo Repasse");
    AdicionarMarcaGrade(QStringLiteral("Baixa Título"));
    // CODIGORECIBO and CODIGOPESSOAFIN are not shown, but the save needs them to load the owner's
    // side of the receipt.
    for (const char* n : {"CODIGOIMOVEL", "CODIGORECIBO", "CODIGOPESSOAFIN"}) ds.AdicionarInteiro(QString::fromLatin1(n)).Visible = false;
    for (const char* n : {"DTREFERENCIA", "DTVENCIMENTO", "DTVENCBONIF", "DTVENCMULT"})
        ds.AdicionarData(QString::fromLatin1(n)).Visible = false;
    // Comes after the last column, the mark included, and before the grid is configured; rows are
    // appended later by CarregarDados.
    ds.CreateDataSet();
    ConfigurarGrade(true);
}

void TnKivDPBaixarCheque::DepoisConfigurar(TnFormPowerParam& form) {
    TnKivDPBaseRepasse::DepoisConfigurar(form);
    CriarAbaDaGrade(QStringLiteral("Baixar Cheques"));
}

void TnKivDPBaixarCheque::CarregarParametros() {
    auto data = [&](const char* a) {
        const QDate d = Item(QString::fromLatin1(a)).GetAsDate();
        // An invalid date becomes today. A blank start with an end in the past therefore gives a
        // reversed range, and BETWEEN matches nothing.
        return d.isValid() ? d : QDate::currentDate();
    };
    FCodigoEscrit = Item("pCodigoEscrit").GetAsInteger();
    FDataInicial = data("pDataInicial");
    FDataFinal = data("pDataFinal");
    FDataBaixa = data("pDataBaixa");
    FCodigoContaBanc = Item("pCodigoContaBanc").GetAsInteger();
}

void TnKivDPBaixarCheque::Executar() {
    TnKivDPBaseRepasse::Executar();
    // The parameters are read as part of the load, so the rows in the grid and the F fields used
    // by a later save belong to the same run.
    CarregarGrade([this] {
        CarregarParametros();
        CarregarDados();
    });
    if (nClientDataSet.IsEmpty()) Msg(ntMsgInformacao, QStringLiteral("Nenhum título em aberto pago por cheque no período."));
}

// Fills the grid with one row for each distinct combination the query returns. DISTINCT drops
// exact repeats, but a title linked to two cheques still gives two rows, because the cheque code
// is selected too.
void TnKivDPBaixarCheque::CarregarDados() {
    // The value is the title's, not the cheque's: a cheque of 1,000.00 that pays titles of 600.00
    // and 400.00 gives two rows, of 600.00 and 400.00. The batch is a LEFT JOIN, so a cheque
    // without one is still listed. IMOVELPESSOA is tied to the person of RECIBOTITULOS; without
    // that, a property with two owners would show the title under both. NOT EXISTS keeps out
    // titles that already have a settlement, and both ends of the date range are included.
    QString sql = QStringLiteral(
        "SELECT DISTINCT Y.CODIGOESCRIT, Y.CODIGOCHEQUE, L.CODIGOLOTE, Y.CODIGOBANCO, Y.CODIGOCONTABANC, Y.NUMEROCHEQUE, PF.NOME, "
        "Y.DATAEMISSAO, Y.NOMINAL, T.VLR, R.CODIGOIMOVEL, IP.CODIGOPESSOAFIN, R.CODIGORECIBO, R.DTREFERENCIA, R.DTVENCIMENTO, "
        "R.DTVENCBONIF, R.DTVENCMULT, T.CODIGOTITULO, IP.TIPOREPASSE FROM YSTCHEQUE Y "
        "LEFT JOIN LOTECHEQUE L ON L.CODIGOESCRIT = Y.CODIGOESCRIT AND L.CODIGOCHEQUE = Y.CODIGOCHEQUE "
        "JOIN TITULOSCHEQUE TC ON TC.CODIGOESCRIT = Y.CODIGOESCRIT AND TC.CODIGOCHEQUE = Y.CODIGOCHEQUE "
        "JOIN TITULOS T ON T.CODIGOESCRIT = TC.CODIGOESCRIT AND T.CODIGOTITULO = TC.CODIGOTITULO "
        "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = T.CODIGOESCRIT AND RT.CODIGOTITULO = T.CODIGOTITULO "
        "JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT AND R.CODIGORECIBO = RT.CODIGORECIBO "
        "JOIN IMOVEL I ON I.CODIGOESCRIT = R.CODIGOESCRIT AND I.CODIGOIMOVEL = R.CODIGOIMOVEL "
        "JOIN IMOVELPESSOA IP ON IP.CODIGOESCRIT = I.CODIGOESCRIT AND IP.CODIGOIMOVEL = I.CODIGOIMOVEL AND IP.CODIGOPESSOAFIN = "
        "RT.CODIGOPESSOAFIN "
        "JOIN PESSOAFINANCEIRO PF ON PF.CODIGOPESSOAFIN = IP.CODIGOPESSOAFIN "
        "WHERE Y.CODIGOESCRIT = :e AND Y.CODIGOCONTABANC = :cb AND Y.DATAEMISSAO BETWEEN :d1 AND :d2 AND NOT EXISTS (SELECT 1 FROM "
        "TITULOSBAIXA B WHERE B.CODIGOESCRIT = :e AND B.CODIGOTITULO = T.CODIGOTITULO)");
    // The filters are appended as text, so the query has to keep ending in its WHERE conditions;
    // an ORDER BY written above would break them.
    if (!Param("pTipRepasse").trimmed().isEmpty())
        sql += Nutilinclusao::FilterInterval(Param("pTipRepasse"), QStringLiteral("IP.TIPOREPASSE"));
    if (!Param("pCodigoCheque").trimmed().isEmpty())
        sql += Nutilinclusao::FilterInterval(Param("pCodigoCheque"), QStringLiteral("Y.CODIGOCHEQUE"));
    if (!Param("pCodigoProprietario").trimmed().isEmpty())
        sql += Nutilinclusao::FilterInterval(Param("pCodigoProprietario"), QStringLiteral("PF.CODIGOPESSOAFIN"));
    // DTREFERENCIA is a date column, so this filter is built with tiDate, unlike the code filters
    // above.
    if (!Param("pCompetencia").trimmed().isEmpty())
        sql += Nutilinclusao::FilterInterval(Param("pCompetencia"), QStringLiteral("R.DTREFERENCIA"), Nutilinclusao::tiDate);
    auto q = Nutildb::ExecutarSQL(kiv::db::TnDMConexao::Atual(), sql,
                                  {{"e", FCodigoEscrit}, {"cb", FCodigoContaBanc}, {"d1", FDataInicial}, {"d2", FDataFinal}});
    auto& ds = nClientDataSet;
    // The total is the row count, and the loop advances it by one after each posted row.
    ConfigurarProgressoTotal(q->RecordCount(), QString());
    for (; !q->Eof(); q->Next()) {
        auto v = [&](const char* n) { return q->FieldByName(QString::fromLatin1(n)).Value(); };
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetValue(v("CODIGOESCRIT"));
        for (const char* n : {"CODIGOCHEQUE", "CODIGOLOTE", "CODIGOBANCO", "CODIGOCONTABANC", "CODIGOIMOVEL", "CODIGOPESSOAFIN",
                              "CODIGORECIBO", "DTREFERENCIA", "DTVENCIMENTO", "DTVENCBONIF", "DTVENCMULT", "CODIGOTITULO"})
            ds.FieldByName(QString::fromLatin1(n)).SetValue(v(n));
        // Cut to 50 characters, the width declared for the column in DataModuleCreate; Nominal
        // gets the same treatment.
        ds.FieldByName(QStringLiteral("Nome")).SetAsString(q->FieldByName(QStringLiteral("NOME")).AsString().left(50));
        ds.FieldByName(QStringLiteral("DataEmissao")).SetValue(v("DATAEMISSAO"));
        ds.FieldByName(QStringLiteral("Nominal")).SetAsString(q->FieldByName(QStringLiteral("NOMINAL")).AsString().left(50));
        ds.FieldByName(QStringLiteral("NumeroCheque")).SetAsString(q->FieldByName(QStringLiteral("NUMEROCHEQUE")).AsString());
        ds.FieldByName(QStringLiteral("Valor")).SetAsMoney(q->FieldByName(QStringLiteral("VLR")).AsMoney());
        ds.FieldByName(QStringLiteral("TipoRepasse")).SetValue(v("TIPOREPASSE"));
        // Rows start unmarked; the clean-up after a save looks for the value 1.
        ds.FieldByName(kMarca).SetAsString(QStringLiteral("0"));
        ds.Post();
        IncProgressoTotal();
    }
}

// Tells whether the title has a settlement at this moment, by a fresh count instead of the grid's
// data. The save calls it on the connection that holds its open transaction, so it also sees
// settlements written earlier in the same loop.
bool TnKivDPBaixarCheque::VerificaBaixa(int titulo) {
    auto q = Nutildb::ExecutarSQL(kiv::db::TnDMConexao::Atual(),
                                  QStringLiteral("SELECT COUNT(*) AS QTDE FROM TITULOSBAIXA WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                                  {{"e", FCodigoEscrit}, {"t", titulo}});
    // COUNT returns one row even when nothing matches, so the field can be read without testing
    // for an empty result.
    return q->FieldByName(QStringLiteral("QTDE")).AsInteger() > 0;
}

// Settles the marked rows in two passes: the first writes to the database, the second removes rows
// from the grid. They are kept apart so that the grid changes only after the commit.
void TnKivDPBaixarCheque::actGravarExecute() {
    TnKivDPBaseRepasse::actGravarExecute();
    auto& ds = nClientDataSet;
    auto& con = kiv::db::TnDMConexao::Atual();
    // Kept because both passes move the cursor; the position is restored at the end.
    const int linha = ds.RecNo();
    std::vector<int> baixados;  // rows (titles) settled by this save
    {
        // One transaction spans the whole loop. An exception on any title skips both Confirmar and
        // the removal below, so the marked rows stay in the grid.
        kiv::db::EscopoTransacao tr(con);
        TServicoBaixaRecibo servico(con);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (!Marcada()) continue;
            const int titulo = ds.FieldByName(QStringLiteral("CODIGOTITULO")).AsInteger();
            // Recorded before the check, so a title that turns out to be settled already leaves
            // the grid as well, since it is no longer open.
            baixados.push_back(titulo);
            // A title listed on two rows (two cheques) is settled once.
            if (VerificaBaixa(titulo)) continue;
            // The receipt is loaded from the owner's side, using the person stored in the row's
            // hidden column.
            TRecibo r = servico.CarregarRecibo(ds.FieldByName(QStringLiteral("CodigoEscrit")).AsInteger(),
                                               ds.FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger(), TTipoPessoa::Proprietario,
                                               ds.FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger());
            // The receipt was looked up without its title, so the title is set from the row. The
            // settlement data is cleared before the date and value are filled in, so nothing
            // loaded with the receipt is carried into the new settlement.
            r.codigoTitulo = titulo;
            r.Baixa().Limpar();
            r.Baixa().dataPagamento = FDataBaixa;
            // The title is settled for the value listed in its own row, so the 600.00 title above
            // is settled for 600.00 whatever the cheque's total.
            r.Baixa().valorNominal = ds.FieldByName(QStringLiteral("Valor")).AsMoney();
            servico.BaixarCheque(r);
        }
        tr.Confirmar();
    }
    ds.DisableControls();
    // The loop header has no step because Delete already brings the next row into place. With rows
    // 2 and 3 to remove, deleting 2 makes the old 3 current, and a Next there would skip it.
    for (ds.First(); !ds.Eof();) {
        // An unmarked row stays, even when its title was settled through another cheque's row. If
        // it is marked later, VerificaBaixa prevents a second settlement and the row is then
        // removed.
        if (ds.FieldByName(kMarca).AsString() == QLatin1String("1") &&
            std::count(baixados.begin(), baixados.end(), ds.FieldByName(QStringLiteral("CODIGOTITULO")).AsInteger()))
            ds.Delete();
        else
            ds.Next();
    }
    // The old position may now lie past the end: from row 9 of 10, with 4 rows removed, min(9, 6)
    // selects row 6. An empty grid has no row to select.
    if (!ds.IsEmpty()) ds.SetRecNo(std::min(linha, ds.RecordCount()));
    ds.EnableControls();
    SetTemAlteracao(false);
}

KIV_REGISTRAR_MODULO(TnKivDPBaixarCheque)

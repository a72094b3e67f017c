/*
 * Turns a bank's answers to a payment remittance into grid rows and then writes them back to the
 * remittance items, titles and postings. Executar checks the configuration, parses the file, loads
 * the matching REMESSADET items and passes each answer through Responder to get a code, a text and
 * a status. The dataset rows carry that status to the drawing code and to actGravarExecute, so a
 * save works only on what the last Executar left in the grid. Saving runs in one transaction and
 * in fixed order: statuses first, then the titles of rejected items, then the postings of the
 * remittances involved.
 */
#include "nKivDPRetornoRemessaPagamento_U.h"

#include "nKivDPGerarRemessaPagamento_U.h"

#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "IntegracaoKivYst.h"
#include "MensagensIntegracao.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "Relatorios.h"
#include "RemessaPagamento.h"
#include "ServicoBaixaRecibo.h"

#include <QScopeGuard>

#include <algorithm>
#include <map>

using kiv::Money;

const QString TnKivDPRetornoRemessaPagamento::kSemRetorno = QStringLiteral("Retorno de processamento não localizado ou inválido.");
const QString TnKivDPRetornoRemessaPagamento::kEfetivado = QStringLiteral("Crédito ou Débito Efetivado");

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }
}  // namespace

// Static and free of database access, so it depends only on its three arguments. For example, " BD
// " becomes "00" with status 1, while "AG" with sucesso false stays "AG" with status 2.
TnKivDPRetornoRemessaPagamento::TResposta TnKivDPRetornoRemessaPagamento::Responder(const QString& codigo, const QString& descricao,
                                                                                    bool sucesso) {
    const QString c = codigo.trimmed();
    // The null status matters: the grid leaves such a row uncoloured, and the save reads null as 0
    // and writes nothing for it.
    if (c.isEmpty()) return {QString(), kSemRetorno, QVariant()};
    // Tested before the success flag is looked at, so this code counts as accepted whatever
    // sucesso says, and the bank's own description is replaced by the fixed text.
    if (c == u"BD") return {QStringLiteral("00"), kEfetivado, 1};
    // The cut at 100 characters matches the width of the DSCRETORNO column that receives the text.
    return {c, descricao.trimmed().left(100), sucesso ? 1 : 2};
}

void TnKivDPRetornoRemessaPagamento::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPRetornoRemessaPagamento>(lista, exec, host,
                                              {.categoria = QStringLiteral("02 Movimentos\\15 -Cheques/Pagamentos Bancários"),
                                               .caption = QStringLiteral("Retorno Arquivo Remessa Bancária - Pagamentos"),
                                               .index = 50,
                                               .modulos = TnConjuntoModulos{52}});
}

// Declares the three mandatory parameters and builds the in-memory dataset behind the grid. Other
// methods find its columns by name, so renaming one here means changing Executar, the drawing code
// and the save as well.
void TnKivDPRetornoRemessaPagamento::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Retorno Arquivo Remessa Bancária - Pagamentos");
    npqPowerParam.Caption = Caption;
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit",
                             .caption = "Empresa",
                             .posicao = 0,
                             .dicionario = "CodigoEscrit",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pCodigoCfgEmpresaRem",
                             .posicao = 1,
                             .dicionario = "CODIGOCFGEMPRESAREM",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pNomeArquivo",
                             .caption = "Arquivo",
                             .posicao = 2,
                             .dicionario = "DICARQUIVOABRIR",
                             .obrigatorio = true,
                             .ctrl = ntcArquivo});
    SetDBGridOrdenar(true);
    SetDBGridReadOnly(true);
    SetMsgExibir(true);

    TnClientDataSet& ds = nClientDataSet;
    auto rot = [&](TnField& f, const char* r) { f.DisplayLabel = S(r); };
    rot(ds.AdicionarInteiro(QStringLiteral("CODIGOREMESSA")), "Remessa");
    rot(ds.AdicionarInteiro(QStringLiteral("CODIGOPESSOAFIN")), "Proprietário");
    rot(ds.AdicionarTexto(QStringLiteral("NOMEPESSOA"), 100), "Nome / Razão Social");
    rot(ds.AdicionarTexto(QStringLiteral("FAVORECIDO"), 60), "Favorecido");
    rot(ds.AdicionarInteiro(QStringLiteral("CODIGOBANCO")), "Banco");
    rot(ds.AdicionarTexto(QStringLiteral("NOMEBANCO"), 30), "Nome Banco");
    rot(ds.AdicionarInteiro(QStringLiteral("TRANSFERENCIA")), "Tipo");
    rot(ds.AdicionarData(QStringLiteral("DATAPAGAMENTO")), "Pagamento");
    TnField& v = ds.AdicionarDecimal(QStringLiteral("VALORREPASSE"), 15, 2);
    rot(v, "Repasse");
    v.DisplayFormat = QStringLiteral("#,##0.00");
    rot(ds.AdicionarTexto(QStringLiteral("CODIGORETORNO"), 10), "Retorno");
    rot(ds.AdicionarTexto(QStringLiteral("DSCRETORNO"), 100), "Descrição Retorno");
    // Hidden columns carry keys and state instead of something to read. The save needs
    // CODIGOCONTABANC and SEQREMESSADETALHE to find the titles of an item, and STATUS to decide
    // what happens to it.
    for (const char* c : {"STATUS", "IDEMPRESA", "CodigoEscrit", "CODIGOCONTABANC", "SEQREMESSADETALHE", "CODIGOCONTABANCPES"})
        ds.AdicionarInteiro(QString::fromLatin1(c)).Visible = false;
    // The field list must be complete before this call, because it creates the dataset from the
    // fields declared above.
    ds.CreateDataSet();
    // IDEMPRESA holds the payment id (IDPAGAMENTO), not a company, so the rows stand in payment id
    // order. Executar also uses this column to match an answer to its row.
    ds.SetIndexFieldNames(QStringLiteral("IDEMPRESA"));
    ds.AddIndex(QStringLiteral("IXCODIGOPESSOAFIN"), QStringLiteral("CODIGOPESSOAFIN"));
    if (IDicionario* d = Dicionario())
        for (const char* c : {"CODIGOPESSOAFIN", "CODIGOBANCO"})
            if (const TnEntradaDicionario* e = d->Entrada(QString::fromLatin1(c))) {
                // The dictionary entry is applied for its other settings only. The label is kept
                // aside and put back, so "Proprietário" and "Banco" set above survive whatever
                // caption the dictionary brings.
                TnField& f = ds.FieldByName(QString::fromLatin1(c));
                const QString r = f.DisplayLabel;
                f.AplicarDicionario(*e);
                f.DisplayLabel = r;
            }
    // Rows cannot be deleted from the grid, since each stands for a payment the save must
    // consider. Only esvaziar lifts the block, by raising removendo_ while it clears the dataset.
    ds.BeforeDelete.Ligar([this](TnClientDataSet&) {
        if (!removendo_) Abort();
    });
    if (auto* a = AcaoFormulario(QStringLiteral("Gravar"))) a->Visible = true;
    SetTemAlteracao(false);
}

void TnKivDPRetornoRemessaPagamento::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    Caption = QStringLiteral("Retorno da Remessa Bancária de Pagamento");
    // The tab is created only when there is none yet, so configuring the form again does not add a
    // second grid tab.
    if (Tabs().empty()) ColocarGrade(CriarTab(QStringLiteral("Processar Retorno da Remessa Bancária de Pagamento")));
    SetTemAlteracao(false);
}

// Lets a caller supply the company through the external variable pCodigoEscrit. A company already
// filled in wins, and text that is not a positive number, such as "0" or "abc", leaves the
// parameter blank for the base class to deal with.
bool TnKivDPRetornoRemessaPagamento::ExecutarExterno() {
    if (Item(QStringLiteral("pCodigoEscrit")).Vazio()) {
        bool ok = false;
        const int empresa = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit")).trimmed().toInt(&ok);
        if (ok && empresa > 0) Item(QStringLiteral("pCodigoEscrit")).SetAsInteger(empresa);
    }
    return TnDMPowerParamTab::ExecutarExterno();
}

// The one way rows leave the dataset. The scope guard lowers removendo_ even if clearing throws;
// otherwise the delete block set up in DataModuleCreate would stay off.
void TnKivDPRetornoRemessaPagamento::esvaziar() {
    removendo_ = true;
    auto fim = qScopeGuard([this] { removendo_ = false; });
    nClientDataSet.EmptyDataSet();
}

// Rebuilds the grid from scratch in two passes: first the remittance items whose ids occur in the
// file, then the file's answers laid over them. Nothing is written to the database here.
void TnKivDPRetornoRemessaPagamento::Executar() {
    TnDMPowerParamTab::Executar();
    TnClientDataSet& ds = nClientDataSet;
    esvaziar();
    // Set up before the checks and the file reading so that it also runs on an early return or an
    // exception. The form then reports changes only if rows were really loaded.
    auto fim = qScopeGuard([&] {
        SetTemAlteracao(!ds.IsEmpty());
        ds.First();
        AvisarFormulario();
    });
    auto& con = kiv::db::TnDMConexao::Atual();
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const auto cfg = TnKivDPGerarRemessaPagamento::CarregarConfiguracao(con, Item(QStringLiteral("pCodigoCfgEmpresaRem")).GetAsInteger());
    // The code below dereferences cfg, so it relies on EnParam raising an error and not returning.
    // The focus is therefore moved to the parameter first.
    if (!cfg) {
        FocarParametro(QStringLiteral("pCodigoCfgEmpresaRem"));
        EnParam(Item(QStringLiteral("pCodigoCfgEmpresaRem")), TnKivDPGerarRemessaPagamento::kSemConfiguracao);
    }
    // The query below combines the chosen company with the bank account of the configuration, so a
    // configuration of another company would pair keys that do not belong together.
    if (cfg->CodigoEscrit != empresa)
        EnParam(Item(QStringLiteral("pCodigoCfgEmpresaRem")),
                QStringLiteral("A configuração de remessa %1 não pertence à empresa %2.").arg(cfg->CodigoCfgEmpresaRem).arg(empresa));

    kiv::banco::TRemessaPagamentoList lidos;
    kiv::banco::TArquivoPagamento arq;
    // The reader fills this local list through the pointer, so lidos has to outlive every use of
    // arq.
    arq.Itens = &lidos;
    arq.NomeArquivo = Param(QStringLiteral("pNomeArquivo")).trimmed();
    arq.Leiaute = TnKivDPGerarRemessaPagamento::ByteLeiaute(cfg->CodigoBanco, cfg->CodigoLeiaute);
    arq.Direcao = 1;
    // The bank code is compared and read as three digits: 1 becomes "001", and 341 stays "341".
    arq.CodigoBanco = QString::number(cfg->CodigoBanco).rightJustified(3, QLatin1Char('0'));
    arq.LerRetorno();
    // A file without payment items ends here with an empty grid. It also keeps the query below
    // from being built with an empty id list.
    if (lidos.GetCountItems() == 0) return;
    QStringList ids;
    for (int i = 0; i < lidos.GetCountItems(); ++i) ids << QString::number(lidos.GetItem(i)->IdPagamento);

    // The items of the configuration's account the file answers; a rejected one is final.
    auto q = Nutildb::ExecutarSQL(
        con,
        QStringLiteral(
            "SELECT D.CODIGOESCRIT, D.CODIGOREMESSA, D.CODIGOCONTABANC, D.SEQREMESSADETALHE, D.CODIGOPESSOAFIN, PF.NOME, "
            "PT.NOME TITULAR, AG.CODIGOBANCO, BA.NOMEBANCO, D.TIPOTRANSFERENCIA, D.IDPAGAMENTO, D.DATAPAGAMENTO, "
            "D.VALORPAGAMENTO, D.CODIGOCONTABANCPES "
            "FROM REMESSADET D JOIN PESSOAFINANCEIRO PF ON PF.CODIGOPESSOAFIN = D.CODIGOPESSOAFIN "
            "LEFT JOIN PESSOAFINANCEIRO PT ON PT.CODIGOPESSOAFIN = D.CODIGOPESSOATITULAR "
            "LEFT JOIN PESSOACONTABANC PC ON PC.CODIGOPESSOAFIN = D.CODIGOPESSOAFIN AND PC.CODIGOCONTABANC = D.CODIGOCONTABANCPES "
            "LEFT JOIN AGENCIABANC AG ON AG.CODIGOAGENCIABANC = PC.CODIGOAGENCIABANC "
            "LEFT JOIN BANCO BA ON BA.CODIGOBANCO = AG.CODIGOBANCO "
            "WHERE D.CODIGOESCRIT = :e AND D.CODIGOCONTABANC = :cb AND COALESCE(D.STATUS, 0) <> 2") +
            Nutilinclusao::FilterInterval(ids.join(u';'), QStringLiteral("D.IDPAGAMENTO")) +
            QStringLiteral(" ORDER BY D.TIPOTRANSFERENCIA, D.IDPAGAMENTO"),
        {{QStringLiteral("e"), empresa}, {QStringLiteral("cb"), cfg->CodigoContaBanc}});
    // Display updates are held back while rows are appended and then edited again with their
    // answers. The guard turns them back on even when a query or a conversion throws.
    ds.DisableControls();
    auto reativar = qScopeGuard([&] { ds.EnableControls(); });
    for (; !q->Eof(); q->Next()) {
        const auto c = [&](const char* n) { return q->FieldByName(QLatin1String(n)); };
        ds.Append();
        // These columns have the same name in the query and in the dataset. Raw values are copied
        // so that a null stays null, as with the bank of an item whose account finds no match in
        // the left joins.
        for (const char* n :
             {"CODIGOREMESSA", "CODIGOPESSOAFIN", "CODIGOBANCO", "CODIGOCONTABANC", "SEQREMESSADETALHE", "CODIGOCONTABANCPES"})
            ds.FieldByName(QLatin1String(n)).SetValue(c(n).Value());
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(c("CODIGOESCRIT").AsInteger());
        ds.FieldByName(QStringLiteral("NOMEPESSOA")).SetAsString(c("NOME").AsString().left(100));
        ds.FieldByName(QStringLiteral("FAVORECIDO")).SetAsString(c("TITULAR").AsString().left(60));
        ds.FieldByName(QStringLiteral("NOMEBANCO")).SetAsString(c("NOMEBANCO").AsString().left(30));
        ds.FieldByName(QStringLiteral("TRANSFERENCIA")).SetValue(c("TIPOTRANSFERENCIA").Value());
        ds.FieldByName(QStringLiteral("IDEMPRESA")).SetAsInteger(c("IDPAGAMENTO").AsInteger());
        ds.FieldByName(QStringLiteral("DATAPAGAMENTO")).SetValue(c("DATAPAGAMENTO").Value());
        ds.FieldByName(QStringLiteral("VALORREPASSE")).SetAsMoney(c("VALORPAGAMENTO").AsMoney());
        // Every loaded row starts as unanswered. The loop over the file's items then replaces this
        // 0 with 1, 2 or null.
        ds.FieldByName(QStringLiteral("STATUS")).SetAsInteger(0);
        ds.Post();
    }
    // Walks the file and not the grid, so if the file answers one payment twice, both answers land
    // on the same row and the later one stands.
    for (int i = 0; i < lidos.GetCountItems(); ++i) {
        const kiv::banco::TRemessaPagamento& item = *lidos.GetItem(i);
        if (!ds.Locate(QStringLiteral("IDEMPRESA"), {item.IdPagamento})) continue;  // not a standing item of this account
        const TResposta r = Responder(item.CodigoRetorno, item.DescricaoRetorno, item.Sucesso);
        ds.Edit();
        ds.FieldByName(QStringLiteral("CODIGORETORNO")).SetAsString(r.codigo);
        ds.FieldByName(QStringLiteral("DSCRETORNO")).SetAsString(r.descricao);
        ds.FieldByName(QStringLiteral("STATUS")).SetValue(r.status);
        ds.Post();
    }
}

// Colours the text by status: black without an answer, green when accepted, red when rejected. A
// null status keeps the grid's default style.
void TnKivDPRetornoRemessaPagamento::nDBGridDrawColumnCell(int linha, const TnColunaGrade&, TnEstiloCelulaGrade& estilo) {
    const QVariant s = nClientDataSet.ValorEm(linha, QStringLiteral("STATUS"));
    if (s.isNull()) return;
    switch (s.toInt()) {
    case 0: estilo.CorFonte = QStringLiteral("#000000"); break;
    case 1: estilo.CorFonte = QStringLiteral("#008000"); break;
    case 2: estilo.CorFonte = QStringLiteral("#FF0000"); break;
    default: break;
    }
}

// Records the answers in the grid, gives rejected titles back and corrects the postings. The
// database work is all or nothing, because every step runs on the same connection inside one
// transaction scope.
void TnKivDPRetornoRemessaPagamento::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    TnClientDataSet& ds = nClientDataSet;
    if (!ds.Active()) return;
    ds.CheckBrowseMode();
    // Runs on each exit from here on, exceptions included, so the grid always ends up empty.
    // Saving again requires the file to be read again through Executar.
    auto fim = qScopeGuard([&] {
        SetProgressoVisivel(false);
        esvaziar();
        SetTemAlteracao(false);
        AvisarFormulario();
    });
    if (ds.IsEmpty()) return;
    auto& con = kiv::db::TnDMConexao::Atual();
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    TnIntegracaoKivYst datas(con);
    datas.CodigoEscrit = empresa;
    // Start date of the integration for this company. It decides further down whether a rejected
    // payment has a posting to correct at all.
    const QDate inicio = datas.DataInicio();

    struct TLinha {
        int remessa, conta, seq, id;
        QVariant status;
        QString codigo;
        QDate data;
        Money valor;
    };
    // The rows are copied out by index before any database work, so the loops below can pass over
    // them twice without moving the dataset's cursor.
    std::vector<TLinha> linhas;
    for (int i = 0; i < ds.RecordCount(); ++i)
        linhas.push_back({ds.ValorEm(i, QStringLiteral("CODIGOREMESSA")).toInt(), ds.ValorEm(i, QStringLiteral("CODIGOCONTABANC")).toInt(),
                          ds.ValorEm(i, QStringLiteral("SEQREMESSADETALHE")).toInt(), ds.ValorEm(i, QStringLiteral("IDEMPRESA")).toInt(),
                          ds.ValorEm(i, QStringLiteral("STATUS")), ds.ValorEm(i, QStringLiteral("CODIGORETORNO")).toString(),
                          ds.ValorEm(i, QStringLiteral("DATAPAGAMENTO")).toDate(),
                          Money::fromDecimal(ds.ValorEm(i, QStringLiteral("VALORREPASSE")).value<kiv::Decimal>())});

    // The posting batches of a remittance: value, date and the rejected titles to take off.
    struct TLote {
        int remessa = 0, conta = 0;
        Money valor;
        QDate data;
        std::vector<int> titulos;
    };
    // Keyed by posting code, so several rejected items of one remittance share one entry. The map
    // keeps its elements in place when others are added, which makes the pointers returned by
    // loteDe valid.
    std::map<int, TLote> lotes;
    // Finds the posting with the highest code linked to the remittance and returns its batch, or
    // null if the remittance was never posted.
    auto loteDe = [&](int conta, int remessa) -> TLote* {
        auto q =
            Nutildb::ExecutarSQL(con,
                                 QStringLiteral("SELECT FIRST 1 A.CODIGOACERTO, A.VALORACERTO, A.DATAACERTO FROM YSTACERTOREMESSA L JOIN "
                                                "YSTACERTO A ON A.CODIGOESCRIT = L.CODIGOESCRIT AND A.CODIGOACERTO = L.CODIGOACERTO "
                                                "WHERE L.CODIGOESCRIT = :e AND L.CODIGOCONTABANC = :cb AND L.CODIGOREMESSA = :r "
                                                "ORDER BY A.CODIGOACERTO DESC"),
                                 {{QStringLiteral("e"), empresa}, {QStringLiteral("cb"), conta}, {QStringLiteral("r"), remessa}});
        if (q->IsEmpty()) return nullptr;
        const int a = q->FieldByName(QStringLiteral("CODIGOACERTO")).AsInteger();
        auto [it, novo] = lotes.try_emplace(a);
        // Value and date are taken from the database only the first time. Loading them again for
        // the second rejected item would wipe out the amount already subtracted for the first.
        if (novo) {
            it->second.remessa = remessa;
            it->second.conta = conta;
            it->second.valor = q->FieldByName(QStringLiteral("VALORACERTO")).AsMoney();
            it->second.data = q->FieldByName(QStringLiteral("DATAACERTO")).AsDate();
        }
        return &it->second;
    };

    LimparMsgLista();
    ConfigurarProgressoTotal(int(linhas.size()) + 1, QStringLiteral("Atualizando pagamento via retorno bancário..."));
    SetProgressoVisivel(true);
    try {
        // If anything throws before Confirmar, the scope is left unconfirmed and the writes below
        // do not stand.
        kiv::db::EscopoTransacao tr(con);
        TTiulosBaixa titulosBaixa(con);
        // The answers first, so that a title paid by two items of a split deposit sees both.
        for (const TLinha& l : linhas) {
            IncProgressoTotal();
            // Null (blank code in the file) and 0 (no answer) are treated alike from here on.
            const int status = l.status.isNull() ? 0 : l.status.toInt();
            if (status == 0) continue;  // no answer in the file: nothing written
            Nutildb::ExecuteCommand(con,
                                    QStringLiteral("UPDATE REMESSADET SET CODIGORETORNO = :pCodigoRetorno, STATUS = :pStatus "
                                                   "WHERE CODIGOESCRIT = :pCodigoEscrit AND IDPAGAMENTO = :pIdPagamento"),
                                    {{QStringLiteral("pCodigoRetorno"), l.codigo},
                                     {QStringLiteral("pStatus"), status},
                                     {QStringLiteral("pCodigoEscrit"), empresa},
                                     {QStringLiteral("pIdPagamento"), l.id}});
        }
        for (const TLinha& l : linhas) {
            // Accepted items are finished after the update above; only rejected ones touch titles
            // and postings.
            if (l.status.isNull() || l.status.toInt() != 2) continue;
            // OUTRO is the id of some item that also carries the title and is not rejected,
            // whether accepted or still unanswered. The current item cannot find itself, because
            // the first loop has already stored status 2 for it. Merging the two loops would break
            // this: of two rejected items sharing a title, the first would still see the second as
            // standing.
            auto t = Nutildb::ExecutarSQL(
                con,
                QStringLiteral("SELECT T.CODIGOTITULO, (SELECT FIRST 1 O.IDPAGAMENTO FROM REMDETTITULOS X JOIN REMESSADET O ON "
                               "O.CODIGOESCRIT = X.CODIGOESCRIT AND O.CODIGOCONTABANC = X.CODIGOCONTABANC AND O.CODIGOREMESSA = "
                               "X.CODIGOREMESSA AND O.SEQREMESSADETALHE = X.SEQREMESSADETALHE WHERE X.CODIGOESCRIT = T.CODIGOESCRIT AND "
                               "X.CODIGOTITULO = T.CODIGOTITULO AND COALESCE(O.STATUS, 0) < 2) OUTRO FROM REMDETTITULOS T WHERE "
                               "T.CODIGOESCRIT = :e AND T.CODIGOCONTABANC = :cb AND T.CODIGOREMESSA = :r AND T.SEQREMESSADETALHE = :s "
                               "ORDER BY T.CODIGOTITULO"),
                {{QStringLiteral("e"), empresa},
                 {QStringLiteral("cb"), l.conta},
                 {QStringLiteral("r"), l.remessa},
                 {QStringLiteral("s"), l.seq}});
            // Payments dated before the integration start, or with either date invalid, have no
            // posting looked up. Their titles are still given back.
            const bool posta = inicio.isValid() && l.data.isValid() && l.data >= inicio;
            TLote* lote = posta ? loteDe(l.conta, l.remessa) : nullptr;
            for (; !t->Eof(); t->Next()) {
                const int titulo = t->FieldByName(QStringLiteral("CODIGOTITULO")).AsInteger();
                if (const int outro = t->FieldByName(QStringLiteral("OUTRO")).AsInteger(); outro > 0) {
                    // another account of a split deposit was paid for the title: freeing its settlements
                    // would pay that share twice
                    Msg(ntMsgAviso, QStringLiteral("O título %1 do pagamento rejeitado %2 continua repassado pelo pagamento %3; "
                                                   "a parte rejeitada deve ser paga de outra forma.")
                                        .arg(titulo)
                                        .arg(l.id)
                                        .arg(outro));
                } else {
                    // exactly the settlements this item paid go back to the payouts
                    titulosBaixa.ExtornarSituacaoTitulosBaixa(1, empresa, titulo, l.conta, l.remessa, l.seq);
                }
                // Added even when the title remains with another item, because the posting of the
                // remittance has to be corrected for the rejected amount in both cases.
                if (lote) lote->titulos.push_back(titulo);
            }
            // Subtracted once per rejected item, outside the title loop, since the amount belongs
            // to the payment and not to each title. A posting of 1,000.00 with rejected items of
            // 200.00 and 300.00 leaves 500.00.
            if (lote) lote->valor -= l.valor;
        }
        IncProgressoTotal();
        for (auto& [acerto, lote] : lotes) {
            // A batch whose rejected items have no linked titles is left as posted.
            if (lote.titulos.empty()) continue;
            ConfigurarProgressoTotal(1, QStringLiteral("Atualizando transação %1 ...").arg(acerto));
            TnIntegracaoKivYst integ(con);
            integ.CodigoEscrit = empresa;
            integ.CodigoContaBanc = lote.conta;
            integ.CodigoRemessa = lote.remessa;
            integ.Titulos = lote.titulos;
            integ.Finalidade = fnPagamento;
            TPagamento p;
            p.CodigoEscrit = empresa;
            p.CodigoContaBanc = lote.conta;
            p.CodigoRemessa = lote.remessa;
            p.ValorPagamento = lote.valor;
            integ.ListaPagamento = {p};
            // Must come before the new posting below, otherwise the accepted payments would be in
            // the books twice. At this point Titulos holds the titles of the rejected items and
            // ListaPagamento the amount that remains.
            integ.ReverterIntegracao();
            // what the bank paid of the remittance stays in the books: posted again on its date
            if (lote.valor > Money()) {
                // Reached only when something of the remittance was accepted. If every item was
                // rejected, the remaining value is zero and the reversal alone is the final state.
                auto conta = Nutildb::ExecutarSQL(
                    con, QStringLiteral("SELECT CODIGOCONTA FROM YSTCONTA WHERE CODIGOCONTABANC = :cb AND CODIGOPESSOACONTA = :e"),
                    {{QStringLiteral("cb"), lote.conta}, {QStringLiteral("e"), empresa}});
                integ.CodigoContaContraP = conta->IsEmpty() ? 0 : conta->FieldByName(QStringLiteral("CODIGOCONTA")).AsInteger();
                // The date of the original posting is kept, so the correction does not move the
                // accepted payments to the day the return is processed.
                integ.DataOperacao = lote.data;
                integ.ModuloIntegracao = 52;
                // The titles gathered so far belong to rejected payments and served the reversal;
                // the new posting must not carry them.
                integ.Titulos.clear();
                const int novo = integ.GerarIntegracao();
                const bool erro = std::any_of(integ.ListaMensagens.begin(), integ.ListaMensagens.end(),
                                              [](const TMensagem& m) { return m.Tipo == TTipoMensagem::Erro; });
                // Only a missing posting together with an error message counts as failure. The
                // messages are joined into one exception, which also undoes the reversal just made
                // and the statuses already written.
                if (novo == 0 && erro) {
                    QStringList t;
                    for (const auto& m : integ.ListaMensagens) t << m.Mensagem;
                    throw kiv::Erro(t.join(QLatin1Char('\n')));
                }
            }
            for (const auto& m : integ.ListaMensagens) Msg(TipoMensagemModulo(m.Tipo), m.Mensagem);
        }
        // The single point where statuses, freed titles and postings become permanent, reached
        // only after every batch has gone through.
        tr.Confirmar();
    } catch (const kiv::Erro& e) {
        throw kiv::Erro(e.mensagem());
    }
}

KIV_REGISTRAR_MODULO(TnKivDPRetornoRemessaPagamento)

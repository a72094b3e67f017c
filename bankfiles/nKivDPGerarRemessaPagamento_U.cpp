/*
 * Finds the owners' titles whose settlements no payout has taken, groups them into one payment per
 * owner and payee account, and turns the payments marked in the grid into a bank remittance. A
 * search fills FListaTitulos (the payment groups), FContas (the owners' accounts) and the grid; a
 * row knows its group only by the number in kHash. Marking checks the group, and saving writes the
 * remittance, its items, the posting and the file under one transaction, then removes the rows it
 * wrote. A search must come before marking or saving, because both work from what it left in
 * memory.
 */
#include "nKivDPGerarRemessaPagamento_U.h"

#include "Arredondamento.h"
#include "CalculosLocacao.h"
#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "IntegracaoKivYst.h"
#include "Contador.h"
#include "Leiaute.h"
#include "MensagensIntegracao.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "Relatorios.h"
#include "RemessaPagamento.h"
#include "ServicoBaixaRecibo.h"
#include "Texto.h"
#include "Textos.h"
#include "ValidacoesIntegracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <set>

using kiv::Decimal6;
using kiv::Money;

// Shared by the search and the save: both read the configuration from the database, so a record
// deleted between the two gives the same text at either point.
const QString TnKivDPGerarRemessaPagamento::kSemConfiguracao = QStringLiteral("Configuração não cadastrada.");
// Only a prefix: the save appends the full path of the file in the platform's own separators, so
// the trailing space belongs to the text.
const QString TnKivDPGerarRemessaPagamento::kArquivoGerado = QStringLiteral("Arquivo gerado: ");

namespace {

// Grid column holding "1" for a marked row and "0" for the others. The mark counter, the row
// colour and the save all compare it with the text "1", so another value counts as unmarked.
const QString kMarca = QStringLiteral("GERAPAGAMENTO");
// Grid column holding the payment's Identidade, a running number given by the last search. It is
// the link between a row and its group, so it means nothing after the next search.
const QString kHash = QStringLiteral("HASHCODE");

// A settlement no payout took yet: exactly the ones the title writer marks when it pays the title.
const char* const kLivre = "COALESCE(B.PAGADORTITULO, 0) = 0";

QString texto(const kiv::db::TnSQLQuery& q, const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); }
int inteiro(const kiv::db::TnSQLQuery& q, const char* c) { return q.FieldByName(QLatin1String(c)).AsInteger(); }

// Keeps the digits and reads the first 18 of them as a number, so "12.345-6" gives 123456.
// Eighteen digits fit a qint64 whatever their value, while nineteen might not. Text without a
// digit gives 0, and leading zeros are lost, so whoever writes the value must pad it again.
qint64 numeroDe(const QString& t) {
    const QString d = kiv::banco::SomenteDigitos(t);
    return d.isEmpty() ? 0 : d.left(18).toLongLong();
}

QString limpo(const QString& t) { return kiv::banco::LimparTextoArquivo(t).trimmed(); }

// Reduces a stored type to the two values used in the file: 1 stays 1 and everything else, 0
// included, becomes 2.
int tipoInscricao(int armazenado) { return armazenado == 1 ? 1 : 2; }

}  // namespace

// ---- pure rules -------------------------------------------------------------------------------

int TnKivDPGerarRemessaPagamento::CodigoTransferencia(int b, int p, int tipoConta, int tipoTransferencia, Money limiteDoc, Money valor) {
    // The first argument is the bank of the paying account and the second that of the payee's. The
    // tests run from the most general to the narrowest, so their order matters: a payer outside
    // bank 104 gets 4 whatever the other arguments say.
    if (b != 104) return 4;
    // Within the same bank neither the limit nor the configured transfer type counts, only the
    // payee's account type. A payee without a known account type (0) therefore falls under 4.
    if (p == 104) return tipoConta == 1 ? 3 : 4;
    if (tipoTransferencia == 2) return 2;
    // The limit itself is still inside: with a limit of 1000.00, a payment of 1000.00 gives 1 and
    // one of 1000.01 gives 2. The value compared is the total of the group, not that of a single
    // title, so grouping titles can change the code.
    return valor <= limiteDoc ? 1 : 2;
}

// Pads the remittance number to nine digits: bank 104, layout 400 and number 57 give
// "Remessa_104_400_000000057.rem". A longer number is written whole, not cut. The save uses the
// number it has just taken from the counter, which keeps the names of successive remittances
// apart.
QString TnKivDPGerarRemessaPagamento::NomeArquivo(int banco, int leiaute, int remessa) {
    return QStringLiteral("Remessa_%1_%2_%3.rem").arg(banco).arg(leiaute).arg(remessa, 9, 10, QLatin1Char('0'));
}

// Translates bank and layout into the selector the file writer takes. Only the pair 104 and 400
// gives 1; the same layout at another bank, or another layout at bank 104, gives 0.
int TnKivDPGerarRemessaPagamento::ByteLeiaute(int banco, int leiaute) { return banco == 104 && leiaute == 400 ? 1 : 0; }

// Takes the larger of the counter and the highest number in REMESSA, then adds one. With a counter
// of 10 and a highest remittance of 14 the result is 15; with a counter of 20 it is 21. An empty
// REMESSA counts as 0. Call it inside a transaction that also writes the remittance: undoing that
// transaction gives the number back.
int TnKivDPGerarRemessaPagamento::TomarNumeroRemessa(kiv::db::TnDMConexao& con) {
    // The update locks the row until the caller's transaction ends (a second workstation waits,
    // then goes on from the first's number); the number read back is this transaction's own.
    auto q = kiv::db::TomarContador(con,
                                    QStringLiteral("UPDATE NUMERACAOREMESSAPAG SET ULTIMAREMESSA = MAXVALUE(ULTIMAREMESSA, "
                                                   "(SELECT COALESCE(MAX(R.CODIGOREMESSA), 0) FROM REMESSA R)) + 1 WHERE CHAVE = 1 "
                                                   "RETURNING ULTIMAREMESSA"),
                                    {});
    // The update creates no row, so the one with CHAVE = 1 must exist beforehand. Without it
    // nothing is returned, and the run stops here before a remittance is written.
    if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("A numeração das remessas de pagamento não está cadastrada (NUMERACAOREMESSAPAG)."));
    return q->FieldByName(QStringLiteral("ULTIMAREMESSA")).AsInteger();
}

// Tests a code against a filter such as "1-5;9": 3 and 9 pass, 7 does not. An empty list means no
// filter and lets every code through. The ends of a range may come in either order, so "5-1"
// equals "1-5". Empty parts between semicolons are skipped, so a list made only of semicolons lets
// nothing through.
bool TnKivDPGerarRemessaPagamento::NaLista(const QString& lista, int codigo) {
    const QString t = lista.trimmed();
    if (t.isEmpty()) return true;
    bool achou = false;
    for (const QString& parte : t.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // A part must be one number or two joined by a single dash. "3-", "1-2-3" and "-3" are
        // refused with an error, the last because the dash is read as a separator and leaves the
        // first number empty.
        const QStringList ab = parte.trimmed().split(QLatin1Char('-'));
        bool ok1 = false, ok2 = true;
        const int a = ab.value(0).trimmed().toInt(&ok1);
        const int b = ab.size() > 1 ? ab.value(1).trimmed().toInt(&ok2) : a;
        if (!ok1 || !ok2 || ab.size() > 2) throw kiv::Erro(QStringLiteral("Lista de códigos inválida: %1").arg(lista));
        // The loop goes on after a match instead of returning, so an invalid part further right is
        // still refused. That makes the check of a list independent of the code it is tested with.
        achou = achou || (codigo >= std::min(a, b) && codigo <= std::max(a, b));
    }
    return achou;
}

// Reads one remittance configuration together with the paying account, its branch and the
// company's default address. The outer joins keep the configuration when one of those is missing,
// so an empty result means only that the configuration itself does not exist. Callers must test
// the optional before using it.
std::optional<TConfigRemessaPagamento> TnKivDPGerarRemessaPagamento::CarregarConfiguracao(kiv::db::TnDMConexao& con, int codigo) {
    auto q = Nutildb::ExecutarSQL(
        con,
        QStringLiteral(
            "SELECT C.CODIGOESCRIT, C.CODIGOCONTABANC, C.CODIGOCFGEMPRESAREM, C.CODIGOLEIAUTE, C.CONVENIOBANCO, C.PARAMETROTRANS, "
            "C.CODIGOCOMPROMISSO, C.AMBIENTE, C.MSGPADRAO, C.TIPOTRANSFERENCIA, C.LIMITEDOC, PC.NRCONTABANC, PC.DGCONTABANC, "
            "AG.NRAGENCIA, AG.DGAGENCIA, AG.CODIGOBANCO, PT.NOME TITULAR, PE.NOME, PE.INSCFEDERAL, PE.TIPOINSCFEDERAL, "
            "PEN.NRENDERECO, COALESCE(EN.COMPLEMENTO, '') || ' ' || COALESCE(PEN.COMPLEMENTO, '') COMPLEMENTO, TL.DSTIPOLOGRADORO, "
            "LG.NOMELOGRADORO, BA.NOMEBAIRRO, MU.NOMEMUNIC, MU.SIGLAESTADO, EN.CEP "
            "FROM CFGEMPRESAREM C "
            "LEFT JOIN PESSOACONTABANC PC ON PC.CODIGOPESSOAFIN = C.CODIGOESCRIT AND PC.CODIGOCONTABANC = C.CODIGOCONTABANC "
            "LEFT JOIN AGENCIABANC AG ON AG.CODIGOAGENCIABANC = PC.CODIGOAGENCIABANC "
            "LEFT JOIN PESSOAFINANCEIRO PT ON PT.CODIGOPESSOAFIN = PC.CODIGOPESSOATITULAR "
            "LEFT JOIN PESSOAFINANCEIRO PE ON PE.CODIGOPESSOAFIN = C.CODIGOESCRIT "
            "LEFT JOIN PESSOAENDERECO PEN ON PEN.CODIGOPESSOAFIN = C.CODIGOESCRIT AND PEN.PADRAO = '1' "
            "LEFT JOIN ENDERECO EN ON EN.CODIGOENDERECO = PEN.CODIGOENDERECO "
            "LEFT JOIN TIPOLOGRADORO TL ON TL.CODIGOTIPOLOGRADORO = EN.CODIGOTIPOLOGRADORO "
            "LEFT JOIN LOGRADORO LG ON LG.CODIGOLOGRADORO = EN.CODIGOLOGRADORO "
            "LEFT JOIN BAIRRO BA ON BA.CODIGOBAIRRO = EN.CODIGOBAIRRO "
            "LEFT JOIN MUNICIPIO MU ON MU.CODIGOMUNICIPIO = EN.CODIGOMUNICIPIO "
            "WHERE C.CODIGOCFGEMPRESAREM = :c"),
        {{QStringLiteral("c"), codigo}});
    if (q->IsEmpty()) return std::nullopt;
    TConfigRemessaPagamento c;
    c.CodigoEscrit = inteiro(*q, "CODIGOESCRIT");
    c.CodigoContaBanc = inteiro(*q, "CODIGOCONTABANC");
    c.CodigoCfgEmpresaRem = inteiro(*q, "CODIGOCFGEMPRESAREM");
    c.CodigoLeiaute = inteiro(*q, "CODIGOLEIAUTE");
    // The bank comes from the branch of the configured account, not from the configuration record.
    // Changing the account can therefore change the transfer codes, the file name and the layout
    // selector together.
    c.CodigoBanco = inteiro(*q, "CODIGOBANCO");
    c.Convenio = q->FieldByName(QStringLiteral("CONVENIOBANCO")).AsLargeInt();
    c.ParametroTrans = texto(*q, "PARAMETROTRANS");
    c.CodigoCompromisso = texto(*q, "CODIGOCOMPROMISSO");
    c.Ambiente = texto(*q, "AMBIENTE");
    c.MsgPadrao = texto(*q, "MSGPADRAO");
    // A configuration without a transfer type counts as 1, which lets CodigoTransferencia decide
    // by the limit. Only a stored 2 forces the transfer code 2.
    c.TipoTransferencia = q->FieldByName(QStringLiteral("TIPOTRANSFERENCIA")).IsNull() ? 1 : inteiro(*q, "TIPOTRANSFERENCIA");
    c.LimiteDoc = q->FieldByName(QStringLiteral("LIMITEDOC")).AsMoney();
    c.NrConta = texto(*q, "NRCONTABANC");
    c.DgConta = texto(*q, "DGCONTABANC");
    c.NrAgencia = texto(*q, "NRAGENCIA");
    c.DgAgencia = texto(*q, "DGAGENCIA");
    c.Titular = texto(*q, "TITULAR");
    c.NomeEmpresa = texto(*q, "NOME");
    c.InscEmpresa = texto(*q, "INSCFEDERAL");
    c.TipoInscEmpresa = tipoInscricao(inteiro(*q, "TIPOINSCFEDERAL"));
    c.TipoLogradouro = texto(*q, "DSTIPOLOGRADORO");
    c.Logradouro = texto(*q, "NOMELOGRADORO");
    c.NrEndereco = texto(*q, "NRENDERECO");
    c.Complemento = texto(*q, "COMPLEMENTO");
    c.Bairro = texto(*q, "NOMEBAIRRO");
    c.Municipio = texto(*q, "NOMEMUNIC");
    c.Estado = texto(*q, "SIGLAESTADO");
    c.Cep = texto(*q, "CEP");
    return c;
}

// Adds the group's items into one payment. It starts from a new payment object, so calling it
// again replaces the totals instead of doubling them. Items of 100.00 and 50.00 give a payment of
// 150.00; fines and interest are summed apart and not added to it.
void TTituloTemp::ProcessarPagamentos(int identidade) {
    Pagamento = std::make_unique<TPagamentoTemp>();
    Pagamento->Identidade = identidade;
    for (auto& d : Dados) {
        // The title owns the payment and the items hold a plain pointer to it. Replacing the
        // payment would leave those pointers dangling, which is why each item is pointed at the
        // new one in the same loop.
        d->Pagamento = Pagamento.get();
        Pagamento->ValorRepasse += d->ValorRepasse;
        Pagamento->ValorMulta += d->ValorMulta;
        Pagamento->ValorJuros += d->ValorJuros;
    }
}

// ---- module -----------------------------------------------------------------------------------

void TnKivDPGerarRemessaPagamento::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    // Puts the action in the menu. Module 52 is also the number the save passes on as
    // ModuloIntegracao, so the two must stay the same.
    CriarAcao<TnKivDPGerarRemessaPagamento>(lista, exec, host,
                                            {.categoria = QStringLiteral("02 Movimentos\\15 -Cheques/Pagamentos Bancários"),
                                             .caption = QStringLiteral("Gerar Arquivo Remessa Bancária - Pagamentos"),
                                             .index = 50,
                                             .modulos = TnConjuntoModulos{52},
                                             .separador = true});
}

// Sets up the parameters, the grid's dataset and the buttons once, before any search. The
// parameter aliases and field names are looked up again as plain text further down, so renaming
// one here means renaming it there too; the compiler will not notice a mismatch.
void TnKivDPGerarRemessaPagamento::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Gerar Arquivo Remessa Bancária - Pagamentos");
    npqPowerParam.Caption = Caption;
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit",
                             .caption = "Empresa",
                             .posicao = 0,
                             .dicionario = "CodigoEscrit",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pDataInicial",
                             .caption = "Data Inicial",
                             .posicao = 1,
                             .grupo = "Pagamento Entre",
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true,
                             .hint = "Selecione a data inicial de pagamento"});
    npqPowerParam.Adicionar({.alias = "pDataFinal",
                             .caption = "Data Final",
                             .posicao = 2,
                             .grupo = "Pagamento Entre",
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true,
                             .hint = "Selecione a data final de pagamento"});
    npqPowerParam.Adicionar({.alias = "pDataEmissao",
                             .caption = "Data Emissão",
                             .posicao = 3,
                             .grupo = "Filtros",
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true,
                             .ctrl = ntcData});
    npqPowerParam.Adicionar({.alias = "pDataPagamento",
                             .caption = "Data Pagamento",
                             .posicao = 4,
                             .grupo = "Filtros",
                             .dicionario = "DICDATA",
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true,
                             .ctrl = ntcData});
    npqPowerParam.Adicionar({.alias = "pCodigoCfgEmpresaRem",
                             .posicao = 5,
                             .grupo = "Filtros",
                             .dicionario = "CODIGOCFGEMPRESAREM",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true});
    // A multiple selection, so its value is read as text through Param, not as one number. The
    // owner list becomes a condition of the query, while the bank list below is tested row by row
    // with NaLista, once the payee account is known.
    npqPowerParam.Adicionar({.alias = "pCodigoPessoaFin",
                             .caption = "Proprietário",
                             .posicao = 6,
                             .grupo = "Filtros",
                             .dicionario = "CODIGOPESSOAFIN",
                             .multiSelecao = true});
    npqPowerParam.Adicionar(
        {.alias = "pCodigoBanco", .caption = "Banco", .posicao = 7, .grupo = "Filtros", .dicionario = "CODIGOBANCO", .multiSelecao = true});
    // Required for a search as well, but whether the folder exists is tested only when saving,
    // before the database is touched.
    npqPowerParam.Adicionar(
        {.alias = "pDiretorio", .posicao = 8, .grupo = "Filtros", .dicionario = "DICPASTA", .obrigatorio = true, .ctrl = ntcPasta});
    SetDBGridOrdenar(true);
    SetDBGridReadOnly(true);
    SetMsgExibir(true);

    TnClientDataSet& ds = nClientDataSet;
    auto oculto = [&](TnField& f) { f.Visible = false; };
    auto rotulo = [&](TnField& f, const char* r) { f.DisplayLabel = QString::fromUtf8(r); };
    // Adds a money column with two decimals. Without a caption the column is created hidden: the
    // value stays in the dataset but does not show in the grid.
    auto valor = [&](const char* nome, const char* r) {
        TnField& f = ds.AdicionarDecimal(QString::fromLatin1(nome), 15, 2);
        f.DisplayFormat = QStringLiteral("#,##0.00");
        if (r)
            rotulo(f, r);
        else
            oculto(f);
    };
    oculto(ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")));
    rotulo(ds.AdicionarInteiro(QStringLiteral("CODIGOPESSOAFIN")), "Proprietário");
    rotulo(ds.AdicionarTexto(QStringLiteral("NOMEPESSOA"), 100), "Nome / Razão Social");
    rotulo(ds.AdicionarTexto(QStringLiteral("FAVORECIDO"), 60), "Favorecido");
    rotulo(ds.AdicionarInteiro(QStringLiteral("CODIGOBANCO")), "Banco");
    rotulo(ds.AdicionarTexto(QStringLiteral("NOMEBANCO"), 30), "Nome Banco");
    oculto(ds.AdicionarInteiro(QStringLiteral("CODIGOCONTABANC")));
    rotulo(ds.AdicionarInteiro(QStringLiteral("TIPOREPASSE")), "Tipo Repasse");
    rotulo(ds.AdicionarInteiro(QStringLiteral("TRANSFERENCIA")), "Tipo");
    rotulo(ds.AdicionarData(QStringLiteral("DATAEMISSAO")), "Emissão");
    valor("VALORORG", nullptr);
    valor("VALORREPASSE", "Repasse");
    valor("VALORJURO", "Juros");
    valor("VALORMULTA", "Multa");
    oculto(ds.AdicionarInteiro(QStringLiteral("IDEMPRESA")));
    TnField& marca = ds.AdicionarTexto(kMarca, 1);
    marca.Definicao.Dicionario = QStringLiteral("DICSIMNAO");
    // The dictionary may be missing, or lack an entry. The columns then keep the plain definition
    // given above and the rest of the setup goes on.
    if (IDicionario* d = Dicionario()) {
        if (const TnEntradaDicionario* e = d->Entrada(QStringLiteral("DICSIMNAO"))) marca.AplicarDicionario(*e);
        if (const TnEntradaDicionario* e = d->Entrada(QStringLiteral("TIPOREPASSE")))
            ds.FieldByName(QStringLiteral("TIPOREPASSE")).AplicarDicionario(*e);
    }
    // The captions are set after the dictionary entries are applied, so the texts given here are
    // the ones that stand.
    rotulo(marca, "Gerar");
    ds.FieldByName(QStringLiteral("TIPOREPASSE")).DisplayLabel = QStringLiteral("Tipo Repasse");
    oculto(ds.AdicionarInteiro(kHash));
    oculto(ds.AdicionarInteiro(QStringLiteral("CODIGOENDERECO")));
    oculto(ds.AdicionarInteiro(QStringLiteral("TIPOCONTA")));
    // The dataset is created once its fields have been added, and the index on the owner comes
    // after that.
    ds.CreateDataSet();
    ds.AddIndex(QStringLiteral("IXCODIGOPESSOA"), QStringLiteral("CODIGOPESSOAFIN"));
    nDBGrid.CampoMarca = kMarca;
    // Blocks deletion from the grid by default. The search and removerLinhas lift the block
    // through removendo_ and restore it with a scope guard, so an exception halfway does not leave
    // the grid open to deletion.
    ds.BeforeDelete.Ligar([this](TnClientDataSet&) {
        if (!removendo_) Abort();  // rows leave the grid only once their payment is written
    });
    // The button can come back null, so each use of it is tested. It stays disabled until a search
    // has put at least one row in the grid.
    FBtnSelTodos = CriarToolButton(
        QStringLiteral("Selecionar todos."), QStringLiteral("Selecionar todos."), 196, [this] { actSelTodos(); },
        QStringLiteral("Ctrl+Ins"));
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    if (auto* a = AcaoFormulario(QStringLiteral("Cancelar"))) a->Visible = true;
    if (auto* a = AcaoFormulario(QStringLiteral("Gravar"))) a->Visible = true;
    SetTemAlteracao(false);
}

void TnKivDPGerarRemessaPagamento::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    Caption = QStringLiteral("Remessa Bancária de Pagamento");
    // The tab is created only when there is none, so configuring the form again does not add a
    // second grid.
    if (Tabs().empty()) ColocarGrade(CriarTab(QStringLiteral("Gerar Remessa Bancária de Pagamento")));
}

bool TnKivDPGerarRemessaPagamento::ExecutarExterno() {
    // When the action is started from elsewhere, the company can come from an external variable.
    // It is used only if the parameter is still empty and the text is a positive whole number;
    // otherwise the parameter stays empty.
    if (Item(QStringLiteral("pCodigoEscrit")).Vazio()) {
        bool ok = false;
        const int empresa = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit")).trimmed().toInt(&ok);
        if (ok && empresa > 0) Item(QStringLiteral("pCodigoEscrit")).SetAsInteger(empresa);
    }
    return TnDMPowerParamTab::ExecutarExterno();
}

// Finds a group by the number stored in the grid row. The pointer belongs to FListaTitulos and is
// valid only until the next search clears that list. A group that has no payment yet is passed
// over, and an unknown number gives null, which callers must handle.
TTituloTemp* TnKivDPGerarRemessaPagamento::Grupo(int hash) const {
    for (const auto& g : FListaTitulos)
        if (g->Pagamento && g->Pagamento->Identidade == hash) return g.get();
    return nullptr;
}

// Runs the search. Everything left by the previous one is cleared before the first check that can
// fail, so a refused configuration leaves an empty grid and not old rows that could still be
// marked.
void TnKivDPGerarRemessaPagamento::Executar() {
    TnDMPowerParamTab::Executar();
    FRemessa = 0;
    FItensMarcados = 0;
    FListaTitulos.clear();
    FContas.clear();
    TnClientDataSet& ds = nClientDataSet;
    {
        removendo_ = true;
        auto fim = qScopeGuard([this] { removendo_ = false; });
        ds.EmptyDataSet();
    }
    if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    // Runs on each way out, including an exception, so the form is refreshed and shows no pending
    // changes even when the search stops early.
    auto fim = qScopeGuard([&] {
        SetTemAlteracao(false);
        ds.First();
        AvisarFormulario();
    });
    auto& con = kiv::db::TnDMConexao::Atual();
    // A missing configuration must end the search inside EnParam, because the value is read right
    // after this block.
    const auto cfg = CarregarConfiguracao(con, Item(QStringLiteral("pCodigoCfgEmpresaRem")).GetAsInteger());
    if (!cfg) {
        FocarParametro(QStringLiteral("pCodigoCfgEmpresaRem"));
        EnParam(Item(QStringLiteral("pCodigoCfgEmpresaRem")), kSemConfiguracao);
    }
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    // the titles are the company's: they are paid from the company's own account only
    if (cfg->CodigoEscrit != empresa)
        EnParam(Item(QStringLiteral("pCodigoCfgEmpresaRem")),
                QStringLiteral("A configuração de remessa %1 não pertence à empresa %2.").arg(cfg->CodigoCfgEmpresaRem).arg(empresa));
    // Stored only after the company has been compared, so the code below and the later save start
    // from a configuration that belongs to the chosen company.
    FConfig = *cfg;
    ValidarIntegracaoExecutar(FConfig.CodigoEscrit, FConfig.CodigoContaBanc, con);
    carregarTitulos(con);
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !ds.IsEmpty();
}

// Works in five steps: read the titles, split each among its accounts, load the owners' accounts,
// gather neighbouring rows into groups, and add one grid row per group. The steps depend on each
// other's order: the split must see all rows of a title before the bank filter drops some of them.
void TnKivDPGerarRemessaPagamento::carregarTitulos(kiv::db::TnDMConexao& con) {
    const int e = FConfig.CodigoEscrit;
    const QDate ini = Item(QStringLiteral("pDataInicial")).GetAsDate(), fimData = Item(QStringLiteral("pDataFinal")).GetAsDate();
    const QDate emissao = Item(QStringLiteral("pDataEmissao")).GetAsDate();
    const QString donos = Param(QStringLiteral("pCodigoPessoaFin")).trimmed();
    const QString bancos = Param(QStringLiteral("pCodigoBanco")).trimmed();
    NaLista(bancos, 0);  // refuses a list that is not one before anything is read

    // What the free settlements of a title paid: the whole free part, which is what the
    // title writer marks as paid out (a settlement outside the period is paid with it).
    const QString livres =
        QStringLiteral("FROM TITULOSBAIXA B WHERE B.CODIGOESCRIT = TI.CODIGOESCRIT AND B.CODIGOTITULO = TI.CODIGOTITULO AND %1")
            .arg(QLatin1String(kLivre));
    // The period only picks titles; the sums take every free settlement of a picked title. With
    // TIPOREPASSE 3 a title gives one row per split account, each repeating the same sums, and a
    // title without split rows counts as 100 %. TIPOREPASSE 2 gives one row with account -1. A
    // title already in a remittance item with STATUS below 2 is left out, and a missing STATUS
    // counts as 0.
    QString sql = QStringLiteral(
                      "SELECT TI.CODIGOTITULO, TI.CODIGOPESSOAFIN, PF.NOME, IP.TIPOREPASSE, TI.VLR, TI.DTVENCTO, "
                      "CASE WHEN IP.TIPOREPASSE = 3 THEN COALESCE(IR.PORCENTAGEM, 100) ELSE 100 END PORCENTAGEM, "
                      "CASE WHEN IP.TIPOREPASSE = 3 THEN IR.CODIGOCONTABANC ELSE -1 END CODIGOCONTABANC, "
                      "(SELECT SUM(B.VLRPAGO) %1) * TI.OPERACAO * -1 VLRPAGO, (SELECT SUM(B.VLRMULTA) %1) VLRMULTA, "
                      "(SELECT SUM(B.VLRJUROS) %1) VLRJUROS "
                      "FROM TITULOS TI "
                      "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = TI.CODIGOESCRIT AND RT.CODIGOTITULO = TI.CODIGOTITULO AND "
                      "RT.CODIGOPESSOAFIN = TI.CODIGOPESSOAFIN AND RT.TIPOPESSOA = 1 "
                      "JOIN IMOVELPESSOA IP ON IP.CODIGOESCRIT = RT.CODIGOESCRIT AND IP.CODIGOIMOVEL = RT.CODIGOIMOVEL AND "
                      "IP.CODIGOPESSOAFIN = TI.CODIGOPESSOAFIN "
                      "JOIN PESSOAFINANCEIRO PF ON PF.CODIGOPESSOAFIN = TI.CODIGOPESSOAFIN "
                      "LEFT JOIN IMOVELPESSOAREPASSE IR ON IR.CODIGOESCRIT = IP.CODIGOESCRIT AND IR.CODIGOIMOVEL = IP.CODIGOIMOVEL AND "
                      "IR.CODIGOPESSOAFIN = IP.CODIGOPESSOAFIN AND IP.TIPOREPASSE = 3 "
                      "WHERE TI.CODIGOESCRIT = :e AND IP.TIPOREPASSE IN (2, 3) AND TI.VLR > 0 "
                      "AND EXISTS (SELECT 1 %1 AND B.DTPAGAMENTO BETWEEN :ini AND :fim) "
                      "AND NOT EXISTS (SELECT 1 FROM REMDETTITULOS RD JOIN REMESSADET D ON D.CODIGOESCRIT = RD.CODIGOESCRIT AND "
                      "D.CODIGOCONTABANC = RD.CODIGOCONTABANC AND D.CODIGOREMESSA = RD.CODIGOREMESSA AND D.SEQREMESSADETALHE = "
                      "RD.SEQREMESSADETALHE WHERE RD.CODIGOESCRIT = TI.CODIGOESCRIT AND RD.CODIGOTITULO = TI.CODIGOTITULO AND "
                      "COALESCE(D.STATUS, 0) < 2)")
                      .arg(livres);
    // The owner filter must be added before the ORDER BY. In that clause, 8 is the position of
    // CODIGOCONTABANC in the select list: a column inserted before it would sort by something else
    // and break the grouping further down, which only compares neighbours.
    if (!donos.isEmpty()) sql += Nutilinclusao::FilterInterval(donos, QStringLiteral("TI.CODIGOPESSOAFIN"));
    // one owner's rows by payee account, so each account of a split gives one payment
    sql += QStringLiteral(" ORDER BY TI.CODIGOPESSOAFIN, IP.TIPOREPASSE, 8, TI.CODIGOTITULO");
    auto q = Nutildb::ExecutarSQL(con, sql, {{QStringLiteral("e"), e}, {QStringLiteral("ini"), ini}, {QStringLiteral("fim"), fimData}});

    // One title for one payee account. The vlr, pago, multa and juros amounts are those of the
    // whole title and repeat on each of its rows; the parte amounts are this row's share, filled
    // in after the split. Rows are built by position, so a new member must be placed in both the
    // struct and the list below.
    struct Linha {
        int titulo, dono, tipo, conta;
        QString nome;
        Money vlr, pago, multa, juros;
        Decimal6 pct;
        QDate vencto;
        Money parte, parteMulta, parteJuros;
        bool fora = false;  // left out of the run
    };
    std::vector<Linha> linhas;
    std::set<int> codigosDonos;
    for (; !q->Eof(); q->Next()) {
        // The sum is null when the title has no free settlement, which differs from a sum of zero.
        // A zero goes on and is dropped later, when the group's total is tested.
        if (q->FieldByName(QStringLiteral("VLRPAGO")).IsNull()) continue;  // nothing free to pay
        linhas.push_back({inteiro(*q, "CODIGOTITULO"),
                          inteiro(*q, "CODIGOPESSOAFIN"),
                          inteiro(*q, "TIPOREPASSE"),
                          inteiro(*q, "CODIGOCONTABANC"),
                          texto(*q, "NOME"),
                          q->FieldByName(QStringLiteral("VLR")).AsMoney(),
                          q->FieldByName(QStringLiteral("VLRPAGO")).AsMoney(),
                          q->FieldByName(QStringLiteral("VLRMULTA")).AsMoney(),
                          q->FieldByName(QStringLiteral("VLRJUROS")).AsMoney(),
                          q->FieldByName(QStringLiteral("PORCENTAGEM")).AsDecimal6(),
                          q->FieldByName(QStringLiteral("DTVENCTO")).AsDate(),
                          {},
                          {},
                          {}});
        codigosDonos.insert(linhas.back().dono);
    }
    // The shares of a title's split rows add up to what was paid (the last row takes the rounding).
    std::map<int, std::vector<size_t>> porTitulo;
    // Groups the rows by title through their index in linhas. Nothing may be inserted into or
    // removed from linhas after this point, or the indexes would refer to other rows.
    for (size_t i = 0; i < linhas.size(); ++i) porTitulo[linhas[i].titulo].push_back(i);
    for (auto& [t, idx] : porTitulo) {
        std::vector<Locacao::TParticipacao> partes;
        // The person code here is only the row's index plus one, a distinct label within the split
        // and not a person in the database. The result is read back by position.
        for (size_t i : idx) partes.push_back({.codigoPessoa = int(i) + 1, .percentual = linhas[i].pct});
        // Shares of 60 and 40 reach exactly 100 and go on. Shares of 60 and 30 stop at 90, and
        // then all rows of the title are left out, not just one. The comparison is exact and has
        // no tolerance: three shares of 33.33 make 99.99 and are refused.
        Decimal6 soma;
        for (size_t i : idx) soma += linhas[i].pct;
        // Split rows that do not make 100 % would leave part of what the title writer marks as paid
        // out unpaid: the title stays out of the run, as the other payouts leave it.
        if (soma != Decimal6::fromInt(100)) {
            for (size_t i : idx) linhas[i].fora = true;
            const Linha& l = linhas[idx.front()];
            Msg(ntMsgAviso, QStringLiteral("O rateio do proprietário %1 (%2) no título %3 soma %4 %; o título ficou fora da remessa.")
                                .arg(l.dono)
                                .arg(l.nome)
                                .arg(t)
                                .arg(soma.toStringBR(2)));
            continue;
        }
        // Splits one total by the percentages and stores the shares in the member given as
        // destination. Paid amount, fine and interest are split one by one, so each of them adds
        // up on its own instead of being derived from another.
        auto repartir = [&](Money total, Money Linha::*destino) {
            const auto v = Locacao::Ratear(total, partes);
            for (size_t k = 0; k < idx.size(); ++k) linhas[idx[k]].*destino = v[k];
        };
        // The first row can speak for the title because its totals are the same on every row.
        // Adding the totals of the rows would count the title once per account.
        const Linha& l0 = linhas[idx.front()];
        repartir(l0.pago, &Linha::parte);
        repartir(l0.multa, &Linha::parteMulta);
        repartir(l0.juros, &Linha::parteJuros);
    }

    // The owners' accounts with their bank, holder and the holder's default address.
    if (!codigosDonos.empty()) {
        // The codes come from a set, so an owner with many titles is asked for once. They are
        // joined with semicolons, the form the interval filter is given elsewhere too.
        QStringList lista;
        for (int d : codigosDonos) lista << QString::number(d);
        auto c = Nutildb::ExecutarSQL(
            con, QStringLiteral("SELECT PC.CODIGOPESSOAFIN, PC.CODIGOCONTABANC, PC.CODIGOPESSOATITULAR, PC.TIPOCONTA, PC.PADRAO, "
                                "AG.CODIGOBANCO, BA.NOMEBANCO, PT.NOME TITULAR, PT.TIPOINSCFEDERAL, (SELECT FIRST 1 PE.CODIGOENDERECO "
                                "FROM PESSOAENDERECO PE WHERE PE.CODIGOPESSOAFIN = PC.CODIGOPESSOATITULAR AND PE.PADRAO = '1') ENDPADRAO "
                                "FROM PESSOACONTABANC PC LEFT JOIN AGENCIABANC AG ON AG.CODIGOAGENCIABANC = PC.CODIGOAGENCIABANC "
                                "LEFT JOIN BANCO BA ON BA.CODIGOBANCO = AG.CODIGOBANCO "
                                "LEFT JOIN PESSOAFINANCEIRO PT ON PT.CODIGOPESSOAFIN = PC.CODIGOPESSOATITULAR WHERE 1 = 1") +
                     Nutilinclusao::FilterInterval(lista.join(u';'), QStringLiteral("PC.CODIGOPESSOAFIN")) +
                     QStringLiteral(" ORDER BY PC.CODIGOPESSOAFIN, PC.CODIGOCONTABANC"));
        for (; !c->Eof(); c->Next()) {
            TContaFavorecido a;
            a.CodigoContaBanc = inteiro(*c, "CODIGOCONTABANC");
            a.CodigoPessoaTitular = inteiro(*c, "CODIGOPESSOATITULAR");
            a.TipoConta = inteiro(*c, "TIPOCONTA");
            // The accounts arrive in order of their code. Should an owner have more than one
            // default account, the search below takes the one with the lowest code.
            a.Padrao = texto(*c, "PADRAO") == u"1";
            a.CodigoBanco = inteiro(*c, "CODIGOBANCO");
            a.NomeBanco = texto(*c, "NOMEBANCO");
            a.NomeTitular = texto(*c, "TITULAR");
            a.TipoInscTitular = inteiro(*c, "TIPOINSCFEDERAL");
            a.CodigoEndereco = inteiro(*c, "ENDPADRAO");
            FContas[inteiro(*c, "CODIGOPESSOAFIN")].push_back(a);
        }
    }

    ConfigurarProgressoTotal(int(linhas.size()), QStringLiteral("Buscando títulos: %1").arg(QString::number(linhas.size())));
    SetProgressoVisivel(true);
    auto esconder = qScopeGuard([this] { SetProgressoVisivel(false); });
    for (const Linha& l : linhas) {
        IncProgressoTotal();
        if (l.fora) continue;
        const auto& contas = FContas[l.dono];
        // A row with an account code of 1 or more takes exactly that account. If the owner no
        // longer has it, nothing is chosen: there is no fall-back to the default account, which
        // would pay a split to the wrong place. A lower code, such as the -1 of TIPOREPASSE 2,
        // takes the default account.
        const TContaFavorecido* escolhida = nullptr;
        for (const auto& a : contas)
            if (l.conta >= 1 ? a.CodigoContaBanc == l.conta : a.Padrao) {
                escolhida = &a;
                break;
            }
        // the bank filter is the payee account's bank
        if (!bancos.isEmpty() && !NaLista(bancos, escolhida ? escolhida->CodigoBanco : 0)) continue;
        // Zero stands for "no account found". Such rows still form a group, so the owner shows in
        // the grid with the reason. With a bank filter they are tested as bank 0 and normally drop
        // out before this.
        const int codigoConta = escolhida ? escolhida->CodigoContaBanc : 0;
        // Only the last group is compared, which works because the query sorts by owner, repasse
        // type and account. Rows of one owner with accounts 5, 5 and 8 give two groups, the first
        // with two items.
        TTituloTemp* g = FListaTitulos.empty() ? nullptr : FListaTitulos.back().get();
        if (!g || g->CODIGOPESSOAFIN != l.dono || g->ContaBancaria != codigoConta) {
            auto novo = std::make_unique<TTituloTemp>();
            novo->CodigoEscrit = e;
            novo->CODIGOPESSOAFIN = l.dono;
            novo->NomePessoa = l.nome;
            novo->ContaBancaria = codigoConta;
            novo->DataEmissao = emissao;
            // The group keeps the due date of its first title only. Each item carries its own due
            // date, and the save uses that one.
            novo->DataVencimento = l.vencto;
            if (escolhida) {
                novo->CodigoBanco = escolhida->CodigoBanco;
                novo->NomeBanco = escolhida->NomeBanco;
                novo->TipoInsc = escolhida->TipoInscTitular;
            }
            const QString sujeito =
                escolhida ? QStringLiteral("Favorecido: %1 - %2").arg(escolhida->CodigoPessoaTitular).arg(escolhida->NomeTitular)
                          : QStringLiteral("Proprietário: %1 - %2").arg(l.dono).arg(l.nome);
            // An account can have several faults at once and each gives its own message. A missing
            // address is reported only when there is a holder, because the address is looked up
            // through the holder.
            QStringList motivos;
            if (!escolhida) {
                motivos << QStringLiteral("Conta bancária inválida. Falta uma conta bancária padrão.");
            } else {
                if (escolhida->CodigoPessoaTitular <= 0) motivos << QStringLiteral("A conta bancária não possuí uma pessoa titular.");
                if (escolhida->TipoConta <= 0) motivos << QStringLiteral("Tipo da conta não localizada.");
                if (escolhida->CodigoPessoaTitular > 0 && escolhida->CodigoEndereco <= 0)
                    motivos << QStringLiteral("Endereço do favorecido inválido. Falta endereço padrão.");
            }
            for (const QString& m : motivos)
                novo->Problemas << QStringLiteral("Erro ao selecionar pagamento. %1. Motivo: %2 Corrija a informação antes de prosseguir.")
                                       .arg(sujeito, m);
            // A group with problems is kept, so the user sees the payment and why it cannot go.
            // Both this flag and problemasLinha keep it from being written.
            novo->RegistroValido = motivos.isEmpty();
            // Sits in the branch that creates the group, so an owner with twenty titles on one bad
            // account gets the messages once and not twenty times.
            for (const QString& p : novo->Problemas) Msg(ntMsgAviso, p);
            FListaTitulos.push_back(std::move(novo));
            g = FListaTitulos.back().get();
        }
        auto d = std::make_unique<TDadosRecibo>();
        // The plain pointer stays valid while the list grows: the vector moves its owning pointers
        // around, not the titles they point to.
        d->TituloTemp = g;
        d->CodigoTitulo = l.titulo;
        d->Porcentagem = l.pct;
        d->TipoRepasse = l.tipo;
        d->ValorTitulo = l.vlr;
        d->ValorRepasse = l.parte;
        d->ValorMulta = l.parteMulta;
        d->ValorJuros = l.parteJuros;
        d->CODIGOPESSOAFIN = l.dono;
        d->DataVencimento = l.vencto;
        if (escolhida) {
            d->ContaBancaria = escolhida->CodigoContaBanc;
            d->CodigoPessoaTitular = escolhida->CodigoPessoaTitular;
            d->CodigoEndereco = escolhida->CodigoEndereco;
            d->TipoConta = escolhida->TipoConta;
            if (escolhida->CodigoPessoaTitular > 0)
                d->Favorecido = QStringLiteral("%1 - %2").arg(escolhida->CodigoPessoaTitular).arg(escolhida->NomeTitular);
        }
        g->Dados.push_back(std::move(d));
    }

    // One payment per group; a payment of nothing (or less) gets no row.
    TnClientDataSet& ds = nClientDataSet;
    ds.DisableControls();
    auto reativar = qScopeGuard([&] { ds.EnableControls(); });
    // Numbers start at 1 on each search. Groups that get no row use up a number too, so the
    // numbers in the grid can have gaps.
    int identidade = 0;
    for (auto& g : FListaTitulos) {
        g->ProcessarPagamentos(++identidade);
        const TPagamentoTemp& p = *g->Pagamento;
        // Debits can outweigh credits within a group: items of 80.00 and -100.00 make -20.00, and
        // no row is shown. The group stays in the list without a row, so it cannot be marked.
        if (p.ValorRepasse <= Money() || g->Dados.empty()) continue;
        const TDadosRecibo& d = *g->Dados.front();
        // The first item can stand for the group, since its items share one account and so one
        // account type. The code is worked out from the group's total and then copied to the
        // items; the save reads it from there and does not calculate it again.
        const int transf = CodigoTransferencia(FConfig.CodigoBanco, g->CodigoBanco, d.TipoConta, FConfig.TipoTransferencia,
                                               FConfig.LimiteDoc, p.ValorRepasse);
        for (auto& item : g->Dados) item->TipoTransferencia = transf;
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(g->CodigoEscrit);
        ds.FieldByName(QStringLiteral("CODIGOPESSOAFIN")).SetAsInteger(g->CODIGOPESSOAFIN);
        ds.FieldByName(QStringLiteral("NOMEPESSOA")).SetAsString(g->NomePessoa.left(100));
        ds.FieldByName(QStringLiteral("FAVORECIDO")).SetAsString(d.Favorecido.left(60));
        ds.FieldByName(QStringLiteral("CODIGOBANCO")).SetAsInteger(g->CodigoBanco);
        ds.FieldByName(QStringLiteral("NOMEBANCO")).SetAsString(g->NomeBanco.left(30));
        ds.FieldByName(QStringLiteral("CODIGOCONTABANC")).SetAsInteger(d.ContaBancaria);
        ds.FieldByName(QStringLiteral("TIPOREPASSE")).SetAsInteger(d.TipoRepasse);
        ds.FieldByName(QStringLiteral("TRANSFERENCIA")).SetAsInteger(transf);
        ds.FieldByName(QStringLiteral("DATAEMISSAO")).SetAsDate(g->DataEmissao);
        ds.FieldByName(QStringLiteral("VALORORG")).SetAsMoney(p.ValorRepasse);
        ds.FieldByName(QStringLiteral("VALORREPASSE")).SetAsMoney(p.ValorRepasse);
        ds.FieldByName(QStringLiteral("VALORJURO")).SetAsMoney(p.ValorJuros);
        ds.FieldByName(QStringLiteral("VALORMULTA")).SetAsMoney(p.ValorMulta);
        ds.FieldByName(QStringLiteral("IDEMPRESA")).SetAsInteger(0);
        ds.FieldByName(kMarca).SetAsString(QStringLiteral("0"));
        // Must be the number ProcessarPagamentos was given, as marking and saving find the group
        // through it.
        ds.FieldByName(kHash).SetAsInteger(p.Identidade);
        ds.FieldByName(QStringLiteral("CODIGOENDERECO")).SetAsInteger(d.CodigoEndereco);
        ds.FieldByName(QStringLiteral("TIPOCONTA")).SetAsInteger(d.TipoConta);
        ds.Post();
    }
}

// Checks a group against the accounts loaded by the last search and returns the reasons it cannot
// be paid; an empty list means it can. It does not ask the database again, so an account corrected
// in the meantime counts only after a new search.
QStringList TnKivDPGerarRemessaPagamento::problemasLinha(const TTituloTemp& g) const {
    QStringList r;
    const auto it = FContas.find(g.CODIGOPESSOAFIN);
    const TContaFavorecido* conta = nullptr;
    // Uses find and not the index operator, which would add an empty entry for an owner without
    // accounts and is not allowed in a const method.
    if (it != FContas.end())
        for (const auto& a : it->second)
            if (a.CodigoContaBanc == g.ContaBancaria && g.ContaBancaria > 0) conta = &a;
    const int tipo = g.Dados.empty() ? 0 : g.Dados.front()->TipoRepasse;
    const QString sujeito = conta ? QStringLiteral("Favorecido: %1 - %2").arg(conta->CodigoPessoaTitular).arg(conta->NomeTitular)
                                  : QStringLiteral("Proprietário: %1 - %2").arg(g.CODIGOPESSOAFIN).arg(g.NomePessoa);
    QStringList motivos;
    if (!conta && tipo != 3) motivos << QStringLiteral("Conta bancária inválida. Falta uma conta bancária padrão.");
    if (!conta && tipo == 3) motivos << QStringLiteral("Conta bancária inválida. Falta uma conta bancária padrão.");
    if (conta && conta->CodigoEndereco <= 0) motivos << QStringLiteral("Endereço do favorecido inválido. Falta endereço padrão.");
    if (conta && conta->CodigoPessoaTitular <= 0) motivos << QStringLiteral("A conta bancária não possuí uma pessoa titular.");
    if (conta && conta->TipoConta <= 0) motivos << QStringLiteral("Tipo da conta não localizada.");
    for (const QString& m : motivos) r << QStringLiteral("Erro ao selecionar pagamento. %1. Motivo: %2").arg(sujeito, m);
    return r;
}

// Toggles the mark of the current row. With silencioso, a row that cannot be paid gives messages
// and is left alone, so a pass over the whole grid can go on. Without it, the first problem is
// raised as an error to the user who pressed the key.
void TnKivDPGerarRemessaPagamento::marcarLinha(bool silencioso) {
    TnClientDataSet& ds = nClientDataSet;
    TnField& m = ds.FieldByName(kMarca);
    const TTituloTemp* g = Grupo(ds.FieldByName(kHash).AsInteger());
    // A row whose group is gone cannot be checked or written, so it is refused even in silent
    // mode.
    if (!g) throw kiv::Erro(QStringLiteral("Refaça a pesquisa: o pagamento desta linha não pertence a ela."));
    const QStringList problemas = problemasLinha(*g);
    if (!problemas.isEmpty()) {
        if (!silencioso) throw kiv::Erro(problemas.first());
        for (const QString& p : problemas) Msg(ntMsgAviso, p);
        return;
    }
    const bool marcar = m.AsString() != u"1";
    ds.Edit();
    m.SetAsString(marcar ? QStringLiteral("1") : QStringLiteral("0"));
    ds.Post();
    // The silent pass starts with the counter at zero, so it only adds the rows it marks;
    // subtracting would take it below zero. With three good rows and one already marked, the pass
    // unmarks that one, marks two and ends at 2. A single toggle changes the existing count by one
    // in either direction.
    if (silencioso) {
        if (marcar) ++FItensMarcados;
    } else {
        FItensMarcados += marcar ? 1 : -1;
    }
}

// Enter toggles the current row and other keys are ignored. Pending changes follow the counter, so
// unmarking the last marked row clears them again.
void TnKivDPGerarRemessaPagamento::nDBGridKeyDown(int tecla, int) {
    TnClientDataSet& ds = nClientDataSet;
    if (tecla != VK_RETURN || !ds.Active() || ds.IsEmpty()) return;
    marcarLinha(false);
    SetTemAlteracao(FItensMarcados > 0);
}

// Inverts every row rather than marking them all: a second run undoes the first. Rows with
// problems stay unmarked and their reasons are listed after the old messages have been cleared.
void TnKivDPGerarRemessaPagamento::actSelTodos() {
    TnClientDataSet& ds = nClientDataSet;
    if (!ds.Active() || ds.IsEmpty()) return;
    LimparMsgLista();
    FItensMarcados = 0;
    ds.DisableControls();
    // Leaves the grid usable even if a row raises an error: the controls are enabled again and the
    // pending state follows the marks made up to then.
    auto fim = qScopeGuard([&] {
        SetProgressoVisivel(false);
        ds.First();
        ds.EnableControls();
        SetTemAlteracao(FItensMarcados > 0);
        AvisarFormulario();
    });
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Marcando/desmarcando títulos: %1").arg(ds.RecordCount()));
    SetProgressoVisivel(true);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        marcarLinha(true);
        IncProgressoTotal();
    }
}

// Removes the marks but keeps the rows and groups, so the user can mark again without a new
// search.
void TnKivDPGerarRemessaPagamento::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    TnClientDataSet& ds = nClientDataSet;
    if (ds.Active() && !ds.IsEmpty()) {
        // The loop moves the dataset's current row, so the position is kept here and restored
        // afterwards.
        const int rec = ds.RecNo();
        ds.DisableControls();
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName(kMarca).AsString() == u"1") {
                ds.Edit();
                ds.FieldByName(kMarca).SetAsString(QStringLiteral("0"));
                ds.Post();
            }
        ds.SetRecNo(rec);
        ds.EnableControls();
    }
    FItensMarcados = 0;
    SetTemAlteracao(false);
}

// Reads the mark by row number without moving the current row. Painting must not change the row
// the user is standing on.
void TnKivDPGerarRemessaPagamento::nDBGridDrawColumnCell(int linha, const TnColunaGrade&, TnEstiloCelulaGrade& estilo) {
    if (nClientDataSet.ValorEm(linha, kMarca).toString() == u"1") estilo.CorFonte = QStringLiteral("#008000");
}

// Deletes the rows of the given payments and needs the block on deletion lifted while it works. A
// number with no row is passed over. The groups stay in FListaTitulos, but without a row they can
// no longer be marked.
void TnKivDPGerarRemessaPagamento::removerLinhas(const std::vector<int>& hashes) {
    TnClientDataSet& ds = nClientDataSet;
    removendo_ = true;
    auto fim = qScopeGuard([this] { removendo_ = false; });
    ds.DisableControls();
    for (int h : hashes)
        if (ds.Locate(kHash, {h})) ds.Delete();
    ds.First();
    ds.EnableControls();
}

// The items of the written remittance as the payment file takes them.
QStringList TnKivDPGerarRemessaPagamento::linhasArquivo(kiv::db::TnDMConexao& con, const TConfigRemessaPagamento& cfg, int remessa,
                                                        QDate emissao, QDate pagamento) {
    // Reads the items back from the database instead of using the groups in memory, so the file
    // holds what was stored, including the numbers given on insertion. It must run on the
    // connection of the open transaction, which alone sees the rows before the commit. The outer
    // joins keep a payment in the file even when part of the address is missing.
    auto q = Nutildb::ExecutarSQL(
        con,
        QStringLiteral(
            "SELECT D.IDPAGAMENTO, D.TIPOTRANSFERENCIA, D.VALORPAGAMENTO, D.DATAPAGAMENTO, PT.NOME, PT.INSCFEDERAL, PT.TIPOINSCFEDERAL, "
            "PC.CODIGOCONTABANC, PC.NRCONTABANC, PC.DGCONTABANC, PC.TIPOCONTA, AG.CODIGOBANCO, AG.NRAGENCIA, AG.DGAGENCIA, "
            "PEN.NRENDERECO, COALESCE(EN.COMPLEMENTO, '') || ' ' || COALESCE(PEN.COMPLEMENTO, '') COMPLEMENTO, TL.DSTIPOLOGRADORO, "
            "LG.NOMELOGRADORO, BA.NOMEBAIRRO, MU.NOMEMUNIC, MU.SIGLAESTADO, EN.CEP "
            "FROM REMESSADET D "
            "LEFT JOIN PESSOAFINANCEIRO PT ON PT.CODIGOPESSOAFIN = D.CODIGOPESSOATITULAR "
            "LEFT JOIN PESSOACONTABANC PC ON PC.CODIGOPESSOAFIN = D.CODIGOPESSOAFIN AND PC.CODIGOCONTABANC = D.CODIGOCONTABANCPES "
            "LEFT JOIN AGENCIABANC AG ON AG.CODIGOAGENCIABANC = PC.CODIGOAGENCIABANC "
            "LEFT JOIN PESSOAENDERECO PEN ON PEN.CODIGOPESSOAFIN = D.CODIGOPESSOATITULAR AND PEN.PADRAO = '1' "
            "LEFT JOIN ENDERECO EN ON EN.CODIGOENDERECO = PEN.CODIGOENDERECO "
            "LEFT JOIN TIPOLOGRADORO TL ON TL.CODIGOTIPOLOGRADORO = EN.CODIGOTIPOLOGRADORO "
            "LEFT JOIN LOGRADORO LG ON LG.CODIGOLOGRADORO = EN.CODIGOLOGRADORO "
            "LEFT JOIN BAIRRO BA ON BA.CODIGOBAIRRO = EN.CODIGOBAIRRO "
            "LEFT JOIN MUNICIPIO MU ON MU.CODIGOMUNICIPIO = EN.CODIGOMUNICIPIO "
            "WHERE D.CODIGOESCRIT = :e AND D.CODIGOCONTABANC = :cb AND D.CODIGOREMESSA = :r ORDER BY D.TIPOTRANSFERENCIA, D.IDPAGAMENTO"),
        {{QStringLiteral("e"), cfg.CodigoEscrit}, {QStringLiteral("cb"), cfg.CodigoContaBanc}, {QStringLiteral("r"), remessa}});
    kiv::banco::TRemessaPagamentoList lista;
    // Taken once, so every record of the file carries the same generation time even if the loop
    // crosses a second or midnight.
    const QDateTime agora = Now();
    // Fills payer and payee by the same rules, so both are cleaned alike. The postal code is cut
    // after five digits: "01234-567" gives 1234 and 567. Both are stored as numbers and lose
    // leading zeros. A code with only five digits gives a complement of 0.
    auto pessoa = [](kiv::banco::TPessoaPagamento& p, const QString& nome, const QString& insc, int tipoInsc, const QString& tipoLog,
                     const QString& log, const QString& nr, const QString& compl_, const QString& bairro, const QString& mun,
                     const QString& uf, const QString& cep) {
        p.Nome = limpo(nome);
        p.Inscricao = numeroDe(insc);
        p.TipoInscricao = tipoInscricao(tipoInsc);
        p.Logradouro = limpo(tipoLog + QLatin1Char(' ') + log);
        p.Numero = numeroDe(nr);
        p.Complemento = limpo(compl_);
        p.Bairro = limpo(bairro);
        p.Cidade = limpo(mun);
        p.Estado = limpo(uf);
        const QString d = kiv::banco::SomenteDigitos(cep);
        p.CEP = d.left(5).toInt();
        p.ComplementoCEP = d.mid(5, 3).toInt();
    };
    ConfigurarProgressoTotal(q->RecordCount(), QStringLiteral("Gerando arquivo: %1").arg(q->RecordCount()));
    for (; !q->Eof(); q->Next()) {
        IncProgressoTotal();
        const QString titular = texto(*q, "NOME");
        // One payment that cannot be filled stops the whole file, with an error that names the
        // payee. Leaving it out would make the file differ from the remittance recorded in the
        // database.
        try {
            kiv::banco::TRemessaPagamento& p = *lista.FactoryRemessaPagamento();
            p.Segmentos = QStringLiteral("AB");
            p.TipoTransferencia = inteiro(*q, "TIPOTRANSFERENCIA");
            p.Opcao = 0;
            p.Cabecalho.Convenio = cfg.Convenio;
            p.Cabecalho.CodigoCompromisso = limpo(cfg.CodigoCompromisso);
            p.Cabecalho.ParametroTransmissao = limpo(cfg.ParametroTrans);
            p.Cabecalho.MensagemPadrao = limpo(cfg.MsgPadrao);
            p.Cabecalho.Ambiente = limpo(cfg.Ambiente);
            p.Cabecalho.NumeroRemessa = remessa;
            p.Cabecalho.DataEmissao = emissao.isValid() ? emissao : agora.date();
            p.Cabecalho.DataGeracao = agora;
            p.Cabecalho.TipoServico = 20;
            p.Cabecalho.FormaPagamento = 1;
            pessoa(p.Pagador, cfg.NomeEmpresa, cfg.InscEmpresa, cfg.TipoInscEmpresa, cfg.TipoLogradouro, cfg.Logradouro, cfg.NrEndereco,
                   cfg.Complemento, cfg.Bairro, cfg.Municipio, cfg.Estado, cfg.Cep);
            // Filled by position, in the same order as the payee's account below: account code,
            // bank, branch and digit, account number and digit, holder, account type, registration
            // type. The payer's account type is fixed at 1, while the payee's comes from the
            // account.
            p.Pagador.Conta = {cfg.CodigoContaBanc, cfg.CodigoBanco,       numeroDe(cfg.NrAgencia), cfg.DgAgencia.trimmed(),
                               limpo(cfg.NrConta),  cfg.DgConta.trimmed(), limpo(cfg.Titular),      1,
                               cfg.TipoInscEmpresa};
            pessoa(p.Favorecido, titular, texto(*q, "INSCFEDERAL"), inteiro(*q, "TIPOINSCFEDERAL"), texto(*q, "DSTIPOLOGRADORO"),
                   texto(*q, "NOMELOGRADORO"), texto(*q, "NRENDERECO"), texto(*q, "COMPLEMENTO"), texto(*q, "NOMEBAIRRO"),
                   texto(*q, "NOMEMUNIC"), texto(*q, "SIGLAESTADO"), texto(*q, "CEP"));
            p.Favorecido.Conta = {inteiro(*q, "CODIGOCONTABANC"),
                                  inteiro(*q, "CODIGOBANCO"),
                                  numeroDe(texto(*q, "NRAGENCIA")),
                                  texto(*q, "DGAGENCIA").trimmed(),
                                  limpo(texto(*q, "NRCONTABANC")),
                                  texto(*q, "DGCONTABANC").trimmed(),
                                  limpo(titular),
                                  inteiro(*q, "TIPOCONTA"),
                                  tipoInscricao(inteiro(*q, "TIPOINSCFEDERAL"))};
            p.IdPagamento = inteiro(*q, "IDPAGAMENTO");
            p.Moeda = QStringLiteral("BRL");
            p.Valor = q->FieldByName(QStringLiteral("VALORPAGAMENTO")).AsMoney();
            p.DataPagamento = pagamento;
            p.DataVencimento = q->FieldByName(QStringLiteral("DATAPAGAMENTO")).AsDate();
            // Called last, once header, payer, payee and amounts are filled in.
            p.Gerar();
        } catch (const std::exception&) {
            throw kiv::Erro(QStringLiteral("Erro ao tentar popular arquivo de remessa bancária de pagamento. Favorecido: ") + titular);
        }
    }
    if (lista.GetCountItems() == 0) return {};
    kiv::banco::TArquivoPagamento arq;
    // The file object only points to the local list, so the lines must be produced before this
    // method returns.
    arq.Itens = &lista;
    // The bank code is padded to three digits, so 1 becomes "001".
    arq.CodigoBanco = QString::number(cfg.CodigoBanco).rightJustified(3, QLatin1Char('0'));
    arq.Direcao = 0;
    arq.Leiaute = ByteLeiaute(cfg.CodigoBanco, cfg.CodigoLeiaute);
    return arq.LinhasRemessa();
}

// Writes the marked payments. Number, remittance, items and posting share one transaction, and the
// file is written just before the commit. A failure at any step inside the try therefore leaves
// neither records nor a finished file.
void TnKivDPGerarRemessaPagamento::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    TnClientDataSet& ds = nClientDataSet;
    // Counts the marks in the grid itself instead of relying on FItensMarcados.
    if (!ds.Active() || ContarMarcados(kMarca) == 0) Abort();  // nothing to write; pending changes stay
    ds.CheckBrowseMode();
    auto& con = kiv::db::TnDMConexao::Atual();
    // The configuration is read again, so account, agreement or address data changed since the
    // search go into the file. The transfer codes are not worked out again: they keep the limit
    // and type that were valid at the search.
    const auto cfgLida = CarregarConfiguracao(con, FConfig.CodigoCfgEmpresaRem);
    if (!cfgLida) EnParam(Item(QStringLiteral("pCodigoCfgEmpresaRem")), kSemConfiguracao);
    const TConfigRemessaPagamento cfg = *cfgLida;
    const int e = cfg.CodigoEscrit;
    // The folder is tested before the transaction opens, so a wrong path costs no remittance
    // number.
    const QString digitada = Param(QStringLiteral("pDiretorio")).trimmed();
    if (digitada.isEmpty() || !QFileInfo(digitada).isDir())
        EnParam(Item(QStringLiteral("pDiretorio")), QStringLiteral("A pasta de destino \"%1\" não existe.").arg(digitada));
    const QDir pasta(digitada);
    const QDate emissao = Item(QStringLiteral("pDataEmissao")).GetAsDate();
    const QDate pagamento = Item(QStringLiteral("pDataPagamento")).GetAsDate();

    // The marked rows in grid order.
    std::vector<int> marcados;
    // Collects the numbers before anything is written. Values are read by row index, which leaves
    // the current row where it is.
    for (int i = 0; i < ds.RecordCount(); ++i)
        if (ds.ValorEm(i, kMarca).toString() == u"1") marcados.push_back(ds.ValorEm(i, kHash).toInt());

    TnCursorOcupado ocupado;
    LimparMsgLista();
    TnIntegracaoKivYst integ(con);
    integ.CodigoEscrit = e;
    FDataInicioYst = integ.DataInicio();
    // Posting needs a valid start date and a payment on or after it. With a start on the 10th, a
    // payment on the 9th is remitted without posting and one on the 10th is posted.
    const bool posta = FDataInicioYst.isValid() && pagamento.isValid() && pagamento >= FDataInicioYst;
    QString arquivo;
    // Set only once the file is complete. These three variables live outside the try because the
    // handler and the steps after the commit need them.
    bool gravado = false;
    std::vector<int> escritos;
    try {
        // Declared inside the try, so the transaction object is destroyed before the handler runs.
        kiv::db::EscopoTransacao tr(con);
        ValidarIntegracaoDepoisConfigurar(e, con);
        integ.CodigoContaBanc = cfg.CodigoContaBanc;
        auto conta = Nutildb::ExecutarSQL(
            con, QStringLiteral("SELECT CODIGOCONTA FROM YSTCONTA WHERE CODIGOCONTABANC = :cb AND CODIGOPESSOACONTA = :e"),
            {{QStringLiteral("cb"), cfg.CodigoContaBanc}, {QStringLiteral("e"), e}});
        // Without a matching account the counterpart is passed as 0, not refused here; the
        // validation below runs only when the payment is to be posted.
        integ.CodigoContaContraP = conta->IsEmpty() ? 0 : conta->FieldByName(QStringLiteral("CODIGOCONTA")).AsInteger();
        integ.DataOperacao = pagamento;
        integ.Finalidade = fnPagamento;
        integ.ModuloIntegracao = 52;
        // Validated before the remittance number is taken, so a refusal does not hold the counter
        // row that other workstations may be waiting for.
        if (posta) {
            integ.ValidarIntegracao();
            if (CopiarMensagens(integ.ListaMensagens, MsgLista)) {
                tr.Desfazer();
                Abort();  // the messages say why; the marks and pending changes stay
            }
        }

        // From here to the end of the transaction the counter row is locked, so the steps below
        // should stay free of anything that waits for the user.
        FRemessa = TomarNumeroRemessa(con);
        TServicoBaixaRecibo servico(con);
        TRemessa remessa;
        remessa.CodigoEscrit = e;
        remessa.CodigoContaBanc = cfg.CodigoContaBanc;
        remessa.CodigoRemessa = FRemessa;
        remessa.CodigoCfgEmpresaRem = cfg.CodigoCfgEmpresaRem;
        remessa.Descricao = QStringLiteral("Remessa Nº %1 - Conta Corrente: %2-%3").arg(FRemessa).arg(cfg.NrConta, cfg.DgConta);
        servico.GravarRemessa(remessa);

        TTituloRepBanco rep(con);
        std::set<int> pagos;  // titles whose settlements this remittance marked already (split deposits)
        ConfigurarProgressoTotal(int(marcados.size()), QStringLiteral("Gravando títulos: %1").arg(marcados.size()));
        SetProgressoVisivel(true);
        auto esconder = qScopeGuard([this] { SetProgressoVisivel(false); });
        for (int hash : marcados) {
            IncProgressoTotal();
            TTituloTemp* g = Grupo(hash);
            if (!g) throw kiv::Erro(QStringLiteral("Refaça a pesquisa: um pagamento marcado não pertence a ela."));
            const QStringList problemas = problemasLinha(*g);
            // A group that cannot be paid is skipped with its reasons and the others go on. Its
            // row is not added to escritos, so it stays in the grid. The reasons found now take
            // precedence over those stored by the search.
            if (!g->RegistroValido || !problemas.isEmpty()) {
                for (const QString& p : problemas.isEmpty() ? g->Problemas : problemas) Msg(ntMsgAviso, p);
                continue;
            }
            // A group with no items never got a row, so a marked group has a first item. It stands
            // for the shared account, holder, repasse type and transfer code.
            const TDadosRecibo& d0 = *g->Dados.front();
            TPagamento p;
            p.CodigoEscrit = e;
            p.CodigoContaBanc = cfg.CodigoContaBanc;
            p.CodigoRemessa = FRemessa;
            p.CodigoPessoaFin = g->CODIGOPESSOAFIN;
            p.ValorPagamento = g->Pagamento->ValorRepasse;
            p.ValorJuro = g->Pagamento->ValorJuros;
            p.ValorMulta = g->Pagamento->ValorMulta;
            p.DataPagamento = pagamento;
            p.TipoRepasse = d0.TipoRepasse;
            p.CodigoBanco = g->CodigoBanco;
            p.CodigoContaBancPes = d0.ContaBancaria;
            p.TipoTransferencia = d0.TipoTransferencia;
            p.CodigoPessoaTitular = d0.CodigoPessoaTitular;
            // Separates titles paid here for the first time from those another account of the
            // split has already brought in. With title 50 split between accounts 3 and 8, the
            // payment to 3 has it among the new ones and the payment to 8 among those already
            // paid.
            std::vector<TTitulo> novos, jaPagos;
            for (const auto& d : g->Dados) {
                TTitulo t;
                t.codigoEscrit = e;
                t.codigoPessoa = g->CODIGOPESSOAFIN;
                t.lado = TTipoPessoa::Proprietario;
                t.codigoTitulo = d->CodigoTitulo;
                t.dtEmissao = g->DataEmissao;
                t.dtVencto = d->DataVencimento;
                t.valor = d->ValorRepasse;
                t.percentual = d->Porcentagem;
                t.valorJuros = d->ValorJuros;
                t.valorMulta = d->ValorMulta;
                (pagos.count(d->CodigoTitulo) ? jaPagos : novos).push_back(t);
                // Titles issued before the start date stay out of the posting. If either date is
                // missing there is nothing to compare and the title goes in.
                if (!g->DataEmissao.isValid() || !FDataInicioYst.isValid() || g->DataEmissao >= FDataInicioYst)
                    integ.Titulos.push_back(d->CodigoTitulo);
            }
            // A list of one: the writer fills the numbers in on the element in the list, not on p,
            // so the code below must read the front element.
            std::vector<TPagamento> pagamentos{p};
            if (!novos.empty()) {
                // the title writer numbers the item (IDPAGAMENTO, SEQREMESSADETALHE) and marks the settlements
                servico.GravarTitulo(novos, pagamentos);
            } else {
                // When every title of the payment was already paid through another account, the
                // title writer is not called. The item must then be numbered and inserted here, or
                // the second account of a split would have no payment to link to.
                pagamentos.front().SeqRemessaDetalhe = rep.ProximoItemRemessa(e, p.CodigoContaBanc, FRemessa);
                pagamentos.front().IdPagamento = rep.ProximoIdPagamento();
                rep.InserirPagamento(pagamentos.front());
            }
            // a title already paid by another account of this split deposit: its share is linked, its settlements stay marked once
            for (const TTitulo& t : jaPagos) rep.VincularPagamento(pagamentos.front(), t);
            // Noted only after the payment has been written, so the titles count as paid for the
            // groups that follow and not for this one.
            for (const TTitulo& t : novos) pagos.insert(t.codigoTitulo);
            // Added after the numbering, so the posting receives the payment with its final item
            // and payment numbers.
            integ.ListaPagamento.push_back(pagamentos.front());
            escritos.push_back(hash);
        }
        // Every marked row was refused. The remittance and its number are undone, as a remittance
        // without items would give an empty file.
        if (escritos.empty()) {
            tr.Desfazer();
            Abort();  // nothing valid was marked: the messages say why
        }
        if (posta) {
            integ.CodigoRemessa = FRemessa;
            // Only a result of zero together with an error message stops the run; messages of
            // another type do not.
            const int acerto = integ.GerarIntegracao();
            const bool erro = std::any_of(integ.ListaMensagens.begin(), integ.ListaMensagens.end(),
                                          [](const TMensagem& m) { return m.Tipo == TTipoMensagem::Erro; });
            if (acerto == 0 && erro) {
                // a payout the books would miss is not sent to the bank
                CopiarMensagens(integ.ListaMensagens, MsgLista);
                tr.Desfazer();
                Abort();
            }
        }

        // Runs after the items and the posting, when everything the file depends on has been
        // stored under the open transaction.
        const QStringList linhas = linhasArquivo(con, cfg, FRemessa, emissao, pagamento);
        arquivo = pasta.filePath(NomeArquivo(cfg.CodigoBanco, cfg.CodigoLeiaute, FRemessa));
        // Must come before the commit: if the disk refuses the file, the database can still be
        // undone. If the write throws, gravado is still false and the handler removes nothing, so
        // it cannot delete a file that was already there.
        kiv::banco::GravarArquivoNovo(arquivo, linhas);
        gravado = true;
        // the remittance is recorded as sent with the day its file was written
        Nutildb::ExecuteCommand(con,
                                QStringLiteral("UPDATE REMESSA SET DATAREMESSA = :d WHERE CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb "
                                               "AND CODIGOREMESSA = :r"),
                                {{QStringLiteral("d"), Now().date()},
                                 {QStringLiteral("e"), e},
                                 {QStringLiteral("cb"), cfg.CodigoContaBanc},
                                 {QStringLiteral("r"), FRemessa}});
        // The last step that can fail with the file on disk. If the commit throws, the handler
        // deletes the file.
        tr.Confirmar();
    } catch (...) {
        // nothing records this file: it must not reach the bank
        if (gravado) QFile::remove(arquivo);
        // The number is no longer valid after the failure. The marks were not touched, so pending
        // changes are turned on again and the user can retry without a new search. The exception
        // goes on to the caller.
        FRemessa = 0;
        SetTemAlteracao(true);
        throw;
    }
    FArquivoRemessa = QFileInfo(arquivo).absoluteFilePath();
    // Rows leave the grid only after the commit, because this step cannot be undone with the
    // transaction.
    removerLinhas(escritos);
    // Counted again and not set to zero: marked rows that were refused above are still in the grid
    // with their marks.
    FItensMarcados = ContarMarcados(kMarca);
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !ds.IsEmpty();
    Msg(ntMsgConfirmacao, kArquivoGerado + QDir::toNativeSeparators(FArquivoRemessa));
    SetTemAlteracao(false);
}

KIV_REGISTRAR_MODULO(TnKivDPGerarRemessaPagamento)

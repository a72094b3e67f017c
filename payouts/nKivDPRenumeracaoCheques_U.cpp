/*
 * Renumbers cheques through one in-memory grid that each step reads or writes. Executar fills it
 * from YSTCHEQUE and then proposes numbers, and the grid edits and the save work on those same
 * rows. The hidden column TEMALTERACAO decides what is saved: "1" means renumber this row, "0"
 * means leave it. The flag carregando_ silences the change handler while code, not the user,
 * writes the rows. Saving checks the whole set in memory first, then against the database inside
 * the transaction, and only then updates, so one bad number stops the entire batch.
 */
#include "nKivDPRenumeracaoCheques_U.h"

#include "EscopoTransacao.h"
#include "Nutildb.h"
#include "RepositorioCheques.h"
#include "nKivRepasseComum.h"

#include <map>
#include <set>

using namespace nKivRepasse;

void TnKivDPRenumeracaoCheques::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPRenumeracaoCheques>(lista, exec, host,
                                         {.categoria = QStringLiteral("02 Movimentos\\15 -Cheques/Pagamentos Bancários"),
                                          .caption = QStringLiteral("Renumeração de Cheques"),
                                          .index = 30,
                                          .modulos = TnConjuntoModulos{52}});
}

void TnKivDPRenumeracaoCheques::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    npqPowerParam.Caption = QStringLiteral("Renumeração de Cheques");
    auto& p = npqPowerParam;
    // The aliases are the names by which Item() finds the values later, so renaming one here means
    // changing CarregarDados, InserirNumeroCheque, AlterarCheque and the field link below as well.
    p.Adicionar({.alias = "pCodigoEscrit",
                 .caption = "Empresa",
                 .posicao = 0,
                 .dicionario = "CodigoEscrit",
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .padrao = EmpresaSelecionada()});
    p.Adicionar({.alias = "pCompetencia",
                 .caption = "Competência",
                 .posicao = 1,
                 .dicionario = "DICDATAMESANO",
                 .tipo = TnTipoCampo::Data,
                 .obrigatorio = true});
    p.Adicionar({.alias = "pNumeroChequeInicial",
                 .caption = "Número Cheque Inicial",
                 .posicao = 2,
                 .dicionario = "DICINTERGER",
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true});
    p.Adicionar({.alias = "pNovoNumeroInicial",
                 .caption = "Novo Número Inicial",
                 .posicao = 3,
                 .dicionario = "DICINTERGER",
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true});
    p.Adicionar({.alias = "pCodigoContaBanc",
                 .caption = "Conta Bancária",
                 .posicao = 4,
                 .dicionario = "CODIGOCONTABANC",
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true});

    // The columns are added before CreateDataSet builds the dataset. CODIGOTITULOSCHEQUE holds the
    // table's CODIGOCHEQUE, the key that AlterarCheque uses to update the cheque; the printed
    // number is kept apart in NUMEROCHEQUE.
    auto& ds = nClientDataSet;
    auto& c = ds.AdicionarInteiro(QStringLiteral("CODIGOTITULOSCHEQUE"));
    AplicarDic(c, QStringLiteral("CODIGOCHEQUE"));
    c.Visible = false;
    AplicarDic(ds.AdicionarInteiro(QStringLiteral("CODIGOBANCO")), QStringLiteral("CODIGOBANCO"));
    auto& ag = ds.AdicionarInteiro(QStringLiteral("CODIGOAGENCIABANC"));
    AplicarDic(ag, QStringLiteral("CODIGOAGENCIABANC"));
    ag.Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGOCONTABANC")).Visible = false;
    ds.AdicionarData(QStringLiteral("DATAEMISSAO")).DisplayLabel = QStringLiteral("Data Emissão");
    ds.AdicionarTexto(QStringLiteral("NOMINAL"), 50).DisplayLabel = QStringLiteral(" Nominal");
    AplicarDic(ds.AdicionarDecimal(QStringLiteral("VALOR"), 14, 2), QStringLiteral("DICVALOR"));
    auto& s = ds.AdicionarInteiro(QStringLiteral("SITUACAO"));
    AplicarDic(s, QStringLiteral("SITUACAOCHEQUE"));
    s.Visible = false;
    ds.AdicionarInteiro(QStringLiteral("NUMEROCHEQUE")).DisplayLabel = QStringLiteral("Número Cheque");
    auto& novo = ds.AdicionarInteiro(QStringLiteral("NOVONUMEROCHEQUE"));
    novo.DisplayLabel = QStringLiteral("Novo Número Cheque");
    ds.AdicionarTexto(QStringLiteral("TEMALTERACAO"), 1).Visible = false;
    AplicarDic(ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")), QStringLiteral("CodigoEscrit"));
    ds.CreateDataSet();
    // Typing a new number marks the row for renumbering.
    novo.OnChange.Ligar([this](TnField& f) {
        // CarregarDados, InserirNumeroCheque and actCancelarExecute set TEMALTERACAO themselves,
        // so the handler must stay out of their writes.
        if (carregando_) return;
        f.DataSet()->FieldByName(QStringLiteral("TEMALTERACAO")).SetAsString(QStringLiteral("1"));
        SetTemAlteracao(true);
    });
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetPesquisa(false);
    // The action pointer can be null, so each one is tested before it is shown.
    if (auto* a = AcaoFormulario(QStringLiteral("Cancelar"))) a->Visible = true;
    if (auto* a = AcaoFormulario(QStringLiteral("Gravar"))) a->Visible = true;
    ReadOnlyCampos(true);
}

void TnKivDPRenumeracaoCheques::npqPowerParamConfigurarFieldDef(TnpqPowerParam& conjunto, TnPowerParamItem& item, TnFieldDef& def) {
    // Only the bank account gets this link; the other parameters return unchanged. The two lists
    // pair by position: CodigoEscrit matches CODIGOPESSOAFIN and CODIGOCONTABANC matches itself,
    // so an account is identified together with its company.
    if (item.Alias.compare(QLatin1String("pCodigoContaBanc"), Qt::CaseInsensitive) != 0) return;
    def.LinkKeyFields = QStringLiteral("CodigoEscrit;CODIGOCONTABANC");
    def.LinkLookupKeyFields = QStringLiteral("CODIGOPESSOAFIN;CODIGOCONTABANC");
}

void TnKivDPRenumeracaoCheques::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    ColocarGrade(CriarTab(QStringLiteral("Renumerar Cheques")));
    SetTemAlteracao(false);
    // The company is hidden, not removed: its value, by default EmpresaSelecionada(), still
    // filters the queries and goes into each update.
    Item("pCodigoEscrit").Visible = false;
}

// With true, everything is locked but the new number, which the user types, and TEMALTERACAO,
// which the change handler must be able to write during that edit. With false, all columns open so
// that code can fill them.
void TnKivDPRenumeracaoCheques::ReadOnlyCampos(bool somenteLeitura) {
    for (const auto& f : nClientDataSet.Campos())
        f->ReadOnly =
            somenteLeitura && f->FieldName() != QLatin1String("NOVONUMEROCHEQUE") && f->FieldName() != QLatin1String("TEMALTERACAO");
}

// The order matters. The grid is emptied so that a second run does not append to the first, the
// columns are unlocked because loading writes them all, and numbers are proposed only once the
// rows exist. The lock returns at the end.
void TnKivDPRenumeracaoCheques::Executar() {
    TnDMPowerParamTab::Executar();
    nClientDataSet.EmptyDataSet();
    ReadOnlyCampos(false);
    CarregarDados();
    InserirNumeroCheque();
    ReadOnlyCampos(true);
    // InserirNumeroCheque marks every loaded row, so a list with rows counts as changed before the
    // user types anything.
    SetTemAlteracao(!nClientDataSet.IsEmpty());
}

// The company is bound to both CODIGOESCRIT and CODIGOPESSOAFIN. The sort by NUMEROCHEQUE is part
// of the result: InserirNumeroCheque hands out numbers in row order.
void TnKivDPRenumeracaoCheques::CarregarDados() {
    auto q =
        Nutildb::ExecutarSQL(kiv::db::TnDMConexao::Atual(),
                             QStringLiteral("SELECT CODIGOESCRIT, CODIGOCHEQUE, CODIGOBANCO, CODIGOAGENCIABANC, CODIGOCONTABANC, "
                                            "NUMEROCHEQUE, DATAEMISSAO, NOMINAL, VALOR, SITUACAO FROM YSTCHEQUE WHERE CODIGOESCRIT = :e "
                                            "AND CODIGOPESSOAFIN = :e AND NUMEROCHEQUE >= :n AND CODIGOCONTABANC = :cb ORDER BY "
                                            "NUMEROCHEQUE"),
                             {{"e", Item("pCodigoEscrit").GetAsInteger()},
                              {"n", Item("pNumeroChequeInicial").GetAsInteger()},
                              {"cb", Item("pCodigoContaBanc").GetAsInteger()}});
    auto& ds = nClientDataSet;
    carregando_ = true;
    for (; !q->Eof(); q->Next()) {
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetValue(q->FieldByName(QStringLiteral("CODIGOESCRIT")).Value());
        ds.FieldByName(QStringLiteral("CODIGOTITULOSCHEQUE")).SetValue(q->FieldByName(QStringLiteral("CODIGOCHEQUE")).Value());
        for (const char* c :
             {"CODIGOBANCO", "CODIGOAGENCIABANC", "CODIGOCONTABANC", "NUMEROCHEQUE", "DATAEMISSAO", "NOMINAL", "VALOR", "SITUACAO"})
            ds.FieldByName(QString::fromLatin1(c)).SetValue(q->FieldByName(QString::fromLatin1(c)).Value());
        // Rows start unmarked and with no new number; the proposal step fills both.
        ds.FieldByName(QStringLiteral("TEMALTERACAO")).SetAsString(QStringLiteral("0"));
        ds.Post();
    }
    carregando_ = false;
    ds.First();
}

// Numbers follow the row position, not the distance between old numbers, so gaps close. With a new
// first number of 500, cheques 101, 103 and 104 receive 500, 501 and 502.
void TnKivDPRenumeracaoCheques::InserirNumeroCheque() {
    auto& ds = nClientDataSet;
    const int inicial = Item("pNovoNumeroInicial").GetAsInteger();
    carregando_ = true;
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++n) {
        ds.Edit();
        ds.FieldByName(QStringLiteral("NOVONUMEROCHEQUE")).SetAsInteger(inicial + n);
        ds.FieldByName(QStringLiteral("TEMALTERACAO")).SetAsString(QStringLiteral("1"));
        ds.Post();
    }
    carregando_ = false;
    ds.First();
}

void TnKivDPRenumeracaoCheques::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    AlterarCheque();
}

// Needs the grid as Executar or the user left it. The new numbers are first checked against each
// other, then against the cheques that keep theirs. A throw at any point before Confirmar skips
// the commit and leaves the grid filled, so the user can correct it and save again.
void TnKivDPRenumeracaoCheques::AlterarCheque() {
    auto& ds = nClientDataSet;
    if (ds.IsEmpty()) {
        SetTemAlteracao(false);
        return;
    }
    auto& con = kiv::db::TnDMConexao::Atual();
    const int e = Item("pCodigoEscrit").GetAsInteger(), conta = Item("pCodigoContaBanc").GetAsInteger();
    // cheque is the key used for the update, atual the present number, used in the messages, and
    // novo the number to store.
    struct Novo {
        int cheque, atual, novo;
    };
    std::vector<Novo> novos;
    std::map<int, int> usados;  // new number -> current number of the cheque given it
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // An unmarked row is not updated, and its present number counts as taken in the database
        // check below.
        if (ds.FieldByName(QStringLiteral("TEMALTERACAO")).AsString() != QLatin1String("1")) continue;
        const int atual = ds.FieldByName(QStringLiteral("NUMEROCHEQUE")).AsInteger();
        const auto& f = ds.FieldByName(QStringLiteral("NOVONUMEROCHEQUE"));
        // Emptying the cell also marks the row, so a marked row can have no number; it is refused
        // here instead of being read as an integer.
        if (f.IsNull()) throw kiv::Erro(QStringLiteral("Informe o novo número do cheque %1.").arg(atual));
        if (f.AsInteger() <= 0) throw kiv::Erro(QStringLiteral("O novo número do cheque %1 deve ser maior que zero.").arg(atual));
        // emplace reports false when the number is already a key. If 500 is given to cheques 101
        // and 103, the second one stops the save.
        if (!usados.emplace(f.AsInteger(), atual).second)
            throw kiv::Erro(QStringLiteral("O número %1 foi informado para mais de um cheque.").arg(f.AsInteger()));
        novos.push_back({ds.FieldByName(QStringLiteral("CODIGOTITULOSCHEQUE")).AsInteger(), atual, f.AsInteger()});
    }
    ds.First();
    // The transaction opens after the in-memory checks but before the query, so the check for
    // taken numbers and the updates belong to the same transaction.
    kiv::db::EscopoTransacao tr(con);
    TChequeRepBanco cheques(con);
    // Keys are compared here, not numbers, because one number may be the old number of one cheque
    // and the new number of another.
    std::set<int> renumerados;
    for (const auto& n : novos) renumerados.insert(n.cheque);
    // Numbers kept by the account's other cheques (every situation but the ones renumbered now).
    auto q = Nutildb::ExecutarSQL(con,
                                  QStringLiteral("SELECT CODIGOCHEQUE, NUMEROCHEQUE FROM YSTCHEQUE WHERE CODIGOESCRIT = :e AND "
                                                 "CODIGOCONTABANC = :cb"),
                                  {{"e", e}, {"cb", conta}});
    // The query has no lower limit on the number, so cheques below the first listed one, which the
    // grid never showed, are checked too.
    for (; !q->Eof(); q->Next()) {
        const int cheque = q->FieldByName(QStringLiteral("CODIGOCHEQUE")).AsInteger();
        const int numero = q->FieldByName(QStringLiteral("NUMEROCHEQUE")).AsInteger();
        // Moving 101 and 102 to 102 and 103 passes for 102, since its holder is being renumbered
        // as well. It fails for 103 if a cheque outside the set holds it.
        if (!renumerados.count(cheque) && usados.count(numero))
            throw kiv::Erro(QStringLiteral("O cheque número %1 já foi emitido na conta %2.").arg(numero).arg(conta));
    }
    for (const auto& n : novos) cheques.Renumerar(e, n.cheque, n.novo);
    tr.Confirmar();
    // Emptied only after the commit. A further save then finds no rows and just resets the change
    // state.
    ds.EmptyDataSet();
    SetTemAlteracao(false);
}

// Reads the cheques again through Executar, which drops typed numbers but proposes new ones, then
// clears those proposals and marks. The user is left with the list, no new numbers and nothing to
// save until one is typed.
void TnKivDPRenumeracaoCheques::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    Executar();
    auto& ds = nClientDataSet;
    carregando_ = true;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName(QStringLiteral("NOVONUMEROCHEQUE")).Clear();
        ds.FieldByName(QStringLiteral("TEMALTERACAO")).SetAsString(QStringLiteral("0"));
        ds.Post();
    }
    carregando_ = false;
    ds.First();
    // Executar set the change state to true for a filled list, so it has to be reset last.
    SetTemAlteracao(false);
}

// Marked rows are drawn in green. The value is taken by the index of the row being drawn, which
// need not be the current record.
void TnKivDPRenumeracaoCheques::nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {
    if (!nClientDataSet.Active() || nClientDataSet.IsEmpty()) return;
    if (nClientDataSet.ValorEm(linha, QStringLiteral("TEMALTERACAO")).toString() == QLatin1String("1"))
        estilo.CorFonte = QStringLiteral("#008000");
}

KIV_REGISTRAR_MODULO(TnKivDPRenumeracaoCheques)

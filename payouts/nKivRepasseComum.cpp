/*
 * Finds the owner titles payable in a period, divides their free amounts among split accounts and
 * groups the shares into cheques or payments; the base class at the end gives the payout modules
 * their grid marking, loading and checks. CarregarContratos runs the statement of GerarSQLTitulos
 * and fills FListaTitulos, then either ProcessarCheques or ProcessarRepasses fills Repasses.
 * Payouts refer to groups and items by index, so FListaTitulos must keep its order until Repasses
 * has been used by Titulos and AcrescentarTitulos.
 */
#include "nKivRepasseComum.h"

#include "CalculosLocacao.h"
#include "Campos.h"
#include "IntegracaoKivYst.h"
#include "MensagensIntegracao.h"
#include "ValidacoesIntegracao.h"
#include "Dialogos.h"
#include "Nutildb.h"
#include "NutilSQL.h"
#include "Selecao.h"

#include <algorithm>
#include <map>
#include <functional>
#include <set>

using kiv::Decimal6;
using kiv::Money;

namespace nKivRepasse {

namespace {
// Free settlements: no payout marker and no payout link.
const char* const kLivres =
    "SELECT SUM(B2.VLRPAGO) FROM TITULOSBAIXA B2 WHERE B2.CODIGOESCRIT = TI.CODIGOESCRIT AND B2.CODIGOTITULO = TI.CODIGOTITULO "
    "AND B2.PAGADORTITULO IS NULL AND NOT EXISTS (SELECT 1 FROM TITULOSBAIXAREPASSE X WHERE X.CODIGOESCRIT = B2.CODIGOESCRIT "
    "AND X.CODIGOTITULO = B2.CODIGOTITULO AND X.CODIGOTITULOBAIXA = B2.CODIGOTITULOBAIXA)";
}  // namespace

// The date range only decides which titles appear. The amount comes from kLivres, which has no
// date condition: a title with 100 settled in the range and 50 before it, both free, yields 150.
// DISTINCT is needed because the join to TITULOSBAIXA yields one row per matching settlement, and
// a title settled twice in the range would otherwise be counted twice.
QString TSelecaoRepasse::GerarSQLTitulos(const TFiltroRepasse& f) {
    // The factor OPERACAO * -1 sets the sign: free settlements of 500 give 500 when OPERACAO is -1
    // and -500 when it is 1. An owner without split rows gets 100 percent. The two holder names
    // stay null when the account holder is the owner, because the joins demand a different person.
    QString sql = QStringLiteral(
                      "SELECT DISTINCT TI.CODIGOESCRIT, TI.CODIGOTITULO, TI.CODIGOPESSOAFIN, TI.DTVENCTO AS DTVENCIMENTO, "
                      "TI.VLR * TI.OPERACAO * -1 AS VALORREPASSE, COALESCE((%1), 0) * TI.OPERACAO * -1 AS VALORLIVRE, "
                      "RT.CODIGOIMOVEL, RT.CODIGORECIBO, PF.NOME, PT.NOME AS TITULAR, PR.NOME AS TITULARREP, IP.TIPOREPASSE, "
                      "IR.CODIGOCONTABANC, COALESCE(IR.PORCENTAGEM, 100) AS PORCENTAGEM "
                      "FROM TITULOS TI "
                      "JOIN TITULOSBAIXA TB ON TB.CODIGOESCRIT = TI.CODIGOESCRIT AND TB.CODIGOTITULO = TI.CODIGOTITULO AND "
                      "TB.PAGADORTITULO IS NULL "
                      "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = TI.CODIGOESCRIT AND RT.CODIGOTITULO = TI.CODIGOTITULO AND "
                      "RT.CODIGOPESSOAFIN = TI.CODIGOPESSOAFIN AND RT.TIPOPESSOA = '1' "
                      "JOIN IMOVELPESSOA IP ON IP.CODIGOESCRIT = RT.CODIGOESCRIT AND IP.CODIGOIMOVEL = RT.CODIGOIMOVEL AND "
                      "IP.CODIGOPESSOAFIN = TI.CODIGOPESSOAFIN "
                      "JOIN PESSOAFINANCEIRO PF ON PF.CODIGOPESSOAFIN = IP.CODIGOPESSOAFIN "
                      "LEFT JOIN IMOVELPESSOAREPASSE IR ON IR.CODIGOESCRIT = IP.CODIGOESCRIT AND IR.CODIGOIMOVEL = IP.CODIGOIMOVEL AND "
                      "IR.CODIGOPESSOAFIN = IP.CODIGOPESSOAFIN "
                      "LEFT JOIN PESSOACONTABANC PC ON PC.CODIGOPESSOAFIN = IR.CODIGOPESSOAFIN AND PC.CODIGOCONTABANC = "
                      "IR.CODIGOCONTABANC AND PC.CODIGOPESSOATITULAR <> IP.CODIGOPESSOAFIN AND ((PC.PADRAO = '1' AND "
                      "IP.TIPOREPASSE IN (1, 2)) OR IP.TIPOREPASSE IN (3, 4)) "
                      "LEFT JOIN PESSOAFINANCEIRO PT ON PT.CODIGOPESSOAFIN = PC.CODIGOPESSOATITULAR "
                      "LEFT JOIN PESSOACONTABANC PD ON PD.CODIGOPESSOAFIN = IP.CODIGOPESSOAFIN AND PD.PADRAO = '1' AND "
                      "PD.CODIGOPESSOATITULAR <> IP.CODIGOPESSOAFIN AND IP.TIPOREPASSE IN (1, 2) "
                      "LEFT JOIN PESSOAFINANCEIRO PR ON PR.CODIGOPESSOAFIN = PD.CODIGOPESSOATITULAR "
                      "WHERE TI.CODIGOESCRIT = %2 AND TB.DTPAGAMENTO BETWEEN %3 AND %4")
                      .arg(QString::fromLatin1(kLivres), Nutil::ValorParaSQL(f.codigoEscrit), Nutil::ValorParaSQL(f.dataInicial),
                           Nutil::ValorParaSQL(f.dataFinal));
    // A blank list adds no condition, so all payout types or all owners are taken.
    if (!f.tipos.trimmed().isEmpty()) sql += Nutilinclusao::FilterInterval(f.tipos, QStringLiteral("IP.TIPOREPASSE"));
    if (!f.proprietarios.trimmed().isEmpty()) sql += Nutilinclusao::FilterInterval(f.proprietarios, QStringLiteral("TI.CODIGOPESSOAFIN"));
    // CarregarContratos starts a group whenever the owner changes, so one owner's rows must be
    // adjacent. The owner code right after the name keeps two owners of the same name apart, and
    // ProcessarCheques relies on type and account being in sequence.
    sql += QStringLiteral(" ORDER BY PF.NOME, TI.CODIGOPESSOAFIN, IP.TIPOREPASSE, IR.CODIGOCONTABANC, TI.CODIGOTITULO");
    return sql;
}

// Shares kLivres with the selection, so both follow one definition of a free settlement. A title
// that does not exist gives a default Money.
Money ValorLivreTitulo(kiv::db::TnDMConexao& con, int e, int titulo) {
    auto q = Nutildb::ExecutarSQL(con,
                                  QStringLiteral("SELECT COALESCE((%1), 0) * TI.OPERACAO * -1 AS VALORLIVRE FROM TITULOS TI WHERE "
                                                 "TI.CODIGOESCRIT = :e AND TI.CODIGOTITULO = :t")
                                      .arg(QString::fromLatin1(kLivres)),
                                  {{"e", e}, {"t", titulo}});
    return q->IsEmpty() ? Money() : q->FieldByName(QStringLiteral("VALORLIVRE")).AsMoney();
}

// Repasses is cleared along with the groups because its indexes would point into the old list.
void TSelecaoRepasse::CarregarContratos(kiv::db::TnDMConexao& con, const TFiltroRepasse& f) {
    FListaTitulos.clear();
    Repasses.clear();
    Avisos.clear();
    auto q = Nutildb::ExecutarSQL(con, GerarSQLTitulos(f));
    auto campo = [&](const char* n) { return q->FieldByName(QString::fromLatin1(n)); };
    for (; !q->Eof(); q->Next()) {
        const int dono = campo("CODIGOPESSOAFIN").AsInteger();
        // Compares with the last group only, which is enough because the rows arrive ordered:
        // owners 7, 7, 9 make two groups.
        if (FListaTitulos.empty() || FListaTitulos.back().CODIGOPESSOAFIN != dono) {
            TTituloTemp g;
            g.CodigoEscrit = campo("CODIGOESCRIT").AsInteger();
            g.CODIGOPESSOAFIN = dono;
            g.Nome = campo("NOME").AsString();
            // Comes from the owner's first row in the statement's order, which is not by date;
            // AcrescentarTitulos gives this date to each title of the group.
            g.DataVencimento = campo("DTVENCIMENTO").AsDate();
            FListaTitulos.push_back(std::move(g));
        }
        TDadosRecibo d;
        d.CODIGOPESSOAFIN = dono;
        d.CodigoRecibo = campo("CODIGORECIBO").AsInteger();
        d.CodigoImovel = campo("CODIGOIMOVEL").AsInteger();
        d.CodigoTitulo = campo("CODIGOTITULO").AsInteger();
        d.ContaBancaria = campo("CODIGOCONTABANC").AsInteger();
        d.Porcentagem = campo("PORCENTAGEM").AsDecimal6();
        d.TipoRepasse = campo("TIPOREPASSE").AsInteger();
        // Each split row repeats the title's whole amount here; the row's own share goes into
        // Parte further down.
        d.ValorRepasse = campo("VALORLIVRE").AsMoney();
        // The last name that is not empty wins: TITULARREP before TITULAR, and the owner's own
        // name when both are empty.
        d.Nominal = campo("NOME").AsString();
        if (!campo("TITULAR").AsString().isEmpty()) d.Nominal = campo("TITULAR").AsString();
        if (!campo("TITULARREP").AsString().isEmpty()) d.Nominal = campo("TITULARREP").AsString();
        FListaTitulos.back().FDados.push_back(std::move(d));
    }
    // Shares per title: the split rows of a title in account order, by Locacao::Ratear.
    std::vector<TTituloTemp> validos;
    for (auto& g : FListaTitulos) {
        std::map<int, std::vector<size_t>> porTitulo;
        // Row positions are collected instead of copies, so the shares can be written back while
        // FDados keeps the order the grouping needs.
        for (size_t i = 0; i < g.FDados.size(); ++i) porTitulo[g.FDados[i].CodigoTitulo].push_back(i);
        bool ok = true;
        for (auto& [titulo, idx] : porTitulo) {
            std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return g.FDados[a].ContaBancaria < g.FDados[b].ContaBancaria; });
            Decimal6 soma;
            std::vector<Locacao::TParticipacao> partes;
            for (size_t i : idx) {
                soma += g.FDados[i].Porcentagem;
                // A row without a split account is passed to the split under the code -1.
                partes.push_back({.codigoPessoa = g.FDados[i].ContaBancaria > 0 ? g.FDados[i].ContaBancaria : -1,
                                  .percentual = g.FDados[i].Porcentagem});
            }
            // The comparison is exact: three shares of 33.33 add up to 99.99 and exclude the
            // owner, while 33.33, 33.33 and 33.34 pass.
            if (soma != Decimal6::fromInt(100)) {
                Avisos << QStringLiteral("O rateio do proprietário %1 (%2) no título %3 soma %4 %; o proprietário ficou fora do repasse.")
                              .arg(g.CODIGOPESSOAFIN)
                              .arg(g.Nome)
                              .arg(titulo)
                              .arg(soma.toString(2));
                ok = false;
                // The first failing title drops the whole owner, so there is at most one notice
                // per owner, and shares already set for earlier titles are discarded with the
                // group.
                break;
            }
            const Money valor = g.FDados[idx.front()].ValorRepasse;
            // A single row takes the whole amount without a split. Otherwise r follows the order
            // of partes, which is the order of idx, so r[k] belongs to row idx[k]: 60 and 40
            // percent of 1000.00 give 600.00 and 400.00.
            const auto r = idx.size() == 1 ? std::vector<Money>{valor} : Locacao::Ratear(valor, partes);
            for (size_t k = 0; k < idx.size(); ++k) g.FDados[idx[k]].Parte = r[k];
        }
        if (ok) validos.push_back(std::move(g));
    }
    FListaTitulos = std::move(validos);
}

// Opens cheques in one pass over each owner's rows, then links those that pay parts of the same
// title. Numbering runs on across owners, so Identidade stays unique in the run.
void TSelecaoRepasse::ProcessarCheques() {
    Repasses.clear();
    int identidade = 0;
    for (size_t gi = 0; gi < FListaTitulos.size(); ++gi) {
        auto& g = FListaTitulos[gi];
        int dono = 0, conta = 0, tipoNaoRateio = -1;
        const size_t inicio = Repasses.size();
        for (size_t i = 0; i < g.FDados.size(); ++i) {
            auto& d = g.FDados[i];
            // An owner's first row always opens a cheque; otherwise it would be added to the
            // previous owner's last one through Repasses.back().
            bool novo = Repasses.size() == inicio;
            // Rows of type 3 with accounts 11, 11, 12 make two cheques, the first holding two
            // rows. Rows of type 1 with accounts 5 and 6 make one, since the account changes but
            // the type does not.
            if (d.CODIGOPESSOAFIN != dono || d.ContaBancaria != conta) {
                if (d.TipoRepasse == 3 || d.TipoRepasse == 4)
                    novo = true;
                else if (d.TipoRepasse != tipoNaoRateio) {
                    novo = true;
                    tipoNaoRateio = d.TipoRepasse;
                }
                dono = d.CODIGOPESSOAFIN;
                conta = d.ContaBancaria;
            }
            if (novo) {
                TRepasseTemp r;
                r.Identidade = ++identidade;
                r.Grupo = int(gi);
                r.TipoRepasse = d.TipoRepasse;
                r.Nominal = d.Nominal;
                Repasses.push_back(std::move(r));
            }
            // Taken after the push_back above, which may move the vector's elements.
            auto& r = Repasses.back();
            r.Itens.push_back(int(i));
            r.Valor += d.Parte;
            d.Repasse = int(Repasses.size() - 1);
        }
        // Payouts: cheques of the owner joined by shared titles (union-find over the cheques).
        std::vector<size_t> pai(Repasses.size() - inicio);
        for (size_t k = 0; k < pai.size(); ++k) pai[k] = k;
        // Finds the root of a cheque's set and shortens the path on the way back, so later lookups
        // are direct.
        std::function<size_t(size_t)> raiz = [&](size_t k) { return pai[k] == k ? k : pai[k] = raiz(pai[k]); };
        std::map<int, size_t> primeiro;
        for (size_t k = 0; k < pai.size(); ++k)
            for (int i : Repasses[inicio + k].Itens) {
                // emplace keeps the first cheque seen with a title. If cheque 0 pays titles 10 and
                // 11, cheque 1 title 11 and cheque 2 title 12, title 11 is already mapped to 0, so
                // 1 is joined to 0 and 2 stays alone.
                auto [it, novo] = primeiro.emplace(g.FDados[size_t(i)].CodigoTitulo, k);
                if (!novo) pai[raiz(k)] = raiz(it->second);
            }
        // The payout number is the Identidade of the set's root cheque, so numbers are unique but
        // may have gaps.
        for (size_t k = 0; k < pai.size(); ++k) Repasses[inicio + k].Pagamento = Repasses[inicio + raiz(k)].Identidade;
    }
}

// All rows of an owner go into one payment, whatever their account or type. No title can then span
// two payments, so Pagamento is simply the payment's own number.
void TSelecaoRepasse::ProcessarRepasses() {
    Repasses.clear();
    int identidade = 0;
    for (size_t gi = 0; gi < FListaTitulos.size(); ++gi) {
        auto& g = FListaTitulos[gi];
        if (g.FDados.empty()) continue;
        TRepasseTemp r;
        r.Identidade = ++identidade;
        r.Pagamento = r.Identidade;
        r.Grupo = int(gi);
        r.TipoRepasse = g.FDados.front().TipoRepasse;
        for (size_t i = 0; i < g.FDados.size(); ++i) {
            r.Itens.push_back(int(i));
            r.Valor += g.FDados[i].Parte;
            // The payment is appended only after this loop, so the current size is already its
            // future index.
            g.FDados[i].Repasse = int(Repasses.size());
        }
        Repasses.push_back(std::move(r));
    }
}

// The pointer refers to an element of Repasses and becomes invalid at the next load or grouping;
// an unknown number gives null.
const TRepasseTemp* TSelecaoRepasse::Repasse(int identidade) const {
    for (const auto& r : Repasses)
        if (r.Identidade == identidade) return &r;
    return nullptr;
}

// A title split over several accounts has several items in a payout but is listed once, at its
// first position.
std::vector<int> TSelecaoRepasse::Titulos(const TRepasseTemp& r) const {
    std::vector<int> t;
    for (int i : r.Itens) {
        const int c = Grupo(r).FDados.at(size_t(i)).CodigoTitulo;
        if (std::find(t.begin(), t.end(), c) == t.end()) t.push_back(c);
    }
    return t;
}

void TSelecaoRepasse::AcrescentarTitulos(std::vector<TTitulo>& titulos, const TRepasseTemp& r, QDate data, const QString& obs) const {
    const auto& g = Grupo(r);
    for (int i : r.Itens) {
        const auto& d = g.FDados.at(size_t(i));
        // The check covers titles added earlier for other payouts as well. A title of 1000 split
        // over cheques of 600 and 400 is therefore appended once, with its whole 1000, even if
        // both cheques are passed in turn.
        if (std::any_of(titulos.begin(), titulos.end(), [&](const TTitulo& t) { return t.codigoTitulo == d.CodigoTitulo; })) continue;
        TTitulo t;
        t.codigoEscrit = g.CodigoEscrit;
        t.codigoPessoa = g.CODIGOPESSOAFIN;
        t.lado = TTipoPessoa::Proprietario;
        t.codigoTitulo = d.CodigoTitulo;
        t.codigoImovel = d.CodigoImovel;
        t.codigoRecibo = d.CodigoRecibo;
        t.dataReferencia = data;
        t.dtEmissao = data;
        t.dtVencto = g.DataVencimento;
        t.valor = d.ValorRepasse;
        t.observacao = obs;
        titulos.push_back(t);
    }
}

QString EmpresaSelecionada() {
    auto* s = TnDMSelecao::Atual();
    return s ? s->nSelecao.Valor(QStringLiteral("CODIGOESCRIT")) : QString();
}

void AplicarDic(TnField& campo, const QString& entrada) {
    if (auto* d = Dicionario())
        if (const auto* e = d->Entrada(entrada)) campo.AplicarDicionario(*e);
}

QString FiltroContasEmpresa(const QString& textoEmpresa) {
    // The office's own accounts are stored under a person code equal to the office code. Text that
    // is not a number converts to 0.
    return QStringLiteral(" CODIGOPESSOAFIN = ") + Nutil::ValorParaSQL(QVariant(textoEmpresa.trimmed().toInt()));
}

QString Inverso(const QString& marca) { return marca == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"); }

void InverterGrupo(TnClientDataSet& ds, const QString& marca, const QString& campo) {
    if (ds.IsEmpty()) return;
    // Position and group value are read before the loop, because First and Next move the cursor
    // away from the row that defines the group.
    const int linha = ds.RecNo();
    const QVariant valor = campo.isEmpty() ? QVariant() : ds.FieldByName(campo).Value();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Each row is inverted on its own, so a mixed group stays mixed: 1, 0, 1 becomes 0, 1, 0.
        if (!campo.isEmpty() && ds.FieldByName(campo).Value() != valor) continue;
        ds.Edit();
        ds.FieldByName(marca).SetAsString(Inverso(ds.FieldByName(marca).AsString()));
        ds.Post();
    }
    // The cursor goes back before the controls are enabled, so the grid does not show the walk
    // through the rows.
    ds.SetRecNo(linha);
    ds.EnableControls();
}

}  // namespace nKivRepasse

using namespace nKivRepasse;

void TnKivDPBaseRepasse::nDBGridKeyDown(int tecla, int shift) {
    if (tecla != VK_RETURN || nClientDataSet.IsEmpty()) return;
    auto& m = nClientDataSet.FieldByName(marca_);
    const bool somenteLeitura = m.ReadOnly;
    // The mark may be read-only for the user, so the flag is lifted for this write and put back
    // afterwards.
    m.ReadOnly = false;
    if (grupo_.isEmpty()) {
        nClientDataSet.Edit();
        m.SetAsString(Inverso(m.AsString()));
        nClientDataSet.Post();
    } else {
        InverterGrupo(nClientDataSet, marca_, grupo_);
    }
    m.ReadOnly = somenteLeitura;
    SetTemAlteracao(true);
}

void TnKivDPBaseRepasse::actSelTodosRecibos() {
    if (nClientDataSet.IsEmpty()) return;
    auto& m = nClientDataSet.FieldByName(marca_);
    const bool somenteLeitura = m.ReadOnly;
    m.ReadOnly = false;
    // An empty group field takes in every row. Marks are inverted rather than set, so rows already
    // marked lose their mark.
    InverterGrupo(nClientDataSet, marca_, QString());
    m.ReadOnly = somenteLeitura;
    SetTemAlteracao(true);
}

void TnKivDPBaseRepasse::nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {
    if (!nClientDataSet.Active() || nClientDataSet.IsEmpty()) return;
    // Reads the mark of the row being drawn, which need not be the dataset's current row.
    if (nClientDataSet.ValorEm(linha, marca_).toString() == QLatin1String("1")) estilo.CorFonte = QStringLiteral("#008000");
}

// The two lists pair up by position: the office code is matched with the account's
// CODIGOPESSOAFIN, in line with FiltroContasEmpresa and ValidarContaEmpresa.
void TnKivDPBaseRepasse::npqPowerParamConfigurarFieldDef(TnpqPowerParam& conjunto, TnPowerParamItem& item, TnFieldDef& def) {
    if (item.Alias.compare(QLatin1String("pCodigoContaBanc"), Qt::CaseInsensitive) != 0) return;
    def.LinkKeyFields = QStringLiteral("CodigoEscrit;CODIGOCONTABANC");
    def.LinkLookupKeyFields = QStringLiteral("CODIGOPESSOAFIN;CODIGOCONTABANC");
}

void TnKivDPBaseRepasse::DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) {
    if (item.Alias.compare(QLatin1String("pCodigoContaBanc"), Qt::CaseInsensitive) == 0)
        filtro = FiltroContasEmpresa(Param("pCodigoEscrit"));
}

TnField& TnKivDPBaseRepasse::AdicionarMarcaGrade(const QString& caption) {
    auto& m = nClientDataSet.AdicionarMarca(marca_);
    AplicarDic(m, QStringLiteral("DICSIMNAO"));
    m.DisplayLabel = caption;
    return m;
}

void TnKivDPBaseRepasse::ConfigurarGrade(bool somenteLeitura) {
    SetMsgExibir(true);
    SetDBGridOrdenar(true);
    SetDBGridReadOnly(somenteLeitura);
    SetPesquisa(true);
    if (auto* a = AcaoFormulario(QStringLiteral("Cancelar"))) a->Visible = false;
    if (auto* a = AcaoFormulario(QStringLiteral("Gravar"))) a->Visible = true;
}

TnTabSheet* TnKivDPBaseRepasse::CriarAbaDaGrade(const QString& caption, TnpqPowerParam* parametros) {
    auto* aba = CriarTab(caption);
    // Without a form no button is created and FBtnSelTodos stays null, which is why CarregarGrade
    // tests it.
    if (TemFormulario()) {
        FBtnSelTodos = CriarToolButton(
            QStringLiteral("Selecionar todos."), QStringLiteral("Selecionar todos."), 196, [this] { actSelTodosRecibos(); },
            QStringLiteral("Ctrl+Ins"));
        // Stays disabled until CarregarGrade has completed a load.
        FBtnSelTodos->Enabled = false;
    }
    if (parametros) ColocarParametros(aba, *parametros);
    Item("pCodigoEscrit").Visible = false;
    ColocarGrade(aba);
    return aba;
}

TnKivDPBaseRepasse::TContaEmpresa TnKivDPBaseRepasse::ValidarContaEmpresa(int e, int conta) {
    auto q = Nutildb::ExecutarSQL(kiv::db::TnDMConexao::Atual(),
                                  QStringLiteral("SELECT P.CODIGOPESSOAFIN, P.CODIGOAGENCIABANC, A.CODIGOBANCO FROM PESSOACONTABANC P "
                                                 "LEFT JOIN AGENCIABANC A ON A.CODIGOAGENCIABANC = P.CODIGOAGENCIABANC WHERE "
                                                 "P.CODIGOPESSOAFIN = :e AND P.CODIGOCONTABANC = :cb"),
                                  {{"e", e}, {"cb", conta}});
    // A person code of 0 is refused like a missing account. The agency comes through a left join,
    // so an account without one still passes this check.
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger() == 0)
        EnParam(Item("pCodigoContaBanc"), QStringLiteral("Conta Bancária Inválida, não Pertence ao Escritório Selecionado"));
    return {q->FieldByName(QStringLiteral("CODIGOBANCO")).AsInteger(), q->FieldByName(QStringLiteral("CODIGOAGENCIABANC")).AsInteger()};
}

void TnKivDPBaseRepasse::CarregarGrade(const std::function<void()>& carga) {
    auto& ds = nClientDataSet;
    SetTemAlteracao(false);
    ds.DisableControls();
    ds.EmptyDataSet();
    try {
        carga();
    } catch (...) {
        ds.First();
        ds.EnableControls();
        SetTemAlteracao(false);
        throw;
    }
    ds.First();
    ds.EnableControls();
    // A failed load does not get here, so the button keeps the state it had.
    if (FBtnSelTodos) FBtnSelTodos->Enabled = true;
    // Cleared a second time because filling the rows may itself count as a change.
    SetTemAlteracao(false);
}

// Walks the dataset itself and leaves it on the first row, so a caller that needs the current row
// must save it beforehand.
std::vector<int> TnKivDPBaseRepasse::ValoresMarcados(const QString& campo) {
    std::vector<int> r;
    auto& ds = nClientDataSet;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (Marcada()) r.push_back(ds.FieldByName(campo).AsInteger());
    ds.First();
    return r;
}

bool TnKivDPBaseRepasse::VerificarReversao(TnIntegracaoKivYst& integ, int e) {
    auto& con = kiv::db::TnDMConexao::Atual();
    integ.CodigoEscrit = e;
    // The company is assigned before the start date is asked for. Without a valid date the
    // remaining integration fields are left untouched and nothing is validated.
    if (!integ.DataInicio().isValid()) return false;
    ValidarIntegracaoDepoisConfigurar(e, con);
    integ.ModuloIntegracao = 52;
    integ.Finalidade = fnPagamento;
    integ.ValidarIntegracao();
    // Problems are copied to the module's own list before Abort, so the user can see why the save
    // ended.
    if (CopiarMensagens(integ.ListaMensagens, MsgLista)) Abort();
    return true;
}

void TnKivDPBaseRepasse::RemoverLinhas(const QString& campo, const std::set<int>& valores) {
    auto& ds = nClientDataSet;
    ds.DisableControls();
    // The cursor advances only when a row stays. After a Delete the following row is current, and
    // calling Next as well would skip it, for instance the second of two adjacent rows to remove.
    for (ds.First(); !ds.Eof();) {
        if (valores.count(ds.FieldByName(campo).AsInteger()))
            ds.Delete();
        else
            ds.Next();
    }
    ds.First();
    ds.EnableControls();
}

#pragma once
// What the owner payout runs (cheques and cash) share: the selection of the payable owner
// titles, the free amount of a title, the shares of split payouts, the work groups per owner
// and their grouping into payouts, and the grid helpers of the payout process modules.
//
// Rules (docs/repasses.md):
// - a title is payable when it has a settlement paid in the range that no payout marked;
//   its amount is the sum of VLRPAGO of its free settlements (no PAGADORTITULO and no
//   TITULOSBAIXAREPASSE link): exactly what the title writer marks when it is paid;
// - the split rows of a title (IMOVELPESSOAREPASSE) share that amount by Locacao::Ratear in
//   account order, so the parts add up to the amount; an owner whose split rows of a title
//   do not add up to 100 % is left out of the run with a message;
// - items are ordered by owner name, owner, payout type, split account and title, so the
//   grouping does not depend on the database's row order.
#include "Money.h"
#include "Recibo.h"
#include "TnDMConexao.h"
#include "TnDMPowerParam.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace nKivRepasse {

struct TFiltroRepasse {
    int codigoEscrit = 0;
    QDate dataInicial, dataFinal;
    QString tipos;          // "pGerarTipoRepasse": ticked payout types, "0;3"
    QString proprietarios;  // "pCodigoProprietario": owner codes, "10;20-30"
};

struct TTituloTemp;

// One row of the selection: a title, or a title and one split account.
struct TDadosRecibo {
    int CODIGOPESSOAFIN = 0;
    int ContaBancaria = 0;  // split account, 0 when none
    int CodigoRecibo = 0;
    int CodigoImovel = 0;
    int CodigoTitulo = 0;
    kiv::Decimal6 Porcentagem;  // share in percent (100 without split rows)
    int TipoRepasse = 0;
    kiv::Money ValorRepasse;  // the title's free amount (the whole title, not the share)
    kiv::Money Parte;         // this item's share of it
    QString Nominal;          // payee (cheque run)
    int Repasse = -1;         // index of the payout object the item belongs to
};

// The items of one owner.
struct TTituloTemp {
    int CodigoEscrit = 0;
    int CODIGOPESSOAFIN = 0;
    QString Nome;
    QDate DataVencimento;  // due date of the owner's first title
    std::vector<TDadosRecibo> FDados;
};

// A cheque (cheque run) or a payment (cash run): the items it pays and their total.
struct TRepasseTemp {
    int Identidade = 0;  // unique within a run (the grid's hashCode)
    int Grupo = 0;       // index of its TTituloTemp
    kiv::Money Valor;
    int TipoRepasse = 0;     // of its first item
    QString Nominal;         // of its first item
    std::vector<int> Itens;  // indexes into the group's FDados
    // Cheques that share a title with this one form one payout; all carry the same Pagamento.
    int Pagamento = 0;
};

class TSelecaoRepasse {
public:
    // The title selection statement: company and dates as values the code wrote, the two
    // list parameters through the interval filter.
    static QString GerarSQLTitulos(const TFiltroRepasse& f);
    // Runs the selection and builds the groups; owners left out are named in Avisos.
    void CarregarContratos(kiv::db::TnDMConexao& con, const TFiltroRepasse& f);
    // Cheque run: a new cheque at each change of split account for types 3 and 4, and at an
    // account change that comes with a new non-split type; payouts joined by shared titles.
    void ProcessarCheques();
    // Cash run: one payment per owner.
    void ProcessarRepasses();

    std::vector<TTituloTemp> FListaTitulos;
    std::vector<TRepasseTemp> Repasses;
    QStringList Avisos;

    const TRepasseTemp* Repasse(int identidade) const;
    // Distinct titles of a payout object, in item order.
    std::vector<int> Titulos(const TRepasseTemp& r) const;
    const TTituloTemp& Grupo(const TRepasseTemp& r) const { return FListaTitulos.at(size_t(r.Grupo)); }
    // Appends to `titulos` the titles of a payout object not yet there, as the title writer
    // takes them: the group's owner and due date, the payout's date, the title's whole free
    // amount and the observation.
    void AcrescentarTitulos(std::vector<TTitulo>& titulos, const TRepasseTemp& r, QDate data, const QString& observacao = {}) const;
};

// The free amount of a title: VLRPAGO x OPERACAO x -1 over its settlements without payout.
kiv::Money ValorLivreTitulo(kiv::db::TnDMConexao& con, int codigoEscrit, int codigoTitulo);

// The selected company (selection parameter CODIGOESCRIT), empty when none.
QString EmpresaSelecionada();
// Applies a dictionary entry to a work field (nothing when the dictionary lacks it).
void AplicarDic(TnField& campo, const QString& entrada);
// The lookup condition of the company's own bank accounts (the company as an integer).
QString FiltroContasEmpresa(const QString& textoEmpresa);
// The mark inverted ("1" becomes "0", anything else "1").
QString Inverso(const QString& marca);
// Inverts the mark of every row of `ds` whose field `campo` equals the current row's (all
// rows when `campo` is empty); the cursor returns to its row.
void InverterGrupo(TnClientDataSet& ds, const QString& marca, const QString& campo);

}  // namespace nKivRepasse

// What the payout process modules share: the mark column (Enter flips the rows that share the
// current row's group field, or the current row alone without one; "Selecionar todos." flips
// every row; marked rows are drawn green), the grid tab with its button, the company's own bank
// account (its lookup, its check, its bank and agency) and the rows that leave the grid only
// after a commit.
class TnKivDPBaseRepasse : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPBaseRepasse)
public:
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override;
    void actSelTodosRecibos();
    TnToolButton* FBtnSelTodos = nullptr;

protected:
    TnKivDPBaseRepasse(QString marca, QString grupo) : marca_(std::move(marca)), grupo_(std::move(grupo)) {}
    void npqPowerParamConfigurarFieldDef(TnpqPowerParam& conjunto, TnPowerParamItem& item, TnFieldDef& def) override;
    // The mark column (DICSIMNAO) with its caption.
    TnField& AdicionarMarcaGrade(const QString& caption);
    // Messages shown, grid sortable and searchable, Gravar shown, Cancelar hidden.
    void ConfigurarGrade(bool somenteLeitura);
    // The tab holding the grid (and a parameter set above it) and the disabled "Selecionar todos.".
    TnTabSheet* CriarAbaDaGrade(const QString& caption, TnpqPowerParam* parametros = nullptr);
    // Refuses an account that is not one of the company's own (the parameter error on
    // "pCodigoContaBanc"); answers its bank and agency from the account register.
    struct TContaEmpresa {
        int banco = 0, agencia = 0;
    };
    TContaEmpresa ValidarContaEmpresa(int codigoEscrit, int codigoContaBanc);
    // A load of the grid: emptied and frozen meanwhile; afterwards on its first row, the button
    // enabled and no pending changes (also when the load fails).
    void CarregarGrade(const std::function<void()>& carga);
    // Removes the rows whose integer field `campo` is in `valores` (after a commit).
    void RemoverLinhas(const QString& campo, const std::set<int>& valores);
    bool Marcada() const { return nClientDataSet.FieldByName(marca_).AsString() == QLatin1String("1"); }
    // The integer field `campo` of the marked rows, in grid order.
    std::vector<int> ValoresMarcados(const QString& campo);
    // The check before a cancellation reverts postings: with an integration start date the
    // gate and ValidarIntegracao run, and their problems are listed and end the save silently.
    // Answers whether the company integrates (without a start date nothing is checked or reverted).
    bool VerificarReversao(class TnIntegracaoKivYst& integracao, int codigoEscrit);

    const QString marca_, grupo_;
};

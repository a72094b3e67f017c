/*
 * Carries an event row of a receipt from typing to storage, and supplies the steps its two sides
 * share. On a receipt's tab a new row requires a stored receipt, gets its person and side, and has
 * its person and event checked on column exit and again before the post. Writing runs through the
 * transaction set up in DataModuleCreate, which also provides the person's title and recalculates
 * the receipt; afterwards the master form is refreshed. Most context, such as company, property
 * and contract, is read from the master row through Recibo. Without a master the module works as a
 * plain list of events, and the tab checks are skipped.
 */
#include "nKivDMRECIBOEVENTO_U.h"

#include "Dialogos.h"
#include "Nutildb.h"
#include "ReciboArmazenado.h"
#include "ServicoBaixaRecibo.h"
#include "TnDMConexao.h"
#include "nKivContratoComum.h"
#include "nKivReciboComum.h"

namespace {
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
}  // namespace

const QString TnKivDMRECIBOEVENTO::kMovimentacaoPost =
    QStringLiteral("O recibo não pode ser alterado pois já teve movimentação financeira.");
const QString TnKivDMRECIBOEVENTO::kMovimentacaoExclusao =
    QStringLiteral("O recibo não pode ser alterado pois já houve movimentação financeira.");
const QString TnKivDMRECIBOEVENTO::kComBoleto =
    QStringLiteral("O recibo possui boleto e não pode ser alterado. É necessário excluir o boleto antes de alterar o recibo!");
const QString TnKivDMRECIBOEVENTO::kReciboNaoGravado = QStringLiteral("Grave o recibo antes de lançar os seus eventos.");

// An empty condition leaves out the WHERE clause and so returns the events of both sides. The sort
// columns match DefAdic.Ordem in Declarar; keep the two in step.
QString TnKivDMRECIBOEVENTO::Select(const QString& condicao) {
    return QStringLiteral(
               "SELECT t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOPESSOAFIN, t_t.SEQ, t_t.CODIGOEVENTO, t_t.OPERACAO, t_t.VLRLANC, "
               "t_t.DTLANCAMENTO, t_t.TIPOPESSOA, t_t.OBSERVACAO, t_t.CODIGOUSUARIO, t_t.DATAHORAALTER FROM RECIBOEVENTO t_t ") +
           (condicao.isEmpty() ? QString() : QStringLiteral("WHERE ") + condicao + u' ') +
           QStringLiteral("ORDER BY t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOPESSOAFIN, t_t.SEQ");
}

// The sides call this first and then replace CommandText, so a column added here must also be
// added to Select to reach all of them.
void TnKivDMRECIBOEVENTO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGORECIBO,CODIGOPESSOAFIN,SEQ");
    d.DefAdic.VerificaSelecao = PegarVerificaSelecao();
    d.DefAdic.MasterVerificaSelecao = PegarMasterVerificaSelecao();
    d.DefAdic.Menus = {{.Caption = QStringLiteral("RECIBOEVENTO"),
                        .Category = QStringLiteral("02 Movimentação"),
                        .Index = 5,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = Select({});
    d.Caption = QStringLiteral("RECIBOEVENTO");
    d.TipoForm = ntfCadGrid;
    d.CadCons = QStringLiteral("nKivDCRECIBOEVENTO");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio().Visivel(false);
    d.Campo("CODIGORECIBO").Dicionario("CODIGORECIBO").Obrigatorio().Visivel(false).LinkKeyFields("CODIGOESCRIT;CODIGORECIBO");
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").Obrigatorio().LinkKeyFields("CODIGOPESSOAFIN");
    // The number is part of the key and required; ValidarDado assigns it once the person is known.
    d.Campo("SEQ").Dicionario("SEQ").Obrigatorio().AutoIncrementar();
    d.Campo("CODIGOEVENTO").Dicionario("CODIGOEVENTO").Obrigatorio().LinkKeyFields("CODIGOEVENTO");
    d.Campo("OPERACAO").Dicionario("DICACUMULADOR").Rotulo("Operação").Obrigatorio();
    d.Campo("VLRLANC").Dicionario("DICVALOR").Rotulo("Valor").Obrigatorio();
    d.Campo("DTLANCAMENTO").Dicionario("DICDATACAD");
    // Hidden yet required: the user cannot enter it, so nClientDataSetAfterInsert fills it on the
    // tabs.
    d.Campo("TIPOPESSOA").Dicionario("TIPOGRUPOPESSOA").Obrigatorio().Visivel(false);
    d.Campo("OBSERVACAO").Rotulo("Observação");
    d.Campo("CODIGOUSUARIO").Dicionario("CODIGOUSUARIO").Visivel(false);
    d.Campo("DATAHORAALTER").Visivel(false);
}

void TnKivDMRECIBOEVENTO::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    TnClientDataSet& ds = nClientDataSet;
    // The row, the title its person lacks and the recalculation: one transaction.
    nKivContrato::GravarEmTransacao(
        ds,
        [this](TnClientDataSet& d, TnGravacao& g) {
            // Inserts and edits are logged through this step; a deletion is not.
            if (g.operacao != TnOperacaoGravacao::Excluir) nKivContrato::RegistrarLog(Tabela(), d, Chave());
        },
        [this](TnClientDataSet& d, TnGravacao& g) {
            const int empresa = nKivRecibo::ValorGravado(d, g, QStringLiteral("CODIGOESCRIT")).toInt();
            const int recibo = nKivRecibo::ValorGravado(d, g, QStringLiteral("CODIGORECIBO")).toInt();
            TServicoReciboGravado s(con());
            // A deletion needs no title for its person, only the recalculation below.
            if (g.operacao != TnOperacaoGravacao::Excluir) {
                const int lado = nKivRecibo::ValorGravado(d, g, QStringLiteral("TIPOPESSOA")).toInt();
                // Side 1 asks for an owner title; any other stored value is treated as tenant.
                s.GarantirTitulo(empresa, recibo, nKivRecibo::ValorGravado(d, g, QStringLiteral("CODIGOPESSOAFIN")).toInt(),
                                 lado == int(TTipoPessoa::Proprietario) ? TTipoPessoa::Proprietario : TTipoPessoa::Inquilino);
            }
            // Runs after the title is ensured, so that the recalculation finds one for the person
            // of a new event. It also runs on deletion, since removing an event changes the
            // amounts too.
            s.RecalcularRecibo(empresa, recibo);
        });
}

// The base class returns side 0 and keeps the neutral person label and an editable OPERACAO. The
// column-exit handler is connected only under a master, and the connection is kept in
// saidaColuna_. The standard events are loaded here because the company can be read from the
// receipt.
void TnKivDMRECIBOEVENTO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    nClientDataSet.LogChanges = false;
    carregarEventos();
    EdVisibleField(QStringLiteral("CODIGOUSUARIO"), false);
    EdEnabledField(QStringLiteral("DTLANCAMENTO"), false);
    TnField& pessoa = Campo(QStringLiteral("CODIGOPESSOAFIN"));
    if (getTipoPessoa() == int(TTipoPessoa::Proprietario)) pessoa.DisplayLabel = QStringLiteral("Proprietário");
    if (getTipoPessoa() == int(TTipoPessoa::Inquilino)) pessoa.DisplayLabel = QStringLiteral("Inquilino");
    // The sign comes from the event's incidence on the side.
    if (getTipoPessoa() != 0) EdReadOnlyField(QStringLiteral("OPERACAO"), true);
    // On a receipt's tab the person and event columns are checked as the user leaves them.
    if (DmMaster())
        saidaColuna_ = nDBGrid.OnColExit.Ligar([this](TnGrade&, const QString& coluna) { ValidacaoCampos(Campo(coluna)); });
}

void TnKivDMRECIBOEVENTO::carregarEventos() {
    const int empresa = getCodigoEscrit().toInt();
    // Without a receipt or a current row the company text is empty and converts to 0, so there is
    // nothing to look up.
    if (empresa <= 0) return;
    try {
        // The whole set is fetched before the first assignment, so a failed load never leaves the
        // codes half updated.
        const TEventosEmpresa ev = CarregarEventosEmpresa(con(), empresa);
        FEventoBonif = ev.bonificacao;
        FEventoRepasse = ev.repasse;
        FEventoAluguel = ev.aluguel;
        FEventoTxADM = ev.taxaAdmin;
        FEventoMultaInqu = ev.multaAtraso;
        FEventoRescisao = ev.multaRescisao;
    } catch (const kiv::Erro&) {
        // A company without configuration has no standard events: the codes stay 0.
    }
}

// Gives a null value when there is no master, no receipt row or no such column. Callers then read
// 0 or an empty text, so they must treat those as "unknown".
QVariant TnKivDMRECIBOEVENTO::Recibo(const QString& campo) const {
    TnDMClientDataSet* m = DmMaster();
    if (!m || m->nClientDataSet.IsEmpty()) return {};
    const TnField* f = m->nClientDataSet.FindField(campo);
    return f ? f->Value() : QVariant();
}

// The receipt's company wins; the event's own row serves only when the receipt gives none, as in
// the list without a master.
QString TnKivDMRECIBOEVENTO::getCodigoEscrit() const {
    const QVariant v = Recibo(QStringLiteral("CODIGOESCRIT"));
    if (!v.isNull()) return v.toString();
    return nClientDataSet.IsEmpty() ? QString() : Campo(QStringLiteral("CODIGOESCRIT")).AsString();
}

// Has no fallback, because an event row does not hold the property. Outside a tab the result is
// empty and converts to 0 in the sides' queries.
QString TnKivDMRECIBOEVENTO::getCodigoImovel() const { return Recibo(QStringLiteral("CODIGOIMOVEL")).toString(); }

bool TnKivDMRECIBOEVENTO::Digitando() const {
    return DmMaster() && (nClientDataSet.State() == dsInsert || nClientDataSet.State() == dsEdit);
}

void TnKivDMRECIBOEVENTO::nClientDataSetNewRecord(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetNewRecord(ds);
    // The event's key contains the receipt's number and the recalculation works on stored data, so
    // a receipt still being inserted or edited is refused, as is an empty one.
    if (TnDMClientDataSet* m = DmMaster(); m && (m->nClientDataSet.State() != dsBrowse || m->nClientDataSet.IsEmpty()))
        throw kiv::Erro(kReciboNaoGravado);
    // Comes after the refusal above, so the side looks up a person only for a stored receipt.
    if (DmMaster()) InserirPessoa();
}

void TnKivDMRECIBOEVENTO::nClientDataSetAfterInsert(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    if (getTipoPessoa() != 0) Campo(QStringLiteral("TIPOPESSOA")).SetAsInteger(getTipoPessoa());
}

// A row posted straight from the column being typed (Enter, another row) never left that
// column: its person and event get the checks of the column exit first (the sign of the
// event included). The line number is given once the person is known (also when it was
// typed after the insert).
void TnKivDMRECIBOEVENTO::ValidarDado() {
    // The person is checked before the event, in the order of the list. Digitando limits this to
    // rows being inserted or edited under a receipt.
    if (Digitando())
        for (const QString& c : {QStringLiteral("CODIGOPESSOAFIN"), QStringLiteral("CODIGOEVENTO")}) ValidacaoCampos(Campo(c));
    // Must come before the base check, which would otherwise meet the required SEQ still empty. A
    // number already present is kept, and edited rows are not renumbered.
    if (nClientDataSet.State() == dsInsert && Campo(QStringLiteral("SEQ")).IsNull()) TnDMClientDataSet::ConfigurarAutoValor();
    TnDMClientDataSet::ValidarDado();
}

void TnKivDMRECIBOEVENTO::nClientDataSetBeforePost(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
    if (!DmMaster()) return;
    // The receipt is validated along with its event, so an event cannot be posted onto a receipt
    // that fails its own checks.
    DmMaster()->ValidarDado();
    // Overwrites the date on edits as well as inserts, so it shows the last post and not the first
    // entry. The column is disabled on the form for the user.
    Campo(QStringLiteral("DTLANCAMENTO")).SetAsDate(con().DataAtual());
}

void TnKivDMRECIBOEVENTO::nClientDataSetBeforeDelete(TnClientDataSet& ds) { TnDMClientDataSet::nClientDataSetBeforeDelete(ds); }

void TnKivDMRECIBOEVENTO::nClientDataSetAfterPost(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    carregarDadosRecibo();
}

void TnKivDMRECIBOEVENTO::nClientDataSetAfterDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
    carregarDadosRecibo();
}

// The recalculation changes the receipt in the database, not in the open form; without this
// refresh the form would go on showing the old amounts.
void TnKivDMRECIBOEVENTO::carregarDadosRecibo() {
    if (DmMaster()) DmMaster()->AtualizaDmMaster();
}

void TnKivDMRECIBOEVENTO::DepoisCriarFiltro(TnField& campo, QString& filtro) {
    TnDMClientDataSet::DepoisCriarFiltro(campo, filtro);
    // Other lookups keep their filter, and so does the person lookup outside a receipt.
    if (!DmMaster() || campo.FieldName().compare(QStringLiteral("CODIGOPESSOAFIN"), Qt::CaseInsensitive) != 0) return;
    QString f;
    // The side may throw here when the property has no valid person, which ends the building of
    // the filter.
    getFiltroPessoa(f);
    // With "A = 1" already set and the side's " X = 2 or X = 3", the result is "(A = 1) and ( X =
    // 2 or X = 3)". The parentheses keep both conditions in force whatever operators they contain.
    if (!f.trimmed().isEmpty())
        filtro = filtro.trimmed().isEmpty() ? f : QStringLiteral("(") + filtro + QStringLiteral(") and (") + f + u')';
}

// Reads the keys from the current event row, not from the master, so it works without a receipt
// form but needs a current row.
int TnKivDMRECIBOEVENTO::BaixasDoLado(TTipoPessoa lado) const {
    return TReciboGravadoRep(con()).Baixas(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(),
                                           Campo(QStringLiteral("CODIGORECIBO")).AsInteger(), lado);
}

bool TnKivDMRECIBOEVENTO::ReciboComBoleto() const {
    auto q = Nutildb::ExecutarSQL(
        con(), QStringLiteral("SELECT COUNT(CODIGOBOLETO) AS BOLETOS FROM RECIBO WHERE CODIGOESCRIT = :e AND CODIGORECIBO = :r"),
        {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()},
         {QStringLiteral("r"), Campo(QStringLiteral("CODIGORECIBO")).AsInteger()}});
    // COUNT over a column skips nulls, so a receipt without a slip gives 0. An aggregate without
    // GROUP BY returns one row even when no receipt matches, so no test for an empty result is
    // needed.
    return q->FieldByName(QStringLiteral("BOLETOS")).AsInteger() > 0;
}

// Both sides are selected and the column is picked from the result, so coluna never becomes part
// of the SQL text. It must name one of the two selected columns. An unknown event gives 0.
int TnKivDMRECIBOEVENTO::Incidencia(int codigoEvento, const QString& coluna) const {
    auto q = Nutildb::ExecutarSQL(con(), QStringLiteral("SELECT INQUILINO, PROPRIETARIO FROM EVENTO WHERE CODIGOEVENTO = :ev"),
                                  {{QStringLiteral("ev"), codigoEvento}});
    return q->IsEmpty() ? 0 : q->FieldByName(coluna).AsInteger();
}

// OPERACAO is read-only on the tabs, so the lock is lifted just for this assignment. The column is
// read-only afterwards, whatever its state before.
void TnKivDMRECIBOEVENTO::DefinirOperacao(int operacao) {
    EdReadOnlyField(QStringLiteral("OPERACAO"), false);
    Campo(QStringLiteral("OPERACAO")).SetAsInteger(operacao);
    EdReadOnlyField(QStringLiteral("OPERACAO"), true);
}

// Empty on purpose of the base list, which has no side to check against; the sides call it before
// their own checks.
void TnKivDMRECIBOEVENTO::ValidacaoCampos(TnField& campo) {}

KIV_REGISTRAR_MODULO(TnKivDMRECIBOEVENTO)

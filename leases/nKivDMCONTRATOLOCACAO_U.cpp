/*
 * Keeps the lease terms of a contract, one row per amendment, and ties each new amendment to the
 * one before it. Declarar describes the table, and DataModuleCreate wires the field handlers that
 * propose dates and keep the administration fee and its percentage in step. On a save, ValidarDado
 * checks the row and may leave a pending move of the previous amendment's end; the write hooks in
 * ligarGravacao store that move in the row's transaction, and the after-post handler announces it.
 * Deleting the latest amendment undoes the move. The flag bloqueado_ carries the lock decision to
 * the methods that enable fields.
 */
#include "nKivDMCONTRATOLOCACAO_U.h"

#include "Arredondamento.h"
#include "CalculosLocacao.h"
#include "Dialogos.h"
#include "Direitos.h"
#include "ImovelReservado.h"
#include "Nutildb.h"
#include "nKivContratoComum.h"
#include "nKivDMCONTRATOINQUILINO_U.h"
#include "FormatoData.h"

#include <climits>

using kiv::Decimal6;
using kiv::Money;

const QString TnKivDMCONTRATOLOCACAO::kTaxaMinima =
    QStringLiteral("O percentual da Taxa Administrativa está menor que o permitido. Favor verificar!");
const QString TnKivDMCONTRATOLOCACAO::kDatasContrato =
    QStringLiteral("A data final do contrato não pode ser menor que a data inicial. Verifique.");
const QString TnKivDMCONTRATOLOCACAO::kInicioForaContrato = QStringLiteral("A data inicial do aditivo está fora da data do contrato.");
const QString TnKivDMCONTRATOLOCACAO::kFimForaContrato = QStringLiteral("A data final do aditivo está fora da data do contrato");
const QString TnKivDMCONTRATOLOCACAO::kDatasAditivo =
    QStringLiteral("A data final do aditivo não pode ser menor que a data inicial. Verifique.");
// The text ends with a colon because ValidarDataVigencia appends the number of the previous
// amendment to it.
const QString TnKivDMCONTRATOLOCACAO::kInicioAnterior =
    QStringLiteral("A Data de Inicio do Aditivo, não pode ser menor que a data de Inicio do Aditivo anterior: ");
const QString TnKivDMCONTRATOLOCACAO::kContratoIniDiferente = QStringLiteral("Data Inicial do Contrato está diferente da data anterior.");
const QString TnKivDMCONTRATOLOCACAO::kContratoFimDiferente = QStringLiteral("Data Final do Contrato está diferente da data anterior.");
const QString TnKivDMCONTRATOLOCACAO::kImovelReservado = QStringLiteral("Este imóvel está reservado. Verifique!");
const QString TnKivDMCONTRATOLOCACAO::kExcluirIntermediario = QStringLiteral("Você não pode excluir um aditivo inicial ou intermediário.");
const QString TnKivDMCONTRATOLOCACAO::kExcluirComRecibo = QStringLiteral("Você não pode excluir um aditivo que tenha recibo gerado.");
const QString TnKivDMCONTRATOLOCACAO::kBaseZero = QStringLiteral(
    "Não é possível calcular o percentual da Taxa Administrativa: a base de cálculo (aluguel menos a bonificação quando a incidência é "
    "sobre o valor líquido) é zero. Verifique o valor do aluguel e da bonificação.");

namespace {
// nClientDataSetAfterPost appends the new end date, so the text has to end just before it.
const QString kMensagemMovimento = QStringLiteral(
    "A data de início do novo aditamento está entre o período de vigência do aditamento anterior.Será modificada a data final do "
    "aditamento anterior para ");
// True while a row is being inserted or edited. The handlers test it before they write to other
// fields, so that events raised while merely browsing change nothing.
bool editando(const TnClientDataSet& ds) { return ds.State() == dsInsert || ds.State() == dsEdit; }
}  // namespace

void TnKivDMCONTRATOLOCACAO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOCONTRATOLOCACAO");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Locação"),
                        .Category = QStringLiteral("02 Movimentos\\Locações"),
                        .Index = 5,
                        .Modulo = QStringLiteral("nKiv;nDuz"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    // The order by office, contract and amendment number matches DefAdic.Ordem. A column used
    // through Campo() elsewhere in the module has to be in this list as well as in the
    // declarations below.
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOCONTRATOLOCACAO, t_t.DTASSINATURA, t_t.DTCONTRATOINI, t_t.DTCONTRATOFIM, "
        "t_t.DTVIGINI, t_t.DTVIGFIM, t_t.CODIGOINDICEREAJUST, t_t.PERIODOREAJUST, t_t.DTPROXREAJUST, t_t.DTREAJUST, t_t.REAJUST, "
        "t_t.VALORREAJUST, t_t.VLRALUGUEL, t_t.VLRBONIFICACAO, t_t.PERCMULTA, t_t.VLRMULTACONTRATUAL, t_t.TIPOLOCACAO, t_t.TIPOGARANTIA, "
        "t_t.VLRCAUCAO, t_t.OUTRASGARANTIA, t_t.ALUGARANTIDO, t_t.PERTAXADMIN, t_t.INCIDTAXADMIN, t_t.VLRTAXADMIN, t_t.CODIGOUSUARIO, "
        "t_t.DATAHORAALTER, t_t.DTVIGFIMANTERIOR FROM CONTRATOLOCACAO t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOCONTRATOLOCACAO");
    d.Caption = QStringLiteral("Locação");
    d.CadCons = QStringLiteral("nKivDCContratoLocacao");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio().Visivel(false);
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").LinkKeyFields("CODIGOESCRIT;CODIGOCONTRATO").Obrigatorio().Visivel(false);
    // The numbering matters beyond the key: ValidarDataVigencia and the restore after a delete
    // both find the previous amendment as this number minus one.
    d.Campo("CODIGOCONTRATOLOCACAO").Dicionario("CODIGOCONTRATOLOCACAO").Rotulo("Aditivo").AutoIncrementar().Obrigatorio();
    d.Campo("DTASSINATURA").Dicionario("DICDATA").Rotulo("Data Assinatura");
    d.Campo("DTCONTRATOINI").Dicionario("DICDATA").Rotulo("Data Inicial Contrato").Obrigatorio();
    d.Campo("DTCONTRATOFIM").Dicionario("DICDATA").Rotulo("Data Final Contrato").Obrigatorio();
    d.Campo("DTVIGINI").Dicionario("DICDATA").Rotulo("Data Inicial Aditamento").Obrigatorio();
    d.Campo("DTVIGFIM").Dicionario("DICDATA").Rotulo("Data Final Aditamento").Obrigatorio();
    d.Campo("CODIGOINDICEREAJUST").Dicionario("CODIGOINDICEREAJUST").LinkKeyFields("CODIGOINDICEREAJUST").Grupo("Reajustes").Obrigatorio();
    // The period is chosen by the user: the next readjustment follows it.
    d.Campo("PERIODOREAJUST").Dicionario("TIPOPERIODICIDADE").Rotulo("Período de Reajuste(Meses)");
    d.Campo("DTPROXREAJUST").Dicionario("DICDATA").Rotulo("Próximo reajuste");
    d.Campo("DTREAJUST").Dicionario("DICDATA").Rotulo("Data Último Reajuste");
    d.Campo("REAJUST").Dicionario("DICDOUBLE").Rotulo("Reajuste (%)");
    d.Campo("VALORREAJUST").Dicionario("DICVALOR").Rotulo("Valor Reajuste");
    d.Campo("VLRALUGUEL").Dicionario("DICVALOR").Rotulo("Valor Aluguel").Grupo("Valores").Obrigatorio();
    d.Campo("VLRBONIFICACAO").Dicionario("DICVALOR").Rotulo("Valor Desconto/Bonificação").Obrigatorio();
    d.Campo("PERCMULTA")
        .Dicionario("DICDOUBLE")
        .Rotulo("Multa Atraso (%)")
        .Hint("Informe o percentual da multa a ser calculada quando houver atraso no pagamento.");
    d.Campo("VLRMULTACONTRATUAL")
        .Dicionario("DICVALOR")
        .Rotulo("Multa Contratual")
        .Hint("Informe o valor da multa a ser calculada quando houver rescisão de contrato");
    d.Campo("TIPOLOCACAO").Dicionario("TIPOLOCACAO").Obrigatorio();
    d.Campo("TIPOGARANTIA").Dicionario("TIPOGARANTIA").Obrigatorio();
    d.Campo("VLRCAUCAO").Dicionario("DICVALOR").Rotulo("Valor Caução");
    d.Campo("OUTRASGARANTIA").Dicionario("DICSTR100").Rotulo("Outras Garantias");
    d.Campo("ALUGARANTIDO").Dicionario("DICSIMNAO").Rotulo("Aluguel Garantido").Grupo("Proprietário");
    d.Campo("PERTAXADMIN").Dicionario("DICDOUBLE").Rotulo("Taxa Admin(%)").Obrigatorio();
    // Value 2 is the one BaseTaxaAdmin tests for, so these codes and that method must change
    // together. The field is only open to the user when there is a bonus, see
    // ConfigurarCampoIncidTaxaAdmin.
    d.Campo("INCIDTAXADMIN").Rotulo("Incidência Taxa Admin.").NomesValores("1=Sobre valor bruto;2=Sobre valor líquido").Padrao("2");
    d.Campo("VLRTAXADMIN").Dicionario("DICVALOR").Rotulo("Valor Taxa Admin.").Obrigatorio();
    d.Campo("CODIGOUSUARIO").Dicionario("CODIGOUSUARIO").Visivel(false);
    d.Campo("DATAHORAALTER").Visivel(false).Obrigatorio();
    // Holds the end an amendment had before a later one shortened it. AlterarDataVigencia fills it
    // and the delete hook in ligarGravacao reads it back; null means there is nothing to restore.
    d.Campo("DTVIGFIMANTERIOR").Dicionario("DICDATA").Visivel(false);
}

// The code is an index, not a number of months: code 4 gives 6 months and code 5 gives 12. A
// negative code or one above 5 falls back to 12 instead of reading outside the table.
int TnKivDMCONTRATOLOCACAO::MesesDoPeriodo(int codigo) {
    static const int meses[] = {1, 2, 3, 4, 6, 12};
    return codigo >= 0 && codigo <= 5 ? meses[codigo] : 12;
}

// The fee's rules are the receipt domain's (CalculosLocacao.h): the module only reads its fields.
Money TnKivDMCONTRATOLOCACAO::BaseTaxaAdmin(Money aluguel, Money bonificacao, int incidencia) {
    // Any incidence other than 2 takes the whole rent. With a rent of 1000.00 and a bonus of
    // 100.00, incidence 2 gives a base of 900.00 and incidence 1 gives 1000.00, so a 10% fee is
    // 90.00 or 100.00.
    return Locacao::BaseTaxaAdmin(aluguel, bonificacao,
                                  incidencia == 2 ? TIncidenciaTaxaAdmin::AluguelMenosBonificacao : TIncidenciaTaxaAdmin::Aluguel);
}

Money TnKivDMCONTRATOLOCACAO::TaxaDoPercentual(Money base, Decimal6 percentual) { return Locacao::TaxaAdminDoPercentual(base, percentual); }

// Null both when there is no master and when the master is of another class. Callers use the null
// case to fall back to this module's own fields, while code that needs only the general master
// interface calls DmMaster() directly.
TnKivDMCONTRATOINQUILINO* TnKivDMCONTRATOLOCACAO::master() const { return dynamic_cast<TnKivDMCONTRATOINQUILINO*>(DmMaster()); }

Money TnKivDMCONTRATOLOCACAO::base() const {
    return BaseTaxaAdmin(Campo(QStringLiteral("VLRALUGUEL")).AsMoney(), Campo(QStringLiteral("VLRBONIFICACAO")).AsMoney(),
                         Campo(QStringLiteral("INCIDTAXADMIN")).AsInteger());
}

// The contract's property: the master's when there is one, else the stored contract's.
int TnKivDMCONTRATOLOCACAO::imovel() const {
    // A master without a CODIGOIMOVEL field also falls through to the lookup by office and
    // contract.
    if (DmMaster())
        if (TnField* f = DmMaster()->nClientDataSet.FindField(QStringLiteral("CODIGOIMOVEL"))) return f->AsInteger();
    return nKivContrato::ImovelDoContrato(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(),
                                          Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger());
}

// The base is a parameter, but the percentage is read from the current row, so PERTAXADMIN must
// already hold its new value when this is called.
Money TnKivDMCONTRATOLOCACAO::CalculoValorTaxAdmin(Money b) const {
    return TaxaDoPercentual(b, Campo(QStringLiteral("PERTAXADMIN")).AsDecimal6());
}

void TnKivDMCONTRATOLOCACAO::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    TnClientDataSet& ds = nClientDataSet;
    if (!ds.FindField(QStringLiteral("VLRALUGUEL"))) return;  // no database: no fields
    // Both net amounts are calculated fields, filled by nClientDataSetCalcFields and not part of
    // the SELECT. They are added only after the check above, since their calculation reads the
    // table's own fields.
    TnField& li = ds.AdicionarCalculado(QStringLiteral("LiquidoInquilino"), TnTipoCampo::Decimal, 0, 2);
    li.DisplayLabel = QStringLiteral("Líquido Inquilino");
    li.DisplayFormat = QStringLiteral("#,##0.00");
    TnField& lp = ds.AdicionarCalculado(QStringLiteral("LiquidoProprietario"), TnTipoCampo::Decimal, 0, 2);
    lp.DisplayLabel = QStringLiteral("Líquido Proprietário");
    lp.DisplayFormat = QStringLiteral("#,##0.00");

    Campo(QStringLiteral("DTASSINATURA")).OnChange.Ligar([this](TnField& f) {
        // Applies to editing a stored row only, not to an insert. There the date comes from the
        // PERIODOREAJUST handler, which counts from the start of the amendment instead of the
        // signature.
        if (nClientDataSet.State() != dsEdit || Bypass() || f.IsNull()) return;
        const QString periodo = Campo(QStringLiteral("PERIODOREAJUST")).AsString().trimmed();
        if (periodo.isEmpty()) return;  // no period, no date to propose
        // addMonths keeps the day where it can and otherwise takes the last day of the month: 31
        // January plus period code 0 (one month) gives the last day of February.
        Campo(QStringLiteral("DTPROXREAJUST")).SetAsDate(f.AsDate().addMonths(MesesDoPeriodo(periodo.toInt())));
    });
    Campo(QStringLiteral("DTCONTRATOINI")).Definicao.OnChange.Ligar([this](TnField& f) {
        TnField& fim = Campo(QStringLiteral("DTCONTRATOFIM"));
        // One year, both ends included: a start of 15/01/2024 proposes 14/01/2025. Only an empty
        // end is filled, so an end already entered survives a later change of the start.
        if (!f.IsNull() && fim.IsNull() && editando(nClientDataSet)) fim.SetAsDate(f.AsDate().addYears(1).addDays(-1));
    });
    Campo(QStringLiteral("DTVIGINI")).Definicao.OnChange.Ligar([this](TnField& f) {
        TnField& fim = Campo(QStringLiteral("DTVIGFIM"));
        if (!f.IsNull() && fim.IsNull() && editando(nClientDataSet)) fim.SetAsDate(f.AsDate().addYears(1).addDays(-1));
    });
    // Runs on leaving the field, not on each change, and copies the value as it is, so clearing
    // the start clears DTREAJUST too. DepoisConfigurar keeps DTREAJUST closed to typing.
    Campo(QStringLiteral("DTVIGINI")).Definicao.OnExit.Ligar([this](TnField& f) {
        if (editando(nClientDataSet)) Campo(QStringLiteral("DTREAJUST")).SetValue(f.Value());
    });
    // Proposes the next readjustment from the start of the amendment: a start of 01/03/2024 with
    // code 3 (four months) gives 01/07/2024. Without a start or a period the date stays as it was.
    Campo(QStringLiteral("PERIODOREAJUST")).Definicao.OnChange.Ligar([this](TnField& f) {
        const TnField& ini = Campo(QStringLiteral("DTVIGINI"));
        const QString periodo = f.AsString().trimmed();
        if (ini.IsNull() || periodo.isEmpty()) return;
        Campo(QStringLiteral("DTPROXREAJUST")).SetAsDate(ini.AsDate().addMonths(MesesDoPeriodo(periodo.toInt())));
    });
    Campo(QStringLiteral("VLRALUGUEL")).OnChange.Ligar([this](TnField&) {
        if (editando(nClientDataSet)) Campo(QStringLiteral("VLRTAXADMIN")).SetAsMoney(CalculoValorTaxAdmin(base()));
    });
    // A bonus going above zero, or back to zero, changes whether the incidence can be chosen, and
    // it also changes the base when the incidence is 2. Hence both calls.
    Campo(QStringLiteral("VLRBONIFICACAO")).OnChange.Ligar([this](TnField&) {
        ConfigurarCampoIncidTaxaAdmin();
        RecalcularTaxaAdmin();
    });
    Campo(QStringLiteral("INCIDTAXADMIN")).OnChange.Ligar([this](TnField&) { RecalcularTaxaAdmin(); });
    Campo(QStringLiteral("PERTAXADMIN")).Definicao.OnExit.Ligar([this](TnField&) { RecalcularTaxaAdmin(); });
    // The percentage worked back from an entered fee.
    Campo(QStringLiteral("VLRTAXADMIN")).Definicao.OnExit.Ligar([this](TnField& f) {
        const Money b = base();
        const Decimal6 pct = Campo(QStringLiteral("PERTAXADMIN")).AsDecimal6();
        const Money taxa = f.AsMoney();
        // A fee that already matches the percentage must not be worked back, because rounding
        // would disturb the percentage. On a base of 333.33, 10% gives 33.33, and 33.33 worked
        // back would give about 9.9991%. A zero percentage is still worked out.
        if (taxa == TaxaDoPercentual(b, pct) && !pct.isZero()) return;
        if (!editando(nClientDataSet)) return;
        // The percentage is the fee divided by the base, so a base of zero has no answer. This
        // happens when the rent is empty, or when the bonus equals the rent and the incidence is
        // 2.
        if (b.isZero() || b.isNegative()) EnField(f, kBaseZero);
        Campo(QStringLiteral("PERTAXADMIN")).SetAsDecimal6(Locacao::PercentualDaTaxaAdmin(taxa, b));
    });
    Campo(QStringLiteral("TIPOGARANTIA")).OnChange.Ligar([this](TnField& f) {
        if (!f.AsString().trimmed().isEmpty()) TiposGarantia(f.AsInteger());
    });
    ligarGravacao();
    // Loads the default and minimum rates for rows that are already open; nClientDataSetNewRecord
    // loads them again for the office of a new row.
    if (ds.Active()) PegarTaxasADM();
}

void TnKivDMCONTRATOLOCACAO::ligarGravacao() {
    // The terms of the amendment, the write of a previous amendment's end (or its restore
    // after a delete) and the audit row of a new amendment form one transaction.
    nKivContrato::GravarEmTransacao(
        nClientDataSet,
        [this](TnClientDataSet&, TnGravacao& g) {
            // The pending move was left by ValidarDado for this same save. Deletes are excluded
            // because they go the other way and restore the end in the second callback.
            if (g.operacao != TnOperacaoGravacao::Excluir && movimentoPendente_)
                AlterarDataVigencia(movimentoPendente_->escrit, movimentoPendente_->contrato, movimentoPendente_->aditivo,
                                    movimentoPendente_->novoFim);
        },
        [this](TnClientDataSet& d, TnGravacao& g) {
            // A new amendment is recorded in the audit log with its row: a cancelled one leaves no trace.
            if (g.operacao == TnOperacaoGravacao::Inserir) nKivContrato::RegistrarLog(Tabela(), d, Chave());
            if (g.operacao != TnOperacaoGravacao::Excluir) return;
            // The deleted row's values come from the copy taken before the operation, indexed by
            // field position, and not from the dataset's current row.
            const auto& a = *g.antes;
            const int n = a[size_t(d.FieldByName(QStringLiteral("CODIGOCONTRATOLOCACAO")).Index())].toInt();
            const QDate ini = a[size_t(d.FieldByName(QStringLiteral("DTVIGINI")).Index())].toDate();
            // Amendment 1 has no predecessor, and without a start date the moved end cannot be
            // worked out. The update below restores only an end still equal to that date: if
            // amendment 2 started on 01/07/2024, amendment 1 must still end on 30/06/2024. An end
            // changed since then is left alone.
            if (n <= 1 || !ini.isValid()) return;
            // The predecessor gets back the end it had before this amendment moved it.
            Nutildb::ExecuteCommand(QStringLiteral("UPDATE CONTRATOLOCACAO SET DTVIGFIM = DTVIGFIMANTERIOR, DTVIGFIMANTERIOR = NULL "
                                                   "WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c AND CODIGOCONTRATOLOCACAO = :n "
                                                   "AND DTVIGFIMANTERIOR IS NOT NULL AND DTVIGFIM = :fimMovido"),
                                    {{QStringLiteral("e"), a[size_t(d.FieldByName(QStringLiteral("CODIGOESCRIT")).Index())]},
                                     {QStringLiteral("c"), a[size_t(d.FieldByName(QStringLiteral("CODIGOCONTRATO")).Index())]},
                                     {QStringLiteral("n"), n - 1},
                                     {QStringLiteral("fimMovido"), ini.addDays(-1)}});
            // Only marks that a reload is due. nClientDataSetAfterDelete does it, once the delete
            // has finished.
            recarregar_ = true;
        });
}

void TnKivDMCONTRATOLOCACAO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    nClientDataSet.LogChanges = false;  // the main dataset keeps no change log
    if (TnAcaoFormularioTabela* a = AcaoFormulario(QStringLiteral("ActConsultar"))) a->Enabled = false;
    // These two are filled by code: DTREAJUST when the user leaves DTVIGINI, and REAJUST in
    // nClientDataSetBeforePost.
    for (const char* c : {"DTREAJUST", "REAJUST"}) EdEnabledField(QLatin1String(c), false);
    ConfigurarCampoIncidTaxaAdmin();
}

void TnKivDMCONTRATOLOCACAO::ConfigurarCampo(TnField* campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    if (nClientDataSet.State() != dsInsert && !Bypass()) {
        const TnField& t = Campo(QStringLiteral("TIPOGARANTIA"));
        if (!t.AsString().trimmed().isEmpty()) TiposGarantia(t.AsInteger());
    }
    // The order matters. This call refreshes bloqueado_ and may enable the fields in bulk; the
    // next one reads that flag and closes INCIDTAXADMIN again when there is no bonus.
    DesabilitarCamposContratoLocacao();
    ConfigurarCampoIncidTaxaAdmin();
}

void TnKivDMCONTRATOLOCACAO::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
    TnClientDataSet& ds = nClientDataSet;
    // Proposes the property's listed rent on a new row, but only while the rent is zero, so an
    // amount already entered is kept. A property without a row in IMOVELVALORES gives zero.
    if (ds.State() == dsInsert && !Bypass() && Campo(QStringLiteral("VLRALUGUEL")).AsMoney().isZero()) {
        auto q = Nutildb::ExecutarSQL(
            QStringLiteral("SELECT VLRLOCACAO FROM IMOVELVALORES WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i"),
            {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()}, {QStringLiteral("i"), imovel()}});
        Campo(QStringLiteral("VLRALUGUEL")).SetAsMoney(q->IsEmpty() ? Money() : q->Fields(0).AsMoney());
    }
}

void TnKivDMCONTRATOLOCACAO::PegarTaxasADM() {
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT T1.PORCPADRTXADMIN, T1.PORCMINTXADMIN FROM EMPRESACONFIGURACAO T1 WHERE T1.CODIGOESCRIT = :CODIGOESCRIT "),
        {{QStringLiteral("CODIGOESCRIT"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()}});
    // An office without a configuration row gets zero for both rates: no proposed fee, and a
    // minimum that no positive percentage can fall below.
    FTaxaADMPadrao = q->IsEmpty() ? Decimal6() : q->Fields(0).AsDecimal6();
    FTaxaADMMinima = q->IsEmpty() ? Decimal6() : q->Fields(1).AsDecimal6();
}

// Recomputes the amount from the percentage; the opposite direction is the exit handler of
// VLRTAXADMIN. Outside insert and edit it does nothing, so handlers can call it without checking
// the state.
void TnKivDMCONTRATOLOCACAO::RecalcularTaxaAdmin() {
    if (editando(nClientDataSet)) Campo(QStringLiteral("VLRTAXADMIN")).SetAsMoney(CalculoValorTaxAdmin(base()));
}

void TnKivDMCONTRATOLOCACAO::ConfigurarCampoIncidTaxaAdmin() {
    // Without a bonus both incidences give the same base, so there is nothing to choose. The lock
    // closes the field but does not change whether it is required.
    const bool comBonificacao = Campo(QStringLiteral("VLRBONIFICACAO")).AsMoney() > Money();
    EdEnabledField(QStringLiteral("INCIDTAXADMIN"), comBonificacao && !bloqueado_);
    EdRequiredField(QStringLiteral("INCIDTAXADMIN"), comBonificacao);
}

void TnKivDMCONTRATOLOCACAO::aplicarCaucao(int tipo) {
    // Only type 2 opens the deposit amount, and only on an unlocked row; types 0, 1 and 3 close
    // it. Any other type leaves the field as it was.
    if (tipo >= 0 && tipo <= 3) EdEnabledField(QStringLiteral("VLRCAUCAO"), tipo == 2 && !bloqueado_);
}

void TnKivDMCONTRATOLOCACAO::TiposGarantia(int tipo) {
    if (Bypass()) return;
    // The guarantee and guarantor tabs belong to the contract screen, so they are switched through
    // the master: type 0 shows the first, type 1 the second, types 2 and 3 neither. Opened without
    // a master, only the deposit field is adjusted.
    if (TnDMClientDataSet* m = DmMaster()) {
        switch (tipo) {
        case 0:
            m->EdVisibleDetalhe(QStringLiteral("TnKivDMCONTRATOGARANTIA"), true);
            m->EdVisibleDetalhe(QStringLiteral("TnKivDMCONTRATOFIADOR"), false);
            break;
        case 1:
            m->EdVisibleDetalhe(QStringLiteral("TnKivDMCONTRATOGARANTIA"), false);
            m->EdVisibleDetalhe(QStringLiteral("TnKivDMCONTRATOFIADOR"), true);
            break;
        case 2:
        case 3:
            m->EdVisibleDetalhe(QStringLiteral("TnKivDMCONTRATOGARANTIA"), false);
            m->EdVisibleDetalhe(QStringLiteral("TnKivDMCONTRATOFIADOR"), false);
            break;
        default: break;
        }
    }
    aplicarCaucao(tipo);
}

// Counts by office, property, contract and amendment number. The same count decides both the lock
// on the terms and whether the amendment may be deleted.
int TnKivDMCONTRATOLOCACAO::RecibosDoAditivo() const {
    return nKivContrato::ContarRecibos(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(), imovel(),
                                       Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger(),
                                       Campo(QStringLiteral("CODIGOCONTRATOLOCACAO")).AsInteger());
}

void TnKivDMCONTRATOLOCACAO::habilitarProprios(bool habilitar) {
    for (const auto& f : nClientDataSet.Campos()) EdEnabledField(f->FieldName(), habilitar);
    // Must follow the loop, which would otherwise leave these open. The amendment number is
    // assigned automatically and the other three are filled by code.
    for (const char* c : {"CODIGOCONTRATOLOCACAO", "DTREAJUST", "REAJUST", "VALORREAJUST"}) EdEnabledField(QLatin1String(c), false);
}

// An amendment with receipts, or one that is not the contract's latest, keeps its terms.
// Opened on its own (no contract screen), the module locks its own fields.
void TnKivDMCONTRATOLOCACAO::DesabilitarCamposContratoLocacao() {
    const TnClientDataSet& ds = nClientDataSet;
    if (ds.IsEmpty() || ds.State() == dsInsert) {
        // A new row is never locked. The fields are not touched here because
        // nClientDataSetBeforeInsert has already opened them.
        bloqueado_ = false;
        return;
    }
    // A terminated contract keeps its terms.
    const TnDMClientDataSet* m = DmMaster();
    const TnField* baixado = m ? m->nClientDataSet.FindField(QStringLiteral("BAIXADO")) : nullptr;
    bloqueado_ = (baixado && baixado->AsString() == u"1") || RecibosDoAditivo() > 0;
    // The query runs only if nothing else has locked the row and more than one amendment is
    // loaded. With amendments 1 to 3 stored, row 2 is locked because 3 is greater than 2, and row
    // 3 stays open.
    if (!bloqueado_ && ds.RecordCount() > 1) {
        auto q = Nutildb::ExecutarSQL(
            QStringLiteral("SELECT MAX(CODIGOCONTRATOLOCACAO) FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c"),
            {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()},
             {QStringLiteral("c"), Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger()}});
        bloqueado_ = q->Fields(0).AsInteger() > Campo(QStringLiteral("CODIGOCONTRATOLOCACAO")).AsInteger();
    }
    if (TnKivDMCONTRATOINQUILINO* tela = master())
        tela->HabilitarLocacao(!bloqueado_);
    else
        habilitarProprios(!bloqueado_);
    // Enabling the fields in bulk also opens VLRCAUCAO, whatever the guarantee type, so the rule
    // for the deposit is applied again. On a locked row it stays closed.
    if (!bloqueado_) {
        const TnField& t = Campo(QStringLiteral("TIPOGARANTIA"));
        if (!t.AsString().trimmed().isEmpty()) aplicarCaucao(t.AsInteger());
    }
}

void TnKivDMCONTRATOLOCACAO::nClientDataSetNewRecord(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetNewRecord(ds);
    if (Bypass()) return;
    PegarTaxasADM();
    Campo(QStringLiteral("PERTAXADMIN")).SetAsDecimal6(FTaxaADMPadrao);
    // Set here explicitly because the recalculation tied to PERTAXADMIN runs when the user leaves
    // the field, not when code assigns it. The percentage must be assigned first, since the
    // calculation reads it.
    Campo(QStringLiteral("VLRTAXADMIN")).SetAsMoney(CalculoValorTaxAdmin(base()));
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT TAXAMULTAPADRAO FROM EMPRESACONFIGURACAO WHERE CODIGOESCRIT = :e"),
                                  {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()}});
    // A missing or null default leaves PERCMULTA as it is instead of writing a zero.
    if (!q->IsEmpty() && !q->Fields(0).IsNull()) Campo(QStringLiteral("PERCMULTA")).SetAsDecimal6(q->Fields(0).AsDecimal6());
}

void TnKivDMCONTRATOLOCACAO::nClientDataSetCalcFields(TnClientDataSet& ds) {
    // The tenant's net is rent less bonus, and the owner's net also takes off the fee. Rent
    // 1000.00, bonus 100.00 and fee 90.00 give 900.00 and 810.00. The fee is read as stored in the
    // row, not recomputed.
    const Money liquido = Campo(QStringLiteral("VLRALUGUEL")).AsMoney() - Campo(QStringLiteral("VLRBONIFICACAO")).AsMoney();
    ds.GravarCampo(ds.FieldByName(QStringLiteral("LiquidoInquilino")).Index(), QVariant::fromValue(liquido.toDecimal()));
    const Money proprietario = liquido - Campo(QStringLiteral("VLRTAXADMIN")).AsMoney();
    ds.GravarCampo(ds.FieldByName(QStringLiteral("LiquidoProprietario")).Index(), QVariant::fromValue(proprietario.toDecimal()));
}

void TnKivDMCONTRATOLOCACAO::nClientDataSetBeforeInsert(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeInsert(ds);
    if (Bypass()) return;
    // The row shown before the insert may have been locked, so everything is opened for the new
    // one. The contract screen also has guarantor and guarantee parts to open; alone, the module
    // opens only its own fields.
    if (TnKivDMCONTRATOINQUILINO* m = master()) {
        m->HabilitarLocacao(true);
        m->HabilitarFiador(true);
        m->HabilitarGarantia(true);
    } else {
        habilitarProprios(true);
    }
    // Cleared along with the fields, since the deposit and incidence rules read this flag and
    // would otherwise keep those two closed on the new row.
    bloqueado_ = false;
}

// Returns the rent of the nearest lower amendment number: the descending order with "first 1"
// picks it even if the numbers have a gap.
QString TnKivDMCONTRATOLOCACAO::GetSQLContratoLocacao() {
    return QStringLiteral(
        "select first 1 VLRALUGUEL from CONTRATOLOCACAO where CODIGOESCRIT = :pCODIGOESCRIT   and CODIGOCONTRATO = :pCODIGOCONTRATO "
        "and CODIGOCONTRATOLOCACAO < :pCODIGOCONTRATOLOCACAO order by CODIGOESCRIT,CODIGOCONTRATO,CODIGOCONTRATOLOCACAO desc");
}

// The readjustment is measured against the amendment before this one (also when this one,
// already stored, is edited again).
void TnKivDMCONTRATOLOCACAO::nClientDataSetBeforePost(TnClientDataSet& ds) {
    const TnField& numero = Campo(QStringLiteral("CODIGOCONTRATOLOCACAO"));
    // A row whose number is still null is compared with the highest stored amendment, because
    // INT_MAX stands above any number in use.
    auto q = Nutildb::ExecutarSQL(GetSQLContratoLocacao(),
                                  {{QStringLiteral("pCODIGOESCRIT"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()},
                                   {QStringLiteral("pCODIGOCONTRATO"), Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger()},
                                   {QStringLiteral("pCODIGOCONTRATOLOCACAO"), numero.IsNull() ? INT_MAX : numero.AsInteger()}});
    const Money anterior = q->IsEmpty() ? Money() : q->Fields(0).AsMoney();
    // With no previous amendment, or a previous rent of zero, there is nothing to measure against,
    // and both readjustment fields keep their values.
    if (anterior > Money()) {
        const Money aluguel = Campo(QStringLiteral("VLRALUGUEL")).AsMoney();
        Campo(QStringLiteral("VALORREAJUST")).SetAsMoney(Nutil::RoundValor(aluguel - anterior, 2));
        // The new rent as a percentage of the old one, less 100, gives the readjustment. From
        // 1000.00 to 1050.00 the ratio is 105, so REAJUST is 5.00 and VALORREAJUST is 50.00. A
        // lower rent gives negative figures.
        const Decimal6 razao = aluguel.comoPercentualDe<Decimal6::escala>(anterior);
        Campo(QStringLiteral("REAJUST")).SetAsDecimal6(Nutil::RoundValor(razao - Decimal6::fromInt(100), 2));
    }
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

void TnKivDMCONTRATOLOCACAO::nClientDataSetAfterPost(TnClientDataSet& ds) {
    // Copied and cleared before anything else runs, so that neither the inherited handler nor the
    // refresh finds a move that has already been written. The copy is kept for the message.
    const std::optional<Movimento> mov = movimentoPendente_;
    movimentoPendente_.reset();
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    if (mov) {
        Ndialogs::nShowMessage(kMensagemMovimento + kiv::FormatarData(mov->novoFim));
        Refresh();  // shows the previous amendment's new end
    }
}

void TnKivDMCONTRATOLOCACAO::nClientDataSetAfterCancel(TnClientDataSet& ds) {
    // The row may have passed ValidarDado before being cancelled, and its move must not stay
    // behind for a later save.
    movimentoPendente_.reset();
    TnDMClientDataSet::nClientDataSetAfterCancel(ds);
    if (Bypass()) return;
    // The insert being cancelled may have opened fields on the contract screen, so the master is
    // asked to configure them again for the row now current.
    if (TnDMClientDataSet* m = DmMaster()) m->ConfigurarCampo(nullptr);
}

void TnKivDMCONTRATOLOCACAO::nClientDataSetAfterScroll(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    if (Bypass()) return;
    if (TnDMClientDataSet* m = DmMaster()) m->AtualizaDmMaster();
}

void TnKivDMCONTRATOLOCACAO::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    // Done before the Bypass return, so a move left by an earlier save that failed cannot be
    // written along with this row.
    movimentoPendente_.reset();
    if (Bypass()) return;
    const TnField& pct = Campo(QStringLiteral("PERTAXADMIN"));
    // A user whose right has the value 8 is exempt from the minimum. Both sides are rounded to
    // four places, so small differences from a worked-back percentage do not count: 7.99996 passes
    // a minimum of 8.
    if (PegarDireito(QStringLiteral("nKivDireitoTaxaADM")) != u"8" &&
        Nutil::RoundValor(pct.AsDecimal6(), 4) < Nutil::RoundValor(FTaxaADMMinima, 4))
        EnField(pct, kTaxaMinima);
    const QDate cIni = Campo(QStringLiteral("DTCONTRATOINI")).AsDate(), cFim = Campo(QStringLiteral("DTCONTRATOFIM")).AsDate();
    const QDate vIni = Campo(QStringLiteral("DTVIGINI")).AsDate(), vFim = Campo(QStringLiteral("DTVIGFIM")).AsDate();
    if (cIni > cFim) EnField(Campo(QStringLiteral("DTCONTRATOINI")), kDatasContrato);
    // Both limits are inclusive. For a contract from 01/01/2024 to 31/12/2024, an amendment may
    // start on 31/12/2024 but not on 01/01/2025. Equal start and end dates are also accepted,
    // giving a period of one day.
    if (vIni < cIni || vIni > cFim) EnField(Campo(QStringLiteral("DTVIGINI")), kInicioForaContrato);
    if (vFim > cFim || vFim < cIni) EnField(Campo(QStringLiteral("DTVIGFIM")), kFimForaContrato);
    if (vIni > vFim) EnField(Campo(QStringLiteral("DTVIGINI")), kDatasAditivo);
    // The first amendment has no predecessor to be checked against or to shorten.
    if (!nClientDataSet.IsEmpty() && Campo(QStringLiteral("CODIGOCONTRATOLOCACAO")).AsInteger() > 1) ValidarDataVigencia();
    ValidarImovelReservado();
}

// Compares the row with the previous amendment as stored now, so that a move already
// made is seen and never made twice.
void TnKivDMCONTRATOLOCACAO::ValidarDataVigencia() {
    const int escrit = Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(), contrato = Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger();
    const int anterior = Campo(QStringLiteral("CODIGOCONTRATOLOCACAO")).AsInteger() - 1;
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT DTVIGINI, DTVIGFIM, DTCONTRATOINI, DTCONTRATOFIM FROM CONTRATOLOCACAO "
                                                 "WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c AND CODIGOCONTRATOLOCACAO = :n"),
                                  {{QStringLiteral("e"), escrit}, {QStringLiteral("c"), contrato}, {QStringLiteral("n"), anterior}});
    // The predecessor is looked up by the exact number before this one. If that row is not stored,
    // there is no comparison and no move.
    if (q->IsEmpty()) return;
    const QDate pVigIni = q->Fields(0).AsDate(), pVigFim = q->Fields(1).AsDate(), pIni = q->Fields(2).AsDate(),
                pFim = q->Fields(3).AsDate();
    // This start also decides the move at the end of the method. If the previous amendment ends on
    // 31/12/2024 and this one starts on 01/07/2024, the previous end becomes 30/06/2024. Saving
    // again finds that end already before the start and records no second move.
    const QDate vIni = Campo(QStringLiteral("DTVIGINI")).AsDate();
    if (vIni < pVigIni) EnField(Campo(QStringLiteral("DTVIGINI")), kInicioAnterior + QString::number(anterior));
    // The contract dates must repeat the previous ones only while the contract starts before the
    // previous contract's end. After a contract from 01/01/2024 to 31/12/2024, one starting on
    // 01/01/2025 counts as a new term and may bring its own dates.
    if (Campo(QStringLiteral("DTCONTRATOINI")).AsDate() < pFim) {
        if (Campo(QStringLiteral("DTCONTRATOINI")).AsDate() != pIni) EnField(Campo(QStringLiteral("DTCONTRATOINI")), kContratoIniDiferente);
        if (Campo(QStringLiteral("DTCONTRATOFIM")).AsDate() != pFim) EnField(Campo(QStringLiteral("DTCONTRATOFIM")), kContratoFimDiferente);
    }
    // The move is written with the row (same transaction), never before a later check.
    if (vIni <= pVigFim) movimentoPendente_ = Movimento{escrit, contrato, anterior, vIni.addDays(-1)};
}

// The end in force is saved to DTVIGFIMANTERIOR in the same statement that replaces it, which is
// what lets a later delete restore it. Called from the write hook, so it is kept or undone
// together with the amendment's row.
void TnKivDMCONTRATOLOCACAO::AlterarDataVigencia(int escrit, int contrato, int aditivo, const QDate& novoFim) {
    // A previous amendment already ending there keeps the end it had before (a retry
    // never overwrites it with the moved end).
    Nutildb::ExecuteCommand(
        QStringLiteral(
            "UPDATE CONTRATOLOCACAO SET DTVIGFIMANTERIOR = DTVIGFIM, DTVIGFIM = :DTVIGFIM WHERE (CODIGOESCRIT = :CODIGOESCRIT) "
            "AND (CODIGOCONTRATO = :CODIGOCONTRATO) AND (CODIGOCONTRATOLOCACAO = :CODIGOCONTRATOLOCACAO) AND (DTVIGFIM <> :DTVIGFIM)"),
        {{QStringLiteral("DTVIGFIM"), novoFim},
         {QStringLiteral("CODIGOESCRIT"), escrit},
         {QStringLiteral("CODIGOCONTRATO"), contrato},
         {QStringLiteral("CODIGOCONTRATOLOCACAO"), aditivo}});
}

void TnKivDMCONTRATOLOCACAO::ValidarImovelReservado() {
    // Tests the period of the amendment, not that of the whole contract. The error is thrown for
    // the row as a whole, as no single field is at fault.
    if (EHImovelReservado(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(), imovel(), Campo(QStringLiteral("DTVIGINI")).AsDate(),
                          Campo(QStringLiteral("DTVIGFIM")).AsDate()))
        throw kiv::Erro(kImovelReservado);
}

void TnKivDMCONTRATOLOCACAO::ValidarDelLocacao() {
    // An empty dataset passes, since there is no amendment whose receipts could be counted.
    if (!nClientDataSet.IsEmpty() && RecibosDoAditivo() > 0) throw kiv::Erro(kExcluirComRecibo);
}

void TnKivDMCONTRATOLOCACAO::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT MAX(CODIGOCONTRATOLOCACAO) FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c"),
        {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()},
         {QStringLiteral("c"), Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger()}});
    // Only the highest stored number may go. Removing a middle amendment would break the chain,
    // because a delete restores only the end of the amendment right before it. The maximum comes
    // from the table, so amendments that are not loaded count too.
    if (q->Fields(0).AsInteger() > Campo(QStringLiteral("CODIGOCONTRATOLOCACAO")).AsInteger()) throw kiv::Erro(kExcluirIntermediario);
    ValidarDelLocacao();
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
}

void TnKivDMCONTRATOLOCACAO::nClientDataSetAfterDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
    if (recarregar_) {
        // Cleared before the reload so that one delete causes one refresh only.
        recarregar_ = false;
        Refresh();  // shows the previous amendment's restored end
    }
}

KIV_REGISTRAR_MODULO(TnKivDMCONTRATOLOCACAO)

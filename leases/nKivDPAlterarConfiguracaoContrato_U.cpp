/*
 * Lists a company's open contracts in an editable grid and writes the changed billing settings
 * back. Executar loads the rows through CarregarInquilinos; the dataset events then mark each row
 * the user edits in TEMALTERACAO. Saving walks the marked rows, merges each with its stored values
 * in efetiva, checks it in validar, and calls gravar for the collected rows inside one transaction
 * before loading again. FCarregandoInquilinos keeps the events quiet during a load, so that loaded
 * rows do not count as edits.
 */
#include "EscopoTransacao.h"
#include "nKivDPAlterarConfiguracaoContrato_U.h"

#include "Dialogos.h"
#include "Nutildb.h"
#include "nKivContratoComum.h"
#include "NutilSQL.h"
#include "SqlLocacao.h"
#include "TnDMClientDataSet.h"
#include "nKivDMCONTRATOCONFIGURACAO_U.h"

#include <optional>

const QString TnKivDPAlterarConfiguracaoContrato::kBoletoInvalido = QStringLiteral("Código de configuração do boleto inválido. Verifique.");

namespace {
using nKivContrato::AplicarDicionario;
// Separates an empty cell from a zero: null or blank text gives nullopt, while a typed 0 gives 0
// and goes on to the range checks.
std::optional<int> inteiro(const TnField& f) {
    if (f.IsNull() || f.AsString().trimmed().isEmpty()) return std::nullopt;
    return f.AsInteger();
}
// Turns an empty optional into an invalid QVariant, the null parameter that lets COALESCE in
// gravar keep the stored column.
QVariant nulo(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }
}  // namespace

// A changed row as it will be stored: the grid's value, or the stored one for an empty cell.
struct TnKivDPAlterarConfiguracaoContrato::TConfiguracao {
    // The key of the row, used to read the stored values and again in the WHERE of the update.
    int escrit = 0, contrato = 0;
    // The grid's cells; nullopt means the cell was empty and the stored value holds.
    std::optional<int> tipo, cfgBoleto, retirar, repasse, vencimento, considera, dtRepasse, dtBonif, dtVenc, dtMulta;
    QString enviar;
    // stored
    int tipoAtual = 0, vencimentoAtual = 0, dtBonifAtual = 0, dtVencAtual = 0, cfgAtual = 0, retirarAtual = 0;
    QString enviarAtual;
    // With an empty cell and a stored 2 the result is 2; with 1 in the cell it is 1 whatever is
    // stored. Both validar and gravar decide by this value, so they agree on whether the row is a
    // bank slip.
    int tipoFinal() const { return tipo.value_or(tipoAtual); }
};

void TnKivDPAlterarConfiguracaoContrato::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPAlterarConfiguracaoContrato>(lista, exec, host,
                                                  {.categoria = QStringLiteral("02 Movimentos\\01 Contratos\\"),
                                                   .caption = QStringLiteral("Configurações"),
                                                   .index = 3,
                                                   .modulos = TnConjuntoModulos{52}});
}

// Sets up the parameters first, then the grid's fields, then the events. The field names must
// match the column names that CarregarInquilinos selects, since the rows are loaded straight from
// that query.
void TnKivDPAlterarConfiguracaoContrato::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Configurações de Contratos");
    auto& p = npqPowerParam;
    // Mandatory but hidden, so the user cannot fill it in on the form; ExecutarExterno and
    // DepoisCriarFiltro call EmpresaDaSelecao before relying on it.
    p.Adicionar({.alias = QStringLiteral("pCodigoEscrit"),
                 .caption = QStringLiteral("Empresa"),
                 .posicao = 0,
                 .dicionario = QStringLiteral("CodigoEscrit"),
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .visivel = false});
    // With 1 the grid shows the stored settings; with 0 it shows empty cells, for contracts that
    // have no slip configuration yet.
    p.Adicionar({.alias = QStringLiteral("pMostraCadastradas"),
                 .caption = QStringLiteral("Monstrar Conf. Cadastradas?"),
                 .posicao = 1,
                 .dicionario = QStringLiteral("DICSIMNAO"),
                 .obrigatorio = true,
                 .padrao = QStringLiteral("1"),
                 .ctrl = ntcComboBox,
                 .nomesValores = QStringLiteral("0=Não;1=Sim")});
    // The value -1 stands for both types and adds no condition to the query.
    p.Adicionar({.alias = QStringLiteral("pTipoCobranca"),
                 .caption = QStringLiteral("Tipo Cobrança"),
                 .posicao = 2,
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .hint = QStringLiteral("Informe o tipo de cobrança."),
                 .padrao = QStringLiteral("-1"),
                 .ctrl = ntcComboBox,
                 .nomesValores = QStringLiteral("1=Carteira;2=Boleto Bancário;-1=Todos")});
    // Optional: left blank, it puts no restriction on the contracts.
    p.Adicionar({.alias = QStringLiteral("pCodigoContrato"),
                 .caption = QStringLiteral("Contrato(s)"),
                 .posicao = 3,
                 .dicionario = QStringLiteral("CODIGOCONTRATO"),
                 .hint = QStringLiteral("Selecione os contratos que deseja fazer a alteração."),
                 .consulta = QStringLiteral("TnKivDCCONTRATO"),
                 .consultaCampos = QStringLiteral("CODIGOCONTRATO"),
                 .multiSelecao = true});
    p.OnParamChange.Ligar([this](TnpqPowerParam&, TnPowerParamItem& item) { DoParamChange(item); });

    TnClientDataSet& ds = nClientDataSet;
    // The two key columns stay out of sight, yet efetiva needs them to find the stored row.
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGOCONTRATO")).Visible = false;
    // The 60 characters match the CAST to VARCHAR(60) in the query.
    ds.AdicionarTexto(QStringLiteral("CONTRATO"), 60).DisplayLabel = QStringLiteral("Contrato / Inquilino");
    TnField& tipo = ds.AddField(QStringLiteral("TIPOCOBRANCA"), TnTipoCampo::SmallInt);
    AplicarDicionario(tipo, "TIPOCOBRANCA");
    // Falls back to the two types that validar accepts when the dictionary brings no list of
    // values.
    if (tipo.Definicao.NomesValores.isEmpty()) tipo.Definicao.NomesValores = QStringLiteral("1=Carteira;2=Boleto Bancário");
    TnField& cfg = ds.AdicionarInteiro(QStringLiteral("CODIGOEMPRESACFGBOLETO"));
    AplicarDicionario(cfg, "CODIGOEMPRESACFGBOLETO");
    // Gives the cell the button that nDBGridEditButtonClick answers.
    cfg.Definicao.BotaoEdicao = true;
    TnField& enviar = ds.AdicionarTexto(QStringLiteral("ENVIARCORRESPONDENCIA"), 1);
    AplicarDicionario(enviar, "DICSIMNAO");
    enviar.DisplayLabel = QStringLiteral("Enviar Correspondência?");
    TnField& retirar = ds.AdicionarInteiro(QStringLiteral("RETIRARCORRESPONDENCIA"));
    retirar.DisplayLabel = QStringLiteral("Retirar Correspondência");
    // Value 3 has an extra condition on saving: validar checks the contract's e-mail when
    // correspondence is to be sent.
    retirar.Definicao.NomesValores = QStringLiteral("1=Imobiliária;2=Correios;3=E-Doc");
    // The row's change mark: the query loads it as 0, AfterEdit sets it to 1, and the save skips
    // rows without the 1.
    ds.AdicionarTexto(QStringLiteral("TEMALTERACAO"), 1).Visible = false;
    // Adds a month column; validar accepts 0 to 2 in it.
    auto mes = [&](const char* nome, const char* rotulo) {
        TnField& f = ds.AddField(QLatin1String(nome), TnTipoCampo::SmallInt);
        AplicarDicionario(f, "MESCOMPETENCIA");
        f.DisplayLabel = QString::fromUtf8(rotulo);
    };
    // Adds a day-of-month column; validar accepts 1 to 31 in it.
    auto dia = [&](const char* nome, const char* rotulo) {
        TnField& f = ds.AdicionarInteiro(QLatin1String(nome));
        AplicarDicionario(f, "DICDIA");
        f.DisplayLabel = QString::fromUtf8(rotulo);
    };
    mes("REPASSE", "Mês Repasse");
    dia("DTREPASSE", "Dia de Repasse");
    mes("VENCIMENTO", "Mês Vencimento");
    TnField& considera = ds.AddField(QStringLiteral("CONSIDERA"), TnTipoCampo::SmallInt);
    AplicarDicionario(considera, "TIPODIA");
    considera.DisplayLabel = QStringLiteral("Dia Considerado");
    dia("DTVENCBONIF", "Dia Venc. Bonificação");
    dia("DTVENCIMENTO", "Dia de Vencimento");
    dia("DTVENCMULTA", "Dia Venc. Multa");
    ds.CreateDataSet();
    // This text is put together by the query from several tables, so there is no column to write
    // it back to.
    ds.FieldByName(QStringLiteral("CONTRATO")).ReadOnly = true;

    // Marks the row as soon as editing starts, not when a value differs, so a row opened and left
    // as it was is still checked and written. The form's own change mark goes up with it, since
    // actGravarExecute returns early without it.
    ds.AfterEdit.Ligar([this](TnClientDataSet& d) {
        if (FCarregandoInquilinos) return;
        d.FieldByName(QStringLiteral("TEMALTERACAO")).SetAsString(QStringLiteral("1"));
        SetTemAlteracao(true);
    });
    // Type 1 has no slip, so choosing it empties the slip code already in the row.
    tipo.OnChange.Ligar([this](TnField& f) {
        if (!FCarregandoInquilinos && f.AsInteger() == 1) nClientDataSet.FieldByName(QStringLiteral("CODIGOEMPRESACFGBOLETO")).Clear();
    });
    // The counterpart of the handler above: a slip code entered while the row's type is 1 is
    // emptied again. The null test ends the matter if Clear raises the event once more.
    cfg.OnChange.Ligar([this](TnField& f) {
        if (!FCarregandoInquilinos && !f.IsNull() && nClientDataSet.FieldByName(QStringLiteral("TIPOCOBRANCA")).AsInteger() == 1) f.Clear();
    });
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetPesquisa(false);
    SetTemAlteracao(false);
}

void TnKivDPAlterarConfiguracaoContrato::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    // The grid's tab is created only when there is none, so configuring the form again does not
    // add a second one.
    if (Tabs().empty()) ColocarGrade(CriarTab(QStringLiteral("Configurações Contratos")));
    SetTemAlteracao(false);
}

// Ties the collection type filter to the choice of showing stored settings, because
// CarregarInquilinos ignores the type when they are not shown.
void TnKivDPAlterarConfiguracaoContrato::DoParamChange(TnPowerParamItem& item) {
    if (item.Alias.compare(QStringLiteral("pMostraCadastradas"), Qt::CaseInsensitive) == 0 && item.Value() == u"0") {
        // The value is set before the item is disabled: should the assignment raise this handler
        // again for pTipoCobranca, that inner call enables the item, and the next line still has
        // the last word.
        Item(QStringLiteral("pTipoCobranca")).SetAsString(QStringLiteral("-1"));
        Item(QStringLiteral("pTipoCobranca")).Enabled = false;
    } else {
        Item(QStringLiteral("pTipoCobranca")).Enabled = true;
    }
}

// Keeps the grid's controls disabled during the load and enables them again on success and on
// failure alike.
void TnKivDPAlterarConfiguracaoContrato::Executar() {
    TnDMPowerParamTab::Executar();
    TnClientDataSet& ds = nClientDataSet;
    ds.DisableControls();
    try {
        CarregarInquilinos();
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
}

// Builds the condition and the column list from the parameters, runs the query and fills the grid,
// replacing what it held. The joins are inner, so a contract without its property, property type,
// person or configuration row does not appear; contracts whose BAIXADO is not 0 are left out too.
void TnKivDPAlterarConfiguracaoContrato::CarregarInquilinos() {
    const int escrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    if (escrit <= 0) EnParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("Informe a empresa."));
    const bool cadastradas = Param(QStringLiteral("pMostraCadastradas")) != u"0";
    QString condicao;
    const QString contratos = Param(QStringLiteral("pCodigoContrato")).trimmed();
    if (!contratos.isEmpty()) {
        // An interval that cannot be read raises an error, which is shown at the contracts
        // parameter instead of as a general failure.
        try {
            condicao = Nutilinclusao::FilterInterval(contratos, QStringLiteral("T1.CODIGOCONTRATO"));
        } catch (const kiv::Erro& e) {
            EnParam(QStringLiteral("pCodigoContrato"), e.mensagem());
        }
    }
    kiv::db::Parametros p{{QStringLiteral("CodigoEscrit"), escrit}};
    const int tipo = Item(QStringLiteral("pTipoCobranca")).GetAsInteger();
    // The type narrows the list only when stored settings are shown. The parameter is bound in the
    // same branch that adds its placeholder, so the statement and the list p stay in step.
    if (cadastradas && tipo != -1 && Param(QStringLiteral("pTipoCobranca")).trimmed() != u"-1") {
        condicao += QStringLiteral(" AND T5.TIPOCOBRANCA = :TIPOCOBRANCA");
        p.emplace_back(QStringLiteral("TIPOCOBRANCA"), tipo);
    }
    // Without the stored values only contracts without a slip configuration are listed, empty.
    if (!cadastradas) condicao += QStringLiteral(" AND COALESCE(T5.CODIGOEMPRESACFGBOLETO, 0) = 0");
    // Gives each column its grid name in both modes: REPASSE becomes "T5.REPASSE REPASSE" with
    // stored values and "NULL REPASSE" without them, so the query has the same shape either way.
    auto valor = [&](const char* coluna, const char* campo) {
        return cadastradas ? QStringLiteral("%1 %2").arg(QLatin1String(coluna), QLatin1String(campo))
                           : QStringLiteral("NULL %1").arg(QLatin1String(campo));
    };
    // NULLIF turns a stored 0 in the slip code or the type into an empty cell, as 0 is not a
    // choice for either.
    const QStringList valores{valor("NULLIF(T5.CODIGOEMPRESACFGBOLETO, 0)", "CODIGOEMPRESACFGBOLETO"),
                              valor("NULLIF(T5.TIPOCOBRANCA, 0)", "TIPOCOBRANCA"),
                              valor("T5.CORRESPINQUILINO", "RETIRARCORRESPONDENCIA"),
                              valor("T5.ENVIACORRESPINQUILINO", "ENVIARCORRESPONDENCIA"),
                              valor("T5.DTREPASSE", "DTREPASSE"),
                              valor("T5.DTVENCBONIF", "DTVENCBONIF"),
                              valor("T5.DTVENCIMENTO", "DTVENCIMENTO"),
                              valor("T5.DTVENCMULTA", "DTVENCMULTA"),
                              valor("T5.REPASSE", "REPASSE"),
                              valor("T5.VENCIMENTO", "VENCIMENTO"),
                              valor("T5.CONSIDERA", "CONSIDERA")};
    // The rows load at once: the statement gives every column its grid name and size.
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT T1.CodigoEscrit, T1.CODIGOCONTRATO, %1, '0' TEMALTERACAO, "
                       "CAST(SUBSTRING(T1.CODIGOCONTRATO||' - '||T3.DSTPIMOVEL||' / '|| T4.CODIGOPESSOAFIN||'-'||T4.NOME FROM 1 FOR 60) AS "
                       "VARCHAR(60)) CONTRATO "
                       "FROM CONTRATO T1 JOIN IMOVEL T2 ON (T2.CodigoEscrit = T1.CodigoEscrit AND T2.CODIGOIMOVEL = T1.CODIGOIMOVEL) "
                       "JOIN TPIMOVEL T3 ON (T3.CODIGOTPIMOVEL = T2.CODIGOTPIMOVEL) JOIN PESSOAFINANCEIRO T4 ON (T4.CODIGOPESSOAFIN = "
                       "T1.CODIGOPESSOAFIN) "
                       "JOIN CONTRATOCONFIGURACAO T5 ON (T5.CODIGOCONTRATO = T1.CODIGOCONTRATO AND T5.CodigoEscrit = T1.CodigoEscrit) "
                       "WHERE T1.CodigoEscrit = :CodigoEscrit AND T1.BAIXADO = '0' ")
                .arg(valores.join(QStringLiteral(", "))) +
            condicao + QStringLiteral(" ORDER BY T1.CODIGOCONTRATO ASC "),
        p);
    // Must be up before the rows arrive, or the event handlers could mark them as edited and clear
    // slip codes.
    FCarregandoInquilinos = true;
    ConfigurarProgressoTotal(q->RecordCount(), QStringLiteral("Buscando titulos..."));
    SetProgressoVisivel(true);
    try {
        nClientDataSet.CarregarDe(*q);
    } catch (...) {
        // Lowered on failure as well; left up, it would silence the handlers and later edits would
        // not be marked for saving.
        FCarregandoInquilinos = false;
        SetProgressoVisivel(false);
        throw;
    }
    FCarregandoInquilinos = false;
    SetProgressoVisivel(false);
    // Freshly loaded rows carry no edits, so the form's change mark is taken down last.
    SetTemAlteracao(false);
}

// Combines the grid's current row with what the table holds for that contract, so the caller must
// have the cursor on the wanted row. It keeps the two sides apart and leaves the choice between
// them to validar and gravar.
TnKivDPAlterarConfiguracaoContrato::TConfiguracao TnKivDPAlterarConfiguracaoContrato::efetiva() const {
    const TnClientDataSet& ds = nClientDataSet;
    TConfiguracao c;
    c.escrit = ds.FieldByName(QStringLiteral("CodigoEscrit")).AsInteger();
    c.contrato = ds.FieldByName(QStringLiteral("CODIGOCONTRATO")).AsInteger();
    c.tipo = inteiro(ds.FieldByName(QStringLiteral("TIPOCOBRANCA")));
    c.cfgBoleto = inteiro(ds.FieldByName(QStringLiteral("CODIGOEMPRESACFGBOLETO")));
    c.retirar = inteiro(ds.FieldByName(QStringLiteral("RETIRARCORRESPONDENCIA")));
    c.repasse = inteiro(ds.FieldByName(QStringLiteral("REPASSE")));
    c.vencimento = inteiro(ds.FieldByName(QStringLiteral("VENCIMENTO")));
    c.considera = inteiro(ds.FieldByName(QStringLiteral("CONSIDERA")));
    c.dtRepasse = inteiro(ds.FieldByName(QStringLiteral("DTREPASSE")));
    c.dtBonif = inteiro(ds.FieldByName(QStringLiteral("DTVENCBONIF")));
    c.dtVenc = inteiro(ds.FieldByName(QStringLiteral("DTVENCIMENTO")));
    c.dtMulta = inteiro(ds.FieldByName(QStringLiteral("DTVENCMULTA")));
    c.enviar = ds.FieldByName(QStringLiteral("ENVIARCORRESPONDENCIA")).AsString().trimmed();
    // The stored values come from the table and not from the grid, because the grid shows empty
    // cells when stored settings are hidden.
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT TIPOCOBRANCA, VENCIMENTO, DTVENCBONIF, DTVENCIMENTO, CODIGOEMPRESACFGBOLETO, "
                       "ENVIACORRESPINQUILINO, CORRESPINQUILINO FROM CONTRATOCONFIGURACAO WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c"),
        {{QStringLiteral("e"), c.escrit}, {QStringLiteral("c"), c.contrato}});
    // Without a stored row the update would match nothing, so the save stops with the contract's
    // number.
    if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("O contrato %1 não possui configuração.").arg(c.contrato));
    // The positions 0 to 6 follow the SELECT list above; a column added in the middle shifts them.
    c.tipoAtual = q->Fields(0).AsInteger();
    c.vencimentoAtual = q->Fields(1).AsInteger();
    c.dtBonifAtual = q->Fields(2).AsInteger();
    c.dtVencAtual = q->Fields(3).AsInteger();
    c.cfgAtual = q->Fields(4).AsInteger();
    c.enviarAtual = q->Fields(5).AsString();
    c.retirarAtual = q->Fields(6).AsInteger();
    return c;
}

// The rules of the contract's configuration tab, on the values the row will have.
void TnKivDPAlterarConfiguracaoContrato::validar(const TConfiguracao& c) const {
    // Opens each message, since many contracts are saved together and the user has to know which
    // one was refused.
    const QString contrato = QStringLiteral("Contrato %1: ").arg(c.contrato);
    const int tipo = c.tipoFinal();
    // An empty cell over a stored type of 0 ends here, so a row without a type has to be given one
    // before it can be saved.
    if (tipo != 1 && tipo != 2) throw kiv::Erro(contrato + QStringLiteral("informe o tipo de cobrança."));
    if (tipo == 2) {
        // An empty slip cell falls back to the stored code, which is checked just like a typed
        // one.
        const int cfg = c.cfgBoleto.value_or(c.cfgAtual);
        auto q = Nutildb::ExecutarSQL(
            QStringLiteral("SELECT A.CODIGOBANCO FROM EMPRESACFGBOLETO B JOIN PESSOACONTABANC C ON C.CODIGOPESSOAFIN = B.CODIGOESCRIT "
                           "AND C.CODIGOCONTABANC = B.CODIGOCONTABANC JOIN AGENCIABANC A ON A.CODIGOAGENCIABANC = C.CODIGOAGENCIABANC "
                           "WHERE B.CODIGOESCRIT = :e AND B.CODIGOEMPRESACFGBOLETO = :b"),
            {{QStringLiteral("e"), c.escrit}, {QStringLiteral("b"), cfg}});
        // The joins lead from the slip configuration through its account to the agency's bank; a
        // break anywhere on that path, or a null bank, is refused like an unknown code.
        if (cfg <= 0 || q->IsEmpty() || q->Fields(0).IsNull()) throw kiv::Erro(contrato + kBoletoInvalido);
    }
    // Only filled cells are tested: 31 passes, 0 and 32 are refused, and an empty cell is skipped
    // because its stored day stays.
    for (const auto& [v, nome] : {std::pair{c.dtRepasse, "Dia de Repasse"}, std::pair{c.dtBonif, "Dia Venc. Bonificação"},
                                  std::pair{c.dtVenc, "Dia de Vencimento"}, std::pair{c.dtMulta, "Dia Venc. Multa"}})
        if (v && (*v < 1 || *v > 31))
            throw kiv::Erro(contrato + QStringLiteral("o %1 deve estar entre 1 e 31.").arg(QString::fromUtf8(nome)));
    for (const auto& [v, nome] : {std::pair{c.repasse, "Mês Repasse"}, std::pair{c.vencimento, "Mês Vencimento"}})
        if (v && (*v < 0 || *v > 2)) throw kiv::Erro(contrato + QStringLiteral("%1 inválido.").arg(QString::fromUtf8(nome)));
    if (c.considera && (*c.considera < 0 || *c.considera > 1)) throw kiv::Erro(contrato + QStringLiteral("Dia Considerado inválido."));
    // Compares the days the row will end up with, mixing cells and stored values. With the month
    // at Seguinte, a due day of 5 typed over a stored bonus day of 10 is refused, as is 10, while
    // 11 passes. For other months the two days are not compared.
    if (c.vencimento.value_or(c.vencimentoAtual) == int(TMesCompetencia::Seguinte) &&
        c.dtVenc.value_or(c.dtVencAtual) <= c.dtBonif.value_or(c.dtBonifAtual))
        throw kiv::Erro(contrato + TnKivDMCONTRATOCONFIGURACAO::kBonificacaoVencimento);
    // The same fallback for text: an empty cell means the stored answer, so the two checks below
    // also apply to a row whose correspondence fields were not touched.
    const QString enviar = c.enviar.isEmpty() ? c.enviarAtual : c.enviar;
    if (enviar == u"1" && c.retirar.value_or(c.retirarAtual) <= 0)
        throw kiv::Erro(contrato + QStringLiteral("informe como o inquilino retira a correspondência."));
    if (enviar == u"1" && c.retirar.value_or(c.retirarAtual) == 3) {  // E-Doc
        // Caught only to put the contract's number in front of the message.
        try {
            TnKivDMCONTRATOCONFIGURACAO::VerificarEmailEDoc(c.escrit, c.contrato);
        } catch (const kiv::Erro& e) {
            throw kiv::Erro(contrato + e.mensagem());
        }
    }
}

// Updates the row of one contract, with COALESCE keeping the stored column wherever the cell was
// empty. An empty REPASSE cell over a stored 1, for example, runs COALESCE(NULL, REPASSE) and
// leaves 1. A cell therefore cannot be used to erase a value.
void TnKivDPAlterarConfiguracaoContrato::gravar(const TConfiguracao& c) {
    // The slip code is the exception to that rule: a row that is not a bank slip has it set to
    // NULL, even when the type came from the table.
    const bool boleto = c.tipoFinal() == 2;
    Nutildb::ExecuteCommand(
        QStringLiteral("UPDATE CONTRATOCONFIGURACAO SET TIPOCOBRANCA = COALESCE(:TIPOCOBRANCA, TIPOCOBRANCA), "
                       "CODIGOEMPRESACFGBOLETO = %1, ENVIACORRESPINQUILINO = COALESCE(:ENVIA, ENVIACORRESPINQUILINO), "
                       "CORRESPINQUILINO = COALESCE(:CORRESP, CORRESPINQUILINO), REPASSE = COALESCE(:REPASSE, REPASSE), "
                       "DTREPASSE = COALESCE(:DTREPASSE, DTREPASSE), VENCIMENTO = COALESCE(:VENCIMENTO, VENCIMENTO), "
                       "CONSIDERA = COALESCE(:CONSIDERA, CONSIDERA), DTVENCBONIF = COALESCE(:DTVENCBONIF, DTVENCBONIF), "
                       "DTVENCIMENTO = COALESCE(:DTVENCIMENTO, DTVENCIMENTO), DTVENCMULTA = COALESCE(:DTVENCMULTA, DTVENCMULTA) "
                       "WHERE CODIGOESCRIT = :CodigoEscrit AND CODIGOCONTRATO = :CODIGOCONTRATO")
            .arg(boleto ? QStringLiteral("COALESCE(:CFG, CODIGOEMPRESACFGBOLETO)") : QStringLiteral("NULL")),
        [&] {
            kiv::db::Parametros p{{QStringLiteral("TIPOCOBRANCA"), nulo(c.tipo)},
                                  {QStringLiteral("ENVIA"), c.enviar.isEmpty() ? QVariant() : QVariant(c.enviar)},
                                  {QStringLiteral("CORRESP"), nulo(c.retirar)},
                                  {QStringLiteral("REPASSE"), nulo(c.repasse)},
                                  {QStringLiteral("DTREPASSE"), nulo(c.dtRepasse)},
                                  {QStringLiteral("VENCIMENTO"), nulo(c.vencimento)},
                                  {QStringLiteral("CONSIDERA"), nulo(c.considera)},
                                  {QStringLiteral("DTVENCBONIF"), nulo(c.dtBonif)},
                                  {QStringLiteral("DTVENCIMENTO"), nulo(c.dtVenc)},
                                  {QStringLiteral("DTVENCMULTA"), nulo(c.dtMulta)},
                                  {QStringLiteral("CodigoEscrit"), c.escrit},
                                  {QStringLiteral("CODIGOCONTRATO"), c.contrato}};
            // The :CFG placeholder is in the statement only for a bank slip, so its parameter is
            // added under the same condition.
            if (boleto) p.emplace_back(QStringLiteral("CFG"), nulo(c.cfgBoleto));
            return p;
        }());
}

// Works in two passes, checking and collecting first and writing second, so a refusal on the last
// row comes before any update has run.
void TnKivDPAlterarConfiguracaoContrato::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    TnClientDataSet& ds = nClientDataSet;
    if (!ds.Active() || !TemAlteracao()) return;
    std::vector<TConfiguracao> mudados;
    ds.DisableControls();
    try {
        // efetiva reads from the cursor, which is why the rows are walked in the dataset itself.
        // On a refusal the loop stops there, with the cursor on the refused row and the edits
        // still in the grid.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (ds.FieldByName(QStringLiteral("TEMALTERACAO")).AsString() != u"1") continue;
            TConfiguracao c = efetiva();
            validar(c);
            mudados.push_back(c);
        }
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    // One transaction for all rows: if an update fails, the earlier ones do not stay either.
    kiv::db::NaTransacao(kiv::db::TnDMConexao::Atual(), [&] {
        for (const auto& c : mudados) gravar(c);
    });
    // Loading again shows what was stored and resets the change marks. With stored settings
    // hidden, a contract that has just received a slip configuration drops out of the list.
    CarregarInquilinos();
}

// Drops the edits by reading the table again; nothing has been written before a save, so there is
// nothing to undo there.
void TnKivDPAlterarConfiguracaoContrato::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    SetTemAlteracao(false);
    CarregarInquilinos();
}

// The slip configurations of the row's company, to choose one.
void TnKivDPAlterarConfiguracaoContrato::nDBGridEditButtonClick() {
    // The button acts only for the slip code column.
    if (GradeDoEvento().ColunaSelecionada.compare(QStringLiteral("CODIGOEMPRESACFGBOLETO"), Qt::CaseInsensitive) != 0) return;
    auto* lista = dynamic_cast<TnDMClientDataSet*>(Nutilform::CriarDMSilencioso(QStringLiteral("TnKivDCEMPRESACFGBOLETO")));
    if (!lista) throw kiv::Erro(QStringLiteral("A lista de configurações de boleto não está disponível."));
    const int escrit = nClientDataSet.FieldByName(QStringLiteral("CodigoEscrit")).AsInteger();
    // Limits the list to the company of the row, the same company validar later requires of the
    // code.
    lista->CondicaoExtra = QStringLiteral("t_t.CodigoEscrit = %1").arg(escrit);
    lista->Abrir();
    // The chooser is a replaceable function and may be empty; the first test avoids calling it
    // then, and nothing counts as chosen.
    const bool escolheu = TnDMPowerParam::EscolherDaLista() && TnDMPowerParam::EscolherDaLista()(*lista);
    if (escolheu && !lista->nClientDataSet.IsEmpty()) {
        const int cfg = lista->nClientDataSet.FieldByName(QStringLiteral("CODIGOEMPRESACFGBOLETO")).AsInteger();
        // Entering edit mode raises AfterEdit, which marks the row for saving; a row already being
        // edited is left in its state.
        if (nClientDataSet.State() == dsBrowse) nClientDataSet.Edit();
        nClientDataSet.FieldByName(QStringLiteral("CODIGOEMPRESACFGBOLETO")).SetAsInteger(cfg);
    }
    lista->CondicaoExtra.clear();
    TnRegistro::Atual().Fechar(lista);
}

// Adds no styling of its own to the cells.
void TnKivDPAlterarConfiguracaoContrato::nDBGridDrawColumnCell(int, const TnColunaGrade&, TnEstiloCelulaGrade&) {}

// Acts only on the contracts parameter. The company is taken from the selection first, so the
// filter uses the current one; without a positive company code the filter is left as it came.
void TnKivDPAlterarConfiguracaoContrato::DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) {
    if (item.Alias.compare(QStringLiteral("pCodigoContrato"), Qt::CaseInsensitive) != 0) return;
    nKivContrato::EmpresaDaSelecao(*this);
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    if (empresa > 0) filtro = QStringLiteral("t_t.CodigoEscrit = %1").arg(empresa);
}

// The company has to be in its parameter before the inherited run starts, since that parameter is
// hidden and mandatory.
bool TnKivDPAlterarConfiguracaoContrato::ExecutarExterno() {
    nKivContrato::EmpresaDaSelecao(*this);
    return TnDMPowerParamTab::ExecutarExterno();
}

KIV_REGISTRAR_MODULO(TnKivDPAlterarConfiguracaoContrato)

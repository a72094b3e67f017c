/*
 * Deletes a contract in up to four steps: the payments of its receipts, the receipts, the addenda
 * and the contract itself. Each step can be chosen only with all the ones before it, which
 * AplicarRegras keeps true in the form and actGravar tests again. Executar loads the one chosen
 * contract into nClientDataSet, and the delete button takes its keys from that row rather than
 * from the parameters. Validar runs first, inside the same transaction as the deletions, and then
 * the steps go from the dependent records up to the contract.
 */
#include "EscopoTransacao.h"
#include "nKivDPExclusaoContratos_U.h"

#include "Dialogos.h"
#include "Nutildb.h"
#include "nKivContratoComum.h"
#include "ServicoBaixaRecibo.h"
#include "SqlLocacao.h"

const QString TnKivDPExclusaoContratos::kConfirmar = QStringLiteral("Deseja realmente efetuar a exclusão do contrato?");
const QString TnKivDPExclusaoContratos::kVariosContratos = QStringLiteral("Escolha um único contrato para excluir.");

namespace {
using kiv::db::Parametros;
using nKivContrato::AplicarDicionario;
}  // namespace

void TnKivDPExclusaoContratos::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPExclusaoContratos>(lista, exec, host,
                                        {.categoria = QStringLiteral("02 Movimentos\\01 Contratos\\"),
                                         .caption = QStringLiteral("Exclusões"),
                                         .index = 2,
                                         .modulos = TnConjuntoModulos{52}});
}

void TnKivDPExclusaoContratos::DataModuleCreate() {
    TnDMPowerParamGrid::DataModuleCreate();
    Caption = QStringLiteral("Exclusões de Contratos");
    auto& p = npqPowerParam;
    p.Adicionar({.alias = QStringLiteral("pCodigoEscrit"),
                 .caption = QStringLiteral("Empresa"),
                 .posicao = 0,
                 .dicionario = QStringLiteral("CodigoEscrit"),
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .visivel = false});
    // The lookup lets the user pick several contracts, but CarregarVariaveis accepts just one
    // code.
    p.Adicionar({.alias = QStringLiteral("pCodigoContrato"),
                 .caption = QStringLiteral("Contrato"),
                 .posicao = 1,
                 .dicionario = QStringLiteral("CODIGOCONTRATO"),
                 .obrigatorio = true,
                 .consulta = QStringLiteral("TnKivDCCONTRATO"),
                 .consultaCampos = QStringLiteral("CODIGOCONTRATO"),
                 .multiSelecao = true});
    // The order of this table is the order of the steps, and pos gives them positions 2 to 5. Each
    // starts at "0", so a step has to be chosen before it deletes anything.
    const char* niveis[][2] = {{"pRecibosPagos", "Excluir Pagamentos dos Recibos?"},
                               {"pRecibos", "Excluir Recibos?"},
                               {"pAditivos", "Excluir Aditivos?"},
                               {"pContrato", "Excluir Contrato?"}};
    int pos = 2;
    for (const auto& n : niveis)
        p.Adicionar({.alias = QLatin1String(n[0]),
                     .caption = QString::fromUtf8(n[1]),
                     .posicao = pos++,
                     .dicionario = QStringLiteral("DICSIMNAO"),
                     .obrigatorio = true,
                     .padrao = QStringLiteral("0"),
                     .ctrl = ntcComboBox,
                     .nomesValores = QStringLiteral("0=Não;1=Sim")});
    p.OnParamChange.Ligar([this](TnpqPowerParam&, TnPowerParamItem& item) {
        if (item.Alias.compare(QStringLiteral("pCodigoContrato"), Qt::CaseInsensitive) == 0) return;
        AplicarRegras();
    });

    TnClientDataSet& ds = nClientDataSet;
    // These four fields stand in the order of the SELECT in CarregarContratos, which copies values
    // by index. A field added or moved here must be matched there.
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGOCONTRATO")).DisplayLabel = QStringLiteral("Contrato");
    AplicarDicionario(ds.AdicionarInteiro(QStringLiteral("CODIGOIMOVEL")), "CODIGOIMOVEL");
    AplicarDicionario(ds.AdicionarInteiro(QStringLiteral("CODIGOPESSOAFIN")), "CODIGOINQUILINO");
    ds.CreateDataSet();
    SetDBGridReadOnly(true);
    SetDBGridOrdenar(true);
    SetPesquisa(false);
    FBtnGravar = CriarToolButton(
        QStringLiteral("Excluir"), QStringLiteral("Excluir"), 8, [this] { actGravar(); }, QStringLiteral("F4"));
    if (FBtnGravar) FBtnGravar->Enabled = false;
    AplicarRegras();
}

void TnKivDPExclusaoContratos::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    AplicarRegras();
}

// Enables a step only when all earlier ones are set to yes, and puts a disabled one back to "0".
// With all four at yes, setting pRecibos to no turns pAditivos and pContrato to "0" in one pass,
// since each line tests every earlier step itself. aplicando_ stops the nested call that
// SetAsString can cause through OnParamChange.
void TnKivDPExclusaoContratos::AplicarRegras() {
    if (aplicando_) return;
    aplicando_ = true;
    auto nivel = [this](const char* alias, bool habilitado) {
        TnPowerParamItem& i = Item(QLatin1String(alias));
        i.Enabled = habilitado;
        if (!habilitado && i.Value() != u"0") i.SetAsString(QStringLiteral("0"));
    };
    nivel("pRecibos", sim("pRecibosPagos"));
    nivel("pAditivos", sim("pRecibosPagos") && sim("pRecibos"));
    nivel("pContrato", sim("pRecibosPagos") && sim("pRecibos") && sim("pAditivos"));
    aplicando_ = false;
    AvisarFormulario();
}

void TnKivDPExclusaoContratos::CarregarVariaveis() {
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const QString texto = Param(QStringLiteral("pCodigoContrato")).trimmed();
    bool ok = false;
    FCodigoContrato = texto.toInt(&ok);
    // The parameter may hold several codes, and such a list does not convert to one number. That
    // case, an empty text and a code of zero or less all go to EnParam with kVariosContratos.
    if (!ok || FCodigoContrato <= 0) EnParam(QStringLiteral("pCodigoContrato"), kVariosContratos);
}

void TnKivDPExclusaoContratos::Executar() {
    TnDMPowerParamGrid::Executar();
    CarregarVariaveis();
    CarregarContratos();
    if (FBtnGravar) FBtnGravar->Enabled = !nClientDataSet.IsEmpty();
}

// The contract's own row gives its property (not a lookup that may be stale).
void TnKivDPExclusaoContratos::CarregarContratos() {
    TnClientDataSet& ds = nClientDataSet;
    ds.EmptyDataSet();
    // Starts at 0 so that a contract that is not found does not keep the property of the last one.
    FCodigoImovel = 0;
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT CodigoEscrit, CODIGOCONTRATO, CODIGOIMOVEL, CODIGOPESSOAFIN FROM CONTRATO "
                                                 "WHERE CodigoEscrit = :CodigoEscrit AND CODIGOCONTRATO = :CODIGOCONTRATO"),
                                  {{QStringLiteral("CodigoEscrit"), FCodigoEscrit}, {QStringLiteral("CODIGOCONTRATO"), FCodigoContrato}});
    for (; !q->Eof(); q->Next()) {
        ds.Append();
        for (int i = 0; i < 4; ++i) ds.Fields(i).SetValue(q->Fields(i).Value());
        ds.Post();
        FCodigoImovel = q->FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger();
    }
    ds.First();
}

void TnKivDPExclusaoContratos::actGravar() {
    if (nClientDataSet.IsEmpty()) return;
    // The answer is the position in the button list, so 0 is Sim; any other result stops here.
    if (Ndialogs::nMessageDlg(kConfirmar, TnTipoDialogo::Confirmacao, {Ndialogs::Sim, Ndialogs::Nao}) != 0) return;
    // The contract as chosen at the run, re-read now.
    FCodigoContrato = nClientDataSet.FieldByName(QStringLiteral("CODIGOCONTRATO")).AsInteger();
    FCodigoEscrit = nClientDataSet.FieldByName(QStringLiteral("CodigoEscrit")).AsInteger();
    FCodigoImovel = nClientDataSet.FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger();
    auto& con = kiv::db::TnDMConexao::Atual();
    try {
        TnCursorOcupado ocupado;
        // Check and deletions share one transaction, so an error in a later step also undoes the
        // earlier ones.
        kiv::db::NaTransacao(con, [&] {
            Validar();
            // The keys come from the loaded row, but the steps are read from the parameters as
            // they stand at this moment. Each test repeats the earlier steps, so the contract is
            // not deleted without the receipts step, whatever the form shows.
            if (sim("pRecibosPagos")) ExcluirPagamentoRecibos();
            if (sim("pRecibosPagos") && sim("pRecibos")) ExcluirRecibos();
            if (sim("pRecibosPagos") && sim("pRecibos") && sim("pAditivos")) ExcluirAditivos();
            if (sim("pRecibosPagos") && sim("pRecibos") && sim("pAditivos") && sim("pContrato")) ExcluirContrato();
        });
    } catch (const kiv::Erro& e) {
        throw kiv::Erro(QStringLiteral("Erro ao excluir contrato\r\n") + e.mensagem());
    }
    // The row leaves the grid whichever steps ran and the button goes off, so another deletion
    // needs a new run.
    nClientDataSet.Delete();
    if (FBtnGravar) FBtnGravar->Enabled = false;
    AvisarFormulario();
}

namespace {
// Shared tail for the receipts of one contract and property. It starts at FROM and names the table
// R, so it can follow a select list, in a subselect or not, or a bare DELETE. Statements that use
// it must bind all three parameters.
const char* const kRecibos =
    "FROM RECIBO R WHERE R.CODIGOESCRIT = :CodigoEscrit AND R.CODIGOCONTRATO = :CODIGOCONTRATO AND R.CODIGOIMOVEL = :CODIGOIMOVEL";
}

// Everything the chosen levels would remove is checked before the first statement runs.
void TnKivDPExclusaoContratos::Validar() {
    const Parametros p{{QStringLiteral("CodigoEscrit"), FCodigoEscrit},
                       {QStringLiteral("CODIGOCONTRATO"), FCodigoContrato},
                       {QStringLiteral("CODIGOIMOVEL"), FCodigoImovel}};
    if (sim("pRecibosPagos")) {
        // Gives one row per settlement of the receipts' titles; titles without a settlement fall
        // out through the join. The two counts are subselects, so several transfers do not
        // multiply the rows. The loop reads columns by index: 3 is REPASSES and 4 is INTEGRACOES.
        auto q = Nutildb::ExecutarSQL(
            QStringLiteral(
                "SELECT RT.CODIGORECIBO, TB.CODIGOTITULO, TB.PAGADORTITULO, "
                "(SELECT COUNT(*) FROM TITULOSBAIXAREPASSE X WHERE X.CODIGOESCRIT = TB.CODIGOESCRIT AND X.CODIGOTITULO = TB.CODIGOTITULO "
                "AND X.CODIGOTITULOBAIXA = TB.CODIGOTITULOBAIXA) REPASSES, "
                "(SELECT COUNT(*) FROM YSTACERTOCXTT Y WHERE Y.CODIGOESCRIT = TB.CODIGOESCRIT AND Y.CODIGOTITULO = TB.CODIGOTITULO "
                "AND Y.CODIGOTITULOBAIXA = TB.CODIGOTITULOBAIXA) INTEGRACOES "
                "FROM RECIBOTITULOS RT JOIN TITULOSBAIXA TB ON TB.CODIGOESCRIT = RT.CODIGOESCRIT AND TB.CODIGOTITULO = RT.CODIGOTITULO "
                "WHERE RT.CODIGOESCRIT = :CodigoEscrit AND RT.CODIGORECIBO IN (SELECT R.CODIGORECIBO ") +
                QLatin1String(kRecibos) + QStringLiteral(") ORDER BY RT.CODIGORECIBO, TB.CODIGOTITULO"),
            p);
        for (; !q->Eof(); q->Next()) {
            const QString recibo = q->Fields(0).AsString(), titulo = q->Fields(1).AsString();
            const QString pagador = q->Fields(2).AsString().trimmed();
            // A title counts as passed on when PAGADORTITULO holds anything but blank or "0", or
            // when at least one TITULOSBAIXAREPASSE row exists. The first hit throws, before any
            // deletion has started.
            if ((!pagador.isEmpty() && pagador != u"0") || q->Fields(3).AsInteger() > 0)
                throw kiv::Erro(
                    QStringLiteral("O recibo %1 tem o título %2 já repassado ao proprietário; cancele o repasse antes de excluir.")
                        .arg(recibo, titulo));
            if (q->Fields(4).AsInteger() > 0)
                throw kiv::Erro(
                    QStringLiteral("O recibo %1 tem o título %2 integrado ao financeiro; estorne a integração antes de excluir.")
                        .arg(recibo, titulo));
        }
    }
    // Checked when the receipts themselves are to go; an issued slip does not stop the removal of
    // payments alone. The message names the first receipt in code order.
    if (sim("pRecibosPagos") && sim("pRecibos")) {
        auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT R.CODIGORECIBO, R.CODIGOBOLETO ") + QLatin1String(kRecibos) +
                                          QStringLiteral(" AND R.CODIGOBOLETO IS NOT NULL ORDER BY R.CODIGORECIBO"),
                                      p);
        if (!q->IsEmpty())
            throw kiv::Erro(QStringLiteral("O recibo %1 possui o boleto %2 emitido; exclua o boleto antes de excluir o recibo.")
                                .arg(q->Fields(0).AsString(), q->Fields(1).AsString()));
    }
}

// Latest first: a split title (higher code) goes back into its origin before the origin's
// own settlement is reversed.
void TnKivDPExclusaoContratos::ExcluirPagamentoRecibos() {
    // Title 0 is left out. If title 52 was split from title 40, and 40 has settlements 1 and 2,
    // the order is 52, then 40 with 2, then 40 with 1.
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral(
            "SELECT TB.CODIGOTITULO, TB.CODIGOTITULOBAIXA FROM RECIBOTITULOS RT JOIN TITULOSBAIXA TB ON TB.CODIGOESCRIT = RT.CODIGOESCRIT "
            "AND TB.CODIGOTITULO = RT.CODIGOTITULO WHERE RT.CODIGOESCRIT = :CodigoEscrit AND RT.CODIGOTITULO <> 0 AND RT.CODIGORECIBO IN "
            "(SELECT R.CODIGORECIBO ") +
            QLatin1String(kRecibos) + QStringLiteral(") ORDER BY TB.CODIGOTITULO DESC, TB.CODIGOTITULOBAIXA DESC"),
        {{QStringLiteral("CodigoEscrit"), FCodigoEscrit},
         {QStringLiteral("CODIGOCONTRATO"), FCodigoContrato},
         {QStringLiteral("CODIGOIMOVEL"), FCodigoImovel}});
    // The service gets the current connection, as actGravar does for its transaction, so the
    // reversals belong to that transaction.
    TServicoBaixaRecibo servico(kiv::db::TnDMConexao::Atual());
    for (; !q->Eof(); q->Next()) servico.ExtornarBaixa(FCodigoEscrit, q->Fields(0).AsInteger(), q->Fields(1).AsInteger());
}

void TnKivDPExclusaoContratos::ExcluirRecibos() {
    // The receipts must go last: the two statements before find their rows through a subselect on
    // RECIBO, and with the receipts gone they would match nothing. The title deletion also needs
    // the RECIBOTITULOS links, which tell it which titles to take.
    const Parametros p{{QStringLiteral("CodigoEscrit"), FCodigoEscrit},
                       {QStringLiteral("CODIGOCONTRATO"), FCodigoContrato},
                       {QStringLiteral("CODIGOIMOVEL"), FCodigoImovel}};
    // Only the entries these receipts consumed become free.
    Nutildb::ExecuteCommand(
        QStringLiteral("UPDATE LCTOFIXO L SET L.CODIGORECIBO = NULL WHERE L.CODIGOESCRIT = :CodigoEscrit AND L.CODIGORECIBO IN "
                       "(SELECT R.CODIGORECIBO ") +
            QLatin1String(kRecibos) + QStringLiteral(")"),
        p);
    // The titles go with their receipts (their links follow by cascade).
    Nutildb::ExecuteCommand(
        QStringLiteral("DELETE FROM TITULOS T WHERE T.CODIGOESCRIT = :CodigoEscrit AND T.CODIGOTITULO IN (SELECT RT.CODIGOTITULO "
                       "FROM RECIBOTITULOS RT WHERE RT.CODIGOESCRIT = :CodigoEscrit AND RT.CODIGORECIBO IN (SELECT R.CODIGORECIBO ") +
            QLatin1String(kRecibos) + QStringLiteral("))"),
        p);
    Nutildb::ExecuteCommand(QStringLiteral("DELETE ") + QLatin1String(kRecibos), p);
}

void TnKivDPExclusaoContratos::ExcluirAditivos() {
    // Removes every row of the contract in these tables, guarantors and guarantees included, and
    // leaves CONTRATO itself. The table names come from this fixed list, as a name cannot be a
    // bound parameter.
    for (const char* tabela : {"CONTRATOFIADOR", "CONTRATOGARANTIA", "CONTRATOLOCACAO"})
        Nutildb::ExecuteCommand(QStringLiteral("DELETE FROM %1 WHERE CodigoEscrit = :CodigoEscrit AND CODIGOCONTRATO = :CODIGOCONTRATO")
                                    .arg(QLatin1String(tabela)),
                                {{QStringLiteral("CodigoEscrit"), FCodigoEscrit}, {QStringLiteral("CODIGOCONTRATO"), FCodigoContrato}});
}

// The contract's configuration, images, co-tenants and calculated events go with it (cascade).
void TnKivDPExclusaoContratos::ExcluirContrato() {
    Nutildb::ExecuteCommand(
        QStringLiteral("DELETE FROM CONTRATOCONFIGURACAO WHERE CodigoEscrit = :CodigoEscrit AND CODIGOCONTRATO = :CODIGOCONTRATO"),
        {{QStringLiteral("CodigoEscrit"), FCodigoEscrit}, {QStringLiteral("CODIGOCONTRATO"), FCodigoContrato}});
    Nutildb::ExecuteCommand(QStringLiteral("DELETE FROM CONTRATO WHERE CodigoEscrit = :CodigoEscrit AND CODIGOCONTRATO = :CODIGOCONTRATO"),
                            {{QStringLiteral("CodigoEscrit"), FCodigoEscrit}, {QStringLiteral("CODIGOCONTRATO"), FCodigoContrato}});
}

void TnKivDPExclusaoContratos::DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) {
    // Narrows the contract lookup to the current company: company 3 gives "t_t.CodigoEscrit = 3".
    // The company is taken from the selection first, because the lookup may open before any run
    // has filled it. Other lookups, and a company of zero, leave the filter as it came.
    if (item.Alias.compare(QStringLiteral("pCodigoContrato"), Qt::CaseInsensitive) != 0) return;
    nKivContrato::EmpresaDaSelecao(*this);
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    if (empresa > 0) filtro = QStringLiteral("t_t.CodigoEscrit = %1").arg(empresa);
}

bool TnKivDPExclusaoContratos::ExecutarExterno() {
    // Fills the hidden company before the base starts the run.
    nKivContrato::EmpresaDaSelecao(*this);
    return TnDMPowerParamGrid::ExecutarExterno();
}

KIV_REGISTRAR_MODULO(TnKivDPExclusaoContratos)

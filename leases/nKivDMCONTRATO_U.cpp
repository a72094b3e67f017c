#include "nKivDMCONTRATO_U.h"

#include "Dialogos.h"
#include "Nutildb.h"
#include "BaseImobiliaria.h"
#include "TiposBase.h"
#include "TnDMSQLDataSet.h"
#include "nKivContratoComum.h"

const QString TnKivDMCONTRATO::kImovelLocado = QStringLiteral("Este imóvel já está locado.");
const QString TnKivDMCONTRATO::kImovelInvalido = QStringLiteral("Este imóvel é inválido para esta tela.");
const QString TnKivDMCONTRATO::kSemProprietario = QStringLiteral("Este imóvel não tem um proprietário ativo. Verifique.");
const QString TnKivDMCONTRATO::kExclusaoNaoPermitida =
    QStringLiteral("Este contrato tem aditivos, recibos ou títulos e não pode ser excluído aqui. Use a exclusão de contratos.");

void TnKivDMCONTRATO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCONTRATO");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOIMOVEL, t_t.CODIGOPESSOAFIN, t_t.BAIXADO, t_t.DTBAIXA "
        "FROM CONTRATO t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO");
    d.Caption = QStringLiteral("Contratos de Locações");
    d.CadCons = QStringLiteral("nKivDCCONTRATO");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio().LinkKeyFields("CODIGOESCRIT");
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").Obrigatorio().AutoIncrementar();
    d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").Obrigatorio().Rotulo("Imovel").LinkKeyFields("CODIGOESCRIT;CODIGOIMOVEL");
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").Obrigatorio().LinkKeyFields("CODIGOPESSOAFIN");
    d.Campo("BAIXADO").Dicionario("DICSIMNAO").Rotulo("Baixado ").Padrao("'0'").SomenteLeitura();
    d.Campo("DTBAIXA").Dicionario("DICDATA").Rotulo("Data Baixa").Visivel(false);
}

void TnKivDMCONTRATO::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDMCONTRATO>(lista, exec, host,
                               {.categoria = QStringLiteral("02 Movimentos"),
                                .caption = QStringLiteral("Locações"),
                                .index = 0,
                                .imagem = 170,
                                .modulos = TnConjuntoModulos{50, 52},
                                .criarMenu = false,
                                .controlaDireito = false});
}

void TnKivDMCONTRATO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    nClientDataSet.LogChanges = false;  // the main dataset keeps no change log
    EdVisibleField(QStringLiteral("CODIGOESCRIT"), false);
}

void TnKivDMCONTRATO::ConfigurarCampo(TnField* campo) { TnDMClientDataSet::ConfigurarCampo(campo); }

void TnKivDMCONTRATO::ValidarDado() {
    // The contract number is given as soon as the company is known (also when it was
    // typed after the insert began).
    if (nClientDataSet.State() == dsInsert && Campo(QStringLiteral("CODIGOCONTRATO")).IsNull()) TnDMClientDataSet::ConfigurarAutoValor();
    TnDMClientDataSet::ValidarDado();
    if (Bypass()) return;
    TnField& imovel = Campo(QStringLiteral("CODIGOIMOVEL"));
    if (nClientDataSet.State() == dsInsert || imovel.AsInteger() != imovel.OldValue().toInt()) ValidarImovelLocado();
    ValidarNegociacao();
    ValidarProprietario();
}

namespace {
// The company and property of the record as an SQL condition (integers written by us).
QString condicaoImovel(const TnDMClientDataSet& dm, const QString& alias = {}) {
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("%1CODIGOESCRIT = %2 AND %1CODIGOIMOVEL = %3")
        .arg(a)
        .arg(dm.Campo(QStringLiteral("CODIGOESCRIT")).AsInteger())
        .arg(dm.Campo(QStringLiteral("CODIGOIMOVEL")).AsInteger());
}
}  // namespace

void TnKivDMCONTRATO::ValidarImovelLocado() {
    const QVariant v = kiv::db::nDMSQLDataSet().PegarValorCampo(QStringLiteral("CONTRATO"), QStringLiteral("CODIGOIMOVEL"),
                                                                condicaoImovel(*this) + QStringLiteral(" AND BAIXADO = '0'"));
    if (!v.toString().trimmed().isEmpty()) EnField(Campo(QStringLiteral("CODIGOIMOVEL")), kImovelLocado);
}

void TnKivDMCONTRATO::ValidarNegociacao() {
    const QVariant v =
        kiv::db::nDMSQLDataSet().PegarValorCampo(QStringLiteral("IMOVEL"), QStringLiteral("NEGOCIACAO"), condicaoImovel(*this));
    if (!v.isNull() && v.toString().trimmed() == ArmazenadoTipoNegociacao(TTipoNegociacao::NaoLocacao))
        EnField(Campo(QStringLiteral("CODIGOIMOVEL")), kImovelInvalido);
}

// A property passes when one of its links is an owner link still open; which link the
// database happens to return first does not matter.
void TnKivDMCONTRATO::ValidarProprietario() {
    const int donos = kiv::db::nDMSQLDataSet().PegarQtdRegistro(
        QStringLiteral("IMOVELPESSOA"), QStringLiteral("CODIGOPESSOAFIN"),
        condicaoImovel(*this) +
            QStringLiteral(" AND TIPOVINCULO = %1 AND COALESCE(BAIXA, '0') = '0'").arg(int(TTipoGrupoPessoa::Proprietario)));
    if (donos == 0) EnField(Campo(QStringLiteral("CODIGOIMOVEL")), kSemProprietario);
}

void TnKivDMCONTRATO::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    // The tenant joins the tenants' group in the transaction of the contract's row.
    nKivContrato::GravarEmTransacao(nClientDataSet, nullptr, [this](TnClientDataSet& d, TnGravacao& g) {
        if (g.operacao == TnOperacaoGravacao::Excluir || Bypass()) return;
        nKivContrato::ColocarNoGrupo(d.FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger(), TTipoGrupoPessoa::Inquilino);
    });
}

// A contract with terms, receipts or titles goes only through the contract-deletion
// process, which removes its dependants in order; deleting it here would cascade its
// amendments away and leave its receipts without a contract.
void TnKivDMCONTRATO::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    const kiv::db::Parametros p{{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()},
                                {QStringLiteral("c"), Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger()}};
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM CONTRATOLOCACAO L WHERE L.CODIGOESCRIT = :e AND L.CODIGOCONTRATO = :c) "
                       "+ (SELECT COUNT(*) FROM RECIBO R WHERE R.CODIGOESCRIT = :e AND R.CODIGOCONTRATO = :c) "
                       "+ (SELECT COUNT(*) FROM RECIBOTITULOS RT JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT "
                       "AND R.CODIGORECIBO = RT.CODIGORECIBO WHERE R.CODIGOESCRIT = :e AND R.CODIGOCONTRATO = :c) FROM RDB$DATABASE"),
        p);
    if (q->Fields(0).AsInteger() > 0) throw kiv::Erro(kExclusaoNaoPermitida);
}

KIV_REGISTRAR_MODULO(TnKivDMCONTRATO)

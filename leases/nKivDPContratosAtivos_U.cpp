/*
 * Lists the contracts that run in a chosen month and counts them. Each run turns the competence
 * date into the first and last day of its month, completes the statement supplied by
 * TServicoControleAtivos with its own columns, joins and company condition, and loads the result
 * into nClientDataSet. The tab with the grid and the total panel is built separately in
 * DepoisConfigurar, so the loading code copes with a run for which no panel exists.
 */
#include "nKivDPContratosAtivos_U.h"

#include "ControleAtivos.h"
#include "Nutildb.h"
#include "nKivContratoComum.h"

#include <QRegularExpression>

void TnKivDPContratosAtivos::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPContratosAtivos>(lista, exec, host,
                                      {.categoria = QStringLiteral("02 Movimentos\\01 Contratos\\"),
                                       .caption = QStringLiteral("Contratos Ativos"),
                                       .index = 50,
                                       .modulos = TnConjuntoModulos{52},
                                       .separador = true});
}

void TnKivDPContratosAtivos::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Contratos Ativos");
    npqPowerParam.Adicionar({.alias = QStringLiteral("pCodigoEscrit"),
                             .caption = QStringLiteral("Empresa"),
                             .posicao = 0,
                             .dicionario = QStringLiteral("CodigoEscrit"),
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true,
                             .visivel = false});
    npqPowerParam.Adicionar({.alias = QStringLiteral("pCompetencia"),
                             .caption = QStringLiteral("Competência"),
                             .posicao = 1,
                             .dicionario = QStringLiteral("DICDATAMESANO"),
                             .tipo = TnTipoCampo::Data,
                             .obrigatorio = true,
                             .hint = QStringLiteral("Informe mês/ano de Competência")});
    TnClientDataSet& ds = nClientDataSet;
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CodigoPessoafin")).DisplayLabel = QStringLiteral("Inquilino");
    ds.AdicionarTexto(QStringLiteral("NomeInquilino"), 30).DisplayLabel = QStringLiteral("Nome Inquilino");
    ds.AdicionarInteiro(QStringLiteral("CodigoContrato")).DisplayLabel = QStringLiteral("Contrato");
    ds.AdicionarInteiro(QStringLiteral("CodigoImovel")).DisplayLabel = QStringLiteral("Imovel");
    ds.AdicionarTexto(QStringLiteral("DescricaoImovel"), 256).DisplayLabel = QStringLiteral("Descrição");
    ds.CreateDataSet();
    for (const auto& f : ds.Campos()) f->ReadOnly = true;
}

void TnKivDPContratosAtivos::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    // The tab, grid and footer are built once; with tabs already there, a further call adds
    // nothing to what the base does.
    if (!Tabs().empty()) return;
    TnTabSheet* aba = CriarTab(QStringLiteral("Contratos Ativos"));
    ColocarGrade(aba);
    ConfigurarRodape(aba);
}

void TnKivDPContratosAtivos::ConfigurarRodape(TnTabSheet* aba) {
    totais_ = aba->CriarPainelTotais(QStringLiteral("pnlTotais"));
    totais_->Adicionar(QStringLiteral("edTotal"), QStringLiteral("Contratos Ativos"));
}

void TnKivDPContratosAtivos::CarregarParametros() {
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const QDate d = Item(QStringLiteral("pCompetencia")).GetAsDate();
    // Any day of the month will do: 15 February 2024 becomes 1 February 2024. Without a valid date
    // the current month is used.
    FCompetencia = d.isValid() ? QDate(d.year(), d.month(), 1) : QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    FDataInicial = FCompetencia;
    // daysInMonth counts the first day too, hence the minus one: 1 February 2024 plus 28 days is
    // 29 February 2024.
    FDataFinal = FCompetencia.addDays(FCompetencia.daysInMonth() - 1);
}

void TnKivDPContratosAtivos::Executar() {
    TnDMPowerParamTab::Executar();
    TnClientDataSet& ds = nClientDataSet;
    ds.DisableControls();
    try {
        // The rows are cleared before the parameters are read, so a run that fails after this
        // leaves no rows of an earlier run on show.
        ds.EmptyDataSet();
        CarregarParametros();
        CarregarDados();
        ds.First();
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    SetTemAlteracao(false);
}

void TnKivDPContratosAtivos::CarregarDados() {
    // The service's statement has two %s marks, the first for the column list and the second for
    // the joins. Each replace takes the first mark still left, so the two must stay in this order,
    // and the text put in must not contain %s itself. COALESCE is needed because in SQL joining a
    // null to a text gives null, and one missing part would blank the whole description.
    QString sql = TServicoControleAtivos::SelectContratoAtivo();
    // The description is put together by the statement, cut to the grid's sizes, so that the
    // rows load at once.
    sql.replace(sql.indexOf(QStringLiteral("%s")), 2,
                QStringLiteral(
                    "CL.CodigoEscrit, CL.CODIGOCONTRATO, C.CODIGOIMOVEL, C.CODIGOPESSOAFIN, TP.DSTPIMOVEL, TL.DSTIPOLOGRADORO, "
                    "L.NOMELOGRADORO, I.NRENDERECO, I.COMPLEMENTO, E.NOMEEMPRE, B.NOMEBAIRRO, M.NOMEMUNIC, P.NOME, "
                    "CAST(SUBSTRING(P.NOME FROM 1 FOR 30) AS VARCHAR(30)) NOMEINQUILINO, "
                    "CAST(SUBSTRING(COALESCE(TP.DSTPIMOVEL, '') || ' - ' || COALESCE(TL.DSTIPOLOGRADORO, '') || ' ' || "
                    "COALESCE(L.NOMELOGRADORO, '') || ', ' || COALESCE(I.NRENDERECO, '') || ' ' || COALESCE(I.COMPLEMENTO, '') || ' ' || "
                    "COALESCE(E.NOMEEMPRE, '') || ' ' || COALESCE(B.NOMEBAIRRO, '') || ' - ' || COALESCE(M.NOMEMUNIC, '') || ' - ' "
                    "FROM 1 FOR 256) AS VARCHAR(256)) DESCRICAOIMOVEL"));
    // Tenant and property are inner joins, so a contract lacking either is not listed; the address
    // parts are left joins and may be missing.
    sql.replace(sql.indexOf(QStringLiteral("%s")), 2,
                QStringLiteral("join PESSOAFINANCEIRO P on P.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN "
                               "join IMOVEL I on I.CODIGOESCRIT = C.CODIGOESCRIT and I.CODIGOIMOVEL = C.CODIGOIMOVEL "
                               "left join TPIMOVEL TP on TP.CODIGOTPIMOVEL = I.CODIGOTPIMOVEL "
                               "left join ENDERECO EN on EN.CODIGOENDERECO = I.CODIGOENDERECO "
                               "left join TIPOLOGRADORO TL on TL.CODIGOTIPOLOGRADORO = EN.CODIGOTIPOLOGRADORO "
                               "left join LOGRADORO L on L.CODIGOLOGRADORO = EN.CODIGOLOGRADORO "
                               "left join BAIRRO B on B.CODIGOBAIRRO = EN.CODIGOBAIRRO "
                               "left join MUNICIPIO M on M.CODIGOMUNICIPIO = EN.CODIGOMUNICIPIO "
                               "left join EMPREENDIMENTO E on E.CODIGOESCRIT = I.CODIGOESCRIT and E.CODIGOEMPREEND = I.CODIGOEMPREEND"));
    // The company (an integer this code writes) goes at the first "where".
    const qsizetype onde = sql.indexOf(QRegularExpression(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption));
    // For company 3 the first "where" becomes "where CL.CodigoEscrit = 3 and ", in front of the
    // service's own conditions. The search comes after both replacements, whose text contains no
    // such word.
    if (onde >= 0) sql.replace(onde, 5, QStringLiteral("where CL.CodigoEscrit = %1 and ").arg(FCodigoEscrit));
    sql += QStringLiteral(" order by P.NOME");
    // The dates must keep the order in which the statement takes them: first day, last day, first
    // day.
    auto q = Nutildb::ExecutarSQL(sql, {{QString(), FDataInicial}, {QString(), FDataFinal}, {QString(), FDataInicial}});
    nClientDataSet.CarregarDe(*q);
    // The count is kept even when no panel exists, so Total() does not depend on the footer.
    total_ = q->RecordCount();
    if (totais_) {
        totais_->Definir(QStringLiteral("edTotal"), kiv::Decimal(total_, 0));
        totais_->Avisar();
    }
}

bool TnKivDPContratosAtivos::ExecutarExterno() {
    // The company parameter is hidden and required, so it is filled before the base starts the
    // run.
    nKivContrato::EmpresaDaSelecao(*this);
    return TnDMPowerParamTab::ExecutarExterno();
}

KIV_REGISTRAR_MODULO(TnKivDPContratosAtivos)

/*
 * Lets the user pick rent receipts that still have no slip and hands the marked ones to
 * TnKivDPGravarBoleto. ValidarDado keeps the competences as dates; Executar copies the other
 * parameters into fields, runs verificarContratos and then listar, in that order, because the
 * second query leaves out the properties the first collected in FCodigoImovelNaoGerar. The rows
 * live in nClientDataSet, whose mark column is set by the Enter key or the toolbar button and read
 * by the cell painter. Saving runs the writer, shows what FMensagens gathered and drops the marked
 * rows without querying again.
 */
#include "nKivDPEmissaoBoleto_U.h"

#include "DescricoesBoleto.h"
#include "MarcasCompetencia.h"
#include "Dialogos.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "Relatorios.h"
#include "TnDMConexao.h"

#include <QScopeGuard>

namespace {

// Name of the mark column: "0" when a receipt is loaded, "1" when it is to be issued. Loading,
// toggling, painting and the clean-up after a save all go through this constant.
const QString kGerar = QStringLiteral("GERABOLETO");

QString texto(const kiv::db::TnSQLQuery& q, const char* campo) { return q.FieldByName(QString::fromLatin1(campo)).AsString(); }

// "Imóvel P, Contrato Nº C: " + the warning.
QString prefixoContrato(int imovel, int contrato) { return QStringLiteral("Imóvel %1, Contrato Nº %2: ").arg(imovel).arg(contrato); }

// Turns a multiple-choice parameter into a condition on the given column. A blank parameter gives
// an empty string, so the query is not narrowed. The result is glued straight after an existing
// WHERE condition, so what FilterInterval returns has to bring its own leading AND.
QString filtro(const TnDMPowerParam& dm, const char* alias, const char* coluna) {
    const QString t = dm.Param(QString::fromLatin1(alias));
    return t.trimmed().isEmpty() ? QString() : Nutilinclusao::FilterInterval(t, QString::fromLatin1(coluna));
}

}  // namespace

KIV_REGISTRAR_MODULO(TnKivDPEmissaoBoleto)

void TnKivDPEmissaoBoleto::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPEmissaoBoleto>(lista, exec, host,
                                    {.categoria = QStringLiteral("02 Movimentos\\40 -Boletos"),
                                     .caption = QStringLiteral("Gerar Boletos"),
                                     .index = 6,
                                     .modulos = TnConjuntoModulos{52}});
}

// The parameters are declared before the change handler is connected and before
// configurarCfgUtilizar runs, since both look items up by alias. The grid columns follow, and
// CreateDataSet comes after the last of them because it builds the dataset from the fields defined
// so far.
void TnKivDPEmissaoBoleto::DataModuleCreate() {
    TnDMPowerParamTab::DataModuleCreate();
    Caption = QStringLiteral("Gerar Boletos");
    npqPowerParam.Caption = Caption;
    using T = TnTipoCampo;
    // The company comes from the session variable as the default value. DepoisConfigurar later
    // hides and disables this item, so the user sees no company field and the default is what the
    // queries work with.
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit",
                             .caption = "Empresa",
                             .posicao = 0,
                             .dicionario = "CodigoEscrit",
                             .tipo = T::Inteiro,
                             .obrigatorio = true,
                             .hint = "Informe o código da empresa que deseja emitir os boletos.",
                             .padrao = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit"))});
    npqPowerParam.Adicionar({.alias = "pCompetInicial",
                             .caption = "Competência Inicial",
                             .posicao = 0,
                             .grupo = "Filtros",
                             .dicionario = "DICDATAMESANO",
                             .tipo = T::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar({.alias = "pCompetFinal",
                             .caption = "Competência Final",
                             .posicao = 1,
                             .dicionario = "DICDATAMESANO",
                             .tipo = T::Data,
                             .obrigatorio = true});
    npqPowerParam.Adicionar(
        {.alias = "pDiaInicial",
         .caption = "Data Inicial (Vencimento)",
         .posicao = 2,
         .dicionario = "DICDATA",
         .tipo = T::Data,
         .hint = "Informe a data inicial do vencimento dos recibos. Será pego o vencimento do mês subsequente ao mês de referência."});
    npqPowerParam.Adicionar(
        {.alias = "pDiaFinal",
         .caption = "Data Final (Vencimento)",
         .posicao = 3,
         .dicionario = "DICDATA",
         .tipo = T::Data,
         .hint = "Informe a data final do vencimento dos recibos. Será pego o vencimento do mês subsequente ao mês de referência."});
    npqPowerParam.Adicionar({.alias = "pCodigoImovel",
                             .caption = "Imóvel",
                             .posicao = 4,
                             .dicionario = "CODIGOIMOVEL",
                             .consultaCampos = "CODIGOIMOVEL",
                             .multiSelecao = true});
    npqPowerParam.Adicionar({.alias = "pInquilino",
                             .caption = "Inquilino",
                             .posicao = 5,
                             .dicionario = "CODIGOINQUILINO",
                             .hint = "Informe o código do inquilino ou dos inquilinos, que deseja emitir os boletos.",
                             .multiSelecao = true});
    npqPowerParam.Adicionar({.alias = "pConfiguracaoBoleto",
                             .caption = "Configuração Boleto",
                             .posicao = 6,
                             .dicionario = "CODIGOEMPRESACFGBOLETO",
                             .hint = "Informe o código da configuração do boleto desejada.",
                             .consultaCampos = "CODIGOEMPRESACFGBOLETO",
                             .multiSelecao = true});
    // Values are "0" and "1". configurarCfgUtilizar and parametroMudou compare the text with "1",
    // while Executar reads the same item as an integer and listar tests it against zero, so a new
    // option would have to be handled in each of those places.
    npqPowerParam.Adicionar({.alias = "pConfiguracaoBoletoContrato",
                             .caption = "Utilizar configuração padrão contrato",
                             .posicao = 7,
                             .grupo = "Geração Boleto",
                             .dicionario = "DICSIMNAO",
                             .obrigatorio = true,
                             .hint = "Informar se quer pegar a configuração dos boletos individual ou selecionar um para todos.",
                             .padrao = "1",
                             .ctrl = ntcComboBox,
                             .nomesValores = "0=Não;1=Sim"});
    npqPowerParam.Adicionar({.alias = "pConfiguracaoBoletoUtilizar",
                             .caption = "Configuração Boleto Utilizar",
                             .posicao = 8,
                             .dicionario = "CODIGOEMPRESACFGBOLETO",
                             .tipo = T::Inteiro,
                             .hint = "Informe o código da configuração do boleto que deseja atribuir aos boletos.",
                             .consultaCampos = "CODIGOEMPRESACFGBOLETO"});
    npqPowerParam.OnParamChange.Ligar([this](TnpqPowerParam&, TnPowerParamItem& i) { parametroMudou(i); });
    // Applies the default "1" at once: the contract's configuration is used, so the single
    // configuration starts disabled and not required.
    configurarCfgUtilizar();

    SetDBGridOrdenar(true);
    SetDBGridReadOnly(true);
    SetAutoSizeScrollParam(false);
    SetPesquisa(true);
    SetMsgExibir(true);

    auto& ds = nClientDataSet;
    ds.LogChanges = false;
    // Applies a dictionary entry when both the dictionary and the entry exist, and returns the
    // field either way so the call can be chained. The callers set DisplayLabel on the result,
    // after the entry is applied, so the label given here wins over the dictionary's.
    auto dic = [](TnField& f, const char* entrada) {
        if (Dicionario())
            if (const auto* e = Dicionario()->Entrada(QString::fromLatin1(entrada))) f.AplicarDicionario(*e);
        return &f;
    };
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGORECIBO")).Visible = false;
    dic(ds.AdicionarInteiro(QStringLiteral("CODIGOIMOVEL")), "CODIGOIMOVEL")->DisplayLabel = QStringLiteral("Imóvel");
    // The width of 582 has to match the cut made in listar when the description is stored; the
    // same goes for the 155 of DSCONFIGURACAO. Changing one side alone would either lose text or
    // offer more than the field holds.
    ds.AdicionarTexto(QStringLiteral("DSIMOVEL"), 582).DisplayLabel = QStringLiteral("Descrição");
    dic(ds.AdicionarInteiro(QStringLiteral("CODIGOPESSOAFIN")), "CODIGOPESSOAFIN")->DisplayLabel = QStringLiteral("Pessoa");
    ds.AdicionarTexto(QStringLiteral("NOME"), 100).DisplayLabel = QStringLiteral("Nome / Razão Social");
    dic(ds.AdicionarDecimal(QStringLiteral("VLRALUGUEL"), 14, 2), "DICVALOR")->DisplayLabel = QStringLiteral("Valor Aluguel");
    dic(ds.AdicionarDecimal(QStringLiteral("VLREPASSE"), 14, 2), "DICVALOR")->DisplayLabel = QStringLiteral("Valor Repasse");
    auto& ref = ds.AdicionarData(QStringLiteral("DTREFERENCIA"));
    ref.DisplayLabel = QStringLiteral("Referência");
    ref.DisplayFormat = QStringLiteral("mm/yyyy");
    ds.AdicionarData(QStringLiteral("DATAEMISSAO")).Visible = false;
    ds.AdicionarData(QStringLiteral("DTVENCIMENTO")).DisplayLabel = QStringLiteral("Vencimento");
    auto* cfg = dic(ds.AdicionarInteiro(QStringLiteral("CODIGOEMPRESACFGBOLETO")), "CODIGOEMPRESACFGBOLETO");
    cfg->DisplayLabel = QStringLiteral("Conf. Boleto");
    cfg->Visible = false;
    ds.AdicionarTexto(QStringLiteral("DSCONFIGURACAO"), 155).DisplayLabel = QStringLiteral("Descrição");
    auto& marca = ds.AdicionarMarca(kGerar);
    marca.DisplayLabel = QStringLiteral("Gerar");
    ds.CreateDataSet();
    SetTemAlteracao(false);
}

void TnKivDPEmissaoBoleto::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    Item(QStringLiteral("pCodigoEscrit")).Visible = false;
    Item(QStringLiteral("pCodigoEscrit")).Enabled = false;
    ColocarGrade(CriarTab(QStringLiteral("Emissão de Boletos")));
    configurarCfgUtilizar();
    // The button is created once, even if this method runs again, and starts disabled because no
    // receipts are listed yet; Executar enables it. Creation may yield null, so each later use of
    // the pointer is guarded.
    if (!FBtnSelTodos) {
        FBtnSelTodos = CriarToolButton(
            kBotaoTodos, kBotaoTodos, 196, [this] { marcarTodos(); }, QStringLiteral("Ctrl+Ins"));
        if (FBtnSelTodos) FBtnSelTodos->Enabled = false;
    }
    SetTemAlteracao(false);
}

// Reacts only to the choice between the contract's configuration and a single one. Going to "1"
// empties the single configuration, so a code typed earlier cannot linger in a disabled field and
// be read by Executar. Clearing that item cannot loop back here, since its alias fails the first
// test.
void TnKivDPEmissaoBoleto::parametroMudou(TnPowerParamItem& item) {
    if (item.Alias.compare(QStringLiteral("pConfiguracaoBoletoContrato"), Qt::CaseInsensitive) != 0) return;
    if (item.Value() == QStringLiteral("1")) Item(QStringLiteral("pConfiguracaoBoletoUtilizar")).SetAsString({});
    configurarCfgUtilizar();
}

// Keeps the two configuration parameters consistent: with "1" the single configuration is neither
// required nor editable, and with another value it is both. Required and Enabled must move
// together, or the user could be asked for a field that cannot be filled in.
void TnKivDPEmissaoBoleto::configurarCfgUtilizar() {
    const bool doContrato = Param(QStringLiteral("pConfiguracaoBoletoContrato")) == QStringLiteral("1");
    auto& utilizar = Item(QStringLiteral("pConfiguracaoBoletoUtilizar"));
    utilizar.Required = !doContrato;
    utilizar.Enabled = !doContrato;
}

void TnKivDPEmissaoBoleto::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    const QDate ini = Item(QStringLiteral("pCompetInicial")).GetAsDate();
    const QDate fim = Item(QStringLiteral("pCompetFinal")).GetAsDate();
    // Stored at midnight, or as a null QDateTime when the text is no date. verificarContratos and
    // listar take their range from these fields and not from the parameters, so validation has to
    // come before the queries.
    FCompetInicial = ini.isValid() ? QDateTime(ini, QTime(0, 0)) : QDateTime();
    FCompetFinal = fim.isValid() ? QDateTime(fim, QTime(0, 0)) : QDateTime();
    if (!ini.isValid()) EnParam(QStringLiteral("pCompetInicial"), QStringLiteral("Competência Inicial inválida: informe mês/ano."));
    if (!fim.isValid()) EnParam(QStringLiteral("pCompetFinal"), QStringLiteral("Competência Final inválida: informe mês/ano."));
    // Equal competences pass, so a single month can be listed by giving it as both start and end.
    if (ini > fim)
        EnParam(QStringLiteral("pCompetInicial"), QStringLiteral("Competência Inicial não pode ser maior que a Competência Final."));
    // A due date that is no date is refused here instead of breaking the listing.
    for (const char* alias : {"pDiaInicial", "pDiaFinal"}) {
        const auto& i = Item(QString::fromLatin1(alias));
        // The due dates are optional: a blank one passes here and later adds no condition to the
        // query.
        if (!i.Vazio() && !i.GetAsDate().isValid())
            EnParam(i, QStringLiteral("%1: \"%2\" não é uma data válida (dd/mm/aaaa).").arg(i.Caption, i.Value()));
    }
}

void TnKivDPEmissaoBoleto::Executar() {
    TnDMPowerParamTab::Executar();
    // Snapshot of the parameters for this run. The fields are public because the slip writer reads
    // them too, so they describe the list on screen even if the user edits a parameter afterwards.
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FConfiguracaoBoleto = Item(QStringLiteral("pConfiguracaoBoletoUtilizar")).GetAsInteger();
    FDiaInicial = Param(QStringLiteral("pDiaInicial"));
    FDiaFinal = Param(QStringLiteral("pDiaFinal"));
    FUtilizarCfgBoletoContrato = Item(QStringLiteral("pConfiguracaoBoletoContrato")).GetAsInteger();
    // Has to run before listar, which turns the properties collected here into an exclusion.
    verificarContratos();
    listar();
    SetTemAlteracao(false);
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !nClientDataSet.IsEmpty();
}

// Finds contracts not written off whose term covers the initial or the final competence, and
// compares their latest receipt with a slip against the start of the range. Each gap gives a
// warning and puts the property in FCodigoImovelNaoGerar. The list is cleared first, so properties
// held back in an earlier run get a new chance. The LEFT JOIN keeps contracts without a
// configuration row, unless a configuration filter is given.
void TnKivDPEmissaoBoleto::verificarContratos() {
    FCodigoImovelNaoGerar.clear();
    const QString sql =
        QStringLiteral(
            "SELECT C.CODIGOIMOVEL, C.CODIGOCONTRATO, CL.CODIGOCONTRATOLOCACAO, CL.DTVIGINI, "
            "(SELECT MAX(R.DTREFERENCIA) FROM RECIBO R WHERE R.CODIGOESCRIT = C.CODIGOESCRIT "
            "AND R.CODIGOCONTRATO = C.CODIGOCONTRATO AND R.CODIGOBOLETO IS NOT NULL) AS ULTIMOBOLETO "
            "FROM CONTRATO C "
            "JOIN CONTRATOLOCACAO CL ON CL.CODIGOESCRIT = C.CODIGOESCRIT AND CL.CODIGOCONTRATO = C.CODIGOCONTRATO "
            "AND ((CAST(:COMPETINICIAL AS DATE) BETWEEN CL.DTVIGINI AND CL.DTVIGFIM) "
            "OR (CAST(:COMPETFINAL AS DATE) BETWEEN CL.DTVIGINI AND CL.DTVIGFIM)) "
            "LEFT JOIN CONTRATOCONFIGURACAO CC ON CC.CODIGOESCRIT = C.CODIGOESCRIT AND CC.CODIGOCONTRATO = C.CODIGOCONTRATO "
            "WHERE C.CODIGOESCRIT = :CODIGOESCRIT AND C.DTBAIXA IS NULL") +
        filtro(*this, "pInquilino", "C.CODIGOPESSOAFIN") + filtro(*this, "pCodigoImovel", "C.CODIGOIMOVEL") +
        filtro(*this, "pConfiguracaoBoleto", "CC.CODIGOEMPRESACFGBOLETO") +
        QStringLiteral(" ORDER BY C.CODIGOIMOVEL, C.CODIGOCONTRATO, CL.CODIGOCONTRATOLOCACAO");
    const QDate ini = FCompetInicial.date();
    auto q = Nutildb::ExecutarSQL(kiv::db::TnDMConexao::Atual(), sql,
                                  {{QStringLiteral("CODIGOESCRIT"), FCodigoEscrit},
                                   {QStringLiteral("COMPETINICIAL"), ini},
                                   {QStringLiteral("COMPETFINAL"), FCompetFinal.date()}});
    const QString formato = QStringLiteral("dd/MM/yyyy");
    for (q->First(); !q->Eof(); q->Next()) {
        const int imovel = q->FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger();
        const int contrato = q->FieldByName(QStringLiteral("CODIGOCONTRATO")).AsInteger();
        const QDate inicio = q->FieldByName(QStringLiteral("DTVIGINI")).AsDate();
        const QDate ultimo = q->FieldByName(QStringLiteral("ULTIMOBOLETO")).AsDate();
        QString aviso;
        if (!ultimo.isValid()) {
            // No slip yet: the start of the term is moved to the first of its month, so that a
            // start in mid-month counts as that whole competence. With an initial competence of
            // 01/03/2024, a term from 15/01/2024 becomes 01/01/2024 and warns; one from 20/03/2024
            // becomes 01/03/2024 and does not.
            if (inicio.isValid() && QDate(inicio.year(), inicio.month(), 1) < ini)
                aviso = QStringLiteral("Contrato ativo, iniciando em %1 porém sem boletos gerados antes da competência inicial informada.")
                            .arg(inicio.toString(formato));
        } else if (ultimo.addMonths(1) < ini) {
            // The month after the last slip is still before the range, so at least one competence
            // was skipped. With an initial competence of 01/03/2024, a last slip of 01/01/2024
            // gives 01/02/2024 and warns, while one of 01/02/2024 gives 01/03/2024 and passes.
            aviso = QStringLiteral("Contrato ativo, porém faltam boletos entre o último gerado (%1) e a competência inicial informada.")
                        .arg(ultimo.toString(formato));
        }
        if (aviso.isEmpty()) continue;
        Msg(ntMsgAviso, prefixoContrato(imovel, contrato) + aviso);
        // The property is held back, not just the contract: listar filters on CODIGOIMOVEL, so
        // receipts of other contracts on the same property are left out as well.
        FCodigoImovelNaoGerar += QString::number(imovel) + u';';
    }
}

void TnKivDPEmissaoBoleto::listar() {
    // The configuration that will issue each slip: the contract's, or the chosen one for all.
    const QString cfg =
        FUtilizarCfgBoletoContrato != 0 ? QStringLiteral("CTC.CODIGOEMPRESACFGBOLETO") : QString::number(FConfiguracaoBoleto);
    // The fragment in cfg is either a column name or a number made from an int, and it stands both
    // in the column list and in the join, so the description shown belongs to the configuration
    // that is listed. The joins are inner: a receipt whose contract has no configuration, or whose
    // chosen code does not exist for the company, is not listed.
    QString sql = QStringLiteral(
                      "SELECT CTC.CODIGOESCRIT, REC.CODIGORECIBO, REC.CODIGOIMOVEL, CTA.CODIGOPESSOAFIN, PES.NOME, "
                      "REC.VLRALUGUEL, REC.VLREPASSE, REC.DTREFERENCIA, CURRENT_DATE AS DATAEMISSAO, REC.DTVENCIMENTO, ") +
                  cfg + QStringLiteral(" AS CODIGOEMPRESACFGBOLETO, ") + kiv::boletos::ColunasDescricoes() +
                  QStringLiteral(
                      "FROM CONTRATOCONFIGURACAO CTC "
                      "JOIN EMPRESACFGBOLETO CFG ON CFG.CODIGOESCRIT = CTC.CODIGOESCRIT AND CFG.CODIGOEMPRESACFGBOLETO = ") +
                  cfg +
                  QStringLiteral(
                      " JOIN RECIBO REC ON REC.CODIGOESCRIT = CTC.CODIGOESCRIT AND REC.CODIGOCONTRATO = CTC.CODIGOCONTRATO "
                      "JOIN CONTRATO CTA ON CTA.CODIGOESCRIT = CTC.CODIGOESCRIT AND CTA.CODIGOCONTRATO = CTC.CODIGOCONTRATO "
                      "JOIN PESSOAFINANCEIRO PES ON PES.CODIGOPESSOAFIN = CTA.CODIGOPESSOAFIN "
                      "JOIN IMOVEL IMO ON IMO.CODIGOESCRIT = REC.CODIGOESCRIT AND IMO.CODIGOIMOVEL = REC.CODIGOIMOVEL") +
                  kiv::boletos::JuncoesDescricoes() +
                  QStringLiteral(
                      "WHERE CTC.CODIGOESCRIT = :CODIGOESCRIT AND REC.DTREFERENCIA BETWEEN :COMPETINICIAL AND :COMPETFINAL "
                      "AND REC.VLRALUGUEL > 0 AND REC.CODIGOBOLETO IS NULL") +
                  filtro(*this, "pInquilino", "CTA.CODIGOPESSOAFIN") + filtro(*this, "pCodigoImovel", "REC.CODIGOIMOVEL");
    kiv::db::Parametros p{{QStringLiteral("CODIGOESCRIT"), FCodigoEscrit},
                          {QStringLiteral("COMPETINICIAL"), FCompetInicial.date()},
                          {QStringLiteral("COMPETFINAL"), FCompetFinal.date()}};
    // Condition and bound value are added together, so the statement never names a parameter that
    // was not supplied. Either limit can be given alone, and both include the day itself.
    if (!FDiaInicial.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND REC.DTVENCIMENTO >= :DIAINICIAL");
        p.emplace_back(QStringLiteral("DIAINICIAL"), Item(QStringLiteral("pDiaInicial")).GetAsDate());
    }
    if (!FDiaFinal.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND REC.DTVENCIMENTO <= :DIAFINAL");
        p.emplace_back(QStringLiteral("DIAFINAL"), Item(QStringLiteral("pDiaFinal")).GetAsDate());
    }
    // Filters on the contract's own configuration even when a single one is used for issuing. This
    // allows, for example, picking the contracts set to configuration 3 and issuing their slips
    // with configuration 5.
    sql += filtro(*this, "pConfiguracaoBoleto", "CTC.CODIGOEMPRESACFGBOLETO");
    // Skipped when no property was held back, since the brackets would otherwise be empty. Inside
    // NOT (...) the bare condition is needed, without a leading AND, hence the explicit false in
    // this call.
    if (!FCodigoImovelNaoGerar.isEmpty())
        sql += QStringLiteral(" AND NOT (") +
               Nutilinclusao::FilterInterval(FCodigoImovelNaoGerar, QStringLiteral("REC.CODIGOIMOVEL"), Nutilinclusao::tiNumeric, false) +
               u')';
    sql += QStringLiteral(" ORDER BY CTC.CODIGOESCRIT, REC.CODIGOIMOVEL, REC.DTREFERENCIA, REC.CODIGORECIBO");
    // The query runs before the grid is emptied, so if it fails the previous list stays as it was.
    auto q = Nutildb::ExecutarSQL(kiv::db::TnDMConexao::Atual(), sql, p);

    auto& ds = nClientDataSet;
    ds.DisableControls();
    auto libera = qScopeGuard([&] { ds.EnableControls(); });
    ds.EmptyDataSet();
    for (q->First(); !q->Eof(); q->Next()) {
        const auto& r = *q;
        // Both descriptions are built before Append, so an exception while composing them does not
        // leave a half-filled row open in the dataset.
        const QString dsImovel = kiv::boletos::DescricaoImovel(r);
        const QString dsCfg = kiv::boletos::DescricaoConfiguracao(r, QStringLiteral("Cód. Cedente"));
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(r.FieldByName(QStringLiteral("CODIGOESCRIT")).AsInteger());
        for (const char* c : {"CODIGORECIBO", "CODIGOIMOVEL", "CODIGOPESSOAFIN", "CODIGOEMPRESACFGBOLETO"})
            ds.FieldByName(QString::fromLatin1(c)).SetAsInteger(r.FieldByName(QString::fromLatin1(c)).AsInteger());
        ds.FieldByName(QStringLiteral("DSIMOVEL")).SetAsString(dsImovel.left(582));
        ds.FieldByName(QStringLiteral("NOME")).SetAsString(texto(r, "NOME"));
        ds.FieldByName(QStringLiteral("VLRALUGUEL")).SetAsMoney(r.FieldByName(QStringLiteral("VLRALUGUEL")).AsMoney());
        ds.FieldByName(QStringLiteral("VLREPASSE")).SetAsMoney(r.FieldByName(QStringLiteral("VLREPASSE")).AsMoney());
        for (const char* c : {"DTREFERENCIA", "DATAEMISSAO", "DTVENCIMENTO"})
            ds.FieldByName(QString::fromLatin1(c)).SetAsDate(r.FieldByName(QString::fromLatin1(c)).AsDate());
        ds.FieldByName(QStringLiteral("DSCONFIGURACAO")).SetAsString(dsCfg.left(155));
        ds.FieldByName(kGerar).SetAsString(QStringLiteral("0"));
        ds.Post();
    }
    ds.First();
}

void TnKivDPEmissaoBoleto::nDBGridKeyDown(int tecla, int shift) {
    if (tecla != VK_RETURN) return;
    // The first value of the rule is true here and false in the deletion screen, where the two
    // messages also swap places: issuing goes forward from the earliest competence. The change
    // flag is raised only when the call returns true, so a refused toggle does not leave the
    // screen looking modified.
    if (kiv::boletos::AlternarMarca(nClientDataSet, kGerar, {true, kAnteriores, kPosteriores})) SetTemAlteracao(true);
}

void TnKivDPEmissaoBoleto::marcarTodos() {
    auto& ds = nClientDataSet;
    if (!FBtnSelTodos || !FBtnSelTodos->Enabled || ds.IsEmpty()) return;
    // Drops whatever column sort the user chose, so the rows are walked in the order they were
    // loaded, which the query sorted by property and competence. The guard below sets an index by
    // company and property again and returns to the first row, also when marking throws.
    ds.SetIndexFieldNames({});
    ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Marcando títulos..."));
    SetProgressoVisivel(true);
    auto fim = qScopeGuard([&] {
        SetProgressoVisivel(false);
        ds.SetIndexFieldNames(QStringLiteral("CodigoEscrit;CODIGOIMOVEL"));
        ds.First();
    });
    kiv::boletos::InverterTodas(ds, kGerar);
    SetTemAlteracao(true);
}

void TnKivDPEmissaoBoleto::nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {
    // Asks for the mark by row number because the grid paints many rows while the dataset cursor
    // stays on one.
    if (kiv::boletos::Marcada(nClientDataSet, linha, kGerar)) {
        estilo.Marcada = true;
        estilo.CorFonte = QStringLiteral("#008000");
    }
}

void TnKivDPEmissaoBoleto::mostrarMensagens() {
    LimparMsgLista();
    for (const auto& m : FMensagens) Msg(m.tipo, m.texto);
}

// Runs the slip writer and then removes the marked receipts. If the writer throws, the removal is
// never reached, so the grid keeps its rows and marks and the user can try again.
void TnKivDPEmissaoBoleto::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    // Messages of an earlier save would otherwise be shown again with the new ones.
    FMensagens.clear();
    auto& ds = nClientDataSet;
    {
        ds.DisableControls();
        auto libera = qScopeGuard([&] { ds.EnableControls(); });
        TnDMPtr gravador = Nutilform::CriarDMNovo(QStringLiteral("TnKivDPGravarBoleto"));
        auto* dp = dynamic_cast<TnDMPowerParam*>(gravador.get());
        // Declared after the writer, so it runs before the writer is destroyed, and it runs also
        // when Executar throws; messages collected up to a failure still reach the user. With
        // nothing collected, the message list is left untouched.
        auto mostrar = qScopeGuard([&] {
            if (!FMensagens.empty()) mostrarMensagens();
        });
        if (dp) dp->Executar();
    }
    // The saved receipts leave the grid.
    ds.DisableControls();
    auto libera = qScopeGuard([&] { ds.EnableControls(); });
    ds.First();
    // Delete puts the cursor on the following row, so Next is called only for rows that stay. With
    // marks 1, 1, 0 the first two passes delete and the third moves on to the end; a Next after
    // each Delete would skip the second marked row.
    while (!ds.Eof()) {
        if (ds.FieldByName(kGerar).AsInteger() == 1)
            ds.Delete();
        else
            ds.Next();
    }
    ds.First();
    SetTemAlteracao(false);
    if (FBtnSelTodos) FBtnSelTodos->Enabled = !ds.IsEmpty();
}

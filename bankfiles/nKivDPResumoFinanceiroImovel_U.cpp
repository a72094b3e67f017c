/*
 * Summarises the finances of one property: the master lists its owners and contract tenants, and
 * the detail shows, for each of them, either receipts or settled titles. The base class drives the
 * run and calls in here for the parameters, the master rows and then one detail query per master
 * row. Whether the Proprietario column of a master row is filled decides the row's kind, and that
 * kind picks the query and its conditions. The query's column names have to match the names in
 * ColunasResumo, because the base copies values by name. The same owner and tenant rule also
 * restricts the person lookup before a run.
 */
#include "nKivDPResumoFinanceiroImovel_U.h"

#include "Dialogos.h"
#include "NutilSQL.h"

// Registers the same module twice under one caption, for two module sets; the second action goes
// into its own category, and neither has controlaDireito on.
void TnKivDPResumoFinanceiroImovel::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    const QString caption = QStringLiteral("Resumo Financeiro por Imóvel");
    CriarAcao<TnKivDPResumoFinanceiroImovel>(lista, exec, host,
                                             {.caption = caption,
                                              .modulos = TnConjuntoModulos{50},
                                              .controlaDireito = false,
                                              .nome = QStringLiteral("actTnKivDPResumoFinanceiroImovelFinanceiro")});
    CriarAcao<TnKivDPResumoFinanceiroImovel>(
        lista, exec, host,
        {.categoria = QStringLiteral("03 Consultas"), .caption = caption, .modulos = TnConjuntoModulos{52}, .controlaDireito = false});
}

// The base class reads pCodigoEscrit, pDataIni, pDataFim and pBaixados by these aliases, so
// renaming one here breaks the run there.
void TnKivDPResumoFinanceiroImovel::DeclararParametros() {
    auto& p = npqPowerParam;
    p.Adicionar({.alias = QStringLiteral("pCodigoEscrit"),
                 .caption = QStringLiteral("Empresa"),
                 .posicao = 0,
                 .tipo = TnTipoCampo::Inteiro,
                 .visivel = false});
    p.Adicionar({.alias = QStringLiteral("pDataIni"),
                 .caption = QStringLiteral("Data Inicial"),
                 .posicao = 1,
                 .dicionario = QStringLiteral("DICDATA"),
                 .tipo = TnTipoCampo::Data,
                 .hint = QStringLiteral("Informe a data inicial para o filtro da pesquisa"),
                 .ctrl = ntcData});
    p.Adicionar({.alias = QStringLiteral("pDataFim"),
                 .caption = QStringLiteral("Data Final"),
                 .posicao = 2,
                 .dicionario = QStringLiteral("DICDATA"),
                 .tipo = TnTipoCampo::Data,
                 .hint = QStringLiteral("Informe a data final para o filtro da pesquisa"),
                 .ctrl = ntcData});
    // Several persons can be chosen, so the value is not a single number; CarregarParametros turns
    // it into an SQL condition with FilterInterval.
    p.Adicionar({.alias = QStringLiteral("pCodigoPessoaFIN"),
                 .caption = QStringLiteral("Pessoa"),
                 .posicao = 3,
                 .dicionario = QStringLiteral("CODIGOPESSOAFIN"),
                 .ctrl = ntcLink,
                 .multiSelecao = true});
    p.Adicionar({.alias = QStringLiteral("pCodigoImovel"),
                 .caption = QStringLiteral("Imóvel"),
                 .posicao = 4,
                 .dicionario = QStringLiteral("CODIGOIMOVEL"),
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .hint = QStringLiteral("Informe o código do imóvel que deseja pesquisar.")});
    // The stored values are 0 and 1, and the base compares with "0": "Não" lists the receipts,
    // "Sim" the settled titles.
    p.Adicionar({.alias = QStringLiteral("pBaixados"),
                 .caption = QStringLiteral("Títulos Baixados"),
                 .posicao = 5,
                 .hint = QStringLiteral("Informe quais titulos deseja que sejam mostrados."),
                 .ctrl = ntcComboBox,
                 .nomesValores = QStringLiteral("Não=0;Sim=1")});
}

// Proprietario and Inquilino are hidden helpers that hold the person's code when that role
// applies. Vinculo is the readable form shown to the user.
void TnKivDPResumoFinanceiroImovel::DeclararMestre(TnClientDataSet& ds) {
    ds.AdicionarInteiro(QStringLiteral("CodigoPessoaFIN")).DisplayLabel = QStringLiteral("Pessoa");
    ds.AdicionarTexto(QStringLiteral("NomePessoa"), 200).DisplayLabel = QStringLiteral("Nome");
    ds.AdicionarTexto(QStringLiteral("Proprietario"), 20).Visible = false;
    ds.AdicionarTexto(QStringLiteral("Inquilino"), 20).Visible = false;
    ds.AdicionarTexto(QStringLiteral("Vinculo"), 20).DisplayLabel = QStringLiteral("Vínculo");
    ds.CreateDataSet();
}

// Captions are given in the order receipts, owner, tenant; an empty one marks a view where the
// column is not shown. The names repeat the column names and aliases of the queries in
// ConsultarDetalhe, so change both together.
std::vector<TnKivDPResumoFinanceiro::TnColunaResumo> TnKivDPResumoFinanceiroImovel::ColunasResumo() const {
    using T = TnTipoCampo;
    const unsigned R = vsRecibos, P = vsBaixadoProprietario, I = vsBaixadoInquilino, B = P | I;
    const QString venc = QStringLiteral("Data Venc.");
    return {
        {QStringLiteral("CODIGOPESSOAFIN"), T::Inteiro, 0, vsTodas, {}},
        // receipts
        {QStringLiteral("CODIGOIMOVEL"), T::Inteiro, 0, R, {QStringLiteral("Imóvel")}},
        {QStringLiteral("CODIGORECIBO"), T::Inteiro, 0, R, {QStringLiteral("Recibo")}},
        {QStringLiteral("DTREFERENCIA"), T::Data, 0, R, {QStringLiteral("Data Ref.")}},
        // settled titles: the owner title's due date, or the receipt's for tenants
        {QStringLiteral("DTVENCTO"), T::Data, 0, P, {{}, venc}},
        {QStringLiteral("DTVENCIMENTO"), T::Data, 0, R | I, {venc, {}, venc}},
        {QStringLiteral("DTPAGAMENTO"), T::Data, 0, B, {{}, QStringLiteral("Data Pgto."), QStringLiteral("Data Pgto.")}},
        {QStringLiteral("VLRALUGUEL"), T::Decimal, 2, R, {QStringLiteral("Aluguel")}},
        {QStringLiteral("VLRBONIFICADO"), T::Decimal, 2, R, {QStringLiteral("Bonificação")}},
        {QStringLiteral("VLRNOMINAL"), T::Decimal, 2, B, {{}, QStringLiteral("Valor Nominal"), QStringLiteral("Valor Nominal")}},
        {QStringLiteral("VLRMULTA"), T::Decimal, 2, R | I, {QStringLiteral("Multa"), {}, QStringLiteral("Multa")}},
        {QStringLiteral("VLRLANC"), T::Decimal, 2, R, {QStringLiteral("Valor")}},
        {QStringLiteral("VLRJUROS"), T::Decimal, 2, B, {{}, QStringLiteral("Juros"), QStringLiteral("Juros")}},
        {QStringLiteral("VLRTARIFAS"), T::Decimal, 2, B, {{}, QStringLiteral("Tarifas"), QStringLiteral("Tarifas")}},
        {QStringLiteral("VLRDESCONTO"), T::Decimal, 2, B, {{}, QStringLiteral("Descontos"), QStringLiteral("Descontos")}},
        {QStringLiteral("VLRPAGO"), T::Decimal, 2, B, {{}, QStringLiteral("Valor Pago"), QStringLiteral("Valor Pago")}},
        {QStringLiteral("DIFERENCA"), T::Decimal, 2, B, {{}, QStringLiteral("+/-"), QStringLiteral("+/-")}},
    };
}

// Runs before the datasets are emptied, and both values set here are used by the queries that
// follow.
void TnKivDPResumoFinanceiroImovel::CarregarParametros() {
    FCodigoImovel = Item(QStringLiteral("pCodigoImovel")).GetAsInteger();
    // Zero and negative codes are refused here as well, besides the parameter being declared as
    // required.
    if (FCodigoImovel <= 0) EnParam(QStringLiteral("pCodigoImovel"), QStringLiteral("Informe o código do imóvel que deseja pesquisar."));
    try {
        // The result is pasted right after the WHERE condition in CarregarMestre, so it must bring
        // its own AND and use the alias P of that query.
        FFiltro = Nutilinclusao::FilterInterval(Param(QStringLiteral("pCodigoPessoaFIN")), QStringLiteral("P.CODIGOPESSOAFIN"));
    } catch (const Nutilinclusao::EFiltroIntervalo& e) {
        // A badly typed interval is reported on the person parameter, with the message of the
        // filter parser.
        EnParam(QStringLiteral("pCodigoPessoaFIN"), e.mensagem());
    }
}

// Lists each person once, even one who is owner and tenant of the same property or has several
// contracts there: the persons are picked with IN over a UNION, not with joins. The two subselects
// then tell which roles apply.
void TnKivDPResumoFinanceiroImovel::CarregarMestre() {
    // FIRST 1 is needed because a person may have more than one matching contract or link, and a
    // subselect used as a column may return a single row at most.
    const QString sql =
        QStringLiteral(
            "SELECT P.CODIGOPESSOAFIN, P.NOME, "
            "(SELECT FIRST 1 IP.CODIGOPESSOAFIN FROM IMOVELPESSOA IP WHERE IP.CODIGOESCRIT = :pEscrit AND IP.CODIGOIMOVEL = :pImovel "
            " AND IP.TIPOVINCULO = 1 AND IP.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN) PROPRIETARIO, "
            "(SELECT FIRST 1 C.CODIGOPESSOAFIN FROM CONTRATO C WHERE C.CODIGOESCRIT = :pEscrit AND C.CODIGOIMOVEL = :pImovel "
            " AND C.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN) INQUILINO "
            "FROM PESSOAFINANCEIRO P "
            "WHERE P.CODIGOPESSOAFIN IN (SELECT IP.CODIGOPESSOAFIN FROM IMOVELPESSOA IP WHERE IP.CODIGOESCRIT = :pEscrit "
            "  AND IP.CODIGOIMOVEL = :pImovel AND IP.TIPOVINCULO = 1 "
            " UNION SELECT C.CODIGOPESSOAFIN FROM CONTRATO C WHERE C.CODIGOESCRIT = :pEscrit AND C.CODIGOIMOVEL = :pImovel)") +
        FFiltro + QStringLiteral(" ORDER BY P.CODIGOPESSOAFIN");
    auto q = Nutildb::ExecutarSQL(sql, {{QStringLiteral("pEscrit"), FCodigoEscrit}, {QStringLiteral("pImovel"), FCodigoImovel}});
    TnClientDataSet& ds = nClientDataSet;
    for (; !q->Eof(); q->Next()) {
        // Trims the text because emptiness is what counts below: a person without the role has a
        // null column, which is expected to read as empty text.
        auto c = [&](const char* n) { return q->FieldByName(QLatin1String(n)).AsString().trimmed(); };
        const QString prop = c("PROPRIETARIO");
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoPessoaFIN")).SetAsInteger(q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger());
        // Cut to the 200 characters the field was declared with; code 15 and name ANA give "15 -
        // ANA".
        ds.FieldByName(QStringLiteral("NomePessoa")).SetAsString((c("CODIGOPESSOAFIN") + QStringLiteral(" - ") + c("NOME")).left(200));
        ds.FieldByName(QStringLiteral("Proprietario")).SetAsString(prop);
        ds.FieldByName(QStringLiteral("Inquilino")).SetAsString(c("INQUILINO"));
        // Ownership wins: someone who is both owner and tenant is labelled "Proprietário", in line
        // with LinhaProprietario.
        ds.FieldByName(QStringLiteral("Vinculo"))
            .SetAsString(prop.isEmpty() ? QStringLiteral("Inquilino") : QStringLiteral("Proprietário"));
        ds.Post();
    }
}

// Tests the same column as the Vinculo label, so what the user reads and the query that is run
// agree.
bool TnKivDPResumoFinanceiroImovel::LinhaProprietario(int linha) const {
    return !nClientDataSet.ValorEm(linha, QStringLiteral("Proprietario")).toString().trimmed().isEmpty();
}

// Chooses one of three queries by view. The parameter list starts without the company;
// PeriodoEmpresa adds pEscrit, so every branch has to call it before executing.
std::unique_ptr<kiv::db::TnSQLQuery> TnKivDPResumoFinanceiroImovel::ConsultarDetalhe(int linha, TnVisao visao) {
    const int pessoa = nClientDataSet.ValorEm(linha, QStringLiteral("CodigoPessoaFIN")).toInt();
    kiv::db::Parametros p{{QStringLiteral("pImovel"), FCodigoImovel}, {QStringLiteral("pPessoa"), pessoa}};
    QString sql;
    if (visao == vsRecibos) {
        // A receipt's entries are split by kind of person: type 1 for an owner row, 2 for the
        // rest. A person with both roles is an owner row and so gets the type 1 entries.
        p.emplace_back(QStringLiteral("pTipo"), LinhaProprietario(linha) ? 1 : 2);
        // VLRLANC is a signed sum, OPERACAO being the factor and null counting as 1: entries of
        // 100.00 with 1 and 30.00 with -1 give 70.00.
        sql = QStringLiteral(
            "SELECT RE.CODIGOPESSOAFIN, R.CODIGOIMOVEL, R.CODIGORECIBO, R.DTREFERENCIA, R.DTVENCIMENTO, R.VLRMULTA, R.VLRBONIFICADO, "
            "R.VLRALUGUEL, "
            "SUM(RE.VLRLANC * COALESCE(RE.OPERACAO, 1)) VLRLANC "
            "FROM RECIBO R JOIN RECIBOEVENTO RE ON RE.CODIGOESCRIT = R.CODIGOESCRIT AND RE.CODIGORECIBO = R.CODIGORECIBO "
            "WHERE R.CODIGOESCRIT = :pEscrit AND R.CODIGOIMOVEL = :pImovel AND RE.CODIGOPESSOAFIN = :pPessoa AND RE.TIPOPESSOA = :pTipo");
        // Receipts are filtered by due date, whereas both settled queries filter by payment date,
        // so the same period can cover different receipts.
        PeriodoEmpresa(QStringLiteral("R.DTVENCIMENTO"), p, sql);
        // The receipt's own amounts are grouped, not summed: a receipt with three entries gives
        // one row, and its rent is counted once in the totals line.
        sql += QStringLiteral(
            " GROUP BY RE.CODIGOPESSOAFIN, R.CODIGOIMOVEL, R.CODIGORECIBO, R.DTREFERENCIA, R.DTVENCIMENTO, R.VLRMULTA, "
            "R.VLRBONIFICADO, R.VLRALUGUEL ORDER BY RE.CODIGOPESSOAFIN, R.DTVENCIMENTO, R.CODIGORECIBO");
        return Nutildb::ExecutarSQL(sql, p);
    }
    // Shared by both settled queries. It ends with a space and an open WHERE, ready for the AND
    // that each query adds.
    const QString titulos = QStringLiteral(
        "FROM TITULOS T "
        "JOIN TITULOSBAIXA TB ON TB.CODIGOESCRIT = T.CODIGOESCRIT AND TB.CODIGOTITULO = T.CODIGOTITULO "
        "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = T.CODIGOESCRIT AND RT.CODIGOTITULO = T.CODIGOTITULO "
        "JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT AND R.CODIGORECIBO = RT.CODIGORECIBO "
        "WHERE T.CODIGOESCRIT = :pEscrit AND R.CODIGOIMOVEL = :pImovel AND RT.CODIGOPESSOAFIN = :pPessoa ");
    // Closes the select list, so it has no trailing comma and must stand right before FROM.
    // DIFERENCA is paid minus nominal: 950.00 paid on 1000.00 gives -50.00, and 1020.00 gives
    // 20.00.
    const QString somas = QStringLiteral(
        "SUM(TB.VLRNOMINAL) VLRNOMINAL, SUM(TB.VLRTARIFAS) VLRTARIFAS, SUM(TB.VLRJUROS) VLRJUROS, SUM(TB.VLRDESCONTO) VLRDESCONTO, "
        "SUM(TB.VLRPAGO) VLRPAGO, SUM(TB.VLRPAGO - TB.VLRNOMINAL) DIFERENCA ");
    if (visao == vsBaixadoProprietario) {
        // Owner titles are those with OPERACAO -1. The link table is tested with EXISTS instead of
        // a join, so several matching links do not multiply the summed amounts.
        sql = QStringLiteral("SELECT RT.CODIGOPESSOAFIN, T.DTVENCTO, TB.DTPAGAMENTO, ") + somas + titulos +
              QStringLiteral(
                  "AND T.OPERACAO = -1 AND EXISTS (SELECT 1 FROM IMOVELPESSOA IP WHERE IP.CODIGOESCRIT = R.CODIGOESCRIT "
                  "AND IP.CODIGOIMOVEL = R.CODIGOIMOVEL AND IP.TIPOVINCULO = 1 AND IP.RESPONSAVEL = '1')");
        PeriodoEmpresa(QStringLiteral("TB.DTPAGAMENTO"), p, sql);
        // Rows are grouped by dates and not by title: two titles due on the 5th and both paid on
        // the 7th appear as one row with their amounts added.
        sql += QStringLiteral(" GROUP BY RT.CODIGOPESSOAFIN, T.DTVENCTO, TB.DTPAGAMENTO ORDER BY T.DTVENCTO, TB.DTPAGAMENTO");
        return Nutildb::ExecutarSQL(sql, p);
    }
    // Tenant titles are those with OPERACAO 1. The due date comes from the receipt, not from the
    // title, and the fine is summed in this settled query alone, matching the views given to
    // VLRMULTA.
    sql = QStringLiteral("SELECT RT.CODIGOPESSOAFIN, R.DTVENCIMENTO, TB.DTPAGAMENTO, SUM(TB.VLRMULTA) VLRMULTA, ") + somas + titulos +
          QStringLiteral(
              "AND T.OPERACAO = 1 AND EXISTS (SELECT 1 FROM CONTRATO C WHERE C.CODIGOESCRIT = R.CODIGOESCRIT "
              "AND C.CODIGOIMOVEL = R.CODIGOIMOVEL)");
    // The period has to be added at this point, while the text still ends inside the WHERE clause.
    PeriodoEmpresa(QStringLiteral("TB.DTPAGAMENTO"), p, sql);
    sql += QStringLiteral(" GROUP BY RT.CODIGOPESSOAFIN, R.DTVENCIMENTO, TB.DTPAGAMENTO ORDER BY R.DTVENCIMENTO, TB.DTPAGAMENTO");
    return Nutildb::ExecutarSQL(sql, p);
}

// Builds the condition that limits the person lookup to the property's owners and tenants, the
// same set as in CarregarMestre. It asks LerEmpresa for the company because FCodigoEscrit is
// filled only by a run, and the lookup may be used earlier.
QString TnKivDPResumoFinanceiroImovel::FiltroPessoas(int codigoImovel) const {
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT IP.CODIGOPESSOAFIN FROM IMOVELPESSOA IP WHERE IP.CODIGOESCRIT = :pEscrit AND IP.CODIGOIMOVEL = :pImovel "
                       "AND IP.TIPOVINCULO = 1 UNION SELECT C.CODIGOPESSOAFIN FROM CONTRATO C WHERE C.CODIGOESCRIT = :pEscrit "
                       "AND C.CODIGOIMOVEL = :pImovel ORDER BY 1"),
        {{QStringLiteral("pEscrit"), LerEmpresa()}, {QStringLiteral("pImovel"), codigoImovel}});
    // A property with nobody linked gets a condition on code -1, not an empty text, so the filter
    // still restricts the lookup.
    if (q->IsEmpty()) return QStringLiteral(" (CODIGOPESSOAFIN = '-1')");
    QString f;
    // Persons 7 and 12 give "(CODIGOPESSOAFIN = 7 ) or (CODIGOPESSOAFIN = 12 )", apart from
    // spacing. There is no outer parenthesis, so joining this text to another condition with AND
    // would need one.
    for (; !q->Eof(); q->Next())
        f += (f.isEmpty() ? QStringLiteral(" (CODIGOPESSOAFIN = ") : QStringLiteral(" or (CODIGOPESSOAFIN = ")) +
             QString::number(q->Fields(0).AsInteger()) + QStringLiteral(" ) ");
    return f;
}

// Replaces the filter of the person parameter and leaves the others as they came. It reads the
// property at the moment of the call, so the list follows the property typed by then.
void TnKivDPResumoFinanceiroImovel::DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) {
    if (item.Alias.compare(QStringLiteral("pCodigoPessoaFIN"), Qt::CaseInsensitive) != 0) return;
    filtro = FiltroPessoas(Item(QStringLiteral("pCodigoImovel")).GetAsInteger());
}

KIV_REGISTRAR_MODULO(TnKivDPResumoFinanceiroImovel)

/*
 * Builds the financial summary of one person: a master list of the properties that person owns or
 * rents in the company, and a detail query for one master row whose shape depends on the chosen
 * view. CarregarParametros turns the parameters into FCodigoPessoa and FFiltro, CarregarMestre
 * fills the master dataset with them, and ConsultarDetalhe later reads the property code back from
 * a master row, so the parameters must be loaded first. Owner and tenant marks stored with each
 * master row settle on which side of a receipt the person stands. The property lookup takes a
 * separate path, from DepoisCriarFiltro to FiltroImoveis, and uses the person in the parameter
 * instead of FCodigoPessoa.
 */
#include "nKivDPResumoFinanceiroPessoa_U.h"

#include "Dialogos.h"
#include "NutilSQL.h"

// Registers the same class twice with one caption, since the hosts place it in different menus:
// module 52 gets it among the queries, modules 50 and 51 among the movements.
void TnKivDPResumoFinanceiroPessoa::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    const QString caption = QStringLiteral("Resumo Financeiro por Pessoa");
    CriarAcao<TnKivDPResumoFinanceiroPessoa>(lista, exec, host,
                                             {.categoria = QStringLiteral("03 Consultas"),
                                              .caption = caption,
                                              .index = 20,
                                              .modulos = TnConjuntoModulos{52},
                                              .controlaDireito = false});
    // This second action sets its own name, which keeps it distinct from the first one, where none
    // is given for the same class.
    CriarAcao<TnKivDPResumoFinanceiroPessoa>(lista, exec, host,
                                             {.categoria = QStringLiteral("02 Movimentação\\"),
                                              .caption = caption,
                                              .index = 100,
                                              .modulos = TnConjuntoModulos{50, 51},
                                              .controlaDireito = false,
                                              .nome = QStringLiteral("actTnKivDPResumoFinanceiroPessoaMovimentacao")});
}

// The aliases are the keys by which the other methods fetch these values: CarregarParametros and
// DepoisCriarFiltro look up the person and the property by alias. Renaming one here means renaming
// it there as well.
void TnKivDPResumoFinanceiroPessoa::DeclararParametros() {
    auto& p = npqPowerParam;
    p.Adicionar({.alias = QStringLiteral("pCodigoEscrit"),
                 .caption = QStringLiteral("Empresa"),
                 .posicao = 0,
                 .dicionario = QStringLiteral("CodigoEscrit"),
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
    // The person drives both the search and the lookup of the property parameter below. It is
    // mandatory here, and CarregarParametros still rejects a value of zero or less.
    p.Adicionar({.alias = QStringLiteral("pCodigoPessoaFIN"),
                 .caption = QStringLiteral("Pessoa"),
                 .posicao = 3,
                 .dicionario = QStringLiteral("CODIGOPESSOAFIN"),
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true});
    // Several properties can be chosen, so the value is a text holding a selection and not one
    // integer. FilterInterval turns it into SQL in CarregarParametros.
    p.Adicionar({.alias = QStringLiteral("pCodigoImovel"),
                 .caption = QStringLiteral("Imóvel"),
                 .posicao = 4,
                 .dicionario = QStringLiteral("CODIGOIMOVEL"),
                 .hint = QStringLiteral("Selecione um imovel para a pesquisa"),
                 .ctrl = ntcLink,
                 .multiSelecao = true});
    p.Adicionar({.alias = QStringLiteral("pBaixados"),
                 .caption = QStringLiteral("Títulos Baixados"),
                 .posicao = 5,
                 .hint = QStringLiteral("Informe quais titulos deseja que sejam mostrados."),
                 .ctrl = ntcComboBox,
                 .nomesValores = QStringLiteral("Não=0;Sim=1")});
}

// Two visible columns describe the property, and two hidden ones tell how the person is linked to
// it. The fields have to be added before CreateDataSet, which builds the dataset from them.
void TnKivDPResumoFinanceiroPessoa::DeclararMestre(TnClientDataSet& ds) {
    ds.AdicionarInteiro(QStringLiteral("CodigoImovel")).DisplayLabel = QStringLiteral("Imóvel");
    ds.AdicionarTexto(QStringLiteral("EnderecoImovel"), 200).DisplayLabel = QStringLiteral("Endereço");
    // The two marks hold the property code as text when the link exists and stay blank when it
    // does not. Both can be filled in one row, for a person who is owner and also tenant of the
    // same property.
    ds.AdicionarTexto(QStringLiteral("ImovelProp"), 20).Visible = false;
    ds.AdicionarTexto(QStringLiteral("ImovelInq"), 20).Visible = false;
    ds.CreateDataSet();
}

// One list serves the three views. Each entry has a field name, a type, a size (text length or
// decimals), the mask of the views that show it and its captions. The field names correspond,
// apart from case, to the column aliases selected in ConsultarDetalhe, so a column added to a
// query needs its entry here.
std::vector<TnKivDPResumoFinanceiro::TnColunaResumo> TnKivDPResumoFinanceiroPessoa::ColunasResumo() const {
    using T = TnTipoCampo;
    const unsigned R = vsRecibos, P = vsBaixadoProprietario, I = vsBaixadoInquilino;
    // Shared by two different fields: DTREFERENCIA in the receipt view and DataReferencia in the
    // two views of settled titles.
    const QString ref = QStringLiteral("Data Ref.");
    return {
        {QStringLiteral("CODIGOIMOVEL"), T::Inteiro, 0, vsTodas, {}},
        // receipts
        {QStringLiteral("CODIGORECIBO"), T::Inteiro, 0, R, {QStringLiteral("Recibo")}},
        {QStringLiteral("DTREFERENCIA"), T::Data, 0, R, {ref}},
        {QStringLiteral("DTVENCIMENTO"), T::Data, 0, R, {QStringLiteral("Data Venc.")}},
        // settled titles
        {QStringLiteral("Inquilino"), T::Texto, 200, P, {{}, QStringLiteral("Inquilino")}},
        {QStringLiteral("Proprietario"), T::Texto, 200, I, {{}, {}, QStringLiteral("Proprietário")}},
        {QStringLiteral("PorcTaxaADM"), T::Decimal, 4, P, {{}, QStringLiteral("% Taxa ADM")}, false},
        {QStringLiteral("VlrAluguel"),
         T::Decimal,
         2,
         R | P | I,
         {QStringLiteral("Aluguel"), QStringLiteral("Valor Aluguel"), QStringLiteral("Valor Aluguel")}},
        {QStringLiteral("VLRBONIFICADO"), T::Decimal, 2, R, {QStringLiteral("Bonificação")}},
        {QStringLiteral("VlrMulta"), T::Decimal, 2, R | I, {QStringLiteral("Multa"), {}, QStringLiteral("Multa")}},
        {QStringLiteral("VLRLANC"), T::Decimal, 2, R, {QStringLiteral("Valor")}},
        {QStringLiteral("VlrDesc"), T::Decimal, 2, P, {{}, QStringLiteral("Desconto")}},
        {QStringLiteral("VlrTaxaADM"), T::Decimal, 2, P, {{}, QStringLiteral("Valor Taxa ADM")}},
        {QStringLiteral("VlrAcresc"), T::Decimal, 2, P | I, {{}, QStringLiteral("Acréscimo"), QStringLiteral("Acréscimo")}},
        {QStringLiteral("VlrLiquido"), T::Decimal, 2, P, {{}, QStringLiteral("Valor Liquido")}},
        {QStringLiteral("DataReferencia"), T::Data, 0, P | I, {{}, ref, ref}},
        {QStringLiteral("DataPagamento"), T::Data, 0, P | I, {{}, QStringLiteral("Data Pag."), QStringLiteral("Data Pag.")}},
    };
}

// Checks the person before the property selection, and ties each message to the parameter that
// caused it. CarregarMestre relies on both members being set here.
void TnKivDPResumoFinanceiroPessoa::CarregarParametros() {
    FCodigoPessoa = Item(QStringLiteral("pCodigoPessoaFIN")).GetAsInteger();
    if (FCodigoPessoa <= 0) EnParam(QStringLiteral("pCodigoPessoaFIN"), QStringLiteral("Informe a pessoa."));
    try {
        // The result is pasted directly behind the last condition of the master query, so its
        // column must carry the alias I, which that query gives to IMOVEL. With no selection the
        // text is empty and the query stays unrestricted.
        FFiltro = Nutilinclusao::FilterInterval(Param(QStringLiteral("pCodigoImovel")), QStringLiteral("I.CODIGOIMOVEL"));
    } catch (const Nutilinclusao::EFiltroIntervalo& e) {
        // A selection that cannot be read as an interval is reported on the property field instead
        // of reaching the database.
        EnParam(QStringLiteral("pCodigoImovel"), e.mensagem());
    }
}

// The two subselects and the two EXISTS tests use the same conditions, so a property that passes
// the WHERE has at least one mark filled. For a person who owns property 12 and rents property 30,
// row 12 gets ImovelProp "12" with ImovelInq blank, and row 30 the reverse. Change a subselect and
// its EXISTS together, or a row could load without a mark.
void TnKivDPResumoFinanceiroPessoa::CarregarMestre() {
    // Owner link and contract of the person, each in the company.
    const QString sql =
        QStringLiteral(
            "SELECT I.CODIGOIMOVEL, TL.DSTIPOLOGRADORO, L.NOMELOGRADORO, B.NOMEBAIRRO, I.NRENDERECO, M.NOMEMUNIC, M.SIGLAESTADO, "
            "(SELECT FIRST 1 IP.CODIGOIMOVEL FROM IMOVELPESSOA IP WHERE IP.CODIGOESCRIT = I.CODIGOESCRIT AND IP.CODIGOIMOVEL = "
            "I.CODIGOIMOVEL "
            " AND IP.TIPOVINCULO = 1 AND IP.CODIGOPESSOAFIN = :pPessoa) IMOVELPROP, "
            "(SELECT FIRST 1 C.CODIGOIMOVEL FROM CONTRATO C WHERE C.CODIGOESCRIT = I.CODIGOESCRIT AND C.CODIGOIMOVEL = I.CODIGOIMOVEL "
            " AND C.CODIGOPESSOAFIN = :pPessoa) IMOVELINQ "
            "FROM IMOVEL I "
            "LEFT JOIN ENDERECO EN ON EN.CODIGOENDERECO = I.CODIGOENDERECO "
            "LEFT JOIN TIPOLOGRADORO TL ON TL.CODIGOTIPOLOGRADORO = EN.CODIGOTIPOLOGRADORO "
            "LEFT JOIN LOGRADORO L ON L.CODIGOLOGRADORO = EN.CODIGOLOGRADORO "
            "LEFT JOIN BAIRRO B ON B.CODIGOBAIRRO = EN.CODIGOBAIRRO "
            "LEFT JOIN MUNICIPIO M ON M.CODIGOMUNICIPIO = EN.CODIGOMUNICIPIO "
            "WHERE I.CODIGOESCRIT = :pEscrit "
            "AND (EXISTS (SELECT 1 FROM IMOVELPESSOA IP WHERE IP.CODIGOESCRIT = I.CODIGOESCRIT AND IP.CODIGOIMOVEL = I.CODIGOIMOVEL "
            "  AND IP.TIPOVINCULO = 1 AND IP.CODIGOPESSOAFIN = :pPessoa) "
            " OR EXISTS (SELECT 1 FROM CONTRATO C WHERE C.CODIGOESCRIT = I.CODIGOESCRIT AND C.CODIGOIMOVEL = I.CODIGOIMOVEL "
            "  AND C.CODIGOPESSOAFIN = :pPessoa))") +
        FFiltro + QStringLiteral(" ORDER BY I.CODIGOIMOVEL");
    // The person is bound once although the statement names it four times. The address tables are
    // joined with LEFT JOIN, so a property without an address is still listed, and a contract
    // counts whatever its dates or state.
    auto q = Nutildb::ExecutarSQL(sql, {{QStringLiteral("pEscrit"), FCodigoEscrit}, {QStringLiteral("pPessoa"), FCodigoPessoa}});
    TnClientDataSet& ds = nClientDataSet;
    for (; !q->Eof(); q->Next()) {
        auto c = [&](const char* n) { return q->FieldByName(QLatin1String(n)).AsString().trimmed(); };
        ds.Append();
        ds.FieldByName(QStringLiteral("CodigoImovel")).SetAsInteger(q->FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger());
        // Gives, for instance, "RUA  DAS FLORES - CENTRO - 100, CURITIBA-PR". The separators are
        // written whatever the parts hold, and the text is cut at 200 characters, the size
        // declared for the field in DeclararMestre.
        ds.FieldByName(QStringLiteral("EnderecoImovel"))
            .SetAsString((c("DSTIPOLOGRADORO") + QStringLiteral("  ") + c("NOMELOGRADORO") + QStringLiteral(" - ") + c("NOMEBAIRRO") +
                          QStringLiteral(" - ") + c("NRENDERECO") + QStringLiteral(", ") + c("NOMEMUNIC") + u'-' + c("SIGLAESTADO"))
                             .left(200));
        ds.FieldByName(QStringLiteral("ImovelProp")).SetAsString(c("IMOVELPROP"));
        ds.FieldByName(QStringLiteral("ImovelInq")).SetAsString(c("IMOVELINQ"));
        ds.Post();
    }
}

// Only the owner mark is tested, so a person who is both owner and tenant of the property counts
// as owner.
bool TnKivDPResumoFinanceiroPessoa::LinhaProprietario(int linha) const {
    return !nClientDataSet.ValorEm(linha, QStringLiteral("ImovelProp")).toString().trimmed().isEmpty();
}

// Chooses among three statements: receipts, settled titles of the owner and settled titles of the
// tenant. Each one names :pEscrit, which is not among the parameters set here; PeriodoEmpresa
// receives both the parameter list and the SQL text and completes them.
std::unique_ptr<kiv::db::TnSQLQuery> TnKivDPResumoFinanceiroPessoa::ConsultarDetalhe(int linha, TnVisao visao) {
    const int imovel = nClientDataSet.ValorEm(linha, QStringLiteral("CodigoImovel")).toInt();
    kiv::db::Parametros p{{QStringLiteral("pImovel"), imovel}, {QStringLiteral("pPessoa"), FCodigoPessoa}};
    QString sql;
    // The event value is multiplied by its operation before it is summed, and a null operation
    // counts as 1. A receipt with events of 1000.00 (operation 1) and 80.00 (operation -1) shows
    // 920.00. The side of the person comes from the master row: 1 for owner, 2 for tenant.
    if (visao == vsRecibos) {
        // One row per receipt: the person's events on its side, with their sign.
        p.emplace_back(QStringLiteral("pTipo"), LinhaProprietario(linha) ? 1 : 2);
        sql = QStringLiteral(
            "SELECT R.CODIGOIMOVEL, R.CODIGORECIBO, R.DTREFERENCIA, R.DTVENCIMENTO, R.VLRMULTA, R.VLRBONIFICADO, R.VLRALUGUEL, "
            "SUM(RE.VLRLANC * COALESCE(RE.OPERACAO, 1)) VLRLANC "
            "FROM RECIBO R JOIN RECIBOEVENTO RE ON RE.CODIGOESCRIT = R.CODIGOESCRIT AND RE.CODIGORECIBO = R.CODIGORECIBO "
            "WHERE R.CODIGOESCRIT = :pEscrit AND R.CODIGOIMOVEL = :pImovel AND RE.CODIGOPESSOAFIN = :pPessoa AND RE.TIPOPESSOA = :pTipo");
        // Extends the WHERE clause, so it has to run before the GROUP BY is appended. Receipts are
        // limited by due date, while the two views of settled titles use the payment date.
        PeriodoEmpresa(QStringLiteral("R.DTVENCIMENTO"), p, sql);
        sql += QStringLiteral(
            " GROUP BY R.CODIGOIMOVEL, R.CODIGORECIBO, R.DTREFERENCIA, R.DTVENCIMENTO, R.VLRMULTA, R.VLRBONIFICADO, R.VLRALUGUEL "
            "ORDER BY R.DTVENCIMENTO, R.CODIGORECIBO");
        return Nutildb::ExecutarSQL(sql, p);
    }
    // Common to the owner and tenant statements. These are inner joins, so a title without a
    // settlement or without a receipt does not appear, and a title settled on two dates
    // contributes to two rows.
    const QString titulos = QStringLiteral(
        "FROM TITULOS T "
        "JOIN TITULOSBAIXA TB ON TB.CODIGOESCRIT = T.CODIGOESCRIT AND TB.CODIGOTITULO = T.CODIGOTITULO "
        "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = T.CODIGOESCRIT AND RT.CODIGOTITULO = T.CODIGOTITULO "
        "JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT AND R.CODIGORECIBO = RT.CODIGORECIBO ");
    // Rent of 1000.00 at 10% with a fine of 20.00 and interest of 5.00 gives a fee of 100.00,
    // additions of 25.00 and a net value of 925.00. The fee is rounded for each settlement before
    // the sum, so the total equals the sum of the single fees. A null percentage counts as 0 in
    // the amounts but stays null in its own column.
    if (visao == vsBaixadoProprietario) {
        // The admin fee is the settled rent times the lease terms' percentage, to the cent.
        sql = QStringLiteral(
                  "SELECT R.CODIGOIMOVEL, CAST(C.CODIGOPESSOAFIN || ' - ' || COALESCE(PI.NOME, '') AS VARCHAR(200)) INQUILINO, "
                  "CAST(CL.PERTAXADMIN AS NUMERIC(10,4)) PORCTAXAADM, SUM(TB.VLRNOMINAL) VLRALUGUEL, SUM(TB.VLRDESCONTO) VLRDESC, "
                  "SUM(CAST(TB.VLRNOMINAL * COALESCE(CL.PERTAXADMIN, 0) / 100 AS NUMERIC(18,2))) VLRTAXAADM, "
                  "SUM(COALESCE(TB.VLRMULTA, 0) + COALESCE(TB.VLRJUROS, 0)) VLRACRESC, "
                  "SUM(COALESCE(TB.VLRNOMINAL, 0) - CAST(COALESCE(TB.VLRNOMINAL, 0) * COALESCE(CL.PERTAXADMIN, 0) / 100 AS NUMERIC(18,2)) "
                  "+ COALESCE(TB.VLRMULTA, 0) + COALESCE(TB.VLRJUROS, 0)) VLRLIQUIDO, "
                  "R.DTREFERENCIA DATAREFERENCIA, TB.DTPAGAMENTO DATAPAGAMENTO ") +
              titulos +
              QStringLiteral(
                  "JOIN IMOVELPESSOA IP ON IP.CODIGOESCRIT = R.CODIGOESCRIT AND IP.CODIGOIMOVEL = R.CODIGOIMOVEL AND IP.TIPOVINCULO = 1 "
                  " AND IP.CODIGOPESSOAFIN = RT.CODIGOPESSOAFIN "
                  "LEFT JOIN CONTRATO C ON C.CODIGOESCRIT = R.CODIGOESCRIT AND C.CODIGOCONTRATO = R.CODIGOCONTRATO "
                  "LEFT JOIN PESSOAFINANCEIRO PI ON PI.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN "
                  "LEFT JOIN CONTRATOLOCACAO CL ON CL.CODIGOESCRIT = R.CODIGOESCRIT AND CL.CODIGOCONTRATO = R.CODIGOCONTRATO "
                  " AND CL.CODIGOCONTRATOLOCACAO = R.CODIGOCONTRATOLOCACAO "
                  "WHERE T.CODIGOESCRIT = :pEscrit AND R.CODIGOIMOVEL = :pImovel AND RT.CODIGOPESSOAFIN = :pPessoa AND RT.TIPOPESSOA = 1");
        PeriodoEmpresa(QStringLiteral("TB.DTPAGAMENTO"), p, sql);
        // Settlements of the same tenant, percentage, reference and payment date are merged into
        // one row. A column selected outside an aggregate must also be listed here, or the
        // database rejects the statement.
        sql += QStringLiteral(
            " GROUP BY R.CODIGOIMOVEL, C.CODIGOPESSOAFIN, PI.NOME, CL.PERTAXADMIN, R.DTREFERENCIA, TB.DTPAGAMENTO "
            "ORDER BY R.DTREFERENCIA, TB.DTPAGAMENTO");
        return Nutildb::ExecutarSQL(sql, p);
    }
    // Tenant view: the property's responsible owner names the row.
    sql = QStringLiteral(
              "SELECT R.CODIGOIMOVEL, CAST(IP.CODIGOPESSOAFIN || ' - ' || COALESCE(PP.NOME, '') AS VARCHAR(200)) PROPRIETARIO, "
              "SUM(TB.VLRNOMINAL) VLRALUGUEL, SUM(TB.VLRJUROS) VLRACRESC, SUM(TB.VLRMULTA) VLRMULTA, "
              "R.DTREFERENCIA DATAREFERENCIA, TB.DTPAGAMENTO DATAPAGAMENTO ") +
          titulos +
          QStringLiteral(
              "LEFT JOIN IMOVELPESSOA IP ON IP.CODIGOESCRIT = R.CODIGOESCRIT AND IP.CODIGOIMOVEL = R.CODIGOIMOVEL AND IP.TIPOVINCULO = 1 "
              " AND IP.RESPONSAVEL = '1' "
              "LEFT JOIN PESSOAFINANCEIRO PP ON PP.CODIGOPESSOAFIN = IP.CODIGOPESSOAFIN "
              "WHERE T.CODIGOESCRIT = :pEscrit AND R.CODIGOIMOVEL = :pImovel AND RT.CODIGOPESSOAFIN = :pPessoa AND RT.TIPOPESSOA = 2");
    PeriodoEmpresa(QStringLiteral("TB.DTPAGAMENTO"), p, sql);
    // The owner's code and name take part in the grouping because the row's owner text is built
    // from them.
    sql += QStringLiteral(
        " GROUP BY R.CODIGOIMOVEL, IP.CODIGOPESSOAFIN, PP.NOME, R.DTREFERENCIA, TB.DTPAGAMENTO ORDER BY R.DTREFERENCIA, TB.DTPAGAMENTO");
    return Nutildb::ExecutarSQL(sql, p);
}

// Returns a condition for the lookup, not a list of codes. Properties 3 and 7 give "(CODIGOIMOVEL
// = 3 ) or (CODIGOIMOVEL = 7 )", apart from spacing. The inner join with CONTRATO makes it
// narrower than the master query: an owned property with no contract is loaded by CarregarMestre
// but is not offered here. The company comes from LerEmpresa() at the moment of the call.
QString TnKivDPResumoFinanceiroPessoa::FiltroImoveis(int codigoPessoa) const {
    auto q =
        Nutildb::ExecutarSQL(QStringLiteral("SELECT DISTINCT IP.CODIGOIMOVEL FROM IMOVELPESSOA IP "
                                            "JOIN CONTRATO C ON C.CODIGOESCRIT = IP.CODIGOESCRIT AND C.CODIGOIMOVEL = IP.CODIGOIMOVEL "
                                            "WHERE IP.CODIGOESCRIT = :pEscrit AND IP.TIPOVINCULO = 1 "
                                            "AND (IP.CODIGOPESSOAFIN = :pPessoa OR C.CODIGOPESSOAFIN = :pPessoa) ORDER BY IP.CODIGOIMOVEL"),
                             {{QStringLiteral("pEscrit"), LerEmpresa()}, {QStringLiteral("pPessoa"), codigoPessoa}});
    // No property found still gives a condition, on code -1, because an empty text would carry no
    // restriction at all.
    if (q->IsEmpty()) return QStringLiteral(" (CODIGOIMOVEL = '-1')");
    QString f;
    for (; !q->Eof(); q->Next())
        f += (f.isEmpty() ? QStringLiteral(" (CODIGOIMOVEL = ") : QStringLiteral(" or (CODIGOIMOVEL = ")) +
             QString::number(q->Fields(0).AsInteger()) + QStringLiteral(" ) ");
    return f;
}

// Replaces the filter of the property parameter and leaves those of the other parameters as they
// came. The person is read at this moment, so a change of person takes effect the next time the
// filter is built.
void TnKivDPResumoFinanceiroPessoa::DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) {
    if (item.Alias.compare(QStringLiteral("pCodigoImovel"), Qt::CaseInsensitive) != 0) return;
    filtro = FiltroImoveis(Item(QStringLiteral("pCodigoPessoaFIN")).GetAsInteger());
}

KIV_REGISTRAR_MODULO(TnKivDPResumoFinanceiroPessoa)

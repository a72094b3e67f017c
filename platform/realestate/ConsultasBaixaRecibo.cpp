#include "ConsultasBaixaRecibo.h"

#include "NutilSQL.h"
#include "SqlLocacao.h"

#include "Erro.h"

#include <QSet>
#include <map>

using kiv::Money;
using kiv::db::Parametros;
using namespace LocacaoSql;

namespace ConsultasBaixa {

namespace {

// The property's description as the settlement lists show it.
QString DescricaoImovel() {
    return QStringLiteral(
        "(COALESCE(TPI.DSTPIMOVEL, '') || ' - ' || COALESCE(VED.DSTIPOLOGRADORO, '') || ' ' || COALESCE(VED.NOMELOGRADORO, '') "
        "|| ', ' || COALESCE(IMO.NRENDERECO, '') || ' ' || COALESCE(VED.COMPLEMENTO, '') || ' ' || COALESCE(IMO.COMPLEMENTO, '') "
        "|| ' - ' || COALESCE(VED.NOMEBAIRRO, '') || ' ' || COALESCE(VED.NOMEMUNICIPIO, '') || ' - ' || COALESCE(VED.SIGLAESTADO, '') "
        "|| ' - ' || COALESCE(EPR.NOMEEMPRE, ''))");
}

// The property joins of the lists, on the property of the receipt alias `re`.
QString JuncoesImovel(const QString& re) {
    return QStringLiteral(
               " JOIN IMOVEL IMO ON IMO.CODIGOIMOVEL = %1.CODIGOIMOVEL AND IMO.CODIGOESCRIT = %1.CODIGOESCRIT"
               " LEFT JOIN EMPREENDIMENTO EPR ON EPR.CODIGOESCRIT = IMO.CODIGOESCRIT AND EPR.CODIGOEMPREEND = IMO.CODIGOEMPREEND"
               " LEFT JOIN VENDERECO VED ON VED.CODIGOENDERECO = IMO.CODIGOENDERECO"
               " LEFT JOIN TPIMOVEL TPI ON TPI.CODIGOTPIMOVEL = IMO.CODIGOTPIMOVEL")
        .arg(re);
}

// The ticked situations as integers the code wrote ("0" open, "1" settled).
QString CondicaoSituacao(const QStringList& situacoes) {
    QStringList v;
    for (const QString& s : situacoes) {
        const QString t = s.trimmed();
        if (t.isEmpty()) continue;
        if (t != QLatin1String("0") && t != QLatin1String("1")) throw kiv::Erro(QStringLiteral("Situação inválida: %1.").arg(t));
        if (!v.contains(t)) v << t;
    }
    if (v.isEmpty()) v << QStringLiteral("0");
    return QStringLiteral(" AND COALESCE(TI.SITUACAO, 0) IN (%1)").arg(v.join(u','));
}

QString Texto100(const QString& s) { return s.left(100); }

}  // namespace

std::vector<LinhaBaixa> ListarBaixas(TnDMConexao& con, const FiltroBaixas& f) {
    const bool inquilino = f.lado == TTipoPessoa::Inquilino;
    const QString somaBaixada = inquilino ? QStringLiteral("VLRPAGO") : QStringLiteral("VLRNOMINAL");
    // The rows are found first, on the receipt, its events and titles alone, with every filter;
    // the person's name and the property's description (a view of five tables) are joined to
    // the rows found only. A description joined to each event before the situation was known
    // made a list of settled receipts, empty, cost half of a full one.
    QString linhas;
    Parametros p{{"e", f.codigoEscrit}};
    if (inquilino) {
        linhas = QStringLiteral(
            "SELECT DISTINCT RE.CODIGORECIBO, RE.CODIGOESCRIT, REV.CODIGOPESSOAFIN, RE.CODIGOIMOVEL, TI.CODIGOTITULO, TI.SITUACAO, "
            "RE.DTREFERENCIA, RE.DTVENCIMENTO, RE.DTVENCMULT, RE.DTVENCBONIF, COALESCE(TI.VLR, RE.VLRALUGUEL) VLRNOMINAL, "
            "RE.VLRBONIFICADO, RE.VLRMULTA "
            "FROM RECIBO RE JOIN RECIBOEVENTO REV ON REV.CODIGOESCRIT = RE.CODIGOESCRIT AND REV.CODIGORECIBO = RE.CODIGORECIBO "
            "LEFT JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = RE.CODIGOESCRIT AND RT.CODIGORECIBO = RE.CODIGORECIBO "
            "AND RT.CODIGOIMOVEL = RE.CODIGOIMOVEL AND RT.CODIGOPESSOAFIN = REV.CODIGOPESSOAFIN AND RT.TIPOPESSOA = REV.TIPOPESSOA "
            "LEFT JOIN TITULOS TI ON TI.CODIGOESCRIT = RE.CODIGOESCRIT AND TI.CODIGOTITULO = RT.CODIGOTITULO "
            "AND TI.CODIGOPESSOAFIN = RT.CODIGOPESSOAFIN "
            "LEFT JOIN BOLETO BO ON BO.CODIGOESCRIT = RE.CODIGOESCRIT AND BO.CODIGOBOLETO = RE.CODIGOBOLETO "
            "WHERE RE.CODIGOESCRIT = :e AND REV.TIPOPESSOA = 2");
        if (!f.nossoNumero.trimmed().isEmpty()) {
            linhas += QStringLiteral(" AND BO.NUMEROBANCARIO = :nn");
            p.emplace_back("nn", f.nossoNumero.trimmed());
        }
    } else {
        linhas = QStringLiteral(
            "SELECT RE.CODIGORECIBO, RE.CODIGOESCRIT, REV.CODIGOPESSOAFIN, RE.CODIGOIMOVEL, TI.CODIGOTITULO, TI.SITUACAO, "
            "RE.DTREFERENCIA, RE.DTREPASSE DTVENCIMENTO, RE.DTVENCMULT, RE.DTVENCBONIF, SUM(REV.VLRLANC * REV.OPERACAO) VLRNOMINAL, "
            "RE.VLRBONIFICADO, RE.VLRMULTA "
            "FROM RECIBO RE JOIN RECIBOEVENTO REV ON REV.CODIGOESCRIT = RE.CODIGOESCRIT AND REV.CODIGORECIBO = RE.CODIGORECIBO "
            "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = RE.CODIGOESCRIT AND RT.CODIGORECIBO = RE.CODIGORECIBO "
            "AND RT.CODIGOIMOVEL = RE.CODIGOIMOVEL AND RT.CODIGOPESSOAFIN = REV.CODIGOPESSOAFIN AND RT.TIPOPESSOA = REV.TIPOPESSOA "
            "JOIN TITULOS TI ON TI.CODIGOESCRIT = RE.CODIGOESCRIT AND TI.CODIGOTITULO = RT.CODIGOTITULO "
            "AND TI.CODIGOPESSOAFIN = RT.CODIGOPESSOAFIN "
            "WHERE RE.CODIGOESCRIT = :e AND REV.TIPOPESSOA = 1");
    }
    linhas += Nutilinclusao::FilterInterval(f.pessoas, QStringLiteral("REV.CODIGOPESSOAFIN"));
    linhas += Nutilinclusao::FilterInterval(f.imoveis, QStringLiteral("RE.CODIGOIMOVEL"));
    linhas += CondicaoSituacao(f.situacoes);
    if (f.competencia.isValid()) {
        linhas += QStringLiteral(" AND RE.DTREFERENCIA = :c");
        p.emplace_back("c", QDate(f.competencia.year(), f.competencia.month(), 1));
    }
    if (f.dataIni.isValid() && f.dataFim.isValid()) {
        linhas += inquilino ? QStringLiteral(" AND RE.DTVENCIMENTO BETWEEN :di AND :df")
                            : QStringLiteral(" AND RE.DTREPASSE BETWEEN :di AND :df");
        p.emplace_back("di", f.dataIni);
        p.emplace_back("df", f.dataFim);
    }
    if (!inquilino)
        linhas += QStringLiteral(
            " GROUP BY RE.CODIGORECIBO, RE.CODIGOESCRIT, REV.CODIGOPESSOAFIN, RE.CODIGOIMOVEL, TI.CODIGOTITULO, TI.SITUACAO, "
            "RE.DTREFERENCIA, RE.DTREPASSE, RE.DTVENCMULT, RE.DTVENCBONIF, RE.VLRBONIFICADO, RE.VLRMULTA");
    const QString doLado =
        inquilino
            ? QStringLiteral("1 RECEBIDO, 0 ALUGARANTIDO")
            : QStringLiteral(
                  "(SELECT COUNT(*) FROM TITULOSBAIXA TB JOIN RECIBOTITULOS RT1 ON RT1.CODIGOESCRIT = TB.CODIGOESCRIT "
                  "AND RT1.CODIGOTITULO = TB.CODIGOTITULO WHERE RT1.CODIGOESCRIT = X.CODIGOESCRIT AND RT1.CODIGORECIBO = X.CODIGORECIBO "
                  "AND RT1.TIPOPESSOA = 2) RECEBIDO, "
                  "(SELECT MAX(CL.ALUGARANTIDO) FROM CONTRATOLOCACAO CL JOIN CONTRATO CO ON CO.CODIGOESCRIT = CL.CODIGOESCRIT "
                  "AND CO.CODIGOCONTRATO = CL.CODIGOCONTRATO WHERE CO.CODIGOESCRIT = X.CODIGOESCRIT AND CO.CODIGOIMOVEL = X.CODIGOIMOVEL) "
                  "ALUGARANTIDO");
    const QString sql =
        QStringLiteral(
            "SELECT X.CODIGORECIBO, X.CODIGOESCRIT, X.CODIGOPESSOAFIN, PES.NOME, X.CODIGOIMOVEL, %1 DSIMOVEL, X.CODIGOTITULO, "
            "X.SITUACAO, X.DTREFERENCIA, X.DTVENCIMENTO, X.DTVENCMULT, X.DTVENCBONIF, X.VLRNOMINAL, X.VLRBONIFICADO, X.VLRMULTA, "
            "(SELECT COALESCE(SUM(TB.%2), 0) FROM TITULOSBAIXA TB WHERE TB.CODIGOESCRIT = X.CODIGOESCRIT "
            "AND TB.CODIGOTITULO = X.CODIGOTITULO) VLRBAIXADO, %3 FROM (%4) X "
            "LEFT JOIN PESSOAFINANCEIRO PES ON PES.CODIGOPESSOAFIN = X.CODIGOPESSOAFIN")
            .arg(DescricaoImovel(), somaBaixada, doLado, linhas) +
        JuncoesImovel(QStringLiteral("X")) + QStringLiteral(" ORDER BY 9, 5, 3, 7");
    auto q = Consultar(con, sql, p);
    std::vector<LinhaBaixa> r;
    r.reserve(size_t(q->RecordCount()));
    for (; !q->Eof(); q->Next()) {
        LinhaBaixa l;
        l.codigoRecibo = q->FieldByName("CODIGORECIBO").AsInteger();
        l.codigoEscrit = q->FieldByName("CODIGOESCRIT").AsInteger();
        l.codigoPessoa = q->FieldByName("CODIGOPESSOAFIN").AsInteger();
        l.nome = Texto100(q->FieldByName("NOME").AsString());
        l.codigoImovel = q->FieldByName("CODIGOIMOVEL").AsInteger();
        l.descricaoImovel = Texto100(q->FieldByName("DSIMOVEL").AsString());
        l.codigoTitulo = q->FieldByName("CODIGOTITULO").AsInteger();
        l.situacao = q->FieldByName("SITUACAO").AsInteger();
        l.competencia = q->FieldByName("DTREFERENCIA").AsDate();
        l.vencimento = q->FieldByName("DTVENCIMENTO").AsDate();
        if (inquilino) {
            l.vencMulta = q->FieldByName("DTVENCMULT").AsDate();
            l.vencBonif = q->FieldByName("DTVENCBONIF").AsDate();
        }
        l.valorNominal = q->FieldByName("VLRNOMINAL").AsMoney();
        l.valorBonificado = q->FieldByName("VLRBONIFICADO").AsMoney();
        l.valorMulta = q->FieldByName("VLRMULTA").AsMoney();
        l.valorPago = q->FieldByName("VLRBAIXADO").AsMoney();
        l.recebido = q->FieldByName("RECEBIDO").AsInteger() > 0;
        l.garantido = q->FieldByName("ALUGARANTIDO").AsString() == QLatin1String("1");
        r.push_back(std::move(l));
    }
    return r;
}

std::optional<BaixaInquilino> UltimaBaixaInquilino(TnDMConexao& con, int e, int recibo) {
    auto q = Consultar(con,
                       QStringLiteral("SELECT FIRST 1 TB.VLRDESCONTO, TB.VLRMULTA, TB.VLRJUROS, TB.VLRBONIFICADO FROM TITULOSBAIXA TB "
                                      "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = TB.CODIGOESCRIT AND RT.CODIGOTITULO = TB.CODIGOTITULO "
                                      "AND RT.TIPOPESSOA = 2 WHERE RT.CODIGOESCRIT = :e AND RT.CODIGORECIBO = :r "
                                      "ORDER BY TB.DTPAGAMENTO DESC, TB.CODIGOTITULO DESC, TB.CODIGOTITULOBAIXA DESC"),
                       {{"e", e}, {"r", recibo}});
    if (q->IsEmpty()) return std::nullopt;
    return BaixaInquilino{q->FieldByName("VLRDESCONTO").AsMoney(), q->FieldByName("VLRMULTA").AsMoney(),
                          q->FieldByName("VLRJUROS").AsMoney(), q->FieldByName("VLRBONIFICADO").AsMoney()};
}

ParteProprietario ParteDoProprietario(TnDMConexao& con, int e, int recibo, int pessoa) {
    auto q = Consultar(
        con,
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN RE.CODIGOPESSOAFIN = :p THEN RE.VLRLANC * RE.OPERACAO ELSE 0 END), 0) PARTE, "
                       "COALESCE(SUM(RE.VLRLANC * RE.OPERACAO), 0) TODOS FROM RECIBOEVENTO RE "
                       "WHERE RE.CODIGOESCRIT = :e AND RE.CODIGORECIBO = :r AND RE.TIPOPESSOA = 1"),
        {{"p", pessoa}, {"e", e}, {"r", recibo}});
    return {q->FieldByName("PARTE").AsMoney(), q->FieldByName("TODOS").AsMoney()};
}

int OpcaoSugestaoValores(TnDMConexao& con) {
    auto q = Consultar(con, QStringLiteral("SELECT FIRST 1 SUGESTAOVALORESPAGAMENTO FROM OPCAOSISTEMA"));
    if (q->IsEmpty() || q->Fields(0).IsNull()) return 1;
    return q->Fields(0).AsInteger();
}

kiv::Decimal6 PercentualTaxaAdmin(TnDMConexao& con, int e, int recibo) {
    auto q = Consultar(con,
                       QStringLiteral("SELECT CL.PERTAXADMIN FROM RECIBO R JOIN CONTRATOLOCACAO CL ON CL.CODIGOESCRIT = R.CODIGOESCRIT "
                                      "AND CL.CODIGOCONTRATO = R.CODIGOCONTRATO AND CL.CODIGOCONTRATOLOCACAO = R.CODIGOCONTRATOLOCACAO "
                                      "WHERE R.CODIGOESCRIT = :e AND R.CODIGORECIBO = :r"),
                       {{"e", e}, {"r", recibo}});
    if (q->IsEmpty() || q->Fields(0).IsNull()) return {};
    return q->Fields(0).AsDecimal6();
}

std::vector<LinhaEstorno> ListarEstornos(TnDMConexao& con, const FiltroEstorno& f) {
    QString sql = QStringLiteral(
                      "SELECT T1.CODIGOESCRIT, T1.CODIGOTITULO, T3.CODIGOIMOVEL, %1 DSIMOVEL, T1.CODIGOPESSOAFIN, PES.NOME, T1.DTVENCTO, "
                      "T1.VLR, TC.CODIGOCHEQUE, T4.CODIGOTITULOBAIXA, T4.VLRPAGO, T4.VLRDESCONTO, T4.VLRMULTA, T4.VLRJUROS, "
                      "T4.VLRTARIFAS, T4.DTPAGAMENTO, T4.DTLANCAMENTO, T2.CODIGORECIBO, COALESCE(T4.PAGADORTITULO, 0) PAGADORTITULO, "
                      "(SELECT COUNT(*) FROM TITULOSBAIXAREPASSE TR WHERE TR.CODIGOESCRIT = T4.CODIGOESCRIT AND TR.CODIGOTITULO = "
                      "T4.CODIGOTITULO AND TR.CODIGOTITULOBAIXA = T4.CODIGOTITULOBAIXA) REPASSES "
                      "FROM TITULOS T1 JOIN RECIBOTITULOS T2 ON T2.CODIGOESCRIT = T1.CODIGOESCRIT AND T2.CODIGOTITULO = T1.CODIGOTITULO "
                      "JOIN RECIBO T3 ON T3.CODIGOESCRIT = T2.CODIGOESCRIT AND T3.CODIGORECIBO = T2.CODIGORECIBO "
                      "LEFT JOIN TITULOSBAIXA T4 ON T4.CODIGOESCRIT = T1.CODIGOESCRIT AND T4.CODIGOTITULO = T1.CODIGOTITULO "
                      "LEFT JOIN TITULOSCHEQUE TC ON TC.CODIGOESCRIT = T1.CODIGOESCRIT AND TC.CODIGOTITULO = T1.CODIGOTITULO "
                      "LEFT JOIN PESSOAFINANCEIRO PES ON PES.CODIGOPESSOAFIN = T1.CODIGOPESSOAFIN")
                      .arg(DescricaoImovel()) +
                  JuncoesImovel(QStringLiteral("T3")) +
                  QStringLiteral(" WHERE T1.CODIGOESCRIT = :e AND (T1.SITUACAO = 1 OR T1.SITUACAO = 2) AND T2.TIPOPESSOA = :tp");
    Parametros p{{"e", f.codigoEscrit}, {"tp", int(f.lado)}};
    if (f.vencIni.isValid() && f.vencFim.isValid()) {
        sql += QStringLiteral(" AND T1.DTVENCTO BETWEEN :vi AND :vf");
        p.emplace_back("vi", f.vencIni);
        p.emplace_back("vf", f.vencFim);
    }
    if (f.pagtoIni.isValid() && f.pagtoFim.isValid()) {
        sql += QStringLiteral(" AND T4.DTPAGAMENTO BETWEEN :pi AND :pf");
        p.emplace_back("pi", f.pagtoIni);
        p.emplace_back("pf", f.pagtoFim);
    }
    if (f.competencia.isValid()) {
        sql += QStringLiteral(" AND T3.DTREFERENCIA = :c");
        p.emplace_back("c", QDate(f.competencia.year(), f.competencia.month(), 1));
    }
    sql += Nutilinclusao::FilterInterval(f.pessoas, QStringLiteral("T1.CODIGOPESSOAFIN"));
    sql += Nutilinclusao::FilterInterval(f.imoveis, QStringLiteral("T3.CODIGOIMOVEL"));
    sql += QStringLiteral(
        " ORDER BY T1.CODIGOESCRIT, T3.CODIGOIMOVEL, T1.CODIGOPESSOAFIN, T1.DTVENCTO, T1.CODIGOTITULO, T4.CODIGOTITULOBAIXA");
    auto q = Consultar(con, sql, p);
    std::vector<LinhaEstorno> r;
    for (; !q->Eof(); q->Next()) {
        LinhaEstorno l;
        l.codigoEscrit = q->FieldByName("CODIGOESCRIT").AsInteger();
        l.codigoTitulo = q->FieldByName("CODIGOTITULO").AsInteger();
        l.codigoBaixa = q->FieldByName("CODIGOTITULOBAIXA").AsInteger();
        l.codigoImovel = q->FieldByName("CODIGOIMOVEL").AsInteger();
        l.descricaoImovel = Texto100(q->FieldByName("DSIMOVEL").AsString());
        l.codigoRecibo = q->FieldByName("CODIGORECIBO").AsInteger();
        l.codigoPessoa = q->FieldByName("CODIGOPESSOAFIN").AsInteger();
        l.nome = Texto100(q->FieldByName("NOME").AsString());
        l.vencimento = q->FieldByName("DTVENCTO").AsDate();
        l.valor = q->FieldByName("VLR").AsMoney();
        l.desconto = q->FieldByName("VLRDESCONTO").AsMoney();
        l.multa = q->FieldByName("VLRMULTA").AsMoney();
        l.juros = q->FieldByName("VLRJUROS").AsMoney();
        l.tarifas = q->FieldByName("VLRTARIFAS").AsMoney();
        l.pago = q->FieldByName("VLRPAGO").AsMoney();
        l.pagamento = q->FieldByName("DTPAGAMENTO").AsDate();
        l.lancamento = q->FieldByName("DTLANCAMENTO").AsDate();
        l.codigoCheque = q->FieldByName("CODIGOCHEQUE").AsInteger();
        l.pagador = q->FieldByName("PAGADORTITULO").AsInteger();
        l.repassada = q->FieldByName("REPASSES").AsInteger() > 0;
        r.push_back(std::move(l));
    }
    return r;
}

std::optional<TituloBaixado> LerTituloBaixado(TnDMConexao& con, int e, int titulo) {
    auto t =
        Consultar(con, QStringLiteral("SELECT CODIGOTITULOORIGEM, SITUACAO FROM TITULOS WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t"),
                  {{"e", e}, {"t", titulo}});
    if (t->IsEmpty()) return std::nullopt;
    TituloBaixado r;
    r.codigoTitulo = titulo;
    r.origem = t->FieldByName("CODIGOTITULOORIGEM").AsInteger();
    r.situacao = t->FieldByName("SITUACAO").AsInteger();
    auto b =
        Consultar(con,
                  QStringLiteral("SELECT B.CODIGOTITULOBAIXA, B.DTPAGAMENTO, COALESCE(B.PAGADORTITULO, 0) PAGADORTITULO, B.VLRPAGO, "
                                 "(SELECT COUNT(*) FROM TITULOSBAIXAREPASSE TR WHERE TR.CODIGOESCRIT = B.CODIGOESCRIT AND "
                                 "TR.CODIGOTITULO = B.CODIGOTITULO AND TR.CODIGOTITULOBAIXA = B.CODIGOTITULOBAIXA) REPASSES "
                                 "FROM TITULOSBAIXA B WHERE B.CODIGOESCRIT = :e AND B.CODIGOTITULO = :t ORDER BY B.CODIGOTITULOBAIXA DESC"),
                  {{"e", e}, {"t", titulo}});
    for (; !b->Eof(); b->Next())
        r.baixas.push_back({b->FieldByName("CODIGOTITULOBAIXA").AsInteger(), b->FieldByName("DTPAGAMENTO").AsDate(),
                            b->FieldByName("PAGADORTITULO").AsInteger(), b->FieldByName("REPASSES").AsInteger() > 0,
                            b->FieldByName("VLRPAGO").AsMoney()});
    return r;
}

int ReabrirTitulo(TnDMConexao& con, int e, int titulo) {
    return int(Executar(con,
                        QStringLiteral("UPDATE TITULOS SET SITUACAO = 0 WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND SITUACAO <> 0 "
                                       "AND NOT EXISTS (SELECT 1 FROM TITULOSBAIXA B WHERE B.CODIGOESCRIT = TITULOS.CODIGOESCRIT "
                                       "AND B.CODIGOTITULO = TITULOS.CODIGOTITULO)"),
                        {{"e", e}, {"t", titulo}}));
}

std::vector<EventoPessoa> EventosDaPessoa(TnDMConexao& con, int e, int recibo, int pessoa) {
    auto q = Consultar(con,
                       QStringLiteral("SELECT CODIGOEVENTO, OPERACAO, VLRLANC FROM RECIBOEVENTO WHERE CODIGOESCRIT = :e AND "
                                      "CODIGORECIBO = :r AND CODIGOPESSOAFIN = :p ORDER BY SEQ"),
                       {{"e", e}, {"r", recibo}, {"p", pessoa}});
    std::vector<EventoPessoa> r;
    for (; !q->Eof(); q->Next())
        r.push_back(
            {q->FieldByName("CODIGOEVENTO").AsInteger(), q->FieldByName("OPERACAO").AsInteger(), q->FieldByName("VLRLANC").AsMoney()});
    return r;
}

std::vector<LinhaCurvaAbc> ConsultarCurvaAbc(TnDMConexao& con, int e, TipoCurvaAbc tipo, QDate inicio, QDate fim) {
    QString grupo, descricao, juncoes, condicao;
    switch (tipo) {
    case TipoCurvaAbc::Proprietario:
    case TipoCurvaAbc::Inquilino:
        grupo = QStringLiteral("T.CODIGOPESSOAFIN");
        descricao = QStringLiteral("P.NOME");
        juncoes = QStringLiteral(" LEFT JOIN PESSOA P ON P.CODIGOPESSOAFIN = T.CODIGOPESSOAFIN");
        condicao = QStringLiteral(" AND RT.TIPOPESSOA = :tp");
        break;
    case TipoCurvaAbc::Imovel:
        grupo = QStringLiteral("R.CODIGOIMOVEL");
        descricao = QStringLiteral(
            "(TL.DSTIPOLOGRADORO || '  ' || L.NOMELOGRADORO || ' - ' || B.NOMEBAIRRO || ' - ' || "
            "COALESCE(I.NRENDERECO, '') || ', ' || M.NOMEMUNICIPIO || '-' || M.SIGLAESTADO)");
        juncoes = QStringLiteral(
            " JOIN IMOVEL I ON I.CODIGOESCRIT = R.CODIGOESCRIT AND I.CODIGOIMOVEL = R.CODIGOIMOVEL"
            " JOIN ENDERECO EN ON EN.CODIGOENDERECO = I.CODIGOENDERECO"
            " JOIN TIPOLOGRADORO TL ON TL.CODIGOTIPOLOGRADORO = EN.CODIGOTIPOLOGRADORO"
            " JOIN LOGRADORO L ON L.CODIGOLOGRADORO = EN.CODIGOLOGRADORO"
            " JOIN BAIRRO B ON B.CODIGOBAIRRO = EN.CODIGOBAIRRO"
            " JOIN MUNICIPIO M ON M.CODIGOMUNICIPIO = EN.CODIGOMUNICIPIO");
        break;
    case TipoCurvaAbc::TipoImovel:
        grupo = QStringLiteral("I.CODIGOTPIMOVEL");
        descricao = QStringLiteral("TP.DSTPIMOVEL");
        juncoes = QStringLiteral(
            " JOIN IMOVEL I ON I.CODIGOESCRIT = R.CODIGOESCRIT AND I.CODIGOIMOVEL = R.CODIGOIMOVEL"
            " JOIN TPIMOVEL TP ON TP.CODIGOTPIMOVEL = I.CODIGOTPIMOVEL");
        break;
    case TipoCurvaAbc::Angariador:
        grupo = QStringLiteral("T.CODIGOPESSOAFIN");
        descricao = QStringLiteral("P.NOME");
        juncoes = QStringLiteral(" LEFT JOIN PESSOA P ON P.CODIGOPESSOAFIN = T.CODIGOPESSOAFIN");
        condicao = QStringLiteral(
            " AND EXISTS (SELECT 1 FROM PESSOAGRUPO PG WHERE PG.CODIGOPESSOAFIN = T.CODIGOPESSOAFIN "
            "AND PG.TIPOGRUPOPESSOA = 0)");
        break;
    }
    const QString sql =
        QStringLiteral(
            "SELECT %1 GRUPO, MAX(%2) DESCRICAO, EXTRACT(YEAR FROM TB.DTPAGAMENTO) ANO, EXTRACT(MONTH FROM TB.DTPAGAMENTO) MES, "
            "SUM(COALESCE(TB.VLRPAGO, 0)) VALOR FROM TITULOSBAIXA TB "
            "JOIN TITULOS T ON T.CODIGOESCRIT = TB.CODIGOESCRIT AND T.CODIGOTITULO = TB.CODIGOTITULO "
            "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = T.CODIGOESCRIT AND RT.CODIGOTITULO = T.CODIGOTITULO "
            "JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT AND R.CODIGORECIBO = RT.CODIGORECIBO")
            .arg(grupo, descricao) +
        juncoes + QStringLiteral(" WHERE TB.CODIGOESCRIT = :e AND TB.DTPAGAMENTO BETWEEN :di AND :df") + condicao +
        QStringLiteral(" GROUP BY 1, 3, 4 ORDER BY 3, 4, 1");
    const QDate di(inicio.year(), inicio.month(), 1);
    const QDate df = QDate(fim.year(), fim.month(), 1).addMonths(1).addDays(-1);
    Parametros p{{"e", e}, {"di", di}, {"df", df}};
    if (tipo == TipoCurvaAbc::Proprietario) p.emplace_back("tp", 1);
    if (tipo == TipoCurvaAbc::Inquilino) p.emplace_back("tp", 2);
    auto q = Consultar(con, sql, p);
    std::vector<LinhaCurvaAbc> r;
    for (; !q->Eof(); q->Next())
        r.push_back({q->FieldByName("GRUPO").AsLargeInt(), q->FieldByName("DESCRICAO").AsString(), q->FieldByName("ANO").AsInteger(),
                     q->FieldByName("MES").AsInteger(), q->FieldByName("VALOR").AsMoney()});
    return r;
}

std::vector<DadosImpressaoRecibo> LerDadosImpressao(TnDMConexao& con, int e, const std::vector<int>& titulos) {
    std::vector<DadosImpressaoRecibo> r;
    for (int titulo : titulos) {
        auto q = Consultar(
            con,
            QStringLiteral("SELECT FIRST 1 TB.CODIGOTITULOBAIXA, RT.CODIGORECIBO, R.DTREFERENCIA, R.CODIGOIMOVEL, %1 DSIMOVEL, "
                           "T.CODIGOPESSOAFIN, PES.NOME, T.DTVENCTO, TB.DTPAGAMENTO, TB.VLRNOMINAL, TB.VLRBONIFICADO, TB.VLRDESCONTO, "
                           "TB.VLRMULTA, TB.VLRJUROS, TB.VLRTARIFAS, TB.VLRPAGO FROM TITULOSBAIXA TB "
                           "JOIN TITULOS T ON T.CODIGOESCRIT = TB.CODIGOESCRIT AND T.CODIGOTITULO = TB.CODIGOTITULO "
                           "JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = T.CODIGOESCRIT AND RT.CODIGOTITULO = T.CODIGOTITULO "
                           "JOIN RECIBO R ON R.CODIGOESCRIT = RT.CODIGOESCRIT AND R.CODIGORECIBO = RT.CODIGORECIBO "
                           "LEFT JOIN PESSOAFINANCEIRO PES ON PES.CODIGOPESSOAFIN = T.CODIGOPESSOAFIN")
                    .arg(DescricaoImovel()) +
                JuncoesImovel(QStringLiteral("R")) +
                QStringLiteral(" WHERE TB.CODIGOESCRIT = :e AND TB.CODIGOTITULO = :t ORDER BY TB.CODIGOTITULOBAIXA DESC"),
            {{"e", e}, {"t", titulo}});
        if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("O título %1 não possui baixa para impressão.").arg(titulo));
        DadosImpressaoRecibo d;
        d.codigoTitulo = titulo;
        d.codigoBaixa = q->FieldByName("CODIGOTITULOBAIXA").AsInteger();
        d.codigoRecibo = q->FieldByName("CODIGORECIBO").AsInteger();
        d.competencia = q->FieldByName("DTREFERENCIA").AsDate();
        d.codigoImovel = q->FieldByName("CODIGOIMOVEL").AsInteger();
        d.descricaoImovel = q->FieldByName("DSIMOVEL").AsString();
        d.codigoPessoa = q->FieldByName("CODIGOPESSOAFIN").AsInteger();
        d.nomePessoa = q->FieldByName("NOME").AsString();
        d.vencimento = q->FieldByName("DTVENCTO").AsDate();
        d.pagamento = q->FieldByName("DTPAGAMENTO").AsDate();
        d.nominal = q->FieldByName("VLRNOMINAL").AsMoney();
        d.bonificado = q->FieldByName("VLRBONIFICADO").AsMoney();
        d.desconto = q->FieldByName("VLRDESCONTO").AsMoney();
        d.multa = q->FieldByName("VLRMULTA").AsMoney();
        d.juros = q->FieldByName("VLRJUROS").AsMoney();
        d.tarifas = q->FieldByName("VLRTARIFAS").AsMoney();
        d.pago = q->FieldByName("VLRPAGO").AsMoney();
        auto ev = Consultar(con,
                            QStringLiteral("SELECT E.CODIGOEVENTO, EV.DSEVENTO, E.OPERACAO, E.VLRLANC FROM TITULOSBAIXAEVENTOS E "
                                           "LEFT JOIN EVENTO EV ON EV.CODIGOEVENTO = E.CODIGOEVENTO WHERE E.CODIGOESCRIT = :e AND "
                                           "E.CODIGOTITULO = :t AND E.CODIGOTITULOBAIXA = :b ORDER BY E.CODIGOTITULOBAIXAEVENTO"),
                            {{"e", e}, {"t", titulo}, {"b", d.codigoBaixa}});
        for (; !ev->Eof(); ev->Next())
            d.eventos.push_back({ev->FieldByName("CODIGOEVENTO").AsInteger(), ev->FieldByName("DSEVENTO").AsString(),
                                 ev->FieldByName("OPERACAO").AsInteger(), ev->FieldByName("VLRLANC").AsMoney()});
        r.push_back(std::move(d));
    }
    return r;
}

}  // namespace ConsultasBaixa

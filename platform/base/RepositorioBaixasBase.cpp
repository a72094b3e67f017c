#include "RepositorioBaixasBase.h"

#include "Nutildb.h"

#include <QVariant>

using kiv::Money;
using kiv::db::Parametros;

namespace {

QVariant NuloSeZero(int v) { return v == 0 ? QVariant() : QVariant(v); }

// The sales receivable tables by kind: table, key column, situation column.
struct TabelaVenda {
    const char* tabela;
    const char* chave;
    const char* situacao;
};
TabelaVenda Tabela(int tipo) {
    return tipo == 1 ? TabelaVenda{"VENDACOMISSAORECEBER", "CODIGOCOMISSAOREC", "SITUACAODOC"}
                     : TabelaVenda{"VENDAPARCELARECEBER", "CODIGOPARCELA", "SITUACAO"};
}

constexpr int kSituacaoVendaAberta = 1;
constexpr int kSituacaoVendaBaixada = 2;

}  // namespace

// ---- configuration and chart ------------------------------------------------------------------

bool TBaixasBaseRepBanco::EmpresaExiste(int e) {
    auto q = Nutildb::ExecutarSQL(con_, QStringLiteral("SELECT COUNT(*) AS N FROM ESCRITORIO WHERE CODIGOESCRIT = :e"), {{"e", e}});
    return q->FieldByName("N").AsInteger() > 0;
}

QDate TBaixasBaseRepBanco::DataInicio(int e) {
    auto q =
        Nutildb::ExecutarSQL(con_, QStringLiteral("SELECT DATAINICIOUTILYST FROM YSTCFGFINANCEIRO WHERE CODIGOESCRIT = :e"), {{"e", e}});
    return q->IsEmpty() ? QDate() : q->FieldByName("DATAINICIOUTILYST").AsDate();
}

std::optional<TCfgRecebimentoBase> TBaixasBaseRepBanco::ConfiguracaoRecebimento(int e) {
    auto q = Nutildb::ExecutarSQL(con_,
                                  QStringLiteral("SELECT CONTAJUROSDEB, CODIGOHISTJURODEB, CONTAMULTADEB, CODIGOHISTMULTADEB, "
                                                 "CONTADESCONTODEB, CODIGOHISTDESCONTODEB, CONTATARIFADEB, CODIGOHISTTARIFADEB, "
                                                 "CODIGOHISTBOLETO FROM YSTCFGLOCACAO WHERE CODIGOESCRIT = :e"),
                                  {{"e", e}});
    if (q->IsEmpty()) return std::nullopt;
    auto i = [&](const char* c) { return q->FieldByName(QLatin1String(c)).AsInteger(); };
    TCfgRecebimentoBase r;
    r.contaJuros = i("CONTAJUROSDEB");
    r.histJuros = i("CODIGOHISTJURODEB");
    r.contaMulta = i("CONTAMULTADEB");
    r.histMulta = i("CODIGOHISTMULTADEB");
    r.contaDesconto = i("CONTADESCONTODEB");
    r.histDesconto = i("CODIGOHISTDESCONTODEB");
    r.contaTarifa = i("CONTATARIFADEB");
    r.histTarifa = i("CODIGOHISTTARIFADEB");
    r.histBoleto = i("CODIGOHISTBOLETO");
    return r;
}

int TBaixasBaseRepBanco::ContaDaPessoa(int pessoa, int grupo) {
    auto q = Nutildb::ExecutarSQL(con_,
                                  QStringLiteral("SELECT CODIGOCONTA FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = :p AND TIPOGRUPOPESSOA = :g"),
                                  {{"p", pessoa}, {"g", grupo}});
    return q->IsEmpty() ? 0 : q->FieldByName("CODIGOCONTA").AsInteger();
}

// ---- financial transactions -------------------------------------------------------------------

int TBaixasBaseRepBanco::ProximoAcerto() {
    auto q = Nutildb::ExecutarSQL(con_, QStringLiteral("SELECT GEN_ID(G_YSTACERTO, 1) AS N FROM RDB$DATABASE"));
    return q->FieldByName("N").AsInteger();
}

void TBaixasBaseRepBanco::InserirAcerto(int e, int acerto, QDate data, Money valor, int modulo, int finalidade) {
    Nutildb::ExecuteCommand(con_,
                            QStringLiteral("INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO, "
                                           "MODULOINTEGRACAO, FINALIDADE) VALUES (:e, :a, :d, :v, :m, :f)"),
                            {{"e", e}, {"a", acerto}, {"d", data}, {"v", valor}, {"m", modulo}, {"f", finalidade}});
}

void TBaixasBaseRepBanco::InserirLinha(int e, int acerto, int seq, const TLinhaAcertoBase& l) {
    Nutildb::ExecuteCommand(con_,
                            QStringLiteral("INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR, "
                                           "CODIGOHIST, COMPLEMENTO) VALUES (:e, :a, :s, :c, :n, :v, :h, :cp)"),
                            {{"e", e},
                             {"a", acerto},
                             {"s", seq},
                             {"c", l.conta},
                             {"n", QString(QLatin1Char(l.natureza))},
                             {"v", l.valor},
                             {"h", NuloSeZero(l.historico)},
                             {"cp", l.complemento.isEmpty() ? QVariant() : QVariant(l.complemento.left(200))}});
}

// ---- financial-module receivables -------------------------------------------------------------

std::optional<TReceberFinanceiroLido> TBaixasBaseRepBanco::ReceberFinanceiro(int e, int cab, int rec) {
    auto q = Nutildb::ExecutarSQL(con_,
                                  QStringLiteral("SELECT SITUACAOREC, SALDOREC, CODIGOCONTA, DOCUMENTOREC FROM YSTCONTARECEBER "
                                                 "WHERE CODIGOESCRIT = :e AND CODIGORECEBERCAB = :c AND CODIGORECEBER = :r"),
                                  {{"e", e}, {"c", cab}, {"r", rec}});
    if (q->IsEmpty()) return std::nullopt;
    TReceberFinanceiroLido r;
    r.situacao = q->FieldByName("SITUACAOREC").AsInteger();
    r.saldo = q->FieldByName("SALDOREC").AsMoney();
    r.conta = q->FieldByName("CODIGOCONTA").AsInteger();
    r.documento = q->FieldByName("DOCUMENTOREC").AsString();
    return r;
}

int TBaixasBaseRepBanco::ProximaBaixaReceber(int e, int cab, int rec) {
    auto q = Nutildb::ExecutarSQL(con_,
                                  QStringLiteral("SELECT COALESCE(MAX(SEQBAIXA), 0) + 1 AS N FROM YSTCONTARECEBERBAIXA WHERE "
                                                 "CODIGOESCRIT = :e AND CODIGORECEBERCAB = :c AND CODIGORECEBER = :r"),
                                  {{"e", e}, {"c", cab}, {"r", rec}});
    return q->FieldByName("N").AsInteger();
}

bool TBaixasBaseRepBanco::BaixarSaldoReceber(int e, int cab, int rec, Money saldoLido, Money nominal, Money juros, Money multa,
                                             Money desconto, Money tarifa) {
    // Every SET expression reads the row as it was before the update.
    return Nutildb::ExecuteCommand(con_,
                                   QStringLiteral("UPDATE YSTCONTARECEBER SET SALDOREC = SALDOREC - :n, "
                                                  "SITUACAOREC = CASE WHEN SALDOREC - :n = 0 THEN 3 ELSE 2 END, "
                                                  "JUROREC = COALESCE(JUROREC, 0) + :j, MULTAREC = COALESCE(MULTAREC, 0) + :m, "
                                                  "DESCONTOREC = COALESCE(DESCONTOREC, 0) + :d, TARIFAREC = COALESCE(TARIFAREC, 0) + :t "
                                                  "WHERE CODIGOESCRIT = :e AND CODIGORECEBERCAB = :c AND CODIGORECEBER = :r "
                                                  "AND SITUACAOREC IN (1, 2) AND SALDOREC = :sl AND SALDOREC >= :n"),
                                   {{"n", nominal},
                                    {"j", juros},
                                    {"m", multa},
                                    {"d", desconto},
                                    {"t", tarifa},
                                    {"e", e},
                                    {"c", cab},
                                    {"r", rec},
                                    {"sl", saldoLido}}) == 1;
}

void TBaixasBaseRepBanco::InserirBaixaReceber(int e, const TBaixaReceberNova& b) {
    Nutildb::ExecuteCommand(
        con_,
        QStringLiteral(
            "INSERT INTO YSTCONTARECEBERBAIXA (CODIGOESCRIT, CODIGORECEBERCAB, CODIGORECEBER, SEQBAIXA, DATABAIXA, "
            "VALORNOMINAL, VALORJUROS, VALORMULTA, VALORDESCONTO, VALORTARIFA, VALORPAGO, SALDOANTERIOR, SALDORESTANTE, "
            "VALORDOCUMENTO, VALORORIGINAL, CODIGOCONTA, CODIGOACERTO) VALUES (:e, :c, :r, :s, :dt, :n, :j, :m, :d, :t, :p, :sa, "
            ":sr, :vd, :vo, :cc, :a)"),
        {{"e", e},
         {"c", b.cab},
         {"r", b.receber},
         {"s", b.seq},
         {"dt", b.data},
         {"n", b.nominal},
         {"j", b.juros},
         {"m", b.multa},
         {"d", b.desconto},
         {"t", b.tarifa},
         {"p", b.pago},
         {"sa", b.saldoAnterior},
         {"sr", b.saldoRestante},
         {"vd", b.documento},
         {"vo", b.original},
         {"cc", NuloSeZero(b.conta)},
         {"a", NuloSeZero(b.acerto)}});
}

// ---- sales receivables ------------------------------------------------------------------------

bool TBaixasBaseRepBanco::VendaExiste(int e, int venda) {
    auto q = Nutildb::ExecutarSQL(con_, QStringLiteral("SELECT COUNT(*) AS N FROM VENDA WHERE CODIGOESCRIT = :e AND CODIGOVENDA = :v"),
                                  {{"e", e}, {"v", venda}});
    return q->FieldByName("N").AsInteger() > 0;
}

std::optional<TTituloVendaLido> TBaixasBaseRepBanco::TituloVenda(int e, int tipo, int venda, int rec) {
    const TabelaVenda t = Tabela(tipo);
    auto q = Nutildb::ExecutarSQL(con_,
                                  QStringLiteral("SELECT %1 AS SITUACAO, VALOR, COALESCE(SALDO, VALOR) AS SALDOATUAL FROM %2 WHERE "
                                                 "CODIGOESCRIT = :e AND CODIGOVENDA = :v AND %3 = :r")
                                      .arg(QLatin1String(t.situacao), QLatin1String(t.tabela), QLatin1String(t.chave)),
                                  {{"e", e}, {"v", venda}, {"r", rec}});
    if (q->IsEmpty()) return std::nullopt;
    TTituloVendaLido r;
    r.situacao = q->FieldByName("SITUACAO").AsInteger();
    r.valor = q->FieldByName("VALOR").AsMoney();
    r.saldo = q->FieldByName("SALDOATUAL").AsMoney();
    return r;
}

int TBaixasBaseRepBanco::ProximaBaixaVenda(int e, int tipo, int venda, int rec) {
    auto q = Nutildb::ExecutarSQL(con_,
                                  QStringLiteral("SELECT COALESCE(MAX(SEQBAIXA), 0) + 1 AS N FROM VENDATITULOBAIXA WHERE "
                                                 "CODIGOESCRIT = :e AND TIPOPARCELA = :t AND CODIGOVENDA = :v AND CODIGORECEBER = :r"),
                                  {{"e", e}, {"t", tipo}, {"v", venda}, {"r", rec}});
    return q->FieldByName("N").AsInteger();
}

int TBaixasBaseRepBanco::ProximoReciboVenda() {
    auto q = Nutildb::ExecutarSQL(con_, QStringLiteral("SELECT GEN_ID(G_VENDARECIBO, 1) AS N FROM RDB$DATABASE"));
    return q->FieldByName("N").AsInteger();
}

bool TBaixasBaseRepBanco::BaixarTituloVenda(int e, int tipo, int venda, int rec, Money saldoLido, Money novoSaldo, bool fecha) {
    const TabelaVenda t = Tabela(tipo);
    return Nutildb::ExecuteCommand(con_,
                                   QStringLiteral("UPDATE %1 SET SALDO = :n, %2 = :sf WHERE CODIGOESCRIT = :e AND CODIGOVENDA = :v "
                                                  "AND %3 = :r AND %2 = :sa AND COALESCE(SALDO, VALOR) = :sl")
                                       .arg(QLatin1String(t.tabela), QLatin1String(t.situacao), QLatin1String(t.chave)),
                                   {{"n", novoSaldo},
                                    {"sf", fecha ? kSituacaoVendaBaixada : kSituacaoVendaAberta},
                                    {"e", e},
                                    {"v", venda},
                                    {"r", rec},
                                    {"sa", kSituacaoVendaAberta},
                                    {"sl", saldoLido}}) == 1;
}

void TBaixasBaseRepBanco::InserirBaixaVenda(int e, const TBaixaVendaNova& b) {
    Nutildb::ExecuteCommand(
        con_,
        QStringLiteral("INSERT INTO VENDATITULOBAIXA (CODIGOESCRIT, TIPOPARCELA, CODIGOVENDA, CODIGORECEBER, SEQBAIXA, TIPOBAIXA, "
                       "NUMERORECIBO, DATABAIXA, CODIGOPESSOAFIN, CODIGOCONTA, VALORNOMINAL, VALORJUROS, VALORMULTA, VALORDESCONTO, "
                       "VALORTARIFA, VALORPAGO, SALDOANTERIOR, SALDORESTANTE, INTEGRAR) VALUES (:e, :tp, :v, :r, :s, :tb, :nr, :dt, "
                       ":p, :cc, :n, :j, :m, :d, :t, :pg, :sa, :sr, :ig)"),
        {{"e", e},
         {"tp", b.tipo},
         {"v", b.venda},
         {"r", b.receber},
         {"s", b.seq},
         {"tb", b.tipoBaixa},
         {"nr", NuloSeZero(b.recibo)},
         {"dt", b.data},
         {"p", NuloSeZero(b.pessoa)},
         {"cc", NuloSeZero(b.conta)},
         {"n", b.nominal},
         {"j", b.juros},
         {"m", b.multa},
         {"d", b.desconto},
         {"t", b.tarifa},
         {"pg", b.pago},
         {"sa", b.saldoAnterior},
         {"sr", b.saldoRestante},
         {"ig", b.integrar ? QStringLiteral("1") : QStringLiteral("0")}});
}

std::optional<TBaixaVendaLida> TBaixasBaseRepBanco::BaixaVenda(int e, int tipo, int venda, int rec, int seq) {
    auto q = Nutildb::ExecutarSQL(con_,
                                  QStringLiteral("SELECT DATABAIXA, VALORNOMINAL, VALORJUROS, VALORMULTA, VALORDESCONTO, VALORTARIFA, "
                                                 "VALORPAGO, CODIGOCONTA, CODIGOPESSOAFIN, CODIGOACERTO, NUMERORECIBO, INTEGRAR FROM "
                                                 "VENDATITULOBAIXA WHERE CODIGOESCRIT = :e AND TIPOPARCELA = :t AND CODIGOVENDA = :v "
                                                 "AND CODIGORECEBER = :r AND SEQBAIXA = :s"),
                                  {{"e", e}, {"t", tipo}, {"v", venda}, {"r", rec}, {"s", seq}});
    if (q->IsEmpty()) return std::nullopt;
    TBaixaVendaLida b;
    b.data = q->FieldByName("DATABAIXA").AsDate();
    b.nominal = q->FieldByName("VALORNOMINAL").AsMoney();
    b.juros = q->FieldByName("VALORJUROS").AsMoney();
    b.multa = q->FieldByName("VALORMULTA").AsMoney();
    b.desconto = q->FieldByName("VALORDESCONTO").AsMoney();
    b.tarifa = q->FieldByName("VALORTARIFA").AsMoney();
    b.pago = q->FieldByName("VALORPAGO").AsMoney();
    b.conta = q->FieldByName("CODIGOCONTA").AsInteger();
    b.pessoa = q->FieldByName("CODIGOPESSOAFIN").AsInteger();
    b.acerto = q->FieldByName("CODIGOACERTO").AsInteger();
    b.recibo = q->FieldByName("NUMERORECIBO").AsInteger();
    b.integrar = q->FieldByName("INTEGRAR").AsString() != QStringLiteral("0");
    return b;
}

bool TBaixasBaseRepBanco::MarcarAcertoVenda(int e, int tipo, int venda, int rec, int seq, int acerto) {
    return Nutildb::ExecuteCommand(con_,
                                   QStringLiteral("UPDATE VENDATITULOBAIXA SET CODIGOACERTO = :a WHERE CODIGOESCRIT = :e AND "
                                                  "TIPOPARCELA = :t AND CODIGOVENDA = :v AND CODIGORECEBER = :r AND SEQBAIXA = :s "
                                                  "AND CODIGOACERTO IS NULL"),
                                   {{"a", acerto}, {"e", e}, {"t", tipo}, {"v", venda}, {"r", rec}, {"s", seq}}) == 1;
}

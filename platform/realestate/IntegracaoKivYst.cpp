#include "IntegracaoKivYst.h"

#include "SqlLocacao.h"

#include "AcertoFinanceiro.h"

#include "Erro.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

using kiv::Money;
using kiv::db::Parametros;
using kiv::db::TnDMConexao;
using namespace LocacaoSql;

namespace {

struct TLinha {
    int conta = 0;
    char natureza = 'D';
    Money valor;
    int historico = 0;
    QString complemento;
    int titulo = 0, baixa = 0, cheque = 0;  // what the line posts
};

QString ListaInteiros(const std::vector<int>& v) {
    QStringList l;
    for (int x : v) l << QString::number(x);
    return l.join(QLatin1Char(','));
}

std::vector<int> Distintos(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// The person's ledger account of a person group (2 tenants, 1 owners).
int ContaDaPessoa(TnDMConexao& con, int pessoa, int grupo) {
    auto q = Consultar(con,
                       QStringLiteral("SELECT CODIGOCONTA FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = :p AND TIPOGRUPOPESSOA = :g"),
                       {{"p", pessoa}, {"g", grupo}});
    return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
}

QString NomePessoa(TnDMConexao& con, int pessoa) {
    auto q = Consultar(con, QStringLiteral("SELECT NOME FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = :p"), {{"p", pessoa}});
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

// The history complement with its macros replaced.
QString Macros(TnDMConexao& con, QString texto, int empresa, int recibo, int imovel, int inquilino) {
    if (texto.isEmpty()) return texto;
    texto.replace(QStringLiteral("[NRRECIBO]"), recibo > 0 ? QString::number(recibo) : QString());
    texto.replace(QStringLiteral("[NOMEINQUILINO]"), inquilino > 0 ? NomePessoa(con, inquilino) : QString());
    if (texto.contains(QStringLiteral("[NOMEPROPRIETARIO]"))) {
        QStringList nomes;
        auto q = ProprietariosVigentes(con, empresa, imovel);
        for (; !q->Eof(); q->Next())
            if (!q->FieldByName("NOME").IsNull()) nomes << q->FieldByName("NOME").AsString();
        texto.replace(QStringLiteral("[NOMEPROPRIETARIO]"), nomes.join(QStringLiteral(" / ")));
    }
    if (texto.contains(QStringLiteral("[DESCRIMOVEL]"))) {
        auto q = Consultar(con, QStringLiteral("SELECT REF, NRENDERECO, COMPLEMENTO FROM IMOVEL WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i"),
                           {{"e", empresa}, {"i", imovel}});
        QString d = QStringLiteral("Imóvel %1").arg(imovel);
        if (!q->IsEmpty() && !q->Fields(0).AsString().isEmpty()) d += QStringLiteral(" - ") + q->Fields(0).AsString();
        texto.replace(QStringLiteral("[DESCRIMOVEL]"), d);
    }
    return texto.left(200);
}

}  // namespace

QDate TnIntegracaoKivYst::DataInicio() {
    auto q = Consultar(con_, QStringLiteral("SELECT DATAINICIOUTILYST FROM YSTCFGFINANCEIRO WHERE CODIGOESCRIT = :e"),
                       {{"e", CodigoEscrit}});
    return q->IsEmpty() ? QDate() : q->Fields(0).AsDate();
}

bool TnIntegracaoKivYst::ValidarIntegracao() {
    auto& con = con_;
    const size_t antes = ListaMensagens.size();
    if (ModuloIntegracao != 0 && ModuloIntegracao != 51 && ModuloIntegracao != 52)
        mensagem(QStringLiteral("Módulo de integração inválido: %1.").arg(ModuloIntegracao));
    if (CodigoEscrit <= 0) {
        mensagem(QStringLiteral("Empresa da integração financeira não informada."));
        return false;
    }
    auto cfg = Consultar(con, QStringLiteral("SELECT * FROM YSTCFGLOCACAO WHERE CODIGOESCRIT = :e"), {{"e", CodigoEscrit}});
    if (cfg->IsEmpty()) {
        mensagem(QStringLiteral("A empresa %1 não possui configuração da integração financeira da locação.").arg(CodigoEscrit));
        return false;
    }
    auto analitica = [&](int conta, const QString& papel) {
        auto q = Consultar(con, QStringLiteral("SELECT TIPOCONTA FROM YSTCONTA WHERE CODIGOCONTA = :c"), {{"c", conta}});
        if (q->IsEmpty())
            mensagem(QStringLiteral("A conta %1 (%2) não está cadastrada no plano de contas.").arg(conta).arg(papel));
        else if (q->Fields(0).AsInteger() != 2)
            mensagem(QStringLiteral("A conta %1 (%2) não é analítica.").arg(conta).arg(papel));
    };
    const bool receb = Finalidade == fnRecebimento;
    const QString suf = receb ? QStringLiteral("DEB") : QStringLiteral("CRED");
    analitica(cfg->FieldByName(QStringLiteral("CONTAMULTA") + suf).AsInteger(), QStringLiteral("multa"));
    analitica(cfg->FieldByName(QStringLiteral("CONTAJUROS") + suf).AsInteger(), QStringLiteral("juros"));
    analitica(cfg->FieldByName(QStringLiteral("CONTADESCONTO") + suf).AsInteger(), QStringLiteral("desconto"));
    analitica(cfg->FieldByName(QStringLiteral("CONTATARIFA") + suf).AsInteger(), QStringLiteral("tarifa"));
    if (CodigoContaContraP > 0) analitica(CodigoContaContraP, QStringLiteral("conta informada"));
    return ListaMensagens.size() == antes;
}

int TnIntegracaoKivYst::GerarIntegracao() {
    auto& con = con_;
    const QDate inicio = DataInicio();
    if (!inicio.isValid() || !DataOperacao.isValid() || DataOperacao < inicio) return 0;
    if (!ValidarIntegracao()) return 0;
    if (CodigoContaContraP <= 0) {
        mensagem(QStringLiteral("Não é possível prosseguir sem a informação da conta."));
        return 0;
    }
    auto cfg = Consultar(con, QStringLiteral("SELECT * FROM YSTCFGLOCACAO WHERE CODIGOESCRIT = :e"), {{"e", CodigoEscrit}});
    auto campo = [&](const char* n) { return cfg->FieldByName(QString::fromLatin1(n)).AsInteger(); };
    const int e = CodigoEscrit;

    std::vector<TLinha> linhas;
    std::vector<std::pair<int, int>> baixas;  // settlements to link
    std::vector<int> cheques;
    bool remessa = false;
    Money total;
    int uTitulo = 0, uBaixa = 0, uCheque = 0;  // the unit the next lines post
    auto linha = [&](int conta, char nat, Money v, int hist, const QString& compl_) {
        if (v.isZero()) return;
        if (v.isNegative()) {
            v = -v;
            nat = nat == 'D' ? 'C' : 'D';
        }
        linhas.push_back({conta, nat, v, hist, compl_, uTitulo, uBaixa, uCheque});
    };
    auto contaPessoa = [&](int pessoa, int grupo) {
        const int c = ContaDaPessoa(con, pessoa, grupo);
        if (c <= 0)
            mensagem(QStringLiteral("A pessoa %1 (%2) não possui conta contábil no grupo %3.")
                         .arg(pessoa)
                         .arg(NomePessoa(con, pessoa))
                         .arg(grupo == 2 ? QStringLiteral("Inquilino") : QStringLiteral("Proprietário")));
        return c;
    };
    // Settlements already in a transaction are not posted again.
    const QString naoIntegrada = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM YSTACERTOCXTT X JOIN YSTACERTO A ON A.CODIGOESCRIT = X.CODIGOESCRIT AND A.CODIGOACERTO = "
        "X.CODIGOACERTO WHERE X.CODIGOESCRIT = B.CODIGOESCRIT AND X.CODIGOTITULO = B.CODIGOTITULO AND X.CODIGOTITULOBAIXA = "
        "B.CODIGOTITULOBAIXA AND A.FINALIDADE = :fin)");

    if (Finalidade == fnRecebimento) {
        const auto titulos = Distintos(Titulos);
        if (titulos.empty()) return 0;
        auto q = Consultar(con,
                           QStringLiteral("SELECT B.CODIGOTITULO, B.CODIGOTITULOBAIXA, B.VLRNOMINAL, B.VLRBONIFICADO, B.VLRDESCONTO, "
                                          "B.VLRJUROS, B.VLRMULTA, B.VLRTARIFAS, B.VLRPAGO, T.CODIGOPESSOAFIN, RT.CODIGORECIBO, "
                                          "RT.CODIGOIMOVEL FROM TITULOSBAIXA B JOIN TITULOS T ON T.CODIGOESCRIT = B.CODIGOESCRIT AND "
                                          "T.CODIGOTITULO = B.CODIGOTITULO LEFT JOIN RECIBOTITULOS RT ON RT.CODIGOESCRIT = B.CODIGOESCRIT "
                                          "AND RT.CODIGOTITULO = B.CODIGOTITULO WHERE B.CODIGOESCRIT = :e AND B.DTPAGAMENTO = :d AND "
                                          "B.CODIGOTITULO IN (%1) AND ")
                                   .arg(ListaInteiros(titulos)) +
                               naoIntegrada + QStringLiteral(" ORDER BY B.CODIGOTITULO, B.CODIGOTITULOBAIXA"),
                           {{"e", e}, {"d", DataOperacao}, {"fin", int(fnRecebimento)}});
        for (; !q->Eof(); q->Next()) {
            const int pessoa = q->Fields(9).AsInteger();
            const int contaInq = contaPessoa(pessoa, 2);
            if (contaInq <= 0) return 0;
            const QString compl_ = Macros(con, cfg->FieldByName("COMPLHISTDEB").AsString(), e, q->Fields(10).AsInteger(),
                                          q->Fields(11).AsInteger(), pessoa);
            const Money pago = q->Fields(8).AsMoney();
            uTitulo = q->Fields(0).AsInteger();
            uBaixa = q->Fields(1).AsInteger();
            linha(CodigoContaContraP, 'D', pago, campo("CODIGOHISTDEB"), compl_);
            linha(campo("CONTADESCONTODEB"), 'D', q->Fields(4).AsMoney(), campo("CODIGOHISTDESCONTODEB"), compl_);
            linha(contaInq, 'C', q->Fields(2).AsMoney() - q->Fields(3).AsMoney(), campo("CODIGOHISTDEB"), compl_);
            linha(campo("CONTAMULTADEB"), 'C', q->Fields(6).AsMoney(), campo("CODIGOHISTMULTADEB"), compl_);
            linha(campo("CONTAJUROSDEB"), 'C', q->Fields(5).AsMoney(), campo("CODIGOHISTJURODEB"), compl_);
            linha(campo("CONTATARIFADEB"), 'C', q->Fields(7).AsMoney(), campo("CODIGOHISTTARIFADEB"), compl_);
            total += pago;
            baixas.emplace_back(q->Fields(0).AsInteger(), q->Fields(1).AsInteger());
        }
    } else if (!ListaCheque.empty()) {
        for (const auto& ch : ListaCheque) {
            auto q = Consultar(con,
                               QStringLiteral("SELECT FIRST 1 T.CODIGOPESSOAFIN FROM TITULOSCHEQUE C JOIN TITULOS T ON T.CODIGOESCRIT = "
                                              "C.CODIGOESCRIT AND T.CODIGOTITULO = C.CODIGOTITULO WHERE C.CODIGOESCRIT = :e AND "
                                              "C.CODIGOCHEQUE = :c"),
                               {{"e", e}, {"c", ch.CodigoCheque}});
            if (q->IsEmpty()) {
                mensagem(QStringLiteral("O cheque %1 não possui títulos vinculados.").arg(ch.CodigoCheque));
                return 0;
            }
            const int contaProp = contaPessoa(q->Fields(0).AsInteger(), 1);
            if (contaProp <= 0) return 0;
            uCheque = ch.CodigoCheque;
            const QString compl_ = QStringLiteral("Cheque nº %1 - %2").arg(ch.NumeroCheque).arg(ch.Nominal).left(200);
            linha(contaProp, 'D', ch.Valor, campo("CODIGOHISTCHEQUE"), compl_);
            linha(CodigoContaContraP, 'C', ch.Valor, campo("CODIGOHISTCHEQUE"), compl_);
            total += ch.Valor;
            cheques.push_back(ch.CodigoCheque);
            auto b = Consultar(con,
                               QStringLiteral("SELECT CODIGOTITULO, CODIGOTITULOBAIXA FROM TITULOSBAIXAREPASSE WHERE CODIGOESCRIT = :e "
                                              "AND TIPOREPASSE = 2 AND CODIGOREPASSE = :c"),
                               {{"e", e}, {"c", ch.CodigoCheque}});
            for (; !b->Eof(); b->Next()) baixas.emplace_back(b->Fields(0).AsInteger(), b->Fields(1).AsInteger());
        }
    } else if (CodigoRemessa > 0) {
        remessa = true;
        auto q = Consultar(con,
                           QStringLiteral("SELECT CODIGOPESSOAFIN, VALORPAGAMENTO FROM REMESSADET WHERE CODIGOESCRIT = :e AND "
                                          "CODIGOCONTABANC = :cb AND CODIGOREMESSA = :r ORDER BY SEQREMESSADETALHE"),
                           {{"e", e}, {"cb", CodigoContaBanc}, {"r", CodigoRemessa}});
        const QString compl_ = QStringLiteral("Remessa nº %1").arg(CodigoRemessa);
        for (; !q->Eof(); q->Next()) {
            const int contaProp = contaPessoa(q->Fields(0).AsInteger(), 1);
            if (contaProp <= 0) return 0;
            linha(contaProp, 'D', q->Fields(1).AsMoney(), campo("CODIGOHISTREMESSA"), compl_);
            linha(CodigoContaContraP, 'C', q->Fields(1).AsMoney(), campo("CODIGOHISTREMESSA"), compl_);
            total += q->Fields(1).AsMoney();
        }
        auto b = Consultar(con,
                           QStringLiteral("SELECT CODIGOTITULO, CODIGOTITULOBAIXA FROM TITULOSBAIXAREPASSE WHERE CODIGOESCRIT = :e "
                                          "AND TIPOREPASSE = 3 AND CODIGOREPASSE = :r AND CODIGOCONTABANC = :cb"),
                           {{"e", e}, {"r", CodigoRemessa}, {"cb", CodigoContaBanc}});
        for (; !b->Eof(); b->Next()) baixas.emplace_back(b->Fields(0).AsInteger(), b->Fields(1).AsInteger());
    } else {
        // Cash: one pair of lines per title of each batch that paid the titles, not posted yet,
        // so that cancelling one batch takes off its own lines only.
        const auto titulos = Distintos(Titulos);
        if (titulos.empty()) return 0;
        auto b = Consultar(con,
                           QStringLiteral("SELECT B.CODIGOTITULO, B.CODIGOTITULOBAIXA, C.VALOR, C.CODIGOPESSOAFIN, C.SEQ FROM "
                                          "TITULOSBAIXAREPASSE B JOIN TITULOSCARTEIRA C ON C.CODIGOESCRIT = B.CODIGOESCRIT AND C.SEQ = "
                                          "B.CODIGOREPASSE AND C.CODIGOTITULO = B.CODIGOTITULO WHERE B.CODIGOESCRIT = :e AND "
                                          "B.TIPOREPASSE = 1 AND B.CODIGOTITULO IN (%1) AND ")
                                   .arg(ListaInteiros(titulos)) +
                               naoIntegrada + QStringLiteral(" ORDER BY C.SEQ, B.CODIGOTITULO, B.CODIGOTITULOBAIXA"),
                           {{"e", e}, {"fin", int(fnPagamento)}});
        const QString compl_ = Macros(con, cfg->FieldByName("COMPLHISTCARTEIRA").AsString(), e, 0, 0, 0);
        std::set<std::pair<int, int>> lancados;  // (batch, title): one pair of lines each
        for (; !b->Eof(); b->Next()) {
            const int t = b->Fields(0).AsInteger();
            baixas.emplace_back(t, b->Fields(1).AsInteger());
            if (!lancados.insert({b->Fields(4).AsInteger(), t}).second) continue;
            const int contaProp = contaPessoa(b->Fields(3).AsInteger(), 1);
            if (contaProp <= 0) return 0;
            uTitulo = t;
            uBaixa = b->Fields(1).AsInteger();
            linha(contaProp, 'D', b->Fields(2).AsMoney(), campo("CODIGOHISTCARTEIRA"), compl_);
            linha(CodigoContaContraP, 'C', b->Fields(2).AsMoney(), campo("CODIGOHISTCARTEIRA"), compl_);
            total += b->Fields(2).AsMoney();
        }
    }
    if (linhas.empty()) return 0;

    kiv::db::EscopoTransacao tr(con);
    const int acerto = int(ProximoGerador(con, QStringLiteral("G_YSTACERTO")));
    Executar(con,
             QStringLiteral("INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO, MODULOINTEGRACAO, FINALIDADE) "
                            "VALUES (:e, :a, :d, :v, :m, :f)"),
             {{"e", e}, {"a", acerto}, {"d", DataOperacao}, {"v", total}, {"m", ModuloIntegracao > 0 ? ModuloIntegracao : 52},
              {"f", int(Finalidade)}});
    int seq = 0;
    for (const auto& l : linhas)
        Executar(con,
                 QStringLiteral("INSERT INTO YSTACERTOLANC (CODIGOESCRIT, CODIGOACERTO, SEQ, CODIGOCONTA, NATUREZA, VALOR, CODIGOHIST, "
                                "COMPLEMENTO, CODIGOTITULO, CODIGOTITULOBAIXA, CODIGOCHEQUE) VALUES (:e, :a, :s, :c, :n, :v, :h, :cp, "
                                ":t, :b, :ch)"),
                 {{"e", e}, {"a", acerto}, {"s", ++seq}, {"c", l.conta}, {"n", QString(QLatin1Char(l.natureza))}, {"v", l.valor},
                  {"h", NuloSeZero(l.historico)}, {"cp", l.complemento.isEmpty() ? QVariant() : QVariant(l.complemento)},
                  {"t", NuloSeZero(l.titulo)}, {"b", NuloSeZero(l.baixa)}, {"ch", NuloSeZero(l.cheque)}});
    std::sort(baixas.begin(), baixas.end());
    baixas.erase(std::unique(baixas.begin(), baixas.end()), baixas.end());
    for (const auto& [t, b] : baixas)
        Executar(con,
                 QStringLiteral("INSERT INTO YSTACERTOCXTT (CODIGOESCRIT, CODIGOACERTO, CODIGOTITULO, CODIGOTITULOBAIXA) VALUES "
                                "(:e, :a, :t, :b)"),
                 {{"e", e}, {"a", acerto}, {"t", t}, {"b", b}});
    for (int c : cheques)
        Executar(con, QStringLiteral("INSERT INTO YSTACERTOCH (CODIGOESCRIT, CODIGOACERTO, CODIGOCHEQUE) VALUES (:e, :a, :c)"),
                 {{"e", e}, {"a", acerto}, {"c", c}});
    if (remessa)
        Executar(con,
                 QStringLiteral("INSERT INTO YSTACERTOREMESSA (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, CODIGOACERTO) VALUES "
                                "(:e, :cb, :r, :a)"),
                 {{"e", e}, {"cb", CodigoContaBanc}, {"r", CodigoRemessa}, {"a", acerto}});
    tr.Confirmar();
    return acerto;
}

int TnIntegracaoKivYst::ReverterIntegracao() {
    auto& con = con_;
    const int e = CodigoEscrit;
    // What goes: settlements (title, settlement) and cheques per transaction; a transaction
    // named as a whole (remittance, cash) goes entirely.
    std::map<int, std::set<std::pair<int, int>>> baixasPorAcerto;
    std::map<int, std::set<int>> chequesPorAcerto;
    std::set<int> inteiros;

    auto cheque = [&](int c) {
        auto q = Consultar(con, QStringLiteral("SELECT CODIGOACERTO FROM YSTACERTOCH WHERE CODIGOESCRIT = :e AND CODIGOCHEQUE = :c"),
                           {{"e", e}, {"c", c}});
        for (; !q->Eof(); q->Next()) chequesPorAcerto[q->Fields(0).AsInteger()].insert(c);
    };
    for (const auto& ch : ListaCheque) cheque(ch.CodigoCheque);
    if (CodigoRemessa > 0) {
        auto q = Consultar(con,
                           QStringLiteral("SELECT CODIGOACERTO FROM YSTACERTOREMESSA WHERE CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb "
                                          "AND CODIGOREMESSA = :r"),
                           {{"e", e}, {"cb", CodigoContaBanc}, {"r", CodigoRemessa}});
        for (; !q->Eof(); q->Next()) inteiros.insert(q->Fields(0).AsInteger());
    }
    std::vector<int> todos = Titulos;
    todos.insert(todos.end(), TitulosBaixa.begin(), TitulosBaixa.end());
    todos = Distintos(todos);
    if (Finalidade == fnPagamento) {
        // Cheques cancelled before the reversal: their postings have no cheque left.
        auto q = Consultar(con,
                           QStringLiteral("SELECT DISTINCT H.CODIGOCHEQUE FROM YSTACERTOCH H WHERE H.CODIGOESCRIT = :e AND NOT EXISTS "
                                          "(SELECT 1 FROM YSTCHEQUE Y WHERE Y.CODIGOESCRIT = H.CODIGOESCRIT AND Y.CODIGOCHEQUE = "
                                          "H.CODIGOCHEQUE)"),
                           {{"e", e}});
        for (; !q->Eof(); q->Next()) cheque(q->Fields(0).AsInteger());
    }
    if (!todos.empty()) {
        QString sql = QStringLiteral(
                          "SELECT X.CODIGOACERTO, X.CODIGOTITULO, X.CODIGOTITULOBAIXA, (SELECT COUNT(*) FROM YSTACERTOCH H WHERE "
                          "H.CODIGOESCRIT = X.CODIGOESCRIT AND H.CODIGOACERTO = X.CODIGOACERTO) FROM YSTACERTOCXTT X JOIN YSTACERTO A "
                          "ON A.CODIGOESCRIT = X.CODIGOESCRIT AND A.CODIGOACERTO = X.CODIGOACERTO WHERE X.CODIGOESCRIT = :e AND "
                          "X.CODIGOTITULO IN (%1) AND (A.FINALIDADE = :f OR A.FINALIDADE IS NULL)")
                          .arg(ListaInteiros(todos));
        if (Finalidade == fnPagamento)
            // A payout's posting goes only once its marker was taken off: another standing payout keeps its own.
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM TITULOSBAIXAREPASSE R WHERE R.CODIGOESCRIT = X.CODIGOESCRIT AND "
                                  "R.CODIGOTITULO = X.CODIGOTITULO AND R.CODIGOTITULOBAIXA = X.CODIGOTITULOBAIXA)");
        auto q = Consultar(con, sql, {{"e", e}, {"f", int(Finalidade)}});
        for (; !q->Eof(); q->Next()) {
            const int a = q->Fields(0).AsInteger();
            baixasPorAcerto[a].insert({q->Fields(1).AsInteger(), q->Fields(2).AsInteger()});
        }
    }

    // A remittance's transaction posts the remittance as one: it goes as a whole.
    for (const auto& [a, s] : baixasPorAcerto) {
        auto r = Consultar(con, QStringLiteral("SELECT COUNT(*) FROM YSTACERTOREMESSA WHERE CODIGOESCRIT = :e AND CODIGOACERTO = :a"),
                           {{"e", e}, {"a", a}});
        if (r->Fields(0).AsInteger() > 0) inteiros.insert(a);
    }
    std::set<int> tocados;
    for (const auto& [a, s] : baixasPorAcerto) tocados.insert(a);
    for (const auto& [a, s] : chequesPorAcerto) tocados.insert(a);
    tocados.insert(inteiros.begin(), inteiros.end());
    if (tocados.empty()) {
        mensagem(QStringLiteral("Nenhuma transação financeira a estornar."), TTipoMensagem::Aviso);
        return 0;
    }
    // The removal itself belongs to the family's financial transactions (AcertoFinanceiro.h).
    kiv::db::EscopoTransacao tr(con);
    int removidos = 0;
    for (int a : tocados) {
        if (inteiros.count(a)) {
            ExcluirAcerto(e, a, con);
            ++removidos;
            continue;
        }
        const Parametros pa{{"e", e}, {"a", a}};
        Money menos;
        std::vector<TItemAcerto> itens;
        for (const auto& [t, b] : baixasPorAcerto[a]) {
            if (Finalidade == fnRecebimento) {
                // A receipt's transaction carries what was paid (VALORACERTO adds VLRPAGO).
                auto v = Consultar(con,
                                   QStringLiteral("SELECT VLRPAGO FROM TITULOSBAIXA WHERE CODIGOESCRIT = :e AND CODIGOTITULO = :t AND "
                                                  "CODIGOTITULOBAIXA = :b"),
                                   {{"e", e}, {"t", t}, {"b", b}});
                if (!v->IsEmpty()) menos += v->Fields(0).AsMoney();
            } else {
                auto v = Consultar(con,
                                   QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM YSTACERTOLANC WHERE CODIGOESCRIT = :e AND "
                                                  "CODIGOACERTO = :a AND CODIGOTITULO = :t AND CODIGOTITULOBAIXA = :b AND NATUREZA = 'D'"),
                                   {{"e", e}, {"a", a}, {"t", t}, {"b", b}});
                menos += v->Fields(0).AsMoney();
            }
            itens.push_back({t, b, 0});
        }
        for (int c : chequesPorAcerto[a]) {
            auto v = Consultar(con,
                               QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM YSTACERTOLANC WHERE CODIGOESCRIT = :e AND "
                                              "CODIGOACERTO = :a AND CODIGOCHEQUE = :c AND NATUREZA = 'D'"),
                               {{"e", e}, {"a", a}, {"c", c}});
            menos += v->Fields(0).AsMoney();
            itens.push_back({0, 0, c});
        }
        if (!chequesPorAcerto[a].empty())
            // The settlements the cheques paid, whose marker is gone with them.
            Executar(con,
                     QStringLiteral("DELETE FROM YSTACERTOCXTT X WHERE X.CODIGOESCRIT = :e AND X.CODIGOACERTO = :a AND NOT EXISTS "
                                    "(SELECT 1 FROM TITULOSBAIXAREPASSE R WHERE R.CODIGOESCRIT = X.CODIGOESCRIT AND R.CODIGOTITULO = "
                                    "X.CODIGOTITULO AND R.CODIGOTITULOBAIXA = X.CODIGOTITULOBAIXA)"),
                     pa);
        ExcluirLancamentosAcerto(e, a, itens, menos, con);
        ++removidos;
    }
    tr.Confirmar();
    return removidos;
}

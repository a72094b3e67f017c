#include "nKivLancamentosComum.h"

#include "Nutildb.h"
#include "TnDMConexao.h"

namespace nKivLancamentos {

const QString kAlteracaoCancelada = QStringLiteral("Alteração Cancelada.");
const QString kExcluirRegistro = QStringLiteral("Deseja excluir o registro atual?");

namespace {
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
}  // namespace

std::optional<TEvento> LerEvento(int codigoEvento) {
    if (codigoEvento <= 0) return std::nullopt;
    auto q = Nutildb::ExecutarSQL(con(),
                                  QStringLiteral("SELECT TIPOCLASSIFICACAO, INQUILINO, PROPRIETARIO FROM EVENTO WHERE CODIGOEVENTO = :ev"),
                                  {{QStringLiteral("ev"), codigoEvento}});
    if (q->IsEmpty()) return std::nullopt;
    return TEvento{q->FieldByName(QStringLiteral("TIPOCLASSIFICACAO")).AsInteger(), q->FieldByName(QStringLiteral("INQUILINO")).AsInteger(),
                   q->FieldByName(QStringLiteral("PROPRIETARIO")).AsInteger()};
}

QString Negociacao(int codigoEscrit, int codigoImovel) {
    auto q = Nutildb::ExecutarSQL(con(), QStringLiteral("SELECT NEGOCIACAO FROM IMOVEL WHERE CODIGOESCRIT = :e AND CODIGOIMOVEL = :i"),
                                  {{QStringLiteral("e"), codigoEscrit}, {QStringLiteral("i"), codigoImovel}});
    return q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("NEGOCIACAO")).AsString().trimmed();
}

// Receipts are kept per company: property 1 of company 1 and property 1 of company 2 are two
// properties, so the list takes only the entry's company.
QStringList CompetenciasComRecibo(int codigoEscrit, int codigoImovel, QDate inicio, QDate fim) {
    auto q = Nutildb::ExecutarSQL(con(),
                                  QStringLiteral("SELECT T1.DTREFERENCIA FROM RECIBO T1 WHERE T1.CODIGOESCRIT = :CODIGOESCRIT AND "
                                                 "T1.CODIGOIMOVEL = :CODIGOIMOVEL AND T1.DTREFERENCIA BETWEEN :DTREFERENCIA AND "
                                                 ":DTREFERENCIA2 ORDER BY T1.DTREFERENCIA"),
                                  {{QStringLiteral("CODIGOESCRIT"), codigoEscrit},
                                   {QStringLiteral("CODIGOIMOVEL"), codigoImovel},
                                   {QStringLiteral("DTREFERENCIA"), inicio},
                                   {QStringLiteral("DTREFERENCIA2"), fim}});
    QStringList r;
    for (; !q->Eof(); q->Next()) r << q->FieldByName(QStringLiteral("DTREFERENCIA")).AsDate().toString(QStringLiteral("MM/yyyy"));
    return r;
}

QString ListaMeses(const QStringList& competencias) {
    QString r;
    for (const QString& c : competencias) r += c + QStringLiteral(" - ");
    return r;
}

QString PerguntaRecibos(const QStringList& competencias) {
    return QStringLiteral("Atenção! Este imóvel tem recibos gerados nos meses: ") + ListaMeses(competencias) +
           QStringLiteral(". Deseja Confirmar a Alteração?");
}

}  // namespace nKivLancamentos

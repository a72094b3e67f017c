#include "ImovelReservado.h"

#include "Nutildb.h"

bool EHImovelReservado(int codigoEscrit, int codigoImovel, const QDate& inicio, const QDate& fim) {
    auto tabela = Nutildb::ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'IMOVELRESERVA'"));
    if (tabela->Fields(0).AsInteger() == 0) return false;
    QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM IMOVELRESERVA R WHERE R.CODIGOESCRIT = :pCodigoEscrit AND R.CODIGOIMOVEL = :pCodigoImovel "
        "AND COALESCE(R.CANCELADA, '0') = '0' AND (R.DTFIM IS NULL OR R.DTFIM >= :pInicio)");
    kiv::db::Parametros p{{QStringLiteral("pCodigoEscrit"), codigoEscrit},
                          {QStringLiteral("pCodigoImovel"), codigoImovel},
                          {QStringLiteral("pInicio"), inicio}};
    if (fim.isValid()) {
        sql += QStringLiteral(" AND R.DTINICIO <= :pFim");
        p.emplace_back(QStringLiteral("pFim"), fim);
    }
    return Nutildb::ExecutarSQL(sql, p)->Fields(0).AsInteger() > 0;
}

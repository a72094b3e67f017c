#include "DescricoesBoleto.h"

namespace kiv::boletos {

namespace {
QString t(const kiv::db::TnSQLQuery& q, const char* campo) { return q.FieldByName(QString::fromLatin1(campo)).AsString(); }
}  // namespace

QString ColunasDescricoes() {
    return QStringLiteral(
        "TPI.DSTPIMOVEL, V.DSTIPOLOGRADORO, V.NOMELOGRADORO, IMO.NRENDERECO, V.COMPLEMENTO AS COMPLEMENTOENDERECO, "
        "IMO.COMPLEMENTO AS COMPLEMENTOIMOVEL, V.NOMEBAIRRO, V.NOMEMUNICIPIO, V.SIGLAESTADO, EMP.NOMEEMPRE, "
        "BAN.CODIGOBANCO, BAN.NOMEBANCO, AG.NRAGENCIA, AG.NOMEAGENCIA, PCB.NRCONTABANC, CFG.CARTEIRA, CFG.CODIGOCEDENTE ");
}

QString JuncoesDescricoes() {
    return QStringLiteral(
        " LEFT JOIN EMPREENDIMENTO EMP ON EMP.CODIGOESCRIT = CFG.CODIGOESCRIT AND EMP.CODIGOEMPREEND = IMO.CODIGOEMPREEND "
        "LEFT JOIN VENDERECO V ON V.CODIGOENDERECO = IMO.CODIGOENDERECO "
        "LEFT JOIN TPIMOVEL TPI ON TPI.CODIGOTPIMOVEL = IMO.CODIGOTPIMOVEL "
        "LEFT JOIN PESSOACONTABANC PCB ON PCB.CODIGOPESSOAFIN = CFG.CODIGOESCRIT AND PCB.CODIGOCONTABANC = CFG.CODIGOCONTABANC "
        "LEFT JOIN AGENCIABANC AG ON AG.CODIGOAGENCIABANC = PCB.CODIGOAGENCIABANC "
        "LEFT JOIN BANCO BAN ON BAN.CODIGOBANCO = AG.CODIGOBANCO ");
}

QString DescricaoImovel(const kiv::db::TnSQLQuery& r) {
    return t(r, "DSTPIMOVEL") + QStringLiteral(" - ") + t(r, "DSTIPOLOGRADORO") + u' ' + t(r, "NOMELOGRADORO") + QStringLiteral(", ") +
           t(r, "NRENDERECO") + u' ' + t(r, "COMPLEMENTOENDERECO") + u' ' + t(r, "COMPLEMENTOIMOVEL") + QStringLiteral(" - ") +
           t(r, "NOMEBAIRRO") + QStringLiteral(" | ") + t(r, "NOMEMUNICIPIO") + QStringLiteral(" - ") + t(r, "SIGLAESTADO") +
           QStringLiteral(" - ") + t(r, "NOMEEMPRE");
}

QString DescricaoConfiguracao(const kiv::db::TnSQLQuery& r, const QString& rotuloCedente) {
    return t(r, "CODIGOBANCO") + QStringLiteral(" - ") + t(r, "NOMEBANCO") + QStringLiteral(" Ag. ") + t(r, "NRAGENCIA") +
           QStringLiteral(" - ") + t(r, "NOMEAGENCIA") + QStringLiteral("  Conta: ") + t(r, "NRCONTABANC") +
           QStringLiteral(" - Carteira: ") + t(r, "CARTEIRA") + QStringLiteral(" - ") + rotuloCedente + QStringLiteral(": ") +
           t(r, "CODIGOCEDENTE");
}

}  // namespace kiv::boletos

/*
 * Supplies one select text for reuse and runs nothing itself: the caller fills the two places in
 * turn and binds the three dates by position, since the marks carry no names.
 */
#include "ControleAtivos.h"

QString TServicoControleAtivos::SelectContratoAtivo() {
    return QStringLiteral(
        "select %s from CONTRATOLOCACAO CL join CONTRATO C on C.CODIGOESCRIT = CL.CODIGOESCRIT and C.CODIGOCONTRATO = CL.CODIGOCONTRATO %s "
        "where (C.BAIXADO is null or C.BAIXADO <> '1' or C.DTBAIXA >= ?) "
        "and CL.CODIGOCONTRATOLOCACAO = (select max(T2.CODIGOCONTRATOLOCACAO) from CONTRATOLOCACAO T2 "
        "  where T2.CODIGOESCRIT = CL.CODIGOESCRIT and T2.CODIGOCONTRATO = CL.CODIGOCONTRATO "
        "  and T2.DTVIGINI <= ? and (T2.DTVIGFIM is null or T2.DTVIGFIM >= ?)) ");
}

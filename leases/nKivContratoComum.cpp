/*
 * Gives the lease-contract modules their common database queries and hooks into datasets and
 * parameters. The functions keep no state of their own: they work on the current connection, the
 * loaded dictionary or the current selection. GravarEmTransacao replaces a dataset's writer with
 * one that calls the old writer between two optional steps, so it must run after that writer is
 * set.
 */
#include "nKivContratoComum.h"

#include "EscopoTransacao.h"
#include "Nutildb.h"
#include "Relatorios.h"

namespace nKivContrato {

int ContarRecibos(int codigoEscrit, int codigoImovel, int codigoContrato, int aditivo) {
    QString sql = QStringLiteral(
        "SELECT COUNT(CODIGORECIBO) FROM RECIBO WHERE CODIGOESCRIT = :pCodigoEscrit AND CODIGOIMOVEL = :pCodigoImovel "
        "AND CODIGOCONTRATO = :pCodigoContrato AND ");
    kiv::db::Parametros p{{QStringLiteral("pCodigoEscrit"), codigoEscrit},
                          {QStringLiteral("pCodigoImovel"), codigoImovel},
                          {QStringLiteral("pCodigoContrato"), codigoContrato}};
    // The parameter is added only along with its placeholder. A value of 0 counts amendment 0
    // alone; -1 counts 0 and 1.
    if (aditivo < 0) {
        sql += QStringLiteral("CODIGOCONTRATOLOCACAO IN (0, 1)");
    } else {
        sql += QStringLiteral("CODIGOCONTRATOLOCACAO = :pAditivo");
        p.emplace_back(QStringLiteral("pAditivo"), aditivo);
    }
    return Nutildb::ExecutarSQL(sql, p)->Fields(0).AsInteger();
}

int ImovelDoContrato(int codigoEscrit, int codigoContrato) {
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT CODIGOIMOVEL FROM CONTRATO WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c"),
                                  {{QStringLiteral("e"), codigoEscrit}, {QStringLiteral("c"), codigoContrato}});
    return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
}

void ColocarNoGrupo(int codigoPessoa, TTipoGrupoPessoa grupo) {
    if (codigoPessoa <= 0) return;
    SetGrupoPessoa(codigoPessoa, grupo, kiv::db::TnDMConexao::Atual());
}

void RegistrarLog(const QString& tabela, const TnClientDataSet& ds, const QString& camposChave) {
    QVariantMap registro;
    // Only fields of kind fkData are logged; others, such as calculated ones, are left out.
    for (const auto& f : ds.Campos())
        if (f->FieldKind == TnFieldKind::fkData) registro.insert(f->FieldName(), f->Value());
    QStringList chave;
    for (const QString& c : camposChave.split(u';', Qt::SkipEmptyParts)) chave << c.trimmed().toUpper();
    // Insert or change is read from the dataset's state, so call this before the row leaves insert
    // mode.
    GravarLog(tabela, registro, chave, ds.State() == dsInsert, kiv::db::TnDMConexao::Atual());  // nothing is read back
}

void GravarEmTransacao(TnClientDataSet& ds, TnEtapaGravacao antes, TnEtapaGravacao depois) {
    // Copied because the new writer calls it; reading ds.Gravador inside the lambda would call
    // itself without end.
    auto base = ds.Gravador;
    if (!base) return;
    ds.Gravador = [base, antes = std::move(antes), depois = std::move(depois)](TnClientDataSet& d, TnGravacao& g) {
        kiv::db::EscopoTransacao tr(kiv::db::TnDMConexao::Atual());
        if (antes) antes(d, g);
        base(d, g);
        if (depois) depois(d, g);
        // Reached only when no step threw.
        tr.Confirmar();
    };
}

void AplicarDicionario(TnField& campo, const char* entrada) {
    campo.Definicao.Dicionario = QLatin1String(entrada);
    if (IDicionario* d = Dicionario())
        if (const TnEntradaDicionario* e = d->Entrada(QLatin1String(entrada))) campo.AplicarDicionario(*e);
}

void EmpresaDaSelecao(TnDMPowerParam& dp) {
    // The leading :: is needed, as this function hides the global one of the same name.
    if (const int empresa = ::EmpresaDaSelecao(); empresa > 0) dp.Item(QStringLiteral("pCodigoEscrit")).SetAsInteger(empresa);
}

}  // namespace nKivContrato

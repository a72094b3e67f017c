#include "nKivReciboComum.h"

#include "Selecao.h"

namespace nKivRecibo {

QVariant ValorGravado(const TnClientDataSet& ds, const TnGravacao& g, const QString& campo) {
    const int i = ds.FieldByName(campo).Index();
    const std::vector<QVariant>* linha = g.depois ? g.depois : g.antes;
    return linha && i >= 0 && size_t(i) < linha->size() ? (*linha)[size_t(i)] : QVariant();
}

int EmpresaSelecionada() {
    TnDMSelecao* s = TnDMSelecao::Atual();
    if (!s || !s->nSelecao.Contem(QStringLiteral("CodigoEscrit"))) return 0;
    bool ok = false;
    const int e = s->nSelecao.Valor(QStringLiteral("CodigoEscrit")).trimmed().toInt(&ok);
    return ok && e > 0 ? e : 0;
}

QDate CompetenciaSelecionada() {
    TnDMSelecao* s = TnDMSelecao::Atual();
    if (!s || !s->nSelecao.Contem(QStringLiteral("DTREFERENCIA_MAIORIGUAL"))) return {};
    const QVariant v = s->nSelecao.ValorSQL(QStringLiteral("DTREFERENCIA_MAIORIGUAL"));
    const QDate d = v.toDate();
    return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate();
}

}  // namespace nKivRecibo

#include "nKivReciboComum.h"

#include "Erro.h"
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

void AdicionarCamposRecibo(TnClientDataSet& ds) {
    ds.AdicionarTexto(QStringLiteral("DTREFERENCIA"), 10).DisplayLabel = QStringLiteral("Competência");
    const std::pair<const char*, const char*> datas[] = {
        {"DTVENCBONIF", "Venc. Bonificado"}, {"DTVENCIMENTO", "Vencimento"}, {"DTVENCMULT", "Venc. Multa"}, {"DTREPASSE", "Data Repasse"}};
    for (const auto& [c, r] : datas) ds.AdicionarData(QString::fromLatin1(c)).DisplayLabel = QString::fromUtf8(r);
    const std::pair<const char*, const char*> valores[] = {{"VLRBONIFICADO", "Valor Bonificado"},
                                                           {"VLRALUGUEL", "Valor Aluguel"},
                                                           {"VLRMULTA", "Valor Multa"},
                                                           {"VLREPASSE", "Valor Repasse"}};
    for (const auto& [c, r] : valores) {
        TnField& f = ds.AdicionarDecimal(QString::fromLatin1(c), 12, 2);
        f.DisplayLabel = QString::fromUtf8(r);
        f.DisplayFormat = QStringLiteral("#,##0.00");
    }
}

void CopiarDatas(TnClientDataSet& ds, QDate vencBonif, QDate vencimento, QDate vencMulta, QDate repasse) {
    ds.FieldByName(QStringLiteral("DTVENCBONIF")).SetAsDate(vencBonif);
    ds.FieldByName(QStringLiteral("DTVENCIMENTO")).SetAsDate(vencimento);
    ds.FieldByName(QStringLiteral("DTVENCMULT")).SetAsDate(vencMulta);
    ds.FieldByName(QStringLiteral("DTREPASSE")).SetAsDate(repasse);
}

namespace {
QDate competenciaDoTexto(const QString& t) { return QDate::fromString(QStringLiteral("01/") + t, QStringLiteral("dd/MM/yyyy")); }
}  // namespace

int ValidarOrdemMarcas(TnClientDataSet& ds, const QString& marca, const QString& chave, bool doMaisAntigo, const QString& recusaMarcar,
                       const QString& recusaDesmarcar) {
    const int imovel = ds.FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger();
    const QDate comp = competenciaDoTexto(ds.FieldByName(QStringLiteral("DTREFERENCIA")).AsString());
    const int codigo = ds.FieldByName(chave).AsInteger();
    const bool marcando = ds.FieldByName(marca).AsString() != u"1";
    const int atual = ds.RecNo();
    int gemeo = 0;
    QString recusa;
    for (int linha = 1; linha <= ds.RecordCount() && recusa.isEmpty(); ++linha) {
        ds.SetRecNo(linha);
        if (linha == atual || ds.FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger() != imovel) continue;
        const QDate outra = competenciaDoTexto(ds.FieldByName(QStringLiteral("DTREFERENCIA")).AsString());
        const bool marcada = ds.FieldByName(marca).AsString() == u"1";
        // The month that must be marked before this one, and the one that must be unmarked first.
        const bool antes = doMaisAntigo ? outra < comp : outra > comp;
        const bool depois = doMaisAntigo ? outra > comp : outra < comp;
        if (marcando && antes && !marcada) recusa = recusaMarcar;
        if (!marcando && depois && marcada) recusa = recusaDesmarcar;
        if (outra == comp && ds.FieldByName(chave).AsInteger() != codigo) gemeo = linha;
    }
    ds.SetRecNo(atual);
    if (!recusa.isEmpty()) throw kiv::Erro(recusa);
    return gemeo;
}

void InverterMarca(TnClientDataSet& ds, const QString& marca) {
    const bool marcar = ds.FieldByName(marca).AsString() != u"1";
    ds.Edit();
    ds.FieldByName(marca).SetAsString(marcar ? QStringLiteral("1") : QStringLiteral("0"));
    ds.Post();
}

}  // namespace nKivRecibo

/*
 * Flips the "1"/"0" marks of a slip grid directly in its dataset. AlternarMarca scans all rows
 * first and edits only when the marks of the property stay unbroken. InverterTodas gives every row
 * one value without that check, and Marcada only reads.
 */
#include "MarcasCompetencia.h"

#include "Dialogos.h"

#include <QDate>
#include <QScopeGuard>

namespace kiv::boletos {

namespace {
// Any text other than "1", an empty one included, counts as unmarked and becomes "1".
void inverter(TnClientDataSet& ds, const QString& campo) {
    auto& f = ds.FieldByName(campo);
    const QString novo = f.AsString() == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1");
    ds.Edit();
    f.SetAsString(novo);
    ds.Post();
}
}  // namespace

bool AlternarMarca(TnClientDataSet& ds, const QString& campo, const RegraContinuidade& regra) {
    if (!ds.Active() || ds.IsEmpty()) return false;
    const int imovel = ds.FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger();
    const QDate comp = ds.FieldByName(QStringLiteral("DTREFERENCIA")).AsDate();
    const int recibo = ds.FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger();
    const bool marcada = ds.FieldByName(campo).AsString() == QStringLiteral("1");
    QString recusa;
    int gemeo = 0;
    {
        // The scan moves the clone's cursor, so ds stays on the row that is to be flipped.
        auto copia = ds.CloneCDS();
        for (copia->First(); !copia->Eof(); copia->Next()) {
            if (copia->FieldByName(QStringLiteral("CODIGOIMOVEL")).AsInteger() != imovel) continue;
            const QDate c = copia->FieldByName(QStringLiteral("DTREFERENCIA")).AsDate();
            const bool m = copia->FieldByName(campo).AsString() == QStringLiteral("1");
            // The side the marks grow from, and the side they shrink from.
            const bool antes = regra.doInicio ? c < comp : c > comp;
            const bool depois = regra.doInicio ? c > comp : c < comp;
            // With doInicio and January and February marked, marking April is refused because
            // March is unmarked, and unmarking January is refused because February is marked.
            if (!marcada && antes && !m) recusa = regra.recusaMarcar;
            if (marcada && depois && m) recusa = regra.recusaDesmarcar;
            const int r = copia->FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger();
            // A row of the same competence is neither before nor after, so it never causes a
            // refusal.
            if (c == comp && r != recibo) gemeo = r;
        }
    }
    if (!recusa.isEmpty()) {
        Ndialogs::nMessageDlg(recusa, TnTipoDialogo::Informacao, {Ndialogs::Ok});
        return false;
    }
    inverter(ds, campo);
    if (gemeo) {
        ds.DisableControls();
        auto libera = qScopeGuard([&] { ds.EnableControls(); });
        if (ds.Locate(QStringLiteral("CODIGORECIBO"), {gemeo})) inverter(ds, campo);
        // The twin was reached by moving the cursor, so it goes back by receipt code.
        ds.Locate(QStringLiteral("CODIGORECIBO"), {recibo});
    }
    return true;
}

void InverterTodas(TnClientDataSet& ds, const QString& campo) {
    if (ds.IsEmpty()) return;
    ds.First();
    // Read once before the loop, so mixed marks end up equal: a first row with "1" clears all.
    const QString novo = ds.FieldByName(campo).AsString() == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1");
    ds.DisableControls();
    auto fim = qScopeGuard([&] {
        ds.EnableControls();
        ds.First();
    });
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName(campo).SetAsString(novo);
        ds.Post();
    }
}

bool Marcada(const TnClientDataSet& ds, int linha, const QString& campo) {
    return ds.Active() && !ds.IsEmpty() && ds.ValorEm(linha, campo).toString() == QStringLiteral("1");
}

}  // namespace kiv::boletos

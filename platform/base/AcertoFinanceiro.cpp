/*
 * Deletes a financial settlement, either whole or item by item, across YSTACERTO and its four
 * dependent tables. Both public functions hand their work to NaTransacao, check with Existe that
 * the settlement is there, and share ApagarTudo for full removal. Their result tells whether the
 * whole settlement was deleted, so false covers both a missing settlement and one that was only
 * reduced.
 */
#include "AcertoFinanceiro.h"

#include "EscopoTransacao.h"
#include "Erro.h"
#include "Nutildb.h"

using kiv::db::NaTransacao;
using kiv::db::Parametros;
using kiv::db::TnDMConexao;

namespace {

bool Existe(TnDMConexao& con, int e, int a) {
    auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT COUNT(*) FROM YSTACERTO WHERE CODIGOESCRIT = :e AND CODIGOACERTO = :a"),
                                  {{"e", e}, {"a", a}});
    return q->Fields(0).AsInteger() > 0;
}

void ApagarTudo(TnDMConexao& con, int e, int a) {
    const Parametros p{{"e", e}, {"a", a}};
    // YSTACERTO goes last, after the rows that carry its key. The table name is put in with arg
    // because SQL parameters can bind values but not identifiers.
    for (const char* t : {"YSTACERTOCXTT", "YSTACERTOCH", "YSTACERTOREMESSA", "YSTACERTOLANC", "YSTACERTO"})
        Nutildb::ExecuteCommand(
            con, QStringLiteral("DELETE FROM %1 WHERE CODIGOESCRIT = :e AND CODIGOACERTO = :a").arg(QString::fromLatin1(t)), p);
}

}  // namespace

bool ExcluirAcerto(int codigoEscrit, int codigoAcerto, TnDMConexao& c) {
    auto& con = c;
    return NaTransacao(con, [&] {
        if (!Existe(con, codigoEscrit, codigoAcerto)) return false;
        ApagarTudo(con, codigoEscrit, codigoAcerto);
        return true;
    });
}

bool ExcluirLancamentosAcerto(int codigoEscrit, int codigoAcerto, const std::vector<TItemAcerto>& itens, kiv::Money reducao,
                              TnDMConexao& c) {
    // A negative amount would raise VALORACERTO in the update below, so it is refused before
    // anything is deleted. Zero is accepted.
    if (reducao.isNegative())
        throw kiv::Erro(QStringLiteral("O valor a retirar da transação financeira %1 não pode ser negativo.").arg(codigoAcerto));
    auto& con = c;
    return NaTransacao(con, [&] {
        const int e = codigoEscrit, a = codigoAcerto;
        if (!Existe(con, e, a)) return false;
        for (const auto& i : itens) {
            // Both codes are needed to identify a settled title; with only one of them this block
            // is skipped. An item that also carries a cheque goes through both blocks.
            if (i.titulo > 0 && i.baixa > 0) {
                const Parametros p{{"e", e}, {"a", a}, {"t", i.titulo}, {"b", i.baixa}};
                Nutildb::ExecuteCommand(con,
                                        QStringLiteral("DELETE FROM YSTACERTOLANC WHERE CODIGOESCRIT = :e AND CODIGOACERTO = :a AND "
                                                       "CODIGOTITULO = :t AND CODIGOTITULOBAIXA = :b"),
                                        p);
                Nutildb::ExecuteCommand(con,
                                        QStringLiteral("DELETE FROM YSTACERTOCXTT WHERE CODIGOESCRIT = :e AND CODIGOACERTO = :a AND "
                                                       "CODIGOTITULO = :t AND CODIGOTITULOBAIXA = :b"),
                                        p);
            }
            // The YSTACERTOLANC row goes along with the cheque's own row, because the count below
            // decides by YSTACERTOLANC alone.
            if (i.cheque > 0) {
                const Parametros p{{"e", e}, {"a", a}, {"c", i.cheque}};
                Nutildb::ExecuteCommand(
                    con, QStringLiteral("DELETE FROM YSTACERTOLANC WHERE CODIGOESCRIT = :e AND CODIGOACERTO = :a AND CODIGOCHEQUE = :c"),
                    p);
                Nutildb::ExecuteCommand(
                    con, QStringLiteral("DELETE FROM YSTACERTOCH WHERE CODIGOESCRIT = :e AND CODIGOACERTO = :a AND CODIGOCHEQUE = :c"), p);
            }
        }
        // Counting has to follow the deletions. With three entries and two removed, one remains
        // and the settlement is kept; with all three removed, it goes entirely.
        auto resta = Nutildb::ExecutarSQL(
            con, QStringLiteral("SELECT COUNT(*) FROM YSTACERTOLANC WHERE CODIGOESCRIT = :e AND CODIGOACERTO = :a"), {{"e", e}, {"a", a}});
        if (resta->Fields(0).AsInteger() == 0) {
            // This also clears YSTACERTOREMESSA, which the item deletions never touch. The
            // reduction is not applied here, as the row holding the amount disappears.
            ApagarTudo(con, e, a);
            return true;
        }
        // The caller's amount is used as given, not worked out from the deleted rows: 500.00 with
        // a reduction of 120.00 leaves 380.00. It therefore has to match the items passed, and it
        // is deducted even when the list is empty.
        Nutildb::ExecuteCommand(con,
                                QStringLiteral("UPDATE YSTACERTO SET VALORACERTO = VALORACERTO - :v WHERE CODIGOESCRIT = :e AND "
                                               "CODIGOACERTO = :a"),
                                {{"v", reducao}, {"e", e}, {"a", a}});
        return false;
    });
}

/*
 * Takes the guard row that makes concurrent saves of the same receipt month wait for each other,
 * and turns a lost race into the ordinary message about an existing receipt. The caller must
 * already have a transaction open and should check for a twin receipt only after this returns.
 */
#include "GuardaGeracao.h"

#include "SqlLocacao.h"

#include "Contador.h"

#include "Erro.h"
#include "FormatoData.h"

#include <algorithm>
#include <chrono>

namespace {
// Either code means that a row with the same key is already there.
constexpr long kGdsChaveUnica = 335544665L;
constexpr long kGdsChaveDuplicada = 335544349L;
}  // namespace

QString MensagemReciboExistente(const TReferencia& ref) {
    return QStringLiteral("O imóvel %1 já possui recibo na competência %2.").arg(ref.CodigoImovel()).arg(kiv::FormatarCompetencia(ref.Competencia()));
}

void GuardarCompetencia(kiv::db::TnDMConexao& con, const TRecibo& r) {
    if (!r.Referencia()) throw kiv::Erro(QStringLiteral("O recibo não possui empresa, imóvel e competência."));
    // Outside a transaction the row lock would not last until the receipts are written.
    if (!con.InTransaction()) throw kiv::Erro(QStringLiteral("A guarda da competência só vale dentro da gravação dos recibos."));
    const TReferencia& ref = *r.Referencia();
    const bool isolado = r.despesasIsoladas;
    const auto inicio = std::chrono::steady_clock::now();
    try {
        LocacaoSql::Executar(con,
                             QStringLiteral("UPDATE OR INSERT INTO GERACAORECIBO (CODIGOESCRIT, CODIGOIMOVEL, DTREFERENCIA, CODIGOCONTRATO, "
                                            "CODIGOCONTRATOLOCACAO, RECIBOISOLADO, DATAHORA) VALUES (:e, :i, :d, :c, :l, :iso, "
                                            "CURRENT_TIMESTAMP) MATCHING (CODIGOESCRIT, CODIGOIMOVEL, DTREFERENCIA, CODIGOCONTRATO, "
                                            "CODIGOCONTRATOLOCACAO, RECIBOISOLADO)"),
                             {{"e", ref.CodigoEscrit()},
                              {"i", ref.CodigoImovel()},
                              {"d", ref.Competencia()},
                              {"c", isolado ? 0 : std::max(r.codigoContrato, 0)},
                              {"l", isolado ? 0 : std::max(r.codigoContratoLocacao, 0)},
                              {"iso", isolado ? QStringLiteral("1") : QStringLiteral("0")}});
    } catch (const kiv::db::ErroBanco& e) {
        // another save of the same month committed while this one waited for its row
        const auto esperou = std::chrono::steady_clock::now() - inicio;
        // A key violation is refused whatever the time waited. Other database errors, such as an
        // expired lock wait, go on unchanged.
        const bool chave = e.gdscode() == kGdsChaveUnica || e.gdscode() == kGdsChaveDuplicada;
        if (kiv::db::OutroConfirmouDuranteAEspera(e, esperou) || chave)
            throw kiv::Erro(MensagemReciboExistente(ref));
        throw;
    }
}

#include "Contador.h"

namespace kiv::db {

namespace {
constexpr long kGdsConflitoAtualizacao = 335544451L;
}

bool OutroConfirmouDuranteAEspera(const ErroBanco& erro, std::chrono::steady_clock::duration esperou) {
    // the engine's timer ends a wait up to a second or so early (14.2 s of 15 s measured); a
    // conflict met in the last two seconds of the wait is told as a wait run out
    return erro.gdscode() == kGdsConflitoAtualizacao && esperou < std::chrono::seconds(kEsperaBloqueioSegundos - 2);
}

std::unique_ptr<TnSQLQuery> TomarContador(TnDMConexao& con, const QString& sql, const Parametros& params, int tentativas) {
    if (!con.InTransaction())
        throw kiv::Erro(QStringLiteral("Um número sequencial só pode ser tomado dentro da gravação que o utiliza."));
    for (int i = 1;; ++i) {
        const auto inicio = std::chrono::steady_clock::now();
        try {
            return Nutildb::ExecutarSQL(con, sql, params);
        } catch (const ErroBanco& e) {
            // the engine undid the failed statement alone; the transaction goes on
            if (!OutroConfirmouDuranteAEspera(e, std::chrono::steady_clock::now() - inicio) || i >= tentativas) throw;
        }
    }
}

}  // namespace kiv::db

// The child of the kill test: a workstation that generates one month of company 1 and saves
// it, telling its parent on standard output when the save begins and when it has ended.
//
// Environment: KIV_DB (the database, "127.0.0.1/PORTA:caminho"), KIV_DB_USUARIO,
// KIV_DB_SENHA, KIV_COMPETENCIA (yyyy-MM-01). Exit status 0 when the month was saved.
#include "Erro.h"
#include "GerarRecibo.h"
#include "TnDMConexao.h"

#include <QDate>

#include <cstdio>

int main() {
    try {
        kiv::db::ConfiguracaoConexao cfg;
        cfg.banco = qEnvironmentVariable("KIV_DB");
        cfg.usuario = qEnvironmentVariable("KIV_DB_USUARIO");
        cfg.senha = qEnvironmentVariable("KIV_DB_SENHA");
        const QDate competencia = QDate::fromString(qEnvironmentVariable("KIV_COMPETENCIA"), Qt::ISODate);
        if (cfg.banco.isEmpty() || !competencia.isValid()) {
            std::fprintf(stderr, "KIV_DB e KIV_COMPETENCIA devem ser informados\n");
            return 2;
        }
        auto con = kiv::db::TnDMConexao::Conectar(cfg);
        TnKivDPGerarRecibo g(false, *con);
        g.CodigoEscrit = 1;
        g.Competencia = competencia;
        g.GerarRecibo();
        std::vector<TRecibo*> todos;
        for (const auto& r : g.Recibos()) todos.push_back(r.get());
        std::printf("GRAVANDO %zu\n", todos.size());
        std::fflush(stdout);
        g.GravarRecibo(todos);
        std::printf("GRAVADO\n");
        std::fflush(stdout);
        return 0;
    } catch (const kiv::Erro& e) {
        std::fprintf(stderr, "%s\n", e.mensagem().toUtf8().constData());
        return 1;
    }
}

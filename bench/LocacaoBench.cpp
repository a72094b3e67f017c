// The lease processes on a large office (the demo office plus 10000 active contracts of
// schema/bench): one month's readjustment (listing, and saving every contract due that
// month), the bulk configuration's load and the active contracts of a month.
#include "AmbienteFramework.h"
#include "BancoTeste.h"
#include "Migracoes.h"
#include "ControleAtivos.h"
#include "Nutildb.h"
#include "nKivDPAlterarConfiguracaoContrato_U.h"
#include "nKivDPContratosAtivos_U.h"
#include "nKivDPReajuste_U.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// One large office per benchmark process, built once.
struct EscritorioGrande {
    // Runs the bench script statement by statement, then selects from the generating procedure
    // with the arguments 1 and 10000. A script that cannot be opened throws, so no benchmark goes
    // on to measure an office that was never filled.
    EscritorioGrande() : banco(true) {
        QFile f(QStringLiteral(KIV_SCHEMA_DIR "/bench/0001_escritorio_grande.sql"));
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("schema/bench/0001_escritorio_grande.sql não encontrado");
        for (const QString& s : kiv::db::DividirScript(QString::fromUtf8(f.readAll()))) Nutildb::ExecutarSQLDireto(banco.con(), s);
        Nutildb::ExecutarSQL(banco.con(), QStringLiteral("SELECT CONTRATOS FROM KIV_GERAR_ESCRITORIO_GRANDE(1, 10000)"));
    }
    // Declared before the database, so it is built first and destroyed last; the framework
    // environment is there for the database's whole life.
    kiv::teste::AmbienteFramework ambiente;
    kiv::teste::BancoTeste banco;
};
// The first caller builds the office and later callers get the same one. Each benchmark calls this
// ahead of its loop, so the costly filling stays out of the measured time, also when the library
// runs a function several times to choose its iteration count.
EscritorioGrande& escritorio() {
    static EscritorioGrande e;
    return e;
}

// Sets the parameters for March 2025 but loads nothing: the caller must run Executar() before it
// reads or marks rows.
TnKivDPReajuste* reajuste() {
    auto* dp = Nutilform::CriarDM<TnKivDPReajuste>(QStringLiteral("TnKivDPReajuste"));
    dp->Item(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    dp->Item(QStringLiteral("pDataInicio")).SetAsString(QStringLiteral("01/03/2025"));
    dp->Item(QStringLiteral("pDataFim")).SetAsString(QStringLiteral("31/03/2025"));
    return dp;
}

void BM_ReajusteListarMes(benchmark::State& st) {
    escritorio();
    auto* dp = reajuste();
    for (auto _ : st) dp->Executar();
    // Read after the loop, so the count is that of the last listing.
    st.counters["contratos"] = dp->nClientDataSet.RecordCount();
}
BENCHMARK(BM_ReajusteListarMes)->Unit(benchmark::kMillisecond);

// Every contract due in the month marked and saved (one transaction, rolled back after each round).
void BM_ReajusteGravarMes(benchmark::State& st) {
    auto& e = escritorio();
    auto* dp = reajuste();
    // The dialogs belong to the shared office, so whatever earlier benchmarks left there is
    // cleared before the rounds begin.
    e.ambiente.dialogos->Limpar();
    int contratos = 0;
    for (auto _ : st) {
        // Listing, marking and queuing the dialog answer are repeated in each round with the clock
        // stopped; only actGravarExecute() is timed.
        st.PauseTiming();
        dp->Executar();
        dp->actSelTodosRecibos();
        contratos = dp->nClientDataSet.RecordCount();
        e.ambiente.dialogos->Responder(0);
        // Opened before the save so that the RollBack() below undoes what it wrote. Without it the
        // second round would find the contracts already readjusted.
        e.banco.con().StartTransaction();
        st.ResumeTiming();
        dp->actGravarExecute();
        st.PauseTiming();
        e.banco.con().RollBack();
        st.ResumeTiming();
    }
    st.counters["contratos"] = contratos;
}
BENCHMARK(BM_ReajusteGravarMes)->Unit(benchmark::kMillisecond);

void BM_ConfiguracaoCarregar(benchmark::State& st) {
    escritorio();
    auto* dp = Nutilform::CriarDM<TnKivDPAlterarConfiguracaoContrato>(QStringLiteral("TnKivDPAlterarConfiguracaoContrato"));
    dp->Item(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    dp->Item(QStringLiteral("pMostraCadastradas")).SetAsString(QStringLiteral("1"));
    dp->Item(QStringLiteral("pTipoCobranca")).SetAsString(QStringLiteral("-1"));
    // The parameters stay the same, so each round repeats the same full load.
    for (auto _ : st) dp->Executar();
    st.counters["contratos"] = dp->nClientDataSet.RecordCount();
}
BENCHMARK(BM_ConfiguracaoCarregar)->Unit(benchmark::kMillisecond);

void BM_ContratosAtivosMes(benchmark::State& st) {
    escritorio();
    auto* dp = Nutilform::CriarDM<TnKivDPContratosAtivos>(QStringLiteral("TnKivDPContratosAtivos"));
    dp->Item(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    dp->Item(QStringLiteral("pCompetencia")).SetAsString(QStringLiteral("01/2026"));
    for (auto _ : st) dp->Executar();
    st.counters["contratos"] = dp->Total();
}
BENCHMARK(BM_ContratosAtivosMes)->Unit(benchmark::kMillisecond);

// The active-contract statement alone (without the grid), to tell the query from the filling.
void BM_ContratosAtivosConsulta(benchmark::State& st) {
    // Called only for its effect: the query below names no connection, so the office must already
    // exist.
    escritorio();
    QString sql = TServicoControleAtivos::SelectContratoAtivo();
    // Each call replaces the first "%s" still in the text. The first placeholder becomes the
    // contract code column, and the second call then finds the other one and removes it, so the
    // two lines cannot be swapped.
    sql.replace(sql.indexOf(QStringLiteral("%s")), 2, QStringLiteral("CL.CODIGOCONTRATO"));
    sql.replace(sql.indexOf(QStringLiteral("%s")), 2, QString());
    const QDate ini(2026, 1, 1), fim(2026, 1, 31);
    int n = 0;
    // The dates go in the order start, end, start: 1 January, 31 January and 1 January 2026.
    for (auto _ : st) n = Nutildb::ExecutarSQL(sql, {{QString(), ini}, {QString(), fim}, {QString(), ini}})->RecordCount();
    st.counters["contratos"] = n;
}
BENCHMARK(BM_ContratosAtivosConsulta)->Unit(benchmark::kMillisecond);

}  // namespace

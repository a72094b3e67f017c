#pragma once
// The secondary receipt of isolated expenses: the variable entries marked "Gerar no Recibo de
// Despesas Isoladas" (GERARRECIBOISOLADO "1") are charged on a receipt of their own beside the
// month's main receipt, with the main receipt's contract, amendment and dates. Its events are
// the entries' only: a tenant entry charges the tenant (the event's tenant incidence) and, when
// the event also has an owner incidence, passes the value to the owners by their shares; an
// owner entry goes to the owners by their shares. It gets its own titles and consumes its
// entries; the main receipt never charges them.
#include "BuildRecibo.h"

#include "TnDMConexao.h"

#include <set>

#include <optional>
#include <vector>

// The isolated entries still pending of a property and month, with the incidences of their events.
struct TDespesasIsoladas {
    std::vector<TLancamentoVariavel> lancamentos;
    std::map<int, TIncidenciaEvento> incidencias;
    bool Vazias() const { return lancamentos.empty(); }
};

class TDespesasIsoladasRep {
public:
    explicit TDespesasIsoladasRep(kiv::db::TnDMConexao& con) : con_(con) {}
    TDespesasIsoladas Pendentes(const TReferencia& referencia);
    // The company's properties with isolated expenses pending in the competence (those
    // Pendentes answers something for), in one read.
    std::set<int> ImoveisComPendentes(int codigoEscrit, QDate competencia);
    // The property already has its isolated-expenses receipt of the month (of any amendment).
    bool ExisteReciboIsolado(const TReferencia& referencia);

private:
    kiv::db::TnDMConexao& con_;
};

// The isolated-expenses receipt beside `principal` (the month's main receipt as built from
// `dados`). Refuses a tenant entry on a property without a contract in force and an event
// without incidence on the entry's side.
TRecibo MontarReciboIsolado(const TDadosRecibo& dados, const TRecibo& principal, const TDespesasIsoladas& despesas);

/*
 * Builds the input of a receipt in memory, with no database behind it, and reads the result back.
 * EventosPadrao feeds DadosPadrao, which returns its data by value, so a test can alter its own
 * copy before it generates. SomaEventos and TituloDe then pick figures out of the finished receipt
 * by person and side.
 */
#pragma once
// The data of the worked examples: one property, competence 03/2026, the
// company's standard events, a lease of 1500.00 with a bonus of 100.00 and a
// fee of 10 % on the rent less the bonus.
#include "AuxiliaresTeste.h"
#include "BuildRecibo.h"

namespace ev {
// The SQL of the database tests writes the same codes as literals, such as CODIGOEVENTO = 5 or 7,
// so a change here does not reach them.
constexpr int Repasse = 1, Aluguel = 2, Bonificacao = 3, TaxaAdmin = 4, MultaRescisao = 5, MultaAtraso = 6, Irrf = 7;
constexpr int Condominio = 20, Iptu = 21, Reparo = 22;
constexpr int CondInquilino = 30, CondRepasse = 31, CondDiferenca = 32, CondVago = 33;
}  // namespace ev

constexpr int Inquilino = 500, DonoA = 10, DonoB = 20;

inline TEventosEmpresa EventosPadrao() {
    TEventosEmpresa e;
    e.repasse = ev::Repasse;
    e.aluguel = ev::Aluguel;
    e.bonificacao = ev::Bonificacao;
    e.taxaAdmin = ev::TaxaAdmin;
    e.multaRescisao = ev::MultaRescisao;
    e.multaAtraso = ev::MultaAtraso;
    e.irrf = ev::Irrf;
    return e;
}

inline TDadosRecibo DadosPadrao(QDate competencia = D(1, 3, 2026)) {
    TDadosRecibo d;
    d.referencia = TReferencia(1, 77, competencia);
    TTermosLocacao t;
    t.codigoContrato = 100;
    t.codigoContratoLocacao = 1;
    t.contratoIni = D(1, 1, 2026);
    t.contratoFim = D(31, 12, 2026);
    t.vigIni = D(1, 1, 2026);
    t.vigFim = D(31, 12, 2026);
    t.aluguel = M("1500.00");
    t.bonificacao = M("100.00");
    t.perTaxaAdmin = P("10");
    // Stored, not derived: 10 % of 1500.00 - 100.00. Change it together with the rent, the bonus
    // or the percentage.
    t.vlrTaxaAdmin = M("140.00");
    t.incidTaxaAdmin = TIncidenciaTaxaAdmin::AluguelMenosBonificacao;
    t.percMulta = P("10");
    t.multaContratual = M("4500.00");
    d.termos = t;
    d.codigoInquilino = Inquilino;
    d.proprietarios = {{DonoA, P("100")}};
    d.eventos = EventosPadrao();
    d.taxaMultaPadrao = P("2");
    d.taxaJurosPadrao = P("1");
    d.datas.mesVencimento = TMesCompetencia::Atual;
    // With diaRepasse 15, competence 03/2026 pays the owner on 15/04/2026.
    d.datas.mesRepasse = TMesCompetencia::Seguinte;
    d.datas.considera = TTipoDia::Corrido;
    d.datas.diaVencBonif = 5;
    d.datas.diaVencimento = 10;
    d.datas.diaVencMulta = 11;
    d.datas.diaRepasse = 15;
    d.incidencias = {{ev::Condominio, {1, 0}},  {ev::Iptu, {0, -1}},          {ev::Reparo, {1, 1}},   {ev::CondInquilino, {1, 0}},
                     {ev::CondRepasse, {0, 1}}, {ev::CondDiferenca, {0, -1}}, {ev::CondVago, {0, -1}}};
    return d;
}

// Signed sum of the events of a person, side and event.
inline kiv::Money SomaEventos(const TRecibo& r, int pessoa, TTipoPessoa lado, int evento) {
    kiv::Money s;
    for (const auto& e : r.Eventos())
        if (e.CodigoPessoa() == pessoa && e.Lado() == lado && e.CodigoEvento() == evento) s += e.ValorComSinal();
    return s;
}

// The first match wins, null if there is none. The pointer refers to the receipt's own title, so
// the receipt must outlive it.
inline const TTitulo* TituloDe(const TRecibo& r, int pessoa, TTipoPessoa lado) {
    for (const auto& t : r.Titulos())
        if (t.codigoPessoa == pessoa && t.lado == lado) return &t;
    return nullptr;
}

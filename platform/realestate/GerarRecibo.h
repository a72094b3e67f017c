#pragma once
// The monthly receipt generator: the receipts of a company's properties for one
// competence, built from the database and saved all or nothing.
#include "AvaliadorFormulaKIV.h"
#include "BuildRecibo.h"

#include "TnDMConexao.h"

#include <memory>
#include <vector>

class TnKivDPGerarRecibo {
public:
    // With `previa` the generator only builds: GravarRecibo refuses to write.
    TnKivDPGerarRecibo(bool previa, kiv::db::TnDMConexao& con, TCalendario calendario = TCalendario::Nacional(),
                       const IAvaliadorFormulaEvento* avaliador = nullptr);
    // The evaluator of the contracts' calculated events; without one (null) the family's formula
    // engine (TAvaliadorFormulaKIV::Padrao()). A property whose formula is refused is left out
    // with its message in Mensagens().
    void setAvaliadorFormula(const IAvaliadorFormulaEvento* a) { avaliador_ = a ? a : &TAvaliadorFormulaKIV::Padrao(); }

    int CodigoEscrit = 0;
    QString CodigoImovel;      // property filter: "" all, or a ";"/","-list of codes and ranges "a-b"
    QString ImoveisExcluidos;  // ";"-list of properties left out
    QDate Competencia;         // any day of the month

    bool Previa() const { return previa_; }

    // Empties the result list.
    void LimparRecibos();
    // Hands the receipts of the result list over to the caller, which owns them from then on;
    // the list is left empty (the messages stay). Pointers into the list are never kept across
    // LimparRecibos or GerarRecibo: take the receipts over first.
    std::vector<std::unique_ptr<TRecibo>> RetirarRecibos();
    // Builds, for the competence, one receipt per property of the company that admits rental
    // (NEGOCIACAO 1 or 2), passes the filters and has owners, unless the property already has an
    // ordinary receipt for that amendment and competence (a vacant property: one without contract).
    // IRRF is withheld where the contract asks for it. A property that cannot be built is left out
    // with its message in Mensagens(). Reads in one read-only transaction (joining the caller's).
    void GerarRecibo();
    const std::vector<std::unique_ptr<TRecibo>>& Recibos() const { return recibos_; }
    const QStringList& Mensagens() const { return mensagens_; }

    // Saves the receipts of the list in one transaction (joining the caller's when one is open):
    // receipts with events, titles with links and the consumed variable entries. A receipt that
    // meanwhile got a twin is refused. On any error everything is rolled back and the error raised.
    void GravarRecibo(const std::vector<TRecibo*>& lista);

private:
    bool previa_;
    kiv::db::TnDMConexao& con_;
    TCalendario cal_;
    const IAvaliadorFormulaEvento* avaliador_;
    std::vector<std::unique_ptr<TRecibo>> recibos_;
    QStringList mensagens_;
};

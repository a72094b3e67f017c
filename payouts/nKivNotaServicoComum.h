#pragma once
// What the service-invoice table modules share: the declarations of NOTASERVICO,
// NOTASERVICOITEM and NOTASERVICOIMPOSTO (select of every column under "t_t" ordered by the
// key, key locked, field settings), and the read-only detail grids of the invoice screen.
#include "TnDMClientDataSet.h"

namespace kiv::notas {

enum class TabelaNota { Nota, Item, Imposto };

QString ChaveNota(TabelaNota t);
// `lista`: the list module's form (ntfConGrid, no change log) with its reduced columns.
void DeclararNota(TnDeclaracaoTabela& d, TabelaNota t, bool lista);

// The detail grids of the invoice screen accept nothing: no insert, delete or save, a
// read-only grid.
template <class Base>
class TnDetalheNotaSomenteLeitura : public Base {
public:
    void DepoisConfigurar(TnFormulario& form) override {
        Base::DepoisConfigurar(form);
        this->ConfigurarActionForm({TnDMClientDataSet::nActFInserir, TnDMClientDataSet::nActFExcluir, TnDMClientDataSet::nActFGravar},
                                   false);
        this->nDBGrid.ReadOnly = true;
        this->nClientDataSet.ReadOnly = true;
    }
};

}  // namespace kiv::notas

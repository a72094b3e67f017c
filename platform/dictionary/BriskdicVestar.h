#pragma once
// The data dictionary of the rental system: the generic entries (texts, dates, amounts,
// yes/no), the enumerations with their stored values and captions, and the lookup
// entries that tie a code field to the list module that finds it. Loading the library
// installs it as the framework's dictionary; unloading removes it.

#include "Campos.h"

#include <vector>

namespace BriskdicVestar {

class TnDicionarioVestar : public IDicionario {
public:
    TnDicionarioVestar();
    // Names compared without regard to case.
    const TnEntradaDicionario* Entrada(const QString& nome) const override;
    const std::vector<TnEntradaDicionario>& Entradas() const { return entradas_; }

private:
    std::vector<TnEntradaDicionario> entradas_;
};

}  // namespace BriskdicVestar
